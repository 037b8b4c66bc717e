// Pictures of the editing dialogs' tests: a grey surface drawn on through a DC, and the count of
// pixels in which two pictures differ.
#pragma once

#include <functional>

#include <QImage>

#include "platform/gdi/dc.h"

namespace dlgpictures {

// A surface of w x h in grey (200, 200, 200), drawn on by f through a DC.
inline QImage Draw(int w, int h, const std::function<void(CDC&)>& f) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(200, 200, 200));
    CDC dc;
    dc.AttachSurface(&img);
    f(dc);
    dc.Detach();
    return img;
}

// The pixels that differ; -1 when the sizes differ.
inline int Differences(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}

} // namespace dlgpictures
