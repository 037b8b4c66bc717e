// The tool-path editor: the group pick, its commands, and the conversions between an engraving
// record and the edited rings.
#include "commonui/view/gravepathedit.h"

#include <algorithm>
#include <cmath>

#include "commonui/view/showview.h"
#include "commonui/view/viewmessages.h"
#include "drawbook/output/gravedata.h"
#include "geombase/distance.h"
#include "geombase/lines.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "ringcore/model/figurecross.h"
#include "ringcore/model/figureparts.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringdepth.h"

namespace {

// Pen colours of OnPaint: black for an open ring, red or blue for a closed one depending on its
// direction.
constexpr COLORREF kBlack = RGB(0, 0, 0), kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0);

// A record comes in two forms, told apart by this test alone: point paths (arrPointCount,
// arrPoint) or rings (ringPath). If both are filled, the point form wins.
bool IsPointRecord(const tagGRAVEDATA* r) {
    return r->arrPointCount.GetSize() > 0;
}

// The record's lists agree with its counts: the point counts stay within the point list and
// every path (or ring) has its group word.
bool RecordFits(const tagGRAVEDATA* r) {
    // The sum is 64 bits wide because 32-bit counts could wrap: two counts of 0x80000000 would add
    // up to 0 and pass the check.
    if (IsPointRecord(r)) {
        unsigned long long sum = 0;
        for (INT_PTR p = 0; p < r->arrPointCount.GetSize(); ++p)
            sum += r->arrPointCount[p];
        return sum <= (unsigned long long)r->arrPoint.GetSize() &&
               r->arrPassKey.GetSize() >= r->arrPointCount.GetSize();
    }
    // Surplus group words are accepted; too few are refused, since callers index arrPassKey by
    // ring number without a further check.
    return r->arrPassKey.GetSize() >= r->ringPath.GetRingNumbers();
}

// A record with point counts is not empty even when those counts are all 0.
bool IsEmptyRecord(const tagGRAVEDATA* r) {
    return !IsPointRecord(r) && r->ringPath.GetRingNumbers() == 0;
}

// The parameter of the point at length s along the figure (0 <= s <= its length L).
double ParamAtLength(tagFIGURE f, double s, double L) {
    // On a line the parameter grows evenly with length, so s = 5 on L = 20 gives 0.25. A figure
    // without length gives 0, which avoids the division.
    if (f.type == FIGURE_LINE || L <= 0) return L > 0 ? s / L : 0;
    double lo = 0, hi = 1;
    // On a curve, bisection finds the parameter whose leading part has length s, as that length
    // grows with the parameter. The loop ends early once lo and hi are neighbouring doubles and
    // mid can no longer fall between them.
    for (int k = 0; k < 60; ++k) {
        const double mid = (lo + hi) / 2;
        if (mid == lo || mid == hi) break;
        // A fresh copy for each step, because GetPartFig cuts the figure it is given in place.
        tagFIGURE part = f;
        GetPartFig(part, 0, mid);
        if (GetLineLength(part) < s)
            lo = mid;
        else
            hi = mid;
    }
    return (lo + hi) / 2;
}

// Gives MinusLength the signature SplitRings takes as its callback, by copying the chain into a
// CFigureArray and back. The chain comes back empty when the cut leaves nothing of it.
void TrimChain(std::vector<tagFIGURE>& chain, double distance) {
    CFigureArray figs;
    for (const tagFIGURE& f : chain)
        figs.Add(f);
    CGravePathEditOperator::MinusLength(figs, distance);
    chain.clear();
    for (int k = 0; k < figs.GetSizes(); ++k)
        chain.push_back(figs.ElementAt(k));
}

} // namespace

// ---- construction -----------------------------------------------------------------------------

CGravePathEditOperator::CGravePathEditOperator() = default;

CGravePathEditOperator::CGravePathEditOperator(CShowView* view, CSingleEleDoc* doc, UINT id)
    : CKnotEditOperator(view, doc, id) {}

CGravePathEditOperator::~CGravePathEditOperator() {
    m_nCurrRecord = -1;
    m_nCurrGroup = -1;
    m_Records.clear();
}

// Call this before a group is loaded: m_nCurrRecord is an index into this list and is not reset
// here. Null entries keep their place, so indexes match the caller's array; the methods that use a
// record test for null.
void CGravePathEditOperator::SetInitGravePathData(const CArray<tagGRAVEDATA*, tagGRAVEDATA*>& records) {
    m_Records.clear();
    m_Records.reserve(8);
    for (INT_PTR i = 0; i < records.GetSize(); ++i)
        m_Records.push_back(records[i]);
}

// ---- measuring, loading, saving ---------------------------------------------------------------

double CGravePathEditOperator::GetNearGravePath(CDPoint& point, tagGRAVEDATA* record, int& group) {
    // group is written together with a new best distance and otherwise keeps the caller's value,
    // so it means nothing when kNoPath comes back.
    double best = kNoPath;
    bool found = false;
    if (!record || !RecordFits(record)) return best;
    const auto offer = [&](double d, int word) {
        // A NaN accepted as the first distance would block all later ones, since no comparison
        // with it is true.
        if (!std::isfinite(d)) return;
        // The strict comparison lets the earlier path win a tie.
        if (!found || d < best) {
            best = d;
            group = word;
            found = true;
        }
    };
    CDPoint foot;
    if (!IsPointRecord(record)) {
        const CRingArray& rings = record->ringPath;
        for (int r = 0; r < rings.GetRingNumbers(); ++r)
            for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
                const tagFIGURE f = rings.GetFigure(r, k);
                // Lines and Bezier curves are measured; a figure of another type offers no
                // distance.
                if (f.type == FIGURE_BEZIER) {
                    CDPoint c[4] = {f.P0, f.P1, f.P2, f.P3};
                    offer(GetDistPtToSpline(point, c, foot), record->arrPassKey[r]);
                } else if (f.type == FIGURE_LINE)
                    offer(GetDistPtToDefineLine(point, f.P0, f.P3, foot), record->arrPassKey[r]);
            }
        return best;
    }
    // All paths share one point list, and at is where the current path begins. With counts 3 and 2
    // the second path starts at index 3.
    INT_PTR at = 0;
    for (INT_PTR p = 0; p < record->arrPointCount.GetSize(); ++p) {
        const INT_PTR n = INT_PTR(record->arrPointCount[p]);
        // Segments join neighbouring points of the same path, so a path of one point offers
        // nothing, though at still moves past it. Depth is ignored: the distance is measured in x
        // and y.
        for (INT_PTR i = 1; i < n; ++i) {
            const C3DDPoint& a = record->arrPoint[at + i - 1];
            const C3DDPoint& b = record->arrPoint[at + i];
            offer(GetDistPtToDefineLine(point, CDPoint(a.x, a.y), CDPoint(b.x, b.y), foot),
                  record->arrPassKey[p]);
        }
        at += n;
    }
    return best;
}

int CGravePathEditOperator::SetCurrPathEdit(int index, int group) {
    if (index < 0 || index >= GetRecordCount()) return 0;
    tagGRAVEDATA* record = m_Records[size_t(index)];
    // The last check before anything changes; a refused pick leaves the present rings and
    // selection as they were.
    if (!record || IsEmptyRecord(record) || !RecordFits(record)) return 0;
    m_nCurrRecord = index;
    m_nCurrGroup = group;
    m_RingArray.RemoveAll();
    CFigureArray ring;
    if (!IsPointRecord(record)) {
        for (int r = 0; r < record->ringPath.GetRingNumbers(); ++r) {
            // Group words are 16 bits wide, so the int is narrowed before comparing. Paths that
            // share the word are loaded together.
            if (record->arrPassKey[r] != WORD(group)) continue;
            record->ringPath.GetRing(ring, r);
            m_RingArray.AddNewRing(ring);
        }
    } else {
        INT_PTR at = 0;
        for (INT_PTR p = 0; p < record->arrPointCount.GetSize(); ++p) {
            const INT_PTR n = INT_PTR(record->arrPointCount[p]);
            if (record->arrPassKey[p] == WORD(group)) {
                // One line per pair of points; a path of more figures than a ring holds goes
                // on in the next ring from where the previous one ended.
                ring.RemoveAll();
                for (INT_PTR i = 1; i < n; ++i) {
                    const C3DDPoint& a = record->arrPoint[at + i - 1];
                    const C3DDPoint& b = record->arrPoint[at + i];
                    ring.Add(LineFigure(CDPoint(a.x, a.y), CDPoint(b.x, b.y)));
                    // The second condition keeps a path that exactly fills a ring from being
                    // followed by an empty one. With one line more than kMaxRingFigures, the full
                    // ring is stored here and the last line goes into the next.
                    if (ring.GetSizes() == kMaxRingFigures && i + 1 < n) {
                        m_RingArray.AddNewRing(ring);
                        ring.RemoveAll();
                    }
                }
                m_RingArray.AddNewRing(ring);
            }
            // Moves on for skipped paths too, or the later ones would read their neighbours'
            // points.
            at += n;
        }
    }
    // Selected nodes refer to rings by index, and those rings have just been replaced.
    SelectionReset();
    m_nCurrOperator = 0;
    SendSelChanged(1);
    return 1;
}

// Both forms work alike: copy the lists aside, empty the record, put back the other groups in
// their old order, then append the edited rings. Group words 1, 2, 1, 3 with group 1 current and
// two edited rings become 2, 3, 1, 1.
int CGravePathEditOperator::ResetGraveData(tagGRAVEDATA* record) {
    if (!record || IsEmptyRecord(record) || !RecordFits(record)) return 0;
    const WORD group = WORD(m_nCurrGroup);
    if (!IsPointRecord(record)) {
        CWordArray words;
        words.Append(record->arrPassKey);
        CRingArray rings;
        CFigureArray ring;
        for (int r = 0; r < record->ringPath.GetRingNumbers(); ++r) {
            record->ringPath.GetRing(ring, r);
            const int before = rings.GetRingNumbers();
            rings.AddNewRing(ring);
            // The attribute is set only when the count rose by exactly one, so it cannot land on
            // another ring.
            if (rings.GetRingNumbers() == before + 1)
                rings.SetRingAttr(before, record->ringPath.GetRingAttr(r));
        }
        CFigureArray leadIn, leadOut;
        for (int k = 0; k < record->arrLeadIn.GetSizes(); ++k)
            leadIn.Add(record->arrLeadIn.ElementAt(k));
        for (int k = 0; k < record->arrLeadOut.GetSizes(); ++k)
            leadOut.Add(record->arrLeadOut.ElementAt(k));
        record->arrPassKey.RemoveAll();
        record->arrPassKey.SetSize(0, 32);
        record->ringPath.RemoveAll();
        record->arrLeadIn.RemoveAll();
        record->arrLeadOut.RemoveAll();
        for (int i = 0; i < rings.GetRingNumbers(); ++i) {
            // Skips the old version of the current group, which the edited rings replace further
            // down.
            if (words[i] == group) continue;
            record->arrPassKey.Add(words[i]);
            rings.GetRing(ring, i);
            const int before = record->ringPath.GetRingNumbers();
            record->ringPath.AddNewRing(ring);
            if (record->ringPath.GetRingNumbers() == before + 1)
                record->ringPath.SetRingAttr(before, rings.GetRingAttr(i));
            // Leads are matched by the old ring number i, and the lead lists may be shorter than
            // the ring list.
            if (i < leadIn.GetSizes()) record->arrLeadIn.Add(leadIn.ElementAt(i));
            if (i < leadOut.GetSizes()) record->arrLeadOut.Add(leadOut.ElementAt(i));
        }
        for (int r = 0; r < RingCount(); ++r) {
            m_RingArray.GetRing(ring, r);
            record->ringPath.AddNewRing(ring);
            record->arrPassKey.Add(group);
        }
        // The extra element keeps data() a usable pointer when no ring is left. The parents are
        // discarded; the call is made for arrRingProp.
        std::vector<int> parent(size_t(record->ringPath.GetRingNumbers()) + 1, -1);
        GetPropInOut(record->ringPath, record->arrRingProp, parent.data());
        record->bEdited = 1;
        // The kept leads are dropped before the orientation runs, since it makes them anew. For
        // other side modes, or with no orientation installed, the leads copied above stay.
        if (record->style.GetSideMode() < 2 && m_pOrient) {
            record->arrLeadIn.RemoveAll();
            record->arrLeadOut.RemoveAll();
            m_pOrient->ReverseGraveData(record, record->style.GetPathDirection());
        }
        return 1;
    }
    // The copies are needed because the record is both source and target of the rewrite.
    CArray<C3DDPoint, C3DDPoint> points;
    points.Append(record->arrPoint);
    CWordArray words;
    words.Append(record->arrPassKey);
    CDWordArray counts;
    counts.Append(record->arrPointCount);
    record->arrPoint.RemoveAll();
    record->arrPoint.SetSize(0, 1024);
    record->arrPassKey.RemoveAll();
    record->arrPassKey.SetSize(0, 32);
    record->arrPointCount.RemoveAll();
    record->arrPointCount.SetSize(0, 32);
    INT_PTR at = 0;
    for (INT_PTR p = 0; p < counts.GetSize(); ++p) {
        const INT_PTR n = INT_PTR(counts[p]);
        // With counts 3, 2, 4, words 1, 2, 1 and group 1 current, only points 3 and 4 are kept, as
        // one path; at runs 0, 3, 5, 9.
        if (words[p] != group) {
            for (INT_PTR i = 0; i < n; ++i)
                record->arrPoint.Add(points[at + i]);
            record->arrPassKey.Add(words[p]);
            record->arrPointCount.Add(counts[p]);
        }
        at += n;
    }
    CFigureArray ring;
    // One path is written per ring, so a path that loading spread over two rings comes back as
    // two.
    for (int r = 0; r < RingCount(); ++r) {
        m_RingArray.GetRing(ring, r);
        CArray<CDPoint, CDPoint> flat;
        if (ring.GetSizes() > 0) GetLinePointArray(flat, ring, kFlatten, 1);
        // The rings hold x and y only, so each written point takes the record's dDepth as its z.
        for (INT_PTR i = 0; i < flat.GetSize(); ++i)
            record->arrPoint.Add(C3DDPoint(flat[i].x, flat[i].y, record->dDepth));
        // Word and count are added even for a ring without figures (count 0), which keeps the two
        // lists equally long, as RecordFits requires.
        record->arrPassKey.Add(group);
        record->arrPointCount.Add(DWORD(flat.GetSize()));
    }
    return 1;
}

// ---- commands ---------------------------------------------------------------------------------

void CGravePathEditOperator::SelectPath() {
    // Only prompts; the pick itself happens in OnLButtonUp while no rings are loaded.
    ShowPrompt(IDS_GRAVEPATH_SELECT);
}

void CGravePathEditOperator::DefineStart() {
    if (GetSelCount() != 1) return;
    const tagKNOTPOINT rec = GetSel(0);
    if (rec.kind >= 3 || rec.ring < 0 || rec.ring >= RingCount()) return;
    DropHover();
    const int r = rec.ring;
    const int n = FigCount(r);
    // Only a closed ring can begin elsewhere. For an open one the rings stay as they are, but the
    // selection is still cleared and the change reported.
    if (IsRingClosed(r) && n > 0 && rec.figure >= 0 && rec.figure < n) {
        std::vector<NewRing> out;
        for (int i = 0; i < RingCount(); ++i) {
            NewRing ring{ReadRing(i), WORD(m_RingArray.GetRingAttr(i))};
            if (i == r) {
                const Chain& F = ring.figures;
                const int f = rec.figure;
                tagFIGURE fig = F[size_t(f)];
                CDPoint pos = rec.position;
                // The figure under the node is cut at t: its part from t to 1 opens the ring and
                // its part from 0 to t closes it. With 4 figures, a node on figure 1 gives the
                // order 1 (rest), 2, 3, 0, 1 (beginning), so 5 figures.
                const double t = GetFigurePara(fig, pos);
                Chain c;
                tagFIGURE head = fig, tail = fig;
                GetPartFig(head, t, 1);
                GetPartFig(tail, 0, t);
                c.push_back(head);
                for (int k = f + 1; k < n; ++k)
                    c.push_back(F[size_t(k)]);
                for (int k = 0; k < f; ++k)
                    c.push_back(F[size_t(k)]);
                c.push_back(tail);
                ring.figures = std::move(c);
            }
            out.push_back(std::move(ring));
        }
        if (!Rebuild(out)) return;
    }
    SelectionReset();
    SendSelChanged(1);
}

void CGravePathEditOperator::Reverse() {
    // Rings are marked first, so one with two selected nodes is reversed once and not turned back
    // again.
    std::vector<char> marked(size_t(RingCount()), 0);
    bool any = false;
    for (int i = 0; i < GetSelCount(); ++i) {
        const int r = GetSel(i).ring;
        if (r >= 0 && r < RingCount()) marked[size_t(r)] = 1, any = true;
    }
    if (!any) return;
    DropHover();
    std::vector<NewRing> out;
    CFigureArray figs;
    for (int r = 0; r < RingCount(); ++r) {
        NewRing ring{ReadRing(r), WORD(m_RingArray.GetRingAttr(r))};
        if (marked[size_t(r)]) {
            figs.RemoveAll();
            for (const tagFIGURE& f : ring.figures)
                figs.Add(f);
            // Turns the whole chain, both the order of the figures and the direction of travel.
            ReverseFigureArray(figs);
            ring.figures.clear();
            for (int k = 0; k < figs.GetSizes(); ++k)
                ring.figures.push_back(figs.ElementAt(k));
        }
        out.push_back(std::move(ring));
    }
    if (!Rebuild(out)) return;
    SelectionReset();
    SendSelChanged(1);
}

void CGravePathEditOperator::SplitPath(double distance) {
    // A distance of 0 is allowed: the ring is split and the pieces lose no length.
    if (!std::isfinite(distance) || distance < 0) return;
    DropHover();
    SplitRings(0.00001, TrimChain, distance);
}

void CGravePathEditOperator::SortPath() {
    const int n = RingCount();
    if (n == 0 || !m_pAsk) return;
    std::vector<int> order;
    if (m_pAsk->AskSortPath(n, order) != 1) return;
    // Anything but a permutation of the rings counts as Cancel.
    if (int(order.size()) != n) return;
    // order[k] is the old number of the ring that goes to place k, so 2, 0, 1 puts old ring 2
    // first. A repeated number would copy one ring twice and lose another.
    std::vector<char> seen(size_t(n), 0);
    for (int i : order) {
        if (i < 0 || i >= n || seen[size_t(i)]) return;
        seen[size_t(i)] = 1;
    }
    DropHover();
    std::vector<NewRing> out;
    for (int i : order)
        out.push_back({ReadRing(i), WORD(m_RingArray.GetRingAttr(i))});
    RebuildUnselected(out);
}

void CGravePathEditOperator::SavePath() {
    if (RingCount() == 0 || m_nCurrRecord < 0 || m_nCurrRecord >= GetRecordCount()) return;
    // If the record refuses the write, the rings stay loaded and the edit is not lost.
    if (!ResetGraveData(m_Records[size_t(m_nCurrRecord)])) return;
    DropHover();
    // With no rings left, the next click picks a path again. The index of -1 below also keeps
    // EndOperator from writing the group a second time.
    m_RingArray.RemoveAll();
    SelectionReset();
    m_nCurrOperator = 0;
    m_nCurrRecord = -1;
    SendSelChanged(2);
}

// ---- mouse ------------------------------------------------------------------------------------

void CGravePathEditOperator::OnLButtonDown(CShowView* view, UINT flags, CDPoint point) {
    // Without loaded rings a press does nothing; the pick waits for the release.
    if (RingCount() > 0) CKnotEditOperator::OnLButtonDown(view, flags, point);
}

void CGravePathEditOperator::OnMouseMove(CShowView* view, UINT flags, CDPoint point) {
    if (RingCount() > 0) CKnotEditOperator::OnMouseMove(view, flags, point);
}

void CGravePathEditOperator::OnLButtonUp(CShowView* view, UINT flags, CDPoint point) {
    if (RingCount() > 0) {
        CKnotEditOperator::OnLButtonUp(view, flags, point);
        // The rings are drawn in their colours, which the node editor's inverted redraws do
        // not restore: the view once again after each press and release.
        RepaintView();
        return;
    }
    // The node editor's handler is bypassed in pick mode, so the mouse capture is released here.
    if (view && view->m_hWnd) ::ReleaseCapture();
    int bestIndex = -1, bestGroup = -1;
    double best = kNoPath;
    for (int i = 0; i < GetRecordCount(); ++i) {
        int group = -1;
        const double d = GetNearGravePath(point, m_Records[size_t(i)], group);
        // The first record is taken whatever its distance, even kNoPath; the comparison with
        // HandleSize after the loop turns such a result down. On a tie the earlier record wins.
        if (bestIndex < 0 || d < best) {
            best = d;
            bestIndex = i;
            bestGroup = group;
        }
    }
    if (bestIndex >= 0 && best < HandleSize()) SetCurrPathEdit(bestIndex, bestGroup);
}

// ---- end and drawing --------------------------------------------------------------------------

void CGravePathEditOperator::EndOperator(int) {
    // The flag makes a second call harmless to the record and also stops OnPaint.
    if (m_bFinished) return;
    m_bFinished = 1;
    if (m_nCurrRecord >= 0 && m_nCurrRecord < GetRecordCount() && RingCount() > 0) {
        ResetGraveData(m_Records[size_t(m_nCurrRecord)]);
        if (m_pView && m_pView->m_hWnd) ::SendMessage(m_pView->m_hWnd, WM_SELECTCHANGED, 2, 0);
    }
}

void CGravePathEditOperator::OnPaint(CDC* dc, CDRect clip) {
    if (m_bFinished || !dc || !m_pView) return;
    CDrawOutput& out = m_pView->m_DrawOutput;
    CFigureArray figs;
    for (int r = 0; r < RingCount(); ++r) {
        if (FigCount(r) == 0) continue;
        m_RingArray.GetRing(figs, r);
        COLORREF colour = kBlack;
        // The direction is asked of closed rings only; open ones stay black.
        if (IsRingClosed(r)) colour = figs.GetAdvDirection() == 1 ? kRed : kBlue;
        CPen pen(PS_SOLID, 1, colour);
        CPen* old = dc->SelectObject(&pen);
        // Rings are output one at a time, so each has its own pen and number. The start mark and
        // arrow calls are passed no ring and therefore must directly follow the DrawRing of
        // theirs.
        CRingArray one;
        one.AddNewRing(figs);
        out.DrawRing(dc, clip, one);
        out.DrawStartPt(dc, r + 1);
        out.DrawArrowOut(dc);
        // The pen must be out of the device context before it is destroyed at the end of this
        // pass.
        dc->SelectObject(old);
    }
    // In this mode drawing the same marks again removes them, which the node editor's redraws rely
    // on. The previous mode is back before the hover handles are drawn.
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    DrawKnotPoint(dc, clip);
    dc->SetROP2(rop);
    DrawHoverHandles(dc, clip);
}

// ---- trimming ---------------------------------------------------------------------------------

void CGravePathEditOperator::MinusLength(CFigureArray& figures, double distance) {
    // Walks in from each end until half the distance is used up. Lines of 10, 20 and 10 with
    // distance 24: the first 10 goes whole, 2 remain, so the cut is at 0.1 of the middle line;
    // from the back it is at 0.9, leaving a length of 16.
    const int n = figures.GetSizes();
    const double half = distance / 2;
    int start = -1, end = -1;
    double ts = 0, te = 1, endLen = 0, rs = 0, re = 0;
    double r = half;
    for (int i = 0; i < n; ++i) {
        const double L = GetLineLength(figures.ElementAt(i));
        // Strictly greater, so a figure used up exactly is dropped whole instead of leaving a
        // piece without length.
        if (L > r) {
            start = i;
            rs = r;
            ts = ParamAtLength(figures.ElementAt(i), r, L);
            break;
        }
        r -= L;
    }
    r = half;
    for (int i = n - 1; i >= 0; --i) {
        const double L = GetLineLength(figures.ElementAt(i));
        if (L > r) {
            end = i;
            endLen = L;
            re = r;
            // r is measured from the figure's end but the parameter runs from its beginning, hence
            // L - r.
            te = ParamAtLength(figures.ElementAt(i), L - r, L);
            break;
        }
        r -= L;
    }
    CFigureArray out;
    // Nothing is kept when the cuts meet or pass each other. Two lines of 10 with distance 30 give
    // start 1 and end 0; a single line of 10 with distance 12 leaves 10 - 6 = 4, less than the 6
    // cut in front. Both come back empty.
    if (start >= 0 && end > start) {
        tagFIGURE a = figures.ElementAt(start);
        GetPartFig(a, ts, 1);
        out.Add(a);
        for (int i = start + 1; i < end; ++i)
            out.Add(figures.ElementAt(i));
        tagFIGURE b = figures.ElementAt(end);
        GetPartFig(b, 0, te);
        out.Add(b);
    } else if (start >= 0 && end == start && endLen - re >= rs) {
        tagFIGURE a = figures.ElementAt(start);
        GetPartFig(a, ts, te);
        out.Add(a);
    }
    figures.RemoveAll();
    for (int i = 0; i < out.GetSizes(); ++i)
        figures.Add(out.ElementAt(i));
}
