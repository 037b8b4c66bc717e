// CDC text on the font engine: cell placement by alignment, background modes, clipping,
// DrawText layout, and the query wrappers answering for the selected font.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/gdi/fontengine.h"
#include "platform/gdi/tests/canvas.h"

using gdi_test::BoundsOf;
using gdi_test::Canvas;

namespace {

// Checks text output by colour: canvases start red, text cells are painted white and glyphs black,
// so each pixel tells whether it was left alone, filled as background or inked. Expected positions
// are computed from the extents and metrics that the DC itself reports, which keeps the tests
// independent of the exact shape of the installed font. The query tests compare the DC's answers
// with a font instance made directly by the engine from the same LOGFONT.
const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);
const char kText[] = "Hxg 12";

class TextCanvas : public Canvas {
public:
    TextCanvas(int w, int h, int height = -20) : Canvas(w, h, kRed) {
        EXPECT_TRUE(font.CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_TT_PRECIS, 0, 0, 0,
                                    "Arial"));
        old = dc.SelectObject(&font);
        dc.SetBkColor(kWhite);
        dc.SetTextColor(kBlack);
    }
    // Puts the old font back before the font member is destroyed; the base class then releases the
    // bitmap.
    ~TextCanvas() { dc.SelectObject(old); }
    CFont font;
    CFont* old = nullptr;
};

// Takes only pure black pixels as ink. When nothing was drawn, the result is the inverted
// rectangle of BoundsOf.
RECT InkOf(const Canvas& c) {
    std::vector<POINT> ink;
    const QImage img = c.Image();
    for (int y = 0; y < c.Height(); ++y)
        for (int x = 0; x < c.Width(); ++x)
            if (Canvas::At(img, x, y) == kBlack) ink.push_back(POINT{x, y});
    return BoundsOf(ink);
}

} // namespace

TEST(Text, OpaqueFillsExactlyTheCellAndTransparentOnlyInks) {
    TextCanvas c(200, 60);
    const CSize ext = c.dc.GetTextExtent(kText, int(strlen(kText)));
    ASSERT_GT(ext.cx, 0);
    TEXTMETRIC tm{};
    ASSERT_TRUE(c.dc.GetTextMetrics(&tm));
    EXPECT_EQ(ext.cy, tm.tmHeight);
    ASSERT_TRUE(c.dc.TextOut(10, 12, kText));
    const QImage img = c.Image();
    int ink = 0;
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            // The cell is half-open, so its right and bottom neighbours must still be red; an
            // extent one pixel off fails here.
            const bool cell = x >= 10 && x < 10 + ext.cx && y >= 12 && y < 12 + ext.cy;
            const COLORREF p = Canvas::At(img, x, y);
            if (cell) {
                EXPECT_NE(p, kRed) << x << "," << y;
            } else {
                EXPECT_EQ(p, kRed) << x << "," << y;
            }
            ink += p == kBlack;
        }
    // Guards against an empty result: a blank white cell would pass the checks in the loop.
    EXPECT_GT(ink, 20);

    TextCanvas t(200, 60);
    t.dc.SetBkMode(TRANSPARENT);
    t.dc.TextOut(10, 12, kText, int(strlen(kText)));
    // The same ink without any white shows that transparent mode drops the background and leaves
    // the glyphs unchanged.
    EXPECT_EQ(t.Count(kBlack), ink);
    EXPECT_EQ(t.Count(kWhite), 0);
}

TEST(Text, AlignmentPlacesTheReferencePoint) {
    TEXTMETRIC tm{};
    RECT top{}, base{}, bottom{}, right{}, centre{};
    CSize ext;
    {
        TextCanvas c(300, 120);
        c.dc.GetTextMetrics(&tm);
        ext = c.dc.GetTextExtent(kText, 6);
        c.dc.TextOut(100, 50, kText, 6);
        top = InkOf(c);
    }
    const std::pair<UINT, RECT*> cases[] = {
        {TA_BASELINE, &base}, {TA_BOTTOM, &bottom}, {TA_RIGHT, &right}, {TA_CENTER, &centre}};
    for (const auto& [align, out] : cases) {
        // A fresh canvas for each alignment keeps the ink of one case out of the bounds of the
        // next.
        TextCanvas c(300, 120);
        c.dc.SetTextAlign(align);
        c.dc.TextOut(100, 50, kText, 6);
        *out = InkOf(c);
    }
    auto shifted = [](RECT r, int dx, int dy) {
        return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy};
    };
    // The reference point stays at (100, 50) and the text moves around it. On the baseline it
    // rises by the ascent, at the bottom by the whole cell height.
    EXPECT_EQ(base, shifted(top, 0, -tm.tmAscent));
    EXPECT_EQ(bottom, shifted(top, 0, -tm.tmHeight));
    EXPECT_EQ(right, shifted(top, -ext.cx, 0));
    // The half width is truncated: an extent of 55 shifts the text by 27.
    EXPECT_EQ(centre, shifted(top, -(ext.cx / 2), 0));
}

TEST(Text, UpdateCpWritesAtAndAdvancesTheCurrentPosition) {
    TextCanvas a(300, 60), b(300, 60);
    const CSize ext = a.dc.GetTextExtent("ab", 2);
    a.dc.SetTextAlign(TA_UPDATECP);
    a.dc.MoveTo(20, 10);
    // With TA_UPDATECP the coordinates passed in are ignored and text starts at the current
    // position, so (0, 0) still writes at (20, 10).
    a.dc.TextOut(0, 0, "ab", 2);
    EXPECT_EQ(a.dc.GetCurrentPosition(), CPoint(20 + ext.cx, 10));
    a.dc.TextOut(0, 0, "ab", 2);
    b.dc.TextOut(20, 10, "abab", 4);
    // Two pieces match one string only if the position advances by exactly the width of the first
    // piece.
    EXPECT_EQ(a.Image(), b.Image());
}

TEST(Text, ExtTextOutOpaqueRectangleAndClipping) {
    TextCanvas c(200, 60);
    // Transparent mode leaves ETO_OPAQUE as the only source of background, so the white below must
    // come from the rectangle.
    c.dc.SetBkMode(TRANSPARENT);
    const RECT r{5, 5, 40, 30};
    EXPECT_TRUE(c.dc.ExtTextOut(10, 8, ETO_OPAQUE | ETO_CLIPPED, &r, kText, 6, nullptr));
    const RECT ink = InkOf(c);
    EXPECT_GE(ink.left, r.left);
    EXPECT_LE(ink.right, r.right);
    EXPECT_GT(c.Count(kBlack), 0);
    const QImage img = c.Image();
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 200; ++x) {
            const bool in = x >= r.left && x < r.right && y >= r.top && y < r.bottom;
            // Checks both directions at once: every pixel inside the rectangle was painted, and
            // none outside it was touched, although the text may run past its right edge.
            EXPECT_EQ(Canvas::At(img, x, y) != kRed, in) << x << "," << y;
        }
    // Spacing from lpDx: each character advances by its entry.
    TextCanvas s(200, 60);
    const int dx[6] = {20, 20, 20, 20, 20, 20};
    s.dc.SetBkMode(OPAQUE);
    s.dc.ExtTextOut(0, 0, 0, nullptr, kText, 6, dx);
    TEXTMETRIC tm{};
    s.dc.GetTextMetrics(&tm);
    // Six advances of 20 make an opaque cell 120 pixels wide and tmHeight high; all other pixels
    // keep the red fill.
    EXPECT_EQ(s.Count(kRed), 200 * 60 - 120 * tm.tmHeight);
}

TEST(Text, DrawTextCentresSingleLinesAndStartsOthersAtTheTop) {
    TextCanvas c(200, 100);
    const CSize ext = c.dc.GetTextExtent(kText, 6);
    RECT r{20, 10, 180, 90};
    const int h = c.dc.DrawText(kText, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    // The rectangle is 160 x 80. Text of 60 x 24 would start at x0 = 20 + 50 = 70 and y0 = 10 + 28
    // = 38.
    const int x0 = 20 + (160 - ext.cx) / 2, y0 = 10 + (80 - ext.cy) / 2;
    // For vertically centred text the result runs from the top of the rectangle to the bottom of
    // the text: in the same example 38 + 24 - 10 = 52, not 24.
    EXPECT_EQ(h, y0 + ext.cy - 10);
    const QImage img = c.Image();
    EXPECT_EQ(Canvas::At(img, x0, y0), kWhite); // the cell's corner (background)
    EXPECT_EQ(Canvas::At(img, x0 - 1, y0), kRed);
    EXPECT_EQ(Canvas::At(img, x0, y0 - 1), kRed);

    TextCanvas m(200, 100);
    RECT r2{20, 10, 180, 90};
    // DT_VCENTER has no effect without DT_SINGLELINE, so the result is one line height, while
    // DT_CENTER still places the text at x0.
    EXPECT_EQ(m.dc.DrawText(kText, -1, &r2, DT_CENTER | DT_VCENTER), ext.cy);
    EXPECT_EQ(Canvas::At(m.Image(), x0, 10), kWhite); // without DT_SINGLELINE: from the top line
    EXPECT_EQ(Canvas::At(m.Image(), x0, 9), kRed);

    RECT calc{0, 0, 0, 0};
    // DT_CALCRECT measures and writes the size into the rectangle: two lines high and as wide as
    // the longer line.
    EXPECT_EQ(m.dc.DrawText("ab\ncdef", -1, &calc, DT_CALCRECT), 2 * ext.cy);
    EXPECT_EQ(calc.right, m.dc.GetTextExtent("cdef", 4).cx);
    EXPECT_EQ(calc.bottom, 2 * ext.cy);
    RECT amp{0, 0, 0, 0};
    m.dc.DrawText("a&&b&c", -1, &amp, DT_CALCRECT | DT_SINGLELINE);
    // A doubled ampersand stands for one character and a single one is a prefix without width, so
    // six characters measure as the four of "a&bc".
    EXPECT_EQ(amp.right, m.dc.GetTextExtent("a&bc", 4).cx);
}

TEST(Text, IgnoresTheRasterOperation) {
    TextCanvas a(100, 40), b(100, 40);
    a.dc.SetROP2(R2_XORPEN);
    a.dc.TextOut(5, 5, kText, 6);
    // If the XOR mode applied, the second call would change what the first one drew; instead, two
    // calls must equal one.
    a.dc.TextOut(5, 5, kText, 6);
    b.dc.TextOut(5, 5, kText, 6);
    EXPECT_EQ(a.Image(), b.Image());
}

TEST(Text, QueriesAnswerForTheSelectedFont) {
    TextCanvas c(10, 10, -40);
    LOGFONT lf{};
    c.font.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -40);
    EXPECT_STREQ(lf.lfFaceName, "Arial");
    auto inst = gdi::CreateFontInstance(lf);
    ASSERT_NE(inst, nullptr);
    TEXTMETRIC mine{}, engine{};
    c.dc.GetTextMetrics(&mine);
    gdi::GetFontTextMetrics(*inst, engine);
    EXPECT_EQ(0, std::memcmp(&mine, &engine, sizeof mine));
    // A negative height asks for the character height without internal leading, so the whole cell
    // comes out taller than 40.
    EXPECT_GT(mine.tmHeight, 40);
    SIZE s{};
    EXPECT_TRUE(GetTextExtentPoint32(c.dc, "abc", 3, &s));
    const SIZE e = gdi::GetFontTextExtent(*inst, "abc", 3);
    EXPECT_EQ(s.cx, e.cx);
    int w1[4], w2[4];
    // The range includes both ends: 'a' to 'd' fills all four slots.
    ASSERT_TRUE(c.dc.GetCharWidth('a', 'd', w1));
    ASSERT_TRUE(gdi::GetFontCharWidths(*inst, 'a', 'd', w2));
    EXPECT_EQ(0, std::memcmp(w1, w2, sizeof w1));
    GLYPHMETRICS g1{}, g2{};
    EXPECT_EQ(c.dc.GetGlyphOutline('a', GGO_METRICS, &g1, 0, nullptr, nullptr),
              gdi::GetFontGlyphOutline(*inst, 'a', GGO_METRICS, &g2, 0, nullptr, nullptr));
    EXPECT_EQ(g1.gmCellIncX, g2.gmCellIncX);
    EXPECT_EQ(c.dc.GetFontLanguageInfo(), gdi::GetFontLanguageInfoOf(*inst));
    char face[LF_FACESIZE];
    // The result is the length of the name without its terminator.
    EXPECT_EQ(c.dc.GetTextFace(LF_FACESIZE, face), 5);
    EXPECT_STREQ(face, "Arial");
}

TEST(Text, DefaultFontIsTheStockSystemFont) {
    Canvas c(200, 40, kRed);
    EXPECT_EQ(c.dc.GetCurrentFont()->m_hObject, GetStockObject(SYSTEM_FONT));
    TEXTMETRIC tm{};
    EXPECT_TRUE(c.dc.GetTextMetrics(&tm));
    EXPECT_GT(tm.tmHeight, 0);
    c.dc.SetBkMode(TRANSPARENT);
    c.dc.TextOut(2, 2, "Stock", 5);
    EXPECT_GT(c.Count(kBlack), 0);
    LOGFONT lf{};
    EXPECT_EQ(CGdiObject::FromHandle(GetStockObject(DEFAULT_GUI_FONT))->GetObject(sizeof lf, &lf),
              int(sizeof lf));
    EXPECT_LT(lf.lfHeight, 0);
}

TEST(Text, FontCreationFailureLeavesNoHandle) {
    // The switch is global, so it has to be turned off again below before the same CFont can be
    // created successfully.
    gdi::SetFontCreationFailure(1);
    CFont f;
    EXPECT_FALSE(f.CreateFont(-16, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, 0, 0, "Arial"));
    EXPECT_EQ(f.m_hObject, nullptr);
    gdi::SetFontCreationFailure(0);
    // The size is in tenths of a point: 120 / 10 * 96 / 72 = 16, stored as a negative character
    // height.
    EXPECT_TRUE(f.CreatePointFont(120, "Arial"));
    LOGFONT lf{};
    f.GetLogFont(&lf);
    EXPECT_EQ(lf.lfHeight, -16); // 12 pt at 96 dpi
}
