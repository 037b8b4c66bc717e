// Small helpers shared by the editing dialogs: enabling groups of controls, the delta of an
// up-down notification and the rounding to hundredths done before each data exchange.
#pragma once

#include <cmath>
#include <initializer_list>

#include "platform/ui/commctrl.h"
#include "platform/ui/wnd.h"

namespace editdlg {

inline void Enable(CWnd* dlg, std::initializer_list<int> ids, BOOL on) {
    for (int id : ids)
        if (CWnd* w = dlg->GetDlgItem(id)) w->EnableWindow(on);
}

inline int Delta(NMHDR* pNMHDR) {
    return reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
}

// To the nearest hundredth, halves away from zero. (Adding 0.5 and truncating would pull a
// negative value up by 0.01 at every exchange.)
inline double Hundredths(double v) {
    return std::round(v * 100) / 100;
}
inline float Hundredths(float v) {
    return float(std::round(double(v) * 100) / 100);
}

} // namespace editdlg
