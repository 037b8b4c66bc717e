// A memory DC holding a 32-bit bitmap of W x H pixels, cleared to white, for drawing tests.
#pragma once

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"

template <int W, int H> struct MemorySurface {
    CDC dc;
    CBitmap bmp;
    CBitmap* old = nullptr;
    MemorySurface() {
        dc.CreateCompatibleDC(nullptr);
        bmp.CreateBitmap(W, H, 1, 32, nullptr);
        old = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, W, H, RGB(255, 255, 255));
    }
    ~MemorySurface() { dc.SelectObject(old); }
    MemorySurface(const MemorySurface&) = delete;
    MemorySurface& operator=(const MemorySurface&) = delete;
};
