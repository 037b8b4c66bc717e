// CEditShowView: the editing view of the editor programs, derived from CShowView. It turns the
// window's mouse and key messages into page coordinates and hands them to the current tool; with
// no tool it runs selection mode (a click or a rubber band selects, a guide line is dragged, the
// frame of the selection moves or stretches it by its handles); and it carries the move and
// stretch operations the handle editor calls back, each as one undo step of the document's
// journal. The main program's view and the graph-library editor's view derive from it and answer
// the questions below (the current tool, snapping, the mode, the temporary pan tool).
#pragma once

#include <memory>
#include <vector>

#include "commonui/view/showview.h"

class COperator;
class CRectEditTool;
class CRectSlctOperator;
class CZoomMoveOperator;

class CEditShowView : public CShowView {
    DECLARE_DYNCREATE(CEditShowView)
public:
    CEditShowView();
    // Tools still bound to the view forget it.
    ~CEditShowView() override;

    // The current tool, null in selection (or text) mode. Here the one set by SetCurrOperator
    // (not owned); the main program's view answers its frame's.
    virtual COperator* GetCurrOperator();
    // Sets the current tool (not owned); a temporary pan tool ends. A tool bound to this view
    // that is destroyed stops being current by itself.
    void SetCurrOperator(COperator* tool);
    // The page point of a client point; the main program's view snaps it.
    virtual CDPoint SnapPoint(CDPoint point) { return point; }
    // 1 while the editor is in text mode: a press without a tool goes to the drawing's text
    // editor instead of the selection.
    virtual int IsTextMode() { return 0; }
    // The middle button: makes the pan tool (32820) current for the time being and returns it;
    // the main program asks its frame. Here the view keeps one of its own.
    virtual COperator* BeginTempPan();
    // The middle button again while the pan tool is current: the earlier tool is back.
    virtual void EndTempPan();
    // A press on a table part (codes 20 to 22); the main program's table editing.
    virtual void OnTableHandle(int, int, UINT, CDPoint) {}
    // The view ends and replaces its own tool (the frame's duty in the main program): the old
    // tool is ended while its view exists, then the new one is current. The caller owns both.
    void ReplaceOperator(COperator* tool);

    // The move and stretch operations of the handle editor, each one undo step; the document
    // is marked modified when something changed.
    void StretchAll(CDPoint origin, double sx, double sy) override;
    // StretchKey of every selected element but the key one, the k-th of them with the k-th old
    // and new boxes (k below count).
    void StretchAll(int key, int code, int count, CDRect* from, CDRect* to) override;
    void StretchKey(int id, CDPoint origin, double sx, double sy) override;
    // Handles 2, 4, 6, 8 (and 3, 7, 10, 12) stretch the element from the old box onto the new;
    // the move handles move it by the boxes' top-left corners.
    void StretchKey(int id, int code, CDRect from, CDRect to) override;
    void MoveAll(CDPoint offset) override;
    // Copies of the selected elements moved by the offset; the copies end selected.
    void MoveAllCopy(CDPoint offset) override;
    void MoveKey(int id, CDPoint offset) override;
    // CShowView's, then what the tool in progress has on the window (its placed figure or its
    // rubber band, and the frames of a selection drag), so that the next exclusive-or drawing
    // removes it again.
    void Redraw(CDC* dc) override;

    // The selection object of the press in progress (null when none).
    CRectSlctOperator* GetSlctOperator() const { return m_pSlct.get(); }
    CRectEditTool* GetEditTool() const { return m_pEdit.get(); }

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The steps of each mouse and key message, with the page point.
    virtual void OnLButtonDown(UINT flags, CDPoint point);
    virtual void OnMouseMove(UINT flags, CDPoint point);
    virtual void OnLButtonUp(UINT flags, CDPoint point);
    virtual void OnRButtonDown(UINT flags, CDPoint point);
    virtual void OnMButtonDown(UINT flags, CDPoint point);
    virtual void OnKeyDown(UINT ch, UINT flags);
    // The wheel: the pan tool's step while it is current, else the zoom of CShowView.
    virtual BOOL OnToolMouseWheel(UINT flags, short delta, CPoint screen);
    // Selection mode's press: the hit test decides between a rubber band, a table part and the
    // handle editor.
    virtual void SelectionLButtonDown(UINT flags, CDPoint point);

private:
    friend class COperator;
    // Tools bound to this view lose their view pointer (the window is going).
    void ForgetTools();
    // The page point of the client point of a mouse message (signed 16-bit coordinates).
    CDPoint PagePoint(LPARAM lParam);
    // Binds the tool to this view and its document (ending its figure in another view first);
    // false when the tool refuses to change views.
    bool BindTool(COperator* tool, bool askChange);
    COperator* m_pCurrOperator = nullptr;
    std::unique_ptr<CRectSlctOperator> m_pSlct;
    std::unique_ptr<CRectEditTool> m_pEdit;
    std::unique_ptr<CZoomMoveOperator> m_pTempPan;
    COperator* m_pBeforePan = nullptr;
    // Tools whose view pointer names this view.
    std::vector<COperator*> m_Linked;
    // Nesting of the undo steps the operations open.
    int m_nUndoDepth = 0;
    struct UndoStep;
};
