// Used inside the tracing code: the running count of the edge tracer and the curve fitting.
#pragma once

#include "platform/base/wintypes.h"

class CWnd;

// Sends WM_TRACEPROGRESS (wParam value, lParam 0) to the window and ignores the reply; a null
// window, or one without a window handle, gets nothing.
void SendTraceProgress(CWnd* window, WPARAM value);
