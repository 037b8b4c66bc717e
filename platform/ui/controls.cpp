// The standard control classes: buttons, edits and statics, with the state dialogs rely on.
#include "platform/ui/controls.h"

#include <strings.h>

#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"

using namespace platform::ui;
using namespace platform::ui::detail;

namespace {

struct ButtonState : ControlState {
    int check = BST_UNCHECKED;
    bool pushed = false;
};

struct EditState : ControlState {
    int selStart = 0;
    int selEnd = 0;
    UINT limit = 30000;
};

DWORD StyleOf(HWND h) {
    return static_cast<DWORD>(::GetWindowLongPtr(h, GWL_STYLE));
}

void NotifyParent(HWND h, UINT code) {
    if (HWND parent = ::GetParent(h))
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(h), code), reinterpret_cast<LPARAM>(h));
}

// WM_SETFONT and WM_GETFONT, which every control answers; false for other messages.
bool FontMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message != WM_SETFONT && message != WM_GETFONT) return false;
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WndData* d = LookupLocked(h);
    *result = 0;
    if (!d) return true;
    if (message == WM_SETFONT) {
        d->font = reinterpret_cast<HFONT>(wParam);
        if (lParam) ::InvalidateRect(h, nullptr, TRUE);
    } else {
        *result = reinterpret_cast<LRESULT>(d->font);
    }
    return true;
}

// Unchecks the other automatic radio buttons of the group that holds h (from the WS_GROUP control
// that starts it to the next one).
void UncheckGroupOthers(HWND h) {
    HWND parent = ::GetParent(h);
    if (!parent) return;
    std::vector<HWND> group;
    for (HWND c = ::GetWindow(parent, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT)) {
        if ((StyleOf(c) & WS_GROUP) && c != h && !group.empty()) {
            bool holds = false;
            for (HWND g : group)
                holds = holds || g == h;
            if (holds) break;
            group.clear();
        }
        group.push_back(c);
    }
    for (HWND g : group)
        if (g != h && IsWindowOfClass(g, "BUTTON") && ButtonKind(StyleOf(g)) == BS_AUTORADIOBUTTON)
            ::SendMessage(g, BM_SETCHECK, BST_UNCHECKED, 0);
}

void ClickButton(HWND h) {
    if (!::IsWindowEnabled(h)) return;
    switch (ButtonKind(StyleOf(h))) {
    case BS_AUTOCHECKBOX:
        ::SendMessage(h, BM_SETCHECK,
                      ::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    case BS_AUTO3STATE:
        ::SendMessage(h, BM_SETCHECK, (::SendMessage(h, BM_GETCHECK, 0, 0) + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON:
        ::SendMessage(h, BM_SETCHECK, BST_CHECKED, 0);
        UncheckGroupOthers(h);
        break;
    default:
        break;
    }
    NotifyParent(h, BN_CLICKED);
}

LRESULT ButtonProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r;
    if (FontMessage(h, message, wParam, lParam, &r)) return r;
    switch (message) {
    case WM_CREATE:
        ControlStateOf<ButtonState>(h);
        return 0;
    case BM_GETCHECK: {
        const ButtonState* s = ControlStateOf<ButtonState>(h);
        return s ? s->check : 0;
    }
    case BM_SETCHECK:
        if (ButtonState* s = ControlStateOf<ButtonState>(h)) s->check = static_cast<int>(wParam) & 3;
        return 0;
    case BM_GETSTATE: {
        const ButtonState* s = ControlStateOf<ButtonState>(h);
        if (!s) return 0;
        return s->check | (s->pushed ? BST_PUSHED : 0) | (::GetFocus() == h ? BST_FOCUS : 0);
    }
    case BM_SETSTATE:
        if (ButtonState* s = ControlStateOf<ButtonState>(h)) s->pushed = wParam != 0;
        return 0;
    case BM_SETSTYLE: {
        const DWORD style =
            (StyleOf(h) & ~static_cast<DWORD>(0xFFFF)) | (static_cast<DWORD>(wParam) & 0xFFFF);
        ::SetWindowLongPtr(h, GWL_STYLE, static_cast<LONG_PTR>(style));
        if (lParam) ::InvalidateRect(h, nullptr, TRUE);
        return 0;
    }
    case BM_CLICK:
        ClickButton(h);
        return 0;
    case WM_GETDLGCODE:
        switch (ButtonKind(StyleOf(h))) {
        case BS_DEFPUSHBUTTON:
            return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
        case BS_PUSHBUTTON:
        case BS_OWNERDRAW:
            return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
        case BS_RADIOBUTTON:
        case BS_AUTORADIOBUTTON:
            return DLGC_BUTTON | DLGC_RADIOBUTTON;
        case BS_GROUPBOX:
            return DLGC_STATIC;
        default:
            return DLGC_BUTTON;
        }
    case WM_LBUTTONDOWN:
        if (ButtonState* s = ControlStateOf<ButtonState>(h)) s->pushed = true;
        ::SetFocus(h);
        ::SetCapture(h);
        return 0;
    case WM_LBUTTONUP: {
        ButtonState* s = ControlStateOf<ButtonState>(h);
        const bool was = s && s->pushed;
        if (s) s->pushed = false;
        if (::GetCapture() == h) ::ReleaseCapture();
        RECT client;
        ::GetClientRect(h, &client);
        const POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        if (was && PtInRect(&client, p)) ClickButton(h);
        return 0;
    }
    case WM_KEYUP:
        if (wParam == VK_SPACE) ClickButton(h);
        return 0;
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
        ::InvalidateRect(h, nullptr, TRUE);
        return 0;
    default:
        return ::DefWindowProc(h, message, wParam, lParam);
    }
}

LRESULT EditProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r;
    if (FontMessage(h, message, wParam, lParam, &r)) return r;
    switch (message) {
    case WM_CREATE:
        ControlStateOf<EditState>(h);
        return 0;
    case WM_SETTEXT: {
        const LRESULT done = ::DefWindowProc(h, message, wParam, lParam);
        if (EditState* s = ControlStateOf<EditState>(h)) s->selStart = s->selEnd = 0;
        return done;
    }
    case EM_GETSEL: {
        const EditState* s = ControlStateOf<EditState>(h);
        if (!s) return 0;
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s->selStart);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(s->selEnd);
        return MAKELONG(s->selStart, s->selEnd);
    }
    case EM_SETSEL: {
        EditState* s = ControlStateOf<EditState>(h);
        if (!s) return 0;
        const int length = ::GetWindowTextLength(h);
        auto clampPos = [&](LPARAM v) {
            const int p = static_cast<int>(v);
            return p < 0 || p > length ? length : p;
        };
        int start = static_cast<int>(static_cast<LPARAM>(wParam)), end = clampPos(lParam);
        if (start < 0) {
            start = end = s->selEnd; // -1 takes the selection away
        } else {
            start = clampPos(start);
        }
        s->selStart = std::min(start, end);
        s->selEnd = std::max(start, end);
        return 0;
    }
    case EM_LIMITTEXT:
        if (EditState* s = ControlStateOf<EditState>(h))
            s->limit = wParam ? static_cast<UINT>(wParam) : 0x7FFFFFFEu;
        return 0;
    case EM_GETLIMITTEXT: {
        const EditState* s = ControlStateOf<EditState>(h);
        return s ? s->limit : 0;
    }
    case EM_SETREADONLY: {
        DWORD style = StyleOf(h);
        style = wParam ? (style | ES_READONLY) : (style & ~static_cast<DWORD>(ES_READONLY));
        ::SetWindowLongPtr(h, GWL_STYLE, static_cast<LONG_PTR>(style));
        return TRUE;
    }
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        if ((StyleOf(h) & (ES_MULTILINE | ES_WANTRETURN)) == (ES_MULTILINE | ES_WANTRETURN))
            code |= DLGC_WANTALLKEYS;
        return code;
    }
    case WM_SETFOCUS:
        NotifyParent(h, EN_SETFOCUS);
        return 0;
    case WM_KILLFOCUS:
        NotifyParent(h, EN_KILLFOCUS);
        return 0;
    case WM_LBUTTONDOWN:
        ::SetFocus(h);
        return 0;
    default:
        return ::DefWindowProc(h, message, wParam, lParam);
    }
}

LRESULT StaticProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r;
    if (FontMessage(h, message, wParam, lParam, &r)) return r;
    switch (message) {
    case WM_GETDLGCODE:
        return DLGC_STATIC;
    case WM_NCHITTEST:
        return (StyleOf(h) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    default:
        return ::DefWindowProc(h, message, wParam, lParam);
    }
}

WNDCLASS ControlClass(const char* name, WNDPROC proc, int background) {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = proc;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(background + 1));
    wc.lpszClassName = name;
    return wc;
}

} // namespace

namespace platform::ui {

std::vector<WNDCLASS> StandardControlClasses() {
    return {ControlClass("BUTTON", &ButtonProc, COLOR_BTNFACE), ControlClass("EDIT", &EditProc, COLOR_WINDOW),
            ControlClass("STATIC", &StaticProc, COLOR_BTNFACE)};
}

bool IsWindowOfClass(HWND hWnd, const char* className) {
    char name[64];
    return ::GetClassName(hWnd, name, sizeof name) > 0 && strcasecmp(name, className) == 0;
}

} // namespace platform::ui
