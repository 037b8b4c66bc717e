/*
 * Converts, compares, combines and transforms rectangles whose sides may be out of order. The
 * tests compare the sides as they stand, with a small slack, whereas the intersection first orders
 * copies of its operands. The matrix and rotation transforms pass all four corners through a box
 * builder and overwrite the rectangle only after the last corner is read, so the result stays
 * axis-aligned.
 */
#include "geombase/drect.h"

#include <climits>

#include "geombase/matric.h"

namespace {

// Truncation toward zero without undefined behaviour outside the int range.
int TruncToInt(double v) {
    // NaN has to be caught first: it fails both range comparisons and would reach the cast, which
    // is undefined for it.
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT_MAX;
    if (v <= -2147483648.0) return INT_MIN;
    return static_cast<int>(v);
}

// Bounding box of points, starting from the first and widening with each.
struct BoxBuilder {
    explicit BoxBuilder(const CDPoint& p) : box(p.x, p.y, p.x, p.y) {}
    void Add(const CDPoint& p) {
        if (p.x < box.left) box.left = p.x;
        if (p.x > box.right) box.right = p.x;
        if (p.y < box.top) box.top = p.y;
        if (p.y > box.bottom) box.bottom = p.y;
    }
    CDRect box;
};

} // namespace

// The initialiser follows the record's order, left, right, top, bottom. A negative size is kept,
// so left may exceed right.
CDRect::CDRect(const CDPoint& p, const tagSIZE& s) noexcept
    : tagDRECT{p.x, p.x + double(s.cx), p.y, p.y + double(s.cy)} {}

CDRect::CDRect(const CDPoint& a, const CDPoint& b) noexcept
    : tagDRECT{a.x < b.x ? a.x : b.x, a.x > b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.y > b.y ? a.y : b.y} {}

CDRect::CDRect(const tagDRECT* r) noexcept : tagDRECT(*r) {}

CRect CDRect::DRToIR() const noexcept {
    return CRect(TruncToInt(left), TruncToInt(top), TruncToInt(right), TruncToInt(bottom));
}

int CDRect::IsInside(const CDRect* r) const noexcept {
    return left - r->left >= -GEOM_EPS && right - r->right <= GEOM_EPS && top - r->top >= -GEOM_EPS &&
           bottom - r->bottom <= GEOM_EPS;
}

int CDRect::IsIntersect(CDRect r) const noexcept {
    return left - r.right <= GEOM_EPS && right - r.left >= -GEOM_EPS && bottom - r.top >= -GEOM_EPS &&
           top - r.bottom <= GEOM_EPS;
}

int CDRect::EqualRect(const CDRect& r) const noexcept {
    return std::fabs(left - r.left) < GEOM_EPS && std::fabs(right - r.right) < GEOM_EPS &&
           std::fabs(top - r.top) < GEOM_EPS && std::fabs(bottom - r.bottom) < GEOM_EPS;
}

int CDRect::IntersectRect(CDRect a, CDRect b) noexcept {
    a.NormalizeRect();
    b.NormalizeRect();
    // Strict comparisons let touching edges through: x ranges 0 to 10 and 10 to 20 give left =
    // right = 10 and return 1.
    if (b.left > a.right || a.left > b.right || a.top > b.bottom || a.bottom < b.top) return 0;
    left = a.left > b.left ? a.left : b.left;
    right = a.right < b.right ? a.right : b.right;
    top = a.top > b.top ? a.top : b.top;
    bottom = a.bottom < b.bottom ? a.bottom : b.bottom;
    return 1;
}

void CDRect::operator&=(const CDRect& r) noexcept {
    // Relies on a failed intersection leaving the sides untouched, so right and top still hold the
    // old values here.
    if (!IntersectRect(*this, r)) {
        left = right;
        bottom = top;
    }
}

int CDRect::UnionRect(CDRect a, CDRect b) noexcept {
    left = a.left < b.left ? a.left : b.left;
    top = a.top < b.top ? a.top : b.top;
    right = a.right > b.right ? a.right : b.right;
    bottom = a.bottom > b.bottom ? a.bottom : b.bottom;
    return IsRectNull() ? 0 : 1;
}

int CDRect::SubtractRect(CDRect, CDRect) noexcept {
    return 1;
}

void CDRect::operator*=(const CMatric& m) noexcept {
    BoxBuilder box(CDPoint(left, top) * m);
    box.Add(CDPoint(left, bottom) * m);
    box.Add(CDPoint(right, top) * m);
    box.Add(CDPoint(right, bottom) * m);
    *this = box.box;
}

void CDRect::RotateRect(double angle, CDPoint centre) noexcept {
    // 900 / 1800 * pi is pi / 2. Each call boxes the previous box, so repeated turns grow it: a
    // unit square turned twice by 450 ends up 2 wide.
    double rad = angle / 1800 * GEOM_PI;
    double c = std::cos(rad);
    double s = std::sin(rad);
    OffsetRect(-centre.x, -centre.y);
    auto turn = [c, s](double x, double y) { return CDPoint(x * c - y * s, x * s + y * c); };
    BoxBuilder box(turn(left, top));
    box.Add(turn(right, top));
    box.Add(turn(right, bottom));
    box.Add(turn(left, bottom));
    *this = box.box;
    OffsetRect(centre.x, centre.y);
}

CDRect CDRect::GetBoundaryRect(CDPoint a, CDPoint b) noexcept {
    CDRect r(a, b);
    // The constructor has ordered the sides, so this always moves them outward; two equal points
    // give a 2 by 2 box.
    r.InflateRect(1.0, 1.0);
    return r;
}
