// Painting: update regions, WM_PAINT, paint and client DCs on the window's surface.
#include <QImage>

#include "platform/ui/paint.h"
#include "platform/ui/tests/testwnd.h"

using uitest::FnWnd;

namespace {

constexpr QRgb kWhite = 0xFFFFFFFFu;
constexpr QRgb kBlack = 0xFF000000u;

// A window that paints nothing itself and records its paint structures.
struct PaintProbe {
    // Tests drive the window through wnd; its handler below captures this, so the probe must stay
    // where it was built.
    FnWnd wnd;
    int paints = 0;
    PAINTSTRUCT last{};
    PaintProbe() {
        wnd.SetHandler([this](UINT msg, WPARAM, LPARAM, LRESULT& r) {
            // False leaves a message to default processing, so WM_PAINT alone is taken over here.
            if (msg != WM_PAINT) return false;
            ++paints;
            // The constructor begins the paint and validates the update region; the destructor
            // ends it. Without this the window would stay invalid and WM_PAINT would keep coming.
            CPaintDC dc(&wnd);
            // Copied while the DC is alive, so a test can check rcPaint and fErase after the
            // handler has returned.
            last = dc.m_ps;
            r = 0;
            return true;
        });
    }
};

// Dispatches the waiting WM_PAINTs of h and returns how many came. PM_REMOVE does not take a
// WM_PAINT away for good: it comes back until the update region is empty. A window that never
// validates gives 11, so the test fails instead of hanging.
int PaintMessages(HWND h) {
    int n = 0;
    MSG m;
    while (PeekMessage(&m, h, WM_PAINT, WM_PAINT, PM_REMOVE)) {
        DispatchMessage(&m);
        if (++n > 10) break; // a window that never validates would loop here
    }
    return n;
}

} // namespace

TEST(Paint, WmPaintComesOnlyForVisibleWindowsAfterOtherMessages) {
    PaintProbe p;
    ASSERT_TRUE(p.wnd.CreateTop("paint", WS_POPUP));
    uitest::DrainQueue();
    p.wnd.Invalidate();
    EXPECT_EQ(PaintMessages(p.wnd.m_hWnd), 0); // hidden
    p.wnd.ShowWindow(SW_SHOWNA);
    // Posted after the window became invalid, yet it must come out first, because WM_PAINT is made
    // only when no posted message waits.
    p.wnd.PostMessage(WM_USER, 0, 0);
    MSG m;
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_USER));
    // PM_NOREMOVE, so the paint is still there for PaintMessages to count.
    ASSERT_TRUE(PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE));
    EXPECT_EQ(m.message, static_cast<UINT>(WM_PAINT));
    EXPECT_EQ(PaintMessages(p.wnd.m_hWnd), 1); // CPaintDC validated it
    EXPECT_EQ(p.paints, 1);
    RECT none;
    EXPECT_FALSE(p.wnd.GetUpdateRect(&none));
}

TEST(Paint, APaintDcErasesAndClipsToTheUpdateRegion) {
    PaintProbe p;
    ASSERT_TRUE(p.wnd.CreateTop("paint", WS_POPUP | WS_VISIBLE));
    // Gets the first paint after creation out of the way, so that the count of 1 further down
    // belongs to InvalidateRect alone.
    PaintMessages(p.wnd.m_hWnd);
    {
        CClientDC dc(&p.wnd);
        RECT all{0, 0, 200, 100};
        dc.FillSolidRect(&all, RGB(0, 0, 0));
    }
    QImage* s = p.wnd.GetSurface();
    ASSERT_EQ(s->pixel(150, 50), kBlack); // a client DC draws at once, outside WM_PAINT
    // Right and bottom are exclusive: the region covers x 10 to 29 and y 20 to 39. So (29, 39)
    // turns white, while (30, 39) and (9, 25) keep the black drawn before.
    RECT r{10, 20, 30, 40};
    p.wnd.InvalidateRect(&r, TRUE);
    RECT u;
    EXPECT_TRUE(p.wnd.GetUpdateRect(&u));
    EXPECT_EQ(u.left, 10);
    EXPECT_EQ(u.bottom, 40);
    EXPECT_EQ(PaintMessages(p.wnd.m_hWnd), 1);
    EXPECT_EQ(p.last.rcPaint.left, 10);
    EXPECT_EQ(p.last.rcPaint.top, 20);
    EXPECT_EQ(p.last.rcPaint.right, 30);
    EXPECT_EQ(p.last.rcPaint.bottom, 40);
    EXPECT_FALSE(p.last.fErase); // the default processing erased it
    // The class brush (the window colour) filled the region only.
    EXPECT_EQ(s->pixel(10, 20), kWhite);
    EXPECT_EQ(s->pixel(29, 39), kWhite);
    EXPECT_EQ(s->pixel(30, 39), kBlack);
    EXPECT_EQ(s->pixel(9, 25), kBlack);
}

TEST(Paint, UpdateWindowPaintsAtOnceParentBeforeChild) {
    std::vector<HWND> order;
    FnWnd parent, child;
    auto record = [&](FnWnd& w) {
        // Holds the window by reference and reads m_hWnd when the message comes, since the
        // handlers are set before the windows are created.
        return [&order, &w](UINT msg, WPARAM, LPARAM, LRESULT&) {
            if (msg == WM_PAINT) order.push_back(w.m_hWnd);
            return false; // default processing validates
        };
    };
    parent.SetHandler(record(parent));
    child.SetHandler(record(child));
    ASSERT_TRUE(parent.CreateTop("p", WS_POPUP | WS_VISIBLE));
    ASSERT_TRUE(child.CreateChild(&parent, 1));
    uitest::DrainQueue();
    order.clear();
    parent.Invalidate(); // without WS_CLIPCHILDREN the child is invalidated too
    // Sends WM_PAINT straight to the windows, so order is filled without any message loop.
    parent.UpdateWindow();
    EXPECT_EQ(order, (std::vector<HWND>{parent.m_hWnd, child.m_hWnd}));
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}

TEST(Paint, RawBeginPaintAndGetDcWorkOnTheSameSurface) {
    FnWnd w;
    ASSERT_TRUE(w.CreateTop("raw", WS_POPUP | WS_VISIBLE));
    uitest::DrainQueue();
    HDC dc = GetDC(w.m_hWnd);
    ASSERT_NE(dc, nullptr);
    RECT r{0, 0, 5, 5};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(ReleaseDC(w.m_hWnd, dc), 1);
    // The DC was given back by the first call, so a second release of the same handle reports 0.
    EXPECT_EQ(ReleaseDC(w.m_hWnd, dc), 0);
    EXPECT_EQ(w.GetSurface()->pixel(4, 4), kBlack);
    EXPECT_EQ(w.GetSurface()->pixel(5, 5), kWhite);
    // A window DC counts from the window's corner: the border pixel has no surface behind it.
    FnWnd framed;
    ASSERT_TRUE(framed.CreateTop("framed", WS_POPUP | WS_BORDER | WS_VISIBLE));
    HDC wdc = GetWindowDC(framed.m_hWnd);
    ASSERT_NE(wdc, nullptr);
    // The one-pixel border puts client (0, 0) at window (1, 1). The 2 by 2 square therefore
    // reaches just that one client pixel; client (1, 1) is window (2, 2), already outside it.
    RECT corner{0, 0, 2, 2};
    FillRect(wdc, &corner, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(ReleaseDC(framed.m_hWnd, wdc), 1);
    EXPECT_EQ(framed.GetSurface()->pixel(0, 0), kBlack);
    EXPECT_EQ(framed.GetSurface()->pixel(1, 1), kWhite);
    uitest::DrainQueue();

    w.Invalidate(FALSE);
    PAINTSTRUCT ps;
    ASSERT_NE(BeginPaint(w.m_hWnd, &ps), nullptr);
    // Invalidate without a rectangle covers the whole client area, which is 200 wide here.
    EXPECT_EQ(ps.rcPaint.right, 200);
    EXPECT_TRUE(EndPaint(w.m_hWnd, &ps));
    MSG m;
    EXPECT_FALSE(PeekMessage(&m, nullptr, WM_PAINT, WM_PAINT, PM_NOREMOVE));
}
