/*
 * Rounds the corners of a chain of lines and curves in one pass. AutoSmoothFigArray makes a
 * working copy without tiny figures and with gaps closed, asks NeedSmoothCorner about each corner,
 * and has GetSmoothCornerFig trim both neighbours and fill the joint between them. A figure
 * trimmed at its start is carried on to the next corner, so later corners see what earlier ones
 * left.
 */
#include "ringcore/boolean/autosmooth.h"

#include <cmath>

#include "geombase/bezierbezier.h"
#include "geombase/lines.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/figurecross.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/glyphoutline.h"

namespace {

constexpr double kZero = 1e-5;
constexpr double kShortest = 0.001;
constexpr double kFlatten = 0.0254;

// The back leg of the corner at the end of fig, or its forward leg at its start.
CDPoint Leg(const tagFIGURE& fig, bool back) {
    // Both vectors point away from the corner; a curve uses its adjacent control point, which lies
    // on the Bezier's end tangent.
    if (back) return fig.type == FIGURE_LINE ? CDPoint(fig.P0) - fig.P3 : CDPoint(fig.P2) - fig.P3;
    return fig.type == FIGURE_LINE ? CDPoint(fig.P3) - fig.P0 : CDPoint(fig.P1) - fig.P0;
}

// The end of the joint's leg on a curve: the nearest point of its polyline to the corner that
// differs from it, walking back from the end (atEnd) or forward from the start.
CDPoint CurveLegEnd(const tagFIGURE& fig, CDPoint corner, bool atEnd) {
    CFigureArray one;
    one.Add(fig);
    CArray<CDPoint, CDPoint> pts;
    GetLinePointArray(pts, one, kFlatten, 1);
    const int n = int(pts.GetSize());
    if (n < 2) return atEnd ? CDPoint(fig.P0) : CDPoint(fig.P3);
    if (atEnd) {
        for (int i = n - 2; i >= 0; --i)
            if (pts[i] != corner) return pts[i];
        return pts[1];
    }
    for (int i = 1; i <= n - 2; ++i)
        if (pts[i] != corner) return pts[i];
    return pts[n - 2];
}

// The figure's curve cut to its part from t1 to t2, taken as a Bezier of its four points.
void CutCurve(tagFIGURE& fig, double t1, double t2) {
    CDPoint seg[4], part[4];
    GetBezierParas(fig, seg);
    GetSplitSpline(part, seg, t1, t2);
    for (int k = 0; k < 4; ++k)
        fig.SetPoint(k, part[k]);
}

// The copy is retyped so that the parameter is measured on the same four-point Bezier that
// CutCurve splits.
double ParaOn(const tagFIGURE& fig, CDPoint p) {
    tagFIGURE bezier = fig;
    bezier.type = FIGURE_BEZIER;
    return GetFigurePara(bezier, p);
}

void CopyAll(CFigureArray& out, const CFigureArray& in) {
    for (int i = 0; i < in.GetSizes(); ++i)
        out.Add(in[i]);
}

} // namespace

int NeedSmoothCorner(tagFIGURE& current, tagFIGURE& next, double angle, double shortest) {
    if (GetDistPtToPt(current.P0, current.P3) < shortest || GetDistPtToPt(next.P3, next.P0) < shortest)
        return 0;
    const CDPoint back = Leg(current, true), forward = Leg(next, false);
    const double lb = back.GetLength(), lf = forward.GetLength();
    if (lb < shortest || lf < shortest) return 0;
    CDPoint foot;
    // With both legs at unit length, the line through their ends lies cos(half the opening) from
    // the corner, so a larger d means a sharper corner. At 90 degrees d is 0.707: an angle of 60
    // gives cos 30 = 0.866 and smooths it, an angle of 120 gives 0.5 and keeps it.
    const double d = GetDistPtToDefineLine(CDPoint(0, 0), back * (1 / lb), forward * (1 / lf), foot);
    // 1.4835298625 radians is 85 degrees, half of a 170 degree opening.
    if (d < std::cos(1.4835298625)) return 0;
    return std::cos(angle * 3.14159265 / 360) > d ? 1 : 0;
}

void GetSmoothCornerFig(tagFIGURE& joint, tagFIGURE& current, tagFIGURE& next, double size) {
    const CDPoint k = current.P3;
    // A line gives up at most a third of its present length per corner, so trimming both ends
    // still leaves a middle part.
    const CDPoint a = current.type == FIGURE_LINE ? (CDPoint(current.P0) + k * 2) * (1.0 / 3)
                                                  : CurveLegEnd(current, k, true);
    const CDPoint b =
        next.type == FIGURE_LINE ? (CDPoint(next.P0) * 2 + next.P3) * (1.0 / 3) : CurveLegEnd(next, k, false);
    CDPoint u1 = a - k, u2 = b - k;
    const double l1 = u1.GetLength(), l2 = u2.GetLength();
    double len;
    if (l1 > l2) {
        if (l1 >= kZero) u1 = u1 * (l2 / l1);
        len = l2;
    } else {
        if (l2 >= kZero) u2 = u2 * (l1 / l2);
        len = l1;
    }
    CDPoint foot;
    const double dist = GetDistPtToDefineLine(k, k + u1, k + u2, foot);
    if (dist > 2 * size && len >= kZero) {
        u1 = u1 * (2 * size / len);
        u2 = u2 * (2 * size / len);
    }
    const CDPoint quad[3] = {k + u1, k, k + u2};
    CDPoint cubic[4];
    GetSpline3Points(cubic, quad);
    joint = BezierFigure(cubic);
    if (current.type == FIGURE_LINE) {
        current.P3 = cubic[0];
    } else {
        CutCurve(current, 0, ParaOn(current, cubic[0]));
        // The cut end comes from a computed parameter, so it is set to the joint's own end to
        // leave no gap.
        current.P3 = cubic[0];
    }
    if (next.type == FIGURE_LINE) {
        next.P0 = cubic[3];
    } else {
        CutCurve(next, ParaOn(next, cubic[3]), 1);
        next.P0 = cubic[3];
    }
}

int AutoSmoothFigArray(CFigureArray& out, CFigureArray& in, double angle, double size) {
    const int n = in.GetSizes();
    if (n == 0) return 1;
    const bool closed = CDPoint(in[0].P0) == CDPoint(in[n - 1].P3);
    CFigureArray work;
    for (int i = 0; i < n; ++i) {
        const tagFIGURE f = in[i];
        if (GetDistPtToPt(f.P0, f.P3) > kZero) work.Add(f);
    }
    const int w = work.GetSizes();
    // A closed chain of one figure would be its own neighbour, and closeGap(0, 0) would move both
    // its ends to one point.
    if (w == 0 || (closed && w == 1) || !std::isfinite(size) || size < 0) {
        CopyAll(out, in);
        return 1;
    }
    // Needed before smoothing, because GetSmoothCornerFig takes the corner from current.P3 alone
    // and expects next to start there.
    auto closeGap = [&](int i, int j) {
        const CDPoint m = (CDPoint(work[i].P3) + work[j].P0) * 0.5;
        work.ElementAt(i).P3 = m;
        work.ElementAt(j).P0 = m;
    };
    for (int i = 0; i + 1 < w; ++i)
        closeGap(i, i + 1);
    if (closed) closeGap(w - 1, 0);

    const int base = out.GetSizes();
    tagFIGURE current = work[0], joint{};
    for (int i = 1; i < w; ++i) {
        tagFIGURE next = work[i];
        if (NeedSmoothCorner(current, next, angle, kShortest)) {
            GetSmoothCornerFig(joint, current, next, size);
            out.Add(current);
            out.Add(joint);
        } else {
            out.Add(current);
        }
        current = next;
    }
    if (closed) {
        // Read from out, not work, because its end may already be trimmed for the first joint;
        // here its start is trimmed and it goes back in place.
        tagFIGURE first = out[base];
        if (NeedSmoothCorner(current, first, angle, kShortest)) {
            GetSmoothCornerFig(joint, current, first, size);
            out.Add(current);
            out.Add(joint);
            out.SetAt(first, base);
        } else {
            out.Add(current);
        }
    } else {
        out.Add(current);
    }
    return 1;
}
