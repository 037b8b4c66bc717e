// Knife geometry: how wide a groove a knife cuts at a depth, how wide its tip is, and at which
// height above its tip it reaches a radius. Knife shapes are 0 to 3 (kKnife*); callers pass no
// other shape.
//
// Knife values by shape: 0 and 1 take the half angle A (dKnifeAngle, degrees), the width W
// where the flanks end (dKnifeWidth) and, shape 1, the flat tip width B (dKnifeBottom); 2 the
// cutting length (dKnifeAngle) and the diameter W (dKnifeWidth); 3 the round tip height T
// (dKnifeAngle), the round tip chord W (dKnifeBottom), the taper top width B (dKnifeWidth) and
// the taper length D (dKnifeTipHeight). The tip of shape 3 is a spherical cap of radius
// R = W^2 / (8 T) + T / 2.
#pragma once

#include "drawbook/output/knifepara.h"

// Half the groove width at depth h; W / 2 when the width is negative.
double GetTopWidthByHeight(tagGRAVEKNIFEPARA& knife, double h);
// Width of the knife's cut at its tip at depth h; 0.1 when below 0.00001 (or not a number).
double GetBottomWidth(tagGRAVEKNIFEPARA& knife, double h);
// The height above the tip at which the knife's radius is r.
double ChangeWidthToHeight(tagGRAVEKNIFEPARA& knife, double r);
// A depth for a groove of radius r, at most limit and the knife's cutting height.
double GetSuitableHeightbyWidth(tagGRAVEKNIFEPARA& knife, double r, double limit, double allowance);
