// Spin buttons, progress bars, scroll bars, tab controls and tooltips.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/controls.h"
#include "platform/ui/ctlimpl.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"

using namespace platform::ui;
using namespace platform::ui::detail;

namespace {

// ---- Spin button ----------------------------------------------------------------------------

struct SpinState : ControlState {
    // The default range runs from 100 down to 0, so the up arrow lowers the position.
    int lower = 100;
    int upper = 0;
    int pos = 0;
    // May be null: the helpers that use the buddy test for that and then do nothing.
    HWND buddy = nullptr;
};

// Puts the spin beside its buddy (UDS_ALIGNRIGHT / UDS_ALIGNLEFT): the buddy gives up the
// spin's width, and the spin takes the buddy's height.
void AlignToBuddy(HWND h, HWND buddy) {
    const DWORD style = StyleOf(h);
    // Both windows must share a parent, because one converted corner, tl, is used to place both of
    // them.
    if (!buddy || !(style & (UDS_ALIGNRIGHT | UDS_ALIGNLEFT)) || ::GetParent(buddy) != ::GetParent(h)) return;
    RECT b, own;
    ::GetWindowRect(buddy, &b);
    ::GetWindowRect(h, &own);
    // GetWindowRect answers in screen coordinates, while SetWindowPos on a child wants the
    // parent's client coordinates.
    POINT tl{b.left, b.top};
    ::ScreenToClient(::GetParent(buddy), &tl);
    const int bw = b.right - b.left, bh = b.bottom - b.top;
    int w = own.right - own.left;
    // A spin with no width yet, or one at least as wide as its buddy, gets half the buddy's width,
    // held between 1 and UD_DEFAULT_WIDTH, so that the buddy keeps some room.
    if (w <= 0 || w >= bw) w = std::min(UD_DEFAULT_WIDTH, std::max(1, bw / 2));
    // The pair together covers the buddy's old rectangle. A buddy at x 10, 100 wide, with a spin
    // 16 wide on the right becomes 10 to 94, and the spin takes 94 to 110.
    if (style & UDS_ALIGNRIGHT) {
        ::SetWindowPos(buddy, nullptr, tl.x, tl.y, bw - w, bh, SWP_NOZORDER | SWP_NOACTIVATE);
        ::SetWindowPos(h, nullptr, tl.x + bw - w, tl.y, w, bh, SWP_NOZORDER | SWP_NOACTIVATE);
    } else {
        ::SetWindowPos(buddy, nullptr, tl.x + w, tl.y, bw - w, bh, SWP_NOZORDER | SWP_NOACTIVATE);
        ::SetWindowPos(h, nullptr, tl.x, tl.y, w, bh, SWP_NOZORDER | SWP_NOACTIVATE);
    }
}

// With UDS_ARROWKEYS the up and down arrows typed into the buddy step the spin: the buddy's
// procedure is wrapped, and the wrapper finds the spin and the wrapped procedure in properties.
constexpr const char* kBuddySpinProp = "SuiteUpDownSpin";
// Its presence also marks the buddy as hooked; HookBuddyKeys tests it before wrapping.
constexpr const char* kBuddyProcProp = "SuiteUpDownProc";

// Both properties are read before the message is looked at, so the wrapped procedure is still
// known on WM_NCDESTROY after they have been removed.
LRESULT BuddyProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    const HWND spin = static_cast<HWND>(::GetProp(h, kBuddySpinProp));
    const WNDPROC wrapped = reinterpret_cast<WNDPROC>(::GetProp(h, kBuddyProcProp));
    // The key stops here and does not reach the buddy's own procedure. IsWindow covers a spin that
    // is already gone; the key then takes the normal path.
    if (msg == WM_KEYDOWN && (wParam == VK_UP || wParam == VK_DOWN) && ::IsWindow(spin)) {
        ::SendMessage(spin, WM_KEYDOWN, wParam, lParam);
        return 0;
    }
    if (msg == WM_NCDESTROY) {
        ::RemoveProp(h, kBuddySpinProp);
        ::RemoveProp(h, kBuddyProcProp);
    }
    return wrapped ? ::CallWindowProc(wrapped, h, msg, wParam, lParam)
                   : ::DefWindowProc(h, msg, wParam, lParam);
}

// Hooks or unhooks the buddy. A buddy that is already wrapped just gets a new spin property:
// wrapping twice would store BuddyProc as its own wrapped procedure, and it would call itself
// without end. Unhooking is left to the spin that the property names, so a former owner cannot cut
// off the present one.
void HookBuddyKeys(HWND spin, HWND buddy, bool hook) {
    if (!buddy || !::IsWindow(buddy)) return;
    const bool hooked = ::GetProp(buddy, kBuddyProcProp) != nullptr;
    if (hook && !hooked) {
        // SetWindowLongPtr returns the procedure it replaces, which is what BuddyProc must call
        // and what unhooking puts back.
        const LONG_PTR old = ::SetWindowLongPtr(buddy, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&BuddyProc));
        ::SetProp(buddy, kBuddyProcProp, reinterpret_cast<HANDLE>(old));
        ::SetProp(buddy, kBuddySpinProp, spin);
    } else if (hook) {
        ::SetProp(buddy, kBuddySpinProp, spin);
    } else if (hooked && ::GetProp(buddy, kBuddySpinProp) == spin) {
        ::SetWindowLongPtr(buddy, GWL_WNDPROC,
                           reinterpret_cast<LONG_PTR>(::RemoveProp(buddy, kBuddyProcProp)));
        ::RemoveProp(buddy, kBuddySpinProp);
    }
}

// Passing null detaches the spin: the old buddy is unhooked, and the align and hook steps then
// return at once.
void SetBuddy(HWND h, SpinState* s, HWND buddy) {
    // Must run before s->buddy is overwritten, or the old buddy would go on sending its arrow keys
    // here.
    if (s->buddy != buddy) HookBuddyKeys(h, s->buddy, false);
    s->buddy = buddy;
    AlignToBuddy(h, buddy);
    if (StyleOf(h) & UDS_ARROWKEYS) HookBuddyKeys(h, buddy, true);
}

void SetBuddyInt(HWND h, const SpinState* s) {
    if (!(StyleOf(h) & UDS_SETBUDDYINT) || !s->buddy) return;
    // Room for the longest int, "-2147483648", which takes 11 characters and the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", s->pos);
    ::SetWindowText(s->buddy, text);
}

// One step of the arrows: the parent may refuse it (UDN_DELTAPOS answered non-zero); otherwise
// the position moves within the range and the parent is told with a scroll message.
void SpinStep(HWND h, SpinState* s, bool up) {
    // Up moves toward upper, whichever bound is larger. With lower 0 and upper 100 it gives +1;
    // with the default 100 and 0 it gives -1.
    const int delta = (up ? 1 : -1) * (s->lower < s->upper ? 1 : -1);
    NMUPDOWN nm{};
    nm.iPos = s->pos;
    nm.iDelta = delta;
    // The step is read back from nm.iDelta after this call, so a value changed by the handler is
    // the one applied.
    if (SendNotify(h, &nm.hdr, UDN_DELTAPOS)) return;
    const int lo = std::min(s->lower, s->upper), hi = std::max(s->lower, s->upper);
    // Widened so that a position near the int limits cannot overflow before it is brought into
    // range.
    long long next = static_cast<long long>(s->pos) + nm.iDelta;
    // Wrapping drops the overshoot: in a range of 0 to 10, a step of 5 from 8 makes 13 and lands
    // on 0, not on 2.
    if (StyleOf(h) & UDS_WRAP) {
        if (next > hi) next = lo;
        if (next < lo) next = hi;
    }
    // Holds the position at the end without UDS_WRAP, and also pulls in a position left outside by
    // a later range change, since the range messages do not touch pos.
    s->pos = static_cast<int>(std::clamp<long long>(next, lo, hi));
    // The buddy's text is set before the parent is told, so a handler that reads the buddy finds
    // the new number.
    SetBuddyInt(h, s);
    // The message has room for 16 bits of the position: 70000 arrives as 4464. With wider ranges
    // the handler must ask with UDM_GETPOS32. It is sent even if the step left the position at the
    // end of the range.
    if (HWND parent = ::GetParent(h))
        ::SendMessage(parent, (StyleOf(h) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL,
                      MAKEWPARAM(SB_THUMBPOSITION, static_cast<WORD>(s->pos)), reinterpret_cast<LPARAM>(h));
}

// Closes a run of steps for the parent: sent when the mouse button is released, and after each
// step made by key.
void EndSpinScroll(HWND h) {
    if (HWND parent = ::GetParent(h))
        ::SendMessage(parent, (StyleOf(h) & UDS_HORZ) ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_ENDSCROLL, 0),
                      reinterpret_cast<LPARAM>(h));
}

// Two buttons, each framed, with a filled triangle pointing away from the other.
void PaintSpin(HWND h) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(h, &ps);
    RECT rc;
    ::GetClientRect(h, &rc);
    // A spin too small to draw is skipped, but BeginPaint and EndPaint still run, or the window
    // would stay invalid and be sent WM_PAINT again.
    if (dc && rc.right > 2 && rc.bottom > 2) {
        CDC* cdc = CDC::FromHandle(dc);
        const bool horizontal = (StyleOf(h) & UDS_HORZ) != 0;
        RECT halves[2] = {rc, rc}; // up (or right) first
        if (horizontal) {
            // The split matches the hit test in WM_LBUTTONDOWN: x at or beyond the middle is the
            // up half. Change both together.
            halves[0].left = halves[1].right = rc.right / 2;
        } else {
            halves[0].bottom = halves[1].top = rc.bottom / 2;
        }
        CBrush frame(::GetSysColor(COLOR_BTNSHADOW)), ink(::GetSysColor(COLOR_BTNTEXT));
        // A null pen keeps Polygon from drawing an outline around the filled triangle.
        CPen none(PS_NULL, 0, RGB(0, 0, 0));
        CPen* oldPen = cdc->SelectObject(&none);
        CBrush* oldBrush = cdc->SelectObject(&ink);
        for (int i = 0; i < 2; ++i) {
            const RECT& r = halves[i];
            cdc->FrameRect(&r, &frame);
            const int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
            // The triangle reaches a quarter of the button's shorter side from the centre: a
            // button 16 by 10 gives 2. At least 1 keeps it from vanishing on tiny buttons.
            const int a = std::max(1, std::min(r.right - r.left, r.bottom - r.top) / 4);
            POINT tri[3];
            if (horizontal) {
                const int dir = i == 0 ? 1 : -1; // right, then left
                tri[0] = {cx + dir * a, cy};
                tri[1] = {cx - dir * a, cy - a};
                tri[2] = {cx - dir * a, cy + a};
            } else {
                const int dir = i == 0 ? -1 : 1; // up, then down
                tri[0] = {cx, cy + dir * a};
                tri[1] = {cx - a, cy - dir * a};
                tri[2] = {cx + a, cy - dir * a};
            }
            cdc->Polygon(tri, 3);
        }
        // The old objects go back before ink and none are destroyed, since a GDI object must not
        // be deleted while it is selected.
        cdc->SelectObject(oldBrush);
        cdc->SelectObject(oldPen);
    }
    ::EndPaint(h, &ps);
}

LRESULT SpinProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    SpinState* s = ControlStateOf<SpinState>(h);
    if (!s) return ::DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
    case WM_CREATE:
        // The buddy is the window just before this one in z-order. If there is none, SetBuddy gets
        // null and moves nothing.
        if (StyleOf(h) & UDS_AUTOBUDDY) SetBuddy(h, s, ::GetWindow(h, GW_HWNDPREV));
        return 0;
    case UDM_SETBUDDY: {
        HWND old = s->buddy;
        SetBuddy(h, s, reinterpret_cast<HWND>(wParam));
        return reinterpret_cast<LRESULT>(old);
    }
    case WM_DESTROY:
        // The buddy may outlive the spin, so it gets its own procedure back. HookBuddyKeys checks
        // IsWindow in case the buddy went first.
        HookBuddyKeys(h, s->buddy, false);
        return 0;
    case UDM_GETBUDDY:
        return reinterpret_cast<LRESULT>(s->buddy);
    case UDM_SETRANGE:
        // The low word is the upper bound and the high word the lower. The cast to short keeps the
        // sign, so 0xFFFF means -1.
        s->upper = static_cast<short>(LOWORD(lParam));
        s->lower = static_cast<short>(HIWORD(lParam));
        return 0;
    case UDM_SETRANGE32:
        s->lower = static_cast<int>(wParam);
        s->upper = static_cast<int>(lParam);
        return 0;
    case UDM_GETRANGE:
        // Each bound is cut to 16 bits here; UDM_GETRANGE32 gives them whole.
        return MAKELONG(static_cast<WORD>(s->upper), static_cast<WORD>(s->lower));
    case UDM_GETRANGE32:
        if (wParam) *reinterpret_cast<int*>(wParam) = s->lower;
        if (lParam) *reinterpret_cast<int*>(lParam) = s->upper;
        return 0;
    case UDM_SETPOS:
    case UDM_SETPOS32: {
        const int old = s->pos;
        // UDM_SETPOS carries a signed 16-bit position in the low word, UDM_SETPOS32 a full int.
        const int v = msg == UDM_SETPOS ? static_cast<short>(LOWORD(lParam)) : static_cast<int>(lParam);
        // std::clamp needs its bounds in order, and lower may be the larger one, as it is by
        // default.
        s->pos = std::clamp(v, std::min(s->lower, s->upper), std::max(s->lower, s->upper));
        SetBuddyInt(h, s);
        return old;
    }
    case UDM_GETPOS:
        // The position is in the low word and must be read as a short to recover a negative value.
        // The zero high word means success.
        return MAKELONG(static_cast<WORD>(s->pos), 0);
    case UDM_GETPOS32:
        // FALSE reports that no error occurred.
        if (lParam) *reinterpret_cast<BOOL*>(lParam) = FALSE;
        return s->pos;
    case WM_LBUTTONDOWN: {
        // The captor is the spin while the notification runs, so handlers find their edit.
        ::SetCapture(h);
        RECT rc;
        ::GetClientRect(h, &rc);
        // Up is the right half of a horizontal spin and the top half of a vertical one, as
        // PaintSpin draws them.
        const bool up = (StyleOf(h) & UDS_HORZ) ? GET_X_LPARAM(lParam) >= rc.right / 2
                                                : GET_Y_LPARAM(lParam) < rc.bottom / 2;
        SpinStep(h, s, up);
        return 0;
    }
    case WM_LBUTTONUP:
        // Without the capture there was no press here to finish, so a stray release sends nothing.
        if (::GetCapture() == h) {
            ::ReleaseCapture();
            EndSpinScroll(h);
        }
        return 0;
    case WM_KEYDOWN:
        // Serves keys typed into the spin itself as well as the up and down arrows that BuddyProc
        // passes on.
        if ((StyleOf(h) & UDS_ARROWKEYS) &&
            (wParam == VK_UP || wParam == VK_DOWN || wParam == VK_LEFT || wParam == VK_RIGHT)) {
            SpinStep(h, s, wParam == VK_UP || wParam == VK_RIGHT);
            EndSpinScroll(h);
        }
        return 0;
    case WM_GETDLGCODE:
        // Asks the dialog manager to leave the arrow keys to the spin rather than move the focus
        // with them.
        return DLGC_WANTARROWS;
    case WM_PAINT:
        PaintSpin(h);
        return 0;
    default:
        return ::DefWindowProc(h, msg, wParam, lParam);
    }
}

// ---- Progress bar ---------------------------------------------------------------------------

struct ProgressState : ControlState {
    int lo = 0, hi = 100, pos = 0, step = 10;
};

LRESULT ProgressProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    ProgressState* s = ControlStateOf<ProgressState>(h);
    if (!s) return ::DefWindowProc(h, msg, wParam, lParam);
    // The position changes go through here: the value is clamped, a repaint is asked for if it
    // moved, and the old position is returned. It takes long long so that callers can add without
    // overflow.
    auto setPos = [&](long long v) {
        const int old = s->pos;
        // std::max guards an inverted range: with lo 50 and hi 10 both limits become 50, as
        // std::clamp needs them in order.
        s->pos = static_cast<int>(std::clamp<long long>(v, s->lo, std::max(s->lo, s->hi)));
        if (s->pos != old) ::InvalidateRect(h, nullptr, TRUE);
        return static_cast<LRESULT>(old);
    };
    switch (msg) {
    case PBM_SETRANGE:
    case PBM_SETRANGE32: {
        const LRESULT old = MAKELONG(static_cast<WORD>(s->lo), static_cast<WORD>(s->hi));
        if (msg == PBM_SETRANGE) {
            // These words are unsigned, unlike those of the spin's range: 0xFFFF is 65535 here.
            s->lo = LOWORD(lParam);
            s->hi = HIWORD(lParam);
        } else {
            s->lo = static_cast<int>(wParam);
            s->hi = static_cast<int>(lParam);
        }
        // Pulls the current position into the new range.
        setPos(s->pos);
        return old;
    }
    case PBM_GETRANGE:
        return wParam ? s->lo : s->hi;
    case PBM_SETPOS:
        return setPos(static_cast<int>(wParam));
    case PBM_DELTAPOS:
        return setPos(static_cast<long long>(s->pos) + static_cast<int>(wParam));
    case PBM_SETSTEP: {
        const int old = s->step;
        s->step = static_cast<int>(wParam);
        return old;
    }
    case PBM_STEPIT: {
        long long next = static_cast<long long>(s->pos) + s->step;
        // In a range of 0 to 100, a step of 10 from 95 makes 105 and starts over at 5. Landing
        // exactly on hi stays there, so a full bar can be seen. std::max avoids a division by zero
        // when hi equals lo; a negative step that passes lo is held there by setPos.
        if (next > s->hi) next = s->lo + (next - s->hi) % std::max(1, s->hi - s->lo); // starts over
        return setPos(next);
    }
    case PBM_GETPOS:
        return s->pos;
    case WM_PAINT: {
        PAINTSTRUCT ps;
        HDC dc = ::BeginPaint(h, &ps);
        // An empty or inverted range draws no bar and would otherwise divide by zero or less.
        if (dc && s->hi > s->lo) {
            RECT rc;
            ::GetClientRect(h, &rc);
            // A bar 200 pixels wide at 25 in a range of 0 to 100 fills 50 pixels. The product is
            // taken in 64 bits before the division.
            const long long w = static_cast<long long>(rc.right) * (s->pos - s->lo) / (s->hi - s->lo);
            CDC::FromHandle(dc)->FillSolidRect(0, 0, static_cast<int>(w), rc.bottom,
                                               ::GetSysColor(COLOR_HIGHLIGHT));
        }
        ::EndPaint(h, &ps);
        return 0;
    }
    default:
        return ::DefWindowProc(h, msg, wParam, lParam);
    }
}

// ---- Scroll bar control ---------------------------------------------------------------------

struct ScrollState : ControlState {
    int lo = 0, hi = 100, pos = 0;
    UINT page = 0;
    bool dragging = false; // the thumb is held
    int grab = 0;          // pointer minus thumb start when it was taken
    int trackPos = 0;      // the position the held thumb points at
};

// The geometry along the bar: the arrows at both ends and the thumb between them.
struct ScrollGeometry {
    // All in pixels along the bar. thumbStart counts from the bar's own start, so it includes the
    // first arrow.
    int length, arrow, thumb, thumbStart;
};

// The position is passed apart from the state so that painting can place the thumb at trackPos
// during a drag.
ScrollGeometry ScrollGeometryOf(HWND h, const ScrollState& s, int pos) {
    RECT rc;
    ::GetClientRect(h, &rc);
    const bool vert = (StyleOf(h) & SBS_VERT) != 0;
    ScrollGeometry g{};
    g.length = vert ? rc.bottom : rc.right;
    // At most half the bar, so the arrows never overlap: a bar 20 long gets two of 10 and no
    // track.
    g.arrow = std::min(g.length / 2, 16);
    const int track = std::max(0, g.length - 2 * g.arrow);
    // The thumb is as long as the bar is thick, at least 8, but never longer than the track.
    g.thumb = std::min(track, std::max(8, vert ? rc.right : rc.bottom));
    const int span = s.hi - s.lo;
    // The distance the thumb can travel. A bar 200 long and 16 thick has arrows of 16, a track of
    // 168, a thumb of 16 and a room of 152; position 50 of 0 to 100 then starts the thumb at 16 +
    // 76 = 92.
    const int room = track - g.thumb;
    g.thumbStart =
        g.arrow + (span > 0 ? static_cast<int>(static_cast<long long>(room) * (pos - s.lo) / span) : 0);
    return g;
}

// The position a thumb starting at start stands for, rounded to the nearest and kept in range.
int ScrollPosAt(const ScrollGeometry& g, const ScrollState& s, int start) {
    const int room = g.length - 2 * g.arrow - g.thumb;
    // With no room to move, or an empty range, lo is the one answer, and the division below is
    // avoided.
    if (room <= 0 || s.hi <= s.lo) return s.lo;
    // A pointer dragged past either end gives lo or hi.
    const int along = std::clamp(start - g.arrow, 0, room);
    // Adding room / 2 rounds to the nearest. With a room of 152 and a range of 0 to 100, a start
    // of 93 is 77 along: (7700 + 76) / 152 gives 51.
    return s.lo + static_cast<int>((static_cast<long long>(along) * (s.hi - s.lo) + room / 2) / room);
}

void PaintScrollBar(HWND h, const ScrollState& s) {
    PAINTSTRUCT ps;
    HDC dc = ::BeginPaint(h, &ps);
    RECT rc;
    ::GetClientRect(h, &rc);
    if (dc && rc.right > 0 && rc.bottom > 0) {
        CDC* cdc = CDC::FromHandle(dc);
        const bool vert = (StyleOf(h) & SBS_VERT) != 0;
        // While the thumb is held it follows trackPos, because s->pos does not change until the
        // parent sends SBM_SETPOS.
        const ScrollGeometry g = ScrollGeometryOf(h, s, s.dragging ? s.trackPos : s.pos);
        cdc->FillSolidRect(&rc, ::GetSysColor(COLOR_SCROLLBAR));
        // Spans a to b along the bar and its full thickness across, so one list of parts serves
        // both directions.
        auto along = [&](int a, int b) { return vert ? RECT{0, a, rc.right, b} : RECT{a, 0, b, rc.bottom}; };
        CBrush frame(::GetSysColor(COLOR_BTNSHADOW));
        const RECT parts[3] = {along(0, g.arrow), along(g.length - g.arrow, g.length),
                               along(g.thumbStart, g.thumbStart + g.thumb)};
        for (const RECT& r : parts) {
            cdc->FillSolidRect(&r, ::GetSysColor(COLOR_BTNFACE));
            cdc->FrameRect(&r, &frame);
        }
    }
    ::EndPaint(h, &ps);
}

// Tells the parent what the user did and leaves s->pos alone; the parent moves the bar by
// answering with SBM_SETPOS. As with the spin, the message carries just the low 16 bits of the
// position.
void SendScroll(HWND h, UINT code, int pos) {
    const bool vert = (StyleOf(h) & SBS_VERT) != 0;
    if (HWND parent = ::GetParent(h))
        ::SendMessage(parent, vert ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, static_cast<WORD>(pos)),
                      reinterpret_cast<LPARAM>(h));
}

LRESULT ScrollBarProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    ScrollState* s = ControlStateOf<ScrollState>(h);
    if (!s) return ::DefWindowProc(h, msg, wParam, lParam);
    const bool vert = (StyleOf(h) & SBS_VERT) != 0;
    switch (msg) {
    case SBM_SETPOS: {
        const int old = s->pos;
        s->pos = std::clamp(static_cast<int>(wParam), s->lo, std::max(s->lo, s->hi));
        // lParam is the caller's redraw flag.
        if (lParam) ::InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case SBM_GETPOS:
        return s->pos;
    case SBM_SETRANGE:
        s->lo = static_cast<int>(wParam);
        s->hi = static_cast<int>(lParam);
        s->pos = std::clamp(s->pos, s->lo, std::max(s->lo, s->hi));
        // The answer is the position after it was fitted to the new range.
        return s->pos;
    case SBM_GETRANGE:
        if (wParam) *reinterpret_cast<int*>(wParam) = s->lo;
        if (lParam) *reinterpret_cast<int*>(lParam) = s->hi;
        return 0;
    case WM_LBUTTONDOWN: {
        // Arrows at the ends (one line), the thumb (held and dragged), the track beside it
        // (one page).
        const ScrollGeometry g = ScrollGeometryOf(h, *s, s->pos);
        const int at = vert ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
        ::SetCapture(h);
        // The arrow checks come first, so a press on an arrow is never taken for the thumb.
        if (at >= g.arrow && at < g.length - g.arrow && at >= g.thumbStart && at < g.thumbStart + g.thumb) {
            s->dragging = true;
            // Keeps the thumb from jumping to the pointer. Taken at 97 with the thumb at 92, grab
            // is 5; moving to 98 then means a thumb start of 93.
            s->grab = at - g.thumbStart;
            // A release without any movement then reports the current position.
            s->trackPos = s->pos;
            return 0;
        }
        // A press on the track counts as page up at first; the next line turns it into page down
        // if it lies beyond the thumb, whose own presses were handled above.
        UINT code = at < g.arrow ? SB_LINEUP : at >= g.length - g.arrow ? SB_LINEDOWN : SB_PAGEUP;
        if (code == SB_PAGEUP && at >= g.thumbStart) code = SB_PAGEDOWN;
        SendScroll(h, code, 0);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (s->dragging && ::GetCapture() == h) {
            // ScrollPosAt reads the lengths but not thumbStart, so the position given here does
            // not affect the result.
            const ScrollGeometry g = ScrollGeometryOf(h, *s, s->pos);
            const int at = vert ? GET_Y_LPARAM(lParam) : GET_X_LPARAM(lParam);
            s->trackPos = ScrollPosAt(g, *s, at - s->grab);
            ::InvalidateRect(h, nullptr, TRUE);
            SendScroll(h, SB_THUMBTRACK, s->trackPos);
        }
        return 0;
    case WM_LBUTTONUP:
        if (::GetCapture() == h) {
            ::ReleaseCapture();
            if (s->dragging) {
                // Cleared before the parent is told, so painting uses s->pos again. If the parent
                // does not set the new position, the next paint shows the thumb back at the old
                // one.
                s->dragging = false;
                SendScroll(h, SB_THUMBPOSITION, s->trackPos);
            }
            // Ends arrow and track presses as well as drags.
            SendScroll(h, SB_ENDSCROLL, 0);
        }
        return 0;
    case WM_PAINT:
        PaintScrollBar(h, *s);
        return 0;
    default:
        return ::DefWindowProc(h, msg, wParam, lParam);
    }
}

// ---- Tab control ----------------------------------------------------------------------------

constexpr int kTabWidth = 80;
// Tabs have a fixed size whatever their text. TabRows, TabItemRect and TCM_ADJUSTRECT all count on
// these two numbers.
constexpr int kTabHeight = 20;

struct TabItem {
    std::string text;
    LPARAM param = 0;
};

struct TabState : ControlState {
    std::vector<TabItem> items;
    // An index into items, or -1 when there are none. Inserting and deleting must adjust it so
    // that it stays on the same tab.
    int cur = -1;
};

int TabRows(HWND h, const TabState* s) {
    // An empty control still counts as one row, so TCM_ADJUSTRECT reserves the strip before tabs
    // are added.
    if (s->items.empty()) return 1;
    if (!(StyleOf(h) & TCS_MULTILINE)) return 1;
    RECT rc;
    ::GetClientRect(h, &rc);
    // At least one tab per row, so a control narrower than a tab does not cause a division by
    // zero.
    const int perRow = std::max(1, static_cast<int>(rc.right) / kTabWidth);
    // Rounds up: 5 tabs at 2 per row are (5 + 1) / 2 = 3 rows.
    return (static_cast<int>(s->items.size()) + perRow - 1) / perRow;
}

RECT TabItemRect(HWND h, int i) {
    RECT rc;
    ::GetClientRect(h, &rc);
    // Without TCS_MULTILINE the row length is beyond any real index, so the row comes out as 0 for
    // each tab.
    const int perRow =
        (StyleOf(h) & TCS_MULTILINE) ? std::max(1, static_cast<int>(rc.right) / kTabWidth) : 1 << 30;
    // With 2 tabs per row, item 3 is row 1, column 1, and covers x 80 to 160 and y 20 to 40.
    const int row = i / perRow, col = i % perRow;
    return RECT{col * kTabWidth, row * kTabHeight, (col + 1) * kTabWidth, (row + 1) * kTabHeight};
}

// The user picks item k: the parent may refuse with TCN_SELCHANGING, and hears TCN_SELCHANGE.
void SelectByUser(HWND h, TabState* s, int k) {
    // Picking the current tab again sends no notifications.
    if (k == s->cur) return;
    NMHDR hdr{};
    if (SendNotify(h, &hdr, TCN_SELCHANGING)) return; // refused
    // Changed between the two notifications: a handler that asks for the selection sees the old
    // tab in TCN_SELCHANGING and the new one in TCN_SELCHANGE.
    s->cur = k;
    ::InvalidateRect(h, nullptr, TRUE);
    SendNotify(h, &hdr, TCN_SELCHANGE);
}

LRESULT TabProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r;
    // r is read just when FontMessage reports that it handled the message.
    if (FontMessage(h, msg, wParam, lParam, &r)) return r;
    TabState* s = ControlStateOf<TabState>(h);
    if (!s) return ::DefWindowProc(h, msg, wParam, lParam);
    const int n = static_cast<int>(s->items.size());
    // Has a meaning just for the messages that pass an item index in wParam; the others ignore it.
    const int i = static_cast<int>(wParam);
    switch (msg) {
    case TCM_GETITEMCOUNT:
        return n;
    case TCM_INSERTITEMA: {
        const TCITEM* item = reinterpret_cast<const TCITEM*>(lParam);
        if (!item || i < 0) return -1;
        // An index past the end appends; a negative one was refused above.
        const int at = std::min(i, n);
        TabItem t;
        if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
        if (item->mask & TCIF_PARAM) t.param = item->lParam;
        s->items.insert(s->items.begin() + at, t);
        // A tab inserted at or before the current one shifts it along: with cur 2, inserting at 1
        // makes it 3, the same tab as before.
        if (s->cur >= at) ++s->cur;
        // The first tab added becomes the current one, without a notification.
        if (s->cur < 0) s->cur = 0;
        ::InvalidateRect(h, nullptr, TRUE);
        return at;
    }
    case TCM_SETITEMA:
    case TCM_GETITEMA: {
        TCITEM* item = reinterpret_cast<TCITEM*>(lParam);
        if (!item || i < 0 || i >= n) return FALSE;
        TabItem& t = s->items[static_cast<size_t>(i)];
        if (msg == TCM_SETITEMA) {
            // The mask says which fields the caller filled in; the others keep their stored
            // values.
            if ((item->mask & TCIF_TEXT) && item->pszText) t.text = item->pszText;
            if (item->mask & TCIF_PARAM) t.param = item->lParam;
        } else {
            if ((item->mask & TCIF_TEXT) && item->pszText)
                CopyGbkText(t.text, item->pszText, item->cchTextMax);
            if (item->mask & TCIF_PARAM) item->lParam = t.param;
        }
        return TRUE;
    }
    case TCM_DELETEITEM:
        if (i < 0 || i >= n) return FALSE;
        s->items.erase(s->items.begin() + i);
        // When the current tab goes, the one that moves into its place is taken, or the new last
        // one. n is the count before the erase, so with 3 tabs, deleting item 2 gives min(2, 1) =
        // 1.
        if (s->cur == i)
            s->cur = s->items.empty() ? -1 : std::min(i, n - 2);
        else if (s->cur > i)
            --s->cur;
        ::InvalidateRect(h, nullptr, TRUE);
        return TRUE;
    case TCM_DELETEALLITEMS:
        s->items.clear();
        s->cur = -1;
        return TRUE;
    case TCM_GETCURSEL:
        return s->cur;
    // Sets the selection without notifying the parent, unlike TCM_SETCURFOCUS, which acts as a
    // click.
    case TCM_SETCURSEL: {
        if (i < 0 || i >= n) return -1;
        const int old = s->cur;
        s->cur = i;
        ::InvalidateRect(h, nullptr, TRUE);
        return old;
    }
    case TCM_GETROWCOUNT:
        return TabRows(h, s);
    case TCM_ADJUSTRECT: {
        // wParam FALSE: the display area of a window rectangle; TRUE: the reverse.
        RECT* rc = reinterpret_cast<RECT*>(lParam);
        if (!rc) return 0;
        // Two rows take 40 pixels, so the display area begins 44 below the top of the window
        // rectangle.
        const int top = TabRows(h, s) * kTabHeight, border = 4;
        if (wParam) {
            rc->left -= border;
            rc->right += border;
            rc->top -= top + border;
            rc->bottom += border;
        } else {
            rc->left += border;
            rc->right -= border;
            rc->top += top + border;
            rc->bottom -= border;
        }
        return 0;
    }
    case TCM_HITTEST: {
        TCHITTESTINFO* hit = reinterpret_cast<TCHITTESTINFO*>(lParam);
        if (!hit) return -1;
        for (int k = 0; k < n; ++k) {
            RECT rc = TabItemRect(h, k);
            // PtInRect leaves out the right and bottom edges, so x 80 belongs to the second tab
            // and no point matches two.
            if (PtInRect(&rc, hit->pt)) {
                hit->flags = TCHT_ONITEM;
                return k;
            }
        }
        hit->flags = TCHT_NOWHERE;
        return -1;
    }
    case TCM_GETCURFOCUS:
        // The focus is not kept apart from the selection, so the current tab answers for both.
        return s->cur;
    case TCM_SETCURFOCUS:
        // As a click on the item's tab (the display's tab bar sends this).
        if (i >= 0 && i < n) SelectByUser(h, s, i);
        return 0;
    case WM_LBUTTONDOWN: {
        TCHITTESTINFO hit{{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)}, 0};
        // Goes through the control's own message so that clicks and callers share one hit test.
        const int k = static_cast<int>(::SendMessage(h, TCM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
        if (k >= 0) SelectByUser(h, s, k);
        return 0;
    }
    default:
        return ::DefWindowProc(h, msg, wParam, lParam);
    }
}

// ---- Tooltips -------------------------------------------------------------------------------

struct Tool {
    UINT flags = 0;
    HWND hwnd = nullptr;
    // With TTF_IDISHWND this is a window handle, otherwise a number chosen by the owner. Together
    // with hwnd it identifies the tool.
    UINT_PTR id = 0;
    // In client coordinates of hwnd; ToolAt ignores it for tools with TTF_IDISHWND.
    RECT rect{};
    HINSTANCE hinst = nullptr;
    std::string text;      // the tool's own text
    bool callback = false; // TTN_NEEDTEXT asks the tool's window
    UINT stringId = 0;     // a string resource
};

struct TipState : ControlState {
    std::vector<Tool> tools;
    bool active = true;
    // An index into tools, or -1. Removing tools shifts the indexes, so TTM_DELTOOLA resets it.
    int shown = -1; // the tool whose tip shows
    // Indexed by the wParam of the delay messages; TTDT_INITIAL is the last slot.
    UINT delays[4] = {500, 100, 5000, 500};
};

// The tool's window and the point in its client coordinates of a relayed mouse message.
int ToolAt(const TipState* s, const MSG& m) {
    // The first match wins, so where rectangles overlap the tool added earlier shows its tip.
    for (size_t i = 0; i < s->tools.size(); ++i) {
        const Tool& t = s->tools[i];
        // Such a tool is a whole window, so the handle alone decides and the point is not tested.
        if (t.flags & TTF_IDISHWND) {
            if (reinterpret_cast<HWND>(t.id) == m.hwnd) return static_cast<int>(i);
            continue;
        }
        if (t.hwnd != m.hwnd) continue;
        POINT p{GET_X_LPARAM(m.lParam), GET_Y_LPARAM(m.lParam)};
        if (PtInRect(&t.rect, p)) return static_cast<int>(i);
    }
    return -1;
}

// The tip text: the tool's own, its string resource, or the owner's TTN_NEEDTEXT answer, cut to
// 79 bytes (never half a GBK character).
std::string TipText(HWND tip, const Tool& t) {
    std::string text;
    if (t.callback) {
        // Zeroed, so an owner that does not answer leaves an empty text, and ShowTip then hides
        // the tip.
        NMTTDISPINFO info{};
        info.hdr.hwndFrom = tip;
        info.hdr.idFrom = t.id;
        info.hdr.code = TTN_NEEDTEXT;
        info.uFlags = t.flags;
        // For a tool that is itself a window the question goes to that window's parent, or to
        // t.hwnd if it has none.
        HWND owner = (t.flags & TTF_IDISHWND) ? ::GetParent(reinterpret_cast<HWND>(t.id)) : t.hwnd;
        if (!owner) owner = t.hwnd;
        if (owner) ::SendMessage(owner, WM_NOTIFY, t.id, reinterpret_cast<LPARAM>(&info));
        // The owner may have filled the whole buffer, so the terminator is put in before it is
        // read as a string.
        info.szText[sizeof info.szText - 1] = 0;
        // lpszText may hold a string id instead of a pointer. This must be settled before the text
        // is read, as an id is not an address; neither is LPSTR_TEXTCALLBACK.
        if (info.lpszText && IS_INTRESOURCE(info.lpszText) && info.lpszText != LPSTR_TEXTCALLBACK) {
            CString s;
            if (FindString(static_cast<UINT>(reinterpret_cast<uintptr_t>(info.lpszText)), s)) text = s;
        } else if (info.lpszText && info.lpszText != LPSTR_TEXTCALLBACK) {
            text = info.lpszText;
        } else {
            text = info.szText;
        }
    } else if (t.stringId) {
        CString s;
        // An id with no string leaves the text empty.
        if (FindString(t.stringId, s)) text = s;
    } else {
        text = t.text;
    }
    char cut[80];
    CopyGbkText(text, cut, sizeof cut);
    return cut;
}

void ShowTip(HWND h, TipState* s, int tool) {
    // Mouse moves within one tool end here, so the owner is not asked for the text again on each
    // of them.
    if (tool == s->shown) return;
    // Recorded before the text is known, so a tool with an empty text also counts as shown and is
    // not asked again until the mouse leaves it.
    s->shown = tool;
    if (tool < 0) {
        ::ShowWindow(h, SW_HIDE);
        return;
    }
    // The caller must pass a valid index into tools; ToolAt gives one or -1.
    const std::string text = TipText(h, s->tools[static_cast<size_t>(tool)]);
    ::DefWindowProc(h, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    // The tip of the previous tool may still be visible, so it has to be hidden here.
    if (text.empty()) {
        ::ShowWindow(h, SW_HIDE);
        return;
    }
    ::SetWindowPos(h, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
}

LRESULT TipProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT r;
    if (FontMessage(h, msg, wParam, lParam, &r)) return r;
    TipState* s = ControlStateOf<TipState>(h);
    if (!s) return ::DefWindowProc(h, msg, wParam, lParam);
    switch (msg) {
    case TTM_ADDTOOLA:
    case TTM_UPDATETIPTEXTA: {
        const TOOLINFO* ti = reinterpret_cast<const TOOLINFO*>(lParam);
        if (!ti) return FALSE;
        Tool t;
        t.flags = ti->uFlags;
        t.hwnd = ti->hwnd;
        t.id = ti->uId;
        t.rect = ti->rect;
        t.hinst = ti->hinst;
        // LPSTR_TEXTCALLBACK and string ids are not addresses, so both are ruled out before
        // lpszText is copied as text.
        if (ti->lpszText == LPSTR_TEXTCALLBACK)
            t.callback = true;
        else if (ti->lpszText && IS_INTRESOURCE(ti->lpszText))
            t.stringId = static_cast<UINT>(reinterpret_cast<uintptr_t>(ti->lpszText));
        else if (ti->lpszText)
            t.text = ti->lpszText;
        auto same = std::find_if(s->tools.begin(), s->tools.end(),
                                 [&](const Tool& o) { return o.hwnd == t.hwnd && o.id == t.id; });
        // An update replaces where the text comes from and leaves the tool's flags and rectangle
        // as they were; an unknown tool is refused.
        if (msg == TTM_UPDATETIPTEXTA) {
            if (same == s->tools.end()) return FALSE;
            same->text = t.text;
            same->callback = t.callback;
            same->stringId = t.stringId;
            return TRUE;
        }
        // Adding a known tool again overwrites it in place, so there are no duplicates and the
        // index in shown still fits.
        if (same != s->tools.end())
            *same = t;
        else
            s->tools.push_back(t);
        return TRUE;
    }
    case TTM_DELTOOLA: {
        const TOOLINFO* ti = reinterpret_cast<const TOOLINFO*>(lParam);
        if (!ti) return 0;
        s->tools.erase(std::remove_if(s->tools.begin(), s->tools.end(),
                                      [&](const Tool& o) { return o.hwnd == ti->hwnd && o.id == ti->uId; }),
                       s->tools.end());
        // Needed after the erase, since shown may now point at another tool or past the end.
        ShowTip(h, s, -1);
        return 0;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(s->tools.size());
    case TTM_ACTIVATE:
        s->active = wParam != 0;
        if (!s->active) ShowTip(h, s, -1);
        return 0;
    case TTM_SETDELAYTIME:
        // wParam is unsigned, so this one test keeps the index within the four slots.
        if (wParam <= TTDT_INITIAL) s->delays[wParam] = static_cast<UINT>(LOWORD(lParam));
        return 0;
    case TTM_GETDELAYTIME:
        return wParam <= TTDT_INITIAL ? s->delays[wParam] : 0;
    case TTM_POP:
        ShowTip(h, s, -1);
        return 0;
    case TTM_RELAYEVENT: {
        // Headless, a tip shows at once over its tool and hides when the mouse leaves or clicks.
        const MSG* m = reinterpret_cast<const MSG*>(lParam);
        // While inactive, relayed messages are ignored; TTM_ACTIVATE has already hidden any tip.
        if (!m || !s->active) return 0;
        if (m->message == WM_MOUSEMOVE)
            ShowTip(h, s, ToolAt(s, *m));
        else if (m->message == WM_LBUTTONDOWN || m->message == WM_RBUTTONDOWN)
            ShowTip(h, s, -1);
        return 0;
    }
    default:
        return ::DefWindowProc(h, msg, wParam, lParam);
    }
}

} // namespace

namespace platform::ui::detail {

// Pairs each window class name with its procedure and background colour. The list is just built
// and returned here, with the report control classes added at the end.
std::vector<WNDCLASS> CommonControlClasses() {
    std::vector<WNDCLASS> v{ControlClass("msctls_updown32", &SpinProc, COLOR_BTNFACE),
                            ControlClass("msctls_progress32", &ProgressProc, COLOR_BTNFACE),
                            ControlClass("SCROLLBAR", &ScrollBarProc, COLOR_SCROLLBAR),
                            ControlClass("SysTabControl32", &TabProc, COLOR_BTNFACE),
                            ControlClass("tooltips_class32", &TipProc, COLOR_INFOBK)};
    for (const WNDCLASS& wc : ReportControlClasses())
        v.push_back(wc);
    return v;
}

} // namespace platform::ui::detail
