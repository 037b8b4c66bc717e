// CFigureArray: the pool of tagFIGURE records that holds a figure chain (a ring) or the figures
// of a whole ring set.
//
// Figure arrays are filled by Add and emptied by RemoveAll, without RemoveAt gaps: the chain
// operations visit every slot below the count.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "geombase/matric.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/structcollect.h"

class CFigureArray : public CRecordCollect<tagFIGURE, 70> {
public:
    using CRecordCollect::CRecordCollect;

    // The union of the exact rectangles of all figures; (0, 0, 0, 0) when empty.
    CDRect GetOutRect() const;
    // Adds (dx, dy) to P0 and P3 of every figure, and to P1 and P2 of every figure that is not a
    // line.
    void MoveGraph(double dx, double dy);
    // All four points of every figure times the matrix (row vector), whatever the type.
    void operator*=(const CMatric& m);
    // Orientation of the closed chain: 1 counter-clockwise (x right, y up) or undecidable, 0
    // clockwise. The array is left as it was.
    int GetAdvDirection();

    // Part copies of the closed chain between two positions (figure index and parameter 0..1),
    // appended to destination; implemented with the boolean code.
    // CopyPosPartTo when direction is 1, else CopyNegPartTo.
    void CopyPartTo(CFigureArray& destination, CDPoint& from, int fromFigure, double fromParameter,
                    CDPoint& to, int toFigure, double toParameter, int direction);
    // The part from the first position forward to the second.
    void CopyPosPartTo(CFigureArray& destination, CDPoint& from, int fromFigure, double fromParameter,
                       CDPoint& to, int toFigure, double toParameter);
    // The part from the first position backward to the second, every figure reversed.
    void CopyNegPartTo(CFigureArray& destination, CDPoint& from, int fromFigure, double fromParameter,
                       CDPoint& to, int toFigure, double toParameter);
    // The first non-empty figure of the forward part.
    tagFIGURE GetNextFirstFigure(CDPoint& from, int fromFigure, double fromParameter, CDPoint& to,
                                 int toFigure, double toParameter);
    // The first non-empty figure of the backward part.
    tagFIGURE GetPrevFirstFigure(CDPoint& from, int fromFigure, double fromParameter, CDPoint& to,
                                 int toFigure, double toParameter);
};
