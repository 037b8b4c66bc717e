// Surface projection, box warps and the readers of the HX font files. bezierfit.h and
// warpedges.h are internal and left out.
#pragma once

#include "surfwrap/surfrecords.h"
#include "surfwrap/projection.h"
#include "surfwrap/boxwarp.h"
#include "surfwrap/hxfont.h"
#include "surfwrap/hxscramble.h"
