// Knife profiles and engraving-kind samples.
#include "moredialogs/knifedraw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "moredialogs/knifestore.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/engrave/graveringarray.h"

namespace {

// Draws dimensioned knife profiles and samples of engraving kinds. For a knife, MakeModel turns
// the sizes into a box in millimetres with a scale and an origin; DrawKnifeProfile moves the
// origin into the target rectangle, maps the box corners to the pixel values J, K, L and Y, and
// has ProfileOf and then DimensionsOf draw from them with the pen it has selected. For a sample,
// DrawGraveSample clips to the item and either draws frames itself or leaves the fill kinds to
// DrawFillLines, which takes its lines from CGraveRingArray.
constexpr double kDegree = 0.0174532925;
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);
constexpr int kTick = 9;

// Pixel coordinates stay far inside int.
int Pixel(double v) {
    // 1 << 24 is 16777216, so adding or subtracting a few such coordinates cannot overflow an int.
    constexpr double lim = 1 << 24;
    // Has to come before the cast: clamp passes NaN through, and converting NaN to int is
    // undefined. Infinities also become 0 here, not the limit.
    if (!std::isfinite(v)) return 0;
    return int(std::clamp(v, -lim, lim));
}

void Line(CDC& dc, int x1, int y1, int x2, int y2) {
    dc.MoveTo(x1, y1);
    dc.LineTo(x2, y2);
}

void Text(CDC& dc, int x, int y, const char* text) {
    dc.TextOut(x, y, text, int(std::strlen(text)));
}

// The profile's model (millimetres, y down from the tool's top) and its mapping to pixels.
struct Model {
    // wm and hm are the width and height of the box around the profile, s is pixels per
    // millimetre, and ox, oy is the pixel of the box's top left corner.
    double wm = 0, hm = 0, s = 0;
    int ox = 0, oy = 0;
    CPoint Map(double x, double y) const { return CPoint(Pixel(ox + s * x), Pixel(oy + s * y)); }
};

bool MakeModel(int kind, double W1, double AorH1, double W2, double H2, int width, int height, Model& m) {
    switch (kind) {
    case kKnifeCone:
    case kKnifeFlatCone:
        // Written as negated comparisons so that NaN is refused too. The angle is the one between
        // axis and flank, and at 90 degrees the cone would have no height.
        if (!(AorH1 > 0) || !(AorH1 < 90)) return false;
        m.wm = W1;
        // Half the width lost from top to bottom, divided by the tangent. With W1 = 6 and 45
        // degrees a cone is about 3 high; a flat cone with W2 = 2 is about (6 - 2) / 2 = 2.
        m.hm = (kind == kKnifeCone ? W1 : W1 - W2) / std::tan(AorH1 * kDegree) * 0.5;
        break;
    case kKnifeStraight:
        m.wm = W1;
        m.hm = AorH1;
        break;
    case kKnifeRoundTaper:
        // Either end may be the wider one, and the box must hold both.
        m.wm = std::max(W1, W2);
        m.hm = AorH1 + H2;
        break;
    default:
        return false;
    }
    // Also stops a flat cone whose W2 is not below W1, since its height comes out as zero or
    // negative. The divisions below rely on sizes above zero.
    if (!(m.wm > 1e-5) || !(m.hm > 1e-5) || !std::isfinite(m.wm) || !std::isfinite(m.hm) || width <= 0 ||
        height <= 0)
        return false;
    // The smaller ratio fits both directions, and two thirds of it leaves room for the dimensions.
    // A box of 4 x 2 in 120 x 90 pixels gives min(30, 45) * 2 / 3 = 20 pixels per millimetre, so
    // the drawing is 80 x 40 with its origin at (20, 25).
    m.s = std::min(width / m.wm, height / m.hm) * 2 / 3;
    m.ox = Pixel((width - m.wm * m.s) / 2);
    m.oy = Pixel((height - m.hm * m.s) / 2);
    return true;
}

// The angle mark about the tip point (tx, ty): the axis up to q, an arc of radius r from
// straight up to the direction of (J, K), the letter beside it.
void AngleMark(CDC& dc, int tx, int ty, int J, int K, int Q, int Y, const char* letter) {
    const int r = (Y - K) / 4;
    Line(dc, tx, ty, tx, Q);
    // GDI draws an arc counterclockwise by default, here from straight up towards the left flank.
    // (J, K) only gives the direction in which to stop and need not lie on the circle.
    dc.Arc(tx - r, ty - r, tx + r, ty + r, tx, ty - r, J, K);
    Text(dc, tx - 10, ty - r - 9, letter);
}

// H1 of kinds 0 to 2: ticks to the right at K and Y, a vertical line with a gap at its middle.
void HeightMark(CDC& dc, int L, int K, int Y, const char* letter) {
    // With K = 25 and Y = 65 the middle is 45, so the line runs from 25 to 41 and from 49 to 65,
    // and the letter stands in the gap.
    const int Q = (K + Y) / 2;
    Line(dc, L, K, L + kTick, K);
    Line(dc, L, Y, L + kTick, Y);
    Line(dc, L + 4, K, L + 4, Q - 4);
    Line(dc, L + 4, Q + 4, L + 4, Y);
    Text(dc, L, Q - 4, letter);
}

// J and L are the left and right pixels of the box, K its top and Y its bottom, where the tip
// lies. Polyline does not close a figure, so each point list ends with its first point.
void ProfileOf(CDC& dc, int kind, double W2, double H1, double H2, const Model& m, int J, int K, int L,
               int Y) {
    const int M = (J + L) / 2;
    switch (kind) {
    case kKnifeCone: {
        const POINT p[4] = {{J, K}, {L, K}, {M, Y}, {J, K}};
        dc.Polyline(p, 4);
        break;
    }
    case kKnifeFlatCone: {
        const int w = Pixel(W2 * m.s / 2);
        const POINT p[5] = {{J, K}, {L, K}, {M + w, Y}, {M - w, Y}, {J, K}};
        dc.Polyline(p, 5);
        break;
    }
    case kKnifeStraight: {
        const POINT p[5] = {{J, K}, {L, K}, {L, Y}, {J, Y}, {J, K}};
        dc.Polyline(p, 5);
        break;
    }
    case kKnifeRoundTaper: {
        // The two ends of the W2 level, H2 below the top. DimensionsOf maps the same points again
        // for its marks, so the two places must stay alike.
        const CPoint a = m.Map((m.wm - W2) / 2, H2), b = m.Map((m.wm + W2) / 2, H2);
        const POINT p[5] = {a, b, {L, K}, {J, K}, a};
        dc.Polyline(p, 5);
        // R below divides by H1, so a tip with practically no height takes this branch.
        if (H1 < 1e-5) {
            Line(dc, a.x, a.y, b.x, b.y);
        } else {
            // Radius of the circle through both ends of the W2 level and the tip, from chord W2
            // and height H1. W2 = 4 and H1 = 1 give 16 / 8 + 1 / 2 = 2.5.
            const double R = W2 * W2 / (8 * H1) + H1 / 2;
            // The centre lies on the axis, R above the tip. Going counterclockwise from a on the
            // left to b on the right, the arc passes through the bottom, which is the rounded end;
            // swapping a and b would draw the rest of the circle.
            const double cx = m.ox + m.s * m.wm / 2, cy = m.oy + m.s * (m.hm - R), r = m.s * R;
            dc.Arc(Pixel(cx - r), Pixel(cy - r), Pixel(cx + r), Pixel(cy + r), a.x, a.y, b.x, b.y);
        }
        break;
    }
    }
}

void DimensionsOf(CDC& dc, int kind, double W2, double H2, const Model& m, int J, int K, int L, int Y,
                  const moredialogs::KnifeMarks& marks) {
    const int M = (J + L) / 2, Q = (K + Y) / 2;
    // W1 over the top.
    Line(dc, J, K, J, K - kTick);
    Line(dc, L, K, L, K - kTick);
    // The line stops 6 pixels short of the middle on both sides to leave space for the letter.
    Line(dc, J, K - 5, M - 6, K - 5);
    Line(dc, M + 6, K - 5, L, K - 5);
    Text(dc, M - 4, K - 9, marks.w1);
    // The round taper has two heights, H2 above H1, and marks both in its own case below.
    if (kind != kKnifeRoundTaper) HeightMark(dc, L, K, Y, marks.h1);
    switch (kind) {
    case kKnifeCone:
        AngleMark(dc, M, Y, J, K, Q, Y, marks.angle);
        break;
    case kKnifeFlatCone: {
        const int w = Pixel(W2 * m.s / 2);
        Line(dc, M - w, Y, M - w, Y + kTick);
        Line(dc, M + w, Y, M + w, Y + kTick);
        Line(dc, M - w, Y + 5, M - 5, Y + 5);
        Line(dc, M + 5, Y + 5, M + w, Y + 5);
        Text(dc, M - 5, Y, marks.w2);
        // The angle is measured at the left end of the flat bottom, where the flank up to (J, K)
        // starts, and not on the axis as for the cone.
        AngleMark(dc, M - w, Y, J, K, Q, Y, marks.angle);
        break;
    }
    case kKnifeRoundTaper: {
        const CPoint a = m.Map((m.wm - W2) / 2, H2), b = m.Map((m.wm + W2) / 2, H2);
        const int mid = (a.x + b.x) / 2, level = a.y;
        Line(dc, a.x, level, a.x, level - kTick);
        Line(dc, b.x, level, b.x, level - kTick);
        Line(dc, a.x, level - 5, mid - 6, level - 5);
        Line(dc, mid + 6, level - 5, b.x, level - 5);
        Text(dc, mid - 4, level - 9, marks.w2);
        // H2 from the top to the W2 level, H1 from there to the tip.
        const int m1 = (K + level) / 2, m2 = (level + Y) / 2;
        Line(dc, L, K, L + kTick, K);
        // The outline is narrower than the box at this level and at the tip, so these two ticks
        // start at the profile and run out past the dimension line to the right of L.
        Line(dc, b.x, level, L + kTick, level);
        Line(dc, M, Y, L + kTick, Y);
        Line(dc, L + 5, K, L + 5, m1 - 5);
        Line(dc, L + 5, m1 + 5, L + 5, level);
        Text(dc, L, m1 - 5, marks.h2);
        Line(dc, L + 5, level, L + 5, m2 - 5);
        Line(dc, L + 5, m2 + 5, L + 5, Y);
        Text(dc, L, m2 - 5, marks.h1);
        break;
    }
    }
}

} // namespace

namespace moredialogs {

void DrawFrame(CDC& dc, const CRect& r) {
    const POINT p[5] = {{r.left, r.top},
                        {r.right - 1, r.top},
                        {r.right - 1, r.bottom - 1},
                        {r.left, r.bottom - 1},
                        {r.left, r.top}};
    dc.Polyline(p, 5);
}

void DrawItemEdges(CDC& dc, const CRect& rect) {
    CPen white(PS_SOLID, 3, kWhite), black(PS_SOLID, 1, kBlack);
    CPen* old = dc.SelectObject(&white);
    Line(dc, rect.left, rect.bottom, rect.left, rect.top);
    // Continues from where the previous line ended, so the left and top edges form one stroke.
    dc.LineTo(rect.right, rect.top);
    dc.SelectObject(&black);
    Line(dc, rect.right - 1, rect.top, rect.right - 1, rect.bottom - 1);
    dc.LineTo(rect.left, rect.bottom - 1);
    dc.SelectObject(old);
}

void DrawKnifeProfile(CDC& dc, const CRect& rect, int kind, double W1, double AorH1, double W2, double H2,
                      const KnifeMarks& marks) {
    dc.SetBkMode(TRANSPARENT);
    CPen white(PS_SOLID, 3, kWhite);
    CPen* oldPen = dc.SelectObject(&white);
    CGdiObject* oldBrush = dc.SelectStockObject(WHITE_BRUSH);
    // Clears the item even when MakeModel refuses the knife, which leaves the white area alone.
    dc.Rectangle(&rect);
    dc.SelectObject(oldBrush);
    Model m;
    if (MakeModel(kind, W1, AorH1, W2, H2, rect.Width(), rect.Height(), m)) {
        // MakeModel centres the drawing in a rectangle that starts at (0, 0). The offset has to be
        // added before the first Map call, because every later coordinate comes from the mapped
        // corners.
        m.ox += rect.left;
        m.oy += rect.top;
        const CPoint top = m.Map(0, 0), bottom = m.Map(m.wm, m.hm);
        const int J = top.x, K = top.y, L = bottom.x, Y = bottom.y;
        CPen red(PS_SOLID, 1, kRed), blue(PS_SOLID, 1, kBlue);
        dc.SelectObject(&red);
        ProfileOf(dc, kind, W2, AorH1, H2, m, J, K, L, Y);
        dc.SelectObject(&blue);
        DimensionsOf(dc, kind, W2, H2, m, J, K, L, Y, marks);
    }
    dc.SelectObject(oldPen);
}

void DrawFillLines(CDC& dc, const CRect* rings, int count, int kind, double joinGap, double step) {
    CRingArray set;
    for (int i = 0; i < count; ++i)
        set.Add(CDRect(rings[i].left, rings[i].top, rings[i].right - 1, rings[i].bottom - 1), nullptr);
    CGraveRingArray fill;
    fill.SetGraveStyle(kind);
    fill.Add(set);
    CArray<CDPoint, CDPoint> points;
    CWordArray pens;
    // points receives the runs one after another, and pens the number of points in each. Counts of
    // 2 and 4 mean that points 0 and 1 are the first run and points 2 to 5 the second.
    fill.GetDrawLines(nullptr, points, pens, joinGap, step, 1, 2);
    INT_PTR at = 0;
    for (INT_PTR i = 0; i < pens.GetSize(); ++i) {
        const int n = pens[i];
        // Stops when a count asks for more points than are left, so the copy below stays inside
        // the array.
        if (at + n > points.GetSize()) break;
        std::vector<POINT> run(static_cast<size_t>(n));
        for (int k = 0; k < n; ++k)
            // Crossings come back from the scan frame a hair off their pixel: round them.
            run[size_t(k)] = {Pixel(std::floor(points[at + k].x + 0.5)),
                              Pixel(std::floor(points[at + k].y + 0.5))};
        // A run of one point draws nothing, but its point is still counted below so that the next
        // run starts at the right place.
        if (n > 1) dc.Polyline(run.data(), n);
        at += n;
    }
}

} // namespace moredialogs

void DrawKnifeShape(DRAWITEMSTRUCT* lpDrawItemStruct, int kind, double W1, double AorH1, double W2,
                    double H2) {
    if (!lpDrawItemStruct) return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!dc) return;
    const CRect rect(lpDrawItemStruct->rcItem);
    moredialogs::DrawItemEdges(*dc, rect);
    moredialogs::DrawKnifeProfile(*dc, rect, kind, W1, AorH1, W2, H2, moredialogs::KnifeMarks{});
}

void DrawGraveSample(DRAWITEMSTRUCT* lpDrawItemStruct, int type) {
    if (!lpDrawItemStruct) return;
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!dc) return;
    const CRect item(lpDrawItemStruct->rcItem);
    const int saved = dc->SaveDC();
    // Needed because the grown frame reaches past the item; RestoreDC at the end takes the clip
    // away again.
    dc->IntersectClipRect(&item);
    moredialogs::DrawItemEdges(*dc, item);
    CRect frame = item;
    frame.DeflateRect(2, 2);
    CPen black(PS_SOLID, 1, kBlack), red(PS_SOLID, 1, kRed);
    CPen* oldPen = dc->SelectObject(&black);
    CGdiObject* oldBrush = dc->SelectStockObject(WHITE_BRUSH);
    dc->Rectangle(&frame);
    dc->SelectObject(&red);
    CRect grown = frame;
    // 2 pixels in and then 5 out puts this frame 3 pixels outside the item on each side.
    grown.InflateRect(5, 5);
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 3:
        moredialogs::DrawFillLines(*dc, &frame, 1, type, 4, 4);
        break;
    case 4:
        moredialogs::DrawFrame(*dc, grown);
        moredialogs::DrawFrame(*dc, frame);
        break;
    // The frames lie 3 and 1 pixels outside the item, then 1, 3, 5 and so on inside it, and the
    // clip hides the outer ones. Each pass takes 4 pixels off the width and the height, which ends
    // the loop.
    case 5:
        // Concentric frames while there is room for them.
        for (CRect r = grown; r.Width() > 1 && r.Height() > 1; r.DeflateRect(2, 2))
            moredialogs::DrawFrame(*dc, r);
        break;
    case 6: {
        CRect inner = frame;
        inner.DeflateRect(5, 5);
        moredialogs::DrawFrame(*dc, inner);
        // right and bottom are exclusive, so the last pixel is one less. The four lines run 5
        // pixels outwards, joining the corners of inner to those of the black frame.
        const int l = inner.left, t = inner.top, r = inner.right - 1, b = inner.bottom - 1;
        Line(*dc, l, t, l - 5, t - 5);
        Line(*dc, r, t, r + 5, t - 5);
        Line(*dc, r, b, r + 5, b + 5);
        Line(*dc, l, b, l - 5, b + 5);
        break;
    }
    default:
        break;
    }
    // Brush and pen go back before the local pens are destroyed at the end of the function.
    dc->SelectObject(oldBrush);
    dc->SelectObject(oldPen);
    dc->RestoreDC(saved);
}
