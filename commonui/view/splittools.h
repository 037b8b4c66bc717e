// The split tools: a pattern of closed rings (parallel strips, sectors about a centre,
// concentric bands) follows the pointer as a dashed outline while the button is held, and on
// release the selection keeps its intersection with the pattern, in one undo step.
//
// Parameters that would make a pattern without end are refused: the tool then builds no
// pattern and splits nothing. That covers non-finite fields, strips whose width plus gap is
// below 0.00001, sectors of less than 0.00001 or whose gap turns the sweep back, and any pattern
// of more than kMaxSplitRings rings (counted before anything is built).
#pragma once

#include "commonui/view/linetools.h"

class CFigureArray;
class CRingArray;

// The largest pattern a split tool builds.
constexpr int kMaxSplitRings = 10000;

// The greatest distance from the point to the rectangle's four corners.
double GetDistRectToPoint(const CDRect& rect, const CDPoint& point);

// The pointer-following press and move of the split, placing, drill-point and part-fill tools:
// m_EndPoint is the pointer, m_StartPoint the position before the last move, so the tool draws
// only after a real move. The first drag already erases with OnDraw.
void FollowPointerDown(CLineOperator& tool, CDPoint point);
void FollowPointerMove(CLineOperator& tool, CDPoint point);

class CPalSplitOperator : public CLineOperator {
public:
    using CLineOperator::CLineOperator;
    ~CPalSplitOperator() override = default;

    void SaveDownData(CDPoint point) override { FollowPointerDown(*this, point); }
    void SaveMoveData(CDPoint point) override { FollowPointerMove(*this, point); }
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    void EndOperator(int) override;

    // The strips at m_EndPoint; the array is emptied first. 0 when refused.
    int GetSuitableRing(CRingArray& rings);
    // The strip, given in the frame turned by the split angle about the pointer, as four lines
    // in page coordinates.
    void GetRealFigArray(const CDRect& strip, CFigureArray& figures) const;

    double m_SplitAngle = 0;
    CDRect m_SlctRect;
    double m_StripWidth = 10;
    double m_StripGap = 2;
};

class CRaySplitOperator : public CLineOperator {
public:
    using CLineOperator::CLineOperator;
    ~CRaySplitOperator() override = default;

    void SaveDownData(CDPoint point) override { FollowPointerDown(*this, point); }
    void SaveMoveData(CDPoint point) override { FollowPointerMove(*this, point); }
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    void EndOperator(int) override;

    // The sectors about m_EndPoint over one turn from the start ray; 0 when refused.
    int GetSuitableRing(CRingArray& rings);

    double m_StartRayAngle = 0;
    double m_SectorAngle = 15 * 3.14159265 / 180;
    double m_SectorGap = 5 * 3.14159265 / 180;
    CDRect m_SlctRect;
};

class CRingSplitOperator : public CLineOperator {
public:
    using CLineOperator::CLineOperator;
    ~CRingSplitOperator() override = default;

    void SaveDownData(CDPoint point) override { FollowPointerDown(*this, point); }
    void SaveMoveData(CDPoint point) override { FollowPointerMove(*this, point); }
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    void EndOperator(int) override;

    // The circles about m_EndPoint; a band width or gap below 0.00001 is used, and stored, as
    // 0.01. Nothing (the array untouched) when the first radius passes every corner; 0 when
    // refused.
    int GetSuitableRing(CRingArray& rings);

    double m_FirstRadius = 0;
    CDRect m_SlctRect;
    double m_RingWidth = 10;
    double m_RingGap = 2;
    int m_EvenRings = 0;
};
