#include "platform/ui/progress.h"

#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"

namespace {

// One WM_GETPROGRESS; FALSE when the reply is 0 (also from a dead or NULL window).
BOOL SendReport(HWND hWnd, int bar, int percent) {
    return ::SendMessage(hWnd, WM_GETPROGRESS, static_cast<WPARAM>(bar), static_cast<LPARAM>(percent)) != 0
               ? TRUE
               : FALSE;
}

} // namespace

BOOL ReportProgress(HWND hWnd, int bar, int percent) {
    return hWnd ? SendReport(hWnd, bar, percent) : TRUE;
}

BOOL ReportProgress(CWnd* pWnd, int bar, int percent) {
    // An object without a window answers nothing: that is a 0, a request to stop.
    return pWnd ? SendReport(pWnd->m_hWnd, bar, percent) : TRUE;
}

CProgressReporter::CProgressReporter(CWnd* pWnd, int bar, int initial)
    : m_hWnd(pWnd ? pWnd->m_hWnd : nullptr), m_nBar(bar), m_nLast(initial), m_bNoWindow(pWnd == nullptr) {}

CProgressReporter::CProgressReporter(HWND hWnd, int bar, int initial)
    : m_hWnd(hWnd), m_nBar(bar), m_nLast(initial), m_bNoWindow(hWnd == nullptr) {}

BOOL CProgressReporter::Report(int percent) {
    if (percent == m_nLast) return !m_bStopped;
    return ReportAlways(percent);
}

BOOL CProgressReporter::ReportAlways(int percent) {
    m_nLast = percent;
    if (m_bNoWindow) return TRUE;
    if (!SendReport(m_hWnd, m_nBar, percent)) m_bStopped = TRUE;
    return !m_bStopped;
}
