// The tools that change what the view shows: zoom to a dragged rectangle, zoom about a clicked
// point (CZoomIn2Operator halves the scale, CZoomOut2Operator doubles it), and pan (the clicked
// point to the window's centre, or an eight-direction wheel step about the middle button's
// point). They act through the view's zoom operations and never touch the document.
#pragma once

#include "commonui/view/operator.h"
#include "platform/base/geometry.h"

class CZoomRectOperator : public COperator {
public:
    CZoomRectOperator() = default;
    CZoomRectOperator(CShowView* view, CSingleEleDoc* doc, UINT id) : COperator(view, doc, id) {}
    ~CZoomRectOperator() override;

    void SaveDownData(CDPoint point) override;
    void SaveUpData(CDPoint point) override;
    void SaveMoveData(CDPoint point) override;
    // The dashed green rectangle.
    void OnDraw(CDC* dc) override;
    // Zooms onto the dragged rectangle; nothing for a click.
    void EndOperator(int) override;
    void StartOperator() override {}
    void StartTrack() override;
    // Ends the tool once a drag has finished.
    void EndTrack() override;

    CDPoint m_StartPoint;
    CDPoint m_EndPoint;

protected:
    // The rectangle from start to end point, dashed, with R2_NOTXORPEN, in the colour.
    void DrawBand(CDC* dc, COLORREF colour, int penStyle);
};

class CZoomIn2Operator : public COperator {
public:
    CZoomIn2Operator() = default;
    CZoomIn2Operator(CShowView* view, CSingleEleDoc* doc, UINT id) : COperator(view, doc, id) {}
    ~CZoomIn2Operator() override;

    void SaveDownData(CDPoint point) override;
    void SaveUpData(CDPoint point) override;
    void SaveMoveData(CDPoint point) override;
    void OnDraw(CDC*) override {}
    // The scale halves about the stored point.
    void EndOperator(int) override;
    void StartOperator() override {}
    void StartTrack() override;
    // Always ends the tool: every click zooms.
    void EndTrack() override;

    CDPoint m_Point;
};

class CZoomOut2Operator : public CZoomIn2Operator {
public:
    CZoomOut2Operator() = default;
    CZoomOut2Operator(CShowView* view, CSingleEleDoc* doc, UINT id) : CZoomIn2Operator(view, doc, id) {}
    ~CZoomOut2Operator() override;
    // The scale doubles about the stored point.
    void EndOperator(int) override;
};

class CZoomMoveOperator : public CZoomIn2Operator {
public:
    CZoomMoveOperator() = default;
    CZoomMoveOperator(CShowView* view, CSingleEleDoc* doc, UINT id) : CZoomIn2Operator(view, doc, id) {}
    ~CZoomMoveOperator() override;
    // The stored point becomes the window's centre.
    void EndOperator(int) override;
    // Stores the client pixel of the point as the middle button's point.
    void OnMButtonDown(CShowView* view, UINT flags, CDPoint point) override;
    // One tenth of the window per notch towards the side of the pointer (eight directions);
    // 0 and nothing when the pointer is within 3 pixels of the middle button's point.
    int OnMouseWheel(CShowView* view, UINT flags, short delta, CDPoint point) override;

    int m_nMidX = 0, m_nMidY = 0;
};
