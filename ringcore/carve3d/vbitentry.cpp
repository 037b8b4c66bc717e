// V-bit and 3D engraving entries over the 3D result service. Each call runs the service once on
// one region into arrays of its own, builds the bottom fill from the blank regions the service
// hands back, and appends fill and carving to the caller's arrays only at the end, so the
// caller's arrays never see a half-built result.
#include "ringcore/carve3d/vbitentry.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "ringcore/boolean/regionborder.h"
#include "ringcore/boolean/regionpath.h"
#include "ringcore/carve3d/singlepath.h"
#include "ringcore/engrave/graveringarray.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringdepth.h"

namespace {

constexpr double kEps = 0.00001;
constexpr double kContourTolerance = 0.0254;
constexpr INT_PTR kLongestRun = 65535; // the most a 16-bit count holds
constexpr INT_PTR kRunPiece = 32000;   // the pieces a longer run is cut into

struct EngineResult {
    CArray<C3DDPoint, C3DDPoint> path;
    CDWordArray pens;
    CRingArray blank;
    double depth = 0;
    EngineResult() {
        path.SetSize(0, 1024);
        pens.SetSize(0, 32);
    }
};

void RunService(EngineResult& e, CWnd* window, CRingArray& rings, CWordArray& region,
                CArray<tagSURFACEPARA, tagSURFACEPARA>& surfaces, CArray<C3DDPoint, C3DDPoint>& points2,
                double halfAngle, double maxDepth, double tipOffset, double tolerance) {
    e.depth = Get3DResult(window, e.path, e.pens, rings, region, e.blank, surfaces, points2, halfAngle,
                          maxDepth, tipOffset, tolerance);
}

// Appends the engine's points from index `from` on and its pen words from `firstPen` on.
void AppendEngine(CArray<C3DDPoint, C3DDPoint>& path, CDWordArray& pens, const EngineResult& e, INT_PTR from,
                  INT_PTR firstPen) {
    path.SetSize(path.GetSize(), std::max<INT_PTR>(e.path.GetSize() - from, 1024));
    for (INT_PTR i = from; i < e.path.GetSize(); ++i)
        path.Add(e.path[i]);
    for (INT_PTR i = firstPen; i < e.pens.GetSize(); ++i)
        pens.Add(e.pens[i]);
}

// The regions the bottom fill covers: the blank regions moved in by the knife's full tip width,
// and with an extra border also moved in by that much more.
void FillRegions(CWnd* window, CRingArray& fill, CRingArray& blank, double tipOffset, double extraBorder) {
    if (tipOffset > 0)
        GetBorderData(window, fill, blank, 2 * tipOffset, 0, 1);
    else
        fill.Add(blank);
    if (extraBorder > 0) {
        CRingArray extra;
        GetBorderData(window, extra, blank, 2 * tipOffset + extraBorder, 0, 1);
        fill.Add(extra);
    }
}

// Continuous scan lines over the fill regions in the style's direction.
void ScanLineFill(CArray<C3DDPoint, C3DDPoint>& points, CWordArray& pens, CRingArray& fill, int style,
                  double step, double offset, double joinLimit, double depth) {
    CGraveRingArray set;
    set.SetGraveStyle(style);
    CFigureArray figs;
    for (int i = 0; i < fill.GetRingNumbers(); ++i) {
        fill.GetRing(figs, i);
        set.AddNewRing(figs);
    }
    if (step < kEps) step = 0.1;
    CArray<CDPoint, CDPoint> lines;
    lines.SetSize(0, 1024);
    set.GetContinueDrawLines(lines, pens, offset, step, 1, 1, joinLimit);
    points.SetSize(0, std::max<INT_PTR>(lines.GetSize(), 1024));
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
        points.Add(C3DDPoint(lines[i].x, lines[i].y, depth));
}

// Contour rings of every fill region, each its own run.
void ContourFill(CWnd* window, CArray<C3DDPoint, C3DDPoint>& points, CWordArray& pens, CRingArray& fill,
                 double step, double offset, double depth) {
    CRingArray contours;
    CWordArray marks;
    marks.SetSize(0, 1023);
    GetRingResult(window, contours, fill, marks, offset, step, 1);
    CFigureArray figs;
    CArray<CDPoint, CDPoint> flat;
    std::vector<C3DDPoint> run;
    for (int i = 0; i < contours.GetRingNumbers(); ++i) {
        contours.GetRing(figs, i);
        flat.RemoveAll();
        flat.SetSize(0, 1023);
        GetLinePointArray(flat, figs, kContourTolerance, 1);
        run.clear();
        for (INT_PTR k = 0; k < flat.GetSize(); ++k)
            run.push_back(C3DDPoint(flat[k].x, flat[k].y, depth));
        vbitentry::AppendRun(points, pens, run.data(), INT_PTR(run.size()));
    }
}

} // namespace

INT_PTR vbitentry::AppendRun(CArray<C3DDPoint, C3DDPoint>& out, CWordArray& counts, const C3DDPoint* run,
                             INT_PTR n) {
    if (n <= 0) return 0;
    const INT_PTR before = out.GetSize();
    if (n <= kLongestRun) {
        for (INT_PTR k = 0; k < n; ++k)
            out.Add(run[k]);
        counts.Add(WORD(n));
        return n;
    }
    // Pieces of kRunPiece points; every piece after the first repeats the last point before it.
    INT_PTR next = 0;
    bool first = true;
    while (next < n) {
        INT_PTR fresh = first ? kRunPiece : kRunPiece - 1;
        if (n - next <= fresh) fresh = n - next;
        if (!first) out.Add(run[next - 1]);
        for (INT_PTR k = 0; k < fresh; ++k)
            out.Add(run[next + k]);
        counts.Add(WORD(first ? fresh : fresh + 1));
        next += fresh;
        first = false;
    }
    return out.GetSize() - before;
}

double Get3DResult(CWnd* window, CArray<C3DDPoint, C3DDPoint>& path, CDWordArray& pens, CRingArray& rings,
                   CWordArray& region, CRingArray& blankOut, CArray<tagSURFACEPARA, tagSURFACEPARA>& surfaces,
                   CArray<C3DDPoint, C3DDPoint>& points2, double halfAngle, double maxDepth, double tipOffset,
                   int fillStyle, double fillStep, double, double fillOffset, double extraBorder,
                   double tolerance, double joinLimit) {
    EngineResult e;
    RunService(e, window, rings, region, surfaces, points2, halfAngle, maxDepth, tipOffset, tolerance);

    CRingArray fill;
    FillRegions(window, fill, e.blank, tipOffset, extraBorder);

    CArray<C3DDPoint, C3DDPoint> fillPoints;
    CWordArray fillPens;
    if (fill.GetRingNumbers() > 0) {
        if (fillStyle >= 0 && fillStyle <= 3)
            ScanLineFill(fillPoints, fillPens, fill, fillStyle, fillStep, fillOffset, joinLimit, e.depth);
        else if (fillStyle == 5)
            ContourFill(window, fillPoints, fillPens, fill, fillStep, fillOffset, e.depth);
    }
    if (e.blank.GetRingNumbers() > 0) blankOut.Add(e.blank);

    path.SetSize(path.GetSize(), std::max<INT_PTR>(fillPoints.GetSize() + e.path.GetSize(), 1024));
    for (INT_PTR i = 0; i < fillPoints.GetSize(); ++i)
        path.Add(fillPoints[i]);
    for (INT_PTR i = 0; i < fillPens.GetSize(); ++i)
        pens.Add(DWORD(fillPens[i]));
    AppendEngine(path, pens, e, 0, 0);
    return e.depth;
}

double Get3DEdgeResult(CWnd* window, CArray<C3DDPoint, C3DDPoint>& path, CDWordArray& pens, CRingArray& rings,
                       CWordArray& region, CArray<tagSURFACEPARA, tagSURFACEPARA>& surfaces,
                       CArray<C3DDPoint, C3DDPoint>& points2, double halfAngle, double maxDepth,
                       double tipOffset, double tolerance, int dropFirst) {
    EngineResult e;
    RunService(e, window, rings, region, surfaces, points2, halfAngle, maxDepth, tipOffset, tolerance);
    if (!dropFirst) {
        AppendEngine(path, pens, e, 0, 0);
    } else if (e.pens.GetSize() > 0) {
        // The service's counts add up to its points; the bound only keeps a bad count harmless.
        INT_PTR skip = std::min<INT_PTR>(INT_PTR(e.pens[0]), e.path.GetSize());
        AppendEngine(path, pens, e, skip, 1);
    }
    return e.depth;
}

int GetAngularPath(CWnd*, CArray<C3DDPoint, C3DDPoint>&, CDWordArray&, CWordArray&, int&, CRingArray&,
                   tagGRAVEKNIFEPARA&, double, double, double, double, int) {
    return 1;
}

void GetAngularPath(CWnd* window, CArray<C3DDPoint, C3DDPoint>& path, CDWordArray& pens, CWordArray& words,
                    CRingArray& rings, tagGRAVEKNIFEPARA& knife, double a, double b, double c, double d,
                    int e) {
    const int n = rings.GetRingNumbers();
    if (n < 1) return;
    CWordArray props;
    props.SetSize(0, 8);
    std::vector<int> holder(size_t(n), -1);
    GetPropInOut(rings, props, holder.data());
    int number = 1;
    CFigureArray figs;
    for (int i = 0; i < n; ++i) {
        if (i < props.GetSize() && (props[i] & 1)) continue;
        CRingArray one;
        rings.GetRing(figs, i);
        one.AddNewRing(figs);
        for (int j = 0; j < n; ++j)
            if (j != i && holder[size_t(j)] == i) {
                rings.GetRing(figs, j);
                one.AddNewRing(figs);
            }
        GetAngularPath(window, path, pens, words, number, one, knife, a, b, c, d, e);
        ++number;
    }
}

C3DDPoint GetPointAtDepth(C3DDPoint a, C3DDPoint b, double depth) {
    if (a.z > b.z) std::swap(a, b);
    const double dz = b.z - a.z;
    if (!(dz != 0)) return C3DDPoint(a.x, a.y, depth);
    const double t = (depth - a.z) / dz;
    return C3DDPoint(a.x - t * (a.x - b.x), a.y - t * (a.y - b.y), depth);
}

void ClipKeyPathByDepth(CArray<C3DDPoint, C3DDPoint>& path, CWordArray& counts,
                        CArray<tagKEYGRAVEPOINT, tagKEYGRAVEPOINT>& keys, int first, double depth) {
    const INT_PTR n = keys.GetSize();
    if (first < 0 || n - first < 2) return;
    // The key path, a connected joint key deeper than the depth going up through it and back.
    std::vector<C3DDPoint> t;
    t.reserve(size_t(n - first) + 16);
    for (INT_PTR i = first; i < n - 1; ++i) {
        const tagKEYGRAVEPOINT& k = keys[i];
        if (k.connect == 1 && k.kind == 1 && k.keyPoint.z > depth) {
            // A key at depth 0 is deeper only than a negative depth: no line down from its edge.
            const double s = k.keyPoint.z != 0 ? depth / k.keyPoint.z : 1.0;
            t.push_back(k.keyPoint);
            t.push_back(C3DDPoint(k.edgePoint.x + (k.keyPoint.x - k.edgePoint.x) * s,
                                  k.edgePoint.y + (k.keyPoint.y - k.edgePoint.y) * s, depth));
        }
        t.push_back(k.keyPoint);
    }
    t.push_back(keys[n - 1].keyPoint);

    // The runs at least as deep as the depth, each with its crossings of the depth.
    std::vector<C3DDPoint> run;
    const INT_PTR m = INT_PTR(t.size());
    INT_PTR i = 0;
    while (i < m) {
        if (!(t[size_t(i)].z >= depth)) {
            ++i;
            continue;
        }
        const INT_PTR start = i;
        while (i < m && t[size_t(i)].z >= depth)
            ++i;
        run.clear();
        if (start > 0) run.push_back(GetPointAtDepth(t[size_t(start - 1)], t[size_t(start)], depth));
        run.insert(run.end(), t.begin() + start, t.begin() + i);
        if (i < m) run.push_back(GetPointAtDepth(t[size_t(i - 1)], t[size_t(i)], depth));
        vbitentry::AppendRun(path, counts, run.data(), INT_PTR(run.size()));
    }
}
