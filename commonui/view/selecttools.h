// The short-lived objects of selection mode: CRectSlctOperator selects by a click or a rubber
// band, or drags a guide line; CRectEditTool moves or stretches the selection by the frame's
// handles and hands the change to the view's move and stretch operations. The view makes one of
// them on a button press and deletes it after the release.
#pragma once

#include "commonui/view/zoomtools.h"
#include "platform/base/globalmem.h"

class CBaseDoc;

class CRectSlctOperator : public CZoomRectOperator {
public:
    CRectSlctOperator() = default;
    CRectSlctOperator(CShowView* view, CSingleEleDoc* doc, UINT id) : CZoomRectOperator(view, doc, id) {}
    ~CRectSlctOperator() override;

    // Grabs a guide line under the point unless they are locked; else starts a rubber band.
    void SaveDownData(CDPoint point) override;
    // The dotted blue guide line across the window, or the dotted blue rubber band.
    void OnDraw(CDC* dc) override;
    // Moves (or, released outside the window, deletes) the guide line, or changes the selection
    // and refreshes what it touched.
    void EndOperator(int) override;

    int m_bHintLine = 0;
    int m_nHintKind = 0; // 1 horizontal (a y position), 0 vertical (an x position)
    int m_nHintIndex = 0;
};

// Handle codes of the selection hit test.
enum : int {
    kHandleOutside = 0,
    kHandleInside = 1,
    kHandleCentre = 14,
};

class CRectEditTool {
public:
    CRectEditTool(CShowView* view, CBaseDoc* doc, int id, CDRect& rect, int code);
    CRectEditTool(const CRectEditTool& other);
    CRectEditTool& operator=(const CRectEditTool& other);
    // Frees the related rectangles.
    virtual ~CRectEditTool();

    virtual void OnLButtonDown(CShowView* view, UINT flags, CDPoint point);
    virtual void OnMouseMove(CShowView* view, UINT flags, CDPoint point);
    virtual void OnLButtonUp(CShowView* view, UINT flags, CDPoint point);
    virtual int OnRButtonDown(CShowView*, UINT, CDPoint) { return 1; }
    // The dashed blue frame of the current rectangle, and of every related one when the change
    // applies to the whole selection.
    virtual void OnDraw(CDC* dc);
    virtual void SaveDownData(CDPoint point);
    virtual void SaveUpData(CDPoint point);
    virtual void SaveMoveData(CDPoint point);
    // moved 1: the view's move or stretch operation; 0: a click (key element, or 0x44F on the
    // centre mark).
    virtual void EndOperator(int moved);

    // Room for n related rectangles (zero-initialised global memory); count 0.
    void SetRelativeRectNumbers(int n);
    // Stores the k-th related rectangle (k below the capacity) and counts it; 0 when out of room.
    int SetRelativeRect(int k, const CDRect& rect);
    // The rectangle transformed as the grabbed one is now.
    CDRect ChangeRelativeRect(CDRect rect) const;
    // Origin and factors of a handle stretch at the current point: they take the start rectangle
    // onto the current one.
    void GetStretchPara(CDPoint& origin, double& sx, double& sy) const;

    int m_nRelCount = 0;
    int m_nRelCapacity = 0;
    HGLOBAL m_hRelRects = nullptr;
    CShowView* m_pView = nullptr;
    CBaseDoc* m_pDoc = nullptr;
    int m_nEleID = -1;
    CDRect m_CurRect;
    int m_nCode = 0;
    CDPoint m_DownPoint;
    CDPoint m_CurPoint;
    CDRect m_StartRect;
    CDPoint m_MovePoint;
    CDPoint m_FixPoint;
    int m_bKeepRatio = 0;
    int m_bAllSlct = 0;

private:
    void CopyFrom(const CRectEditTool& other);
    void FreeRelated();
};

// True for the codes that move (1, 5, 9, 11, 13, 14); the handle codes 2-4, 6-8, 10 and 12
// stretch.
bool IsMoveHandle(int code);
bool IsStretchHandle(int code);
