// Region results: the fill engines' output put into an engraving record.
//
// The 2D engines work on one region at a time (an outer ring and the rings it directly holds,
// found from the nesting words); their 2D points become record points at a height and every new
// path gets one pass key. The engines cut runs that would pass 65535 points into runs of 32000,
// so counts and points stay in step here.
#include <memory>
#include <vector>

#include "drawbook/output/fillload.h"
#include "drawbook/output/gravemanager.h"
#include "drawbook/output/regionlist.h"
#include "platform/ui/progress.h"
#include "ringcore/boolean/ringnesting.h"
#include "ringcore/engrave/graveringarray.h"
#include "ringcore/engrave/regionfill.h"
#include "ringcore/model/ringdepth.h"

using graveregions::AppendKeys;

void CGraveManager::GetNew2DResult(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts,
                                   CRingArray& rings, CWordArray& keys, int key, double angle, double width,
                                   double step, double z, int continuous, double join) {
    if (rings.GetRingNumbers() == 0) return;
    std::vector<std::unique_ptr<CWordArray>> store;
    CArray<CDPoint, CDPoint> flat;
    for (const graveregions::RegionList& region : graveregions::Regions(rings, store)) {
        const INT_PTR before = counts.GetSize();
        ::GetNew2DResult(flat, counts, rings, *region.index, width, step, angle, continuous, join);
        AppendKeys(keys, before, counts.GetSize(), key);
    }
    for (INT_PTR k = 0; k < flat.GetSize(); ++k)
        points.Add(C3DDPoint(flat[k].x, flat[k].y, z));
}

void CGraveManager::Get2DResult(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts, CRingArray& rings,
                                CWordArray& keys, int key, int kind, double width, double step, double z,
                                double join) {
    if (rings.GetRingNumbers() == 0) return;
    graveregions::SortInsideOut(rings, key);
    static const double kAngles[4] = {0, 90, 45, 135};
    const double angle = kind >= 0 && kind < 4 ? kAngles[kind] : 0;
    GetNew2DResult(points, counts, rings, keys, key, angle, width, step, z, 1, join);
}

void CGraveManager::GetLaser2DResult(CWnd* wnd, CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts,
                                     CRingArray& rings, CWordArray& keys, int fillStyle, int option,
                                     double width, double step) {
    CGraveRingArray fill;
    fill.SetGraveStyle(fillStyle);
    LoadFillRings(wnd, fill, rings);

    CArray<CDPoint, CDPoint> flat;
    CWordArray words;
    words.SetSize(0, 4);
    if (option > 1)
        fill.GetShortPathDrawLines(wnd, flat, words, width, step, 1, option);
    else
        fill.GetDrawLines(wnd, flat, words, width, step, 1, option);

    const INT_PTR added = flat.GetSize();
    points.SetSize(points.GetSize(), added + 2);
    for (INT_PTR k = 0; k < added; ++k)
        points.Add(C3DDPoint(flat[k].x, flat[k].y, 0));
    counts.SetSize(counts.GetSize(), words.GetSize() + 2);
    keys.SetSize(keys.GetSize(), words.GetSize() + 2);
    for (INT_PTR k = 0; k < words.GetSize(); ++k) {
        counts.Add(words[k]);
        keys.Add(1);
    }
}

void CGraveManager::GetSetHoleResult(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts,
                                     CRingArray& rings, CWordArray& keys, int key, double a, double b,
                                     double c, double d, int value) {
    counts.SetSize(counts.GetSize(), 4);
    if (rings.GetRingNumbers() == 0) return;
    std::vector<std::unique_ptr<CWordArray>> store;
    for (const graveregions::RegionList& region : graveregions::Regions(rings, store)) {
        const INT_PTR before = counts.GetSize();
        ::GetSetHoleResult(points, counts, rings, *region.index, a, b, c, d, value);
        AppendKeys(keys, before, counts.GetSize(), key);
    }
}
