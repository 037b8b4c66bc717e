#include "moredialogs/knifedraw.h"

#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/ctltypes.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr COLORREF kGrey = RGB(192, 192, 192);

// A memory DC of w x h pixels filled with grey, as a dialog's owner-drawn control would be.
struct Canvas {
    CDC dc;
    CBitmap bitmap;
    int w, h;
    Canvas(int width, int height) : w(width), h(height) {
        EXPECT_TRUE(dc.CreateCompatibleDC(nullptr));
        EXPECT_TRUE(bitmap.CreateBitmap(w, h, 1, 32, nullptr));
        dc.SelectObject(&bitmap);
        dc.FillSolidRect(0, 0, w, h, kGrey);
    }
    DRAWITEMSTRUCT Item(const RECT& r) {
        DRAWITEMSTRUCT dis{};
        dis.CtlType = ODT_STATIC;
        dis.hDC = dc.GetSafeHdc();
        dis.rcItem = r;
        return dis;
    }
    int Differing(const Canvas& o) const {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += dc.GetPixel(x, y) != o.dc.GetPixel(x, y);
        return n;
    }
    // The smallest rectangle holding every pixel of that colour (empty when there is none).
    CRect Box(COLORREF c) const {
        CRect box(w, h, -1, -1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (dc.GetPixel(x, y) == c) {
                    box.left = std::min<int>(box.left, x), box.top = std::min<int>(box.top, y);
                    box.right = std::max<int>(box.right, x + 1),
                    box.bottom = std::max<int>(box.bottom, y + 1);
                }
        return box.right < 0 ? CRect() : box;
    }
};

// Plain drawing calls for the hand-worked pictures.
struct Hand {
    CDC& dc;
    std::unique_ptr<CPen> pen;
    int ox = 0, oy = 0; // where the item lies in the DC
    void Pen(int width, COLORREF c) {
        auto next = std::make_unique<CPen>(PS_SOLID, width, c);
        dc.SelectObject(next.get());
        pen = std::move(next);
    }
    void Line(int x1, int y1, int x2, int y2) {
        dc.MoveTo(ox + x1, oy + y1);
        dc.LineTo(ox + x2, oy + y2);
    }
    void Poly(std::initializer_list<POINT> p) {
        std::vector<POINT> q(p);
        for (POINT& pt : q)
            pt.x += ox, pt.y += oy;
        dc.Polyline(q.data(), int(q.size()));
    }
    void Text(int x, int y, const char* s) { dc.TextOut(ox + x, oy + y, s, int(std::strlen(s))); }
    // The edge lines and the white clearing rectangle of a w x h item.
    void Edges(int w, int h) {
        Pen(3, kWhite);
        Line(0, h, 0, 0);
        dc.LineTo(ox + w, oy);
        Pen(1, kBlack);
        Line(w - 1, 0, w - 1, h - 1);
        dc.LineTo(ox, oy + h - 1);
    }
    void Cleared(int w, int h) {
        Edges(w, h);
        dc.SetBkMode(TRANSPARENT);
        Pen(3, kWhite);
        dc.SelectStockObject(WHITE_BRUSH);
        dc.Rectangle(0, 0, w, h);
    }
};

struct ShapeCase {
    const char* name;
    int kind;
    double w1, aorh1, w2, h2;
    std::function<void(Hand&)> draw; // profile and dimensions, after the clearing
    CRect red;                       // box of the red profile pixels
};

// Item 120 x 150 for every case; coordinates worked out from the scale rule.
TEST(KnifeDrawing, ProfilesMatchDrawingsAtHandWorkedCoordinates) {
    const ShapeCase cases[] = {
        // s = 2/3 min(120/2, 150/10) = 10; ox = (120 - 20)/2 = 50, oy = (150 - 100)/2 = 25.
        {"straight W1 2 H1 10", 2, 2, 10, 0, 0,
         [](Hand& h) {
             h.Pen(1, kRed);
             h.Poly({{50, 25}, {70, 25}, {70, 125}, {50, 125}, {50, 25}});
             h.Pen(1, kBlue);
             h.Line(50, 25, 50, 16), h.Line(70, 25, 70, 16), h.Line(50, 20, 54, 20), h.Line(66, 20, 70, 20);
             h.Text(56, 16, "W1");
             h.Line(70, 25, 79, 25), h.Line(70, 125, 79, 125), h.Line(74, 25, 74, 71),
                 h.Line(74, 79, 74, 125);
             h.Text(70, 71, "H1");
         },
         CRect(50, 25, 71, 126)},
        // Hm = 6 / tan(45 k) / 2 = 3.0000000024 (k = 0.0174532925); s = 2/3 min(20, 50) = 13.33;
        // ox = 20; oy = trunc((150 - 40.00000003) / 2) = 54; L = 100, Y = 94, M = 60, Q = 74,
        // angle radius (94 - 54) / 4 = 10.
        {"cone A 45 W1 6", 0, 6, 45, 0, 0,
         [](Hand& h) {
             h.Pen(1, kRed);
             h.Poly({{20, 54}, {100, 54}, {60, 94}, {20, 54}});
             h.Pen(1, kBlue);
             h.Line(20, 54, 20, 45), h.Line(100, 54, 100, 45), h.Line(20, 49, 54, 49),
                 h.Line(66, 49, 100, 49);
             h.Text(56, 45, "W1");
             h.Line(100, 54, 109, 54), h.Line(100, 94, 109, 94), h.Line(104, 54, 104, 70),
                 h.Line(104, 78, 104, 94);
             h.Text(100, 70, "H1");
             h.Line(60, 94, 60, 74);
             h.dc.Arc(50, 84, 70, 104, 60, 84, 20, 54);
             h.Text(50, 75, "A");
         },
         CRect(21, 54, 100, 94)}, // the ticks and the axis cover three corners
        // Ball: W1 = W2 = 4, H1 = 2, H2 = 6, R = 16 / 16 + 1 = 2; Wm 4, Hm 8, s = 12.5, ox 35, oy 25;
        // the W2 ends at (35, 100) and (85, 100); the circle's box (35, 75) - (85, 125).
        {"ball W 4 H1 2 H2 6", 3, 4, 2, 4, 6,
         [](Hand& h) {
             h.Pen(1, kRed);
             h.Poly({{35, 100}, {85, 100}, {85, 25}, {35, 25}, {35, 100}});
             h.dc.Arc(35, 75, 85, 125, 35, 100, 85, 100);
             h.Pen(1, kBlue);
             h.Line(35, 25, 35, 16), h.Line(85, 25, 85, 16), h.Line(35, 20, 54, 20), h.Line(66, 20, 85, 20);
             h.Text(56, 16, "W1");
             h.Line(35, 100, 35, 91), h.Line(85, 100, 85, 91), h.Line(35, 95, 54, 95), h.Line(66, 95, 85, 95);
             h.Text(56, 91, "W2");
             h.Line(85, 25, 94, 25), h.Line(85, 100, 94, 100), h.Line(60, 125, 94, 125);
             h.Line(90, 25, 90, 57), h.Line(90, 67, 90, 100);
             h.Text(85, 57, "H2");
             h.Line(90, 100, 90, 107), h.Line(90, 117, 90, 125);
             h.Text(85, 107, "H1");
         },
         CRect(35, 25, 86, 126)},
        // A round tip of no height is drawn straight (its circle would be infinite): Wm 4, Hm 6,
        // s = 2/3 min(30, 25) = 16.67, ox = trunc(26.67) = 26, oy = 25, L = 92, Y = 125, M = 59; the
        // W2 ends lie on the bottom, at (26, 125) and (92, 125).
        {"round tip of no height", 3, 4, 0, 4, 6,
         [](Hand& h) {
             h.Pen(1, kRed);
             h.Poly({{26, 125}, {92, 125}, {92, 25}, {26, 25}, {26, 125}});
             h.Line(26, 125, 92, 125);
             h.Pen(1, kBlue);
             h.Line(26, 25, 26, 16), h.Line(92, 25, 92, 16), h.Line(26, 20, 53, 20), h.Line(65, 20, 92, 20);
             h.Text(55, 16, "W1");
             h.Line(26, 125, 26, 116), h.Line(92, 125, 92, 116), h.Line(26, 120, 53, 120),
                 h.Line(65, 120, 92, 120);
             h.Text(55, 116, "W2");
             h.Line(92, 25, 101, 25), h.Line(92, 125, 101, 125), h.Line(59, 125, 101, 125);
             h.Line(97, 25, 97, 70), h.Line(97, 80, 97, 125);
             h.Text(92, 70, "H2");
             h.Line(97, 125, 97, 120), h.Line(97, 130, 97, 125);
             h.Text(92, 120, "H1");
         },
         CRect(-1, -1, -1, -1)},
        // No size: only the cleared item.
        {"cone of angle 0", 0, 6, 0, 0, 0, [](Hand&) {}, CRect()},
        {"straight of width 0", 2, 0, 10, 0, 0, [](Hand&) {}, CRect()},
    };
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Canvas drawn(120, 150), hand(120, 150);
        DRAWITEMSTRUCT dis = drawn.Item(CRect(0, 0, 120, 150));
        DrawKnifeShape(&dis, c.kind, c.w1, c.aorh1, c.w2, c.h2);
        Hand h{hand.dc, nullptr};
        h.Cleared(120, 150);
        c.draw(h);
        EXPECT_EQ(drawn.Differing(hand), 0);
        if (c.red.left < 0) continue; // the dimensions cover the profile's edges
        CRect red = drawn.Box(kRed);
        if (c.kind == 3) red.bottom = c.red.bottom; // the arc's lowest pixel is the circle's
        EXPECT_EQ(red, c.red) << red.left << " " << red.top << " " << red.right << " " << red.bottom;
    }
}

TEST(KnifeDrawing, TheStraightCutterFillsTwoThirdsOfTheItemHeightCentred) {
    for (auto [w, h] : {std::pair{120, 150}, std::pair{60, 300}, std::pair{300, 90}}) {
        Canvas drawn(w, h);
        DRAWITEMSTRUCT dis = drawn.Item(CRect(0, 0, w, h));
        DrawKnifeShape(&dis, 2, 2, 10, 0, 0);
        const CRect red = drawn.Box(kRed);
        // The profile is five times as tall as wide; the height limits it unless the item is narrow.
        const double s = std::min(w / 2.0, h / 10.0) * 2 / 3;
        EXPECT_NEAR(red.Height() - 1, 10 * s, 1) << w << "x" << h;
        EXPECT_NEAR(red.Width() - 1, 2 * s, 1) << w << "x" << h;
        EXPECT_LE(std::abs(red.left + red.right - w), 2) << w << "x" << h;
        EXPECT_LE(std::abs(red.top + red.bottom - h), 2) << w << "x" << h;
    }
}

TEST(KnifeDrawing, FrameSamplesMatchDrawingsAtHandWorkedCoordinates) {
    const int w = 100, h = 60;
    struct Case {
        int type;
        std::function<void(Hand&)> draw;
    } cases[] = {
        {4,
         [](Hand& h) {
             h.Poly({{-3, -3}, {102, -3}, {102, 62}, {-3, 62}, {-3, -3}}),
                 h.Poly({{2, 2}, {97, 2}, {97, 57}, {2, 57}, {2, 2}});
         }},
        {5,
         [](Hand& h) {
             for (int d = -3; 100 - 2 * d > 1 && 60 - 2 * d > 1; d += 2) // the grown frame, then inward
                 h.Poly({{d, d}, {99 - d, d}, {99 - d, 59 - d}, {d, 59 - d}, {d, d}});
         }},
        {6,
         [](Hand& h) {
             h.Poly({{7, 7}, {92, 7}, {92, 52}, {7, 52}, {7, 7}});
             h.Line(7, 7, 2, 2), h.Line(92, 7, 97, 2), h.Line(92, 52, 97, 57), h.Line(7, 52, 2, 57);
         }},
        {7, [](Hand&) {}},
        {-1, [](Hand&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The item sits inside a larger surface: nothing may be drawn outside it.
        Canvas drawn(w + 20, h + 20), hand(w + 20, h + 20);
        DRAWITEMSTRUCT dis = drawn.Item(CRect(10, 10, 10 + w, 10 + h));
        DrawGraveSample(&dis, c.type);
        const int saved = hand.dc.SaveDC();
        hand.dc.IntersectClipRect(10, 10, 10 + w, 10 + h);
        Hand hd{hand.dc, nullptr, 10, 10};
        hd.Edges(w, h);
        hd.Pen(1, kBlack);
        hand.dc.SelectStockObject(WHITE_BRUSH);
        hand.dc.Rectangle(12, 12, 108, 68);
        hd.Pen(1, kRed);
        c.draw(hd);
        hand.dc.RestoreDC(saved);
        EXPECT_EQ(drawn.Differing(hand), 0);
        for (int x = 0; x < w + 20; ++x)
            for (int y : {0, 1, 8, 9, h + 10, h + 11, h + 19}) {
                const bool inside = x >= 10 && x < 10 + w && y >= 10 && y < 10 + h;
                if (!inside) {
                    EXPECT_EQ(drawn.dc.GetPixel(x, y), kGrey) << x << "," << y;
                }
            }
    }
}

TEST(KnifeDrawing, FillSamplesAreScanLinesFourPixelsApartInTheFrame) {
    for (int type : {0, 1, 2, 3}) {
        SCOPED_TRACE(type);
        Canvas drawn(100, 60);
        DRAWITEMSTRUCT dis = drawn.Item(CRect(0, 0, 100, 60));
        DrawGraveSample(&dis, type);
        const CRect red = drawn.Box(kRed);
        EXPECT_FALSE(red.IsRectEmpty());
        EXPECT_GE(red.left, 2);
        EXPECT_GE(red.top, 2);
        EXPECT_LE(red.right, 98);
        EXPECT_LE(red.bottom, 58);
        if (type > 1) continue;
        // Ordered runs join neighbouring lines at the frame's sides, so look away from them.
        std::set<int> lines;
        for (int a = 4; a < (type == 0 ? 56 : 96); ++a) {
            int n = 0;
            for (int b = 10; b < (type == 0 ? 90 : 50); ++b)
                n += drawn.dc.GetPixel(type == 0 ? b : a, type == 0 ? a : b) == kRed;
            if (n > 0) {
                EXPECT_EQ(n, type == 0 ? 80 : 40) << a; // a whole scan line
                lines.insert(a);
            }
        }
        ASSERT_GE(lines.size(), 5u);
        for (auto it = std::next(lines.begin()); it != lines.end(); ++it)
            EXPECT_EQ(*it - *std::prev(it), 4);
    }
}

} // namespace
