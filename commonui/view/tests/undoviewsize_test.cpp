/*
 * Checks the view history through its public calls: views go in with AddANewViewSize, and DoUndo
 * and DoRedo hand them back through a scale and an origin passed by reference. The newest view
 * counts as the current one, so undo yields the views before it. An argument left unchanged is the
 * sign that a step gave nothing, which is why the tests preload values no stored view has.
 */
#include <gtest/gtest.h>

#include "commonui/view/undoviewsize.h"

namespace {

// How many previous views are reachable, and the scales they give, newest first.
std::vector<double> UndoAll(CUndoViewSize& h) {
    std::vector<double> got;
    // CanUndo still holds on the first entry, where DoUndo gives nothing, so that step is not
    // counted; the guard bounds the loop if CanUndo never turns false.
    for (int guard = 0; guard < 200 && h.CanUndo(); ++guard) {
        double s = -1;
        CDPoint o;
        h.DoUndo(s, o);
        if (s != -1) got.push_back(s);
    }
    return got;
}

TEST(UndoViewSize, ReachableEntriesAfterManyViews) {
    struct Case {
        int added;
        int reachable;
    } cases[] = {{1, 0}, {2, 1}, {63, 62}, {64, 63}, {65, 63}, {70, 63}, {200, 63}};
    for (const Case& c : cases) {
        CUndoViewSize h;
        for (int i = 1; i <= c.added; ++i)
            h.AddANewViewSize(i, CDPoint(i, -i));
        const std::vector<double> got = UndoAll(h);
        ASSERT_EQ(int(got.size()), c.reachable) << c.added;
        // With 70 views added the scales run from 69 down to 7: 63 entries behind the current one.
        for (size_t k = 0; k < got.size(); ++k)
            EXPECT_EQ(got[k], c.added - 1 - int(k)) << c.added;
    }
}

TEST(UndoViewSize, UndoAtTheFirstEntryGivesNothingAndRedoGivesItBack) {
    CUndoViewSize h;
    EXPECT_FALSE(h.CanUndo());
    EXPECT_FALSE(h.CanRedo());
    h.AddANewViewSize(2.0, CDPoint(3, 4));
    ASSERT_TRUE(h.CanUndo());
    double s = 9;
    CDPoint o(9, 9);
    h.DoUndo(s, o);
    EXPECT_EQ(s, 9);
    EXPECT_EQ(o.x, 9);
    EXPECT_FALSE(h.CanUndo());
    ASSERT_TRUE(h.CanRedo());
    h.DoRedo(s, o);
    EXPECT_EQ(s, 2.0);
    EXPECT_EQ(o.x, 3);
    EXPECT_EQ(o.y, 4);
    EXPECT_FALSE(h.CanRedo());
}

TEST(UndoViewSize, AddingAfterUndoForgetsTheRedoSteps) {
    CUndoViewSize h;
    for (int i = 1; i <= 5; ++i)
        h.AddANewViewSize(i, CDPoint());
    double s = 0;
    CDPoint o;
    h.DoUndo(s, o);
    h.DoUndo(s, o);
    EXPECT_EQ(s, 3);
    // The history stands at 3 with 4 and 5 ahead; adding 10 drops both.
    h.AddANewViewSize(10, CDPoint());
    EXPECT_FALSE(h.CanRedo());
    h.DoUndo(s, o);
    EXPECT_EQ(s, 3);
    h.DoRedo(s, o);
    EXPECT_EQ(s, 10);
}

TEST(UndoViewSize, AStoredScaleOfZeroLeavesTheArgumentsAlone) {
    CUndoViewSize h;
    h.AddANewViewSize(0.0, CDPoint(1, 1));
    h.AddANewViewSize(2.0, CDPoint(2, 2));
    double s = 7;
    CDPoint o(7, 7);
    h.DoUndo(s, o);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(o.x, 7);
}

} // namespace
