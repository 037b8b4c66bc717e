// The text effect dialogs through the modal test hook: the arrangement dialog's option fields by
// border shape and style, the bold and inline/outline dialogs' colours and repeats, the
// gradual change checks and the mode radios.
#include <string>

#include <gtest/gtest.h>

#include "commonui/dialogs/tests/unitfolder.h"
#include "commonui/dialogs/texteffectdlgs.h"
#include "platform/ui/ctltypes.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"

namespace {

// Reads the control's own style bit. IsWindowVisible would also depend on the parents, and so
// would answer false for a shown control in a hidden dialog.
bool Visible(HWND d, int id) {
    return (::GetWindowLong(::GetDlgItem(d, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

// Gives at most 255 characters. The buffer starts zeroed, so a call that writes nothing yields an
// empty string.
std::string TextOf(HWND dlg, int id) {
    char buf[256] = {};
    ::GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

// Plays the part of an up-down control by sending the notification its parent would get. A
// negative delta raises the value in these dialogs, as the up arrow does: -2 takes a repeat of 1
// to 3. The message is sent, not posted, so nm can live on the stack and the edit can be read
// straight afterwards.
void Spin(HWND dlg, int id, int delta) {
    NMUPDOWN nm{};
    nm.hdr.hwndFrom = ::GetDlgItem(dlg, id);
    nm.hdr.idFrom = UINT_PTR(id);
    nm.hdr.code = UDN_DELTAPOS;
    nm.iDelta = delta;
    ::SendMessage(dlg, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&nm));
}

using TextEffects = UnitFolder;

// Opens one dialog for each row and compares the groups of controls it shows with the row's flags.
TEST_F(TextEffects, TheArrangementDialogShowsTheFieldsOfTheChosenStyle) {
    // The flags cover more than their names say: title also stands for the combo and for the edit
    // with its spin, and angle also stands for the height controls.
    struct Case {
        int shape;
        const char* text;
        int style;
        bool title, options, angle, caps;
    } cases[] = {
        {1, "ABCD", 0, true, false, true, false},  // along the arc: mode 0
        {1, "ABCD", 2, true, true, false, false},  // a row: mode 1
        {8, "ABCD", 3, true, false, false, false}, // along an edge of the diamond: mode 2 hides all six
        {8, "ABCD", 4, true, true, false, false},
        {7, "ABC", 3, false, true, false, true}, // square: no title, caps for entries below 4
        {7, "ABC", 4, false, true, false, false},
        {7, "ABCDE", 0, false, true, false, false},
    };
    for (const Case& c : cases) {
        CDlgTextArrBorder dlg;
        CString text(c.text);
        dlg.m_listStyle.SetBorderType(c.shape);
        dlg.m_listStyle.SetArrangeText(text);
        dlg.m_nStyle = c.style;
        int count = 0;
        bool title = false, choice = false, edit = false, options = false, angle = false, height = false,
             caps = false;
        std::string caption;
        // The controls exist only while the dialog is open, so their state is copied out here and
        // compared after DoModal. Hook steps are queued first because DoModal blocks until the
        // dialog ends.
        hook->Call([&](HWND d) {
            count = int(::SendMessage(::GetDlgItem(d, IDC_AB_LIST), LB_GETCOUNT, 0, 0));
            title = Visible(d, IDC_AB_TITLE);
            choice = Visible(d, IDC_AB_CHOICE);
            edit = Visible(d, IDC_AB_EDIT) && Visible(d, IDC_AB_SPIN_WORDEDIT);
            options = Visible(d, IDC_AB_OPTION1) && Visible(d, IDC_AB_OPTION2);
            angle = Visible(d, IDC_AB_GIVEANGLE) && Visible(d, IDC_AB_ANGLE);
            // Joined with "or", unlike the other groups: where the row expects false, both height
            // controls must be hidden, not just one of them.
            height = Visible(d, IDC_AB_GIVEHEIGHT) || Visible(d, IDC_AB_HEIGHT);
            caps = Visible(d, IDC_AB_FIRSTCAP) && Visible(d, IDC_AB_LASTCAP);
            caption = TextOf(d, IDC_AB_TITLE);
        });
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        // Labels a failure with its row, such as "1 ABCD 0".
        const std::string what = std::to_string(c.shape) + " " + c.text + " " + std::to_string(c.style);
        EXPECT_EQ(count, dlg.m_listStyle.GetItemNumbers()) << what;
        EXPECT_EQ(title, c.title) << what;
        EXPECT_EQ(choice, c.title) << what << ": the combo goes with the title";
        EXPECT_EQ(edit, c.title) << what;
        EXPECT_EQ(options, c.options) << what;
        EXPECT_EQ(angle, c.angle) << what;
        EXPECT_EQ(height, c.angle) << what;
        EXPECT_EQ(caps, c.caps) << what;
        // The caption matters only where the title is shown. For shape 1, style 2 has options and
        // reads "Row or column", while style 0 has none and reads "Along the border".
        if (c.title) EXPECT_EQ(caption, c.options ? "Row or column" : "Along the border") << what;
        EXPECT_EQ(dlg.m_nStyle, c.style) << what;
    }
}

// The checks pass through three states: height is preset, checking the angle clears the height,
// and checking the height again clears the angle.
TEST_F(TextEffects, AtMostOneOfAngleAndHeightIsGiven) {
    CDlgTextArrBorder dlg;
    CString text("ABCD");
    dlg.m_listStyle.SetBorderType(1);
    dlg.m_listStyle.SetArrangeText(text);
    dlg.m_bGiveHeight = 1;
    hook->SetCheck(IDC_AB_GIVEANGLE, 1);
    // Starts at -1, which no check state uses, so the expected 0 can only come from the dialog.
    int heightAfterAngle = -1;
    hook->Call([&](HWND d) {
        heightAfterAngle = int(::SendMessage(::GetDlgItem(d, IDC_AB_GIVEHEIGHT), BM_GETCHECK, 0, 0));
    });
    hook->SetCheck(IDC_AB_GIVEHEIGHT, 1);
    // The expected 0.3 fits three steps of a tenth, with the sign of the delta turned round.
    hook->Call([&](HWND d) { Spin(d, IDC_AB_SPIN_EDIT, -3); });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(heightAfterAngle, 0);
    EXPECT_EQ(dlg.m_bGiveHeight, 1);
    EXPECT_EQ(dlg.m_bGiveAngle, 0) << "checking the height cleared the angle";
    EXPECT_DOUBLE_EQ(dlg.m_dEdit, 0.3);
    EXPECT_EQ(dlg.m_dAngle, 288.0);
}

// The first dialog gets no colours and must still close with OK; the second gets two and must give
// back the picked index.
TEST_F(TextEffects, BoldColoursAndAnEmptyColourList) {
    CDlgTextBold empty;
    empty.m_strCaption = "Bold";
    // Starts at 0 so that CB_ERR, which is -1, can only come from the combo.
    int sel = 0;
    std::string caption;
    hook->Call([&](HWND d) {
        sel = int(::SendMessage(::GetDlgItem(d, IDC_TB_COLOR), CB_GETCURSEL, 0, 0));
        caption = TextOf(d, 0);
        char buf[64] = {};
        ::GetWindowText(d, buf, sizeof buf);
        caption = buf;
    });
    hook->Press(IDOK);
    ASSERT_EQ(empty.DoModal(), IDOK);
    EXPECT_EQ(sel, CB_ERR);
    // With nothing to select, the field keeps 0 after OK and does not take over the combo's -1.
    EXPECT_EQ(empty.m_nColor, 0);
    EXPECT_EQ(caption, "Bold");
    EXPECT_FLOAT_EQ(empty.m_fWidth, 1.0f);
    EXPECT_EQ(empty.m_nCorner, 1);

    CDlgTextBold bold;
    CArray<COLORREF, COLORREF> colours;
    CStringArray names;
    colours.Add(RGB(1, 2, 3));
    colours.Add(RGB(255, 0, 0));
    names.Add("Black");
    names.Add("Red");
    bold.SetRGBValues(colours, names);
    // The item data of entry 1 holds the colour itself. RGB puts red in the low byte, so the
    // expected value for RGB(255, 0, 0) is 255.
    DWORD_PTR data = 0;
    hook->Call([&](HWND d) { data = ::SendMessage(::GetDlgItem(d, IDC_TB_COLOR), CB_GETITEMDATA, 1, 0); });
    hook->PickItem(IDC_TB_COLOR, 1);
    hook->SetCheck(IDC_TB_KEEP, 1);
    hook->Press(IDOK);
    ASSERT_EQ(bold.DoModal(), IDOK);
    EXPECT_EQ(data, DWORD_PTR(RGB(255, 0, 0)));
    EXPECT_EQ(bold.m_nColor, 1);
    EXPECT_EQ(bold.m_bKeep, 1);
    EXPECT_EQ(bold.m_nOutlineKind, 2);
}

TEST_F(TextEffects, TheRepeatSpinStopsAtOneAndTheCaptionIsTheTemplates) {
    CDlgGraphBolder dlg;
    // Checked before DoModal, so this is the constructor's value and not something the dialog
    // exchanged.
    EXPECT_EQ(dlg.m_bKeep, 1);
    std::string shown;
    hook->Call([&](HWND d) {
        Spin(d, IDC_GB_SPIN_REPEAT, 1); // 1 - 1 would be 0
        shown = TextOf(d, IDC_GB_REPEAT);
        // The text was read between the two spins. This one goes up by two from the 1 the first
        // was held at, which gives the 3 expected below.
        Spin(d, IDC_GB_SPIN_REPEAT, -2);
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, "1");
    EXPECT_EQ(dlg.m_nRepeat, 3);
    EXPECT_EQ(std::string(dlg.m_strCaption.GetString()), "Inline and Outline");

    CDlgGraphBolder typed;
    // Text set directly bypasses the limit of the spin, so the value is judged when OK is pressed.
    // The box is answered first, then Cancel closes the dialog that stayed open; had 0 been
    // accepted, DoModal would have returned IDOK.
    hook->SetText(IDC_GB_REPEAT, "0");
    hook->Press(IDOK);
    hook->AnswerBox(IDOK);
    hook->Press(IDCANCEL);
    EXPECT_EQ(typed.DoModal(), IDCANCEL) << "0 repeats is refused";
}

TEST_F(TextEffects, GradualChecksEnableTheirEditsAndTheModesExchange) {
    CDlgTextGradual dlg;
    // Each flag starts at the opposite of what is expected, so a step that did not run would show
    // up as a failure.
    bool before = false, after = true;
    hook->Call([&](HWND d) { before = ::IsWindowEnabled(::GetDlgItem(d, IDC_GR_HEIGHT_TO)); });
    hook->SetCheck(IDC_GR_HEIGHT_ON, 0);
    hook->SetCheck(IDC_GR_WIDTH_ON, 0);
    hook->Call([&](HWND d) {
        // One edit from each pair is asked. Joined with "or", the result is false only if both are
        // disabled.
        after = ::IsWindowEnabled(::GetDlgItem(d, IDC_GR_HEIGHT_TO)) ||
                ::IsWindowEnabled(::GetDlgItem(d, IDC_GR_WIDTH_FROM));
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    EXPECT_EQ(dlg.m_bHeight, 0);
    EXPECT_EQ(dlg.m_bWidth, 0);
    // Switching a pair off must not lose its numbers: they are still there after OK.
    EXPECT_FLOAT_EQ(dlg.m_fHeightFrom, 40);
    EXPECT_FLOAT_EQ(dlg.m_fWidthTo, 100);

    CDlgSpltTextBlock split;
    hook->Press(IDC_ST_MODE + 2); // a click moves the radio group
    hook->Press(IDOK);
    ASSERT_EQ(split.DoModal(), IDOK);
    EXPECT_EQ(split.m_nMode, 2);
    CDlgTextToGraphStyle convert;
    int preset = 0;
    // Reads the second radio button before anything is pressed. The button ids run on from
    // IDC_TG_MODE, so offset 1 goes with the m_nMode of 1 expected after OK.
    hook->Call(
        [&](HWND d) { preset = int(::SendMessage(::GetDlgItem(d, IDC_TG_MODE + 1), BM_GETCHECK, 0, 0)); });
    hook->Press(IDOK);
    ASSERT_EQ(convert.DoModal(), IDOK);
    EXPECT_EQ(preset, 1);
    EXPECT_EQ(convert.m_nMode, 1);

    CDlgTextAddBttmLine band;
    hook->Call([&](HWND d) {
        // Both spins count in tenths: -5 is expected to give 0.5 and -12 to give 1.2. The
        // comparison allows a small error because neither 1.2 nor a tenth is exact in binary.
        Spin(d, IDC_BL_SPIN_DISTANCE, -5);
        Spin(d, IDC_BL_SPIN_WIDTH, -12);
    });
    hook->Press(IDOK);
    ASSERT_EQ(band.DoModal(), IDOK);
    EXPECT_NEAR(band.m_fDistance, 0.5f, 1e-6);
    EXPECT_NEAR(band.m_fWidth, 1.2f, 1e-6);
}

} // namespace
