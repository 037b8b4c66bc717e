// Laser records: the sweep record of an element and the hatch of one colour part.
//
// Hatch lines at an angle are made as horizontal (or vertical) scan lines of the rings turned
// by minus that angle, and the new points are turned back. Quarter turns are turned back by
// swapping and negating coordinates, so lines at 90, 180 and 270 degrees carry no rounding.
#include <cmath>

#include "drawbook/model/elerecords.h"
#include "drawbook/output/gravemanager.h"
#include "ringcore/boolean/regionborder.h"
#include "ringcore/boolean/regionpath.h"

namespace {

constexpr double kEps = 0.00001;

CDPoint TurnBack(const CDPoint& p, double a) {
    if (std::fabs(a - 1.570796325) < kEps) return CDPoint(-p.y, p.x);
    if (std::fabs(a - 3.14159265) < kEps) return CDPoint(-p.x, -p.y);
    if (std::fabs(a - 4.712388975) < kEps || std::fabs(a + 1.570796325) < kEps) return CDPoint(p.y, -p.x);
    if (std::fabs(a) < kEps || std::fabs(a - 6.2831853) < kEps) return p;
    const double c = std::cos(a), s = std::sin(a);
    return CDPoint(p.x * c - p.y * s, p.x * s + p.y * c);
}

void TurnBackFrom(CArray<C3DDPoint, C3DDPoint>& points, INT_PTR from, double a) {
    for (INT_PTR k = from; k < points.GetSize(); ++k) {
        const CDPoint p = TurnBack(CDPoint(points[k].x, points[k].y), a);
        points[k].x = p.x;
        points[k].y = p.y;
    }
}

} // namespace

int CGraveManager::PrepareLaserSwapData(CWnd* wnd, CRingArray& rings, int eleID, tagGRAVEKNIFESTYLE& style,
                                        CDRect& frame) {
    // The frame stays in the caller's set: the background between it and the shapes is swept.
    if (style.GetOption() == 0) rings.Add(frame, nullptr);
    CRingArray work;
    if (style.GetLaserOption() != 0)
        GetBorderData(wnd, work, rings, style.GetLineSpace() / 2 + style.GetOverlap(), 0, 1);
    else
        work.Add(rings);

    auto* data = new tagGRAVEDATA;
    InitSetGraveData(data, style, 0.0);
    data->nGraveType = SHORT(style.GetGraveType());
    tagGRAVEKNIFEPARA knife{};
    data->nKnifeIndex = AddKnife(knife);
    data->dDepth = style.GetGraveDepth();
    data->dFeedSpeed = style.GetFeedSpeed();
    GetLaser2DResult(wnd, data->arrPoint, data->arrPointCount, work, data->arrPassKey, data->nGraveType,
                     style.GetLayer(), style.GetOverlap(), style.GetLineSpace());
    // A manager whose ids are used up keeps nothing.
    if (AddAnGraveData(eleID, data) < 0) {
        RemoveKnife(data->nKnifeIndex);
        delete data;
    }
    return 1;
}

int CGraveManager::PrepareLaserPartFill(CWnd* wnd, tagGRAVEDATA* data, CRingArray& rings,
                                        tagGRAVEKNIFESTYLE& style, tagCHATCHSTYLE& hatch) {
    if (!data) return 0;
    const double border = hatch.dCompensation > kEps ? hatch.dCompensation : 0;
    const double spacing = hatch.dSpacing;
    const double a = hatch.dAngle * 3.14159265 / 180;
    if (hatch.nKind == 1) {
        data->nGraveType = 5;
        CRingArray contours;
        GetRingResult(wnd, contours, rings, data->arrPassKey, border, spacing, 0);
        data->ringPath.Add(contours);
        return int(data->arrPointCount.GetSize());
    }
    data->nGraveType = 0;
    // A spacing the scan cannot advance by, or an angle that is no number, gives no lines.
    if (!std::isfinite(spacing) || spacing < kEps || !std::isfinite(a))
        return int(data->arrPointCount.GetSize());
    CRingArray work;
    if (border > kEps)
        GetBorderData(wnd, work, rings, border, 0, 0);
    else
        work.Add(rings);
    work.Rotate(-a);
    const int layer = style.GetLayer();
    INT_PTR from = data->arrPoint.GetSize();
    GetLaser2DResult(wnd, data->arrPoint, data->arrPointCount, work, data->arrPassKey, 0, layer, border,
                     spacing);
    TurnBackFrom(data->arrPoint, from, a);
    if (hatch.nKind == 3) {
        from = data->arrPoint.GetSize();
        GetLaser2DResult(wnd, data->arrPoint, data->arrPointCount, work, data->arrPassKey, 1, layer, border,
                         spacing);
        TurnBackFrom(data->arrPoint, from, a);
    }
    return int(data->arrPointCount.GetSize());
}
