/*
 * Moves, scales, shears, turns and remaps a whole ring set by rewriting its figures in place. The
 * methods walk the figures through ForEachFigure, and those that treat the four points alike add
 * ForEachPoint. Ring starts and figure counts stay as they are; several methods return early when
 * the change is below 1e-5.
 */
#include <cmath>

#include "ringcore/model/figurebuild.h"
#include "ringcore/model/ringarray.h"

namespace {

// Calls fn on every figure of every ring, in the store.
template <class Fn> void ForEachFigure(CRingArray& set, Fn fn) {
    // Counts are read before fn runs, so fn may change a figure but must not add or remove one.
    const int rings = set.GetRingNumbers();
    for (int i = 0; i < rings; ++i) {
        const int start = int(set.m_ringStart[i]);
        const int n = set.GetRingFigureNumber(i);
        for (int k = 0; k < n; ++k)
            fn(set.m_figures.ElementAt(start + k));
    }
}

// fn applied to P0, P1, P2 and P3.
template <class Fn> void ForEachPoint(tagFIGURE& f, Fn fn) {
    for (int k = 0; k < 4; ++k)
        f.SetPoint(k, fn(f.GetPoint(k)));
}

} // namespace

void CRingArray::MoveGraph(double dx, double dy, int guide) {
    if (std::fabs(dx) < 0.00001 && std::fabs(dy) < 0.00001) return;
    if (guide == 0) {
        ForEachFigure(*this, [&](tagFIGURE& f) {
            f.P0.Offset(dx, dy);
            f.P1.Offset(dx, dy);
            f.P2.Offset(dx, dy);
            f.P3.Offset(dx, dy);
        });
        return;
    }
    // Guide lines: only vertical segments move across in x, horizontal ones in y.
    ForEachFigure(*this, [&](tagFIGURE& f) {
        // The test is exact and x comes first, so a segment of zero length moves in x only. With
        // dx 5 and dy 3, (2,0)-(2,9) becomes (7,0)-(7,9) and (0,4)-(8,4) becomes (0,7)-(8,7).
        if (f.P0.x == f.P3.x) {
            f.P0.x += dx;
            f.P3.x += dx;
        } else if (f.P0.y == f.P3.y) {
            f.P0.y += dy;
            f.P3.y += dy;
        }
    });
}

int CRingArray::Stretch(const CDPoint& centre, double sx, double sy) {
    if (std::fabs(sx - 1.0) < 0.00001 && std::fabs(sy - 1.0) < 0.00001) return 0;
    // The :: reaches the free function, which the member of the same name hides here.
    ForEachFigure(*this, [&](tagFIGURE& f) { f = ::Stretch(f, centre, sx, sy); });
    return 1;
}

void CRingArray::Slop(double angle) {
    if (std::fabs(angle) < 0.00001) return;
    // The angle is in radians and y = 0 stays put: at 45 degrees t is 1 and (0,10) goes to
    // (10,10).
    const double t = std::tan(angle);
    ForEachFigure(*this, [&](tagFIGURE& f) {
        ForEachPoint(f, [&](const CDPoint& p) { return CDPoint(p.x + p.y * t, p.y); });
    });
}

void CRingArray::Rotate(double angle) {
    if (std::fabs(angle) < 0.00001) return;
    // GetRotate is exact at the quarter turns, so ellipses keep their focus on the axis.
    ForEachFigure(
        *this, [&](tagFIGURE& f) { ForEachPoint(f, [&](const CDPoint& p) { return p.GetRotate(angle); }); });
}

void CRingArray::Change2Dimision(const CMatric* m) {
    if (!m) return;
    ForEachFigure(*this, [&](tagFIGURE& f) {
        switch (f.type) {
        case FIGURE_LINE:
            // Only the ends of a line are mapped; P1 and P2 keep their old values.
            f.P0 = CDPoint(f.P0) * *m;
            f.P3 = CDPoint(f.P3) * *m;
            break;
        case FIGURE_ELLIPSE:
        case FIGURE_ARC:
        case FIGURE_BEZIER:
            ForEachPoint(f, [&](const CDPoint& p) { return p * *m; });
            break;
        default:
            break;
        }
    });
}

void CRingArray::ExchangeXY() {
    ForEachFigure(*this,
                  [](tagFIGURE& f) { ForEachPoint(f, [](const CDPoint& p) { return CDPoint(p.y, p.x); }); });
}

void CRingArray::ChangeCor(CDPoint offset, int mode, double sx, double sy) {
    ForEachFigure(*this, [&](tagFIGURE& f) {
        ForEachPoint(f, [&](const CDPoint& p) {
            // Scale, turn, then offset: with sx 2, sy 3, mode 0 and offset (10,0), (1,1) becomes
            // (2,3), (-3,2) and at last (7,2).
            CDPoint q(sx * p.x, sy * p.y);
            if (mode == 0) q = CDPoint(-q.y, q.x); // the quarter turn, exact
            return q + offset;
        });
    });
}

int CRingArray::RegularPage(const CDRect& page) {
    ForEachFigure(*this, [&](tagFIGURE& f) {
        if (f.type != FIGURE_LINE) return;
        if (std::fabs(f.P0.x - f.P3.x) < 0.00001) {
            // P0 takes the top whichever way the line ran; x is kept, so a line at x = 40 stays
            // there.
            f.P0.y = page.top;
            f.P3.y = page.bottom;
        } else if (std::fabs(f.P0.y - f.P3.y) < 0.00001) {
            f.P0.x = page.left;
            f.P3.x = page.right;
        }
    });
    return 1;
}
