// What the Xvfb tests of the path editors find on a screenshot: toolbar buttons by their
// images, the page frame, the view area around it; and the wait for a saved file.
#pragma once

#include <sys/stat.h>

#include <QElapsedTimer>
#include <QImage>
#include <QRect>
#include <QThread>
#include <optional>
#include <string>

namespace quorel6::test {

inline bool IsBlack(QRgb c) {
    return qRed(c) < 40 && qGreen(c) < 40 && qBlue(c) < 40;
}

// Where the toolbar image of the button shows on the screen: its black pixels black there and
// its others not. The centre of the match.
inline std::optional<QPoint> FindButton(const QImage& screen, const QImage& strip, int index) {
    const QImage b = strip.copy(index * 16, 0, 16, 15).convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y + 15 <= screen.height() / 3; ++y)
        for (int x = 0; x + 16 <= screen.width(); ++x) {
            bool ok = true;
            for (int j = 0; j < 15 && ok; ++j)
                for (int i = 0; i < 16 && ok; ++i)
                    ok = IsBlack(b.pixel(i, j)) == IsBlack(screen.pixel(x + i, y + j));
            if (ok) return QPoint(x + 8, y + 7);
        }
    return std::nullopt;
}

// The page's frame: its top and left sides are the first black lines of 100 pixels or more that
// meet at a corner with a light page inside.
inline std::optional<QRect> FindPage(const QImage& s) {
    auto vertical = [&](int x, int y) {
        int n = 0;
        while (y + n < s.height() && IsBlack(s.pixel(x, y + n)))
            ++n;
        return n;
    };
    for (int y = 0; y < s.height(); ++y)
        for (int x = 0; x < s.width(); ++x) {
            if (!IsBlack(s.pixel(x, y))) continue;
            int run = 0;
            while (x + run < s.width() && IsBlack(s.pixel(x + run, y)))
                ++run;
            if (run >= 100) {
                // The top and left sides of a frame of one-pixel lines around a light page (the
                // shadow covers the other two).
                const int left = vertical(x, y);
                if (left >= 100 && !IsBlack(s.pixel(x + 1, y + 1)) && !IsBlack(s.pixel(x + run / 2, y + 1)))
                    return QRect(x, y, run, left);
            }
            x += run;
        }
    return std::nullopt;
}

inline bool WaitFile(const std::string& path, int ms = 10000) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        struct stat st;
        if (::stat(path.c_str(), &st) == 0 && st.st_size > 0) return true;
        QThread::msleep(100);
    }
    return false;
}

inline bool IsWhite(QRgb c) {
    return qRed(c) == 255 && qGreen(c) == 255 && qBlue(c) == 255;
}

// The drawing view's client area on the screen: the white area around the page, between the
// rulers and the document window's border.
inline QRect FindViewArea(const QImage& s, const QRect& page) {
    int x0 = page.left() - 1;
    const int midY = page.top() + page.height() / 2;
    while (x0 > 0 && IsWhite(s.pixel(x0 - 1, midY)))
        --x0;
    const int col = (x0 + page.left()) / 2;
    int y0 = page.top() - 1;
    while (y0 > 0 && IsWhite(s.pixel(col, y0 - 1)))
        --y0;
    int x1 = x0;
    while (x1 < s.width() && IsWhite(s.pixel(x1, y0)))
        ++x1;
    int y1 = y0;
    while (y1 < s.height() && IsWhite(s.pixel(x0, y1)))
        ++y1;
    return QRect(QPoint(x0, y0), QPoint(x1 - 1, y1 - 1));
}

} // namespace quorel6::test
