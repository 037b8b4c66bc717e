// Fixture of the device setup tests: a program folder (StoreFolder) with commonui's resource
// script of the source tree loaded, a modal test hook whose failures fail the test, and helpers
// that read controls and fill records byte by byte.
#pragma once

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "moredialogs/tests/storefolder.h"
#include "platform/base/paths.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/ctltypes.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"

class DeviceSetupFolder : public StoreFolder {
protected:
    void SetUp() override {
        StoreFolder::SetUp();
        library = AfxLoadResourceBundle(
            (platform::ToSuitePath(SUITE_SOURCE_DIR) + "\\suite\\English\\commonuirc.dll").c_str());
        ASSERT_NE(library, nullptr);
        // The knife name dialog of the engraving depth dialog comes from moredialogs' script.
        more = AfxLoadResourceBundle(
            (platform::ToSuitePath(SUITE_SOURCE_DIR) + "\\suite\\English\\moredialogsrc.dll").c_str());
        ASSERT_NE(more, nullptr);
        hook = std::make_unique<platform::ui::ModalTestHook>();
        hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    void TearDown() override {
        hook.reset();
        AfxFreeResourceBundle(more);
        AfxFreeResourceBundle(library);
        StoreFolder::TearDown();
    }
    // The dialog INI of the language folder with the sections the pages fill their lists from.
    void WriteDialogIni() const {
        Write(Lang("dialog.ini"), "[KNIFEPOS]\r\n1=Stay\r\n2=Back to origin\r\n[USERCOR]\r\n1=Top left\r\n"
                                  "2=Top right\r\n3=Bottom left\r\n4=Bottom right\r\n5=Centre\r\n"
                                  "[GRAVEFILE]\r\n1=G-code numbered\r\n2=HPGL\r\n3=G-code\r\n"
                                  "[UNIT]\r\n1=mm\r\n2=inch\r\n");
    }

    HINSTANCE library = nullptr;
    HINSTANCE more = nullptr;
    std::unique_ptr<platform::ui::ModalTestHook> hook;
};

// Dialog helpers on window handles.
inline std::string ItemText(HWND dlg, int id) {
    char buf[512] = {};
    ::GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}
inline int ComboSel(HWND dlg, int id) {
    return int(::SendMessage(::GetDlgItem(dlg, id), CB_GETCURSEL, 0, 0));
}
inline std::vector<std::string> ListTexts(HWND dlg, int id) {
    std::vector<std::string> out;
    const HWND list = ::GetDlgItem(dlg, id);
    const int n = int(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buf[128] = {};
        ::SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(buf));
        out.push_back(buf);
    }
    return out;
}
inline std::vector<int> ListData(HWND dlg, int id) {
    std::vector<int> out;
    const HWND list = ::GetDlgItem(dlg, id);
    const int n = int(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i)
        out.push_back(int(::SendMessage(list, LB_GETITEMDATA, WPARAM(i), 0)));
    return out;
}
inline void PickListItem(HWND dlg, int id, int index) {
    const HWND list = ::GetDlgItem(dlg, id);
    ::SendMessage(list, LB_SETCURSEL, WPARAM(index), 0);
    ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(id, LBN_SELCHANGE), LPARAM(list));
}
// A spin's notification with that delta, as the spin sends it.
inline void SpinBy(HWND dlg, int id, int delta) {
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = ::GetDlgItem(dlg, id);
    nm.hdr.idFrom = UINT_PTR(id);
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = delta;
    ::SendMessage(dlg, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&nm));
}
inline void PutI16(std::string& b, size_t at, int v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
