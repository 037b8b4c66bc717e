// The carving engine's surface stages on a star-shaped ring of n vertices (half of its corners
// reflex, so half get corner cones): raising the surfaces, in surfaces per second, and
// intersecting every pair whose plan rectangles overlap, in pairs per second.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "ringcore/carve3d/calc3dpath.h"
#include "ringcore/testutil/figures.h"

namespace {

// Both benchmarks pass Star's ring to an Engine through SetGraveParas and AddNewRing, then
// PrepareSurfaces fills m_arrSurface. BM_Surfaces times that whole sequence, while
// BM_PairIntersections runs it once before its loop and times only the pair scan over the finished
// surfaces. Engine's using-declarations make public the base members that the benchmarks touch
// directly.
class Engine : public CCalc3DPath {
public:
    using CCalc3DPath::AddIntersectPt;
    using CCalc3DPath::m_arrSurface;
    using CCalc3DPath::PrepareSurfaces;
};

void Star(CRingArray& set, int n) {
    std::vector<CDPoint> pts;
    for (int i = 0; i < n; ++i) {
        // Radii alternate 100, 40, so n must be even: with n = 5, vertices 4 and 0 would both lie
        // at 100 and the alternation would break at the seam.
        double a = 2 * M_PI * i / n, r = i % 2 ? 40 : 100;
        pts.push_back(CDPoint(r * std::cos(a), r * std::sin(a)));
    }
    ringtest::AddPolygonRing(set, pts);
}

void BM_Surfaces(benchmark::State& state) {
    CRingArray set;
    Star(set, int(state.range(0)));
    long long surfaces = 0;
    for (auto _ : state) {
        Engine e;
        e.SetGraveParas(nullptr, 30, 8, 0, 0.1);
        e.AddNewRing(set);
        CArray<tagSURFACEPARA, tagSURFACEPARA> records;
        CArray<C3DDPoint, C3DDPoint> points;
        e.PrepareSurfaces(records, points);
        // Summed over all iterations, because SetItemsProcessed takes the total for the run.
        surfaces += e.m_arrSurface.GetSize();
    }
    state.SetItemsProcessed(surfaces);
}
BENCHMARK(BM_Surfaces)->Arg(1000)->Arg(10000);

void BM_PairIntersections(benchmark::State& state) {
    CRingArray set;
    Star(set, int(state.range(0)));
    Engine e;
    e.SetGraveParas(nullptr, 30, 8, 0, 0.1);
    e.AddNewRing(set);
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    CArray<C3DDPoint, C3DDPoint> points;
    e.PrepareSurfaces(records, points);
    INT_PTR n = e.m_arrSurface.GetSize();
    long long pairs = 0;
    for (auto _ : state) {
        CArray<tagC3DIntersectPt, tagC3DIntersectPt> out;
        for (INT_PTR u = 0; u < n; ++u) {
            C3DSurface a = e.m_arrSurface[u];
            CDRect ra = a.m_rcOut;
            ra.NormalizeRect();
            // Starting at u + 1 visits each unordered pair once, n(n - 1)/2 rectangle tests; all
            // are timed, but only overlapping pairs are counted.
            for (INT_PTR v = u + 1; v < n; ++v) {
                C3DSurface b = e.m_arrSurface[v];
                CDRect rb = b.m_rcOut;
                rb.NormalizeRect();
                // Inclusive comparisons, so rectangles that merely share an edge are intersected
                // too.
                if (rb.left <= ra.right && ra.left <= rb.right && ra.top <= rb.bottom &&
                    ra.bottom >= rb.top) {
                    e.AddIntersectPt(out, a, b);
                    ++pairs;
                }
            }
        }
        benchmark::DoNotOptimize(out.GetSize());
    }
    state.SetItemsProcessed(pairs);
}
BENCHMARK(BM_PairIntersections)->Arg(100)->Arg(400);

} // namespace
