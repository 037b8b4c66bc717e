/*
 * Puts two combo boxes on a toolbar, one for the shape type and one for the line width, and
 * reports choices to the main window. Both work on one record, m_para, whose address goes along
 * with a width change. Widths are kept in the list as hundredths in the item data and as formatted
 * text, and ShowWidth finds them by that text. OnCreate builds the combos, and SetItemRect can
 * place them once the bar has its buttons.
 */
#include "commonui/dialogs/graphparabar.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drawbook/model/settings.h"
#include "platform/gdi/fontsystem.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"

namespace {

const int kNumberFormat = 44012;

CString FormattedWidth(double v) {
    CString format;
    if (!format.LoadString(kNumberFormat)) format = "%.2f";
    char text[64];
    std::snprintf(text, sizeof text, format.GetString(), v);
    return CString(text);
}

// Adding 0.5 rounds instead of cutting off: 0.29 * 100 is slightly below 29 in binary and would
// otherwise become 28.
DWORD_PTR WidthData(double width) {
    return DWORD_PTR(int(width * 100 + 0.5));
}

void SendToMain(UINT message, WPARAM wParam, LPARAM lParam) {
    if (CWnd* main = AfxGetMainWnd()) main->SendMessage(message, wParam, lParam);
}

} // namespace

IMPLEMENT_DYNAMIC(CGraphParaToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CGraphParaToolBar, CToolBar)
ON_WM_CREATE()
ON_CBN_SELCHANGE(IDC_GRAPHBAR_TYPE, &CGraphParaToolBar::OnSelchangeCmbGraphType)
ON_CBN_SELCHANGE(IDC_GRAPHBAR_WIDTH, &CGraphParaToolBar::OnSelchangeCmbLineWidth)
END_MESSAGE_MAP()

CGraphParaToolBar::CGraphParaToolBar() {
    std::memset(&m_para, 0, sizeof m_para);
    m_para.nType = -1;
}

int CGraphParaToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CToolBar::OnCreate(lpCreateStruct) == -1) return -1;
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_HASSTRINGS | CBS_AUTOHSCROLL;
    // Returning 0 keeps the bar alive even without its combos, which is why later methods test the
    // window handles first.
    if (!m_cmbType.Create(style | CBS_DROPDOWNLIST, CRect(0, 0, 90, 240), this, IDC_GRAPHBAR_TYPE)) return 0;
    if (!m_cmbWidth.Create(style | CBS_DROPDOWN, CRect(0, 0, 72, 300), this, IDC_GRAPHBAR_WIDTH)) return 0;
    for (int i = 0; i < 14; ++i) {
        CString name;
        name.LoadString(UINT(IDS_GRAPHTYPE0 + i));
        m_cmbType.AddString(name);
    }
    // SetCurSel sends no notification, so the record's type stays -1 until a choice,
    // SetCurOperator or SetDlgData sets it.
    m_cmbType.SetCurSel(2);
    CWordArray values;
    CStringArray keys;
    GetININameValue("LINEWIDTH", values, keys);
    for (int i = 0; i < keys.GetSize() && i < values.GetSize(); ++i) {
        const int at = m_cmbWidth.AddString(keys[i]);
        // Listed widths are whole numbers and are scaled to match WidthData: 2 is stored as 200,
        // and OnSelchangeCmbLineWidth divides by 100 again.
        m_cmbWidth.SetItemData(at, DWORD_PTR(int(values[i]) * 100));
    }
    m_cmbWidth.SetCurSel(0);
    LOGFONT lf{};
    if (!SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0)) {
        lf = LOGFONT{};
        lf.lfHeight = -8;
        std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "MS Sans Serif");
    }
    m_font.CreateFontIndirect(&lf);
    // WM_SETFONT does not hand over ownership, so the font is a member and lives as long as the
    // combos use it.
    m_cmbType.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    m_cmbWidth.SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    return 0;
}

void CGraphParaToolBar::SetItemRect() {
    struct Slot {
        int index;
        CComboBox* combo;
    } slots[] = {{0, &m_cmbType}, {2, &m_cmbWidth}};
    for (const Slot& s : slots) {
        // A slot the toolbar does not have yet is skipped, so the buttons must be loaded before
        // this call has any effect.
        if (!s.combo->GetSafeHwnd() || s.index >= GetCount()) continue;
        CRect wr;
        s.combo->GetWindowRect(&wr);
        // The slot is widened before its rectangle is read, because the new width of slot 0 shifts
        // slot 2 to the right.
        SetButtonInfo(s.index, UINT(s.combo->GetDlgCtrlID()), TBBS_SEPARATOR, wr.Width());
        CRect slot;
        GetItemRect(s.index, &slot);
        // With a slot top of 2, a slot height of 30 and a combo height of 22, the combo's top is 2
        // + 4 = 6.
        const int top = slot.top + (slot.Height() - wr.Height()) / 2;
        s.combo->SetWindowPos(nullptr, slot.left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        s.combo->ShowWindow(SW_SHOW);
    }
}

void CGraphParaToolBar::OnSelchangeCmbGraphType() {
    const int t = m_cmbType.GetCurSel();
    if (t < 0) return;
    m_para.nType = t;
    if (const UINT tool = GraphToolCommand(t)) SendToMain(WM_COMMAND, WPARAM(tool), 0);
}

void CGraphParaToolBar::SetCurOperator() {
    OnSelchangeCmbGraphType();
}

void CGraphParaToolBar::OnSelchangeCmbLineWidth() {
    const int at = m_cmbWidth.GetCurSel();
    if (at < 0) return;
    const double width = double(int(m_cmbWidth.GetItemData(at))) / 100;
    if (std::fabs(width - m_para.dLineWidth) <= 0.00001) return;
    m_para.dLineWidth = width;
    SendToMain(WM_GRAPHPARACHANGED, 2, reinterpret_cast<LPARAM>(&m_para));
}

void CGraphParaToolBar::ShowWidth(double width) {
    // Widths that format alike share an entry: under the fallback format, 0.351 finds the row
    // "0.35".
    const CString text = FormattedWidth(width);
    int at = m_cmbWidth.FindStringExact(-1, text);
    if (at < 0) {
        at = m_cmbWidth.InsertString(0, text);
        m_cmbWidth.SetItemData(at, WidthData(width));
    }
    m_cmbWidth.SetCurSel(at);
}

void CGraphParaToolBar::SetDlgData(tagGRAPHPARA* para) {
    if (!para) return;
    m_para = *para;
    // The record is stored even when the combos do not exist.
    if (!m_cmbType.GetSafeHwnd()) return;
    m_cmbType.SetCurSel(m_para.nType);
    ShowWidth(m_para.dLineWidth);
}

double CGraphParaToolBar::GetCurrLineWidth() {
    char text[128] = {};
    if (m_cmbWidth.GetSafeHwnd()) m_cmbWidth.GetWindowText(text, sizeof text);
    m_para.dLineWidth = std::atof(text);
    return m_para.dLineWidth;
}

BOOL CGraphParaToolBar::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && m_cmbWidth.GetSafeHwnd()) {
        HWND w = pMsg->hwnd;
        // Enter arrives at the edit inside the combo, so climb to the bar's direct child before
        // comparing ids.
        while (w && ::GetParent(w) != m_hWnd)
            w = ::GetParent(w);
        if (w && ::GetDlgCtrlID(w) == IDC_GRAPHBAR_WIDTH) {
            char text[18] = {};
            m_cmbWidth.GetWindowText(text, sizeof text);
            m_para.dLineWidth = std::atof(text);
            const CString shown = FormattedWidth(m_para.dLineWidth);
            ShowWidth(m_para.dLineWidth);
            m_cmbWidth.SetWindowText(shown);
            // Unlike a pick from the list, Enter sends even when the width has not changed.
            SendToMain(WM_GRAPHPARACHANGED, 2, reinterpret_cast<LPARAM>(&m_para));
        }
    }
    return CToolBar::PreTranslateMessage(pMsg);
}
