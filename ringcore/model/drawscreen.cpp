// CDrawOutput: drawing of figures, shapes and ring sets on a device context.
//
// Immediate operations clip in model space and draw at once; the buffered ones (DrawRing,
// DrawQuickRing, the buffered DrawPolyline) only fill the point buffer, which DrawOut or
// DrawArrowOut flushes with one GDI call.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <new>

#include "geombase/arcpoints.h"
#include "geombase/bezier.h"
#include "geombase/clip.h"
#include "geombase/outline.h"
#include "imagekit/dibdraw.h"
#include "imagekit/dibinfo.h"
#include "platform/base/globalmem.h"
#include "platform/gdi/dc.h"
#include "platform/ui/msgbox.h"
#include "ringcore/model/cutoutput.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

namespace {

// DrawOut makes no GDI call for these two statuses, yet it still resets the buffer, so the
// collected points have to be read before that call.
bool IsMachineStatus(int status) {
    return status == 2 || status == 5;
}

// The value is copied byte by byte because the offsets in use, such as 6 and 14, are not multiples
// of 8 and a direct double load there would be misaligned. Nothing checks the range: offset + 8
// must stay within the structure.
double ReadDouble(const tagBACKGRID& grid, int offset) {
    double v;
    std::memcpy(&v, reinterpret_cast<const BYTE*>(&grid) + offset, sizeof v);
    return v;
}

// Compares converted device points, so two model points that differ by less than the device
// resolution can count as equal.
bool SamePoint(const POINT& a, const POINT& b) {
    return a.x == b.x && a.y == b.y;
}

constexpr int64_t kMaxGridLines = 10000000;

// Truncation toward zero into the 64-bit range (NaN gives 0).
int64_t Trunc64(double v) {
    // NaN is the one value that does not equal itself.
    if (!(v == v)) return 0;
    // Converting a double outside the int64 range is undefined behaviour, so the value is limited
    // first; 9.2e18 lies just below 2^63, about 9.223e18.
    if (v >= 9.2e18) return int64_t(9.2e18);
    if (v <= -9.2e18) return -int64_t(9.2e18);
    return int64_t(v);
}

// a + d within the int range.
int Shift(int a, int64_t d) {
    // The sum is formed in 64 bits and only then clamped, so INT32_MAX shifted by 5 stays
    // INT32_MAX instead of wrapping to a negative coordinate.
    return int(std::clamp<int64_t>(int64_t(a) + d, INT32_MIN, INT32_MAX));
}

} // namespace

// Appends to points and never clears it, so a caller that wants one figure alone must empty the
// list first, as DrawQuickRing does. The points run from P0 to P3 for lines, arcs and Beziers
// whatever the arc direction, which lets consecutive figures join into one path. An unknown type
// adds nothing.
void CDrawOutput::FlattenFigure(const tagFIGURE& fig, double tolerance, CArray<CDPoint, CDPoint>& points) {
    CDPoint centre;
    double a = 0, b = 0, angle = 0;
    switch (fig.type) {
    case FIGURE_LINE:
        points.Add(CDPoint(fig.P0));
        points.Add(CDPoint(fig.P3));
        break;
    case FIGURE_ELLIPSE:
    case FIGURE_ARC: {
        GetEllipseParas(fig, centre, a, b, angle);
        // The arc flatteners replace their list: an empty list is filled in place.
        const INT_PTR before = points.GetSize();
        CArray<CDPoint, CDPoint> scratch;
        // With an empty list curve is points itself, which saves a copy; otherwise the new points
        // go to scratch so that those already collected survive.
        CArray<CDPoint, CDPoint>& curve = before == 0 ? points : scratch;
        if (fig.type == FIGURE_ELLIPSE)
            GetEllipsePoints(curve, centre, a, b, angle, tolerance);
        else if (fig.direction)
            GetEllipseArcPoints(curve, centre, a, b, angle, fig.P0, fig.P3, tolerance);
        else
            GetEllipseArcPoints(curve, centre, a, b, angle, fig.P3, fig.P0, tolerance);
        // An arc with direction 0 was generated from P3 to P0, so it is turned round here to run
        // from P0 to P3. This must come before the append, while curve holds this figure alone.
        if (fig.type == FIGURE_ARC && !fig.direction)
            std::reverse(curve.GetData(), curve.GetData() + curve.GetSize());
        // Only needed for scratch; in the in-place case curve is points, and appending would
        // double the list.
        if (before != 0) points.Append(curve);
        break;
    }
    case FIGURE_BEZIER: {
        // The flattener emits a segment from its last control point back to its first.
        CDPoint segment[4] = {fig.P3, fig.P2, fig.P1, fig.P0};
        // Reversed control points describe the same curve, so only the order of the emitted points
        // changes, and it ends up running from P0 to P3.
        GetSplinePoint(segment, points, tolerance);
        break;
    }
    default:
        break;
    }
}

// Immediate clipped lines.

void CDrawOutput::DrawLine(CDC* cdc, const CDRect& clip, CDPoint a, CDPoint b) {
    // The end points are by-value parameters, so moving them to the clip edge leaves the caller's
    // points alone. Clipping comes before the conversion, so the device coordinates are made from
    // visible points only.
    if (!GetLineClip(clip, a, b)) return;
    const CPoint p = PPtoCP(a);
    const CPoint q = PPtoCP(b);
    if (!cdc) return;
    cdc->MoveTo(p.x, p.y);
    cdc->LineTo(q.x, q.y);
}

// d is the reach from the centre to each side, so the cross is 2d wide: p = (10, 10) with d = 2
// gives strokes (8, 8)-(12, 12) and (8, 12)-(12, 8).
void CDrawOutput::DrawCrossLine(CDC* cdc, const CDRect& clip, const CDPoint& p, double d) {
    DrawLine(cdc, clip, CDPoint(p.x - d, p.y - d), CDPoint(p.x + d, p.y + d));
    DrawLine(cdc, clip, CDPoint(p.x - d, p.y + d), CDPoint(p.x + d, p.y - d));
}

// Each side is clipped by itself, so a partly visible rectangle simply loses what lies outside and
// gets no extra edge along the clip border.
void CDrawOutput::DrawRectangle(CDC* cdc, const CDRect& clip, const CDRect& r) {
    DrawLine(cdc, clip, CDPoint(r.left, r.top), CDPoint(r.left, r.bottom));
    DrawLine(cdc, clip, CDPoint(r.left, r.bottom), CDPoint(r.right, r.bottom));
    DrawLine(cdc, clip, CDPoint(r.right, r.bottom), CDPoint(r.right, r.top));
    DrawLine(cdc, clip, CDPoint(r.right, r.top), CDPoint(r.left, r.top));
}

void CDrawOutput::DrawFrame(CDC* cdc, const CDRect& clip, const CDRect& r) {
    if (!cdc) return;
    CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* old = cdc->SelectObject(&pen);
    DrawRectangle(cdc, clip, r);
    // The old pen goes back before the new one is deleted, because a GDI object must not be
    // deleted while it is selected into a device context.
    cdc->SelectObject(old);
    pen.DeleteObject();
}

void CDrawOutput::DrawSlantRectangle(CDC* cdc, const CDRect& clip, const CDRect& r, double angle) {
    CDPoint k[4];
    GetSlantRectVertex(k, CDPoint(r.left, r.top), CDPoint(r.right, r.bottom), angle);
    for (int i = 0; i < 4; ++i)
        DrawLine(cdc, clip, k[i], k[(i + 1) % 4]);
}

void CDrawOutput::DrawRoundRectangle(CDC* cdc, const CDRect& clip, const CDRect& r, double angle,
                                     double radius, int style) {
    CDPoint e[8], c[4];
    // e holds the ends of the four straight sides in pairs and c the corner centres. Corner i
    // joins the end of side i to the start of the next one, with % 8 closing the loop: for i = 3
    // the arc links e[7] and e[0].
    GetRdRect(e, c, CDPoint(r.left, r.top), CDPoint(r.right, r.bottom), radius, angle, style);
    for (int i = 0; i < 4; ++i) {
        DrawLine(cdc, clip, e[2 * i], e[2 * i + 1]);
        // The arc routine runs in one fixed sense from start to end, so style decides which of the
        // two arcs between the same points is drawn. A radius below 0.00001 leaves just the
        // straight sides.
        if (style)
            DrawEllipseArc(cdc, clip, c[i], radius, radius, 0, e[2 * i + 1], e[(2 * i + 2) % 8]);
        else
            DrawEllipseArc(cdc, clip, c[i], radius, radius, 0, e[(2 * i + 2) % 8], e[2 * i + 1]);
    }
}

void CDrawOutput::DrawPolyline(CDC* cdc, const CDRect& clip, const CArray<CDPoint, CDPoint>& points) {
    const INT_PTR n = points.GetSize();
    for (INT_PTR i = 0; i + 1 < n; ++i)
        DrawLine(cdc, clip, points[i], points[i + 1]);
}

void CDrawOutput::DrawPolylon(CDC* cdc, const CDRect& clip, const CArray<CDPoint, CDPoint>& points) {
    const INT_PTR n = points.GetSize();
    // Without this test an empty list would be indexed at -1 for the closing line.
    if (n == 0) return;
    DrawPolyline(cdc, clip, points);
    DrawLine(cdc, clip, points[n - 1], points[0]);
}

void CDrawOutput::DrawRegPolygon(CDC* cdc, const CDRect& clip, CDPoint centre, CDPoint corner, int n) {
    CArray<CDPoint, CDPoint> list;
    CDPoint v = corner - centre;
    list.Add(corner);
    for (int k = 1; k < n; ++k) {
        // The vector is turned step by step, so rounding adds up over the corners; the closing
        // point is therefore corner itself and not one more rotation, which leaves no gap. For n =
        // 4 the list is corner, three quarter turns and corner again.
        v = v.GetRotate(6.2831853 / n);
        list.Add(centre + v);
    }
    list.Add(corner);
    DrawPolyline(cdc, clip, list);
}

void CDrawOutput::DrawStar(CDC* cdc, const CDRect& clip, CDPoint centre, CDPoint corner, int n,
                           double inner) {
    CArray<CDPoint, CDPoint> list;
    CDPoint v = corner - centre;
    const double r = v.GetLength();
    list.Add(corner);
    for (int k = 0; k < n; ++k) {
        // Each round makes two half steps, first to an inner point and then to an outer one. With
        // n = 5 a half step is 36 degrees, and ten of them bring v back to the corner, giving 11
        // points.
        v = v.GetRotate(3.14159265 / n);
        // v has length r, so dividing by r makes inner an absolute radius and not a fraction of
        // the outer one. The branch avoids dividing by a length near zero.
        if (r < 0.00001)
            list.Add(centre + v * inner);
        else
            list.Add(centre + (v * inner) / r);
        v = v.GetRotate(3.14159265 / n);
        list.Add(centre + v);
    }
    DrawPolyline(cdc, clip, list);
}

void CDrawOutput::DrawBackGrid(CDC* cdc, const CDRect& clip, const CDRect& area, const tagBACKGRID& grid,
                               COLORREF colour) {
    if (!cdc) return;
    const double spacingY = ReadDouble(grid, 6);
    const double spacingX = ReadDouble(grid, 14);
    const double x0 = ReadDouble(grid, 24);
    const double y0 = ReadDouble(grid, 32);

    // A white grid is drawn in black instead. Pen width 0 gives a line one pixel wide whatever the
    // mapping.
    CPen pen(PS_SOLID, 0, colour == RGB(255, 255, 255) ? RGB(0, 0, 0) : colour);
    CPen* old = cdc->SelectObject(&pen);
    CDRect visible;
    const bool meets = visible.IntersectRect(clip, area) != 0;

    // Lines whose spacing maps to more than 2 device pixels at scale 1. The index range comes
    // from area; indices whose line lies clearly outside the visible part are skipped, since
    // their clipped line would be empty.
    const auto drawLines = [&](double spacing, double origin, double from, double to, double visFrom,
                               double visTo, bool constantY) {
        if (!meets || m_nDeviceMM <= 0) return;
        // With 1000 pixels on 250 mm a spacing of 0.6 gives 2.4 + 0.5, truncated to 2, and no
        // lines; 0.7 gives 3.3, truncated to 3, and lines are drawn. A zero spacing also ends
        // here, before the divisions below.
        if (TruncInt(spacing * m_nDevicePixel / m_nDeviceMM + 0.5) <= 2) return;
        int64_t first = Trunc64((from - origin) / spacing);
        int64_t last = Trunc64((to - origin) / spacing);
        // One extra index on each side keeps rounding in the division from dropping a line at the
        // edge of the view.
        const double lo = std::floor((visFrom - origin) / spacing) - 1;
        const double hi = std::ceil((visTo - origin) / spacing) + 1;
        if (!std::isfinite(lo) || !std::isfinite(hi)) return;
        // The comparison is done in double and the cast follows only when lo lies between first
        // and last, so it cannot overflow. If no index is left, the range is made empty. Example:
        // area 0 to 1000, spacing 10, view 200 to 300 shrinks indices 0..100 to 19..31.
        if (lo > double(first)) first = lo > double(last) ? last + 1 : int64_t(lo);
        if (hi < double(last)) last = hi < double(first) ? first - 1 : int64_t(hi);
        // Far more lines than any device has pixels: a bound that real views never reach.
        if (last - first > kMaxGridLines) return;
        for (int64_t i = first; i <= last; ++i) {
            // Computed from the index and not by repeated addition, so rounding does not build up
            // across a wide grid.
            const double v = origin + double(i) * spacing;
            if (constantY)
                DrawLine(cdc, visible, CDPoint(area.left, v), CDPoint(area.right, v));
            else
                DrawLine(cdc, visible, CDPoint(v, area.top), CDPoint(v, area.bottom));
        }
    };
    drawLines(spacingY, y0, area.top, area.bottom, visible.top, visible.bottom, true);
    drawLines(spacingX, x0, area.left, area.right, visible.left, visible.right, false);

    cdc->SelectObject(old);
    pen.DeleteObject();
}

void CDrawOutput::DrawHandle(CDC* cdc, const CDRect& clip, CDPoint p, double size) {
    if (!cdc) return;
    const CDRect square(p.x - size / 2, p.y - size / 2, p.x + size / 2, p.y + size / 2);
    CDRect visible;
    // The square is cut as an area, so a handle on the clip edge appears as a smaller closed
    // rectangle, with the current pen and brush.
    if (!visible.IntersectRect(square, clip)) return;
    const CRect rc = PPtoCP(visible);
    cdc->Rectangle(rc.left, rc.top, rc.right, rc.bottom);
}

void CDrawOutput::DrawSlctRect(CDC* cdc, const CDRect& clip, const CDRect& r, int flag) {
    if (!cdc) return;
    const double h = GetHandleSize();
    CDRect frame = r;
    // The handles are centred on the enlarged frame, so their inner edges just touch r: with h = 4
    // and r.left = 10 the frame is at 8 and the left handles span 6 to 10.
    frame.InflateRect(h / 2, h / 2);
    DrawRectangle(cdc, clip, frame);

    const double cx = (frame.left + frame.right) / 2;
    const double cy = (frame.top + frame.bottom) / 2;
    CBrush red(RGB(255, 0, 0));
    // With flag the handles are filled red; the null brush otherwise leaves what lies under them
    // visible. Both calls return the previous brush, kept for the restore below.
    CGdiObject* oldBrush =
        flag ? static_cast<CGdiObject*>(cdc->SelectObject(&red)) : cdc->SelectStockObject(NULL_BRUSH);
    const CDPoint handles[8] = {{frame.left, frame.top},    {frame.left, cy},
                                {frame.left, frame.bottom}, {cx, frame.top},
                                {cx, frame.bottom},         {frame.right, frame.top},
                                {frame.right, cy},          {frame.right, frame.bottom}};
    for (const CDPoint& p : handles)
        DrawHandle(cdc, clip, p, h);
    if (oldBrush) cdc->SelectObject(oldBrush);
    red.DeleteObject();

    CPen pen(PS_SOLID, 2, RGB(255, 0, 0));
    CPen* oldPen = cdc->SelectObject(&pen);
    if (flag) {
        DrawLine(cdc, clip, CDPoint(cx - h, cy), CDPoint(cx + h, cy));
        DrawLine(cdc, clip, CDPoint(cx, cy - h), CDPoint(cx, cy + h));
    }
    cdc->SelectObject(oldPen);
    pen.DeleteObject();
}

// Other immediate drawing.

void CDrawOutput::FillRectangle(CDC* cdc, CDRect /*clip*/, CDRect r) {
    // The clip parameter is ignored here; the whole rectangle goes to GDI, which outlines it with
    // the selected pen and fills it with the selected brush.
    if (!cdc) return;
    const CRect rc = PPtoCP(r);
    cdc->Rectangle(rc.left, rc.top, rc.right, rc.bottom);
}

void CDrawOutput::DrawImage(CDC* cdc, CDRect r, HDIB dib) {
    if (!cdc || !dib) return;
    CRect dest = PPtoCP(r);
    LPCSTR bits = static_cast<LPCSTR>(GlobalLock(dib));
    if (!bits) return;
    // The source is the whole image, so the picture is stretched to dest. The lock is held only to
    // read the size, since PaintDIB is given the handle and not the pointer.
    CRect source(0, 0, int(DIBWidth(bits)), int(DIBHeight(bits)));
    GlobalUnlock(dib);

    CPalette* palette = new (std::nothrow) CPalette;
    if (!palette) {
        AfxMessageBox("Mem Alloc Error", MB_OK);
        return;
    }
    if (!CreateDIBPalette(dib, palette)) {
        delete palette;
        // A bitmap for which no palette could be made is still painted, with a null palette.
        palette = nullptr;
    }
    PaintDIB(cdc->GetSafeHdc(), &dest, dib, &source, palette);
    if (palette) {
        palette->DeleteObject();
        delete palette;
    }
}

// The visible arcs between the clip crossings taken in pairs (0, 1), (2, 3), ...
void CDrawOutput::DrawArcPieces(CDC* cdc, const CArray<CDPoint, CDPoint>& crossings, int k, CDPoint centre,
                                double a, double b, double angle, double tolerance) {
    CArray<CDPoint, CDPoint> points;
    const INT_PTR n = std::min<INT_PTR>(k, crossings.GetSize());
    // An unpaired last crossing is left out: five crossings give the arcs (0, 1) and (2, 3) only.
    for (INT_PTR i = 0; i + 1 < n; i += 2) {
        points.RemoveAll();
        GetEllipseArcPoints(points, centre, a, b, angle, crossings[i], crossings[i + 1], tolerance);
        DrawPolyline(cdc, points);
    }
}

void CDrawOutput::DrawEllipse(CDC* cdc, const CDRect& clip, CDPoint centre, double a, double b,
                              double angle) {
    if (a < 0.00001 || b < 0.00001) return;
    CArray<CDPoint, CDPoint> crossings;
    CDRect rect = clip;
    const int k = GetClipEllipse(crossings, rect, centre, a, b, angle);
    // A negative result draws nothing, 0 means no crossings and the full curve is drawn, and a
    // positive one counts the crossings that bound the visible arcs. DrawEllipseArc reads its
    // result the same way.
    if (k < 0) return;
    const double tolerance = DeviceUnit();
    CArray<CDPoint, CDPoint> points;
    if (k == 0) {
        GetEllipsePoints(points, centre, a, b, angle, tolerance);
        // This overload goes straight to GDI without clipping, which suffices because the clip
        // test has already picked the visible part.
        DrawPolyline(cdc, points);
        return;
    }
    DrawArcPieces(cdc, crossings, k, centre, a, b, angle, tolerance);
}

void CDrawOutput::DrawEllipseArc(CDC* cdc, const CDRect& clip, CDPoint centre, double a, double b,
                                 double angle, CDPoint start, CDPoint end) {
    if (a < 0.00001 || b < 0.00001) return;
    // A start or end point on the centre gives no direction from which an angle could be taken.
    if ((start - centre).GetLength() < 0.00001 || (end - centre).GetLength() < 0.00001) return;
    CArray<CDPoint, CDPoint> crossings;
    CDRect rect = clip;
    const int k = GetClipEllipseArc(crossings, rect, centre, a, b, angle, start, end);
    if (k < 0) return;
    const double tolerance = DeviceUnit();
    CArray<CDPoint, CDPoint> points;
    if (k == 0) {
        GetEllipseArcPoints(points, centre, a, b, angle, start, end, tolerance);
        DrawPolyline(cdc, points);
        return;
    }
    DrawArcPieces(cdc, crossings, k, centre, a, b, angle, tolerance);
}

void CDrawOutput::DrawBezier(CDC* cdc, const CDRect& clip, const CArray<CDPoint, CDPoint>& chain) {
    CArray<CDPoint, CDPoint> source;
    source.Copy(chain);
    CArray<CDPoint, CDPoint> pieces;
    CWordArray numbers;
    CDRect rect = clip;
    const int k = GetClipSplineCut(rect, source, pieces, numbers);
    if (k < 0) return;
    const double tolerance = DeviceUnit();
    CArray<CDPoint, CDPoint> points;
    if (k == 0) {
        GetSplinePoint(source, points, tolerance);
        DrawPolyline(cdc, points);
        return;
    }
    // pieces and numbers run in parallel: numbers[i] tells which visible piece the control point
    // pieces[i] belongs to.
    const INT_PTR n = std::min(pieces.GetSize(), numbers.GetSize());
    if (n == 0) return;
    CArray<CDPoint, CDPoint> piece;
    const auto flush = [&]() {
        points.RemoveAll();
        GetSplinePoint(piece, points, tolerance);
        DrawPolyline(cdc, points);
        piece.RemoveAll();
    };
    for (INT_PTR i = 0; i < n; ++i) {
        // A change of number ends a piece. Numbers 0,0,0,0,1,1,1,1 flush the first four points at
        // i = 4, and the call after the loop flushes the last four, which no change follows.
        if (i > 0 && numbers[i] != numbers[i - 1]) flush();
        piece.Add(pieces[i]);
    }
    flush();
}

void CDrawOutput::DrawPolyline(CDC* cdc, const CArray<CDPoint, CDPoint>& points) {
    const INT_PTR n = points.GetSize();
    // The limit keeps the block size within the int range and so makes the int(n) cast below
    // exact. A single point gives no line.
    if (n < 2 || n > INT32_MAX / INT_PTR(sizeof(POINT))) return;
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(n) * sizeof(POINT));
    if (!block) return;
    POINT* device = static_cast<POINT*>(GlobalLock(block));
    if (device) {
        for (INT_PTR i = 0; i < n; ++i) {
            const CPoint p = PPtoCP(points[i]);
            device[i].x = p.x;
            device[i].y = p.y;
        }
        if (cdc) cdc->Polyline(device, int(n));
        GlobalUnlock(block);
    }
    GlobalFree(block);
}

void CDrawOutput::DrawFigure(CDC* cdc, const CDRect& clip, const tagFIGURE& figure) {
    CDPoint centre;
    double a = 0, b = 0, angle = 0;
    switch (figure.type) {
    case FIGURE_LINE:
        DrawLine(cdc, clip, figure.P0, figure.P3);
        break;
    case FIGURE_ELLIPSE:
        GetEllipseParas(figure, centre, a, b, angle);
        DrawEllipse(cdc, clip, centre, a, b, angle);
        break;
    case FIGURE_ARC:
        GetEllipseParas(figure, centre, a, b, angle);
        // The ends are swapped as in FlattenFigure, but nothing is reversed afterwards, since the
        // order of the points does not matter for a figure drawn alone.
        if (figure.direction)
            DrawEllipseArc(cdc, clip, centre, a, b, angle, figure.P0, figure.P3);
        else
            DrawEllipseArc(cdc, clip, centre, a, b, angle, figure.P3, figure.P0);
        break;
    case FIGURE_BEZIER: {
        CArray<CDPoint, CDPoint> chain;
        GetBezierParas(figure, chain);
        DrawBezier(cdc, clip, chain);
        break;
    }
    default:
        break;
    }
}

// Buffered drawing.

void CDrawOutput::DrawRing(CDC* cdc, const CDRect& clip, const CRingArray& rings) {
    // A set wholly inside the clip is drawn as it stands: the copy GetCutRing would make of it
    // draws the same paths.
    const CDRect box = rings.GetQuickOutRect();
    CDRect common;
    // The intersection equals the box only if no part of the box lies outside the clip.
    if (common.IntersectRect(box, clip) && common == box) {
        DrawQuickRing(cdc, rings);
        return;
    }
    CRingArray inside;
    if (GetCutRing(inside, clip, rings, m_bFillOut)) DrawQuickRing(cdc, inside);
}

void CDrawOutput::DrawQuickRing(CDC* /*cdc*/, const CRingArray& rings) {
    const double tolerance = DeviceUnit();
    CArray<CDPoint, CDPoint> points;
    const int ringCount = rings.GetRingNumbers();
    for (int r = 0; r < ringCount; ++r) {
        const int figureCount = rings.GetRingFigureNumber(r);
        const int start = int(rings.m_ringStart[r]);
        const int attr = rings.GetRingAttr(r);
        // The path opens with the first figure that gives points.
        bool opened = false;
        // Converts, drops repeats and opens the path at the first point, so a ring without points
        // leaves no empty path behind. The opening point is not compared with the buffer's last
        // point: that one belongs to the previous path, and skipping it would lose this path's
        // start.
        const auto append = [&](const CDPoint& q) {
            const CPoint p = PPtoCP(q);
            if (!opened) {
                if (!OpenPath()) return;
                m_pPathPens[m_nPathNumber - 1] = PenOf(attr);
                opened = true;
            } else if (m_nPointNumber > 0 && SamePoint(m_pPoints[m_nPointNumber - 1], p)) {
                return;
            }
            StorePoint(p);
        };
        for (int j = 0; j < figureCount; ++j) {
            const tagFIGURE& fig = rings.m_figures.ElementAt(start + j);
            if (fig.type == FIGURE_LINE) {
                const CDPoint p0 = fig.P0, p3 = fig.P3;
                append(p0);
                // A line of zero length adds one point only, which is what the point ring test
                // below looks for.
                if (p3 != p0) append(p3);
                continue;
            }
            if (points.GetSize() > 0) points.RemoveAt(0, points.GetSize()); // keeps the storage
            FlattenFigure(fig, tolerance, points);
            const INT_PTR n = points.GetSize();
            const CDPoint* data = points.GetData();
            for (INT_PTR i = 0; i < n; ++i)
                append(data[i]);
        }
        // Without a path of its own the ring must not go on, because the index below would then
        // reach the previous path or -1.
        if (!opened) continue;

        const int lastCount = m_pPathCounts[m_nPathNumber - 1];
        // A short line can also shrink to one device point, so the model ends are compared as
        // well: only a figure with equal ends becomes a cross, while a merely tiny one is removed
        // below.
        if (m_nDrawStatus == 0 && figureCount == 1 && lastCount == 1) {
            const tagFIGURE& fig = rings.m_figures.ElementAt(start);
            const CDPoint p0 = fig.P0;
            if (p0 == CDPoint(fig.P3)) {
                // A point ring: a small cross of one device pixel at scale 1 each way, times 3.
                RemoveLastPath();
                // Model length of one pixel: 250 mm on 1000 pixels gives 0.25, so the arms reach
                // 0.75 to each side. The strokes are added as two paths, as a single one would
                // join them by a third line.
                const double k = m_nDevicePixel > 0 ? double(m_nDeviceMM) / m_nDevicePixel : 0.0;
                CArray<CDPoint, CDPoint> stroke;
                stroke.Add(CDPoint(p0.x - 3 * k, p0.y - 3 * k));
                stroke.Add(CDPoint(p0.x + 3 * k, p0.y + 3 * k));
                AddPoints(stroke, 1, attr);
                stroke[0] = CDPoint(p0.x - 3 * k, p0.y + 3 * k);
                stroke[1] = CDPoint(p0.x + 3 * k, p0.y - 3 * k);
                AddPoints(stroke, 1, attr);
                continue;
            }
        }
        // A path of one point has no line to draw, so it is taken out of the buffer again.
        if (lastCount < 2) RemoveLastPath();
    }
}

void CDrawOutput::CutOutRect(CDC* cdc, const CDRect& clip, const CDRect& r) {
    CFigureArray figures;
    const CDPoint lt(r.left, r.top), lb(r.left, r.bottom), rb(r.right, r.bottom), rt(r.right, r.top);
    figures.Add(LineFigure(lt, lb));
    figures.Add(LineFigure(lb, rb));
    figures.Add(LineFigure(rb, rt));
    figures.Add(LineFigure(rt, lt));
    CRingArray ring;
    ring.AddNewRing(figures);
    // DrawRing only adds to the buffer, so the flush that follows also draws any paths left there
    // by earlier calls.
    DrawRing(cdc, clip, ring);
    DrawOut(cdc);
}

void CDrawOutput::DrawPolyline(CDC* /*cdc*/, const CDPoint* points, int n, const CDRect& clip) {
    if (!points) return;
    for (int i = 0; i + 1 < n; ++i) {
        CDPoint a = points[i], b = points[i + 1];
        if (!GetLineClip(clip, a, b)) continue;
        const CPoint p = PPtoCP(a);
        // A segment that starts at the last stored point extends the current path; any other start
        // opens a new one. A polyline that leaves the clip and enters elsewhere thus becomes two
        // paths, with no line between exit and entry. The test looks at the whole buffer, so a
        // polyline starting where the previous path ended continues it.
        if (m_nPointNumber == 0 || !SamePoint(m_pPoints[m_nPointNumber - 1], p)) {
            if (!OpenPath() || !StorePoint(p)) return;
        }
        const CPoint q = PPtoCP(b);
        if (!SamePoint(m_pPoints[m_nPointNumber - 1], q)) StorePoint(q);
    }
}

int CDrawOutput::DrawOut(CDC* cdc) {
    if (cdc && !IsMachineStatus(m_nDrawStatus) && m_nPathNumber > 0) {
        BOOL done;
        if (m_nPathNumber == 1)
            done = m_bFillOut ? cdc->Polygon(m_pPoints, m_pPathCounts[0])
                              : cdc->Polyline(m_pPoints, m_pPathCounts[0]);
        else if (m_bFillOut)
            done = cdc->PolyPolygon(m_pPoints, m_pPathCounts, m_nPathNumber);
        else
            done = cdc->PolyPolyline(m_pPoints, reinterpret_cast<const DWORD*>(m_pPathCounts), m_nPathNumber);
        // If the combined call fails, the paths are drawn one by one, as outlines even when
        // filling is on.
        if (!done && m_nPathNumber > 1) {
            int k = 0;
            for (int i = 0; i < m_nPathNumber; ++i) {
                if (m_pPathCounts[i] >= 2) cdc->Polyline(m_pPoints + k, m_pPathCounts[i]);
                // The offset moves on for skipped paths too, as all points lie in one array:
                // counts 3, 1, 4 start at 0, 3 and 4.
                k += m_pPathCounts[i];
            }
        }
    }
    // Runs even without a device context or for a machine status, so the buffer is empty after
    // each call.
    ResetBuffer();
    return 0;
}

int CDrawOutput::DrawArrowOut(CDC* cdc, const POINT* points, int n) {
    if (!cdc || !points) return m_nPathNumber;
    for (int i = 0; i + 1 < n; ++i) {
        const POINT& p = points[i];
        const POINT& q = points[i + 1];
        const double dx = double(q.x) - p.x, dy = double(q.y) - p.y;
        const double d2 = dx * dx + dy * dy;
        // Segments up to about 6.3 device units long get no arrow, as the head alone takes 5. This
        // also rules out a zero length before the division.
        if (!(d2 > 40)) continue;
        const double length = std::sqrt(d2);
        const double ux = dx / length, uy = dy / length;
        const double wx = -uy, wy = ux;
        // Added in 64 bits, since the sum of two int coordinates may overflow.
        const int mx = int((int64_t(p.x) + q.x) / 2);
        const int my = int((int64_t(p.y) + q.y) / 2);
        // The head has its tip at the midpoint and its base 5 units back. From (0, 0) to (20, 0)
        // the tip is (10, 0), the base (5, 0), and the barbs end at (5, 2) and (5, -2) after
        // truncation.
        const int bx = TruncInt(mx - 5 * ux);
        const int by = TruncInt(my - 5 * uy);
        cdc->MoveTo(mx, my);
        cdc->LineTo(TruncInt(bx + 2.5 * wx), TruncInt(by + 2.5 * wy));
        cdc->MoveTo(mx, my);
        cdc->LineTo(TruncInt(bx - 2.5 * wx), TruncInt(by - 2.5 * wy));
    }
    return m_nPathNumber;
}

int CDrawOutput::DrawArrowOut(CDC* cdc) {
    if (cdc && m_nPathNumber > 0) {
        int k = 0;
        for (int i = 0; i < m_nPathNumber; ++i) {
            // Arrows are drawn while the buffer still holds the points; the paths follow as open
            // lines, whatever m_bFillOut says.
            if (m_pPathCounts[i] >= 2) DrawArrowOut(cdc, m_pPoints + k, m_pPathCounts[i]);
            k += m_pPathCounts[i];
        }
        if (m_nPathNumber == 1) {
            cdc->Polyline(m_pPoints, m_pPathCounts[0]);
        } else if (!cdc->PolyPolyline(m_pPoints, reinterpret_cast<const DWORD*>(m_pPathCounts),
                                      m_nPathNumber)) {
            // The arrow loop left k at the end of the buffer, so it starts again from the first
            // path.
            k = 0;
            for (int i = 0; i < m_nPathNumber; ++i) {
                if (m_pPathCounts[i] >= 2) cdc->Polyline(m_pPoints + k, m_pPathCounts[i]);
                k += m_pPathCounts[i];
            }
        }
    }
    ResetBuffer();
    return 1;
}

// Marks the first point of each buffered path with a cross and the same number. It reads the
// buffer without resetting it, so it has to run before DrawOut or DrawArrowOut.
int CDrawOutput::DrawStartPt(CDC* cdc, int number) {
    if (!cdc) return 1;
    char text[16];
    const int length = std::snprintf(text, sizeof text, "%d", number);
    CSize extent(0, 0);
    cdc->GetTextExtentPoint32(text, length, &extent);
    int k = 0;
    for (int i = 0; i < m_nPathNumber; ++i) {
        if (m_pPathCounts[i] > 0) {
            const POINT& p = m_pPoints[k];
            cdc->MoveTo(Shift(p.x, -5), Shift(p.y, -5));
            cdc->LineTo(Shift(p.x, 5), Shift(p.y, 5));
            cdc->MoveTo(Shift(p.x, -5), Shift(p.y, 5));
            cdc->LineTo(Shift(p.x, 5), Shift(p.y, -5));
            // The text is shifted by its own size plus 5, so it ends at the upper left tip of the
            // cross and does not cover it.
            cdc->TextOut(Shift(p.x, -int64_t(extent.cx) - 5), Shift(p.y, -int64_t(extent.cy) - 5), text,
                         length);
        }
        k += m_pPathCounts[i];
    }
    return 1;
}
