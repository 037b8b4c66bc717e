// The node editor's commands: knots added, deleted, split and joined; segment types, alignment
// and smoothing; fillets and sharp corners; closing, extending, cutting and point reduction.
//
// A command that rebuilds the rings checks the whole result first: a ring that would pass
// 65535 figures, or a point that is not finite, leaves the rings as they were and stores no
// history step.
#include <algorithm>
#include <cmath>

#include "commonui/view/knotedit.h"
#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "geombase/distance.h"
#include "geombase/intersect.h"
#include "geombase/lines.h"
#include "platform/ui/docview.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/winapp.h"
#include "ringcore/boolean/autosmooth.h"
#include "ringcore/model/figurecross.h"
#include "ringcore/model/figureparts.h"
#include "ringcore/model/flatten.h"
#include "ringcore/trace/linesmooth.h"

namespace {

// Tests all four points whatever the type, so a line with a bad P1 or P2 is refused as well.
bool Finite(const tagFIGURE& f) {
    for (int k = 0; k < 4; ++k) {
        const CDPoint p = f.GetPoint(k);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    return true;
}

// Works on its own copy, because GetPartFig cuts the figure it is given down to the stretch from
// t0 to t1. Callers can therefore take both halves from the same source figure.
tagFIGURE Part(tagFIGURE f, double t0, double t1) {
    GetPartFig(f, t0, t1);
    return f;
}

// The unused handles are placed on the two ends, so P1 and P2 hold finite values and pass the
// check in Rebuild.
tagFIGURE Line(CDPoint a, CDPoint b) {
    tagFIGURE f{};
    f.type = FIGURE_LINE;
    f.P0 = a;
    f.P1 = a;
    f.P2 = b;
    f.P3 = b;
    return f;
}

CDPoint Mid(CDPoint a, CDPoint b) {
    return CDPoint((a.x + b.x) / 2, (a.y + b.y) / 2);
}

// The crossings of a and b, each with whether it lies on a and on b (the kernel numbers its
// flag bits by the simpler figure first).
struct Crossing {
    CDPoint point;
    bool onA, onB;
};
// Flag bit 0 belongs to the figure with the lower type number. With a.type 2 and b.type 1 the bits
// are exchanged, so bit 0 fills onB and bit 1 fills onA; with equal types bit 0 is a's. The loop
// is bounded by both the returned count and the list size, so a zero or negative count gives an
// empty result.
std::vector<Crossing> Crossings(tagFIGURE a, tagFIGURE b) {
    CArray<tagINTERSECTPOINT, tagINTERSECTPOINT> list;
    std::vector<Crossing> out;
    const int n = GetFigureInsectPoints(a, b, list);
    const bool swapped = a.type > b.type;
    for (int i = 0; i < n && i < list.GetSize(); ++i) {
        const bool bit0 = list[i].flags & 1, bit1 = list[i].flags & 2;
        out.push_back({list[i].point, swapped ? bit1 : bit0, swapped ? bit0 : bit1});
    }
    return out;
}

} // namespace

// ---- the fillet -------------------------------------------------------------------------------

int commonui::GetRoundAngle(tagFIGURE& a, tagFIGURE& b, tagFIGURE& arc, int mode, double value) {
    // Rounds the corner where a ends and b starts, treating both as straight lines; the caller
    // must ensure that a.P3 equals b.P0. Mode 0 takes the value as the radius, mode 1 as a
    // percentage of the shorter line, mode 2 as the distance from the corner to the arc along the
    // bisector. It returns 0 before anything is assigned to a, b or arc, so a refused corner keeps
    // its figures.
    if (mode < 0 || mode > 2 || !std::isfinite(value)) return 0;
    const CDPoint V = a.P3;
    const CDPoint A0 = a.P0, B3 = b.P3;
    const CDPoint u(A0.x - V.x, A0.y - V.y), v(B3.x - V.x, B3.y - V.y);
    const double la = std::hypot(u.x, u.y), lb = std::hypot(v.x, v.y);
    // Written as a negated comparison so that a length that is not a number is refused too.
    if (!(la >= 0.00001) || !(lb >= 0.00001)) return 0;
    double R = 0;
    if (mode == 0) {
        R = value;
        if (la < R || lb < R) return 0;
    } else if (mode == 1)
        R = std::min(la, lb) * value / 100;
    const CDPoint uh(u.x / la, u.y / la), vh(v.x / lb, v.y / lb);
    const CDPoint w((uh.x + vh.x) / 2, (uh.y + vh.y) / 2);
    const double lw = std::hypot(w.x, w.y);
    // The two unit directions cancel when the lines run straight on through the corner; there is
    // then no bisector to put a centre on.
    if (lw < 0.00001) return 0;
    const CDPoint wh(w.x / lw, w.y / lw);
    // The sine of half the corner angle: the distance of the unit bisector from the line along v.
    const double s = std::fabs(wh.x * vh.y - wh.y * vh.x);
    // Lines pointing the same way have no fillet.
    if (!(s > 1e-9)) return 0;
    if (mode == 2) {
        if (!(s < 1)) return 0;
        // The centre lies R / s from the corner, so the arc comes within R / s - R of it; solving
        // that for R gives this formula. For a right angle s is 0.7071, and a value of 2 gives R =
        // 4.83 with the centre 6.83 away.
        R = value * s / (1 - s);
    }
    if (!(R > 0)) return 0;
    // At the distance R / s along the bisector the centre is exactly R from both lines. With R = 5
    // at a right angle it is 7.07 from the corner, and the tangent points are 5 from it.
    const double k = R / s;
    const CDPoint O(V.x + k * wh.x, V.y + k * wh.y);
    CDPoint q, r;
    GetDistPtToInfineLine(O, a.P3, a.P0, q);
    GetDistPtToInfineLine(O, b.P3, b.P0, r);
    if (!std::isfinite(O.x) || !std::isfinite(O.y) || !std::isfinite(q.x) || !std::isfinite(q.y) ||
        !std::isfinite(r.x) || !std::isfinite(r.y))
        return 0;
    // A tangent point beyond a line's far end would turn that line around.
    const double ta = GetDistPtToPt(q, V), tb = GetDistPtToPt(r, V);
    if (ta > la + 1e-9 || tb > lb + 1e-9) return 0;
    a.P3 = q;
    b.P0 = r;
    arc = tagFIGURE{};
    arc.type = FIGURE_ARC;
    arc.P0 = q;
    arc.P3 = r;
    // An arc figure carries its centre in both P1 and P2.
    arc.P1 = O;
    arc.P2 = O;
    // The side of the chord q -> r that the centre lies on.
    const CDPoint turned(q.x - (r.y - q.y), q.y + (r.x - q.x));
    const double al = -(r.y - q.y), be = r.x - q.x, ga = al * q.x + be * q.y;
    const double sideT = al * turned.x + be * turned.y - ga, sideO = al * O.x + be * O.y - ga;
    arc.direction = sideT * sideO > 0 ? 1 : 0;
    arc.lastWord = 0;
    return 1;
}

// ---- conventions ------------------------------------------------------------------------------

void CKnotEditOperator::SetModified() {
    if (m_pDoc) m_pDoc->SetModifiedFlag(TRUE);
}

// Replaces all rings by the list given. Both checks run over every ring before AddUndo, which must
// itself come before RemoveAll so that the history step holds the old rings. The selection is not
// touched: its records still carry the old ring and figure numbers, so callers that renumber
// figures have to reset it after a true result.
bool CKnotEditOperator::Rebuild(std::vector<NewRing>& rings) {
    for (const NewRing& r : rings) {
        if (r.figures.size() > size_t(kMaxRingFigures)) return false;
        for (const tagFIGURE& f : r.figures)
            if (!Finite(f)) return false;
    }
    AddUndo();
    m_RingArray.RemoveAll();
    CFigureArray ring;
    for (const NewRing& r : rings) {
        ring.RemoveAll();
        for (const tagFIGURE& f : r.figures)
            ring.Add(f);
        const int before = m_RingArray.GetRingNumbers();
        m_RingArray.AddNewRing(ring);
        // The attribute is set only if the call added exactly one ring; otherwise the index in
        // before would not surely name the ring just passed in.
        if (m_RingArray.GetRingNumbers() == before + 1) m_RingArray.SetRingAttr(before, r.attr);
    }
    return true;
}

// For commands after which the old selection records have no meaning. When Rebuild refuses, the
// selection, the view and the modified flag stay as they are.
void CKnotEditOperator::RebuildUnselected(std::vector<NewRing>& rings) {
    if (!Rebuild(rings)) return;
    SelectionReset();
    SendSelChanged(1);
    SetModified();
}

void CKnotEditOperator::RepaintView() {
    if (!m_pView || !m_pView->m_hWnd) return;
    CClientDC dc(m_pView);
    m_pView->Redraw(&dc);
}

// SendMessage returns only after the view has handled the change, so the repaint that follows
// already shows its effect.
void CKnotEditOperator::SendSelChanged(int wParam) {
    if (!m_pView || !m_pView->m_hWnd) return;
    ::SendMessage(m_pView->m_hWnd, WM_SELECTCHANGED, WPARAM(wParam), 0);
    RepaintView();
}

// Does nothing if the main window is not a frame with a window handle, or if the string cannot be
// loaded.
void CKnotEditOperator::ShowPrompt(UINT id) {
    CWnd* main = AfxGetMainWnd();
    auto* frame = dynamic_cast<CFrameWnd*>(main);
    if (!frame || !frame->m_hWnd) return;
    CString text;
    if (text.LoadString(id)) frame->SetMessageText(text);
}

// ---- structure --------------------------------------------------------------------------------

void CKnotEditOperator::AddKnot() {
    std::vector<NewRing> out;
    std::vector<tagKNOTPOINT> sel;
    for (int r = 0; r < RingCount(); ++r) {
        NewRing nr;
        nr.attr = WORD(m_RingArray.GetRingAttr(r));
        const Chain F = ReadRing(r);
        const int n = int(F.size());
        std::vector<int> knots = SortedKnots(r);
        knots.erase(std::unique(knots.begin(), knots.end()), knots.end());
        tagKNOTPOINT part;
        int index = 0;
        if (!knots.empty()) {
            size_t next = 0;
            for (int j = 0; j < n; ++j) {
                while (next < knots.size() && knots[next] < j)
                    ++next;
                // A ring of 4 figures with knots 1 and 2 selected becomes 0, 1a, 1b, 2a, 2b, 3,
                // and figures 1 to 4 are selected afterwards. A knot numbered n, the end of an
                // open ring, starts no figure and so splits nothing.
                if (next < knots.size() && knots[next] == j) {
                    const tagFIGURE a = Part(F[size_t(j)], 0, 0.5), b = Part(F[size_t(j)], 0.5, 1);
                    sel.push_back({a.P0, r, int(nr.figures.size()), 0});
                    nr.figures.push_back(a);
                    sel.push_back({b.P0, r, int(nr.figures.size()), 0});
                    nr.figures.push_back(b);
                } else
                    nr.figures.push_back(F[size_t(j)]);
            }
        } else if (GetSelPartKnot(r, part, index) && part.figure >= 0 && part.figure < n) {
            const int h = part.figure;
            tagFIGURE f = F[size_t(h)];
            CDPoint pos = part.position;
            // The parameter of the picked position decides the split, so the new knot falls where
            // the figure was picked and not at its middle.
            const double t = GetFigurePara(f, pos);
            for (int j = 0; j < n; ++j) {
                if (j != h) {
                    nr.figures.push_back(F[size_t(j)]);
                    continue;
                }
                const tagFIGURE a = Part(f, 0, t), b = Part(f, t, 1);
                nr.figures.push_back(a);
                sel.push_back({b.P0, r, int(nr.figures.size()), 0});
                nr.figures.push_back(b);
            }
        } else
            nr.figures = F;
        out.push_back(std::move(nr));
    }
    // The old selection may be cleared only once the rebuild has succeeded, and the new records
    // can be added only then, since they number figures of the new rings.
    if (!Rebuild(out)) return;
    ClearSel();
    for (const tagKNOTPOINT& s : sel)
        AddSel(s);
    RepaintView();
    SetModified();
}

// Removes the selected knots and spans each gap with a single curve. Rings without a selected knot
// are copied unchanged.
void CKnotEditOperator::DeleteKnot() {
    std::vector<NewRing> out;
    for (int r = 0; r < RingCount(); ++r) {
        NewRing nr;
        nr.attr = WORD(m_RingArray.GetRingAttr(r));
        const Chain F = ReadRing(r);
        const int n = int(F.size());
        std::vector<int> knots = SortedKnots(r);
        if (knots.empty() || n == 0) {
            nr.figures = F;
            out.push_back(std::move(nr));
            continue;
        }
        const bool closed = IsRingClosed(r);
        // Knot k is the start of figure k. An open ring has one more knot, n, for its end; in a
        // closed ring that point is knot 0 again, so the highest number is n - 1.
        const int last = closed ? n - 1 : n;
        std::vector<char> gone(size_t(last) + 1, 0);
        for (int k : knots)
            if (k <= last) gone[size_t(k)] = 1;
        // A selected knot n of a closed ring was skipped by the loop above and is counted as knot
        // 0 here.
        if (closed && !knots.empty() && knots.back() == n) gone[0] = 1;
        std::vector<int> kept;
        for (int k = 0; k <= last; ++k)
            if (!gone[size_t(k)]) kept.push_back(k);
        // One remaining knot cannot bound a figure, so the whole ring disappears.
        if (kept.size() < 2) continue;
        const auto knotPoint = [&](int b) {
            return b == n ? CDPoint(F[size_t(n - 1)].P3) : CDPoint(F[size_t(b)].P0);
        };
        // Joins knot a to knot b with one Bezier that leaves a as figure a did and arrives at b as
        // the figure before b did. For an open ring of 4 with knot 2 deleted the kept knots are 0,
        // 1, 3, 4, giving F0, merged(1, 3, 2) and F3.
        const auto merged = [&](int a, int b, int before) {
            tagFIGURE m = F[size_t(a)];
            if (m.type == FIGURE_LINE) {
                m.type = FIGURE_BEZIER;
                // A line has no real handle, so its far end serves as one. This must happen before
                // P3 is overwritten with the new end point.
                m.P1 = m.P3;
            }
            m.P3 = knotPoint(b);
            const tagFIGURE& e = F[size_t(before)];
            m.P2 = e.type == FIGURE_LINE ? e.P0 : e.P2;
            return m;
        };
        for (size_t i = 1; i < kept.size(); ++i) {
            const int a = kept[i - 1], b = kept[i];
            if (b == a + 1)
                nr.figures.push_back(F[size_t(a)]);
            else
                nr.figures.push_back(merged(a, b, b - 1));
        }
        // The loop above covers only the stretches between neighbouring kept knots; a closed ring
        // also needs the one from the last back to the first. With n = 4 and knot 0 deleted this
        // is merged(3, 1, 0), which replaces figures 3 and 0. An open ring skips this, so deleting
        // an end knot shortens it.
        if (closed) {
            const int a = kept.back(), b = kept.front();
            if (a == n - 1 && b == 0)
                nr.figures.push_back(F[size_t(n - 1)]);
            else {
                tagFIGURE m = merged(a, b, (b - 1 + n) % n);
                nr.figures.push_back(m);
            }
        }
        if (!nr.figures.empty()) out.push_back(std::move(nr));
    }
    RebuildUnselected(out);
}

void CKnotEditOperator::Split() {
    SplitRings(0.1, nullptr, 0);
}

// Cuts rings at their selected knots, or at the picked position on a figure if no knot is
// selected. A trim function, if given, works on each piece cut, and a piece it empties is dropped.
// Rings with no selection go through untrimmed.
void CKnotEditOperator::SplitRings(double knotShift, void (*trim)(Chain&, double), double distance) {
    std::vector<NewRing> out;
    for (int r = 0; r < RingCount(); ++r) {
        const WORD attr = WORD(m_RingArray.GetRingAttr(r));
        const Chain F = ReadRing(r);
        const int n = int(F.size());
        const auto piece = [&](Chain c) {
            if (trim) trim(c, distance);
            if (!c.empty()) out.push_back({std::move(c), attr});
        };
        const auto range = [&](Chain& c, int from, int to) { // figures from .. to - 1
            for (int j = from; j < to; ++j)
                c.push_back(F[size_t(j)]);
        };
        std::vector<int> knots = SortedKnots(r);
        knots.erase(std::unique(knots.begin(), knots.end()), knots.end());
        tagKNOTPOINT part;
        int index = 0;
        const bool closed = IsRingClosed(r);
        // Tested first, because the closed branch takes knot numbers modulo n.
        if (n == 0) {
            out.push_back({F, attr});
        } else if (!knots.empty()) {
            if (closed) {
                // Knot n becomes 0 and so lands behind larger numbers, possibly as a duplicate;
                // the list has to be sorted and made unique again before it is used as piece
                // limits.
                for (int& k : knots)
                    k %= n;
                std::sort(knots.begin(), knots.end());
                knots.erase(std::unique(knots.begin(), knots.end()), knots.end());
                for (size_t i = 1; i < knots.size(); ++i) {
                    Chain c;
                    range(c, knots[i - 1], knots[i]);
                    piece(std::move(c));
                }
                // The last piece runs across the start of the ring. With n = 4 and knots 1 and 3
                // the pieces are figures 1, 2 and figures 3, 0.
                Chain wrap;
                range(wrap, knots.back(), n);
                range(wrap, 0, knots.front());
                // With a single knot the piece is the whole ring, starting and ending at the same
                // point. Shifting its start by knotShift in x and y parts the two ends, so the
                // ring is open there.
                if (knots.size() == 1 && !wrap.empty()) {
                    CDPoint p = wrap[0].P0;
                    wrap[0].P0 = CDPoint(p.x + knotShift, p.y + knotShift);
                }
                piece(std::move(wrap));
            } else {
                // The outer ends are added as limits so that the pieces cover the whole ring. If
                // only an end knot was selected, the limits are 0 and n and the ring comes out as
                // one piece.
                if (knots.front() != 0) knots.insert(knots.begin(), 0);
                if (knots.back() != n) knots.push_back(n);
                for (size_t i = 1; i < knots.size(); ++i) {
                    Chain c;
                    range(c, knots[i - 1], knots[i]);
                    piece(std::move(c));
                }
            }
        } else if (GetSelPartKnot(r, part, index) && part.figure >= 0 && part.figure < n) {
            const int h = part.figure;
            tagFIGURE f = F[size_t(h)];
            CDPoint pos = part.position;
            const double t = GetFigurePara(f, pos);
            const tagFIGURE a = Part(f, 0, t), b = Part(f, t, 1);
            // Cutting a closed ring once gives one piece: it begins with the second half of figure
            // h, goes round, and finishes with the first half. The tiny shift of its last point
            // keeps the ends from coinciding.
            if (closed) {
                Chain c{b};
                range(c, h + 1, n);
                range(c, 0, h);
                tagFIGURE e = a;
                CDPoint p = e.P3;
                e.P3 = CDPoint(p.x + 0.00001, p.y + 0.00001);
                c.push_back(e);
                piece(std::move(c));
            } else {
                Chain c1, c2{b};
                range(c1, 0, h);
                c1.push_back(a);
                range(c2, h + 1, n);
                piece(std::move(c1));
                piece(std::move(c2));
            }
        } else
            out.push_back({F, attr});
    }
    RebuildUnselected(out);
}

// Joins two selected ends of open rings, by a connecting line or by moving both ends to their
// midpoint. The two ends may belong to one ring, which is then closed, or to two, which become
// one.
void CKnotEditOperator::JoinEnds(bool addLine) {
    struct End {
        int ring;
        bool start;
    };
    std::vector<End> ends;
    std::vector<int> held;
    std::vector<NewRing> out;
    for (int r = 0; r < RingCount(); ++r) {
        const int n = FigCount(r);
        bool counted = false;
        if (n > 0 && !IsRingClosed(r)) {
            CWordArray list;
            GetSelEndIndex(r, list);
            for (INT_PTR i = 0; i < list.GetSize(); ++i) {
                const int k = list[i];
                if (k == 0) {
                    ends.push_back({r, true});
                    counted = true;
                }
                if (k == n) {
                    ends.push_back({r, false});
                    counted = true;
                }
            }
        }
        // A ring with a selected end is held out of the list, since the joined ring will replace
        // it. All others are copied now, and the joined ring is appended last with the attribute
        // of the first end's ring.
        if (counted)
            held.push_back(r);
        else
            out.push_back({ReadRing(r), WORD(m_RingArray.GetRingAttr(r))});
    }
    // Any other number of ends leaves everything as it was, as nothing has been written yet.
    if (ends.size() != 2) return;
    const End A = ends[0], B = ends[1];
    NewRing joined;
    joined.attr = WORD(m_RingArray.GetRingAttr(A.ring));
    if (A.ring == B.ring) {
        Chain F = ReadRing(A.ring);
        if (addLine) {
            // l refers into F, so the new line must be complete before push_back, which may move
            // the elements.
            const tagFIGURE& l = F.back();
            tagFIGURE line = Line(l.P3, F.front().P0);
            line.P1 = l.P1;
            line.P2 = l.P2;
            F.push_back(line);
        } else {
            const CDPoint m = Mid(F.front().P0, F.back().P3);
            F.front().P0 = m;
            F.back().P3 = m;
        }
        joined.figures = std::move(F);
    } else {
        Chain a = ReadRing(A.ring), b = ReadRing(B.ring);
        // The join needs a to finish and b to begin at its selected end. Turning a chain round
        // takes both steps: the order of the figures and the direction of each one.
        if (A.start) {
            std::reverse(a.begin(), a.end());
            for (tagFIGURE& f : a)
                ReverseFig(f);
        }
        if (!B.start) {
            std::reverse(b.begin(), b.end());
            for (tagFIGURE& f : b)
                ReverseFig(f);
        }
        if (addLine) {
            tagFIGURE line = Line(a.back().P3, b.front().P0);
            line.P1 = b.front().P1;
            line.P2 = b.front().P2;
            a.push_back(line);
        } else {
            // Ends at (0, 0) and (4, 2) both move to (2, 1), so the two chains meet without a gap.
            const CDPoint m = Mid(a.back().P3, b.front().P0);
            a.back().P3 = m;
            b.front().P0 = m;
        }
        a.insert(a.end(), b.begin(), b.end());
        joined.figures = std::move(a);
    }
    out.push_back(std::move(joined));
    RebuildUnselected(out);
}

void CKnotEditOperator::Join() {
    JoinEnds(false);
}

void CKnotEditOperator::JoinByAddLine() {
    JoinEnds(true);
}

// ---- segment types and alignment --------------------------------------------------------------

void CKnotEditOperator::ChangeToHVLine() {
    AddUndo();
    for (int r = 0; r < RingCount(); ++r) {
        const int n = FigCount(r);
        for (int index : RingRecords(r)) {
            const int f = m_SlctKnots.ElementAt(index).figure;
            if (n == 0 || f < 0 || f >= n) continue;
            const int p = (f - 1 + n) % n;
            tagFIGURE prev = Fig(r, p), cur = Fig(r, f);
            // The coordinate test also covers figure 0 of an open ring, whose wrapped predecessor
            // is the last figure and does not meet it there.
            if (prev.type != FIGURE_LINE || cur.type != FIGURE_LINE || !(CDPoint(prev.P3) == CDPoint(cur.P0)))
                continue;
            const double dx = std::fabs(prev.P0.x - prev.P3.x), dy = std::fabs(prev.P0.y - prev.P3.y);
            // The steeper previous line becomes vertical, otherwise it becomes horizontal. From
            // (0, 0) to (1, 5) and on to (8, 6), dy is larger, so the corner goes to (0, 6).
            const CDPoint K = dy >= dx ? CDPoint(prev.P0.x, cur.P3.y) : CDPoint(cur.P3.x, prev.P0.y);
            prev.P3 = K;
            m_RingArray.SetFigure(r, p, prev);
            // Read again because in a ring of one figure p equals f, and the older copy would undo
            // the end point just stored.
            cur = Fig(r, f);
            cur.P0 = K;
            m_RingArray.SetFigure(r, f, cur);
        }
    }
    SendSelChanged(1);
    SetModified();
}

// Applies change to the selected figures of type from. The figure is read afresh for each record,
// so one selected twice no longer has that type the second time and is not changed again.
void CKnotEditOperator::RetypeSelected(int from, void (*change)(tagFIGURE&)) {
    AddUndo();
    for (int r = 0; r < RingCount(); ++r)
        for (int index : RingRecords(r)) {
            const int f = m_SlctKnots.ElementAt(index).figure;
            if (f < 0 || f >= FigCount(r)) continue;
            tagFIGURE g = Fig(r, f);
            if (g.type != from) continue;
            change(g);
            m_RingArray.SetFigure(r, f, g);
        }
    SendSelChanged(1);
    SetModified();
}

void CKnotEditOperator::ChangeToLine() {
    // Only the type changes; the handles stay in P1 and P2.
    RetypeSelected(FIGURE_BEZIER, [](tagFIGURE& g) { g.type = FIGURE_LINE; });
}

void CKnotEditOperator::ChangeToCurve() {
    RetypeSelected(FIGURE_LINE, [](tagFIGURE& g) {
        const CDPoint a = g.P0, b = g.P3;
        g.type = FIGURE_BEZIER;
        // Handles at the thirds keep the curve on the old line: from (0, 0) to (3, 6) they are (1,
        // 2) and (2, 4).
        g.P1 = CDPoint((2 * a.x + b.x) / 3, (2 * a.y + b.y) / 3);
        g.P2 = CDPoint((a.x + 2 * b.x) / 3, (a.y + 2 * b.y) / 3);
    });
}

// Gives all selected knots the same y in mode 0 or the same x in mode 1. Nothing is stored in the
// history until the question has been answered with a valid mode.
void CKnotEditOperator::Align() {
    int mode = 0;
    if (!m_pAsk || m_pAsk->AskKnotAlign(mode) != 1 || (mode != 0 && mode != 1)) return;
    AddUndo();
    bool haveTarget = false, met = false;
    double target = 0;
    const auto set = [&](tagFIGPOINT& p) {
        if (mode == 0)
            p.y = target;
        else
            p.x = target;
    };
    for (int r = 0; r < RingCount(); ++r) {
        const int n = FigCount(r);
        const bool closed = IsRingClosed(r);
        for (int index : RingRecords(r)) {
            const tagKNOTPOINT s = m_SlctKnots.ElementAt(index);
            if ((s.kind != 0 && s.kind != 2) || s.figure < 0 || s.figure >= n) continue;
            met = true;
            tagFIGURE f = Fig(r, s.figure);
            const CDPoint knot = s.kind == 0 ? CDPoint(f.P0) : CDPoint(f.P3);
            // The first knot found, going by ring and then by record order, sets the target and
            // stays where it is.
            if (!haveTarget) {
                target = mode == 0 ? knot.y : knot.x;
                haveTarget = true;
                continue;
            }
            if (s.kind == 0) {
                set(f.P0);
                m_RingArray.SetFigure(r, s.figure, f);
                // The neighbouring figure holds its own copy of the shared knot and must move with
                // it, or the ring would come apart. The first figure of an open ring has no
                // neighbour on this side. The neighbour is read after the store above, so a closed
                // ring of one figure keeps both changes.
                if (closed || s.figure > 0) {
                    const int p = (s.figure - 1 + n) % n;
                    tagFIGURE g = Fig(r, p);
                    set(g.P3);
                    m_RingArray.SetFigure(r, p, g);
                }
            } else {
                set(f.P3);
                m_RingArray.SetFigure(r, s.figure, f);
                if (closed || s.figure < n - 1) {
                    const int q = (s.figure + 1) % n;
                    tagFIGURE g = Fig(r, q);
                    set(g.P0);
                    m_RingArray.SetFigure(r, q, g);
                }
            }
        }
    }
    if (met) {
        SendSelChanged(1);
        SetModified();
    }
}

void CKnotEditOperator::AutoSmooth() {
    double tolerance = 1.0, angle = 135.0;
    if (!m_pAsk || m_pAsk->AskAutoSmooth(tolerance, angle) != 1) return;
    if (!std::isfinite(tolerance) || !(tolerance > 0) || !std::isfinite(angle)) return;
    if (m_SlctKnots.GetSizes() == 0) return;
    std::vector<NewRing> out;
    for (int r = 0; r < RingCount(); ++r) {
        NewRing nr;
        nr.attr = WORD(m_RingArray.GetRingAttr(r));
        // A ring is smoothed as a whole as soon as it has any selection record; the others are
        // copied.
        if (m_SlctTable.GetFirstKeyPos(r) && FigCount(r) > 0) {
            CFigureArray in, smooth;
            m_RingArray.GetRing(in, r);
            AutoSmoothFigArray(smooth, in, angle, tolerance);
            smooth.VisitRun(0, smooth.GetSizes(), [&](const tagFIGURE& f) { nr.figures.push_back(f); });
        } else
            nr.figures = ReadRing(r);
        out.push_back(std::move(nr));
    }
    if (!Rebuild(out)) return;
    SelectionReset();
    SendSelChanged(2);
}

// ---- corners ----------------------------------------------------------------------------------

void CKnotEditOperator::RoundAngle() {
    int mode = 0;
    double value = 2.0;
    if (!m_pAsk || m_pAsk->AskKnotRAngle(mode, value) != 1) return;
    if (mode < 0 || mode > 2 || !std::isfinite(value) || !(value > 0)) return;
    std::vector<NewRing> out;
    CRingArray pure;
    for (int r = 0; r < RingCount(); ++r) {
        NewRing nr;
        nr.attr = WORD(m_RingArray.GetRingAttr(r));
        const Chain F = ReadRing(r);
        const int n = int(F.size());
        std::vector<int> knots = SortedKnots(r);
        knots.erase(std::unique(knots.begin(), knots.end()), knots.end());
        if (knots.empty() || n == 0) {
            nr.figures = F;
            out.push_back(std::move(nr));
            continue;
        }
        Chain res;
        size_t next = 0;
        for (int j = 0; j < n; ++j) {
            while (next < knots.size() && knots[next] < j)
                ++next;
            // Copies, because GetRoundAngle shortens them. Figure 0 gets the last figure as its
            // predecessor, and the test on coinciding points below rejects that pair for an open
            // ring.
            tagFIGURE prev = F[size_t((n + j - 1) % n)], cur = F[size_t(j)];
            if (next < knots.size() && knots[next] == j) {
                tagFIGURE arc{};
                if (prev.type == FIGURE_LINE && cur.type == FIGURE_LINE &&
                    CDPoint(prev.P3) == CDPoint(cur.P0) &&
                    commonui::GetRoundAngle(prev, cur, arc, mode, value)) {
                    // The previous figure is already in res, perhaps with its start shortened by
                    // its own fillet, so only its end is moved to the tangent point.
                    if (!res.empty()) res.back().P3 = prev.P3;
                    res.push_back(arc);
                }
                res.push_back(cur);
                ++next;
            } else
                res.push_back(cur);
        }
        // At knot 0 the predecessor was not yet in res, so its end is fixed here. For a square
        // from (0, 0) to (10, 10) and back along x = 0, a radius of 2 at (0, 0) starts the arc at
        // (0, 2), and the last figure now ends there instead of at (0, 0).
        if (CDPoint(F.front().P0) == CDPoint(F.back().P3) && !res.empty()) res.back().P3 = res.front().P0;
        // Arcs become Bezier pieces.
        CFigureArray chain;
        for (const tagFIGURE& f : res)
            chain.Add(f);
        if (res.size() > size_t(kMaxRingFigures)) return;
        pure.RemoveAll();
        pure.AddNewPureRing(chain);
        // If the conversion does not yield exactly one ring, the whole command stops, for the
        // other rings too.
        if (pure.GetRingNumbers() != 1) return;
        nr.figures.clear();
        for (int k = 0; k < pure.GetRingFigureNumber(0); ++k)
            nr.figures.push_back(pure.GetFigure(0, k));
        out.push_back(std::move(nr));
    }
    RebuildUnselected(out);
}

// Replaces each selected Bezier by straight lines along its handles: two lines meeting at the
// point where the handle lines cross, or the three sides p0-p1-p2-p3 if no single finite crossing
// is reported.
void CKnotEditOperator::AcuteAngle() {
    std::vector<NewRing> out;
    for (int r = 0; r < RingCount(); ++r) {
        NewRing nr;
        nr.attr = WORD(m_RingArray.GetRingAttr(r));
        const Chain F = ReadRing(r);
        const int n = int(F.size());
        std::vector<int> figs;
        for (int index : RingRecords(r)) {
            const int f = m_SlctKnots.ElementAt(index).figure;
            if (f >= 0 && f < n && F[size_t(f)].type == FIGURE_BEZIER) figs.push_back(f);
        }
        std::sort(figs.begin(), figs.end());
        // Duplicates must go: next advances by one per match, so a repeated number would hold it
        // back and later figures would never be matched.
        figs.erase(std::unique(figs.begin(), figs.end()), figs.end());
        size_t next = 0;
        for (int j = 0; j < n; ++j) {
            if (next < figs.size() && figs[next] == j) {
                ++next;
                const tagFIGURE& f = F[size_t(j)];
                CDPoint p0 = f.P0, p1 = f.P1, p2 = f.P2, p3 = f.P3;
                CIntersectArray arr;
                const int hits = GetPointsofLineLineIntersect(arr, p0, p1, p2, p3);
                // The list is read only when it holds exactly one entry.
                const CDPoint x = hits == 1 && arr.GetSize() == 1 ? arr[0].point : CDPoint();
                if (hits == 1 && arr.GetSize() == 1 && std::isfinite(x.x) && std::isfinite(x.y)) {
                    nr.figures.push_back(Line(p0, x));
                    nr.figures.push_back(Line(x, p3));
                } else {
                    nr.figures.push_back(Line(p0, p1));
                    nr.figures.push_back(Line(p1, p2));
                    nr.figures.push_back(Line(p2, p3));
                }
            } else
                nr.figures.push_back(F[size_t(j)]);
        }
        out.push_back(std::move(nr));
    }
    RebuildUnselected(out);
}

// ---- open ends, cutting, point reduction ------------------------------------------------------

void CKnotEditOperator::AutoClose() {
    if (!CanbeAutoClose()) return;
    AddUndo();
    for (int r = 0; r < RingCount(); ++r) {
        const int n = FigCount(r);
        // One pass per selection record, but the first pass makes the ends meet, so the check for
        // a closed ring ends the loop on the next.
        for (size_t i = 0, m = RingRecords(r).size(); i < m; ++i) {
            if (n == 0 || IsRingClosed(r)) break;
            tagFIGURE first = Fig(r, 0);
            const CDPoint mid = Mid(first.P0, Fig(r, n - 1).P3);
            first.P0 = mid;
            m_RingArray.SetFigure(r, 0, first);
            // The last figure is read after the first was stored. In a ring of one figure they are
            // the same, and an earlier copy would put the old start back.
            tagFIGURE last = Fig(r, n - 1);
            last.P3 = mid;
            m_RingArray.SetFigure(r, n - 1, last);
        }
    }
    SendSelChanged(2);
}

// Only asks for the target in the status line. The geometry changes in DoExtendPt, which takes the
// target figure as a record; Cut and MinusPt pair with DoCutPt and DoMinusPt in the same way.
void CKnotEditOperator::Extend() {
    ShowPrompt(IDS_KNOT_EXTEND);
}

void CKnotEditOperator::Cut() {
    ShowPrompt(IDS_KNOT_CUT);
}

void CKnotEditOperator::MinusPt() {
    ShowPrompt(IDS_KNOT_MINUSPT);
}

// Lengthens the selected figure to the figure named by record. The selected one must be at a free
// end of its ring, and no history step is stored until every condition has been met.
void CKnotEditOperator::DoExtendPt(tagKNOTPOINT& record) {
    if (!CanbeExtend()) return;
    const tagKNOTPOINT s = m_SlctKnots.ElementAt(0);
    if (record.ring == s.ring && record.figure == s.figure) return;
    if (record.ring < 0 || record.ring >= RingCount() || record.figure < 0 ||
        record.figure >= FigCount(record.ring))
        return;
    tagFIGURE A = Fig(s.ring, s.figure);
    const tagFIGURE B = Fig(record.ring, record.figure);
    const std::vector<Crossing> xs = Crossings(A, B);
    // There must be one crossing, lying on the target but beyond the selected figure; a crossing
    // already on that figure leaves nothing to extend.
    if (xs.size() != 1 || !(xs[0].onB && !xs[0].onA)) return;
    const CDPoint X = xs[0].point;
    if (!std::isfinite(X.x) || !std::isfinite(X.y)) return;
    const int n = FigCount(s.ring);
    const double d0 = GetDistPtToPt(A.P0, X), d3 = GetDistPtToPt(A.P3, X);
    // The end nearer to the crossing moves, and only if no other figure is attached to it. A line
    // from (0, 0) to (4, 0) with the crossing at (6, 0) has distances 6 and 2, so P3 moves,
    // provided it is the last figure.
    if (d0 >= d3 && s.figure == n - 1)
        A.P3 = X;
    else if (d0 < d3 && s.figure == 0)
        A.P0 = X;
    else
        return;
    AddUndo();
    m_RingArray.SetFigure(s.ring, s.figure, A);
}

// Cuts two figures at their crossing and divides their rings there.
void CKnotEditOperator::DoCutPt(tagKNOTPOINT& record) {
    if (!CanbeCut()) return;
    const tagKNOTPOINT s = m_SlctKnots.ElementAt(0);
    if (record.ring == s.ring && record.figure == s.figure) return;
    const int ra = s.ring, fa = s.figure, rb = record.ring, fb = record.figure;
    if (ra < 0 || ra >= RingCount() || rb < 0 || rb >= RingCount() || fa < 0 || fa >= FigCount(ra) ||
        fb < 0 || fb >= FigCount(rb))
        return;
    tagFIGURE A = Fig(ra, fa), B = Fig(rb, fb);
    // The arguments are passed as B, A, so onA speaks of B here; the test asks for both flags and
    // is not affected by the order.
    const std::vector<Crossing> xs = Crossings(B, A);
    if (xs.size() != 1 || !(xs[0].onA && xs[0].onB)) return;
    CDPoint X = xs[0].point;
    const double tA = GetFigurePara(A, X), tB = GetFigurePara(B, X);
    const tagFIGURE A1 = Part(A, 0, tA), A2 = Part(A, tA, 1), B1 = Part(B, 0, tB), B2 = Part(B, tB, 1);
    // A crossing at the very end of a figure leaves a part with no length, which is dropped.
    const auto put = [](Chain& c, const tagFIGURE& f) {
        if (!(CDPoint(f.P0) == CDPoint(f.P3))) c.push_back(f);
    };
    std::vector<NewRing> out;
    for (int r = 0; r < RingCount(); ++r)
        if (r != ra && r != rb) out.push_back({ReadRing(r), WORD(m_RingArray.GetRingAttr(r))});
    // The clear after the move makes the chain empty again for certain, since p1 is filled a
    // second time for an open ring.
    const auto add = [&](Chain& c, WORD attr) {
        if (!c.empty()) out.push_back({std::move(c), attr});
        c.clear();
    };
    if (ra == rb) {
        const Chain F = ReadRing(ra);
        const int n = int(F.size());
        const WORD attr = WORD(m_RingArray.GetRingAttr(ra));
        const bool closed = IsRingClosed(ra);
        const auto range = [&](Chain& c, int from, int to) { // from .. to inclusive
            for (int j = from; j <= to; ++j)
                c.push_back(F[size_t(j)]);
        };
        // lo and hi: the earlier and later figure; P the part of hi after X, Q of lo before X.
        const bool bFirst = fb < fa;
        const int lo = bFirst ? fb : fa, hi = bFirst ? fa : fb;
        const tagFIGURE& hi2 = bFirst ? A2 : B2;
        const tagFIGURE& hi1 = bFirst ? A1 : B1;
        const tagFIGURE& lo1 = bFirst ? B1 : A1;
        const tagFIGURE& lo2 = bFirst ? B2 : A2;
        // For a closed ring of 6 with lo = 1 and hi = 4, p1 is 4b, 5, 0, 1a. In an open ring the
        // two ends do not connect, so 4b, 5 and 0, 1a are stored as separate rings.
        Chain p1;
        put(p1, hi2);
        range(p1, hi + 1, n - 1);
        if (!closed) add(p1, attr);
        range(p1, 0, lo - 1);
        put(p1, lo1);
        add(p1, attr);
        // The stretch between the two cuts starts and ends at the crossing: 1b, 2, 3, 4a in the
        // same example.
        Chain p2;
        put(p2, lo2);
        range(p2, lo + 1, hi - 1);
        put(p2, hi1);
        add(p2, attr);
    } else {
        // With two rings each is cut independently into the figures up to the crossing and those
        // after it, both keeping the attribute of their ring.
        for (const auto& [r, f, P1, P2] : {std::tuple{rb, fb, B1, B2}, std::tuple{ra, fa, A1, A2}}) {
            const Chain F = ReadRing(r);
            const WORD attr = WORD(m_RingArray.GetRingAttr(r));
            Chain c1(F.begin(), F.begin() + f);
            put(c1, P1);
            Chain c2;
            put(c2, P2);
            c2.insert(c2.end(), F.begin() + f + 1, F.end());
            add(c1, attr);
            add(c2, attr);
        }
    }
    Rebuild(out);
}

// Refits the stretch between two selected knots of one ring with fewer constraints on its figures.
// The record tells which way round a closed ring is meant, and the rest of the ring is kept.
void CKnotEditOperator::DoMinusPt(tagKNOTPOINT& record) {
    if (!CanbeMinusPt()) return;
    const tagKNOTPOINT s0 = m_SlctKnots.ElementAt(0), s1 = m_SlctKnots.ElementAt(1);
    const int r = s0.ring;
    if (record.ring != r || r < 0 || r >= RingCount()) return;
    const Chain F = ReadRing(r);
    const int n = int(F.size());
    const int i = std::min(s0.figure, s1.figure), j = std::max(s0.figure, s1.figure), k = record.figure;
    if (i < 0 || j >= n || i == j) return;
    const bool closed = IsRingClosed(r);
    // With n = 8, i = 2 and j = 5, picking figure 3 refits 2, 3, 4, while picking 7 refits 5, 6,
    // 7, 0, 1. An open ring uses the stretch from i to j in either case.
    const bool wrap = closed && !(i <= k && k <= j);
    CFigureArray stretch;
    if (wrap) {
        for (int q = j; q < n; ++q)
            stretch.Add(F[size_t(q)]);
        for (int q = 0; q < i; ++q)
            stretch.Add(F[size_t(q)]);
    } else
        for (int q = i; q < j; ++q)
            stretch.Add(F[size_t(q)]);
    if (stretch.GetSizes() == 0) return;
    double tolerance = 0.0254;
    if (!m_pAsk || m_pAsk->AskMinusPt(tolerance) != 1) return;
    if (!std::isfinite(tolerance) || tolerance < 0.00001 || tolerance > 100) return;
    CArray<CDPoint, CDPoint> points;
    // The stretch is turned into points at half the tolerance and the fit then runs on the lines
    // between them with the full value. Fewer than two points give no lines, and the command ends.
    GetLinePointArray(points, stretch, tolerance / 2, 0);
    CFigureArray lines, fitted;
    for (INT_PTR q = 1; q < points.GetSize(); ++q)
        lines.Add(Line(points[q - 1], points[q]));
    if (lines.GetSizes() == 0) return;
    Get3DCurveFromLine(m_pView, fitted, lines, 0, tolerance);
    if (fitted.GetSizes() == 0) return;
    Chain fit;
    fitted.VisitRun(0, fitted.GetSizes(), [&](const tagFIGURE& f) { fit.push_back(f); });
    Chain res;
    if (wrap) {
        for (int q = i; q < j; ++q)
            res.push_back(F[size_t(q)]);
        // The fitted curve need not begin or end exactly on the old knots, so the neighbouring
        // figures are moved to it. res is not empty here, because i is less than j.
        res.back().P3 = fit.front().P0;
        res.insert(res.end(), fit.begin(), fit.end());
        res.front().P0 = res.back().P3;
    } else {
        for (int q = 0; q < i; ++q)
            res.push_back(F[size_t(q)]);
        if (!res.empty()) res.back().P3 = fit.front().P0;
        res.insert(res.end(), fit.begin(), fit.end());
        // Remembers where the kept figures resume after the fit, so that the first of them can be
        // made to start at its end.
        const size_t tail = res.size();
        for (int q = j; q < n; ++q)
            res.push_back(F[size_t(q)]);
        if (tail < res.size()) res[tail].P0 = fit.back().P3;
        if (closed) res.front().P0 = res.back().P3;
    }
    std::vector<NewRing> out;
    for (int q = 0; q < RingCount(); ++q)
        out.push_back({q == r ? res : ReadRing(q), WORD(m_RingArray.GetRingAttr(q))});
    Rebuild(out);
}

// Refits whole rings, namely those with a selection record. The tolerance is asked for once and
// serves them all, and the answer must lie between 0.00001 and 100.
void CKnotEditOperator::DoAllMinus() {
    std::vector<int> rings;
    for (int r = 0; r < RingCount(); ++r)
        if (m_SlctTable.GetFirstKeyPos(r) && FigCount(r) > 0) rings.push_back(r);
    if (rings.empty()) return;
    double tolerance = 0.0254;
    if (!m_pAsk || m_pAsk->AskMinusPt(tolerance) != 1) return;
    if (!std::isfinite(tolerance) || tolerance < 0.00001 || tolerance > 100) return;
    std::vector<NewRing> out;
    for (int r = 0; r < RingCount(); ++r) {
        NewRing nr{ReadRing(r), WORD(m_RingArray.GetRingAttr(r))};
        if (std::find(rings.begin(), rings.end(), r) != rings.end()) {
            CFigureArray in, fitted;
            m_RingArray.GetRing(in, r);
            // Unlike DoMinusPt this hands over the ring's own figures without flattening them, and
            // tells the fit whether the ring is closed.
            Get3DCurveFromLine(m_pView, fitted, in, IsRingClosed(r), tolerance);
            // A ring the fitting gives nothing for stays as it was.
            if (fitted.GetSizes() > 0) {
                nr.figures.clear();
                fitted.VisitRun(0, fitted.GetSizes(), [&](const tagFIGURE& f) { nr.figures.push_back(f); });
            }
        }
        out.push_back(std::move(nr));
    }
    Rebuild(out);
}
