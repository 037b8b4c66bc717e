// Chain smoothing: one closed chain of points into a closed sequence of lines and cubic
// Beziers (lines between the corners within a line tolerance, curved runs of lines refitted,
// gaps closed), and the split of self-crossing figure sequences into rings.
//
// The corner list holds ascending chain indices; line figure f covers the chain stretch from
// corner entry f up to but excluding entry f + 1 (cyclically).
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"

class CWnd;
class CFigureArray;
class CRingArray;

// Empties lines and fits one least-squares line per stretch between consecutive corners, cutting
// a stretch at its farthest point (and adding that corner) until its line lies within the
// tolerance. Appends a copy of the first corner to the list first; stretches of fewer than two
// points lose their corner. Nothing for an empty chain or corner list or a tolerance that is not
// positive.
void GetImitateLineFigArray(CFigureArray& lines, CArray<CDPoint, CDPoint>& chain, CDWordArray& corners,
                            double tolerance);

// Classifies each line as straight or curved by the mean distance of its stretch (threshold the
// tolerance over 4, 8 or 16 for intensity 0, 1, 2, over 4 for any other), refits each run of
// curved lines from the chain with GetCurve, and appends the sequence joined by ConnectCurve
// with twice the tolerance.
void SmoothFigArray(CWnd* progress, CFigureArray& out, CFigureArray& lines, CArray<CDPoint, CDPoint>& chain,
                    CDWordArray& corners, double tolerance, int intensity);

// Appends the figures of in (lines and Beziers; other types are left out) joined end to start:
// a Bezier meets its neighbour at the midpoint of the gap; two lines meet at their crossing when
// it lies close to both ends, else a connecting line is put between them. The first figure's
// start becomes the last one's end, which closes the ring.
void ConnectCurve(CFigureArray& out, CFigureArray& in, double tolerance);

// Appends the closed figure sequence as one ring and returns 0 when it does not cross itself;
// otherwise appends the loops it makes at its crossings whose box area reaches 0.2 of the
// largest, and returns the number of crossing records. The caller's figures are not changed.
int DeleteFigArrayIntersect(CRingArray& rings, CFigureArray& figures);
