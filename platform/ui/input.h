// Mouse capture, the caret, cursors and system metrics.
//
// Capture: while a window holds it, every mouse message (but the wheel, which goes to the focus)
// posted as input is sent to that window instead, with the point in its client coordinates,
// packed as signed 16-bit values (GET_X_LPARAM). The window losing capture gets
// WM_CAPTURECHANGED with the new holder.
//
// Caret: one per thread, owned by a window. It is made hidden; HideCaret and ShowCaret nest
// (two hides need two shows), and BeginPaint hides it until EndPaint. It is never drawn into the
// window's surface: the display draws it over the window from CurrentCaret().
//
// Cursors: headless, a cursor is the id it was loaded by (a standard IDC_* id, or a resource id
// and the bundle it came from); SetCursor records it. The wait cursor counts nested requests
// (CWaitCursor, BeginWaitCursor) and puts the earlier cursor back when the last one ends.
#pragma once

#include <string>

#include "platform/base/geometry.h"
#include "platform/ui/rcscript.h"
#include "platform/ui/uitypes.h"

HWND SetCapture(HWND hWnd);
BOOL ReleaseCapture();
HWND GetCapture();

BOOL CreateCaret(HWND hWnd, HBITMAP hBitmap, int nWidth, int nHeight);
BOOL DestroyCaret();
BOOL HideCaret(HWND hWnd);
BOOL ShowCaret(HWND hWnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(LPPOINT lpPoint);

HCURSOR LoadCursor(HINSTANCE hInstance, LPCSTR lpCursorName);
HCURSOR SetCursor(HCURSOR hCursor);
HCURSOR GetCursor();

// SM_CXSCREEN, SM_CYSCREEN, SM_CXBORDER, SM_CYBORDER (1 pixel).
int GetSystemMetrics(int nIndex);

// Shows the wait cursor for as long as it lives.
class CWaitCursor {
public:
    CWaitCursor();
    ~CWaitCursor();
    CWaitCursor(const CWaitCursor&) = delete;
    CWaitCursor& operator=(const CWaitCursor&) = delete;
    // Shows the wait cursor again after something (a message box) changed the cursor.
    void Restore();
};

namespace platform::ui {

struct CaretInfo {
    HWND owner = nullptr; // NULL: the thread has no caret
    POINT pos{};          // client coordinates of the owner
    SIZE size{};
    int hideCount = 0; // visible when 0
    bool visible() const { return owner && hideCount == 0; }
};
// The calling thread's caret.
CaretInfo CurrentCaret();

// The id a cursor was loaded by (ResId::Number(32514) for IDC_WAIT), and whether it came from a
// resource bundle rather than the standard set. An empty id for NULL.
ResId CursorId(HCURSOR hCursor, bool* fromResource = nullptr);
// A resource cursor's file (a Linux path) and the hot spot its script gives; false for a
// standard cursor or NULL.
bool CursorFile(HCURSOR hCursor, std::string* path, POINT* hotSpot = nullptr);

// The wait cursor, counted per thread: +1 begins, -1 ends, 0 shows it again (Restore).
void DoWaitCursor(int nCode);

} // namespace platform::ui

namespace platform::ui::detail {

// BeginPaint and EndPaint of a window: the thread's caret is hidden meanwhile when it is the
// window's.
void HideCaretForPaint(HWND hWnd);
void ShowCaretAfterPaint(HWND hWnd);

} // namespace platform::ui::detail
