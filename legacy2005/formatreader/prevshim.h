// The forms of the older geometry and ring libraries that the readers call, mapped onto geombase
// and ringcore: 3-D and 2-D points, arc sampling and arc length, and pure rings of lines and
// Bezier pieces.
#pragma once

#include "geombase/arcpoints.h"
#include "geombase/dpoint.h"
#include "geombase/measure.h"
#include "geombase/point3d.h"
#include "platform/base/collections.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace formatreader {

using ::C3DDPoint;
using ::CDPoint;
using ::CFigureArray;
using ::CRingArray;
using ::GetArcPoints;
using ::GetLengthArc;
using ::tagFIGURE;

using C3DDPointArray = CArray<C3DDPoint, C3DDPoint>;

} // namespace formatreader
