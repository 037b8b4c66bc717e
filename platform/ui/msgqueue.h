// Message queues: one per thread, made when the thread first uses one.
//
// SendMessage calls the window's procedure at once when the window belongs to the calling
// thread (re-entrantly, if need be). To another thread's window it waits until that thread has
// handled it; while waiting, the sender handles messages sent to its own windows, so threads
// that send to each other do not deadlock. A thread handles incoming sends in GetMessage,
// PeekMessage, WaitMessage and its own sends.
//
// GetMessage takes, in this order: sent messages (handled, never returned), posted messages,
// input, WM_QUIT, WM_PAINT (while a window has an update region), WM_TIMER.
#pragma once

#include <cstdint>

#include "platform/base/wintypes.h"
#include "platform/ui/uitypes.h"

LRESULT SendMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
// As SendMessage, giving up after uTimeout ms (the result is then 0 and *lpdwResult untouched).
// SMTO_BLOCK: do not handle incoming sends while waiting.
LRESULT SendMessageTimeout(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam, UINT fuFlags, UINT uTimeout,
                           DWORD_PTR* lpdwResult);
BOOL PostMessage(HWND hWnd, UINT Msg, WPARAM wParam, LPARAM lParam);
BOOL PostThreadMessage(DWORD idThread, UINT Msg, WPARAM wParam, LPARAM lParam);
void PostQuitMessage(int nExitCode);

// hWnd NULL: any message of the thread; (HWND)-1: thread messages only; a window: that window
// and its descendants. Min and max 0: every message.
BOOL PeekMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax, UINT wRemoveMsg);
// 0 for WM_QUIT, -1 for an invalid window filter, otherwise non-zero.
BOOL GetMessage(LPMSG lpMsg, HWND hWnd, UINT wMsgFilterMin, UINT wMsgFilterMax);
// Posts WM_CHAR (WM_SYSCHAR) for a WM_KEYDOWN (WM_SYSKEYDOWN) of a key that types a character.
BOOL TranslateMessage(const MSG* lpMsg);
LRESULT DispatchMessage(const MSG* lpMsg);
// Waits until the queue holds something new; handles incoming sends meanwhile.
BOOL WaitMessage();
// HIWORD: kinds arrived since the last call; LOWORD: kinds waiting now (QS_* flags).
DWORD GetQueueStatus(UINT flags);
BOOL GetInputState();
BOOL InSendMessage();
DWORD GetMessageTime();
LONG GetMessagePos();
// The pointer in screen coordinates: where the last mouse input taken by this thread was.
BOOL GetCursorPos(LPPOINT lpPoint);

// Timers: WM_TIMER to the window (or to lpTimerFunc) every nElapse ms, made only when the queue
// is otherwise empty, at most one waiting per timer. A NULL window gets a new id.
UINT_PTR SetTimer(HWND hWnd, UINT_PTR nIDEvent, UINT uElapse, TIMERPROC lpTimerFunc);
BOOL KillTimer(HWND hWnd, UINT_PTR uIDEvent);

// The calling thread's id (the kernel's thread id).
DWORD GetCurrentThreadId();

// Key state of the calling thread as of the last input message it took: negative while the key
// is down, bit 0 toggled.
SHORT GetKeyState(int nVirtKey);
SHORT GetAsyncKeyState(int vKey);

namespace platform::ui {

// Input from the display (and tests): goes to the window's thread's input queue, after posted
// messages in GetMessage's order. Key and mouse-button messages update GetKeyState when taken.
// Mouse messages go to the window holding the capture instead (platform/ui/input.h).
BOOL PostInputMessage(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam);
// A mouse message's lParam: client coordinates as signed 16-bit values, beyond that range cut to
// it.
LPARAM MouseLParam(int x, int y);

// The clock of WM_TIMER and MSG::time, in ms. Tests inject one; after moving it forward they
// call ClockAdvanced so that waiting queues look at their timers again. NULL restores the
// monotonic clock.
using ClockFunction = uint64_t (*)();
void SetMessageClock(ClockFunction clock);
void ClockAdvanced();
uint64_t MessageClockNow();

// As WaitMessage, giving up after that many ms of real time; FALSE when nothing came.
BOOL WaitMessageFor(UINT milliseconds);

// Number of windows of the calling thread that still exist (tests use it to check cleanup).
int ThreadWindowCount();

} // namespace platform::ui
