// The main frame's private message of the graph library: sent to the main frame after an entry
// was added to a user library, with the library's index as wParam; the frame hands it to the
// browser (CDlgMapLib::ResetUserLib).
#pragma once

#include "platform/base/wintypes.h"

constexpr UINT WM_RESETUSERLIB = 0x8000 + 83;
