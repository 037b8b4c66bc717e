// Glyphs written by the editor's write command read back with the font maker's reader. A program
// of its own: the two programs' frames share a class name, so only the font maker's document is
// compiled in here.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "drawbook/text/kz6font.h"
#include "drawbook/text/suitefont.h"
#include "tools/clipbench/glyphbar.h"
#include "tools/clipbench/resource.h"
#include "tools/clipbench/tests/fixture.h"
#include "tools/glyphsmith/glyphsmithdoc.h"

using namespace cliptest;

namespace {

class ReadBack : public App {
protected:
    void SetUp() override {
        App::SetUp();
        ASSERT_TRUE(CreateSongAndRoman());
        // Song for double-byte codes, Roman for one-byte codes.
        Choose(0);
        Choose(1);
    }
    void Choose(int type) {
        CGlyphCodeBar& bar = frame->m_wndGlyphBar;
        for (auto [combo, index] : {std::pair{&bar.m_cmbType, type}, std::pair{&bar.m_cmbFont, 0}}) {
            combo->SetCurSel(index);
            bar.SendMessage(WM_COMMAND, MAKEWPARAM(combo->GetDlgCtrlID(), CBN_SELCHANGE),
                            reinterpret_cast<LPARAM>(combo->m_hWnd));
        }
    }
    void Write(WORD code) {
        frame->m_wndGlyphBar.SetCode(code);
        view->SendMessage(WM_COMMAND, ID_GLYPH_WRITE, 0);
    }
    CString Path(const char* name) {
        return CString(folder.dir.SuitePath(std::string("fonts/") + name).c_str());
    }
    // Every figure of the rings: its type and four points.
    static std::vector<double> Figures(const CRingArray& rings) {
        std::vector<double> out;
        for (int r = 0; r < rings.GetRingNumbers(); ++r)
            for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
                const tagFIGURE f = rings.GetFigure(r, k);
                out.push_back(f.type);
                for (const CDPoint& p : {CDPoint(f.P0), CDPoint(f.P1), CDPoint(f.P2), CDPoint(f.P3)}) {
                    out.push_back(p.x);
                    out.push_back(p.y);
                }
            }
        return out;
    }
};

} // namespace

TEST_F(ReadBack, AGlyphWrittenWithTheWriteCommandReadsBackInTheFontMaker) {
    // A rectangle and a Bezier piece whose end (25.4, 5.6) is written as (25, 6).
    CRingArray rings;
    rings.AddRectangle(CDPoint(2, 3), CDPoint(20, 30), 0);
    CArray<CDPoint, CDPoint> p;
    for (const CDPoint& q : {CDPoint(5, 5), CDPoint(10, 1), CDPoint(15, 9), CDPoint(25.4, 5.6)})
        p.Add(q);
    rings.AddBezier(p);
    doc->AddGraphElement(rings, 0);
    Write(0xB0A1);
    Write(0x0041);
    CGlyphsmithDoc smith;
    struct Case {
        const char* file;
        int lead, trail;
        WORD code;
    } cases[] = {{"SONG.KZ6", 0xB0, 0xA1, 0xB0A1}, {"ROMAN.KZ6", 0x41, 0, 0x0041}};
    for (const Case& c : cases) {
        CString path = Path(c.file);
        smith.m_glyph.RemoveAll();
        ASSERT_EQ(smith.ReadGlyph(path, c.lead, c.trail), 1) << c.file;
        ASSERT_EQ(smith.m_glyph.GetRingNumbers(), 2) << c.file;
        // The text layout's reader gives the same outline.
        CRingArray layout;
        ASSERT_EQ(ReadPS6Word(layout, path, c.code), 1) << c.file;
        EXPECT_EQ(Figures(smith.m_glyph), Figures(layout)) << c.file;
        // Whole numbers; the rectangle's corners and the curve's rounded end are there.
        bool corner = false, end = false;
        for (int r = 0; r < 2; ++r)
            for (int k = 0; k < smith.m_glyph.GetRingFigureNumber(r); ++k) {
                const tagFIGURE f = smith.m_glyph.GetFigure(r, k);
                for (const CDPoint& q : {CDPoint(f.P0), CDPoint(f.P3)}) {
                    EXPECT_EQ(q.x, std::trunc(q.x)) << c.file;
                    corner = corner || (q.x == 20 && q.y == 30);
                    end = end || (q.x == 25 && q.y == 6);
                }
            }
        EXPECT_TRUE(corner) << c.file;
        EXPECT_TRUE(end) << c.file;
    }
}

TEST_F(ReadBack, ARefusedWriteLeavesNothingForTheFontMakerToRead) {
    CRingArray rings;
    rings.AddRectangle(CDPoint(2, 3), CDPoint(20, 30), 0);
    doc->AddGraphElement(rings, 0);
    const std::string roman = folder.dir.Read("fonts/ROMAN.KZ6");
    // The space: no slot; the file stays byte for byte and its slot holds no record.
    Write(0x0020);
    EXPECT_EQ(folder.dir.Read("fonts/ROMAN.KZ6"), roman);
    CGlyphsmithDoc smith;
    CString path = Path("ROMAN.KZ6");
    EXPECT_EQ(smith.ReadGlyph(path, 0x20, 0), 0);
    EXPECT_EQ(smith.m_glyph.GetRingNumbers(), 0);
    // The control: "!" (slot 0) is written and read.
    Write(0x0021);
    EXPECT_NE(folder.dir.Read("fonts/ROMAN.KZ6"), roman);
    EXPECT_EQ(smith.ReadGlyph(path, 0x21, 0), 1);
    EXPECT_EQ(smith.m_glyph.GetRingNumbers(), 1);
}
