/*
 * Evaluates cubics, fits them through four points and intersects lines, working on plain values
 * without shared state. The piece versions apply the one-coordinate versions to x and y
 * separately.
 */
#include "surfwrap/bezierfit.h"

double GetBezierPoint(double p0, double p1, double p2, double p3, double t) {
    const double m = 1 - t;
    return m * (m * (m * p0 + 3 * t * p1) + 3 * t * t * p2) + t * t * t * p3;
}

_answer GetBezierPoint(const _Bezier& piece, double t) {
    return {GetBezierPoint(piece.x[0], piece.x[1], piece.x[2], piece.x[3], t),
            GetBezierPoint(piece.y[0], piece.y[1], piece.y[2], piece.y[3], t)};
}

// At t = 1/3 the weights are 8/27, 12/27, 6/27 and 1/27, which gives k = 4 c1 + 2 c2, and by
// symmetry f = 2 c1 + 4 c2. Values 0, 1, 2, 3 give k = 8, f = 10, so c1 = 1, c2 = 2.
void GetBezierThroughPoints(double q0, double q1, double q2, double q3, double& c1, double& c2) {
    const double k = 9 * q1 - (8.0 / 3.0) * q0 - (1.0 / 3.0) * q3;
    const double f = 9 * q2 - (1.0 / 3.0) * q0 - (8.0 / 3.0) * q3;
    c1 = (2 * k - f) / 6;
    c2 = (2 * f - k) / 6;
}

_Bezier GetBezierThroughPoints(const _answer& q0, const _answer& q1, const _answer& q2, const _answer& q3) {
    _Bezier b;
    b.x[0] = q0.x;
    b.y[0] = q0.y;
    GetBezierThroughPoints(q0.x, q1.x, q2.x, q3.x, b.x[1], b.x[2]);
    GetBezierThroughPoints(q0.y, q1.y, q2.y, q3.y, b.y[1], b.y[2]);
    b.x[3] = q3.x;
    b.y[3] = q3.y;
    return b;
}

_answer IntersectTwoLines(const _answer& a, const _answer& b, const _answer& e, const _answer& g,
                          int& valid) {
    const double abx = b.x - a.x, aby = b.y - a.y;
    const double egx = g.x - e.x, egy = g.y - e.y;
    const double r = egx * aby - egy * abx;
    const double s = (aby * (a.x - e.x) - abx * (a.y - e.y)) / r;
    // r grows with both segment lengths, so this limit depends on the coordinate scale as well as
    // the angle.
    valid = (r >= 0.00001 || r <= -0.00001) ? 1 : 0;
    return {e.x + s * egx, e.y + s * egy};
}
