// Fixture of the dialog tests: a program folder (StoreFolder), the library's resource script and
// the tests' own dialogs loaded, a modal test hook whose failures fail the test, and helpers to
// set the unit records of the system parameters; Spin sends a dialog a spin's notification.
#pragma once

#include <cstring>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "drawbook/model/syspara.h"
#include "moredialogs/tests/storefolder.h"
#include "moredialogs/unitedit.h"
#include "platform/base/paths.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"

// A spin's notification with that delta, as the spin sends it.
inline void Spin(HWND dlg, int id, int delta) {
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = ::GetDlgItem(dlg, id);
    nm.hdr.idFrom = UINT_PTR(id);
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = delta;
    ::SendMessage(dlg, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&nm));
}

class DialogFolder : public StoreFolder {
protected:
    void SetUp() override {
        StoreFolder::SetUp();
        library = AfxLoadResourceBundle(
            (platform::ToSuitePath(SUITE_SOURCE_DIR) + "\\suite\\English\\moredialogsrc.dll").c_str());
        ASSERT_NE(library, nullptr);
        tests = AfxLoadResourceBundle(
            (platform::ToSuitePath(SUITE_TEST_DATA) + "\\English\\unittestrc.dll").c_str());
        ASSERT_NE(tests, nullptr);
        hook = std::make_unique<platform::ui::ModalTestHook>();
        hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    void TearDown() override {
        hook.reset();
        AfxFreeResourceBundle(tests);
        AfxFreeResourceBundle(library);
        StoreFolder::TearDown();
    }

    static tagUNITPARA Unit(double factor, int decimals, double step, const char* label) {
        tagUNITPARA u{};
        u.nUnitCode = 2;
        u.dFactor = factor;
        u.nDecimals = decimals;
        u.dStep = step;
        std::strncpy(u.szUnitName, label, sizeof u.szUnitName - 1);
        return u;
    }
    static void SetUnit(int id, const tagUNITPARA& unit) {
        CString file;
        GetSystemParaFileName(file);
        ASSERT_EQ(WriteSystemPara(file, id, &unit), 1);
    }

    HINSTANCE library = nullptr;
    HINSTANCE tests = nullptr;
    std::unique_ptr<platform::ui::ModalTestHook> hook;
};
