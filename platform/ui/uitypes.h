// Message numbers, window styles, flags and the plain records of the window layer.
#pragma once

#include "platform/base/wintypes.h"

// Window procedures and callbacks.
typedef LRESULT (*WNDPROC)(HWND, UINT, WPARAM, LPARAM);
typedef void (*TIMERPROC)(HWND, UINT, UINT_PTR, DWORD);

// Signed client coordinates packed in a mouse message's lParam.
#define GET_X_LPARAM(lp) ((int)(short)LOWORD(lp))
// The cast through short keeps the sign: a high word of 0xFFF6 gives -10, where HIWORD alone gives
// 65526. Negative values are normal while a captured mouse is above or left of the window.
#define GET_Y_LPARAM(lp) ((int)(short)HIWORD(lp))
// The result is signed: a high word of 0xFF88 gives -120, one notch back towards the user.
#define GET_WHEEL_DELTA_WPARAM(wp) ((short)HIWORD(wp))
// The MK_ flags share wParam with the wheel distance, so they must be cut out before they are
// compared.
#define GET_KEYSTATE_WPARAM(wp) (LOWORD(wp))
// One notch of the wheel. Fine wheels may send less at a time, so a receiver adds the amounts up:
// three messages of 40 make one step.
#define WHEEL_DELTA 120

// ---- Messages -------------------------------------------------------------------------------
#define WM_NULL 0x0000
// Numeric order is not sending order: Windows sends WM_NCCREATE (0x0081) before this message, and
// WM_NCDESTROY (0x0082) after WM_DESTROY (0x0002).
#define WM_CREATE 0x0001
#define WM_DESTROY 0x0002
#define WM_MOVE 0x0003
#define WM_SIZE 0x0005
#define WM_ACTIVATE 0x0006
#define WM_SETFOCUS 0x0007
#define WM_KILLFOCUS 0x0008
#define WM_ENABLE 0x000A
#define WM_SETREDRAW 0x000B
#define WM_SETTEXT 0x000C
#define WM_GETTEXT 0x000D
#define WM_GETTEXTLENGTH 0x000E
// Windows produces this from the invalid area, not from a stored queue entry. A handler that does
// not validate the area, normally through BeginPaint, gets it again and again.
#define WM_PAINT 0x000F
#define WM_CLOSE 0x0010
#define WM_QUERYENDSESSION 0x0011
// This ends the message loop by making GetMessage return 0, so window procedures do not normally
// see it.
#define WM_QUIT 0x0012
#define WM_ERASEBKGND 0x0014
#define WM_SYSCOLORCHANGE 0x0015
#define WM_SHOWWINDOW 0x0018
#define WM_CTLCOLOR 0x0019 // message-map key shared by the WM_CTLCOLOR* messages
#define WM_SETTINGCHANGE 0x001A
#define WM_ACTIVATEAPP 0x001C
#define WM_CANCELMODE 0x001F
#define WM_SETCURSOR 0x0020
#define WM_MOUSEACTIVATE 0x0021
#define WM_GETMINMAXINFO 0x0024
#define WM_NEXTDLGCTL 0x0028
#define WM_DRAWITEM 0x002B
#define WM_MEASUREITEM 0x002C
#define WM_DELETEITEM 0x002D
#define WM_SETFONT 0x0030
#define WM_GETFONT 0x0031
#define WM_WINDOWPOSCHANGING 0x0046
#define WM_WINDOWPOSCHANGED 0x0047
#define WM_COPYDATA 0x004A
#define WM_NOTIFY 0x004E
#define WM_CONTEXTMENU 0x007B
#define WM_STYLECHANGED 0x007D
#define WM_GETICON 0x007F
#define WM_SETICON 0x0080
#define WM_NCCREATE 0x0081
#define WM_NCDESTROY 0x0082
#define WM_NCCALCSIZE 0x0083
#define WM_NCHITTEST 0x0084
#define WM_NCPAINT 0x0085
#define WM_NCACTIVATE 0x0086
#define WM_GETDLGCODE 0x0087
#define WM_NCMOUSEMOVE 0x00A0
#define WM_NCLBUTTONDOWN 0x00A1
#define WM_NCLBUTTONUP 0x00A2
// The range up to WM_KEYLAST is inclusive and serves as a filter. The first bound equals
// WM_KEYDOWN, so the two cannot both be case labels in one switch.
#define WM_KEYFIRST 0x0100
#define WM_KEYDOWN 0x0100
#define WM_KEYUP 0x0101
#define WM_CHAR 0x0102
#define WM_DEADCHAR 0x0103
// Each system key message is its plain partner plus 4: WM_KEYDOWN 0x0100 becomes 0x0104, and
// WM_DEADCHAR 0x0103 becomes 0x0107.
#define WM_SYSKEYDOWN 0x0104
#define WM_SYSKEYUP 0x0105
#define WM_SYSCHAR 0x0106
#define WM_SYSDEADCHAR 0x0107
#define WM_KEYLAST 0x0108
#define WM_IME_STARTCOMPOSITION 0x010D
#define WM_IME_ENDCOMPOSITION 0x010E
#define WM_IME_COMPOSITION 0x010F
#define WM_INITDIALOG 0x0110
// The low word of wParam is the command or control id and the high word the notification code.
// lParam is the control's handle, and null for a menu or accelerator.
#define WM_COMMAND 0x0111
#define WM_SYSCOMMAND 0x0112
#define WM_TIMER 0x0113
#define WM_HSCROLL 0x0114
#define WM_VSCROLL 0x0115
#define WM_INITMENU 0x0116
#define WM_INITMENUPOPUP 0x0117
#define WM_MENUSELECT 0x011F
#define WM_ENTERIDLE 0x0121
// These seven numbers must stay consecutive, because the colour kind is found by subtraction:
// 0x0138 - 0x0132 = 6, which is CTLCOLOR_STATIC.
#define WM_CTLCOLORMSGBOX 0x0132
#define WM_CTLCOLOREDIT 0x0133
#define WM_CTLCOLORLISTBOX 0x0134
#define WM_CTLCOLORBTN 0x0135
#define WM_CTLCOLORDLG 0x0136
#define WM_CTLCOLORSCROLLBAR 0x0137
#define WM_CTLCOLORSTATIC 0x0138
#define WM_MOUSEFIRST 0x0200
#define WM_MOUSEMOVE 0x0200
// The button messages go in threes, down, up and double click: adding 3 to a left button message
// gives the right one (0x0201 to 0x0204), and adding 3 again the middle one.
#define WM_LBUTTONDOWN 0x0201
#define WM_LBUTTONUP 0x0202
// Sent in place of the second button-down, and only to windows whose class has CS_DBLCLKS.
#define WM_LBUTTONDBLCLK 0x0203
#define WM_RBUTTONDOWN 0x0204
#define WM_RBUTTONUP 0x0205
#define WM_RBUTTONDBLCLK 0x0206
#define WM_MBUTTONDOWN 0x0207
#define WM_MBUTTONUP 0x0208
#define WM_MBUTTONDBLCLK 0x0209
#define WM_MOUSEWHEEL 0x020A
// The upper bound takes in the wheel, so a mouse filter of 0x0200 to 0x020A stops just short of
// WM_PARENTNOTIFY.
#define WM_MOUSELAST 0x020A
#define WM_PARENTNOTIFY 0x0210
#define WM_ENTERMENULOOP 0x0211
#define WM_EXITMENULOOP 0x0212
#define WM_CAPTURECHANGED 0x0215
#define WM_MOVING 0x0216
#define WM_MDICREATE 0x0220
#define WM_MDIDESTROY 0x0221
#define WM_MDIACTIVATE 0x0222
#define WM_MDIGETACTIVE 0x0229
#define WM_ENTERSIZEMOVE 0x0231
#define WM_EXITSIZEMOVE 0x0232
#define WM_DROPFILES 0x0233
#define WM_IME_CHAR 0x0286
#define WM_MOUSEHOVER 0x02A1
#define WM_MOUSELEAVE 0x02A3
#define WM_CUT 0x0300
#define WM_COPY 0x0301
#define WM_PASTE 0x0302
#define WM_CLEAR 0x0303
#define WM_UNDO 0x0304
// Listed out of numeric order: 0x0053 is not one of the clipboard messages around 0x0300.
#define WM_HELP 0x0053
// Numbers from here to 0x7FFF belong to each window class, so the same value can mean different
// things to two controls. DM_GETDEFID, for one, is this very number.
#define WM_USER 0x0400
#define WM_APP 0x8000

// Messages of the class-library layer.
#define WM_SIZEPARENT 0x0361
// This group lies between WM_UNDO and WM_USER, so it does not collide with the numbers above or
// with those a control counts from WM_USER.
#define WM_SETMESSAGESTRING 0x0362
#define WM_IDLEUPDATECMDUI 0x0363
#define WM_INITIALUPDATE 0x0364
#define WM_COMMANDHELP 0x0365
#define WM_HELPHITTEST 0x0366
#define WM_EXITHELPMODE 0x0367
#define WM_RECALCPARENT 0x0368
#define WM_KICKIDLE 0x036A
#define WM_QUERYCENTERWND 0x036B
// WM_COMMAND reflects as 0xBC00 + 0x0111 = 0xBD11. Messages below WM_USER fit under 0xC000, where
// Windows' registered messages begin; higher ones would run into them.
#define WM_REFLECT_BASE 0xBC00 // a reflected message is WM_REFLECT_BASE + the message

// WM_SIZE types.
#define SIZE_RESTORED 0
#define SIZE_MINIMIZED 1
#define SIZE_MAXIMIZED 2

// WM_ACTIVATE states.
#define WA_INACTIVE 0
// The state is the low word of wParam. The high word tells whether the window is minimised, so
// comparing the whole wParam can miss a match.
#define WA_ACTIVE 1
#define WA_CLICKACTIVE 2

// WM_MOUSEACTIVATE results.
#define MA_ACTIVATE 1
#define MA_ACTIVATEANDEAT 2
// The "eat" results drop the mouse click that caused the activation; the other two let it through.
#define MA_NOACTIVATE 3
#define MA_NOACTIVATEANDEAT 4

// WM_NCHITTEST results.
#define HTERROR (-2)
// Hit-test results are signed, and this one asks Windows to try the windows beneath in the same
// thread. Storing it as unsigned would break comparisons.
#define HTTRANSPARENT (-1)
#define HTNOWHERE 0
#define HTCLIENT 1
#define HTCAPTION 2
#define HTMINBUTTON 8
#define HTMAXBUTTON 9
#define HTBORDER 18
#define HTCLOSE 20

// Mouse key flags (wParam of mouse messages).
#define MK_LBUTTON 0x0001
#define MK_RBUTTON 0x0002
#define MK_SHIFT 0x0004
// The bits combine: a left drag with Shift and Ctrl held is 0x0001 + 0x0004 + 0x0008 = 0x000D, so
// test with & and not with ==.
#define MK_CONTROL 0x0008
#define MK_MBUTTON 0x0010

// WM_SYSCOMMAND codes.
#define SC_SIZE 0xF000
// Windows uses the low four bits of the command internally, so mask before comparing: 0xF012 &
// 0xFFF0 gives 0xF010, a move.
#define SC_MOVE 0xF010
#define SC_MINIMIZE 0xF020
#define SC_MAXIMIZE 0xF030
#define SC_CLOSE 0xF060
#define SC_RESTORE 0xF120
#define SC_KEYMENU 0xF100

// Scroll codes.
#define SB_HORZ 0
// These four name a scroll bar, while the codes below name an action. The numbers overlap (SB_VERT
// and SB_LINEDOWN are both 1), so the two sets must not be mixed.
#define SB_VERT 1
#define SB_CTL 2
#define SB_BOTH 3
#define SB_LINEUP 0
// The horizontal names repeat the vertical values, so one switch can serve both bars but cannot
// list both names.
#define SB_LINELEFT 0
#define SB_LINEDOWN 1
#define SB_LINERIGHT 1
#define SB_PAGEUP 2
#define SB_PAGELEFT 2
#define SB_PAGEDOWN 3
#define SB_PAGERIGHT 3
#define SB_THUMBPOSITION 4
// Sent repeatedly during a drag, with SB_THUMBPOSITION at its end. The position in the message has
// only 16 bits, so longer ranges must be read from the scroll bar itself.
#define SB_THUMBTRACK 5
#define SB_TOP 6
#define SB_LEFT 6
#define SB_BOTTOM 7
#define SB_RIGHT 7
#define SB_ENDSCROLL 8

// WM_CTLCOLOR kinds (message - WM_CTLCOLORMSGBOX).
#define CTLCOLOR_MSGBOX 0
#define CTLCOLOR_EDIT 1
#define CTLCOLOR_LISTBOX 2
#define CTLCOLOR_BTN 3
#define CTLCOLOR_DLG 4
#define CTLCOLOR_SCROLLBAR 5
#define CTLCOLOR_STATIC 6

// Notification codes of WM_NOTIFY.
#define NM_FIRST 0U
// The base is unsigned, so counting down wraps: 0 - 2 is 0xFFFFFFFE. Codes must be kept and
// compared as UINT.
#define NM_CLICK (NM_FIRST - 2)
#define NM_DBLCLK (NM_FIRST - 3)
#define NM_RETURN (NM_FIRST - 4)
#define NM_RCLICK (NM_FIRST - 5)
#define NM_SETFOCUS (NM_FIRST - 7)
#define NM_KILLFOCUS (NM_FIRST - 8)
#define NM_CUSTOMDRAW (NM_FIRST - 12)

// ---- Window styles --------------------------------------------------------------------------
#define WS_OVERLAPPED 0x00000000
#define WS_POPUP 0x80000000
// For a child window the menu argument of CreateWindowEx carries the control id instead, which is
// how CToolBarCtrl::Create passes nID.
#define WS_CHILD 0x40000000
#define WS_MINIMIZE 0x20000000
#define WS_VISIBLE 0x10000000
#define WS_DISABLED 0x08000000
#define WS_CLIPSIBLINGS 0x04000000
#define WS_CLIPCHILDREN 0x02000000
#define WS_MAXIMIZE 0x01000000
// This is WS_BORDER and WS_DLGFRAME together (0x00800000 + 0x00400000). A plain & is nonzero for a
// mere border, so compare the masked value with WS_CAPTION.
#define WS_CAPTION 0x00C00000
#define WS_BORDER 0x00800000
#define WS_DLGFRAME 0x00400000
#define WS_VSCROLL 0x00200000
#define WS_HSCROLL 0x00100000
#define WS_SYSMENU 0x00080000
#define WS_THICKFRAME 0x00040000
#define WS_GROUP 0x00020000
#define WS_TABSTOP 0x00010000
// This bit is also WS_GROUP, and the next one is also WS_TABSTOP. Which is meant depends on
// whether the window is a control or a framed window.
#define WS_MINIMIZEBOX 0x00020000
#define WS_MAXIMIZEBOX 0x00010000
#define WS_TILED WS_OVERLAPPED
#define WS_ICONIC WS_MINIMIZE
#define WS_SIZEBOX WS_THICKFRAME
// The parts add up to 0x00CF0000.
#define WS_OVERLAPPEDWINDOW                                                                                  \
    (WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX)
#define WS_POPUPWINDOW (WS_POPUP | WS_BORDER | WS_SYSMENU)
#define WS_CHILDWINDOW WS_CHILD

#define WS_EX_DLGMODALFRAME 0x00000001
#define WS_EX_NOPARENTNOTIFY 0x00000004
#define WS_EX_TOPMOST 0x00000008
#define WS_EX_ACCEPTFILES 0x00000010
#define WS_EX_TRANSPARENT 0x00000020
#define WS_EX_TOOLWINDOW 0x00000080
#define WS_EX_WINDOWEDGE 0x00000100
#define WS_EX_CLIENTEDGE 0x00000200
#define WS_EX_CONTEXTHELP 0x00000400
#define WS_EX_STATICEDGE 0x00020000
#define WS_EX_APPWINDOW 0x00040000
// Extended styles live in a word of their own, so the same bit differs there: 0x00010000 is
// WS_TABSTOP in the ordinary style.
#define WS_EX_CONTROLPARENT 0x00010000
#define WS_EX_NOACTIVATE 0x08000000

// Class styles.
#define CS_VREDRAW 0x0001
// Without the two redraw styles a resize invalidates only the newly uncovered strip, which leaves
// centred or stretched content stale.
#define CS_HREDRAW 0x0002
#define CS_DBLCLKS 0x0008
#define CS_OWNDC 0x0020
#define CS_CLASSDC 0x0040
#define CS_PARENTDC 0x0080
#define CS_NOCLOSE 0x0200
#define CS_SAVEBITS 0x0800
#define CS_GLOBALCLASS 0x4000

// Default position and size for CreateWindowEx.
#define CW_USEDEFAULT ((int)0x80000000)

// ---- ShowWindow, SetWindowPos, GetWindow ----------------------------------------------------
#define SW_HIDE 0
#define SW_SHOWNORMAL 1
#define SW_NORMAL 1
#define SW_SHOWMINIMIZED 2
#define SW_SHOWMAXIMIZED 3
#define SW_MAXIMIZE 3
#define SW_SHOWNOACTIVATE 4
#define SW_SHOW 5
#define SW_MINIMIZE 6
#define SW_SHOWMINNOACTIVE 7
#define SW_SHOWNA 8
#define SW_RESTORE 9
#define SW_SHOWDEFAULT 10

// WM_SHOWWINDOW status.
#define SW_PARENTCLOSING 1
// These reuse the numbers of show commands, but arrive in lParam of WM_SHOWWINDOW, where 0 means a
// direct ShowWindow call.
#define SW_PARENTOPENING 3

// Most flags switch something off, so passing 0 moves, sizes, restacks and activates. To refresh
// only the frame, combine 0x0001, 0x0002, 0x0004, 0x0010 and 0x0020 to 0x0037.
#define SWP_NOSIZE 0x0001
#define SWP_NOMOVE 0x0002
#define SWP_NOZORDER 0x0004
#define SWP_NOREDRAW 0x0008
#define SWP_NOACTIVATE 0x0010
#define SWP_FRAMECHANGED 0x0020
#define SWP_SHOWWINDOW 0x0040
#define SWP_HIDEWINDOW 0x0080
#define SWP_NOCOPYBITS 0x0100
#define SWP_NOOWNERZORDER 0x0200
#define SWP_NOSENDCHANGING 0x0400

// These are markers, not windows. HWND_TOP equals a null handle, so it has its meaning only as the
// insert-after argument.
#define HWND_TOP ((HWND)0)
#define HWND_BOTTOM ((HWND)1)
#define HWND_TOPMOST ((HWND)-1)
#define HWND_NOTOPMOST ((HWND)-2)
// This one is given as a parent at creation, while HWND_BROADCAST is a target for sending; neither
// is a place in the stacking order.
#define HWND_MESSAGE ((HWND)-3)
#define HWND_BROADCAST ((HWND)0xffff)

#define GW_HWNDFIRST 0
#define GW_HWNDLAST 1
#define GW_HWNDNEXT 2
#define GW_HWNDPREV 3
#define GW_OWNER 4
#define GW_CHILD 5

// Negative indexes select the window's built-in fields. Offsets from 0 up address the extra bytes
// that the class asked for in cbWndExtra.
#define GWL_WNDPROC (-4)
#define GWL_HINSTANCE (-6)
#define GWL_HWNDPARENT (-8)
#define GWL_STYLE (-16)
#define GWL_EXSTYLE (-20)
#define GWL_USERDATA (-21)
#define GWL_ID (-12)
#define GWLP_WNDPROC GWL_WNDPROC
#define GWLP_USERDATA GWL_USERDATA
#define GWLP_ID GWL_ID

// RedrawWindow flags.
#define RDW_INVALIDATE 0x0001
#define RDW_INTERNALPAINT 0x0002
#define RDW_ERASE 0x0004
// Validating is the opposite of RDW_INVALIDATE; the other "NO" flags likewise undo their partners,
// so a call should not name both of a pair.
#define RDW_VALIDATE 0x0008
#define RDW_NOINTERNALPAINT 0x0010
#define RDW_NOERASE 0x0020
#define RDW_NOCHILDREN 0x0040
#define RDW_ALLCHILDREN 0x0080
#define RDW_UPDATENOW 0x0100
#define RDW_ERASENOW 0x0200
#define RDW_FRAME 0x0400
#define RDW_NOFRAME 0x0800

// ---- Message retrieval ----------------------------------------------------------------------
#define PM_NOREMOVE 0x0000
// Even with this flag a WM_PAINT stays pending until its area is validated, so a loop that waits
// for an empty queue may not end.
#define PM_REMOVE 0x0001
#define PM_NOYIELD 0x0002

// GetQueueStatus flags.
#define QS_KEY 0x0001
#define QS_MOUSEMOVE 0x0002
#define QS_MOUSEBUTTON 0x0004
#define QS_POSTMESSAGE 0x0008
#define QS_TIMER 0x0010
#define QS_PAINT 0x0020
#define QS_SENDMESSAGE 0x0040
#define QS_HOTKEY 0x0080
#define QS_MOUSE (QS_MOUSEMOVE | QS_MOUSEBUTTON)
#define QS_INPUT (QS_MOUSE | QS_KEY)
#define QS_ALLEVENTS (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY)
// The whole set is 0x00FF. It differs from QS_ALLEVENTS (0x00BF) just by QS_SENDMESSAGE, the
// messages sent from other threads.
#define QS_ALLINPUT (QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY | QS_SENDMESSAGE)

// SendMessageTimeout flags.
#define SMTO_NORMAL 0x0000
#define SMTO_BLOCK 0x0001
#define SMTO_ABORTIFHUNG 0x0002
#define SMTO_NOTIMEOUTIFNOTHUNG 0x0008

// ---- Virtual keys ---------------------------------------------------------------------------
#define VK_LBUTTON 0x01
#define VK_RBUTTON 0x02
#define VK_CANCEL 0x03
#define VK_MBUTTON 0x04
#define VK_BACK 0x08
#define VK_TAB 0x09
#define VK_CLEAR 0x0C
#define VK_RETURN 0x0D
#define VK_SHIFT 0x10
#define VK_CONTROL 0x11
// This is the Alt key. Pressed with another key it brings WM_SYSKEYDOWN and not WM_KEYDOWN.
#define VK_MENU 0x12
#define VK_PAUSE 0x13
#define VK_CAPITAL 0x14
#define VK_ESCAPE 0x1B
#define VK_SPACE 0x20
#define VK_PRIOR 0x21
#define VK_NEXT 0x22
#define VK_END 0x23
#define VK_HOME 0x24
#define VK_LEFT 0x25
#define VK_UP 0x26
#define VK_RIGHT 0x27
#define VK_DOWN 0x28
#define VK_SNAPSHOT 0x2C
#define VK_INSERT 0x2D
#define VK_DELETE 0x2E
#define VK_HELP 0x2F
// The digits are consecutive, so the key minus this value is the digit: 0x65 gives 5. Main-row
// digits and letters need no names, as their codes are the ASCII characters '0' to '9' and 'A' to
// 'Z'.
#define VK_NUMPAD0 0x60
#define VK_NUMPAD9 0x69
#define VK_MULTIPLY 0x6A
#define VK_ADD 0x6B
#define VK_SEPARATOR 0x6C
#define VK_SUBTRACT 0x6D
#define VK_DECIMAL 0x6E
#define VK_DIVIDE 0x6F
// Function key n is VK_F1 + n - 1, so F10 is 0x70 + 9 = 0x79.
#define VK_F1 0x70
#define VK_F2 0x71
#define VK_F3 0x72
#define VK_F4 0x73
#define VK_F5 0x74
#define VK_F6 0x75
#define VK_F7 0x76
#define VK_F8 0x77
#define VK_F9 0x78
#define VK_F10 0x79
#define VK_F11 0x7A
#define VK_F12 0x7B
#define VK_NUMLOCK 0x90
#define VK_SCROLL 0x91
// Key messages carry the general VK_SHIFT, VK_CONTROL or VK_MENU; the sided codes serve key-state
// queries.
#define VK_LSHIFT 0xA0
#define VK_RSHIFT 0xA1
#define VK_LCONTROL 0xA2
#define VK_RCONTROL 0xA3
#define VK_LMENU 0xA4
#define VK_RMENU 0xA5
// The character on a numbered OEM key depends on the keyboard layout, so text should come from
// WM_CHAR.
#define VK_OEM_1 0xBA
#define VK_OEM_PLUS 0xBB
#define VK_OEM_COMMA 0xBC
#define VK_OEM_MINUS 0xBD
#define VK_OEM_PERIOD 0xBE
#define VK_OEM_2 0xBF
#define VK_OEM_3 0xC0
#define VK_OEM_4 0xDB
#define VK_OEM_5 0xDC
#define VK_OEM_6 0xDD
#define VK_OEM_7 0xDE

// ---- Dialog and message-box results ---------------------------------------------------------
#define IDOK 1
// Escape and a dialog's close box also arrive as this id. Results start at 1 because a message box
// returns 0 on failure.
#define IDCANCEL 2
#define IDABORT 3
#define IDRETRY 4
#define IDIGNORE 5
#define IDYES 6
#define IDNO 7
#define IDCLOSE 8
#define IDHELP 9
#define IDTRYAGAIN 10
#define IDCONTINUE 11

// System colour indexes (GetSysColor; a class brush may be an index + 1).
#define COLOR_SCROLLBAR 0
// The + 1 in a class brush keeps index 0, COLOR_SCROLLBAR, distinct from a null brush, which means
// no background erasing.
#define COLOR_BACKGROUND 1
#define COLOR_ACTIVECAPTION 2
#define COLOR_INACTIVECAPTION 3
#define COLOR_MENU 4
#define COLOR_WINDOW 5
#define COLOR_WINDOWFRAME 6
#define COLOR_MENUTEXT 7
#define COLOR_WINDOWTEXT 8
#define COLOR_CAPTIONTEXT 9
#define COLOR_ACTIVEBORDER 10
#define COLOR_INACTIVEBORDER 11
#define COLOR_APPWORKSPACE 12
#define COLOR_HIGHLIGHT 13
#define COLOR_HIGHLIGHTTEXT 14
#define COLOR_BTNFACE 15
#define COLOR_BTNSHADOW 16
#define COLOR_GRAYTEXT 17
#define COLOR_BTNTEXT 18
#define COLOR_INACTIVECAPTIONTEXT 19
#define COLOR_BTNHIGHLIGHT 20
#define COLOR_3DDKSHADOW 21
#define COLOR_3DLIGHT 22
#define COLOR_INFOTEXT 23
#define COLOR_INFOBK 24
#define COLOR_3DFACE COLOR_BTNFACE
#define COLOR_3DSHADOW COLOR_BTNSHADOW
#define COLOR_3DHIGHLIGHT COLOR_BTNHIGHLIGHT

// ---- Records --------------------------------------------------------------------------------
typedef struct tagMSG {
    // Null for a message posted to the thread, which dispatching does not bring to any window
    // procedure.
    HWND hwnd;
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    DWORD time;
    // In screen coordinates, unlike the client coordinates in lParam of most mouse messages.
    POINT pt;
} MSG, *LPMSG;

// The fields run in the reverse order of CreateWindowEx's arguments, so height precedes width and
// y precedes x. Fill them by name; a positional initialiser easily swaps them.
typedef struct tagCREATESTRUCTA {
    LPVOID lpCreateParams;
    HINSTANCE hInstance;
    HMENU hMenu;
    HWND hwndParent;
    int cy;
    int cx;
    int y;
    int x;
    // Signed, so a WS_POPUP window gives a negative number; test bits rather than comparing sizes.
    LONG style;
    LPCSTR lpszName;
    LPCSTR lpszClass;
    DWORD dwExStyle;
} CREATESTRUCTA, CREATESTRUCT, *LPCREATESTRUCT;

// Start from a zeroed record, as RegisterToolbarClass does, so that fields left out are null or 0
// and not stray values.
typedef struct tagWNDCLASSA {
    UINT style;
    WNDPROC lpfnWndProc;
    int cbClsExtra;
    int cbWndExtra;
    HINSTANCE hInstance;
    HICON hIcon;
    HCURSOR hCursor;
    HBRUSH hbrBackground;
    LPCSTR lpszMenuName;
    LPCSTR lpszClassName;
} WNDCLASSA, WNDCLASS, *LPWNDCLASS;

typedef struct tagPAINTSTRUCT {
    HDC hdc;
    // Nonzero means that WM_ERASEBKGND did not erase the background and the painter has to.
    BOOL fErase;
    RECT rcPaint;
    BOOL fRestore;
    BOOL fIncUpdate;
    BYTE rgbReserved[32];
} PAINTSTRUCT, *LPPAINTSTRUCT;

// Read flags first: x and y mean nothing under SWP_NOMOVE, nor cx and cy under SWP_NOSIZE. Changes
// made during WM_WINDOWPOSCHANGING take effect.
typedef struct tagWINDOWPOS {
    HWND hwnd;
    HWND hwndInsertAfter;
    int x;
    int y;
    int cx;
    int cy;
    UINT flags;
} WINDOWPOS, *LPWINDOWPOS;

// Windows fills in defaults before sending WM_GETMINMAXINFO, so a handler changes just the limits
// it cares about.
typedef struct tagMINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
} MINMAXINFO, *LPMINMAXINFO;

typedef struct tagMEASUREITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    // The width and height are the answer, written by the owner; the other fields tell it which
    // item is asked about.
    UINT itemWidth;
    UINT itemHeight;
    ULONG_PTR itemData;
} MEASUREITEMSTRUCT, *LPMEASUREITEMSTRUCT;

typedef struct tagWINDOWPLACEMENT {
    // The caller sets this to the size of the record before the Windows calls that use it.
    UINT length;
    UINT flags;
    UINT showCmd;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
} WINDOWPLACEMENT, *LPWINDOWPLACEMENT;

// ---- Control notification codes (WM_COMMAND high word) ---------------------------------------
#define BN_CLICKED 0
// Codes are unique only within one kind of control: 1 is also CBN_SELCHANGE, LBN_SELCHANGE and
// STN_DBLCLK. Identify the control before reading the code.
#define BN_PAINT 1
#define BN_DOUBLECLICKED 5
#define BN_SETFOCUS 6
#define BN_KILLFOCUS 7
#define EN_SETFOCUS 0x0100
#define EN_KILLFOCUS 0x0200
#define EN_CHANGE 0x0300
#define EN_UPDATE 0x0400
#define EN_MAXTEXT 0x0501
#define CBN_SELCHANGE 1
#define CBN_DBLCLK 2
#define CBN_SETFOCUS 3
#define CBN_KILLFOCUS 4
#define CBN_EDITCHANGE 5
#define CBN_EDITUPDATE 6
#define CBN_DROPDOWN 7
#define CBN_CLOSEUP 8
#define CBN_SELENDOK 9
#define CBN_SELENDCANCEL 10
#define LBN_SELCHANGE 1
#define LBN_DBLCLK 2
#define LBN_SELCANCEL 3
#define LBN_SETFOCUS 4
#define LBN_KILLFOCUS 5
#define STN_CLICKED 0
#define STN_DBLCLK 1

// Button messages used by command-user-interface updates.
#define BM_GETCHECK 0x00F0
#define BM_SETCHECK 0x00F1
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define BST_INDETERMINATE 2

// ---- Dialogs and their controls -------------------------------------------------------------
// Dialog styles.
#define DS_ABSALIGN 0x0001
#define DS_SYSMODAL 0x0002
#define DS_LOCALEDIT 0x0020
// This style changes the template's layout: font data follows the title, and a reader that ignores
// the bit loses its place.
#define DS_SETFONT 0x0040
#define DS_MODALFRAME 0x0080
#define DS_NOIDLEMSG 0x0100
#define DS_SETFOREGROUND 0x0200
#define DS_3DLOOK 0x0004
#define DS_FIXEDSYS 0x0008
#define DS_NOFAILCREATE 0x0010
#define DS_CONTROL 0x0400
#define DS_CENTER 0x0800
#define DS_CENTERMOUSE 0x1000
#define DS_CONTEXTHELP 0x2000

// Button styles (the low four bits are the kind).
#define BS_PUSHBUTTON 0x00000000
#define BS_DEFPUSHBUTTON 0x00000001
#define BS_CHECKBOX 0x00000002
#define BS_AUTOCHECKBOX 0x00000003
#define BS_RADIOBUTTON 0x00000004
#define BS_3STATE 0x00000005
#define BS_AUTO3STATE 0x00000006
#define BS_GROUPBOX 0x00000007
#define BS_USERBUTTON 0x00000008
#define BS_AUTORADIOBUTTON 0x00000009
#define BS_OWNERDRAW 0x0000000B
// The kind is a number, not a set of flags: BS_AUTOCHECKBOX (3) contains the bit of BS_CHECKBOX
// (2). Compare style & 0x0F with the kind.
#define BS_TYPEMASK 0x0000000F
#define BS_LEFTTEXT 0x00000020
#define BS_BITMAP 0x00000080

// Edit styles.
#define ES_LEFT 0x0000
#define ES_CENTER 0x0001
#define ES_RIGHT 0x0002
#define ES_MULTILINE 0x0004
#define ES_UPPERCASE 0x0008
#define ES_LOWERCASE 0x0010
#define ES_PASSWORD 0x0020
#define ES_AUTOVSCROLL 0x0040
#define ES_AUTOHSCROLL 0x0080
#define ES_NOHIDESEL 0x0100
#define ES_READONLY 0x0800
#define ES_WANTRETURN 0x1000
#define ES_NUMBER 0x2000

// Static styles.
#define SS_LEFT 0x0000
#define SS_CENTER 0x0001
#define SS_RIGHT 0x0002
// Static kinds are numbers as well: 3 is an icon, not centred plus right-aligned.
#define SS_ICON 0x0003
#define SS_OWNERDRAW 0x000D
#define SS_BITMAP 0x000E
#define SS_NOTIFY 0x0100
#define SS_CENTERIMAGE 0x0200

// Button messages.
#define BM_GETSTATE 0x00F2
#define BM_SETSTATE 0x00F3
#define BM_SETSTYLE 0x00F4
#define BM_CLICK 0x00F5
// BM_GETSTATE returns this along with the check state in the low two bits: checked, pushed and
// focused is 1 + 4 + 8 = 0x000D, so mask with 0x0003 to get the check alone.
#define BST_PUSHED 0x0004
#define BST_FOCUS 0x0008

// Edit messages.
#define EM_GETSEL 0x00B0
// A range of 0 to -1 selects all the text.
#define EM_SETSEL 0x00B1
#define EM_LIMITTEXT 0x00C5
#define EM_SETLIMITTEXT EM_LIMITTEXT
#define EM_SETREADONLY 0x00CF
#define EM_GETLIMITTEXT 0x00D5

// Selection messages of list and combo boxes (their controls answer them).
#define CB_GETCURSEL 0x0147
#define CB_SETCURSEL 0x014E
#define LB_SETCURSEL 0x0186
#define LB_GETCURSEL 0x0188
// Setting the selection to -1 clears it and returns this same value, so there it does not prove a
// failure.
#define CB_ERR (-1)
#define LB_ERR (-1)

// Dialog messages and WM_GETDLGCODE answers.
#define DM_GETDEFID (WM_USER + 0)
#define DM_SETDEFID (WM_USER + 1)
// Goes in the high word of the DM_GETDEFID answer, with the id in the low word: id 1 answers
// 0x534B0001.
#define DC_HASDEFID 0x534B
#define DLGC_WANTARROWS 0x0001
#define DLGC_WANTTAB 0x0002
#define DLGC_WANTALLKEYS 0x0004
// The same bit as DLGC_WANTALLKEYS, so an answer cannot tell the two apart.
#define DLGC_WANTMESSAGE 0x0004
#define DLGC_HASSETSEL 0x0008
#define DLGC_DEFPUSHBUTTON 0x0010
#define DLGC_UNDEFPUSHBUTTON 0x0020
#define DLGC_RADIOBUTTON 0x0040
#define DLGC_WANTCHARS 0x0080
#define DLGC_STATIC 0x0100
#define DLGC_BUTTON 0x2000

// The dialog window class.
#define WC_DIALOG "#32770"

// Standard cursors (LoadCursor(NULL, IDC_*)).
#define IDC_ARROW ((LPCSTR)((ULONG_PTR)32512))
// These are resource numbers dressed as string pointers. Values below 0x10000 mark them as
// numbers, and reading them as text would fault.
#define IDC_IBEAM ((LPCSTR)((ULONG_PTR)32513))
#define IDC_WAIT ((LPCSTR)((ULONG_PTR)32514))
#define IDC_CROSS ((LPCSTR)((ULONG_PTR)32515))
#define IDC_UPARROW ((LPCSTR)((ULONG_PTR)32516))
#define IDC_SIZENWSE ((LPCSTR)((ULONG_PTR)32642))
#define IDC_SIZENESW ((LPCSTR)((ULONG_PTR)32643))
#define IDC_SIZEWE ((LPCSTR)((ULONG_PTR)32644))
#define IDC_SIZENS ((LPCSTR)((ULONG_PTR)32645))
#define IDC_SIZEALL ((LPCSTR)((ULONG_PTR)32646))
#define IDC_NO ((LPCSTR)((ULONG_PTR)32648))
#define IDC_HAND ((LPCSTR)((ULONG_PTR)32649))
#define IDC_APPSTARTING ((LPCSTR)((ULONG_PTR)32650))

// System metrics of the fixed headless screen.
#define SM_CXSCREEN 0
// These are indexes passed to GetSystemMetrics, not sizes in pixels.
#define SM_CYSCREEN 1
#define SM_CXBORDER 5
#define SM_CYBORDER 6
// Menu bar buttons and the maximised screen area (the controller window places itself by them).
#define SM_CXMENUSIZE 54
#define SM_CYMENUSIZE 55
#define SM_CXMAXIMIZED 61
#define SM_CYMAXIMIZED 62
