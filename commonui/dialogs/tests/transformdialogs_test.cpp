// The transform dialogs driven through the modal test hook.
#include <gtest/gtest.h>

#include "commonui/dialogs/tests/editdlgtest.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "commonui/dialogs/transformdialogs.h"

using namespace editdlgtest;

namespace {

class TransformDialogs : public UnitFolder {};

// Three dialogs in turn: absolute values must come back unchanged, a typed offset must keep its
// third decimal, and a dialog opened with that offset shows it with two.
TEST_F(TransformDialogs, MoveKeepsAbsolutePresetsAndTakesATypedOffsetAsTyped) {
    CDlg2DSMove dlg;
    dlg.m_nMode = 1;
    // 12.25 and -3.5 are exact in binary and need no more than two decimals, so the differences
    // checked below can be required to be exactly zero.
    dlg.m_fX = 12.25f;
    dlg.m_fY = -3.5f;
    bool relOn = true, absOn = false;
    hook->Call([&](HWND d) {
        relOn = Enabled(d, IDC_MV_HORZ);
        absOn = Enabled(d, IDC_MV_X);
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(relOn);
    EXPECT_TRUE(absOn);
    EXPECT_EQ(dlg.m_fX - 12.25f, 0.0f);
    EXPECT_EQ(dlg.m_fY + 3.5f, 0.0f);

    CDlg2DSMove rel;
    hook->SetText(IDC_MV_HORZ, "1.234");
    hook->Press(IDOK);
    ASSERT_EQ(rel.DoModal(), IDOK);
    EXPECT_EQ(rel.m_nMode, 0);
    EXPECT_FLOAT_EQ(rel.m_fHorz, 1.234f);

    // The edit shows 1.234 as "1.23", although the field above kept all three decimals. Displayed
    // text is therefore no source for the stored value.
    CDlg2DSMove again;
    again.m_fHorz = rel.m_fHorz;
    std::string shown;
    hook->Call([&](HWND d) { shown = TextOf(d, IDC_MV_HORZ); });
    hook->Press(IDCANCEL);
    ASSERT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_EQ(shown, "1.23");
}

// The counterpart of the preset case: here the mode is changed by a click while the dialog is
// open, and the enabled edits must follow at once.
TEST_F(TransformDialogs, MoveModesEnableTheirEdits) {
    CDlg2DSMove dlg;
    bool abs = false, rel = true;
    hook->Press(IDC_MV_ABSOLUTE);
    hook->Call([&](HWND d) {
        abs = Enabled(d, IDC_MV_Y);
        rel = Enabled(d, IDC_MV_VERT);
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(abs);
    EXPECT_FALSE(rel);
    EXPECT_EQ(dlg.m_nMode, 1);
}

// Each row acts on a scale dialog of a 10 x 5 element and checks the ratios and sizes after OK.
TEST_F(TransformDialogs, ScaleKeepsSizesAndRatiosConsistent) {
    // In the first row a 10 x 5 element gets width 20, so the ratio is 20 / 10 = 2, and keeping
    // proportions makes the height 5 * 2 = 10. A side of zero gives no ratio to work out: the
    // typed size is taken, both ratios stay 1 and the other side is left alone, even with keep on.
    struct Row {
        const char* what;
        float elemW, elemH;
        int keep;
        int edit;         // the edit typed into and left (0: none)
        const char* text; // its text
        int enterOnly;    // an edit typed into while OK is pressed, not left
        const char* enterText;
        double rx, ry; // ratios after OK
        float w, h;    // new sizes after OK
    } rows[] = {
        {"keep, width doubled", 10, 5, 1, IDC_EN_WIDTH, "20", 0, nullptr, 2, 2, 20, 10},
        {"no keep, height only", 10, 5, 0, IDC_EN_HEIGHT, "7.5", 0, nullptr, 1, 1.5, 10, 7.5},
        {"keep, ratio left", 10, 5, 1, IDC_EN_RATIOY, "3", 0, nullptr, 3, 3, 30, 15},
        {"ratio with Enter", 10, 5, 0, 0, nullptr, IDC_EN_RATIOX, "3", 1, 1, 10, 5},
        {"zero width", 0, 5, 0, IDC_EN_WIDTH, "4", 0, nullptr, 1, 1, 4, 5},
        {"zero height, keep", 10, 0, 1, IDC_EN_HEIGHT, "6", 0, nullptr, 1, 1, 10, 6},
    };
    for (const Row& r : rows) {
        CDlg2DEnlarge dlg;
        dlg.m_fElemWidth = r.elemW;
        dlg.m_fElemHeight = r.elemH;
        dlg.m_bKeep = r.keep;
        hook->Call([&](HWND d) {
            // Leaving the edit is what makes the dialog work out the other values.
            if (r.edit) TypeAndLeave(d, r.edit, r.text);
            // Here the edit is never left before OK, and the row expects the typed 3 to have no
            // effect: the ratios stay 1 and the size 10 x 5.
            if (r.enterOnly) {
                // Enter: the edit keeps the focus while OK runs
                ::SetFocus(::GetDlgItem(d, r.enterOnly));
                ::SetDlgItemText(d, r.enterOnly, r.enterText);
                ::SendMessage(d, WM_COMMAND, IDOK, 0);
            }
        });
        // Rows that use Enter have already sent IDOK themselves, so no second press is queued for
        // them.
        if (!r.enterOnly) hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK) << r.what;
        EXPECT_DOUBLE_EQ(dlg.m_dRatioX, r.rx) << r.what;
        EXPECT_DOUBLE_EQ(dlg.m_dRatioY, r.ry) << r.what;
        EXPECT_FLOAT_EQ(dlg.m_fWidth, r.w) << r.what;
        EXPECT_FLOAT_EQ(dlg.m_fHeight, r.h) << r.what;
    }
}

TEST_F(TransformDialogs, ScaleRatioSpinStepsATenthAndKeepFollows) {
    CDlg2DEnlarge dlg;
    dlg.m_fElemWidth = 10;
    dlg.m_fElemHeight = 4;
    std::string width, height, ratioY;
    // Keep is switched on before the spin moves, because the spin's result depends on it.
    hook->SetCheck(IDC_EN_KEEP, 1);
    hook->Call([&](HWND d) {
        // Ratio 1.5 makes the width 10 * 1.5 = 15. With keep on, the other ratio becomes 1.5 too
        // and the height 4 * 1.5 = 6. The edits are read at once, as the notification has been
        // handled when Spin returns.
        Spin(d, IDC_EN_SPIN_RATIOX, -5); // 1.0 + 0.5
        width = TextOf(d, IDC_EN_WIDTH);
        height = TextOf(d, IDC_EN_HEIGHT);
        ratioY = TextOf(d, IDC_EN_RATIOY);
    });
    hook->Press(IDCANCEL);
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(width, "15");
    EXPECT_EQ(height, "6");
    EXPECT_EQ(ratioY, "1.5");
}

TEST_F(TransformDialogs, AngleEditsOpenOnlyForTheirChoice) {
    // The defaults are the opposite of what each dialog must show, so a reading that was never
    // taken fails.
    struct Seen {
        bool atStart = true, after = false;
    };
    // mirror: kind 2 (the third button) opens the angle, the fourth closes it again
    CDlg2DMirror mirror;
    Seen m;
    bool closed = true;
    hook->Call([&](HWND d) { m.atStart = Enabled(d, IDC_TR_ANGLE); });
    hook->Press(IDC_MI_KIND + 2);
    hook->Call([&](HWND d) {
        m.after = Enabled(d, IDC_TR_SPIN_ANGLE);
        Spin(d, IDC_TR_SPIN_ANGLE, -3);
    });
    // The fourth button has an id of its own and is not reached by adding to IDC_MI_KIND.
    hook->Press(IDC_MI_KIND4);
    hook->Call([&](HWND d) { closed = Enabled(d, IDC_TR_ANGLE); });
    // Goes back to kind 2, so OK returns that kind. The angle of 3 spun earlier must survive being
    // closed and opened again.
    hook->Press(IDC_MI_KIND + 2);
    hook->Press(IDOK);
    ASSERT_EQ(mirror.DoModal(), IDOK);
    EXPECT_FALSE(m.atStart);
    EXPECT_TRUE(m.after);
    EXPECT_FALSE(closed);
    EXPECT_EQ(mirror.m_nKind, 2);
    EXPECT_DOUBLE_EQ(mirror.m_dAngle, 3);

    // rotate: starts closed even with the typed choice preset
    CDlg2DRotate rotate;
    // The preset does not open the edit by itself: it is read as disabled first, and opens after
    // the press on IDC_RO_TYPED.
    rotate.m_nChoice = 1;
    Seen r;
    hook->Call([&](HWND d) { r.atStart = Enabled(d, IDC_TR_ANGLE); });
    hook->Press(IDC_RO_TYPED);
    hook->Call([&](HWND d) { r.after = Enabled(d, IDC_TR_ANGLE); });
    hook->SetText(IDC_TR_ANGLE, "90");
    hook->SetCheck(IDC_TR_COPY, 1);
    hook->Press(IDOK);
    ASSERT_EQ(rotate.DoModal(), IDOK);
    EXPECT_FALSE(r.atStart);
    EXPECT_TRUE(r.after);
    EXPECT_DOUBLE_EQ(rotate.m_dAngle, 90);
    EXPECT_EQ(rotate.m_bCopy, 1);

    // incline: both switches off leave zero angles; the vertical switch opens its own pair
    CDlg2DSlop slop;
    Seen s;
    bool horz = true;
    // Joined with "or", so one enabled control in either pair is enough to fail.
    hook->Call([&](HWND d) { s.atStart = Enabled(d, IDC_SL_VERT) || Enabled(d, IDC_SL_SPIN_HORZ); });
    hook->SetCheck(IDC_SL_VERT_ON, 1);
    hook->Call([&](HWND d) {
        s.after = Enabled(d, IDC_SL_SPIN_VERT);
        horz = Enabled(d, IDC_SL_HORZ);
        // A delta of +2 goes down to -2: this angle may be negative.
        Spin(d, IDC_SL_SPIN_VERT, 2);
    });
    hook->Press(IDOK);
    ASSERT_EQ(slop.DoModal(), IDOK);
    EXPECT_FALSE(s.atStart);
    EXPECT_TRUE(s.after);
    EXPECT_FALSE(horz);
    EXPECT_EQ(slop.m_bHorz, 0);
    EXPECT_DOUBLE_EQ(slop.m_dHorz, 0);
    EXPECT_DOUBLE_EQ(slop.m_dVert, -2);
}

// Covers both moments of refusal: the first dialog objects when OK is pressed, the second as soon
// as the edit is left.
TEST_F(TransformDialogs, NotANumberIsRefusedAndTheDialogStays) {
    CDlgDefbyNumber dlg;
    dlg.m_fWidth = 5;
    hook->SetText(IDC_DN_WIDTH, "abc");
    hook->Press(IDOK);
    hook->AnswerBox(IDOK);
    hook->SetText(IDC_DN_WIDTH, "7.5");
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // One box means that "abc" was refused once and 7.5 went through without another.
    EXPECT_EQ(hook->Boxes().size(), 1u);
    EXPECT_FLOAT_EQ(dlg.m_fWidth, 7.5f);

    CDlg2DEnlarge scale;
    scale.m_fElemWidth = 10;
    hook->Call([&](HWND d) { TypeAndLeave(d, IDC_EN_RATIOX, "x"); });
    hook->AnswerBox(IDOK);
    // Replaces the bad text before Cancel, so nothing is left in the edit that could be refused a
    // second time.
    hook->SetText(IDC_EN_RATIOX, "2");
    hook->Press(IDCANCEL);
    ASSERT_EQ(scale.DoModal(), IDCANCEL);
    // The hook counts boxes over the whole test: one from the first dialog and one from this one.
    EXPECT_EQ(hook->Boxes().size(), 2u);
}

} // namespace
