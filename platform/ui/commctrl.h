// The common controls: spin buttons, progress bars, tab controls and tooltips (list views, trees
// and image lists are in platform/ui/reportctl.h).
//
// Spin button ("msctls_updown32"): the default range runs from 100 down to 0, so the up arrow
// proposes iDelta -1; a range set with lower < upper makes it +1. Each arrow press (a click on
// the upper or lower half while the spin holds the capture, or an arrow key with UDS_ARROWKEYS)
// sends its parent WM_NOTIFY UDN_DELTAPOS (NMUPDOWN: the position and the proposed delta); an
// answer of 0 accepts, and the position then moves within the range (UDS_WRAP wraps) and the
// parent gets WM_VSCROLL (WM_HSCROLL with UDS_HORZ) SB_THUMBPOSITION; releasing the mouse sends
// SB_ENDSCROLL. With UDS_ALIGNRIGHT or UDS_ALIGNLEFT the spin takes its buddy's height at that
// edge and the buddy gives up the spin's width (16 pixels when the spin was made without one).
//
// Progress bar ("msctls_progress32"): range 0-100 unless set; positions stay inside it.
//
// Tab control ("SysTabControl32"): items of text and lParam; a click on a tab asks the parent
// TCN_SELCHANGING (non-zero refuses), then selects it and sends TCN_SELCHANGE. TCM_ADJUSTRECT
// converts between the window and the display area; with TCS_MULTILINE (stacked tabs) the tabs
// take as many rows of 80-pixel tabs as the width needs.
//
// Tooltips ("tooltips_class32"): tools are rectangles of a window (or whole windows with
// TTF_IDISHWND) with a text, a string id, or LPSTR_TEXTCALLBACK, which asks the tool's window
// with WM_NOTIFY TTN_NEEDTEXT. The tip shows a text of at most 79 bytes. Headless, a relayed mouse
// move over a tool shows its tip at once (the window's text is the tip); a click or leaving the
// tools hides it.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/ctltypes.h"

class CSpinButtonCtrl : public CWnd {
    DECLARE_DYNAMIC(CSpinButtonCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    CWnd* SetBuddy(CWnd* pWndBuddy);
    CWnd* GetBuddy() const;
    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int nPos);
    int GetPos() const;
};

class CProgressCtrl : public CWnd {
    DECLARE_DYNAMIC(CProgressCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void SetRange(short nLower, short nUpper);
    void SetRange32(int nLower, int nUpper);
    void GetRange(int& nLower, int& nUpper) const;
    int SetPos(int nPos);
    int GetPos() const;
    int OffsetPos(int nPos);
    int SetStep(int nStep);
    int StepIt();
};

class CTabCtrl : public CWnd {
    DECLARE_DYNAMIC(CTabCtrl)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetItemCount() const;
    LONG InsertItem(int nItem, LPCSTR lpszItem);
    BOOL DeleteItem(int nItem);
    BOOL DeleteAllItems();
    int GetCurSel() const;
    int SetCurSel(int nItem);
    BOOL GetItem(int nItem, TCITEM* pTabCtrlItem) const;
    BOOL SetItem(int nItem, TCITEM* pTabCtrlItem);
    int GetRowCount() const;
    void AdjustRect(BOOL bLarger, LPRECT lpRect);
};

class CToolTipCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolTipCtrl)
public:
    BOOL Create(CWnd* pParentWnd, DWORD dwStyle = 0);
    // A tool over pWnd's rectangle (its whole client area when NULL) with the text of a string
    // id, a text, or LPSTR_TEXTCALLBACK (TTN_NEEDTEXT to pWnd).
    BOOL AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool = NULL, UINT_PTR nIDTool = 0);
    BOOL AddTool(CWnd* pWnd, LPCSTR lpszText = LPSTR_TEXTCALLBACK, LPCRECT lpRectTool = NULL,
                 UINT_PTR nIDTool = 0);
    void DelTool(CWnd* pWnd, UINT_PTR nIDTool = 0);
    void UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool = 0);
    int GetToolCount() const;
    void RelayEvent(LPMSG lpMsg);
    void SetDelayTime(UINT nDelay);
    void SetDelayTime(DWORD dwDuration, int iTime);
    void Activate(BOOL bActivate);
    void Pop();
};
