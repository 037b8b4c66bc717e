// The drawing piece tagFIGURE (one line, ellipse, elliptic arc or cubic Bezier segment) and the
// free functions on single figures.
//
// tagFIGURE is the 70-byte packed record that ring sets keep in their figure pools and write to
// documents and ring files. Its points start at byte 2, so inside a pool they are never 8-byte
// aligned: they are stored as tagFIGPOINT (two doubles without alignment), which converts to and
// from CDPoint by value. Take a point out (`CDPoint p = fig.P0;`), work on the copy and store it
// back (`fig.P0 = p;`); a reference or pointer to a CDPoint inside a figure cannot be formed.
// Read coordinates by value too: `fig.P0.x` as an operand is fine, but binding it to a
// `const double&` (std::min, std::max, test macros) is a misaligned reference.
#pragma once

#include <cstddef>
#include <type_traits>

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "geombase/matric.h"
#include "platform/base/collections.h"
#include "platform/base/wintypes.h"

class CFigureArray;

// Figure types. Type switches accept 1 to 13 and act on these four; any other value passes
// through copies unchanged and makes the per-type operations do nothing.
inline constexpr WORD FIGURE_LINE = 1;
inline constexpr WORD FIGURE_ELLIPSE = 6;
inline constexpr WORD FIGURE_ARC = 7;
inline constexpr WORD FIGURE_BEZIER = 13;

#pragma pack(push, 1)

// A point inside a figure record: x and y as doubles, byte-aligned.
struct tagFIGPOINT {
    double x;
    double y;

    operator CDPoint() const noexcept { return CDPoint(x, y); }
    tagFIGPOINT& operator=(const tagDPOINT& p) noexcept {
        x = p.x;
        y = p.y;
        return *this;
    }
    void Offset(double dx, double dy) noexcept {
        x += dx;
        y += dy;
    }
};

// One drawing piece, little-endian, 70 bytes.
//   line:                 P0 start, P3 end; P1 and P2 carry no meaning
//   ellipse, elliptic arc: P0 start on the curve, P1 centre, P2 a focus (equal to the centre for
//                         a circle), P3 end (a whole ellipse has P3 = P0)
//   cubic Bezier:         P0 start, P1 and P2 control points, P3 end
// direction: ellipse and arc only; 0 runs clockwise, every other value P0 -> P3 counter-clockwise
// (growing angle). Words other than 0 and 1 (older ring records carry values such as 5) read as
// 1 in every figure function; reversal turns them into 0.
//
// lastWord: carried unchanged by every copy, move, transform and reversal; flattening stores the
// source figure's index there.
struct tagFIGURE {
    WORD type;
    tagFIGPOINT P0;
    tagFIGPOINT P1;
    tagFIGPOINT P2;
    tagFIGPOINT P3;
    WORD direction;
    WORD lastWord;

    // Point k (0 to 3) by value; any other k gives P3.
    CDPoint GetPoint(int k) const noexcept {
        switch (k) {
        case 0:
            return P0;
        case 1:
            return P1;
        case 2:
            return P2;
        default:
            return P3;
        }
    }
    void SetPoint(int k, const tagDPOINT& p) noexcept {
        switch (k) {
        case 0:
            P0 = p;
            break;
        case 1:
            P1 = p;
            break;
        case 2:
            P2 = p;
            break;
        default:
            P3 = p;
            break;
        }
    }
};

#pragma pack(pop)

static_assert(sizeof(tagFIGPOINT) == 16 && alignof(tagFIGPOINT) == 1);
static_assert(sizeof(tagFIGURE) == 70 && alignof(tagFIGURE) == 1);
static_assert(offsetof(tagFIGURE, type) == 0 && offsetof(tagFIGURE, P0) == 2 &&
              offsetof(tagFIGURE, P1) == 18 && offsetof(tagFIGURE, P2) == 34 &&
              offsetof(tagFIGURE, P3) == 50 && offsetof(tagFIGURE, direction) == 66 &&
              offsetof(tagFIGURE, lastWord) == 68);
static_assert(std::is_trivially_copyable_v<tagFIGURE> && std::is_standard_layout_v<tagFIGURE>);

// The line figure from a to b: P1 = P2 = (0, 0), direction 0, last word 0.
inline tagFIGURE LineFigure(const CDPoint& a, const CDPoint& b) noexcept {
    tagFIGURE f{};
    f.type = FIGURE_LINE;
    f.P0 = a;
    f.P3 = b;
    return f;
}

// The cubic Bezier figure with the control points c[0] to c[3]: direction 0, last word 0.
inline tagFIGURE BezierFigure(const CDPoint* c) noexcept {
    tagFIGURE f{};
    f.type = FIGURE_BEZIER;
    f.P0 = c[0];
    f.P1 = c[1];
    f.P2 = c[2];
    f.P3 = c[3];
    return f;
}

// The elliptic arc from start to end on the ellipse of the centre and one focus (the centre for
// a circle), with the direction word; last word 0.
inline tagFIGURE ArcFigure(const CDPoint& start, const CDPoint& centre, const CDPoint& focus,
                           const CDPoint& end, WORD direction) noexcept {
    tagFIGURE f{};
    f.type = FIGURE_ARC;
    f.P0 = start;
    f.P1 = centre;
    f.P2 = focus;
    f.P3 = end;
    f.direction = direction;
    return f;
}

// The whole ellipse of the centre and one focus from start round to start, direction 1; last
// word 0.
inline tagFIGURE EllipseFigure(const CDPoint& centre, const CDPoint& focus, const CDPoint& start) noexcept {
    tagFIGURE f = ArcFigure(start, centre, focus, start, 1);
    f.type = FIGURE_ELLIPSE;
    return f;
}

// Ellipse parameters of an ellipse or elliptic arc: centre = P1, f = |P2 - P1|, angle = polar
// angle of P2 - P1 (0 when f < 1e-5), a = half the summed distances from P0 to both foci,
// b = sqrt(|a^2 - f^2|).
void GetEllipseParas(const tagFIGURE& fig, CDPoint& centre, double& a, double& b, double& angle);
// Appends P0, P1, P2, P3 to points (not emptied first).
void GetBezierParas(const tagFIGURE& fig, CArray<CDPoint, CDPoint>& points);
// Writes P0 to P3 into a buffer of four points.
void GetBezierParas(const tagFIGURE& fig, CDPoint* points);

// Curve length of one figure; 0 for an unknown type.
double GetLineLength(const tagFIGURE& fig);
// The sum over slots 0 to count - 1.
double GetLineLength(const CFigureArray& figures);

// Exact bounding rectangle: Beziers by their extremes, arcs by their swept extent. A line's
// rectangle is widened to 4e-5 across a side thinner than 1e-5; an unknown type gives (0,0,0,0).
CDRect GetOutRect(const tagFIGURE& fig);
// The same, except that a Bezier gets the rectangle of its four control points.
CDRect GetQuickOutRect(const tagFIGURE& fig);

// Reverses one figure in place: a line swaps P0 and P3, an arc swaps them and toggles its
// direction, an ellipse toggles its direction, a Bezier reverses its four points. Toggling maps
// 0 to 1 and any other value to 0.
void ReverseFig(tagFIGURE& fig);
// Reverses the order of the figures and each figure, so that the chain runs backwards.
void ReverseFigureArray(CFigureArray& figures);

// The point at a distance along a figure and the distance from a point: figuremeasure.h.
// Scaling and construction of figures: figurebuild.h, figureconstruct.h.
