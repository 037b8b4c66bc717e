// Start points and lead-in/lead-out figures of the ring paths of an engraving record: the steps
// that CGraveManager::ReverseGraveData runs after it has fixed the rings' directions.
//
// A lead is a line (type 1) or a clockwise quarter arc (type 7, direction word 0). A no-lead
// figure is a line of zero length at the start of the ring's first figure.
#pragma once

#include <memory>

#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

struct tagGRAVEDATA;

// The figures of a ring set by their boxes, and the set's containment test, for the lead
// steps: a lead only meets figures whose box overlaps its own. Answers are those of the plain
// scans; the set must stay unchanged while the index is used.
class CLeadIndex {
public:
    explicit CLeadIndex(const CRingArray& rings);
    ~CLeadIndex();
    CLeadIndex(const CLeadIndex&) = delete;
    CLeadIndex& operator=(const CLeadIndex&) = delete;

    // Store slots of the figures whose boxes overlap box, ascending (ring, then figure order).
    void Overlapping(const CDRect& box, std::vector<int>& slots) const;
    // CRingArray::IsfigInIt of the set.
    int IsfigInIt(const tagFIGURE& figure);

    struct Impl;

private:
    std::unique_ptr<Impl> m;
};

// Makes the leads of every ring of rings (ring directions fixed by the caller, d the turning
// direction of outer rings) from the record's style, appends them to the record's lead lists
// and gives each ring its new start.
void PrepareRingLeads(tagGRAVEDATA* data, CRingArray& rings, int d);
// Rotates the ring to start at its sharpest left-turning corner (startAtCorner) or, without
// one or with startAtCorner 0, at the middle of its longest figure (unless startAtMiddle is 0
// with startAtCorner set). 1 when the start was chosen, 0 when the ring was left as it is.
int ChooseRingStart(CRingArray& rings, CFigureArray& ring, int startAtCorner, int startAtMiddle);
// The sharpness of the joint from prev to next, 0 for straight on to 1 for a full reversal; 1
// when the joint turns left.
int GetCornerSharpness(double& value, const tagFIGURE& prev, const tagFIGURE& next);
// The lead into the start of ring i, or out of its end: type 1 a quarter arc of length L, 2 and
// 3 a line at angle degrees to the path (0 straight on, 90 square to its right), trimmed at the
// figures of the set; side chooses which arcs are rebuilt as square lines.
tagFIGURE GetLeadInFigure(CRingArray& rings, int i, int type, int angle, double length, int side,
                          CLeadIndex* index = nullptr);
tagFIGURE GetLeadOutFigure(CRingArray& rings, int i, int type, int angle, double length, int side,
                           CLeadIndex* index = nullptr);
// Cuts the lead at the crossing with the set's figures nearest to its ring end (end 0: a
// lead-in, which ends at the ring; 1: a lead-out, which starts there); a line that crosses
// nothing keeps its half next to the ring.
void TrimLeadFigure(CRingArray& rings, tagFIGURE& lead, int end, CLeadIndex* index = nullptr);
