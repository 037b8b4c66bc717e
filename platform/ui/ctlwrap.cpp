// The control classes: CWnd wrappers of the standard controls' messages.
#include "platform/ui/controls.h"

#include <string>

#include "platform/ui/commctrl.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/resources.h"

namespace {

// For a child window the menu argument of window creation carries the control's id. The id is
// widened to pointer size before the cast, so 1001 travels as the handle value 0x3E9.
HMENU IdMenu(UINT id) {
    return reinterpret_cast<HMENU>(static_cast<uintptr_t>(id));
}

// The text of a list or combo box item through its length and text messages; empty for a bad index.
CString ItemText(HWND h, UINT lengthMessage, UINT textMessage, int index) {
    const LRESULT n = ::SendMessage(h, lengthMessage, static_cast<WPARAM>(index), 0);
    // The error has to be caught before the size is computed: -1 cast to size_t plus 1 wraps to 0,
    // and the text message would then get a buffer with no room.
    if (n < 0) return CString();
    // The length leaves out the closing NUL, hence the extra byte: a text of 5 bytes gets a buffer
    // of 6.
    std::string buffer(static_cast<size_t>(n) + 1, '\0');
    ::SendMessage(h, textMessage, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    // Copies up to the first NUL, so the padding of the buffer does not become part of the string.
    return CString(buffer.c_str());
}

} // namespace

// ---- Scroll bar controls through their handles ------------------------------------------------

int SetScrollPos(HWND hWnd, int nBar, int nPos, BOOL bRedraw) {
    // Returns without sending anything. The 0 cannot be told from a real position of 0.
    if (nBar != SB_CTL) return 0;
    return static_cast<int>(::SendMessage(hWnd, SBM_SETPOS, static_cast<WPARAM>(nPos), bRedraw));
}
int GetScrollPos(HWND hWnd, int nBar) {
    return nBar == SB_CTL ? static_cast<int>(::SendMessage(hWnd, SBM_GETPOS, 0, 0)) : 0;
}
BOOL SetScrollRange(HWND hWnd, int nBar, int nMinPos, int nMaxPos, BOOL bRedraw) {
    if (nBar != SB_CTL) return FALSE;
    ::SendMessage(hWnd, SBM_SETRANGE, static_cast<WPARAM>(nMinPos), nMaxPos);
    // SBM_SETRANGE as sent here has no redraw argument, so the repaint is asked for separately,
    // after the new range is in place. SetScrollPos passes its flag along in lParam instead.
    if (bRedraw) ::InvalidateRect(hWnd, nullptr, TRUE);
    return TRUE;
}
BOOL GetScrollRange(HWND hWnd, int nBar, LPINT lpMinPos, LPINT lpMaxPos) {
    // The two output values are left untouched on this path, so callers must check the result
    // before reading them.
    if (nBar != SB_CTL) return FALSE;
    ::SendMessage(hWnd, SBM_GETRANGE, reinterpret_cast<WPARAM>(lpMinPos), reinterpret_cast<LPARAM>(lpMaxPos));
    return TRUE;
}

// ---- Owner drawing --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(COwnerDrawnCtrl, CWnd)

void COwnerDrawnCtrl::DrawItem(LPDRAWITEMSTRUCT) {
    // Reached when a class has no override of its own, or when an override calls the base. Either
    // way the message counts as not handled and goes on to the parent.
    m_bHandled = false;
}
void COwnerDrawnCtrl::MeasureItem(LPMEASUREITEMSTRUCT) {
    m_bHandled = false;
}

// Runs for a message the parent hands back to the control. An override of DrawItem or MeasureItem
// need not report anything: it counts as having handled the message unless the base version ran. A
// null lParam skips the virtual calls, so overrides get a non-null record.
BOOL COwnerDrawnCtrl::OnChildNotify(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* pResult) {
    if ((message == WM_DRAWITEM || message == WM_MEASUREITEM) && lParam) {
        // Set afresh for each message, since a default DrawItem or MeasureItem that ran earlier
        // has left the flag false.
        m_bHandled = true;
        if (message == WM_DRAWITEM)
            DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(lParam));
        else
            MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(lParam));
        if (m_bHandled) {
            // The answer for the sender is stored here if the caller gave a place for it; the
            // return value separately says that the message is used up.
            if (pResult) *pResult = TRUE;
            return TRUE;
        }
    }
    return CWnd::OnChildNotify(message, wParam, lParam, pResult);
}

// ---- Static, button, edit ---------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CStatic, COwnerDrawnCtrl)

BOOL CStatic::Create(LPCSTR lpszText, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    // The rectangle gives corners but CreateEx takes a size: left 10 and right 110 make a width of
    // 100. The style goes on as given, so the caller includes WS_CHILD and WS_VISIBLE where
    // wanted. A null parent is passed on as a null handle. The other Create methods with a
    // rectangle work the same way.
    return CreateEx(0, "STATIC", lpszText, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, IdMenu(nID));
}

IMPLEMENT_DYNAMIC(CButton, COwnerDrawnCtrl)

BOOL CButton::Create(LPCSTR lpszCaption, DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, "BUTTON", lpszCaption, dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, IdMenu(nID));
}
int CButton::GetCheck() const {
    return static_cast<int>(::SendMessage(m_hWnd, BM_GETCHECK, 0, 0));
}
void CButton::SetCheck(int nCheck) {
    ::SendMessage(m_hWnd, BM_SETCHECK, static_cast<WPARAM>(nCheck), 0);
}
UINT CButton::GetState() const {
    return static_cast<UINT>(::SendMessage(m_hWnd, BM_GETSTATE, 0, 0));
}
void CButton::SetState(BOOL bHighlight) {
    ::SendMessage(m_hWnd, BM_SETSTATE, static_cast<WPARAM>(bHighlight), 0);
}
UINT CButton::GetButtonStyle() const {
    // Reads the window style directly, without a message, and keeps its low byte: 0x50010009 gives
    // 0x09. ButtonKind masks with BS_TYPEMASK instead, so use that to compare the kind.
    return static_cast<UINT>(GetStyle() & 0xFF);
}
void CButton::SetButtonStyle(UINT nStyle, BOOL bRedraw) {
    ::SendMessage(m_hWnd, BM_SETSTYLE, nStyle, bRedraw);
}

IMPLEMENT_DYNAMIC(CEdit, CWnd)

BOOL CEdit::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, "EDIT", "", dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, IdMenu(nID));
}
void CEdit::LimitText(int nChars) {
    ::SendMessage(m_hWnd, EM_LIMITTEXT, static_cast<WPARAM>(nChars), 0);
}
// Sends the same message as LimitText. The unsigned parameter keeps large limits positive when
// widened to WPARAM, where a negative int would be sign-extended.
void CEdit::SetLimitText(UINT nMax) {
    ::SendMessage(m_hWnd, EM_LIMITTEXT, nMax, 0);
}
UINT CEdit::GetLimitText() const {
    return static_cast<UINT>(::SendMessage(m_hWnd, EM_GETLIMITTEXT, 0, 0));
}
BOOL CEdit::SetReadOnly(BOOL bReadOnly) {
    return static_cast<BOOL>(::SendMessage(m_hWnd, EM_SETREADONLY, static_cast<WPARAM>(bReadOnly), 0));
}
// The third argument is ignored, so asking for no scrolling has no effect here. Negative positions
// reach the control as they are; in Win32, 0 and -1 select the whole text.
void CEdit::SetSel(int nStartChar, int nEndChar, BOOL) {
    ::SendMessage(m_hWnd, EM_SETSEL, static_cast<WPARAM>(nStartChar), nEndChar);
}
void CEdit::GetSel(int& nStartChar, int& nEndChar) const {
    // EM_GETSEL writes DWORDs through both pointers, so the int references cannot be passed
    // directly. Starting from 0 gives an empty selection at the front if nothing is written. The
    // positions come from these and not from the packed reply, which has just 16 bits for each.
    DWORD start = 0, end = 0;
    ::SendMessage(m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    nStartChar = static_cast<int>(start);
    nEndChar = static_cast<int>(end);
}

// ---- Combo box --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CComboBox, COwnerDrawnCtrl)

#define SUITE_SEND(msg, wp, lp)                                                                              \
    static_cast<int>(::SendMessage(m_hWnd, (msg), static_cast<WPARAM>(wp), reinterpret_cast<LPARAM>(lp)))

BOOL CComboBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, "COMBOBOX", "", dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, IdMenu(nID));
}
int CComboBox::GetCount() const {
    return SUITE_SEND(CB_GETCOUNT, 0, nullptr);
}
int CComboBox::GetCurSel() const {
    return SUITE_SEND(CB_GETCURSEL, 0, nullptr);
}
int CComboBox::SetCurSel(int nSelect) {
    // In Win32 an index of -1 clears the selection. It survives the widening to WPARAM, since
    // casting back to int gives -1 again.
    return SUITE_SEND(CB_SETCURSEL, nSelect, nullptr);
}
DWORD_PTR CComboBox::GetItemData(int nIndex) const {
    // Sent without SUITE_SEND, which would cut the reply to an int and lose the upper half of a
    // 64-bit pointer. An error of -1 comes back as a value with all bits set, the same as an item
    // whose data is -1.
    return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, CB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
}
int CComboBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    // SUITE_SEND converts lp with reinterpret_cast, which suits pointers but does not compile for
    // an unsigned integer such as this one.
    return static_cast<int>(
        ::SendMessage(m_hWnd, CB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
void* CComboBox::GetItemDataPtr(int nIndex) const {
    // A bad index yields a pointer with all bits set and not null, so a null check alone does not
    // catch it.
    return reinterpret_cast<void*>(GetItemData(nIndex));
}
int CComboBox::SetItemDataPtr(int nIndex, void* pData) {
    return SetItemData(nIndex, reinterpret_cast<DWORD_PTR>(pData));
}
int CComboBox::GetLBText(int nIndex, LPSTR lpszText) const {
    return SUITE_SEND(CB_GETLBTEXT, nIndex, lpszText);
}
void CComboBox::GetLBText(int nIndex, CString& rString) const {
    // Replaces what rString held, with an empty string for a bad index. An item whose text is
    // empty looks the same; GetLBTextLen tells them apart, being negative for the bad index.
    rString = ItemText(m_hWnd, CB_GETLBTEXTLEN, CB_GETLBTEXT, nIndex);
}
int CComboBox::GetLBTextLen(int nIndex) const {
    return SUITE_SEND(CB_GETLBTEXTLEN, nIndex, nullptr);
}
int CComboBox::AddString(LPCSTR lpszString) {
    // Returns the index at which the item landed. In a sorted box that need not be the last one,
    // so use this result, and not GetCount() - 1, to set the item's data.
    return SUITE_SEND(CB_ADDSTRING, 0, lpszString);
}
int CComboBox::InsertString(int nIndex, LPCSTR lpszString) {
    return SUITE_SEND(CB_INSERTSTRING, nIndex, lpszString);
}
int CComboBox::DeleteString(UINT nIndex) {
    // The items behind the deleted one move down by one. A loop that deletes several has to run
    // from the highest index to the lowest, or it skips the item that moved into the gap.
    return SUITE_SEND(CB_DELETESTRING, nIndex, nullptr);
}
void CComboBox::ResetContent() {
    ::SendMessage(m_hWnd, CB_RESETCONTENT, 0, 0);
}
int CComboBox::FindString(int nStartAfter, LPCSTR lpszString) const {
    // The search starts at the item after nStartAfter, so -1 begins at the first. With "Red",
    // "Green" and "Grey", FindString(1, "gr") gives 2, while FindString(2, "gr") wraps round and
    // gives 1.
    return SUITE_SEND(CB_FINDSTRING, nStartAfter, lpszString);
}
int CComboBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
    return SUITE_SEND(CB_FINDSTRINGEXACT, nIndexStart, lpszFind);
}
int CComboBox::SelectString(int nStartAfter, LPCSTR lpszString) {
    // Changes the selection as well as searching; use FindString to look without selecting.
    return SUITE_SEND(CB_SELECTSTRING, nStartAfter, lpszString);
}
void CComboBox::ShowDropDown(BOOL bShowIt) {
    ::SendMessage(m_hWnd, CB_SHOWDROPDOWN, static_cast<WPARAM>(bShowIt), 0);
}
BOOL CComboBox::GetDroppedState() const {
    return SUITE_SEND(CB_GETDROPPEDSTATE, 0, nullptr);
}
int CComboBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
    // The height travels in the low word of lParam, so just 16 bits of it arrive: 70000 would
    // become 4464.
    return static_cast<int>(
        ::SendMessage(m_hWnd, CB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELPARAM(cyItemHeight, 0)));
}
int CComboBox::GetItemHeight(int nIndex) const {
    return SUITE_SEND(CB_GETITEMHEIGHT, nIndex, nullptr);
}
BOOL CComboBox::LimitText(int nMaxChars) {
    return SUITE_SEND(CB_LIMITTEXT, nMaxChars, nullptr);
}

// ---- List box ---------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CListBox, COwnerDrawnCtrl)

BOOL CListBox::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, "LISTBOX", "", dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, IdMenu(nID));
}
int CListBox::GetCount() const {
    return SUITE_SEND(LB_GETCOUNT, 0, nullptr);
}
int CListBox::GetCurSel() const {
    return SUITE_SEND(LB_GETCURSEL, 0, nullptr);
}
int CListBox::SetCurSel(int nSelect) {
    return SUITE_SEND(LB_SETCURSEL, nSelect, nullptr);
}
int CListBox::GetSel(int nIndex) const {
    return SUITE_SEND(LB_GETSEL, nIndex, nullptr);
}
int CListBox::SetSel(int nIndex, BOOL bSelect) {
    // The flag goes into wParam and the index into lParam, the reverse of GetSel, so SUITE_SEND
    // does not fit. A signed index keeps its value in lParam; in Win32, -1 stands for all the
    // items.
    return static_cast<int>(::SendMessage(m_hWnd, LB_SETSEL, static_cast<WPARAM>(bSelect), nIndex));
}
int CListBox::GetSelCount() const {
    return SUITE_SEND(LB_GETSELCOUNT, 0, nullptr);
}
int CListBox::GetSelItems(int nMaxItems, LPINT rgIndex) const {
    // rgIndex must have room for nMaxItems ints, as that number is the one bound the control is
    // given. GetSelCount tells beforehand how many are needed.
    return SUITE_SEND(LB_GETSELITEMS, nMaxItems, rgIndex);
}
int CListBox::GetText(int nIndex, LPSTR lpszBuffer) const {
    return SUITE_SEND(LB_GETTEXT, nIndex, lpszBuffer);
}
void CListBox::GetText(int nIndex, CString& rString) const {
    rString = ItemText(m_hWnd, LB_GETTEXTLEN, LB_GETTEXT, nIndex);
}
int CListBox::GetTextLen(int nIndex) const {
    return SUITE_SEND(LB_GETTEXTLEN, nIndex, nullptr);
}
int CListBox::AddString(LPCSTR lpszItem) {
    return SUITE_SEND(LB_ADDSTRING, 0, lpszItem);
}
int CListBox::InsertString(int nIndex, LPCSTR lpszItem) {
    return SUITE_SEND(LB_INSERTSTRING, nIndex, lpszItem);
}
int CListBox::DeleteString(UINT nIndex) {
    return SUITE_SEND(LB_DELETESTRING, nIndex, nullptr);
}
void CListBox::ResetContent() {
    ::SendMessage(m_hWnd, LB_RESETCONTENT, 0, 0);
}
int CListBox::FindString(int nStartAfter, LPCSTR lpszItem) const {
    return SUITE_SEND(LB_FINDSTRING, nStartAfter, lpszItem);
}
int CListBox::FindStringExact(int nIndexStart, LPCSTR lpszFind) const {
    return SUITE_SEND(LB_FINDSTRINGEXACT, nIndexStart, lpszFind);
}
int CListBox::SelectString(int nStartAfter, LPCSTR lpszItem) {
    return SUITE_SEND(LB_SELECTSTRING, nStartAfter, lpszItem);
}
DWORD_PTR CListBox::GetItemData(int nIndex) const {
    return static_cast<DWORD_PTR>(::SendMessage(m_hWnd, LB_GETITEMDATA, static_cast<WPARAM>(nIndex), 0));
}
int CListBox::SetItemData(int nIndex, DWORD_PTR dwItemData) {
    return static_cast<int>(
        ::SendMessage(m_hWnd, LB_SETITEMDATA, static_cast<WPARAM>(nIndex), static_cast<LPARAM>(dwItemData)));
}
int CListBox::GetItemRect(int nIndex, LPRECT lpRect) const {
    // Fills the caller's rectangle in the list box's client coordinates, the same ones
    // ItemFromPoint takes.
    return SUITE_SEND(LB_GETITEMRECT, nIndex, lpRect);
}
void CListBox::SetColumnWidth(int cxWidth) {
    ::SendMessage(m_hWnd, LB_SETCOLUMNWIDTH, static_cast<WPARAM>(cxWidth), 0);
}
int CListBox::GetTopIndex() const {
    return SUITE_SEND(LB_GETTOPINDEX, 0, nullptr);
}
int CListBox::SetTopIndex(int nIndex) {
    return SUITE_SEND(LB_SETTOPINDEX, nIndex, nullptr);
}
UINT CListBox::ItemFromPoint(CPoint pt, BOOL& bOutside) const {
    // Both coordinates are packed into 16 bits each, so -5 travels as 0xFFFB and has to be
    // sign-extended again by the receiver.
    const LRESULT r = ::SendMessage(m_hWnd, LB_ITEMFROMPOINT, 0, MAKELPARAM(pt.x, pt.y));
    bOutside = HIWORD(r);
    // 16 bits are enough for the index, as a box holds at most 32767 items. Check bOutside before
    // treating it as the item under the point.
    return LOWORD(r);
}
int CListBox::SetItemHeight(int nIndex, UINT cyItemHeight) {
    return static_cast<int>(
        ::SendMessage(m_hWnd, LB_SETITEMHEIGHT, static_cast<WPARAM>(nIndex), MAKELPARAM(cyItemHeight, 0)));
}
int CListBox::GetItemHeight(int nIndex) const {
    return SUITE_SEND(LB_GETITEMHEIGHT, nIndex, nullptr);
}

// ---- Scroll bar -------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CScrollBar, CWnd)

BOOL CScrollBar::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, "SCROLLBAR", "", dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, IdMenu(nID));
}
int CScrollBar::GetScrollPos() const {
    // The leading :: is needed: inside the class the plain name finds this method, which takes no
    // arguments, and the global function stays hidden.
    return ::GetScrollPos(m_hWnd, SB_CTL);
}
int CScrollBar::SetScrollPos(int nPos, BOOL bRedraw) {
    return ::SetScrollPos(m_hWnd, SB_CTL, nPos, bRedraw);
}
void CScrollBar::GetScrollRange(LPINT lpMinPos, LPINT lpMaxPos) const {
    ::GetScrollRange(m_hWnd, SB_CTL, lpMinPos, lpMaxPos);
}
void CScrollBar::SetScrollRange(int nMinPos, int nMaxPos, BOOL bRedraw) {
    ::SetScrollRange(m_hWnd, SB_CTL, nMinPos, nMaxPos, bRedraw);
}

// ---- Common controls --------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CSpinButtonCtrl, CWnd)

BOOL CSpinButtonCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, "msctls_updown32", "", dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, IdMenu(nID));
}
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* pWndBuddy) {
    // A null pWndBuddy sends a null handle. The reply is a window handle, in Win32 that of the
    // previous buddy, and FromHandle turns it into the returned object.
    return CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessage(
        m_hWnd, UDM_SETBUDDY, reinterpret_cast<WPARAM>(pWndBuddy ? pWndBuddy->m_hWnd : nullptr), 0)));
}
CWnd* CSpinButtonCtrl::GetBuddy() const {
    return CWnd::FromHandle(reinterpret_cast<HWND>(::SendMessage(m_hWnd, UDM_GETBUDDY, 0, 0)));
}
// The upper limit goes into the low word and the lower into the high word: SetRange(0, 100) sends
// 0x00000064. CProgressCtrl::SetRange packs them the other way round and sends 0x00640000, so
// copying one to the other swaps the limits.
void CSpinButtonCtrl::SetRange(short nLower, short nUpper) {
    ::SendMessage(m_hWnd, UDM_SETRANGE, 0, MAKELPARAM(nUpper, nLower));
}
// Carries each limit as a whole int, for ranges that the shorts of SetRange cannot hold.
void CSpinButtonCtrl::SetRange32(int nLower, int nUpper) {
    ::SendMessage(m_hWnd, UDM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
}
// Asks with the 32-bit message, so limits set through SetRange32 come back uncut. The control
// writes straight into the caller's two ints.
void CSpinButtonCtrl::GetRange(int& lower, int& upper) const {
    ::SendMessage(m_hWnd, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lower), reinterpret_cast<LPARAM>(&upper));
}
int CSpinButtonCtrl::SetPos(int nPos) {
    // Uses the 32-bit message even when the range was set with shorts, so positions beyond 32767
    // are not cut on the way.
    return static_cast<int>(::SendMessage(m_hWnd, UDM_SETPOS32, 0, nPos));
}
int CSpinButtonCtrl::GetPos() const {
    return static_cast<int>(::SendMessage(m_hWnd, UDM_GETPOS32, 0, 0));
}

IMPLEMENT_DYNAMIC(CProgressCtrl, CWnd)

BOOL CProgressCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, "msctls_progress32", "", dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, IdMenu(nID));
}
void CProgressCtrl::SetRange(short nLower, short nUpper) {
    ::SendMessage(m_hWnd, PBM_SETRANGE, 0, MAKELPARAM(nLower, nUpper));
}
void CProgressCtrl::SetRange32(int nLower, int nUpper) {
    ::SendMessage(m_hWnd, PBM_SETRANGE32, static_cast<WPARAM>(nLower), nUpper);
}
void CProgressCtrl::GetRange(int& nLower, int& nUpper) const {
    // The message answers one limit at a time, so two sends are needed: TRUE asks for the lower
    // limit and FALSE for the upper.
    nLower = static_cast<int>(::SendMessage(m_hWnd, PBM_GETRANGE, TRUE, 0));
    nUpper = static_cast<int>(::SendMessage(m_hWnd, PBM_GETRANGE, FALSE, 0));
}
int CProgressCtrl::SetPos(int nPos) {
    return static_cast<int>(::SendMessage(m_hWnd, PBM_SETPOS, static_cast<WPARAM>(nPos), 0));
}
int CProgressCtrl::GetPos() const {
    return static_cast<int>(::SendMessage(m_hWnd, PBM_GETPOS, 0, 0));
}
int CProgressCtrl::OffsetPos(int nPos) {
    // Moves by a signed distance from the current position, where SetPos takes the position
    // itself. A negative nPos moves back.
    return static_cast<int>(::SendMessage(m_hWnd, PBM_DELTAPOS, static_cast<WPARAM>(nPos), 0));
}
int CProgressCtrl::SetStep(int nStep) {
    // Sets the distance that each later StepIt moves; it does not move the bar itself.
    return static_cast<int>(::SendMessage(m_hWnd, PBM_SETSTEP, static_cast<WPARAM>(nStep), 0));
}
int CProgressCtrl::StepIt() {
    return static_cast<int>(::SendMessage(m_hWnd, PBM_STEPIT, 0, 0));
}

IMPLEMENT_DYNAMIC(CTabCtrl, CWnd)

BOOL CTabCtrl::Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, "SysTabControl32", "", dwStyle, rect.left, rect.top, rect.right - rect.left,
                    rect.bottom - rect.top, pParentWnd ? pParentWnd->m_hWnd : nullptr, IdMenu(nID));
}
int CTabCtrl::GetItemCount() const {
    return SUITE_SEND(TCM_GETITEMCOUNT, 0, nullptr);
}
LONG CTabCtrl::InsertItem(int nItem, LPCSTR lpszItem) {
    // The zeroed record together with a mask of TCIF_TEXT gives the tab a text and nothing else.
    // To attach a value to the tab, call SetItem afterwards with TCIF_PARAM.
    TCITEM item{};
    item.mask = TCIF_TEXT;
    // The cast is there because the same record also serves for reading, where pszText is a buffer
    // to write to. Inserting just reads the text.
    item.pszText = const_cast<LPSTR>(lpszItem);
    return SUITE_SEND(TCM_INSERTITEMA, nItem, &item);
}
BOOL CTabCtrl::DeleteItem(int nItem) {
    return SUITE_SEND(TCM_DELETEITEM, nItem, nullptr);
}
BOOL CTabCtrl::DeleteAllItems() {
    return SUITE_SEND(TCM_DELETEALLITEMS, 0, nullptr);
}
int CTabCtrl::GetCurSel() const {
    return SUITE_SEND(TCM_GETCURSEL, 0, nullptr);
}
int CTabCtrl::SetCurSel(int nItem) {
    // In Win32 this sends the parent neither TCN_SELCHANGING nor TCN_SELCHANGE, so code that
    // switches pages on those has to do so itself after the call. TCM_SETCURFOCUS acts like a
    // click and sends them.
    return SUITE_SEND(TCM_SETCURSEL, nItem, nullptr);
}
BOOL CTabCtrl::GetItem(int nItem, TCITEM* pTabCtrlItem) const {
    // The caller sets the mask first and, for TCIF_TEXT, points pszText to a buffer with its size
    // in cchTextMax.
    return SUITE_SEND(TCM_GETITEMA, nItem, pTabCtrlItem);
}
BOOL CTabCtrl::SetItem(int nItem, TCITEM* pTabCtrlItem) {
    return SUITE_SEND(TCM_SETITEMA, nItem, pTabCtrlItem);
}
int CTabCtrl::GetRowCount() const {
    return SUITE_SEND(TCM_GETROWCOUNT, 0, nullptr);
}
// Changes the rectangle in place. TRUE turns a page area into the size of tab control needed
// around it; FALSE turns the control's rectangle into the area left for the page.
void CTabCtrl::AdjustRect(BOOL bLarger, LPRECT lpRect) {
    ::SendMessage(m_hWnd, TCM_ADJUSTRECT, static_cast<WPARAM>(bLarger), reinterpret_cast<LPARAM>(lpRect));
}

IMPLEMENT_DYNAMIC(CToolTipCtrl, CWnd)

BOOL CToolTipCtrl::Create(CWnd* pParentWnd, DWORD dwStyle) {
    // Created as a popup with no size or position, since a tip gets both when it is shown. The
    // null menu means that it has no control id, unlike the child controls above.
    return CreateEx(WS_EX_TOPMOST, "tooltips_class32", "", WS_POPUP | dwStyle, 0, 0, 0, 0,
                    pParentWnd ? pParentWnd->m_hWnd : nullptr, nullptr);
}

namespace {

// Builds the record that the tool methods below send. They share it so that a tool is added,
// changed and removed under the same hwnd and uId; a change to how those are chosen affects them
// all. The text is passed on as a pointer and not copied.
TOOLINFO MakeTool(CWnd* pWnd, LPCSTR text, LPCRECT rect, UINT_PTR id) {
    TOOLINFO ti{};
    ti.cbSize = sizeof ti;
    ti.hwnd = pWnd ? pWnd->m_hWnd : nullptr;
    ti.uId = id;
    if (rect)
        ti.rect = *rect;
    else if (pWnd)
        ::GetClientRect(pWnd->m_hWnd, &ti.rect);
    // With no rectangle and an id of 0, the tool is the whole window: its handle becomes the id,
    // and TTF_IDISHWND says so. A tool with its own rectangle needs a nonzero id, because DelTool
    // and UpdateTipText pass no rectangle and would take 0 for the whole window.
    if (!rect && id == 0 && pWnd) {
        ti.uFlags = TTF_IDISHWND;
        ti.uId = reinterpret_cast<UINT_PTR>(pWnd->m_hWnd);
    }
    ti.lpszText = const_cast<LPSTR>(text);
    return ti;
}

} // namespace

BOOL CToolTipCtrl::AddTool(CWnd* pWnd, UINT nIDText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    // MAKEINTRESOURCE stores the string's id in the pointer itself, so lpszText is then a number
    // and not an address that can be read as text.
    TOOLINFO ti = MakeTool(pWnd, MAKEINTRESOURCE(nIDText), lpRectTool, nIDTool);
    return SUITE_SEND(TTM_ADDTOOLA, 0, &ti);
}
BOOL CToolTipCtrl::AddTool(CWnd* pWnd, LPCSTR lpszText, LPCRECT lpRectTool, UINT_PTR nIDTool) {
    TOOLINFO ti = MakeTool(pWnd, lpszText, lpRectTool, nIDTool);
    // The record is a local variable. That works because SendMessage returns after the control has
    // dealt with it, so a posted message could not replace it here.
    return SUITE_SEND(TTM_ADDTOOLA, 0, &ti);
}
void CToolTipCtrl::DelTool(CWnd* pWnd, UINT_PTR nIDTool) {
    // Text and rectangle stay null: the tool is found by window and id, so nIDTool must be the one
    // given to AddTool.
    TOOLINFO ti = MakeTool(pWnd, nullptr, nullptr, nIDTool);
    ::SendMessage(m_hWnd, TTM_DELTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
}
void CToolTipCtrl::UpdateTipText(LPCSTR lpszText, CWnd* pWnd, UINT_PTR nIDTool) {
    TOOLINFO ti = MakeTool(pWnd, lpszText, nullptr, nIDTool);
    ::SendMessage(m_hWnd, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}
int CToolTipCtrl::GetToolCount() const {
    return SUITE_SEND(TTM_GETTOOLCOUNT, 0, nullptr);
}
void CToolTipCtrl::RelayEvent(LPMSG lpMsg) {
    ::SendMessage(m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(lpMsg));
}
// The order matters. The automatic setting can alter the initial delay along with the others, so
// the initial delay is sent second and ends up as exactly nDelay.
void CToolTipCtrl::SetDelayTime(UINT nDelay) {
    ::SendMessage(m_hWnd, TTM_SETDELAYTIME, TTDT_AUTOMATIC, static_cast<LPARAM>(nDelay));
    ::SendMessage(m_hWnd, TTM_SETDELAYTIME, TTDT_INITIAL, static_cast<LPARAM>(nDelay));
}
// Despite its name, dwDuration goes into wParam, where the overload above puts the TTDT_ selector,
// and iTime is the delay. SetDelayTime(TTDT_AUTOPOP, 5000) thus sets how long a tip stays, in
// milliseconds; with the arguments swapped, 5000 would be taken for the selector.
void CToolTipCtrl::SetDelayTime(DWORD dwDuration, int iTime) {
    ::SendMessage(m_hWnd, TTM_SETDELAYTIME, dwDuration, iTime);
}
void CToolTipCtrl::Activate(BOOL bActivate) {
    ::SendMessage(m_hWnd, TTM_ACTIVATE, static_cast<WPARAM>(bActivate), 0);
}
void CToolTipCtrl::Pop() {
    ::SendMessage(m_hWnd, TTM_POP, 0, 0);
}
