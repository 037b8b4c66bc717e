// Drawing whole ring sets (previews in one GDI call, node marks) and the conversions from view
// pixels to page millimetres.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "geombase/arcpoints.h"
#include "geombase/bezier.h"
#include "geombase/measure.h"
#include "platform/gdi/dc.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

namespace {

// Sums in 64 bits and saturates, so a far-off point stays at the edge of the int range instead of
// wrapping to the other side: 2147483600 + 100 gives 2147483647.
int AddClamped(int a, int b) {
    return int(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
}

} // namespace

// View pixels to page millimetres.

CDPoint CDrawOutput::CPtoPP(const CPoint& point) const {
    // Written as a negated comparison so that a NaN scale is refused along with zero, tiny and
    // negative ones.
    if (!(m_dShowScale > 0.00001) || m_nDevicePixel <= 0) return CDPoint(0, 0);
    // Pixels become device millimetres, then the view scale is divided out and the page origin
    // added. With 300 mm over 1200 pixels, scale 2 and origin 10, pixel 200 gives 200 * 300 / 1200
    // / 2 + 10 = 35.
    return CDPoint(double(point.x) * m_nDeviceMM / m_nDevicePixel / m_dShowScale + m_ClientOrg.x,
                   double(point.y) * m_nDeviceMM / m_nDevicePixel / m_dShowScale + m_ClientOrg.y);
}

CDRect CDrawOutput::CPtoPP(const CRect& rect) const {
    if (!(m_dShowScale > 0.00001) || m_nDevicePixel <= 0) return CDRect(0, 0, 0, 0);
    const auto x = [&](int v) {
        return double(v) * m_nDeviceMM / m_nDevicePixel / m_dShowScale + m_ClientOrg.x;
    };
    const auto y = [&](int v) {
        return double(v) * m_nDeviceMM / m_nDevicePixel / m_dShowScale + m_ClientOrg.y;
    };
    return CDRect(x(rect.left), y(rect.top), x(rect.right), y(rect.bottom));
}

// A size is a difference of two points, so m_ClientOrg is left out; adding it would make the
// result depend on scrolling.
CDSize CDrawOutput::CPtoPP(const CSize& size) const {
    if (!(m_dShowScale > 0.00001) || m_nDevicePixel <= 0) return CDSize(0, 0);
    return CDSize(double(size.cx) * m_nDeviceMM / m_nDevicePixel / m_dShowScale,
                  double(size.cy) * m_nDeviceMM / m_nDevicePixel / m_dShowScale);
}

// Uses the device ratio alone: neither the view scale nor the page origin enters, unlike in
// CPtoPP.
double CDrawOutput::DPtoLP(int pixels) const {
    if (m_nDevicePixel <= 0) return 0.0;
    return double(pixels) * m_nDeviceMM / m_nDevicePixel;
}

int CDrawOutput::LPtoDP(double millimetres) const {
    if (m_nDeviceMM <= 0) return 0;
    return TruncInt(millimetres * m_nDevicePixel / m_nDeviceMM + 0.5);
}

// Ring set previews.

void CRingArray::Draw(CDC* dc, CPoint& origin, CDPoint& offset, double sx, double sy) {
    if (!dc) return;
    constexpr size_t kRoomStep = 4000;
    // One open ring makes this 0 for the whole set, and then the closed rings are drawn as
    // outlines too.
    const int closed = IsClose();
    // One pixel in page units at the larger scale: sx = 4 and sy = 2 give 0.25.
    const double tolerance = 1.0 / (sx > sy ? sx : sy);

    std::vector<POINT> points;
    points.reserve(kRoomStep);
    // Not a buffer limit, as the vector grows by itself; room and grew only decide below between
    // filled polygons and outlines.
    size_t room = kRoomStep;
    bool grew = false;
    std::vector<int> counts;
    // Scratch lists kept across figures (emptied without giving their storage back).
    CArray<CDPoint, CDPoint> flat;
    CArray<CDPoint, CDPoint> chain;
    // GetBezierParas writes through the raw pointer, so the four slots must exist beforehand.
    chain.SetSize(4);
    CDPoint centre;
    double a = 0, b = 0, angle = 0;

    const int ringCount = GetRingNumbers();
    for (int r = 0; r < ringCount; ++r) {
        const size_t ringStart = points.size();
        int n = 0;
        const int start = int(m_ringStart[r]);
        const int figureCount = GetRingFigureNumber(r);
        for (int j = 0; j < figureCount; ++j) {
            const tagFIGURE& fig = m_figures.ElementAt(start + j);
            if (flat.GetSize() > 0) flat.RemoveAt(0, flat.GetSize());
            switch (fig.type) {
            case FIGURE_LINE:
                flat.Add(CDPoint(fig.P0));
                flat.Add(CDPoint(fig.P3));
                break;
            case FIGURE_ELLIPSE:
                GetEllipseParas(fig, centre, a, b, angle);
                GetEllipsePoints(flat, centre, a, b, angle, tolerance);
                break;
            case FIGURE_ARC:
                GetEllipseParas(fig, centre, a, b, angle);
                if (fig.direction) {
                    GetEllipseArcPoints(flat, centre, a, b, angle, fig.P0, fig.P3, tolerance);
                } else {
                    // The arc is traced from P3 to P0 and then reversed, so its points still run
                    // from P0 to P3 and join the neighbouring figures.
                    GetEllipseArcPoints(flat, centre, a, b, angle, fig.P3, fig.P0, tolerance);
                    std::reverse(flat.GetData(), flat.GetData() + flat.GetSize());
                }
                break;
            case FIGURE_BEZIER:
                GetBezierParas(fig, chain.GetData());
                GetSplinePoint(chain, flat, tolerance);
                break;
            default:
                break;
            }
            const INT_PTR m = flat.GetSize();
            const CDPoint* data = flat.GetData();
            for (INT_PTR i = 0; i < m; ++i) {
                POINT p;
                // The offset is in page units and comes off before scaling; the origin is in
                // pixels and is added after. For x = 12.5, offset 10, sx = 4 and origin 100 the
                // result is 110.
                p.x = AddClamped(CDrawOutput::TruncInt((data[i].x - offset.x) * sx), origin.x);
                p.y = AddClamped(CDrawOutput::TruncInt((data[i].y - offset.y) * sy), origin.y);
                // Drops repeated pixels, such as the joint of two figures. The test of n keeps a
                // ring's first point from being compared with the previous ring's last.
                if (n > 0 && points.back().x == p.x && points.back().y == p.y) continue;
                points.push_back(p);
                ++n;
            }
            // Tested after each figure: the first time more than 3800 points are held, grew is set
            // for good.
            if (points.size() > room - 200) {
                room += kRoomStep;
                grew = true;
            }
        }
        // A ring of fewer than two points is taken out again, so that the counts still add up to
        // the number of points.
        if (n < 2)
            points.resize(ringStart);
        else
            counts.push_back(n);
    }

    // All rings go out in one call, so the fill mode of the dc applies across them and can leave
    // holes open.
    if (!grew && closed == 1) {
        if (counts.size() < 2)
            dc->Polygon(points.data(), int(points.size()));
        else
            dc->PolyPolygon(points.data(), counts.data(), int(counts.size()));
        return;
    }
    size_t k = 0;
    for (const int c : counts) {
        dc->Polyline(points.data() + k, c);
        k += size_t(c);
    }
}

void CRingArray::DrawKnotRing(CDC* dc, CDrawOutput* output, CDRect& clip) {
    if (!dc || !output) return;
    const double h = output->GetHandleSize();
    CPen dashed(PS_DASH, 1, RGB(0, 0, 255));
    CBrush blue(RGB(0, 0, 255));
    CBrush* oldBrush = dc->SelectObject(&blue);
    CDPoint centre;
    double a = 0, b = 0, angle = 0;

    const int ringCount = GetRingNumbers();
    for (int r = 0; r < ringCount; ++r) {
        const int start = int(m_ringStart[r]);
        const int figureCount = GetRingFigureNumber(r);
        for (int j = 0; j < figureCount; ++j) {
            const tagFIGURE fig = m_figures.GetAt(start + j);
            // Only the start of each figure is marked here, since its end is normally the next
            // figure's start.
            output->DrawHandle(dc, clip, fig.P0, h);
            switch (fig.type) {
            case FIGURE_ELLIPSE:
                GetEllipseParas(fig, centre, a, b, angle);
                output->DrawHandle(dc, clip, centre + CDPoint(a, 0).GetRotate(angle), h);
                output->DrawHandle(dc, clip, centre + CDPoint(0, b).GetRotate(angle), h);
                output->DrawHandle(dc, clip, centre + CDPoint(-a, 0).GetRotate(angle), h);
                output->DrawHandle(dc, clip, centre + CDPoint(0, -b).GetRotate(angle), h);
                break;
            case FIGURE_ARC: {
                GetEllipseParas(fig, centre, a, b, angle);
                // Same swap as in Draw: without it the complementary arc would be measured and
                // marked.
                const CDPoint from = fig.direction ? CDPoint(fig.P0) : CDPoint(fig.P3);
                const CDPoint to = fig.direction ? CDPoint(fig.P3) : CDPoint(fig.P0);
                const double length = GetLengthEllipseArc(centre, a, b, from, to, angle);
                CDPoint middle;
                // Half of the arc length, not half of the angle, places the mark; on an ellipse
                // the two differ.
                GetEArcPointByDistance(middle, centre, a, b, from, to, angle, length / 2);
                output->DrawHandle(dc, clip, middle, h);
                break;
            }
            case FIGURE_BEZIER: {
                // Control points take the brush the dc came with, which sets them apart from the
                // blue end nodes.
                dc->SelectObject(oldBrush);
                output->DrawHandle(dc, clip, fig.P1, h);
                output->DrawHandle(dc, clip, fig.P2, h);
                dc->SelectObject(&blue);
                CPen* oldPen = dc->SelectObject(&dashed);
                output->DrawLine(dc, clip, fig.P0, fig.P1);
                output->DrawLine(dc, clip, fig.P2, fig.P3);
                dc->SelectObject(oldPen);
                break;
            }
            default:
                break;
            }
        }
        // Marks the end that no following figure starts from. The count test matters: for an empty
        // ring the index would fall before the ring's start.
        if (figureCount > 0) output->DrawHandle(dc, clip, m_figures.GetAt(start + figureCount - 1).P3, h);
    }
    dashed.DeleteObject();
    // The old brush goes back first, because GDI does not delete a brush that is still selected;
    // the dashed pen was already deselected after each use.
    dc->SelectObject(oldBrush);
    blue.DeleteObject();
}
