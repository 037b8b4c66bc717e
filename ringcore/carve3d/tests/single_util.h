// Test access to the single-line course of the carving engine.
#pragma once

#include <vector>

#include "ringcore/carve3d/tests/carve_util.h"
#include "ringcore/testutil/figures.h"

namespace carvetest {

// The using declarations make members of CCalc3DPath public here without overriding any of them,
// so the tests call the engine's own steps one at a time and can inspect its tables between calls.
class SingleEngine : public Engine {
public:
    using CCalc3DPath::AddCurrIDPos;
    using CCalc3DPath::AddLasthPath;
    using CCalc3DPath::AddRelID;
    using CCalc3DPath::AddRelLineID;
    using CCalc3DPath::GetAllRegionSplit;
    using CCalc3DPath::GetFirstSuitableID;
    using CCalc3DPath::GetInterPtPlatePlateCone;
    using CCalc3DPath::GetLinePlateInter;
    using CCalc3DPath::GetLineSurfaceInter;
    using CCalc3DPath::GetNextFig;
    using CCalc3DPath::GetNextIndex;
    using CCalc3DPath::GetNextRing;
    using CCalc3DPath::GetPassLine;
    using CCalc3DPath::GetPrevRing;
    using CCalc3DPath::GetQuickConeConePlateInterPt;
    using CCalc3DPath::GetQuickConePlatePlateInterPt;
    using CCalc3DPath::GetQuickLineConeInterPt;
    using CCalc3DPath::GetQuickPlateIntersect;
    using CCalc3DPath::GetRelIDArray;
    using CCalc3DPath::GetRelPlateIntersect;
    using CCalc3DPath::GetStartFig;
    using CCalc3DPath::GetThreeSurfaceInterPt;
    using CCalc3DPath::IsNeedMoreResearch;
    using CCalc3DPath::PackRing;
    using CCalc3DPath::RingNeedRemove;
    using CCalc3DPath::SearchNearTopSurface;
    using CCalc3DPath::SearchVertex;
    using CCalc3DPath::SetCnntStatus;
    using CCalc3DPath::SetInitGridPos;
    using CCalc3DPath::SetLastResult;
    using CCalc3DPath::SetRealBottomPosition;
    using CCalc3DPath::SlctSuitableID;

    using CCalc3DPath::m_arrCurrCell;
    using CCalc3DPath::m_arrPointWord;
    using CCalc3DPath::m_arrRelTable;
    using CCalc3DPath::m_arrVertex;
    using CCalc3DPath::m_dGridSize;
    using CCalc3DPath::m_nGridCols;
    using CCalc3DPath::m_nGridRows;
    using CCalc3DPath::m_ptGridOrigin;

    // A single-line run as the entry functions make it: 45 degrees, H = 10 + depth, on the
    // rings as given (outer counter-clockwise, holes clockwise).
    void RunSingle(CRingArray& rings, double depth, double tolerance = 0.001, CWnd* window = nullptr) {
        SetGraveParas(window, 45.0, 10.0, depth, tolerance);
        // The status has to be on before the results are computed, because pass lines are
        // collected only in single status.
        SetGetSingleStatus();
        AddNewRing(rings);
        PrepareData(records, points);
    }
    // Results of PrepareData, kept as members so that a test can read them after RunSingle. The
    // m_nPointCount of each record tells how many entries of points belong to it. RunSingle does
    // not empty the arrays itself.
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    CArray<C3DDPoint, C3DDPoint> points;
};

// With x0 < x1 and y0 < y1 the corners run counter-clockwise, as an outer ring needs. Swapping x0
// and x1 gives the same rectangle clockwise, for a hole: Rect(25, 15, 15, 25) starts at (25, 15)
// and goes to (15, 15).
inline std::vector<CDPoint> Rect(double x0, double y0, double x1, double y1) {
    return {CDPoint(x0, y0), CDPoint(x1, y0), CDPoint(x1, y1), CDPoint(x0, y1)};
}

} // namespace carvetest
