// Text along a path: a block that follows the outline of a graph element (or a given path) is
// one row whose characters are centred on points of the path, with their baselines on it,
// turned to follow it or kept upright.
//
// Method: the text is measured once (widths, spacing units), the space left on the path is
// shared by the gaps between units, and a walker moves along the path by half widths and gaps,
// giving each character its point and direction. Placing a character writes its position and,
// when it is turned, a rotation attribute around it. Linear in the characters and the figures.
#include <cmath>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textset.h"
#include "drawbook/text/wordcollect.h"
#include "ringcore/boolean/linesplit.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurepaste.h"
#include "ringcore/model/ringarray.h"

namespace {

// Turns the text of a block into points on a path and then into stored character positions.
// RecalcCurveBlock gets the outline, GetStringLength measures, GetSpaceLength finds the free
// length, CurvePoints fills two parallel lists and PlaceCurveText writes them back; the overload
// taking a path goes through the same steps with the figures it is given. WalkCurveText and
// PlaceCurveText both rely on MeasureCurveChar and must pass over the same characters: entry k of
// the lists belongs to the k-th character not skipped, so a difference would shift the rest of the
// text.
constexpr double kTiny = 0.00001;
constexpr double kPi = 3.14159265358979323846;
// A code that makes the font table measure with the double-byte font slot.
constexpr unsigned kDoubleByteProbe = 0xB0A1;

// (x, y) turned by a degrees; right angles are turned exactly.
CDPoint Turn(const CDPoint& v, double degrees) {
    // Right angles from -90 to 360 avoid the rounding of sine and cosine, so (1, 0) turned by 90
    // is exactly (0, 1). Adding 4 keeps the remainder from being negative for -90, which lands in
    // the last case.
    for (int k = -1; k <= 4; ++k)
        if (std::fabs(degrees - 90.0 * k) <= kTiny) {
            switch ((k + 4) % 4) {
            case 0:
                return v;
            case 1:
                return CDPoint(-v.y, v.x);
            case 2:
                return CDPoint(-v.x, -v.y);
            default:
                return CDPoint(v.y, -v.x);
            }
        }
    const double a = degrees * kPi / 180.0, c = std::cos(a), s = std::sin(a);
    return CDPoint(v.x * c - v.y * s, v.y * c + v.x * s);
}

// Turning by radians with the same rule.
CDPoint TurnRadians(const CDPoint& v, double r) {
    return Turn(v, r * 180.0 / kPi);
}

void CopyFigures(CFigureArray& to, CFigureArray& from) {
    to.RemoveAll();
    for (int k = 0; k < from.GetSizes(); ++k)
        to.Add(from.ElementAt(k));
}

bool IsClosed(CFigureArray& path) {
    const int n = path.GetSizes();
    if (n <= 0) return false;
    return CDPoint(path.ElementAt(n - 1).P3) == CDPoint(path.ElementAt(0).P0);
}

// The centre that orientation 2 turns the characters about: the given one, else that of a path
// made of one arc if lonelyArc allows it, else the middle of the path's rectangle.
CDPoint PathCentre(CFigureArray& path, const tagCURVELAYOUTPARA& layout, bool lonelyArc) {
    if (layout.centreFlag) return CDPoint(layout.centre.x, layout.centre.y);
    if (lonelyArc && path.GetSizes() == 1 && path.ElementAt(0).type == FIGURE_ARC) {
        CDPoint centre;
        double a, b, angle;
        GetEllipseParas(path.ElementAt(0), centre, a, b, angle);
        return centre;
    }
    const CDRect box = path.GetOutRect();
    return CDPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2);
}

// The single row of a block along a curve: the block's rectangle, starting at chunk's first record.
tagROWINFO CurveRow(int id, const CDRect& rect, int chunk) {
    // First record 1 with last record 0 is an empty row; PlaceCurveText sets the real last
    // position once it has placed a character.
    tagROWINFO row{};
    row.id = id;
    row.left = rect.left;
    row.top = rect.top;
    row.right = rect.right;
    row.bottom = rect.bottom;
    row.firstChunk = chunk;
    row.firstRecord = 1;
    row.lastChunk = chunk;
    row.lastRecord = 0;
    return row;
}

} // namespace

// Measures with rotation 0, because widths along the path are those of the unturned character, and
// puts e.rotate back at the end. The code fields of e, and in the 0x200 class chunk and record
// too, keep the values of the character measured.
CWordInfoCollect::CurveChar CWordInfoCollect::MeasureCurveChar(EDITINFO& e, int chunk, int record) {
    CFontMetricCollect& fonts = FontTable();
    const tagWORDINFO& w = m_chunks[chunk][record];
    CurveChar out;
    const double rotate = e.rotate;
    e.rotate = 0;
    const unsigned cls = w.code >> 8;
    if (cls == 1 || cls == 2) {
        const unsigned byte = w.code & 0xFF;
        if (cls == 2) {
            e.chunk = chunk;
            e.record = record;
            const BYTE form = m_weiWord.GetRealWeiWord(BYTE(byte), GetWeiWordStatus(&e));
            e.code = e.showCode = w.code;
            out.code = form;
            if (form >= 32) {
                out.width = fonts.GetEWidthParas(form, &e, out.ascent, out.descent);
                out.kind = form == 32 ? CurveChar::Space : CurveChar::Printable;
            } else {
                out.kind = CurveChar::Control;
            }
            // A character shown by another code and with practically no width takes up no place on
            // the path. Both conditions are needed, so a zero-width one shown as itself still gets
            // a point.
            out.skip = unsigned(0x200 + form) != w.showCode && out.width < kTiny;
        } else {
            e.code = w.code;
            e.showCode = w.showCode;
            out.code = byte;
            if (byte == 32) {
                // A plain space is half as wide as a double-byte character, so with a double-byte
                // width of 24 it takes 12. The second call is for ascent and descent only; its
                // width is dropped.
                double a, d;
                e.code = kDoubleByteProbe;
                out.width = fonts.GetCWidthParas(&e, a, d) / 2;
                e.code = w.code;
                fonts.GetEWidthParas(BYTE(byte), &e, out.ascent, out.descent);
                out.kind = CurveChar::Space;
            } else if (byte >= 33) {
                out.width = fonts.GetEWidthParas(BYTE(byte), &e, out.ascent, out.descent);
                out.kind = CurveChar::Printable;
                out.skip = w.code != w.showCode && out.width < kTiny;
            } else {
                out.kind = CurveChar::Control;
            }
        }
    } else {
        e.code = w.code;
        e.showCode = w.showCode;
        out.code = w.code;
        out.width = fonts.GetCWidthParas(&e, out.ascent, out.descent);
        out.kind = CurveChar::Double;
    }
    e.rotate = rotate;
    return out;
}

template <class Visit> void CWordInfoCollect::WalkCurveText(int chunk, Visit&& visit) {
    if (!Valid(chunk)) return;
    EDITINFO e;
    ClearEditInfo(e);
    GetCurrentEditInfo(&e, chunk, 1);
    int c = chunk, r = 1;
    for (bool found = GetNextRealWord(c, r, &e, 0) != 0; found; found = GetNextRealWord(c, r, &e, 1)) {
        const CurveChar m = MeasureCurveChar(e, c, r);
        if (m.skip) continue;
        if (!visit(e, c, r, m)) break;
    }
}

// Units are what gaps are put between. For single-byte ab cd there are 5 units without word mode
// and 3 with it: the run ab, the space and the run cd. Control characters count as characters but
// not as units, and they end a run. CurvePoints repeats this rule, and the two must agree or the
// gaps will not add up to the free length.
double CWordInfoCollect::GetStringLength(int chunk, double& ascent, double& descent, double& firstWidth,
                                         double& lastWidth, int& units, int& characters, int wordMode, int) {
    ascent = descent = firstWidth = lastWidth = 0;
    units = characters = 0;
    double total = 0;
    bool inRun = false;
    WalkCurveText(chunk, [&](EDITINFO&, int, int, const CurveChar& m) {
        if (characters == 0) firstWidth = m.width;
        lastWidth = m.width;
        ++characters;
        total += m.width;
        if (m.kind != CurveChar::Control) {
            ascent = std::max(ascent, m.ascent);
            descent = std::max(descent, m.descent);
        }
        if (m.kind == CurveChar::Printable) {
            if (!wordMode || !inRun) ++units;
            inRun = true;
        } else {
            if (m.kind != CurveChar::Control) ++units;
            inRun = false;
        }
        return true;
    });
    return total;
}

void CWordInfoCollect::CurvePoints(int chunk, double space, CFigureArray& path,
                                   const tagCURVELAYOUTPARA& layout, int units, bool fixedGap, bool lonelyArc,
                                   CArray<CDPoint, CDPoint>& points, CArray<CDPoint, CDPoint>& directions) {
    if (path.GetSizes() <= 0) return;
    const CDPoint centre = PathCentre(path, layout, lonelyArc);
    const int n = units;
    double gap = n > 1 ? space / (n - 1) : space / 2;
    double start = 0;
    // A fixed pitch is used only while it fits, and the rest is split between both ends: space
    // 100, 5 units and pitch 10 need 40, so the gap is 10 and the text starts 30 along the path.
    // Without a pitch the gap would be 25.
    if (fixedGap && n > 1 && layout.pitch > kTiny && space > (n - 1) * layout.pitch) {
        gap = layout.pitch;
        start = (space - (n - 1) * layout.pitch) / 2;
    }
    int index = 0;
    // index, offset and remain hold the place reached on the path, so each distance d is counted
    // from the previous character's centre, not from the start of the path.
    double offset = 0, remain = GetLineLength(path.ElementAt(0));
    bool first = true, inRun = false;
    double carried = 0;
    WalkCurveText(chunk, [&](EDITINFO&, int, int, const CurveChar& m) {
        const double w = m.width;
        bool unit;
        if (!layout.wordGrouping)
            unit = m.kind != CurveChar::Control;
        else
            unit = m.kind == CurveChar::Space || m.kind == CurveChar::Double ||
                   (m.kind == CurveChar::Printable && !inRun);
        const bool runStart = m.kind == CurveChar::Printable && !inRun;
        inRun = m.kind == CurveChar::Printable;
        double d;
        if (first) {
            // Anchor 1 keeps the first character inside the path, 2 puts it wholly before the
            // start, and otherwise its centre is on the start. GetSpaceLength has the matching
            // lengths, so the two must be changed together.
            d = start + (layout.startAnchor == 1 ? w / 2 : layout.startAnchor == 2 ? -w / 2 : 0);
            if (layout.wordGrouping && runStart && n <= 1) d += gap;
            first = false;
        } else {
            // Half of the previous width, the gap and half of this width. A character that starts
            // no unit gets no gap, so the letters of a word stay together.
            d = carried + (unit ? gap : 0) + w / 2;
        }
        carried = w / 2;
        CDPoint p, v;
        GetWordCenterPos(path, p, v, d, index, offset, remain);
        // A zero direction means upright. For orientation 2, the vector from the centre turned by
        // 90 runs along a circle about it: with angle 0, a point straight above at (0, -10) gives
        // (10, 0), so the character there stands level with its top away from the centre.
        CDPoint dir(0, 0);
        if (layout.orientation == 1)
            dir = Turn(v, layout.angle);
        else if (layout.orientation == 2)
            dir = Turn(CDPoint(p.x - centre.x, p.y - centre.y), layout.angle + 90);
        else if (layout.orientation >= 3)
            dir = v;
        points.Add(p);
        directions.Add(dir);
        return true;
    });
}

// Unlike the ResetWordPosAndDrct overload taking a path, this honours the fixed pitch and the
// centre of a lone arc.
void CWordInfoCollect::GetWordPosAndDrct(int chunk, double space, CFigureArray& path,
                                         tagCURVELAYOUTPARA& layout, int units, int,
                                         CArray<CDPoint, CDPoint>& points,
                                         CArray<CDPoint, CDPoint>& directions) {
    CurvePoints(chunk, space, path, layout, units, true, true, points, directions);
}

CDRect CWordInfoCollect::PlaceCurveText(tagROWINFO& row, int chunk, const CArray<CDPoint, CDPoint>& points,
                                        const CArray<CDPoint, CDPoint>& directions, bool alwaysRotate) {
    CDRect box(row.left, row.top, row.right, row.bottom);
    if (!Valid(chunk)) return box;
    CFontMetricCollect& fonts = FontTable();
    EDITINFO e;
    ClearEditInfo(e);
    GetCurrentEditInfo(&e, chunk, 1);
    int c = chunk, r = 1;
    INT_PTR k = 0;
    bool any = false;
    int lastChunk = -1, lastRecord = -1;
    bool found = GetNextRealWord(c, r, &e, 0) != 0;
    const INT_PTR count = std::min(points.GetSize(), directions.GetSize());
    while (found && k < count) {
        const CurveChar m = MeasureCurveChar(e, c, r);
        if (m.skip) {
            found = GetNextRealWord(c, r, &e, 1) != 0;
            continue;
        }
        const CDPoint p = points[k], v = directions[k];
        ++k;
        const bool turned = std::hypot(v.x, v.y) > kTiny;
        const double angle = turned ? std::atan2(v.y, v.x) : 0.0;
        const double hw = m.width / 2;
        const CDPoint corners[4] = {CDPoint(-hw, -m.ascent), CDPoint(hw, -m.ascent), CDPoint(-hw, m.descent),
                                    CDPoint(hw, m.descent)};
        // The stored position is the top left of the turned character's box, while p is the centre
        // of its baseline. With width 20, ascent 16 and descent 4, an upright character starts at
        // p + (-10, -16); turned by 90 degrees it starts at p + (-4, -10).
        double minX = 0, minY = 0;
        for (int i = 0; i < 4; ++i) {
            const CDPoint q = TurnRadians(corners[i], angle);
            minX = i ? std::min(minX, q.x) : q.x;
            minY = i ? std::min(minY, q.y) : q.y;
        }
        CDPoint origin(p.x + minX, p.y + minY);
        tagWORDINFO& w = m_chunks[c][r];
        w.SetDouble(origin.x, 0);
        w.SetDouble(origin.y, 1);
        // A rotation already in force at the character is kept as it stands, so that laying
        // out again (after reading, say) leaves the chain as it was.
        const bool inForce = e.rotate == angle;
        // Set after the comparison above, which would otherwise find each rotation already in
        // force; the rectangles below need the new angle.
        e.rotate = angle;
        if (m.kind != CurveChar::Control) {
            const CDRect b = m.kind == CurveChar::Double
                                 ? fonts.GetChineseOutRect(&e, m.code, origin, nullptr)
                                 : fonts.GetEnglishOutRect(&e, BYTE(m.code), origin, nullptr);
            if (any)
                box |= b;
            else
                box = b;
            any = true;
        }
        lastChunk = c;
        lastRecord = r;
        if ((turned || alwaysRotate) && !inForce) {
            tagWORDINFO rotation{};
            rotation.code = WA_ROTATE;
            rotation.SetDouble(angle);
            // The range runs from the character to the position after it. Before the first
            // character and after the last one it takes in the chain's ends, so that the
            // rotations an earlier layout wrote there are replaced, not added to.
            int sc = c, sr = r, ec = c, er = r;
            if (k == 1) {
                sc = chunk;
                sr = 1;
            }
            MoveNext(ec, er);
            {
                EDITINFO scratch;
                ClearEditInfo(scratch);
                int nc = ec, nr = er;
                if (!GetNextRealWord(nc, nr, &scratch, 0)) {
                    while (GetNextBlock(ec) >= 0)
                        ec = GetNextBlock(ec);
                    er = std::max(GetCurrBlockUsed(ec) - 2, 1);
                }
            }
            // ec and er come back as the place after the character in the changed chain. w must
            // not be used past this call, because the character may have moved.
            ReplaceWordAttriute(sc, sr, ec, er, WA_ROTATE, rotation, nullptr, -1, chunk);
            // The walk goes on after the character, which may have moved; the attributes between
            // it and the next character were written again before that place.
            c = ec;
            r = er;
            EDITINFO scratch = e;
            int pc = c, pr = r;
            if (GetPrevRealWord(pc, pr, &scratch, 1)) {
                lastChunk = pc;
                lastRecord = pr;
            }
            // The rewritten attributes make e stale, so it is loaded afresh. The search starts
            // with 0 because c and r are already past the character; the other branch still stands
            // on it and steps with 1.
            ClearEditInfo(e);
            GetCurrentEditInfo(&e, c, r);
            found = GetNextRealWord(c, r, &e, 0) != 0;
        } else {
            found = GetNextRealWord(c, r, &e, 1) != 0;
        }
    }
    if (!any && lastChunk < 0) return box;
    row.firstChunk = chunk;
    row.firstRecord = 1;
    if (lastChunk >= 0) {
        row.lastChunk = lastChunk;
        row.lastRecord = lastRecord;
    }
    if (any) {
        row.left = box.left;
        row.top = box.top;
        row.right = box.right;
        row.bottom = box.bottom;
    }
    return box;
}

CDRect CWordInfoCollect::ResetWordPosAndDrct(tagROWINFO& row, int chunk, CArray<CDPoint, CDPoint>& points,
                                             CArray<CDPoint, CDPoint>& directions) {
    return PlaceCurveText(row, chunk, points, directions, false);
}

void CWordInfoCollect::ResetWordPosAndDrct(tagROWINFO& row, int chunk, double space, CFigureArray& path,
                                           tagCURVELAYOUTPARA& layout, int units, int) {
    CArray<CDPoint, CDPoint> points, directions;
    CurvePoints(chunk, space, path, layout, units, false, false, points, directions);
    PlaceCurveText(row, chunk, points, directions, layout.orientation > 0);
}

// --- the text set ---

double CTextSet::GetSpaceLength(double pathLength, double textLength, tagCURVELAYOUTPARA& layout,
                                double firstWidth, double lastWidth) {
    // The length left for gaps, matched to where the end characters stand. With a path of 200 and
    // three characters of 20, anchor 1 leaves 140 and centres at 10, 100 and 190; anchor 2 leaves
    // 180 and centres at -10, 100 and 210; otherwise it is 160 and centres at 0, 100 and 200. Text
    // too long for the path gives a negative length, which draws the characters together.
    switch (layout.startAnchor) {
    case 1:
        return pathLength - textLength;
    case 2:
        return pathLength - textLength + firstWidth + lastWidth;
    default:
        return pathLength - textLength + (firstWidth + lastWidth) / 2;
    }
}

bool CTextSet::CurveLayout(int block, tagCURVELAYOUTPARA& out) const {
    if (!IsBlock(block)) return false;
    const tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    // In a block along a curve, next is the index of its curve attributes and not a following
    // block.
    if (b.next < 0 || b.next >= m_arrCurveAttr.GetSizes()) return false;
    out = m_arrCurveAttr.GetAt(b.next);
    return true;
}

int CTextSet::SpaceAndPoints(int block, CFigureArray& path, tagCURVELAYOUTPARA& layout,
                             CArray<CDPoint, CDPoint>& points, CArray<CDPoint, CDPoint>& directions) {
    if (path.GetSizes() <= 0 || !IsBlock(block)) return 0;
    const int chunk = m_arrTextBlock.ElementAt(block).firstChunk;
    double ascent, descent, first, last;
    int units, characters;
    const double T = m_WordInfo.GetStringLength(chunk, ascent, descent, first, last, units, characters,
                                                layout.wordGrouping, layout.orientation);
    tagCURVELAYOUTPARA use = layout;
    // A closed path needs a gap between the last and the first character too, so one unit is added
    // and the free length is the path less the text. With length 200 and three characters of 20,
    // the gap is 140 / 3 and the centres are 66.7 apart, the same across the seam.
    if (IsClosed(path)) {
        ++units;
        use.startAnchor = 1;
    }
    const double S = GetSpaceLength(GetLineLength(path), T, use, first, last);
    if (IsClosed(path)) use.startAnchor = 0;
    m_WordInfo.GetWordPosAndDrct(chunk, S, path, use, units, characters, points, directions);
    return 1;
}

// Only the centre is taken back through the block's matrix. The path is used as passed, so it has
// to be in the block's own coordinates already.
int CTextSet::GetCurveBlockRealData(int block, CFigureArray& path, CArray<CDPoint, CDPoint>& points,
                                    CArray<CDPoint, CDPoint>& directions) {
    tagCURVELAYOUTPARA layout;
    if (!CurveLayout(block, layout)) return 0;
    CMatric inverse;
    if (GetTransMatric(inverse, block) && inverse.Reverse())
        layout.centre = Transformed(layout.centre, inverse);
    return SpaceAndPoints(block, path, layout, points, directions);
}

// path returns the whole outline even for a partial layout, and for a graph element without the
// inverse matrix; the points come from work, which is transformed and cut. A 0 may leave path
// filled.
int CTextSet::GetCurveBlockData(int block, CFigureArray& path, tagCURVELAYOUTPARA& layout,
                                CArray<CDPoint, CDPoint>& points, CArray<CDPoint, CDPoint>& directions) {
    path.RemoveAll();
    if (!CurveLayout(block, layout)) return 0;
    const tagTEXTBLOCK b = m_arrTextBlock.GetAt(block);
    CMatric inverse;
    const bool transformed = GetTransMatric(inverse, block) && inverse.Reverse();
    if (transformed) {
        layout.centre = Transformed(layout.centre, inverse);
        if (layout.partial) {
            layout.start = Transformed(layout.start, inverse);
            layout.end = Transformed(layout.end, inverse);
        }
    }
    CFigureArray work;
    if (layout.kind == 1) {
        CGraphSet* graphs = GraphSet();
        // For kind 1, prev holds the id of the graph element, not a preceding block, and only its
        // first ring is followed.
        if (!graphs || !graphs->IsGraphExist(b.prev)) return 0;
        CRingArray rings;
        graphs->GetGraphRing(rings, b.prev);
        if (rings.GetRingNumbers() <= 0) return 0;
        rings.GetRing(path, 0);
        if (layout.reverse) ReverseFigureArray(path);
        CopyFigures(work, path);
        if (transformed) work *= inverse;
    } else {
        double ascent, descent;
        GetCurveBorder(block, work, ascent, descent);
        if (layout.reverse) ReverseFigureArray(work);
        CopyFigures(path, work);
    }
    if (work.GetSizes() <= 0) return 0;
    if (layout.partial) {
        CFigureArray part;
        CDPoint s(layout.start.x, layout.start.y), e(layout.end.x, layout.end.y);
        SplitFigArray(part, work, s, e);
        CopyFigures(work, part);
        if (work.GetSizes() <= 0) return 0;
    }
    return SpaceAndPoints(block, work, layout, points, directions);
}

int CTextSet::RecalcCurveBlockData(int block, CArray<CDPoint, CDPoint>& points,
                                   CArray<CDPoint, CDPoint>& directions) {
    if (!IsBlock(block)) return 1;
    ClearRowInfo(block);
    tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    tagROWINFO row = CurveRow(m_arrRowInfo.GetNewPos(), m_arrRect.GetAt(b.rect), b.firstChunk);
    const CDRect box = m_WordInfo.ResetWordPosAndDrct(row, b.firstChunk, points, directions);
    tagTEXTBLOCK& again = m_arrTextBlock.ElementAt(block);
    // rect and wholeRect can be the same entry, which must be removed only once; afterwards both
    // name the one new rectangle.
    if (again.rect != again.wholeRect) m_arrRect.RemoveAt(again.rect);
    m_arrRect.RemoveAt(again.wholeRect);
    CDRect stored = box;
    again.rect = again.wholeRect = AddNewRect(stored);
    again.dirty = 0;
    // row.id was taken from GetNewPos before this Add, so no other row may be added in between, or
    // the index would name the wrong one.
    m_arrRowInfo.Add(row);
    m_RowIndex.AddAnKey(block, row.id);
    return 1;
}

int CTextSet::RecalcCurveBlock(int block) {
    CFigureArray path;
    tagCURVELAYOUTPARA layout;
    CArray<CDPoint, CDPoint> points, directions;
    if (!GetCurveBlockData(block, path, layout, points, directions)) {
        // No path: the block keeps no row until it has one.
        if (IsBlock(block)) {
            ClearRowInfo(block);
            m_arrTextBlock.ElementAt(block).dirty = 0;
        }
        return 1;
    }
    return RecalcCurveBlockData(block, points, directions);
}

// Takes the figures as they are, with no inverse matrix and no cut to start and end. If the layout
// is reversed, the caller's own array is turned round, so passing it again would run the other
// way. The block's stored rectangle is not replaced; only the row gets the new one.
int CTextSet::RecalcCurveBlock(int block, CFigureArray& path) {
    if (!IsBlock(block) || path.GetSizes() <= 0) return 0;
    tagCURVELAYOUTPARA layout;
    if (!CurveLayout(block, layout)) return 0;
    tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    const int chunk = b.firstChunk;
    double ascent, descent, first, last;
    int units, characters;
    const double T = m_WordInfo.GetStringLength(chunk, ascent, descent, first, last, units, characters,
                                                layout.wordGrouping, layout.orientation);
    if (layout.reverse) ReverseFigureArray(path);
    tagCURVELAYOUTPARA use = layout;
    const bool closed = IsClosed(path);
    if (closed) {
        ++units;
        use.startAnchor = 1;
    }
    const double S = GetSpaceLength(GetLineLength(path), T, use, first, last);
    if (closed) use.startAnchor = 0;
    ClearRowInfo(block);
    tagROWINFO row = CurveRow(m_arrRowInfo.GetNewPos(), m_arrRect.GetAt(b.rect), chunk);
    m_WordInfo.ResetWordPosAndDrct(row, chunk, S, path, use, units, characters);
    m_arrTextBlock.ElementAt(block).dirty = 0;
    m_arrRowInfo.Add(row);
    m_RowIndex.AddAnKey(block, row.id);
    return 1;
}
