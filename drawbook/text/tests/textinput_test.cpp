// Text input through the drawing's handlers in text mode and the host view: clicks, drags, keys
// and WM_CHAR bytes posted to the real queue, composed strings, and the string insertions.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "drawbook/model/graphset.h"
#include "drawbook/text/tests/caretfixture.h"
#include "drawbook/text/tests/hostview.h"

namespace {

using texthost::Host;
using texthost::HostView;

// Drives a drawing through a host window, as a program would. A test builds a block with Typed,
// posts keys or bytes to the queue or calls a handler directly, runs Pump, then reads the result
// from the text chain, the current edit, the view's recorded events or the pixels. The formatting
// in host->main.choice stands in for the toolbar and may be changed by a test before it clicks.
class Input : public CaretTest {
protected:
    // The base must run first, since the host is built on the drawing that book then holds.
    void SetUp() override {
        CaretTest::SetUp();
        host = std::make_unique<Host>(book.get());
        view = host->view.get();
        host->main.choice = Edit();
    }
    // The host was given a bare pointer to the drawing, so it goes before the base's own cleanup.
    void TearDown() override {
        host.reset();
        CaretTest::TearDown();
    }
    // A block of text with the caret at its end, clicked there.
    int Typed(const std::string& text, CDRect rect = CDRect(20, 20, 200, 120), int page = 0) {
        // The view must show the block's page, or the redraw and the click below would work on
        // another one.
        view->page = page;
        const int block = Make(text, rect, 0, page);
        // Tests later compare partial redraws with a complete picture, so the picture must start
        // out complete with the new block in it.
        view->FullRedraw();
        if (!text.empty()) {
            const tagROWINFO row = set->GetRow(Before(block, 0).row);
            // The click lands just inside the right edge of the first row, at mid height. It
            // therefore gives the end of the text when the text fits in one row; with wrapped text
            // the caret is left in the first row, and the test has to place it itself.
            view->Click(CDPoint(row.right - 1.2, (row.top + row.bottom) / 2));
        } else {
            // No character to click on: the caret at the block's first position.
            EDITINFO& cur = set->GetCurrEditInfo();
            // No click fills in the position here, so chunk, record, block, page and column are
            // each set by hand on top of the default formatting.
            cur = Edit();
            const tagTEXTBLOCK b = set->GetBlock(block);
            cur.chunk = b.firstChunk;
            cur.record = b.firstRecord;
            cur.block = block;
            cur.page = page;
            CDWordArray columns;
            set->GetColumns(block, columns);
            cur.column = int(columns[0]);
            // Takes over the part of the click that makes the set accept input; an inactive set
            // ignores keys.
            set->SetActive(1);
        }
        // Setup leaves events of its own, and the tests count from zero.
        view->events.clear();
        return block;
    }
    std::string Text(int block) { return ChainGbk(words(), set->GetWordStartIndex(block)); }
    // Counts both kinds of redraw request, so a test can count insertions without depending on
    // which kind each one asks for.
    int Redraws() { return view->CountOf(WM_CLEANREDRAW) + view->CountOf(WM_DIRTYREDRAW); }
    // Draws the page from scratch into a second bitmap and compares it with the view's memory
    // bitmap, which partial redraws have been updating. A stale or missed area shows up as a
    // difference.
    void ExpectMemoryIsAFullRedraw() {
        texthost::Bitmap fresh(HostView::kWidth, HostView::kHeight);
        view->FullRedrawInto(fresh);
        EXPECT_TRUE(view->memory.Pixels() == fresh.Pixels());
    }

    std::unique_ptr<Host> host;
    // Borrowed from host, so it is valid until TearDown resets the host.
    HostView* view = nullptr;
};

// PostText queues ten characters before Pump handles the first, so they gather and go in together
// with a single redraw. The second half pumps after each character, which gives two redraws for
// "kl".
TEST_F(Input, TenCharactersTypedAheadGoInWithOneInsertion) {
    const int block = Typed("XY");
    ASSERT_EQ(set->GetActiveStatus(), 1);
    const int fullRedraws = view->fullRedraws;
    view->PostText("abcdefghij");
    view->Pump();
    EXPECT_EQ(Text(block), "XYabcdefghij");
    EXPECT_EQ(Redraws(), 1);
    EXPECT_EQ(set->GetTypedCount(), 0);
    EXPECT_EQ(view->fullRedraws, fullRedraws); // the partial redraw was complete
    ExpectMemoryIsAFullRedraw();
    // One at a time: one insertion each.
    view->events.clear();
    for (char c : std::string("kl")) {
        view->PostChar(BYTE(c));
        view->Pump();
    }
    EXPECT_EQ(Redraws(), 2);
    EXPECT_EQ(Text(block), "XYabcdefghijkl");
}

// The first byte of a pair must stay pending, out of the text, until its second byte arrives. The
// chain ends with four codes: A, B0A1, 8140 and D6D0. The byte 0x40 would be an ordinary character
// if it did not follow 0x81.
TEST_F(Input, AGbkCharacterGoesInAtItsSecondByteAndALoneLeadByteWaits) {
    const int block = Typed("A");
    view->PostChar(0xB0);
    view->Pump();
    EXPECT_EQ(Text(block), "A");
    EXPECT_EQ(set->IsLeadBytePending(), 1);
    // An idle pass must not push half a character into the text.
    set->ProcessIdle(view, &view->output, 0);
    EXPECT_EQ(Text(block), "A");
    view->PostChar(0xA1);
    view->Pump();
    EXPECT_EQ(Text(block), "A\xB0\xA1");
    EXPECT_EQ(set->IsLeadBytePending(), 0);
    // A trail byte below 0x80 belongs to its lead byte.
    view->PostText("\x81\x40\xD6\xD0");
    view->Pump();
    EXPECT_EQ(Text(block), "A\xB0\xA1\x81\x40\xD6\xD0");
    const std::vector<WORD> codes = ChainCodes(words(), set->GetWordStartIndex(block));
    ASSERT_EQ(codes.size(), 4u);
    EXPECT_TRUE(IsDoubleByteCode(codes[2]));
    ExpectMemoryIsAFullRedraw();
}

// Varies the settings of fonts[1] and checks how the bytes 0xE9 and 'b' are stored. 0xE9 counts as
// a single-byte letter when the font is active with codeType 1; otherwise it waits as a lead byte
// and takes 'b' as its trail.
TEST_F(Input, HighBytesInTheSingleByteSlotAreSingleByteOrContextualLetters) {
    struct Case {
        int active, codeType, contextual;
        int status;
        WORD highE9, highB; // the stored classes of bytes 0xE9 and 'b'; 0 for a waiting lead byte
    };
    // When highE9 is 0 the two bytes form one code, and highB is not read.
    const Case cases[] = {
        {1, 1, 0, 1, 1, 1},
        {1, 1, 1, 2, 1, 2}, // letters below 0x80 become contextual letters
        {0, 1, 0, 0, 0, 1}, // not active: 0xE9 is a lead byte, 'b' its trail
        {1, 2, 0, 0, 0, 1},
    };
    int page = 0;
    for (const Case& c : cases) {
        host->main.choice.fonts[1].active = c.active;
        host->main.choice.fonts[1].codeType = c.codeType;
        host->main.choice.fonts[1].contextual = c.contextual;
        // Each case gets its own page, so the click cannot land on a block left by an earlier case
        // at the same place.
        const int block = Typed("A", CDRect(20, 20, 200, 120), page++);
        view->PostChar(0xE9);
        // Pumping between the two bytes lets the status and the pending lead byte be read before
        // 'b' completes or follows it.
        view->Pump();
        EXPECT_EQ(set->GetCharInputStatus(), c.status) << c.active << c.codeType << c.contextual;
        EXPECT_EQ(set->IsLeadBytePending(), c.highE9 ? 0 : 1);
        view->PostChar('b');
        view->Pump();
        const std::vector<WORD> codes = ChainCodes(words(), set->GetWordStartIndex(block));
        if (!c.highE9) {
            ASSERT_EQ(codes.size(), 2u);
            EXPECT_TRUE(IsDoubleByteCode(codes[1]));
            EXPECT_EQ(codes[1] & 0xFF, 'b');
        } else {
            ASSERT_EQ(codes.size(), 3u);
            // The class sits in the high byte: class 1 with 0xE9 gives 0x1E9, and class 2 with
            // 'b', which is 0x62, gives 0x262.
            EXPECT_EQ(codes[1], WORD(c.highE9 << 8 | 0xE9));
            EXPECT_EQ(codes[2], WORD(c.highB << 8 | 'b'));
        }
    }
}

// HOME and RIGHT put the caret at 1, and two shifted steps take it to 3, so B and C are selected.
// A plain RIGHT then goes on from 3 to 4 rather than stopping at the selection's end, and the
// window must match the picture taken before the highlight.
TEST_F(Input, ShiftRightTwiceSelectsTwoCharactersAndRightAloneRemovesTheHighlight) {
    const int block = Typed("ABCDE");
    view->PostKey(VK_HOME);
    view->PostKey(VK_RIGHT);
    view->Pump();
    ASSERT_EQ(Index(block, set->GetCurrEditInfo()), 1);
    view->FullRedraw();
    const std::vector<COLORREF> plain = view->WindowPixels();
    view->PostShifted(VK_RIGHT);
    view->PostShifted(VK_RIGHT);
    view->Pump();
    ASSERT_EQ(set->IsSelected(), 1);
    EXPECT_EQ(Index(block, set->GetSelStart()), 1);
    EXPECT_EQ(Index(block, set->GetSelEnd()), 3);
    EXPECT_EQ(Index(block, set->GetCurrEditInfo()), 3);
    EXPECT_FALSE(view->WindowPixels() == plain);
    // The highlight is the strip of B and C.
    CRgn rgn;
    // Copies are passed to GetCurrRgn, which keeps the set's own selection ends out of its reach.
    EDITINFO a = set->GetSelStart(), b = set->GetSelEnd();
    ASSERT_EQ(set->GetCurrRgn(rgn, view, &a, &b, 0), 1);
    CRect box;
    rgn.GetRgnBox(&box);
    EXPECT_EQ(box.left, view->ToClient(Before(block, 1).pos).x);
    EXPECT_EQ(box.right, view->ToClient(Before(block, 3).pos).x);
    view->PostKey(VK_RIGHT);
    view->Pump();
    EXPECT_EQ(set->IsSelected(), 0);
    EXPECT_EQ(Index(block, set->GetCurrEditInfo()), 4);
    EXPECT_TRUE(view->WindowPixels() == plain);
}

// Comparing the whole edit record catches a change in any field, not just a moved caret. The
// handler is called directly, so no queued message plays a part.
TEST_F(Input, KeysDoNothingWhenInactiveInAnEmptyBlockOrForShiftAndControl) {
    const int block = Typed("ABC");
    const EDITINFO before = set->GetCurrEditInfo();
    for (UINT key : {UINT(VK_SHIFT), UINT(VK_CONTROL), UINT('A'), 33u, 34u}) {
        set->OnKeyDown(view, &view->output, key, 1, 0, 0);
        EXPECT_EQ(std::memcmp(&set->GetCurrEditInfo(), &before, sizeof before), 0) << key;
    }
    set->SetActive(0);
    set->OnKeyDown(view, &view->output, VK_LEFT, 1, 0, 0);
    EXPECT_EQ(set->GetCurrEditInfo().record, before.record);
    set->SetActive(1);
    const int empty = Make("", CDRect(10, 200, 100, 250));
    // Just the block number changes; the other position fields still describe the old block. The
    // key must be turned away because the block is empty, before those fields are used to move.
    set->GetCurrEditInfo().block = empty;
    const EDITINFO at = set->GetCurrEditInfo();
    set->OnKeyDown(view, &view->output, VK_LEFT, 1, 0, 0);
    EXPECT_EQ(std::memcmp(&set->GetCurrEditInfo(), &at, sizeof at), 0);
    (void)block;
}

// The click makes no block yet: it marks one as pending and shows a caret with the chosen height,
// 7. The first typed text creates the block with its top left corner at the clicked point. The
// chosen rotation of 0.5 is not taken over; the current edit has 0.
TEST_F(Input, AClickOnEmptySpaceThenTypingMakesABlockThereWithTheToolbarsFormatting) {
    host->main.choice.height = 7;
    host->main.choice.width = 6;
    host->main.choice.color = 2;
    host->main.choice.rotate = 0.5;
    const CDPoint p(60, 70);
    CDPoint at = p;
    book->OnLButtonDown(view, &view->output, MK_LBUTTON, at, 0, 1);
    EXPECT_EQ(set->IsNewBlockPending(), 1);
    EXPECT_EQ(set->GetActiveStatus(), 1);
    ASSERT_EQ(view->CountOf(WM_CREATEHORZCARET), 1);
    // Relies on the caret message being the first event recorded, with the height as its first
    // value.
    EXPECT_DOUBLE_EQ(view->events[0].values[0], 7);
    EXPECT_DOUBLE_EQ(view->caretPoint.x, 60);
    EXPECT_DOUBLE_EQ(set->GetCurrEditInfo().rotate, 0.0);
    view->PostText("Hi");
    view->Pump();
    EXPECT_EQ(set->IsNewBlockPending(), 0);
    const int block = set->GetCurrEditInfo().block;
    ASSERT_TRUE(set->IsBlock(block));
    const CDRect r = set->GetRect(set->GetBlock(block).wholeRect);
    EXPECT_DOUBLE_EQ(r.left, 60);
    EXPECT_DOUBLE_EQ(r.top, 70);
    EXPECT_EQ(Text(block), "Hi");
    EDITINFO e = Edit();
    // Reads the formatting back from the stored records at the first character, which shows that
    // it went into the text and not just into the current edit.
    words().GetCurrentEditInfo(&e, Pos(block, 0).first, Pos(block, 0).second);
    EXPECT_DOUBLE_EQ(e.height, 7);
    EXPECT_EQ(e.color, 2);
    EXPECT_GE(book->GetTextRelEleID(block), 0);
}

// Bytes already waiting must go in ahead of the composed string, and both must arrive complete.
// The lengths 1023 and 1025 lie on either side of 1024, and 5000 is far beyond it.
TEST_F(Input, ComposedStringsGoInWholeWhateverWaitsAndNothingIsWrittenPastTheBuffer) {
    struct Case {
        int bytes;
        int waiting;
    };
    const Case cases[] = {{1, 0},    {1023, 0}, {1025, 0},    {5000, 0},
                          {1, 1000}, {1023, 3}, {1025, 1000}, {5000, 8}};
    int page = 0;
    for (const Case& c : cases) {
        const int block = Typed("", CDRect(10, 10, 230, 150), page++);
        std::string composed;
        // Fills with two-byte characters while a pair still fits, then tops up an odd length with
        // one letter: 1023 bytes become 511 pairs and a "z", 5000 become 2500 pairs and no "z".
        while (int(composed.size()) + 2 <= c.bytes)
            composed += "\xB0\xA1";
        if (int(composed.size()) < c.bytes) composed += "z";
        ASSERT_EQ(int(composed.size()), c.bytes);
        // Bytes waiting: typed while a further character is queued.
        std::string waiting(size_t(c.waiting), 'w');
        // A character left in the queue makes OnChar hold the bytes it is given instead of
        // inserting them at once.
        view->PostChar('q');
        for (char w : waiting)
            set->OnChar(view, &view->output, UINT(BYTE(w)), 1, 0, 0);
        MSG msg;
        // Takes the queued 'q' out without dispatching it, so it does not reach the text and the
        // held bytes stay held.
        while (PeekMessage(&msg, view->m_hWnd, WM_KEYFIRST, WM_KEYLAST, PM_REMOVE)) {
        }
        ASSERT_EQ(set->GetTypedCount(), c.waiting);
        view->Compose(composed);
        EXPECT_EQ(set->GetTypedCount(), 0);
        EXPECT_EQ(Text(block), waiting + composed) << c.bytes << " " << c.waiting;
    }
}

// The press fixes the start at 1 and the drag moves the end to 4. A point off the text leaves the
// whole edit as it was, and a move after the button is released no longer changes the selection.
// Shift+click keeps the start and moves the end to 5.
TEST_F(Input, ADragExtendsTheSelectionFromThePressAndAPointOffTheTextKeepsTheCaret) {
    const int block = Typed("ABCDEF");
    const tagROWINFO row = set->GetRow(Before(block, 0).row);
    const double y = (row.top + row.bottom) / 2;
    // The small offset puts the point just right of the caret position, so the hit resolves to
    // that index and not to the one before.
    CDPoint p0((Point(block, 1).x + Point(block, 1).x) / 2 + 0.1, y);
    book->OnLButtonDown(view, &view->output, MK_LBUTTON, p0, 0, 1);
    ASSERT_EQ(set->IsMouseTracking(), 1);
    CDPoint p1(Point(block, 4).x + 0.1, y);
    book->OnMouseMove(view, &view->output, MK_LBUTTON, p1, 0, 1);
    EXPECT_EQ(set->IsSelected(), 1);
    EXPECT_EQ(Index(block, set->GetSelStart()), 1);
    EXPECT_EQ(Index(block, set->GetSelEnd()), 4);
    const EDITINFO kept = set->GetCurrEditInfo();
    CDPoint off(400, 140);
    book->OnMouseMove(view, &view->output, MK_LBUTTON, off, 0, 1);
    EXPECT_EQ(std::memcmp(&set->GetCurrEditInfo(), &kept, sizeof kept), 0);
    book->OnLButtonUp(view, &view->output, 0, off, 0, 1);
    EXPECT_EQ(set->IsMouseTracking(), 0);
    book->OnMouseMove(view, &view->output, 0, p0, 0, 1);
    EXPECT_EQ(Index(block, set->GetSelEnd()), 4);
    // Shift+click extends it.
    CDPoint p2(Point(block, 5).x + 0.1, y);
    book->OnLButtonDown(view, &view->output, MK_LBUTTON | MK_SHIFT, p2, 0, 1);
    EXPECT_EQ(Index(block, set->GetSelStart()), 1);
    EXPECT_EQ(Index(block, set->GetSelEnd()), 5);
}

// Uses Make instead of Typed because Typed clicks the block itself, and the first click here has
// to be the one that selects the element and sends the notice.
TEST_F(Input, AClickInABlockSelectsItsElementAndTellsTheView) {
    const int block = Make("ABC", CDRect(10, 10, 200, 100));
    const tagROWINFO row = set->GetRow(Before(block, 0).row);
    view->Click(CDPoint(Point(block, 1).x + 0.1, (row.top + row.bottom) / 2));
    EXPECT_EQ(view->CountOf(WM_SELECTCHANGED), 1);
    EXPECT_EQ(Index(block, set->GetCurrEditInfo()), 1);
    EXPECT_EQ(set->HasCaret(), 1);
    EXPECT_GE(host->main.shownFonts.size(), 1u);
    // Already selected: no second notice.
    view->Click(CDPoint(Point(block, 2).x + 0.1, (row.top + row.bottom) / 2));
    EXPECT_EQ(view->CountOf(WM_SELECTCHANGED), 1);
}

// The destination comes first. Formatting and font names are copied, while position, character
// code and each font's active flag keep the destination's values.
TEST_F(Input, InputStatusAndTheCopyOfInputAttributes) {
    EDITINFO from = Edit(), to;
    ClearEditInfo(to);
    from.color = 3;
    from.slant = 0.2;
    from.baseline = 1.5;
    from.border = 0.7;
    from.spare14 = 9;
    from.fonts[2].active = 1;
    std::strcpy(from.fonts[2].name, "Face");
    from.chunk = 5;
    from.record = 6;
    from.pos = CDPoint(1, 2);
    from.code = 0x141;
    to.fonts[2].active = 0;
    // A value that is neither zero nor the source's 5 tells a field left alone from one that was
    // copied or cleared.
    to.chunk = 1;
    CopyEditAttribute(&to, &from);
    EXPECT_EQ(to.color, 3);
    EXPECT_DOUBLE_EQ(to.slant, 0.2);
    EXPECT_DOUBLE_EQ(to.baseline, 1.5);
    EXPECT_DOUBLE_EQ(to.border, 0.7);
    EXPECT_EQ(to.spare14, 9);
    EXPECT_EQ(to.font[0], from.font[0]);
    EXPECT_STREQ(to.fonts[2].name, "Face");
    EXPECT_EQ(to.fonts[2].active, 0);
    EXPECT_EQ(to.chunk, 1);
    EXPECT_EQ(to.record, 0);
    EXPECT_EQ(to.code, 0u);
    EXPECT_DOUBLE_EQ(to.pos.x, 0);
}

// In a block along a curve, prev holds the graph's number and next the index of its curve
// attributes. The given rectangle grows by the character width on each side: left 50 - 8 = 42,
// bottom 110 + 8 = 118. The caller's edit receives the new block's number.
TEST_F(Input, AStringAlongAGraphIsACurveBlockRelatedToIt) {
    CDPoint centre(80, 80);
    tagELEATTRIBUTE attr{0, 0, 0};
    const int graph = book->GetGraphSet()->AddEllipse(0, centre, 30, 30, 0, &attr);
    EDITINFO e = Edit(6);
    e.width = 8;
    CString text("ARC");
    CDRect rect(50, 50, 110, 110);
    tagCURVELAYOUTPARA layout{};
    layout.kind = 1;
    const int block = set->InsertCurveString(text, rect, 0, &e, graph, layout);
    const tagTEXTBLOCK b = set->GetBlock(block);
    EXPECT_EQ(int(b.direction), int(kTextAlongCurve));
    EXPECT_EQ(int(b.prev), graph);
    EXPECT_EQ(int(set->GetCurveAttr(b.next).kind), 1);
    const CDRect r = set->GetRect(b.rect);
    EXPECT_DOUBLE_EQ(r.left, 42);
    EXPECT_DOUBLE_EQ(r.bottom, 118);
    EXPECT_EQ(int(b.dirty), 1);
    EXPECT_EQ(set->GetRelativeGraphID(block), graph);
    EXPECT_EQ(ChainText(words(), b.firstChunk), "ARC");
    EXPECT_EQ(e.block, block);
}

// The narrow block wraps, and index 4 is the start of a row. Since the neighbouring letters are
// equal, the text shows just that one A went; the caret at 3 shows it was the one before the row
// start.
TEST_F(Input, BackspaceAtARowStartDeletesThePreviousRowsLastCharacter) {
    const int block = Typed("AAAAAAAAB", CDRect(10, 10, 40, 100));
    EDITINFO e = Before(block, 4);
    set->GetCurrEditInfo() = e;
    view->PostKey(VK_BACK);
    view->Pump();
    EXPECT_EQ(Text(block), "AAAAAAAB");
    EXPECT_EQ(Index(block, set->GetCurrEditInfo()), 3);
}

// The keys are queued together, so each acts on the state left by the one before: HOME goes to 0,
// two shifted steps select A and B, and DELETE removes both.
TEST_F(Input, DeleteWithASelectionRemovesItAndLeavesNone) {
    const int block = Typed("ABCDE");
    view->PostKey(VK_HOME);
    view->PostShifted(VK_RIGHT);
    view->PostShifted(VK_RIGHT);
    view->PostKey(VK_DELETE);
    view->Pump();
    EXPECT_EQ(Text(block), "CDE");
    EXPECT_EQ(set->IsSelected(), 0);
}

} // namespace
