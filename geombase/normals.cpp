#include "geombase/normals.h"

#include <cmath>

#include "geombase/constants.h"
#include "geombase/curverelation.h"
#include "geombase/intersect.h"
#include "geombase/polynomial.h"

namespace {

// Turns the points of out from the ellipse's own frame into the model; returns their number.
int FromEllipseFrame(CArray<CDPoint, CDPoint>& out, CDPoint centre, double theta) {
    int count = static_cast<int>(out.GetSize());
    for (int i = 0; i < count; ++i)
        out[i] = out[i].GetRotate(theta) + centre;
    return count;
}

} // namespace

int GetPointofVerticalLine(CDPoint& foot, CDPoint p, CDPoint a, CDPoint b) {
    CDPoint q(p.x + (b.y - a.y), p.y + (a.x - b.x));
    CIntersectArray crossing;
    if (GetPointsofLineLineIntersect(crossing, a, b, p, q) == 0) return 0;
    foot = crossing[0].point;
    return 1;
}

int GetPointofTangencyCircle(CArray<CDPoint, CDPoint>& out, CDPoint p, CDPoint centre, double r) {
    if (GetRelationOfPtCircle(p, centre, r) != -1) return 0;
    double dx = p.x - centre.x;
    double dy = p.y - centre.y;
    double d = std::sqrt(dx * dx + dy * dy);
    double t = std::sqrt(std::fabs(d * d - r * r));
    // The touching points lie on the circle about p through them.
    CIntersectArray crossing;
    int n = GetPointsofCircleCircleIntersect(crossing, centre, r, p, t);
    if (n == 4) return 0;
    ResetResultArray(out, 2);
    for (int i = 0; i < n; ++i)
        out.Add(crossing[i].point);
    return n;
}

int GetPointofNormalCircle(CArray<CDPoint, CDPoint>& out, CDPoint p, CDPoint centre, double r) {
    double dx = p.x - centre.x;
    double dy = p.y - centre.y;
    if (std::fabs(std::sqrt(dx * dx + dy * dy) - r) < GEOM_EPS) return 0;
    CIntersectArray crossing;
    int n = GetPointsofLineCircleIntersect(crossing, p, centre, centre, r);
    ResetResultArray(out, 2);
    for (int i = 0; i < n; ++i)
        out.Add(crossing[i].point);
    return n;
}

int GetPointofTangencyEllipse(CArray<CDPoint, CDPoint>& out, CDPoint p, CDPoint centre, double a, double b,
                              double theta) {
    ResetResultArray(out, -1);
    CDPoint lp = (p - centre).GetRotate(-theta);
    double aa = a * a;
    double bb = b * b;
    if (std::fabs(lp.y) > GEOM_EPS) {
        // The touching points lie on the polar line of p.
        double roots[2];
        int n = GetRealAnswerOfTwoTimeEquation(lp.x * lp.x * bb + aa * lp.y * lp.y, -2 * aa * bb * lp.x,
                                               aa * aa * (bb - lp.y * lp.y), roots);
        for (int i = 0; i < n; ++i)
            out.Add(CDPoint(roots[i], (1 - lp.x * roots[i] / aa) * bb / lp.y));
    } else {
        // p on the ellipse's own x axis; a point inside has no tangent.
        if (std::fabs(lp.x) < a) return 0;
        double x = aa / lp.x;
        double y = b * std::sqrt(std::fabs(1 - aa / (lp.x * lp.x)));
        out.Add(CDPoint(x, y));
        out.Add(CDPoint(x, -y));
    }
    return FromEllipseFrame(out, centre, theta);
}

int GetPointofNormalEllipse(CArray<CDPoint, CDPoint>& out, CDPoint p, CDPoint centre, double a, double b,
                            double theta) {
    ResetResultArray(out, -1);
    CDPoint lp = (p - centre).GetRotate(-theta);
    double aa = a * a;
    double bb = b * b;
    double k = aa - bb;
    double kk = k * k;

    // A point (x, y) of the ellipse whose normal passes through lp: a^2 px y = x (k y + b^2 py);
    // with x eliminated, a quartic in y.
    double c3 = 2 * bb * k * lp.y;
    double c2 = bb * (aa * lp.x * lp.x + bb * lp.y * lp.y - kk);
    double c1 = -2 * bb * bb * k * lp.y;
    double c0 = -bb * bb * bb * lp.y * lp.y;
    double roots[4];
    int n = SolveQuarticOrCubic(kk, c3, c2, c1, c0, roots);

    // For a nearly circular ellipse k^2 is tiny and the cubic left by dropping y^4 is badly
    // conditioned: its closed-form roots can be off by 1e-5 and then fail the foot test below.
    // A few Newton steps on the whole quartic make them accurate.
    double quartic[5] = {kk, c3, c2, c1, c0};
    for (int i = 0; i < n; ++i) {
        double y = PolishQuarticRoot(quartic, roots[i]);
        if (std::fabs(y) > b) continue;
        double x = std::sqrt(std::fabs((1 - y * y / bb) * aa));
        for (double cand : {x, -x}) {
            if (std::fabs(((k * y + bb * lp.y) * cand - aa * lp.x * y) / (aa * bb)) < GEOM_EPS)
                out.Add(CDPoint(cand, y));
        }
    }
    return FromEllipseFrame(out, centre, theta);
}
