// The line tool and the page-wide cut lines. One press, drag and release makes one element:
// the line from the press to the release (Shift keeps it horizontal, Control vertical), or a
// cut line across the whole page at the pointer's height (horizontal tool) or x (vertical).
// The line is also the base of the one-drag figure tools (regular polygons, quick arcs).
#pragma once

#include "commonui/view/operator.h"

enum : UINT {
    ID_DRAW_LINE = 32786,
    ID_DRAW_HCUTLINE = 32839,
    ID_DRAW_VCUTLINE = 32840,
};

class CLineOperator : public COperator {
public:
    CLineOperator() = default;
    CLineOperator(CShowView* view, CSingleEleDoc* doc, UINT id) : COperator(view, doc, id) {}

    void SaveDownData(CDPoint point) override;
    // The release is a last drag.
    void SaveUpData(CDPoint point) override;
    void SaveMoveData(CDPoint point) override;
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // Adds the line when a release has completed; a click adds a line of zero length.
    void EndOperator(int) override;
    void StartOperator() override;
    // The press and the release each count a stage; the release ends the figure.
    void StartTrack() override;
    void EndTrack() override;
    void JumpTrack() override {}

    CDPoint m_StartPoint;
    CDPoint m_EndPoint;

protected:
    // The line with the dashed pen of the colour, clipped to the DC's clip box.
    void DrawBand(CDC* dc, COLORREF colour);
    // The element added; consumes the finished figure and resets the stage.
    void AddAndFinish(int graph);
};

class CHCutLineOperator : public CLineOperator {
public:
    using CLineOperator::CLineOperator;
    // Across the page at the pointer's y.
    void SaveMoveData(CDPoint point) override;
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    void EndOperator(int) override;
};

class CVCutLineOperator : public CLineOperator {
public:
    using CLineOperator::CLineOperator;
    // Down the page at the pointer's x.
    void SaveMoveData(CDPoint point) override;
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    void EndOperator(int) override;
};
