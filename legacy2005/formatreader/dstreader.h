// The stitch file reader: a Tajima DST embroidery file as open rings of lines, one per run of
// consecutive stitches.
#pragma once

#include "legacy2005/formatreader/prevshim.h"
#include "platform/base/cstring.h"

namespace formatreader {

// Appends one ring per stitch run (coordinates in millimetres, y as stored). Jumps, colour
// changes and end records end a run; a run still open at the end of the file is not added. A
// run of more than 32000 lines is cut into rings of at most 32000, each starting where the one
// before ends. A file that cannot be opened leaves the rings unchanged.
void GetDst(CRingArray& rings, CString& fileName);

} // namespace formatreader
