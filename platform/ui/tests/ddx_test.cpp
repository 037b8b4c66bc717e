// Dialog data exchange: number texts both ways, the standard messages, radio groups, combo
// indexes and the validators.
#include <cmath>
#include <functional>
#include <string>

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/tests/testwnd.h"
#include "platform/ui/tests/uitestbundle.h"

namespace {

// Moves values between the members of a dialog and its controls with UpdateData, and checks the
// texts, the members, the message boxes and the focus that result. The fixture creates one
// modeless dialog for each test; a test then either sets members and loads them with
// UpdateData(FALSE), or sets control texts and saves them with UpdateData(TRUE). DoDataExchange
// runs through all controls in both directions, so the number boxes a test does not look at must
// hold valid numbers too. A refused save shows a message box, whose answer has to be queued in the
// hook beforehand.
constexpr UINT kExchangeDialog = 310;
constexpr int kInt = 1101, kUint = 1102, kFloat = 1103, kDouble = 1104, kString = 1105;
// DDX_Radio is given only the first id of a group, kRadioA. kOther belongs to another group, so
// checking it leaves the index at -1.
constexpr int kRadioA = 1110, kRadioB = 1111, kRadioC = 1112, kOther = 1113, kCombo = 1120;

class ExchangeDialog : public CDialog {
public:
    ExchangeDialog() : CDialog(kExchangeDialog) {}
    int i = 0;
    UINT u = 0;
    float f = 0;
    double d = 0;
    CString s;
    // -1 means that no button is checked; cb uses it likewise for no selection.
    int radio = -1;
    int cb = -1;
    // Optional extra exchanges and checks; an empty function is skipped.
    std::function<void(ExchangeDialog&, CDataExchange*)> validate;

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        DDX_Text(pDX, kInt, i);
        DDX_Text(pDX, kUint, u);
        // A DDV check reports on the control exchanged last. Here that is kUint, so a function may
        // check u at once, but one that checks another member must exchange that control itself
        // first. The control is then simply exchanged again further down.
        if (validate) validate(*this, pDX);
        DDX_Text(pDX, kFloat, f);
        DDX_Text(pDX, kDouble, d);
        DDX_Text(pDX, kString, s);
        DDX_Radio(pDX, kRadioA, radio);
        DDX_CBIndex(pDX, kCombo, cb);
    }
};

std::string TextOf(CWnd& dlg, int id) {
    CString t;
    dlg.GetDlgItemText(id, t);
    return std::string(t);
}

struct Exchange : uitest::WithDialogs {
    ExchangeDialog dlg;
    void SetUp() override {
        uitest::WithDialogs::SetUp();
        // A modeless dialog has its controls as soon as Create returns, so tests can call
        // UpdateData directly, with no loop running.
        ASSERT_TRUE(dlg.Create(kExchangeDialog));
        // Saving refuses an empty number box, so all four get a valid text even for tests about
        // other controls.
        for (int id : {kInt, kUint, kFloat, kDouble})
            dlg.SetDlgItemText(id, "0");
    }
    void TearDown() override {
        dlg.DestroyWindow();
        uitest::WithDialogs::TearDown();
    }
    // Saves with one control's text changed; the boxes shown meanwhile.
    bool SaveWith(int id, const char* text) {
        // The text stays in the control afterwards, refused or not, and later saves read it again.
        dlg.SetDlgItemText(id, text);
        return dlg.UpdateData(TRUE) != FALSE;
    }
};

} // namespace

TEST_F(Exchange, LoadingWritesIntegersAsTheyAreAndRealsToSixOrFifteenDigits) {
    // A float gets 6 significant digits and a double 15, without trailing zeros: 1234567.0f has
    // seven digits and becomes 1.23457e+06, while 0.1 stays 0.1. The smallest int is written as
    // -2147483647 - 1 because 2147483648 does not fit an int before the minus applies.
    struct Case {
        int i;
        UINT u;
        float f;
        double d;
        const char *ti, *tu, *tf, *td;
    } cases[] = {
        {-42, 7, 3.14159274f, 0.1, "-42", "7", "3.14159", "0.1"},
        {2147483647, 4294967295u, 1e-7f, 1.0 / 3, "2147483647", "4294967295", "1e-07", "0.333333333333333"},
        {-2147483647 - 1, 0, 1234567.0f, 123456789012345678.0, "-2147483648", "0", "1.23457e+06",
         "1.23456789012346e+17"},
        {0, 1, 2.5f, -2.5, "0", "1", "2.5", "-2.5"},
    };
    for (const Case& c : cases) {
        dlg.i = c.i;
        dlg.u = c.u;
        dlg.f = c.f;
        dlg.d = c.d;
        ASSERT_TRUE(dlg.UpdateData(FALSE));
        EXPECT_EQ(TextOf(dlg, kInt), c.ti);
        EXPECT_EQ(TextOf(dlg, kUint), c.tu);
        EXPECT_EQ(TextOf(dlg, kFloat), c.tf);
        EXPECT_EQ(TextOf(dlg, kDouble), c.td);
    }
    EXPECT_TRUE(hook->Boxes().empty());
}

TEST_F(Exchange, SavingTakesOneNumberWithBlanksAroundItAndRefusesTheRestWithTheStandardMessage) {
    // 2147483648 and 4294967296 are one above the largest int and UINT. 1e39 would fit a double
    // but exceeds the float maximum of about 3.4e38. Hexadecimal, nan and inf are refused although
    // strtod would take them.
    struct Case {
        int id;
        const char* text;
        bool ok;
        double value; // what the member holds after a successful save
    } cases[] = {
        {kInt, "  12 ", true, 12},
        {kInt, "\t-7\t", true, -7},
        {kInt, "+5", true, 5},
        {kInt, "-2147483648", true, -2147483648.0},
        {kInt, "", false, 0},
        {kInt, "   ", false, 0},
        {kInt, "1.5x", false, 0},
        {kInt, "--3", false, 0},
        {kInt, "1 2", false, 0},
        {kInt, "2147483648", false, 0},
        {kInt, "99999999999999999999", false, 0},
        {kUint, "4294967295", true, 4294967295.0},
        {kUint, "4294967296", false, 0},
        {kUint, "-1", false, 0},
        {kFloat, " 2.5 ", true, 2.5},
        {kFloat, ".5", true, 0.5},
        {kFloat, "1e39", false, 0},
        {kFloat, "0x10", false, 0},
        {kFloat, "1.5x", false, 0},
        {kDouble, "-1e308", true, -1e308},
        {kDouble, "nan", false, 0},
        {kDouble, "inf", false, 0},
        {kDouble, "--3", false, 0},
        {kDouble, "", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " \"" + c.text + "\"");
        // The case before may have left a refused text behind, which would make this save fail as
        // well.
        for (int id : {kInt, kUint, kFloat, kDouble})
            dlg.SetDlgItemText(id, "0");
        ::SetFocus(dlg.GetDlgItem(kCombo)->m_hWnd);
        // The focus now stands on the combo, which no case tests, so finding it on the tested
        // control later shows that the refusal moved it. Boxes add up over the whole test, hence
        // the count.
        const size_t boxesBefore = hook->Boxes().size();
        // The box waits inside UpdateData, so its answer must be there before the save. None is
        // queued for a good text, where it would be left over.
        if (!c.ok) hook->AnswerBox(IDOK);
        EXPECT_EQ(SaveWith(c.id, c.text), c.ok);
        const auto boxes = hook->Boxes();
        if (c.ok) {
            EXPECT_EQ(boxes.size(), boxesBefore);
            // The common type of the four branches is double, which holds each int, UINT and float
            // exactly, so -7 stays -7 and is not turned into an unsigned number.
            const double got = c.id == kInt ? dlg.i : c.id == kUint ? dlg.u : c.id == kFloat ? dlg.f : dlg.d;
            EXPECT_EQ(got, c.value);
            continue;
        }
        // Must stop here on a mismatch: back() below needs a box to exist.
        ASSERT_EQ(boxes.size(), boxesBefore + 1);
        const char* expected = c.id == kInt    ? "Please enter an integer."
                               : c.id == kUint ? "Please enter a positive integer."
                                               : "Please enter a number.";
        EXPECT_EQ(std::string(boxes.back().text), expected);
        // The refused control has the focus, with all its text selected.
        EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(c.id)->m_hWnd);
        // 9 can't pass by accident: start has to become 0, and no refused text is nine characters
        // long.
        DWORD start = 9, end = 9;
        ::SendMessage(dlg.GetDlgItem(c.id)->m_hWnd, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                      reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, 0u);
        EXPECT_EQ(end, std::string(c.text).size());
    }
}

TEST_F(Exchange, ARefusedNumberKeepsTheModalDialogOpenUntilItIsMended) {
    // The fixture's window has the same control ids; without it, the focus id below can only come
    // from the modal dialog.
    dlg.DestroyWindow();
    ExchangeDialog modal;
    // DoModal blocks, so the whole session is queued first: the first OK meets "-1" in kUint and
    // is refused, the second saves " 9 ". The boxes for reals need no text, since loading has put
    // their 0 there.
    hook->SetText(kInt, "4");
    hook->SetText(kUint, "-1");
    hook->AnswerBox(IDOK);
    hook->Press(IDOK);
    bool openAfterRefusal = false;
    int focusAfterRefusal = 0;
    hook->Call([&](HWND h) {
        openAfterRefusal = ::IsWindowVisible(h) != FALSE;
        // Kept as an id, because the window handle is of no use once DoModal has returned.
        focusAfterRefusal = ::GetDlgCtrlID(::GetFocus());
        ::SetDlgItemText(h, kUint, " 9 ");
    });
    hook->Press(IDOK);
    EXPECT_EQ(modal.DoModal(), IDOK);
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_EQ(focusAfterRefusal, kUint); // not the first tab stop
    EXPECT_EQ(modal.i, 4);
    EXPECT_EQ(modal.u, 9u);
    ASSERT_EQ(hook->Boxes().size(), 1u);
    EXPECT_EQ(std::string(hook->Boxes()[0].text), "Please enter a positive integer.");
}

TEST_F(Exchange, RadioGivesTheIndexInItsGroupOrMinusOneAndLoadingChecksOneButton) {
    struct Case {
        int checked; // the button checked before saving (0: none)
        int expected;
    } cases[] = {{kRadioA, 0}, {kRadioB, 1}, {kRadioC, 2}, {kOther, -1}, {0, -1}};
    for (const Case& c : cases) {
        // Each pass sets all four buttons, so no check of the pass before remains. The last case's
        // 0 matches no id and clears them all.
        for (int id : {kRadioA, kRadioB, kRadioC, kOther})
            dlg.CheckDlgButton(id, id == c.checked ? BST_CHECKED : BST_UNCHECKED);
        ASSERT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.radio, c.expected) << c.checked;
    }
    // Loading index 2 must check kRadioC (A is 0, B is 1) and clear only within that group, so
    // this check has to survive.
    dlg.CheckDlgButton(kOther, BST_CHECKED);
    dlg.radio = 2;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(dlg.IsDlgButtonChecked(kRadioA), 0u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kRadioB), 0u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kRadioC), 1u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(kOther), 1u); // another group
}

TEST_F(Exchange, ComboIndexIsTheSelectionOrMinusOne) {
    HWND combo = dlg.GetDlgItem(kCombo)->m_hWnd;
    for (const char* t : {"COM1", "COM2", "LPT1"})
        ::SendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(t));
    // Adding strings selects nothing, so the first save gives -1.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.cb, -1);
    dlg.cb = 2;
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(::SendMessage(combo, CB_GETCURSEL, 0, 0), 2);
    EXPECT_EQ(TextOf(dlg, kCombo), "LPT1");
    ::SendMessage(combo, CB_SETCURSEL, 0, 0);
    // Index 0 is a real selection and must not be confused with none.
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.cb, 0);
}

TEST_F(Exchange, ValidatorsFailWithTheirMessagesOnTheControlJustExchanged) {
    // Both limits are allowed values: 0 and 256 pass, 257 is the first to fail.
    dlg.validate = [](ExchangeDialog& d, CDataExchange* pDX) { DDV_MinMaxUInt(pDX, d.u, 0, 256); };
    EXPECT_TRUE(SaveWith(kUint, "256"));
    EXPECT_TRUE(SaveWith(kUint, "0"));
    hook->AnswerBox(IDOK);
    EXPECT_FALSE(SaveWith(kUint, "257"));
    ASSERT_EQ(hook->Boxes().size(), 1u);
    EXPECT_EQ(std::string(hook->Boxes()[0].text), "Please enter an integer between 0 and 256.");
    EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(kUint)->m_hWnd);

    dlg.SetDlgItemText(kUint, "1");
    dlg.validate = [](ExchangeDialog& d, CDataExchange* pDX) {
        DDX_Text(pDX, kString, d.s);
        DDV_MaxChars(pDX, d.s, 2);
    };
    // When loading, DDV_MaxChars sets the edit's limit to 2. That limit holds for typing, not for
    // a text set by the program, so "abc" below still gets in and is refused by the check on
    // saving.
    dlg.s = "ab";
    ASSERT_TRUE(dlg.UpdateData(FALSE));
    EXPECT_EQ(::SendMessage(dlg.GetDlgItem(kString)->m_hWnd, EM_GETLIMITTEXT, 0, 0), 2); // loading limits
    EXPECT_TRUE(SaveWith(kString, "ab"));
    hook->AnswerBox(IDOK);
    EXPECT_FALSE(SaveWith(kString, "abc"));
    ASSERT_EQ(hook->Boxes().size(), 2u);
    EXPECT_EQ(std::string(hook->Boxes()[1].text), "Please enter no more than 2 characters.");
    EXPECT_EQ(::GetFocus(), dlg.GetDlgItem(kString)->m_hWnd);

    // kString still holds "abc", which no longer matters: the length check went with the function
    // replaced here.
    dlg.validate = [](ExchangeDialog& d, CDataExchange* pDX) {
        DDX_Text(pDX, kDouble, d.d);
        DDV_MinMaxDouble(pDX, d.d, -1000, 1000);
    };
    EXPECT_TRUE(SaveWith(kDouble, "-1000"));
    hook->AnswerBox(IDOK);
    EXPECT_FALSE(SaveWith(kDouble, "1000.5"));
    EXPECT_EQ(std::string(hook->Boxes().back().text), "Please enter a number between -1000 and 1000.");
}
