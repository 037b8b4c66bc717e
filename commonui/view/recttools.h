// The rectangle and rounded-rectangle tools. Stage 0 drags the corners (Shift: a square of the
// horizontal extent); the rounded rectangle's stage 1 drags the corner radius from the pointer's
// x; when rotation is allowed (rotate style 0) a last stage turns the figure about its centre.
// A finished figure is one graph element added in one undo step.
#pragma once

#include "commonui/view/operator.h"

class CRectOperator : public COperator {
public:
    CRectOperator() = default;
    CRectOperator(CShowView* view, CSingleEleDoc* doc, UINT id) : COperator(view, doc, id) {}

    void SaveDownData(CDPoint point) override;
    void SaveUpData(CDPoint point) override;
    void SaveMoveData(CDPoint point) override;
    // The dashed black rubber band.
    void OnDraw(CDC* dc) override;
    // The placed figure in the current colour.
    void OnPaint(CDC* dc, CDRect clip) override;
    // Adds the rectangle; nothing when the corners are equal or no drag has finished.
    void EndOperator(int) override;
    void StartOperator() override;
    void StartTrack() override;
    void EndTrack() override;
    // The right button: in the rotation stage the figure is added unturned.
    void JumpTrack() override;

    CDPoint m_StartPoint;
    CDPoint m_EndPoint;
    double m_SlantAngle = 0;

protected:
    // The Shift rule of the corner drag.
    void SetEndPoint(CDPoint point);
    // The direction of the point seen from the midpoint of the corners.
    void SetAngle(CDPoint point);
    // The clip of a rubber band: the DC's clip box in page units, else the client area.
    CDRect BandClip(CDC* dc) const;
    // Forgets a figure that ended without an extent and repaints the view.
    void DropClick();
};

class CRoundRectOperator : public CRectOperator {
public:
    // Rounded corners.
    CRoundRectOperator() = default;
    // kind 1 rounded corners, 0 inward (reverse) corners.
    CRoundRectOperator(CShowView* view, CSingleEleDoc* doc, UINT id, int kind)
        : CRectOperator(view, doc, id), m_CornerKind(kind) {}

    void SaveDownData(CDPoint point) override;
    void SaveMoveData(CDPoint point) override;
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // Adds the figure; nothing when the corners share an x or a y exactly.
    void EndOperator(int) override;
    // A new figure starts at radius 0.
    void StartOperator() override;
    void StartTrack() override;
    void EndTrack() override;
    void JumpTrack() override;

    int m_CornerKind = 1;
    double m_CornerRadius = 0;

protected:
    // The radius rule: from the pointer's x, limited to half the width and half the height.
    void SetRadius(CDPoint point);
};
