// The perspective tool: a press on a corner handle of an element picks it and shows its frame;
// dragging a corner (the frame stays strictly convex) and releasing replaces the element by its
// first-read outline mapped from its bounding rectangle into the frame, one undo step per
// release. The mouse is captured from press to release; the right button drops the element.
#pragma once

#include "commonui/view/operator.h"
#include "ringcore/model/ringarray.h"

enum : UINT {
    ID_PERSPECTIVE = 32871,
};

class CPerspectiveOperator : public COperator {
public:
    CPerspectiveOperator() = default;
    CPerspectiveOperator(CShowView* view, CSingleEleDoc* doc, UINT id) : COperator(view, doc, id) {}
    ~CPerspectiveOperator() override;
    CPerspectiveOperator(const CPerspectiveOperator&) = delete;
    CPerspectiveOperator& operator=(const CPerspectiveOperator&) = delete;

    void OnLButtonDown(CShowView* view, UINT flags, CDPoint point) override;
    void OnMouseMove(CShowView* view, UINT flags, CDPoint point) override;
    void OnLButtonUp(CShowView* view, UINT flags, CDPoint point) override;
    // Erases the frame and drops the element; 1.
    int OnRButtonDown(CShowView* view, UINT flags, CDPoint point) override;
    // The frame, dashed blue, handles of twice the handle size.
    void OnDraw(CDC* dc) override;
    // The same with handles of the handle size.
    void OnPaint(CDC* dc, CDRect clip) override;
    // Erases the frame.
    void EndOperator(int) override;

    // The element picked (the element index), -1 for none.
    int PickedElement() const { return m_nGraphIndex; }

    CRingArray m_Rings;
    CDPoint m_Corners[4];
    int m_SelCorner = 0;
    int m_Dragging = 0;

protected:
    // The distance to the nearest corner, its index into m_SelCorner; ties go to the lower index.
    double GetNearKeyPos(CDPoint point);

private:
    void DrawFrame(CDC* dc, const CDRect& clip, double handle);
    // The frame is on screen: the view's repaints show it as the tool draws it.
    void SetShown(bool shown);
    void Replace();
};
