/*
 * Tests the document that holds a single drawing together with its undo journal. Each test adds or
 * splits elements through the document and then looks at three things: the elements in the
 * drawing, the number of undo steps, and the update hints received by a recording view. Tables and
 * splits are undoable, while pictures and ring sets change the drawing without adding a step.
 */
#include <gtest/gtest.h>

#include "commonui/view/tests/viewhost.h"
#include "drawbook/model/imageset.h"
#include "drawbook/model/tests/dibs.h"
#include "ringcore/model/ringarray.h"

using namespace viewhost;

namespace {

// A view that records the updates it gets.
class UpdateLog : public CView {
public:
    // One entry for each update in the order received, so comparing the whole vector checks both
    // the hint values and how many updates there were.
    std::vector<LPARAM> hints;
    void OnDraw(CDC*) override {}
    void OnUpdate(CView*, LPARAM hint, CObject*) override { hints.push_back(hint); }
};

class SingleEleDocTest : public ProgramFolderTest {
protected:
    CSingleEleDoc doc;
    UpdateLog log;
    void SetUp() override {
        ProgramFolderTest::SetUp();
        doc.AddView(&log);
    }
    void TearDown() override {
        // The view is detached while both objects still exist. As the later member, log is
        // destroyed before doc, which would otherwise be left with a pointer to a dead view.
        doc.RemoveView(&log);
        ProgramFolderTest::TearDown();
    }
};

TEST_F(SingleEleDocTest, TheDrawingAndItsJournalAreTiedBothWays) {
    EXPECT_EQ(doc.m_drawBook.GetUndoRedo(), &doc.m_undoRedo);
    EXPECT_EQ(doc.GetMaxPageNumber(), 1);
    // Asked through the base class as well, so that code holding just a CBaseDoc gets the same
    // page count.
    CBaseDoc& base = doc;
    EXPECT_EQ(base.GetMaxPageNumber(), 1);
    EXPECT_TRUE(doc.IsKindOf(RUNTIME_CLASS(CBaseDoc)));
}

TEST_F(SingleEleDocTest, ATableIsOneUndoStepThatUndoingRemoves) {
    CDPoint at(10, 10);
    CDSize cell(20, 8);
    const int steps = doc.m_undoRedo.GetCurrStep();
    const int id = doc.AddNewTable(at, cell, 3, 2, 0.2, CDPoint(0, 0), 1.0, 0);
    ASSERT_GE(id, 0);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(doc.GetBakModifiedFlag(), 1);
    // Exactly one update with hint 2, though the table has several cells.
    ASSERT_EQ(log.hints, std::vector<LPARAM>({2}));
    EXPECT_EQ(doc.m_undoRedo.GetCurrStep(), steps + 1);
    CDWordArray records;
    doc.m_undoRedo.GetStepRecords(doc.m_undoRedo.GetCurrStep(), records);
    // The step holds a single record, so one DoUndo takes away the whole table.
    ASSERT_EQ(records.GetSize(), 1);
    EXPECT_EQ(doc.m_undoRedo.GetRecord(int(records[0])).kind, 1);
    EXPECT_TRUE(doc.m_drawBook.IsEleExist(id, 0));
    doc.m_undoRedo.DoUndo();
    EXPECT_FALSE(doc.m_drawBook.IsEleExist(id, 0));
}

TEST_F(SingleEleDocTest, APictureAndARingSetAreAddedWithoutUndo) {
    const int steps = doc.m_undoRedo.GetCurrStep();
    HDIB dib = MakeDIB(4, 4, 24, {}, [](int, int) { return DWORD(RGB(0, 0, 0)); });
    CDRect place(5, 5, 25, 25);
    const int image = doc.AddImage(dib, place, 0);
    ASSERT_GE(image, 0);
    CRingArray rings;
    rings.AddRectangle(CDPoint(30, 30), CDPoint(50, 40), 0);
    tagELEATTRIBUTE attr = Attr();
    const int ring = doc.AddResultRing(rings, attr, 0);
    ASSERT_GE(ring, 0);
    EXPECT_NE(ring, image);
    EXPECT_EQ(log.hints, std::vector<LPARAM>({2, 2}));
    EXPECT_EQ(doc.m_undoRedo.GetCurrStep(), steps);
    // The rectangle around the page's elements.
    const CDRect all = doc.GetAllOutRect(0);
    // The picture spans 5 to 25 both ways and the ring 30 to 50 by 30 to 40. Together they reach
    // from 5 on the left to 50 on the right and down to 40.
    EXPECT_NEAR(all.left, 5, 1e-4);
    EXPECT_NEAR(all.right, 50, 1e-4);
    EXPECT_NEAR(all.bottom, 40, 1e-4);
    // A second of each kind is an element of its own in the same set.
    CRingArray more;
    more.AddRectangle(CDPoint(60, 60), CDPoint(70, 70), 0);
    const int ring2 = doc.AddResultRing(more, attr, 0);
    CDPoint at(80, 80);
    CDSize cell(5, 5);
    const int table1 = doc.AddNewTable(at, cell, 1, 1, 0.1, CDPoint(), 1.0, 0);
    const int table2 = doc.AddNewTable(at, cell, 2, 2, 0.1, CDPoint(), 1.0, 0);
    for (int id : {image, ring, ring2, table1, table2})
        EXPECT_TRUE(doc.m_drawBook.IsEleExist(id, 0)) << id;
    EXPECT_NE(ring2, ring);
    EXPECT_NE(table2, table1);
    // Both rings share one graph set but have their own ids, so adding the second must not replace
    // the first.
    EXPECT_EQ(doc.m_drawBook.GetRelGraphSet(ring), doc.m_drawBook.GetRelGraphSet(ring2));
    doc.ResetFirstSel(ring);
}

TEST_F(SingleEleDocTest, ASplitIsOneUndoStepAndNothingWithoutASelection) {
    CRingArray square;
    square.AddRectangle(CDPoint(0, 0), CDPoint(20, 20), 0);
    tagELEATTRIBUTE attr = Attr();
    const int id = doc.AddResultRing(square, attr, 0);
    ASSERT_GE(id, 0);
    // Adding the square has set the modified flag and logged an update. Both are cleared so that
    // what is seen later comes from the split alone.
    doc.SetModifiedFlag(FALSE);
    log.hints.clear();
    const int steps = doc.m_undoRedo.GetCurrStep();
    CRingArray cutter;
    // The cutter spans 10 to 30 across and reaches beyond the square above and below, so the two
    // overlap from x = 10 to 20 over the square's full height.
    cutter.AddRectangle(CDPoint(10, -5), CDPoint(30, 25), 0);
    CDPoint origin(0, 0);
    // Nothing selected: nothing changes, the document stays unmodified.
    EXPECT_EQ(doc.SplitSlctEle(cutter, origin, 1.0, 0), 0);
    EXPECT_FALSE(doc.IsModified());
    EXPECT_TRUE(log.hints.empty());
    EXPECT_EQ(doc.m_undoRedo.GetCurrStep(), steps);
    doc.m_drawBook.GetSelEleArray().Add(WORD(id));
    EXPECT_EQ(doc.SplitSlctEle(cutter, origin, 1.0, 0), 1);
    EXPECT_TRUE(doc.IsModified());
    EXPECT_EQ(log.hints, std::vector<LPARAM>({2}));
    EXPECT_EQ(doc.m_undoRedo.GetCurrStep(), steps + 1);
    // The square is replaced by its right half.
    CWordArray ids;
    doc.m_drawBook.GetAllEleID(ids, 0);
    // One element is left: the overlap stays and the part from 0 to 10 is dropped, not kept as a
    // second piece.
    EXPECT_EQ(ids.GetSize(), 1);
    const CDRect half = doc.GetAllOutRect(0);
    EXPECT_NEAR(half.left, 10, 1e-3);
    EXPECT_NEAR(half.right, 20, 1e-3);
    // Removing the square and adding its half belong to the same step, so one undo brings back the
    // full width from 0 to 20.
    doc.m_undoRedo.DoUndo();
    const CDRect whole = doc.GetAllOutRect(0);
    EXPECT_NEAR(whole.left, 0, 1e-3);
    EXPECT_NEAR(whole.right, 20, 1e-3);
}

} // namespace
