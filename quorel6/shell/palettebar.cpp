/*
 * Shows the drawing's colours in an owner-drawn list below two buttons and keeps the chosen index
 * in an integer owned by the caller. A click in the list writes that integer, and Sync carries it
 * back into the list along with changes to the colour table. Create must come first; until the
 * list has a window, the other methods return without using it or answer with black or -1. Button
 * clicks are not handled here but passed to the frame as commands.
 */
#include "quorel6/shell/palettebar.h"

#include <algorithm>

#include "drawbook/model/drawbook.h"
#include "platform/ui/docview.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"

IMPLEMENT_DYNAMIC(CPaletteBar, CControlBar)

namespace {
constexpr int kButtonHeight = 22;
}

BOOL CPaletteBar::Create(CFrameWnd* frame, UINT id, int* pCurrent) {
    // The pointer is kept, not the value, so the integer must outlive the bar.
    m_pCurrent = pCurrent;
    if (!CreateBar(frame, WS_CHILD | WS_VISIBLE | CBRS_RIGHT, id)) return FALSE;
    // The list needs LBS_HASSTRINGS because it is owner-drawn: without it, GetText would not
    // return the names that Sync compares.
    if (!m_btnNew.Create("New", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, CRect(0, 0, kWidth, kButtonHeight),
                         this, kNewId) ||
        !m_btnChange.Create("Change", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON,
                            CRect(0, kButtonHeight, kWidth, 2 * kButtonHeight), this, kChangeId) ||
        !m_list.Create(WS_CHILD | WS_VISIBLE | WS_VSCROLL | LBS_NOTIFY | LBS_OWNERDRAWFIXED | LBS_HASSTRINGS,
                       CRect(0, 2 * kButtonHeight, kWidth, 200), this, kListId))
        return FALSE;
    m_list.CreateTopTipCtrl();
    return TRUE;
}

CSize CPaletteBar::CalcFixedLayout(BOOL, BOOL) {
    CRect r;
    GetWindowRect(&r);
    return CSize(kWidth, r.Height());
}

void CPaletteBar::Layout() {
    CRect client;
    GetClientRect(&client);
    // A size message can arrive before the list exists. The maximum keeps the list from a negative
    // height: in a client area 30 high its bottom stays at 44, equal to its top.
    if (m_list.GetSafeHwnd())
        m_list.MoveWindow(
            CRect(0, 2 * kButtonHeight, client.right, std::max(client.bottom, 2 * kButtonHeight)));
}

void CPaletteBar::Sync(const CDrawBook* drawing) {
    if (!m_list.GetSafeHwnd()) return;
    const int n = drawing ? drawing->GetRGBColorNumbers() : 0;
    // The count, colours and names are compared first, so an unchanged table is not refilled and
    // the list keeps its scroll position.
    bool same = m_list.GetCount() == n;
    for (int i = 0; same && i < n; ++i) {
        CString name;
        m_list.GetText(i, name);
        same = COLORREF(m_list.GetItemData(i)) == drawing->GetRGBColor(i) && name == drawing->GetRGBName(i);
    }
    if (!same) {
        m_list.ResetContent();
        for (int i = 0; i < n; ++i)
            m_list.SetItemData(m_list.AddString(drawing->GetRGBName(i)), drawing->GetRGBColor(i));
    }
    const int current = m_pCurrent ? *m_pCurrent : -1;
    // An index outside the table selects nothing, but the caller's integer is not corrected.
    const int want = current >= 0 && current < n ? current : -1;
    if (m_list.GetCurSel() != want) m_list.SetCurSel(want);
}

COLORREF CPaletteBar::ColourOf(WPARAM entry) const {
    if (!m_list.GetSafeHwnd()) return RGB(0, 0, 0);
    // Entry 1 means row 0, which frees 0 to stand for the current colour.
    const int row = entry ? int(entry) - 1 : (m_pCurrent ? *m_pCurrent : -1);
    if (row < 0 || row >= m_list.GetCount()) return RGB(0, 0, 0);
    return COLORREF(m_list.GetItemData(row));
}

int CPaletteBar::Chosen() const {
    return m_list.GetSafeHwnd() ? m_list.GetCurSel() : -1;
}

void CPaletteBar::OnUpdateCmdUI(CFrameWnd* pTarget, BOOL) {
    // The frame knows the active drawing; it syncs the list at idle through the change entry's
    // update handler, which also enables the entries.
    for (CButton* b : {&m_btnNew, &m_btnChange}) {
        if (!b->GetSafeHwnd() || !pTarget) continue;
        CCmdUI ui;
        ui.m_nID = UINT(b->GetDlgCtrlID());
        ui.m_pOther = b;
        // TRUE disables a button for which the frame has no handler.
        ui.DoUpdate(pTarget, TRUE);
    }
}

LRESULT CPaletteBar::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_SIZE:
        Layout();
        break;
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam), code = HIWORD(wParam);
        if ((id == kNewId || id == kChangeId) && code == BN_CLICKED) {
            if (m_pDockSite) m_pDockSite->SendMessage(WM_COMMAND, WPARAM(id), 0);
            return 0;
        }
        if (id == kListId && code == LBN_SELCHANGE) {
            // SetCurSel sends no LBN_SELCHANGE, so Sync's own selecting does not come back here.
            if (m_pCurrent) *m_pCurrent = m_list.GetCurSel();
            return 0;
        }
        break;
    }
    default:
        break;
    }
    return CControlBar::WindowProc(message, wParam, lParam);
}
