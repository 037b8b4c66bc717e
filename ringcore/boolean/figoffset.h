// Offsets of single figures and chains of figures, corner joins, and the band of one ring.
//
// A positive distance moves lines to the left of their direction of travel ((dx, dy) turned
// to (-dy, dx)); an arc with direction word 0 grows and one with a non-zero word shrinks; a
// whole ellipse grows. Results are 1 (done) or 0 (not done).
#pragma once

#include "geombase/dpoint.h"

class CFigureArray;
class CRingArray;
struct tagFIGURE;

// Both ends moved by d along the left unit normal; nothing is written for a segment shorter
// than 1e-5.
void GetLineOffset(CDPoint& outStart, CDPoint& outEnd, CDPoint& start, CDPoint& end, double d);
int GetCircleOffset(CDPoint centre, double& outRadius, double radius, double d);
int GetArcOffset(CDPoint centre, CDPoint& outStart, CDPoint& outEnd, double& outRadius, CDPoint start,
                 CDPoint end, double radius, int direction, double d);
int GetEllipseOffset(CDPoint centre, double& outA, double& outB, double a, double b, double d);
int GetEllipseArcOffset(CDPoint centre, CDPoint& outStart, CDPoint& outEnd, double& outA, double& outB,
                        CDPoint start, CDPoint end, double a, double b, double rotation, int direction,
                        double d);

// Offset of one figure into out (a failed Bezier fit becomes the offset line of its ends).
int GetFigOffset(tagFIGURE& out, tagFIGURE figure, double d);
// Offsets every figure of chain and joins neighbours (also last to first when closed != 0);
// appends to out, which must be empty.
int GetFigOffset(CFigureArray& out, CFigureArray& chain, int closed, double d);
// Makes the end of first and the start of second meet at the crossing of their supports
// (lines: however far it lies). inserted is always 0; join and d are not used.
int ProcessJoinPoint(tagFIGURE& first, tagFIGURE& second, tagFIGURE& join, int& inserted, CDPoint corner,
                     double d);
// Appends the band of one ring: two rings for a closed ring (+d, then -d), one capped ring for
// an open path. 0 for an empty ring, a ring with Beziers or a failed offset.
int GetFigArrayOffset(CRingArray& out, CFigureArray& ring, double d);

// 1 when the direction from -> to makes less than a quarter turn with the arc's start tangent
// (the radius vector to P0 turned toward positive angles).
int GetArcEleClcokWiseByLine(tagFIGURE arc, CDPoint from, CDPoint to);
// The same test with the tangent at point of a circle about centre (flag != 0: positive sense).
int GetArcEleClcokWiseByArc(tagFIGURE arc, CDPoint centre, CDPoint ignored, CDPoint point, double ignored2,
                            int flag);
