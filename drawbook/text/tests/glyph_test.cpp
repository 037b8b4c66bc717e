// Glyph outlines: TrueType glyphs placed with height, width and slant beside fontTools' outlines,
// vertical turns, the border frame, empty codes, and the outline cache.
#include <cstring>

#include <gtest/gtest.h>

#include "drawbook/model/tests/progfolder.h"
#include "drawbook/text/glyphcache.h"
#include "drawbook/text/tests/fonttools.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/fontengine.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/model/drawoutput.h"

namespace {

class Glyphs : public ProgramFolderTest {};

TEST_F(Glyphs, OutlinesHaveTheContoursAndAreaOfFontTools) {
    const auto fixture = ReadFontFixture();
    CFontMetricCollect t;
    int checked = 0;
    for (const auto& [face, want] : fixture) {
        tagLANGUAGEINFO l = Language();
        const int i = t.GetFontIndex(face.c_str(), 0, l);
        const tagFontMetric f = t.GetAt(i);
        for (const auto& [code, g] : want.glyphs) {
            for (double slant : {0.0, 0.35}) {
                EDITINFO e = FontEdit(i, 20, 13);
                e.slant = slant;
                e.code = e.showCode = code > 0xFF ? unsigned(code) : unsigned(0x100 | code);
                CRingArray out;
                CDPoint origin(5, 50);
                double sx;
                if (code > 0xFF) {
                    t.GetChineseRing(nullptr, out, &e, unsigned(code), origin, 1, nullptr);
                    sx = 13.0 / f.fullWidth;
                } else {
                    t.GetEnglishRing(nullptr, out, &e, (unsigned char)code, origin, 1, nullptr);
                    sx = 13.0 / 512;
                }
                const double sy = 20.0 / 512;
                EXPECT_EQ(out.GetRingNumbers(), g.contours) << face << " " << code;
                // y runs down in the outline, up in fontTools: the sign turns.
                const double expected = -g.area * sx * sy;
                EXPECT_NEAR(SignedArea(out), expected, std::fabs(expected) * 0.003) << face << " " << code;
                // The cell hangs from the origin (y down): ascent above the baseline, descent below.
                const CDRect box = out.GetOutRect();
                const double baseline = 50 + 20.0 * f.ascent / 512;
                EXPECT_GT(box.top, 50 - 0.2);
                EXPECT_LT(box.bottom, 70 + 0.2);
                if (code == 'A') {
                    EXPECT_NEAR(box.bottom, baseline, 0.05) << face << " " << code; // sits on the baseline
                }
                ++checked;
            }
        }
    }
    EXPECT_EQ(checked, 26);
}

TEST_F(Glyphs, VerticalColumnsTurnSingleBytesAndListedDoubleBytes) {
    Write("quorel6.ini", "[VERT ROTATE]\na=\xA3\xA8\n");
    CFontMetricCollect t;
    tagLANGUAGEINFO l = Language();
    const int i = t.GetFontIndex("WenQuanYi Micro Hei", 0, l);
    auto box = [&](unsigned code, int horizontal) {
        EDITINFO e = FontEdit(i, 20, 10);
        e.code = e.showCode = code;
        CRingArray out;
        CDPoint origin(100, 100);
        if (code & 0x8000)
            t.GetChineseRing(nullptr, out, &e, code, origin, horizontal, nullptr);
        else
            t.GetEnglishRing(nullptr, out, &e, (unsigned char)(code & 0xFF), origin, horizontal, nullptr);
        return out.GetOutRect();
    };
    for (unsigned code : {0x147u, 0xA3A8u, 0xB0A1u}) {
        const CDRect h = box(code, 1), v = box(code, 0);
        const bool turned = code != 0xB0A1;
        EXPECT_NEAR(v.Width(), turned ? h.Height() : h.Width(), 1e-6) << std::hex << code;
        EXPECT_NEAR(v.Height(), turned ? h.Width() : h.Height(), 1e-6) << std::hex << code;
    }
    // The turned letter lies right of the origin, within the height attribute, and below it.
    const CDRect v = box(0x147, 0);
    EXPECT_GE(v.left, 100 - 1e-6);
    EXPECT_LE(v.right, 120 + 1e-6);
    EXPECT_GE(v.top, 100 - 1e-6);
}

TEST_F(Glyphs, BorderFrameAndEmptyCodes) {
    CFontMetricCollect t;
    tagLANGUAGEINFO l = Language();
    const int i = t.GetFontIndex("DejaVu Sans", 0, l);
    const tagFontMetric f = t.GetAt(i);
    CDPoint origin(0, 0);
    EDITINFO e = FontEdit(i, 10, 10);
    e.code = e.showCode = 0x141;
    CRingArray plain, framed;
    t.GetEnglishRing(nullptr, plain, &e, 'A', origin, 1, nullptr);
    e.border = -10000.0;
    t.GetEnglishRing(nullptr, framed, &e, 'A', origin, 1, nullptr);
    EXPECT_EQ(framed.GetRingNumbers(), plain.GetRingNumbers());
    e.border = 0;
    t.GetEnglishRing(nullptr, framed, &e, 'A', origin, 1, nullptr);
    ASSERT_EQ(framed.GetRingNumbers(), plain.GetRingNumbers() + 1);
    // The frame of border 0 is the cell: the advance by the height, scaled.
    CFigureArray frame;
    framed.GetRing(frame, framed.GetRingNumbers() - 1);
    CRingArray cell;
    cell.AddNewRing(frame);
    EXPECT_NEAR(cell.GetOutRect().Width(), 10.0 * f.widths['A' - 32] / 512, 1e-4);
    EXPECT_NEAR(cell.GetOutRect().Height(), 10.0, 1e-4);
    e.border = 0.5;
    t.GetEnglishRing(nullptr, framed, &e, 'A', origin, 1, nullptr);
    framed.GetRing(frame, framed.GetRingNumbers() - 1);
    CRingArray grown;
    grown.AddNewRing(frame);
    EXPECT_NEAR(grown.GetOutRect().Height(), 11.0, 1e-4);
    // Byte 0 and glyph 0: nothing, and an empty box.
    e.border = kNoBorder;
    CRingArray none;
    none.Add(CDRect(0, 0, 1, 1), nullptr);
    const CDRect b0 = t.GetEnglishRing(nullptr, none, &e, 0, origin, 1, nullptr);
    EXPECT_EQ(none.GetRingNumbers(), 0);
    EXPECT_EQ(b0.right - b0.left + b0.bottom - b0.top, 0.0);
    t.GetArabRing(nullptr, none, &e, 0, origin, 1, nullptr);
    EXPECT_EQ(none.GetRingNumbers(), 0);
}

TEST_F(Glyphs, SuiteFontWithoutItsFileAsRecordZeroGivesAnEmptyOutline) {
    // The fallback goes to record 0; when record 0 is the font that failed, it stops there.
    CFontMetricCollect t;
    tagFontMetric f = t.GetAt(0);
    f.kind = 1;
    std::strcpy(f.fileName, "none.hxs");
    EDITINFO e = FontEdit(0, 10, 10);
    CDPoint origin(0, 0);
    for (int fileKind : {2, 3, 4}) {
        SCOPED_TRACE(fileKind);
        f.fileKind = fileKind;
        ASSERT_EQ(t.SetAt(f, 0), 0);
        CRingArray out;
        out.Add(CDRect(0, 0, 1, 1), nullptr);
        e.code = e.showCode = 0x141;
        t.GetEnglishRing(nullptr, out, &e, 'A', origin, 1, nullptr);
        EXPECT_EQ(out.GetRingNumbers(), 0);
        out.Add(CDRect(0, 0, 1, 1), nullptr);
        e.code = e.showCode = 0xB0A1;
        t.GetChineseRing(nullptr, out, &e, 0xB0A1, origin, 1, nullptr);
        EXPECT_EQ(out.GetRingNumbers(), 0);
    }
}

TEST_F(Glyphs, SecondOutlineComesFromTheCache) {
    CFontMetricCollect t;
    tagLANGUAGEINFO l = Language();
    const int i = t.GetFontIndex("WenQuanYi Micro Hei", 0, l);
    EDITINFO e = FontEdit(i, 10, 10);
    e.code = 0xD6D0;
    CDPoint origin(0, 0);
    CRingArray first, second;
    t.GetChineseRing(nullptr, first, &e, 0xD6D0, origin, 1, nullptr);
    ASSERT_EQ(t.Cache().EntryCount(), 1);
    // No font can be made any more: the glyph still comes, from the cache.
    t.ClearData();
    gdi::SetFontCreationFailure(1, true);
    t.GetChineseRing(nullptr, second, &e, 0xD6D0, origin, 1, nullptr);
    gdi::SetFontCreationFailure(0);
    EXPECT_EQ(second.GetRingNumbers(), first.GetRingNumbers());
    EXPECT_NEAR(SignedArea(second), SignedArea(first), 1e-9);
    EXPECT_EQ(t.Cache().EntryCount(), 1);
}

TEST_F(Glyphs, DrawingKeepsToTheColourFilterOfCutOutput) {
    CFontMetricCollect t;
    tagLANGUAGEINFO l = Language();
    const int i = t.GetFontIndex("WenQuanYi Micro Hei", 0, l);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap bitmap;
    bitmap.CreateCompatibleBitmap(&dc, 300, 300);
    CBitmap* old = dc.SelectObject(&bitmap);
    dc.PatBlt(0, 0, 300, 300, WHITENESS);
    CDrawOutput output;
    output.SetShowScale(1.0);
    EDITINFO e = FontEdit(i, 60, 60);
    e.code = 0xD6D0;
    e.color = 4;
    CDPoint origin(10, 10);
    CDRect clip(0, 0, 1000, 1000);
    EXPECT_EQ(t.DrawChinese(&dc, &output, clip, &e, 0xD6D0, origin, 1, nullptr), 1);
    output.DrawOut(&dc); // the row drawing flushes the output's buffer
    int black = 0;
    for (int y = 0; y < 300; ++y)
        for (int x = 0; x < 300; ++x)
            black += dc.GetPixel(x, y) == RGB(0, 0, 0);
    EXPECT_GT(black, 20);
    EXPECT_EQ(t.DrawKnotChinese(&dc, &output, clip, &e, 0xD6D0, origin, 1, nullptr), 1);
    dc.SelectObject(old);
    // Cut output with a colour filter: only characters of that colour.
    BYTE para[164] = {};
    const int32_t filter = 3;
    std::memcpy(para + 76, &filter, 4);
    output.SetCutOutPara(reinterpret_cast<tagCUTOUTPARA*>(para));
    output.SetDrawStatus(2);
    EXPECT_EQ(t.DrawChinese(&dc, &output, clip, &e, 0xD6D0, origin, 1, nullptr), 0);
    EXPECT_EQ(t.DrawEnglish(&dc, &output, clip, &e, 'A', origin, 1, nullptr), 0);
    EXPECT_EQ(t.DrawArab(&dc, &output, clip, &e, 5, origin, 1, nullptr), 0);
}

// Blocks of 65280 bytes: records of 30000 bytes go two to a block.
TEST(GlyphCache, LeastRecentlyUsedEviction) {
    GlyphOutlineCache c;
    std::vector<char> data(40000);
    for (int k = 0; k < 64; ++k) {
        std::fill(data.begin(), data.end(), char(k));
        ASSERT_EQ(c.AddGlyph(k % 2 ? -1 : 7, 1000 - k, data.data(), 30000), 1);
    }
    EXPECT_EQ(c.BlockCount(), 32);
    // Sorted by (font, code) as unsigned: font 7 before font -1.
    EXPECT_EQ(c.Entry(0).font, 7);
    EXPECT_EQ(c.Entry(0).code, 1000 - 62);
    EXPECT_EQ(c.Entry(63).font, -1);
    EXPECT_EQ(c.FindGlyph(-1, 999), 63);
    EXPECT_LT(c.FindGlyph(7, 999), 0);
    EXPECT_LT(c.FindGlyph(6, 5), 0);
    EXPECT_LT(c.FindGlyph(-1, 1001), 0);
    // The oldest (the first added) is used again, so the second is now the least recent.
    const GlyphCacheEntry used = c.GetGlyphEntry(c.FindGlyph(7, 1000));
    EXPECT_EQ(used.stamp, 64);
    // A record that no block can take evicts the least recent glyph (code 999, block 0), then the
    // least recent of its block (code 1000) until it fits.
    std::fill(data.begin(), data.end(), 'z');
    ASSERT_EQ(c.AddGlyph(3, 5, data.data(), 40000), 1);
    EXPECT_LT(c.FindGlyph(-1, 999), 0);
    EXPECT_LT(c.FindGlyph(7, 1000), 0);
    EXPECT_EQ(c.EntryCount(), 63);
    const GlyphCacheEntry fresh = c.Entry(c.FindGlyph(3, 5));
    EXPECT_EQ(fresh.block, 0);
    EXPECT_EQ(fresh.offset, 0);
    EXPECT_EQ(fresh.stamp, 63);
    std::vector<int> stamps;
    for (int k = 0; k < c.EntryCount(); ++k)
        stamps.push_back(c.Entry(k).stamp);
    std::sort(stamps.begin(), stamps.end());
    for (int k = 0; k < int(stamps.size()); ++k)
        EXPECT_EQ(stamps[size_t(k)], k + 1);
    // The data of the other blocks is untouched; a small record fills the free block space.
    std::vector<char> back(30000);
    const GlyphCacheEntry e2 = c.Entry(c.FindGlyph(7, 998));
    EXPECT_EQ(c.ReadGlyphData(e2, back.data(), 30000), 30000);
    EXPECT_EQ(back[29999], char(2));
    ASSERT_EQ(c.AddGlyph(1, 1, data.data(), 20000), 1);
    EXPECT_EQ(c.Entry(c.FindGlyph(1, 1)).block, 0);
    EXPECT_EQ(c.Entry(c.FindGlyph(1, 1)).offset, 40000);
    // Eviction packs a block's data: drop (1, 1)'s neighbour by filling again.
    EXPECT_EQ(c.AddGlyph(2, 2, data.data(), 65281), 0); // larger than a block
    EXPECT_EQ(c.AddGlyph(2, 2, data.data(), 0), 0);
}

TEST(GlyphCache, EvictionPacksTheBlock) {
    GlyphOutlineCache c;
    std::vector<char> a(20000, 'a'), b(20000, 'b'), d(20000, 'd');
    c.AddGlyph(1, 1, a.data(), 20000);
    c.AddGlyph(1, 2, b.data(), 20000);
    c.AddGlyph(1, 3, d.data(), 20000);
    const std::vector<char> big(65000, 'g');
    for (int k = 0; k < 31; ++k) // fill every other block so that eviction is needed
        c.AddGlyph(2, k, big.data(), 65000);
    c.GetGlyphEntry(c.FindGlyph(1, 2));
    c.GetGlyphEntry(c.FindGlyph(1, 3));
    for (int k = 0; k < 31; ++k)
        c.GetGlyphEntry(c.FindGlyph(2, k));
    // (1, 1) is the least recent: it goes, and the data after it moves down.
    ASSERT_EQ(c.AddGlyph(3, 3, a.data(), 10000), 1);
    EXPECT_LT(c.FindGlyph(1, 1), 0);
    const GlyphCacheEntry eb = c.Entry(c.FindGlyph(1, 2));
    EXPECT_EQ(eb.offset, 0);
    EXPECT_EQ(c.Entry(c.FindGlyph(1, 3)).offset, 20000);
    EXPECT_EQ(c.Entry(c.FindGlyph(3, 3)).offset, 40000);
    std::vector<char> back(20000);
    c.ReadGlyphData(eb, back.data(), 20000);
    EXPECT_EQ(back.front(), 'b');
    EXPECT_EQ(c.BlockUsed(0), 50000);
}

} // namespace
