// Where the split-line command draws the lines of one group (horizontal or vertical).
#pragma once

#include <vector>

struct SplitLineGroup {
    int nSteps = 10;
    double d1 = 20.0;   // first distance
    double d2 = 0;      // second distance
    int bSecond = 0;    // second distance on
    int bStartLine = 0; // a line at the start
    int bEndLine = 0;   // a line at the end (two distances only)
};

// Positions from 0 (the page's top or left edge) up to extent (the page's height or width)
// plus 0.00001, in drawing order. One distance: lines at d1, 2 d1, ... n d1 and at 0 with the
// start line. Two distances (second on and |d2| > 0.00001): pairs d1 apart with gaps of d2, the
// start line the first of the first pair and the end line the second of the last pair.
std::vector<double> SplitLinePositions(const SplitLineGroup& g, double extent);
