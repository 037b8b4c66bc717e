// The tick count and sleeps on the message clock, so that time-outs measured with them follow a
// clock that a test injects (platform/ui/msgqueue.h) as the timers do.
#pragma once

#include "platform/base/wintypes.h"

// Milliseconds of the message clock, cut to 32 bits (it wraps as Windows' count does).
DWORD GetTickCount();
// Waits until the message clock has moved on by dwMilliseconds, and never longer than that much
// real time (an injected clock that stands still does not hang the caller).
void Sleep(DWORD dwMilliseconds);
