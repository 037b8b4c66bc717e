// Progress reports of the fills: WM_GETPROGRESS to a window, only when the percent rose above
// the last one sent (starting at 0). The reply is not looked at.
#pragma once

#include <algorithm>

#include "platform/ui/progress.h"
#include "platform/ui/wnd.h"

namespace graveprogress {

class Reporter {
public:
    Reporter(CWnd* wnd, int bar) : m_wnd(wnd), m_bar(bar) {}
    // done of total, as an integer percent (at most 100).
    void Report(long long done, long long total) {
        if (!m_wnd || total <= 0) return;
        const int percent = int(std::min<long long>(100, std::max<long long>(0, done * 100 / total)));
        if (percent <= m_last) return;
        m_last = percent;
        m_wnd->SendMessage(WM_GETPROGRESS, WPARAM(m_bar), LPARAM(percent));
    }

private:
    CWnd* m_wnd;
    int m_bar;
    int m_last = 0;
};

// Steps and spacings from outside: a value of 1e-6 or less (or not a number) gives no lines.
inline bool UsableStep(double step) {
    return step > 1e-6;
}

} // namespace graveprogress
