// Selection regions and their highlight, the partial redraw into the view's memory bitmap and
// the caret messages, through the host view.
#include <cmath>

#include <gtest/gtest.h>

#include "drawbook/model/graphset.h"
#include "drawbook/text/tests/caretfixture.h"
#include "drawbook/text/tests/hostview.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"

namespace {

using texthost::Bitmap;
using texthost::Host;
using texthost::HostView;

// Drives selection, partial redraw and caret code through a host view that records the messages it
// is sent, and checks those records and the resulting pixels. A test lays out a block with Make,
// takes caret positions with Before, and either stores them as the selection or hands them to the
// text set. Expected rectangles start from row records and caret points in page units and go
// through the view's own conversion to pixels. The host is built on the fixture's book, so it is
// created after the base set-up and destroyed before the base tear-down.
class Select : public CaretTest {
protected:
    void SetUp() override {
        CaretTest::SetUp();
        host = std::make_unique<Host>(book.get());
        view = host->view.get();
        // DrawSlctRegion paints nothing while the set is inactive, as the clipping test below
        // shows, so each test starts with it active.
        set->SetActive(1);
    }
    void TearDown() override {
        host.reset();
        CaretTest::TearDown();
    }
    // Writes the ends and the flag directly, without going through the view. The ends are stored
    // in the order given, so a may lie after b in the text.
    void Selection(const EDITINFO& a, const EDITINFO& b) {
        set->GetSelStart() = a;
        set->GetSelEnd() = b;
        set->SetSelected(1);
    }
    // Searches from the newest event back. With no inversion recorded it gives an empty rectangle,
    // which cannot match a visible strip.
    CRect LastInverted() {
        for (auto it = view->events.rbegin(); it != view->events.rend(); ++it)
            if (it->message == WM_INVERTRGN)
                return CRect(int(it->values[0]), int(it->values[1]), int(it->values[2]), int(it->values[3]));
        return CRect(0, 0, 0, 0);
    }
    CRect Pixels(double l, double t, double r, double b) { return view->output.PPtoCP(CDRect(l, t, r, b)); }
    // The ends come by value because GetCurrRgn takes them by non-const pointer, so the caller's
    // positions stay as they are. A return of 0 leaves the box empty. The box hides the stepped
    // outline of a selection over several rows; such an outline has to be probed with PtInRegion.
    CRect RegionBox(EDITINFO a, EDITINFO b, int page, int* result = nullptr) {
        CRgn rgn;
        const int r = set->GetCurrRgn(rgn, view, &a, &b, page);
        if (result) *result = r;
        CRect box(0, 0, 0, 0);
        if (r) rgn.GetRgnBox(&box);
        return box;
    }
    // The redrawn memory bitmap against the page drawn afresh.
    void ExpectMemoryIsAFullRedraw() {
        Bitmap fresh(HostView::kWidth, HostView::kHeight);
        view->FullRedrawInto(fresh);
        const auto a = view->memory.Pixels(), b = fresh.Pixels();
        int n = 0;
        // Starts inside out so that the first differing pixel sets all four sides. Right and
        // bottom are exclusive: a single difference at (7, 3) gives 7 3 8 4. The box is printed
        // only when the count is not 0.
        CRect box(10000, 10000, -1, -1);
        for (int i = 0; i < int(a.size()); ++i)
            if (a[size_t(i)] != b[size_t(i)]) {
                ++n;
                const int x = i % HostView::kWidth, y = i / HostView::kWidth;
                box.left = std::min<int>(box.left, x);
                box.top = std::min<int>(box.top, y);
                box.right = std::max<int>(box.right, x + 1);
                box.bottom = std::max<int>(box.bottom, y + 1);
            }
        EXPECT_EQ(n, 0) << "differing in " << box.left << " " << box.top << " " << box.right << " "
                        << box.bottom;
    }

    std::unique_ptr<Host> host;
    // Points into host, which owns the view; it is not valid after TearDown resets host.
    HostView* view = nullptr;
};

TEST_F(Select, ExtendingByOneCharacterInvertsOnlyItsStripAndShrinkingBackTheSameStrip) {
    const int block = Make("ABCD", CDRect(10, 10, 150, 50));
    // The selection first covers B alone, from caret position 1 to 2. Moving the end to 3 has to
    // invert just the strip of C, and moving it back inverts that strip again.
    const EDITINFO a = Before(block, 1), b = Before(block, 2), c = Before(block, 3);
    const tagROWINFO row = set->GetRow(a.row);
    Selection(a, b);
    view->FullRedraw();
    // Taken with B already highlighted. Inverting a strip twice restores it, so the window must
    // equal this picture after growing and shrinking.
    const std::vector<COLORREF> shown = view->WindowPixels();
    EDITINFO end = c;
    set->SetSelEnd(view, &end, 0);
    ASSERT_EQ(view->CountOf(WM_INVERTRGN), 1);
    EXPECT_EQ(LastInverted(), Pixels(b.pos.x, row.top, c.pos.x, row.bottom));
    end = b;
    set->SetSelEnd(view, &end, 0);
    ASSERT_EQ(view->CountOf(WM_INVERTRGN), 2);
    EXPECT_EQ(LastInverted(), Pixels(b.pos.x, row.top, c.pos.x, row.bottom));
    EXPECT_TRUE(view->WindowPixels() == shown);
    // Off: the whole selection inverted once more, the flag cleared.
    set->UnCurrSel(view, 0);
    EXPECT_EQ(set->IsSelected(), 0);
    EXPECT_EQ(LastInverted(), Pixels(a.pos.x, row.top, b.pos.x, row.bottom));
    // The flag is already cleared, so this call sends nothing: the count stays at 3, for growing,
    // shrinking and switching off.
    set->UnCurrSel(view, 0);
    EXPECT_EQ(view->CountOf(WM_INVERTRGN), 3);
}

TEST_F(Select, ASelectionOntoTheNextPageShowsThereFromTheStartOfItsFirstRow) {
    book->ChangeSupportMorePage(1);
    const int block = Make("AAAAAAAAAAAAAAAAAAAAAAAA", CDRect(0, 0, 30, 25));
    const int next = set->GetBlock(block).next;
    ASSERT_GE(next, 0);
    const EDITINFO start = Before(block, 1);
    EDITINFO end = Before(block, 1);
    // Goes down row by row until the position passes into the continuation block. The assertion on
    // next is needed first, since the loop has no other way out.
    while (end.block == block)
        set->MoveDown(&end);
    set->MoveRight(&end);
    ASSERT_EQ(end.page, 1);
    const tagROWINFO first = set->GetRow(end.row);
    // The start lies on page 0, so on page 1 the left edge is that of the row record and not a
    // caret point.
    EXPECT_EQ(RegionBox(start, end, 1), Pixels(first.left, first.top, end.pos.x, first.bottom));
    // Page 0 from the caret point of the start on; no page 2.
    {
        CRgn rgn;
        EDITINFO a = start, b = end;
        ASSERT_EQ(set->GetCurrRgn(rgn, view, &a, &b, 0), 1);
        const tagROWINFO row = set->GetRow(start.row);
        // Probed at half the row's height, clear of its top and bottom edges. The bounding box
        // would not show this cut, because the rows below begin further left than the caret point
        // of the start.
        const int y = Pixels(0, row.top, 1, row.bottom).CenterPoint().y;
        const int x = Pixels(start.pos.x, 0, 0, 0).left;
        EXPECT_FALSE(rgn.PtInRegion(x - 1, y));
        EXPECT_TRUE(rgn.PtInRegion(x, y));
    }
    // Preset to 1 so that the 0 expected below has to come from GetCurrRgn.
    int result = 1;
    RegionBox(start, end, 2, &result);
    EXPECT_EQ(result, 0);
    // Either order gives the same region.
    EXPECT_EQ(RegionBox(end, start, 1), RegionBox(start, end, 1));
}

TEST_F(Select, RightToLeftSelectionFromTheFirstCharacterKeepsTheRowsRightEdge) {
    const int block = Make("ABCD", CDRect(10, 10, 150, 50), kTextReversed);
    const EDITINFO a = Before(block, 0), b = Before(block, 2);
    const tagROWINFO row = set->GetRow(a.row);
    // Caret x falls as the index grows, so the later position b gives the left edge. At the first
    // character the right edge comes from the row record instead of the caret point.
    EXPECT_EQ(RegionBox(a, b, 0), Pixels(b.pos.x, row.top, row.right, row.bottom));
    // From the second character: cut at its caret point.
    const EDITINFO m = Before(block, 1);
    EXPECT_EQ(RegionBox(m, b, 0), Pixels(b.pos.x, row.top, m.pos.x, row.bottom));
    // Vertical: cut at the top and bottom.
    const int vertical = Make("\xB0\xA1\xB0\xA2\xB0\xA3", CDRect(200, 10, 240, 100), kTextVertical);
    const EDITINFO v1 = Before(vertical, 1), v2 = Before(vertical, 2);
    const tagROWINFO column = set->GetRow(v1.row);
    EXPECT_EQ(RegionBox(v1, v2, 0), Pixels(column.left, v1.pos.y, column.right, v2.pos.y));
}

TEST_F(Select, RedrawingTheLastRowClearsOneRowBelowTheBlockAndAVanishedRow) {
    const int block = Make("AAAAAAAA", CDRect(10, 10, 40, 100));
    std::vector<tagROWINFO> rows = Rows(block);
    ASSERT_EQ(rows.size(), 2u);
    view->FullRedraw();
    // The text of the second row goes; the block is laid out again.
    const auto p = Pos(block, 4);
    int c = p.first, r = p.second;
    // Takes away the last four of the eight characters, which leaves one row. The vector rows
    // still holds both old rows and serves below to find where the vanished one was.
    words().RemoveWordInfo(c, r, 4);
    set->SetBlockDirty(block);
    set->RecalcBlock(block);
    ASSERT_EQ(Rows(block).size(), 1u);
    EDITINFO e = Before(block, 0);
    const CDRect outer = set->GetEleRectOut(block);
    const tagROWINFO row = Rows(block)[0];
    // Drops the events of the full redraw, so the count and the last event below belong to
    // DrawAfter alone.
    view->events.clear();
    set->DrawAfter(view, &e, &e, 0, 1);
    ASSERT_EQ(view->CountOf(WM_CLEANREDRAW), 1);
    const auto& done = view->events.back();
    // Runs from the row's top left to the block's right side, and one row height below the outer
    // rectangle of the block as laid out anew. Without that extra height the pixels of the
    // vanished row would stay.
    const CRect expected = Pixels(row.left, row.top, set->GetRect(set->GetBlock(block).rect).right,
                                  outer.bottom + (row.bottom - row.top));
    EXPECT_EQ(CRect(int(done.values[0]), int(done.values[1]), int(done.values[2]), int(done.values[3])),
              expected);
    // Confirms with the old second row that the cleared area reaches its bottom edge.
    EXPECT_GE(expected.bottom, view->output.PPtoCP(CDRect(0, rows[1].top, 1, rows[1].bottom)).bottom);
    ExpectMemoryIsAFullRedraw();
    EXPECT_TRUE(view->WindowPixels() == view->memory.Pixels());
}

TEST_F(Select, AWaitingKeyStopsTheRedrawAfterOneRowAsDirty) {
    const int block = Make("AAAAAAAAAAAAAAAAAAAA", CDRect(10, 10, 40, 150));
    ASSERT_GE(Rows(block).size(), 4u);
    EDITINFO e = Before(block, 0);
    // The key has to be in the queue before the redraw begins; the last argument of DrawAfter, 1
    // here, lets waiting input end it.
    view->PostKey(VK_END);
    set->DrawAfter(view, &e, &e, 0, 1);
    ASSERT_EQ(view->CountOf(WM_DIRTYREDRAW), 1);
    const auto& done = view->events.back();
    const tagROWINFO row = Rows(block)[0];
    // Values 1 and 3 are the top and bottom of the redrawn area: exactly one row high, though the
    // block has at least four.
    EXPECT_EQ(int(done.values[3]) - int(done.values[1]), Pixels(0, row.top, 1, row.bottom).Height());
    EXPECT_FALSE(view->memoryComplete);
    // Not interruptible: to the end.
    set->DrawAfter(view, &e, &e, 0, 0);
    EXPECT_EQ(view->CountOf(WM_CLEANREDRAW), 1);
    // The key is pumped after both redraws, so the second one had to finish by its argument 0 and
    // not because the test had emptied the queue.
    view->Pump();
    ExpectMemoryIsAFullRedraw();
}

TEST_F(Select, WithoutAMemoryDcTheRedrawEndsAtOnceWithTheCaretHidden) {
    const int block = Make("ABCD", CDRect(10, 10, 150, 50));
    set->GetCurrEditInfo() = Before(block, 1);
    set->CreateCaret(view);
    // The caret must be visible beforehand, or finding it hidden at the end would prove nothing.
    ASSERT_TRUE(platform::ui::CurrentCaret().visible());
    platform::ui::MessageBoxRecorder boxes;
    view->failMemDC = true;
    view->events.clear();
    EDITINFO e = Before(block, 0);
    set->DrawAfter(view, &e, &e, 0, 1);
    // The bitmap is asked for once and not retried. No erase follows, and neither of the two
    // closing messages is sent.
    EXPECT_EQ(view->CountOf(WM_GETMEMDC), 1);
    EXPECT_EQ(view->CountOf(WM_ERASEMEMDC) + view->CountOf(WM_CLEANREDRAW) + view->CountOf(WM_DIRTYREDRAW),
              0);
    ASSERT_EQ(boxes.Records().size(), 1u);
    EXPECT_EQ(boxes.Records()[0].text, CString("Create memDC Fails"));
    EXPECT_FALSE(platform::ui::CurrentCaret().visible());
}

TEST_F(Select, SelectionDrawnAgainIsClippedAndNothingWhenItMissesTheClip) {
    const int block = Make("ABCD", CDRect(10, 10, 150, 50));
    const EDITINFO a = Before(block, 0), b = Before(block, 3);
    Selection(a, b);
    const CRect box = RegionBox(a, b, 0);
    Bitmap bmp(HostView::kWidth, HostView::kHeight);
    // The left half of the highlight. The selection lies in one row, so its region fills its box
    // and each pixel of the clip must turn from white exactly once.
    CRect clip(box.left, box.top, (box.left + box.right) / 2, box.bottom);
    set->DrawSlctRegion(&bmp.dc, view, clip, 0);
    int dark = 0;
    for (COLORREF p : bmp.Pixels())
        dark += p != texthost::kWhite;
    EXPECT_EQ(dark, clip.Width() * clip.Height());
    CRect away(box.right + 5, box.top, box.right + 20, box.bottom);
    bmp.Clear();
    set->DrawSlctRegion(&bmp.dc, view, away, 0);
    // The clip that painted before must paint nothing once the set is inactive. One pass over the
    // pixels checks both this call and the one that missed the region.
    set->SetActive(0);
    set->DrawSlctRegion(&bmp.dc, view, clip, 0);
    for (COLORREF p : bmp.Pixels())
        ASSERT_EQ(p, texthost::kWhite);
}

TEST_F(Select, CaretMessagesPlaceTheCaretBeforeTheSpacingAndShowTheCharacterBeforeIt) {
    struct Case {
        int flags;
        UINT create;
        bool shiftX, shiftY;
    };
    // The flags name the axis along which the character spacing is taken off the caret point: x
    // for left to right rows, y for vertical columns, neither for right to left rows.
    const Case cases[] = {
        {0, WM_CREATEHORZCARET, true, false},
        {kTextReversed, WM_CREATEHORZCARET, false, false},
        {kTextVertical, WM_CREATEVERTCARET, false, true},
    };
    double left = 10;
    for (const Case& c : cases) {
        EDITINFO edit = Edit();
        edit.charSpace = 1.5;
        CString text(c.flags & kTextVertical ? "\xB0\xA1\xB0\xA2\xB0\xA3" : "ABC");
        CDRect rect(left, 10, left + 60, 100);
        // Blocks are 60 wide and begin at 10, 80 and 150, so they do not overlap.
        left += 70;
        const int block = set->InsertString(text, rect, 0, &edit, 0, c.flags);
        EDITINFO cur = Before(block, 1);
        cur.charSpace = 1.5;
        set->GetCurrEditInfo() = cur;
        view->events.clear();
        host->main.shownCodes.clear();
        set->CreateCaret(view);
        ASSERT_EQ(view->CountOf(c.create), 1) << c.flags;
        EXPECT_EQ(view->CountOf(WM_SETNEWPAGE), 1);
        EXPECT_NEAR(view->caretPoint.x, cur.pos.x - (c.shiftX ? 1.5 : 0), 1e-9) << c.flags;
        EXPECT_NEAR(view->caretPoint.y, cur.pos.y - (c.shiftY ? 1.5 : 0), 1e-9) << c.flags;
        ASSERT_EQ(host->main.shownCodes.size(), 1u);
        // The caret stands before character 1, so the main window must be shown the code of
        // character 0.
        const auto before = Pos(block, 0);
        EXPECT_EQ(host->main.shownCodes[0], words().GetTextBlockInfo(before.first)[before.second].code);
        EXPECT_EQ(set->HasCaret(), 1);
        EXPECT_EQ(CWnd::GetFocus(), view);
        const platform::ui::CaretInfo caret = platform::ui::CurrentCaret();
        EXPECT_TRUE(caret.visible());
        EXPECT_EQ(caret.pos.x, view->output.PPtoCP(view->caretPoint).x);
    }
    set->DestroyCaret(view);
    EXPECT_EQ(set->HasCaret(), 0);
    EXPECT_EQ(platform::ui::CurrentCaret().owner, nullptr);
}

TEST_F(Select, BaseLineOffsetAndSpaceLengthOfCurveLayouts) {
    struct Case {
        int orientation, side, reverse;
        double offset, expected;
    };
    // Side 1 keeps the sign of the offset, side 2 turns it, and reverse turns it once more: side 2
    // with reverse gives 2.5 again. Orientation 0 or side 0 gives 0, and an offset as small as
    // 0.000009 counts as none.
    const Case cases[] = {
        {1, 1, 0, 2.5, 2.5}, {1, 2, 0, 2.5, -2.5}, {1, 2, 1, 2.5, 2.5},    {1, 1, 1, 2.5, -2.5},
        {0, 1, 0, 2.5, 0},   {1, 0, 0, 2.5, 0},    {1, 1, 0, 0.000009, 0},
    };
    for (const Case& c : cases) {
        tagCURVELAYOUTPARA l{};
        l.orientation = int16_t(c.orientation);
        // The side is carried in the field called reserved.
        l.reserved = int16_t(c.side);
        l.reverse = c.reverse;
        EXPECT_DOUBLE_EQ(set->GetBaseLineOffset(99, c.offset, l), c.expected) << c.side << c.reverse;
    }
    tagCURVELAYOUTPARA l{};
    // The base is 10 less 3, that is 7. Anchor 0 gives 8.5, anchor 2 gives 10 and anchor 1 leaves
    // the 7.
    for (auto [anchor, expected] : {std::pair{0, 7.0 + 1.5}, std::pair{2, 7.0 + 3}, std::pair{1, 7.0}}) {
        l.startAnchor = int16_t(anchor);
        EXPECT_DOUBLE_EQ(set->GetSpaceLength(10, 3, l, 1, 2), expected);
    }
}

TEST_F(Select, RangeRectangleCoversTheRowsOfTheRange) {
    const int block = Make("AAAAAAAAAAAA", CDRect(10, 10, 40, 150));
    const std::vector<tagROWINFO> rows = Rows(block);
    ASSERT_GE(rows.size(), 3u);
    EDITINFO a = Before(block, 1), b = Before(block, 5);
    // The later position is passed first; the rectangle must still run from the top of the first
    // row to the bottom of the second.
    const CDRect r = set->GetCurrRect(&b, &a);
    EXPECT_NEAR(r.top, double(rows[0].top), 1e-9);
    EXPECT_NEAR(r.bottom, double(rows[1].bottom), 1e-9);
}

} // namespace

namespace {

TEST_F(Select, RecalcSelPutsTheEndsOnCharactersAndTheCaretOnTheEnd) {
    const int block = Make("ABCD", CDRect(10, 10, 150, 50));
    EDITINFO start = Before(block, 0), end = Before(block, 3);
    const tagTEXTBLOCK b = set->GetBlock(block);
    start.chunk = b.firstChunk; // before the attribute run that precedes the first character
    start.record = b.firstRecord;
    const auto after = EndPos(words(), b.firstChunk);
    end.chunk = after.first; // past the last record of the chain
    end.record = after.second;
    // Stored the wrong way round on purpose: the selection's start is the later position.
    // RecalcSel has to correct each end without swapping them.
    Selection(end, start);
    set->RecalcSel(view);
    const auto first = Pos(block, 0), last = Pos(block, 3);
    EXPECT_EQ(set->GetSelEnd().chunk, first.first);
    EXPECT_EQ(set->GetSelEnd().record, first.second);
    // The record just after D, which still counts as the end of its row and no longer as the end
    // of the chain's records.
    EXPECT_EQ(set->GetSelStart().record, last.second + 1);
    EXPECT_EQ(set->IsThisInRowEnd(&set->GetSelStart()), 1);
    // The caret follows the selection's end even though that end comes first in the text, so its x
    // is that of character 0.
    EXPECT_EQ(set->GetCurrEditInfo().record, set->GetSelEnd().record);
    EXPECT_NEAR(set->GetCurrEditInfo().pos.x, Point(block, 0).x, 1e-9);
    // Without a selection nothing moves.
    set->SetSelected(0);
    const EDITINFO kept = set->GetSelStart();
    set->RecalcSel(view);
    EXPECT_EQ(set->GetSelStart().record, kept.record);
}

TEST_F(Select, GraphFigureOfTheCurveComesReversedOnRequest) {
    CDPoint centre(60, 60);
    tagELEATTRIBUTE attr{0, 0, 0};
    const int graph = book->GetGraphSet()->AddEllipse(0, centre, 20, 10, 0, &attr);
    CFigureArray forward, backward;
    set->GetGraphFigure(forward, graph, 0, 0);
    set->GetGraphFigure(backward, graph, 0, 1);
    // Two empty arrays would also agree in size, so emptiness is ruled out first.
    ASSERT_GT(forward.GetSizes(), 0);
    ASSERT_EQ(backward.GetSizes(), forward.GetSizes());
    CFigureArray again;
    // The expected order is built separately: the graph set's own figure, turned round by
    // ReverseFigureArray, then compared byte by byte with what the text set returned.
    book->GetGraphSet()->GetGraphFigure(again, graph, 0);
    ReverseFigureArray(again);
    for (int k = 0; k < again.GetSizes(); ++k)
        EXPECT_EQ(std::memcmp(&again.ElementAt(k), &backward.ElementAt(k), sizeof(tagFIGURE)), 0) << k;
}

} // namespace
