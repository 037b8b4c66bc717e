// Internal: the hooks through which the window functions reach other programs'
// windows (platform/ui/otherprograms.h). Not for use outside platform/ui.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/ui/ipcframe.h"

class CWnd;

namespace platform::ui::detail {

// A top-level window of this program changed (made, destroyed, text, place, visibility or a
// property): the registry is brought up to date by the socket thread.
void NoteTopLevelChange();
// A top-level window of this program was brought to the top of its band: it goes above the
// windows of every other program too.
void NoteTopLevelRaised(uint32_t handle);
// Whether the message may change what the registry holds of a window.
bool ChangesRegistry(UINT message);
// The registry entry of a live window of another program; false for any other handle.
bool OtherProgramWindow(HWND hWnd, ipc::WindowEntry* out = nullptr);
// GetWindow where the answer lies in the z-order of all programs (the desktop's first child,
// siblings of a top-level window, anything of another program's window); false otherwise.
bool OtherProgramsGetWindow(HWND hWnd, UINT uCmd, HWND* out);
// SendMessage to another program's window; false when hWnd is not one.
bool SendToOtherProgram(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, bool block,
                        const UINT* limitMs, LRESULT* out);
// ShowWindow and SetWindowPos on another program's window; false when hWnd is not one.
bool ShowOtherProgramWindow(HWND hWnd, int nCmdShow, BOOL* out);
bool PlaceOtherProgramWindow(HWND hWnd, HWND after, int x, int y, int cx, int cy, UINT flags, BOOL* out);
// The CWnd of another program's live window (it lives as long as the program); NULL otherwise.
CWnd* OtherProgramWnd(HWND hWnd);

} // namespace platform::ui::detail
