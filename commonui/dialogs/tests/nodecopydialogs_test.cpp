// The node-edit, path-order and copy dialogs through the modal test hook.
#include <cmath>

#include <gtest/gtest.h>

#include "commonui/dialogs/copydialogs.h"
#include "commonui/dialogs/nodedialogs.h"
#include "commonui/dialogs/tests/editdlgtest.h"
#include "commonui/dialogs/tests/unitfolder.h"

using namespace editdlgtest;

namespace {

// Each test scripts a dialog before it opens: steps are queued on hook, DoModal plays them in that
// order, and the expectations run once it has returned. State that exists only while the window
// does, such as enabled controls, edit texts and the list selection, is copied into locals by a
// Call step placed between the presses. The script therefore has to end with a step that closes
// the dialog. AutoCopyCount is also tested directly, without a window, and the multi-copy tests
// then expect the same arithmetic from the dialog.
class NodeDialogs : public UnitFolder {};

TEST_F(NodeDialogs, ErrorRadiusClosesTheOtherTwo) {
    CDlgKnotRAngle dlg;
    // Each flag starts as the opposite of what is expected, so a Call that never ran fails the
    // test.
    bool all = false, abs = true, rel = true, err = false;
    hook->Call([&](HWND d) {
        all = Enabled(d, IDC_KR_ABSRADIUS) && Enabled(d, IDC_KR_RELRADIUS) && Enabled(d, IDC_KR_ERRRADIUS);
    });
    hook->Press(IDC_KR_ERR);
    hook->Call([&](HWND d) {
        abs = Enabled(d, IDC_KR_ABSRADIUS);
        rel = Enabled(d, IDC_KR_RELRADIUS);
        err = Enabled(d, IDC_KR_ERRRADIUS);
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(all);
    EXPECT_FALSE(abs);
    EXPECT_FALSE(rel);
    EXPECT_TRUE(err);
    EXPECT_EQ(dlg.m_nKind, 2);
    EXPECT_FLOAT_EQ(dlg.m_fErrRadius, 1.0f);
    // Nothing was typed, so 1 and 20 are the dialog's own start values; the relative radius comes
    // back although its edit is closed.
    EXPECT_DOUBLE_EQ(dlg.m_dRelRadius, 20.0);
}

// Both ends belong to the range: 0.00001 and 100 pass, while 0 and 100.5 are refused.
TEST_F(NodeDialogs, PointReductionToleranceRange) {
    struct Row {
        const char* text;
        bool accepted;
    } rows[] = {{"0.00001", true}, {"100", true}, {"0", false},
                {"100.5", false},  {"-1", false}, {"a", false}};
    for (const Row& r : rows) {
        CDlgMinusPt dlg;
        // The boxes of all rows add up in one hook, so each row counts only what it adds.
        const size_t before = hook->Boxes().size();
        hook->SetText(IDC_MP_TOLERANCE, r.text);
        hook->Press(IDOK);
        if (!r.accepted) {
            // A refused value raises one box and leaves the dialog open, so the script must answer
            // the box and then cancel, or DoModal would not end.
            hook->AnswerBox(IDOK);
            hook->Press(IDCANCEL);
        }
        EXPECT_EQ(dlg.DoModal(), r.accepted ? IDOK : IDCANCEL) << r.text;
        EXPECT_EQ(hook->Boxes().size() - before, r.accepted ? 0u : 1u) << r.text;
        if (r.accepted) EXPECT_FLOAT_EQ(dlg.m_fTolerance, float(std::atof(r.text)));
    }
}

TEST_F(NodeDialogs, PathOrderMoves) {
    struct Row {
        const char* what;
        int n;
        int select; // -1: none
        int button;
        // order[i] is the 0-based old number of the path now in place i: moving row 2 of five to
        // the top gives 2, 0, 1, 3, 4.
        std::vector<int> order;
        // The selection follows the moved row, so pressing the same button again moves the same
        // path.
        int selAfter;
    } rows[] = {
        {"row 3 to the top of five", 5, 2, IDC_SO_TOP, {2, 0, 1, 3, 4}, 0},
        {"row 2 to the bottom", 5, 1, IDC_SO_BOTTOM, {0, 2, 3, 4, 1}, 4},
        {"up", 4, 3, IDC_SO_UP, {0, 1, 3, 2}, 2},
        {"down", 4, 0, IDC_SO_DOWN, {1, 0, 2, 3}, 1},
        {"up from the top", 3, 0, IDC_SO_UP, {0, 1, 2}, 0},
        {"top from the top", 3, 0, IDC_SO_TOP, {0, 1, 2}, 0},
        {"down from the bottom", 3, 2, IDC_SO_DOWN, {0, 1, 2}, 2},
        {"bottom from the bottom", 3, 2, IDC_SO_BOTTOM, {0, 1, 2}, 2},
        {"no selection", 3, -1, IDC_SO_TOP, {0, 1, 2}, -1},
        {"one path", 1, 0, IDC_SO_DOWN, {0}, 0},
    };
    for (const Row& r : rows) {
        CDlgSortPath dlg;
        dlg.SetPathNumber(r.n);
        // LB_GETCURSEL gives -1 when nothing is selected, so -2 marks a Call that did not run.
        int sel = -2;
        if (r.select >= 0) hook->PickItem(IDC_SO_LIST, r.select);
        hook->Press(r.button);
        hook->Call(
            [&](HWND d) { sel = int(::SendMessage(::GetDlgItem(d, IDC_SO_LIST), LB_GETCURSEL, 0, 0)); });
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK) << r.what;
        CWordArray order;
        dlg.GetSortOrder(order);
        std::vector<int> got;
        for (int i = 0; i < order.GetSize(); ++i)
            got.push_back(order[i]);
        EXPECT_EQ(got, r.order) << r.what;
        EXPECT_EQ(sel, r.selAfter) << r.what;
    }
    // After Cancel there is no order at all, not even the unchanged 0, 1, 2.
    CDlgSortPath cancelled;
    cancelled.SetPathNumber(3);
    hook->Press(IDCANCEL);
    ASSERT_EQ(cancelled.DoModal(), IDCANCEL);
    CWordArray none;
    cancelled.GetSortOrder(none);
    EXPECT_EQ(none.GetSize(), 0);
}

// The count is the distance from the selection's start to the area's end, divided by size plus gap
// and truncated: (200 - 10) / (30 + 5) = 5.43 gives 5. An area ending before the selection does,
// or a divisor under 1e-5, gives 1. The last row works out its expected value with the same
// division, so that rounding falls the same way on both sides.
TEST(AutoCopyCount, FillsTheAreaAndFallsBackToOne) {
    struct Row {
        const char* what;
        double areaEnd, selStart, selEnd, size, gap;
        int want;
    } rows[] = {
        {"trunc(190 / 35)", 200, 10, 40, 30, 5, 5},
        {"exactly fits", 200, 10, 40, 30, 8, 5}, // 190 / 38 = 5
        {"edge on the selection", 40, 10, 40, 30, 0, 1},
        {"past the edge", 39.9, 10, 40, 30, 5, 1},
        {"zero size, zero gap", 200, 10, 10, 0, 0, 1},
        {"gap cancels the size", 200, 10, 40, 30, -30, 1},
        {"divisor just below 1e-5", 200, 10, 10, 0, 0.000009, 1},
        {"divisor at 1e-5", 200, 0, 0, 0, 0.00001, int(std::trunc(200 / 0.00001))},
    };
    for (const Row& r : rows)
        EXPECT_EQ(AutoCopyCount(r.areaEnd, r.selStart, r.selEnd, r.size, r.gap), r.want) << r.what;
    // brute force: how many whole steps of width plus gap fit between the selection's left and
    // the area's right edge
    for (double gap = 0; gap < 20; gap += 1.5) {
        // At gap 1.5 six steps of 31.5 make 189 and fit into 190, a seventh does not, so n ends at
        // 6.
        int n = 0;
        while ((n + 1) * (30 + gap) <= 190 + 1e-9)
            ++n;
        EXPECT_EQ(AutoCopyCount(200, 10, 40, 30, gap), n) << gap;
    }
}

TEST_F(NodeDialogs, MultiCopyAutomaticCounts) {
    CDlgMultiCopy dlg;
    dlg.m_rcArea = CDRect(0, 0, 200, 100);       // left, top, right, bottom
    // The bottom, 120, lies below the area's 100, so the automatic count down falls back to 1.
    dlg.m_rcSelection = CDRect(10, 20, 40, 120); // down: past the bottom
    std::string across, acrossAfterGap, down;
    bool editOpen = true, spinOpen = true, openAgain = false;
    hook->SetCheck(IDC_MC_AUTOACROSS, 1);
    hook->Call([&](HWND d) {
        across = TextOf(d, IDC_MC_ACROSS);
        editOpen = Enabled(d, IDC_MC_ACROSS);
        spinOpen = Enabled(d, IDC_MC_SPIN_ACROSS);
    });
    hook->Call([&](HWND d) {
        // The gap changes while the automatic count is on, so the count must follow: 190 / 35
        // truncates to 5.
        TypeAndLeave(d, IDC_MC_HGAP, "5");
        acrossAfterGap = TextOf(d, IDC_MC_ACROSS);
    });
    hook->SetCheck(IDC_MC_AUTODOWN, 1);
    hook->Call([&](HWND d) { down = TextOf(d, IDC_MC_DOWN); });
    hook->SetCheck(IDC_MC_AUTODOWN, 0);
    hook->Call([&](HWND d) { openAgain = Enabled(d, IDC_MC_DOWN); });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(across, "6"); // trunc(190 / 30)
    EXPECT_FALSE(editOpen);
    EXPECT_FALSE(spinOpen);
    EXPECT_EQ(acrossAfterGap, "5");
    EXPECT_EQ(down, "1");
    EXPECT_TRUE(openAgain);
    EXPECT_EQ(dlg.m_nAcross, 5);
    // Switching the automatic count off reopens the edit but keeps the number it had worked out.
    EXPECT_EQ(dlg.m_nDown, 1);
    EXPECT_EQ(dlg.m_bAutoAcross, 1);
    EXPECT_EQ(dlg.m_bAutoDown, 0);
}

TEST_F(NodeDialogs, MultiCopyZeroSizeSelectionAndCountRange) {
    CDlgMultiCopy dlg;
    dlg.m_rcArea = CDRect(0, 0, 200, 100);
    // With no width and no height the divisor is 0 in both directions, which must give 1 and not a
    // division by zero.
    dlg.m_rcSelection = CDRect(10, 10, 10, 10);
    hook->SetCheck(IDC_MC_AUTOACROSS, 1);
    hook->SetCheck(IDC_MC_AUTODOWN, 1);
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nAcross, 1);
    EXPECT_EQ(dlg.m_nDown, 1);

    CDlgMultiCopy big;
    hook->SetText(IDC_MC_ACROSS, "10001");
    hook->Press(IDOK);
    // 10001 is refused with a box and the dialog stays open, so the same run can go on to try the
    // limit itself, 10000.
    hook->AnswerBox(IDOK);
    hook->SetText(IDC_MC_ACROSS, "10000");
    hook->Press(IDOK);
    ASSERT_EQ(big.DoModal(), IDOK);
    EXPECT_EQ(big.m_nAcross, 10000);
}

TEST_F(NodeDialogs, PasteAlongCurveRulesAndRanges) {
    CDlgPastebyLine dlg;
    bool ratioOpen = true, angleOpen = true, ratioAfter = false, angleAfter = false;
    std::string angleLow, angleHigh, ratioLow;
    hook->Call([&](HWND d) {
        // Joined by "or", so a single open control of the three is enough to fail the check.
        ratioOpen = Enabled(d, IDC_PL_RATIO) || Enabled(d, IDC_PL_SPIN_RATIO) || Enabled(d, IDC_PL_EQUALGAPS);
        angleOpen = Enabled(d, IDC_PL_ANGLE);
    });
    hook->SetCheck(IDC_PL_GRADUAL, 1);
    hook->Press(IDC_PL_ROTATE);
    hook->Call([&](HWND d) {
        ratioAfter = Enabled(d, IDC_PL_EQUALGAPS);
        angleAfter = Enabled(d, IDC_PL_SPIN_ANGLE);
        // A positive delta steps down: the angle stops at 0, and 400 steps up from there stop at
        // 359.
        Spin(d, IDC_PL_SPIN_ANGLE, 5);
        angleLow = TextOf(d, IDC_PL_ANGLE);
        Spin(d, IDC_PL_SPIN_ANGLE, -400);
        angleHigh = TextOf(d, IDC_PL_ANGLE);
        Spin(d, IDC_PL_SPIN_RATIO, 10); // 1.0 - 1.0 = 0
        ratioLow = TextOf(d, IDC_PL_RATIO);
    });
    hook->SetText(IDC_PL_ANGLE, "361");
    hook->Press(IDOK);
    hook->AnswerBox(IDOK);
    // The edit takes one degree more than the spin reaches: 360 is accepted, 361 raises the only
    // box.
    hook->SetText(IDC_PL_ANGLE, "360");
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(ratioOpen);
    EXPECT_FALSE(angleOpen);
    EXPECT_TRUE(ratioAfter);
    EXPECT_TRUE(angleAfter);
    EXPECT_EQ(angleLow, "0");
    EXPECT_EQ(angleHigh, "359");
    EXPECT_EQ(ratioLow, "0.1");
    EXPECT_EQ(dlg.m_nAngle, 360);
    EXPECT_EQ(dlg.m_nRotate, 1);
    EXPECT_FLOAT_EQ(dlg.m_fRatio, 0.1f);
    EXPECT_EQ(hook->Boxes().size(), 1u);
}

} // namespace
