// The node editor's hit test, mouse, keys and display.
//
// Everything is drawn with R2_NOTXORPEN: the window shows the picture of OnPaint, and every
// change removes what it is about to change by drawing it again and draws the new state, so the
// window and a repaint agree at every step.
#include <algorithm>
#include <cmath>

#include "commonui/view/knotedit.h"
#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "geombase/distance.h"
#include "geombase/lines.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "ringcore/model/figurecross.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/trace/linesmooth.h"

namespace {

// Turns mouse and key input into edits of the ring figures and keeps the window in step with them.
// A press hit-tests the rings and stores the result in m_PressPoint; moves with the button down
// take the pressed figure and its neighbours off the window, change them in ChangeByDrag and draw
// them again. The release turns a band or an unmoved click into a selection or a point operation.
// Arrow keys move the selection through MoveKnot, and freehand mode gathers points that
// FinishFreehand fits into a new ring. The drawing helpers toggle pixels, so each erase must run
// on the same state as the drawing it removes.
constexpr COLORREF kBlack = RGB(0, 0, 0), kBlue = RGB(0, 0, 255), kRed = RGB(255, 0, 0);

// A pen selected into a DC in the inverting mode for the scope.
class InvertPen {
public:
    InvertPen(CDC* dc, int style, int width, COLORREF colour) : m_dc(dc), m_pen(style, width, colour) {
        m_old = dc->SelectObject(&m_pen);
        m_rop = dc->SetROP2(R2_NOTXORPEN);
    }
    // The old pen goes back before m_pen is destroyed, because a GDI pen must not be deleted while
    // a DC still has it selected. The DC must therefore outlive this object, which is why scopes
    // end before a CClientDC is deleted.
    ~InvertPen() {
        m_dc->SetROP2(m_rop);
        m_dc->SelectObject(m_old);
    }
    InvertPen(const InvertPen&) = delete;
    InvertPen& operator=(const InvertPen&) = delete;

private:
    CDC* m_dc;
    CPen m_pen;
    CPen* m_old;
    int m_rop;
};

// Page to window pixels as CDrawOutput::PPtoCP computes them (the same operations in the same
// order, so the same pixels), without its call and status test per point.
class PixelMap {
public:
    // Origin, scale, resolution and status are read once here. A map is good for one drawing pass:
    // after a scroll or zoom a new one must be built, or its pixels no longer match those of
    // PPtoCP.
    explicit PixelMap(CDrawOutput& out)
        : m_out(out), m_org(out.GetClientOrg()), m_scale(out.GetShowScale()),
          m_direct(out.GetDrawStatus() != 2 && out.GetDrawStatus() != 5) {
        out.GetDeviceRes(m_mm, m_pixel);
    }
    CPoint operator()(const CDPoint& p) const {
        // In draw status 2 or 5 the cached formula is not used and each point goes through PPtoCP.
        if (!m_direct) return m_out.PPtoCP(p);
        // Guards the division below: with no positive device size each point maps to the origin.
        if (m_mm <= 0) return CPoint(0, 0);
        return CPoint(CDrawOutput::TruncInt((p.x - m_org.x) * m_scale * m_pixel / m_mm + 0.5),
                      CDrawOutput::TruncInt((p.y - m_org.y) * m_scale * m_pixel / m_mm + 0.5));
    }

private:
    CDrawOutput& m_out;
    CDPoint m_org;
    double m_scale;
    int m_pixel = 0, m_mm = 0;
    bool m_direct;
};

// The quick box of a figure (control points for a Bezier) grown by d.
bool NearBox(const tagFIGURE& f, CDPoint p, double d) {
    const double x0 = f.P0.x, x3 = f.P3.x, y0 = f.P0.y, y3 = f.P3.y;
    double l = std::min(x0, x3), r = std::max(x0, x3), t = std::min(y0, y3), b = std::max(y0, y3);
    if (f.type == FIGURE_BEZIER) {
        const double x1 = f.P1.x, x2 = f.P2.x, y1 = f.P1.y, y2 = f.P2.y;
        l = std::min({l, x1, x2});
        r = std::max({r, x1, x2});
        t = std::min({t, y1, y2});
        b = std::max({b, y1, y2});
    }
    return p.x > l - d && p.x < r + d && p.y > t - d && p.y < b + d;
}

} // namespace

// The side of a knot mark in page units, and also the reach of the hit test. Without a view it is
// 0, which makes GetPointRealPos answer 5.
double CKnotEditOperator::HandleSize() const {
    return m_pView ? m_pView->GetHandleSize() : 0.0;
}

// One window pixel in page units: the distance of one arrow key step and the basis of the freehand
// fitting tolerance. It is 0 without a view.
double CKnotEditOperator::PixelStep() const {
    return m_pView ? m_pView->m_DrawOutput.CPtoPP(1) : 0.0;
}

CDRect CKnotEditOperator::ViewClip() const {
    return ClientClip();
}

// ---- hit test ---------------------------------------------------------------------------------

int CKnotEditOperator::GetPointRealPos(CDPoint point, int& ring, int& figure, CDPoint& position) {
    const double tol = HandleSize();
    // Written as a negated comparison so that a NaN size is turned away as well as zero.
    if (!(tol > 0)) return 5;
    for (int r = 0; r < RingCount(); ++r) {
        ring = r;
        const int n = FigCount(r);
        const int start = int(m_RingArray.m_ringStart[r]);
        for (int k = 0; k < n; ++k) {
            const tagFIGURE& f = m_RingArray.m_figures.ElementAt(start + k);
            // Every test below needs the point within tol of the figure's control hull.
            if (!NearBox(f, point, tol)) continue;
            const CDPoint p0 = f.P0, p3 = f.P3;
            if (GetDistPtToPt(point, p0) < tol) {
                figure = k;
                position = p0;
                return 0;
            }
            if (GetDistPtToPt(point, p3) < tol) {
                position = p3;
                // An inner end point is reported as the start of the following figure, so a shared
                // knot has one name: in a ring of 4 figures the end of figure 1 comes back as
                // figure 2, kind 0. Kind 2 is left for the last figure. If that end coincides with
                // the ring's first point, figure 0 has already answered with kind 0.
                if (k + 1 < n) {
                    figure = k + 1;
                    return 0;
                }
                figure = k;
                return 2;
            }
            CDPoint near;
            if (f.type == FIGURE_BEZIER) {
                CDPoint ctrl[4] = {f.P0, f.P1, f.P2, f.P3};
                if (GetDistPtToSpline(point, ctrl, near) < tol) {
                    figure = k;
                    position = near;
                    return 1;
                }
                // The distance is taken to the line from the knot to its control point, so a press
                // on that line takes the handle too. The position returned is the control point
                // itself, not the nearest place on the line.
                if (GetDistPtToDefineLine(point, ctrl[0], ctrl[1], near) < tol) {
                    figure = k;
                    position = ctrl[1];
                    return 3;
                }
                if (GetDistPtToDefineLine(point, ctrl[2], ctrl[3], near) < tol) {
                    figure = k;
                    position = ctrl[2];
                    return 4;
                }
            } else if (f.type == FIGURE_LINE) {
                if (GetDistPtToDefineLine(point, p0, p3, near) < tol) {
                    figure = k;
                    position = near;
                    return 1;
                }
            }
        }
    }
    return 5;
}

// Index of the figure that ends where this one starts, or -1 if there is none. A closed ring
// wraps: in a ring of 4, figure 0 gives 3. A closed ring of one figure gives the figure itself, so
// code that changes neighbours has to allow for prev equal to figure.
int CKnotEditOperator::GetPrevFig(tagKNOTPOINT record) {
    if (record.kind == 5 || record.ring < 0 || record.ring >= RingCount()) return -1;
    const int n = FigCount(record.ring);
    if (record.figure - 1 >= 0) return record.figure - 1;
    return n > 0 && IsRingClosed(record.ring) ? n - 1 : -1;
}

// The counterpart of GetPrevFig: in a closed ring of 4, figure 3 gives 0, and the last figure of
// an open ring gives -1.
int CKnotEditOperator::GetNextFig(tagKNOTPOINT record) {
    if (record.kind == 5 || record.ring < 0 || record.ring >= RingCount()) return -1;
    const int n = FigCount(record.ring);
    if (record.figure + 1 < n) return record.figure + 1;
    return n > 0 && IsRingClosed(record.ring) ? 0 : -1;
}

// ---- display ----------------------------------------------------------------------------------

void CKnotEditOperator::DrawSelPoint(CDC* dc, CDRect clip, CDPoint p, double side) {
    if (!m_pView) return;
    const double h = side / 2;
    // A mark wholly outside the clip draws nothing.
    if (p.x + h < clip.left || p.x - h > clip.right || p.y + h < clip.top || p.y - h > clip.bottom) return;
    CDrawOutput& out = m_pView->m_DrawOutput;
    const CDPoint a(p.x - h, p.y - h), b(p.x + h, p.y - h), c(p.x + h, p.y + h), d(p.x - h, p.y + h);
    CPoint q[5];
    if (dc && MarkPixels(clip, p, side, q)) {
        // Wholly inside: the four lines as one polyline.
        dc->Polyline(q, 5);
        return;
    }
    out.DrawLine(dc, clip, a, b);
    out.DrawLine(dc, clip, b, c);
    out.DrawLine(dc, clip, c, d);
    out.DrawLine(dc, clip, d, a);
}

void CKnotEditOperator::DrawUnSelEnd(CDC* dc, CDRect clip, CDPoint point) {
    DrawSelPoint(dc, clip, point, HandleSize());
}

// Handle marks have half the side of knot marks, which tells the two apart on the window. Figures
// that are not Beziers have no handles and draw nothing.
void CKnotEditOperator::DrawFirstPartCtrlFig(CDC* dc, CDRect clip, tagFIGURE& f) {
    if (f.type != FIGURE_BEZIER || !m_pView) return;
    DrawSelPoint(dc, clip, f.P1, HandleSize() / 2);
    m_pView->m_DrawOutput.DrawLine(dc, clip, f.P0, f.P1);
}

void CKnotEditOperator::DrawLastPartCtrlFig(CDC* dc, CDRect clip, tagFIGURE& f) {
    if (f.type != FIGURE_BEZIER || !m_pView) return;
    DrawSelPoint(dc, clip, f.P2, HandleSize() / 2);
    m_pView->m_DrawOutput.DrawLine(dc, clip, f.P3, f.P2);
}

// An index of -1, as GetPrevFig and GetNextFig give for a missing neighbour, draws nothing, so
// callers pass their results on unchecked.
void CKnotEditOperator::DrawFig(CDC* dc, CDRect clip, int ring, int figure) {
    if (figure < 0 || !m_pView || ring < 0 || ring >= RingCount() || figure >= FigCount(ring)) return;
    const tagFIGURE& f = m_RingArray.m_figures.ElementAt(int(m_RingArray.m_ringStart[ring]) + figure);
    CDrawOutput& out = m_pView->m_DrawOutput;
    // Every drawing of a figure by the editor comes here (or through FigurePixels), so the
    // inverted redraws of a figure meet exactly the pixels its first drawing set.
    CPoint q[257];
    if (dc) {
        const int n = FigurePixels(clip, f, q);
        if (n > 0) {
            dc->Polyline(q, n);
            return;
        }
    }
    if (f.type == FIGURE_LINE)
        out.DrawLine(dc, clip, f.P0, f.P3);
    else
        out.DrawFigure(dc, clip, f);
}

namespace {

// FigurePixels with the conversion and the pixel length in page units given.
int FigurePoints(const PixelMap& map, double px, const CDRect& clip, const tagFIGURE& f, CPoint* q) {
    const bool bezier = f.type == FIGURE_BEZIER;
    if (f.type != FIGURE_LINE && !bezier) return 0;
    const auto inside = [&](const tagFIGPOINT& p) {
        return p.x > clip.left && p.x < clip.right && p.y > clip.top && p.y < clip.bottom;
    };
    // A figure that leaves the window goes through the clipping output instead.
    if (!inside(f.P0) || !inside(f.P3) || (bezier && (!inside(f.P1) || !inside(f.P2)))) return 0;
    if (!bezier) {
        q[0] = map(CDPoint(f.P0));
        q[1] = map(CDPoint(f.P3));
        return 2;
    }
    // Pieces enough to keep the chords within half a pixel of the curve.
    const double x1 = f.P0.x - 2 * f.P1.x + f.P2.x, y1 = f.P0.y - 2 * f.P1.y + f.P2.y;
    const double x2 = f.P1.x - 2 * f.P2.x + f.P3.x, y2 = f.P1.y - 2 * f.P2.y + f.P3.y;
    // Rounds up and keeps the count between 1 and 256. A Bezier whose second differences are zero
    // wants 0 pieces and still gets one chord.
    const auto pieces = [](double want) { return want < 1 ? 1 : want > 256 ? 256 : int(std::ceil(want)); };
    // The plain root of the sum of squares lies within a few units in the last place of hypot's;
    // when every value in a margin far wider than that gives the same count, it is the count.
    const double rough = std::sqrt(1.5 * std::sqrt(std::max(x1 * x1 + y1 * y1, x2 * x2 + y2 * y2)) * px);
    int n = pieces(rough * (1 - 1e-9));
    // Only values next to a whole number take the slower path. A rough value of 5.3 gives 6 on
    // both sides; a value of 6 gives 6 just below and 7 just above, so hypot decides. The count
    // must come out the same at each drawing, or the inverted redraw would follow other chords.
    if (n != pieces(rough * (1 + 1e-9)))
        n = pieces(std::sqrt(1.5 * std::max(std::hypot(x1, y1), std::hypot(x2, y2)) * px));
    const CDPoint p0 = f.P0, p1 = f.P1, p2 = f.P2, p3 = f.P3;
    for (int i = 0; i <= n; ++i) {
        // At i = 0 and i = n the weights are exactly 1 and 0, so the polyline starts on P0 and
        // ends on P3, and figures that share a knot meet in the same pixel.
        const double t = double(i) / n, u = 1 - t;
        const double a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, e = t * t * t;
        q[i] = map(
            CDPoint(a * p0.x + b * p1.x + c * p2.x + e * p3.x, a * p0.y + b * p1.y + c * p2.y + e * p3.y));
    }
    return n + 1;
}

// MarkPixels with the conversion given.
bool MarkPoints(const PixelMap& map, const CDRect& clip, CDPoint p, double side, CPoint* q) {
    const double h = side / 2;
    if (!(p.x - h > clip.left && p.x + h < clip.right && p.y - h > clip.top && p.y + h < clip.bottom))
        return false;
    // Each pixel coordinate follows from the same page coordinate alone: two corners give all four.
    const CPoint lt = map(CDPoint(p.x - h, p.y - h)), rb = map(CDPoint(p.x + h, p.y + h));
    q[0] = lt;
    q[1] = CPoint(rb.x, lt.y);
    q[2] = rb;
    q[3] = CPoint(lt.x, rb.y);
    q[4] = lt;
    return true;
}

// The length of a pixel in page units as the figures' flattening measures it.
double PixelLength(CDrawOutput& out) {
    return double(out.PPtoCP(1000.0)) / 1000.0;
}

} // namespace

// Builds a new map for a single figure and needs m_pView to be set, which DrawFig checks first.
// OnPaint shares one map over all figures by calling FigurePoints itself.
int CKnotEditOperator::FigurePixels(const CDRect& clip, const tagFIGURE& f, CPoint* q) {
    CDrawOutput& out = m_pView->m_DrawOutput;
    return FigurePoints(PixelMap(out), PixelLength(out), clip, f, q);
}

bool CKnotEditOperator::MarkPixels(const CDRect& clip, CDPoint p, double side, CPoint* q) {
    return MarkPoints(PixelMap(m_pView->m_DrawOutput), clip, p, side, q);
}

namespace {
// Polylines gathered and drawn in one call (each drawn as by its own Polyline).
// The batch is drawn whenever it holds some thousand points, so that its buffers (and the DC's
// converted copy) stay small and warm instead of growing with the picture.
struct PolyBatch {
    static constexpr size_t kFlushAt = 4096;
    CDC* dc;
    std::vector<POINT> points;
    std::vector<DWORD> counts;
    // Add flushes at 4096 points, so at most 4095 are waiting when a figure of up to 257 arrives.
    // The reserve covers that sum and the point buffer is not reallocated.
    explicit PolyBatch(CDC* target) : dc(target) { points.reserve(kFlushAt + 257); }
    void Add(const CPoint* q, int n) {
        const size_t at = points.size();
        points.resize(at + size_t(n));
        for (int i = 0; i < n; ++i)
            points[at + size_t(i)] = POINT{q[i].x, q[i].y};
        counts.push_back(DWORD(n));
        if (points.size() >= kFlushAt) Flush();
    }
    // There is no flush on destruction: the owner must call this after the last Add, while the pen
    // and raster mode meant for the batch are still selected.
    void Flush() {
        if (!counts.empty()) dc->PolyPolyline(points.data(), counts.data(), int(counts.size()));
        points.clear();
        counts.clear();
    }
};
} // namespace

// Draws the unselected knots in blue and then the selection records in red. It sets no raster
// mode, so callers switch to R2_NOTXORPEN first; a second call on unchanged state then removes the
// marks again.
void CKnotEditOperator::DrawKnotPoint(CDC* dc, CDRect clip) {
    if (!m_pView) return;
    const double side = HandleSize();
    {
        CPen blue(PS_SOLID, 0, kBlue);
        CPen* old = dc->SelectObject(&blue);
        PolyBatch batch(dc);
        const PixelMap map(m_pView->m_DrawOutput);
        CPoint q[5];
        // Clipped marks are drawn at once while the others wait in the batch. The order makes no
        // difference, because inverting draws give the same pixels in any order.
        const auto mark = [&](CDPoint p) {
            if (MarkPoints(map, clip, p, side, q))
                batch.Add(q, 5);
            else
                DrawSelPoint(dc, clip, p, side);
        };
        for (int r = 0; r < RingCount(); ++r) {
            const int n = FigCount(r);
            if (n <= 0) continue;
            const int start = int(m_RingArray.m_ringStart[r]);
            // IsKnotSelected with the ring's marks looked up once.
            static const std::vector<char> kNone;
            const std::vector<char>& sel = size_t(r) < m_KnotMark.size() ? m_KnotMark[size_t(r)] : kNone;
            const auto selected = [&](int k) { return size_t(k) < sel.size() && sel[size_t(k)]; };
            for (int k = 0; k < n; ++k)
                if (!selected(k)) mark(m_RingArray.m_figures.ElementAt(start + k).P0);
            // Knots are numbered by the figure that starts there. An open ring has one more,
            // number n, at the end of its last figure; in a closed ring that place is knot 0 and
            // is already marked.
            if (!IsRingClosed(r) && !selected(n)) mark(m_RingArray.m_figures.ElementAt(start + n - 1).P3);
        }
        batch.Flush();
        // The blue pen has to leave the DC before the scope destroys it.
        dc->SelectObject(old);
    }
    CPen red(PS_SOLID, 0, kRed);
    CPen* old = dc->SelectObject(&red);
    for (int r = 0; r < RingCount(); ++r)
        for (int index : RingRecords(r)) {
            const tagKNOTPOINT& s = m_SlctKnots.ElementAt(index);
            if (s.figure < 0 || s.figure >= FigCount(r)) continue;
            // Records of kind 0 and 2 take their place from the ring, so they follow a moved knot.
            // A place on a curve, kind 1, exists only as the stored position, which is why
            // MoveKnot has to keep that up to date.
            CDPoint at = s.position;
            if (s.kind == 0)
                at = Fig(r, s.figure).P0;
            else if (s.kind == 2)
                at = Fig(r, s.figure).P3;
            DrawSelPoint(dc, clip, at, side);
        }
    dc->SelectObject(old);
}

// Shows the handles that meet at both ends of a figure: its own two, the P2 handle of the figure
// before and the P1 handle of the one after. Indices outside the ring are skipped.
void CKnotEditOperator::DrawHandlesOf(CDC* dc, CDRect clip, int ring, int prev, int figure, int next) {
    if (ring < 0 || ring >= RingCount()) return;
    const int n = FigCount(ring);
    const auto valid = [n](int k) { return k >= 0 && k < n; };
    if (valid(prev)) {
        tagFIGURE f = Fig(ring, prev);
        DrawLastPartCtrlFig(dc, clip, f);
    }
    if (valid(figure)) {
        tagFIGURE f = Fig(ring, figure);
        DrawFirstPartCtrlFig(dc, clip, f);
        DrawLastPartCtrlFig(dc, clip, f);
    }
    if (valid(next)) {
        tagFIGURE f = Fig(ring, next);
        DrawFirstPartCtrlFig(dc, clip, f);
    }
}

// Toggles the marks at both ends of a figure in the colour that DrawKnotPoint gives them, so a
// drag can take them off and put them back. The wrong colour would leave a tinted mark behind
// instead of removing it.
void CKnotEditOperator::DrawKnotMarksOf(CDC* dc, CDRect clip, int ring, int figure) {
    if (ring < 0 || ring >= RingCount() || figure < 0 || figure >= FigCount(ring)) return;
    const tagFIGURE f = Fig(ring, figure);
    const int n = FigCount(ring);
    // The end knot is the next number, wrapped in a closed ring: for figure 3 of 4 it is knot 0 if
    // the ring is closed and knot 4 if it is open.
    const int k1 = figure + 1 == n && IsRingClosed(ring) ? 0 : figure + 1;
    const bool s0 = IsKnotSelected(ring, figure), s1 = IsKnotSelected(ring, k1);
    {
        InvertPen pen(dc, PS_SOLID, 0, kBlue);
        if (!s0) DrawUnSelEnd(dc, clip, f.P0);
        if (!s1) DrawUnSelEnd(dc, clip, f.P3);
    }
    InvertPen pen(dc, PS_SOLID, 0, kRed);
    if (s0) DrawSelPoint(dc, clip, f.P0, HandleSize());
    if (s1) DrawSelPoint(dc, clip, f.P3, HandleSize());
}

// Called by OnPaint so that a repaint includes the handles that m_bHoverShown says are visible.
// Without them the next DropHover would draw handles instead of removing them.
void CKnotEditOperator::DrawHoverHandles(CDC* dc, CDRect clip) {
    if (!m_bHoverShown || m_HoverPoint.kind == 5) return;
    InvertPen pen(dc, PS_DASHDOT, 0, kBlue);
    DrawHandlesOf(dc, clip, m_HoverPoint.ring, GetPrevFig(m_HoverPoint), m_HoverPoint.figure,
                  GetNextFig(m_HoverPoint));
}

// Mode 0 toggles the handles alone, as hovering needs; other modes toggle the figures and the end
// marks too, as a drag needs. The same call is made before a change to erase and after it to draw.
void CKnotEditOperator::DrawRelativeFigs(int ring, int prev, int figure, int next, int mode) {
    if (!m_pView || !m_pView->m_hWnd) return;
    CClientDC dc(m_pView);
    const CDRect clip = ViewClip();
    if (mode != 0) {
        InvertPen pen(&dc, PS_SOLID, 0, kBlack);
        DrawFig(&dc, clip, ring, prev);
        DrawFig(&dc, clip, ring, figure);
        DrawFig(&dc, clip, ring, next);
    }
    {
        InvertPen pen(&dc, PS_DASHDOT, 0, kBlue);
        DrawHandlesOf(&dc, clip, ring, prev, figure, next);
    }
    if (mode != 0) DrawKnotMarksOf(&dc, clip, ring, figure);
}

// Equal corners draw nothing, so a press without movement has no band to remove. The rectangle is
// normalised in a copy, which lets the band be pulled in any direction while a stays the pressed
// corner.
void CKnotEditOperator::DrawSlctRect(CDPoint& a, CDPoint& b) {
    if (!m_pView || !m_pView->m_hWnd || a == b) return;
    CClientDC dc(m_pView);
    InvertPen pen(&dc, PS_DASH, 0, kBlue);
    CDRect band(a.x, a.y, b.x, b.y);
    band.NormalizeRect();
    m_pView->m_DrawOutput.DrawRectangle(&dc, ViewClip(), band);
}

void CKnotEditOperator::OnPaint(CDC* dc, CDRect clip) {
    if (m_bFinished || !dc || !m_pView) return;
    {
        // The rings figure by figure, as the drags draw them, so that an inverted redraw of a
        // figure removes exactly its pixels.
        InvertPen pen(dc, PS_SOLID, 1, kBlack);
        PolyBatch batch(dc);
        CDrawOutput& out = m_pView->m_DrawOutput;
        const PixelMap map(out);
        const double px = PixelLength(out);
        CPoint q[257];
        for (int r = 0; r < RingCount(); ++r) {
            const int start = int(m_RingArray.m_ringStart[r]);
            for (int k = 0; k < FigCount(r); ++k) {
                const int n = FigurePoints(map, px, clip, m_RingArray.m_figures.ElementAt(start + k), q);
                if (n > 0)
                    batch.Add(q, n);
                else
                    DrawFig(dc, clip, r, k);
            }
        }
        batch.Flush();
        if (m_bDrawStatus)
            for (INT_PTR i = 1; i < m_FreePoints.GetSize(); ++i)
                m_pView->m_DrawOutput.DrawLine(dc, clip, m_FreePoints[i - 1], m_FreePoints[i]);
    }
    {
        // The InvertPen above has put the caller's raster mode back, and DrawKnotPoint relies on
        // the one it finds, so the inverting mode is set again here.
        const int rop = dc->SetROP2(R2_NOTXORPEN);
        DrawKnotPoint(dc, clip);
        dc->SetROP2(rop);
    }
    DrawHoverHandles(dc, clip);
}

void CKnotEditOperator::OnDraw(CDC* dc) {
    if (!dc) return;
    const int rop = dc->SetROP2(R2_NOTXORPEN);
    OnPaint(dc, ViewClip());
    dc->SetROP2(rop);
}

// Removes the handles by toggling them a second time. It has to run before the rings change,
// because neighbours and coordinates are read from the current ring and must be those the handles
// were drawn with.
void CKnotEditOperator::DropHover() {
    if (m_bHoverShown && m_HoverPoint.kind != 5)
        DrawRelativeFigs(m_HoverPoint.ring, GetPrevFig(m_HoverPoint), m_HoverPoint.figure,
                         GetNextFig(m_HoverPoint), 0);
    m_bHoverShown = 0;
    m_HoverPoint.kind = 5;
}

// ---- mouse ------------------------------------------------------------------------------------

void CKnotEditOperator::MoveFigToPassPoint(tagFIGURE& f, CDPoint& p, double t) {
    const double u = 1 - t;
    const double div = 2 * u * t;
    // At t = 0 or 1 the end points alone decide the position and no Q can move it, so the figure
    // stays as it is.
    if (!(std::fabs(div) > 1e-12) || !std::isfinite(p.x) || !std::isfinite(p.y)) return;
    const CDPoint p0 = f.P0, p3 = f.P3;
    const CDPoint q((p.x - u * u * p0.x - t * t * p3.x) / div, (p.y - u * u * p0.y - t * t * p3.y) / div);
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
    const CDPoint quad[3] = {p0, q, p3};
    CDPoint cubic[4];
    GetSpline3Points(cubic, quad);
    f.type = FIGURE_BEZIER;
    f.P1 = cubic[1];
    f.P2 = cubic[2];
}

void CKnotEditOperator::OnLButtonDown(CShowView* view, UINT, CDPoint point) {
    // Capture keeps moves and the release coming to this view when the cursor leaves the window in
    // the middle of a drag.
    if (view && view->m_hWnd) view->SetCapture();
    m_bJustPressed = 1;
    m_PressPos = m_LastPos = point;
    if (m_bDrawStatus) {
        m_FreePoints.SetSize(0, 1024);
        m_FreePoints.Add(point);
        return;
    }
    tagKNOTPOINT hit{CDPoint(), 0, 0, 5};
    hit.kind = GetPointRealPos(point, hit.ring, hit.figure, hit.position);
    m_PressPoint = hit;
    // Taken before the drag or the release can change a ring, so the saved state is the one at the
    // press.
    AddUndo();
    if (hit.kind == 1) {
        tagFIGURE f = Fig(hit.ring, hit.figure);
        // The parameter of the grabbed place is fixed for the whole drag, so the same point of the
        // curve stays under the cursor while MoveFigToPassPoint reshapes it.
        m_dGrabPara = GetFigurePara(f, hit.position);
    }
    // The handles of the pressed item are on the window while it is dragged, as after a hover.
    const bool same = m_bHoverShown && m_HoverPoint.kind != 5 && hit.kind != 5 &&
                      m_HoverPoint.ring == hit.ring && m_HoverPoint.figure == hit.figure &&
                      GetPrevFig(m_HoverPoint) == GetPrevFig(hit) &&
                      GetNextFig(m_HoverPoint) == GetNextFig(hit);
    // If the hover already shows the same handles, drawing them again would switch them off. In
    // that case only the record is replaced, since the kind may differ.
    if (!same) {
        DropHover();
        if (hit.kind != 5) {
            m_HoverPoint = hit;
            DrawRelativeFigs(hit.ring, GetPrevFig(hit), hit.figure, GetNextFig(hit), 0);
            m_bHoverShown = 1;
        }
    } else
        m_HoverPoint = hit;
}

// Applies the move from m_PressPos to m_LastPos to the pressed item and stores the result in the
// ring. It draws nothing: OnMouseMove erases before the call and draws after it.
void CKnotEditOperator::ChangeByDrag(UINT flags) {
    tagKNOTPOINT& pr = m_PressPoint;
    const int ring = pr.ring;
    const int prev = GetPrevFig(pr), next = GetNextFig(pr);
    // Shift holds the y of the press and Control holds its x; with both, Shift wins. The lock
    // rewrites m_LastPos itself, so the code that follows sees the locked position.
    const auto lock = [&] {
        if (flags & kToolShift)
            m_LastPos.y = m_PressPos.y;
        else if (flags & kToolControl)
            m_LastPos.x = m_PressPos.x;
    };
    tagFIGURE F = Fig(ring, pr.figure);
    switch (pr.kind) {
    case 0:
        lock();
        F.P0 = m_LastPos;
        pr.position = m_LastPos;
        m_RingArray.SetFigure(ring, pr.figure, F);
        // The knot is shared, so the previous figure's end follows and the ring stays joined.
        // Control points stay where they are, unlike in MoveKnot. The neighbour is read after the
        // store above, so in a closed ring of one figure it already has the new P0.
        if (prev >= 0) {
            tagFIGURE G = Fig(ring, prev);
            G.P3 = m_LastPos;
            m_RingArray.SetFigure(ring, prev, G);
        }
        break;
    case 2:
        lock();
        F.P3 = m_LastPos;
        pr.position = m_LastPos;
        m_RingArray.SetFigure(ring, pr.figure, F);
        if (next >= 0) {
            tagFIGURE H = Fig(ring, next);
            H.P0 = m_LastPos;
            m_RingArray.SetFigure(ring, next, H);
        }
        break;
    case 1:
        // With Shift the whole figure is shifted, and the ends and control points of its
        // neighbours that touch it go along.
        if (flags & kToolShift) {
            const double dx = m_LastPos.x - m_PressPos.x, dy = m_LastPos.y - m_PressPos.y;
            F.P0.Offset(dx, dy);
            F.P1.Offset(dx, dy);
            F.P2.Offset(dx, dy);
            F.P3.Offset(dx, dy);
            pr.position.Offset(dx, dy);
            m_RingArray.SetFigure(ring, pr.figure, F);
            if (prev >= 0 && prev != pr.figure) {
                tagFIGURE G = Fig(ring, prev);
                G.P3.Offset(dx, dy);
                G.P2.Offset(dx, dy);
                m_RingArray.SetFigure(ring, prev, G);
            }
            if (next >= 0 && next != pr.figure && next != prev) {
                tagFIGURE H = Fig(ring, next);
                H.P0.Offset(dx, dy);
                H.P1.Offset(dx, dy);
                m_RingArray.SetFigure(ring, next, H);
            } else if (next >= 0 && next == prev && next != pr.figure) {
                // A ring of two figures: the other one is both neighbours.
                tagFIGURE H = Fig(ring, next);
                // The figure is read again after the step for prev stored it, so the shift of P2
                // and P3 is kept and all four points have now moved.
                H.P0.Offset(dx, dy);
                H.P1.Offset(dx, dy);
                m_RingArray.SetFigure(ring, next, H);
            }
            // Each move applies only the distance since the last one. Pressed at x = 10 and moved
            // to 13 and then 15, the figure shifts by 3 and then by 2; without this line the
            // second step would be 5.
            m_PressPos = m_LastPos;
        } else {
            MoveFigToPassPoint(F, m_LastPos, m_dGrabPara);
            pr.position = m_LastPos;
            m_RingArray.SetFigure(ring, pr.figure, F);
        }
        break;
    case 3:
    case 4: {
        lock();
        const bool first = pr.kind == 3;
        if (first)
            F.P1 = m_LastPos;
        else
            F.P2 = m_LastPos;
        m_RingArray.SetFigure(ring, pr.figure, F);
        const int other = first ? prev : next;
        // The opposite handle follows only if smoothing is on and another figure meets at this
        // knot.
        if (other < 0 || other == pr.figure || m_nSmoothStatus == 0) break;
        tagFIGURE O = Fig(ring, other);
        const CDPoint K = first ? CDPoint(F.P0) : CDPoint(F.P3);
        // Points from the dragged handle through the knot and beyond, the direction in which the
        // opposite handle has to lie for a smooth joint.
        const CDPoint v(K.x - m_LastPos.x, K.y - m_LastPos.y);
        CDPoint c = first ? CDPoint(O.P2) : CDPoint(O.P1);
        // Status 1 turns the opposite handle into line but keeps its length; other nonzero values
        // mirror it. With the knot at (0,0) and the handle at (3,4), v is (-3,-4): an opposite
        // handle of length 10 goes to (-6,-8) under status 1 and to (-3,-4) when mirrored.
        if (m_nSmoothStatus == 1) {
            const double len = std::hypot(v.x, v.y);
            // A handle lying on its knot gives no direction, so the opposite one is left alone and
            // the division by len is avoided.
            if (O.type != FIGURE_BEZIER || !(len > 1e-5)) break;
            const double keep = std::hypot(c.x - K.x, c.y - K.y);
            c = CDPoint(K.x + keep * v.x / len, K.y + keep * v.y / len);
        } else
            c = CDPoint(K.x + v.x, K.y + v.y);
        if (first)
            O.P2 = c;
        else
            O.P1 = c;
        m_RingArray.SetFigure(ring, other, O);
        break;
    }
    default:
        break;
    }
}

// Handles three situations in turn: a freehand stroke being drawn, hovering with the button up,
// and a drag of either the pressed item or the selection band.
void CKnotEditOperator::OnMouseMove(CShowView* view, UINT flags, CDPoint point) {
    if (point == m_LastPos) return;
    if (m_bDrawStatus && m_bJustPressed) {
        if (view && view->m_hWnd && m_FreePoints.GetSize() > 0) {
            CClientDC dc(view);
            InvertPen pen(&dc, PS_SOLID, 0, kBlack);
            // Only the new piece of the stroke is drawn; the earlier pieces are already on the
            // window and a second drawing would erase them.
            view->m_DrawOutput.DrawLine(&dc, ViewClip(), m_FreePoints[m_FreePoints.GetSize() - 1], point);
        }
        m_FreePoints.Add(point);
        m_LastPos = point;
        return;
    }
    if (!(flags & MK_LBUTTON)) {
        tagKNOTPOINT hit{CDPoint(), 0, 0, 5};
        hit.kind = GetPointRealPos(point, hit.ring, hit.figure, hit.position);
        // The old handles must go while m_HoverPoint still names them, so the new hit is stored
        // afterwards.
        DropHover();
        m_HoverPoint = hit;
        if (hit.kind != 5) {
            DrawRelativeFigs(hit.ring, GetPrevFig(hit), hit.figure, GetNextFig(hit), 0);
            m_bHoverShown = 1;
        }
        m_LastPos = point;
        return;
    }
    if (m_bDrawStatus) return;
    // Neighbours are looked up once and used for both the erase and the redraw, so both passes
    // cover the same figures.
    const int prev = GetPrevFig(m_PressPoint), next = GetNextFig(m_PressPoint);
    const int ring = m_PressPoint.ring, figure = m_PressPoint.figure;
    if (m_PressPoint.kind != 5)
        DrawRelativeFigs(ring, prev, figure, next, 1);
    else if (m_bJustPressed)
        m_bJustPressed = 0;
    else
        DrawSlctRect(m_PressPos, m_LastPos);
    // Everything above erases using the old position and everything below draws using the new one.
    // Moving this line up would leave the old band on the window.
    m_LastPos = point;
    if (m_PressPoint.kind != 5) {
        ChangeByDrag(flags);
        DrawRelativeFigs(ring, prev, figure, next, 1);
    } else
        DrawSlctRect(m_PressPos, m_LastPos);
    SetModified();
}

// Fits the stroke to a ring. The points become line figures, Get3DCurveFromLine turns these into
// curves, and the result is added unless it is empty or has more than kMaxRingFigures figures. The
// stroke is erased and its points are dropped either way.
void CKnotEditOperator::FinishFreehand() {
    const INT_PTR count = m_FreePoints.GetSize();
    if (count <= 1) {
        m_FreePoints.RemoveAll();
        return;
    }
    const double h = PixelStep() / 2;
    CFigureArray lines, out;
    for (INT_PTR i = 1; i < count; ++i) {
        const CDPoint a = m_FreePoints[i - 1], b = m_FreePoints[i];
        // Repeated points would make lines of no length, so they are left out.
        if (a.x == b.x && a.y == b.y) continue;
        tagFIGURE f{};
        f.type = FIGURE_LINE;
        f.P0 = a;
        f.P1 = a;
        f.P2 = b;
        f.P3 = b;
        lines.Add(f);
    }
    // The stroke counts as closed when its ends are less than one pixel apart, since h is half a
    // pixel.
    const int closed = GetDistPtToPt(m_FreePoints[count - 1], m_FreePoints[0]) < 2 * h;
    // Without a view PixelStep gives 0, so h > 0 also ensures that the fit does not run with a
    // null view.
    if (lines.GetSizes() > 0 && h > 0) Get3DCurveFromLine(m_pView, out, lines, closed, h);
    // The stroke leaves the window; the fitted ring and its marks take its place.
    CClientDC* dc = m_pView && m_pView->m_hWnd ? new CClientDC(m_pView) : nullptr;
    const CDRect clip = ViewClip();
    if (dc) {
        InvertPen pen(dc, PS_SOLID, 0, kBlack);
        for (INT_PTR i = 1; i < count; ++i)
            m_pView->m_DrawOutput.DrawLine(dc, clip, m_FreePoints[i - 1], m_FreePoints[i]);
    }
    m_FreePoints.RemoveAll();
    if (out.GetSizes() > 0 && out.GetSizes() <= kMaxRingFigures) {
        if (dc) {
            const int rop = dc->SetROP2(R2_NOTXORPEN);
            // All marks come off before the ring is added and go on again afterwards, when the
            // second call includes the marks of the new ring.
            DrawKnotPoint(dc, clip);
            dc->SetROP2(rop);
        }
        m_RingArray.AddNewRing(out);
        if (dc) {
            {
                InvertPen pen(dc, PS_SOLID, 1, kBlack);
                const int r = RingCount() - 1;
                for (int k = 0; k < FigCount(r); ++k)
                    DrawFig(dc, clip, r, k);
            }
            const int rop = dc->SetROP2(R2_NOTXORPEN);
            DrawKnotPoint(dc, clip);
            dc->SetROP2(rop);
        }
        SetModified();
    }
    // The pens above live in inner scopes and have already been taken out of the DC. Deleting a
    // null pointer does nothing, so the case without a window needs no test.
    delete dc;
}

void CKnotEditOperator::OnLButtonUp(CShowView* view, UINT flags, CDPoint) {
    if (view && view->m_hWnd) ::ReleaseCapture();
    if (m_bDrawStatus && m_bJustPressed) {
        m_bJustPressed = 0;
        FinishFreehand();
        return;
    }
    // Cleared at every release, so that a later freehand mode does not draw without a press.
    m_bJustPressed = 0;
    if (m_bDrawStatus) return;
    const bool shown = view && view->m_hWnd;
    // The marks before the selection changes; afterwards only the changed ones are drawn again
    // (a mark drawn twice in the inverting mode is gone, so this equals redrawing them all).
    const std::vector<std::vector<char>> marksBefore = m_KnotMark;
    const std::vector<tagKNOTPOINT> partsBefore = PartRecords();
    // Kept because ResetSlctKnots sets m_nCurrOperator to 0 once it has carried out an operation.
    const UINT before = m_nCurrOperator;
    bool pointOperation = false;
    if (m_PressPoint.kind == 5) {
        // Takes the last band off the window. After a click without movement both corners are
        // equal and nothing is drawn; the selection is still cleared unless Shift is held.
        DrawSlctRect(m_PressPos, m_LastPos);
        CDRect band(m_PressPos.x, m_PressPos.y, m_LastPos.x, m_LastPos.y);
        // An item that was dragged to another place meets neither this branch nor the next, so its
        // drag leaves the selection as it was.
        ResetSlctKnots(band, int(flags));
    } else if (m_LastPos == m_PressPos) {
        pointOperation = m_PressPoint.kind <= 2 &&
                         (before == ID_KNOT_MINUSPT || before == ID_KNOT_EXTEND || before == ID_KNOT_CUT);
        // The operation may renumber figures, and the handles could then no longer be erased from
        // their old indices.
        if (pointOperation) DropHover();
        ResetSlctKnots(m_PressPoint, int(flags));
    }
    if (shown) {
        if (pointOperation) {
            // The rings may have changed: the whole view again.
            CClientDC dc(view);
            view->Redraw(&dc);
        } else
            RedrawChangedMarks(marksBefore, partsBefore);
    }
}

// Places on a curve have no knot number, so RedrawChangedMarks needs them as a list of their own.
// The copies stay valid after the selection is reset.
std::vector<tagKNOTPOINT> CKnotEditOperator::PartRecords() const {
    std::vector<tagKNOTPOINT> out;
    for (int i = 0; i < m_SlctKnots.GetSizes(); ++i)
        if (m_SlctKnots.ElementAt(i).kind == 1) out.push_back(m_SlctKnots.ElementAt(i));
    return out;
}

// Brings the marks from the earlier selection to the current one. It expects the rings to be as
// they were when marksBefore was taken, which is why OnLButtonUp repaints the whole view after a
// point operation.
void CKnotEditOperator::RedrawChangedMarks(const std::vector<std::vector<char>>& marksBefore,
                                           const std::vector<tagKNOTPOINT>& partsBefore) {
    if (!m_pView || !m_pView->m_hWnd) return;
    CClientDC dc(m_pView);
    const CDRect clip = ViewClip();
    const double side = HandleSize();
    const auto was = [&](int r, int k) {
        return size_t(r) < marksBefore.size() && size_t(k) < marksBefore[size_t(r)].size() &&
               marksBefore[size_t(r)][size_t(k)];
    };
    CPen blue(PS_SOLID, 0, kBlue), red(PS_SOLID, 0, kRed);
    CPen* old = dc.SelectObject(&blue);
    const int rop = dc.SetROP2(R2_NOTXORPEN);
    for (int r = 0; r < RingCount(); ++r) {
        // The two mark lists of a ring may differ in length. The longer one sets the limit, and a
        // missing entry counts as not selected.
        const size_t limit = std::max(size_t(r) < marksBefore.size() ? marksBefore[size_t(r)].size() : 0,
                                      size_t(r) < m_KnotMark.size() ? m_KnotMark[size_t(r)].size() : 0);
        const int n = FigCount(r);
        if (n == 0) continue;
        const int last = IsRingClosed(r) ? n - 1 : n;
        for (int k = 0; k <= last && size_t(k) < limit; ++k) {
            const bool a = was(r, k), b = IsKnotSelected(r, k);
            if (a == b) continue;
            const CDPoint p = k < n ? CDPoint(Fig(r, k).P0) : CDPoint(Fig(r, n - 1).P3);
            // The old colour off, the new one on.
            dc.SelectObject(a ? &red : &blue);
            DrawSelPoint(&dc, clip, p, side);
            dc.SelectObject(b ? &red : &blue);
            DrawSelPoint(&dc, clip, p, side);
        }
    }
    dc.SelectObject(&red);
    // The old places are toggled off and the current ones on. A record present in both lists is
    // drawn twice here and so stays visible.
    for (const tagKNOTPOINT& s : partsBefore)
        DrawSelPoint(&dc, clip, s.position, side);
    for (const tagKNOTPOINT& s : PartRecords())
        DrawSelPoint(&dc, clip, s.position, side);
    dc.SetROP2(rop);
    // The pens were declared after dc and are destroyed before it, so neither may still be
    // selected at the end.
    dc.SelectObject(old);
}

// Handles a click on one item. A pending point operation takes the click for itself and is used up
// by it; otherwise the click changes the selection. Handles and empty hits, kinds 3 to 5, leave
// the selection unchanged.
void CKnotEditOperator::ResetSlctKnots(tagKNOTPOINT record, int flags) {
    if (record.kind <= 2 && (m_nCurrOperator == ID_KNOT_MINUSPT || m_nCurrOperator == ID_KNOT_EXTEND ||
                             m_nCurrOperator == ID_KNOT_CUT)) {
        if (m_nCurrOperator == ID_KNOT_MINUSPT)
            DoMinusPt(record);
        else if (m_nCurrOperator == ID_KNOT_EXTEND)
            DoExtendPt(record);
        else
            DoCutPt(record);
        // Records and hover hold figure indices from before the operation, so they are dropped
        // with it.
        ClearSel();
        m_nCurrOperator = 0;
        m_HoverPoint.kind = m_PressPoint.kind = 5;
        m_bHoverShown = 0;
        return;
    }
    if (record.kind >= 3) return;
    if (record.kind == 1) {
        // A place on a curve replaces the whole selection, even with Shift held.
        ClearSel();
        AddSel(record);
        return;
    }
    if (!(UINT(flags) & kToolShift)) ClearSel();
    // Kind 2 is the end of the last figure, so its knot number is one higher: figure 3 of an open
    // ring of 4 gives knot 4.
    const int knot = record.kind == 2 ? record.figure + 1 : record.figure;
    if (!IsKnotSelected(record.ring, knot)) AddSel(record);
}

// Selects the knots inside the band, adding to the selection if Shift is held. The test for knots
// already selected matters for the display too: a second record for one knot would draw its red
// mark twice and make it vanish.
void CKnotEditOperator::ResetSlctKnots(CDRect& rect, int flags) {
    if (!(UINT(flags) & kToolShift)) ClearSel();
    CDRect band = rect;
    band.NormalizeRect();
    for (int r = 0; r < RingCount(); ++r) {
        const int n = FigCount(r);
        const int start = int(m_RingArray.m_ringStart[r]);
        for (int k = 0; k < n; ++k) {
            const CDPoint p = m_RingArray.m_figures.ElementAt(start + k).P0;
            if (band.PtInRect(p) && !IsKnotSelected(r, k)) AddSel(tagKNOTPOINT{p, r, k, 0});
        }
        if (n > 0 && !IsRingClosed(r)) {
            const CDPoint p = m_RingArray.m_figures.ElementAt(start + n - 1).P3;
            if (band.PtInRect(p) && !IsKnotSelected(r, n)) AddSel(tagKNOTPOINT{p, r, n - 1, 2});
        }
    }
}

// Returns 0 when the click was used to leave freehand mode and 1 when it had no use here.
int CKnotEditOperator::OnRButtonDown(CShowView*, UINT, CDPoint) {
    if (m_bDrawStatus == 1) {
        m_bDrawStatus = 0;
        return 0;
    }
    return 1;
}

// An arrow key moves the selection by one window pixel, so the step in page units depends on the
// zoom. Other keys return before MoveKnot.
void CKnotEditOperator::OnKeyDown(CShowView*, UINT ch, UINT) {
    const double step = PixelStep();
    CDPoint d;
    switch (ch) {
    case VK_LEFT:
        d = CDPoint(-step, 0);
        break;
    case VK_UP:
        d = CDPoint(0, -step);
        break;
    case VK_RIGHT:
        d = CDPoint(step, 0);
        break;
    case VK_DOWN:
        d = CDPoint(0, step);
        break;
    case VK_DELETE:
        if (CanbeDeleteKnot()) DeleteKnot();
        return;
    default:
        return;
    }
    MoveKnot(d);
}

// Moves the selected knots, or in a ring without any the selected place on a curve, by d. The new
// figures are first collected in after while the rings stay untouched. Then the old state is
// erased, the figures are stored and the new state is drawn.
void CKnotEditOperator::MoveKnot(CDPoint& d) {
    // GetKeyState sets the top bit of its result while the key is down, which makes the value
    // negative.
    const bool shift = ::GetKeyState(VK_SHIFT) < 0;
    AddUndo();
    struct Changed {
        int ring, figure;
        tagFIGURE before;
    };
    std::vector<Changed> changed;
    // Figures to change per ring, with their new state; marks of the knots that move.
    std::vector<std::pair<int, int>> movedKnots; // (ring, knot)
    std::vector<int> movedParts;                 // record indices of part points
    const auto offset = [&](tagFIGPOINT& p) { p.Offset(d.x, d.y); };
    std::vector<std::pair<std::pair<int, int>, tagFIGURE>> after;
    for (int r = 0; r < RingCount(); ++r) {
        const int n = FigCount(r);
        if (n == 0) continue;
        const bool closed = IsRingClosed(r);
        std::vector<int> knots = SortedKnots(r);
        // A knot listed twice would be shifted twice. std::unique removes only adjacent repeats,
        // so it depends on the sorted order.
        knots.erase(std::unique(knots.begin(), knots.end()), knots.end());
        // Figures of this ring in their new state, keyed by index.
        std::vector<std::pair<int, tagFIGURE>> work;
        // Hands out the working copy of figure k, made from the ring on first use, so that shifts
        // from both of its knots add up in one place. The reference lasts only until the next
        // call, which may grow work and move its elements.
        const auto at = [&](int k) -> tagFIGURE& {
            for (auto& w : work)
                if (w.first == k) return w.second;
            work.emplace_back(k, Fig(r, k));
            return work.back().second;
        };
        const auto moveEnd = [&](int k) { // P3 side of figure k
            tagFIGURE& f = at(k);
            offset(f.P3);
            if (f.type == FIGURE_BEZIER) offset(f.P2);
        };
        const auto moveStart = [&](int k) {
            tagFIGURE& f = at(k);
            offset(f.P0);
            if (f.type == FIGURE_BEZIER) offset(f.P1);
        };
        if (!knots.empty()) {
            // A ring with many selected knots gathers its figures in a map-free pass.
            std::vector<int> slot;
            // Searching work for each knot grows with the square of the selection. Above 8 knots a
            // table from figure to its place in work replaces the search, and all figures needed
            // must be entered before ref is used.
            if (knots.size() > 8) {
                slot.assign(size_t(n), -1);
                for (int k : knots) {
                    // a is the figure ending at the knot and b the one starting there. For 4
                    // figures, knot 0 of a closed ring gives 3 and 0, while knot 4 of an open ring
                    // gives 3 and -1.
                    const int a = closed ? (k + n - 1) % n : k - 1;
                    const int b = closed ? k % n : (k < n ? k : -1);
                    for (int f : {a, b})
                        if (f >= 0 && slot[size_t(f)] < 0) {
                            slot[size_t(f)] = int(work.size());
                            work.emplace_back(f, Fig(r, f));
                        }
                }
            }
            const auto ref = [&](int k) -> tagFIGURE& {
                return slot.empty() ? at(k) : work[size_t(slot[size_t(k)])].second;
            };
            // The control points next to a knot move with it, so the joint keeps its shape. If
            // both ends of a Bezier are selected, all four of its points shift and it moves
            // unchanged.
            for (int k : knots) {
                if (closed) {
                    tagFIGURE& e = ref((k + n - 1) % n);
                    offset(e.P3);
                    if (e.type == FIGURE_BEZIER) offset(e.P2);
                    tagFIGURE& s = ref(k % n);
                    offset(s.P0);
                    if (s.type == FIGURE_BEZIER) offset(s.P1);
                } else {
                    if (k > 0) {
                        tagFIGURE& e = ref(k - 1);
                        offset(e.P3);
                        if (e.type == FIGURE_BEZIER) offset(e.P2);
                    }
                    if (k < n) {
                        tagFIGURE& s = ref(k);
                        offset(s.P0);
                        if (s.type == FIGURE_BEZIER) offset(s.P1);
                    }
                }
                movedKnots.emplace_back(r, closed ? k % n : k);
            }
        } else {
            tagKNOTPOINT part;
            int index = -1;
            if (GetSelPartKnot(r, part, index) && part.figure >= 0 && part.figure < n) {
                const int f = part.figure;
                movedParts.push_back(index);
                if (shift) {
                    // With Shift the whole figure moves and the neighbours' touching ends follow.
                    // In a closed ring of two, the same neighbour is changed at both ends through
                    // one working copy.
                    tagFIGURE& g = at(f);
                    offset(g.P0);
                    offset(g.P3);
                    if (g.type == FIGURE_BEZIER) {
                        offset(g.P1);
                        offset(g.P2);
                    }
                    const int before = closed ? (f + n - 1) % n : f - 1;
                    const int afterIdx = closed ? (f + 1) % n : (f + 1 < n ? f + 1 : -1);
                    if (before >= 0 && before != f) moveEnd(before);
                    if (afterIdx >= 0 && afterIdx != f) moveStart(afterIdx);
                    movedKnots.emplace_back(r, f);
                    movedKnots.emplace_back(r, closed ? (f + 1) % n : f + 1);
                } else {
                    // Without Shift the ends stay and the figure is bent so that the selected
                    // place, at its own parameter, lands on the moved position.
                    tagFIGURE& g = at(f);
                    CDPoint pos = part.position;
                    const double t = GetFigurePara(g, pos);
                    CDPoint moved(pos.x + d.x, pos.y + d.y);
                    MoveFigToPassPoint(g, moved, t);
                }
                tagKNOTPOINT& rec = m_SlctKnots.ElementAt(index);
                rec.position.x += d.x;
                rec.position.y += d.y;
            }
        }
        for (auto& w : work)
            after.push_back({{r, w.first}, w.second});
    }
    if (after.empty()) return;
    // Undo the part-point position changes for the erase pass, redone below.
    for (int index : movedParts) {
        tagKNOTPOINT& rec = m_SlctKnots.ElementAt(index);
        rec.position.x -= d.x;
        rec.position.y -= d.y;
    }
    // A closed ring of one figure enters knot 0 for both of its ends. Drawn twice in the inverting
    // mode its mark would cancel out, so repeats are removed.
    std::sort(movedKnots.begin(), movedKnots.end());
    movedKnots.erase(std::unique(movedKnots.begin(), movedKnots.end()), movedKnots.end());
    CClientDC* dc = m_pView && m_pView->m_hWnd ? new CClientDC(m_pView) : nullptr;
    const CDRect clip = ViewClip();
    // Reads knot places from the rings at the time of the call, so the same lambda erases before
    // the figures are stored and draws afterwards.
    const auto marks = [&] {
        if (!dc) return;
        const double side = HandleSize();
        for (auto [r, k] : movedKnots) {
            const int n = FigCount(r);
            const CDPoint p = k < n ? CDPoint(Fig(r, k).P0) : CDPoint(Fig(r, n - 1).P3);
            InvertPen pen(dc, PS_SOLID, 0, IsKnotSelected(r, k) ? kRed : kBlue);
            DrawSelPoint(dc, clip, p, side);
        }
        InvertPen pen(dc, PS_SOLID, 0, kRed);
        for (int index : movedParts)
            DrawSelPoint(dc, clip, m_SlctKnots.ElementAt(index).position, side);
    };
    // Only the indices in after are used here; the shape comes from the ring. The first call
    // therefore erases the old figures and the second draws the new ones.
    const auto figures = [&] {
        if (!dc) return;
        InvertPen pen(dc, PS_SOLID, 0, kBlack);
        for (auto& a : after)
            DrawFig(dc, clip, a.first.first, a.first.second);
    };
    if (dc) {
        // Hover handles may belong to a figure that moves, so they come off with the old
        // coordinates and go back on with the new ones.
        DrawHoverHandles(dc, clip);
        figures();
        marks();
    }
    for (auto& a : after)
        m_RingArray.SetFigure(a.first.first, a.first.second, a.second);
    for (int index : movedParts) {
        tagKNOTPOINT& rec = m_SlctKnots.ElementAt(index);
        rec.position.x += d.x;
        rec.position.y += d.y;
    }
    if (dc) {
        figures();
        marks();
        DrawHoverHandles(dc, clip);
    }
    delete dc;
    SetModified();
}
