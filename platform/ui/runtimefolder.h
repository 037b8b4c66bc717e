// The per-user runtime folder of the suite's programs, and the handle allocator kept in it.
//
// The folder is $SUITE_RUNTIME_DIR when set (tests; "private" makes a new folder for the
// process, which the programs it starts inherit), else $XDG_RUNTIME_DIR/signsuite when that
// variable names an absolute folder owned by the user, otherwise /tmp/signsuite-<uid>. It is made
// with mode 0700 and used only when it is a real folder (not a link) owned by the user, of mode
// 0700 exactly. It holds the handle counter, the programs' sockets, the window registry and the
// named mutexes (platform/ui/otherprograms.h).
#pragma once

#include <cstdint>
#include <string>

namespace platform::ui {

// The folder, made if needed; "" when no safe folder can be had (then handles are unique only
// within this process, and a warning is printed once).
const std::string& RuntimeFolder();
// Tests point the layer at a folder of their own before the first window is made.
void SetRuntimeFolder(const std::string& folder);
// Checks (and makes) a folder for use as the runtime folder: a real folder owned by the user,
// mode 0700. FALSE with a reason otherwise.
bool PrepareRuntimeFolder(const std::string& folder, std::string* reason);

// A new window handle value: non-zero, unique among the user's running suite programs (the
// counter lives in a locked file of the runtime folder and is taken in blocks), never reused by
// this process.
uint32_t AllocateHandleValue();

// The first value allocated; those below it are the desktop's and the special handles'.
constexpr uint32_t kFirstHandleValue = 0x00020000;
constexpr uint32_t kDesktopHandleValue = 0x00010010;

} // namespace platform::ui
