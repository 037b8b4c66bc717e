// 3D region results: the V-bit carving entries of ringcore put into an engraving record.
//
// Both builders first put the rings in inside-out order (in the caller's set), then hand every
// region (an outer ring with the rings it holds directly) to the carving entry and give each new
// path the key. The V carving may go down in several passes: each further pass carves the flat
// areas the one before left, from the depth reached so far, until the total depth is reached or
// the flat areas get narrower than 0.1.
#include <cmath>
#include <memory>
#include <vector>

#include "drawbook/output/gravemanager.h"
#include "drawbook/output/regionlist.h"
#include "ringcore/carve3d/vbitentry.h"

namespace {

// Raises the z of the points from index from on by dz.
void Lift(CArray<C3DDPoint, C3DDPoint>& points, INT_PTR from, double dz) {
    for (INT_PTR k = from; k < points.GetSize(); ++k)
        points[k].z += dz;
}

} // namespace

double CGraveManager::Get3DEdgeResult(CWnd* wnd, CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts,
                                      CRingArray& rings, CWordArray& keys, int key,
                                      CArray<tagSURFACEPARA, tagSURFACEPARA>& surfaces,
                                      CArray<C3DDPoint, C3DDPoint>& surfacePoints, tagGRAVEKNIFEPARA& knife,
                                      double depth, double aux, int edge) {
    if (rings.GetRingNumbers() == 0) return 0.0;
    graveregions::SortInsideOut(rings, key);
    const double halfWidth = GetMinKnifeWidth(knife) / 2;
    std::vector<std::unique_ptr<CWordArray>> store;
    double r = 0.0;
    for (const graveregions::RegionList& region : graveregions::Regions(rings, store)) {
        const INT_PTR before = counts.GetSize();
        const int dropFirst = edge != 0 && region.topLevel ? 1 : 0;
        r = ::Get3DEdgeResult(wnd, points, counts, rings, *region.index, surfaces, surfacePoints,
                              knife.dKnifeAngle, depth, halfWidth, aux, dropFirst);
        graveregions::AppendKeys(keys, before, counts.GetSize(), key);
    }
    return r;
}

double CGraveManager::Get3DResult(CWnd* wnd, CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts,
                                  CRingArray& rings, CRingArray& blank, CWordArray& keys, int key,
                                  CArray<tagSURFACEPARA, tagSURFACEPARA>& surfaces,
                                  CArray<C3DDPoint, C3DDPoint>& surfacePoints, int option, double overlap,
                                  tagGRAVEKNIFEPARA& knife, double depth, double halfWidth, double clearing,
                                  double aux, int multiPass, double totalDepth, double join) {
    if (rings.GetRingNumbers() == 0) return 0.0;
    graveregions::SortInsideOut(rings, key);
    const double halfTip = GetMinKnifeWidth(knife) / 2;
    const double step = 2 * halfTip * (1 - overlap);
    // Each further pass goes down by the depth: a depth that cannot advance gives none.
    const bool passes = multiPass != 0 && std::isfinite(depth) && depth > 1e-6 && std::isfinite(totalDepth) &&
                        totalDepth > depth;
    auto carve = [&](CRingArray& set, CWordArray& index, CRingArray& blankOut, double d) {
        return ::Get3DResult(wnd, points, counts, set, index, blankOut, surfaces, surfacePoints,
                             knife.dKnifeAngle, d, halfTip, option, step, 0.0254, halfWidth, clearing, aux,
                             join);
    };
    std::vector<std::unique_ptr<CWordArray>> store;
    double h = 0.0;
    for (const graveregions::RegionList& region : graveregions::Regions(rings, store)) {
        const INT_PTR before = counts.GetSize();
        CRingArray local;
        h = carve(rings, *region.index, local, depth);
        if (passes) {
            double current = depth;
            CRingArray pass;
            pass.Add(local);
            while (current <= totalDepth - 0.00001) {
                const CDRect box = pass.GetOutRect();
                if (pass.GetRingNumbers() == 0 || box.Height() < 0.1 || box.Width() < 0.1) break;
                const double passDepth = std::min(depth, totalDepth - current);
                const INT_PTR p0 = points.GetSize(), s0 = surfacePoints.GetSize();
                CRingArray left;
                std::vector<std::unique_ptr<CWordArray>> passStore;
                for (const graveregions::RegionList& sub : graveregions::Regions(pass, passStore))
                    carve(pass, *sub.index, left, passDepth);
                Lift(points, p0, current);
                Lift(surfacePoints, s0, current);
                current += passDepth;
                pass.RemoveAll();
                pass.Add(left);
            }
        }
        blank.Add(local);
        graveregions::AppendKeys(keys, before, counts.GetSize(), key);
    }
    return h;
}
