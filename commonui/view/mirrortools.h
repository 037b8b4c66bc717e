// The mirror and rotate tools: the operator drags a mirror axis or a turning angle, and on
// release the tool sends the view WM_SELECTIONTRANSFORMED with the matrix; the view applies it
// to the selection (or to copies of it) in one undo step.
#pragma once

#include "commonui/view/linetools.h"
#include "ringcore/model/ringarray.h"

class CMatric;

class CMirrorOperator : public CLineOperator {
public:
    using CLineOperator::CLineOperator;
    ~CMirrorOperator() override = default;

    // 0 a horizontal axis across the rectangle, 1 a vertical one, any other value a free axis.
    void SetMirrorStatus(int status) { m_MirrorStatus = status; }
    void SetRectOut(const CDRect& rect) { m_RectOut = rect; }
    // Non-zero: mirror copies, keep the originals.
    void SetCopyStatus(int copy) { m_CopyStatus = copy; }

    // The axis of the status at the pointer; the keys are not read.
    void SaveMoveData(CDPoint point) override;
    // Sends the reflection about the axis.
    void EndOperator(int) override;

    int m_MirrorStatus = 2;
    CDRect m_RectOut;
    int m_CopyStatus = 0;
};

class CRotateOperator : public CLineOperator {
public:
    using CLineOperator::CLineOperator;
    ~CRotateOperator() override = default;
    CRotateOperator(const CRotateOperator&) = delete;
    CRotateOperator& operator=(const CRotateOperator&) = delete;

    void SetCopyStatus(int copy) { m_CopyStatus = copy; }
    // A copy of the rings whose bounding box the preview turns.
    void SetInitRing(const CRingArray& rings);

    // The press point is the centre; Shift keeps the drag horizontal, else Control vertical.
    void SaveMoveData(CDPoint point) override;
    // The turned bounding box of the rings, dashed.
    void OnDraw(CDC* dc) override;
    // Sends the rotation and turns the preview rings with it.
    void EndOperator(int) override;

    // The rotation that turns direction 0 onto the drag direction about the press point.
    CMatric GetMatric() const;

    int m_CopyStatus = 0;
    CRingArray m_InitRing;
};

// What the drawing view does with WM_SELECTIONTRANSFORMED: nothing (0) without a selection;
// otherwise the modified mark and one undo step in which the selection of the view's page (or
// copies of it, which become the selection) is transformed, the bitmaps rebuilt and the window
// redrawn (1).
int ApplySelectionTransform(CShowView& view, CSingleEleDoc& doc, const CMatric& matrix, int copy);

// The rectangle as a ring of four lines, through the matrix.
void AddTransformedBox(CRingArray& rings, const CDRect& box, const CMatric& matrix);
