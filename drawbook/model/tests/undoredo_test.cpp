// The undo journal: the ring of eight steps, undo and redo of moves, stretches and transforms,
// and the body after every undo and redo equal to the one kept for the state it returns to.
#include <cmath>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <cstring>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/imageset.h"
#include "drawbook/model/tests/bodybytes.h"
#include "drawbook/model/tests/dibs.h"
#include "drawbook/model/language.h"
#include "drawbook/model/tests/progfolder.h"
#include "drawbook/model/undoredo.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/tests/chain.h"
#include "drawbook/text/textset.h"
#include "ringcore/model/ringarray.h"

namespace {

int Rect(CDrawBook& d, double x0, double y0, double x1, double y1, int page = 0) {
    tagELEATTRIBUTE attr{1, 0, 0.0};
    CDPoint a(x0, y0), b(x1, y1);
    return d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddRectangle(page, a, b, 0, &attr), page);
}

// A transform turns a shape into rings; done once untracked, so later rectangles and bodies
// compare rings with rings.
void BecomeRings(CDrawBook& d, std::vector<int> ids) {
    CMatric identity;
    for (int id : ids)
        d.Trans2DimEle(&identity, id); // no step open: nothing recorded
}

// A live element: the first at or after slot k, -1 when the drawing has none.
int Live(const CDrawBook& d, int k) {
    for (int n = 0; n < 64; ++n)
        if (d.IsEleRecord((k + n) % 64)) return (k + n) % 64;
    return -1;
}

// The live elements' ids, in order.
std::vector<int> LiveIds(const CDrawBook& d) {
    std::vector<int> out;
    for (int id = 0; id < 512; ++id)
        if (d.IsEleRecord(id)) out.push_back(id);
    return out;
}

// The ids of page 0 in drawing order, into out (emptied first); their number.
int PageIds(const CDrawBook& d, CWordArray& out) {
    out.RemoveAll();
    return d.GetAllEleID(out, 0);
}

struct Journal {
    CDrawBook d;
    CUndoRedo u;
    CDPoint view;
    Journal() {
        u.SetRelCollect(&d);
        d.SetUndoRedo(&u);
    }
    // One command: a move of the selection.
    void Move(int id, double dx) {
        u.StartANewUndo(view, 1);
        d.ClearSelElements();
        d.AppendNewSelEleID(id);
        d.MoveAllSlct(CDPoint(dx, 0));
        u.EndANewUndo();
    }
    double Left(int id) { return d.GetEleRectOut(id).left; }
};

TEST(UndoRedo, NineStepsLeaveSevenUndos) {
    Journal j;
    const int a = Rect(j.d, 0, 0, 1, 1);
    for (int k = 0; k < 9; ++k)
        j.Move(a, 1);
    EXPECT_EQ(j.Left(a), 9);
    for (int k = 0; k < 7; ++k) {
        ASSERT_EQ(j.u.CanBeUndo(), 1) << k;
        j.u.DoUndo();
    }
    EXPECT_EQ(j.Left(a), 2);
    EXPECT_EQ(j.u.CanBeUndo(), 0);
    j.u.DoUndo();
    EXPECT_EQ(j.Left(a), 2);
    for (int k = 0; k < 7; ++k) {
        ASSERT_EQ(j.u.CanBeRedo(), 1) << k;
        j.u.DoRedo();
    }
    EXPECT_EQ(j.Left(a), 9);
    EXPECT_EQ(j.u.CanBeRedo(), 0);
    j.u.DoRedo();
    EXPECT_EQ(j.Left(a), 9);
    // Ten more steps: the ring keeps wrapping with seven undos.
    for (int k = 0; k < 10; ++k)
        j.Move(a, 1);
    int undos = 0;
    while (j.u.CanBeUndo()) {
        j.u.DoUndo();
        ++undos;
    }
    EXPECT_EQ(undos, 7);
    EXPECT_EQ(j.Left(a), 12);
}

// A step leaving the ring, or replaced after undos, frees the copies it saved.
TEST(UndoRedo, ReleasedStepsFreeTheirSavedCopies) {
    Journal j;
    for (int k = 0; k < 10; ++k) {
        const int id = Rect(j.d, k, 0, k + 1, 1);
        j.u.StartANewUndo(j.view, 1);
        j.d.ClearSelElements();
        j.d.AppendNewSelEleID(id);
        j.d.RemoveAllSlct();
        j.u.EndANewUndo();
    }
    CWordArray held;
    EXPECT_EQ(j.u.GetJournalBook()->GetAllEleID(held, 0), 8);
    j.u.DoUndo(); // the element comes back: its copy is freed
    j.u.DoUndo();
    held.RemoveAll();
    EXPECT_EQ(j.u.GetJournalBook()->GetAllEleID(held, 0), 6);
    j.Move(Live(j.d, 0), 1); // replaces both undone steps' slots
    held.RemoveAll();
    EXPECT_EQ(j.u.GetJournalBook()->GetAllEleID(held, 0), 6);
}

TEST(UndoRedo, ANewStepAfterUndosEndsTheRedoHistory) {
    Journal j;
    const int a = Rect(j.d, 0, 0, 1, 1);
    for (int k = 0; k < 3; ++k)
        j.Move(a, 1);
    for (int k = 0; k < 3; ++k)
        j.u.DoUndo();
    EXPECT_EQ(j.Left(a), 0);
    EXPECT_EQ(j.u.CanBeUndo(), 0);
    EXPECT_EQ(j.u.CanBeRedo(), 1);
    j.Move(a, 10);
    EXPECT_EQ(j.u.GetCurrStep(), 0);
    CDWordArray records;
    EXPECT_EQ(j.u.GetStepRecords(0, records), 1);
    EXPECT_EQ(j.u.CanBeRedo(), 0);
    j.u.DoUndo();
    EXPECT_EQ(j.Left(a), 0);
    EXPECT_EQ(j.u.CanBeUndo(), 0);
    j.u.DoRedo();
    EXPECT_EQ(j.Left(a), 10);
    EXPECT_EQ(j.u.CanBeRedo(), 0);
}

TEST(UndoRedo, AnEmptyCommandKeepsTheStepAndEndsTheRedoHistory) {
    Journal j;
    const int a = Rect(j.d, 0, 0, 1, 1);
    j.Move(a, 1);
    j.Move(a, 2);
    j.u.DoUndo();
    ASSERT_EQ(j.u.CanBeRedo(), 1);
    j.u.StartANewUndo(j.view, 1);
    j.u.EndANewUndo();
    EXPECT_EQ(j.u.GetCurrStep(), 0);
    EXPECT_EQ(j.u.CanBeRedo(), 0);
    j.u.DoUndo();
    EXPECT_EQ(j.Left(a), 0);
    // An empty first command: no step at all.
    Journal fresh;
    fresh.u.StartANewUndo(fresh.view, 1);
    fresh.u.EndANewUndo();
    EXPECT_EQ(fresh.u.GetCurrStep(), -1);
    EXPECT_EQ(fresh.u.CanBeUndo(), 0);
    EXPECT_EQ(fresh.u.CanBeRedo(), 0);
    fresh.u.DoUndo();
    fresh.u.DoRedo();
}

// A transform, a move of the group and a stretch, undone and redone twice: every state's body
// comes back byte for byte (the offsets, factors and matrix are exact in binary). The shapes are
// rings first: a transformed shape stays rings when the transform is undone.
TEST(UndoRedo, TransformsMovesOfAGroupAndStretchesGoBackAndForth) {
    Journal j;
    const int a = Rect(j.d, 0, 0, 10, 10), b = Rect(j.d, 20, 0, 30, 10);
    j.d.GetSelEleArray().Add(WORD(a));
    j.d.GetSelEleArray().Add(WORD(b));
    j.d.CombineSelEle();
    BecomeRings(j.d, {a, b});
    std::vector<std::string> states{WriteBody(j.d)};
    CMatric m;
    m.SetData(0, 0, 0.5);
    m.SetData(1, 1, 2);
    m.SetData(2, 0, 8);
    m.SetData(2, 1, -4);
    j.u.StartANewUndo(j.view, 1);
    j.d.Trans2DimEle(&m, b);
    j.u.EndANewUndo();
    states.push_back(WriteBody(j.d));
    j.Move(b, 5); // the group moves
    states.push_back(WriteBody(j.d));
    j.u.StartANewUndo(j.view, 1);
    j.u.AddStretchUndo(a, CDPoint(0, 0), 2, 0.5);
    j.d.StretchEle(a, CDPoint(0, 0), 2, 0.5);
    j.u.EndANewUndo();
    states.push_back(WriteBody(j.d));
    for (size_t k = 1; k < states.size(); ++k)
        ASSERT_NE(states[k], states[k - 1]) << k;
    for (int round = 0; round < 2; ++round) {
        for (int k = 2; k >= 0; --k) {
            j.u.DoUndo();
            EXPECT_TRUE(WriteBody(j.d) == states[size_t(k)]) << round << " undo " << k;
        }
        EXPECT_EQ(j.u.CanBeUndo(), 0);
        for (int k = 1; k <= 3; ++k) {
            j.u.DoRedo();
            EXPECT_TRUE(WriteBody(j.d) == states[size_t(k)]) << round << " redo " << k;
        }
        EXPECT_EQ(j.u.CanBeRedo(), 0);
    }
}

TEST(UndoRedo, StretchFactorsThatCannotBeUndoneAreNotRecorded) {
    Journal j;
    const int a = Rect(j.d, 0, 0, 10, 10);
    for (double f : {0.0, 9e-6, -9e-6, 1.1e5, -1.1e5}) {
        j.u.StartANewUndo(j.view, 1);
        j.u.AddStretchUndo(a, CDPoint(0, 0), 1, f);
        j.u.AddStretchUndo(a, CDPoint(0, 0), f, 1);
        j.u.EndANewUndo();
        EXPECT_EQ(j.u.CanBeUndo(), 0) << f;
    }
    j.u.StartANewUndo(j.view, 1);
    j.u.AddStretchUndo(a, CDPoint(0, 0), 1e-5, 1e5);
    j.u.EndANewUndo();
    EXPECT_EQ(j.u.CanBeUndo(), 1);
}

TEST(UndoRedo, RecordsOfElementsRemovedBehindTheJournalAreLeft) {
    Journal j;
    const int a = Rect(j.d, 0, 0, 10, 10), b = Rect(j.d, 20, 0, 30, 10);
    j.Move(a, 1);
    j.u.StartANewUndo(j.view, 1);
    j.u.AddColorUndo(b, 3, 4);
    j.u.EndANewUndo();
    j.d.RemoveMainEle(a);
    j.u.DoUndo();
    j.u.DoUndo();
    EXPECT_EQ(j.u.CanBeUndo(), 0);
    j.u.DoRedo();
    j.u.DoRedo();
    EXPECT_EQ(j.u.CanBeRedo(), 0);
    CDWordArray records;
    ASSERT_EQ(j.u.GetStepRecords(0, records), 1);
    EXPECT_EQ(j.u.GetRecord(int(records[0])).kind, kUndoMove);
    EXPECT_EQ(j.u.GetRecord(int(records[0])).processed, 1);
    ASSERT_EQ(j.u.GetStepRecords(1, records), 1);
    EXPECT_EQ(j.u.GetRecord(int(records[0])).aux, 3);
    EXPECT_EQ(j.u.GetRecord(int(records[0])).aux2, 4);
    // Records outside an open step are dropped; ClearMySelf empties and resets.
    j.u.ClearMySelf();
    EXPECT_EQ(j.u.GetCurrStep(), -1);
    EXPECT_EQ(j.u.GetRedoLimit(), -1);
    j.u.AddMoveUndo(b, 1, 1);
    EXPECT_EQ(j.u.GetStepRecords(0, records), 0);
    j.Move(b, 1);
    EXPECT_EQ(j.u.GetCurrStep(), 0);
    EXPECT_EQ(j.u.CanBeUndo(), 1);
}

TEST(UndoRedo, AnUndoneDeletionIsMovedByTheUndoOfAnEarlierMove) {
    Journal j;
    const int a = Rect(j.d, 0, 0, 10, 10), b = Rect(j.d, 20, 0, 30, 10), c = Rect(j.d, 40, 0, 50, 10);
    j.d.SetEleLayer(c, 1);
    j.d.SetEleLockStatus(b, 1);
    const std::string start = WriteBody(j.d);
    j.Move(a, 5);
    const std::string moved = WriteBody(j.d);
    j.u.StartANewUndo(j.view, 1);
    j.d.ClearSelElements();
    j.d.GetSelEleArray().Add(WORD(a));
    j.d.GetSelEleArray().Add(WORD(c));
    j.d.RemoveAllSlct();
    j.u.EndANewUndo();
    EXPECT_FALSE(j.d.IsEleRecord(a));
    EXPECT_EQ(j.u.GetJournalBook()->GetRelTextID(0), -1);
    j.u.DoUndo();
    // Back in their places: first in the page list, on their layers.
    CWordArray page;
    ASSERT_EQ(PageIds(j.d, page), 3);
    const int a2 = page[0], c2 = page[2];
    EXPECT_EQ(page[1], b);
    EXPECT_EQ(j.d.GetEleRecord(c2).nLayer, 1);
    EXPECT_EQ(j.d.GetEleLockStatus(b), 1);
    EXPECT_EQ(j.d.GetEleRectOut(a2).left, 5);
    EXPECT_TRUE(WriteBody(j.d) == moved);
    j.u.DoUndo(); // the move of the restored element
    EXPECT_EQ(j.d.GetEleRectOut(a2).left, 0);
    EXPECT_TRUE(WriteBody(j.d) == start);
    j.u.DoRedo();
    EXPECT_TRUE(WriteBody(j.d) == moved);
    j.u.DoRedo();
    CWordArray left;
    EXPECT_EQ(PageIds(j.d, left), 1);
    j.u.DoRedo(); // past the end: nothing
    EXPECT_EQ(PageIds(j.d, left), 1);
}

TEST(UndoRedo, RemovingAGroupIsUndoneWithTheGroup) {
    Journal j;
    const int a = Rect(j.d, 0, 0, 10, 10), b = Rect(j.d, 20, 0, 30, 10), c = Rect(j.d, 40, 0, 50, 10);
    j.d.GetSelEleArray().Add(WORD(b));
    j.d.GetSelEleArray().Add(WORD(c));
    j.d.GetSelEleArray().Add(WORD(a));
    j.d.CombineSelEle(); // group b: b, c, a
    const std::string before = WriteBody(j.d);
    j.u.StartANewUndo(j.view, 1);
    j.d.ClearSelElements();
    j.d.AppendNewSelEleID(c);
    j.d.RemoveAllSlct();
    j.u.EndANewUndo();
    CWordArray page;
    EXPECT_EQ(PageIds(j.d, page), 0);
    j.u.DoUndo();
    EXPECT_TRUE(WriteBody(j.d) == before);
    ASSERT_EQ(PageIds(j.d, page), 3);
    const int head = j.d.GetEleGroupID(page[0]);
    for (INT_PTR k = 0; k < 3; ++k)
        EXPECT_EQ(j.d.GetEleGroupID(page[k]), head);
    CWordArray members;
    EXPECT_EQ(j.d.GetSonEleArray(head, members), 3);
    j.d.ClearSelElements();
    EXPECT_EQ(j.d.AppendNewSelEleID(page[2]), 1);
    EXPECT_EQ(j.d.GetSelEleID(0), head);
    j.u.DoRedo();
    EXPECT_EQ(PageIds(j.d, page), 0);
    j.u.DoUndo();
    EXPECT_TRUE(WriteBody(j.d) == before);
}

TEST(UndoRedo, TransformedCopiesAreTakenBackWhole) {
    Journal j;
    const int a = Rect(j.d, 0, 0, 10, 10);
    const std::string before = WriteBody(j.d);
    CMatric m;
    m.SetData(2, 0, 16);
    j.d.AppendNewSelEleID(a);
    j.u.StartANewUndo(j.view, 1);
    j.d.Trans2DimSelected(&m, 1, 0);
    j.u.EndANewUndo();
    const std::string after = WriteBody(j.d);
    CWordArray page;
    ASSERT_EQ(PageIds(j.d, page), 2);
    EXPECT_NEAR(j.d.GetEleRectOut(page[1]).left, 16, 1e-4); // rings carry some slack
    j.u.DoUndo();
    EXPECT_TRUE(WriteBody(j.d) == before);
    j.u.DoRedo();
    EXPECT_TRUE(WriteBody(j.d) == after);
    j.u.DoUndo();
    EXPECT_TRUE(WriteBody(j.d) == before);
}

TEST(UndoRedo, OverlapRemovalAndNewOutlinesAreUndoneAsAdditions) {
    Journal j;
    CRingArray rings;
    rings.Add(CDRect(0, 0, 10, 10), nullptr);
    rings.Add(CDRect(5, 5, 15, 15), nullptr);
    CDRect box = rings.GetOutRect();
    tagELEATTRIBUTE attr{1, 0, 0};
    CGraphSet* s = j.d.GetGraphSet();
    const int ele = j.d.AddAnEle(j.d.GetGraphSetIndex(), s->AddRingArray(0, rings, box, &attr, 1), 0);
    const std::string before = WriteBody(j.d);
    j.u.StartANewUndo(j.view, 1);
    const int merged = s->DelGraphIntersect(j.d.GetEleTypeID(ele));
    const int changed = s->ChangeGraph(rings, j.d.GetEleTypeID(ele), 3);
    j.u.EndANewUndo();
    ASSERT_GE(merged, 0);
    ASSERT_GE(changed, 0);
    CWordArray page;
    EXPECT_EQ(PageIds(j.d, page), 3);
    j.u.DoUndo();
    EXPECT_TRUE(WriteBody(j.d) == before);
    j.u.DoRedo();
    EXPECT_EQ(PageIds(j.d, page), 3);
}

TEST(UndoRedo, ArrangementChangesSwapTheCopyAndTheLiveElement) {
    Journal j;
    const int a = Rect(j.d, 0, 0, 10, 10), b = Rect(j.d, 20, 0, 30, 10);
    j.d.SetEleLayer(a, 1);
    const std::string before = WriteBody(j.d);
    j.u.StartANewUndo(j.view, 1);
    j.u.AddTextArrangeChangeUndo(a, 0);
    j.d.MoveEle(a, CDPoint(3, 0)); // the change itself
    j.u.EndANewUndo();
    const std::string after = WriteBody(j.d);
    j.Move(b, 1); // a later step names b only
    for (int round = 0; round < 2; ++round) {
        j.u.DoUndo();
        j.u.DoUndo();
        EXPECT_TRUE(WriteBody(j.d) == before) << round;
        j.u.DoRedo();
        EXPECT_TRUE(WriteBody(j.d) == after) << round;
        j.u.DoRedo();
    }
    CDWordArray records;
    ASSERT_EQ(j.u.GetStepRecords(0, records), 1);
    EXPECT_EQ(j.u.GetRecord(int(records[0])).kind, kUndoArrange);
    EXPECT_GE(j.u.GetRecord(int(records[0])).copyID, 0);
    // The journal holds the one saved copy; clearing frees it.
    CWordArray held;
    EXPECT_EQ(j.u.GetJournalBook()->GetAllEleID(held, 0), 1);
    j.u.ClearMySelf();
    held.RemoveAll();
    EXPECT_EQ(j.u.GetJournalBook()->GetAllEleID(held, 0), 0);
}

// The head of a group swapped twice: undoing the second swap re-creates the head under a new
// id; the first swap's copy, saved under the old one, must join the group as it is now.
TEST(UndoRedo, SwapsOfAGroupHeadKeepTheGroup) {
    for (int swapped = 0; swapped < 2; ++swapped) { // the head, a member
        SCOPED_TRACE(swapped);
        Journal j;
        const int a = Rect(j.d, 0, 0, 10, 10), b = Rect(j.d, 20, 0, 30, 10), c = Rect(j.d, 40, 0, 50, 10);
        j.d.RemoveSingleEle(c); // a free slot: a swapped element comes back under another id
        j.d.GetSelEleArray().Add(WORD(a));
        j.d.GetSelEleArray().Add(WORD(b));
        j.d.CombineSelEle(); // group a: a, b
        j.d.ClearSelElements();
        std::vector<std::string> states{WriteBody(j.d)};
        for (int k = 0; k < 2; ++k) {
            CWordArray ids;
            PageIds(j.d, ids);
            const int e = ids[swapped];
            j.u.StartANewUndo(j.view, 1);
            j.u.AddTextArrangeChangeUndo(e, 0);
            j.d.GetRelBaseSet(e)->MoveEle(j.d.GetEleTypeID(e), CDPoint(2, 0));
            j.u.EndANewUndo();
            states.push_back(WriteBody(j.d));
        }
        for (int round = 0; round < 2; ++round) {
            for (int k = 1; k >= 0; --k) {
                j.u.DoUndo();
                EXPECT_TRUE(WriteBody(j.d) == states[k]) << round << " undo " << k;
            }
            for (int k = 1; k <= 2; ++k) {
                j.u.DoRedo();
                EXPECT_TRUE(WriteBody(j.d) == states[k]) << round << " redo " << k;
            }
        }
        CWordArray page;
        ASSERT_EQ(PageIds(j.d, page), 2);
        EXPECT_EQ(j.d.GetEleGroupID(page[1]), page[0]);
        CWordArray members;
        EXPECT_EQ(j.d.GetSonEleArray(page[0], members), 2);
    }
}

// An element restored into the slot of one removed in an earlier step (its id free since): the
// earlier step's records still name that other element, and its undo must not take the restored
// element's records. Three steps, undone and redone twice, give back each state's body.
TEST(UndoRedo, AnElementRestoredIntoTheSlotOfALaterRemovalKeepsTheRecordsApart) {
    for (int removedFirst = 0; removedFirst < 2; ++removedFirst) {
        SCOPED_TRACE(removedFirst);
        Journal j;
        const int a = Rect(j.d, 0, 0, 10, 10), b = Rect(j.d, 20, 0, 30, 10), c = Rect(j.d, 40, 0, 50, 10);
        j.d.RemoveSingleEle(c); // a free slot, taken first by the new element below
        std::vector<std::string> states{WriteBody(j.d)};
        const int first = removedFirst ? b : a, second = removedFirst ? a : b;
        j.Move(first, 3);
        states.push_back(WriteBody(j.d));
        j.u.StartANewUndo(j.view, 1);
        j.d.ClearSelElements();
        j.d.AppendNewSelEleID(second);
        j.d.RemoveAllSlct();
        j.u.EndANewUndo();
        states.push_back(WriteBody(j.d));
        // The moved element is replaced: saved, removed, and a new element added.
        j.u.StartANewUndo(j.view, 1);
        j.u.AddUndo(2, 0, first, 0);
        j.d.SetUndoRedo(nullptr);
        j.d.RemoveSingleEle(first);
        const int made = Rect(j.d, 50, 0, 52, 2);
        j.d.SetUndoRedo(&j.u);
        j.u.AddUndo(1, 0, made, 0);
        j.u.EndANewUndo();
        states.push_back(WriteBody(j.d));
        for (int round = 0; round < 2; ++round) {
            for (int k = 2; k >= 0; --k) {
                j.u.DoUndo();
                EXPECT_TRUE(WriteBody(j.d) == states[size_t(k)]) << round << " undo " << k;
            }
            for (int k = 1; k <= 3; ++k) {
                j.u.DoRedo();
                EXPECT_TRUE(WriteBody(j.d) == states[size_t(k)]) << round << " redo " << k;
            }
        }
    }
}

TEST(UndoRedo, AnUndoneDeletionOfAHalftonedImageKeepsBothBitmaps) {
    Journal j;
    const HDIB source =
        MakeDIB(2, 2, 24, {}, [](int x, int row) { return DWORD(RGB(60 * x, 90 * row, 200)); });
    CImageSet* images = j.d.GetImageSet();
    const int index = images->AddAnImage(source, CDRect(0, 0, 20, 10), 0);
    const int id = j.d.AddAnEle(j.d.GetImageSetIndex(), index, 0);
    ASSERT_NE(images->PrepareBWImage(index, 5, 127, 0, 1, 0), nullptr);
    const std::vector<BYTE> sourceBytes = BlockBytes(images->GetSourceHDIB(index));
    const std::vector<BYTE> shownBytes = BlockBytes(images->GetEleHDIB(index));
    ASSERT_NE(sourceBytes, shownBytes);
    j.u.StartANewUndo(j.view, 1);
    j.d.AppendNewSelEleID(id);
    j.d.RemoveAllSlct();
    j.u.EndANewUndo();
    for (int round = 0; round < 2; ++round) {
        j.u.DoUndo();
        CWordArray page;
        ASSERT_EQ(PageIds(j.d, page), 1);
        const int back = j.d.GetEleTypeID(page[0]);
        EXPECT_EQ(BlockBytes(images->GetSourceHDIB(back)), sourceBytes) << round;
        EXPECT_EQ(BlockBytes(images->GetEleHDIB(back)), shownBytes) << round;
        j.u.DoRedo();
        EXPECT_EQ(PageIds(j.d, page), 0);
    }
}

// An engraving record of a path through (x, 0) and (x + 1, 2) cut with a knife of that angle.
void AddGrave(CDrawBook& d, int id, double angle, double x) {
    tagGRAVEKNIFEPARA knife{};
    knife.dKnifeAngle = angle;
    auto* rec = new tagGRAVEDATA;
    rec->nKnifeIndex = d.GetGraveManager().AddKnife(knife);
    rec->dDepth = 0.25;
    rec->arrPoint.Add(C3DDPoint(x, 0, 0));
    rec->arrPoint.Add(C3DDPoint(x + 1, 2, 0));
    rec->arrPointCount.Add(2);
    d.GetGraveManager().AddAnGraveData(id, rec);
}

// Engraving records come back as they were: under their ids, with their knives in their places
// in the table (a removal drops a knife no other record uses), after a removal, a stretch and a
// transform (both discard the element's records) are undone; redoing discards them again.
TEST(UndoRedo, EngravingRecordsComeBackWithTheirIdsAndKnives) {
    Journal j;
    const int a = Rect(j.d, 0, 0, 10, 10), b = Rect(j.d, 20, 0, 30, 10), c = Rect(j.d, 40, 0, 50, 10);
    BecomeRings(j.d, {c});
    AddGrave(j.d, a, 30, 0);
    AddGrave(j.d, b, 45, 20); // knives 45 and 60 are b's alone
    AddGrave(j.d, b, 60, 21);
    AddGrave(j.d, c, 30, 40);
    AddGrave(j.d, c, 75, 41);
    std::vector<std::string> states{WriteBody(j.d)};
    j.u.StartANewUndo(j.view, 1);
    j.d.AppendNewSelEleID(b);
    j.d.RemoveAllSlct();
    j.u.EndANewUndo();
    states.push_back(WriteBody(j.d));
    j.u.StartANewUndo(j.view, 1);
    j.u.AddStretchUndo(a, CDPoint(0, 0), 2, 0.5);
    j.d.StretchEle(a, CDPoint(0, 0), 2, 0.5);
    j.u.EndANewUndo();
    states.push_back(WriteBody(j.d));
    CMatric m;
    m.SetData(2, 0, 3);
    j.u.StartANewUndo(j.view, 1);
    j.d.Trans2DimEle(&m, c);
    j.u.EndANewUndo();
    states.push_back(WriteBody(j.d));
    EXPECT_EQ(j.d.GetGraveManager().IsGraveHasData(c), 0);
    for (int round = 0; round < 2; ++round) {
        for (int k = 2; k >= 0; --k) {
            j.u.DoUndo();
            EXPECT_TRUE(WriteBody(j.d) == states[size_t(k)]) << round << " undo " << k;
        }
        for (int k = 1; k <= 3; ++k) {
            j.u.DoRedo();
            EXPECT_TRUE(WriteBody(j.d) == states[size_t(k)]) << round << " redo " << k;
        }
    }
    EXPECT_EQ(j.d.GetGraveManager().GetKnifeNumber(), 0); // every record removed or discarded
}

// A text element of one column in rect, its characters in the font at size 10.
int Text(CDrawBook& d, const std::string& text, CDRect rect, int page, int font) {
    CTextSet* set = d.GetTextSet();
    EDITINFO& cur = set->GetCurrEditInfo();
    ClearEditInfo(cur);
    for (int32_t& f : cur.font)
        f = font;
    cur.height = cur.width = 10;
    const int chunk = set->GetWordInfoCollect()->AddNewTextBlock(&cur);
    int c = cur.chunk, r = cur.record;
    const std::vector<tagWORDINFO> records = Chars(text);
    set->GetWordInfoCollect()->InsertNewWordInfo(c, r, records.data(), int(records.size()));
    cur.chunk = chunk;
    cur.record = 1;
    const int block = set->AddNewBlock(page, rect, 1, 0, 0);
    set->RecalcBlock(block);
    return d.AddAnEle(d.GetTextSetIndex(), block, page);
}

class UndoRedoRandom : public ProgramFolderTest {};

// Random commands of adds, removals (groups wholly), replacements, moves, stretches, transforms
// with and without a copy and arrangement swaps (a text's alignment or frame, a graph's
// geometry) of graph, image and text elements on two pages, with
// layers, a group, a lock, forbidden regions and engraving records, and undos and redos between
// them: after every undo and redo the body equals, byte for byte, the one kept for the state it
// returns to. Offsets, factors and matrices are exact in binary, so going back gives the same
// numbers. Transforms take rings only: a transformed shape stays rings when undone.
TEST_F(UndoRedoRandom, RandomStepsUndoAndRedoToTheKeptBodies) {
    auto run = [](unsigned seed) {
        Journal j;
        std::mt19937 rng(seed);
        auto pick = [&](int n) { return int(rng() % unsigned(n)); };
        std::vector<int> ids;
        for (int k = 0; k < 6; ++k)
            ids.push_back(Rect(j.d, k * 20, 0, k * 20 + 10, 10, k % 2));
        j.d.SetEleLayer(ids[2], 1);
        j.d.SetEleLockStatus(ids[3], 1);
        j.d.GetSelEleArray().Add(WORD(ids[4]));
        j.d.GetSelEleArray().Add(WORD(ids[5]));
        j.d.CombineSelEle();
        j.d.ClearSelElements();
        BecomeRings(j.d, {ids[0], ids[3]}); // the others stay rectangles
        tagFORBIDPARA forbid{0, 1, 0, 1.5, 2.5, 0, 0};
        j.d.SetForbidPara(ids[1], forbid);
        j.d.SetForbidPara(ids[4], forbid);
        AddGrave(j.d, ids[0], 30, 0);
        AddGrave(j.d, ids[2], 30, 40); // shares the first knife
        AddGrave(j.d, ids[4], 45, 80);
        AddGrave(j.d, ids[4], 60, 81);
        const HDIB dib =
            MakeDIB(2, 2, 24, {}, [](int x, int row) { return DWORD(RGB(60 * x, 90 * row, 200)); });
        CImageSet* images = j.d.GetImageSet();
        const int image =
            j.d.AddAnEle(j.d.GetImageSetIndex(), images->AddAnImage(dib, CDRect(0, 20, 16, 28), 0), 0);
        AddGrave(j.d, image, 45, 0);
        tagLANGUAGEINFO language;
        std::memset(&language, 0, sizeof language);
        language.charSet = 1;
        const int font = j.d.GetFontTable()->GetFontIndex("DejaVu Sans", 0, language);
        ASSERT_GT(font, 0);
        const int text = Text(j.d, "Sign text to lay out", CDRect(0, 40, 60, 70), 0, font);
        Text(j.d, "Second", CDRect(10, 40, 50, 60), 1, font);
        AddGrave(j.d, text, 30, 5);
        j.d.SetForbidPara(text, forbid);
        // The body of each state along the current history; states[n] after n steps.
        std::vector<std::string> states{WriteBody(j.d)};
        size_t at = 0;
        std::string log; // the steps so far, for a failure's message
        const double factors[] = {0.5, 2, 4, 0.25, 1};
        for (int step = 0; step < 60; ++step) {
            const int op = pick(10);
            if (op < 2 && j.u.CanBeUndo()) {
                j.u.DoUndo();
                --at;
                log += " U";
                ASSERT_TRUE(WriteBody(j.d) == states[at])
                    << "seed " << seed << " step " << step << " undo:" << log;
                continue;
            }
            if (op < 4 && j.u.CanBeRedo()) {
                j.u.DoRedo();
                ++at;
                log += " R";
                ASSERT_TRUE(WriteBody(j.d) == states[at])
                    << "seed " << seed << " step " << step << " redo:" << log;
                continue;
            }
            const std::vector<int> live = LiveIds(j.d);
            if (live.empty()) break;
            const int id = live[size_t(pick(int(live.size())))];
            const int page = j.d.GetEleRecord(id).nPage;
            const bool rings =
                j.d.GetRelGraphSet(id) && j.d.GetRelGraphSet(id)->GetGraphType(j.d.GetEleTypeID(id)) == 14;
            const int before = j.u.GetCurrStep();
            j.u.StartANewUndo(j.view, 1);
            const int kind = pick(8);
            log += " " + std::to_string(kind) + "@" + std::to_string(id);
            switch (kind) {
            case 0: // a locked element is not selected: the step stays empty
                j.d.ClearSelElements();
                j.d.AppendNewSelEleID(id);
                j.d.MoveAllSlct(CDPoint(pick(9) - 4, pick(3)));
                break;
            case 1: { // an added element, sometimes with an engraving record
                j.d.SetUndoRedo(nullptr);
                const int made = Rect(j.d, pick(50), pick(50), 60, 60, pick(2));
                if (pick(2)) BecomeRings(j.d, {made});
                if (pick(2)) AddGrave(j.d, made, pick(2) ? 30 : 75, pick(9));
                // On a layer of its own above the others, or on layer 0: the page's layers stay
                // without gaps.
                CWordArray onPage;
                const int at = j.d.GetEleRecord(made).nPage;
                if (pick(2) && j.d.GetAllEleID(onPage, at) > 1)
                    j.d.SetEleLayer(made, j.d.GetMaxLayer(at) + 1);
                j.d.SetUndoRedo(&j.u);
                j.u.AddUndo(1, 0, made, at);
                break;
            }
            case 2: // removal of one or two selection entries (a group wholly)
                j.d.ClearSelElements();
                j.d.AppendNewSelEleID(id);
                j.d.AppendNewSelEleID(live[size_t(pick(int(live.size())))]);
                j.d.RemoveAllSlct();
                break;
            case 3: { // a replacement of an element outside groups: saved before, the new one added after
                if (j.d.GetEleRecord(id).nGroupID >= 0) break;
                const CDRect r = j.d.GetEleRectOut(id);
                j.u.AddUndo(2, 0, id, page);
                j.d.SetUndoRedo(nullptr);
                j.d.RemoveSingleEle(id);
                const int made = Rect(j.d, std::floor(r.left), std::floor(r.top), std::floor(r.left) + 5,
                                      std::floor(r.top) + 3, page);
                j.d.SetUndoRedo(&j.u);
                j.u.AddUndo(1, 0, made, page);
                break;
            }
            case 4: { // a transform of rings, or of a copy of the element
                CMatric m;
                if (pick(2)) { // a quarter turn
                    m.SetData(0, 0, 0);
                    m.SetData(0, 1, 1);
                    m.SetData(1, 0, -1);
                    m.SetData(1, 1, 0);
                } else {
                    m.SetData(0, 0, factors[pick(4)]);
                }
                m.SetData(2, 0, pick(9) - 4);
                m.SetData(2, 1, pick(5));
                if ((rings || j.d.GetRelTextSet(id)) && pick(2)) {
                    j.d.Trans2DimEle(&m, id);
                } else if (j.d.GetRelGraphSet(id) || j.d.GetRelTextSet(id)) {
                    j.d.ClearSelElements();
                    j.d.AppendNewSelEleID(id);
                    j.d.Trans2DimSelected(&m, 1, page);
                }
                break;
            }
            case 5: // an arrangement change: the element saved whole, then changed
                j.u.AddTextArrangeChangeUndo(id, page);
                if (CTextSet* texts = j.d.GetRelTextSet(id); texts && pick(3)) {
                    // Another frame, some too narrow for the text, or another alignment.
                    const int block = j.d.GetEleTypeID(id);
                    if (pick(2)) {
                        CDRect r = texts->GetRect(texts->GetBlock(block).rect);
                        r.right = r.left + 20 + 15 * pick(5);
                        texts->SetBlockSize(block, r);
                    } else {
                        texts->SetBlockAlignStyle(block, pick(5));
                    }
                } else if (pick(2)) {
                    j.d.GetRelBaseSet(id)->MoveEle(j.d.GetEleTypeID(id), CDPoint(pick(9) - 4, pick(3)));
                } else { // one layer up, which closes the gap it may leave
                    j.d.MoveEleNextLayer(id);
                }
                break;
            default: {
                // A continuation block stretched alone is left out: its text, kept whole, is not
                // always laid out again into the same blocks.
                if (CTextSet* t = j.d.GetRelTextSet(id); t && t->GetBlock(j.d.GetEleTypeID(id)).prev >= 0)
                    break;
                const CDPoint base(pick(5) * 4, pick(5) * 2);
                const double sx = factors[pick(5)], sy = factors[pick(5)];
                j.u.AddStretchUndo(id, base, sx, sy);
                j.d.StretchEle(id, base, sx, sy);
                break;
            }
            }
            j.u.EndANewUndo();
            states.resize(at + 1);
            ASSERT_EQ(j.u.CanBeRedo(), 0);
            if (j.u.GetCurrStep() == before) {
                ASSERT_TRUE(WriteBody(j.d) == states[at]);
                continue;
            }
            states.push_back(WriteBody(j.d));
            ++at;
        }
    };
    for (unsigned seed = 1; seed <= 200; ++seed)
        run(seed);
}

// A step of several additions or removals, undone and redone: the elements come back under
// their ids in their page order (the free slots are reused first-freed, and the undo runs the
// step backwards).
TEST(UndoRedo, ElementsOfAStepComeBackUnderTheirIdsInPageOrder) {
    auto ids = [](const CDrawBook& d) {
        CWordArray page;
        PageIds(d, page);
        return std::vector<WORD>(page.GetData(), page.GetData() + page.GetSize());
    };
    for (const bool removeFirst : {false, true}) {
        SCOPED_TRACE(removeFirst ? "removal, then additions" : "additions");
        Journal j;
        Rect(j.d, 0, 0, 1, 1);
        const int b = Rect(j.d, 2, 0, 3, 1);
        j.u.StartANewUndo(j.view, 1);
        if (removeFirst) {
            j.u.AddUndo(2, 0, b, 0);
            j.d.RemoveSingleEle(b); // its slot is the first one the additions take
        }
        for (int k = 0; k < 14; ++k)
            j.u.AddUndo(1, 0, Rect(j.d, 4 + k, 0, 5 + k, 1), 0);
        j.u.EndANewUndo();
        const std::vector<WORD> added = ids(j.d);
        const std::string body = WriteBody(j.d);
        // A second step removes them all again in page order.
        j.u.StartANewUndo(j.view, 1);
        j.d.ClearSelElements();
        for (size_t k = 1; k < added.size(); ++k)
            j.d.AppendNewSelEleID(added[k]);
        j.d.RemoveAllSlct();
        j.u.EndANewUndo();
        const std::vector<WORD> left = ids(j.d);
        ASSERT_EQ(left.size(), 1u);
        for (int round = 0; round < 2; ++round) {
            j.u.DoUndo();
            EXPECT_EQ(ids(j.d), added) << round;
            j.u.DoUndo();
            EXPECT_EQ(ids(j.d)[0], added[0]) << round;
            j.u.DoRedo();
            EXPECT_EQ(ids(j.d), added) << round;
            EXPECT_TRUE(WriteBody(j.d) == body) << round;
            j.u.DoRedo();
            EXPECT_EQ(ids(j.d), left) << round;
        }
    }
}

} // namespace

namespace {

// A journal over a drawing of one text in DejaVu Sans at size 10 and a rectangle on the next
// page, so that a text that does not fit goes on there.
struct TextJournalFixture : Journal {
    int font = 0, text = -1;
    TextJournalFixture(CDRect frame) {
        tagLANGUAGEINFO language;
        std::memset(&language, 0, sizeof language);
        language.charSet = 1;
        font = d.GetFontTable()->GetFontIndex("DejaVu Sans", 0, language);
        Rect(d, 100, 0, 110, 10, 1);
        text = Text(d, "Sign text to lay out", frame, 0, font);
    }
    CTextSet& Texts() { return *d.GetTextSet(); }
    int Block() { return d.GetEleTypeID(text); }
    // Elements on page 1, where the text's continuation block goes, the rectangle included.
    int OnPage1() {
        CWordArray ids;
        return d.GetAllEleID(ids, 1);
    }
    void Step(const std::function<void()>& command) {
        u.StartANewUndo(view, 1);
        command();
        u.EndANewUndo();
    }
};

// Steps on a text whose inverse does not lay the text out to the same numbers (a stretch
// reflows into the stretched outer rectangle, positions round under moves and transforms, a
// too narrow frame makes a continuation block that stays): undo and redo give back every
// state's body byte for byte.
TEST_F(UndoRedoRandom, TextStepsAreUndoneAndRedoneToTheKeptBodies) {
    CMatric turn;
    turn.SetData(0, 0, 0);
    turn.SetData(0, 1, 1);
    turn.SetData(1, 0, -1);
    turn.SetData(1, 1, 0);
    turn.SetData(2, 0, 3);
    struct Case {
        const char* name;
        std::function<void(TextJournalFixture&)> prepare; // untracked
        std::vector<std::function<void(TextJournalFixture&)>> steps;
    };
    auto stretch = [](double sx, double sy) {
        return [sx, sy](TextJournalFixture& f) {
            f.u.AddStretchUndo(f.text, CDPoint(4, 2), sx, sy);
            f.d.StretchEle(f.text, CDPoint(4, 2), sx, sy);
        };
    };
    auto move = [](TextJournalFixture& f) {
        f.d.ClearSelElements();
        f.d.AppendNewSelEleID(f.text);
        f.d.MoveAllSlct(CDPoint(3, 1));
    };
    auto frame = [](double width) {
        return [width](TextJournalFixture& f) {
            f.u.AddTextArrangeChangeUndo(f.text, 0);
            CDRect r = f.Texts().GetRect(f.Texts().GetBlock(f.Block()).rect);
            r.right = r.left + width;
            f.Texts().SetBlockSize(f.Block(), r);
        };
    };
    auto remove = [](TextJournalFixture& f) {
        f.d.ClearSelElements();
        f.d.AppendNewSelEleID(f.text);
        f.d.RemoveAllSlct();
    };
    auto none = [](TextJournalFixture&) {};
    const std::vector<Case> cases = {
        {"stretched across and back", none, {stretch(2, 1), stretch(0.5, 1)}},
        {"stretched both ways, then moved", none, {stretch(0.5, 0.25), move}},
        {"turned, then stretched",
         none,
         {[&](TextJournalFixture& f) { f.d.Trans2DimEle(&turn, f.text); }, stretch(2, 4)}},
        {"copied turned", none, {[&](TextJournalFixture& f) {
             f.d.ClearSelElements();
             f.d.AppendNewSelEleID(f.text);
             f.d.Trans2DimSelected(&turn, 1, 0);
         }}},
        {"centred and removed",
         [](TextJournalFixture& f) { f.Texts().SetBlockAlignStyle(f.Block(), 1); },
         {remove}},
        {"aligned low and stretched",
         [](TextJournalFixture& f) { f.Texts().SetBlockAlignStyle(f.Block(), 2); },
         {stretch(2, 2)}},
        {"narrowed, widened, removed", none, {frame(20), frame(60), remove}},
        {"made lower, then higher",
         none,
         {[](TextJournalFixture& f) {
              f.u.AddTextArrangeChangeUndo(f.text, 0);
              CDRect r(0, 40, 60, 50);
              f.Texts().SetBlockSize(f.Block(), r);
          },
          stretch(1, 4)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextJournalFixture f(CDRect(0, 40, 60, 70));
        c.prepare(f);
        std::vector<std::string> states{WriteBody(f.d)};
        for (const auto& step : c.steps) {
            f.Step([&] { step(f); });
            states.push_back(WriteBody(f.d));
            ASSERT_NE(states.back(), states[states.size() - 2]);
        }
        for (int round = 0; round < 2; ++round) {
            for (size_t k = states.size() - 1; k-- > 0;) {
                f.u.DoUndo();
                EXPECT_TRUE(WriteBody(f.d) == states[k]) << round << " undo to " << k;
            }
            for (size_t k = 1; k < states.size(); ++k) {
                f.u.DoRedo();
                EXPECT_TRUE(WriteBody(f.d) == states[k]) << round << " redo to " << k;
            }
        }
    }
}

// A frame too narrow makes a continuation block on the next page, an element of its own; it
// stays when the frame is widened, goes with its text, and a copy of the text has it too.
TEST_F(UndoRedoRandom, ContinuationBlocksGoAndComeBackWithTheirText) {
    TextJournalFixture f(CDRect(0, 40, 60, 70));
    ASSERT_EQ(f.OnPage1(), 1);
    CDRect narrow(0, 40, 20, 55), wide(0, 40, 60, 70);
    f.Texts().SetBlockSize(f.Block(), narrow);
    ASSERT_EQ(f.OnPage1(), 2);
    f.Texts().SetBlockSize(f.Block(), wide);
    EXPECT_EQ(f.OnPage1(), 2); // it stays
    const std::string before = WriteBody(f.d);
    // Removing the continuation's element removes the whole text, whose blocks it shares.
    CWordArray page1;
    f.d.GetAllEleID(page1, 1);
    f.Step([&] {
        f.d.ClearSelElements();
        f.d.AppendNewSelEleID(page1[1]);
        f.d.RemoveAllSlct();
    });
    EXPECT_EQ(f.OnPage1(), 1);
    EXPECT_EQ(f.d.IsEleRecord(f.text), 0);
    f.u.DoUndo();
    EXPECT_EQ(f.OnPage1(), 2);
    EXPECT_TRUE(WriteBody(f.d) == before);
    // A copy into another drawing has the block too.
    CDrawBook other;
    CWordArray page0;
    f.d.GetAllEleID(page0, 0);
    int head = -1;
    for (INT_PTR k = 0; k < page0.GetSize(); ++k)
        if (f.d.GetRelTextSet(page0[k])) head = page0[k];
    ASSERT_GE(head, 0);
    ASSERT_GE(f.d.CopyEleToDest(&other, head, 0, 1), 0);
    CWordArray copied;
    EXPECT_EQ(other.GetAllEleID(copied, 1), 1);
    CTextSet* copy = other.GetRelTextSet(copied[0]);
    ASSERT_NE(copy, nullptr);
    EXPECT_GE(copy->GetBlock(other.GetEleTypeID(copied[0])).prev, 0);
}

} // namespace
