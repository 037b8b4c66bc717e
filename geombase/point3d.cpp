#include "geombase/point3d.h"

C3DDPoint C3DDPoint::GetRotate(double dx, double dy) const noexcept {
    double e = std::sqrt(dx * dx + dy * dy);
    // No direction to turn by: no caller passes one, and the division would give NaN.
    if (e == 0.0) return *this;
    double cs = dx / e;
    double sn = dy / e;
    return C3DDPoint(cs * x - sn * y, sn * x + cs * y, z);
}
