// The clipboard, for writing: OpenClipboard, EmptyClipboard, SetClipboardData, CloseClipboard.
//
// SetClipboardData takes the global memory block: from then on it belongs to the clipboard, which
// frees it when emptied next; the caller must not free it. Only the thread that opened the
// clipboard may change it, and only while it is open. The text is kept in GBK for tests; the
// display layer copies CF_TEXT to the system clipboard when the clipboard closes.
#pragma once

#include <functional>
#include <string>

#include "platform/base/wintypes.h"

#define CF_TEXT 1
#define CF_BITMAP 2
#define CF_DIB 8
#define CF_UNICODETEXT 13

BOOL OpenClipboard(HWND hWndNewOwner);
BOOL EmptyClipboard();
// The block (now the clipboard's), or NULL when the clipboard is not open by this thread or the
// block is not a valid one (the caller keeps it then).
HANDLE SetClipboardData(UINT uFormat, HANDLE hMem);
BOOL CloseClipboard();
BOOL IsClipboardFormatAvailable(UINT format);

namespace platform::ui {

// The whole block of a format as the clipboard holds it (every byte, NULs included); empty when
// it holds none.
std::string ClipboardBytes(UINT format);
// The block the clipboard owns for a format, or NULL.
HANDLE ClipboardBlock(UINT format);
// Called (on the closing thread) each time the clipboard closes after a change.
void SetClipboardChangedHandler(std::function<void()> handler);

} // namespace platform::ui
