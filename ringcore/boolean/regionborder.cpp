// Region borders from offset rings: the outer ring shrunk, the holes grown and united, and the
// united holes cut out of the shrunk ring through the boolean relation.

#include "ringcore/boolean/regionborder.h"

#include <memory>
#include <vector>

#include "platform/ui/progress.h"
#include "ringcore/boolean/polyrelation.h"
#include "ringcore/boolean/ringoutline.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/ringdepth.h"

namespace {

constexpr int kBar = 1;

bool Report(CWnd* wnd, long long done, long long total) {
    return !wnd || ReportProgress(wnd, kBar, int(done * 100 / total)) != 0;
}

// Grows the hole union by the grown hole g: united through the relation when their boxes meet,
// else simply added.
void UniteHole(CCalcPolyRelation& relation, CRingArray& holes, CRingArray& g) {
    if (g.GetRingNumbers() == 0) return;
    if (holes.GetRingNumbers() == 0) {
        holes.Add(g);
        return;
    }
    CDRect meet;
    CDRect a = g.GetOutRect(), b = holes.GetOutRect();
    a.NormalizeRect();
    b.NormalizeRect();
    if (!meet.IntersectRect(a, b)) {
        holes.Add(g);
        return;
    }
    CRingArray copy;
    copy.Add(holes);
    relation.SetInitPolygon(g, copy);
    relation.PrepareData();
    relation.GetCombineRing(holes);
}

// GetOuterBorder with ring indexes of any size.
int OuterBorder(CWnd* wnd, CRingArray& out, CRingArray& in, const std::vector<int>& ids, double distance,
                int join) {
    const long long count = (long long)ids.size();
    if (count == 0) return 0;
    int result = 1;
    if (count == 1) {
        // No holes: the shrunk ring itself (Add keeps the rings that have figures, as the
        // copy into the outer set would).
        const int r = ids[0];
        if (r >= 0 && r < in.GetRingNumbers()) {
            CFigureArray ring;
            CRingArray shrunk;
            in.GetRing(ring, r);
            ChangeFigSpace(shrunk, ring, distance, 1, join);
            if (!Report(wnd, 0, count)) result = 0;
            out.Add(shrunk);
        } else if (!Report(wnd, 0, count)) {
            result = 0;
        }
        return result;
    }
    bool complete = true;
    CRingArray outer, holes, scratch;
    CCalcPolyRelation relation;
    CFigureArray ring;
    for (long long i = 0; i < count; ++i) {
        const int r = ids[size_t(i)];
        if (r >= 0 && r < in.GetRingNumbers()) {
            in.GetRing(ring, r);
            scratch.RemoveAll();
            if (i == 0) {
                ChangeFigSpace(scratch, ring, distance, 1, join);
                outer.Add(scratch);
            } else {
                ChangeFigSpace(scratch, ring, distance, 2, join);
                UniteHole(relation, holes, scratch);
            }
        }
        if (!Report(wnd, i, count)) {
            result = 0;
            // A border without all its holes is not this region's border.
            complete = i == count - 1;
            break;
        }
    }
    if (!complete || outer.GetRingNumbers() == 0) return result;
    if (holes.GetRingNumbers() == 0) {
        out.Add(outer);
        return result;
    }
    // The holes with a frame around everything: under the even-odd rule the frame minus the
    // holes, which the shrunk outer ring is cut by.
    CDRect box = outer.GetOutRect();
    CDRect hbox = holes.GetOutRect();
    box.NormalizeRect();
    hbox.NormalizeRect();
    box |= hbox;
    box.InflateRect(2.0, 2.0);
    holes.Add(box, nullptr);
    relation.SetInitPolygon(holes, outer);
    relation.PrepareData();
    scratch.RemoveAll();
    relation.GetIntersectRing(scratch);
    out.Add(scratch);
    return result;
}

} // namespace

int GetOuterBorder(CWnd* wnd, CRingArray& out, CRingArray& in, CWordArray& ids, double distance, int join) {
    std::vector<int> list;
    for (INT_PTR i = 0; i < ids.GetSize(); ++i)
        list.push_back(ids[i]);
    return OuterBorder(wnd, out, in, list, distance, join);
}

int GetInnerBorder(CWnd* wnd, CRingArray& out, CRingArray& in, CWordArray& ids, double distance, int join) {
    const INT_PTR count = ids.GetSize();
    int result = 1;
    CFigureArray ring, figs;
    for (INT_PTR i = 0; i < count; ++i) {
        if (ids[i] < in.GetRingNumbers()) {
            CRingArray single, offsets;
            in.GetRing(ring, ids[i]);
            single.CRingArray::AddNewRing(ring);
            ChangeGraphSpace(offsets, single, distance, 2, join);
            for (int k = 0; k < offsets.GetRingNumbers(); ++k) {
                offsets.GetRing(figs, k);
                if (figs.GetSizes() == 0) continue;
                const bool inside = single.IsfigArrayInIt(figs) == 1;
                if (inside == (i > 0)) out.AddNewPureRing(figs);
            }
        }
        if (!Report(wnd, i, count)) {
            result = 0;
            break;
        }
    }
    return result;
}

int GetBorderDataUntilStopped(CWnd* wnd, CRingArray& out, CRingArray& in, double distance, int innerOnly,
                              int join) {
    const int n = in.GetRingNumbers();
    CWordArray depth;
    std::vector<int> parent(size_t(n) + 1, -1);
    GetPropInOut(in, depth, parent.data());
    out.RemoveAll();
    std::unique_ptr<CRingArray> kept; // the inner borders, only when asked for
    if (innerOnly) kept = std::make_unique<CRingArray>();
    CRingArray& target = innerOnly ? *kept : out;
    int finished = 1;
    long long done = 0;
    const std::vector<std::vector<int>> held = GetHeldRings(parent.data(), n);
    for (int i = 0; i < n; ++i) {
        if (depth[i] & 1) continue;
        std::vector<int> ids{i};
        ids.insert(ids.end(), held[size_t(i)].begin(), held[size_t(i)].end());
        done += (long long)ids.size();
        if (!OuterBorder(wnd, target, in, ids, distance, join) || !Report(wnd, done, n)) {
            finished = 0;
            break;
        }
    }
    if (innerOnly) {
        CRingArray& inner = *kept;
        const int m = inner.GetRingNumbers();
        std::vector<int> innerParent(size_t(m) + 1, -1);
        GetPropInOut(inner, depth, innerParent.data());
        CFigureArray figs;
        for (int k = 0; k < m; ++k) {
            if (innerParent[size_t(k)] == -1) continue;
            inner.GetRing(figs, k);
            out.AddNewPureRing(figs);
        }
    }
    return finished;
}

void GetBorderData(CWnd* wnd, CRingArray& out, CRingArray& in, double distance, int innerOnly, int join) {
    GetBorderDataUntilStopped(wnd, out, in, distance, innerOnly, join);
}
