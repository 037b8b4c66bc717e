// The split dialogs through the modal test hook, and the split-line positions against a direct
// count of the lines.
#include <gtest/gtest.h>

#include "commonui/dialogs/splitdialogs.h"
#include "commonui/dialogs/splitlines.h"
#include "commonui/dialogs/tests/editdlgtest.h"
#include "commonui/dialogs/tests/unitfolder.h"

using namespace editdlgtest;

namespace {

// A group holds the count, the first and second distance, the switch for the second distance, and
// the start and end switches. With 3, 10, 5 and the switches on, the pairs repeat every 15, giving
// 0, 10, 15, 25, 30 and 40. Without start and end, the 0 and the 40 drop out.
TEST(SplitLines, PositionsOfOneGroup) {
    struct Row {
        const char* what;
        SplitLineGroup g;
        double extent;
        std::vector<double> want;
    } rows[] = {
        {"one distance", {10, 20, 0, 0, 0, 0}, 100, {20, 40, 60, 80, 100}},
        {"start line", {10, 20, 0, 0, 1, 0}, 100, {0, 20, 40, 60, 80, 100}},
        {"end line ignored with one distance", {2, 20, 0, 0, 0, 1}, 100, {20, 40}},
        {"n steps end first", {3, 10, 0, 0, 0, 0}, 100, {10, 20, 30}},
        {"last line on the edge plus tolerance", {10, 25, 0, 0, 0, 0}, 99.999995, {25, 50, 75, 100}},
        {"second on but tiny: one distance", {3, 10, 0.000005, 1, 0, 0}, 100, {10, 20, 30}},
        {"pairs", {3, 10, 5, 1, 0, 0}, 100, {10, 15, 25, 30}},
        {"pairs, start and end", {3, 10, 5, 1, 1, 1}, 100, {0, 10, 15, 25, 30, 40}},
        {"pairs cut by the edge", {10, 30, 20, 1, 1, 1}, 100, {0, 30, 50, 80, 100}},
        {"second off: d2 unused", {2, 10, 5, 0, 0, 0}, 100, {10, 20}},
    };
    // The expected positions are whole numbers, which a double holds exactly, so the vectors are
    // compared without a tolerance.
    for (const Row& r : rows)
        EXPECT_EQ(SplitLinePositions(r.g, r.extent), r.want) << r.what;
}

TEST(SplitLines, TwoDistancesMatchAWalkOfThePairs) {
    // Independent count: the pairs lie at k (d1 + d2) and k (d1 + d2) + d1.
    for (int n = 1; n <= 6; ++n)
        for (int start = 0; start < 2; ++start)
            for (int end = 0; end < 2; ++end) {
                // Distances of 7 and 3 make a pair repeat every 10.
                SplitLineGroup g{n, 7, 3, 1, start, end};
                std::vector<double> want;
                for (int k = 0; k < n; ++k) {
                    // The line at 0 belongs to the first pair and appears only with the start
                    // switch.
                    if (k > 0 || start) want.push_back(k * 10.0);
                    // The second line of the last pair appears only with the end switch. For two
                    // pairs with both switches off this leaves 7 and 10, and with both on 0, 7, 10
                    // and 17.
                    if (k < n - 1 || end) want.push_back(k * 10.0 + 7);
                }
                // The farthest position is 5 * 10 + 7 = 57, so an extent of 1000 never cuts the
                // list.
                EXPECT_EQ(SplitLinePositions(g, 1000), want) << n << start << end;
            }
}

class SplitDialogs : public UnitFolder {};

TEST_F(SplitDialogs, ParallelDirectionsSetTheAngle) {
    CDlgSplitPal dlg;
    struct Seen {
        std::string angle;
        bool open;
    } vert{}, other{};
    // The odd angle goes in before the vertical button is pressed, so the 90 read afterwards must
    // have replaced it.
    hook->Call([&](HWND d) { ::SetDlgItemText(d, IDC_SPP_ANGLE, "33.333"); });
    hook->Press(IDC_SPP_VERT);
    hook->Call([&](HWND d) { vert = {TextOf(d, IDC_SPP_ANGLE), Enabled(d, IDC_SPP_ANGLE)}; });
    hook->Press(IDC_SPP_ANGLED);
    hook->SetText(IDC_SPP_ANGLE, "33.333");
    hook->Press(IDC_SPP_ANGLED);
    // By now the typed 33.333 has been cut to two decimals, and the spin is open along with its
    // edit.
    hook->Call([&](HWND d) { other = {TextOf(d, IDC_SPP_ANGLE), Enabled(d, IDC_SPP_SPIN_ANGLE)}; });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(vert.angle, "90");
    EXPECT_FALSE(vert.open);
    EXPECT_EQ(other.angle, "33.33");
    EXPECT_TRUE(other.open);
    EXPECT_EQ(dlg.m_nDirection, 2);
    // Neither distance was touched, so these are the values the dialog starts with.
    EXPECT_FLOAT_EQ(dlg.m_fDist1, 10.0f);
    EXPECT_FLOAT_EQ(dlg.m_fDist2, 2.0f);
}

// Each row gives one spin, its delta and the three values expected after OK. From 10, 2 and 0,
// only the spun value may change. The distances stop at 1 and the radius at 0.
TEST_F(SplitDialogs, RingSpinsKeepTheirFloors) {
    struct Row {
        int spin, delta;
        float d1, d2, r;
    } rows[] = {
        {IDC_SPR_SPIN_DIST1, 9, 1, 2, 0},    // 10 - 9 = 1
        {IDC_SPR_SPIN_DIST1, 10, 1, 2, 0},   // 0 becomes 1
        {IDC_SPR_SPIN_DIST2, 3, 10, 1, 0},   // -1 becomes 1
        {IDC_SPR_SPIN_DIST2, -3, 10, 5, 0},  //
        {IDC_SPR_SPIN_RADIUS, 1, 10, 2, 0},  // -1 stays 0
        {IDC_SPR_SPIN_RADIUS, -2, 10, 2, 2}, //
    };
    for (const Row& r : rows) {
        // A new dialog for each row, so that every row starts from the same values.
        CDlgSplitRing dlg;
        hook->Call([&](HWND d) { Spin(d, r.spin, r.delta); });
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_FLOAT_EQ(dlg.m_fDist1, r.d1) << r.spin << " " << r.delta;
        EXPECT_FLOAT_EQ(dlg.m_fDist2, r.d2) << r.spin << " " << r.delta;
        EXPECT_FLOAT_EQ(dlg.m_fRadius, r.r) << r.spin << " " << r.delta;
    }
}

// These angles have no floor at zero: the start and the second step both end below it, unlike the
// ring distances.
TEST_F(SplitDialogs, RaySpinsStepDegrees) {
    CDlgSplitRay dlg;
    hook->Call([&](HWND d) {
        Spin(d, IDC_SPY_SPIN_START, 2);
        Spin(d, IDC_SPY_SPIN_STEP1, -1);
        Spin(d, IDC_SPY_SPIN_STEP2, 6);
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_DOUBLE_EQ(dlg.m_dStart, -2);
    EXPECT_DOUBLE_EQ(dlg.m_dStep1, 16);
    EXPECT_DOUBLE_EQ(dlg.m_dStep2, -1);
}

TEST_F(SplitDialogs, SplitLineGroupsEnableByTheirChecks) {
    CDlgSplitLine dlg;
    const int group[] = {IDC_SPL_HORZ_END, IDC_SPL_HORZ_D2_ON, IDC_SPL_HORZ_START,
                         IDC_SPL_HORZ_N,   IDC_SPL_HORZ_D1,    IDC_SPL_HORZ_D2};
    // Each flag starts opposite to its expected value, so a Call that is skipped can't pass
    // unnoticed.
    bool anyOpenWhenOff = true, secondAfterOn = false, spinAfterOn = false, secondAtStart = true;
    hook->Call([&](HWND d) { secondAtStart = Enabled(d, IDC_SPL_HORZ_D2); });
    hook->SetCheck(IDC_SPL_HORZ_D2_ON, 1);
    // The group goes off while its second distance is still ticked, so the edit has to close
    // despite its own check.
    hook->SetCheck(IDC_SPL_HORZ_ON, 0);
    hook->Call([&](HWND d) {
        // The loop can only turn the flag on, so it is cleared first. One open control in the
        // group is enough to set it.
        anyOpenWhenOff = false;
        for (int id : group)
            anyOpenWhenOff |= Enabled(d, id);
    });
    hook->SetCheck(IDC_SPL_HORZ_ON, 1);
    hook->Call([&](HWND d) {
        // Switching the group on again opens the second distance as well, because its own check
        // was left ticked.
        secondAfterOn = Enabled(d, IDC_SPL_HORZ_D2);
        spinAfterOn = Enabled(d, IDC_SPL_SPIN_HORZ_D2);
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(secondAtStart);
    EXPECT_FALSE(anyOpenWhenOff);
    EXPECT_TRUE(secondAfterOn);
    EXPECT_TRUE(spinAfterOn);
    EXPECT_EQ(dlg.m_nKnife, -1); // an empty knife library
}

// First the spins: counts and first distances stop at 1, second distances and the height at 0.
// Then four texts that OK must refuse.
TEST_F(SplitDialogs, SplitLineSpinsAndRanges) {
    struct Row {
        int spin, delta;
        int edit;
        const char* want;
    } rows[] = {
        {IDC_SPL_SPIN_HORZ_N, 20, IDC_SPL_HORZ_N, "1"},   {IDC_SPL_SPIN_VERT_N, 9, IDC_SPL_VERT_N, "1"},
        {IDC_SPL_SPIN_HORZ_D1, 20, IDC_SPL_HORZ_D1, "1"}, {IDC_SPL_SPIN_VERT_D1, 41, IDC_SPL_VERT_D1, "1"},
        {IDC_SPL_SPIN_HORZ_D2, 1, IDC_SPL_HORZ_D2, "0"},  {IDC_SPL_SPIN_VERT_D2, -2, IDC_SPL_VERT_D2, "2"},
        {IDC_SPL_SPIN_HEIGHT, 5, IDC_SPL_HEIGHT, "0"},    {IDC_SPL_SPIN_HEIGHT, -3, IDC_SPL_HEIGHT, "0.8"},
    };
    for (const Row& r : rows) {
        CDlgSplitLine dlg;
        std::string got;
        hook->Call([&](HWND d) {
            Spin(d, r.spin, r.delta);
            if (r.spin == IDC_SPL_SPIN_HORZ_N) Spin(d, r.spin, 1); // from 1 stays 1
            got = TextOf(d, r.edit);
        });
        // The text has been read inside the Call, so the dialog can be cancelled and its OK checks
        // play no part.
        hook->Press(IDCANCEL);
        ASSERT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(got, r.want) << r.spin;
    }
    // range validation on OK
    const struct {
        int edit;
        const char* text;
    } bad[] = {
        {IDC_SPL_HORZ_N, "0"}, {IDC_SPL_VERT_N, "10001"}, {IDC_SPL_HEIGHT, "10.5"}, {IDC_SPL_HORZ_D1, "x"}};
    for (const auto& b : bad) {
        CDlgSplitLine dlg;
        hook->SetText(b.edit, b.text);
        // The refused OK opens a box and leaves the dialog open, so Cancel is what ends it. Had
        // the text been accepted, DoModal would return IDOK and fail the check.
        hook->Press(IDOK);
        hook->AnswerBox(IDOK);
        hook->Press(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << b.text;
    }
    // The hook keeps the boxes of the whole test: one for each of the four refused texts.
    EXPECT_EQ(hook->Boxes().size(), 4u);
}

} // namespace
