// Pointer input of the drawing: handle status against the selection and the page, clicks and
// drags, the order of the selection list, rings by layer and the multi-page flag.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/text/textset.h"
#include "platform/base/file.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/ringarray.h"

namespace {

// Copies the selection with its order kept. The order matters to these tests because the first
// entry is the one that answers with a centre handle.
std::vector<int> Sel(const CDrawBook& d) {
    std::vector<int> v;
    for (int k = 0; k < d.GetSelEleNumbers(); ++k)
        v.push_back(d.GetSelEleID(k));
    return v;
}

// A rectangle graph element from (x0, y0) to (x1, y1).
int Rect(CDrawBook& d, double x0, double y0, double x1, double y1, int page = 0) {
    tagELEATTRIBUTE attr{1, 0, 0.0};
    CDPoint a(x0, y0), b(x1, y1);
    return d.AddAnEle(d.GetGraphSetIndex(), d.GetGraphSet()->AddRectangle(page, a, b, 0, &attr), page);
}

// A text element of an empty block: its rectangle is the all-zero one, so it lies under (0, 0).
int EmptyText(CDrawBook& d) {
    CDRect r(0, 0, 0, 0);
    const int block = d.GetTextSet()->AddNewBlock(0, r, 1, 0, 0);
    return d.AddAnEle(d.GetTextSetIndex(), block, 0);
}

// The ids bypass AppendNewSelEleID, which would exchange entries, so CombineSelEle sees them in
// the order given. In the group test below, {b, c} in this order yields a group with the id b.
void Group(CDrawBook& d, std::initializer_list<int> ids) {
    d.ClearSelElements();
    for (int id : ids)
        d.GetSelEleArray().Add(WORD(id));
    d.CombineSelEle();
    d.ClearSelElements();
}

TEST(Select, CursorStatusOfTheSelectionGivesTheCentreToTheFirstOnly) {
    CDrawBook d;
    const int a = Rect(d, 0, 0, 100, 100);
    const int b = Rect(d, 200, 0, 300, 100);
    const int thin = Rect(d, 400, 0, 403, 100); // 3 wide, below t = 4
    d.AppendNewSelEleID(a);
    d.AppendNewSelEleID(thin);
    d.AppendNewSelEleID(b);
    // The three appends leave [b, a, thin], because each new id changes places with the first
    // entry. Moving a to the front then gives a, b, thin.
    d.ResetFirstSel(a);
    ASSERT_EQ(Sel(d), (std::vector<int>{a, b, thin}));
    struct Case {
        double x, y;
        int status, id;
    };
    // With t = 4 the centre square reaches 2 to each side of (50, 50): x = 51.9 is still in it,
    // 52.1 is plain inside, status 1. The rectangle that is 3 wide has no handles of its own and
    // answers 1 throughout; grown by 2 it spans 398 to 405, so 398.1 hits while 397.9, tested
    // after the loop, misses.
    const Case cases[] = {
        {50, 50, 14, a}, // centre square before the inner rectangle
        {51.9, 50, 14, a},
        {52.1, 50, 1, a},
        {250, 50, 1, b}, // centre of a later selection
        {0, 0, 2, a},
        {100, 100, 8, a},
        {200, 50, 3, b},
        {398.1, -1.9, 1, thin}, // within 2 of the thin rectangle, corner included
        {404.9, 101.9, 1, thin},
        {401.5, 50, 1, thin},
    };
    for (const Case& c : cases) {
        // Reset for each point, so an id left from the previous one cannot pass for a result.
        int id = -1;
        CDPoint p(c.x, c.y);
        EXPECT_EQ(d.GetCursorStatus(p, 4, 0, id), c.status) << c.x << ", " << c.y;
        EXPECT_EQ(id, c.id) << c.x << ", " << c.y;
    }
    int id = -1;
    CDPoint off(397.9, 50);
    EXPECT_EQ(d.GetCursorStatus(off, 4, 0, id), 0);
    CDPoint centre(50, 50);
    EXPECT_EQ(d.GetCursorStatus(centre, 4, 1, id), 0); // other page
    // Every element of the page answers GetAllCursorStatus, the centre of any of them included.
    CDPoint bc(250, 50);
    // The centre of b counts here although b is not first in the selection; the same point gave
    // status 1 in the table above.
    EXPECT_EQ(d.GetAllCursorStatus(bc, 4, 0, id), 14);
    EXPECT_EQ(id, b);
    d.ClearSelElements();
    EXPECT_EQ(d.GetCursorStatus(bc, 4, 0, id), 0);
}

TEST(Select, CornerHandlesGiveTheFourCornersInOrder) {
    CDrawBook d;
    const int a = Rect(d, 10, 20, 110, 220);
    d.AppendNewSelEleID(a);
    CDPoint corners[4];
    // Whichever corner is hit, the four come back in one fixed order that runs round the
    // rectangle: left top, left bottom, right bottom, right top. The points are tried in another
    // order, so a result that began at the hit corner would fail.
    for (CDPoint p : {CDPoint(10, 20), CDPoint(10, 220), CDPoint(110, 20), CDPoint(110, 220)}) {
        ASSERT_EQ(d.GetNearPspcGraphRect(p, 4, 0, corners), a);
        EXPECT_EQ(corners[0], CDPoint(10, 20));
        EXPECT_EQ(corners[1], CDPoint(10, 220));
        EXPECT_EQ(corners[2], CDPoint(110, 220));
        EXPECT_EQ(corners[3], CDPoint(110, 20));
    }
    // The middle of a side, the centre and a point outside are no corners, and the result is -1
    // instead of the element id.
    for (CDPoint p : {CDPoint(10, 120), CDPoint(60, 120), CDPoint(60, 20), CDPoint(0, 0)})
        EXPECT_EQ(d.GetNearPspcGraphRect(p, 4, 0, corners), -1);
}

TEST(Select, AppendPutsNewIdsFirstAndRepicksExchangeWithTheFirst) {
    CDrawBook d;
    const int a = Rect(d, 0, 0, 1, 1), b = Rect(d, 2, 0, 3, 1), c = Rect(d, 4, 0, 5, 1);
    const int locked = Rect(d, 6, 0, 7, 1), whole = Rect(d, 8, 0, 9, 1);
    d.SetEleLockStatus(locked, 1);
    d.AddEleAttr(whole, kEleWholeText);
    EXPECT_EQ(d.AppendNewSelEleID(a), 1);
    EXPECT_EQ(d.AppendNewSelEleID(b), 1);
    EXPECT_EQ(d.AppendNewSelEleID(c), 1);
    // A new id goes to the end and then changes places with the first: [a], then [b, a], then [c,
    // a, b]. Picking b again is the same exchange without the adding, which gives [b, a, c].
    EXPECT_EQ(Sel(d), (std::vector<int>{c, a, b}));
    // The result counts additions: 0 stands for an id that was selected already as well as for one
    // that is refused, such as the locked element below.
    EXPECT_EQ(d.AppendNewSelEleID(b), 0);
    EXPECT_EQ(Sel(d), (std::vector<int>{b, a, c}));
    EXPECT_EQ(d.AppendNewSelEleID(b), 0); // already first: unchanged
    EXPECT_EQ(Sel(d), (std::vector<int>{b, a, c}));
    EXPECT_EQ(d.AppendNewSelEleID(locked), 0);
    EXPECT_EQ(d.AppendNewSelEleID(whole), 0);
    EXPECT_EQ(d.AppendNewSelEleID(-1), 0);
    d.ResetFirstSel(c);
    // ResetFirstSel shifts the others back and keeps their order. An exchange as in
    // AppendNewSelEleID would have given c, a, b here.
    EXPECT_EQ(Sel(d), (std::vector<int>{c, b, a}));
    d.ResetFirstSel(locked); // no test of locks
    EXPECT_EQ(Sel(d), (std::vector<int>{locked, c, b, a}));
    d.RemoveSelByID(b);
    EXPECT_EQ(Sel(d), (std::vector<int>{locked, c, a}));
    EXPECT_EQ(d.ClearSelElements(), 3);
    EXPECT_EQ(d.ClearSelElements(), 0);
}

TEST(Select, GroupMembersStandForTheirGroup) {
    CDrawBook d;
    const int a = Rect(d, 0, 0, 10, 10), b = Rect(d, 20, 0, 30, 10), c = Rect(d, 40, 0, 50, 10);
    Group(d, {b, c}); // group id b
    // The selection holds the group id and not the member that was named, so appending b next
    // finds it already present.
    EXPECT_EQ(d.AppendNewSelEleID(c), 1);
    EXPECT_EQ(Sel(d), (std::vector<int>{b}));
    EXPECT_EQ(d.AppendNewSelEleID(b), 0);
    EXPECT_EQ(d.AppendNewSelEleID(a), 1);
    EXPECT_EQ(Sel(d), (std::vector<int>{a, b}));
    d.ResetFirstSel(c);
    EXPECT_EQ(Sel(d), (std::vector<int>{b, a}));
    CDPoint onC(50, 5);
    d.ChangeSlctStatus(onC, 0, 1, 0);
    EXPECT_EQ(Sel(d), (std::vector<int>{b}));
    // The rectangle covers the whole group, from the left side of b at 20 to the right side of c
    // at 50, though the list has one entry.
    EXPECT_EQ(d.GetAllSlctRectOut(), CDRect(20, 0, 50, 10));
    d.RemoveSelByID(c);
    EXPECT_EQ(d.GetSelEleNumbers(), 0);
    EXPECT_EQ(d.GetAllSlctRectOut(), CDRect(0, 0, 0, 0));
    d.ChangeSlctStatus(CDRect(-1, -1, 35, 11), 0, 0, 0);
    EXPECT_EQ(Sel(d), (std::vector<int>{b, a})); // b once though two members overlap
}

TEST(Select, AClickTakesAGraphAndTheFirstTextAfterIt) {
    CDrawBook d;
    const int text = EmptyText(d);
    const int rect = Rect(d, -10, -10, 0, 10); // its right side passes through (0, 0)
    const int text2 = EmptyText(d);
    const int text3 = EmptyText(d);
    CDPoint origin(0, 0);
    // Switched on beforehand so that the check after the click can show that the click switches it
    // off.
    d.GetTextSet()->SetSelected(1);
    // The pass meets the elements in creation order: text, rect, text2, text3. The rectangle is
    // taken first, then text2 is added and changes places with it, and text3 is left out because
    // one text is enough.
    d.ChangeSlctStatus(origin, 0, 1, 0);
    // The text before the rectangle is not taken; the first after it is, and stands first.
    EXPECT_EQ(Sel(d), (std::vector<int>{text2, rect}));
    EXPECT_EQ(d.GetTextSet()->IsSelected(), 0);
    (void)text;
    (void)text3;
    // A text alone under the pointer: nothing.
    CDrawBook alone;
    EmptyText(alone);
    alone.ChangeSlctStatus(origin, 0, 1, 0);
    EXPECT_EQ(alone.GetSelEleNumbers(), 0);
}

TEST(Select, ClicksAndKeep) {
    CDrawBook d;
    const int a = Rect(d, 0, 0, 10, 10), b = Rect(d, 20, 0, 30, 10);
    CDPoint onA(10, 5), onB(20, 5), inside(5, 5), nowhere(15, 5);
    d.ChangeSlctStatus(onA, 0, 1, 0);
    d.ChangeSlctStatus(onB, 0, 1, 1);
    EXPECT_EQ(Sel(d), (std::vector<int>{b, a}));
    // A click with keep on a selected element does not deselect it; it exchanges a with the first
    // entry, so [b, a] becomes [a, b].
    d.ChangeSlctStatus(onA, 0, 1, 1); // re-picked: first, still selected
    EXPECT_EQ(Sel(d), (std::vector<int>{a, b}));
    d.ChangeSlctStatus(nowhere, 0, 1, 1);
    EXPECT_EQ(Sel(d), (std::vector<int>{a, b}));
    d.ChangeSlctStatus(inside, 0, 1, 0); // away from the outline of a: no hit
    EXPECT_EQ(d.GetSelEleNumbers(), 0);
}

TEST(Select, LockedBorderAndWholePageTextAreNeverTaken) {
    CDrawBook src;
    const int border = Rect(src, 0, 0, 100, 100);
    src.AddEleAttr(border, kEleBorder);
    CMemFile f;
    {
        // The inner block ends the life of the archive, which writes out what it still buffers,
        // before the file is read again. The rewind after it is needed because the position stands
        // behind the data just written.
        CArchive ar(&f, CArchive::store);
        src.WriteToFile(ar);
    }
    f.SeekToBegin();
    CDrawBook d;
    {
        CArchive ar(&f, CArchive::load);
        d.LoadFromFile(ar);
    }
    ASSERT_EQ(d.GetBorderID(), border);
    // Four rectangles now lie exactly on one another in the order border, locked, whole-page text,
    // plain. Whatever is picked therefore depends on their attributes and order, not on where the
    // pointer is.
    const int locked = Rect(d, 0, 0, 100, 100);
    d.SetEleLockStatus(locked, 1);
    const int whole = Rect(d, 0, 0, 100, 100);
    d.AddEleAttr(whole, kEleWholeText);
    const int under = Rect(d, 0, 0, 100, 100);
    CDPoint edge(100, 50);
    // The locked one ends the pass: the element after it is not taken.
    d.ChangeSlctStatus(edge, 0, 1, 0);
    EXPECT_EQ(d.GetSelEleNumbers(), 0);
    EXPECT_EQ(d.GetNearEleGraph(edge, 0, 1), border); // only locks are passed over here
    for (int w : {0, 1}) {
        // Unlike a click, a drag goes on past the locked element and reaches the plain one behind
        // it, both for overlapping and for wholly inside.
        d.ChangeSlctStatus(CDRect(-1, -1, 101, 101), 0, 0, w);
        EXPECT_EQ(Sel(d), (std::vector<int>{under})) << w;
    }
}

TEST(Select, DragsTakeOverlappingOrWhollyInsideElements) {
    CDrawBook d;
    const int a = Rect(d, 0, 0, 10, 10), b = Rect(d, 20, 0, 30, 10), c = Rect(d, 50, 50, 60, 60);
    struct Case {
        CDRect r;
        int whole;
        std::vector<int> sel;
    };
    // The first two rows use one rectangle: its right side at 25 cuts through b, which spans 20 to
    // 30, so b counts as overlapping but not as inside. In the last row a, b and c are added in
    // turn, each new one exchanged with the first, hence c, a, b.
    const Case cases[] = {
        {CDRect(-1, -1, 25, 11), 0, {b, a}}, {CDRect(-1, -1, 25, 11), 1, {a}}, // half of b is left out
        {CDRect(0, 0, 10, 10), 1, {a}},      // exactly its rectangle counts as inside
        {CDRect(25, 11, -1, -1), 0, {b, a}}, // either corner order
        {CDRect(11, 0, 19, 10), 0, {}},      {CDRect(-100, -100, 100, 100), 1, {c, a, b}},
    };
    for (const Case& k : cases) {
        // Keep is 0, so each drag replaces the selection of the row before and one drawing serves
        // the whole table.
        d.ChangeSlctStatus(k.r, 0, 0, k.whole);
        EXPECT_EQ(Sel(d), k.sel) << k.r.left << " " << k.r.right << " " << k.whole;
    }
    d.ClearSelElements();
    d.AppendNewSelEleID(c);
    d.ChangeSlctStatus(CDRect(-1, -1, 11, 11), 0, 1, 1); // keep
    EXPECT_EQ(Sel(d), (std::vector<int>{a, c}));
}

TEST(Select, NearestElementIsFirstInDrawingOrderWithinTheGrownRectangle) {
    CDrawBook d;
    const int a = Rect(d, 0, 0, 10, 10), b = Rect(d, 0, 0, 10, 10);
    // The right side of both rectangles is at 10. The first point lies on it, the second 1.1
    // beyond, just too far for the distance 1 given in the calls.
    CDPoint near(10, 5), far(11.1, 5);
    EXPECT_EQ(d.GetNearEleGraph(near, 0, 1), a);
    EXPECT_EQ(d.GetNearEleGraph(far, 0, 1), -1);
    d.SetEleLayer(a, 1); // b is drawn first now
    EXPECT_EQ(d.GetNearEleGraph(near, 0, 1), b);
    // The lock on b does not end this search: it goes on to a in the layer above.
    d.SetEleLockStatus(b, 1);
    EXPECT_EQ(d.GetNearEleGraph(near, 0, 1), a);
    EXPECT_EQ(d.GetNearEleGraph(near, 1, 1), -1);
}

TEST(Select, AllRingsOfAPageComeBottomLayerFirst) {
    CDrawBook d;
    const int a = Rect(d, 0, 0, 10, 10), b = Rect(d, 20, 0, 30, 10), c = Rect(d, 40, 0, 50, 10);
    d.SetEleLayer(a, 2);
    d.SetEleLayer(c, 1);
    CRingArray all, want;
    CDRect unused;
    d.GetAllPureGraphRing(all, unused, 0);
    // By layer the order is b (0), c (1), a (2), while the elements were created as a, b, c. A
    // result in creation order would therefore differ.
    for (int id : {b, c, a}) {
        CRingArray one;
        d.GetRealPureGraphRing(one, id);
        want.Add(one);
    }
    // Without this check two empty arrays would agree and the comparison below would prove
    // nothing.
    ASSERT_GT(want.GetRingNumbers(), 0);
    ASSERT_EQ(all.GetRingNumbers(), want.GetRingNumbers());
    for (int r = 0; r < all.GetRingNumbers(); ++r)
        for (int k = 0; k < all.GetRingFigureNumber(r); ++k) {
            const tagFIGURE x = all.GetFigure(r, k), y = want.GetFigure(r, k);
            EXPECT_EQ(std::memcmp(&x, &y, sizeof x), 0) << r;
        }
    CRingArray none;
    d.GetRealGraphRing(none, -1);
    d.GetRealPureGraphRing(none, -1);
    EXPECT_EQ(none.GetRingNumbers(), 0);
    d.GetRealGraphRing(none, a);
    EXPECT_GT(none.GetRingNumbers(), 0);
}

TEST(Select, MultiPageFlagStaysOnWhileALaterPageHoldsElements) {
    CDrawBook d;
    EXPECT_EQ(d.IsSupportMorePage(), 0);
    d.ChangeSupportMorePage();
    EXPECT_EQ(d.IsSupportMorePage(), 1);
    d.ChangeSupportMorePage();
    EXPECT_EQ(d.IsSupportMorePage(), 0);
    // The element goes on page 1, the second one. The flag had just been switched off and is on
    // again without a call; the toggle that follows cannot switch it off while that element is
    // there.
    Rect(d, 0, 0, 1, 1, 1);
    EXPECT_EQ(d.IsSupportMorePage(), 1);
    d.ChangeSupportMorePage();
    EXPECT_EQ(d.IsSupportMorePage(), 1);
}

TEST(Select, InputOutsideTextModeAndFinishDoNothing) {
    CDrawBook d;
    const int a = Rect(d, 0, 0, 10, 10);
    d.AppendNewSelEleID(a);
    CDPoint p(10, 5);
    char text[] = "ab";
    // Mode 1 is left out, being the one in which input is handled. The handlers get null for their
    // first two arguments, so in these modes they must return before using them. The point lies on
    // the outline of a, where a click could otherwise act.
    for (int mode : {0, 2, 3}) {
        d.OnLButtonDown(nullptr, nullptr, 0, p, 0, mode);
        d.OnMouseMove(nullptr, nullptr, 0, p, 0, mode);
        d.OnLButtonUp(nullptr, nullptr, 0, p, 0, mode);
        d.OnKeyDown(nullptr, nullptr, 'A', 1, 0, 0, mode);
        d.OnChar(nullptr, nullptr, 'A', 1, 0, 0, mode);
        d.OnChar(nullptr, nullptr, text, 2, 0, mode);
    }
    d.FinishOperator();
    EXPECT_EQ(Sel(d), (std::vector<int>{a}));
}

} // namespace
