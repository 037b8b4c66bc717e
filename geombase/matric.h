// Square transform matrices (3x3 in every use) and the factories of the elementary transforms.
//
// A point (x, y) is the row vector [x y 1]; its image is [x y 1] M, so the translation sits in
// row 2 and A * B applies A first, then B. Element (row, col) is store[col + row * n]; the store
// holds nine values, so n is 1 to 3. The record is 76 bytes: an int32 dimension followed by the
// nine doubles with no gap (the size the matrix collections hold).
#pragma once

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "geombase/dpoint.h"

#pragma pack(push, 4)
class CMatric {
public:
    // The 3x3 identity.
    CMatric() noexcept : CMatric(3) {}
    // The identity of dimension n.
    explicit CMatric(int n) noexcept;
    // n * n values copied in store order.
    CMatric(const double* values, int n) noexcept;
    CMatric(const CMatric&) = default;
    CMatric& operator=(const CMatric&) = default;

    int GetDimision() const noexcept { return m_n; }
    // Reinterprets the store; no value moves.
    void SetDimision(int n) noexcept;
    // Ignored outside 0..n-1.
    void SetData(int row, int col, double v) noexcept {
        if (row < 0 || col < 0 || row >= m_n || col >= m_n || col + row * m_n >= 9) return;
        m_data[col + row * m_n] = v;
    }
    // 0 outside 0..n-1.
    double GetData(int row, int col) const noexcept {
        if (row < 0 || col < 0 || row >= m_n || col >= m_n || col + row * m_n >= 9) return 0.0;
        return m_data[col + row * m_n];
    }

    // Element loops run over the right operand's dimension, which the result takes; elements
    // outside a matrix read as 0 and writes outside this matrix are skipped.
    CMatric operator+(const CMatric& b) const noexcept;
    CMatric operator-(const CMatric& b) const noexcept;
    CMatric operator*(const CMatric& b) const noexcept;
    CMatric operator*(double s) const noexcept;
    void operator+=(const CMatric& b) noexcept;
    void operator-=(const CMatric& b) noexcept;
    // this = this * b; this keeps its dimension.
    void operator*=(const CMatric& b) noexcept;
    void operator*=(double s) noexcept;

    // 1 when every element is within 1e-5 of the identity's.
    int IsNormal() const noexcept;
    // Inverts in place (Gauss-Jordan, first usable pivot row) and returns 1; 0 with the matrix
    // unchanged when it is singular.
    int Reverse() noexcept;

private:
    int32_t m_n;
    double m_data[9];
};
#pragma pack(pop)

static_assert(sizeof(CMatric) == 76);
static_assert(std::is_trivially_copyable_v<CMatric> && std::is_standard_layout_v<CMatric>);

// Translation by (dx, dy).
CMatric GetOffsetMatric(double dx, double dy);
CMatric GetOffsetMatric(CDPoint d);
// Turns points by -theta (clockwise in a y-up frame), the opposite sense of CDPoint::GetRotate:
// (x, y) -> (x cos + y sin, -x sin + y cos). Always sine and cosine.
CMatric GetBaseRotateMatric(double theta);
// The same turn about (cx, cy).
CMatric GetRotateMatric(double cx, double cy, double theta);
CMatric GetRotateMatric(CDPoint centre, double theta);
// (x, -y) and (-x, y).
CMatric GetMirrorXAxleMatric();
CMatric GetMirrorYAxleMatric();
// Reflection in the line through a and b.
CMatric GetMirrorMatric(CDPoint a, CDPoint b);
// (sx x, sy y), about the origin or about centre.
CMatric GetBaseStretchMatric(double sx, double sy);
CMatric GetStretchMatric(CDPoint centre, double sx, double sy);
// Slant: (x + kx y, y + ky x), about the origin or about centre.
CMatric GetBaseKrewMatric(double kx, double ky);
CMatric GetKrewmatric(CDPoint centre, double kx, double ky);
