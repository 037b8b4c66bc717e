/*
 * Walks a position from 0 by the group's distances and collects it until the steps or the extent
 * run out.
 */
#include "commonui/dialogs/splitlines.h"

#include <cmath>

std::vector<double> SplitLinePositions(const SplitLineGroup& g, double extent) {
    std::vector<double> out;
    const double limit = extent + 0.00001;
    double p = 0;
    // With nSteps 2, d1 20, d2 5 and both flags off, this gives 20 and 25.
    if (g.bSecond && std::fabs(g.d2) > 0.00001) {
        for (int i = 0; i < g.nSteps; ++i) {
            if (i > 0 || g.bStartLine) out.push_back(p);
            p += g.d1;
            if (p > limit) break;
            if (i < g.nSteps - 1 || g.bEndLine) out.push_back(p);
            p += g.d2;
            if (p > limit) break;
        }
    } else {
        for (int i = 0; i <= g.nSteps; ++i) {
            if (i > 0 || g.bStartLine) out.push_back(p);
            p += g.d1;
            if (p > limit) break;
        }
    }
    return out;
}
