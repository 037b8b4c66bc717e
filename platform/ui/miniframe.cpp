/*
 * Turns the caller's styles into those of a captioned tool window and leaves the rest to
 * CFrameWnd::Create; Create is CreateEx with no extra extended style.
 */
#include "platform/ui/miniframe.h"

IMPLEMENT_DYNCREATE(CMiniFrameWnd, CFrameWnd)

CMiniFrameWnd::CMiniFrameWnd() = default;

BOOL CMiniFrameWnd::Create(LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle, const RECT& rect,
                           CWnd* pParentWnd, UINT nID) {
    return CreateEx(0, lpClassName, lpWindowName, dwStyle, rect, pParentWnd, nID);
}

BOOL CMiniFrameWnd::CreateEx(DWORD dwExStyle, LPCSTR lpClassName, LPCSTR lpWindowName, DWORD dwStyle,
                             const RECT& rect, CWnd* pParentWnd, UINT) {
    // WS_CHILD is cleared because it cannot be combined with WS_POPUP.
    const DWORD style = (dwStyle & ~DWORD(WS_CHILD)) | WS_POPUP | WS_CAPTION;
    return CFrameWnd::Create(lpClassName, lpWindowName, style, rect, pParentWnd, nullptr,
                             dwExStyle | WS_EX_TOOLWINDOW);
}
