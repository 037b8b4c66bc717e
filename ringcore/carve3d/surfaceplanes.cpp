// Plane of three points, common piece of collinear segments, line of two planes.
#include "ringcore/carve3d/surfaceplanes.h"

#include <cmath>

#include "geombase/constants.h"

// The order of the points sets the side the normal faces: (0,0,2), (3,0,2), (0,5,2) give the
// normal (0,0,1) and d = -2, and swapping the last two turns both signs. Equal or collinear points
// would divide by zero.
void GetPlateParaBy3Pass(double* plane, C3DDPoint* p) {
    C3DDPoint u = p[1] - p[0], v = p[2] - p[0];
    u = u * (1.0 / u.GetLength());
    v = v * (1.0 / v.GetLength());
    C3DDPoint n(u.y * v.z - v.y * u.z, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x);
    n = n * (1.0 / n.GetLength());
    plane[0] = n.x;
    plane[1] = n.y;
    plane[2] = n.z;
    auto dot = [&](const C3DDPoint& q) { return n.x * q.x + n.y * q.y + n.z * q.z; };
    plane[3] = -(dot(p[0]) + dot(p[1]) + dot(p[2])) / 3.0;
}

int GetLineComm(CDPoint& r1, CDPoint& r2, CDPoint a1, CDPoint a2, CDPoint b1, CDPoint b2) {
    bool useY = std::fabs(a1.x - a2.x) < std::fabs(a1.y - a2.y);
    auto k = [useY](const CDPoint& p) { return useY ? p.y : p.x; };
    // Turns b to run the same way as a, which the tests below rely on. With a from 0 to 10 and b
    // from 14 to 6, b becomes 6 to 14, r1 is b1 at 6 and r2 is a2 at 10.
    if ((k(a2) - k(a1)) * (k(b2) - k(b1)) < GEOM_EPS) {
        CDPoint t = b1;
        b1 = b2;
        b2 = t;
    }
    if ((k(b1) - k(a1)) * (k(a2) - k(b1)) > -GEOM_EPS)
        r1 = b1;
    else if ((k(a1) - k(b1)) * (k(b2) - k(a1)) > -GEOM_EPS)
        r1 = a1;
    else
        return 0;
    if ((k(b2) - k(a1)) * (k(a2) - k(b2)) > -GEOM_EPS)
        r2 = b2;
    else if ((k(a2) - k(b1)) * (k(b2) - k(a2)) > -GEOM_EPS)
        r2 = a2;
    else
        return 0;
    // Segments that only touch pass the tests above, since the tolerance admits a zero product,
    // and are turned down here.
    return r1 == r2 ? 0 : 1;
}

int GetPlateIntersectLine(C3DDPoint& point, C3DDPoint& direction, double* p1, double* p2, double z1,
                          double z2, CDRect range) {
    double a1 = p1[0], b1 = p1[1], c1 = p1[2], d1 = p1[3];
    double a2 = p2[0], b2 = p2[1], c2 = p2[2], d2 = p2[3];
    C3DDPoint q[2];
    double det = a1 * b2 - b1 * a2;
    if (std::fabs(det) >= GEOM_EPS) {
        double zs[2] = {z1, z2};
        for (int i = 0; i < 2; ++i) {
            double z = zs[i];
            q[i] = C3DDPoint(-((z * c1 + d1) * b2 - (z * c2 + d2) * b1) / det,
                             ((z * c1 + d1) * a2 - (z * c2 + d2) * a1) / det, z);
        }
    } else if (std::fabs(det = a1 * c2 - c1 * a2) >= GEOM_EPS) {
        // The condition above has given det a new value, the one needed here. The line lies at one
        // depth, so y across the range tells the two points apart.
        double z = (a2 * d1 - a1 * d2) / det;
        double ys[2] = {range.top, range.bottom};
        // A range with no height still needs two distinct points, or direction would be zero: 7
        // and 7 become 7 and 8.
        if (std::fabs(ys[1] - ys[0]) < GEOM_EPS) ys[1] = ys[0] + 1.0;
        for (int i = 0; i < 2; ++i) {
            double y = ys[i], x = 0.0;
            if (std::fabs(a1) > GEOM_EPS)
                x = -(z * c1 + y * b1 + d1) / a1;
            else if (std::fabs(a2) > GEOM_EPS)
                x = -(z * c2 + y * b2 + d2) / a2;
            q[i] = C3DDPoint(x, y, z);
        }
    } else {
        det = b1 * c2 - c1 * b2;
        if (std::fabs(det) < GEOM_EPS) return 0;
        double z = (b2 * d1 - b1 * d2) / det;
        double xs[2] = {range.left, range.right};
        if (std::fabs(xs[1] - xs[0]) < GEOM_EPS) xs[1] = xs[0] + 1.0;
        for (int i = 0; i < 2; ++i) {
            double x = xs[i], y = 0.0;
            if (std::fabs(b1) > GEOM_EPS)
                y = -(z * c1 + x * a1 + d1) / b1;
            else if (std::fabs(b2) > GEOM_EPS)
                y = -(z * c2 + x * a2 + d2) / b2;
            q[i] = C3DDPoint(x, y, z);
        }
    }
    point = q[0];
    direction = q[1] - q[0];
    return 1;
}
