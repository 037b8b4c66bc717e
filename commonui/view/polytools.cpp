/*
 * Builds figures from several clicks: polylines, polygons, Bezier curves and paths of lines and
 * arcs. In the polyline and line-arc tools, press and move only update the loose end, and the
 * release fixes a vertex or a figure. OnDraw includes the loose end at the pointer, while OnPaint
 * leaves it out. EndOperator turns what was collected into a graph record and stores its index in
 * m_nGraphIndex, which must be set before COperator::EndOperator makes it an element.
 */
#include "commonui/view/polytools.h"

#include <cmath>

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/toolpaint.h"
#include "drawbook/model/graphset.h"
#include "geombase/bezierchain.h"
#include "geombase/ellipse.h"
#include "geombase/intersect.h"
#include "geombase/lines.h"
#include "platform/gdi/dc.h"
#include "ringcore/model/figurebuild.h"
#include "ringcore/model/ringarray.h"

using tooldraw::XorPen;

namespace {

// A quarter turn that keeps the length: (1, 0) becomes (0, 1), while TurnRight makes it (0, -1).
CDPoint TurnLeft(CDPoint v) {
    return CDPoint(-v.y, v.x);
}

CDPoint TurnRight(CDPoint v) {
    return CDPoint(v.y, -v.x);
}

// (3, 4) becomes (0.6, 0.8). A vector no longer than 0.00001 comes back unchanged instead of being
// divided by almost nothing, so the result need not have length 1.
CDPoint Unit(CDPoint v) {
    const double l = v.GetLength();
    return l > 0.00001 ? CDPoint(v.x / l, v.y / l) : v;
}

// Joins neighbours only and leaves the figure open: n points give n - 1 lines, and fewer than two
// give none.
void DrawSegments(CDrawOutput& out, CDC* dc, const CDRect& clip, const CArray<CDPoint, CDPoint>& v) {
    for (INT_PTR i = 0; i + 1 < v.GetSize(); ++i)
        out.DrawLine(dc, clip, v[i], v[i + 1]);
}

} // namespace

// ---- Polyline ------------------------------------------------------------------------------------

void CPolylineOperator::SaveDownData(CDPoint point) {
    // The press only moves the loose end; the vertex is fixed at the release.
    m_CurPoint = point;
}

void CPolylineOperator::SaveMoveData(CDPoint point) {
    if (m_PointArray.GetSize() > 0) m_CurPoint = point;
}

void CPolylineOperator::SaveUpData(CDPoint point) {
    const INT_PTR n = m_PointArray.GetSize();
    // Two releases at the same place give one vertex. Only the last vertex is compared, so the
    // line may still return to an earlier one.
    if (n > 0 && m_PointArray[n - 1] == point) return;
    m_PointArray.Add(point);
}

void CPolylineOperator::OnDraw(CDC* dc) {
    const INT_PTR n = m_PointArray.GetSize();
    if (!dc || !m_pView || n < 2) return;
    XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    const CDRect clip = tooldraw::BandClip(m_pView, dc);
    DrawSegments(m_pView->m_DrawOutput, dc, clip, m_PointArray);
    m_pView->m_DrawOutput.DrawLine(dc, clip, m_PointArray[n - 1], m_CurPoint);
}

void CPolylineOperator::OnPaint(CDC* dc, CDRect clip) {
    if (!dc || !m_pView || m_PointArray.GetSize() < 2) return;
    XorPen pen(dc, PS_SOLID, m_pView->GetCurColor());
    DrawSegments(m_pView->m_DrawOutput, dc, clip, m_PointArray);
}

void CPolylineOperator::EndOperator(int) {
    if (!m_bFinished || !m_pView || !m_pDoc || m_PointArray.GetSize() < 2) return;
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
    m_nGraphIndex = graphs->AddPolyline(m_pView->GetCurrPage(), m_PointArray, &attr);
    // Emptied once the record has been made, so the next polyline starts without these vertices.
    m_PointArray.RemoveAll();
    COperator::EndOperator(1);
    m_bFinished = 0;
}

void CPolylineOperator::StartOperator() {
    m_PointArray.RemoveAll();
}

void CPolylineOperator::JumpTrack() {
    // The call is virtual, so a derived tool that keeps this method ends with its own figure. The
    // list is emptied again below because EndOperator can return early and leave the points in it.
    EndOperator(1);
    m_PointArray.RemoveAll();
    // Whatever of the figure is still shown (a single vertex adds nothing) goes.
    tooldraw::Refresh(m_pView);
}

// ---- Free polygon --------------------------------------------------------------------------------

void CArbtrPolygonOperator::OnDraw(CDC* dc) {
    const INT_PTR n = m_PointArray.GetSize();
    if (!dc || !m_pView || n < 1) return;
    XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    const CDRect clip = tooldraw::BandClip(m_pView, dc);
    CDrawOutput& out = m_pView->m_DrawOutput;
    DrawSegments(out, dc, clip, m_PointArray);
    // The pointer stands in for the next vertex and joins both open ends. With vertices A, B and C
    // the band shows A-B, B-C, C-pointer and A-pointer.
    out.DrawLine(dc, clip, m_PointArray[n - 1], m_CurPoint);
    out.DrawLine(dc, clip, m_PointArray[0], m_CurPoint);
}

void CArbtrPolygonOperator::OnPaint(CDC* dc, CDRect clip) {
    const INT_PTR n = m_PointArray.GetSize();
    if (!dc || !m_pView || n < 2) return;
    XorPen pen(dc, PS_SOLID, m_pView->GetCurColor());
    DrawSegments(m_pView->m_DrawOutput, dc, clip, m_PointArray);
    // DrawSegments leaves the outline open, so the closing side is drawn separately.
    m_pView->m_DrawOutput.DrawLine(dc, clip, m_PointArray[n - 1], m_PointArray[0]);
}

void CArbtrPolygonOperator::EndOperator(int) {
    if (!m_bFinished || !m_pView || !m_pDoc || m_PointArray.GetSize() < 2) return;
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
    m_nGraphIndex = graphs->AddPolygon(m_pView->GetCurrPage(), m_PointArray, &attr);
    COperator::EndOperator(1);
    m_bFinished = 0;
}

// ---- Bezier --------------------------------------------------------------------------------------

void CBezierOperator::ControlPoints(const CArray<CDPoint, CDPoint>& knots, CArray<CDPoint, CDPoint>& out) {
    // The chain builder inserts end tangents into the list it is given.
    CArray<CDPoint, CDPoint> copy;
    copy.Copy(knots);
    // Emptied before the count is tested, so fewer than two knots give an empty chain and not the
    // remains of an earlier one.
    out.RemoveAll();
    if (copy.GetSize() < 2) return;
    GetBezierCtrlPoints(out, copy);
}

void CBezierOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView || m_PointArray.GetSize() < 2) return;
    CArray<CDPoint, CDPoint> knots, chain;
    knots.Copy(m_PointArray);
    // The pointer becomes a trial last knot in a copy, and the whole chain is worked out again
    // from the longer list. m_PointArray itself stays as it is.
    knots.Add(m_CurPoint);
    ControlPoints(knots, chain);
    XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    m_pView->m_DrawOutput.DrawBezier(dc, tooldraw::BandClip(m_pView, dc), chain);
}

void CBezierOperator::OnPaint(CDC* dc, CDRect clip) {
    if (!dc || !m_pView || m_PointArray.GetSize() < 2) return;
    CArray<CDPoint, CDPoint> chain;
    ControlPoints(m_PointArray, chain);
    XorPen pen(dc, PS_SOLID, m_pView->GetCurColor());
    m_pView->m_DrawOutput.DrawBezier(dc, clip, chain);
}

void CBezierOperator::EndOperator(int) {
    if (!m_bFinished || !m_pView || !m_pDoc || m_PointArray.GetSize() == 0) return;
    CArray<CDPoint, CDPoint> chain;
    ControlPoints(m_PointArray, chain);
    // A single knot passes the test above but gives no chain, so nothing is added for it.
    if (chain.GetSize() == 0) return;
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
    // The record receives the control points, not the knots that were clicked.
    m_nGraphIndex = graphs->AddBezier(m_pView->GetCurrPage(), chain, &attr);
    COperator::EndOperator(1);
    m_bFinished = 0;
    m_PointArray.RemoveAll();
}

// ---- Line-arc path -------------------------------------------------------------------------------

tagFIGURE GetTangentArcFigure(const tagFIGURE& figure, CDPoint target) {
    // The arc must leave the path smoothly, so its centre lies on the normal at the end s; it must
    // also be equally far from s and the target, so it lies on their bisector. After a line from
    // (0, 0) to (10, 0), the target (20, 10) gives the normal x = 10, the bisector x + y = 20 and
    // the centre (10, 10) with radius 10.
    const CDPoint s = figure.GetPoint(3);
    const bool line = figure.type == FIGURE_LINE;
    // The normal of the path at its end, and the bisector of the end and the target.
    CDPoint n1 = s, n2 = line ? s + TurnLeft(figure.GetPoint(3) - figure.GetPoint(0)) : figure.GetPoint(1);
    CDPoint m((s.x + target.x) / 2, (s.y + target.y) / 2);
    CDPoint m2 = m + TurnLeft(s - target);
    // The midpoint stays the centre when the two lines give no single crossing, as when the target
    // lies straight ahead of a line and they are parallel.
    CDPoint k = m;
    CIntersectArray crossing;
    if (GetPointsofLineLineIntersect(crossing, n1, n2, m, m2) == 1) k = crossing[0].point;
    if (!std::isfinite(k.x) || !std::isfinite(k.y)) k = m;

    // The direction of travel at the end of the path. For an arc it is square to the radius: with
    // the centre (0, 0), the end (10, 0) and direction set, it is (0, 10).
    CDPoint before = line ? figure.GetPoint(3) - figure.GetPoint(0)
                          : (figure.direction ? TurnLeft(figure.GetPoint(3) - figure.GetPoint(1))
                                              : TurnRight(figure.GetPoint(3) - figure.GetPoint(1)));
    before = Unit(before);
    const CDPoint after = Unit(TurnLeft(s - k));
    // Direction starts as 1 when the new circle's tangent at s is parallel to the travel; the side
    // test below then corrects it.
    WORD direction = std::fabs(before.x * after.y - before.y * after.x) < 0.00001 ? 1 : 0;
    double a, b, c;
    GetLineEquation(s, s + before, a, b, c);
    const CDPoint side = s + TurnLeft(before);
    const auto v = [&](CDPoint p) { return a * p.x + b * p.y - c; };
    // Opposite signs mean that the centre lies to the right of the travel, which reverses the arc.
    // After the line from (0, 0) to (10, 0), the centre (10, 10) keeps direction 1, and the centre
    // (10, -10) changes it to 0.
    if (v(k) * v(side) < 0) direction = direction ? 0 : 1;
    // The centre fills both middle points, so GetPoint(1) finds it when a later arc continues from
    // this one.
    return ArcFigure(s, k, k, target, direction);
}

// Returns false and leaves arc untouched when no finite circle passes through the points; callers
// then use a straight line.
bool CLineArcOperator::ThreePointArc(CDPoint start, CDPoint through, CDPoint end, tagFIGURE& arc) {
    const CDPoint pts[3] = {start, through, end};
    CDPoint k;
    double r = 0;
    if (!GetCircleCenterbyPassPoints(pts, k, r) || !std::isfinite(k.x) || !std::isfinite(k.y) ||
        !std::isfinite(r))
        return false;
    // The same circle joins start and end in two ways, and the one that passes the middle point is
    // wanted. From (10, 0) through (0, 10) to (-10, 0) the direction is 1.
    const WORD direction = IsRealInterPointOfCircleLine(through, k, r, start, end, 1) ? 1 : 0;
    arc = ArcFigure(start, k, k, end, direction);
    return true;
}

CLineArcOperator::CLineArcOperator() = default;

CLineArcOperator::CLineArcOperator(CShowView* view, CSingleEleDoc* doc, UINT id)
    : COperator(view, doc, id), m_DrawStyle(0) {}

// Styles 0 to 4 choose the next segment: 0 horizontal, 1 vertical, 2 a free line, 3 an arc through
// three points, 4 a tangent arc. Style 5 sets the close flag and 6 clears it. The result is 1 for
// a closed path, and also for 7 and above, which change nothing.
int CLineArcOperator::SetDrawStyle(int style) {
    if (style >= 7) return 1;
    if (style == 5) m_CloseFlag = 1;
    if (style == 6) m_CloseFlag = 0;
    // An empty path cannot be closed; this also keeps the GetAt calls below from reading an empty
    // list.
    if (m_Figures.GetSizes() == 0) m_CloseFlag = 0;
    if (style >= 0 && style <= 4) m_DrawStyle = style;
    if (!m_CloseFlag) return 0;
    const CDPoint first = m_Figures.GetAt(0).GetPoint(0);
    const CDPoint last = m_Figures.GetAt(m_Figures.GetSizes() - 1).GetPoint(3);
    // A path that already ends on its first point needs no closing line.
    if (!(last == first)) Append(LineFigure(last, first));
    return 1;
}

// The base ends the track and returns 1; here the right button leaves the path open and returns 0.
int CLineArcOperator::OnRButtonDown(CShowView*, UINT, CDPoint) {
    return 0;
}

// From (10, 10), the pointer (30, 14) becomes (30, 10) in style 0 and (10, 14) in style 1. Other
// styles leave it alone.
CDPoint CLineArcOperator::Constrain(CDPoint point) const {
    if (m_DrawStyle == 0) point.y = m_StartPoint.y;
    if (m_DrawStyle == 1) point.x = m_StartPoint.x;
    return point;
}

void CLineArcOperator::Append(const tagFIGURE& figure) {
    m_Figures.Add(figure);
}

void CLineArcOperator::SaveDownData(CDPoint point) {
    // Only the first press sets the start; later segments begin where SaveUpData left the path.
    if (m_FirstSegment) {
        m_StartPoint = point;
        m_EndPoint = point;
        if (m_DrawStyle == 4) m_DrawStyle = 3; // a path cannot begin with a tangent arc
        if (m_DrawStyle == 3) m_ArcPending = 1;
        return;
    }
    // With no figure to be tangent to, the arc goes through the press point instead.
    if (m_DrawStyle == 4 && m_Figures.GetSizes() == 0) m_DrawStyle = 3;
    m_EndPoint = Constrain(point);
    // For an arc after the first segment, the press gives the point to pass through and the
    // release gives the end.
    m_ThroughPoint = point;
}

void CLineArcOperator::SaveMoveData(CDPoint point) {
    m_MovePoint = point;
    // While the style is undecided the larger movement picks the axis for the band only: from (0,
    // 0), the pointer (8, 3) shows a line to (8, 0). SaveUpData makes the choice last.
    if (m_FirstSegment && m_DrawStyle == -1) {
        if (std::fabs(point.x - m_StartPoint.x) > std::fabs(point.y - m_StartPoint.y))
            m_MovePoint.y = m_StartPoint.y;
        else
            m_MovePoint.x = m_StartPoint.x;
        return;
    }
    m_MovePoint = Constrain(point);
}

void CLineArcOperator::SaveUpData(CDPoint point) {
    m_EndPoint = point;
    if (m_FirstSegment) {
        if (m_DrawStyle == -1)
            m_DrawStyle =
                std::fabs(m_EndPoint.x - m_StartPoint.x) > std::fabs(m_EndPoint.y - m_StartPoint.y) ? 0 : 1;
        m_FirstSegment = 0;
    }
    // The style has to be settled first, because Constrain depends on it.
    m_EndPoint = Constrain(m_EndPoint);
    switch (m_DrawStyle) {
    case 3:
        // The first arc of a path takes more than one drag. This release adds no figure and leaves
        // m_StartPoint at the first press.
        if (m_ArcPending) {
            m_ThroughPoint = m_EndPoint;
            m_ArcPending = 0;
            return;
        }
        if (!(m_StartPoint == m_EndPoint)) {
            tagFIGURE arc;
            // Collinear points give the straight line to the release point.
            Append(ThreePointArc(m_StartPoint, m_ThroughPoint, m_EndPoint, arc)
                       ? arc
                       : LineFigure(m_StartPoint, m_EndPoint));
        }
        break;
    case 4:
        // The style can change to 4 after the press, so the path is tested again before its last
        // figure is read.
        if (m_Figures.GetSizes() == 0) {
            tagFIGURE arc;
            if (!(m_StartPoint == m_EndPoint))
                Append(ThreePointArc(m_StartPoint, m_ThroughPoint, m_EndPoint, arc)
                           ? arc
                           : LineFigure(m_StartPoint, m_EndPoint));
        } else if (!(m_StartPoint == m_EndPoint)) {
            Append(GetTangentArcFigure(m_Figures.GetAt(m_Figures.GetSizes() - 1), m_EndPoint));
        }
        break;
    default:
        if (!(m_StartPoint == m_EndPoint)) Append(LineFigure(m_StartPoint, m_EndPoint));
        break;
    }
    // The next segment starts at this end, which keeps the path connected.
    m_StartPoint = m_EndPoint;
    // Horizontal and vertical lines take turns, so successive drags build a path of right angles.
    if (m_DrawStyle == 0)
        m_DrawStyle = 1;
    else if (m_DrawStyle == 1)
        m_DrawStyle = 0;
}

void CLineArcOperator::DrawFigures(CDC* dc, const CDRect& clip) {
    CDrawOutput& out = m_pView->m_DrawOutput;
    for (int i = 0; i < m_Figures.GetSizes(); ++i) {
        const tagFIGURE f = m_Figures.GetAt(i);
        if (f.type == FIGURE_LINE) {
            out.DrawLine(dc, clip, f.GetPoint(0), f.GetPoint(3));
        } else {
            out.DrawFigure(dc, clip, f);
            out.DrawOut(dc);
        }
    }
}

void CLineArcOperator::OnDraw(CDC* dc) {
    if (!dc || !m_pView) return;
    XorPen pen(dc, PS_DASH, RGB(0, 0, 0));
    const CDRect clip = tooldraw::BandClip(m_pView, dc);
    DrawFigures(dc, clip);
    CDrawOutput& out = m_pView->m_DrawOutput;
    if (m_DrawStyle == 3) {
        if (m_ArcPending) {
            // The circle whose diameter the drag spans.
            const CDPoint c((m_StartPoint.x + m_MovePoint.x) / 2, (m_StartPoint.y + m_MovePoint.y) / 2);
            const double r = (m_StartPoint - c).GetLength();
            if (r >= 0.00001) out.DrawEllipse(dc, clip, c, r, r, 0);
            return;
        }
        tagFIGURE arc;
        if (m_StartPoint == m_MovePoint) return;
        // The same fallback as in SaveUpData, so the band shows what the release will add.
        if (!ThreePointArc(m_StartPoint, m_ThroughPoint, m_MovePoint, arc)) {
            out.DrawLine(dc, clip, m_StartPoint, m_MovePoint);
            return;
        }
        const CDPoint k = arc.GetPoint(1);
        const double r = (m_StartPoint - k).GetLength();
        // The arc drawing takes no direction, so the end points are swapped to run it the other
        // way.
        if (arc.direction)
            out.DrawEllipseArc(dc, clip, k, r, r, 0, m_StartPoint, m_MovePoint);
        else
            out.DrawEllipseArc(dc, clip, k, r, r, 0, m_MovePoint, m_StartPoint);
    } else if (m_DrawStyle == 4) {
        if (m_Figures.GetSizes() == 0 || m_StartPoint == m_MovePoint) return;
        out.DrawFigure(dc, clip, GetTangentArcFigure(m_Figures.GetAt(m_Figures.GetSizes() - 1), m_MovePoint));
        out.DrawOut(dc);
    } else {
        out.DrawLine(dc, clip, m_StartPoint, m_MovePoint);
    }
}

void CLineArcOperator::OnPaint(CDC* dc, CDRect clip) {
    if (!dc || !m_pView || m_Figures.GetSizes() == 0) return;
    XorPen pen(dc, PS_SOLID, m_pView->GetCurColor());
    DrawFigures(dc, clip);
}

void CLineArcOperator::EndOperator(int) {
    // m_bFinished is not tested here, so a call ends the path as soon as it has one figure.
    if (!m_pView || !m_pDoc || m_Figures.GetSizes() == 0) return;
    CGraphSet* graphs = m_pDoc->m_drawBook.GetGraphSet();
    if (!graphs) return;
    CRingArray rings;
    // The whole path becomes one ring, and the box stored with the record is measured from it.
    rings.AddNewRing(m_Figures);
    CDRect box = rings.GetOutRect();
    tagELEATTRIBUTE attr = m_pView->GetCurEleAttribute();
    m_nGraphIndex = graphs->AddRingArray(m_pView->GetCurrPage(), rings, box, &attr, 1);
    m_Figures.RemoveAll();
    COperator::EndOperator(1);
    m_bFinished = 0;
    // Back to the state StartOperator sets, while m_DrawStyle carries over to the next path.
    m_FirstSegment = 1;
    m_ArcPending = 0;
}

void CLineArcOperator::StartOperator() {
    // Drops a path that was never ended, so its figures cannot join the new one.
    m_Figures.RemoveAll();
    m_FirstSegment = 1;
    m_ArcPending = 0;
}
