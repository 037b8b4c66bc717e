// The glyph code bar and the read and write glyph commands on the suite's KZ6 font files.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <array>
#include <cmath>
#include <map>

#include "drawbook/text/kz6font.h"
#include "drawbook/text/suitefont.h"
#include "platform/base/file.h"
#include "surfwrap/hxfont.h"
#include "surfwrap/tests/hxfontwriter.h"
#include "tools/clipbench/glyphbar.h"
#include "tools/clipbench/resource.h"
#include "tools/clipbench/tests/fixture.h"

using namespace cliptest;

namespace {

// The tests work as a user does: they choose a font on the frame's glyph bar, set a code there and
// send the write or read command to the view, which moves outlines between the page of doc and the
// font files of the test's own folder. A double-byte code goes by the bar's font record 0 and a
// one-byte code by record 1, so a font of the matching type must be chosen before the command is
// sent.
class Glyph : public App {
protected:
    // The base starts the application first. A fatal failure in either step keeps the test body
    // from running, so the tests may use frame, view and doc without checking them again.
    void SetUp() override {
        App::SetUp();
        ASSERT_TRUE(CreateSongAndRoman());
    }
    CGlyphCodeBar& Bar() { return frame->m_wndGlyphBar; }
    void Pick(CComboBox& combo, int index) {
        combo.SetCurSel(index);
        // SetCurSel sends no notification of its own, so the message that a user's choice would
        // cause is sent to the bar by hand. Without it the bar would not react to the new
        // selection.
        Bar().SendMessage(WM_COMMAND, MAKEWPARAM(combo.GetDlgCtrlID(), CBN_SELCHANGE),
                          reinterpret_cast<LPARAM>(combo.m_hWnd));
    }
    // Chooses the font of a type (by position) and name position; answers a missing-file box.
    std::vector<platform::ui::MessageBoxRecord> Choose(int type, int font) {
        // The type comes first because picking it fills the font list that the second pick
        // indexes. The hook is set up only afterwards, so the boxes returned are those raised by
        // the choice of the font.
        Pick(Bar().m_cmbType, type);
        platform::ui::ModalTestHook hook;
        hook.AnswerBox(IDOK);
        Pick(Bar().m_cmbFont, font);
        auto boxes = hook.Boxes();
        if (boxes.empty()) hook.AnswerBox(IDOK), hook.Call([](HWND) {}); // nothing was asked
        return boxes;
    }
    // The whole file is read afresh on each call, so two results can be compared to show that not
    // a single byte was written.
    std::string Song() { return folder.dir.Read("fonts/SONG.KZ6"); }
    std::string Roman() { return folder.dir.Read("fonts/ROMAN.KZ6"); }
    // Unlike AddRect, this selects nothing. The write command takes the elements of the page
    // whether or not they are selected.
    void Page() {
        CRingArray rings;
        rings.AddRectangle(CDPoint(2, 3), CDPoint(20, 30), 0);
        doc->AddGraphElement(rings, 0);
    }
    void Code(WORD code) { Bar().SetCode(code); }
};

} // namespace

// One-byte codes count from 0x21, so 0x41 gives 65 - 33 = 32. Double-byte codes have 190 slots per
// high byte: 0x8140 gives 129 * 190 + 64 - 24478 = 96. Low bytes above 0x7F go one lower, which is
// why 0x817F and 0x8180 share slot 159 and 0xB0A1 gives 9122 instead of 9123. A code without a
// slot gives -2.
TEST(GlyphSlot, CodesGoToTheirSlotsOrNowhere) {
    struct Case {
        WORD code;
        int slot;
    } cases[] = {{0x0041, 32},
                 {0x0021, 0},
                 {0x0020, -2},
                 {0x0000, -2},
                 {0xB0A1, 9122},
                 {0x8140, 96},
                 {0x813F, -2},
                 {0x817F, 159},
                 {0x8180, 159},
                 {0x8181, 160},
                 {0xFE4F, 0xFE * 190 + 0x4F - 24478}};
    for (const Case& c : cases)
        EXPECT_EQ(clipbench::GlyphWriteSlot(c.code), c.slot) << std::hex << c.code;
}

TEST_F(Glyph, TheFontListHoldsTheListedFontsOfTheTypeAndNoneIsChosen) {
    ASSERT_EQ(Bar().m_cmbType.GetCount(), 2);
    Pick(Bar().m_cmbType, 0);
    // The INI section also names Hidden, whose first number is 1 where Song has 2. It must stay
    // out of the list, which leaves one entry.
    ASSERT_EQ(Bar().m_cmbFont.GetCount(), 1);
    CString name;
    Bar().m_cmbFont.GetLBText(0, name);
    EXPECT_EQ(name, CString("Song"));
    // Filling the list selects nothing, so no font is taken until the user picks one, even when
    // there is just one to pick.
    EXPECT_EQ(Bar().m_cmbFont.GetCurSel(), -1);
    EXPECT_TRUE(Choose(0, 0).empty());
    EXPECT_STREQ(Bar().m_fonts[0].name, "Song");
    EXPECT_EQ(Bar().m_fonts[0].kind, 0);
    EXPECT_EQ(Bar().m_fonts[0].active, 1);
    // Record 1 belongs to the one-byte fonts and stays unset, with kind -1 and active 0, until
    // such a font is chosen.
    EXPECT_EQ(Bar().m_fonts[1].kind, -1);
    EXPECT_EQ(Bar().m_fonts[1].active, 0);
    EXPECT_TRUE(Choose(1, 0).empty());
    EXPECT_STREQ(Bar().m_fonts[1].name, "Roman");
    EXPECT_EQ(Bar().m_fonts[1].kind, 1);
    EXPECT_STREQ(Bar().m_fonts[0].name, "Song"); // a one-byte font leaves record 0
}

TEST_F(Glyph, AMissingFontFileIsReportedWhenChosen) {
    // The file is removed but its INI entry stays, so Roman is still listed and can be picked. The
    // missing file shows only when the font is chosen.
    ASSERT_EQ(::unlink(folder.dir.Path("fonts/ROMAN.KZ6").c_str()), 0);
    const auto boxes = Choose(1, 0);
    ASSERT_EQ(boxes.size(), 1u);
    CString text;
    text.LoadString(IDS_FONTFILE_MISSING);
    EXPECT_EQ(std::string(boxes[0].text.GetString()), std::string(text.GetString()));
}

TEST_F(Glyph, TheCodeStepsWrapAndTheEditsFollow) {
    Code(0xFF41);
    // Stepping the high byte from 0xFF wraps it to 0x00 and leaves the low byte 0x41 alone.
    frame->SendMessage(WM_STEPCHARCODE, 1, 0);
    EXPECT_EQ(Bar().GetCode(), 0x0041);
    CString high, low, ch;
    Bar().m_editHigh.GetWindowText(high);
    Bar().m_editLow.GetWindowText(low);
    Bar().m_editChar.GetWindowText(ch);
    // The high edit pads a single digit with a space, not with a zero.
    EXPECT_EQ(high, CString(" 0"));
    EXPECT_EQ(low, CString("41"));
    EXPECT_EQ(ch, CString("A"));
    view->SendMessage(WM_COMMAND, ID_GLYPH_LOWDOWN, 0); // 255 steps back by one
    EXPECT_EQ(Bar().GetCode(), 0x0040);
    // A step of 255 on a byte is a step of -1, so the high byte goes from 0x00 to 0xFF without
    // touching the low byte.
    view->SendMessage(WM_COMMAND, ID_GLYPH_HIGHDOWN, 0);
    EXPECT_EQ(Bar().GetCode(), 0xFF40);
    view->SendMessage(WM_COMMAND, ID_GLYPH_LOWUP, 0);
    EXPECT_EQ(Bar().GetCode(), 0xFF41);
    Code(0x00FF);
    view->SendMessage(WM_COMMAND, ID_GLYPH_LOWUP, 0); // the low byte wraps alone
    EXPECT_EQ(Bar().GetCode(), 0x0000);
    // Typed codes: a double-byte character, and hexadecimal with stray characters.
    Bar().m_editChar.SetWindowText("\xB0\xA1");
    // The bar takes typed text when Return is pressed. The first byte typed becomes the high byte
    // of the code.
    Bar().m_editChar.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(Bar().GetCode(), 0xB0A1);
    // An empty high edit counts as 0. In the low edit z and g are dropped and 41 remains, so the
    // code becomes 0x0041.
    Bar().m_editHigh.SetWindowText("");
    Bar().m_editLow.SetWindowText("z4g1");
    Bar().m_editLow.SendMessage(WM_KEYDOWN, VK_RETURN, 0);
    EXPECT_EQ(Bar().GetCode(), 0x0041);
}

// Two separate elements, a rectangle and a curve, are written as one glyph. It is then read by
// ReadPS6Word straight from the file and by the read command through the page, so an error shared
// by the write and read commands alone would still show.
TEST_F(Glyph, AWrittenGlyphReadsBackThroughTheTextLayoutsReaderAndTheReadCommand) {
    ASSERT_TRUE(Choose(0, 0).empty());
    Page();
    CRingArray curve;
    CArray<CDPoint, CDPoint> p;
    for (const CDPoint& q : {CDPoint(5, 5), CDPoint(10, 1), CDPoint(15, 9), CDPoint(25.4, 5.6)})
        p.Add(q);
    curve.AddBezier(p);
    doc->AddGraphElement(curve, 0);
    Code(0xB0A1);
    view->SendMessage(WM_COMMAND, ID_GLYPH_WRITE, 0);
    CRingArray back;
    ASSERT_EQ(ReadPS6Word(back, CString(folder.dir.SuitePath("fonts/SONG.KZ6").c_str()), 0xB0A1), 1);
    ASSERT_EQ(back.GetRingNumbers(), 2);
    // Whole numbers, rounded: the curve's end (25.4, 5.6) is (25, 6).
    bool end = false;
    for (int r = 0; r < 2; ++r)
        for (int k = 0; k < back.GetRingFigureNumber(r); ++k) {
            // Every figure of both rings is searched, so the test does not depend on the order in
            // which the rings come back. Cutting off instead of rounding would give y = 5 for 5.6
            // and fail here.
            const tagFIGURE f = back.GetFigure(r, k);
            end = end || (f.P3.x == 25 && f.P3.y == 6);
        }
    EXPECT_TRUE(end);
    // The page is emptied first, so that whatever the read command leaves on it can only have come
    // from the font file.
    view->SendMessage(WM_COMMAND, ID_GLYPH_CLEAR, 0);
    EXPECT_EQ(Elements(), 0);
    view->SendMessage(WM_COMMAND, ID_GLYPH_READ, 0);
    // The page takes the size of the font's cell: 36 is the maxWidth and 40 the height given to
    // CreateSongAndRoman.
    EXPECT_EQ(doc->m_PageRect, CDRect(0, 0, 36, 40));
    // The glyph comes back as a single element holding both rings, although it was written from
    // two elements.
    ASSERT_EQ(Elements(), 1);
    CWordArray ids;
    doc->m_drawBook.GetAllEleID(ids, 0);
    CRingArray read;
    doc->m_drawBook.GetRealPureGraphRing(read, ids[0]);
    EXPECT_EQ(read.GetRingNumbers(), 2);
}

TEST(GlyphRecord, AnEllipseRingWritesOnlyItsMoveAndRingEnd) {
    CRingArray rings;
    rings.AddEllipse(CDPoint(10, 10), 5, 3, 0);
    // The expected bytes hold only for an ellipse kept as one figure of type 6, so that is made
    // sure of before the record is built. Its move goes to (15, 10), the centre's x of 10 plus the
    // radius 5.
    ASSERT_EQ(rings.GetFigure(0, 0).type, 6);
    rings.AddRectangle(CDPoint(2, 3), CDPoint(20, 30), 0);
    std::vector<BYTE> record;
    ASSERT_TRUE(Kz6BuildRecord(rings, record));
    // The ellipse: move (3 bytes) and 14; the rectangle: move, four lines, 14; then 15.
    const std::vector<BYTE> expected = {0x50, 15, 10,   14, 0x50, 2,    3, 0x51, 20, 3, 0x51,
                                        20,   30, 0x51, 2,  30,   0x51, 2, 3,    14, 15};
    EXPECT_EQ(record, expected);
}

// Here the ellipse passes through the document and the write command, not straight into
// Kz6BuildRecord as in the test above, and its shape must survive.
TEST_F(Glyph, APageEllipseIsWrittenAsItsBezierOutline) {
    ASSERT_TRUE(Choose(1, 0).empty());
    CRingArray ellipse;
    ellipse.AddEllipse(CDPoint(10, 10), 5, 3, 0);
    doc->AddGraphElement(ellipse, 0);
    Code(0x0041);
    view->SendMessage(WM_COMMAND, ID_GLYPH_WRITE, 0);
    CRingArray back;
    ASSERT_EQ(ReadPS6Word(back, CString(folder.dir.SuitePath("fonts/ROMAN.KZ6").c_str()), 0x0041), 1);
    ASSERT_EQ(back.GetRingNumbers(), 1);
    CDRect box = back.GetOutRect();
    box.NormalizeRect();
    // The box is 10 - 5 to 10 + 5 across and 10 - 3 to 10 + 3 down. Coordinates are stored as
    // whole numbers, which can shift an edge by half a unit, hence the 0.6.
    EXPECT_NEAR(box.left, 5, 0.6);
    EXPECT_NEAR(box.right, 15, 0.6);
    EXPECT_NEAR(box.top, 7, 0.6);
    EXPECT_NEAR(box.bottom, 13, 0.6);
}

TEST_F(Glyph, RefusedWritesLeaveTheFontFilesUnchanged) {
    // Both records are filled, so a refused code has a file it could have gone to, and both files
    // are compared after each attempt.
    ASSERT_TRUE(Choose(0, 0).empty());
    ASSERT_TRUE(Choose(1, 0).empty());
    Page();
    const std::string song = Song(), roman = Roman();
    struct Case {
        WORD code;
        const char* why;
    } cases[] = {
        {0x0020, "space"}, {0x0005, "control code"}, {0x813F, "trail below 64"}, {0xFFFE, "past the index"}};
    for (const Case& c : cases) {
        Code(c.code);
        view->SendMessage(WM_COMMAND, ID_GLYPH_WRITE, 0);
        EXPECT_EQ(Song(), song) << c.why;
        EXPECT_EQ(Roman(), roman) << c.why;
    }
    // A double-byte code into a one-byte file.
    EDITINFO info{};
    // Choosing a one-byte font leaves record 0 alone, so the bar cannot produce this mismatch
    // itself. The record is overwritten in a copy of the bar's data and WriteGlyph is called
    // directly.
    Bar().GetFontInfo(&info);
    info.fonts[0] = info.fonts[1];
    info.code = 0xB0A1;
    EXPECT_EQ(clipbench::WriteGlyph(*doc, info), 0);
    EXPECT_EQ(Roman(), roman);
    // A file that cannot be opened for writing.
    ::chmod(folder.dir.Path("fonts/SONG.KZ6").c_str(), 0444);
    // The loop above left the bar at 0xFFFE, which is refused for its own sake. A writable code is
    // needed for the file's permission to be what decides.
    Code(0xB0A1);
    view->SendMessage(WM_COMMAND, ID_GLYPH_WRITE, 0);
    ::chmod(folder.dir.Path("fonts/SONG.KZ6").c_str(), 0644);
    // Root may write a file whatever its permission bits say, so the comparison holds only for
    // other users.
    if (::geteuid() != 0) EXPECT_EQ(Song(), song);
    // The control: the same code is written when the file can be.
    view->SendMessage(WM_COMMAND, ID_GLYPH_WRITE, 0);
    EXPECT_NE(Song(), song);
}

namespace {

// An HX glyph record of closed squares, with the short point form (coordinates 0 to 767).
std::vector<BYTE> HxSquares(std::initializer_list<std::array<int, 3>> squares) {
    std::vector<BYTE> b;
    // The first byte carries the operation in its low four bits and, one higher than their values,
    // the 256s of x and y above it; the remainders follow. The line to (310, 20) is 2 << 6 | 1 <<
    // 4 | 1 = 0x91, then 54 and 20.
    auto point = [&](int op, int x, int y) {
        b.push_back(BYTE((x / 256 + 1) << 6 | (y / 256 + 1) << 4 | op));
        b.push_back(BYTE(x % 256));
        b.push_back(BYTE(y % 256));
    };
    // Each square is a move and four lines, the last back to the start, then 14: 16 bytes in all.
    // One 15 ends the record after the last square.
    for (const auto& [x, y, s] : squares) {
        point(0, x, y);
        point(1, x + s, y);
        point(1, x + s, y + s);
        point(1, x, y + s);
        point(1, x, y);
        b.push_back(14);
    }
    b.push_back(15);
    return b;
}

// The HX files of kinds 1 (word), 2 (sequence of single-byte characters) and 4 (KR word), listed
// as fonts of one type serving both character classes.
class HxGlyph : public Glyph {
protected:
    void SetUp() override {
        const std::string fonts = folder.dir.SuitePath("fonts");
        // This replaces the file that the Folder member wrote in the shared program folder. It has
        // to happen before Glyph::SetUp starts the application, so that the third type is there to
        // be picked. The next test's Folder writes the two-type file again.
        ProgramDir().Write("English/quorel6.ini", "[FONT TYPE]\r\nChinese=CNFONT,0\r\nWestern=ENFONT,1\r\n"
                                                  "HX=HXFONT,2\r\n[CNFONT]\r\nPATH=" +
                                                      fonts +
                                                      "\r\nSong=SONG.KZ6,2,3\r\n[ENFONT]\r\nPATH=" + fonts +
                                                      "\r\nRoman=ROMAN.KZ6,2,3\r\n[HXFONT]\r\nPATH=" + fonts +
                                                      "\r\nWord=WORD.HXW,2,1\r\nSeq=SEQ.HXS,2,2\r\n"
                                                      "Korean=KR.HXW,2,4\r\n");
        Glyph::SetUp();
        // Word files are addressed by the code with its first byte low.
        Write("WORD.HXW", hxtest::HxKind::Word, 512, 480,
              {{GlyphCodeToIndex(0xA1B0), HxSquares({{10, 20, 300}})},
               {GlyphCodeToIndex(0xB1B7), HxSquares({{0, 0, 10}})}});
        // The cell of a sequence file: the largest bottom of the glyphs 32 to 127 (127's here;
        // 31's and 128's, larger, lie outside) and the top of "E".
        Write("SEQ.HXS", hxtest::HxKind::AsciiSequence, 1, 1,
              {{31, HxSquares({{0, 0, 700}})},
               {'A', HxSquares({{10, 10, 50}})},
               {'E', HxSquares({{5, 30, 100}})},
               {127, HxSquares({{0, 200, 300}})},
               {128, HxSquares({{0, 0, 600}})}});
        // The KR file holds its glyphs on its own code layout.
        Write("KR.HXW", hxtest::HxKind::Word, 600, 700,
              {{GlyphCodeToIndex(RebaseKRCode(0xA1B0)), HxSquares({{10, 20, 300}})},
               {GlyphCodeToIndex(0xB1B7), HxSquares({{0, 0, 10}})}});
    }
    void Write(const std::string& name, hxtest::HxKind kind, WORD w1, WORD w2,
               std::map<unsigned, std::vector<BYTE>> glyphs) {
        hxtest::HxFontSpec spec;
        spec.kind = kind;
        // In a word file these two values are the cell that the read command gives the page, such
        // as 512 by 480. The sequence file is given 1 and 1, which must not appear in the result.
        spec.value1 = w1;
        spec.value2 = w2;
        spec.fontName = name;
        spec.glyphs = std::move(glyphs);
        // A failure here returns from this helper only, but it is recorded as fatal during SetUp,
        // so the test body does not run.
        ASSERT_TRUE(hxtest::WriteBytes(folder.dir.Path("fonts/" + name), hxtest::BuildHxFont(spec)));
    }
};

} // namespace

// The cell is set even when the code yields no glyph, as for 0x0041 in the word file. The sequence
// file gives 30 by 500: the top of "E" is 30 and the bottom of glyph 127 is 200 + 300.
TEST_F(HxGlyph, TheReadCommandTakesTheCellAndGlyphOfEachHxKind) {
    struct Case {
        int font; // position in the type's list
        WORD code;
        CDRect page;
        bool glyph; // the square (10, 20) side 300, or for "A" (10, 10) side 50
    } cases[] = {
        {0, 0xB0A1, CDRect(0, 0, 512, 480), true},  {0, 0x0041, CDRect(0, 0, 512, 480), false},
        {1, 0x0041, CDRect(0, 0, 30, 500), true},   {1, 0xB0A1, CDRect(0, 0, 30, 500), false},
        {2, 0xB0A1, CDRect(0, 0, 600, 700), false}, {2, 0x0041, CDRect(0, 0, 600, 700), false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(Choose(2, c.font).empty()) << c.font;
        // Clearing the elements and shrinking the page to 1 by 1 removes what the previous case
        // left, so a read that did nothing could not pass.
        view->SendMessage(WM_COMMAND, ID_GLYPH_CLEAR, 0);
        CDRect tiny(0, 0, 1, 1);
        doc->SetPageRect(&tiny);
        Code(c.code);
        view->SendMessage(WM_COMMAND, ID_GLYPH_READ, 0);
        // The cell is truncated from the reader's glyph boxes, which may lie a hair inside the
        // whole numbers of the file (a top of 30 reads 29.99998): one unit either way.
        const CDRect page = doc->m_PageRect;
        EXPECT_TRUE(page.left == 0 && page.top == 0 && std::fabs(page.right - c.page.right) <= 1 &&
                    std::fabs(page.bottom - c.page.bottom) <= 1)
            << c.font << " " << std::hex << c.code << std::dec << ": " << page.right << " x " << page.bottom;
        ASSERT_EQ(Elements(), c.glyph ? 1 : 0) << c.font << " " << std::hex << c.code;
        if (!c.glyph) continue;
        CWordArray ids;
        doc->m_drawBook.GetAllEleID(ids, 0);
        CRingArray read;
        doc->m_drawBook.GetRealPureGraphRing(read, ids[0]);
        ASSERT_EQ(read.GetRingNumbers(), 1);
        CDRect box = read.GetOutRect();
        box.NormalizeRect();
        const CDRect want = c.code == 0x0041 ? CDRect(10, 10, 60, 60) : CDRect(10, 20, 310, 320);
        // The outline is not truncated as the cell is, so it is held to a thousandth instead of a
        // whole unit.
        EXPECT_NEAR(box.left, want.left, 1e-3) << c.font;
        EXPECT_NEAR(box.top, want.top, 1e-3) << c.font;
        EXPECT_NEAR(box.right, want.right, 1e-3) << c.font;
        EXPECT_NEAR(box.bottom, want.bottom, 1e-3) << c.font;
    }
}
