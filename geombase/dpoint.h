// Points, sizes and vectors in doubles: the coordinate vocabulary of the whole suite.
//
// Angles are radians from +x in the sense in which atan2(y, x) grows; rotating by +theta maps
// (x, y) to (x cos - y sin, x sin + y cos). All three classes share the two-double layout, have
// no virtual functions and are trivially copyable, so they travel by value.
#pragma once

#include <cmath>
#include <cstddef>
#include <type_traits>

#include "geombase/constants.h"
#include "platform/base/wintypes.h"

struct tagDPOINT {
    double x;
    double y;
};

struct tagDSIZE {
    double cx;
    double cy;
};

struct tagDRECT;
class CDRect;
class CMatric;
class CDSize;

// A position in model millimetres.
class CDPoint : public tagDPOINT {
public:
    CDPoint() noexcept : tagDPOINT{0.0, 0.0} {}
    CDPoint(double x0, double y0) noexcept : tagDPOINT{x0, y0} {}
    CDPoint(const tagDPOINT& p) noexcept : tagDPOINT{p.x, p.y} {}
    explicit CDPoint(const tagDSIZE& s) noexcept : tagDPOINT{s.cx, s.cy} {}
    CDPoint(const tagPOINT& p) noexcept : tagDPOINT{double(p.x), double(p.y)} {}
    CDPoint(const CDPoint&) = default;
    CDPoint& operator=(const CDPoint&) = default;
    void operator=(const tagDPOINT& p) noexcept {
        x = p.x;
        y = p.y;
    }

    void operator+=(const tagDPOINT& p) noexcept {
        x += p.x;
        y += p.y;
    }
    void operator+=(const tagDSIZE& s) noexcept {
        x += s.cx;
        y += s.cy;
    }
    void Offset(double dx, double dy) noexcept {
        x += dx;
        y += dy;
    }
    void Offset(const tagDSIZE& s) noexcept {
        x += s.cx;
        y += s.cy;
    }
    void operator-=(const tagDPOINT& p) noexcept {
        x -= p.x;
        y -= p.y;
    }
    void operator-=(const tagDSIZE& s) noexcept {
        x -= s.cx;
        y -= s.cy;
    }

    CDPoint operator+(const tagDSIZE& s) const noexcept { return CDPoint(x + s.cx, y + s.cy); }
    CDPoint operator-(const tagDSIZE& s) const noexcept { return CDPoint(x - s.cx, y - s.cy); }
    CDPoint operator+(const tagDPOINT& p) const noexcept { return CDPoint(x + p.x, y + p.y); }
    CDPoint operator-(const tagDPOINT& p) const noexcept { return CDPoint(x - p.x, y - p.y); }
    CDPoint operator-() const noexcept { return CDPoint(-x, -y); }

    // The rectangle with all four sides moved by +(x, y) or -(x, y).
    CDRect operator+(const tagDRECT* r) const noexcept;
    CDRect operator-(const tagDRECT* r) const noexcept;

    CDPoint operator*(double s) const noexcept { return CDPoint(s * x, s * y); }
    void operator*=(double s) noexcept {
        x = s * x;
        y = s * y;
    }
    // The point unchanged when |s| < 1e-5.
    CDPoint operator/(double s) const noexcept {
        if (std::fabs(s) < GEOM_EPS) return *this;
        return CDPoint(x / s, y / s);
    }
    // No divisor test.
    void operator/=(double s) noexcept {
        x /= s;
        y /= s;
    }

    // Complex product and quotient, the point read as x + iy; the quotient leaves the point
    // unchanged when |q|^2 < 1e-5.
    CDPoint operator*(const tagDPOINT& q) const noexcept {
        return CDPoint(x * q.x - y * q.y, x * q.y + y * q.x);
    }
    void operator*=(const tagDPOINT& q) noexcept { *this = *this * q; }
    CDPoint operator/(const tagDPOINT& q) const noexcept;
    void operator/=(const tagDPOINT& q) noexcept { *this = *this / q; }

    // The row vector [x y 1] times the matrix; the third column is not read.
    CDPoint operator*(const CMatric& m) const noexcept;
    void operator*=(const CMatric& m) noexcept;

    // Within 1e-4 per coordinate.
    int operator==(const CDPoint& p) const noexcept {
        return std::fabs(x - p.x) < GEOM_POINT_EPS && std::fabs(y - p.y) < GEOM_POINT_EPS;
    }
    int operator!=(const CDPoint& p) const noexcept { return !(*this == p); }
    // A different rule from the pair above: |dx| + |dy| > 1e-5.
    int operator!=(const tagDPOINT& p) const noexcept {
        return std::fabs(x - p.x) + std::fabs(y - p.y) > GEOM_EPS;
    }

    double GetLength() const noexcept { return std::sqrt(x * x + y * y); }
    // Polar angle in [-1e-5, 6.2831853); 0 for a null vector.
    double GetAngle() const noexcept;
    // Signed angle from q to this vector, in [-pi, pi].
    double GetIncludeAngle(const CDPoint& q) const noexcept;
    // | |x q.y| - |y q.x| | < 1e-5: ignores the signs (parallel, anti-parallel or mirrored).
    int IsSameDirection(const tagDPOINT& q) const noexcept;
    // Rotation by theta with exact results within 1e-5 of the quarter turns.
    CDPoint GetRotate(double theta) const noexcept;
};

// A rotation by theta exactly as CDPoint::GetRotate applies it, with its cosine and sine found
// once for many points.
class CDTurn {
public:
    explicit CDTurn(double theta) noexcept;
    // The same turn with c = cos theta and s = sin theta known.
    CDTurn(double theta, double c, double s) noexcept;
    // The turn by -theta, from the same cosine and sine where it needs them.
    CDTurn Reversed() const noexcept;
    CDPoint operator()(const CDPoint& p) const noexcept;

private:
    enum Kind { kGeneral, kQuarter, kHalf, kBackQuarter, kNone };
    static Kind KindOf(double theta) noexcept;
    double theta_;
    Kind kind_;
    bool trig_ = false;
    double c_ = 1, s_ = 0;
};

// An extent in model millimetres.
class CDSize : public tagDSIZE {
public:
    CDSize() noexcept : tagDSIZE{0.0, 0.0} {}
    // Also the integer form: two ints convert exactly.
    CDSize(double cx0, double cy0) noexcept : tagDSIZE{cx0, cy0} {}
    CDSize(const tagDSIZE& s) noexcept : tagDSIZE{s.cx, s.cy} {}
    explicit CDSize(const tagDPOINT& p) noexcept : tagDSIZE{p.x, p.y} {}
    CDSize(const tagPOINT& p) noexcept : tagDSIZE{double(p.x), double(p.y)} {}
    CDSize(const CDSize&) = default;
    CDSize& operator=(const CDSize&) = default;

    void operator+=(const tagDSIZE& s) noexcept {
        cx += s.cx;
        cy += s.cy;
    }
    void operator-=(const tagDSIZE& s) noexcept {
        cx -= s.cx;
        cy -= s.cy;
    }
    CDSize operator+(const tagDSIZE& s) const noexcept { return CDSize(cx + s.cx, cy + s.cy); }
    CDSize operator-(const tagDSIZE& s) const noexcept { return CDSize(cx - s.cx, cy - s.cy); }
    CDSize operator-() const noexcept { return CDSize(-cx, -cy); }

    // Within 1e-5 per component.
    int operator==(const CDSize& s) const noexcept {
        return std::fabs(cx - s.cx) < GEOM_EPS && std::fabs(cy - s.cy) < GEOM_EPS;
    }
    int operator!=(const CDSize& s) const noexcept { return !(*this == s); }
};

// A direction or displacement. Null means |x| < 1e-5 and |y| < 1e-5.
class CDVector : public tagDPOINT {
public:
    CDVector() noexcept : tagDPOINT{0.0, 0.0} {}
    CDVector(double x0, double y0) noexcept : tagDPOINT{x0, y0} {}
    CDVector(const tagPOINT& p) noexcept : tagDPOINT{double(p.x), double(p.y)} {}
    // to - from.
    CDVector(const CDPoint& from, const CDPoint& to) noexcept : tagDPOINT{to.x - from.x, to.y - from.y} {}
    CDVector(const CDVector&) = default;
    CDVector& operator=(const CDVector&) = default;

    void operator+=(const CDVector& v) noexcept {
        x += v.x;
        y += v.y;
    }
    void Offset(double dx, double dy) noexcept {
        x += dx;
        y += dy;
    }
    void Offset(const CDPoint& p) noexcept {
        x += p.x;
        y += p.y;
    }
    void operator-=(const CDVector& v) noexcept {
        x -= v.x;
        y -= v.y;
    }
    CDVector operator+(const CDVector& v) const noexcept { return CDVector(x + v.x, y + v.y); }
    CDVector operator-(const CDVector& v) const noexcept { return CDVector(x - v.x, y - v.y); }
    CDVector operator-() const noexcept { return CDVector(-x, -y); }

    int operator==(const CDVector& v) const noexcept {
        return std::fabs(x - v.x) < GEOM_EPS && std::fabs(y - v.y) < GEOM_EPS;
    }
    int operator!=(const CDVector& v) const noexcept { return !(*this == v); }

    // Divides by the length and returns 1; 0 (unchanged) for a null vector.
    int Normalize() noexcept;
    int IsNull() const noexcept { return std::fabs(x) < GEOM_EPS && std::fabs(y) < GEOM_EPS; }

    // The three angle functions and the cosine return exactly 1e-5 for a degenerate pair
    // (|v|^2 |u|^2 < 1e-5), this vector being u and the argument v.
    // Cosine of the angle between u and v.
    double GetCosCounterClockWiseAngle(const CDVector& v) const noexcept;
    // The counter-clockwise turn that takes v onto u, in [0, 2pi).
    double GetCounterClockWiseAngle(const CDVector& v) const noexcept;
    // The unsigned angle between the vectors, in [0, pi].
    double GetMinAngle(const CDVector& v) const noexcept;
    // The signed angle from v to u, in [-pi, pi].
    double GetInternalAngle(const CDVector& v) const noexcept;

    // u = a/|a| + b/|b| (not normalised) and 1; 0 with u unchanged when a or b is null.
    int GetHalfAngleVector(const CDVector& a, const CDVector& b) noexcept;
    // out = u turned a quarter turn counter-clockwise and 1; 0 for a null u.
    int GetVerticalVector(CDVector& out) const noexcept;
    // Rotation by theta through sine and cosine (no exact cases).
    CDVector GetRotateVector(double theta) const noexcept;
    void RotateVector(double theta) noexcept { *this = GetRotateVector(theta); }
    // side = -1 when v lies counter-clockwise of u or parallel to it, else +1; returns 1, or 0
    // for a null u (side untouched).
    int GetNormalDirection(const CDVector& v, long& side) const noexcept;
};

static_assert(sizeof(tagDPOINT) == 16 && sizeof(tagDSIZE) == 16);
static_assert(sizeof(CDPoint) == 16 && sizeof(CDSize) == 16 && sizeof(CDVector) == 16);
static_assert(offsetof(tagDPOINT, y) == 8 && offsetof(tagDSIZE, cy) == 8);
static_assert(std::is_trivially_copyable_v<CDPoint> && std::is_trivially_copyable_v<CDSize> &&
              std::is_trivially_copyable_v<CDVector>);
static_assert(std::is_standard_layout_v<CDPoint> && std::is_standard_layout_v<CDVector>);
