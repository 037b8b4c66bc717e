// The G-code point reader: a router or engraver program as 3-D point paths (the result shape
// of the HP-GL point readers), with the arc centre helpers.
//
// Blocks end at a carriage return, at a second G or M word or at a second N word (the word
// begins the next block). Straight moves give their end points, arcs are sampled within the
// tolerance, drilling cycles become vertical moves.
#pragma once

#include <cstddef>

#include "legacy2005/formatreader/prevshim.h"
#include "platform/base/cstring.h"

namespace formatreader {

#pragma pack(push, 1)
// The words of the interpreter. Motion mode, word kind and axis values are modal; a given-mark
// stays set for the rest of the file once set.
struct tagGCODEDATA {
    int32_t kind;   // 0 none yet, 1 a motion or axis word was read, 2 another G code
    int32_t motion; // 0 to 3 or 80 to 89
    int32_t line;   // the N word; -1 when none
    double x;
    int32_t xGiven;
    double y;
    int32_t yGiven;
    double z;
    int32_t zGiven;
    double i;
    double j;
    double r;
    double q;
    double p;
};
#pragma pack(pop)
static_assert(sizeof(tagGCODEDATA) == 88);
static_assert(offsetof(tagGCODEDATA, x) == 12 && offsetof(tagGCODEDATA, y) == 24 &&
              offsetof(tagGCODEDATA, z) == 36 && offsetof(tagGCODEDATA, i) == 48 &&
              offsetof(tagGCODEDATA, p) == 80);

// Reads a G-code file into paths. inches is the starting inch flag (G20 and G21 change it; at
// the end of an inch file the points read are scaled by 25.4); ijIncremental non-zero takes I
// and J as offsets from the arc's start, else as the centre. zSign becomes 2, then 0 or 1 by
// the Z of the first rapid move with a Z word below or above -0.00001. A file that cannot be
// opened changes nothing.
void Get3DGCode(C3DDPointArray& points, CDWordArray& counts, CString& fileName, int inches, int ijIncremental,
                int& zSign);

// One block at text[base + position] (`end` the index one past the text). Returns 1 with the
// position past the block, 0 when the text ends first (nothing changed; retry after reading
// more). `unused` and `endOfFile` are not used.
int ProcessGCodeCommand(C3DDPointArray& points, CDWordArray& counts, tagGCODEDATA& words, const char* text,
                        int& position, int base, int end, int& incremental, int& inRun, int& unused,
                        C3DDPoint& current, int endOfFile, int ijIncremental, int& zSign, int& inches,
                        double tolerance);

// The number at text[base + position] ('+' or '-' signs, the last counting, digits and one
// '.'), the position moved past it; 0 with the position unchanged when it runs to the end.
double GetData(const char* text, int& position, int base, int end);

// The centre of the arc of the radius from p1 to p2: the shorter arc for a positive radius,
// the longer for a negative one; the chord's midpoint when the radius is too small.
CDPoint GetArcCenterPtbyRadius(CDPoint& p1, CDPoint& p2, double radius);
// The centre of the arc from p1 to p2 through the signed sweep (radians, counter-clockwise).
CDPoint GetArcCenterPt(CDPoint& p1, CDPoint& p2, double& sweep);

} // namespace formatreader
