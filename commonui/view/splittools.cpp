// The split patterns. Each is built anew at the pointer for every drawing and for the split;
// its size is counted first (a plain walk of the same loop, no figures) so that a pattern past
// kMaxSplitRings costs nothing.
#include "commonui/view/splittools.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/toolpaint.h"
#include "platform/gdi/dc.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

// Serves both as the smallest length and as the smallest angle in radians that still counts as
// progress in the loops below.
constexpr double kTiny = 0.00001;
constexpr double kFullTurn = 6.2831853;

bool Finite(const CDRect& r) {
    return std::isfinite(r.left) && std::isfinite(r.top) && std::isfinite(r.right) && std::isfinite(r.bottom);
}
bool Finite(CDPoint p) {
    return std::isfinite(p.x) && std::isfinite(p.y);
}

// The pattern in the dashed rubber-band pen, or the solid pen of the view's colour.
template <class Tool> void DrawPattern(Tool& tool, CDC* dc, const CDRect& clip, int style, COLORREF colour) {
    CRingArray rings;
    // Both tests are needed: the ring tool can return 1 and leave the array empty.
    if (!tool.GetSuitableRing(rings) || rings.GetRingNumbers() == 0) return;
    tooldraw::XorPen pen(dc, style, colour);
    CDrawOutput& out = tool.m_pView->m_DrawOutput;
    out.DrawRing(dc, clip, rings);
    out.DrawOut(dc);
}

template <class Tool> void DrawPatternBand(Tool& tool, CDC* dc) {
    // Equal points mean that no outline has been drawn since the press or the last unmoved move,
    // so a call meant to erase one draws nothing either.
    if (!dc || !tool.m_pView || tool.m_nStep == 0 || tool.m_StartPoint == tool.m_EndPoint) return;
    DrawPattern(tool, dc, tooldraw::BandClip(tool.m_pView, dc), PS_DASH, RGB(0, 0, 0));
}

template <class Tool> void PaintFixed(Tool& tool, CDC* dc, CDRect clip, bool needMove) {
    // Paints only between press and release; once m_bFinished is set the pattern is left to Split.
    if (!dc || !tool.m_pView || tool.m_nStep == 0 || tool.m_bFinished) return;
    if (needMove && tool.m_StartPoint == tool.m_EndPoint) return;
    DrawPattern(tool, dc, clip, PS_SOLID, tool.m_pView->GetCurColor());
}

// The split at the release point: one undo step in the document; a refused or empty pattern
// splits nothing.
template <class Tool> void Split(Tool& tool) {
    if (!tool.m_bFinished) return;
    // Both flags are cleared before the checks that can return early, so a refused pattern still
    // leaves the tool idle and a second call does nothing.
    tool.m_bFinished = 0;
    tool.m_nStep = 0;
    if (!tool.m_pView || !tool.m_pDoc) return;
    CRingArray rings;
    if (!tool.GetSuitableRing(rings) || rings.GetRingNumbers() == 0) return;
    CDPoint origin = tool.m_pView->GetClientOrg();
    tool.m_pDoc->SplitSlctEle(rings, origin, tool.m_pView->GetScale(), tool.m_pView->GetCurrPage());
}

// The figures of one closed ring of four lines through the corners.
void AddQuad(CFigureArray& figures, const CDPoint* c) {
    // The modulo joins corner 3 back to corner 0, which closes the ring.
    for (int k = 0; k < 4; ++k)
        figures.Add(LineFigure(c[k], c[(k + 1) % 4]));
}

} // namespace

// The farthest point of a rectangle from a given point is a corner, so a circle of this radius
// about the point covers the whole rectangle. For corners (0, 0) to (40, 30) and the point (0, 0)
// the result is 50.
double GetDistRectToPoint(const CDRect& rect, const CDPoint& point) {
    const CDPoint corners[4] = {CDPoint(rect.left, rect.top), CDPoint(rect.right, rect.top),
                                CDPoint(rect.right, rect.bottom), CDPoint(rect.left, rect.bottom)};
    double best = 0;
    for (const CDPoint& c : corners)
        best = std::max(best, (c - point).GetLength());
    return best;
}

void FollowPointerDown(CLineOperator& tool, CDPoint point) {
    tool.m_EndPoint = point;
    tool.m_StartPoint = tool.m_EndPoint;
    tool.m_bFirstMove = 0;
}

void FollowPointerMove(CLineOperator& tool, CDPoint point) {
    // After a press at A, a move to B gives start A and end B; a second report of B makes both B,
    // and the band stays undrawn until the pointer really moves.
    if (tool.m_EndPoint == point) {
        tool.m_StartPoint = tool.m_EndPoint = point;
        return;
    }
    tool.m_StartPoint = tool.m_EndPoint;
    tool.m_EndPoint = point;
}

// ---- Strips --------------------------------------------------------------------------------------

void CPalSplitOperator::GetRealFigArray(const CDRect& strip, CFigureArray& figures) const {
    const CDTurn turn(m_SplitAngle);
    CDPoint c[4] = {CDPoint(strip.left, strip.top), CDPoint(strip.right, strip.top),
                    CDPoint(strip.right, strip.bottom), CDPoint(strip.left, strip.bottom)};
    // The turn must come before the shift: the strip is given relative to the pointer, and turning
    // after the shift would swing it about the page origin.
    for (CDPoint& p : c)
        p = turn(p) + m_EndPoint;
    AddQuad(figures, c);
}

// Works in a frame centred on the pointer and turned back by the split angle, where the strips lie
// level. The selection's box there gives their common length and the range of offsets to fill;
// GetRealFigArray turns each strip back onto the page.
int CPalSplitOperator::GetSuitableRing(CRingArray& rings) {
    rings.RemoveAll();
    const double w = m_StripWidth, g = m_StripGap, step = w + g;
    // Written as a negated comparison so that a NaN sum fails too. A step that is too small would
    // keep the offset loops below from ending.
    if (!std::isfinite(w) || !std::isfinite(g) || !std::isfinite(m_SplitAngle) || !Finite(m_SlctRect) ||
        !Finite(m_EndPoint) || !(step >= kTiny))
        return 0;
    // The selection's box in the frame turned by -angle about the pointer.
    const CDTurn back(-m_SplitAngle);
    const CDPoint corners[4] = {
        CDPoint(m_SlctRect.left, m_SlctRect.top), CDPoint(m_SlctRect.right, m_SlctRect.top),
        CDPoint(m_SlctRect.right, m_SlctRect.bottom), CDPoint(m_SlctRect.left, m_SlctRect.bottom)};
    double bl = 0, br = 0, bt = 0, bb = 0;
    for (int k = 0; k < 4; ++k) {
        const CDPoint q = back(corners[k] - m_EndPoint);
        // The first corner seeds all four bounds, because the box need not contain the pointer at
        // (0, 0).
        if (k == 0 || q.x < bl) bl = q.x;
        if (k == 0 || q.x > br) br = q.x;
        if (k == 0 || q.y > bt) bt = q.y;
        if (k == 0 || q.y < bb) bb = q.y;
    }
    // The strips' offsets along the turned y axis, the centre strip first.
    std::vector<double> offsets{0.0};
    // Goes on while the strip's lower edge is not above the box. With width 10, gap 2 and a box
    // from y -20 to 30, this loop adds 12 and 24 and the next adds -12 and -24; with the centre
    // strip that makes five.
    for (double off = step; off - w / 2 <= bt; off += step) {
        if (offsets.size() > size_t(kMaxSplitRings)) return 0;
        offsets.push_back(off);
    }
    for (double off = -step; off + w / 2 >= bb; off -= step) {
        if (offsets.size() > size_t(kMaxSplitRings)) return 0;
        offsets.push_back(off);
    }
    // The loops test before they add, so they can end with one strip too many; this catches that
    // case.
    if (offsets.size() > size_t(kMaxSplitRings)) return 0;
    for (double off : offsets) {
        CFigureArray figures;
        // The top is the larger y here, hence plus half the width for top and minus for bottom.
        GetRealFigArray(CDRect(bl, off + w / 2, br, off - w / 2), figures);
        rings.AddNewRing(figures);
    }
    return 1;
}

void CPalSplitOperator::OnDraw(CDC* dc) {
    DrawPatternBand(*this, dc);
}
void CPalSplitOperator::OnPaint(CDC* dc, CDRect clip) {
    PaintFixed(*this, dc, clip, false);
}
void CPalSplitOperator::EndOperator(int) {
    Split(*this);
}

// ---- Sectors -------------------------------------------------------------------------------------

int CRaySplitOperator::GetSuitableRing(CRingArray& rings) {
    rings.RemoveAll();
    const double s = m_SectorAngle, gap = m_SectorGap;
    if (!std::isfinite(s) || !std::isfinite(gap) || !std::isfinite(m_StartRayAngle) || !Finite(m_SlctRect) ||
        !Finite(m_EndPoint) || !(std::fabs(s) >= kTiny))
        return 0;
    // Each sector and its gap must carry the sweep towards its end.
    if (s > 0 ? !(s + gap >= kTiny) : !(s + gap <= -kTiny)) return 0;
    const CDPoint p = m_EndPoint;
    // Reaches the farthest corner of the selection, so the arcs do not fall short of it.
    const double radius = GetDistRectToPoint(m_SlctRect, p);
    // A negative sector angle sweeps the other way, and the end, the arc direction and the end
    // test all follow its sign.
    const double end = s > 0 ? m_StartRayAngle + kFullTurn : m_StartRayAngle - kFullTurn;
    const WORD direction = s > 0 ? 1 : 0;
    const auto done = [&](double t) { return s > 0 ? t >= end - kTiny : t <= end + kTiny; };
    std::vector<double> starts;
    // Tests the sector's end, not its start, so a sector that would reach or pass the full turn is
    // left out. The default 15 degrees with a gap of 5 gives 18 sectors, starting at 0 to 340
    // degrees, the last ending at 355.
    for (double t = m_StartRayAngle; !done(t + s); t = t + s + gap) {
        if (starts.size() >= size_t(kMaxSplitRings)) return 0;
        starts.push_back(t);
    }
    for (double t : starts) {
        const CDPoint a = p + CDPoint(radius * std::cos(t), radius * std::sin(t));
        const double u = t + s;
        const CDPoint b = p + CDPoint(radius * std::cos(u), radius * std::sin(u));
        CFigureArray figures;
        // The three figures run centre to a, a to b, b to centre; each must start where the
        // previous one ends for the ring to close.
        figures.Add(LineFigure(p, a));
        figures.Add(ArcFigure(a, p, p, b, direction));
        figures.Add(LineFigure(b, p));
        rings.AddNewRing(figures);
    }
    return 1;
}

void CRaySplitOperator::OnDraw(CDC* dc) {
    DrawPatternBand(*this, dc);
}
void CRaySplitOperator::OnPaint(CDC* dc, CDRect clip) {
    PaintFixed(*this, dc, clip, false);
}
void CRaySplitOperator::EndOperator(int) {
    Split(*this);
}

// ---- Rings ---------------------------------------------------------------------------------------

int CRingSplitOperator::GetSuitableRing(CRingArray& rings) {
    if (!std::isfinite(m_FirstRadius) || !std::isfinite(m_RingWidth) || !std::isfinite(m_RingGap) ||
        !Finite(m_SlctRect) || !Finite(m_EndPoint))
        return 0;
    const CDPoint p = m_EndPoint;
    const double outer = GetDistRectToPoint(m_SlctRect, p);
    // Returns success before the array is emptied, so callers must pass an empty array and check
    // the ring count.
    if (outer < m_FirstRadius) return 1;
    rings.RemoveAll();
    // The radius must grow at every step or the loop below would not get past the outer corner.
    if (m_RingWidth < kTiny) m_RingWidth = 0.01;
    if (m_RingGap < kTiny) m_RingGap = 0.01;
    const double first = m_FirstRadius < kTiny ? m_RingWidth : m_FirstRadius;
    const int parity = m_EvenRings ? 0 : 1;
    std::vector<double> radii;
    // Radii grow by gap and width in turn until one passes the farthest corner and the count has
    // the wanted parity. With first radius 0, width 10, gap 2 and the farthest corner at 25 they
    // are 10, 12, 22, 24, 34; with m_EvenRings set, 36 is added to make the count even.
    for (double r = first;;) {
        if (radii.size() >= size_t(kMaxSplitRings)) return 0;
        radii.push_back(r);
        const int count = int(radii.size());
        if (r > outer && count % 2 == parity) break;
        r += count % 2 ? m_RingGap : m_RingWidth;
    }
    for (double r : radii) {
        // Each circle is two half arcs in the same direction, right to left and back, so that each
        // arc has distinct end points.
        const CDPoint right(p.x + r, p.y), left(p.x - r, p.y);
        CFigureArray figures;
        figures.Add(ArcFigure(right, p, p, left, 1));
        figures.Add(ArcFigure(left, p, p, right, 1));
        rings.AddNewRing(figures);
    }
    return 1;
}

void CRingSplitOperator::OnDraw(CDC* dc) {
    DrawPatternBand(*this, dc);
}
void CRingSplitOperator::OnPaint(CDC* dc, CDRect clip) {
    // Unlike the strips and sectors, the rings are not painted until the pointer has moved.
    PaintFixed(*this, dc, clip, true);
}
void CRingSplitOperator::EndOperator(int) {
    // The pattern is built afresh at m_EndPoint, the last position stored, not taken from the
    // drawn outline.
    Split(*this);
}
