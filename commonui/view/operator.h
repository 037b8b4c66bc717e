// COperator: the base of every interactive tool of the editors. The view hands it each mouse and
// key message in page coordinates; the tool draws its rubber band and its placed figure on the
// view's window with R2_NOTXORPEN (a second identical drawing removes the first) and, when it is
// done, makes its graph record an element of the page in one undo step.
//
// Press, drag and release: OnLButtonDown captures the mouse and opens a drag (StartTrack,
// SaveDownData); each OnMouseMove removes the previous rubber band (or, on the first move, paints
// the figure fixed so far) and draws the new one; OnLButtonUp removes the last rubber band,
// closes the drag (EndTrack) and paints the figure the drag produced. Derived tools decide in
// EndTrack and JumpTrack whether they are complete and then call EndOperator(1).
#pragma once

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

class CDC;
class CShowView;
class CSingleEleDoc;
class CEditShowView;

// Command ids of the tools of this library.
enum : UINT {
    ID_DRAW_RECT = 32789,
    ID_DRAW_ROUNDRECT = 32790,
    ID_DRAW_REVROUNDRECT = 32960,
    ID_ZOOM_OUT2 = 32817, // doubles the scale
    ID_ZOOM_IN2 = 32818,  // halves the scale
    ID_ZOOM_RECT = 32819,
    ID_ZOOM_MOVE = 32820,
    ID_RECT_SELECT = 2, // the rubber-band selection of the view
};

// Key flags of the mouse messages that tools test.
constexpr UINT kToolShift = 0x0004, kToolControl = 0x0008;

class COperator {
public:
    COperator();
    COperator(CShowView* view, CSingleEleDoc* doc, UINT id);
    COperator(const COperator& other);
    COperator& operator=(const COperator& other);
    // Resets the tracking flag; a view that still holds the tool forgets it.
    virtual ~COperator();

    virtual void OnLButtonDown(CShowView* view, UINT flags, CDPoint point);
    virtual void OnMouseMove(CShowView* view, UINT flags, CDPoint point);
    virtual void OnLButtonUp(CShowView* view, UINT flags, CDPoint point);
    // JumpTrack, then 1.
    virtual int OnRButtonDown(CShowView* view, UINT flags, CDPoint point);
    virtual void OnKeyDown(CShowView* view, UINT ch, UINT flags);
    virtual void SaveDownData(CDPoint point);
    virtual void SaveUpData(CDPoint point);
    virtual void SaveMoveData(CDPoint point);
    // The rubber band of the drag in progress.
    virtual void OnDraw(CDC* dc);
    // The figure fixed so far; clip is the client area in page coordinates.
    virtual void OnPaint(CDC* dc, CDRect clip);
    virtual int CanbeChangeView();
    // Makes the graph record m_nGraphIndex an element of the view's current page in one undo
    // step (type 1) and selects it; nothing without a view.
    virtual void EndOperator(int);
    virtual void StartOperator();
    virtual void StartTrack();
    virtual void EndTrack();
    virtual void JumpTrack();
    virtual void SetCursorByPosition(CDPoint point);
    virtual void OnMButtonDown(CShowView* view, UINT flags, CDPoint point);
    // 0: not handled.
    virtual int OnMouseWheel(CShowView* view, UINT flags, short delta, CDPoint point);
    virtual void SetViewAndDoc(CShowView* view, CSingleEleDoc* doc);

    CShowView* GetView() const { return m_pView; }
    CSingleEleDoc* GetDocument() const { return m_pDoc; }
    UINT GetOperator() const { return m_nOperator; }
    void SetOperator(UINT id) { m_nOperator = id; }
    int SetRotateStyle(int style) {
        m_nRotateStyle = style;
        return 1;
    }

    CShowView* m_pView = nullptr;
    CSingleEleDoc* m_pDoc = nullptr;
    UINT m_nOperator = 0;
    int m_bTracking = 0;
    int m_bFinished = 0;
    int m_bFirstMove = 0;
    int m_nStep = 0;
    int m_bEraseOnEnd = 0;
    UINT m_nFlags = 0;
    int m_nGraphIndex = -1;
    int m_nRotateStyle = 1;

protected:
    // The client area of the tool's view in page coordinates, normalised; empty without a view.
    CDRect ClientClip() const;

private:
    friend class CEditShowView;
    // The editing view that holds the tool in its list (so that it can forget the tool's view
    // pointer when it is destroyed); kept in step with m_pView by the view and this class.
    void LinkView();
    void UnlinkView();
    CEditShowView* m_pLinked = nullptr;
};

// The name of the cursor resource of a tool command; empty for any other id.
void GetOperatorStrName(UINT id, CString& name);
// The cursor id of a handle code of the selection hit test; 0 for the cross.
UINT CursorIdOfStatus(int status);
// Sets the mouse cursor for a handle code: the resource cursor of CursorIdOfStatus found
// through the resource chain, the cross cursor otherwise (or when no library holds it).
void SetCurrCursorStatus(int status);
