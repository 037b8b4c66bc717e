// The hooks of a display layer: ui tells it what changed, and lets it take its events while a
// pump of its thread has nothing to do. ui works without one.
#pragma once

#include "platform/base/wintypes.h"

namespace platform::ui {

enum class DisplayChange { Created, Changed, Painted, Destroyed };

class DisplayObserver {
public:
    virtual ~DisplayObserver() = default;
    // From any thread, possibly with the tree lock held: record the change, call nothing of ui.
    virtual void WindowChanged(HWND hWnd, DisplayChange change) = 0;
    // On the observer's thread, whenever one of its pumps (GetMessage, PeekMessage, WaitMessage,
    // modal loops) finds the queue empty: take the display's pending events without waiting. It
    // may call window procedures, as the pumps do for incoming sends.
    virtual void ProcessEvents() = 0;
};

// Installs the observer (NULL removes it); the calling thread becomes its pump thread. While
// installed, that thread's waits wake at least every DisplayPollMs to take display events.
void SetDisplayObserver(DisplayObserver* observer);
constexpr unsigned DisplayPollMs = 5;

} // namespace platform::ui

namespace platform::ui::detail {

void NotifyDisplay(HWND hWnd, DisplayChange change);
// Runs the observer's ProcessEvents when the calling thread is its pump thread (not re-entered);
// false otherwise.
bool PumpDisplay();
bool IsDisplayThread();
// Whether a display is installed whose pump thread is another than threadId.
bool DisplayedFromAnotherThread(DWORD threadId);

} // namespace platform::ui::detail
