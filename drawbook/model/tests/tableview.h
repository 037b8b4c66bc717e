// A headless window standing in for the drawing view in the table tests: it records the full
// redraws it is asked for and shows what was drawn on its surface; and the F2 key held.
#pragma once

#include <QImage>

#include <gtest/gtest.h>

#include "drawbook/model/tableset.h"
#include "platform/gdi/dc.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "platform/ui/tests/testwnd.h"

namespace {

// A window that counts the full redraws it is asked for.
struct RecordingView {
    uitest::FnWnd wnd;
    int redraws = 0;
    RecordingView() {
        wnd.SetHandler([this](UINT msg, WPARAM w, LPARAM l, LRESULT& r) {
            if (msg != WM_ALLREDRAW) return false;
            EXPECT_EQ(w, 0u);
            EXPECT_EQ(l, 0);
            ++redraws;
            r = 0;
            return true;
        });
        EXPECT_TRUE(wnd.CreateTop("view", WS_POPUP));
        CClientDC dc(&wnd);
        dc.FillSolidRect(0, 0, 200, 100, RGB(255, 255, 255));
    }
    CView* view() { return reinterpret_cast<CView*>(&wnd); }
    int DarkPixels() const {
        const QImage* s = wnd.GetSurface();
        int n = 0;
        for (int y = 0; y < s->height(); ++y)
            for (int x = 0; x < s->width(); ++x)
                n += qGray(s->pixel(x, y)) < 128;
        return n;
    }
    int DarkInRow(int y) const {
        const QImage* s = wnd.GetSurface();
        int n = 0;
        for (int x = 0; x < s->width(); ++x)
            n += qGray(s->pixel(x, y)) < 128;
        return n;
    }
};

// The F2 key held while fn runs, as the keyboard state shows it.
template <class Fn> void WithF2(HWND h, Fn fn) {
    MSG m;
    platform::ui::PostInputMessage(h, WM_KEYDOWN, VK_F2, 0);
    while (PeekMessage(&m, h, 0, 0, PM_REMOVE)) {
    }
    ASSERT_LT(GetKeyState(VK_F2), 0);
    fn();
    platform::ui::PostInputMessage(h, WM_KEYUP, VK_F2, 0);
    while (PeekMessage(&m, h, 0, 0, PM_REMOVE)) {
    }
}

} // namespace
