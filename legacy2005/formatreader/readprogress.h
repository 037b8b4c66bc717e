// The reading progress that the plot and G-code readers send to the active window.
#pragma once

#include "platform/base/wintypes.h"

namespace formatreader {

// The progress message: wParam the percent of the file read, lParam 0. No program of the suite
// answers it.
constexpr UINT WM_READPROGRESS = 1132;

// The percent of done bytes in length (truncated; 0 for an empty file).
int ReadPercent(ULONGLONG done, ULONGLONG length);
// Sends WM_READPROGRESS to the active window, when there is one.
void SendReadProgress(ULONGLONG done, ULONGLONG length);

} // namespace formatreader
