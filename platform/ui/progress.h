// The progress message of long computations.
//
// A computation given a window sends it WM_GETPROGRESS synchronously: wParam the bar (0 to 2),
// lParam the percent; a reply of 0 asks the computation to stop. Without a window nothing is
// sent and the computation never stops.
#pragma once

#include "platform/base/wintypes.h"

class CWnd;

#define WM_GETPROGRESS 0x0590 // 1424

// Sends one report; TRUE to go on. A null window (or CWnd pointer) sends nothing and gives TRUE;
// a CWnd whose window is gone answers 0, like any send to a dead window. Whether the caller
// stops on FALSE is the caller's rule.
BOOL ReportProgress(HWND hWnd, int bar, int percent);
BOOL ReportProgress(CWnd* pWnd, int bar, int percent);

// Reports for one bar, sending only when the percent differs from the last one sent (the first
// last value is `initial`). Stopped() tells whether a reply asked to stop.
class CProgressReporter {
public:
    CProgressReporter(CWnd* pWnd, int bar, int initial = 0);
    CProgressReporter(HWND hWnd, int bar, int initial = 0);

    // Sends when the percent changed; TRUE to go on (also when nothing was sent and no stop was
    // asked before).
    BOOL Report(int percent);
    // Sends whatever the last value was.
    BOOL ReportAlways(int percent);
    BOOL Stopped() const { return m_bStopped; }
    int LastSent() const { return m_nLast; }

private:
    HWND m_hWnd;
    int m_nBar;
    int m_nLast;
    BOOL m_bNoWindow;
    BOOL m_bStopped = FALSE;
};
