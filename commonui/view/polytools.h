// Tools that place a figure point by point. The polyline and the free polygon take one vertex
// per click (the release point) and end with the right button; the Bezier tool takes the clicked
// points as the knots of a smooth chain of cubic pieces. The line-arc tool draws one path of
// horizontal, vertical and free lines, arcs through three points and tangent arcs, segment after
// segment, and is ended or closed from the main program's context menu.
#pragma once

#include "commonui/view/operator.h"
#include "platform/base/collections.h"
#include "ringcore/model/figurearray.h"

enum : UINT {
    ID_DRAW_POLYLINE = 32787,
    ID_DRAW_BEZIER = 32788,
    ID_DRAW_POLYGON = 32795,
    ID_DRAW_LINEARC = 33088,
};

class CPolylineOperator : public COperator {
public:
    CPolylineOperator() = default;
    CPolylineOperator(CShowView* view, CSingleEleDoc* doc, UINT id) : COperator(view, doc, id) {}

    void SaveDownData(CDPoint point) override;
    // Appends the release point unless it repeats the last vertex.
    void SaveUpData(CDPoint point) override;
    void SaveMoveData(CDPoint point) override;
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // Adds the polyline and empties the list; fewer than two vertices add nothing.
    void EndOperator(int) override;
    void StartOperator() override;
    // The right button: the figure is added and the list emptied.
    void JumpTrack() override;

    CArray<CDPoint, CDPoint> m_PointArray;
    CDPoint m_CurPoint;
};

class CArbtrPolygonOperator : public CPolylineOperator {
public:
    using CPolylineOperator::CPolylineOperator;
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // Adds the closed polygon; the vertices stay until the right button or a new start.
    void EndOperator(int) override;
};

class CBezierOperator : public CPolylineOperator {
public:
    using CPolylineOperator::CPolylineOperator;
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // Adds the curve through the knots; a single knot stays and adds nothing.
    void EndOperator(int) override;

    // The control points of the chain through the knots (empty for fewer than two).
    static void ControlPoints(const CArray<CDPoint, CDPoint>& knots, CArray<CDPoint, CDPoint>& out);
};

// The circular arc that leaves the end of figure along its direction of travel and ends at
// target (type 7; P1 = P2 the centre).
tagFIGURE GetTangentArcFigure(const tagFIGURE& figure, CDPoint target);

class CLineArcOperator : public COperator {
public:
    // Automatic horizontal or vertical lines.
    CLineArcOperator();
    // Horizontal lines.
    CLineArcOperator(CShowView* view, CSingleEleDoc* doc, UINT id);

    // The context menu's commands: 0 to 4 the next segment's style, 5 close (appends the line
    // back to the first point), 6 leave open, 7 and above end. Returns 1 when the caller should
    // end the tool (which adds the path).
    int SetDrawStyle(int style);

    // Does nothing: the tool has its context menu instead.
    int OnRButtonDown(CShowView* view, UINT flags, CDPoint point) override;
    void SaveDownData(CDPoint point) override;
    // Appends the segment of the click.
    void SaveUpData(CDPoint point) override;
    void SaveMoveData(CDPoint point) override;
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // Adds the path as one ring; nothing for an empty path.
    void EndOperator(int) override;
    void StartOperator() override;
    void JumpTrack() override {}

    // The arc of the circle through start, through and end that runs from start to end through
    // through; false when the points are collinear.
    static bool ThreePointArc(CDPoint start, CDPoint through, CDPoint end, tagFIGURE& arc);

    CFigureArray m_Figures;
    CDPoint m_MovePoint;
    int m_FirstSegment = 1;
    CDPoint m_StartPoint;
    CDPoint m_EndPoint;
    int m_ArcPending = 0;
    CDPoint m_ThroughPoint;
    int m_DrawStyle = -1;
    int m_CloseFlag = 0;

private:
    CDPoint Constrain(CDPoint point) const;
    void Append(const tagFIGURE& figure);
    void DrawFigures(CDC* dc, const CDRect& clip);
};
