/*
 * Exercises number edits that show a stored value divided by a unit's factor, each with a spin and
 * a unit label beside it. The dialog tests store units with SetUnit and queue steps on the hook
 * before DoModal, which plays the steps in the order they were queued. Shown texts are copied into
 * locals during those steps, because the controls have no windows once DoModal has returned. A
 * spin's step goes to its own edit while the spin holds the capture, and otherwise to the unit
 * edit that has the focus.
 */
#include "moredialogs/unitedit.h"

#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "moredialogs/dlgunit.h"
#include "moredialogs/resource.h"
#include "moredialogs/tests/dialogfolder.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"

namespace {

// Dialog 400 of the tests: a length edit 1001, a speed edit 1002 and a plain edit 1003.
class UnitDialog : public CDlgUnit {
public:
    UnitDialog() : CDlgUnit(400) {}
    CEditMetric length;
    CEditSpeed speed;
    float len = 0;
    float spd = 0;
    double plain = 0;

protected:
    // The two DDX_Control calls come first so that the edits are attached to their windows before
    // values pass through them. Controls 1001 and 1002 convert with the length and speed units;
    // 1003 is exchanged as it stands.
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Control(pDX, 1001, length);
        DDX_Control(pDX, 1002, speed);
        DDX_TextMetric(pDX, 1001, len);
        DDX_TextSpeed(pDX, 1002, spd);
        DDX_Text(pDX, 1003, plain);
        DDV_NonNegativeDouble(pDX, plain);
    }
    // The base call comes first because it runs the opening exchange, which attaches length and
    // speed. CreateSpin needs their windows to place the spin and the label.
    BOOL OnInitDialog() override {
        const BOOL r = CDlgUnit::OnInitDialog();
        length.CreateSpin();
        speed.CreateSpin();
        return r;
    }
};

std::string Text(const CWnd& w) {
    CString s;
    w.GetWindowText(s);
    return Str(s);
}

// Coordinates are in the control's client area. The press and the release go through the spin's
// own mouse handling, so its notification is sent while it holds the capture, unlike the one from
// NotifyDelta.
void Click(CWnd& w, int x, int y) {
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    w.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// The spin's notification as a spin sends it, without the spin holding the capture.
LRESULT NotifyDelta(CWnd& dialog, CWnd& spin, int delta) {
    // The structure can live on the stack because SendMessage returns only after the dialog has
    // handled the notification.
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = spin.m_hWnd;
    nm.hdr.idFrom = IDC_UNIT_SPIN;
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = delta;
    return dialog.SendMessage(WM_NOTIFY, IDC_UNIT_SPIN, reinterpret_cast<LPARAM>(&nm));
}

// GetWindowRect gives screen coordinates. They are turned into the parent's client coordinates so
// that rectangles from two dialogs can be compared wherever each one was opened.
CRect ChildRect(const CWnd& w) {
    CRect r;
    w.GetWindowRect(&r);
    w.GetParent()->ScreenToClient(&r);
    return r;
}

class UnitEdits : public DialogFolder {
protected:
    // Runs dialog 400 with fn acting inside it, then Cancel.
    void Run(UnitDialog& dlg, std::function<void()> fn) {
        // Both steps must be queued before DoModal, which does not return until the dialog ends.
        // As the dialog ends with Cancel, no closing exchange fills its members, so fn has to read
        // what it needs from the controls.
        hook->Call([fn](HWND) { fn(); });
        hook->Press(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
};

TEST_F(UnitEdits, ShownValuesAreRoundedToTheUnitsDecimalsWithHalvesAwayFromZero) {
    // The shown text is value / factor. For example -0.04 / 10 is -0.004, which rounds to 0.00 and
    // must not keep its minus sign, while -0.06 / 10 is -0.006 and gives -0.01. A factor below 1
    // enlarges the number: 1 / 0.5 shows 2.00.
    struct Case {
        double factor;
        int decimals;
        float value;
        const char* shown;
    } cases[] = {
        {25.4, 3, 25.4f, "1.000"}, {1, 1, -2.5f, "-2.5"},
        {1, 1, 2.5f, "2.5"},       {1, 0, 0.5f, "1"},
        {1, 0, -0.5f, "-1"},       {1, 0, 1.49f, "1"},
        {10, 2, -0.04f, "0.00"},   {10, 2, -0.06f, "-0.01"},
        {0.5, 2, 1.0f, "2.00"},    {1, 15, 1.0f, "1.000000000"}, // decimals kept to 9
    };
    for (const Case& c : cases) {
        SetUnit(kSysParaLengthUnit, Unit(c.factor, c.decimals, 0.1, "u"));
        UnitDialog dlg;
        std::string shown;
        Run(dlg, [&] {
            dlg.length.SetInitValue(c.value);
            shown = Text(dlg.length);
        });
        EXPECT_EQ(shown, c.shown) << c.factor << " " << c.decimals << " " << c.value;
    }
}

TEST_F(UnitEdits, InchesShowOneForAnInchAndTypingTwoReadsBack50Point8) {
    SetUnit(kSysParaLengthUnit, Unit(25.4, 3, 0.1, "in"));
    UnitDialog dlg;
    std::string shown;
    float last = 0;
    // The steps are queued singly here because the typing has to fall between two calls: the first
    // sees the text made from 25.4, the second sees the value after "2" was typed, 2 x 25.4 =
    // 50.8.
    hook->Call([&](HWND) {
        dlg.length.SetInitValue(25.4f);
        shown = Text(dlg.length);
    });
    hook->SetText(1001, "2");
    hook->Call([&](HWND) { last = dlg.length.GetLastValue(); });
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, "1.000");
    EXPECT_FLOAT_EQ(last, 50.8f);
}

TEST_F(UnitEdits, TheExchangeConvertsBothWaysAndTheSpeedUnitIsReadAtEachExchange) {
    SetUnit(kSysParaLengthUnit, Unit(25.4, 3, 0.1, "in"));
    SetUnit(kSysParaSpeedUnit, Unit(60, 1, 1, "m/min"));
    UnitDialog dlg;
    dlg.len = 25.4f;
    dlg.spd = 123.0f;
    std::string len, spd;
    hook->Call([&](HWND) {
        len = Text(dlg.length);
        spd = Text(dlg.speed);
        // The unit changes while the dialog is open, after the opening exchange has shown 123 /
        // 60. The exchange on OK reads the new factor, so the typed 3 becomes 3 x 10 = 30 and not
        // 180.
        SetUnit(kSysParaSpeedUnit, Unit(10, 1, 1, "cm/s"));
    });
    hook->SetText(1001, "2");
    hook->SetText(1002, "3");
    hook->SetText(1003, "-1"); // the validator accepts a negative value
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(len, "1");   // 1.000 through the float exchange
    EXPECT_EQ(spd, "2.1"); // 123 / 60 = 2.05, rounded away from zero to 2.1
    EXPECT_FLOAT_EQ(dlg.len, 50.8f);
    EXPECT_FLOAT_EQ(dlg.spd, 30.0f);
    EXPECT_EQ(dlg.plain, -1.0);
    EXPECT_TRUE(hook->Boxes().empty());
}

TEST_F(UnitEdits, TextThatIsNotANumberGivesTheStandardMessageAndKeepsTheDialogOpen) {
    UnitDialog dlg;
    dlg.len = 4.0f;
    bool open = false;
    // A number followed by other characters is refused as a whole; the leading 1.5 is not taken.
    hook->SetText(1001, "1.5x");
    // The answer is queued ahead of the press, since pressing OK is what brings up the message
    // box.
    hook->AnswerBox(IDOK);
    hook->Press(IDOK);
    // After the box the dialog must still exist, with the focus back on the edit that failed.
    hook->Call([&](HWND h) { open = ::IsWindow(h) && ::GetFocus() == dlg.length.m_hWnd; });
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_TRUE(open);
    ASSERT_EQ(hook->Boxes().size(), 1u);
    EXPECT_EQ(Str(hook->Boxes()[0].text), Str(platform::ui::StandardMessage(AFX_IDP_PARSE_REAL)));
    // The failed exchange leaves the member at its old value.
    EXPECT_FLOAT_EQ(dlg.len, 4.0f);
}

TEST_F(UnitEdits, ASpinStepsItsBuddyAndTheFocusedEditWithoutNegativeZero) {
    SetUnit(kSysParaLengthUnit, Unit(1, 2, 0.1, "mm"));
    SetUnit(kSysParaSpeedUnit, Unit(1, 2, 1, "mm/s"));
    UnitDialog dlg;
    std::vector<std::string> seen;
    Run(dlg, [&] {
        dlg.length.SetWindowText("0.10");
        // With a step of 0.1 this raises 0.10 to 0.20. The two clicks at y = 18 hit the lower half
        // and take it back to 0.10 and then 0.00.
        Click(dlg.length.m_spin, 4, 2); // upper half: delta -1 raises the value
        seen.push_back(Text(dlg.length));
        Click(dlg.length.m_spin, 4, 18);
        Click(dlg.length.m_spin, 4, 18);
        seen.push_back(Text(dlg.length));
        dlg.length.SetWindowText("0.30");
        // The tiny negative remainder has to show as 0.00, not as -0.00.
        dlg.length.UpdateSpin(3); // 0.3 - 3 x 0.1 is -5.6e-17
        seen.push_back(Text(dlg.length));
        // Text that is no number counts as 0 for a step, so delta -2 gives 0 + 2 x 0.1 = 0.20.
        dlg.length.SetWindowText("abc");
        dlg.length.UpdateSpin(-2);
        seen.push_back(Text(dlg.length));
        // Without the capture the focused unit edit takes the step.
        dlg.speed.SetWindowText("5");
        dlg.speed.SetFocus();
        // The notification comes from the length's spin, yet the speed edit has the focus and
        // takes the step: 5 - 1 = 4.00. The length stays at 0.20.
        EXPECT_EQ(NotifyDelta(dlg, dlg.length.m_spin, 1), 0);
        seen.push_back(Text(dlg.speed));
        seen.push_back(Text(dlg.length));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"0.20", "0.00", "0.00", "0.20", "4.00", "0.20"}));
}

TEST_F(UnitEdits, ASpinClickWithoutFocusOrCaptureOrOnAnotherControlChangesNothing) {
    UnitDialog dlg;
    std::vector<std::string> seen;
    Run(dlg, [&] {
        dlg.length.SetWindowText("1.00");
        dlg.speed.SetWindowText("2.00");
        ::SetFocus(nullptr);
        // A failed ASSERT leaves just this lambda, not the test. The list then stays empty and the
        // comparison at the end fails as well.
        ASSERT_EQ(::GetFocus(), nullptr);
        // The delta of -1 would raise a value if some edit took it, so an unchanged text shows
        // that the step was dropped. The notification is still answered with 0.
        EXPECT_EQ(NotifyDelta(dlg, dlg.speed.m_spin, -1), 0);
        dlg.GetDlgItem(IDOK)->SetFocus(); // a button is no unit edit
        EXPECT_EQ(NotifyDelta(dlg, dlg.speed.m_spin, -1), 0);
        dlg.GetDlgItem(1003)->SetFocus(); // nor is a plain edit
        EXPECT_EQ(NotifyDelta(dlg, dlg.speed.m_spin, -1), 0);
        seen = {Text(dlg.length), Text(dlg.speed), Text(*dlg.GetDlgItem(1003))};
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"1.00", "2.00", "0"}));
}

TEST_F(UnitEdits, TheSpinAndLabelSitBesideTheNarrowedEditAndFollowItsStates) {
    SetUnit(kSysParaLengthUnit, Unit(25.4, 3, 0.1, "in"));
    SetUnit(kSysParaSpeedUnit, Unit(1, 0, 1, "mm/min"));
    CRect template1001, template1002;
    {
        // A plain CDialog on the same template makes no spins or labels, so it shows where the
        // edits stand before CreateSpin narrows them. The rectangles are read inside the run,
        // while the windows exist.
        CDialog probe(400);
        hook->Call([&](HWND h) {
            template1001 = ChildRect(*CWnd::FromHandle(::GetDlgItem(h, 1001)));
            template1002 = ChildRect(*CWnd::FromHandle(::GetDlgItem(h, 1002)));
        });
        hook->Press(IDCANCEL);
        probe.DoModal();
    }
    UnitDialog dlg;
    Run(dlg, [&] {
        // The label's width differs between the two units: 24 pixels for "in" and 56 for "mm/min".
        for (auto [edit, was, label, text] :
             {std::tuple<CUnitEdit*, CRect, int, const char*>{&dlg.length, template1001, 24, "in"},
              {&dlg.speed, template1002, 56, "mm/min"}}) {
            const int labelLeft = was.right - label;
            // The three windows together fill the edit's old rectangle: the edit at the left, then
            // a spin of UD_DEFAULT_WIDTH, then the label ending at the old right edge. Top and
            // bottom do not change.
            EXPECT_EQ(ChildRect(*edit), CRect(was.left, was.top, labelLeft - UD_DEFAULT_WIDTH, was.bottom));
            EXPECT_EQ(ChildRect(edit->m_spin),
                      CRect(labelLeft - UD_DEFAULT_WIDTH, was.top, labelLeft, was.bottom));
            EXPECT_EQ(ChildRect(edit->m_label), CRect(labelLeft, was.top, was.right, was.bottom));
            EXPECT_EQ(edit->m_spin.GetDlgCtrlID(), IDC_UNIT_SPIN);
            EXPECT_EQ(edit->m_label.GetDlgCtrlID(), IDC_UNIT_LABEL);
            EXPECT_EQ(edit->m_spin.GetBuddy(), edit);
            EXPECT_EQ(Text(edit->m_label), text);
            EXPECT_TRUE(edit->m_label.GetStyle() & SS_CENTERIMAGE);
            EXPECT_EQ(edit->m_label.SendMessage(WM_GETFONT), edit->SendMessage(WM_GETFONT));
            // The edit passes its own states on: read-only disables the spin, and hiding or
            // showing the edit does the same to the spin and the label. A caller therefore handles
            // the edit alone.
            edit->SetReadOnly(TRUE);
            EXPECT_FALSE(edit->m_spin.IsWindowEnabled());
            edit->SetReadOnly(FALSE);
            EXPECT_TRUE(edit->m_spin.IsWindowEnabled());
            edit->ShowWindow(SW_HIDE);
            EXPECT_FALSE(edit->m_spin.IsWindowVisible());
            EXPECT_FALSE(edit->m_label.IsWindowVisible());
            EXPECT_FALSE(edit->IsWindowVisible());
            edit->ShowWindow(SW_SHOW);
            EXPECT_TRUE(edit->m_spin.IsWindowVisible() && edit->m_label.IsWindowVisible());
        }
    });
}

TEST_F(UnitEdits, MissingOrZeroFactorUnitsAreMillimetres) {
    // The three cases are no stored unit, a factor of 0 and a negative factor. In the last two the
    // whole record is set aside, not just its factor: the 5 decimals, the step of 7 and the label
    // "bad" do not appear either.
    struct Case {
        bool write;
        double factor;
    } cases[] = {{false, 0}, {true, 0}, {true, -25.4}};
    for (const Case& c : cases) {
        if (c.write) {
            SetUnit(kSysParaLengthUnit, Unit(c.factor, 5, 7, "bad"));
            SetUnit(kSysParaSpeedUnit, Unit(c.factor, 5, 7, "bad"));
        }
        UnitDialog dlg;
        std::vector<std::string> seen;
        float last = 0;
        Run(dlg, [&] {
            dlg.length.SetInitValue(2.5f);
            // The fallback has two decimals and a step of 0.1 for lengths and 1 for speeds, so 2.5
            // becomes 2.60 and 3.50. With a factor of 1 the value read back equals the shown one.
            dlg.length.UpdateSpin(-1);
            dlg.speed.SetInitValue(2.5f);
            dlg.speed.UpdateSpin(-1);
            seen = {Text(dlg.length), Text(dlg.length.m_label), Text(dlg.speed)};
            last = dlg.length.GetLastValue();
        });
        EXPECT_EQ(seen, (std::vector<std::string>{"2.60", "mm", "3.50"})) << c.write << " " << c.factor;
        EXPECT_FLOAT_EQ(last, 2.6f);
    }
}

TEST_F(UnitEdits, ASpeedEditFollowsTheSpeedUnitChangedAfterItWasMade) {
    SetUnit(kSysParaSpeedUnit, Unit(1, 1, 1, "mm/s"));
    UnitDialog dlg;
    std::string shown;
    float last = 0;
    Run(dlg, [&] {
        // The dialog and its edit already exist with mm/s. Under the new unit 1500 / 1000 shows
        // 1.50, one step of 0.5 makes it 2.00, and reading back gives 2 x 1000 = 2000.
        SetUnit(kSysParaSpeedUnit, Unit(1000, 2, 0.5, "m/s"));
        dlg.speed.SetInitValue(1500.0f);
        dlg.speed.UpdateSpin(-1);
        shown = Text(dlg.speed);
        last = dlg.speed.GetLastValue();
    });
    EXPECT_EQ(shown, "2.00");
    EXPECT_FLOAT_EQ(last, 2000.0f);
}

TEST_F(UnitEdits, ANewUnitCodeShowsWholeNumbersAndTheCodeLabel) {
    SetUnit(kSysParaLengthUnit, Unit(25.4, 3, 0.1, "in"));
    UnitDialog dlg;
    std::vector<std::string> seen;
    float last = 0;
    Run(dlg, [&] {
        // A unit code replaces the inch unit set above: 7.6 is rounded to 8 without dividing by
        // 25.4, a step adds 1, and the value read back is the plain 9. Code 0 leaves the label
        // empty.
        dlg.length.SetNewUnit(3);
        dlg.length.SetInitValue(7.6f);
        seen.push_back(Text(dlg.length));
        seen.push_back(Text(dlg.length.m_label));
        dlg.length.UpdateSpin(-1);
        seen.push_back(Text(dlg.length));
        last = dlg.length.GetLastValue();
        dlg.length.SetNewUnit(0);
        seen.push_back(Text(dlg.length.m_label));
    });
    EXPECT_EQ(seen, (std::vector<std::string>{"8", "No.", "9", ""}));
    EXPECT_FLOAT_EQ(last, 9.0f);
}

TEST_F(UnitEdits, ADialogBarRoutesItsSpinsToItsUnitEdits) {
    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 200, nullptr, nullptr));
    CDlgUnitBar bar;
    ASSERT_TRUE(bar.Create(&frame, 401, 0, 0xE801));
    EXPECT_EQ(bar.GetParent(), &frame);
    EXPECT_EQ(bar.GetDlgCtrlID(), 0xE801);
    EXPECT_TRUE(bar.GetStyle() & WS_CHILD);
    CEditMetric edit;
    // The bar must exist before its control can be attached, and the edit must be attached before
    // CreateSpin. No unit is stored in this test, so the click adds the default 0.1 to 1.00.
    ASSERT_TRUE(edit.SubclassDlgItem(1001, &bar));
    edit.CreateSpin();
    edit.SetInitValue(1.0f);
    Click(edit.m_spin, 4, 2);
    EXPECT_EQ(Text(edit), "1.10");
    // Create reports a template it cannot load by returning FALSE.
    CDlgUnitBar missing;
    EXPECT_FALSE(missing.Create(&frame, 499, 0, 0xE802));
    // The bar goes before the frame that is its parent, and both windows are destroyed while their
    // C++ objects still exist.
    bar.DestroyWindow();
    frame.DestroyWindow();
}

} // namespace
