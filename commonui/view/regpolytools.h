// Figures placed around a centre by one drag: a regular polygon (the press is the centre, the
// pointer the first corner), a star (a second drag sets the inner radius unless it was fixed)
// and a spiral from the centre out to the release point. A fixed radius or start angle keeps
// the corner on its circle or its ray; both fixed, the figure follows the pointer.
#pragma once

#include "commonui/view/linetools.h"

enum : UINT {
    ID_DRAW_REGPOLYGON = 32961,
    ID_DRAW_STAR = 32962,
    ID_DRAW_SPIRAL = 33297,
};

// The largest corner count the star and polygon dialogs offer.
constexpr int kMaxToolCorners = 10000;
// The most turns a spiral may have (its ring is rebuilt at every move).
constexpr double kMaxSpiralTurns = 1000;

class CRegPolygonOperator : public CLineOperator {
public:
    CRegPolygonOperator() = default;
    CRegPolygonOperator(CShowView* view, CSingleEleDoc* doc, UINT id) : CLineOperator(view, doc, id) {}

    // 3 to 10,000 corners; any other count is refused (0) and the tool keeps its count.
    int SetEdgeNumber(int count);
    // Fixes the radius; a value not above 0 (NaN included) fixes 1.0. An infinite one is
    // refused (0).
    int SetRadius(double radius);
    // Fixes the direction of the first corner, in degrees; refused (0) when not finite.
    int SetStartAngle(double degrees);

    void SaveDownData(CDPoint point) override;
    void SaveMoveData(CDPoint point) override;
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    void EndOperator(int) override;

    int m_EdgeNumber = 4;
    int m_RadiusFixed = 0;
    double m_Radius = 1.0;
    int m_AngleFixed = 0;
    double m_StartAngle = 0;

protected:
    // The corner for the pointer under the fixed radius and angle.
    void PlaceCorner(CDPoint point);
    void FinishFigure(int graph);
};

class CStarOperator : public CRegPolygonOperator {
public:
    using CRegPolygonOperator::CRegPolygonOperator;

    // Fixes the inner radius; refused (0) when not finite.
    int SetInnerRadius(double radius);

    void SaveDownData(CDPoint point) override;
    void SaveMoveData(CDPoint point) override;
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    void EndOperator(int) override;
    void StartTrack() override;
    void EndTrack() override;

    int m_InnerRadiusFixed = 0;
    double m_InnerRadius = 0;
};

class CSpiralOperator : public CRegPolygonOperator {
public:
    using CRegPolygonOperator::CRegPolygonOperator;

    // kind 0 equal spacing, otherwise logarithmic at rate percent per turn. Refused (0) for
    // values that are not finite and for turns outside (0, 1000].
    int SetSpiralParas(double turns, int kind, double rate);

    void SaveDownData(CDPoint point) override;
    void SaveMoveData(CDPoint point) override;
    void OnDraw(CDC* dc) override;
    void OnPaint(CDC* dc, CDRect clip) override;
    // Adds the spiral; a click (no spiral) adds nothing.
    void EndOperator(int) override;
    void StartTrack() override;

    double m_Turns = 0;
    int m_SpiralKind = 0;
    double m_SpiralRate = 0;

private:
    void DrawSpiral(CDC* dc, const CDRect& clip);
};
