// Image records: the picture kept for scanning, and the picture carved as a relief.
//
// The relief samples the grey picture along parallel scan lines dLaserExtent apart, turns each
// level into a depth between dLineSpace (brightest) and dRoundRadius (darkest) and gives each
// line as one 3D path, lines alternating direction. A scan step that is not finite or leaves
// fewer than one step in the rectangle, or a grid beyond kMaxPoints samples, gives the record
// no path.
#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/imageset.h"
#include "drawbook/output/gravemanager.h"
#include "drawbook/output/knifegeometry.h"
#include "imagekit/colorreduce.h"
#include "imagekit/dibinfo.h"
#include "platform/base/globalmem.h"
#include "platform/ui/progress.h"
#include "ringcore/boolean/ringnesting.h"
#include "ringcore/model/beziertoarc.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringdepth.h"

namespace {

constexpr double kFitTolerance = 0.01;
constexpr double kMaxPoints = 2e7;

// The 8-bit grey copy of a picture, its levels read through its palette.
class GreyPicture {
public:
    explicit GreyPicture(HDIB picture) {
        const char* lp = static_cast<const char*>(GlobalLock(picture));
        if (!lp) return;
        const DWORD w = DIBWidth(lp), h = DIBHeight(lp);
        const bool palette = DIBNumColors(lp) != 0;
        GlobalUnlock(picture);
        m_grey = palette ? ChangeColrIndextoGray(nullptr, picture)
                         : ChangeRGBto256(nullptr, picture, int(w), int(h));
        if (!m_grey) return;
        m_lp = static_cast<const char*>(GlobalLock(m_grey));
        if (!m_lp) return;
        m_w = int64_t(DIBWidth(m_lp));
        m_h = int64_t(DIBHeight(m_lp));
        if (m_w <= 0 || m_h <= 0) return;
        m_rowBytes = (m_w + 3) / 4 * 4;
        m_rows = reinterpret_cast<const BYTE*>(FindDIBBits(m_lp));
        const BYTE* pal = reinterpret_cast<const BYTE*>(m_lp) + 40;
        const int colours = DIBNumColors(m_lp);
        for (int i = 0; i < 256; ++i)
            m_level[i] = i < colours ? pal[4 * i + 2] : i;
        DIBBrightDim(m_lp, &m_bright, &m_dark);
        m_ok = true;
    }
    ~GreyPicture() {
        if (m_lp) GlobalUnlock(m_grey);
        if (m_grey) GlobalFree(m_grey);
    }
    GreyPicture(const GreyPicture&) = delete;
    GreyPicture& operator=(const GreyPicture&) = delete;

    bool Ok() const { return m_ok; }
    int64_t Width() const { return m_w; }
    int64_t Height() const { return m_h; }
    int Bright() const { return m_bright; }
    int Dark() const { return m_dark; }

    // The level at (column x, row y from the bottom row), bilinear between the four
    // neighbouring pixels (those that exist on the last row and column), rounded.
    int Level(double x, double y) const {
        const auto axis = [](double v, int64_t size, int64_t& i0, int64_t& i1, double& f) {
            double fl = std::floor(v);
            if (!(fl >= 0)) fl = 0; // also NaN
            if (fl >= double(size - 1)) {
                i0 = i1 = size - 1;
                f = 0;
                return;
            }
            i0 = int64_t(fl);
            i1 = i0 + 1;
            f = v - fl;
            if (f < 0) f = 0;
        };
        int64_t x0, x1, y0, y1;
        double fx, fy;
        axis(x, m_w, x0, x1, fx);
        axis(y, m_h, y0, y1, fy);
        const double v = (1 - fx) * (1 - fy) * Pixel(x0, y0) + fx * (1 - fy) * Pixel(x1, y0) +
                         (1 - fx) * fy * Pixel(x0, y1) + fx * fy * Pixel(x1, y1);
        return int(v + 0.5);
    }

private:
    double Pixel(int64_t x, int64_t y) const { return m_level[m_rows[y * m_rowBytes + x]]; }

    HDIB m_grey = nullptr;
    const char* m_lp = nullptr;
    const BYTE* m_rows = nullptr;
    int64_t m_w = 0, m_h = 0, m_rowBytes = 0;
    int m_level[256]{};
    int m_bright = 0, m_dark = 0;
    bool m_ok = false;
};

// The largest vertical gap between the points of a and the polyline b, both running in
// increasing u; infinity when a point of a goes back in u or lies beyond b's ends.
double MaxVerticalGap(const CArray<CDPoint, CDPoint>& a, const CArray<CDPoint, CDPoint>& b) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const INT_PTR nb = b.GetSize();
    if (nb < 2) return kInf;
    double worst = 0;
    INT_PTR seg = 0;
    for (INT_PTR k = 0; k < a.GetSize(); ++k) {
        const CDPoint q = a[k];
        if (k > 0 && q.x < a[k - 1].x - 1e-9) return kInf;
        if (q.x < b[0].x - 1e-9 || q.x > b[nb - 1].x + 1e-9) return kInf;
        while (seg + 2 < nb && b[seg + 1].x < q.x)
            ++seg;
        const CDPoint p0 = b[seg], p1 = b[seg + 1];
        const double du = p1.x - p0.x;
        double t = du > 1e-12 ? (q.x - p0.x) / du : 0;
        t = std::clamp(t, 0.0, 1.0);
        worst = std::max(worst, std::fabs(q.y - (p0.y + t * (p1.y - p0.y))));
    }
    return worst;
}

// The points of the polyline that keep every dropped point within tolerance of the chord
// replacing it (Douglas-Peucker), appended to out.
void ThinPolyline(CArray<CDPoint, CDPoint>& out, const CArray<CDPoint, CDPoint>& in, double tolerance) {
    const INT_PTR n = in.GetSize();
    if (n < 3) {
        out.Append(in);
        return;
    }
    std::vector<bool> keep(size_t(n), false);
    keep[0] = keep[size_t(n) - 1] = true;
    std::vector<std::pair<INT_PTR, INT_PTR>> spans{{0, n - 1}};
    while (!spans.empty()) {
        const auto [i, j] = spans.back();
        spans.pop_back();
        const CDPoint a = in[i], b = in[j];
        const double dx = b.x - a.x, dy = b.y - a.y, len = dx * dx + dy * dy;
        double worst = -1;
        INT_PTR at = -1;
        for (INT_PTR k = i + 1; k < j; ++k) {
            const CDPoint q = in[k];
            const double t = len > 0 ? std::clamp(((q.x - a.x) * dx + (q.y - a.y) * dy) / len, 0.0, 1.0) : 0;
            const double d = std::hypot(q.x - a.x - t * dx, q.y - a.y - t * dy);
            if (d > worst) {
                worst = d;
                at = k;
            }
        }
        if (at < 0 || worst <= tolerance) continue;
        keep[size_t(at)] = true;
        spans.push_back({i, at});
        spans.push_back({at, j});
    }
    for (INT_PTR k = 0; k < n; ++k)
        if (keep[size_t(k)]) out.Add(in[k]);
}

// The profile (u_i, z_i) fitted with arcs and flattened again. Where the fit strays from the
// profile by more than the tolerance, the profile's own points thinned within it are taken.
void FitProfile(CArray<CDPoint, CDPoint>& out, const std::vector<CDPoint>& profile) {
    CFigureArray lines, fitted;
    CArray<CDPoint, CDPoint> samples;
    for (size_t i = 0; i < profile.size(); ++i) {
        samples.Add(profile[i]);
        if (i + 1 < profile.size()) lines.Add(LineFigure(profile[i], profile[i + 1]));
    }
    out.RemoveAll();
    if (lines.GetSizes() == 0) {
        out.Append(samples);
        return;
    }
    ChangeBezierToArc(fitted, lines, kFitTolerance);
    GetLinePointArray(out, fitted, kFitTolerance, 1);
    if (MaxVerticalGap(out, samples) <= kFitTolerance && MaxVerticalGap(samples, out) <= kFitTolerance)
        return;
    out.RemoveAll();
    ThinPolyline(out, samples, kFitTolerance);
}

} // namespace

void CGraveManager::PrepareImageGraveData(CWnd*, HDIB picture, int eleID, tagGRAVEKNIFESTYLE& style,
                                          tagGRAVEKNIFEPARA& knife) {
    // The record owns and frees its picture: it gets a copy of its own.
    HDIB copy = picture ? HDIB(CopyHandle(picture)) : nullptr;
    if (!copy) return;
    auto* data = new tagGRAVEDATA;
    InitSetGraveData(data, style, 0.0);
    data->nGraveType = SHORT(style.GetGraveType());
    tagGRAVEKNIFEPARA entry = knife;
    data->nKnifeIndex = AddKnife(entry);
    data->hBWImage = copy;
    data->dFeedSpeed = style.GetFeedSpeed();
    if (m_pDrawBook) data->rcEle = m_pDrawBook->GetEleRectOut(eleID);
    data->arrPassKey.Add(1);
    if (AddAnGraveData(eleID, data) < 0) {
        RemoveKnife(data->nKnifeIndex);
        delete data;
    }
}

void CGraveManager::PrepareImageMachineData(CWnd* wnd, int eleID, tagGRAVEKNIFESTYLE& style,
                                            tagGRAVEKNIFEPARA& knife1, tagGRAVEKNIFEPARA& knife2) {
    if (!m_pDrawBook) return;
    CImageSet* images = m_pDrawBook->GetRelImageSet(eleID);
    HDIB picture = images ? images->GetEleHDIB(m_pDrawBook->GetEleTypeID(eleID)) : nullptr;
    if (!picture) return;
    const CDRect rect = m_pDrawBook->GetEleRectOut(eleID);

    auto* relief = new tagGRAVEDATA;
    InitSetGraveData(relief, style, 0.0);
    relief->nGraveType = 0;
    tagGRAVEKNIFEPARA entry1 = knife1;
    relief->nKnifeIndex = AddKnife(entry1);
    relief->dFeedSpeed = style.GetFeedSpeed();
    relief->arrPoint.RemoveAll();
    relief->arrPointCount.RemoveAll();
    relief->arrPassKey.RemoveAll();

    const GreyPicture grey(picture);
    const double s = style.GetLaserExtent();
    const bool alongY = style.GetLayer() != 0;
    const double across = alongY ? rect.Width() : rect.Height(); // lines are spread over this
    const double along = alongY ? rect.Height() : rect.Width();  // samples run along this
    const double nLines = s > 0 && std::isfinite(s) ? std::trunc(across / s) : 0;
    const double mSamples = s > 0 && std::isfinite(s) ? std::trunc(along / s) : 0;
    if (grey.Ok() && nLines >= 1 && mSamples >= 1 && (nLines + 1) * (mSamples + 1) <= kMaxPoints) {
        const int n = int(nLines), m = int(mSamples);
        const double lineStep = across / n, sampleStep = along / m;
        relief->arrPoint.SetSize(0, INT_PTR(n) * m);
        const double w = double(grey.Width()), h = double(grey.Height());
        const int lb = grey.Bright(), ld = grey.Dark();
        const double dark = style.GetRoundRadius(), bright = style.GetLineSpace();
        std::vector<CDPoint> profile(size_t(m) + 1);
        CArray<CDPoint, CDPoint> flat;
        for (int j = 0; j <= n; ++j) {
            const double line = j * lineStep;
            for (int i = 0; i <= m; ++i) {
                const double u = i * sampleStep;
                // Offsets from the rectangle's lower left corner.
                const double x = alongY ? line : u, y = alongY ? u : line;
                const int v = grey.Level(w * x / rect.Width(), h * y / rect.Height());
                const double z = lb == ld ? dark : dark + (bright - dark) * (v - ld) / (lb - ld);
                profile[size_t(i)] = CDPoint(u, z);
            }
            FitProfile(flat, profile);
            const INT_PTR count = flat.GetSize();
            for (INT_PTR k = 0; k < count; ++k) {
                const CDPoint& p = flat[j % 2 == 0 ? k : count - 1 - k];
                if (alongY)
                    relief->arrPoint.Add(C3DDPoint(rect.left + line, rect.top + rect.Height() - p.x, p.y));
                else
                    relief->arrPoint.Add(C3DDPoint(rect.left + p.x, rect.top + (n - j) * lineStep, p.y));
            }
            relief->arrPointCount.Add(DWORD(count));
            relief->arrPassKey.Add(1);
            if (wnd) ReportProgress(wnd, 0, int(100LL * j / n));
        }
    }
    if (AddAnGraveData(eleID, relief) < 0) {
        RemoveKnife(relief->nKnifeIndex);
        delete relief;
    }

    if (!style.GetPathOption()) return;
    auto* cut = new tagGRAVEDATA;
    InitSetGraveData(cut, style, 0.0);
    cut->nGraveType = 8;
    const double depth = style.GetOverlap();
    cut->dDepth = depth;
    cut->bLayered = style.GetContinuousLines();
    cut->dLayerDepth = style.GetAuxDistance();
    tagGRAVEKNIFEPARA entry2 = knife2;
    cut->nKnifeIndex = AddKnife(entry2);
    cut->dFeedSpeed = style.GetFeedSpeed2();
    CDRect frame(rect.left - style.GetMarginLeft(), rect.top - style.GetMarginTop(),
                 rect.right + style.GetMarginRight(), rect.bottom + style.GetMarginBottom());
    const double grow = GetTopWidthByHeight(entry2, depth);
    frame.InflateRect(grow, grow);
    CRingArray ring;
    ring.Add(frame, nullptr);
    CWordArray props;
    std::vector<int> parents(2, -1);
    GetPropInOut(ring, props, parents.data());
    SortRingIntoOut(cut->ringPath, ring, cut->arrPassKey, 1, props, parents.data());
    cut->arrRingProp.Append(props);
    if (AddAnGraveData(eleID, cut) < 0) {
        RemoveKnife(cut->nKnifeIndex);
        delete cut;
    }
}
