// The 2005 drawing's set list, element records, locked selection and the path manager calls of
// its element edits.
#include <gtest/gtest.h>

#include "drawbook/model/imageset.h"
#include "drawbook/model/tableset.h"
#include "legacy2005/itemcore2005/drawbook.h"
#include "legacy2005/itemcore2005/graphset.h"
#include "legacy2005/itemcore2005/tests/bookfixture.h"
#include "legacy2005/itemcore2005/textset.h"

namespace itemcore2005 {
namespace {

using itemtest::Line;
using itemtest::PageIds;

TEST(Sets, TextSetIsMadeOnceAndFoundAgain) {
    CDrawBook book;
    EXPECT_EQ(book.GetBaseSetCount(), 0);
    // Asking by type makes nothing: without the set the answers are nullptr and -1, so these two
    // checks have to run before VecGetTextSet, which does make it.
    EXPECT_EQ(VecGetBaseSet(&book, kSetText), nullptr);
    EXPECT_EQ(VecGetSetIndex(&book, kSetText), -1);
    CTextSet* first = VecGetTextSet(&book);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(VecGetTextSet(&book), first);
    EXPECT_EQ(book.GetBaseSetCount(), 1);
    EXPECT_EQ(first->GetSetType(), kSetText);
}

TEST(Sets, SetsTakeTheNextPositionInTheOrderMadeAndAreFoundByType) {
    CDrawBook book;
    // Each index function makes its set when missing: then it is the last one.
    EXPECT_EQ(VecGetImageSetIndex(&book), 0);
    EXPECT_EQ(VecGetGraphSetIndex(&book), 1);
    EXPECT_EQ(VecGetTableSetIndex(&book), 2);
    EXPECT_EQ(VecGetTextSetIndex(&book), 3);
    // Asked again after two more sets have joined, the graph set is still at 1 and the count stays
    // 4: a set keeps its position, and an index call appends only when its type is missing.
    EXPECT_EQ(VecGetGraphSetIndex(&book), 1);
    EXPECT_EQ(book.GetBaseSetCount(), 4);
    // Listed in the order the sets were made above, so k is both the place in this array and the
    // expected position in the book.
    const int types[] = {kSetImage, kSetGraph, kSetTable, kSetText};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(book.GetBaseSetPtr(k)->GetSetType(), types[k]);
        EXPECT_EQ(VecGetSetIndex(&book, types[k]), k);
        EXPECT_EQ(VecGetBaseSet(&book, types[k]), book.GetBaseSetPtr(k));
    }
    EXPECT_EQ(book.GetBaseSetPtr(-1), nullptr);
    EXPECT_EQ(book.GetBaseSetPtr(4), nullptr);
    EXPECT_EQ(VecGetBaseSet(&book, 5), nullptr);
    // The adders append whatever is there already; the first of a type is the one found.
    CGraphSet* second = VecAddGraphSet(&book);
    EXPECT_EQ(book.GetBaseSetPtr(4), second);
    // The second graph set sits at position 4, yet the search by type stops at the one at 1.
    EXPECT_EQ(VecGetSetIndex(&book, kSetGraph), 1);
}

TEST(Records, AddAnEleAnswersTheElementOfThePageWithThatSetAndIndex) {
    CDrawBook book;
    // The arguments are set index, index in the set, page, and a flag that keeps the element off
    // the page's list when it is 1. This book has no sets at all: the record holds the two indices
    // as plain numbers.
    const int a = book.AddAnEle(0, 5, 2, 0);
    ASSERT_GE(a, 0);
    EXPECT_EQ(book.AddAnEle(0, 5, 2, 0), a);
    // Another page, index or set is another element.
    const int onOtherPage = book.AddAnEle(0, 5, 3, 0);
    const int otherIndex = book.AddAnEle(0, 6, 2, 0);
    const int otherSet = book.AddAnEle(1, 5, 2, 0);
    EXPECT_NE(onOtherPage, a);
    EXPECT_NE(otherIndex, a);
    EXPECT_NE(otherSet, a);
    // The page lists its elements in the order they were added; the one on page 3 is absent.
    EXPECT_EQ(PageIds(book, 2), (std::vector<int>{a, otherIndex, otherSet}));

    const tagCombineEle e = book.GetCombineEle(a);
    EXPECT_EQ(e.nSetIndex, 0);
    EXPECT_EQ(e.nIndexInSet, 5);
    EXPECT_EQ(e.nPage, 2);
    // A new record belongs to no group, which is -1 and not 0; attributes, layer and border block
    // start at zero.
    EXPECT_EQ(e.nGroupID, -1);
    EXPECT_EQ(e.nAttr, 0);
    EXPECT_EQ(e.nLayer, 0);
    const tagELEBORDERPARA zero{};
    EXPECT_EQ(std::memcmp(&e.border, &zero, sizeof zero), 0);
}

TEST(Records, AnUnlistedElementKeepsItsPageButIsNotOnThePagesList) {
    CDrawBook book;
    const int listed = book.AddAnEle(0, 1, 4, 0);
    const int unlisted = book.AddAnEle(0, 2, 4, 1);
    ASSERT_GE(unlisted, 0);
    EXPECT_NE(unlisted, listed);
    EXPECT_EQ(PageIds(book, 4), std::vector<int>{listed});
    // IsEleExist goes by the page's list, so it answers 0 here although the record exists and
    // names page 4.
    EXPECT_EQ(book.IsEleExist(unlisted, 4), 0);
    EXPECT_EQ(book.GetCombineEle(unlisted).nPage, 4);
    // Not on the page, so the same set and index there makes a new listed element.
    const int again = book.AddAnEle(0, 2, 4, 0);
    EXPECT_NE(again, unlisted);
    EXPECT_EQ(PageIds(book, 4), (std::vector<int>{listed, again}));
}

TEST(Records, RemovalsTakeTheRecordAndAsAskedThePageListOrTheSetsData) {
    CDrawBook book;
    const int a = Line(book, 0, 0), b = Line(book, 0, 10), c = Line(book, 0, 20);
    // Read while b still has its record: the removal by set and index needs this number, and so
    // does the later question to the graph set about its data.
    const int bIndex = book.GetEleTypeID(b);
    CGraphSet* graphs = VecGetGraphSet(&book);

    book.RemoveEleRegInfo(a);
    EXPECT_EQ(book.IsEleRecord(a), 0);
    EXPECT_EQ(PageIds(book, 0), (std::vector<int>{b, c}));

    // By set and index: the page's element goes, the set keeps the data.
    book.RemoveEleRegInfo(VecGetGraphSetIndex(&book), bIndex, 0);
    EXPECT_EQ(book.IsEleRecord(b), 0);
    EXPECT_EQ(PageIds(book, 0), std::vector<int>{c});
    // The set still answers with a rectangle for bIndex, which shows that only the record and the
    // page entry went.
    EXPECT_FALSE(graphs->GetEleRectOut(bIndex).IsRectNull());
    // Nothing of that set and index is left on the page: nothing more happens.
    book.RemoveEleRegInfo(VecGetGraphSetIndex(&book), bIndex, 0);
    EXPECT_EQ(PageIds(book, 0), std::vector<int>{c});

    // The son removal leaves the page map alone.
    book.RemoveSonEle(c);
    EXPECT_EQ(book.IsEleRecord(c), 0);
    // IsEleRecord looks for the record and IsEleExist at the page's list, so after a son removal
    // the two disagree: the page still names an id that has no record.
    EXPECT_EQ(book.IsEleExist(c, 0), 1);
}

TEST(Records, AttributeBitsAreSetAndClearedAlone) {
    CDrawBook book;
    const int id = book.AddAnEle(0, 0, 0, 0);
    struct Step {
        bool set;
        int bits, after;
    };
    // The steps run on one element and build on each other: 0x5 with 0x30 set gives 0x35, clearing
    // 0x11 from that leaves 0x24, clearing 0 changes nothing and clearing -1 takes every bit.
    const Step steps[] = {{true, 0x5, 0x5},    {true, 0x5, 0x5},   {true, 0x30, 0x35},
                          {false, 0x11, 0x24}, {false, 0x0, 0x24}, {false, -1, 0}};
    for (const Step& s : steps) {
        if (s.set)
            book.SetEleAttr(id, s.bits);
        else
            book.ClearEleAttr(id, s.bits);
        EXPECT_EQ(book.GetCombineEle(id).nAttr, s.after) << s.bits;
    }
    // An id without a record changes nothing.
    book.SetEleAttr(id + 1, 1);
    book.ClearEleAttr(-1, 1);
    // Setting a bit on an unknown id must not make a record for it on the way.
    EXPECT_EQ(book.IsEleRecord(id + 1), 0);
}

TEST(Records, TheBorderBlockIsCopiedInAndOutWhole) {
    CDrawBook book;
    const int id = book.AddAnEle(0, 0, 0, 0);
    tagELEBORDERPARA in{};
    in.bBorder = 1;
    in.nColorIndex = 7;
    // Nine different values, 100 to 108, so a word that is lost or lands in the wrong place shows
    // in the comparison; the last one, nPara[8], is 108.
    for (int k = 0; k < 9; ++k)
        in.nPara[k] = 100 + k;
    book.SetEleBorderPara(in, id);
    tagELEBORDERPARA out{};
    book.GetEleBorderPara(out, id);
    EXPECT_EQ(std::memcmp(&in, &out, sizeof in), 0);
    EXPECT_EQ(book.GetCombineEle(id).border.nPara[8], 108);
    // The other words of the record stay.
    EXPECT_EQ(book.GetCombineEle(id).nGroupID, -1);
}

TEST(Records, ElementsMadeOrCopiedByTheCurrentDrawingsCodeKeepTheirBorderBlock) {
    CDrawBook book;
    // Made through the current drawing's own adder (as its sets' copies are): the border off.
    const int made = static_cast<::CDrawBook&>(book).AddAnEle(0, 9, 0);
    const tagELEBORDERPARA zero{};
    tagELEBORDERPARA got{};
    book.GetEleBorderPara(got, made);
    EXPECT_EQ(std::memcmp(&got, &zero, sizeof zero), 0);
    // A copy carries its source's block as it is.
    const int line = Line(book, 0, 0);
    tagELEBORDERPARA border{1, 3, {9, 8, 7, 6, 5, 4, 3, 2, 1}};
    book.SetEleBorderPara(border, line);
    CDrawBook dest;
    // The id returned belongs to dest, so the block is read back from dest and not from book.
    const int copy = book.CopyEleToDest(&dest, line, 0, 1);
    ASSERT_GE(copy, 0);
    dest.GetEleBorderPara(got, copy);
    EXPECT_EQ(std::memcmp(&got, &border, sizeof border), 0);
}

TEST(Locks, LockedSelectionKeepsEachIdOnceInOrder) {
    CDrawBook book;
    EXPECT_EQ(book.GetLockObjNumber(), 0);
    EXPECT_EQ(book.GetLockObjID(0), -1);
    // The answer is the position in the locked list, not the id: 9 goes to 0 and 3 to 1, 9 again
    // answers its old 0, and 4 takes 2.
    EXPECT_EQ(book.AddNewSelLockObj(9), 0);
    EXPECT_EQ(book.AddNewSelLockObj(3), 1);
    EXPECT_EQ(book.AddNewSelLockObj(9), 0);
    EXPECT_EQ(book.AddNewSelLockObj(4), 2);
    EXPECT_EQ(book.GetLockObjNumber(), 3);
    struct Case {
        int i, id;
    };
    for (const Case c : {Case{-1, -1}, Case{0, 9}, Case{1, 3}, Case{2, 4}, Case{3, -1}, Case{100, -1}})
        EXPECT_EQ(book.GetLockObjID(c.i), c.id) << c.i;
    EXPECT_EQ(book.UnselLockObj(), 0);
    EXPECT_EQ(book.GetLockObjNumber(), 0);
    // After the list is emptied positions start at 0 again, so 3, which was at 1 before, is now
    // first.
    EXPECT_EQ(book.AddNewSelLockObj(3), 0);
}

// --- the path manager follows the edits ---

void Square(CRingArray& r, double x) {
    // A unit square with its left edge at x and its top at 0, so the bounds of a path show
    // directly how far it was moved.
    r.Add(CDRect(x, 0, x + 1, 1), nullptr);
}

TEST(PathCalls, MovesStretchesCopiesAndRemovalsReachThePathManager) {
    CDrawBook book;
    // A reference to the book's own manager, so what the edits below do to the paths is seen
    // through it.
    CPathManager& paths = book.GetPathManager();
    const int a = Line(book, 0, 0), b = Line(book, 0, 10);
    CRingArray sa, sb;
    Square(sa, 0);
    Square(sb, 10);
    // RecalcPath stores the given outline as the element's path and leaves it not dirty, the state
    // the later checks start from.
    paths.RecalcPath(a, sa);
    paths.RecalcPath(b, sb);
    EXPECT_EQ(paths.IsEleDirty(a), 0);

    // A move shifts the stored path along with the element: the square's corner goes from (0, 0)
    // to (5, -2).
    book.MoveEle(a, CDPoint(5, -2));
    EXPECT_NEAR(paths.GetPath(a)->GetOutRect().left, 5, 1e-4);
    EXPECT_NEAR(paths.GetPath(a)->GetOutRect().top, -2, 1e-4);
    EXPECT_DOUBLE_EQ(book.GetEleRectOut(a).left, 5);

    book.StretchEle(b, CDPoint(10, 0), 2, 2);
    // Unlike a move, a stretch marks the path dirty, in the form with a fixed point and factors as
    // well as in the one from rectangle to rectangle.
    EXPECT_EQ(paths.IsEleDirty(b), 1);
    // The source rectangle is taken after the move, so it is where the element lies now, with its
    // left at 5.
    CDRect from = book.GetEleRectOut(a), to(0, 0, 10, 10);
    book.StretchEle(a, from, to, 0);
    EXPECT_EQ(paths.IsEleDirty(a), 1);

    CDrawBook dest;
    const int copy = book.CopyEleToDest(&dest, b, 1, 1);
    ASSERT_GE(copy, 0);
    ASSERT_EQ(dest.GetPathManager().HasPath(copy), 1);
    EXPECT_NEAR(dest.GetPathManager().GetPath(copy)->GetOutRect().left, 10, 1e-4);
    // The copy takes over the path together with its dirty mark, which b has had since its
    // stretch.
    EXPECT_EQ(dest.GetPathManager().IsEleDirty(copy), 1);

    book.RemoveSingleEle(b);
    EXPECT_EQ(paths.HasPath(b), 0);
    EXPECT_EQ(paths.HasPath(a), 1);
}

TEST(PathCalls, ReplacedCopiesGetTheirOwnPathMovedByTheOffset) {
    CDrawBook book;
    const int a = Line(book, 0, 0);
    CRingArray sa;
    Square(sa, 0);
    book.GetPathManager().RecalcPath(a, sa);
    CWordArray ids, textIds, lengths;
    CStringArray texts;
    // CWordArray holds 16-bit words, so an id has to fit in 65535 to survive the cast.
    ids.Add(WORD(a));
    book.ReplaceCopy(nullptr, nullptr, ids, textIds, texts, lengths, 3, 4, 0);
    const std::vector<int> page = PageIds(book, 0);
    ASSERT_EQ(page.size(), 2u);
    // The page lists elements in the order added, so the source comes first and its copy second.
    const int copy = page[1];
    ASSERT_EQ(book.GetPathManager().HasPath(copy), 1);
    EXPECT_NEAR(book.GetPathManager().GetPath(copy)->GetOutRect().left, 3, 1e-4);
    EXPECT_NEAR(book.GetPathManager().GetPath(copy)->GetOutRect().top, 4, 1e-4);
    // The source's path stays at 0 while the copy's is at (3, 4): the offset must reach the copy
    // alone.
    EXPECT_NEAR(book.GetPathManager().GetPath(a)->GetOutRect().left, 0, 1e-4);
}

} // namespace
} // namespace itemcore2005
