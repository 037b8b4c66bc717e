// Control helpers of the editing dialogs' tests: a control's text, a spin notch and leaving an
// edit (the focus goes to the dialog's OK button, which tells the edit's dialog EN_KILLFOCUS).
#pragma once

#include <string>

#include "platform/ui/commctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"

namespace editdlgtest {

inline std::string TextOf(HWND dlg, int id) {
    char buf[256] = {};
    ::GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

inline bool Enabled(HWND dlg, int id) {
    return ::IsWindowEnabled(::GetDlgItem(dlg, id));
}

inline void Spin(HWND dlg, int id, int delta) {
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = ::GetDlgItem(dlg, id);
    nm.hdr.idFrom = UINT_PTR(id);
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = delta;
    ::SendMessage(dlg, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&nm));
}

// Types into an edit that has the focus, then moves the focus away.
inline void TypeAndLeave(HWND dlg, int id, const char* text) {
    ::SetFocus(::GetDlgItem(dlg, id));
    ::SetDlgItemText(dlg, id, text);
    ::SetFocus(::GetDlgItem(dlg, IDOK));
}

} // namespace editdlgtest
