// Pure rings: every ellipse and elliptic arc of a ring turned into cubic Bezier pieces (the
// kernel's arc approximation, at most one piece per quarter turn), every Bezier piece split at
// the parameters where a coordinate's first or second derivative vanishes (monotone pieces), and
// lines kept. O(figures).
#include <cmath>

#include "geombase/arcbezier.h"
#include "geombase/bezier.h"
#include "geombase/bezierbezier.h"
#include "ringcore/model/ringarray.h"

namespace {

// A ring's figure count is 16 bits.
constexpr int kMaxPureRingFigures = 0xFFFF;

tagFIGURE MakeBezier(const CDPoint* c, WORD direction, WORD lastWord) {
    tagFIGURE f = BezierFigure(c);
    f.direction = direction;
    f.lastWord = lastWord;
    return f;
}

// The pieces of an ellipse or elliptic arc as Bezier figures, from P0 to P3 in the figure's
// own sense; they keep the source's direction word and last word.
void AppendConicPieces(CFigureArray& out, const tagFIGURE& fig) {
    CDPoint centre;
    double a, b, angle;
    GetEllipseParas(fig, centre, a, b, angle);
    CArray<CDPoint, CDPoint> pts;
    const bool forward = fig.type == FIGURE_ELLIPSE || fig.direction != 0;
    const CDPoint from = forward ? CDPoint(fig.P0) : CDPoint(fig.P3);
    const CDPoint to =
        fig.type == FIGURE_ELLIPSE ? CDPoint(fig.P0) : (forward ? CDPoint(fig.P3) : CDPoint(fig.P0));
    const int pieces = GetEArcCtrl(pts, centre, a, b, angle, from, to);
    if (pieces <= 0 || pts.GetSize() < INT_PTR(pieces) * 4) return;
    if (forward) {
        for (int k = 0; k < pieces; ++k)
            out.Add(MakeBezier(&pts[4 * k], fig.direction, fig.lastWord));
    } else {
        // Walk the counter-clockwise pieces backwards so that the chain runs P0 -> P3.
        for (int k = pieces - 1; k >= 0; --k) {
            const CDPoint rev[4] = {pts[4 * k + 3], pts[4 * k + 2], pts[4 * k + 1], pts[4 * k]};
            out.Add(MakeBezier(rev, fig.direction, fig.lastWord));
        }
    }
}

// A Bezier split at its special parameters (where a coordinate's first or second derivative
// vanishes). Pieces without length are skipped; a piece whose control points lie on its chord or
// on its ends becomes a line with its four points. Both trailing words are 0.
void AppendSplitBezier(CFigureArray& out, const tagFIGURE& fig) {
    CDPoint seg[4];
    GetBezierParas(fig, seg);
    double params[8];
    int n = GetSplineSpecPoint(params, seg);
    n = SortAndAddEnds(params, n);
    for (int k = 0; k + 1 < n; ++k) {
        CDPoint piece[4];
        GetSplitSpline(piece, seg, params[k], params[k + 1]);
        if (piece[0] == piece[3]) continue;
        tagFIGURE f = MakeBezier(piece, 0, 0);
        if (SplineIsLine(piece) || piece[0] == piece[1] || piece[2] == piece[3]) f.type = FIGURE_LINE;
        out.Add(f);
    }
}

} // namespace

int CRingArray::AddNewPureRing(const CFigureArray& figures) {
    const int n = figures.GetSizes();
    int lines = 0;
    bool curves = false;
    for (int i = 0; i < n && !curves; ++i) {
        const WORD type = figures.ElementAt(i).type;
        lines += type == FIGURE_LINE;
        curves = type == FIGURE_ELLIPSE || type == FIGURE_ARC || type == FIGURE_BEZIER;
    }
    if (!curves) {
        // Only lines kept: stored straight from the source, as AddNewRing stores them.
        const int before = m_figures.GetSizes();
        if (lines > kMaxPureRingFigures || !m_figures.Reserve(lines)) return before - 1;
        for (int i = 0; i < n; ++i)
            if (figures.ElementAt(i).type == FIGURE_LINE) m_figures.Add(figures.ElementAt(i));
        m_ringStart.Add(DWORD(before));
        m_figureCount.Add(WORD(lines));
        m_ringAttr.Add(0);
        return m_figures.GetSizes() - 1;
    }
    CFigureArray pure;
    for (int i = 0; i < n; ++i) {
        const tagFIGURE& f = figures.ElementAt(i);
        switch (f.type) {
        case FIGURE_LINE:
            pure.Add(f);
            break;
        case FIGURE_ELLIPSE:
        case FIGURE_ARC:
            AppendConicPieces(pure, f);
            break;
        case FIGURE_BEZIER:
            AppendSplitBezier(pure, f);
            break;
        default:
            break; // other types are dropped
        }
    }
    // Stored by this class's own ring add, not through the virtual slot.
    return CRingArray::AddNewRing(pure);
}
