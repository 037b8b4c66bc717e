// The editor of a text laid along an arc: handles for the start and end of the text (they slide
// along the arc), for the arc's centre point and for each character's direction. A press picks
// a handle, a drag moves it with a dashed preview, and the release writes the layout record and
// has the text set lay the block out again, as one undo step.
#pragma once

#include "commonui/view/operator.h"
#include "drawbook/text/textset.h"
#include "ringcore/model/figurearray.h"

enum : UINT {
    ID_TEXTARC_EDIT = 32851,
    ID_TEXTARC_TOOL = 32809,
};

class CTextArcEditOperator : public COperator {
public:
    CTextArcEditOperator() = default;
    CTextArcEditOperator(CShowView* view, CSingleEleDoc* doc, UINT id) : COperator(view, doc, id) {}
    ~CTextArcEditOperator() override = default;
    CTextArcEditOperator(const CTextArcEditOperator&) = delete;
    CTextArcEditOperator& operator=(const CTextArcEditOperator&) = delete;

    // Loads the block's arc, layout and characters, in page coordinates.
    void SetInitTextID(int eleID, int blockID);

    void OnLButtonDown(CShowView* view, UINT flags, CDPoint point) override;
    void OnMouseMove(CShowView* view, UINT flags, CDPoint point) override;
    void OnLButtonUp(CShowView* view, UINT flags, CDPoint point) override;
    // Does nothing; 1.
    int OnRButtonDown(CShowView* view, UINT flags, CDPoint point) override;
    // The handles in R2_NOTXORPEN, clipped to the client area.
    void OnDraw(CDC* dc) override;
    // The handles.
    void OnPaint(CDC* dc, CDRect clip) override;
    // 0: the editor stays with its view.
    int CanbeChangeView() override { return 0; }
    // Gives the element back to the selection and takes the handles away.
    void EndOperator(int) override;

    // The handle positions shown now.
    CDPoint StartHandle() const;
    CDPoint EndHandle() const;
    CDPoint CentreHandle() const;

    CFigureArray m_CurveFigs;
    int m_TextBlockID = -1;
    int m_EleID = -1;
    CDPoint m_MovePoint;
    int m_DragMode = 0;
    int m_DragIndex = 0;
    CArray<CDPoint, CDPoint> m_AnchorPoints;
    CArray<CDPoint, CDPoint> m_DirVectors;
    tagCURVELAYOUTPARA m_LayoutPara{};

private:
    // The handle under the point: m_DragMode, m_DragIndex and m_MovePoint.
    void GetCursorPos(CDPoint point);
    // The dragged handle in the DC's current pen.
    void DrawMovePoint(CDC* dc, const CDRect& clip);
    void Load();
    void DrawHandles(CDC* dc, const CDRect& clip);
    double Handle() const;
    CTextSet* Texts() const;
};
