// Glyph outlines, metrics and bitmaps of GetGlyphOutline, checked against FreeType's own outline of
// the same font file at the same size.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <tuple>
#include <vector>

#include "platform/gdi/fontengine.h"
#include "platform/gdi/fontoutline.h"
#include "platform/gdi/tests/font_reference_test.h"

namespace {

using fonttest::ReferenceFace;

// FIXED is written fraction first, so {0, 1} is 1.0 and the four entries are eM11, eM12, eM21 and
// eM22: points pass through unchanged.
const MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

struct P {
    double x, y;
};
// Exact comparison is sound here: coordinates are multiples of 1/64 or 1/65536 and their
// midpoints, which a double holds without rounding.
bool operator==(const P& a, const P& b) {
    return a.x == b.x && a.y == b.y;
}
P Mid(P a, P b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

// A segment from the previous end: a line (ctrl unused), a quadratic or a cubic, in pixels.
struct Seg {
    int kind; // 1 line, 2 quadratic, 3 cubic
    P c1, c2, end;
};
using Contour = std::vector<Seg>;

// A FIXED stores its fraction in the low word and its whole part in the high word, so on a
// little-endian machine its four bytes read as one signed 16.16 number. Value 1 with fract 0x4000
// is 0x00014000, and 81920 / 65536 gives 1.25. The memcpy avoids an unaligned read.
double Fixed(const uint8_t* p) {
    int32_t v;
    std::memcpy(&v, p, 4);
    return v / 65536.0;
}

// Reads a native buffer as a generic reader does: implied midpoints between quadratic controls,
// the contour closed by a line when it ends away from its start.
std::vector<std::pair<P, Contour>> ParseNative(const std::vector<uint8_t>& buf, bool* sawCubic = nullptr) {
    std::vector<std::pair<P, Contour>> out;
    size_t off = 0;
    while (off + 16 <= buf.size()) {
        uint32_t cb, type;
        std::memcpy(&cb, &buf[off], 4);
        std::memcpy(&type, &buf[off + 4], 4);
        EXPECT_EQ(type, uint32_t(TT_POLYGON_TYPE));
        // The smallest polygon allowed is the 16-byte header plus one record holding a single
        // point: 4 bytes of type and count, then 8 bytes of coordinates.
        EXPECT_GE(cb, 16u + 12u);
        EXPECT_LE(off + cb, buf.size());
        // The EXPECT lines above only record a failure and carry on, so this check is what stops
        // the reading. A cb of 0 would leave off where it is and loop for ever, and a cb that is
        // too large would read past the buffer.
        if (cb < 16 || off + cb > buf.size()) break;
        P start{Fixed(&buf[off + 8]), Fixed(&buf[off + 12])};
        Contour contour;
        P cur = start;
        size_t r = off + 16;
        while (r + 4 <= off + cb) {
            uint16_t wType, cpfx;
            std::memcpy(&wType, &buf[r], 2);
            std::memcpy(&cpfx, &buf[r + 2], 2);
            std::vector<P> pts;
            for (int i = 0; i < cpfx; ++i)
                pts.push_back({Fixed(&buf[r + 4 + 8 * i]), Fixed(&buf[r + 8 + 8 * i])});
            r += 4 + 8 * size_t(cpfx);
            // A cubic record falls into the quadratic branch below, so its segments mean nothing
            // as geometry; callers that care pass this flag to learn that one occurred.
            if (sawCubic && wType == TT_PRIM_CSPLINE) *sawCubic = true;
            if (wType == TT_PRIM_LINE) {
                for (const P& p : pts)
                    contour.push_back({1, {}, {}, p}), cur = p;
            } else {
                // The last point of a curve record is its end and the others are controls, so n
                // points give n - 1 quadratics. With controls A and B and end E, the result is A
                // ending at the midpoint of A and B, then B ending at E.
                for (size_t i = 0; i + 1 < pts.size(); ++i) {
                    const P end = i + 2 == pts.size() ? pts[i + 1] : Mid(pts[i], pts[i + 1]);
                    contour.push_back({2, pts[i], {}, end});
                    cur = end;
                }
            }
        }
        EXPECT_EQ(r, off + cb) << "records must fill the polygon exactly";
        // Each contour handed back ends on its own start, whether the buffer left the last line
        // implied or not. Normalised needs this, because it treats the segments as a ring.
        if (!(cur == start)) contour.push_back({1, {}, {}, start});
        out.push_back({start, contour});
        off += cb;
    }
    EXPECT_EQ(off, buf.size());
    return out;
}

// FreeType's raw contour points as segments (exact implied midpoints), closed explicitly.
std::vector<std::pair<P, Contour>> FromFreeType(const FT_Outline& o) {
    std::vector<std::pair<P, Contour>> out;
    int first = 0;
    for (int c = 0; c < o.n_contours; ++c) {
        const int last = o.contours[c];
        const int n = last - first + 1;
        if (n < 2) { // a lone point outlines nothing
            first = last + 1;
            continue;
        }
        auto pt = [&](int i) { return P{o.points[i].x / 64.0, o.points[i].y / 64.0}; };
        auto tag = [&](int i) { return FT_CURVE_TAG(o.tags[i]); };
        int s = first;
        // A contour may open with an off-curve point, and a segment can't start there. If s runs
        // past last, no point lies on the curve; the start chosen below is then provisional and is
        // replaced at the end.
        while (s <= last && tag(s) != FT_CURVE_TAG_ON)
            ++s;
        P start = s <= last ? pt(s) : Mid(pt(first), pt(last));
        int begin = s <= last ? s : first;
        Contour contour;
        std::vector<P> offs;
        int kindOfOffs = 0;
        for (int k = 1; k <= n; ++k) {
            const bool closing = k == n && s <= last;
            // The index wraps round the contour. With first 0, three points and begin 1, k = 1, 2,
            // 3 visits points 2, 0 and 1, the last being the start again, which closes the contour
            // explicitly.
            const int i = first + (begin - first + k) % n;
            const P p = closing ? start : pt(i);
            const int t = closing ? FT_CURVE_TAG_ON : tag(i);
            if (t == FT_CURVE_TAG_ON) {
                if (offs.empty())
                    contour.push_back({1, {}, {}, p});
                else if (kindOfOffs == FT_CURVE_TAG_CUBIC)
                    contour.push_back({3, offs[0], offs[1], p});
                else {
                    // A run of conic controls has an unstored on-curve point halfway between each
                    // neighbouring pair; only the last quadratic of the run ends at the real point
                    // p.
                    for (size_t j = 0; j < offs.size(); ++j)
                        contour.push_back(
                            {2, offs[j], {}, j + 1 == offs.size() ? p : Mid(offs[j], offs[j + 1])});
                }
                offs.clear();
            } else {
                offs.push_back(p);
                kindOfOffs = t;
            }
        }
        // The walk above found no on-curve point and so emitted nothing. Here each control yields
        // one quadratic ending halfway to the next control, and the contour starts halfway between
        // the last control and the first.
        if (s > last) { // all points off the curve
            offs.clear();
            for (int k = 0; k < n; ++k)
                offs.push_back(pt(first + k));
            contour.clear();
            for (int j = 0; j < n; ++j)
                contour.push_back({2, offs[j], {}, Mid(offs[j], offs[(j + 1) % n])});
            start = Mid(offs[n - 1], offs[0]);
        }
        out.push_back({start, contour});
        first = last + 1;
    }
    return out;
}

// Drops zero-length lines and rotates the contour to begin after the given point.
Contour Normalised(const std::pair<P, Contour>& c, P from) {
    Contour segs;
    P cur = c.first;
    for (const Seg& s : c.second) {
        if (!(s.kind == 1 && s.end == cur)) segs.push_back(s);
        cur = s.end;
    }
    for (size_t k = 0; k < segs.size(); ++k) {
        // The segment before k ends where k begins; for k = 0 that is the last one, since the
        // contour is closed. The loop isn't entered for an empty contour, so the modulo never
        // divides by zero.
        const P prev = segs[(k + segs.size() - 1) % segs.size()].end;
        if (prev == from) {
            std::rotate(segs.begin(), segs.begin() + long(k), segs.end());
            break;
        }
    }
    return segs;
}

// Makes the usual pair of calls, one with no buffer to learn the size and one to fill it, and
// expects both to report the same size. An empty result stands for a failed call as well as a
// blank glyph; only the failure is recorded by the EXPECT.
std::vector<uint8_t> Native(const gdi::FontInstance& font, UINT code, UINT format = GGO_NATIVE,
                            const MAT2* mat = &kIdentity) {
    GLYPHMETRICS gm{};
    const DWORD size = gdi::GetFontGlyphOutline(font, code, format, &gm, 0, nullptr, mat);
    EXPECT_NE(size, GDI_ERROR);
    if (size == GDI_ERROR || size == 0) return {};
    std::vector<uint8_t> buf(size, 0xCC);
    EXPECT_EQ(gdi::GetFontGlyphOutline(font, code, format, &gm, size, buf.data(), mat), size);
    return buf;
}

// Point for point: every line and quadratic of FreeType's outline, in the same order.
void ExpectSameQuadraticOutline(const std::vector<uint8_t>& native, const FT_Outline& ref) {
    const auto ours = ParseNative(native);
    const auto theirs = FromFreeType(ref);
    ASSERT_EQ(ours.size(), theirs.size());
    for (size_t c = 0; c < ours.size(); ++c) {
        const Contour a = Normalised(ours[c], theirs[c].first);
        const Contour b = Normalised(theirs[c], theirs[c].first);
        ASSERT_EQ(a.size(), b.size()) << "contour " << c;
        for (size_t k = 0; k < a.size(); ++k) {
            EXPECT_EQ(a[k].kind, b[k].kind) << "contour " << c << " segment " << k;
            EXPECT_TRUE(a[k].end == b[k].end) << "contour " << c << " segment " << k;
            if (a[k].kind == 2) {
                EXPECT_TRUE(a[k].c1 == b[k].c1) << "contour " << c << " segment " << k;
            }
        }
    }
}

TEST(GlyphOutline, NativeLatinLettersMatchFreeTypePointForPoint) {
    ReferenceFace ref(fonttest::kDejaVuSans, 0);
    ASSERT_TRUE(ref.ok());
    auto font = gdi::CreateFontInstance(fonttest::MakeLogFont("DejaVu Sans", 512));
    ASSERT_TRUE(font);
    ref.SetPpem(ref.PpemFor(512));
    for (char ch : std::string("AgQ@&8ou")) {
        SCOPED_TRACE(std::string(1, ch));
        const auto native = Native(*font, BYTE(ch));
        // Load returns the outline in the face's single glyph slot, which the next Load
        // overwrites, so it is compared at once and not kept.
        ExpectSameQuadraticOutline(native, ref.Load(ref.Glyph(char32_t(ch))));
    }
}

TEST(GlyphOutline, NativeChineseCharacterFromGbkCodeMatchesFreeType) {
    ReferenceFace ref(fonttest::kWqyMicroHei, 0);
    ASSERT_TRUE(ref.ok());
    // The charset selects how the character code is read: in this test the two-byte code is passed
    // with its lead byte in the high half, as in 0xB0A1.
    auto font = gdi::CreateFontInstance(fonttest::MakeLogFont("WenQuanYi Micro Hei", 512, GB2312_CHARSET));
    ASSERT_TRUE(font);
    ref.SetPpem(ref.PpemFor(512));
    // GBK B0A1 is U+554A, D6D0 is U+4E2D.
    for (auto [code, unicode] : {std::pair{0xB0A1u, 0x554Au}, std::pair{0xD6D0u, 0x4E2Du}}) {
        SCOPED_TRACE(code);
        const auto native = Native(*font, code);
        // Native gives an empty buffer for a failure and for a blank glyph, so both are ruled out
        // before the outlines are compared.
        ASSERT_FALSE(native.empty());
        ExpectSameQuadraticOutline(native, ref.Load(ref.Glyph(unicode)));
    }
}

TEST(GlyphOutline, GlyphIndexFormatReadsTheGlyphItself) {
    ReferenceFace ref(fonttest::kDejaVuSans, 0);
    auto font = gdi::CreateFontInstance(fonttest::MakeLogFont("DejaVu Sans", 512));
    ASSERT_TRUE(font && ref.ok());
    const FT_UInt g = ref.Glyph(U'g');
    // The same glyph reached by index and by character must give identical bytes, not just the
    // same shape. The index comes from the reference face, so this also relies on both sides
    // numbering glyphs alike.
    EXPECT_EQ(Native(*font, g, GGO_NATIVE | GGO_GLYPH_INDEX), Native(*font, 'g'));
    GLYPHMETRICS gm{};
    EXPECT_EQ(
        gdi::GetFontGlyphOutline(*font, 0x7FFFFFu, GGO_NATIVE | GGO_GLYPH_INDEX, &gm, 0, nullptr, &kIdentity),
        GDI_ERROR);
}

// Distance from a point to a cubic, by dense sampling refined around the best sample.
double DistanceToCubic(P p, P p0, P c1, P c2, P p3) {
    auto at = [&](double t) {
        const double u = 1 - t;
        return P{u * u * u * p0.x + 3 * u * u * t * c1.x + 3 * u * t * t * c2.x + t * t * t * p3.x,
                 u * u * u * p0.y + 3 * u * u * t * c1.y + 3 * u * t * t * c2.y + t * t * t * p3.y};
    };
    auto dist = [&](double t) {
        const P q = at(t);
        return std::hypot(q.x - p.x, q.y - p.y);
    };
    double bestT = 0, best = dist(0);
    for (int i = 1; i <= 400; ++i)
        if (double d = dist(i / 400.0); d < best) best = d, bestT = i / 400.0;
    // The bracket reaches one sample step to each side of the best sample and is clamped to the
    // curve's range, so a best sample at t = 0 searches only 0 to 1/400.
    double lo = std::max(0.0, bestT - 1 / 400.0), hi = std::min(1.0, bestT + 1 / 400.0);
    for (int i = 0; i < 60; ++i) {
        // The outer third next to the farther of the two probes is cut off, which keeps two thirds
        // of the bracket. After 60 rounds the width is about 1e-13 of the parameter range.
        const double m1 = lo + (hi - lo) / 3, m2 = hi - (hi - lo) / 3;
        (dist(m1) < dist(m2) ? hi : lo) = dist(m1) < dist(m2) ? m2 : m1;
    }
    // Taking the smaller value means that the refinement can't make the answer worse than the best
    // plain sample.
    return std::min(best, dist((lo + hi) / 2));
}

// Lines must match FreeType exactly, while each cubic may become any number of quadratics as long
// as they stay close to it and finish on its exact end point. Closeness is measured from the
// quadratics to the cubic.
TEST(GlyphOutline, CubicOutlineBecomesQuadraticsWithinOneSixtyFourthPixel) {
    ASSERT_TRUE(fonttest::FileExists(fonttest::kNimbusSans)) << "the CFF test font needs fonts-urw-base35";
    ReferenceFace ref(fonttest::kNimbusSans, 0);
    ASSERT_TRUE(ref.ok());
    auto font = gdi::CreateFontInstance(fonttest::MakeLogFont("Nimbus Sans", 512));
    ASSERT_TRUE(font);
    ref.SetPpem(ref.PpemFor(512));
    for (char ch : std::string("SgO&")) {
        SCOPED_TRACE(std::string(1, ch));
        bool sawCubic = false;
        const auto native = Native(*font, BYTE(ch));
        const auto ours = ParseNative(native, &sawCubic);
        EXPECT_FALSE(sawCubic);
        const auto theirs = FromFreeType(ref.Load(ref.Glyph(char32_t(ch))));
        ASSERT_EQ(ours.size(), theirs.size());
        int cubics = 0;
        for (size_t c = 0; c < ours.size(); ++c) {
            const Contour a = Normalised(ours[c], theirs[c].first);
            const Contour b = Normalised(theirs[c], theirs[c].first);
            // k walks our segments while the loop walks FreeType's. Both contours had their
            // zero-length lines removed by Normalised; a leftover one would put the two out of
            // step.
            size_t k = 0;
            P cur = theirs[c].first;
            for (const Seg& s : b) {
                ASSERT_LT(k, a.size());
                if (s.kind != 3) {
                    EXPECT_EQ(a[k].kind, s.kind);
                    EXPECT_TRUE(a[k].end == s.end);
                    ++k;
                } else {
                    // Quadratics up to the cubic's end, each sampled against the cubic.
                    ++cubics;
                    P qStart = cur;
                    // The number of quadratics per cubic isn't fixed, so the run ends at the first
                    // one whose end equals the cubic's end. The size assertion stops the loop if
                    // none does.
                    for (;; ++k) {
                        ASSERT_LT(k, a.size());
                        ASSERT_EQ(a[k].kind, 2);
                        // Tests 17 points along each quadratic, both ends included, against the
                        // whole cubic and not against the same parameter value, since the two
                        // curves run at different speeds.
                        for (int i = 0; i <= 16; ++i) {
                            const double t = i / 16.0, u = 1 - t;
                            const P q{u * u * qStart.x + 2 * u * t * a[k].c1.x + t * t * a[k].end.x,
                                      u * u * qStart.y + 2 * u * t * a[k].c1.y + t * t * a[k].end.y};
                            EXPECT_LE(DistanceToCubic(q, cur, s.c1, s.c2, s.end), 1.0 / 64);
                        }
                        qStart = a[k].end;
                        if (a[k].end == s.end) break;
                    }
                    ++k;
                }
                cur = s.end;
            }
            // Segments left over on our side would have been matched with nothing.
            EXPECT_EQ(k, a.size());
        }
        // Without this the test could pass on a font whose outlines hold no cubics at all.
        EXPECT_GT(cubics, 0);
    }
}

TEST(GlyphOutline, SizeQueryTooSmallBufferAndBlankGlyph) {
    auto font = gdi::CreateFontInstance(fonttest::MakeLogFont("DejaVu Sans", 512));
    ASSERT_TRUE(font);
    GLYPHMETRICS gm{};
    const DWORD need = gdi::GetFontGlyphOutline(*font, 'A', GGO_NATIVE, &gm, 0, nullptr, &kIdentity);
    ASSERT_NE(need, GDI_ERROR);
    ASSERT_GT(need, 16u);
    // Eight spare bytes with a known fill make it possible to see a write beyond the reported
    // size.
    std::vector<uint8_t> buf(need + 8, 0xEE);
    // A buffer given with size 0 is a size query and is left alone.
    EXPECT_EQ(gdi::GetFontGlyphOutline(*font, 'A', GGO_NATIVE, &gm, 0, buf.data(), &kIdentity), need);
    EXPECT_EQ(buf[0], 0xEE);
    // One byte too few must fail as a whole: no partial outline is written, which the unchanged
    // first byte shows.
    EXPECT_EQ(gdi::GetFontGlyphOutline(*font, 'A', GGO_NATIVE, &gm, need - 1, buf.data(), &kIdentity),
              GDI_ERROR);
    EXPECT_EQ(buf[0], 0xEE);
    // A larger buffer is accepted, and the result is the size of the outline, not of the buffer.
    EXPECT_EQ(gdi::GetFontGlyphOutline(*font, 'A', GGO_NATIVE, &gm, need + 8, buf.data(), &kIdentity), need);
    EXPECT_EQ(buf[need], 0xEE) << "nothing written past the outline";

    // The blank: no outline, but metrics with its advance.
    const DWORD space = gdi::GetFontGlyphOutline(*font, ' ', GGO_NATIVE, &gm, 0, nullptr, &kIdentity);
    // Zero means there is nothing to draw and differs from GDI_ERROR, so a caller must not treat
    // it as a failure.
    EXPECT_EQ(space, 0u);
    EXPECT_EQ(gdi::GetFontGlyphOutline(*font, ' ', GGO_BITMAP, &gm, 0, nullptr, &kIdentity), 0u);
    int width = 0;
    ASSERT_TRUE(gdi::GetFontCharWidths(*font, ' ', ' ', &width));
    // gm was last filled by the bitmap query above, so a blank glyph has to report its advance
    // even when the call returns 0 bytes.
    EXPECT_EQ(gm.gmCellIncX, width);
    EXPECT_GT(width, 0);

    // Failures.
    EXPECT_EQ(gdi::GetFontGlyphOutline(*font, 'A', GGO_NATIVE, nullptr, 0, nullptr, &kIdentity), GDI_ERROR);
    EXPECT_EQ(gdi::GetFontGlyphOutline(*font, 'A', GGO_BEZIER, &gm, 0, nullptr, &kIdentity), GDI_ERROR);
}

TEST(GlyphOutline, MetricsAndBitmapSizesFollowTheBlackBox) {
    ReferenceFace ref(fonttest::kDejaVuSans, 0);
    auto font = gdi::CreateFontInstance(fonttest::MakeLogFont("DejaVu Sans", 100));
    ASSERT_TRUE(font && ref.ok());
    ref.SetPpem(ref.PpemFor(100));
    for (char ch : std::string("Ajl.")) {
        SCOPED_TRACE(std::string(1, ch));
        const FT_UInt g = ref.Glyph(char32_t(ch));
        const int advance = ref.Advance(g);
        const FT_BBox b = [&] {
            FT_BBox box;
            FT_Outline_Get_BBox(const_cast<FT_Outline*>(&ref.Load(g)), &box);
            return box;
        }();
        // The box grows outwards to whole pixels. An outline from 70 to 600 units spans 1.09 to
        // 9.375 pixels, so x0 is 1, x1 is 10 and the black box is 9 wide.
        const int x0 = int(std::floor(b.xMin / 64.0)), x1 = int(std::ceil(b.xMax / 64.0));
        const int y0 = int(std::floor(b.yMin / 64.0)), y1 = int(std::ceil(b.yMax / 64.0));

        GLYPHMETRICS gm{};
        EXPECT_NE(gdi::GetFontGlyphOutline(*font, BYTE(ch), GGO_METRICS, &gm, 0, nullptr, &kIdentity),
                  GDI_ERROR);
        EXPECT_EQ(gm.gmCellIncX, advance);
        EXPECT_EQ(gm.gmCellIncY, 0);
        EXPECT_EQ(int(gm.gmBlackBoxX), x1 - x0);
        EXPECT_EQ(int(gm.gmBlackBoxY), y1 - y0);
        EXPECT_EQ(gm.gmptGlyphOrigin.x, x0);
        // The origin is the upper left corner of the box with y pointing up, hence the top edge y1
        // and not y0.
        EXPECT_EQ(gm.gmptGlyphOrigin.y, y1);

        // One bit per pixel, rows padded to four bytes.
        const DWORD bytes =
            gdi::GetFontGlyphOutline(*font, BYTE(ch), GGO_BITMAP, &gm, 0, nullptr, &kIdentity);
        // The width is rounded up to whole 32-bit words: 33 pixels need (33 + 31) / 32 * 4 = 8
        // bytes a row. The integer division has to come before the multiplication.
        EXPECT_EQ(bytes, (gm.gmBlackBoxX + 31) / 32 * 4 * gm.gmBlackBoxY);
        std::vector<uint8_t> bits(bytes);
        ASSERT_EQ(gdi::GetFontGlyphOutline(*font, BYTE(ch), GGO_BITMAP, &gm, bytes, bits.data(), &kIdentity),
                  bytes);
        // Top-down rows, the same pixels as FreeType's own monochrome rendering of that box.
        const int pitch = int(gm.gmBlackBoxX + 31) / 32 * 4;
        std::vector<uint8_t> expected(bytes, 0);
        FT_Outline outline = ref.face()->glyph->outline;
        ref.Load(g);
        outline = ref.face()->glyph->outline;
        // Moves the lower left corner of the box to the bitmap's origin. The copied FT_Outline
        // still points at the slot's own points, so this shifts the loaded glyph too, and it has
        // to be loaded again before any other use.
        FT_Outline_Translate(&outline, -x0 * 64, -y0 * 64);
        FT_Bitmap bm{};
        bm.rows = gm.gmBlackBoxY;
        bm.width = gm.gmBlackBoxX;
        // In FreeType a positive pitch means that the first row in memory is the top one, which is
        // the order expected of the engine's bitmap.
        bm.pitch = pitch;
        bm.buffer = expected.data();
        bm.pixel_mode = FT_PIXEL_MODE_MONO;
        bm.num_grays = 2;
        ASSERT_EQ(FT_Outline_Get_Bitmap(ref.library(), &outline, &bm), 0);
        EXPECT_EQ(bits, expected);
        // Two empty bitmaps would also be equal, so at least one byte must have a pixel set.
        EXPECT_NE(std::count(bits.begin(), bits.end(), 0), long(bits.size()));
    }
}

TEST(GlyphOutline, MatrixTransformsPointsAndAdvance) {
    auto font = gdi::CreateFontInstance(fonttest::MakeLogFont("DejaVu Sans", 512));
    ASSERT_TRUE(font);
    // A quarter turn counterclockwise: (x, y) -> (-y, x).
    const MAT2 turn{{0, 0}, {0, 1}, {0, -1}, {0, 0}};
    const auto plain = ParseNative(Native(*font, 'L'));
    const auto turned = ParseNative(Native(*font, 'L', GGO_NATIVE, &turn));
    ASSERT_EQ(plain.size(), turned.size());
    for (size_t c = 0; c < plain.size(); ++c) {
        ASSERT_EQ(plain[c].second.size(), turned[c].second.size());
        for (size_t k = 0; k < plain[c].second.size(); ++k) {
            // Comparing only segment ends covers the start as well, because ParseNative closes
            // each contour on its start. No rotation is needed, as both outlines are expected to
            // list their points in the same order.
            const P a = plain[c].second[k].end, b = turned[c].second[k].end;
            EXPECT_NEAR(b.x, -a.y, 1.0 / 65536);
            EXPECT_NEAR(b.y, a.x, 1.0 / 65536);
        }
    }
    GLYPHMETRICS gm{}, gmTurned{};
    gdi::GetFontGlyphOutline(*font, 'L', GGO_METRICS, &gm, 0, nullptr, &kIdentity);
    gdi::GetFontGlyphOutline(*font, 'L', GGO_METRICS, &gmTurned, 0, nullptr, &turn);
    // The advance turns like any vector: (w, 0) becomes (0, w). The sides of the black box change
    // places for the same reason.
    EXPECT_EQ(gmTurned.gmCellIncX, 0);
    EXPECT_EQ(gmTurned.gmCellIncY, gm.gmCellIncX);
    EXPECT_EQ(gmTurned.gmBlackBoxX, gm.gmBlackBoxY);
    EXPECT_EQ(gmTurned.gmBlackBoxY, gm.gmBlackBoxX);
}

// Outlines built by hand, in 26.6 units.
struct HandOutline {
    std::vector<FT_Vector> points;
    std::vector<char> tags;
    std::vector<short> contours;
    void Add(std::initializer_list<std::tuple<long, long, char>> pts) {
        for (auto [x, y, t] : pts)
            points.push_back({x, y}), tags.push_back(t);
        contours.push_back(short(points.size() - 1));
    }
    // The result borrows the vectors' storage, so it is valid only while this object lives and
    // until the next Add, which may move the arrays.
    FT_Outline Get() {
        FT_Outline o{};
        o.n_points = short(points.size());
        o.n_contours = short(contours.size());
        o.points = points.data();
        o.tags = tags.data();
        o.contours = contours.data();
        return o;
    }
};
constexpr char kOn = FT_CURVE_TAG_ON, kOff = FT_CURVE_TAG_CONIC, kCubic = FT_CURVE_TAG_CUBIC;

// Polygon byte count, records and their types, read straight from the buffer.
std::vector<std::vector<uint16_t>> RecordTypes(const std::vector<uint8_t>& buf) {
    std::vector<std::vector<uint16_t>> out;
    for (size_t off = 0; off + 16 <= buf.size();) {
        uint32_t cb;
        std::memcpy(&cb, &buf[off], 4);
        std::vector<uint16_t> types;
        for (size_t r = off + 16; r + 4 <= off + cb;) {
            uint16_t type, cpfx;
            std::memcpy(&type, &buf[r], 2);
            std::memcpy(&cpfx, &buf[r + 2], 2);
            types.push_back(type);
            r += 4 + 8 * size_t(cpfx);
        }
        out.push_back(types);
        off += cb;
    }
    return out;
}

TEST(NativeRecords, CurveContoursNeverComeAsASingleCurveRecord) {
    // A reader takes a polygon of one record as start, points, start; every curve contour
    // therefore gets a second record, and the geometry stays that of the outline.
    struct Case {
        const char* what;
        HandOutline outline;
    };
    std::vector<Case> cases(4);
    cases[0].what = "all points off the curve";
    // The curve starts at an implied point. FromFreeType puts it halfway between the last control
    // (0, 0) and the first (0, 10), at (0, 5) in pixels.
    cases[0].outline.Add({{0, 640, kOff}, {640, 640, kOff}, {640, 0, kOff}, {0, 0, kOff}});
    cases[1].what = "one point on the curve";
    cases[1].outline.Add({{0, 0, kOn}, {0, 640, kOff}, {640, 640, kOff}, {640, 0, kOff}});
    cases[2].what = "a curve and a closing line";
    cases[2].outline.Add({{0, 0, kOn}, {320, 640, kOff}, {640, 0, kOn}});
    cases[3].what = "a cubic back to the start";
    cases[3].outline.Add({{0, 0, kOn}, {0, 640, kCubic}, {640, 640, kCubic}});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FT_Outline o = c.outline.Get();
        const auto buf = gdi::fontoutline::EncodeNative(o);
        const auto types = RecordTypes(buf);
        ASSERT_EQ(types.size(), 1u);
        EXPECT_GE(types[0].size(), 2u);
        // FromFreeType keeps a cubic as one segment of kind 3, which ParseNative never produces,
        // so for this case only the record count is checked.
        if (std::string(c.what).find("cubic") != std::string::npos) continue;
        const auto ours = ParseNative(buf);
        const auto theirs = FromFreeType(o);
        const Contour a = Normalised(ours[0], theirs[0].first), b = Normalised(theirs[0], theirs[0].first);
        // Splitting a run at an implied midpoint leaves the curve as it was.
        ASSERT_EQ(a.size(), b.size());
        for (size_t k = 0; k < a.size(); ++k) {
            EXPECT_EQ(a[k].kind, b[k].kind);
            // Lines leave c1 at zero on both sides, so the control can be compared without looking
            // at the kind.
            EXPECT_TRUE(a[k].end == b[k].end && a[k].c1 == b[k].c1) << k;
        }
    }
}

TEST(NativeRecords, ClosingLineStaysImplicitAndPointContoursAreDropped) {
    HandOutline h;
    h.Add({{0, 0, kOn}, {640, 0, kOn}, {640, 640, kOn}});                    // a triangle: one line record
    h.Add({{64, 64, kOn}});                                                  // a single point
    h.Add({{0, 0, kOn}, {320, 640, kOff}, {640, 0, kOn}, {640, -640, kOn}}); // curve, then lines
    const FT_Outline o = h.Get();
    const auto buf = gdi::fontoutline::EncodeNative(o);
    const auto types = RecordTypes(buf);
    // Three contours went in, but the single point encloses nothing and gets no polygon of its
    // own, not even an empty one.
    ASSERT_EQ(types.size(), 2u);
    EXPECT_EQ(types[0], (std::vector<uint16_t>{TT_PRIM_LINE}));
    EXPECT_EQ(types[1], (std::vector<uint16_t>{TT_PRIM_QSPLINE, TT_PRIM_LINE}));
    // The triangle: start (0, 0), then (10, 0) and (10, 10) pixels; the line home is implied.
    uint16_t cpfx;
    // The header takes bytes 0 to 15 and the record type 16 and 17, so the count is at 18 and the
    // points begin at 20. Offset 20 is the first point's x and 32 is the second point's y.
    std::memcpy(&cpfx, &buf[18], 2);
    EXPECT_EQ(cpfx, 2);
    EXPECT_EQ(Fixed(&buf[20]), 10.0);
    EXPECT_EQ(Fixed(&buf[32]), 10.0);
    // A FIXED value keeps its fraction: 26.6 value 80 is 1.25 pixels, fract 0x4000.
    HandOutline f;
    f.Add({{80, -80, kOn}, {160, 0, kOn}, {0, 160, kOn}});
    const auto fb = gdi::fontoutline::EncodeNative(f.Get());
    FIXED x, y;
    std::memcpy(&x, &fb[8], 4);
    std::memcpy(&y, &fb[12], 4);
    EXPECT_EQ(x.value, 1);
    EXPECT_EQ(x.fract, 0x4000);
    // The whole part is rounded down and the fraction is always added: -80 / 64 is -1.25, stored
    // as -2 + 0.75, and 0.75 is 0xC000 / 65536.
    EXPECT_EQ(y.value, -2);
    EXPECT_EQ(y.fract, 0xC000);
}

} // namespace
