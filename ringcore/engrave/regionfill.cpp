// Region fills through the engraving ring set: the listed rings are added to a fresh engine,
// filled, and the engine's 16-bit point counts handed on.

#include "ringcore/engrave/regionfill.h"

#include <cmath>

#include "geombase/constants.h"
#include "ringcore/engrave/graveringarray.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

// Adds the listed rings, in list order, through the engine's own AddNewRing; with a turn, each
// ring is turned first (lines by their ends, the other figures by all four points).
void AddListed(CGraveRingArray& engine, CRingArray& rings, CWordArray& ids, const CDTurn* turn = nullptr) {
    CFigureArray figs;
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        if (ids[i] >= rings.GetRingNumbers()) continue;
        rings.GetRing(figs, ids[i]);
        if (turn) {
            for (int k = 0; k < figs.GetSizes(); ++k) {
                tagFIGURE& f = figs.ElementAt(k);
                f.P0 = (*turn)(f.P0);
                f.P3 = (*turn)(f.P3);
                if (f.type != FIGURE_LINE) {
                    f.P1 = (*turn)(f.P1);
                    f.P2 = (*turn)(f.P2);
                }
            }
        }
        engine.AddNewRing(figs);
    }
}

void AppendCounts(CDWordArray& counts, const CWordArray& scratch) {
    for (INT_PTR i = 0; i < scratch.GetSize(); ++i)
        counts.Add(scratch[i]);
}

} // namespace

void Get2DResult(CArray<CDPoint, CDPoint>& points, CWordArray& counts, CRingArray& rings, CWordArray& ids,
                 double first, double spacing, int style) {
    CGraveRingArray engine;
    engine.SetGraveStyle(style);
    AddListed(engine, rings, ids);
    engine.GetDrawLines(nullptr, points, counts, first, spacing, 2, 2);
}

void GetNew2DResult(CArray<CDPoint, CDPoint>& points, CDWordArray& counts, CRingArray& rings, CWordArray& ids,
                    double first, double spacing, double angle, int continuous, double join) {
    CGraveRingArray engine;
    engine.SetGraveAngle(angle);
    AddListed(engine, rings, ids);
    CWordArray scratch;
    scratch.SetSize(0, 1024);
    if (continuous == 0)
        engine.GetDrawLines(nullptr, points, scratch, first, spacing, 2, 2);
    else
        engine.GetContinueDrawLines(points, scratch, first, spacing, 1, 1, join);
    AppendCounts(counts, scratch);
}

void GetSetHoleResult(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts, CRingArray& rings,
                      CWordArray& ids, double u, double v, double w, double angle, int mode) {
    CGraveRingArray engine(0);
    const double r = angle * GEOM_PI / 180;
    const CDTurn turn(r);
    AddListed(engine, rings, ids, std::fabs(angle) > 1e-5 ? &turn : nullptr);
    const INT_PTR base = points.GetSize();
    CWordArray scratch;
    scratch.SetSize(0, 1024);
    engine.GetHolePoints(points, scratch, u, v, w, mode);
    AppendCounts(counts, scratch);
    const CDTurn back(-r);
    for (INT_PTR k = base; k < points.GetSize(); ++k) {
        const CDPoint turned = back(CDPoint(points[k].x, points[k].y));
        points[k].x = turned.x;
        points[k].y = turned.y;
    }
}
