// Circle, arc, pie and chord through three points given with two drags: the first drag spans
// p1 to p2 (the circle on that diameter shows), the second places p3 and the figure passes
// through all three. The right button after the first drag finishes with the diameter circle
// (for the arc family its half from p1 to p2).
#pragma once

#include "commonui/view/arctools.h"

class CEllp3PtOperator : public COperator {
public:
    CEllp3PtOperator() = default;
    CEllp3PtOperator(CShowView* view, CSingleEleDoc* doc, UINT id) : COperator(view, doc, id) {}

    void SaveDownData(CDPoint point) override;
    void SaveUpData(CDPoint point) override;
    void SaveMoveData(CDPoint point) override;
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // Adds the circle of the stage; a radius below 0.00001 adds nothing.
    void EndOperator(int) override;
    void StartOperator() override;
    void StartTrack() override;
    void EndTrack() override;
    void JumpTrack() override;

    // The circle through the three points; for collinear or coincident points the circle on
    // p1-p2 as diameter.
    void GetEllipseParas(const CDPoint* points, CDPoint& centre, double& radius) const;
    // The direction word of the added arc: at stage 2 the one that runs p1 to p3 through p2.
    int GetDirection(CDPoint centre, double radius) const;

    CDPoint m_PassPoints[3];

protected:
    // The circle of the diameter p1-p2.
    void DiameterCircle(CDPoint& centre, double& radius) const;
    // The circle of the stage: the diameter circle below threePoint, else the three points'.
    void StageCircle(bool threePoint, CDPoint& centre, double& radius) const;
};

class CArc3PtOperator : public CEllp3PtOperator {
public:
    using CEllp3PtOperator::CEllp3PtOperator;

    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    void EndOperator(int) override;
    // After the first drag: the half circle p1 to p2.
    void JumpTrack() override;
    virtual void DrawLine(CDC*, CDRect) {}

    // start p1; end p2 at stage 0, p3 afterwards.
    void GetStartEndPoint(CDPoint& start, CDPoint& end, int direction) const;

protected:
    virtual int ArcKind() const { return kArcKindOpen; }
};

class CFan3PtOperator : public CArc3PtOperator {
public:
    using CArc3PtOperator::CArc3PtOperator;
    void DrawLine(CDC* dc, CDRect clip) override;
    void EndOperator(int) override { CArc3PtOperator::EndOperator(1); }

protected:
    int ArcKind() const override { return kArcKindPie; }
};

class CBow3PtOperator : public CArc3PtOperator {
public:
    using CArc3PtOperator::CArc3PtOperator;
    void DrawLine(CDC* dc, CDRect clip) override;
    void EndOperator(int) override { CArc3PtOperator::EndOperator(1); }

protected:
    int ArcKind() const override { return kArcKindChord; }
};
