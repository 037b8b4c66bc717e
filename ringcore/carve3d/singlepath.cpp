// Entry functions of the carving engine: region split, orientation and flattening of the
// outlines, and the engine's stages in their fixed order.
#include "ringcore/carve3d/singlepath.h"

#include <cmath>
#include <vector>

#include "geombase/constants.h"
#include "geombase/lines.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringdepth.h"
#include "ringcore/trace/linesmooth.h"

namespace {

// The rings of a region, the first counter-clockwise and the others clockwise, flattened.
void FlattenRegion(const CRingArray& region, double tolerance, CRingArray& out) {
    // Rings are appended to out in their order. The outer ring is known by index 0 alone, so the
    // caller must put it first.
    CArray<CDPoint, CDPoint> points;
    for (int g = 0; g < region.GetRingNumbers(); ++g) {
        CFigureArray figs;
        region.GetRing(figs, g);
        if (figs.GetSizes() == 0) continue;
        // Direction 0 is turned round for ring 0 and direction 1 for the others, so the outer ring
        // and its holes end up running opposite ways.
        if (figs.GetAdvDirection() == (g == 0 ? 0 : 1)) ReverseFigureArray(figs);
        points.RemoveAll();
        points.SetSize(0, 256);
        GetLinePointArray(points, figs, tolerance, 1);
        out.AddNewRing(points);
    }
}

// Calls run(region) for each outer ring with the rings it directly holds, in index order;
// returns the last result.
template <class F> int ForEachRegion(CRingArray& rings, F run) {
    int n = rings.GetRingNumbers();
    if (n < 1) return 0;
    // -1 stands for no parent, so a ring that GetPropInOut leaves alone is held by none.
    std::vector<int> parent(static_cast<size_t>(n), -1);
    CWordArray words;
    words.SetSize(0, 8);
    GetPropInOut(rings, words, parent.data());
    int result = 0;
    CFigureArray figs;
    for (int i = 0; i < n; ++i) {
        // An odd word marks a hole, which is taken along with its outer ring and starts no region.
        // A ring without a word counts as outer.
        if (i < words.GetSize() && (words[i] & 1)) continue;
        CRingArray region;
        rings.GetRing(figs, i);
        region.AddNewRing(figs);
        // Only direct children join. With parents -1, 0, 1 and only ring 1 marked as a hole, the
        // regions are {0, 1} and {2}.
        for (int j = 0; j < n; ++j)
            if (j != i && parent[size_t(j)] == i) {
                rings.GetRing(figs, j);
                region.AddNewRing(figs);
            }
        result = run(region);
    }
    return result;
}

} // namespace

// Uses a new engine for each call, so no segments or failure flag carry over from another region.
// The chains are walked only after PrepareData, as they are built from the segments the engine
// holds by then.
int Get3DSinglePath(CWnd* window, CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts,
                    CWordArray& words, int& region, CRingArray& rings, double tolerance, double depth,
                    int returnFlag) {
    CRingArray lines;
    FlattenRegion(rings, tolerance, lines);
    CCalc3DPath engine;
    engine.SetGraveParas(window, 45.0, 10.0, depth, depth);
    engine.SetGetSingleStatus();
    engine.AddNewRing(lines);
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    CArray<C3DDPoint, C3DDPoint> scratch;
    engine.PrepareData(records, scratch);
    engine.GetSingle3DPath(points, counts, words, region, returnFlag);
    // Becomes 1 when a chain walk ran past its cap; the points gathered up to then stay in the
    // outputs.
    return engine.GetFailure();
}

int Get3DSinglePath(CWnd* window, CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts,
                    CWordArray& words, CRingArray& rings, double depth, int returnFlag) {
    int region = 1;
    // region is passed by reference and raised after each run, so the chains of the first region
    // carry 1, those of the second 2.
    return ForEachRegion(rings, [&](CRingArray& r) {
        int result = Get3DSinglePath(window, points, counts, words, region, r, 0.01, depth, returnFlag);
        ++region;
        return result;
    });
}

// Runs the same stages as the one-region Get3DSinglePath but ends in the ring form, so spurs are
// pruned and chains joined before they reach out.
int GetSinglePath(CWnd* window, CRingArray& out, CRingArray& region, double tolerance, double depth) {
    CRingArray lines;
    FlattenRegion(region, tolerance, lines);
    CCalc3DPath engine;
    engine.SetGraveParas(window, 45.0, 10.0, depth, 0.001);
    engine.SetGetSingleStatus();
    engine.AddNewRing(lines);
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    CArray<C3DDPoint, C3DDPoint> scratch;
    engine.PrepareData(records, scratch);
    engine.GetSinglePath(out);
    return engine.GetFailure();
}

// Works in two passes: the straight centre lines of all regions are gathered in out, then moved to
// a copy and written back as curves. With no rings it returns early and leaves out as it was.
int GetSinglePath(CWnd* window, CRingArray& out, CRingArray& rings, double depth) {
    if (rings.GetRingNumbers() < 1) return 0;
    int result =
        ForEachRegion(rings, [&](CRingArray& r) { return GetSinglePath(window, out, r, 0.01, depth); });
    CRingArray copy;
    // Fitting reads from the copy while it writes to out. Rings that were in out before the call
    // are refitted too.
    copy.Add(out);
    out.RemoveAll();
    // The fitting resamples every 0.02 mm and its piece search grows with the square of a
    // ring's samples: a centre line longer than 4 m (coordinates far beyond a letter's) is
    // handed out unfitted, and so is every ring past the first 20 m of fitted lines, which
    // bounds the work of one call whatever the rings.
    const double kLongest = 4000.0, kMostFitted = 20000.0;
    std::vector<char> unfitted(static_cast<size_t>(copy.GetRingNumbers()), 0);
    bool any = false;
    double fitted = 0.0;
    CFigureArray figs;
    for (int r = 0; r < copy.GetRingNumbers(); ++r) {
        copy.GetRing(figs, r);
        double length = 0.0;
        for (int k = 0; k < figs.GetSizes(); ++k)
            length += GetDistPtToPt(CDPoint(figs.GetAt(k).P0), CDPoint(figs.GetAt(k).P3));
        // The negated tests also catch a NaN length, which fails both comparisons. After six rings
        // of 3000 the total is 18000: a seventh of 3000 would make 21000 and stays unfitted, while
        // a later one of 1500 still fits and brings it to 19500.
        if (!(length <= kLongest) || !(fitted + length <= kMostFitted))
            unfitted[size_t(r)] = 1, any = true;
        else
            fitted += length;
    }
    if (!any) {
        Get3DCurveFromLine(window, out, copy, 0.01);
        return result;
    }
    // Going ring by ring keeps the fitted and unfitted rings in the order of the copy.
    for (int r = 0; r < copy.GetRingNumbers(); ++r) {
        copy.GetRing(figs, r);
        if (unfitted[size_t(r)]) {
            out.AddNewRing(figs);
            continue;
        }
        CRingArray one;
        one.AddNewRing(figs);
        Get3DCurveFromLine(window, out, one, 0.01);
    }
    return result;
}

double Get3DRegionResult(CWnd* window, CArray<C3DDPoint, C3DDPoint>& path, CDWordArray& counts,
                         CRingArray& polylines, CRingArray& blank,
                         CArray<tagSURFACEPARA, tagSURFACEPARA>& records,
                         CArray<C3DDPoint, C3DDPoint>& points, double angle, double base, double depth,
                         double tolerance) {
    // The local subclass exists to reach the engine's blank rings, which are copied out before the
    // engine goes away.
    class Engine : public CCalc3DPath {
    public:
        CRingArray& Blank() { return m_BlankRingArray; }
    } engine;
    engine.SetGraveParas(window, angle, base, depth, tolerance);
    engine.AddNewRing(polylines);
    engine.PrepareData(records, points);
    // path may already hold points of earlier calls; only those from here on are lowered.
    INT_PTR c0 = path.GetSize();
    engine.GetLastKeyGravePt(path, counts);
    // At 45 degrees the shift equals the depth; at 30 degrees a depth of 2 gives about 3.46.
    double s = depth / std::tan(angle * 3.14159265 / 180.0);
    // An angle of 0 makes the quotient infinite or NaN, and the path is then left unshifted.
    if (!std::isfinite(s)) s = 0.0;
    for (INT_PTR i = c0; i < path.GetSize(); ++i)
        path[i].z -= s;
    blank.RemoveAll();
    blank.Add(engine.Blank());
    // The same shift is taken off here, so the returned height agrees with the z values in path.
    return engine.GetLastHeight() - s;
}

// Builds one region from the chosen rings and passes it to Get3DRegionResult. Indices past the
// last ring and empty rings are skipped.
double Get3DResult(CWnd* window, CArray<C3DDPoint, C3DDPoint>& path, CDWordArray& counts, CRingArray& rings,
                   CWordArray& indices, CRingArray& blank, CArray<tagSURFACEPARA, tagSURFACEPARA>& records,
                   CArray<C3DDPoint, C3DDPoint>& points, double angle, double base, double depth,
                   double tolerance) {
    CRingArray lines;
    CArray<CDPoint, CDPoint> flat;
    CFigureArray figs;
    for (INT_PTR e = 0; e < indices.GetSize(); ++e) {
        int r = indices[e];
        if (r >= rings.GetRingNumbers()) continue;
        rings.GetRing(figs, r);
        if (figs.GetSizes() == 0) continue;
        // The place in indices decides the role, not the ring number: entry 0 is the outer ring
        // and the rest are holes.
        if (figs.GetAdvDirection() == (e == 0 ? 0 : 1)) ReverseFigureArray(figs);
        double t = 0.01;
        CDRect box = figs.GetOutRect();
        double w = std::fabs(box.Width()), h = std::fabs(box.Height());
        // A box side below 1 tightens the tolerance to a thousandth of it: a width of 0.5 gives
        // 0.0005. The height is then compared with 100 times the new value, here 0.05, so a height
        // of 0.2 changes nothing more and one of 0.02 gives 0.00002.
        if (w < 100.0 * t) t = w / 1000.0;
        if (h < 100.0 * t) t = h / 1000.0;
        flat.RemoveAll();
        flat.SetSize(0, 1024);
        GetLinePointArray(flat, figs, t, 1);
        lines.AddNewRing(flat);
    }
    return Get3DRegionResult(window, path, counts, lines, blank, records, points, angle, base, depth,
                             tolerance);
}
