// The axis-aligned rectangle in doubles.
//
// The record stores left, right, top, bottom (not the platform rectangle's order); every
// operation taking four separate values takes them as (left, top, right, bottom). "Top" is the
// smaller y. Tests carry a slack of 1e-5; IntersectRect normalises its operands, the union does
// not.
#pragma once

#include <cstddef>
#include <type_traits>

#include "geombase/dpoint.h"
#include "platform/base/geometry.h"

struct tagDRECT {
    double left;
    double right;
    double top;
    double bottom;
};

class CDRect : public tagDRECT {
public:
    CDRect() noexcept : tagDRECT{0.0, 0.0, 0.0, 0.0} {}
    // Integer arguments convert to these doubles exactly, so the integer forms of the class
    // library (constructor, SetRect, InflateRect, OffsetRect) are this one overload; separate int
    // overloads would make mixed int and double arguments ambiguous.
    CDRect(double l, double t, double r, double b) noexcept : tagDRECT{l, r, t, b} {}
    // left = p.x, right = p.x + s.cx, top = p.y, bottom = p.y + s.cy.
    CDRect(const CDPoint& p, const tagSIZE& s) noexcept;
    // The box of the two points.
    CDRect(const CDPoint& a, const CDPoint& b) noexcept;
    CDRect(const tagDRECT* r) noexcept;
    CDRect(const CDRect* r) noexcept : CDRect(static_cast<const tagDRECT*>(r)) {}
    CDRect(const CDRect&) = default;
    CDRect& operator=(const CDRect&) = default;

    void SetRect(double l, double t, double r, double b) noexcept { *this = CDRect(l, t, r, b); }
    void CopyRect(const CDRect& r) noexcept { *this = r; }
    // Collapses onto the top-left corner.
    void SetRectEmpty() noexcept {
        right = left;
        bottom = top;
    }

    double Width() const noexcept { return std::fabs(right - left); }
    double Height() const noexcept { return std::fabs(bottom - top); }
    CDSize Size() const noexcept { return CDSize(std::fabs(right - left), std::fabs(bottom - top)); }
    CDPoint TopLeft() const noexcept { return CDPoint(left, top); }
    CDPoint BottomRight() const noexcept { return CDPoint(right, bottom); }
    // Each value truncated toward zero (saturating at the int range, NaN as 0).
    CRect DRToIR() const noexcept;

    int IsRectEmpty() const noexcept {
        return std::fabs(left - right) < GEOM_EPS || std::fabs(top - bottom) < GEOM_EPS;
    }
    int IsRectNull() const noexcept {
        return std::fabs(left) < GEOM_EPS && std::fabs(right) < GEOM_EPS && std::fabs(top) < GEOM_EPS &&
               std::fabs(bottom) < GEOM_EPS;
    }
    // The border and a margin of 1e-5 count as inside.
    int PtInRect(double px, double py) const noexcept {
        return px - left >= -GEOM_EPS && px - right <= GEOM_EPS && py - top >= -GEOM_EPS &&
               py - bottom <= GEOM_EPS;
    }
    int PtInRect(CDPoint p) const noexcept { return PtInRect(p.x, p.y); }
    int PtInRect(const tagPOINT& p) const noexcept { return PtInRect(double(p.x), double(p.y)); }
    // This rectangle lies within r (1e-5 slack).
    int IsInside(const CDRect* r) const noexcept;
    // The rectangles overlap or touch within 1e-5.
    int IsIntersect(CDRect r) const noexcept;
    int EqualRect(const CDRect& r) const noexcept;
    int operator==(const CDRect& r) const noexcept { return EqualRect(r); }
    int operator!=(const CDRect& r) const noexcept { return !EqualRect(r); }

    void InflateRect(double dx, double dy) noexcept {
        left -= dx;
        right += dx;
        top -= dy;
        bottom += dy;
    }
    void InflateRect(const CDSize& s) noexcept { InflateRect(s.cx, s.cy); }
    void OffsetRect(double dx, double dy) noexcept {
        left += dx;
        right += dx;
        top += dy;
        bottom += dy;
    }
    void OffsetRect(const CDPoint& p) noexcept { OffsetRect(p.x, p.y); }
    void OffsetRect(const CDSize& s) noexcept { OffsetRect(s.cx, s.cy); }
    void operator+=(const CDPoint& p) noexcept { OffsetRect(p.x, p.y); }
    void operator-=(const CDPoint& p) noexcept { OffsetRect(-p.x, -p.y); }
    CDRect operator+(const tagDPOINT& p) const noexcept {
        CDRect r(*this);
        r.OffsetRect(p.x, p.y);
        return r;
    }
    CDRect operator-(const tagDPOINT& p) const noexcept {
        CDRect r(*this);
        r.OffsetRect(-p.x, -p.y);
        return r;
    }
    void NormalizeRect() noexcept {
        if (left > right) {
            double t = left;
            left = right;
            right = t;
        }
        if (top > bottom) {
            double t = top;
            top = bottom;
            bottom = t;
        }
    }

    // The intersection of the normalised operands (no tolerance; touching counts) and 1, or 0
    // with this rectangle unchanged.
    int IntersectRect(CDRect a, CDRect b) noexcept;
    // Intersection in place; disjoint rectangles collapse onto (right, top).
    void operator&=(const CDRect& r) noexcept;
    // Plain minimum and maximum of the sides; 0 when the result is within 1e-5 of all zeros.
    int UnionRect(CDRect a, CDRect b) noexcept;
    // Accumulates a bounding box: plain minimum and maximum of the sides.
    void operator|=(const CDRect& r) noexcept {
        if (r.left < left) left = r.left;
        if (r.top < top) top = r.top;
        if (r.right > right) right = r.right;
        if (r.bottom > bottom) bottom = r.bottom;
    }
    // Does nothing and returns 1.
    int SubtractRect(CDRect a, CDRect b) noexcept;

    // The bounding box of the four transformed corners.
    void operator*=(const CMatric& m) noexcept;
    // angle in tenths of a degree, about centre; the rectangle becomes the box of the turned
    // corners.
    void RotateRect(double angle, CDPoint centre) noexcept;
    // The box of the two points grown by 1.0 on every side.
    static CDRect GetBoundaryRect(CDPoint a, CDPoint b) noexcept;
};

static_assert(sizeof(tagDRECT) == 32 && sizeof(CDRect) == 32);
static_assert(offsetof(tagDRECT, left) == 0 && offsetof(tagDRECT, right) == 8 &&
              offsetof(tagDRECT, top) == 16 && offsetof(tagDRECT, bottom) == 24);
static_assert(std::is_trivially_copyable_v<CDRect> && std::is_standard_layout_v<CDRect>);
