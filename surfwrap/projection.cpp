/*
 * Maps points of a flat W by H box onto five kinds of surface, by trigonometry or by intersecting
 * lines, and turns lines and cubic pieces into new cubics on the same surfaces. The point mappings
 * hold all the geometry; each line or piece mapping binds the surface values of one of them in a
 * lambda and hands it to a fitting helper, which samples it. Divisions by a box side go through
 * two small quotient helpers, which handle a side of length 0. No state is shared, so calls may
 * come in any order.
 */
#include "surfwrap/projection.h"

#include <cmath>

#include "surfwrap/bezierfit.h"

namespace {

// The quotients by a box side. A side of length 0 puts every point at its start (relative
// position 0): a quotient measured from the start, num = (distance from the start) * f, is then 0;
// one measured from the far end, num = (distance from the far end) * f, is then f.
double Over(double num, double den) {
    return den != 0 ? num / den : 0.0;
}

// f must be the value that num / den takes at the start of the side, where the distance from the
// far end is the whole side.
double OverFromEnd(double num, double den, double f) {
    return den != 0 ? num / den : f;
}

} // namespace

_answer FindBallXY(double x, double y, double W, double H, double R, double phi0, double phi1, double theta0,
                   double theta1) {
    const double phi = phi0 + Over((phi1 - phi0) * x, W);
    const double theta = theta0 + Over((theta1 - theta0) * y, H);
    return {R + R * std::sin(phi) * std::sin(theta), R + R * std::cos(theta)};
}

_answer FindCylXY(double x, double y, double W, double H, double R, double H2, double A) {
    // The angle falls as x grows. With A = pi it runs from pi at x = 0 (X = 0) to 0 at x = W (X =
    // 2R). The second term centres a smaller arc: A = pi/2 runs from 3pi/4 to pi/4.
    const double t = OverFromEnd((W - x) * A, W, A) + (SURF_PI - A) / 2;
    return {R * (std::cos(t) + 1), R * std::sin(t) + Over(y * H2, H)};
}

_answer FindRingXY(double x, double y, double W, double H, double theta0, double theta1, double R1,
                   double R2) {
    const double s = R1 < R2 ? -1.0 : 1.0;
    const double theta = theta0 + Over((theta1 - theta0) * s * x, W);
    // The centre stays at R1 even when R2 is larger, so coordinates can be negative: R1 = 10 and
    // R2 = 20 can reach 10 - 20 = -10 on the edge y = H.
    const double rho = R2 + OverFromEnd((R1 - R2) * (H - y), H, R1 - R2);
    return {R1 + rho * std::cos(theta), R1 + rho * std::sin(theta)};
}

_answer FindYTXY(double x, double y, double alpha, double H2, double D, double W, double H, double A) {
    // This arc is not centred as the cylinder's is: it runs from A at x = 0 to 0 at x = W,
    // whatever A is.
    const double theta = OverFromEnd((W - x) * A, W, A);
    const double r = Over(y * H2, H);
    const double ta = std::tan(alpha);
    const double rho = ta * (r + D);
    return {rho * std::cos(theta) + ta * (H2 + D), r + rho * std::sin(theta)};
}

_answer FindYTXY2(double x, double y, double alpha, double H2, double D, double W, double H) {
    return FindYTXY(x, y, alpha, H2, D, W, H, SURF_PI);
}

_answer FindTSXY(double x, double y, double W, double H, _dian P0, _dian P1, _dian P2, _dian P3) {
    const _answer p0{P0.x, P0.y}, p1{P1.x, P1.y}, p2{P2.x, P2.y}, p3{P3.x, P3.y};
    int v1ok = 0, v2ok = 0, ok = 0;
    _answer v1 = IntersectTwoLines(p0, p1, p3, p2, v1ok);
    _answer v2 = IntersectTwoLines(p0, p3, p1, p2, v2ok);
    // Positions are measured along the horizontal and the vertical through P0. dx ends where side
    // P3-P2 crosses that horizontal, so x = W gives a line along that side; dy does the same with
    // P1-P2.
    const double dx = IntersectTwoLines(p3, p2, p0, {p0.x + 100, p0.y}, ok).x - p0.x;
    const double dy = IntersectTwoLines(p1, p2, p0, {p0.x, p0.y + 100}, ok).y - p0.y;
    const double px = p0.x + Over(dx * x, W);
    const double py = p0.y + Over(dy * y, H);
    // Parallel sides: the lines of that family run parallel to the sides. Only when a side has
    // no direction of its own do they fall back to the vertical or horizontal.
    if (!v1ok) {
        const double sx = p1.x - p0.x, sy = p1.y - p0.y;
        v1 = (std::fabs(sx) < 0.00001 && std::fabs(sy) < 0.00001) ? _answer{px, p0.y + 100}
                                                                  : _answer{px + sx, p0.y + sy};
    }
    if (!v2ok) {
        const double sx = p3.x - p0.x, sy = p3.y - p0.y;
        v2 = (std::fabs(sx) < 0.00001 && std::fabs(sy) < 0.00001) ? _answer{p0.x + 100, py}
                                                                  : _answer{p0.x + sx, py + sy};
    }
    // With corners (0, 0), (0, 100), (100, 50), (100, 0) and W = H = 100, the point (50, 100) has
    // px = 50 and py = 100. v1 falls back to (50, 100), v2 is (200, 0), and the lines cross at
    // (50, 75), on side P1-P2.
    return IntersectTwoLines({px, p0.y}, v1, {p0.x, py}, v2, ok);
}

// The end points are box coordinates, not surface ones. Between the sampled points the cubic only
// approximates the true path, so a long line over a strong curve fits better when split first.
_Bezier GetBallLine(double x0, double y0, double x1, double y1, double W, double H, double R, double phi0,
                    double phi1, double theta0, double theta1) {
    return MapLineThrough(x0, y0, x1, y1, [&](double x, double y) {
        return FindBallXY(x, y, W, H, R, phi0, phi1, theta0, theta1);
    });
}

_Bezier GetCylLine(double x0, double y0, double x1, double y1, double W, double H, double R, double H2,
                   double A) {
    return MapLineThrough(x0, y0, x1, y1,
                          [&](double x, double y) { return FindCylXY(x, y, W, H, R, H2, A); });
}

_Bezier GetRingLine(double x0, double y0, double x1, double y1, double W, double H, double theta0,
                    double theta1, double R1, double R2) {
    return MapLineThrough(x0, y0, x1, y1,
                          [&](double x, double y) { return FindRingXY(x, y, W, H, theta0, theta1, R1, R2); });
}

_Bezier GetYTLine(double x0, double y0, double x1, double y1, double alpha, double H2, double D, double W,
                  double H, double A) {
    return MapLineThrough(x0, y0, x1, y1,
                          [&](double x, double y) { return FindYTXY(x, y, alpha, H2, D, W, H, A); });
}

_Bezier GetTSLine(double x0, double y0, double x1, double y1, double W, double H, _dian P0, _dian P1,
                  _dian P2, _dian P3) {
    return MapLineThrough(x0, y0, x1, y1,
                          [&](double x, double y) { return FindTSXY(x, y, W, H, P0, P1, P2, P3); });
}

// The piece is sampled because the mapping is not linear: moving its control points through
// FindBallXY would not give the image of the curve.
_Bezier GetBallBezier(_Bezier piece, double W, double H, double R, double phi0, double phi1, double theta0,
                      double theta1) {
    return MapBezierThrough(
        piece, [&](double x, double y) { return FindBallXY(x, y, W, H, R, phi0, phi1, theta0, theta1); });
}

_Bezier GetCylBezier(_Bezier piece, double W, double H, double R, double H2, double A) {
    return MapBezierThrough(piece, [&](double x, double y) { return FindCylXY(x, y, W, H, R, H2, A); });
}

_Bezier GetRingBezier(_Bezier piece, double W, double H, double theta0, double theta1, double R1, double R2) {
    return MapBezierThrough(
        piece, [&](double x, double y) { return FindRingXY(x, y, W, H, theta0, theta1, R1, R2); });
}

_Bezier GetYTBezier(_Bezier piece, double alpha, double H2, double D, double W, double H, double A) {
    return MapBezierThrough(piece, [&](double x, double y) { return FindYTXY(x, y, alpha, H2, D, W, H, A); });
}

_Bezier GetTSBezier(_Bezier piece, double W, double H, _dian P0, _dian P1, _dian P2, _dian P3) {
    return MapBezierThrough(piece, [&](double x, double y) { return FindTSXY(x, y, W, H, P0, P1, P2, P3); });
}
