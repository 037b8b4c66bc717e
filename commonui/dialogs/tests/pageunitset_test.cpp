// The unit page base: three unit edits whose spins all carry id 10000, each stepping only its own
// edit (by the spin clicked, or by the focus for keys), and 0 shown as 0; creation by run-time
// class. The rapid input dialog's text and caption.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "commonui/dialogs/dlgquickinput.h"
#include "commonui/dialogs/pageunitset.h"
#include "commonui/dialogs/tests/sizespage.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "moredialogs/resource.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"

namespace {

std::string Text(const CWnd& w) {
    CString s;
    w.GetWindowText(s);
    return std::string(s);
}

// The spin made for an edit (the up-down whose buddy it is).
HWND SpinOf(HWND page, HWND edit) {
    for (HWND c = ::GetWindow(page, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (::GetDlgCtrlID(c) == IDC_UNIT_SPIN &&
            reinterpret_cast<HWND>(::SendMessage(c, UDM_GETBUDDY, 0, 0)) == edit)
            return c;
    return nullptr;
}

class UnitPage : public UnitFolder {
protected:
    void SetUp() override {
        UnitFolder::SetUp();
        ASSERT_TRUE(
            parent.CreateEx(0, nullptr, "sheet", WS_POPUP | WS_VISIBLE, 0, 0, 500, 300, nullptr, nullptr));
        ASSERT_TRUE(page.Create(9100, &parent));
        for (int i = 0; i < 3; ++i) {
            page.edits[i].SetWindowText("1.00");
            spins[i] = SpinOf(page.m_hWnd, page.edits[i].m_hWnd);
            ASSERT_NE(spins[i], nullptr) << i;
        }
    }
    void TearDown() override {
        page.DestroyWindow();
        parent.DestroyWindow();
        UnitFolder::TearDown();
    }
    // A click on the spin's upper (up) or lower half.
    void ClickSpin(int i, bool up) {
        RECT rc;
        ::GetClientRect(spins[i], &rc);
        const int y = up ? 1 : rc.bottom - 2;
        ::SendMessage(spins[i], WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, y));
        ::SendMessage(spins[i], WM_LBUTTONUP, 0, MAKELPARAM(2, y));
    }
    std::string Texts() const {
        return Text(page.edits[0]) + " " + Text(page.edits[1]) + " " + Text(page.edits[2]);
    }

    CWnd parent;
    SizesPage page;
    HWND spins[3] = {};
};

TEST_F(UnitPage, EachSpinStepsOnlyItsOwnEditThoughAllCarryTheSameId) {
    page.edits[0].SetFocus();
    ClickSpin(2, true);
    EXPECT_EQ(Texts(), "1.00 1.00 1.10"); // the clicked spin's edit, not the focused one
    ClickSpin(1, false);
    EXPECT_EQ(Texts(), "1.00 0.90 1.10");
    // Keys: the spin has no capture, so the focus decides.
    page.edits[0].SetFocus();
    ::SendMessage(spins[0], WM_KEYDOWN, VK_UP, 0);
    EXPECT_EQ(Texts(), "1.10 0.90 1.10");
}

TEST_F(UnitPage, SteppingDownToZeroShowsZeroNeverMinusZero) {
    page.edits[1].SetWindowText("0.30");
    // Three steps of 0.1 from 0.3 leave -5.6e-17 in binary arithmetic.
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = spins[1];
    nm.hdr.idFrom = IDC_UNIT_SPIN;
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = 3;
    page.edits[1].SetFocus();
    LRESULT r = ::SendMessage(page.m_hWnd, WM_NOTIFY, IDC_UNIT_SPIN, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(r, 0);
    EXPECT_EQ(Text(page.edits[1]), "0.00");
    page.edits[2].SetWindowText("0.10");
    ClickSpin(2, false);
    EXPECT_EQ(Text(page.edits[2]), "0.00");
    ClickSpin(2, false);
    EXPECT_EQ(Text(page.edits[2]), "-0.10");
}

TEST_F(UnitPage, WithTheFocusOutsideAnyUnitEditNothingChanges) {
    parent.SetFocus();
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = spins[0];
    nm.hdr.idFrom = IDC_UNIT_SPIN;
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = 1;
    ::SendMessage(page.m_hWnd, WM_NOTIFY, IDC_UNIT_SPIN, reinterpret_cast<LPARAM>(&nm));
    EXPECT_EQ(Texts(), "1.00 1.00 1.00");
}

TEST(PageUnitSetClass, IsCreatableByItsRunTimeClassName) {
    CRuntimeClass* rc = CRuntimeClass::FromName("CPageUnitSet");
    ASSERT_NE(rc, nullptr);
    std::unique_ptr<CObject> obj(rc->CreateObject());
    ASSERT_NE(obj, nullptr);
    EXPECT_TRUE(obj->IsKindOf(RUNTIME_CLASS(CPropertyPage)));
    EXPECT_NE(dynamic_cast<CPageUnitSet*>(obj.get()), nullptr);
}

class QuickInput : public UnitFolder {};

TEST_F(QuickInput, ReturnsTheTextAndACaptionReplacesTheTitle) {
    for (const char* caption : {"", "Head text"}) {
        CDlgQuickInput dlg;
        dlg.m_strText = "preset";
        dlg.m_strCaption = caption;
        std::string title, shown;
        hook->Call([&](HWND h) {
            char buf[128] = "";
            ::GetWindowText(h, buf, sizeof buf);
            title = buf;
            ::GetDlgItemText(h, 1243, buf, sizeof buf);
            shown = buf;
        });
        hook->SetText(1243, "typed text");
        hook->Press(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(title, *caption ? caption : "Quick Input");
        EXPECT_EQ(shown, "preset");
        EXPECT_EQ(std::string(dlg.m_strText), "typed text");
    }
}

} // namespace
