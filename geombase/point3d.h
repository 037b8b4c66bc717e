// Points with a depth (x, y in model millimetres, z the depth or height) and the same point
// carrying a fourth value w (a feed, for example) through the arithmetic.
//
// Both compare at 1e-5 per coordinate; CV3DDPoint never compares or divides by w.
#pragma once

#include <cmath>
#include <cstddef>
#include <type_traits>

#include "geombase/constants.h"

class C3DDPoint {
public:
    C3DDPoint() noexcept : x(0.0), y(0.0), z(0.0) {}
    C3DDPoint(double x0, double y0, double z0) noexcept : x(x0), y(y0), z(z0) {}
    C3DDPoint(const C3DDPoint&) = default;
    C3DDPoint& operator=(const C3DDPoint&) = default;

    void Offset(double dx, double dy, double dz) noexcept {
        x += dx;
        y += dy;
        z += dz;
    }
    void operator+=(const C3DDPoint& p) noexcept { Offset(p.x, p.y, p.z); }
    void operator-=(const C3DDPoint& p) noexcept {
        x -= p.x;
        y -= p.y;
        z -= p.z;
    }
    C3DDPoint operator+(const C3DDPoint& p) const noexcept { return C3DDPoint(x + p.x, y + p.y, z + p.z); }
    C3DDPoint operator-(const C3DDPoint& p) const noexcept { return C3DDPoint(x - p.x, y - p.y, z - p.z); }
    C3DDPoint operator-() const noexcept { return C3DDPoint(-x, -y, -z); }

    int operator==(const C3DDPoint& p) const noexcept {
        return std::fabs(x - p.x) < GEOM_EPS && std::fabs(y - p.y) < GEOM_EPS &&
               std::fabs(z - p.z) < GEOM_EPS;
    }
    int operator!=(const C3DDPoint& p) const noexcept { return !(*this == p); }

    C3DDPoint operator*(double s) const noexcept { return C3DDPoint(s * x, s * y, s * z); }
    void operator*=(double s) noexcept {
        x = s * x;
        y = s * y;
        z = s * z;
    }
    // The point unchanged when |s| < 1e-5.
    C3DDPoint operator/(double s) const noexcept {
        if (std::fabs(s) < GEOM_EPS) return *this;
        return C3DDPoint(x / s, y / s, z / s);
    }
    // No divisor test.
    void operator/=(double s) noexcept {
        x /= s;
        y /= s;
        z /= s;
    }

    double GetLength() const noexcept { return std::sqrt(x * x + y * y + z * z); }
    // Turned about the z axis by the angle of the direction (dx, dy), without computing the
    // angle. A zero direction leaves the point unchanged.
    C3DDPoint GetRotate(double dx, double dy) const noexcept;

    double x;
    double y;
    double z;
};

class CV3DDPoint : public C3DDPoint {
public:
    CV3DDPoint() noexcept : w(0.0) {}
    CV3DDPoint(double x0, double y0, double z0) noexcept : C3DDPoint(x0, y0, z0), w(0.0) {}
    CV3DDPoint(const C3DDPoint& p) noexcept : C3DDPoint(p), w(0.0) {}
    CV3DDPoint(double x0, double y0, double z0, double w0) noexcept : C3DDPoint(x0, y0, z0), w(w0) {}
    CV3DDPoint(const C3DDPoint& p, double w0) noexcept : C3DDPoint(p), w(w0) {}
    CV3DDPoint(const CV3DDPoint&) = default;
    CV3DDPoint& operator=(const CV3DDPoint&) = default;
    // x, y, z copied, w set to 0.
    CV3DDPoint& operator=(const C3DDPoint& p) noexcept {
        x = p.x;
        y = p.y;
        z = p.z;
        w = 0.0;
        return *this;
    }

    // w is not compared.
    int operator==(const CV3DDPoint& p) const noexcept { return C3DDPoint::operator==(p); }
    int operator!=(const CV3DDPoint& p) const noexcept { return !(*this == p); }

    // x, y, z change; w stays.
    void operator+=(const CV3DDPoint& p) noexcept { C3DDPoint::operator+=(p); }
    void operator-=(const CV3DDPoint& p) noexcept { C3DDPoint::operator-=(p); }
    // The result keeps this point's w.
    CV3DDPoint operator+(const CV3DDPoint& p) const noexcept {
        return CV3DDPoint(x + p.x, y + p.y, z + p.z, w);
    }
    CV3DDPoint operator-(const CV3DDPoint& p) const noexcept {
        return CV3DDPoint(x - p.x, y - p.y, z - p.z, w);
    }
    // w = 0.
    CV3DDPoint operator-() const noexcept { return CV3DDPoint(-x, -y, -z); }
    CV3DDPoint operator*(double s) const noexcept { return CV3DDPoint(s * x, s * y, s * z, w); }
    // Drops w; (x, y, z) unchanged when |s| < 1e-5.
    C3DDPoint operator/(double s) const noexcept { return C3DDPoint::operator/(s); }

    // As C3DDPoint::GetRotate, keeping z and w.
    CV3DDPoint GetRotate(double dx, double dy) const noexcept {
        return CV3DDPoint(C3DDPoint::GetRotate(dx, dy), w);
    }

    double w;
};

static_assert(sizeof(C3DDPoint) == 24 && sizeof(CV3DDPoint) == 32);
static_assert(offsetof(C3DDPoint, z) == 16);
static_assert(std::is_trivially_copyable_v<C3DDPoint> && std::is_trivially_copyable_v<CV3DDPoint>);
