// The drawing surface of the ringcore tests and benchmarks: the memory-DC canvas of the drawing
// layer's tests, with the pixel questions the ring drawing tests ask.
#pragma once

#include <QImage>

#include <vector>

#include "platform/gdi/gdi.h"
#include "platform/gdi/tests/canvas.h"

namespace ringtest {

class Canvas : public gdi_test::Canvas {
public:
    using gdi_test::Canvas::Canvas;

    // Pixels that differ from c.
    std::vector<POINT> Other(COLORREF c) const { return Marked(c); }
    // Is some pixel within r (Chebyshev) of (x, y) of colour c?
    bool Near(int x, int y, COLORREF c, int r = 1) const {
        const QImage img = Image();
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                const int px = x + dx, py = y + dy;
                if (px < 0 || py < 0 || px >= Width() || py >= Height()) continue;
                if (At(img, px, py) == c) return true;
            }
        return false;
    }
    bool SameAs(const Canvas& other) const { return Image() == other.Image(); }
};

} // namespace ringtest
