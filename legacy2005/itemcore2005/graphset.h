// The 2005 graph set: the current graph set in the 2005 drawing.
#pragma once

#include "drawbook/model/graphset.h"

class CRingArray;
struct tagELEATTRIBUTE;

namespace itemcore2005 {

class CDrawBook;

class CGraphSet : public ::CGraphSet {
public:
    explicit CGraphSet(CDrawBook* owner);
    ~CGraphSet() override;

    // A ring-array graph as the current set adds it, with the caller's type word.
    int AddRingArray(int page, CRingArray& rings, CDRect& rect, tagELEATTRIBUTE* attr, int kind,
                     int typeWord);
    using ::CGraphSet::AddRingArray;
    // Welding (weld2005.cpp). The graph's outline with its overlapping rings united, as a new
    // graph of type word 14 on the same page, journalled as added; its element id, -1 when none
    // was made. The old graph stays.
    int DelIntersect(int index);
    // The texts laid along the graph welded (each removed, the graph's relation list dropped
    // and the graph marked welded); a graph without texts is welded as DelIntersect does.
    void DelSelfIntersect(int index);
};

} // namespace itemcore2005
