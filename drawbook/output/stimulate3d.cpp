// The carving preview. Each segment is sampled every g pixels along its longer axis (g grows
// with the template so that large tools are not pressed at every pixel); each press keeps per
// pixel the deepest cut. Cost: samples x template cells.
#include "drawbook/output/stimulate3d.h"

#include <algorithm>
#include <cmath>
#include <new>

#include "drawbook/output/knifegeometry.h"
#include "geombase/clip.h"
#include "imagekit/dibdraw.h"
#include "imagekit/dibinfo.h"
#include "imagekit/dibload.h"
#include "platform/base/globalmem.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/msgbox.h"

namespace {

// Presses a tool template along line segments into an image with one byte per pixel, then paints
// that image. The order of calls matters: the unit comes first, then the template, which sets the
// tool radius, then SetShowRect, which uses both to size the image and the carving area. StartDraw
// locks the pixels, AddLines or AddDrawLines change them, and EndDraw releases them; without the
// lock the presses do nothing. Both kinds of line share WalkSegment, which clips, flips y and
// samples, and differ in the press they hand to it.
constexpr double kEps = 0.00001;
constexpr double kMaxPixels = 1 << 28; // a preview beyond this is not made

// Converting a double outside the range of int is undefined in C++, so such values are held at the
// limits and NaN becomes 0.
int Floor(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return 2147483647;
    if (v <= -2147483648.0) return int(-2147483647 - 1);
    return int(std::floor(v));
}

CDRect Normal(CDRect r) {
    r.NormalizeRect();
    return r;
}

} // namespace

CStimulate3D::CStimulate3D() = default;

CStimulate3D::CStimulate3D(double unit, CDRect& show, tagGRAVEKNIFEPARA& knife, double depth,
                           unsigned long colour) {
    // SetShowRect comes last because it needs the unit and widens the carving area by the tool
    // radius.
    SetStandClr(colour);
    SetUnitLength(unit);
    CreateTempbyTool(knife, depth);
    SetShowRect(show);
}

CStimulate3D::~CStimulate3D() {
    // The lock has to be released before the memory is freed. An image marked with m_bKeepDIB is
    // not freed here.
    if (m_pBits) EndDraw();
    if (m_hDIB && !m_bKeepDIB) GlobalFree(m_hDIB);
    FreeTemplate();
}

void CStimulate3D::FreeTemplate() {
    delete[] m_pTemp;
    m_pTemp = nullptr;
    m_nTempSize = 0;
}

void CStimulate3D::SetShowRect(CDRect& show) {
    m_rcShow = show;
    m_rcCarve = show;
    // A tool whose centre runs just outside the picture still cuts into it with its edge, so lines
    // are clipped to this wider area.
    m_rcCarve.InflateRect(m_dToolRadius, m_dToolRadius);
    if (m_hDIB && !m_bKeepDIB) GlobalFree(m_hDIB);
    m_hDIB = nullptr;
    m_nWidth = m_nHeight = m_nRowBytes = 0;
    if (!(m_dUnit > 0) || !std::isfinite(m_dUnit)) return;
    const double w = std::floor(std::fabs(show.Width()) / m_dUnit + 0.5),
                 h = std::floor(std::fabs(show.Height()) / m_dUnit + 0.5);
    // Written as a negated test so that NaN is refused too. The sides are also limited to 65535
    // pixels each.
    if (!(w >= 1 && h >= 1) || w * h > kMaxPixels || w > 65535 || h > 65535) return;
    m_nWidth = int(w);
    m_nHeight = int(h);
    // DIB rows fill whole groups of 4 bytes: a width of 10 gives 12 bytes per row.
    m_nRowBytes = (m_nWidth + 3) & ~3;
    m_hDIB = CreateNullDIB(m_nWidth, m_nHeight, 256, m_crBase);
    if (!m_hDIB) m_nWidth = m_nHeight = m_nRowBytes = 0;
}

int CStimulate3D::CreateTempbyTool(tagGRAVEKNIFEPARA& knife, double depth) {
    FreeTemplate();
    const double r = GetBottomWidth(knife, depth) / 2;
    m_dToolRadius = r;
    m_dMaxHeight = depth;
    // With no usable unit, or a radius above 4096 pixels, there is no template and the presses
    // return at once. The radius and depth are already set by then.
    if (!(m_dUnit > 0) || !std::isfinite(r / m_dUnit) || r / m_dUnit > 4096) return 1;
    const int c = int(std::floor(r / m_dUnit + 0.5));
    // The size is odd, so there is a true centre cell: radius 1 at unit 0.25 gives c = 4 and 9
    // cells a side.
    m_nTempSize = 2 * c + 1;
    m_pTemp = new BYTE[size_t(m_nTempSize) * size_t(m_nTempSize)]();
    // A greatest depth of 0 cuts nothing: the template stays 0.
    if (!(depth > 0)) return 1;
    for (int i = 0; i < m_nTempSize; ++i)
        for (int j = 0; j < m_nTempSize; ++j) {
            const double d = std::sqrt(double((i - c) * (i - c) + (j - c) * (j - c))) * m_dUnit;
            if (d > r) continue;
            const double h = ChangeWidthToHeight(knife, d);
            // A cell holds how far the tool reaches at that distance, scaled so that full depth is
            // 255. At depth 2, a tool that is 0.5 higher there gives floor(191.25 + 0.5) = 191.
            const double v = std::floor((depth - std::min(h, depth)) * 255 / depth + 0.5);
            m_pTemp[i * m_nTempSize + j] = BYTE(std::clamp(v, 0.0, 255.0));
        }
    return 1;
}

int CStimulate3D::CreateDrawTempbyTool(tagGRAVEKNIFEPARA& knife, int swapXY) {
    FreeTemplate();
    const double r = std::max(knife.dKnifeAngle, knife.dKnifeWidth) / 2;
    m_dToolRadius = r;
    m_dMaxHeight = 2.0;
    if (!(m_dUnit > 0) || !std::isfinite(r / m_dUnit) || r / m_dUnit > 4096 || !(r >= 0)) return 1;
    const int c = int(std::floor(r / m_dUnit + 0.5));
    m_nTempSize = 2 * c + 1;
    m_pTemp = new BYTE[size_t(m_nTempSize) * size_t(m_nTempSize)]();
    for (int k = 0; k < m_nTempSize; ++k) {
        // Marks a single row (swapXY) or column through the centre with 1. These are marks for
        // SetDrawDibData, not depths.
        if (!(std::abs(k - c) * m_dUnit < knife.dKnifeAngle / 2)) continue;
        if (swapXY)
            m_pTemp[c * m_nTempSize + k] = 1;
        else
            m_pTemp[k * m_nTempSize + c] = 1;
    }
    return 1;
}

void CStimulate3D::StartDraw() {
    m_rcShow = Normal(m_rcShow);
    m_rcCarve = Normal(m_rcCarve);
    // A second call while the pixels are locked does nothing, so one EndDraw balances the lock.
    if (!m_hDIB || m_pBits) return;
    LPSTR dib = static_cast<LPSTR>(GlobalLock(m_hDIB));
    if (dib) m_pBits = reinterpret_cast<BYTE*>(FindDIBBits(dib));
}

void CStimulate3D::EndDraw() {
    if (m_hDIB && m_pBits) GlobalUnlock(m_hDIB);
    m_pBits = nullptr;
}

void CStimulate3D::SetDibData(int px, int py, int v) {
    if (!m_pBits || !m_pTemp) return;
    const int c = m_nTempSize / 2;
    for (int i = 0; i < m_nTempSize; ++i) {
        // Computed in 64 bits, because Floor can hand over a pixel at the limit of int.
        const long long y = (long long)py - c + i;
        if (y < 0 || y >= m_nHeight) continue;
        BYTE* row = m_pBits + size_t(y) * size_t(m_nRowBytes);
        for (int j = 0; j < m_nTempSize; ++j) {
            const long long x = (long long)px - c + j;
            if (x < 0 || x >= m_nWidth) continue;
            const int t = m_pTemp[i * m_nTempSize + j];
            // v is the depth of the tool's centre on the 255 scale, and the template is lowered by
            // what is missing to full depth. With v = 200 a cell of 191 cuts 136, while a cell of
            // 40 cuts nothing.
            const int cut = t >= 255 - v ? t + v - 255 : 0;
            // Keeping the larger value makes the result independent of the order and number of
            // presses.
            if (cut > row[x]) row[x] = BYTE(std::min(cut, 255));
        }
    }
}

void CStimulate3D::SetDrawDibData(int px, int py, int) {
    if (!m_pBits || !m_pTemp) return;
    const int c = m_nTempSize / 2;
    for (int i = 0; i < m_nTempSize; ++i) {
        const long long y = (long long)py - c + i;
        if (y < 0 || y >= m_nHeight) continue;
        BYTE* row = m_pBits + size_t(y) * size_t(m_nRowBytes);
        for (int j = 0; j < m_nTempSize; ++j) {
            const long long x = (long long)px - c + j;
            if (x < 0 || x >= m_nWidth || m_pTemp[i * m_nTempSize + j] != 1) continue;
            // Presses add up instead of keeping the deepest: a pixel goes from 0 to 127, 254 and
            // then stays at 255.
            row[x] = row[x] > 128 ? 255 : BYTE(row[x] + 127);
        }
    }
}

template <class Press> int CStimulate3D::WalkSegment(C3DDPoint a, C3DDPoint b, Press press) {
    // Returns 0 when the segment misses the carving area, otherwise 1. The plain range test comes
    // before the costlier clip.
    const CDRect& k = m_rcCarve;
    if (std::max(a.x, b.x) < k.left || std::min(a.x, b.x) > k.right || std::max(a.y, b.y) < k.top ||
        std::min(a.y, b.y) > k.bottom)
        return 0;
    CDRect carve = k;
    if (!Get3DLineClip(carve, a, b)) return 0;
    const CDRect& s = m_rcShow;
    // Mirrors y within the shown area: with top 0 and bottom 100, a y of 30 becomes 70.
    a.y = s.bottom - a.y + s.top;
    b.y = s.bottom - b.y + s.top;
    const double u = m_dUnit;
    auto pixel = [&](double x, double y, double z) {
        press(Floor((x - s.left) / u + 0.5), Floor((y - s.top) / u + 0.5), z);
    };
    // A plunge or a dot has no length to sample, and the division by to - from below would fail.
    // It is pressed once at its deeper end.
    if (std::fabs(a.x - b.x) < kEps && std::fabs(a.y - b.y) < kEps) {
        pixel(a.x, a.y, std::max(a.z, b.z));
        return 1;
    }
    const bool alongY = std::fabs(b.y - a.y) >= std::fabs(b.x - a.x);
    auto axis = [&](const C3DDPoint& p) { return alongY ? p.y : p.x; };
    // Whole points are swapped, so the depth goes with its end and the loop can run upwards.
    if (axis(a) > axis(b)) std::swap(a, b);
    const double origin = alongY ? s.top : s.left;
    const double from = axis(a), to = axis(b);
    // Templates up to 31 cells are pressed at each pixel; one of 65 cells is pressed at every
    // third.
    const int g = m_nTempSize <= 31 ? 1 : m_nTempSize / 32 + 1;
    // Samples lie on the pixel grid counted from the origin, not from the segment's start: with
    // origin 0 and unit 0.5, a start at 1.3 is first sampled at 1.5.
    double n = std::ceil((from - origin - kEps) / u);
    const double last = (to + kEps - origin) / u;
    if (!std::isfinite(n) || !std::isfinite(last) || last - n > 1e8) return 1;
    for (; n * u + origin < to + kEps; n += g) {
        const double pos = n * u + origin;
        const double t = (pos - from) / (to - from);
        pixel(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
    }
    return 1;
}

int CStimulate3D::AddLines(C3DDPoint a, C3DDPoint b) {
    return WalkSegment(a, b, [&](int px, int py, double z) {
        // A greatest depth of 0 gives no cut.
        if (!(m_dMaxHeight > 0)) return;
        // At a greatest depth of 2, a z of 1 becomes 128. The limits keep the sums in SetDibData
        // small, and a v of 0 or less cuts nothing there.
        SetDibData(px, py, std::clamp(Floor(z * 255 / m_dMaxHeight + 0.5), -255, 510));
    });
}

int CStimulate3D::AddDrawLines(C3DDPoint a, C3DDPoint b) {
    return WalkSegment(a, b, [&](int px, int py, double) { SetDrawDibData(px, py, 0); });
}

void CStimulate3D::Draw(CDC* dc, int x, int y) {
    if (!m_hDIB || !dc) return;
    CPalette* palette = new (std::nothrow) CPalette;
    if (!palette) {
        AfxMessageBox("Mem Alloc Error");
        return;
    }
    const bool usable = CreateDIBPalette(m_hDIB, palette) != 0;
    RECT target{x, y, x + m_nWidth, y + m_nHeight};
    RECT source{0, 0, m_nWidth, m_nHeight};
    // Without a usable palette the image is painted with none.
    PaintDIB(dc->GetSafeHdc(), &target, m_hDIB, &source, usable ? palette : nullptr);
    delete palette;
}

int Get3DLineClip(CDRect& rect, C3DDPoint& a, C3DDPoint& b) {
    CDRect r = Normal(rect);
    if (std::max(a.x, b.x) < r.left || std::min(a.x, b.x) > r.right || std::max(a.y, b.y) < r.top ||
        std::min(a.y, b.y) > r.bottom)
        return 0;
    // A segment without length is only tested for lying inside. This also keeps span, the divisor
    // below, away from zero.
    if (std::fabs(a.x - b.x) < kEps && std::fabs(a.y - b.y) < kEps)
        return (a.x >= r.left && a.x <= r.right && a.y >= r.top && a.y <= r.bottom) ? 1 : 0;
    CDPoint p(a.x, a.y), q(b.x, b.y);
    if (!GetLineClip(r, p, q)) return 0;
    const bool alongY = std::fabs(b.y - a.y) >= std::fabs(b.x - a.x);
    // The depth is interpolated along the longer axis, where the division is most exact.
    const double from = alongY ? a.y : a.x, span = (alongY ? b.y : b.x) - from;
    auto z = [&](const CDPoint& at) { return a.z + (b.z - a.z) * ((alongY ? at.y : at.x) - from) / span; };
    // Both depths must be worked out before a is overwritten, because the lambda reads a and b by
    // reference.
    const double za = z(p), zb = z(q);
    a = C3DDPoint(p.x, p.y, za);
    b = C3DDPoint(q.x, q.y, zb);
    return 1;
}
