// The engraving style record and the dialogs' percentage conversions of its fractions. The
// record itself lives in ringcore, whose engraving output reads it.
#pragma once

#include "ringcore/model/gravestyle.h"

// A whole-number percentage as the stored fraction (p x 0.01), and a stored fraction shown as a
// whole-number percentage (x 100, rounded to nearest).
double PercentToFraction(int percent);
int FractionToPercent(double fraction);
