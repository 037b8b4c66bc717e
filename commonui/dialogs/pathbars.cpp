/*
 * Puts a number edit into a toolbar and reads it back as a split distance. OnCreate makes the
 * edit; SetItemRect must run after that and once the bar has its buttons, since it takes over slot
 * 4. From then on the edit's text is the only store of the value: GetSplitDist parses it on
 * request, and Enter rewrites it in the bar's number format.
 */
#include "commonui/dialogs/pathbars.h"

#include <cstdio>
#include <cstdlib>

#include "platform/gdi/fontsystem.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"

double SplitDistOfText(const char* text) {
    const double v = std::atof(text);
    return v < 0.00001 ? 0.01 : v;
}

namespace {

// The format goes straight to snprintf, so the resource string must have exactly one conversion,
// for a double.
CString Formatted(double v) {
    CString format;
    if (!format.LoadString(IDS_BAR_NUMBERFORMAT)) format = "%.2f";
    char text[64];
    std::snprintf(text, sizeof text, format.GetString(), v);
    return CString(text);
}

// The window of a message, or its ancestor that is a direct child of the bar.
HWND BarChildOf(HWND bar, HWND w) {
    // Climbs until the parent is the bar; a window outside the bar ends as null, which cannot
    // equal the edit.
    while (w && ::GetParent(w) != bar)
        w = ::GetParent(w);
    return w;
}

} // namespace

IMPLEMENT_DYNAMIC(CSplitDistToolBar, CToolBar)

BEGIN_MESSAGE_MAP(CSplitDistToolBar, CToolBar)
ON_WM_CREATE()
END_MESSAGE_MAP()

CSplitDistToolBar::CSplitDistToolBar(int editId, double startValue, BOOL sendOnEnter)
    : m_editId(editId), m_start(startValue), m_bSendOnEnter(sendOnEnter) {}

int CSplitDistToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CToolBar::OnCreate(lpCreateStruct) == -1) return -1;
    if (m_edit.Create(WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, CRect(0, 0, 72, 18), this,
                      UINT(m_editId))) {
        LOGFONT lf{};
        if (!SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0)) {
            lf = LOGFONT{};
            lf.lfHeight = -8;
            std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "MS Sans Serif");
        }
        m_font.CreateFontIndirect(&lf);
    }
    return 0;
}

void CSplitDistToolBar::SetItemRect() {
    if (!m_edit.m_hWnd) return;
    CRect edit;
    m_edit.GetWindowRect(&edit);
    // The slot is widened before its rectangle is read, because the edit is placed by that
    // rectangle.
    SetButtonInfo(4, UINT(m_editId), TBBS_SEPARATOR, edit.Width());
    CRect slot;
    GetItemRect(4, &slot);
    const int top = slot.top + (slot.Height() - edit.Height()) / 2;
    m_edit.SetWindowPos(NULL, slot.left, top, 0, 0, SWP_NOZORDER | SWP_NOSIZE);
    m_edit.ShowWindow(SW_SHOW);
    m_edit.SetWindowText(Formatted(m_start));
}

double CSplitDistToolBar::GetSplitDist() const {
    char text[128] = {};
    if (m_edit.m_hWnd) m_edit.GetWindowText(text, sizeof text);
    return SplitDistOfText(text);
}

BOOL CSplitDistToolBar::PreTranslateMessage(MSG* pMsg) {
    if (pMsg->message == WM_KEYDOWN && pMsg->wParam == VK_RETURN && m_edit.m_hWnd &&
        BarChildOf(m_hWnd, pMsg->hwnd) == m_edit.m_hWnd) {
        char text[18] = {};
        m_edit.GetWindowText(text, sizeof text);
        m_edit.SetWindowText(Formatted(std::atof(text)));
        // Runs after the text was rewritten, and SendMessage returns only when the command was
        // handled, so a handler reading the edit gets the new text.
        if (m_bSendOnEnter)
            if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, WPARAM(IDC_OPENRING_WIDTH), 0);
    }
    return CToolBar::PreTranslateMessage(pMsg);
}

CGravePathEditToolBar::CGravePathEditToolBar() : CSplitDistToolBar(IDC_GRAVEPATH_DIST, 0.1, FALSE) {}

COpenRingEditToolBar::COpenRingEditToolBar() : CSplitDistToolBar(IDC_OPENRING_WIDTH, 3.0, TRUE) {}
