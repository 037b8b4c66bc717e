// Quick arc, pie and chord: one drag spans a rectangle, and the circular arc joins the two
// corners on the side where the drag began, rising to the middle of the opposite side.
#pragma once

#include "commonui/view/arctools.h"
#include "commonui/view/linetools.h"

class CArcQuickRectOperator : public CLineOperator {
public:
    using CLineOperator::CLineOperator;

    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // Adds the figure; a drag less than 0.00001 across or high adds nothing.
    void EndOperator(int) override;
    virtual void DrawLine(CDC*, CDRect) {}

    // The circle through both corners of the start side and the middle of the other side; the
    // direction flag that makes the arc from the real start to the real end pass that middle.
    int GetArcParas(CDPoint& centre, double& radius) const;
    // (x1, y1) and (x2, y1), exchanged when the flag is 0.
    void GetRealStartEndPoint(CDPoint& start, CDPoint& end, int direction) const;

protected:
    virtual int ArcKind() const { return kArcKindOpen; }
    bool IsValid() const;
    void DrawArc(CDC* dc, const CDRect& clip);
};

class CFanQuickRectOperator : public CArcQuickRectOperator {
public:
    using CArcQuickRectOperator::CArcQuickRectOperator;
    void EndOperator(int) override { CArcQuickRectOperator::EndOperator(1); }
    void DrawLine(CDC* dc, CDRect clip) override;

protected:
    int ArcKind() const override { return kArcKindPie; }
};

class CBowQuickRectOperator : public CArcQuickRectOperator {
public:
    using CArcQuickRectOperator::CArcQuickRectOperator;
    void EndOperator(int) override { CArcQuickRectOperator::EndOperator(1); }
    void DrawLine(CDC* dc, CDRect clip) override;

protected:
    int ArcKind() const override { return kArcKindChord; }
};
