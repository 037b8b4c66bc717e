// Windows of the user's other suite programs.
//
// Each program with a top-level window listens on a Unix-domain socket in the per-user runtime
// folder (platform/ui/runtimefolder.h) and lists its top-level windows (handle, process, title,
// z-order, top-most, rectangle, properties) in a registry file there. Through them the window
// functions reach the windows of other programs:
//   - FindWindow and GetWindow(GetDesktopWindow(), GW_CHILD) / GW_HWNDNEXT see the top-level
//     windows of all the user's programs in one z-order;
//   - GetWindowText, GetWindowTextLength, GetProp, GetWindowRect, IsWindow and IsWindowVisible
//     read the registry;
//   - SendMessage carries scalar messages (1085 to 1088, 1324, 1424, WM_CLOSE, WM_NULL) and
//     WM_COPYDATA (dwData and a copy of the bytes); any other message to another program's window
//     is refused with 0. The sender waits until the receiver's handler has returned and answers
//     the sends addressed to its own thread meanwhile. A receiver that dies gives 0.
//   - ShowWindow, MoveWindow, SetWindowPos (top-most, z-order) and CenterWindow act on the
//     window in its own program.
// Peers are checked with SO_PEERCRED: a connection of another user is dropped, and a program
// answers only for a process of the user that owns the socket and holds the pid of the registry.
// Entries of processes that have ended or begun to exit, or whose start time is not the one
// written (an id used again), are neither listed nor reached, and are dropped.
//
// Tests and programs that must not meet a real session point the layer at a folder of their own
// with SetRuntimeFolder or the environment variable SUITE_RUNTIME_DIR.
#pragma once

#include <string>

#include "platform/base/wintypes.h"

#ifndef ERROR_ALREADY_EXISTS
#define ERROR_ALREADY_EXISTS 183
#endif

// The first top-level window (of any of the user's programs) whose title equals lpWindowName
// exactly, in z-order; a null title matches any. A class name limits the search to the windows
// of this program (other programs' classes are not known).
HWND FindWindow(LPCSTR lpClassName, LPCSTR lpWindowName);

// The calling thread's last error, as CreateMutex sets it.
DWORD GetLastError();
void SetLastError(DWORD dwErrCode);

// A named mutex: an flock on a file of the runtime folder, held by the first program that asks.
// Later callers get a handle too, with GetLastError() == ERROR_ALREADY_EXISTS while the first
// holds it. NULL without a name's lock file. The lock goes when the holder exits or calls
// ReleaseMutex.
HANDLE CreateMutex(void* lpMutexAttributes, BOOL bInitialOwner, LPCSTR lpName);
BOOL ReleaseMutex(HANDLE hMutex);

namespace platform::ui {

// Closes a handle of CreateMutex (its lock goes with it).
BOOL CloseMutex(HANDLE hMutex);
// Writes this program's top-level windows to the registry now (changes are otherwise written
// by the program's socket thread shortly after they happen).
void FlushWindowRegistry();
// The socket of this program ("" before it listens).
std::string ProgramSocketPath();

} // namespace platform::ui
