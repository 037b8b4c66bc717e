/*
 * Bands the rings one by one into out and remembers a failure, so the fallback runs once, after
 * the loop.
 */
#include "ringcore/boolean/ringband.h"

#include "ringcore/boolean/figoffset.h"
#include "ringcore/boolean/ringoutline.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

int GetRingArrayOffset(CRingArray& out, CRingArray& rings, double d) {
    bool failed = false;
    CFigureArray ring;
    for (int i = 0; i < rings.GetRingNumbers(); ++i) {
        rings.GetRing(ring, i);
        if (GetFigArrayOffset(out, ring, d) == 0) failed = true;
    }
    // The spacing covers both sides: d = 3 passes 6.
    if (failed) ChangeGraphSpace(out, rings, 2 * d, 0, 1);
    return 1;
}
