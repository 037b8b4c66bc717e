#include "ringcore/model/border.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

#include "geombase/outline.h"
#include "ringcore/model/shapegen.h"

namespace {

// The fields of a border record that the shapes use.
struct BorderShape {
    int style = 0;
    double w = 0.0;
    double h = 0.0;
    double d = 0.0;
    double k = 0.0;
    double materialW = 0.0;
    double materialH = 0.0;
};

BorderShape ReadBorderPara(const tagBORDERPARA& para) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(&para);
    std::int32_t style;
    std::memcpy(&style, bytes, 4);
    BorderShape s;
    s.style = style;
    std::memcpy(&s.w, bytes + 4, 8);
    std::memcpy(&s.h, bytes + 12, 8);
    std::memcpy(&s.d, bytes + 20, 8);
    std::memcpy(&s.k, bytes + 28, 8);
    std::memcpy(&s.materialW, bytes + 36, 8);
    std::memcpy(&s.materialH, bytes + 44, 8);
    return s;
}

// A circular arc (focus on the centre).
tagFIGURE CircleArc(const CDPoint& from, const CDPoint& to, const CDPoint& centre, WORD direction) {
    return ArcFigure(from, centre, centre, to, direction);
}

void AddRing(CRingArray& rings, std::initializer_list<tagFIGURE> figures) {
    CFigureArray ring;
    for (const tagFIGURE& f : figures)
        ring.Add(f);
    rings.AddNewRing(ring);
}

void AddPolygon(CRingArray& rings, std::initializer_list<CDPoint> corners) {
    CFigureArray ring;
    const CDPoint* p = corners.begin();
    const size_t n = corners.size();
    for (size_t i = 0; i < n; ++i)
        ring.Add(LineFigure(p[i], p[(i + 1) % n]));
    rings.AddNewRing(ring);
}

// A second ring needs room: it would turn inside out at half the shape's smaller side.
bool RoomFor(double d, double side) {
    return d > 0.00001 && d < side / 2.0;
}

void CircleBorder(CRingArray& rings, const BorderShape& s) {
    const CDPoint c(s.w / 2.0, s.w / 2.0);
    AddRing(rings, {EllipseFigure(c, c, CDPoint(s.w, s.w / 2.0))});
    if (RoomFor(s.d, s.w)) AddRing(rings, {EllipseFigure(c, c, CDPoint(s.w - s.d, s.w / 2.0))});
}

// The ellipse with semi-axes ax and ay in the box, its focus on the longer axis.
tagFIGURE BoxEllipse(const CDPoint& c, double ax, double ay, bool alongX, const CDPoint& start) {
    const double f = std::sqrt(std::fabs(ax * ax - ay * ay));
    const CDPoint focus = alongX ? CDPoint(c.x + f, c.y) : CDPoint(c.x, c.y + f);
    return EllipseFigure(c, focus, start);
}

void EllipseBorder(CRingArray& rings, const BorderShape& s) {
    const CDPoint c(s.w / 2.0, s.h / 2.0);
    const bool alongX = s.w > s.h;
    AddRing(rings, {BoxEllipse(c, s.w / 2.0, s.h / 2.0, alongX, CDPoint(s.w, s.h / 2.0))});
    if (RoomFor(s.d, std::fmin(s.w, s.h)))
        AddRing(rings,
                {BoxEllipse(c, s.w / 2.0 - s.d, s.h / 2.0 - s.d, alongX, CDPoint(s.w - s.d, s.h / 2.0))});
}

void RectangleBorder(CRingArray& rings, double w, double h, double d) {
    const CDRect r(0.0, 0.0, w, h);
    rings.Add(r, nullptr);
    if (RoomFor(d, std::fmin(w, h))) {
        CDRect inner = r;
        inner.InflateRect(-d, -d);
        rings.Add(inner, nullptr);
    }
}

// Four lines and four circular corner arcs about the inset corner centres; radius 0 gives the
// four lines alone.
void RoundedRing(CRingArray& rings, const CDPoint& from, const CDPoint& to, double radius) {
    CDPoint ends[8], centres[4];
    GetRdRect(ends, centres, from, to, radius, 0.0, 1);
    CFigureArray ring;
    AppendRdRectRing(ring, ends, centres, 1, radius > 0.0);
    rings.AddNewRing(ring);
}

void RoundedRectangle(CRingArray& rings, const BorderShape& s) {
    if (s.k < 0.00001) {
        RectangleBorder(rings, s.w, s.h, s.d);
        return;
    }
    RoundedRing(rings, CDPoint(0.0, 0.0), CDPoint(s.w, s.h), s.k);
    if (s.d > 0.00001 && s.w - 2.0 * s.d > 2.0 * s.k && s.h - 2.0 * s.d > 2.0 * s.k)
        RoundedRing(rings, CDPoint(s.d, s.d), CDPoint(s.w - s.d, s.h - s.d), s.k > s.d ? s.k - s.d : 0.0);
}

// The offset outline of an outline ring at distance d, for the shapes whose second ring
// follows the outline's curves.
// TODO: offset the pure form of the outline with ChangeFigSpace (distance d, side 1, join 0)
// for the barrels, and take GetBorderData of the whole set at width 2 d for the diamond and
// the triangles, once the offset outlines are in the library. Until then these shapes get no
// second ring.
void OffsetSecondRing(CRingArray&, double) {}

// A side of length len bulging by k away from the shape is the arc of radius k/2 + len^2/(8k).
double BulgeRadius(double k, double len) {
    return k / 2.0 + len * len / (8.0 * k);
}

void BarrelLeftRight(CRingArray& rings, const BorderShape& s) {
    const double w = s.w, h = s.h, k = s.k;
    const CDPoint a(k, 0.0), b(w - k, 0.0), c(w - k, h), e(k, h);
    if (k > 0.00001) {
        const double r = BulgeRadius(k, h);
        AddRing(rings, {LineFigure(a, b), CircleArc(b, c, CDPoint(w - r, h / 2.0), 1), LineFigure(c, e),
                        CircleArc(e, a, CDPoint(r, h / 2.0), 1)});
    } else {
        AddRing(rings, {LineFigure(a, b), LineFigure(b, c), LineFigure(c, e), LineFigure(e, a)});
    }
    if (s.d > 0.00001) OffsetSecondRing(rings, s.d);
}

void BarrelTopBottom(CRingArray& rings, const BorderShape& s) {
    const double w = s.w, h = s.h, k = s.k;
    const CDPoint a(0.0, k), b(0.0, h - k), c(w, h - k), e(w, k);
    if (k > 0.00001) {
        const double r = BulgeRadius(k, w);
        AddRing(rings, {LineFigure(a, b), CircleArc(b, c, CDPoint(w / 2.0, h - r), 0), LineFigure(c, e),
                        CircleArc(e, a, CDPoint(w / 2.0, r), 0)});
    } else {
        AddRing(rings, {LineFigure(a, b), LineFigure(b, c), LineFigure(c, e), LineFigure(e, a)});
    }
    if (s.d > 0.00001) OffsetSecondRing(rings, s.d);
}

void SquareBorder(CRingArray& rings, const BorderShape& s) {
    RectangleBorder(rings, s.w, s.w, s.d);
}

void PolygonBorder(CRingArray& rings, const BorderShape& s) {
    const double w = s.w, h = s.h;
    switch (s.style) {
    case 8:
        AddPolygon(rings,
                   {CDPoint(0.0, h / 2.0), CDPoint(w / 2.0, h), CDPoint(w, h / 2.0), CDPoint(w / 2.0, 0.0)});
        break;
    case 9:
        AddPolygon(rings, {CDPoint(0.0, h), CDPoint(w, h), CDPoint(w / 2.0, 0.0)});
        break;
    default:
        AddPolygon(rings, {CDPoint(0.0, 0.0), CDPoint(w, 0.0), CDPoint(w / 2.0, h)});
        break;
    }
    if (s.d > 0.00001) OffsetSecondRing(rings, s.d);
}

void BuildBorder(CRingArray& rings, const BorderShape& s) {
    switch (s.style) {
    case 1:
        CircleBorder(rings, s);
        break;
    case 2:
        EllipseBorder(rings, s);
        break;
    case 3:
        RectangleBorder(rings, s.w, s.h, s.d);
        break;
    case 4:
        RoundedRectangle(rings, s);
        break;
    case 5:
        BarrelLeftRight(rings, s);
        break;
    case 6:
        BarrelTopBottom(rings, s);
        break;
    case 7:
        SquareBorder(rings, s);
        break;
    case 8:
    case 9:
    case 10:
        PolygonBorder(rings, s);
        break;
    default:
        break;
    }
}

int MaterialStyle(int style) {
    switch (style) {
    case 0:
    case 3:
    case 4:
    case 5:
    case 6:
        return 3;
    case 1:
    case 2:
        return 2;
    default:
        return style;
    }
}

} // namespace

void GetBorderRing(CRingArray& rings, const tagBORDERPARA& para) {
    BuildBorder(rings, ReadBorderPara(para));
}

void GetMaterialRing(CRingArray& rings, const tagBORDERPARA& para) {
    BorderShape s = ReadBorderPara(para);
    s.w = s.materialW;
    s.h = s.materialH;
    s.d = 0.0;
    s.style = MaterialStyle(s.style);
    BuildBorder(rings, s);
}
