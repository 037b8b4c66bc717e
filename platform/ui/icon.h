// Icons: loaded from the resource scripts' ICON entries (an image file), and a window's icon,
// set and read with WM_SETICON / WM_GETICON. The display shows a top-level window's big icon
// as the window's icon, which the desktop uses for the minimised window.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

#define ICON_SMALL 0
#define ICON_BIG 1
#ifndef WM_QUERYDRAGICON
#define WM_QUERYDRAGICON 0x0037
#endif

// A resource icon of the bundle hInstance, or (NULL) of the first bundle of the search that has
// it; NULL when there is none. The handle stays valid for the life of the process.
HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName);

namespace platform::ui {

// The image file of a loaded icon (a Linux path); false for a handle that is not one.
bool IconFile(HICON hIcon, std::string* path);
// The icon WM_SETICON gave the window (ICON_BIG or ICON_SMALL), NULL when none; without a
// message, for the display.
HICON WindowIcon(HWND hWnd, int kind = ICON_BIG);

} // namespace platform::ui

namespace platform::ui::detail {

// DefWindowProc's WM_SETICON (the previous icon) and WM_GETICON.
LRESULT SetWindowIconDefault(HWND hWnd, WPARAM kind, HICON hIcon);

} // namespace platform::ui::detail
