/*
 * Adds a check mark to each item of a list box by keeping one flag per item beside the list's own
 * data. WindowProc sees the messages that add, delete or clear items and edits the flags in step
 * with the base class. Mouse presses on the box and the space key go through Toggle, which stores
 * the flag, invalidates the item and notifies the parent. DrawItem reads the flags back through
 * GetCheck.
 */
#include "platform/ui/checklist.h"

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/ctlimpl.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"

IMPLEMENT_DYNAMIC(CCheckListBox, CListBox)

CCheckListBox::CCheckListBox() = default;
CCheckListBox::~CCheckListBox() = default;

void CCheckListBox::Follow() {
    const int n = m_hWnd ? GetCount() : 0;
    // New places start at 0 and surplus ones are cut from the end. Without a window, or when
    // GetCount fails with a negative value, no flags remain.
    m_checks.resize(size_t(n > 0 ? n : 0), 0);
}

void CCheckListBox::SetCheck(int nIndex, int nCheck) {
    Follow();
    if (nIndex < 0 || nIndex >= int(m_checks.size())) return;
    m_checks[size_t(nIndex)] = nCheck ? 1 : 0;
    CRect r;
    if (GetItemRect(nIndex, &r) != LB_ERR) InvalidateRect(&r, TRUE);
}

int CCheckListBox::GetCheck(int nIndex) const {
    // A const method cannot call Follow, so the index is checked against both the flags and the
    // live count; an item without a flag yet reads as unchecked.
    if (nIndex < 0 || nIndex >= int(m_checks.size()) || nIndex >= GetCount()) return 0;
    return m_checks[size_t(nIndex)];
}

void CCheckListBox::Toggle(int nIndex) {
    SetCheck(nIndex, !GetCheck(nIndex));
    // Sent after the flag is stored, so a parent that calls GetCheck in its handler sees the new
    // state.
    platform::ui::detail::NotifyParent(m_hWnd, CLBN_CHKCHANGE);
}

void CCheckListBox::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    // 13 + 2 * 2 + 1 = 18 pixels.
    lpMeasureItemStruct->itemHeight = kBoxSize + 2 * kBoxMargin + 1;
}

void CCheckListBox::DrawItem(LPDRAWITEMSTRUCT d) {
    CDC* dc = CDC::FromHandle(d->hDC);
    const CRect item(d->rcItem);
    dc->FillSolidRect(&item, ::GetSysColor(COLOR_WINDOW));
    // An empty list can ask for item -1, which arrives as a large unsigned number; the cast makes
    // it negative, and only the background is painted.
    if (int(d->itemID) < 0 || int(d->itemID) >= GetCount()) return;
    const int index = int(d->itemID);
    // The box: a black frame on white, with a tick when checked.
    const int x = item.left + kBoxMargin, y = item.top + (item.Height() - kBoxSize) / 2;
    const CRect box(x, y, x + kBoxSize, y + kBoxSize);
    dc->Draw3dRect(&box, RGB(0, 0, 0), RGB(0, 0, 0));
    if (GetCheck(index)) {
        CPen pen(PS_SOLID, 1, RGB(0, 0, 0));
        CPen* old = dc->SelectObject(&pen);
        // Three copies of the same stroke, each one pixel lower, make the tick three pixels thick.
        for (int k = 0; k < 3; ++k) {
            dc->MoveTo(x + 3, y + 5 + k);
            dc->LineTo(x + 5, y + 7 + k);
            dc->LineTo(x + 10, y + 2 + k);
        }
        dc->SelectObject(old);
    }
    // The text beside it, highlighted when selected.
    CRect text(box.right + kBoxMargin, item.top, item.right, item.bottom);
    const bool selected = (d->itemState & ODS_SELECTED) != 0;
    dc->FillSolidRect(&text, ::GetSysColor(selected ? COLOR_HIGHLIGHT : COLOR_WINDOW));
    CString s;
    GetText(index, s);
    HFONT font = reinterpret_cast<HFONT>(::SendMessage(m_hWnd, WM_GETFONT, 0, 0));
    HGDIOBJ oldFont = font ? ::SelectObject(d->hDC, font) : nullptr;
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(::GetSysColor(selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT));
    dc->TextOut(text.left + 1, text.top + 1, s);
    if (oldFont) ::SelectObject(d->hDC, oldFont);
}

LRESULT CCheckListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case LB_ADDSTRING:
    case LB_INSERTSTRING: {
        // The flags must match the old count before the list grows; fitting them afterwards would
        // add the new flag at the end instead of at the item's place.
        Follow();
        const LRESULT r = CListBox::WindowProc(message, wParam, lParam);
        // The result is the position the list chose, which sorting may decide. Flags {1, 0} with
        // an insertion at 0 become {0, 1, 0}, so the check stays with its item.
        if (r >= 0 && size_t(r) <= m_checks.size()) m_checks.insert(m_checks.begin() + r, 0);
        return r;
    }
    case LB_DELETESTRING: {
        Follow();
        const LRESULT r = CListBox::WindowProc(message, wParam, lParam);
        // Here the position comes from wParam, because the result of a deletion is the number of
        // items left.
        if (r != LB_ERR && wParam < m_checks.size()) m_checks.erase(m_checks.begin() + ptrdiff_t(wParam));
        return r;
    }
    case LB_RESETCONTENT:
        m_checks.clear();
        break;
    case WM_LBUTTONDOWN: {
        SetFocus(); // the focus comes first, as for a plain list
        const int px = GET_X_LPARAM(lParam);
        BOOL outside = TRUE;
        const int index = int(ItemFromPoint(CPoint(px, GET_Y_LPARAM(lParam)), outside));
        if (!outside && index >= 0 && index < GetCount()) {
            CRect r;
            GetItemRect(index, &r);
            // The sensitive strip is the box plus both margins, 13 + 4 = 17 pixels from the item's
            // left edge, over the item's full height.
            if (px >= r.left && px < r.left + kBoxSize + 2 * kBoxMargin) Toggle(index);
        }
        break;
    }
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && GetCurSel() >= 0) {
            Toggle(GetCurSel());
            // Returning here keeps the space key from the base list.
            return 0;
        }
        break;
    default:
        break;
    }
    return CListBox::WindowProc(message, wParam, lParam);
}
