// Fixture of the engraving parameter dialog tests: a program folder (the knife store's test
// folder) with a knife library of four knives, the dialog list texts of the source tree, a length
// unit of millimetres with two decimals and a speed unit of factor 1, the commonui and moredialogs
// resource scripts loaded, and a modal test hook whose failures fail the test.
#pragma once

#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "drawbook/model/syspara.h"
#include "moredialogs/knifestore.h"
#include "moredialogs/tests/hand_records.h"
#include "moredialogs/tests/storefolder.h"
#include "moredialogs/unitedit.h"
#include "platform/base/paths.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"

namespace engravetest {

using handrec::Bytes;

inline std::string TextOf(HWND dlg, int id) {
    char buf[256] = {};
    ::GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}
inline bool Enabled(HWND dlg, int id) {
    return ::IsWindowEnabled(::GetDlgItem(dlg, id)) != 0;
}
inline bool Checked(HWND dlg, int id) {
    return ::IsDlgButtonChecked(dlg, id) == BST_CHECKED;
}
inline int Selection(HWND dlg, int id) {
    return int(::SendMessage(::GetDlgItem(dlg, id), CB_GETCURSEL, 0, 0));
}
inline int Count(HWND dlg, int id) {
    return int(::SendMessage(::GetDlgItem(dlg, id), CB_GETCOUNT, 0, 0));
}
// A spin's notification with that delta, as the spin sends it.
inline void Spin(HWND dlg, int id, int delta) {
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = ::GetDlgItem(dlg, id);
    nm.hdr.idFrom = UINT_PTR(id);
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = delta;
    ::SendMessage(dlg, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&nm));
}

// The knives of the library, by position.
enum : int { kV45 = 0, kStraight3 = 1, kV30 = 2, kStraight16 = 3 };

class EngraveFolder : public StoreFolder {
protected:
    void SetUp() override {
        StoreFolder::SetUp();
        std::filesystem::copy_file(std::string(SUITE_SOURCE_DIR) + "/suite/English/dialog.ini",
                                   dir.Path("English/dialog.ini"));
        SetUnit(kSysParaLengthUnit, 2);
        SetUnit(kSysParaSpeedUnit, 2);
        tagGRAVEKNIFESTYLE style{};
        SetGraveKnifeStyle(style);
        for (tagGRAVEKNIFEPARA k : {handrec::Knife(-1, "V45", kKnifeCone, 45, 6),
                                    handrec::Knife(-1, "Straight 3", kKnifeStraight, 3, 2),
                                    handrec::Knife(-1, "V30", kKnifeCone, 30, 4),
                                    handrec::Knife(-1, "Straight 1.6", kKnifeStraight, 3, 1.6)})
            ASSERT_GE(AddGraveKnifePara(k), 0);
        commonuiRc = AfxLoadResourceBundle(
            (platform::ToSuitePath(SUITE_SOURCE_DIR) + "\\suite\\English\\commonuirc.dll").c_str());
        ASSERT_NE(commonuiRc, nullptr);
        moredialogsRc = AfxLoadResourceBundle(
            (platform::ToSuitePath(SUITE_SOURCE_DIR) + "\\suite\\English\\moredialogsrc.dll").c_str());
        ASSERT_NE(moredialogsRc, nullptr);
        hook = std::make_unique<platform::ui::ModalTestHook>();
        hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    void TearDown() override {
        hook.reset();
        AfxFreeResourceBundle(moredialogsRc);
        AfxFreeResourceBundle(commonuiRc);
        StoreFolder::TearDown();
    }

    static void SetUnit(int id, int decimals) {
        tagUNITPARA u{};
        u.nUnitCode = 1;
        u.dFactor = 1;
        u.nDecimals = decimals;
        u.dStep = id == kSysParaLengthUnit ? 0.1 : 1;
        std::strcpy(u.szUnitName, id == kSysParaLengthUnit ? "mm" : "mm/s");
        CString file;
        GetSystemParaFileName(file);
        ASSERT_EQ(WriteSystemPara(file, id, &u), 1);
    }
    static tagGRAVEKNIFEPARA Lib(int id) {
        tagGRAVEKNIFEPARA k{};
        GetGraveKnifePara(id, k);
        return k;
    }
    // A knife record with the tool number and spindle speed the dialogs write into it.
    static std::string KnifeWith(int id, int toolNo, int spindle) {
        Bytes k(116);
        k.b = BytesOf(Lib(id));
        k.I32(56, toolNo).I32(60, spindle);
        return k.b;
    }
    void WriteMode(const char* name, const tagGRAVEKNIFESTYLE& s, const tagGRAVEKNIFEPARA& a,
                   const tagGRAVEKNIFEPARA& b) {
        Write(name, BytesOf(s) + BytesOf(a) + BytesOf(b));
    }
    void WriteMode(const char* name, const Bytes& s, const tagGRAVEKNIFEPARA& a, const tagGRAVEKNIFEPARA& b) {
        Write(name, s.b + BytesOf(a) + BytesOf(b));
    }

    HINSTANCE commonuiRc = nullptr;
    HINSTANCE moredialogsRc = nullptr;
    std::unique_ptr<platform::ui::ModalTestHook> hook;
};

} // namespace engravetest
