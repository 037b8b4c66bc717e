// Corner legend and axes preview.
#include "commonui/output/axespreview.h"

namespace {

constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr int kInset = 3;
constexpr int kHead = 8;

// The fill erases what was drawn before, so callers draw the frame first and everything else on
// top.
void Frame(CDC& dc, const CRect& r) {
    dc.FillSolidRect(&r, kWhite);
    CBrush black(RGB(0, 0, 0));
    dc.FrameRect(&r, &black);
}

void Line(CDC& dc, int x0, int y0, int x1, int y1) {
    dc.MoveTo(x0, y0);
    dc.LineTo(x1, y1);
}

// An arrowhead at (x, y) for an axis pointing by (dx, dy), one of the four directions.
void Arrow(CDC& dc, int x, int y, int dx, int dy) {
    // Both strokes run back from the tip, one to each side: for a tip at (100, 50) pointing right
    // they go to (92, 42) and (92, 58).
    if (dx)
        for (int s : {-1, 1})
            Line(dc, x, y, x - dx * kHead, y + s * kHead);
    else
        for (int s : {-1, 1})
            Line(dc, x, y, x + s * kHead, y - dy * kHead);
}

void Label(CDC& dc, int x, int y, const char* text) {
    dc.TextOut(x, y, text, 1);
}

} // namespace

void DrawCornerLegend(CDC& dc, const CRect& rect, bool withCentre) {
    Frame(dc, rect);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(RGB(0, 0, 0));
    // One digit is measured for all five, to place the right and bottom labels inside the frame.
    const CSize size = dc.GetTextExtent("5", 1);
    const int l = rect.left + kInset, r = rect.right - kInset - size.cx;
    const int t = rect.top + kInset, b = rect.bottom - kInset - size.cy;
    Label(dc, l, t, "1");
    Label(dc, r, t, "2");
    Label(dc, l, b, "3");
    Label(dc, r, b, "4");
    if (withCentre)
        Label(dc, (rect.left + rect.right - size.cx) / 2, (rect.top + rect.bottom - size.cy) / 2, "5");
}

void DrawAxesPreview(CDC& dc, const CRect& rect, int corner, bool swapped) {
    Frame(dc, rect);
    // The check comes before the pen is selected, so this return has nothing to restore.
    if (corner < 0 || corner > 4) return;
    CPen red(PS_SOLID, 1, kRed);
    CPen* old = dc.SelectObject(&red);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(kBlue);
    const char* horizontal = swapped ? "y" : "x";
    const char* vertical = swapped ? "x" : "y";
    const CSize size = dc.GetTextExtent("x", 1);
    // The right and bottom edges of a rectangle lie outside it, hence the extra 1: a width of 100
    // from 0 gives l = 3 and r = 96.
    const int l = rect.left + kInset, r = rect.right - 1 - kInset;
    const int t = rect.top + kInset, b = rect.bottom - 1 - kInset;
    if (corner == 4) {
        const int cx = (rect.left + rect.right) / 2, cy = (rect.top + rect.bottom) / 2;
        Line(dc, l, cy, r, cy);
        Arrow(dc, r, cy, 1, 0);
        Line(dc, cx, b, cx, t);
        Arrow(dc, cx, t, 0, -1);
        Label(dc, r - size.cx, cy + kHead, horizontal);
        Label(dc, cx + kHead, t, vertical);
    } else {
        // Odd corners are on the right, and 2 and 3 at the bottom.
        const bool right = corner == 1 || corner == 3, bottom = corner >= 2;
        const int ox = right ? r : l, oy = bottom ? b : t;
        // The axes run from the origin (ox, oy) to the opposite sides, and dx, dy give their
        // directions; y grows downwards, so a bottom origin points up with -1.
        const int fx = right ? l : r, fy = bottom ? t : b;
        const int dx = right ? -1 : 1, dy = bottom ? -1 : 1;
        Line(dc, ox, oy, fx, oy);
        Arrow(dc, fx, oy, dx, 0);
        Line(dc, ox, oy, ox, fy);
        Arrow(dc, ox, fy, 0, dy);
        // Labels beside the arrowheads, on the inner side of each axis.
        Label(dc, right ? fx + kHead : fx - kHead - size.cx, bottom ? oy - kHead - size.cy : oy + kHead,
              horizontal);
        Label(dc, right ? ox - kHead - size.cx : ox + kHead, bottom ? fy + kHead : fy - kHead - size.cy,
              vertical);
    }
    // The old pen goes back before red is destroyed, as a pen must not be deleted while selected.
    dc.SelectObject(old);
}

void DrawOrientationPreview(CDC& dc, const CRect& rect, int code) {
    // Indexed by the code, with slot 0 unused: code 7 gives corner 2, bottom left, and is swapped.
    static const int kCorner[11] = {-1, 0, 1, 0, 1, 2, 3, 2, 3, 4, 4};
    const bool swapped = code == 3 || code == 4 || code == 7 || code == 8 || code == 10;
    DrawAxesPreview(dc, rect, code >= 1 && code <= 10 ? kCorner[code] : -1, swapped);
}
