// The standard control classes: buttons, edits and statics, with the state dialogs rely on.
#include "platform/ui/controls.h"

#include <algorithm>
#include <cctype>

#include <strings.h>

#include "platform/base/codepage.h"
#include "platform/gdi/dc.h"
#include "platform/ui/ctlimpl.h"
#include "platform/ui/input.h"
#include "platform/ui/paint.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"

using namespace platform::ui;
using namespace platform::ui::detail;

namespace {

// What a button remembers besides its style. The check and the press are kept apart here and
// joined only in the answer to BM_GETSTATE.
struct ButtonState : ControlState {
    int check = BST_UNCHECKED;
    bool pushed = false;
};

// Positions are byte offsets into the GBK text, with selStart not above selEnd. The caret is at
// selEnd, and the two are equal when nothing is selected.
struct EditState : ControlState {
    int selStart = 0;
    int selEnd = 0;
    // Counted in bytes, so a double-byte character uses two.
    UINT limit = 30000;
    int leadByte = 0; // the first byte of a GBK character typed as two WM_CHAR
};

// Draws an owner-drawn button or static: the parent paints it into the control's surface.
void PaintOwnerDrawn(HWND h, UINT ctlType, UINT state) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(h, &ps);
    RECT rc;
    ::GetClientRect(h, &rc);
    // The parent is asked only when there is a surface to draw on, but EndPaint runs either way to
    // pair with BeginPaint.
    if (dc) SendDrawItem(h, dc, ctlType, 0, ODA_DRAWENTIRE, state, rc, 0);
    ::EndPaint(h, &ps);
}

// Typing into an edit: the selection is replaced, up to the limit; nothing in a read-only edit.
// Enter in a multi-line edit types a line break (CR LF), which a backspace takes back whole, as
// it does a double-byte character.
// Left and Right move the caret one character (a double-byte character whole), Home and End to
// the ends of the text; each collapses the selection to the caret. Other keys leave it.
void MoveEditCaret(HWND h, EditState* s, UINT vk) {
    if (vk != VK_LEFT && vk != VK_RIGHT && vk != VK_HOME && vk != VK_END) return;
    CString text;
    CWnd::FromHandle(h)->GetWindowText(text);
    const std::string t(text);
    const int size = static_cast<int>(t.size());
    // Clamped to the present text, because the steps below index it by the caret.
    int caret = std::min<int>(std::max(s->selEnd, 0), size);
    if (vk == VK_HOME) {
        caret = 0;
    } else if (vk == VK_END) {
        caret = size;
    } else if (vk == VK_RIGHT) {
        // A lead byte with nothing after it counts as one byte, so the caret cannot pass the end.
        if (caret < size)
            caret += (IsDBCSLeadByte(static_cast<BYTE>(t[static_cast<size_t>(caret)])) && caret + 1 < size)
                         ? 2
                         : 1;
    } else if (caret > 0) {
        int at = 0; // the start of the character before the caret
        // Walks from the start of the text because a trail byte can have a value that is also a
        // lead byte, so looking back from the caret cannot tell where a character begins. With "A"
        // and one double-byte character before a caret at 3, the starts are 0 and 1, and the caret
        // goes to 1.
        for (int i = 0; i < caret;) {
            at = i;
            i += (IsDBCSLeadByte(static_cast<BYTE>(t[static_cast<size_t>(i)])) && i + 1 < caret) ? 2 : 1;
        }
        caret = at;
    }
    s->selStart = s->selEnd = caret;
}

// Builds the new text in a local copy, stores it, places the caret and only then tells the parent.
// The early returns leave text and selection as they were.
void TypeIntoEdit(HWND h, EditState* s, UINT ch) {
    if (StyleOf(h) & ES_READONLY) return;
    CString text;
    CWnd::FromHandle(h)->GetWindowText(text);
    std::string t(text);
    // Both ends are brought inside the text, and end is not below start, so the erase and replace
    // below get a valid range.
    const int start = std::min<int>(s->selStart, static_cast<int>(t.size()));
    const int end = std::min<int>(std::max(s->selEnd, start), static_cast<int>(t.size()));
    std::string insert;
    const bool multiline = (StyleOf(h) & ES_MULTILINE) != 0;
    if (ch == VK_BACK) {
        if (start == end && start > 0) {
            // A line break and a double-byte character go as a whole.
            int n = 1;
            // Tested before the character walk, which would see CR and LF as two single bytes and
            // take away only the LF.
            if (multiline && start >= 2 && t.compare(static_cast<size_t>(start - 2), 2, "\r\n") == 0) {
                n = 2;
            } else {
                int at = 0; // the start of the character before the caret
                for (int i = 0; i < start;) {
                    at = i;
                    i += (IsDBCSLeadByte(static_cast<BYTE>(t[static_cast<size_t>(i)])) && i + 1 < start) ? 2
                                                                                                         : 1;
                }
                n = start - at;
            }
            t.erase(static_cast<size_t>(start - n), static_cast<size_t>(n));
            s->selStart = s->selEnd = start - n;
        } else {
            t.erase(static_cast<size_t>(start), static_cast<size_t>(end - start));
            s->selStart = s->selEnd = start;
        }
    } else {
        // A pending lead byte is checked first, since the second byte may itself look like a lead
        // byte. For 0xB0 then 0xA1, the first call stores 0xB0 and returns, and the second inserts
        // both bytes together.
        if (s->leadByte) {
            insert = {static_cast<char>(s->leadByte), static_cast<char>(ch)};
            s->leadByte = 0;
        } else if (ch <= 0xFF && IsDBCSLeadByte(static_cast<BYTE>(ch))) {
            s->leadByte = static_cast<int>(ch);
            return;
        } else if (ch >= 0x20) {
            insert = std::string(1, static_cast<char>(ch));
        } else if (ch == '\r' && multiline) {
            insert = "\r\n";
        } else {
            return;
        }
        // The selected bytes are about to go, so they do not count: with a limit of 10, a full
        // text with 3 bytes selected takes one more byte (10 - 3 + 1 = 8). An insertion that does
        // not fit is refused whole, so a double-byte character is never split.
        if (t.size() - static_cast<size_t>(end - start) + insert.size() > s->limit) {
            NotifyParent(h, EN_MAXTEXT);
            return;
        }
        t.replace(static_cast<size_t>(start), static_cast<size_t>(end - start), insert);
        s->selStart = s->selEnd = start + static_cast<int>(insert.size());
    }
    // The text is stored by calling DefWindowProc directly. Sending WM_SETTEXT would go through
    // EditProc, which puts the caret back to 0 after every key.
    const int keepStart = s->selStart;
    ::DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(t.c_str()));
    s->selStart = s->selEnd = keepStart;
    ::InvalidateRect(h, nullptr, TRUE);
    // Comes last because the parent's handler runs inside this call and may read or replace the
    // text.
    NotifyParent(h, EN_CHANGE);
}

// The brush the parent gives for a control's background (WM_CTLCOLOR*), or NULL.
HBRUSH ParentBrush(HWND h, HDC dc, UINT message) {
    HWND parent = ::GetParent(h);
    if (!parent) return nullptr;
    return reinterpret_cast<HBRUSH>(
        ::SendMessage(parent, message, reinterpret_cast<WPARAM>(dc), reinterpret_cast<LPARAM>(h)));
}

// A static or edit: the background of the parent's brush (WM_CTLCOLOR*) or of the class, then
// the text.
void PaintTextControl(HWND h, UINT ctlColorMessage) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(h, &ps);
    if (dc) {
        RECT rc;
        ::GetClientRect(h, &rc);
        // The parent gets the device context before the text is drawn, so a text colour it sets
        // while answering applies to the TextOut below.
        if (HBRUSH brush = ParentBrush(h, dc, ctlColorMessage)) ::FillRect(dc, &rc, brush);
        CString text;
        CWnd::FromHandle(h)->GetWindowText(text);
        if (!text.IsEmpty()) {
            HFONT font = reinterpret_cast<HFONT>(::SendMessage(h, WM_GETFONT, 0, 0));
            HGDIOBJ old = font ? ::SelectObject(dc, font) : nullptr;
            ::SetBkMode(dc, TRANSPARENT);
            ::TextOut(dc, 1, 1, text, text.GetLength());
            // Takes the control's font out of the device context again before the paint ends; the
            // font belongs to whoever set it.
            if (old) ::SelectObject(dc, old);
        }
    }
    ::EndPaint(h, &ps);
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
    // Check boxes, plain radio buttons and other controls among the collected windows keep their
    // state; only automatic radio buttons are cleared.
    for (HWND g : group)
        if (g != h && IsWindowOfClass(g, "BUTTON") && ButtonKind(StyleOf(g)) == BS_AUTORADIOBUTTON)
            ::SendMessage(g, BM_SETCHECK, BST_UNCHECKED, 0);
}

// The one path for a mouse release, the space key and BM_CLICK. The check changes before
// BN_CLICKED is sent, so a parent that asks for it in its handler gets the new state. A disabled
// button does neither.
void ClickButton(HWND h) {
    if (!::IsWindowEnabled(h)) return;
    switch (ButtonKind(StyleOf(h))) {
    case BS_AUTOCHECKBOX:
        ::SendMessage(h, BM_SETCHECK,
                      ::SendMessage(h, BM_GETCHECK, 0, 0) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        break;
    // Cycles through unchecked (0), checked (1) and indeterminate (2); from 2 the sum 3 % 3
    // returns to 0.
    case BS_AUTO3STATE:
        ::SendMessage(h, BM_SETCHECK, (::SendMessage(h, BM_GETCHECK, 0, 0) + 1) % 3, 0);
        break;
    case BS_AUTORADIOBUTTON:
        ::SendMessage(h, BM_SETCHECK, BST_CHECKED, 0);
        UncheckGroupOthers(h);
        break;
    // Push buttons and the non-automatic check and radio kinds only notify; their parent has to
    // set the check itself.
    default:
        break;
    }
    NotifyParent(h, BN_CLICKED);
}

LRESULT ButtonProc(HWND h, UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT r;
    // Font messages are the same for the three classes here, so they are answered first; r is set
    // only when this returns true.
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
        // Keeps two bits, so the check cannot run into the BST_PUSHED and BST_FOCUS bits that
        // BM_GETSTATE adds: a value of 5 is stored as 1.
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
        // Only the low word, which holds the button's own styles, is replaced; the WS_ bits in the
        // high word, such as visible and disabled, stay.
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
        // Read from the style on each request, so a button that BM_SETSTYLE turns into the default
        // one answers as such from then on.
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
        // The capture taken below brings the release here even when the mouse has left the button;
        // without it pushed could stay set.
        if (ButtonState* s = ControlStateOf<ButtonState>(h)) s->pushed = true;
        ::SetFocus(h);
        ::SetCapture(h);
        return 0;
    case WM_LBUTTONUP: {
        ButtonState* s = ControlStateOf<ButtonState>(h);
        // The press is read, then cleared, and the capture released before ClickButton, because
        // the parent's handler may open a dialog or destroy the button. Nothing after the click
        // uses s.
        const bool was = s && s->pushed;
        if (s) s->pushed = false;
        if (::GetCapture() == h) ::ReleaseCapture();
        RECT client;
        ::GetClientRect(h, &client);
        // The coordinates must be read as signed: under capture a release left of the button has a
        // negative x, which then fails the test for the client area.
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
    case WM_PAINT:
        if (ButtonKind(StyleOf(h)) == BS_OWNERDRAW) {
            const ButtonState* s = ControlStateOf<ButtonState>(h);
            const UINT state = (s && s->pushed ? ODS_SELECTED : 0) | (::GetFocus() == h ? ODS_FOCUS : 0);
            PaintOwnerDrawn(h, ODT_BUTTON, state);
            return 0;
        }
        return ::DefWindowProc(h, message, wParam, lParam);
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
        // The text is stored first, then the selection goes to the start, since the old offsets
        // may lie beyond the new text.
        const LRESULT done = ::DefWindowProc(h, message, wParam, lParam);
        if (EditState* s = ControlStateOf<EditState>(h)) s->selStart = s->selEnd = 0;
        return done;
    }
    case EM_GETSEL: {
        const EditState* s = ControlStateOf<EditState>(h);
        if (!s) return 0;
        // Either pointer may be null. The return value has 16 bits for each position, so an offset
        // of 70000 arrives whole only through the pointers.
        if (wParam) *reinterpret_cast<DWORD*>(wParam) = static_cast<DWORD>(s->selStart);
        if (lParam) *reinterpret_cast<DWORD*>(lParam) = static_cast<DWORD>(s->selEnd);
        return MAKELONG(s->selStart, s->selEnd);
    }
    case EM_SETSEL: {
        EditState* s = ControlStateOf<EditState>(h);
        if (!s) return 0;
        const int length = ::GetWindowTextLength(h);
        // Both -1 and a position past the end mean the end of the text, so 0 and -1 on a text of 5
        // bytes select 0 to 5.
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
        // Stored in order whichever way round they came: 7 and 2 become 2 and 7, with the caret at
        // 7.
        s->selStart = std::min(start, end);
        s->selEnd = std::max(start, end);
        return 0;
    }
    case EM_LIMITTEXT:
        // Zero asks for the largest limit. The limit is applied to typing only; a longer text set
        // by message is kept.
        if (EditState* s = ControlStateOf<EditState>(h))
            s->limit = wParam ? static_cast<UINT>(wParam) : 0x7FFFFFFEu;
        return 0;
    case EM_GETLIMITTEXT: {
        const EditState* s = ControlStateOf<EditState>(h);
        return s ? s->limit : 0;
    }
    case EM_SETREADONLY: {
        DWORD style = StyleOf(h);
        // Only the style bit changes. TypeIntoEdit and WM_PAINT read it each time, so it counts
        // from the next key and the next paint.
        style = wParam ? (style | ES_READONLY) : (style & ~static_cast<DWORD>(ES_READONLY));
        ::SetWindowLongPtr(h, GWL_STYLE, static_cast<LONG_PTR>(style));
        return TRUE;
    }
    case WM_GETDLGCODE: {
        LRESULT code = DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
        // Compared with the full mask because both styles are needed; a plain non-zero test would
        // let either one claim Enter from the dialog.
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
    case WM_CHAR:
        if (EditState* s = ControlStateOf<EditState>(h)) TypeIntoEdit(h, s, static_cast<UINT>(wParam));
        return 0;
    case WM_KEYDOWN:
        // Caret keys are taken here and characters in WM_CHAR because their codes overlap: VK_LEFT
        // has the value of '%'.
        if (EditState* s = ControlStateOf<EditState>(h)) MoveEditCaret(h, s, static_cast<UINT>(wParam));
        return 0;
    case WM_PAINT:
        // A read-only edit asks for its brush with the message of a static, so the parent colours
        // it like one.
        PaintTextControl(h, (StyleOf(h) & ES_READONLY) ? WM_CTLCOLORSTATIC : WM_CTLCOLOREDIT);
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
        // HTTRANSPARENT passes the mouse on to the window beneath; only a static with SS_NOTIFY
        // takes it itself.
        return (StyleOf(h) & SS_NOTIFY) ? HTCLIENT : HTTRANSPARENT;
    case WM_PAINT:
        // The low five bits hold the kind of static as a number, not as flags, so they are
        // compared as a whole.
        if ((StyleOf(h) & 0x1F) == SS_OWNERDRAW)
            PaintOwnerDrawn(h, ODT_STATIC, 0);
        else
            PaintTextControl(h, WM_CTLCOLORSTATIC);
        return 0;
    default:
        return ::DefWindowProc(h, message, wParam, lParam);
    }
}

} // namespace

namespace platform::ui::detail {

// Sent, not posted: the parent's handler has finished when this returns, and it may have changed
// or destroyed the control.
void NotifyParent(HWND h, UINT code) {
    if (HWND parent = ::GetParent(h))
        ::SendMessage(parent, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(h), code), reinterpret_cast<LPARAM>(h));
}

LRESULT SendNotify(HWND h, NMHDR* hdr, UINT code) {
    // The header stands at the start of the larger notification structures, so the parent gets the
    // whole structure through this pointer and the caller can read what it wrote there. Without a
    // parent the answer is 0.
    hdr->hwndFrom = h;
    hdr->idFrom = static_cast<UINT_PTR>(::GetDlgCtrlID(h));
    hdr->code = code;
    HWND parent = ::GetParent(h);
    return parent ? ::SendMessage(parent, WM_NOTIFY, hdr->idFrom, reinterpret_cast<LPARAM>(hdr)) : 0;
}

// True means the message was a font message and the result is set, even for an unknown window,
// which gives 0. Only the font's handle is stored, so the font must live as long as the control
// uses it.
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

LRESULT SendDrawItem(HWND h, HDC hDC, UINT ctlType, UINT itemID, UINT action, UINT state, const RECT& rc,
                     ULONG_PTR data) {
    HWND parent = ::GetParent(h);
    if (!parent) return 0;
    // Lives on the stack for the length of the SendMessage, so the parent must not keep the
    // pointer.
    DRAWITEMSTRUCT dis{};
    dis.CtlType = ctlType;
    dis.CtlID = static_cast<UINT>(::GetDlgCtrlID(h));
    dis.itemID = itemID;
    dis.itemAction = action;
    // The disabled bit is added here, so callers pass only the states they know themselves.
    dis.itemState = state | (::IsWindowEnabled(h) ? 0 : ODS_DISABLED);
    dis.hwndItem = h;
    dis.hDC = hDC;
    dis.rcItem = rc;
    dis.itemData = data;
    return ::SendMessage(parent, WM_DRAWITEM, dis.CtlID, reinterpret_cast<LPARAM>(&dis));
}

int CompareNoCase(const std::string& a, const std::string& b) {
    const size_t n = std::min(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const int x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        // Only bytes below 0x80 are folded; higher ones compare by value. Reading them as unsigned
        // puts them after ASCII and keeps negative values away from tolower.
        const int fx = x < 0x80 ? std::tolower(x) : x, fy = y < 0x80 ? std::tolower(y) : y;
        if (fx != fy) return fx < fy ? -1 : 1;
    }
    // When one text begins the other, the shorter sorts first: "ab" against "ABC" gives -1.
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithNoCase(const std::string& text, const std::string& prefix) {
    return text.size() >= prefix.size() && CompareNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

WNDCLASS ControlClass(const char* name, WNDPROC proc, int background) {
    WNDCLASS wc{};
    wc.style = CS_DBLCLKS | CS_PARENTDC;
    wc.lpfnWndProc = proc;
    // A class background may be a system colour index plus one in place of a brush; the one keeps
    // index 0 apart from a null brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(background + 1));
    // The pointer is stored, not the text, so the name must outlive the structure; the callers
    // here pass literals.
    wc.lpszClassName = name;
    return wc;
}

} // namespace platform::ui::detail

namespace platform::ui {

std::vector<WNDCLASS> StandardControlClasses() {
    std::vector<WNDCLASS> classes{ControlClass("BUTTON", &ButtonProc, COLOR_BTNFACE),
                                  ControlClass("EDIT", &EditProc, COLOR_WINDOW),
                                  ControlClass("STATIC", &StaticProc, COLOR_BTNFACE)};
    for (const WNDCLASS& wc : ListControlClasses())
        classes.push_back(wc);
    for (const WNDCLASS& wc : CommonControlClasses())
        classes.push_back(wc);
    return classes;
}

bool IsWindowOfClass(HWND hWnd, const char* className) {
    // A return of 0 means failure and leaves nothing to compare, so it is tested before the name
    // is read. Window class names ignore case.
    char name[64];
    return ::GetClassName(hWnd, name, sizeof name) > 0 && strcasecmp(name, className) == 0;
}

} // namespace platform::ui
