// Pre-output shape checks of ring sets and of the drawing's elements. Repaired elements are
// replaced by new graph elements with a change and an add undo step each.
#include "drawbook/output/shapechecks.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/undoredo.h"
#include "platform/base/file.h"
#include "ringcore/boolean/selfcross.h"
#include "ringcore/model/figurecross.h"
#include "ringcore/model/ringarray.h"

namespace {

// Finds open, self-crossing and mutually crossing outlines, and rebuilds elements that have one of
// the first two faults. The ring checks write the rings to keep into out; CheckAndReplaceEles runs
// one of them per element and, on a fault, removes the old element and adds a new one made from
// out. The CDrawBook entry points pick the ids from a page or the selection and, for the
// selection, bring it up to date afterwards. Mutual crossings go through CrossOf, which pools the
// rings and changes no element. Two points count as the same when both coordinates differ by less
// than 0.0001.
bool Apart(const CDPoint& a, const CDPoint& b) {
    return std::fabs(a.x - b.x) >= 0.0001 || std::fabs(a.y - b.y) >= 0.0001;
}

void Report(CFile& file, CString& format, double a, double b, double c, double d) {
    CString line;
    line.Format(format.GetString(), a, b, c, d);
    // A format that yields an empty text writes nothing; the callers count the fault all the same.
    if (line.GetLength() > 0) file.Write(line.GetString(), UINT(line.GetLength()));
}

CDRect FigureBox(const tagFIGURE& f) {
    CFigureArray one;
    one.Add(f);
    CDRect r = one.GetOutRect();
    // Meets relies on left <= right and top <= bottom, so the box is normalised here.
    r.NormalizeRect();
    return r;
}

// Both boxes must be normalised. Touching edges count as meeting: x ranges 0 to 10 and 10 to 20
// meet at 10.
bool Meets(const CDRect& a, const CDRect& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
}

} // namespace

int CheckRingArrayUnClose(CRingArray& out, CRingArray& rings, CFile& report, CString& format) {
    int faults = 0;
    CFigureArray ring;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        rings.GetRing(ring, r);
        const int n = ring.GetSizes();
        if (n == 0) continue;
        if (n == 2 && ring[0].type == FIGURE_LINE && ring[1].type == FIGURE_LINE &&
            !Apart(ring[1].P3, ring[0].P0) && !Apart(ring[1].P0, ring[0].P3)) {
            // The ring is counted but not passed to out. When an element has no other rings, out
            // stays empty and CheckAndReplaceEles removes the element without a successor.
            ++faults; // drawn there and back: no outline at all
            continue;
        }
        const CDPoint end = ring[n - 1].P3, start = ring[0].P0;
        // A ring ending at (10, 0) that began at (0, 0) gets a line between the two. A gap below
        // the tolerance is left as it is and is no fault.
        if (Apart(end, start)) {
            tagFIGURE close{};
            close.type = FIGURE_LINE;
            close.P0 = end;
            // The inner points of the line are set onto its ends, so P0 to P3 all lie on the
            // closing segment.
            close.P1 = end;
            close.P2 = start;
            close.P3 = start;
            ring.Add(close);
            Report(report, format, end.x, end.y, start.x, start.y);
            ++faults;
        }
        // Sound rings are copied too, because the new element is built from out alone and would
        // otherwise lose them.
        out.AddNewRing(ring);
    }
    return faults;
}

int CheckRingArrayIntersect(CRingArray& out, CRingArray& rings, CFile& report, CString& format, int mode) {
    int faults = 0;
    CFigureArray ring;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        rings.GetNoPointRing(ring, r);
        // Faults are counted by the figure check, which is given the same out for each ring, so
        // the results of the whole set collect there.
        faults += CheckFigArrayIntersect(out, ring, report, format, mode);
    }
    return faults;
}

int FigArraysCross(CFigureArray& a, CFigureArray& b) {
    // The boxes of b are worked out once, as they are compared again for each figure of a.
    std::vector<CDRect> boxes(size_t(b.GetSizes()));
    for (int j = 0; j < b.GetSizes(); ++j)
        boxes[size_t(j)] = FigureBox(b[j]);
    CArray<tagINTERSECTPOINT, tagINTERSECTPOINT> points;
    for (int i = 0; i < a.GetSizes(); ++i) {
        tagFIGURE fa = a[i];
        const CDRect box = FigureBox(fa);
        for (int j = 0; j < b.GetSizes(); ++j) {
            // The cheap box test spares the curve intersection for figures that lie apart.
            if (!Meets(box, boxes[size_t(j)])) continue;
            tagFIGURE fb = b[j];
            points.RemoveAll();
            GetFigureInsectPoints(fa, fb, points);
            for (INT_PTR k = 0; k < points.GetSize(); ++k)
                if ((points[k].flags & 3) == 3) return 1;
        }
    }
    return 0;
}

int CheckRingArrayCross(CRingArray& rings, CFile& report, CString& format) {
    const int n = rings.GetRingNumbers();
    std::vector<CFigureArray> figures(static_cast<size_t>(n));
    std::vector<CDRect> boxes(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r) {
        rings.GetRing(figures[size_t(r)], r);
        boxes[size_t(r)] = figures[size_t(r)].GetOutRect();
        boxes[size_t(r)].NormalizeRect();
    }
    // Pairs i < j in index order; the sweep finds the candidates, which are then taken in order.
    std::vector<int> byLeft(static_cast<size_t>(n));
    for (int r = 0; r < n; ++r)
        byLeft[size_t(r)] = r;
    // Ordering by left edge lets the sweep stop early. With x ranges 0 to 10, 5 to 8 and 20 to 30,
    // the first box is paired with the second and its scan ends at the third, since later boxes
    // start no further left.
    std::sort(byLeft.begin(), byLeft.end(),
              [&](int a, int b) { return boxes[size_t(a)].left < boxes[size_t(b)].left; });
    std::vector<std::pair<int, int>> pairs;
    for (size_t s = 0; s < byLeft.size(); ++s) {
        const int a = byLeft[s];
        for (size_t t = s + 1; t < byLeft.size() && boxes[size_t(byLeft[t])].left <= boxes[size_t(a)].right;
             ++t) {
            const int b = byLeft[t];
            // t runs above s, so a pair is found once; putting the smaller index first makes the
            // sort below give index order.
            if (Meets(boxes[size_t(a)], boxes[size_t(b)])) pairs.emplace_back(std::min(a, b), std::max(a, b));
        }
    }
    // Makes the order of the report lines follow the ring order rather than the left edges.
    std::sort(pairs.begin(), pairs.end());
    int faults = 0;
    for (const auto& [i, j] : pairs) {
        if (!FigArraysCross(figures[size_t(i)], figures[size_t(j)])) continue;
        CDRect both;
        both.UnionRect(boxes[size_t(i)], boxes[size_t(j)]);
        Report(report, format, both.left, both.top, both.right, both.bottom);
        ++faults;
    }
    return faults;
}

// Runs the check over the elements and replaces each faulty one by a graph element of the
// check's output rings. Returns the faults; made receives the new ids, kept the others.
int CDrawBook::CheckAndReplaceEles(CWordArray& ids, CFile& report, CString& format, int kind, int mode,
                                   CWordArray& made, CWordArray& kept) {
    // A kind of 0 runs the check for open outlines, another value the check for self-crossings,
    // the only one that uses mode.
    int faults = 0;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = ids[k];
        CRingArray rings, out;
        GetRealPureGraphRing(rings, id);
        const int found = kind == 0 ? CheckRingArrayUnClose(out, rings, report, format)
                                    : CheckRingArrayIntersect(out, rings, report, format, mode);
        // A faultless element stays in place under its old id, and the rings gathered in out are
        // dropped.
        if (found == 0) {
            kept.Add(WORD(id));
            continue;
        }
        faults += found;
        // Taken as a copy before the removal, because the page and group are still needed for the
        // new element.
        const tagCombineEle old = GetEleRecord(id);
        CGraphSet* graphs = GetGraphSet();
        tagELEATTRIBUTE attr{1, 0, 0.0};
        JournalAndRemove(id);
        if (!graphs || out.GetRingNumbers() == 0) continue;
        CDRect box = out.GetOutRect();
        const int index = graphs->AddRingArray(old.nPage, out, box, &attr, 1);
        if (index < 0) continue;
        const int added = AddAnEle(GetGraphSetIndex(), index, old.nPage);
        if (added < 0) {
            // Takes the new graph entry back when no element could be made to refer to it.
            graphs->RemoveEle(index);
            continue;
        }
        // A member keeps its group; the head of a group leaves its members as they stand.
        if (old.nGroupID >= 0 && old.nGroupID != id) m_arrCombineEle.ElementAt(added).nGroupID = old.nGroupID;
        JournalAdded(added);
        made.Add(WORD(added));
    }
    return faults;
}

int CDrawBook::CheckAllUnCloseErr(CFile& report, CString& format, int page) {
    CWordArray ids, made, kept;
    GetAllEleID(ids, page);
    // made and kept are not used further: a page check leaves updating the selection aside.
    return CheckAndReplaceEles(ids, report, format, 0, 0, made, kept);
}

int CDrawBook::CheckSelUnCloseErr(CFile& report, CString& format) {
    CWordArray ids, made, kept;
    // Works on a copy, so the loop does not depend on what removing elements does to m_arrSelEle.
    ids.Copy(m_arrSelEle);
    const int faults = CheckAndReplaceEles(ids, report, format, 0, 0, made, kept);
    for (INT_PTR k = 0; k < made.GetSize(); ++k)
        m_arrSelEle.Add(made[k]);
    return faults;
}

int CDrawBook::CheckAllSelfIntersectErr(CFile& report, CString& format, int page, int mode) {
    CWordArray ids, made, kept;
    GetAllEleID(ids, page);
    return CheckAndReplaceEles(ids, report, format, 1, mode, made, kept);
}

int CDrawBook::CheckSelSelfIntersectErr(CFile& report, CString& format, int mode) {
    CWordArray ids, made, kept;
    ids.Copy(m_arrSelEle);
    const int faults = CheckAndReplaceEles(ids, report, format, 1, mode, made, kept);
    // The selection is rebuilt with untouched ids first and new ones after them: from 3, 5, 8 with
    // 5 replaced by 12 it becomes 3, 8, 12.
    m_arrSelEle.RemoveAll();
    for (INT_PTR k = 0; k < kept.GetSize(); ++k)
        m_arrSelEle.Add(kept[k]);
    for (INT_PTR k = 0; k < made.GetSize(); ++k)
        m_arrSelEle.Add(made[k]);
    return faults;
}

namespace {

int CrossOf(CDrawBook& book, CWordArray& ids, CFile& report, CString& format) {
    // The rings of the elements go into one set, so crossings between two rings of the same
    // element are reported as well.
    CRingArray all;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        CRingArray rings;
        book.GetRealPureGraphRing(rings, ids[k]);
        all.Add(rings);
    }
    return CheckRingArrayCross(all, report, format);
}

} // namespace

int CDrawBook::CheckAllMutualIntersectErr(CFile& report, CString& format, int page) {
    CWordArray ids;
    GetAllEleID(ids, page);
    return CrossOf(*this, ids, report, format);
}

int CDrawBook::CheckSelMutualIntersectErr(CFile& report, CString& format) {
    CWordArray ids;
    ids.Copy(m_arrSelEle);
    return CrossOf(*this, ids, report, format);
}
