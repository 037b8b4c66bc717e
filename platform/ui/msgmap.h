// Message-map entries: the macros that go between BEGIN_MESSAGE_MAP and END_MESSAGE_MAP.
//
// Handlers have the class library's signatures. Member functions are named with their class,
// as in ON_COMMAND(ID_FILE_NEW, &CMainFrame::OnFileNew); the ON_WM_* entries take the standard
// handler name of the class being mapped (ON_WM_PAINT() calls OnPaint()).
//
// Each entry holds a small function (a captureless lambda) that unpacks wParam and lParam for
// the handler, so the tables stay constant data and handlers are called with their real types.
#pragma once

#include "platform/base/geometry.h"
#include "platform/ui/cmdtarget.h"

// Declarations are enough here, because the argument helpers handle these classes through pointers
// alone.
class CWnd;
class CDC;

namespace platform::ui::msgmap {

// The two lookups from raw handle to object. The argument helpers below add no null check, so what
// a handler gets for a null handle is whatever these return.
CWnd* WndFromHandle(HWND h);
CDC* DcFromHandle(HDC h);

// Converts to the CWnd-derived pointer a handler takes (CWnd*, CScrollBar* ...) for a handle.
// Window classes derive from CWnd alone, so the object is the CWnd (as the class library casts).
struct WndArg {
    HWND h;
    // T is deduced from the handler's parameter, so one helper serves CWnd* and CScrollBar* alike.
    // The cast neither checks the object's real class nor adjusts the address: CWnd must sit at
    // the start of T, and a handler may use members of T only if the object really is one.
    // Overloads of a handler that differ in the pointer type would make the deduction ambiguous.
    template <class T> operator T*() const { return reinterpret_cast<T*>(WndFromHandle(h)); }
};

// The CDC* a handler takes for a device-context handle.
struct DcArg {
    HDC h;
    // Not a template, unlike the window helper: a handler can take the context only as CDC* or as
    // something a CDC* converts to.
    operator CDC*() const { return DcFromHandle(h); }
};

// Converts to the object pointer (CMenu* ...) a handler takes for a handle.
template <class H> struct HandleArg {
    H h;
    // T comes from the handler's parameter and must offer a static FromHandle that accepts an H.
    // The name is looked up when the map is compiled, so this header needs no definition of T, but
    // the file holding the map does.
    template <class T> operator T*() const { return T::FromHandle(h); }
};

// Unpacks two signed 16-bit coordinates. The sign matters for points left of or above the origin:
// 0x0010FFF6 gives x = -10 and y = 16, where a plain LOWORD would give x = 65526.
inline CPoint PointArg(LPARAM lp) {
    return CPoint(GET_X_LPARAM(lp), GET_Y_LPARAM(lp));
}

// Turns a handler's return value into the message result. A pointer-like value such as an HBRUSH
// needs reinterpret_cast and a number needs static_cast; if constexpr drops the branch that would
// not compile for R. A handler returning void cannot go through here.
template <class R> LRESULT ToResult(R r) {
    if constexpr (std::is_pointer_v<R>)
        return reinterpret_cast<LRESULT>(r);
    else
        return static_cast<LRESULT>(r);
}

} // namespace platform::ui::msgmap

// The entry's function: suiteSelf is the object as the mapped class, suiteCall the message.
#define SUITE_MSG_THUNK(...)                                                                                 \
    +[](::CCmdTarget* suiteTarget, ::platform::ui::MsgCall& suiteCall) -> BOOL {                             \
        [[maybe_unused]] ThisClass* suiteSelf = static_cast<ThisClass*>(suiteTarget);                        \
        (void)suiteCall;                                                                                     \
        __VA_ARGS__                                                                                          \
    }

// An entry that matches on the message alone: code and both ids are zero. The body is variadic so
// that commas in it survive the macro, and it must itself return TRUE for handled or FALSE for not
// handled. The trailing comma is part of the entry, so map lines are written without separators.
#define SUITE_WM_ENTRY(msg, ...) {(msg), 0, 0, 0, SUITE_MSG_THUNK(__VA_ARGS__)},
// The window argument for messages that carry a handle in wParam, such as the focus messages. It
// expands to a temporary that converts itself when it meets the handler's parameter.
#define SUITE_WND_W                                                                                          \
    ::platform::ui::msgmap::WndArg {                                                                         \
        reinterpret_cast<HWND>(suiteCall.wParam)                                                             \
    }
// The same for messages that carry the window in lParam, such as activation, capture and
// scrolling. Taking the wrong one of the pair still compiles, because both parameters are cast
// without a check.
#define SUITE_WND_L                                                                                          \
    ::platform::ui::msgmap::WndArg {                                                                         \
        reinterpret_cast<HWND>(suiteCall.lParam)                                                             \
    }
// The device context of the erase and control-colour messages, which put it in wParam.
#define SUITE_DC_W                                                                                           \
    ::platform::ui::msgmap::DcArg {                                                                          \
        reinterpret_cast<HDC>(suiteCall.wParam)                                                              \
    }
// The semicolon is inside the macro, which is why its uses are followed directly by return TRUE
// with nothing between. It stores the handler's value as the message result; the return that
// follows separately says that the message was handled.
#define SUITE_RESULT(expr) suiteCall.result = ::platform::ui::msgmap::ToResult(expr);

// ---- Commands and notifications -------------------------------------------------------------
#define ON_COMMAND(id, memberFxn)                                                                            \
    {                                                                                                        \
        WM_COMMAND, (WORD)CN_COMMAND, (WORD)(id), (WORD)(id),                                                \
            SUITE_MSG_THUNK((suiteSelf->*(memberFxn))(); return TRUE;)                                       \
    }                                                                                                        \
    ,
// The handler gets the command id and decides the outcome itself: a zero return makes the entry
// report the command as not handled, where ON_COMMAND reports TRUE regardless. Any nonzero value
// is normalised to TRUE.
#define ON_COMMAND_EX(id, memberFxn)                                                                         \
    {                                                                                                        \
        WM_COMMAND, (WORD)CN_COMMAND, (WORD)(id), (WORD)(id),                                                \
            SUITE_MSG_THUNK(return (suiteSelf->*(memberFxn))(suiteCall.nID) ? TRUE : FALSE;)                 \
    }                                                                                                        \
    ,
// Both ends belong to the range, just as a single-id entry stores its id as first and last. The
// handler is told which id arrived, so one function can work out an index: with id 100, command
// 103 is item 3. Ids are cut to 16 bits when stored.
#define ON_COMMAND_RANGE(id, idLast, memberFxn)                                                              \
    {                                                                                                        \
        WM_COMMAND, (WORD)CN_COMMAND, (WORD)(id), (WORD)(idLast),                                            \
            SUITE_MSG_THUNK((suiteSelf->*(memberFxn))(suiteCall.nID); return TRUE;)                          \
    }                                                                                                        \
    ,
// Combines the two forms above: one handler for a range of ids, which may decline single commands
// by returning FALSE.
#define ON_COMMAND_EX_RANGE(id, idLast, memberFxn)                                                           \
    {                                                                                                        \
        WM_COMMAND, (WORD)CN_COMMAND, (WORD)(id), (WORD)(idLast),                                            \
            SUITE_MSG_THUNK(return (suiteSelf->*(memberFxn))(suiteCall.nID) ? TRUE : FALSE;)                 \
    }                                                                                                        \
    ,

// The handler runs with m_bContinueRouting cleared; calling ContinueRouting passes the update
// on to the next target of the route.
#define SUITE_UPDATE_THUNK(memberFxn)                                                                        \
    SUITE_MSG_THUNK(::CCmdUI* suiteUI = static_cast<::CCmdUI*>(suiteCall.pExtra);                            \
                    suiteUI->m_bContinueRouting = FALSE; (suiteSelf->*(memberFxn))(suiteUI);                 \
                    return suiteUI->m_bContinueRouting ? FALSE : TRUE;)
// Uses the same message as a command but a different code, so the command and update entries for
// one id can stand in the same map without being confused. A handler that leaves the routing flag
// cleared yields TRUE, which ends the route; one that sets it again yields FALSE.
#define ON_UPDATE_COMMAND_UI(id, memberFxn)                                                                  \
    {WM_COMMAND, (WORD)CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(id), SUITE_UPDATE_THUNK(memberFxn)},
// The thunk passes only the CCmdUI, not the id, so a handler shared by several items has to tell
// them apart through that object.
#define ON_UPDATE_COMMAND_UI_RANGE(id, idLast, memberFxn)                                                    \
    {WM_COMMAND, (WORD)CN_UPDATE_COMMAND_UI, (WORD)(id), (WORD)(idLast), SUITE_UPDATE_THUNK(memberFxn)},

// Control notifications through WM_COMMAND: void handler().
#define ON_CONTROL(code, id, memberFxn)                                                                      \
    {                                                                                                        \
        WM_COMMAND, (WORD)(code), (WORD)(id), (WORD)(id),                                                    \
            SUITE_MSG_THUNK((suiteSelf->*(memberFxn))(); return TRUE;)                                       \
    }                                                                                                        \
    ,
// Serves a row of like controls with one handler. The code must match as well as the id, so two
// notifications from the same controls need two entries; the handler learns the id but not the
// code.
#define ON_CONTROL_RANGE(code, id, idLast, memberFxn)                                                        \
    {                                                                                                        \
        WM_COMMAND, (WORD)(code), (WORD)(id), (WORD)(idLast),                                                \
            SUITE_MSG_THUNK((suiteSelf->*(memberFxn))(suiteCall.nID); return TRUE;)                          \
    }                                                                                                        \
    ,
// The shorthands from here on only fix the code. In Win32 BN_CLICKED is 0, the same high word of
// wParam that a menu command has, so a click and a menu command with the same id look alike at
// that level.
#define ON_BN_CLICKED(id, memberFxn) ON_CONTROL(BN_CLICKED, id, memberFxn)
// In Win32 an ordinary push button sends this only if it has the BS_NOTIFY style.
#define ON_BN_DOUBLECLICKED(id, memberFxn) ON_CONTROL(BN_DOUBLECLICKED, id, memberFxn)
// In Win32 this also arrives when a program sets the text with SetWindowText, so a handler that
// rewrites its own control needs a guard against re-entry.
#define ON_EN_CHANGE(id, memberFxn) ON_CONTROL(EN_CHANGE, id, memberFxn)
// In Win32 this comes before the new text is drawn, and EN_CHANGE after it, so it is the place to
// resize a control to fit its text.
#define ON_EN_UPDATE(id, memberFxn) ON_CONTROL(EN_UPDATE, id, memberFxn)
#define ON_EN_SETFOCUS(id, memberFxn) ON_CONTROL(EN_SETFOCUS, id, memberFxn)
// Arrives when focus is already moving on. Showing a message box from here shifts the focus again
// and can set off further focus notifications.
#define ON_EN_KILLFOCUS(id, memberFxn) ON_CONTROL(EN_KILLFOCUS, id, memberFxn)
// In Win32 the edit part still holds the old text at this point, so a handler should read the
// chosen list item rather than the window text.
#define ON_CBN_SELCHANGE(id, memberFxn) ON_CONTROL(CBN_SELCHANGE, id, memberFxn)
#define ON_CBN_DBLCLK(id, memberFxn) ON_CONTROL(CBN_DBLCLK, id, memberFxn)
#define ON_CBN_SETFOCUS(id, memberFxn) ON_CONTROL(CBN_SETFOCUS, id, memberFxn)
#define ON_CBN_KILLFOCUS(id, memberFxn) ON_CONTROL(CBN_KILLFOCUS, id, memberFxn)
// Follows typing in the edit part; in Win32 a choice from the list sends CBN_SELCHANGE instead, so
// a handler that tracks the value needs both entries.
#define ON_CBN_EDITCHANGE(id, memberFxn) ON_CONTROL(CBN_EDITCHANGE, id, memberFxn)
#define ON_CBN_EDITUPDATE(id, memberFxn) ON_CONTROL(CBN_EDITUPDATE, id, memberFxn)
#define ON_CBN_DROPDOWN(id, memberFxn) ON_CONTROL(CBN_DROPDOWN, id, memberFxn)
// In Win32 the order of this and CBN_SELCHANGE is not fixed, so neither handler should count on
// the other having run.
#define ON_CBN_CLOSEUP(id, memberFxn) ON_CONTROL(CBN_CLOSEUP, id, memberFxn)
// Tells that the user accepted a choice, whereas CBN_SELCHANGE also comes while the arrow keys
// move through an open list.
#define ON_CBN_SELENDOK(id, memberFxn) ON_CONTROL(CBN_SELENDOK, id, memberFxn)
// The counterpart for a list left without accepting: a handler that previewed the selection can
// undo it here.
#define ON_CBN_SELENDCANCEL(id, memberFxn) ON_CONTROL(CBN_SELENDCANCEL, id, memberFxn)
// In Win32 a list box sends its notifications only with the LBS_NOTIFY style; without it this
// entry stays quiet.
#define ON_LBN_SELCHANGE(id, memberFxn) ON_CONTROL(LBN_SELCHANGE, id, memberFxn)
#define ON_LBN_DBLCLK(id, memberFxn) ON_CONTROL(LBN_DBLCLK, id, memberFxn)
// In Win32 a static control reports clicks only with the SS_NOTIFY style.
#define ON_STN_CLICKED(id, memberFxn) ON_CONTROL(STN_CLICKED, id, memberFxn)

// WM_NOTIFY: void handler(NMHDR*, LRESULT*); the _EX and _RANGE forms also take the id.
#define SUITE_NOTIFY_ARGS ::AFX_NOTIFY* suiteNotify = static_cast<::AFX_NOTIFY*>(suiteCall.pExtra);
// SUITE_NOTIFY_ARGS takes no arguments. It expands to a whole declaration with its semicolon, so
// the parenthesis after it begins the handler call as a second statement. Notification codes are
// often negative and are stored in 16 bits: -2 becomes 65534. The handler answers through pResult;
// the thunk leaves suiteCall.result alone. pExtra must point to an AFX_NOTIFY, since the cast
// checks nothing.
#define ON_NOTIFY(code, id, memberFxn)                                                                       \
    {                                                                                                        \
        WM_NOTIFY, (WORD)(int)(code), (WORD)(id), (WORD)(id),                                                \
            SUITE_MSG_THUNK(                                                                                 \
                SUITE_NOTIFY_ARGS(suiteSelf->*(memberFxn))(suiteNotify->pNMHDR, suiteNotify->pResult);       \
                return TRUE;)                                                                                \
    }                                                                                                        \
    ,
// The handler gets the id as its first argument, ahead of the header and result pointers. That id
// comes from the call, not from the NMHDR.
#define ON_NOTIFY_RANGE(code, id, idLast, memberFxn)                                                         \
    {                                                                                                        \
        WM_NOTIFY, (WORD)(int)(code), (WORD)(id), (WORD)(idLast),                                            \
            SUITE_MSG_THUNK(SUITE_NOTIFY_ARGS(suiteSelf->*(memberFxn))(suiteCall.nID, suiteNotify->pNMHDR,   \
                                                                       suiteNotify->pResult);                \
                            return TRUE;)                                                                    \
    }                                                                                                        \
    ,
// The handler's return value says only whether the notification was handled. The reply to the
// control still goes through pResult, so returning TRUE does not set the message result.
#define ON_NOTIFY_EX(code, id, memberFxn)                                                                    \
    {                                                                                                        \
        WM_NOTIFY, (WORD)(int)(code), (WORD)(id), (WORD)(id),                                                \
            SUITE_MSG_THUNK(SUITE_NOTIFY_ARGS return (suiteSelf->*(memberFxn))(                              \
                                suiteCall.nID, suiteNotify->pNMHDR, suiteNotify->pResult)                    \
                                ? TRUE                                                                       \
                                : FALSE;)                                                                    \
    }                                                                                                        \
    ,

// Reflected to the control that sent them: ON_NOTIFY_REFLECT void handler(NMHDR*, LRESULT*),
// ON_CONTROL_REFLECT void handler(). A reflected message the control handles does not reach the
// parent; the _EX forms return FALSE to let the parent have it too.
#define ON_NOTIFY_REFLECT(code, memberFxn)                                                                   \
    {                                                                                                        \
        WM_REFLECT_BASE + WM_NOTIFY, (WORD)(int)(code), 0, 0,                                                \
            SUITE_MSG_THUNK(                                                                                 \
                SUITE_NOTIFY_ARGS(suiteSelf->*(memberFxn))(suiteNotify->pNMHDR, suiteNotify->pResult);       \
                return TRUE;)                                                                                \
    }                                                                                                        \
    ,
// Returning FALSE marks the notification as not handled here. The ids stay zero and none is
// passed, because the control is itself the target; the code alone picks the entry.
#define ON_NOTIFY_REFLECT_EX(code, memberFxn)                                                                \
    {                                                                                                        \
        WM_REFLECT_BASE + WM_NOTIFY, (WORD)(int)(code), 0, 0,                                                \
            SUITE_MSG_THUNK(SUITE_NOTIFY_ARGS return (suiteSelf->*(memberFxn))(suiteNotify->pNMHDR,          \
                                                                               suiteNotify->pResult)         \
                                ? TRUE                                                                       \
                                : FALSE;)                                                                    \
    }                                                                                                        \
    ,
// WM_REFLECT_BASE moves the message number away from plain WM_COMMAND. A control that also has
// children of its own can therefore map their notifications with ON_CONTROL without catching its
// own reflected ones.
#define ON_CONTROL_REFLECT(code, memberFxn)                                                                  \
    {                                                                                                        \
        WM_REFLECT_BASE + WM_COMMAND, (WORD)(code), 0, 0,                                                    \
            SUITE_MSG_THUNK((suiteSelf->*(memberFxn))(); return TRUE;)                                       \
    }                                                                                                        \
    ,
// Unlike the plain form, the handler must return a value that converts to a condition; a void
// handler does not compile here.
#define ON_CONTROL_REFLECT_EX(code, memberFxn)                                                               \
    {                                                                                                        \
        WM_REFLECT_BASE + WM_COMMAND, (WORD)(code), 0, 0,                                                    \
            SUITE_MSG_THUNK(return (suiteSelf->*(memberFxn))() ? TRUE : FALSE;)                              \
    }                                                                                                        \
    ,
// HBRUSH CtlColor(CDC*, UINT nCtlColor); a null brush lets the parent colour the control.
#define ON_WM_CTLCOLOR_REFLECT()                                                                             \
    {                                                                                                        \
        WM_REFLECT_BASE + WM_CTLCOLOR, 0, 0, 0,                                                              \
            SUITE_MSG_THUNK(                                                                                 \
                SUITE_RESULT(suiteSelf->CtlColor(SUITE_DC_W, (UINT)suiteCall.nCode)) return TRUE;)           \
    }                                                                                                        \
    ,
// Calls DrawItem, without the On prefix of the parent's handler and without an id, since the
// control draws itself. The result is set to TRUE here because the handler returns nothing.
#define ON_WM_DRAWITEM_REFLECT()                                                                             \
    {                                                                                                        \
        WM_REFLECT_BASE + WM_DRAWITEM, 0, 0, 0,                                                              \
            SUITE_MSG_THUNK(suiteSelf->DrawItem(reinterpret_cast<LPDRAWITEMSTRUCT>(suiteCall.lParam));       \
                            suiteCall.result = TRUE; return TRUE;)                                           \
    }                                                                                                        \
    ,
// The handler fills in the sizes through the pointer it is given, so the structure must still be
// the sender's own and not a copy.
#define ON_WM_MEASUREITEM_REFLECT()                                                                          \
    {                                                                                                        \
        WM_REFLECT_BASE + WM_MEASUREITEM, 0, 0, 0,                                                           \
            SUITE_MSG_THUNK(suiteSelf->MeasureItem(reinterpret_cast<LPMEASUREITEMSTRUCT>(suiteCall.lParam)); \
                            suiteCall.result = TRUE; return TRUE;)                                           \
    }                                                                                                        \
    ,

// ---- Any message ----------------------------------------------------------------------------
// LRESULT handler(WPARAM, LPARAM).
#define ON_MESSAGE(message, memberFxn)                                                                       \
    SUITE_WM_ENTRY(message,                                                                                  \
                   SUITE_RESULT((suiteSelf->*(memberFxn))(suiteCall.wParam, suiteCall.lParam)) return TRUE;)
// Thread messages (no window) in a CWinThread's map: void handler(WPARAM, LPARAM).
#define ON_THREAD_MESSAGE(message, memberFxn)                                                                \
    SUITE_WM_ENTRY(message, (suiteSelf->*(memberFxn))(suiteCall.wParam, suiteCall.lParam); return TRUE;)

// ---- Standard window messages ---------------------------------------------------------------
#define ON_WM_CREATE()                                                                                       \
    SUITE_WM_ENTRY(WM_CREATE, SUITE_RESULT(suiteSelf->OnCreate(                                              \
                                  reinterpret_cast<LPCREATESTRUCT>(suiteCall.lParam))) return TRUE;)
// The handler's BOOL becomes the message result, and in Win32 a FALSE here makes window creation
// fail. OnCreate has another convention: there -1 stops the creation and 0 lets it go on.
#define ON_WM_NCCREATE()                                                                                     \
    SUITE_WM_ENTRY(WM_NCCREATE, SUITE_RESULT(suiteSelf->OnNcCreate(                                          \
                                    reinterpret_cast<LPCREATESTRUCT>(suiteCall.lParam))) return TRUE;)
// The handler takes no arguments and the result is left untouched, as in the other entries here
// whose handlers return nothing.
#define ON_WM_DESTROY() SUITE_WM_ENTRY(WM_DESTROY, suiteSelf->OnDestroy(); return TRUE;)
// In Win32 this is the last message a window receives, after its children are gone, so a handler
// that frees the object must touch no member afterwards.
#define ON_WM_NCDESTROY() SUITE_WM_ENTRY(WM_NCDESTROY, suiteSelf->OnNcDestroy(); return TRUE;)
// No device context is passed. The handler has to obtain one with BeginPaint or a class that wraps
// it; in Win32 that also validates the window, and without it WM_PAINT keeps coming.
#define ON_WM_PAINT() SUITE_WM_ENTRY(WM_PAINT, suiteSelf->OnPaint(); return TRUE;)
// Drops wParam, which in Win32 holds the update region, so a handler gets no hint of which part of
// the frame needs drawing.
#define ON_WM_NCPAINT() SUITE_WM_ENTRY(WM_NCPAINT, suiteSelf->OnNcPaint(); return TRUE;)
// A request, not a fact: since the entry reports it as handled, the window goes away only if the
// handler destroys it or calls its base.
#define ON_WM_CLOSE() SUITE_WM_ENTRY(WM_CLOSE, suiteSelf->OnClose(); return TRUE;)
// Gives a window the chance to drop a drag or a mouse capture, for instance when a dialog is about
// to take over.
#define ON_WM_CANCELMODE() SUITE_WM_ENTRY(WM_CANCELMODE, suiteSelf->OnCancelMode(); return TRUE;)
// Width and height are read unsigned, as a client area cannot be negative. wParam tells how the
// size came about; a minimised window reports 0 by 0, so a handler that divides by the size must
// check for it.
#define ON_WM_SIZE()                                                                                         \
    SUITE_WM_ENTRY(WM_SIZE, suiteSelf->OnSize((UINT)suiteCall.wParam, LOWORD(suiteCall.lParam),              \
                                              HIWORD(suiteCall.lParam));                                     \
                   return TRUE;)
// Positions are signed, unlike sizes: x = -8 travels as 0xFFF8, which LOWORD reads as 65528 and
// the cast to short turns back into -8.
#define ON_WM_MOVE()                                                                                         \
    SUITE_WM_ENTRY(WM_MOVE,                                                                                  \
                   suiteSelf->OnMove((short)LOWORD(suiteCall.lParam), (short)HIWORD(suiteCall.lParam));      \
                   return TRUE;)
// Passes the whole of wParam as UINT_PTR, so an id made from a pointer is not cut short. A window
// with several timers gets them through this one entry and must tell them apart by id.
#define ON_WM_TIMER() SUITE_WM_ENTRY(WM_TIMER, suiteSelf->OnTimer((UINT_PTR)suiteCall.wParam); return TRUE;)
// The second argument is the reason for the change; in Win32 it is 0 when the cause is a direct
// ShowWindow call.
#define ON_WM_SHOWWINDOW()                                                                                   \
    SUITE_WM_ENTRY(WM_SHOWWINDOW, suiteSelf->OnShowWindow((BOOL)suiteCall.wParam, (UINT)suiteCall.lParam);   \
                   return TRUE;)
// Arrives after the state has changed, so the handler reacts to it but cannot refuse it.
#define ON_WM_ENABLE() SUITE_WM_ENTRY(WM_ENABLE, suiteSelf->OnEnable((BOOL)suiteCall.wParam); return TRUE;)
// wParam holds two values: the low word is the kind of activation and the high word is nonzero for
// a minimised window. The other window comes in lParam, not in wParam as with the focus messages,
// and may be on neither side of this program when focus crosses applications.
#define ON_WM_ACTIVATE()                                                                                     \
    SUITE_WM_ENTRY(WM_ACTIVATE, suiteSelf->OnActivate(LOWORD(suiteCall.wParam), SUITE_WND_L,                 \
                                                      (BOOL)HIWORD(suiteCall.wParam));                       \
                   return TRUE;)
// The handler gets the top-level window, the hit-test code and the mouse message. Its return value
// is the result, which decides both whether the window is activated and whether the click is
// passed on.
#define ON_WM_MOUSEACTIVATE()                                                                                \
    SUITE_WM_ENTRY(WM_MOUSEACTIVATE,                                                                         \
                   SUITE_RESULT(suiteSelf->OnMouseActivate(SUITE_WND_W, LOWORD(suiteCall.lParam),            \
                                                           HIWORD(suiteCall.lParam))) return TRUE;)
// The argument is the window that loses the focus, not the one that receives this message. Its
// handle can be null when no window had the focus.
#define ON_WM_SETFOCUS() SUITE_WM_ENTRY(WM_SETFOCUS, suiteSelf->OnSetFocus(SUITE_WND_W); return TRUE;)
// Here the argument is the window that gains the focus, again possibly a null handle.
#define ON_WM_KILLFOCUS() SUITE_WM_ENTRY(WM_KILLFOCUS, suiteSelf->OnKillFocus(SUITE_WND_W); return TRUE;)
// lParam names the window that takes the capture. A drag should be ended here too, since the
// capture can be lost without a button-up message.
#define ON_WM_CAPTURECHANGED()                                                                               \
    SUITE_WM_ENTRY(WM_CAPTURECHANGED, suiteSelf->OnCaptureChanged(SUITE_WND_L); return TRUE;)
// The handler's BOOL is the result: nonzero says that the background has been erased. A control
// that paints its whole area itself can return TRUE without drawing, which avoids flicker.
#define ON_WM_ERASEBKGND()                                                                                   \
    SUITE_WM_ENTRY(WM_ERASEBKGND, SUITE_RESULT(suiteSelf->OnEraseBkgnd(SUITE_DC_W)) return TRUE;)
// The first argument is the sending window. In Win32 the data block is valid only while the
// message is being handled, so a handler that needs it later must copy it.
#define ON_WM_COPYDATA()                                                                                     \
    SUITE_WM_ENTRY(WM_COPYDATA,                                                                              \
                   SUITE_RESULT(suiteSelf->OnCopyData(                                                       \
                       SUITE_WND_W, reinterpret_cast<PCOPYDATASTRUCT>(suiteCall.lParam))) return TRUE;)
// The hit-test code is sign-extended before it becomes a UINT. HTERROR is -2 and travels as
// 0xFFFE; through short it becomes 0xFFFFFFFE, which equals (UINT)HTERROR, while a plain LOWORD
// would give 65534 and never match. The high word, the mouse message, needs no sign.
#define ON_WM_SETCURSOR()                                                                                    \
    SUITE_WM_ENTRY(WM_SETCURSOR,                                                                             \
                   SUITE_RESULT(suiteSelf->OnSetCursor(SUITE_WND_W, (UINT)(short)LOWORD(suiteCall.lParam),   \
                                                       HIWORD(suiteCall.lParam))) return TRUE;)
// In Win32 the point is in screen coordinates, unlike that of the button messages, so it must be
// converted before it is compared with the client area.
#define ON_WM_NCHITTEST()                                                                                    \
    SUITE_WM_ENTRY(WM_NCHITTEST, SUITE_RESULT(suiteSelf->OnNcHitTest(                                        \
                                     ::platform::ui::msgmap::PointArg(suiteCall.lParam))) return TRUE;)
// The result is a set of DLGC_ flags that tells the dialog which keys the control wants for
// itself.
#define ON_WM_GETDLGCODE() SUITE_WM_ENTRY(WM_GETDLGCODE, SUITE_RESULT(suiteSelf->OnGetDlgCode()) return TRUE;)
// The limits are changed in place through the pointer. In Win32 this can arrive before
// WM_NCCREATE, so a handler should not rely on anything set up during creation.
#define ON_WM_GETMINMAXINFO()                                                                                \
    SUITE_WM_ENTRY(WM_GETMINMAXINFO,                                                                         \
                   suiteSelf->OnGetMinMaxInfo(reinterpret_cast<LPMINMAXINFO>(suiteCall.lParam));             \
                   return TRUE;)
// Sent before the change, so the handler can still alter it by editing the structure. Fields whose
// SWP_NO flag is set carry no meaning.
#define ON_WM_WINDOWPOSCHANGING()                                                                            \
    SUITE_WM_ENTRY(WM_WINDOWPOSCHANGING,                                                                     \
                   suiteSelf->OnWindowPosChanging(reinterpret_cast<LPWINDOWPOS>(suiteCall.lParam));          \
                   return TRUE;)
// The change is done, so the structure is for reading only. In Win32 WM_SIZE and WM_MOVE are
// produced by the default handling of this message; a handler that does not call its base loses
// them.
#define ON_WM_WINDOWPOSCHANGED()                                                                             \
    SUITE_WM_ENTRY(WM_WINDOWPOSCHANGED,                                                                      \
                   suiteSelf->OnWindowPosChanged(reinterpret_cast<LPWINDOWPOS>(suiteCall.lParam));           \
                   return TRUE;)
// wParam is passed whole. Win32 uses its low four bits internally, so a handler must mask before
// comparing: 0xF012 & 0xFFF0 is 0xF010, SC_MOVE.
#define ON_WM_SYSCOMMAND()                                                                                   \
    SUITE_WM_ENTRY(WM_SYSCOMMAND, suiteSelf->OnSysCommand((UINT)suiteCall.wParam, suiteCall.lParam);         \
                   return TRUE;)
// The window is the one clicked, which may be a child, and the point is in screen coordinates. A
// menu asked for by keyboard has lParam -1; sign extension turns that into the point (-1, -1),
// which a handler must check for and replace with a place of its own.
#define ON_WM_CONTEXTMENU()                                                                                  \
    SUITE_WM_ENTRY(WM_CONTEXTMENU, suiteSelf->OnContextMenu(                                                 \
                                       SUITE_WND_W, ::platform::ui::msgmap::PointArg(suiteCall.lParam));     \
                   return TRUE;)
// Hands over only the low word of wParam, the event. lParam stays raw because its meaning depends
// on that event: a child's handle on creation, a packed point on a click.
#define ON_WM_PARENTNOTIFY()                                                                                 \
    SUITE_WM_ENTRY(WM_PARENTNOTIFY, suiteSelf->OnParentNotify(LOWORD(suiteCall.wParam), suiteCall.lParam);   \
                   return TRUE;)
// The helper turns the HMENU into the handler's menu class through FromHandle. The low word of
// lParam is the position of the popup in its parent and the high word is nonzero for the window
// menu. This is the moment to enable or check items, just before they are seen.
#define ON_WM_INITMENUPOPUP()                                                                                \
    SUITE_WM_ENTRY(WM_INITMENUPOPUP,                                                                         \
                   suiteSelf->OnInitMenuPopup(                                                               \
                       ::platform::ui::msgmap::HandleArg<HMENU>{reinterpret_cast<HMENU>(suiteCall.wParam)},  \
                       LOWORD(suiteCall.lParam), (BOOL)HIWORD(suiteCall.lParam));                            \
                   return TRUE;)

// Mouse: void handler(UINT nFlags, CPoint point) in client coordinates.
#define SUITE_MOUSE_ENTRY(msg, fn)                                                                           \
    SUITE_WM_ENTRY(                                                                                          \
        msg, suiteSelf->fn((UINT)suiteCall.wParam, ::platform::ui::msgmap::PointArg(suiteCall.lParam));      \
        return TRUE;)
// In Win32 this can arrive without any real movement, so a handler that reacts to motion should
// compare with the last point.
#define ON_WM_MOUSEMOVE() SUITE_MOUSE_ENTRY(WM_MOUSEMOVE, OnMouseMove)
// A handler that starts a drag usually captures the mouse here; without capture the button-up
// message goes to whichever window lies under the pointer.
#define ON_WM_LBUTTONDOWN() SUITE_MOUSE_ENTRY(WM_LBUTTONDOWN, OnLButtonDown)
// While the mouse is captured the point may lie outside the window and be negative, which the
// signed unpacking preserves.
#define ON_WM_LBUTTONUP() SUITE_MOUSE_ENTRY(WM_LBUTTONUP, OnLButtonUp)
// In Win32 this needs a window class with CS_DBLCLKS, and it replaces the second button-down. The
// sequence is down, up, double click, up, so the single-click handler has already run once.
#define ON_WM_LBUTTONDBLCLK() SUITE_MOUSE_ENTRY(WM_LBUTTONDBLCLK, OnLButtonDblClk)
#define ON_WM_RBUTTONDOWN() SUITE_MOUSE_ENTRY(WM_RBUTTONDOWN, OnRButtonDown)
// In Win32 the default handling of this message is what produces WM_CONTEXTMENU, so a handler that
// does not call its base suppresses the context menu.
#define ON_WM_RBUTTONUP() SUITE_MOUSE_ENTRY(WM_RBUTTONUP, OnRButtonUp)
#define ON_WM_RBUTTONDBLCLK() SUITE_MOUSE_ENTRY(WM_RBUTTONDBLCLK, OnRButtonDblClk)
#define ON_WM_MBUTTONDOWN() SUITE_MOUSE_ENTRY(WM_MBUTTONDOWN, OnMButtonDown)
#define ON_WM_MBUTTONUP() SUITE_MOUSE_ENTRY(WM_MBUTTONUP, OnMButtonUp)
#define ON_WM_MBUTTONDBLCLK() SUITE_MOUSE_ENTRY(WM_MBUTTONDBLCLK, OnMButtonDblClk)
// BOOL OnMouseWheel(UINT nFlags, short zDelta, CPoint pt), pt in screen coordinates.
#define ON_WM_MOUSEWHEEL()                                                                                   \
    SUITE_WM_ENTRY(WM_MOUSEWHEEL, SUITE_RESULT(suiteSelf->OnMouseWheel(                                      \
                                      LOWORD(suiteCall.wParam), (short)HIWORD(suiteCall.wParam),             \
                                      ::platform::ui::msgmap::PointArg(suiteCall.lParam))) return TRUE;)

// Keyboard: void handler(UINT nChar, UINT nRepCnt, UINT nFlags).
#define SUITE_KEY_ENTRY(msg, fn)                                                                             \
    SUITE_WM_ENTRY(                                                                                          \
        msg, suiteSelf->fn((UINT)suiteCall.wParam, LOWORD(suiteCall.lParam), HIWORD(suiteCall.lParam));      \
        return TRUE;)
// nChar is a virtual-key code here. The low word of lParam is the repeat count and the high word
// holds the flags, so bit 30 of lParam becomes bit 14 of nFlags: 0x40000001 gives a count of 1 and
// flags 0x4000, meaning the key was already down.
#define ON_WM_KEYDOWN() SUITE_KEY_ENTRY(WM_KEYDOWN, OnKeyDown)
#define ON_WM_KEYUP() SUITE_KEY_ENTRY(WM_KEYUP, OnKeyUp)
// The same unpacking, but nChar is now a character code, already shaped by Shift and the keyboard
// layout. Compare it with characters, not with VK_ constants.
#define ON_WM_CHAR() SUITE_KEY_ENTRY(WM_CHAR, OnChar)
// Carries an accent key that waits for the next letter; the combined character then arrives
// through WM_CHAR.
#define ON_WM_DEADCHAR() SUITE_KEY_ENTRY(WM_DEADCHAR, OnDeadChar)
// Keys pressed with Alt, and F10, come here instead of through WM_KEYDOWN. The entry reports them
// as handled, so a handler must call its base for the keys it does not use, or system shortcuts
// such as Alt+F4 are lost.
#define ON_WM_SYSKEYDOWN() SUITE_KEY_ENTRY(WM_SYSKEYDOWN, OnSysKeyDown)
#define ON_WM_SYSKEYUP() SUITE_KEY_ENTRY(WM_SYSKEYUP, OnSysKeyUp)
// The character of an Alt combination, which Win32's default handling uses for menu mnemonics;
// unused ones should go on to the base.
#define ON_WM_SYSCHAR() SUITE_KEY_ENTRY(WM_SYSCHAR, OnSysChar)

// Scrolling: void handler(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar).
#define ON_WM_HSCROLL()                                                                                      \
    SUITE_WM_ENTRY(WM_HSCROLL,                                                                               \
                   suiteSelf->OnHScroll(LOWORD(suiteCall.wParam), HIWORD(suiteCall.wParam), SUITE_WND_L);    \
                   return TRUE;)
// The position is only 16 bits wide: a thumb at 70000 arrives as 4464, so longer ranges must ask
// the scroll bar for its position. lParam is a null handle when the window's own bar is scrolled,
// so a handler shared with scroll bar controls must tell the two cases apart by the pointer.
#define ON_WM_VSCROLL()                                                                                      \
    SUITE_WM_ENTRY(WM_VSCROLL,                                                                               \
                   suiteSelf->OnVScroll(LOWORD(suiteCall.wParam), HIWORD(suiteCall.wParam), SUITE_WND_L);    \
                   return TRUE;)

// HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor), for every WM_CTLCOLOR* message.
#define ON_WM_CTLCOLOR()                                                                                     \
    SUITE_WM_ENTRY(WM_CTLCOLOR, SUITE_RESULT(suiteSelf->OnCtlColor(SUITE_DC_W, SUITE_WND_L,                  \
                                                                   (UINT)suiteCall.nCode)) return TRUE;)
// void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT), void OnMeasureItem(int, LPMEASUREITEMSTRUCT).
#define ON_WM_DRAWITEM()                                                                                     \
    SUITE_WM_ENTRY(WM_DRAWITEM, suiteSelf->OnDrawItem((int)suiteCall.wParam,                                 \
                                                      reinterpret_cast<LPDRAWITEMSTRUCT>(suiteCall.lParam)); \
                   suiteCall.result = TRUE; return TRUE;)
// The control id comes from wParam and, in Win32, is 0 for a menu. The handler writes the sizes
// into the structure, and TRUE is stored as the result because it returns nothing itself.
#define ON_WM_MEASUREITEM()                                                                                  \
    SUITE_WM_ENTRY(WM_MEASUREITEM,                                                                           \
                   suiteSelf->OnMeasureItem((int)suiteCall.wParam,                                           \
                                            reinterpret_cast<LPMEASUREITEMSTRUCT>(suiteCall.lParam));        \
                   suiteCall.result = TRUE; return TRUE;)
