/*
 * Provides small square matrices and builds the plane transforms made from them. Points are row
 * vectors: offsets sit in row 2, and in a product the left factor acts first. The builders start
 * from a default matrix and overwrite a few elements, so they rely on it being the 3 by 3
 * identity. Transforms about a centre or an arbitrary line are composed from the origin-based ones
 * by multiplication. Inversion works in place and reports failure through its return value.
 */
#include "geombase/matric.h"

#include <cmath>

#include "platform/base/debug.h"

namespace {

constexpr int kStore = 9;

// The transform m applied about (cx, cy): moved to the origin, transformed, moved back.
CMatric AboutPoint(double cx, double cy, const CMatric& m) {
    // The order matters, since the left factor acts first. Stretching by 2 about (1, 0) takes (3,
    // 0) to (2, 0), then (4, 0), then (5, 0).
    return GetOffsetMatric(-cx, -cy) * m * GetOffsetMatric(cx, cy);
}

} // namespace

CMatric::CMatric(int n) noexcept : m_n(n), m_data{} {
    ASSERT(n >= 1 && n <= 3);
    for (int i = 0; i < n; ++i)
        SetData(i, i, 1.0);
}

CMatric::CMatric(const double* values, int n) noexcept : m_n(n), m_data{} {
    ASSERT(n >= 1 && n <= 3);
    // The second bound stops the copy at nine values should n exceed 3 where ASSERT does not stop
    // the program.
    for (int i = 0; i < n * n && i < kStore; ++i)
        m_data[i] = values[i];
}

// Changes the dimension only; the stored values are neither cleared nor rearranged.
void CMatric::SetDimision(int n) noexcept {
    ASSERT(n >= 1 && n <= 3);
    m_n = n;
}

CMatric CMatric::operator+(const CMatric& b) const noexcept {
    // The right operand sets the size of the result, so both operands should have the same
    // dimension.
    int m = b.m_n;
    CMatric c(m);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            c.SetData(i, j, GetData(i, j) + b.GetData(i, j));
    return c;
}

CMatric CMatric::operator-(const CMatric& b) const noexcept {
    int m = b.m_n;
    CMatric c(m);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j)
            c.SetData(i, j, GetData(i, j) - b.GetData(i, j));
    return c;
}

CMatric CMatric::operator*(const CMatric& b) const noexcept {
    int m = b.m_n;
    CMatric c(m);
    for (int i = 0; i < m; ++i)
        for (int j = 0; j < m; ++j) {
            // Row i of the left operand meets column k by column k of row k in b, which is what
            // makes a * b mean a first, then b for row vectors.
            double sum = 0.0;
            for (int k = 0; k < m; ++k)
                sum += GetData(i, k) * b.GetData(k, j);
            c.SetData(i, j, sum);
        }
    return c;
}

CMatric CMatric::operator*(double s) const noexcept {
    CMatric c(m_n);
    for (int i = 0; i < m_n; ++i)
        for (int j = 0; j < m_n; ++j)
            c.SetData(i, j, GetData(i, j) * s);
    return c;
}

void CMatric::operator+=(const CMatric& b) noexcept {
    for (int i = 0; i < b.m_n; ++i)
        for (int j = 0; j < b.m_n; ++j)
            SetData(i, j, GetData(i, j) + b.GetData(i, j));
}

void CMatric::operator-=(const CMatric& b) noexcept {
    for (int i = 0; i < b.m_n; ++i)
        for (int j = 0; j < b.m_n; ++j)
            SetData(i, j, GetData(i, j) - b.GetData(i, j));
}

void CMatric::operator*=(const CMatric& b) noexcept {
    // The product goes to a temporary because later sums still need the old elements of this
    // matrix; it also makes m *= m work.
    CMatric t = *this * b;
    for (int i = 0; i < t.m_n; ++i)
        for (int j = 0; j < t.m_n; ++j)
            SetData(i, j, t.GetData(i, j));
}

void CMatric::operator*=(double s) noexcept {
    for (int i = 0; i < m_n; ++i)
        for (int j = 0; j < m_n; ++j)
            SetData(i, j, GetData(i, j) * s);
}

// Tests for the identity, not for orthogonality: a quarter turn returns 0.
int CMatric::IsNormal() const noexcept {
    for (int i = 0; i < m_n; ++i)
        for (int j = 0; j < m_n; ++j) {
            double want = i == j ? 1.0 : 0.0;
            // Within 1e-5 means strictly closer; a NaN element is never within.
            if (!(std::fabs(GetData(i, j) - want) < GEOM_EPS)) return 0;
        }
    return 1;
}

// Gauss-Jordan elimination: row operations that turn the left half into the identity turn the
// right half into the inverse. Returns 1 on success. On 0 the matrix is unchanged, because results
// are written back only at the end.
int CMatric::Reverse() noexcept {
    const int n = m_n;
    ASSERT(n >= 1 && n <= 3);
    if (n < 1 || n > 3) return 0;
    // Working table: the matrix on the left, the identity on the right.
    double w[3][6] = {};
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j) {
            w[i][j] = GetData(i, j);
            w[i][n + j] = i == j ? 1.0 : 0.0;
        }
    for (int i = 0; i < n; ++i) {
        // A tiny diagonal element does not mean a singular matrix: a quarter turn has cos = 0
        // there and only needs its rows swapped. The threshold is absolute, so a stretch factor of
        // 1e-6 is refused as singular.
        if (std::fabs(w[i][i]) < GEOM_EPS) {
            int row = -1;
            for (int r = i + 1; r < n; ++r)
                if (std::fabs(w[r][i]) > GEOM_EPS) {
                    row = r;
                    break;
                }
            if (row < 0) return 0;
            for (int c = 0; c < 2 * n; ++c) {
                double t = w[i][c];
                w[i][c] = w[row][c];
                w[row][c] = t;
            }
        }
        // Copied first, because the loop changes w[i][i] itself to 1 while later columns still
        // need the old value.
        double pivot = w[i][i];
        for (int c = 0; c < 2 * n; ++c)
            w[i][c] /= pivot;
        // Clearing the column above the pivot as well as below it makes back substitution
        // unnecessary.
        for (int j = 0; j < n; ++j) {
            if (j == i) continue;
            double f = w[j][i] / w[i][i];
            for (int c = 0; c < 2 * n; ++c)
                w[j][c] -= w[i][c] * f;
        }
    }
    for (int i = 0; i < n; ++i)
        for (int j = 0; j < n; ++j)
            SetData(i, j, w[i][n + j]);
    return 1;
}

CMatric GetOffsetMatric(double dx, double dy) {
    CMatric m;
    m.SetData(2, 0, dx);
    m.SetData(2, 1, dy);
    return m;
}

CMatric GetOffsetMatric(CDPoint d) {
    return GetOffsetMatric(d.x, d.y);
}

// With row vectors (1, 0) goes to (cos theta, -sin theta), so a positive angle turns clockwise
// when y points up.
CMatric GetBaseRotateMatric(double theta) {
    CMatric m;
    double c = std::cos(theta);
    double s = std::sin(theta);
    m.SetData(0, 0, c);
    m.SetData(0, 1, -s);
    m.SetData(1, 0, s);
    m.SetData(1, 1, c);
    m.SetData(2, 2, 1.0);
    return m;
}

CMatric GetRotateMatric(double cx, double cy, double theta) {
    return AboutPoint(cx, cy, GetBaseRotateMatric(theta));
}

CMatric GetRotateMatric(CDPoint centre, double theta) {
    return GetRotateMatric(centre.x, centre.y, theta);
}

CMatric GetMirrorXAxleMatric() {
    CMatric m;
    m.SetData(1, 1, -1.0);
    return m;
}

CMatric GetMirrorYAxleMatric() {
    CMatric m;
    m.SetData(0, 0, -1.0);
    return m;
}

CMatric GetMirrorMatric(CDPoint a, CDPoint b) {
    double phi = std::atan2(b.y - a.y, b.x - a.x);
    // Moves a to the origin, turns the line onto the x axis, flips y and undoes both steps. For
    // the line (0, 0) to (1, 1), the point (1, 0) ends at (0, 1). If a equals b, phi is 0 and the
    // mirror line is horizontal through a.
    return GetOffsetMatric(-a.x, -a.y) * GetBaseRotateMatric(phi) * GetMirrorXAxleMatric() *
           GetBaseRotateMatric(-phi) * GetOffsetMatric(a.x, a.y);
}

// A negative factor mirrors that axis, and a zero factor gives a matrix that Reverse refuses.
CMatric GetBaseStretchMatric(double sx, double sy) {
    CMatric m;
    m.SetData(0, 0, sx);
    m.SetData(1, 1, sy);
    return m;
}

CMatric GetStretchMatric(CDPoint centre, double sx, double sy) {
    return AboutPoint(centre.x, centre.y, GetBaseStretchMatric(sx, sy));
}

CMatric GetBaseKrewMatric(double kx, double ky) {
    CMatric m;
    // Element (1, 0) feeds y into x: x' = x + kx * y and y' = y + ky * x. With kx = 0.5 and ky =
    // 0, (2, 4) becomes (4, 4).
    m.SetData(1, 0, kx);
    m.SetData(0, 1, ky);
    return m;
}

CMatric GetKrewmatric(CDPoint centre, double kx, double ky) {
    return AboutPoint(centre.x, centre.y, GetBaseKrewMatric(kx, ky));
}
