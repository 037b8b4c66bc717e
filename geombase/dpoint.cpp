/*
 * Implements point and vector arithmetic, rotation and angle measurement under the kernel's
 * tolerances. Point rotation goes through CDTurn, which sorts the angle into an exact quarter-turn
 * case or a general one and keeps cosine and sine for reuse. The vector angle functions share
 * AngleCosine, which rejects degenerate pairs, and three of them then use the sign of Cross to
 * tell the direction of turn.
 */
#include "geombase/dpoint.h"

#include <algorithm>

#include "geombase/drect.h"
#include "geombase/matric.h"

namespace {

// Rounding can push the cosine of nearly parallel vectors just outside [-1, 1]; acos of that
// would be NaN.
double ClampedAcos(double cs) {
    return std::acos(std::clamp(cs, -1.0, 1.0));
}

// The shared set-up of the CDVector angle functions: false for a degenerate pair.
bool AngleCosine(const CDVector& u, const CDVector& v, double& cs) {
    double p = (v.x * v.x + v.y * v.y) * (u.x * u.x + u.y * u.y);
    // The limit is on the product of squared lengths, so two vectors of length 0.05 (6.25e-6) are
    // already degenerate although neither is null.
    if (std::fabs(p) < GEOM_EPS) return false;
    cs = (v.x * u.x + v.y * u.y) / std::sqrt(p);
    return true;
}

// Positive when v lies counter-clockwise of u, zero when they are parallel or opposite.
double Cross(const CDVector& u, const CDVector& v) {
    return u.x * v.y - u.y * v.x;
}

} // namespace

CDRect CDPoint::operator+(const tagDRECT* r) const noexcept {
    CDRect out(r);
    out.OffsetRect(x, y);
    return out;
}

CDRect CDPoint::operator-(const tagDRECT* r) const noexcept {
    CDRect out(r);
    out.OffsetRect(-x, -y);
    return out;
}

CDPoint CDPoint::operator/(const tagDPOINT& q) const noexcept {
    double d = q.x * q.x + q.y * q.y;
    // d is a squared length, so divisors shorter than about 0.00316 leave the point unchanged.
    if (d < GEOM_EPS) return *this;
    return CDPoint((x * q.x + y * q.y) / d, (y * q.x - x * q.y) / d);
}

CDPoint CDPoint::operator*(const CMatric& m) const noexcept {
    return CDPoint(x * m.GetData(0, 0) + y * m.GetData(1, 0) + m.GetData(2, 0),
                   x * m.GetData(0, 1) + y * m.GetData(1, 1) + m.GetData(2, 1));
}

void CDPoint::operator*=(const CMatric& m) noexcept {
    *this = *this * m;
}

double CDPoint::GetAngle() const noexcept {
    if (std::fabs(x) < GEOM_EPS && std::fabs(y) < GEOM_EPS) return 0.0;
    double a = std::atan2(y, x);
    // Only angles clearly below zero are wrapped, so rounding just under the +x axis does not jump
    // to nearly 2pi. (1, -1) gives -0.785 + 6.283 = 5.498.
    if (a < -GEOM_EPS) return a + GEOM_2PI;
    return a;
}

double CDPoint::GetIncludeAngle(const CDPoint& q) const noexcept {
    double d = std::atan2(y, x) - std::atan2(q.y, q.x);
    // The difference of two atan2 values stays within 2pi either way, so one wrap is enough: 3 -
    // (-3) = 6 becomes -0.283.
    if (d < -GEOM_PI) d += GEOM_2PI;
    if (d > GEOM_PI) d -= GEOM_2PI;
    return d;
}

int CDPoint::IsSameDirection(const tagDPOINT& q) const noexcept {
    return std::fabs(std::fabs(x * q.y) - std::fabs(y * q.x)) < GEOM_EPS;
}

CDPoint CDPoint::GetRotate(double theta) const noexcept {
    return CDTurn(theta)(*this);
}

CDTurn::Kind CDTurn::KindOf(double theta) noexcept {
    if (std::fabs(theta - GEOM_HALF_PI) < GEOM_EPS) return kQuarter;
    if (std::fabs(theta - GEOM_PI) < GEOM_EPS) return kHalf;
    if (std::fabs(theta - GEOM_3HALF_PI) < GEOM_EPS) return kBackQuarter;
    if (std::fabs(theta + GEOM_HALF_PI) < GEOM_EPS) return kBackQuarter;
    if (std::fabs(theta) < GEOM_EPS) return kNone;
    if (std::fabs(theta - GEOM_PI - GEOM_PI) < GEOM_EPS) return kNone;
    return kGeneral;
}

// For the exact kinds c_ and s_ keep their defaults, which are not the turn's cosine and sine;
// trig_ stays false to mark that.
CDTurn::CDTurn(double theta) noexcept : theta_(theta), kind_(KindOf(theta)) {
    if (kind_ == kGeneral) {
        c_ = std::cos(theta);
        s_ = std::sin(theta);
        trig_ = true;
    }
}

CDTurn::CDTurn(double theta, double c, double s) noexcept
    : theta_(theta), kind_(KindOf(theta)), trig_(true), c_(c), s_(s) {}

CDTurn CDTurn::Reversed() const noexcept {
    // Without stored values the turn is rebuilt from the angle, because the reverse of an exact
    // kind may be general and need them.
    if (!trig_) return CDTurn(-theta_);
    CDTurn back = *this;
    back.theta_ = -theta_;
    // The kind cannot simply be mirrored: 3pi/2 is a back quarter, but -3pi/2 matches no exact
    // case and becomes general, using c_ and s_.
    back.kind_ = KindOf(-theta_);
    // cos is even and sin odd, to the last bit.
    back.s_ = -s_;
    return back;
}

CDPoint CDTurn::operator()(const CDPoint& p) const noexcept {
    switch (kind_) {
    case kQuarter:
        return CDPoint(-p.y, p.x);
    case kHalf:
        return CDPoint(-p.x, -p.y);
    case kBackQuarter:
        return CDPoint(p.y, -p.x);
    case kNone:
        return p;
    case kGeneral:
        break;
    }
    return CDPoint(p.x * c_ - p.y * s_, p.x * s_ + p.y * c_);
}

int CDVector::Normalize() noexcept {
    if (IsNull()) return 0;
    double len = std::sqrt(x * x + y * y);
    x /= len;
    y /= len;
    return 1;
}

double CDVector::GetCosCounterClockWiseAngle(const CDVector& v) const noexcept {
    double cs;
    if (!AngleCosine(*this, v, cs)) return GEOM_EPS;
    return cs;
}

double CDVector::GetCounterClockWiseAngle(const CDVector& v) const noexcept {
    double cs;
    if (!AngleCosine(*this, v, cs)) return GEOM_EPS;
    // Settles nearly parallel pairs (within about 0.0045 rad) before the cross product is asked;
    // otherwise a zero cross product would give 2pi instead of 0.
    if (std::fabs(cs - 1.0) < GEOM_EPS) return 0.0;
    if (std::fabs(cs + 1.0) < GEOM_EPS) return GEOM_PI;
    // For u = (1, 0) and v = (0, 1) the cross product is 1, so the result is 2pi - pi/2, about
    // 4.712.
    if (Cross(*this, v) >= 0.0) return GEOM_2PI - ClampedAcos(cs);
    return ClampedAcos(cs);
}

double CDVector::GetMinAngle(const CDVector& v) const noexcept {
    double cs;
    if (!AngleCosine(*this, v, cs)) return GEOM_EPS;
    double a = Cross(*this, v) >= 0.0 ? GEOM_2PI - ClampedAcos(cs) : ClampedAcos(cs);
    // Folds a turn beyond half a circle back, so the order of the two vectors does not matter.
    if (a > GEOM_PI) return GEOM_2PI - a;
    return a;
}

double CDVector::GetInternalAngle(const CDVector& v) const noexcept {
    double cs;
    if (!AngleCosine(*this, v, cs)) return GEOM_EPS;
    // Exactly opposite vectors have a zero cross product and so give -pi, not +pi.
    if (Cross(*this, v) >= 0.0) return -ClampedAcos(cs);
    return ClampedAcos(cs);
}

int CDVector::GetHalfAngleVector(const CDVector& a, const CDVector& b) noexcept {
    if (a.IsNull() || b.IsNull()) return 0;
    double la = std::sqrt(a.x * a.x + a.y * a.y);
    double lb = std::sqrt(b.x * b.x + b.y * b.y);
    // Unit vectors are summed so that length carries no weight: (3, 0) and (0, 4) give (1, 1).
    // Opposite directions cancel to a null vector, still with return value 1.
    x = a.x / la + b.x / lb;
    y = a.y / la + b.y / lb;
    return 1;
}

int CDVector::GetVerticalVector(CDVector& out) const noexcept {
    if (IsNull()) return 0;
    out = CDVector(-y, x);
    return 1;
}

CDVector CDVector::GetRotateVector(double theta) const noexcept {
    // Unlike GetRotate, a turn of (1, 0) by GEOM_HALF_PI leaves x at about 1.8e-9 rather than 0.
    double c = std::cos(theta);
    double s = std::sin(theta);
    return CDVector(x * c - y * s, y * c + x * s);
}

int CDVector::GetNormalDirection(const CDVector& v, long& side) const noexcept {
    if (IsNull()) return 0;
    side = Cross(*this, v) >= 0.0 ? -1 : 1;
    return 1;
}
