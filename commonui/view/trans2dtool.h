// The 2D transform tool: handles around one element's bounding rectangle. A corner handle turns
// the element about the rotation centre, a side's middle handle slants it, the centre handle
// moves the rotation centre. The outline follows in exclusive-or while dragging; each release
// that changes the element is one undo step.
#pragma once

#include "commonui/view/operator.h"
#include "geombase/matric.h"
#include "ringcore/model/ringarray.h"

enum : UINT {
    ID_TRANS2D = 32783,
};

class CTrans2DOperator : public COperator {
public:
    CTrans2DOperator() = default;
    CTrans2DOperator(CShowView* view, CSingleEleDoc* doc, UINT id) : COperator(view, doc, id) {}
    ~CTrans2DOperator() override;
    CTrans2DOperator(const CTrans2DOperator&) = delete;
    CTrans2DOperator& operator=(const CTrans2DOperator&) = delete;

    // The element, its rectangle (the rotation centre at its middle) and its outline.
    void SetInitIDAndRect(int eleID, const CDRect& rect);

    void OnLButtonDown(CShowView* view, UINT flags, CDPoint point) override;
    void OnMouseMove(CShowView* view, UINT flags, CDPoint point) override;
    void OnLButtonUp(CShowView* view, UINT flags, CDPoint point) override;
    // Does nothing; 1.
    int OnRButtonDown(CShowView* view, UINT flags, CDPoint point) override;
    // OnPaint: the handle images are drawn inverted, so a second drawing erases them.
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    int CanbeChangeView() override { return 0; }
    void EndOperator(int) override;
    // Rotate, slant or cross cursor for the handle under the pointer.
    void SetCursorByPosition(CDPoint point) override;

    // The matrix of the handle for the pointer; false for a handle that transforms nothing.
    bool GetMatric(int mode, CDPoint movePoint, CMatric& out) const;
    // The handle code under the point as a press takes it (0 for none).
    int HandleAt(CDPoint point) const;

    int m_EleID = -1;
    CDRect m_EleRect;
    int m_DragMode = 0;
    CDPoint m_DownPoint;
    CDPoint m_MovePoint;
    CDPoint m_RotCenter;
    CRingArray m_EleRing;

private:
    // One 16 x 16 image of bitmap 1009 centred on the point, SRCINVERT.
    void DrawBitmap(CDC* dc, int code, CDPoint point);
    void DrawPreview(CDC* dc);
    CDRect HandleRect() const;
    double Handle() const;
};
