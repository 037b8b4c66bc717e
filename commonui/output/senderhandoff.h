// The hand-off of a job to its sender program: finding the sender's window (for a cutter, the
// plotsend that serves the chosen port), bringing it forward and sending it WM_JOB_READY, or
// starting the sender with the job text as its command line.
//
// Port registration: section PORT of "plotsend.ini" in the program folder holds, per port that a
// running plotsend serves, the port's name as key and that plotsend's window handle (its endpoint
// id in the layer of windows of other programs) in "%x". The sending side only reads it.
#pragma once

#include "commonui/output/joblist.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

#define WM_JOB_READY 1085

namespace commonui {

// The sender's window title: string 44045, 44047, 44048 or 44049.
CString SenderTitle(SenderKind kind);
// "plotsend.exe", "sendcarve.exe", "sendbeam.exe" or "sendblade.exe".
const char* SenderProgramName(SenderKind kind);

// The keys and values of section PORT, in file order (both empty when the file or the section is
// missing or unreadable).
void ReadPortSection(CStringArray& keys, CStringArray& values);

// Walks the top-level windows in z-order. For each window titled exactly like plotsend, the first
// PORT entry whose value is the window's "%x" decides: no such entry ends the walk without a
// window; an entry for portName gives that window; another port goes on with the next window.
HWND FindSenderForPort(const CString& portName);
// The first top-level window with the kind's exact title (NULL when none).
HWND FindSenderWindow(SenderKind kind);

// Makes the window top-most at its own rectangle, shows it, moves it there with repainting and
// centres it on the desktop.
void BringSenderForward(HWND hWnd);

// Starts the kind's program from the program folder with text as its whole command line.
BOOL StartSender(SenderKind kind, const CString& text);

// The hand-over of a job: writes the kind's job list (count and files, or the test form), then
// sends WM_JOB_READY (wParam nCount) to hSender after bringing it forward, or, without a
// window, starts the sender with the text. FALSE when the job could not be handed over (a name
// holding a blank, a job list that cannot be written, a sender that cannot be started): then a
// message names the cause and the files, which no sender will own, are deleted.
BOOL HandOffJob(SenderKind kind, HWND hSender, int nCount, const CStringArray& files, BOOL bTestCut = FALSE);

// The test cut's first step: brings plotsend forward when its window runs, else starts it with
// an empty command line. Returns the window found (NULL when it was started).
HWND PrepareTestCut();
// The test cut's hand-over, after its file is written: looks for plotsend's window again and
// hands the test form of the list to it, or starts plotsend with that text.
BOOL HandOffTestCut(const CStringArray& files);

} // namespace commonui
