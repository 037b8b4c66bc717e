#include "ringcore/model/figureconstruct.h"

#include <cmath>

#include "geombase/arcbezier.h"
#include "geombase/clip.h"
#include "geombase/ellipse.h"
#include "geombase/outline.h"
#include "ringcore/model/figurebuild.h"

namespace {

constexpr double kPi = 3.14159265;
constexpr double k2Pi = 6.2831853;

double ClampAngle(double angle) {
    return angle < -k2Pi ? -k2Pi : (angle > k2Pi ? k2Pi : angle);
}

// The ellipse (centre, a, b, angle) and its arc figures. Quarter points turn with plain cosine
// and sine; the focus and the local frame turn exactly at the quarter turns.
struct QuarterEllipse {
    CDPoint centre;
    double a, b, angle;

    CDPoint Turn(const CDPoint& local) const {
        const double c = std::cos(angle), s = std::sin(angle);
        return CDPoint(centre.x + local.x * c - local.y * s, centre.y + local.x * s + local.y * c);
    }
    // Quarter point k (0 to 3): the ends of the axes, counter-clockwise from the a axis.
    CDPoint Q(int k) const {
        const double t = (k % 4) * kPi / 2.0;
        return Turn(CDPoint(a * std::cos(t), b * std::sin(t)));
    }
    CDPoint Focus() const {
        if (a - b > 0.00001) return centre + CDPoint(std::sqrt(a * a - b * b), 0.0).GetRotate(angle);
        return centre;
    }
    tagFIGURE Arc(const CDPoint& from, const CDPoint& to) const {
        return ArcFigure(from, centre, Focus(), to, 1);
    }
};

bool UsableEllipse(double a, double b) {
    return a >= 0.00001 && b >= 0.00001 && a >= b;
}

} // namespace

int GetQuickArcPara(CDRect rect, int style, CDPoint& centre, double& radius, CDPoint& start, CDPoint& end) {
    const double mid = (rect.left + rect.right) / 2.0;
    CDPoint p[3];
    if (style == 0) {
        p[0] = CDPoint(rect.left, rect.bottom);
        p[1] = CDPoint(mid, rect.top);
        p[2] = CDPoint(rect.right, rect.bottom);
    } else {
        p[0] = CDPoint(rect.left, rect.top);
        p[1] = CDPoint(mid, rect.bottom);
        p[2] = CDPoint(rect.right, rect.top);
    }
    GetCircleCenterbyPassPoints(p, centre, radius);
    start = p[0];
    end = p[2];
    return IsRealInterPointOfCircleLine(p[1], centre, radius, start, end, 1);
}

void GetEllipseFigure(CFigureArray& figures, CDPoint centre, double a, double b, double angle) {
    if (!UsableEllipse(a, b)) return;
    const QuarterEllipse e{centre, a, b, ClampAngle(angle)};
    // Each quarter ends where the next begins; the last closes on the first start exactly.
    for (int i = 1; i <= 4; ++i)
        figures.Add(e.Arc(e.Q(i - 1), e.Q(i)));
}

int GetEArcFigure(CFigureArray& figures, CDPoint centre, double a, double b, double angle, CDPoint start,
                  CDPoint end) {
    if (!UsableEllipse(a, b)) return 0;
    angle = ClampAngle(angle);
    const QuarterEllipse e{centre, a, b, angle};
    CDPoint s, t;
    GetEArcRealPoint(s, centre, a, b, angle, start);
    GetEArcRealPoint(t, centre, a, b, angle, end);
    const CDPoint sLocal = (s - centre).GetRotate(-angle);
    const CDPoint tLocal = (t - centre).GetRotate(-angle);

    // The quadrant classifiers read the signed local points; the one-quadrant test compares
    // the folded first coordinates.
    CDPoint sFolded = sLocal, tFolded = tLocal;
    const int qs = GetEArcOrgStartPoint(sLocal, GetEArcOrgPoint(sFolded));
    const int qe = GetEArcOrgEndPoint(tLocal, GetEArcOrgPoint(tFolded));
    s = e.Turn(sLocal);
    t = e.Turn(tLocal);

    if (qs == qe && IsOnlyOneRegion(tFolded.x, sFolded.x, qs)) {
        figures.Add(e.Arc(s, t));
        return 1;
    }
    int count = 0;
    figures.Add(e.Arc(s, e.Q(qs + 1)));
    ++count;
    for (int k = (qs + 1) % 4; k != qe; k = (k + 1) % 4) {
        figures.Add(e.Arc(e.Q(k), e.Q(k + 1)));
        ++count;
    }
    figures.Add(e.Arc(e.Q(qe), t));
    return count + 1;
}

void GetSlantRect(CFigureArray& figures, const CDPoint& p1, const CDPoint& p2, double angle) {
    CDPoint c[4];
    GetSlantRectVertex(c, p1, p2, angle);
    figures.RemoveAll();
    for (int i = 0; i < 4; ++i)
        figures.Add(LineFigure(c[i], c[(i + 1) % 4]));
}

int GetSuitableBorder(CRingArray& rings, const CDRect& rect, const CDPoint& p1, const CDPoint& p2) {
    CDPoint c[4];
    if (std::fabs(p1.y - p2.y) <= 0.00001) {
        // The band above a horizontal line.
        const double y = p1.y;
        c[0] = CDPoint(rect.left - 2.0, y);
        c[1] = CDPoint(rect.right + 2.0, y);
        c[2] = CDPoint(rect.right + 2.0, rect.top - 5.0);
        c[3] = CDPoint(rect.left - 2.0, rect.top - 5.0);
    } else {
        // The part on the side of smaller x, between two heights beyond the rectangle.
        auto xAt = [&](double v) { return p1.x + (v - p1.y) * (p2.x - p1.x) / (p2.y - p1.y); };
        const double ya = rect.top - 2.0, yb = rect.bottom + 2.0;
        const double xa = xAt(ya), xb = xAt(yb);
        const double m = std::fmin(std::fmin(xa, xb), rect.left);
        c[0] = CDPoint(xa, ya);
        c[1] = CDPoint(xb, yb);
        c[2] = CDPoint(m - 5.0, yb);
        c[3] = CDPoint(m - 5.0, ya);
    }
    CFigureArray ring;
    for (int i = 0; i < 4; ++i)
        ring.Add(LineFigure(c[i], c[(i + 1) % 4]));
    rings.AddNewRing(ring);
    return 1;
}
