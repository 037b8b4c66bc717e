// Checks of outlines before output: open outlines (closed by a line), self-crossings (cut into
// loops) and outlines that cross each other. Each writes one report line per fault with the
// caller's format (four doubles; a format that does not take them is written as it stands) and
// returns the number of faults.
#pragma once

class CFigureArray;
class CFile;
class CRingArray;
class CString;

int CheckRingArrayIntersect(CRingArray& out, CRingArray& rings, CFile& report, CString& format, int mode);
int CheckRingArrayUnClose(CRingArray& out, CRingArray& rings, CFile& report, CString& format);
// The pairs of rings that cross, each reported once with the union of their boxes. Boxes are
// compared first (rings sorted by left edge, a sweep over x), so only rings that may meet are
// tested figure against figure.
int CheckRingArrayCross(CRingArray& rings, CFile& report, CString& format);
// 1 when a figure of a meets a figure of b at a point on both.
int FigArraysCross(CFigureArray& a, CFigureArray& b);
