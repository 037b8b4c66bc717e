// The standard control classes a dialog template names: "BUTTON", "EDIT", "STATIC", "LISTBOX",
// "COMBOBOX" and "SCROLLBAR", and the classes of CEdit, CButton, CStatic, CComboBox, CListBox and
// CScrollBar that stand for them.
//
// They are registered with the window tree, so CreateWindowEx and templates find them by name.
// Each keeps the state a dialog relies on: buttons their check state and whether they are the
// default push button, edits a selection and a limit, every control its font. Clicking a button
// (BM_CLICK, or a mouse click released over it) checks an automatic check box or radio button
// and sends WM_COMMAND BN_CLICKED to the parent; edits tell their parent EN_SETFOCUS and
// EN_KILLFOCUS. Typing goes into the selection up to the limit, never into a read-only edit.
//
// Owner drawing: an owner-drawn button, static, list box or combo box paints by sending its parent
// WM_DRAWITEM with hDC a DC on the control's own surface; owner-drawn list and combo boxes ask for
// their item height with WM_MEASUREITEM, again at first use while no owner has answered (a class
// attached after creation, as DDX_Control attaches, answers then); variable-height boxes take the
// one height for all their items. Both reach the control's class
// through the parent (reflection): the classes below call their virtual DrawItem and MeasureItem.
//
// List and combo boxes: CB_ERR (-1) for a bad index, CB_ERRSPACE (-2) past 32767 items; sorted
// boxes insert in case-blind order; FindString matches a prefix and FindStringExact the whole
// text, both case-blind, starting after the given index and wrapping round. A drop-down list's
// text is its selection.
#pragma once

#include <vector>

#include "platform/base/cstring.h"
#include "platform/ui/ctltypes.h"
#include "platform/ui/uitypes.h"
#include "platform/ui/wnd.h"

namespace platform::ui {

// The button kind of a style (BS_PUSHBUTTON ... BS_OWNERDRAW).
inline UINT ButtonKind(DWORD style) {
    return style & BS_TYPEMASK;
}

// The classes registered with the tree when it is made.
std::vector<WNDCLASS> StandardControlClasses();

// "BUTTON" for a window of that class (compared ignoring case).
bool IsWindowOfClass(HWND hWnd, const char* className);

} // namespace platform::ui

// ---- The control classes ----------------------------------------------------------------------

// The scroll position of a scroll bar control (nBar SB_CTL); window scroll bars are not kept.
int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw);
int GetScrollPos(HWND hWnd, int nBar);
BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw);
BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos);

// Owner-drawn items: DrawItem and MeasureItem are called for the control's own WM_DRAWITEM and
// WM_MEASUREITEM, which the parent passes on.
class COwnerDrawnCtrl : public CWnd {
    DECLARE_DYNAMIC(COwnerDrawnCtrl)
public:
    virtual void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct);
    virtual void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct);

protected:
    BOOL OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

private:
    // Cleared by the default DrawItem and MeasureItem, which leave the message to the parent.
    bool m_bHandled = true;
};

class CStatic : public COwnerDrawnCtrl {
    DECLARE_DYNAMIC(CStatic)
public:
    BOOL Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID = 0xFFFF);
};

class CButton : public COwnerDrawnCtrl {
    DECLARE_DYNAMIC(CButton)
public:
    BOOL Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCheck() const;
    void SetCheck(int nCheck);
    UINT GetState() const;
    void SetState(BOOL bHighlight);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT nStyle, BOOL bRedraw = TRUE);
};

class CEdit : public CWnd {
    DECLARE_DYNAMIC(CEdit)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    void LimitText(int nChars = 0);
    void SetLimitText(UINT nMax);
    UINT GetLimitText() const;
    BOOL SetReadOnly(BOOL bReadOnly = TRUE);
    void SetSel(int nStartChar, int nEndChar, BOOL bNoScroll = FALSE);
    void GetSel(int& nStartChar, int& nEndChar) const;
};

class CComboBox : public COwnerDrawnCtrl {
    DECLARE_DYNAMIC(CComboBox)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    void* GetItemDataPtr(int nIndex) const;
    int SetItemDataPtr(int nIndex, void* pData);
    // The caller's buffer holds GetLBTextLen(nIndex) + 1 bytes.
    int GetLBText(int nIndex, LPSTR lpszText) const;
    void GetLBText(int nIndex, CString& rString) const;
    int GetLBTextLen(int nIndex) const;
    int AddString(LPCSTR lpszString);
    int InsertString(int nIndex, LPCSTR lpszString);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int FindString(int nStartAfter, LPCSTR lpszString) const;
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCSTR lpszString);
    void ShowDropDown(BOOL bShowIt = TRUE);
    BOOL GetDroppedState() const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;
    BOOL LimitText(int nMaxChars);
};

class CListBox : public COwnerDrawnCtrl {
    DECLARE_DYNAMIC(CListBox)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int nSelect);
    int GetSel(int nIndex) const;
    int SetSel(int nIndex, BOOL bSelect = TRUE);
    int GetSelCount() const;
    int GetSelItems(int nMaxItems, LPINT rgIndex) const;
    // The caller's buffer holds GetTextLen(nIndex) + 1 bytes.
    int GetText(int nIndex, LPSTR lpszBuffer) const;
    void GetText(int nIndex, CString& rString) const;
    int GetTextLen(int nIndex) const;
    int AddString(LPCSTR lpszItem);
    int InsertString(int nIndex, LPCSTR lpszItem);
    int DeleteString(UINT nIndex);
    void ResetContent();
    int FindString(int nStartAfter, LPCSTR lpszItem) const;
    int FindStringExact(int nIndexStart, LPCSTR lpszFind) const;
    int SelectString(int nStartAfter, LPCSTR lpszItem);
    DWORD_PTR GetItemData(int nIndex) const;
    int SetItemData(int nIndex, DWORD_PTR dwItemData);
    int GetItemRect(int nIndex, LPRECT lpRect) const;
    void SetColumnWidth(int cxWidth);
    int GetTopIndex() const;
    int SetTopIndex(int nIndex);
    UINT ItemFromPoint(CPoint pt, BOOL& bOutside) const;
    int SetItemHeight(int nIndex, UINT cyItemHeight);
    int GetItemHeight(int nIndex) const;
};

class CScrollBar : public CWnd {
    DECLARE_DYNAMIC(CScrollBar)
public:
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);
    int GetScrollPos() const;
    int SetScrollPos(int nPos, BOOL bRedraw = TRUE);
    void GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const;
    void SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw = TRUE);
};
