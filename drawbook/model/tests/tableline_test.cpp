// Table lines: run edits keep a line compressed, styles compare within 0.00001, the pool hands
// out the last released record first and grows by 16, and refuses to pass 16-bit indices.
#include <gtest/gtest.h>

#include "drawbook/model/tableline.h"
#include "drawbook/model/tests/tablefixture.h"

using P = std::vector<std::pair<int, int>>;

// The lengths differ by 0.000005, inside the tolerance, and by 0.00002, outside it. The last two
// cases change one whole-number field each, and both operators are tried so that they can't
// disagree.
TEST(TableLine, StylesCompareWithinTheLengthTolerance) {
    EXPECT_TRUE(CLineStyle(1, 2, 1.0) == CLineStyle(1, 2, 1.000005));
    EXPECT_FALSE(CLineStyle(1, 2, 1.0) == CLineStyle(1, 2, 1.00002));
    EXPECT_TRUE(CLineStyle(1, 2, 1.0) != CLineStyle(1, 2, 1.00002));
    EXPECT_TRUE(CLineStyle(1, 2, 1.0) != CLineStyle(1, 3, 1.0));
    EXPECT_TRUE(CLineStyle(1, 2, 1.0) != CLineStyle(2, 2, 1.0));
}

TEST(TableLine, RestylingAMiddleRunSplitsAndRestoringMerges) {
    // The arguments are type, number of lines and units per line. Parts lists each run as length
    // and type, so this is one visible run of 6.
    CTableLine t(1, 1, 6);
    EXPECT_EQ(Parts(t, 0), (P{{6, 1}}));
    t.ChangePartsStyle(0, 2, 3, CLineStyle(1, 0, 0.0), 2); // the style it has
    EXPECT_EQ(Parts(t, 0), (P{{6, 1}}));
    // Both ends of the range are inclusive: units 2 to 3 are two units, which leaves two on either
    // side.
    t.ChangePartsStyle(0, 2, 3, 0, 2);
    EXPECT_EQ(Parts(t, 0), (P{{2, 1}, {2, 0}, {2, 1}}));
    // The middle run now equals both neighbours, so all three must become one part again.
    t.ChangePartsStyle(0, 2, 3, 1, 2);
    EXPECT_EQ(Parts(t, 0), (P{{6, 1}}));
}

TEST(TableLine, InsertingAtTheFrontPutsTheUnitsFirst) {
    CTableLine t(1, 1, 4);
    // Position -1 means before the first unit.
    t.AddPartsAfter(0, -1, 0, 2);
    EXPECT_EQ(Parts(t, 0), (P{{2, 0}, {4, 1}}));
    t.AddPartsAfter(0, -1, 0, 1); // same style as the head: it grows
    EXPECT_EQ(Parts(t, 0), (P{{3, 0}, {4, 1}}));
    // Units 0 to 2 are invisible, so unit 5 is the third of the four visible ones; the new unit
    // goes behind it and splits the run into 3 and 1.
    t.AddPartsAfter(0, 5, 0, 1); // inside the visible run: split
    EXPECT_EQ(Parts(t, 0), (P{{3, 0}, {3, 1}, {1, 0}, {1, 1}}));
    // The line has 8 units by now, which makes unit 7 the last.
    t.AddPartsAfter(0, 7, 1, 2); // at the end, same style as the last part
    EXPECT_EQ(Parts(t, 0), (P{{3, 0}, {3, 1}, {1, 0}, {3, 1}}));
}

TEST(TableLine, DeletingAcrossPartsReleasesAndMerges) {
    CTableLine t(1, 1, 9);
    t.ChangePartsStyle(0, 3, 5, 0, 2); // 3 1, 3 0, 3 1
    // Removes the three units after unit 2, that is 3 to 5.
    t.DeletePartsAfter(0, 2, 3);       // the invisible run goes; the visible ones merge
    EXPECT_EQ(Parts(t, 0), (P{{6, 1}}));
    // Three records became one: the invisible run's record and one of the two visible ones went
    // back to the pool.
    EXPECT_EQ(t.GetFreeNumbers(), 2);
}

TEST(TableLine, ModesRestyleVisibleOrInvisibleRunsOnly) {
    CTableLine t(1, 1, 6);
    t.ChangePartsStyle(0, 2, 3, 0, 2);
    CTableLine a = t, b = t;
    // Mode 1 touches visible runs only, mode 3 invisible ones only, and mode 2 both. Parts doesn't
    // show colours, so those are checked separately.
    a.ChangePartsStyle(0, 0, 5, CLineStyle(1, 4, 0.5), 1);
    EXPECT_EQ(Parts(a, 0), (P{{2, 1}, {2, 0}, {2, 1}}));
    EXPECT_EQ(a.GetLinePartStyle(0, 5).m_nColor, 4);
    EXPECT_EQ(a.GetLinePartStyle(0, 2).m_nColor, 0);
    // This is the style of the outer runs, so filling the gap also merges the line into one part.
    b.ChangePartsStyle(0, 0, 5, CLineStyle(1, 0, 0.0), 3);
    EXPECT_EQ(Parts(b, 0), (P{{6, 1}}));
    CTableLine c = t;
    c.ChangePartsStyle(0, 0, 5, 0, 7); // an unknown mode changes nothing
    EXPECT_EQ(Parts(c, 0), Parts(t, 0));
}

TEST(TableLine, ReleasedRecordsComeBackLastReleasedFirst) {
    CTableLine t(1, 0, 4);
    // Records can be taken without belonging to a line. Numbering starts at 1 because index 0
    // stands for no part.
    const int a = t.InsertLinePartAfter(1, 1, 0);
    const int b = t.InsertLinePartAfter(1, 1, 0);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
    t.AddLinesAfter(-1, 1, 1);
    const int head = t.GetLineHead(0);
    EXPECT_EQ(head, 3);
    // The head is the only part of its line, so there is no following part to return and the
    // result is 0.
    EXPECT_EQ(t.RemoveLinePart(0, head), 0);
    EXPECT_EQ(t.InsertLinePartAfter(1, 1, 0), head);
}

TEST(TableLine, TheSixteenthAllocationGrowsThePoolTo32) {
    CTableLine t;
    // With index 0 reserved, a capacity of 16 holds 15 records; the sixteenth needs the larger
    // pool.
    for (int k = 1; k <= 15; ++k)
        EXPECT_EQ(t.InsertLinePartAfter(1, 1, 0), k);
    EXPECT_EQ(t.GetPoolCapacity(), 16);
    EXPECT_EQ(t.InsertLinePartAfter(1, 1, 0), 16);
    EXPECT_EQ(t.GetPoolCapacity(), 32);
}

TEST(TableLine, APoolAtItsLargestRefusesAnotherRecord) {
    CTableLine t;
    for (int k = 1; k < CTableLine::kMaxCapacity; ++k)
        ASSERT_EQ(t.InsertLinePartAfter(1, 1, 0), k);
    EXPECT_FALSE(t.IsRefused());
    // A refusal returns 0, sets the flag and leaves the capacity as it was.
    EXPECT_EQ(t.InsertLinePartAfter(1, 1, 0), 0);
    EXPECT_TRUE(t.IsRefused());
    EXPECT_EQ(t.GetPoolCapacity(), CTableLine::kMaxCapacity);
}

TEST(TableLine, NullLinesAndVisibleRuns) {
    CTableLine t(1, 2, 8);
    t.ChangePartsStyle(0, 0, 7, 0, 2);
    EXPECT_EQ(t.IsThisLineNull(0), 1);
    // One visible unit is enough to make the line count as not null.
    t.ChangePartsStyle(0, 4, 4, 1, 2);
    EXPECT_EQ(t.IsThisLineNull(0), 0);
    EXPECT_EQ(t.IsThisLineNull(5), 0); // no such line
    // Line 1: 0..1 visible, 2 invisible, 3..5 visible, 6 invisible, 7 visible.
    t.ChangePartsStyle(1, 2, 2, 0, 2);
    t.ChangePartsStyle(1, 6, 6, 0, 2);
    // Unit 4 gets another colour, so units 3 to 5 are three parts. The run found from unit 4 must
    // still be 3 to 5, since it goes by visibility and not by equal style.
    t.ChangePartsStyle(1, 4, 4, CLineStyle(1, 3, 0.0), 2);
    int s = -1, e = -1;
    EXPECT_EQ(t.GetMaxVisibleParts(1, 4, s, e), 1);
    EXPECT_EQ(s, 3);
    EXPECT_EQ(e, 5);
    EXPECT_EQ(t.GetMaxVisibleParts(1, 0, s, e), 1);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(e, 1);
    EXPECT_EQ(t.GetMaxVisibleParts(1, 7, s, e), 1);
    EXPECT_EQ(s, 7);
    EXPECT_EQ(e, 7);
    EXPECT_EQ(t.GetMaxVisibleParts(1, 2, s, e), 0);
}

TEST(TableLine, LocatingUnitsAndPartsOfMissingLines) {
    CTableLine t(1, 1, 6);
    t.ChangePartsStyle(0, 2, 3, 0, 2);
    int o = 9;
    // Unit -1 gives the head with offset -1, the place before the first unit.
    EXPECT_EQ(t.GetLinePartIndex(0, -1, o), t.GetLineHead(0));
    EXPECT_EQ(o, -1);
    const int p = t.GetLinePartIndex(0, 3, o);
    // Unit 3 is the second unit of the part covering 2 to 3, hence offset 1.
    EXPECT_EQ(o, 1);
    EXPECT_EQ(t.GetLinePartLength(p), 2);
    EXPECT_EQ(t.GetLinePartIndex(0, 6, o), 0); // beyond the end
    EXPECT_EQ(t.GetLinePartIndex(1, 0, o), 0);
    EXPECT_EQ(t.CompressLine(1), 0);
    EXPECT_EQ(t.RemoveLinePart(1, p), 0);
    EXPECT_EQ(t.CopyLinesAfter(1, 1), 0);
    EXPECT_EQ(t.GetLinePartLength(0), 0);
}

TEST(TableLine, CopyingPartsFromAnotherLine) {
    CTableLine t(1, 2, 6);
    t.ChangePartsStyle(1, 1, 4, 0, 2);
    t.ChangePartsStyle(1, 2, 2, CLineStyle(1, 5, 0.0), 2);
    // Copying a line onto itself is turned down with 0.
    EXPECT_EQ(t.CopyPartsFrom(0, 0, 0, 5), 0);
    t.CopyPartsFrom(0, 1, 2, 5);
    EXPECT_EQ(Parts(t, 0), (P{{2, 1}, {1, 1}, {2, 0}, {1, 1}}));
    EXPECT_EQ(t.GetLinePartStyle(0, 2).m_nColor, 5);
}

TEST(TableLine, WholeLineOperations) {
    CTableLine t(1, 2, 3);
    t.ChangePartsStyle(1, 0, 0, 0, 2);
    t.CopyLinesAfter(1, 2);
    ASSERT_EQ(t.GetLineNumbers(), 4);
    EXPECT_EQ(Parts(t, 3), (P{{1, 0}, {2, 1}}));
    t.AddLinesAfter(-1, 0, 1);
    EXPECT_EQ(Parts(t, 0), (P{{3, 0}}));
    EXPECT_EQ(t.DeleteLinesAfter(3, 5), 0); // stops at the missing line, keeping what went
    EXPECT_EQ(t.GetLineNumbers(), 4);
    t.AddPartsAfter(2, 0, 2); // every line
    EXPECT_EQ(t.GetUnitsPerLine(), 5);
    EXPECT_EQ(Parts(t, 1), (P{{3, 1}, {2, 0}}));
    // Only visible parts take the colour: unit 4, one of the two invisible units just added, keeps
    // 0.
    t.ChangeLineColor(7);
    EXPECT_EQ(t.GetLinePartStyle(1, 0).m_nColor, 7);
    EXPECT_EQ(t.GetLinePartStyle(1, 4).m_nColor, 0);
}
