// Arc, pie and chord tools. By rectangle: the ellipse's bounding rectangle, a rotation drag when
// rotation is allowed, then a drag from the start direction to the end direction. By centre: the
// centre tool's circle and second radius, the rotation, then the same arc drag. The pie closes
// the arc through the centre, the chord along its chord. The angle measure shows the directions
// of two rays from a vertex and the angle between them; it adds nothing.
#pragma once

#include "commonui/view/ellipsetools.h"
#include "commonui/view/hintwnd.h"

enum : UINT {
    ID_DRAW_ARC = 32792,
    ID_DRAW_PIE = 32793,
    ID_DRAW_CHORD = 32794,
    ID_MEASURE_ANGLE = 33290,
};

// Kinds of CGraphSet::AddArc.
constexpr int kArcKindOpen = 7, kArcKindPie = 8, kArcKindChord = 9;

class CArcOperator : public CEllipseOperator {
public:
    CArcOperator() = default;
    CArcOperator(CShowView* view, CSingleEleDoc* doc, UINT id) : CEllipseOperator(view, doc, id) {}

    void SaveDownData(CDPoint point) override;
    void SaveUpData(CDPoint point) override;
    void SaveMoveData(CDPoint point) override;
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // Adds the arc after the arc drag, the full ellipse when ended before it. An arc drag whose
    // ends meet adds nothing and the arc stage stays.
    void EndOperator(int) override;
    // A new figure forgets that the last one was ended early.
    void StartTrack() override;
    void EndTrack() override;
    // In the rotation stage: on to the arc stage unrotated; in the arc stage: the full ellipse.
    void JumpTrack() override;
    // The closing lines of the figure; none for the arc.
    virtual void DrawLine(CDC*, CDRect) {}

    // The ellipse with its angle and the arc's ends on it.
    void GetArcFigure(CDPoint& centre, double& a, double& b, double& angle, CDPoint& p1, CDPoint& p2) const;

    CDPoint m_ArcStart;
    CDPoint m_ArcEnd;

protected:
    virtual int ArcKind() const { return kArcKindOpen; }
    void SkipRotation();
};

class CFanShapeOperator : public CArcOperator {
public:
    using CArcOperator::CArcOperator;
    void DrawLine(CDC* dc, CDRect clip) override;
    void EndOperator(int) override { CArcOperator::EndOperator(1); }

protected:
    int ArcKind() const override { return kArcKindPie; }
};

class CBowShapeOperator : public CArcOperator {
public:
    using CArcOperator::CArcOperator;
    void DrawLine(CDC* dc, CDRect clip) override;
    void EndOperator(int) override { CArcOperator::EndOperator(1); }

protected:
    int ArcKind() const override { return kArcKindChord; }
};

class CArcCenterOperator : public CEllpCenterOperator {
public:
    CArcCenterOperator() = default;
    CArcCenterOperator(CShowView* view, CSingleEleDoc* doc, UINT id) : CEllpCenterOperator(view, doc, id) {}

    void SaveDownData(CDPoint point) override;
    void SaveUpData(CDPoint point) override;
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // The arc after the arc drag, the full ellipse when ended before it; radii below 0.00001
    // add nothing and the next press starts a new figure.
    void EndOperator(int) override;
    void StartTrack() override;
    void EndTrack() override;
    // After the first drag: a circle; in the rotation stage: the larger radius along x.
    void JumpTrack() override;
    virtual void DrawLine(CDC*, CDRect) {}

    void GetArcFigure(CDPoint& centre, double& a, double& b, double& angle, CDPoint& p1, CDPoint& p2) const;

    CDPoint m_ArcStart;
    CDPoint m_ArcEnd;

protected:
    virtual int ArcKind() const { return kArcKindOpen; }
    // The state change of the right button; shown says whether the window follows.
    void Jump(bool shown);
};

class CFanCenterOperator : public CArcCenterOperator {
public:
    using CArcCenterOperator::CArcCenterOperator;
    void DrawLine(CDC* dc, CDRect clip) override;
    void EndOperator(int) override { CArcCenterOperator::EndOperator(1); }

protected:
    int ArcKind() const override { return kArcKindPie; }
};

class CBowCenterOperator : public CArcCenterOperator {
public:
    using CArcCenterOperator::CArcCenterOperator;
    void DrawLine(CDC* dc, CDRect clip) override;
    void EndOperator(int) override { CArcCenterOperator::EndOperator(1); }

protected:
    int ArcKind() const override { return kArcKindChord; }
};

class CMeasureAngleOperator : public CArcCenterOperator {
public:
    // The hint window is made with the main window as its owner.
    CMeasureAngleOperator();
    CMeasureAngleOperator(CShowView* view, CSingleEleDoc* doc, UINT id);
    ~CMeasureAngleOperator() override;
    CMeasureAngleOperator(const CMeasureAngleOperator&) = delete;
    CMeasureAngleOperator& operator=(const CMeasureAngleOperator&) = delete;

    void SaveUpData(CDPoint point) override;
    void SaveMoveData(CDPoint point) override;
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // Adds nothing.
    void EndOperator(int) override;
    void EndTrack() override;

    // The direction of a ray in degrees as the measure shows it: 360 along +x, 270 along +y.
    static double RayDirection(CDPoint vector);
    // The angle from the second ray to the first, in degrees within -180..180.
    static double IncludedAngle(CDPoint first, CDPoint second);

    CHintWnd m_HintWnd;
    CDPoint m_FirstRayPoint;
    CDPoint m_SecondRayPoint;

private:
    void DrawRays(CDC* dc, const CDRect& clip, bool second);
};
