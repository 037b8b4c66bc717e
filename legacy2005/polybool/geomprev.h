// The forms of the older core libraries that the 2005 libraries call, on geombase and ringcore.
//
// Only what the 2005 code relies on and the current kernel spells differently lives here; every
// other call goes to geombase and ringcore directly.
#pragma once

#include <cmath>

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace polybool::geomprev {

// The 2005 point comparison: both coordinates within 1e-4.
inline bool SamePoint(const CDPoint& a, const CDPoint& b) {
    return std::fabs(a.x - b.x) < 1e-4 && std::fabs(a.y - b.y) < 1e-4;
}

// The start of a chain (P0 of its first figure) and its end (P3 of its last); the chain must
// hold figures.
inline CDPoint ChainStart(const CFigureArray& figures) {
    return figures[0].P0;
}
inline CDPoint ChainEnd(const CFigureArray& figures) {
    return figures[figures.GetSizes() - 1].P3;
}

// The 2005 bounding rectangles are exact: a straight line's box is the box of its two ends,
// without the widening of a thin side that the current figure rectangle applies.
inline CDRect FigureBox(const tagFIGURE& figure) {
    if (figure.type == FIGURE_LINE) return CDRect(CDPoint(figure.P0), CDPoint(figure.P3));
    return GetOutRect(figure);
}
// The union of the figure boxes; (0, 0, 0, 0) without figures.
inline CDRect ChainBox(const CFigureArray& figures) {
    CDRect box;
    for (int k = 0; k < figures.GetSizes(); ++k) {
        if (k == 0)
            box = FigureBox(figures[k]);
        else
            box |= FigureBox(figures[k]);
    }
    return box;
}
inline CDRect RingSetBox(const CRingArray& rings) {
    CDRect box;
    bool first = true;
    for (int r = 0; r < rings.GetRingNumbers(); ++r)
        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
            const CDRect b = FigureBox(rings.GetFigure(r, k));
            if (first)
                box = b;
            else
                box |= b;
            first = false;
        }
    return box;
}

} // namespace polybool::geomprev
