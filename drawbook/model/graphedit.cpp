// The graph set's answers to the drawing's per-element requests: drawing with the image cache,
// extent, hit tests and snaps, moves, stretches, transforms, copies, outline rings, overlap
// removal, split positions, colours and part fills. Geometry and colour changes reach the
// element's outline element and the texts laid along it.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/undoredo.h"
#include "drawbook/text/textset.h"
#include "geombase/distance.h"
#include "geombase/lines.h"
#include "geombase/outline.h"
#include "platform/gdi/dc.h"
#include "ringcore/boolean/ringnesting.h"
#include "ringcore/boolean/ringunion.h"
#include "ringcore/boolean/selfcross.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figureparts.h"
#include "ringcore/model/ringarray.h"

namespace {

// Carries out requests on one graph element named by its id, working on that record's ring array,
// stored rectangle and attribute index. A change to shape or colour drops the element's cached
// picture, then is passed to the outline id held in the record and to the texts found through
// ForEachText. DrawSingleEle fills that picture cache and replays it, so a change that skipped
// DropCache would leave the old picture on screen. Overlap removal takes another path: it gathers
// rings, merges them and adds the result as a new element through AddDerivedEle, leaving the
// source record in place.
constexpr double kTolerance = 0.00001;
// Elements whose screen rectangle exceeds this in both directions are drawn directly.
constexpr int kCacheLimit = 128;

// Snaps x and y of point independently onto the candidates of one figure; found collects bit 1
// (x snapped) and bit 2 (y snapped).
void GetFigureHintPoint(CDPoint& point, tagFIGURE figure, double tolerance, unsigned long what, int& found) {
    // The first candidate within tolerance wins an axis, not the nearest one, and the two axes may
    // come from different candidates. With tolerance 0.5, the point (10.2, 5.3) takes x from (10,
    // 9), setting found to 1, and later y from (3, 5), setting found to 3, and ends at (10, 5).
    auto offer = [&](const CDPoint& q) {
        if (!(found & 1) && std::fabs(point.x - q.x) < tolerance) {
            point.x = q.x;
            found |= 1;
        }
        if (!(found & 2) && std::fabs(point.y - q.y) < tolerance) {
            point.y = q.y;
            found |= 2;
        }
    };
    const bool round = figure.type == FIGURE_ELLIPSE || figure.type == FIGURE_ARC;
    if (what & 4) {
        offer(figure.P0);
        offer(figure.P3);
    }
    if (what & 8) offer(GetMiddlePoint(figure));
    if (round && (what & 16)) offer(figure.P1);
    if (round && (what & 32)) {
        const CDPoint centre = figure.P1, focus = figure.P2, start = figure.P0;
        const double d = std::hypot(focus.x - centre.x, focus.y - centre.y);
        const double angle = CDPoint(focus.x - centre.x, focus.y - centre.y).GetAngle();
        // The sum of the distances from a point on an ellipse to its two foci is twice the long
        // half axis; the second focus is the first one mirrored through the centre. With centre
        // (0, 0), focus (3, 0) and start (5, 0) the distances are 8 and 2, so a is 5, d is 3 and b
        // is the root of 25 - 9, which is 4.
        const double a = (std::hypot(start.x - (2 * centre.x - focus.x), start.y - (2 * centre.y - focus.y)) +
                          std::hypot(start.x - focus.x, start.y - focus.y)) /
                         2;
        // The absolute value keeps the root real when rounding leaves a a little smaller than d,
        // as can happen with a very flat ellipse.
        const double b = std::sqrt(std::fabs(a * a - d * d));
        CDPoint ends[4];
        GetEllipseBorderPoint(ends, centre, a, b, angle);
        for (const CDPoint& q : ends)
            offer(q);
    }
}

} // namespace

CBaseSet* CGraphSet::TextSet() const {
    // The result is null for a set that belongs to no drawing, so callers test it before use.
    return m_pDrawBook ? m_pDrawBook->FindSet(kSetText) : nullptr;
}

void CGraphSet::DropCache(int id) {
    if (!IsGraphExist(id)) return;
    tagGRAPH& g = m_arrGraph.ElementAt(id);
    if (g.bCached != 1) return;
    m_BmpBuff.RemoveBmp(id, CRect(g.rcCache[0], g.rcCache[1], g.rcCache[2], g.rcCache[3]));
    g.bCached = 0;
    // The freed cell may now take a size that failed before, so the record of the last failed size
    // is reset and the search is open to every size again.
    m_NoRoom = CSize(INT_MAX, INT_MAX);
}

CDRect CGraphSet::GetEleRectOut(int id) {
    if (!IsGraphExist(id)) return CDRect();
    // The stored rectangle covers the bare shape only, so the outline of a thick line and the
    // texts are joined to it here. DrawSingleEle uses the result both for its clip test and for
    // the size of the cached picture.
    CDRect rect = GetGraphRect(id);
    const int outline = GetGraphOutline(id);
    if (IsGraphExist(outline)) rect |= GetGraphRect(outline);
    ForEachText(
        id, [&](CBaseSet& set, int text) { rect |= static_cast<CTextSet&>(set).GetEleRealRectOut(text); });
    return rect;
}

void CGraphSet::DrawSingleEle(CDC* dc, CDrawOutput* out, CDRect& clipIn, int id) {
    if (!IsGraphExist(id) || !dc || !out) return;
    CDRect clip = clipIn;
    CDRect meet;
    const CDRect outer = GetEleRectOut(id);
    // Testing the joined extent rather than the element's own rectangle keeps an element alive
    // when only its outline or a text reaches into the clip.
    if (!meet.IntersectRect(outer, clip)) return;
    CRect screen = out->PPtoCP(outer);
    // The margin counts in the size of the cached cell: an extent of 40 by 30 pixels gives 44 by
    // 34, and that is the size compared on the next draw.
    screen.InflateRect(2, 2);
    const int width = screen.Width(), height = screen.Height();
    // The cache holds screen renderings; printing, filled output and the machine outputs (which
    // leave out centre lines and cut lines) draw directly.
    const bool plainScreen = !dc->IsPrinting() && !out->IsFillOut() && out->GetDrawStatus() == 0;

    bool drawSelf = true;
    if (plainScreen && m_arrGraph.ElementAt(id).bCached == 1) {
        const tagGRAPH& g = m_arrGraph.ElementAt(id);
        // A cached picture is good for any position but only one pixel size, so scrolling reuses
        // it while a zoom that changes the size drops it. After the drop drawSelf is still true
        // and the element is drawn afresh in this same call.
        if (g.rcCache[2] - g.rcCache[0] == width && g.rcCache[3] - g.rcCache[1] == height) {
            CDC mem;
            if (mem.CreateCompatibleDC(dc)) {
                CBitmap* old = mem.SelectObject(m_BmpBuff.GetBitmap());
                // SRCAND leaves the target as it is wherever the cell is white, so the empty parts
                // of the cell do not wipe out neighbouring elements. This relies on the cell being
                // whitened before it is drawn into.
                dc->BitBlt(screen.left, screen.top, width, height, &mem, g.rcCache[0], g.rcCache[1], SRCAND);
                mem.SelectObject(old);
                drawSelf = false;
            }
        } else {
            DropCache(id);
        }
    }

    if (drawSelf) {
        tagGRAPH& g = m_arrGraph.ElementAt(id);
        CDC mem;
        CDC* target = dc;
        CBitmap* oldBitmap = nullptr;
        CRect cell;
        bool cached = false;
        // Only ring arrays, kind 14, go into the cache. The limit has to be passed in both
        // directions, so 200 by 40 pixels may still be cached while 129 by 129 may not.
        if (plainScreen && g.nType == 14 && !(width > kCacheLimit && height > kCacheLimit)) {
            m_BmpBuff.CreateBmp(dc);
            CRect place;
            // m_NoRoom holds the last size for which no place was found; a size at least as large
            // in both directions is not searched for again. After 60 by 40 has failed, 70 by 50 is
            // skipped, but 50 by 90 is still tried because it is narrower.
            const bool room = width < m_NoRoom.cx || height < m_NoRoom.cy;
            const bool found =
                room && m_BmpBuff.GetBitmap() && m_BmpBuff.GetSuitableBmpRect(place, CSize(width, height));
            if (room && !found && m_BmpBuff.GetBitmap()) m_NoRoom = CSize(width, height);
            if (found && mem.CreateCompatibleDC(dc)) {
                oldBitmap = mem.SelectObject(m_BmpBuff.GetBitmap());
                // The place found is counted in grid units of kCell pixels, while the cell keeps
                // the exact pixel width and height. The size comparison on the next draw depends
                // on that exact size.
                cell =
                    CRect(place.left * CBitmapBuff::kCell, place.top * CBitmapBuff::kCell,
                          place.left * CBitmapBuff::kCell + width, place.top * CBitmapBuff::kCell + height);
                m_BmpBuff.SetSuitableBmp(id, cell);
                mem.PatBlt(cell.left, cell.top, width, height, WHITENESS);
                g.bCached = 1;
                g.rcCache[0] = cell.left;
                g.rcCache[1] = cell.top;
                g.rcCache[2] = cell.right;
                g.rcCache[3] = cell.bottom;
                // The cell must hold the whole element, not just what the caller's clip shows now,
                // because later draws with another clip replay the same picture. The clip is
                // therefore widened to the full screen rectangle before drawing.
                clip = out->CPtoPP(screen);
                clip.NormalizeRect();
                clip.InflateRect(1.0, 1.0);
                // The shifted origin lets the drawing code go on using screen coordinates. With
                // screen.left at 500 and cell.left at 64 the origin is -436, so x 500 lands on 64
                // in the bitmap.
                mem.SetViewportOrg(cell.left - screen.left, cell.top - screen.top);
                target = &mem;
                cached = true;
            }
        }

        const tagELEATTRIBUTE attr = GetEleAttr(id);
        const COLORREF colour = m_pDrawBook ? m_pDrawBook->GetRGBColor(attr.colorIndex) : 0;
        const int status = g.nStatus;
        const bool machine = out->GetDrawStatus() != 0;
        CPen pen;
        CBrush brush;
        bool draw = true;
        bool stockBrush = false;
        // When several of these bits are set, owner decides the pen colour before cut line, and
        // cut line before marked. The draw flag stops only this element's own rings; its outline
        // and texts are still drawn at the end.
        if (status & (kGraphOwner | kGraphCutLine | kGraphMarked)) {
            draw = !machine && !out->IsFillOut();
            const COLORREF c = (status & kGraphOwner)     ? colour
                               : (status & kGraphCutLine) ? RGB(255, 0, 0)
                                                          : RGB(0, 0, 0);
            pen.CreatePen(PS_DASHDOT, 1, c);
            stockBrush = true;
        } else {
            pen.CreatePen(PS_SOLID, 1, colour);
            brush.CreateSolidBrush(colour);
        }
        if (draw && g.pRings) {
            CPen* oldPen = target->SelectObject(&pen);
            CGdiObject* oldBrush = stockBrush ? target->SelectStockObject(NULL_BRUSH)
                                              : static_cast<CGdiObject*>(target->SelectObject(&brush));
            CRingArray& rings = *g.pRings;
            CWordArray words;
            rings.GetAttrTypeArray(words);
            // With at most one ring word the element is drawn in its attribute colour and the word
            // itself is ignored. From two words on, each word is a colour index and gets a pass
            // with its own pen and brush.
            if (words.GetSize() <= 1) {
                out->DrawRing(target, clip, rings);
                out->DrawOut(target);
            } else {
                for (INT_PTR k = 0; k < words.GetSize(); ++k) {
                    CRingArray part;
                    if (out->IsFillOut())
                        rings.GetAttrAllRing(part, words[k], 0, 3);
                    else
                        rings.GetAttrSmplRing(part, words[k]);
                    const COLORREF c = m_pDrawBook ? m_pDrawBook->GetRGBColor(words[k]) : 0;
                    CPen partPen(PS_SOLID, 1, c);
                    CBrush partBrush(c);
                    CPen* p = target->SelectObject(&partPen);
                    CBrush* b = target->SelectObject(&partBrush);
                    out->DrawRing(target, clip, part);
                    out->DrawOut(target);
                    // The old pen and brush go back before the pass ends, because partPen and
                    // partBrush are destroyed there and a GDI object must not be deleted while it
                    // is selected.
                    target->SelectObject(p);
                    target->SelectObject(b);
                }
            }
            target->SelectObject(oldPen);
            target->SelectObject(oldBrush);
        }
        if (cached) {
            // BitBlt reads its source position in the memory device's own coordinates, so the
            // shifted origin must be undone before the cell is copied out. The bitmap is then
            // deselected, since it can be selected into only one memory device at a time and the
            // next element needs it.
            mem.SetViewportOrg(0, 0);
            dc->BitBlt(screen.left, screen.top, width, height, &mem, cell.left, cell.top, SRCAND);
            mem.SelectObject(oldBitmap);
        }
    }

    const int outline = GetGraphOutline(id);
    // The cell holds only this element's own rings, so the outline and the texts are drawn whether
    // the picture was replayed or made new. An outline passes through this same method and may get
    // a cell of its own.
    if (IsGraphExist(outline)) DrawSingleEle(dc, out, clip, outline);
    ForEachText(id, [&](CBaseSet& set, int text) { set.DrawSingleEle(dc, out, clip, text); });
}

// --- hit tests, distances and snaps ---

int CGraphSet::IsPointOnIt(CDPoint point, double tolerance, int id) {
    // Outline elements answer 0 for every point, so a hit is reported through another element,
    // normally the owner.
    if (!IsGraphExist(id) || (GetGraphStatus(id) & kGraphOutline)) return 0;
    CDRect rect = GetGraphRect(id);
    rect.NormalizeRect();
    if (!rect.PtInRect(point)) return 0;
    int ring = 0;
    return GetMinGraphPtDist(point, id, ring) < tolerance ? 1 : 0;
}

double CGraphSet::GetMinGraphPtDist(CDPoint point, int id, int& ring) {
    // The value 10000.0 means nothing near, which keeps the comparison with a tolerance in
    // IsPointOnIt simple. On this early return ring keeps whatever the caller put in it.
    if (!IsGraphExist(id) || !m_arrGraph.ElementAt(id).pRings) return 10000.0;
    const double d = m_arrGraph.ElementAt(id).pRings->GetMinGraphPtDist(point, ring);
    return d < 0 ? 10000.0 : d; // no figures: nothing near
}

double CGraphSet::GetDistPtEle(CDPoint& point, tagBASEELEMENT& e) {
    CDPoint nearest;
    switch (e.nType) {
    case FIGURE_LINE:
        return GetDistPtToDefineLine(point, BaseElePoint(e, 0), BaseElePoint(e, 1), nearest);
    case FIGURE_ELLIPSE: {
        CDPoint centre;
        double a, b, angle;
        GetEllipseParas(e, centre, a, b, angle);
        return GetDistPtToEllipse(point, centre, a, b, angle, nearest);
    }
    case FIGURE_ARC: {
        CDPoint centre;
        double a, b, angle;
        GetEllipseParas(e, centre, a, b, angle);
        // The arc distance is asked for with the ends in one fixed sense of rotation, so an arc
        // whose nDirection is 0 hands over its start and end swapped. Without the swap the
        // distance would be measured to the other part of the ellipse.
        return e.nDirection ? GetDistPtToEllipseArc(point, centre, a, b, angle, BaseElePoint(e, 0),
                                                    BaseElePoint(e, 1), nearest)
                            : GetDistPtToEllipseArc(point, centre, a, b, angle, BaseElePoint(e, 1),
                                                    BaseElePoint(e, 0), nearest);
    }
    case FIGURE_BEZIER: {
        CDPoint p[4];
        GetBezierParas(e, p);
        return GetDistPtToSpline(point, p, nearest);
    }
    default:
        return 10000.0;
    }
}

void CGraphSet::GetNearHintPoint(CDPoint& point, int id, double tolerance, unsigned long what, int& found) {
    // Ring arrays and later kinds offer no snap points. The bits in found carry over from call to
    // call, so one point can be tried against several elements, and found must be cleared before a
    // new point.
    if (!IsGraphExist(id) || !m_arrGraph.ElementAt(id).pRings || m_arrGraph.ElementAt(id).nType >= 14) return;
    const CRingArray& rings = *m_arrGraph.ElementAt(id).pRings;
    for (int r = 0; r < rings.GetRingNumbers(); ++r)
        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
            GetFigureHintPoint(point, rings.GetFigure(r, k), tolerance, what, found);
            if (found == 3) return;
        }
}

// --- colours and part fills ---

void CGraphSet::ChangeSelColorIndex(int id, int colour) {
    if (!IsGraphExist(id)) return;
    tagGRAPH& g = m_arrGraph.ElementAt(id);
    if (g.pRings) {
        CWordArray words;
        g.pRings->GetAttrTypeArray(words);
        // Several part colours are kept, and DrawSingleEle goes on painting them from the ring
        // words. A single word is set back to 0 even when the colour turns out to be the same;
        // that needs no DropCache, since with one word the drawing uses the attribute colour
        // anyway.
        if (words.GetSize() <= 1) g.pRings->SetInitRingAttr(0);
    }
    tagELEATTRIBUTE attr = GetEleAttr(id);
    if (attr.colorIndex == colour) return;
    attr.colorIndex = colour;
    // Attribute records are shared between elements, so the changed copy is looked up or added
    // instead of being written over the old record. Writing in place would recolour every element
    // with the same index.
    g.nAttrIndex = AddEleAttribute(&attr);
    DropCache(id);
    if (g.nOutline >= 0) ChangeSelColorIndex(g.nOutline, colour);
    ForEachText(id, [&](CBaseSet& set, int text) { set.ChangeSelColorIndex(text, colour); });
}

int CGraphSet::ChangeElePartFill(int id, CDPoint point, int colour) {
    if (!IsGraphExist(id) || !m_arrGraph.ElementAt(id).pRings) return 0;
    CRingArray& rings = *m_arrGraph.ElementAt(id).pRings;
    CWordArray words;
    // While there is a single word, DrawSingleEle ignores it and uses the element's colour; as
    // soon as a second appears, both are read as colour indices. The base word 0 is therefore
    // first replaced by the element's own colour: with colour 3 and a part set to 5, the passes
    // run for 3 and 5 and the rest keeps its look.
    rings.GetAttrTypeArray(words);
    if (words.GetSize() == 0)
        rings.ChangeBaseAttrType(0);
    else if (words.GetSize() == 1 && words[0] == 0)
        rings.ChangeBaseAttrType(GetEleAttr(id).colorIndex);
    const int done = rings.SetRingAttr(colour, point);
    if (done) DropCache(id);
    return done;
}

int CGraphSet::NeedCancelPartFill(int id) {
    if (id < 0 || id >= m_arrGraph.GetSizes() || !IsGraphExist(id) || !m_arrGraph.ElementAt(id).pRings)
        return 0;
    CWordArray words;
    m_arrGraph.ElementAt(id).pRings->GetAttrTypeArray(words);
    return words.GetSize() > 1 ? 1 : 0;
}

int CGraphSet::CancelPartFill(int id) {
    // The rings go back to the single word 0, so the drawing takes the attribute colour again.
    if (!NeedCancelPartFill(id)) return 0;
    m_arrGraph.ElementAt(id).pRings->SetInitRingAttr(0);
    DropCache(id);
    return 1;
}

// --- moves, stretches and transforms ---

void CGraphSet::MoveEle(int id, CDPoint offset) {
    if (!IsGraphExist(id) || !m_arrGraph.ElementAt(id).pRings) return;
    tagGRAPH& g = m_arrGraph.ElementAt(id);
    g.pRings->MoveGraph(offset.x, offset.y, (g.nStatus & kGraphCutLine) ? 1 : 0);
    // The rectangle is shifted by the same offset as the rings, which keeps hit tests and extents
    // in step without measuring the figures again.
    m_arrRect.ElementAt(g.nRectIndex).OffsetRect(offset.x, offset.y);
    DropCache(id);
    if (g.nOutline >= 0) MoveEle(g.nOutline, offset);
    ForEachText(id, [&](CBaseSet& set, int text) { set.MoveEle(text, offset); });
}

void CGraphSet::StretchEle(int id, CDPoint base, double sx, double sy) {
    if (!IsGraphExist(id) || (GetGraphStatus(id) & kGraphCutLine)) return;
    // A factor that cannot be undone leaves the element as it is.
    if (std::fabs(sx) < kTolerance || std::fabs(sy) < kTolerance) return;
    DropCache(id);
    tagGRAPH& g = m_arrGraph.ElementAt(id);
    if (!g.pRings) return;
    g.pRings->Stretch(base, sx, sy);
    // The rectangle is measured from the stretched rings instead of being scaled, so it stays
    // right for a mirrored element too.
    CDRect rect = g.pRings->GetOutRect();
    rect.NormalizeRect();
    m_arrRect.ElementAt(g.nRectIndex) = rect;
    if (g.nOutline >= 0) StretchEle(g.nOutline, base, sx, sy);
    ForEachText(id, [&](CBaseSet& set, int text) { set.StretchEle(text, base, sx, sy); });
}

void CGraphSet::StretchEle(int id, CDRect& fromIn, CDRect& toIn, int flag) {
    if (!IsGraphExist(id) || (GetGraphStatus(id) & kGraphCutLine)) return;
    CDRect from = fromIn, to = toIn;
    from.NormalizeRect();
    to.NormalizeRect();
    // Both extents are divisors in the next step, so a source rectangle without width or height
    // leaves the element unchanged.
    if (from.Width() < kTolerance || from.Height() < kTolerance) return;
    const double sx = to.Width() / from.Width(), sy = to.Height() / from.Height();
    if (sx < kTolerance || sy < kTolerance) return;
    DropCache(id);
    tagGRAPH& g = m_arrGraph.ElementAt(id);
    if (!g.pRings) return;
    // Scaling about the top left corner of from keeps that corner fixed, so one shift then brings
    // it onto the corner of to.
    g.pRings->Stretch(CDPoint(from.left, from.top), sx, sy);
    g.pRings->MoveGraph(to.left - from.left, to.top - from.top, 0);
    // The stored rectangle goes the same way: to itself when from is the element's own
    // rectangle, and its own part of to when from holds more (a group, an outline's owner).
    CDRect& rect = m_arrRect.ElementAt(g.nRectIndex);
    rect.NormalizeRect();
    // With from running from 0 to 10 in x and to from 20 to 40, sx is 2, and a left edge at 5 goes
    // to 20 + 5 * 2 = 30. The rings get there as well: 5 is stretched to 10 and moved by 20.
    rect = CDRect(to.left + (rect.left - from.left) * sx, to.top + (rect.top - from.top) * sy,
                  to.left + (rect.right - from.left) * sx, to.top + (rect.bottom - from.top) * sy);
    if (g.nOutline >= 0) StretchEle(g.nOutline, from, to, flag);
    ForEachText(id, [&](CBaseSet& set, int text) { set.StretchEle(text, from, to, 1); });
}

// The rings are transformed in a copy and written back through ChangeRingArray, so the element
// keeps its id but becomes a ring array of kind 14, whatever shape it was. Cut lines are returned
// unchanged.
int CGraphSet::Trans2DimSelected(int id, CMatric* matrix) {
    if (!IsGraphExist(id) || (GetGraphStatus(id) & kGraphCutLine)) return id;
    CRingArray rings;
    GetPureGraphRing(rings, id);
    rings.Change2Dimision(matrix);
    CDRect rect = rings.GetOutRect();
    tagELEATTRIBUTE attr = GetEleAttr(id);
    // The record is copied by value because ChangeRingArray overwrites page, outline and status in
    // the pool while the old values are still needed as arguments.
    const tagGRAPH g = m_arrGraph.GetAt(id);
    // The outline is rebuilt from the line width; an owner only of its outline starts plain.
    const int status = g.nStatus == kGraphOwner && g.nOutline >= 0 ? kGraphPlain : g.nStatus;
    ChangeRingArray(g.nPage, id, rings, rect, &attr, status);
    ChangeRelWord(id, id);
    CDWordArray texts;
    m_RelText.GetRelativeKeys(id, texts);
    // ChangeRingArray may have left the status plain when no new outline was made, but an element
    // that carries texts has to stay an owner.
    if (texts.GetSize() > 0) SetGraphStatus(id, kGraphOwner);
    if (CBaseSet* textSet = TextSet())
        for (INT_PTR k = 0; k < texts.GetSize(); ++k)
            textSet->Trans2DimSelected(int(texts[k]), matrix);
    return id;
}

// --- copies and outlines ---

int CGraphSet::AddCopyOf(CGraphSet& source, int id, int page) {
    // The id must be a live one in source; CopyEleToDest and the recursion for the outline both
    // check it first. Rectangle and attribute are registered anew because their indices mean
    // something only within their own set.
    const tagGRAPH g = source.m_arrGraph.GetAt(id);
    const int outline = source.IsGraphExist(g.nOutline) ? AddCopyOf(source, g.nOutline, page) : -1;
    tagELEATTRIBUTE attr = source.GetEleAttr(id);
    tagGRAPH c{};
    // The position is asked for only after the outline has been added, since nID must equal the
    // slot that Add fills or IsGraphExist would not find the copy. The zeroed record also starts
    // uncached, as the source's cell is not shared.
    c.nID = m_arrGraph.GetNewPos();
    c.nOutline = outline;
    c.nType = g.nType;
    c.nRectIndex = m_arrRect.Add(source.m_arrRect.GetAt(g.nRectIndex));
    c.nPage = page;
    c.nRingNumber = g.nRingNumber;
    c.nAttrIndex = AddEleAttribute(&attr);
    c.nStatus = g.nStatus;
    c.pRings = new CRingArray;
    if (g.pRings) c.pRings->Add(*g.pRings);
    const int made = m_arrGraph.Add(c);
    m_PageIndex.AddAnKey(page, made);
    if (outline >= 0) m_OutlineOwner.AddAnKey(outline, made);
    return made;
}

int CGraphSet::CopyEleToDest(CDrawBook* dest, int id, int page, int withPage) {
    if (!IsGraphExist(id) || !dest) return -1;
    // The copy keeps the shape: its kind, rectangle, rings and outline as they are, so a copy
    // of the copy (the undo journal's) gives back the same element.
    CGraphSet* set = dest->GetGraphSet();
    const int made = set->AddCopyOf(*this, id, page);
    // Each text along the graph follows the copy.
    ForEachText(id, [&](CBaseSet& texts, int text) {
        const int copy = static_cast<CTextSet&>(texts).CopyEleToDest(dest, text, page, made, 1);
        if (copy >= 0) set->AddAnGraphWordRel(made, copy);
    });
    const int position = dest->GetGraphSetIndex();
    const int element =
        withPage ? dest->AddAnEle(position, made, page) : dest->AddAnSingleEle(position, made);
    // If the drawing takes no element, RemoveEle takes back the copy together with its outline and
    // the texts related to it so far. The return value is the drawing's element index, not the
    // graph id.
    if (element < 0) set->RemoveEle(made);
    return element;
}

void CGraphSet::GetRealPureGraphRing(CRingArray& out, int id) {
    if (!IsGraphExist(id)) return;
    CDWordArray texts;
    m_RelText.GetRelativeKeys(id, texts);
    CBaseSet* textSet = TextSet();
    // Texts take the place of the graph they run along, and an outline takes the place of the line
    // it surrounds. The element's own rings are used only when it has neither.
    if (texts.GetSize() > 0 && textSet) {
        for (INT_PTR k = 0; k < texts.GetSize(); ++k)
            textSet->GetRealPureGraphRing(out, int(texts[k]));
        return;
    }
    const int outline = GetGraphOutline(id);
    if (IsGraphExist(outline)) {
        GetRealPureGraphRing(out, outline);
        return;
    }
    GetPureGraphRing(out, id);
}

// --- overlap removal ---

int CGraphSet::AddDerivedEle(int id, CRingArray& rings, tagELEATTRIBUTE& attr) {
    const tagGRAPH g = m_arrGraph.GetAt(id);
    CDRect rect = rings.GetOutRect();
    // The result takes over neither texts nor outline, so an owner's status becomes plain.
    // AddRingArray makes it an owner again if the line width gives the result an outline of its
    // own.
    const int status = g.nStatus == kGraphOwner ? kGraphPlain : g.nStatus;
    const int made = AddRingArray(g.nPage, rings, rect, &attr, status);
    // Without a drawing the graph id is returned; with one it is the drawing's element index,
    // negative when adding failed. An undo step is written only for an element that was really
    // added.
    if (!m_pDrawBook) return made;
    const int element = m_pDrawBook->AddAnEle(m_pDrawBook->GetGraphSetIndex(), made, g.nPage);
    if (element < 0)
        RemoveEle(made);
    else if (CUndoRedo* undo = m_pDrawBook->GetUndoRedo())
        undo->AddUndo(1, 0, element, g.nPage);
    return element;
}

void CGraphSet::DelTextIntersect(int id) {
    if (!IsGraphExist(id)) return;
    CDWordArray texts;
    m_RelText.GetRelativeKeys(id, texts);
    CBaseSet* textSet = TextSet();
    if (texts.GetSize() == 0 || !textSet) {
        DelGraphIntersect(id);
        return;
    }
    // The ids were read into a local array first, so changes to the relation during the loop
    // cannot upset the walk. Each text adds its merged result before it is removed.
    for (INT_PTR k = 0; k < texts.GetSize(); ++k) {
        textSet->DelTextIntersect(int(texts[k]));
        textSet->RemoveEle(int(texts[k]));
    }
    m_RelText.RemoveAnKey(id);
    SetGraphStatus(id, kGraphPlain);
}

int CGraphSet::DelGraphIntersect(int id) {
    if (!IsGraphExist(id)) return -1;
    CRingArray real, merged;
    GetRealPureGraphRing(real, id);
    // The source element stays as it is; the merged rings become a new element with the same
    // attribute, and the caller gets the new element's index or a negative value.
    DelTextInsect(merged, real);
    tagELEATTRIBUTE attr = GetEleAttr(id);
    return AddDerivedEle(id, merged, attr);
}

int CGraphSet::ChangeGraph(CRingArray& rings, int id, int colour) {
    if (!IsGraphExist(id)) return -1;
    tagELEATTRIBUTE attr = GetEleAttr(id);
    attr.colorIndex = colour;
    // With line width 0 AddRingArray makes no offset outline, so the new element is exactly the
    // rings passed in. The element named by id is left unchanged.
    attr.lineWidth = 0;
    return AddDerivedEle(id, rings, attr);
}

// --- parameters of round shapes and cut lines ---

int CGraphSet::GetRadiusCenter(int id, CDPoint& centre) {
    tagGRAPHPARA para{};
    if (!GetGraphPara(id, para)) return 0;
    // nType is the shape kind minus 1, so 5 to 8 stand for the ellipse, kind 6, and the arcs,
    // kinds 7 to 9.
    if (para.nType < 5 || para.nType > 8) return 0;
    centre = CDPoint(para.dValue[0], para.dValue[1]);
    return 1;
}

int CGraphSet::GetSplitPos(int page, int horizontal, double* out) {
    // A null out only counts, so a caller can ask for the number, allocate the array and call
    // again. The positions come in the order of the page index and are not sorted here.
    int count = 0;
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node)) {
        const int id = m_PageIndex.GetNextKey(node);
        if (!IsGraphExist(id)) continue;
        const tagGRAPH& g = m_arrGraph.ElementAt(id);
        if (!(g.nStatus & kGraphCutLine) || !g.pRings || g.pRings->GetRingNumbers() == 0 ||
            g.pRings->GetRingFigureNumber(0) == 0)
            continue;
        const tagFIGURE f = g.pRings->GetFigure(0, 0);
        if (f.type != FIGURE_LINE) continue;
        // A vertical cut line splits in x, a horizontal one in y, and slanted ones are ignored.
        // From (100, 0) to (100, 500) with horizontal 0 the value is 100; a line shorter than the
        // tolerance both ways counts as vertical only.
        const bool vertical = std::fabs(f.P0.x - f.P3.x) < kTolerance;
        if (!horizontal && vertical) {
            if (out) out[count] = f.P0.x;
            ++count;
        } else if (horizontal && !vertical && std::fabs(f.P0.y - f.P3.y) < kTolerance) {
            if (out) out[count] = f.P0.y;
            ++count;
        }
    }
    return count;
}
