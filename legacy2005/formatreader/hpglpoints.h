// The plot file probe and the HP-GL point readers: plot files as 3-D point paths for engraving.
//
// Both readers append to `points` every path's points one after the other and to `counts` the
// point count of each path. Coordinates are plotter units, 0.025 mm each. Only PU, PD, PA and PR
// are acted on; every other command is skipped with its parameters.
#pragma once

#include "legacy2005/formatreader/prevshim.h"
#include "platform/base/cstring.h"

namespace formatreader {

// What kind of plot file the name points to: 3 a name holding ".IGS" (upper-cased in place, the
// file is not opened), -1 a file that cannot be opened, 2 no "PU" in its first 16384 bytes, 1
// two commas in the first PD group (x, y, z: a 3-D plot file), 0 otherwise. For 0 and 1,
// decimals becomes 1 when a '.' follows the first byte, else 0.
int TestFileType(CString& fileName, int& decimals);

// Reads a 2-D HP-GL file: points drawn with the pen down get z = depth, each path's first point
// (where the pen went down) z = 0. A file that cannot be opened changes nothing.
void GetPlt(C3DDPointArray& points, CDWordArray& counts, CString& fileName, double depth);
// Reads a 3-D HP-GL file of x, y, z groups; empties both arrays first when the file opens.
void Get3DPlt(C3DDPointArray& points, CDWordArray& counts, CString& fileName);

// One command of the 2-D reader, starting at text[base + position]; `end` is the index (from
// text) one past the last character. Returns 1 with the position past the command, or 0 with
// nothing changed when the command runs into the end (the caller reads more and retries).
int ProcessCommand(C3DDPointArray& points, CDWordArray& counts, C3DDPointArray& path, const char* text,
                   int& position, int base, int end, int& relative, int& penDown, int& firstPosition,
                   CDPoint& current, double depth);
// One command of the 3-D reader; `grow` is the allocation step of its scratch list.
int Process3DCommand(C3DDPointArray& points, CDWordArray& counts, C3DDPointArray& path, const char* text,
                     int& position, int base, int end, int& relative, int& penDown, int& firstPosition,
                     C3DDPoint& current, int grow);

} // namespace formatreader
