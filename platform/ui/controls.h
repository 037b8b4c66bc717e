// The standard control classes a dialog template names: "BUTTON", "EDIT" and "STATIC".
//
// They are registered with the window tree, so CreateWindowEx and templates find them by name.
// Each keeps the state a dialog relies on: buttons their check state and whether they are the
// default push button, edits a selection and a limit, every control its font. Clicking a button
// (BM_CLICK, or a mouse click released over it) checks an automatic check box or radio button
// and sends WM_COMMAND BN_CLICKED to the parent; edits tell their parent EN_SETFOCUS and
// EN_KILLFOCUS. Other control classes come with their own files.
#pragma once

#include <vector>

#include "platform/ui/uitypes.h"

namespace platform::ui {

// The button kind of a style (BS_PUSHBUTTON ... BS_OWNERDRAW).
inline UINT ButtonKind(DWORD style) {
    return style & BS_TYPEMASK;
}

// The classes registered with the tree when it is made.
std::vector<WNDCLASS> StandardControlClasses();

// "BUTTON" for a window of that class (compared ignoring case).
bool IsWindowOfClass(HWND hWnd, const char* className);

} // namespace platform::ui
