// The ellipse tools. By corners: a drag spans the bounding rectangle (Shift: a square, so a
// circle), and with rotation allowed a second drag turns it. By centre: the first drag gives the
// centre and a circle, the second the other radius, a third (rotation allowed) the angle; the
// right button finishes early. An ellipse is handed on as (centre, a, b, angle) with a >= b.
#pragma once

#include "commonui/view/recttools.h"

enum : UINT {
    ID_DRAW_ELLIPSE = 32791,
};

constexpr double kToolQuarterTurn = 1.570796325;
// Radii below this are no figure.
constexpr double kToolMinRadius = 0.00001;

class CEllipseOperator : public CRectOperator {
public:
    CEllipseOperator() = default;
    CEllipseOperator(CShowView* view, CSingleEleDoc* doc, UINT id) : CRectOperator(view, doc, id) {}

    // The ellipse inscribed in the corners: a the larger semi-axis, base angle 0 when the
    // rectangle is wider than high, a quarter turn otherwise.
    void GetEllipseParas(CDPoint& centre, double& a, double& b, double& base) const;

    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // Adds the ellipse; equal corners add nothing and the next press starts a new figure.
    void EndOperator(int) override;
    // A click is no rectangle: the next press starts a new one.
    void EndTrack() override;
};

class CEllpCenterOperator : public COperator {
public:
    CEllpCenterOperator() = default;
    CEllpCenterOperator(CShowView* view, CSingleEleDoc* doc, UINT id) : COperator(view, doc, id) {}

    void SaveDownData(CDPoint point) override;
    void SaveUpData(CDPoint point) override;
    void SaveMoveData(CDPoint point) override;
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // Adds the ellipse of the stage reached; radii below 0.00001 add nothing and the next press
    // starts a new figure.
    void EndOperator(int) override;
    void StartOperator() override;
    void StartTrack() override;
    void EndTrack() override;
    // After the first drag: the circle; after the second: the unrotated ellipse.
    void JumpTrack() override;

    // (a, b, angle) with a the larger radius; the quarter turn added when the second radius is
    // the larger. withAngle adds m_SlantAngle.
    void GetNormalEllipse(double& a, double& b, double& angle, bool withAngle) const;

    CDPoint m_Center;
    double m_RadiusX = 0;
    double m_RadiusY = 0;
    double m_SlantAngle = 0;

protected:
    // A refused figure: nothing pending, stage 0, the window without the tool's drawing.
    void DropFigure();
};
