// Internal: what the control classes share. Not for use outside platform/ui.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/ctltypes.h"
#include "platform/ui/uitypes.h"
#include "platform/ui/wnd.h"

namespace platform::ui::detail {

inline DWORD StyleOf(HWND h) {
    return static_cast<DWORD>(::GetWindowLongPtr(h, GWL_STYLE));
}

// WM_COMMAND with the control's id and the code, sent to its parent.
void NotifyParent(HWND h, UINT code);
// WM_NOTIFY from the control to its parent; hdr's first fields are filled in here. The parent's
// answer.
LRESULT SendNotify(HWND h, NMHDR* hdr, UINT code);

// WM_SETFONT and WM_GETFONT, which every control answers; false for other messages.
bool FontMessage(HWND h, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);

// Asks the parent to draw an item of an owner-drawn control into hDC, a DC on the control's own
// surface; the parent's answer (TRUE when it drew).
LRESULT SendDrawItem(HWND h, HDC hDC, UINT ctlType, UINT itemID, UINT action, UINT state, const RECT& rc,
                     ULONG_PTR data);

// The classes of the list and combo boxes, and of the common controls.
std::vector<WNDCLASS> ListControlClasses();
std::vector<WNDCLASS> CommonControlClasses();
// The list view and the tree.
std::vector<WNDCLASS> ReportControlClasses();
WNDCLASS ControlClass(const char* name, WNDPROC proc, int background);

// Case-insensitive comparison of GBK texts: ASCII letters fold, other bytes compare as they are.
int CompareNoCase(const std::string& a, const std::string& b);
bool StartsWithNoCase(const std::string& text, const std::string& prefix);

} // namespace platform::ui::detail
