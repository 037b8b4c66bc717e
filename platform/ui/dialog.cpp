// Dialogs: windows from templates, the dialog procedure, the dialog keys and CDialog.
#include "platform/ui/dialog.h"

#include <algorithm>
#include <cstdlib>

#include <strings.h>

#include "platform/gdi/gdiobj.h"
#include "platform/ui/controls.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/resources.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wndstate.h"

using namespace platform::ui;
using namespace platform::ui::detail;

namespace {

// What the dialog procedure keeps: the default button, the control that had the focus when the
// dialog was last deactivated, and the template's font (owned).
struct DialogState : ControlState {
    UINT defId = IDOK;
    HWND lastFocus = nullptr;
    HFONT font = nullptr;
    ~DialogState() override {
        if (font) ::DeleteObject(font);
    }
};

// a × b / c rounded half away from zero, as MulDiv rounds.
int MulDivRound(int a, int b, int c) {
    const long long p = static_cast<long long>(a) * b;
    const long long q = (std::llabs(p) + c / 2) / c;
    return static_cast<int>(p < 0 ? -q : q);
}

DWORD StyleOf(HWND h) {
    return static_cast<DWORD>(::GetWindowLongPtr(h, GWL_STYLE));
}

bool IsTabStop(HWND h) {
    const DWORD s = StyleOf(h);
    return (s & WS_TABSTOP) && (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

// A child whose controls take part in its parent's tab order in its place (a property page in
// its sheet), while it is shown and enabled.
bool IsControlContainer(HWND h) {
    const DWORD s = StyleOf(h);
    return (static_cast<DWORD>(::GetWindowLongPtr(h, GWL_EXSTYLE)) & WS_EX_CONTROLPARENT) &&
           (s & WS_VISIBLE) && !(s & WS_DISABLED);
}

// The controls of the tab order under parent in z-order, the controls of shown containers in
// the container's place: the tab stops, and the control that is or holds hCtl (its place is where
// the walk starts), which *from is set to.
void CollectTabOrder(HWND parent, HWND hCtl, std::vector<HWND>& out, HWND* from) {
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if (IsControlContainer(c)) {
            CollectTabOrder(c, hCtl, out, from);
            continue;
        }
        const bool holdsFocus = hCtl && (c == hCtl || ::IsChild(c, hCtl));
        if (holdsFocus) *from = c;
        if (holdsFocus || IsTabStop(c)) out.push_back(c);
    }
}

bool CancelEnabled(HWND hDlg) {
    const HWND cancel = ::GetDlgItem(hDlg, IDCANCEL);
    return !cancel || ::IsWindowEnabled(cancel);
}

// Focuses a control the way the dialog keys do: an edit gets all its text selected.
void FocusControl(HWND h) {
    if (!h) return;
    ::SetFocus(h);
    if (::SendMessage(h, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) ::SendMessage(h, EM_SETSEL, 0, -1);
}

// Enter: the focused push button, else the default button; nothing while that button is disabled.
void PressDefault(HWND hDlg, HWND focus) {
    UINT id = LOWORD(::SendMessage(hDlg, DM_GETDEFID, 0, 0));
    if (focus && (::SendMessage(focus, WM_GETDLGCODE, 0, 0) & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)))
        id = static_cast<UINT>(::GetDlgCtrlID(focus));
    const HWND button = ::GetDlgItem(hDlg, static_cast<int>(id));
    if (button && !::IsWindowEnabled(button)) return;
    ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
}

void PressCancel(HWND hDlg) {
    if (!CancelEnabled(hDlg)) return;
    ::SendMessage(hDlg, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED),
                  reinterpret_cast<LPARAM>(::GetDlgItem(hDlg, IDCANCEL)));
}

// Where a popup dialog goes: the template's place in the owner's client area (on the screen with
// DS_ABSALIGN or without an owner), or centred on the owner (the screen) with DS_CENTER.
POINT PopupOrigin(const DialogTemplate& tmpl, HWND owner, const RECT& window) {
    POINT p{window.left, window.top};
    if (tmpl.style & DS_CENTER) {
        RECT area = ScreenRect();
        if (owner && ::IsWindowVisible(owner)) ::GetWindowRect(owner, &area);
        const int w = window.right - window.left, h = window.bottom - window.top;
        return POINT{area.left + (area.right - area.left - w) / 2,
                     area.top + (area.bottom - area.top - h) / 2};
    }
    if (owner && !(tmpl.style & DS_ABSALIGN)) ::ClientToScreen(owner, &p);
    return p;
}

HFONT TemplateFont(const DialogTemplate& tmpl) {
    if (tmpl.pointSize <= 0) return nullptr;
    return ::CreateFont(-MulDivRound(tmpl.pointSize, 96, 72), 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0,
                        0, 0, 0, tmpl.faceName.c_str());
}

// The dialog's controls, in template order (which is the tab order); false when one refused.
bool CreateControls(HWND hDlg, const DialogTemplate& tmpl, HFONT font) {
    for (const DialogControl& c : tmpl.controls) {
        WNDCLASS known;
        const char* cls =
            ::GetClassInfo(nullptr, c.className.c_str(), &known) ? c.className.c_str() : nullptr;
        const RECT r = DialogUnitsToPixels(c.x, c.y, c.cx, c.cy);
        const HWND h =
            ::CreateWindowEx(c.exStyle | WS_EX_NOPARENTNOTIFY, cls, c.text.c_str(), c.style | WS_CHILD,
                             r.left, r.top, r.right - r.left, r.bottom - r.top, hDlg,
                             reinterpret_cast<HMENU>(static_cast<uintptr_t>(c.id)), nullptr, nullptr);
        if (!h) return false;
        if (font) ::SendMessage(h, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    return true;
}

UINT TemplateDefaultId(const DialogTemplate& tmpl) {
    for (const DialogControl& c : tmpl.controls)
        if (strcasecmp(c.className.c_str(), "BUTTON") == 0 && ButtonKind(c.style) == BS_DEFPUSHBUTTON)
            return c.id;
    return IDOK;
}

} // namespace

namespace platform::ui {

RECT DialogUnitsToPixels(int x, int y, int cx, int cy) {
    const int left = MulDivRound(x, kDialogBaseUnitX, 4), top = MulDivRound(y, kDialogBaseUnitY, 8);
    return RECT{left, top, left + MulDivRound(cx, kDialogBaseUnitX, 4),
                top + MulDivRound(cy, kDialogBaseUnitY, 8)};
}

bool FindDialogTemplate(LPCSTR lpszTemplateName, DialogTemplate* out) {
    if (!lpszTemplateName) return false;
    const ResId id = ResIdOf(lpszTemplateName);
    std::shared_ptr<const ResourceBundle> b = FindDialogBundle(id);
    if (!b) return false;
    auto it = b->dialogs.find(id);
    if (it == b->dialogs.end()) return false;
    if (out) *out = it->second;
    return true;
}

HWND CreateDialogFromTemplate(const DialogTemplate& tmpl, HWND hWndParent, CWnd* attach, LPARAM initParam) {
    const DWORD style = tmpl.style & ~static_cast<DWORD>(WS_VISIBLE);
    const RECT client = DialogUnitsToPixels(tmpl.x, tmpl.y, tmpl.cx, tmpl.cy);
    RECT window = client;
    ::AdjustWindowRectEx(&window, style, FALSE, tmpl.exStyle);
    POINT at{window.left, window.top};
    if (!(style & WS_CHILD)) at = PopupOrigin(tmpl, hWndParent, window);
    const char* cls = tmpl.className.empty() ? WC_DIALOG : tmpl.className.c_str();
    const int w = window.right - window.left, h = window.bottom - window.top;
    HWND hDlg = nullptr;
    if (attach) {
        if (attach->CreateEx(tmpl.exStyle, cls, tmpl.caption.c_str(), style, at.x, at.y, w, h, hWndParent,
                             nullptr))
            hDlg = attach->m_hWnd;
    } else {
        hDlg = ::CreateWindowEx(tmpl.exStyle, cls, tmpl.caption.c_str(), style, at.x, at.y, w, h, hWndParent,
                                nullptr, nullptr, nullptr);
    }
    if (!hDlg) return nullptr;
    DialogState* state = ControlStateOf<DialogState>(hDlg);
    if (state) {
        state->font = TemplateFont(tmpl);
        state->defId = TemplateDefaultId(tmpl);
    }
    if (!CreateControls(hDlg, tmpl, state ? state->font : nullptr)) {
        ::DestroyWindow(hDlg);
        return nullptr;
    }
    const HWND first = ::GetNextDlgTabItem(hDlg, nullptr, FALSE);
    const LRESULT setFocus = ::SendMessage(hDlg, WM_INITDIALOG, reinterpret_cast<WPARAM>(first), initParam);
    if (!::IsWindow(hDlg)) return nullptr;
    if (setFocus && first && ::IsWindow(first)) FocusControl(first);
    if (tmpl.style & WS_VISIBLE) ::ShowWindow(hDlg, SW_SHOWNORMAL);
    return ::IsWindow(hDlg) ? hDlg : nullptr;
}

LRESULT DefDlgProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_GETFONT: {
        const DialogState* s = ControlStateOf<DialogState>(hDlg);
        return s ? reinterpret_cast<LRESULT>(s->font) : 0;
    }
    case DM_GETDEFID: {
        const DialogState* s = ControlStateOf<DialogState>(hDlg);
        return s ? MAKELONG(s->defId, DC_HASDEFID) : 0;
    }
    case DM_SETDEFID: {
        DialogState* s = ControlStateOf<DialogState>(hDlg);
        if (!s) return FALSE;
        const UINT old = s->defId, now = static_cast<UINT>(wParam);
        s->defId = now;
        // The push buttons show which one is the default.
        const HWND oldButton = ::GetDlgItem(hDlg, static_cast<int>(old));
        const HWND newButton = ::GetDlgItem(hDlg, static_cast<int>(now));
        if (oldButton && old != now && ButtonKind(StyleOf(oldButton)) == BS_DEFPUSHBUTTON)
            ::SendMessage(oldButton, BM_SETSTYLE, BS_PUSHBUTTON, TRUE);
        if (newButton && ButtonKind(StyleOf(newButton)) == BS_PUSHBUTTON)
            ::SendMessage(newButton, BM_SETSTYLE, BS_DEFPUSHBUTTON, TRUE);
        return TRUE;
    }
    case WM_CLOSE:
        PressCancel(hDlg);
        return 0;
    case WM_NEXTDLGCTL: {
        HWND target;
        if (LOWORD(lParam))
            target = reinterpret_cast<HWND>(wParam);
        else
            target = ::GetNextDlgTabItem(hDlg, ::GetFocus(), wParam != 0);
        FocusControl(target);
        return 0;
    }
    case WM_ACTIVATE: {
        DialogState* s = ControlStateOf<DialogState>(hDlg);
        const HWND focus = ::GetFocus();
        const bool inside = focus && ::IsChild(hDlg, focus);
        if (LOWORD(wParam) == WA_INACTIVE) {
            if (s && inside) s->lastFocus = focus;
        } else if (!inside && !HIWORD(wParam)) {
            // The focus comes back to the control that had it, else to the first tab stop.
            HWND back =
                s && ::IsWindow(s->lastFocus) && ::IsChild(hDlg, s->lastFocus) ? s->lastFocus : nullptr;
            if (!back) back = ::GetNextDlgTabItem(hDlg, nullptr, FALSE);
            if (back) ::SetFocus(back);
        }
        return 0;
    }
    case WM_SETFOCUS: {
        const DialogState* s = ControlStateOf<DialogState>(hDlg);
        HWND back = s && ::IsWindow(s->lastFocus) && ::IsChild(hDlg, s->lastFocus) ? s->lastFocus : nullptr;
        if (!back) back = ::GetNextDlgTabItem(hDlg, nullptr, FALSE);
        if (back) FocusControl(back);
        return 0;
    }
    default:
        return ::DefWindowProc(hDlg, message, wParam, lParam);
    }
}

WNDCLASS DialogWindowClass() {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_SAVEBITS;
    wc.lpfnWndProc = &DefDlgProc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_BTNFACE + 1));
    wc.lpszClassName = WC_DIALOG;
    return wc;
}

} // namespace platform::ui

BOOL IsDialogMessage(HWND hDlg, LPMSG lpMsg) {
    if (!lpMsg || !hDlg || !::IsWindow(hDlg)) return FALSE;
    if (lpMsg->hwnd != hDlg && !::IsChild(hDlg, lpMsg->hwnd)) return FALSE;
    if (lpMsg->message == WM_KEYDOWN) {
        const LRESULT code =
            ::SendMessage(lpMsg->hwnd, WM_GETDLGCODE, lpMsg->wParam, reinterpret_cast<LPARAM>(lpMsg));
        if (!(code & DLGC_WANTALLKEYS)) {
            switch (lpMsg->wParam) {
            case VK_TAB:
                if (code & DLGC_WANTTAB) break;
                ::SendMessage(hDlg, WM_NEXTDLGCTL, ::GetKeyState(VK_SHIFT) < 0 ? 1 : 0, 0);
                return TRUE;
            case VK_RETURN:
                PressDefault(hDlg, ::GetFocus());
                return TRUE;
            case VK_ESCAPE:
                PressCancel(hDlg);
                return TRUE;
            default:
                break;
            }
        }
    }
    ::TranslateMessage(lpMsg);
    ::DispatchMessage(lpMsg);
    return TRUE;
}

HWND GetNextDlgTabItem(HWND hDlg, HWND hCtl, BOOL bPrevious) {
    std::vector<HWND> stops;
    HWND from = nullptr;
    CollectTabOrder(hDlg, hCtl, stops, &from);
    auto it = from ? std::find(stops.begin(), stops.end(), from) : stops.end();
    const size_t n = stops.size();
    if (n == 0) return nullptr;
    size_t i = it == stops.end() ? (bPrevious ? 0 : n - 1) : static_cast<size_t>(it - stops.begin());
    for (size_t step = 0; step < n; ++step) {
        i = bPrevious ? (i + n - 1) % n : (i + 1) % n;
        if (IsTabStop(stops[i])) return stops[i];
    }
    return nullptr;
}

BOOL MapDialogRect(HWND hDlg, LPRECT lpRect) {
    if (!hDlg || !lpRect) return FALSE;
    *lpRect = DialogUnitsToPixels(lpRect->left, lpRect->top, lpRect->right - lpRect->left,
                                  lpRect->bottom - lpRect->top);
    return TRUE;
}

BOOL CheckRadioButton(HWND hDlg, int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    for (int id = nIDFirstButton; id <= nIDLastButton; ++id)
        if (HWND b = ::GetDlgItem(hDlg, id))
            ::SendMessage(b, BM_SETCHECK, id == nIDCheckButton ? BST_CHECKED : BST_UNCHECKED, 0);
    return TRUE;
}

BOOL CheckDlgButton(HWND hDlg, int nIDButton, UINT uCheck) {
    HWND b = ::GetDlgItem(hDlg, nIDButton);
    if (!b) return FALSE;
    ::SendMessage(b, BM_SETCHECK, uCheck, 0);
    return TRUE;
}

UINT IsDlgButtonChecked(HWND hDlg, int nIDButton) {
    HWND b = ::GetDlgItem(hDlg, nIDButton);
    return b ? static_cast<UINT>(::SendMessage(b, BM_GETCHECK, 0, 0)) : 0;
}

BOOL SetDlgItemText(HWND hDlg, int nIDDlgItem, LPCSTR lpString) {
    HWND c = ::GetDlgItem(hDlg, nIDDlgItem);
    return c ? ::SetWindowText(c, lpString) : FALSE;
}

UINT GetDlgItemText(HWND hDlg, int nIDDlgItem, LPSTR lpString, int cchMax) {
    if (lpString && cchMax > 0) lpString[0] = 0;
    HWND c = ::GetDlgItem(hDlg, nIDDlgItem);
    return c ? static_cast<UINT>(::GetWindowText(c, lpString, cchMax)) : 0;
}

// ---- CDialog --------------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDialog, CWnd)

BEGIN_MESSAGE_MAP(CDialog, CWnd)
SUITE_WM_ENTRY(WM_INITDIALOG, SUITE_RESULT(suiteSelf->OnInitDialog()) return TRUE;)
ON_COMMAND(IDOK, &CDialog::OnOK)
ON_COMMAND(IDCANCEL, &CDialog::OnCancel)
END_MESSAGE_MAP()

CDialog::CDialog() = default;

CDialog::CDialog(UINT nIDTemplate, CWnd* pParentWnd)
    : m_nIDHelp(nIDTemplate), m_lpszTemplateName(MAKEINTRESOURCE(nIDTemplate)), m_pParentWnd(pParentWnd) {}

CDialog::CDialog(LPCSTR lpszTemplateName, CWnd* pParentWnd) : m_pParentWnd(pParentWnd) {
    if (IS_INTRESOURCE(lpszTemplateName)) {
        m_lpszTemplateName = lpszTemplateName;
    } else {
        m_templateName = lpszTemplateName;
        m_lpszTemplateName = m_templateName;
    }
}

CDialog::~CDialog() = default;

HWND CDialog::OwnerForModal() const {
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    if (!parent || !::IsWindow(parent->m_hWnd)) return nullptr;
    return ::GetAncestor(parent->m_hWnd, GA_ROOT);
}

INT_PTR CDialog::DoModal() {
    DialogTemplate tmpl;
    if (!FindDialogTemplate(m_lpszTemplateName, &tmpl)) return -1;
    const HWND owner = OwnerForModal();
    const bool disabledOwner = owner && ::IsWindowEnabled(owner);
    if (disabledOwner) ::EnableWindow(owner, FALSE);
    m_ended = false;
    m_nModalResult = -1;
    m_inModalLoop = true;
    tmpl.style &= ~static_cast<DWORD>(WS_CHILD);
    if (CreateDialogFromTemplate(tmpl, owner, this)) {
        if (!m_ended) ::ShowWindow(m_hWnd, SW_SHOWNORMAL);
        if (RunModalLoop(m_hWnd, [this] { return m_ended || !::IsWindow(m_hWnd); }) != ModalEnd::Done)
            m_nModalResult = -1;
        if (m_hWnd)
            ::SetWindowPos(m_hWnd, nullptr, 0, 0, 0, 0,
                           SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    m_inModalLoop = false;
    // The owner comes back before the dialog goes, so the activation returns to it.
    if (disabledOwner) ::EnableWindow(owner, TRUE);
    if (owner && ::GetActiveWindow() == m_hWnd) ::SetActiveWindow(owner);
    if (m_hWnd) DestroyWindow();
    return m_nModalResult;
}

BOOL CDialog::Create(UINT nIDTemplate, CWnd* pParentWnd) {
    return Create(MAKEINTRESOURCE(nIDTemplate), pParentWnd);
}

BOOL CDialog::Create(LPCSTR lpszTemplateName, CWnd* pParentWnd) {
    DialogTemplate tmpl;
    if (!FindDialogTemplate(lpszTemplateName, &tmpl)) return FALSE;
    if (pParentWnd) m_pParentWnd = pParentWnd;
    CWnd* parent = m_pParentWnd ? m_pParentWnd : AfxGetMainWnd();
    const HWND hParent = parent && ::IsWindow(parent->m_hWnd) ? parent->m_hWnd : nullptr;
    return CreateDialogFromTemplate(tmpl, hParent, this) ? TRUE : FALSE;
}

void CDialog::EndDialog(int nResult) {
    m_nModalResult = nResult;
    if (m_inModalLoop) {
        m_ended = true;
        ::PostMessage(m_hWnd, WM_NULL, 0, 0); // wakes the loop if it waits
    } else if (m_hWnd) {
        ShowWindow(SW_HIDE);
    }
}

BOOL CDialog::UpdateData(BOOL bSaveAndValidate) {
    CDataExchange dx(this, bSaveAndValidate);
    try {
        DoDataExchange(&dx);
    } catch (CUserException&) {
        return FALSE;
    }
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::OnInitDialog() {
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    if (!UpdateData(TRUE)) return;
    EndDialog(IDOK);
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::NextDlgCtrl() const {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 0, 0);
}
void CDialog::PrevDlgCtrl() const {
    ::SendMessage(m_hWnd, WM_NEXTDLGCTL, 1, 0);
}
void CDialog::GotoDlgCtrl(CWnd* pWndCtrl) {
    if (pWndCtrl) ::SendMessage(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(pWndCtrl->m_hWnd), 1);
}
void CDialog::SetDefID(UINT nID) {
    ::SendMessage(m_hWnd, DM_SETDEFID, nID, 0);
}
DWORD CDialog::GetDefID() const {
    return static_cast<DWORD>(::SendMessage(m_hWnd, DM_GETDEFID, 0, 0));
}
void CDialog::MapDialogRect(LPRECT lpRect) const {
    ::MapDialogRect(m_hWnd, lpRect);
}

BOOL CDialog::PreTranslateMessage(MSG* pMsg) {
    // Only the keys: other messages take the ordinary way.
    if (pMsg->message < WM_KEYFIRST || pMsg->message > WM_KEYLAST) return FALSE;
    return ::IsDialogMessage(m_hWnd, pMsg);
}

// ---- Dialog items of any window ---------------------------------------------------------------

void CWnd::SetDlgItemText(int nID, LPCSTR lpszString) {
    ::SetDlgItemText(m_hWnd, nID, lpszString);
}
int CWnd::GetDlgItemText(int nID, LPSTR lpStr, int nMaxCount) const {
    return static_cast<int>(::GetDlgItemText(m_hWnd, nID, lpStr, nMaxCount));
}
int CWnd::GetDlgItemText(int nID, CString& rString) const {
    rString.Empty();
    if (CWnd* c = GetDlgItem(nID)) c->GetWindowText(rString);
    return rString.GetLength();
}
void CWnd::CheckRadioButton(int nIDFirstButton, int nIDLastButton, int nIDCheckButton) {
    ::CheckRadioButton(m_hWnd, nIDFirstButton, nIDLastButton, nIDCheckButton);
}
void CWnd::CheckDlgButton(int nIDButton, UINT nCheck) {
    ::CheckDlgButton(m_hWnd, nIDButton, nCheck);
}
UINT CWnd::IsDlgButtonChecked(int nIDButton) const {
    return ::IsDlgButtonChecked(m_hWnd, nIDButton);
}
