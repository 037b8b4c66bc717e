// The ruler and the length and area measures: line-family tools that show a result in a hint
// window beside the pointer while the button is held and hide it on release. They never touch
// the drawing, the selection, the journal or the modified flag.
#pragma once

#include "commonui/view/hintwnd.h"
#include "commonui/view/linetools.h"

enum : UINT {
    ID_MEASURE_RULER = 32888,
    ID_MEASURE_RULER2 = 33296,
    ID_MEASURE_LENGTH = 33289,
    ID_MEASURE_AREA = 33292,
};

class CRulerOperator : public CLineOperator {
public:
    // The hint window is made at once (hidden), owned by the main window.
    CRulerOperator();
    CRulerOperator(CShowView* view, CSingleEleDoc* doc, UINT id);
    ~CRulerOperator() override;
    CRulerOperator(const CRulerOperator&) = delete;
    CRulerOperator& operator=(const CRulerOperator&) = delete;

    // The last update at the release point, then the hint hides.
    void SaveUpData(CDPoint point) override;
    // dx, dy and the distance of the dragged line (Shift and Control as the line's).
    void SaveMoveData(CDPoint point) override;
    // Resets the line; adds nothing.
    void EndOperator(int) override;

    CHintWnd m_HintWnd;

protected:
    // The text in the hint window, placed 5 pixels below and right of the point.
    void ShowHint(const char* text, CDPoint point);
};

class CMeasureLengthOperator : public CRulerOperator {
public:
    using CRulerOperator::CRulerOperator;
    ~CMeasureLengthOperator() override = default;
    // The length of the outline nearest the pointer and of the whole shape under it.
    void SaveMoveData(CDPoint point) override;
};

class CMeasureAreaOperator : public CRulerOperator {
public:
    using CRulerOperator::CRulerOperator;
    ~CMeasureAreaOperator() override = default;
    // The area of the outline nearest the pointer and of the whole shape under it.
    void SaveMoveData(CDPoint point) override;
};
