// Curve fitting of point runs that the chain smoothing judged curved: long runs are cut at
// sharp bends, each part into arcs that bulge at most half their chord (a closed part at its
// corners), and every piece is fitted with lines and cubic Beziers within the tolerance.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/collections.h"

class CWnd;
class CFigureArray;

// Appends the figures of the run. Runs of more than 48 points are first cut where the
// cornerness between the non-wrapping mean directions (window 24, n / 16 up to 192 points)
// passes 0.5; parts of 2 points or fewer give nothing. startDir and endDir have no effect.
void GetCurve(CWnd* progress, CFigureArray& out, CArray<CDPoint, CDPoint>& run, double tolerance,
              CDPoint startDir, CDPoint endDir);

// Appends the figures of one part: a single line when every point lies within 1e-5 of the
// chord; otherwise the part is cut at its corners (when its first and last points are equal)
// or at its farthest points until no piece bulges more than half its chord, and each piece is
// fitted with GetCurvePieces. startDir and endDir have no effect.
void GetRealCurve(CWnd* progress, CFigureArray& out, CArray<CDPoint, CDPoint>& run, double tolerance,
                  CDPoint startDir, CDPoint endDir);
