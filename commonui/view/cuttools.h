// The cutting tools: the line, rectangle and ellipse tools whose finished figure cuts the
// selection instead of becoming an element. Dragging, keys and rubber bands are the base
// tools'; the cut itself is the drawing's, inside one undo step, and the view is rebuilt after.
#pragma once

#include "commonui/view/ellipsetools.h"
#include "commonui/view/linetools.h"
#include "commonui/view/threepointtools.h"

enum : UINT {
    ID_CUT_BYLINE = 32872,
    ID_CUT_BYRECT = 32873,
    ID_CUT_BYELLIPSE = 32874,
};

class CLineCutOperator : public CLineOperator {
public:
    using CLineOperator::CLineOperator;
    ~CLineCutOperator() override = default;
    // Cuts along the dragged line (no minimum length).
    void EndOperator(int) override;
};

class CRectCutOperator : public CRectOperator {
public:
    using CRectOperator::CRectOperator;
    ~CRectCutOperator() override = default;
    // Cuts with the rectangle; equal corners do nothing and keep the tool's state.
    void EndOperator(int) override;
};

class CEllipseCutOperator : public CEllipseOperator {
public:
    using CEllipseOperator::CEllipseOperator;
    ~CEllipseCutOperator() override = default;
    void EndOperator(int) override;
};

class CEllpCenterCutOperator : public CEllpCenterOperator {
public:
    using CEllpCenterOperator::CEllpCenterOperator;
    ~CEllpCenterCutOperator() override = default;
    // The larger radius goes first; a taller ellipse adds a quarter turn.
    void EndOperator(int) override;
};

class CEllp3PtCutOperator : public CEllp3PtOperator {
public:
    using CEllp3PtOperator::CEllp3PtOperator;
    ~CEllp3PtCutOperator() override = default;
    // After one drag the circle on its two points as diameter, after two the circle through all
    // three; a radius below 0.00001 does nothing.
    void EndOperator(int) override;
};
