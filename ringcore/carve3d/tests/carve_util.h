// Test access to the carving engine's protected stages, and surfaces built from their geometric
// description.
#pragma once

#include <cmath>
#include <vector>

#include "ringcore/carve3d/calc3dpath.h"
#include "ringcore/carve3d/conesection.h"
#include "ringcore/carve3d/surfaceplanes.h"
#include "ringcore/testutil/figures.h"

namespace carvetest {

class Engine : public CCalc3DPath {
public:
    using CCalc3DPath::AddCnntLine;
    using CCalc3DPath::AddIntersectPt;
    using CCalc3DPath::AddLastPath;
    using CCalc3DPath::AddOldIntersectPt;
    using CCalc3DPath::AddPassLine;
    using CCalc3DPath::GetAddSurface;
    using CCalc3DPath::GetAllLineLineInterPt;
    using CCalc3DPath::GetAllThreeSurfaceInterPt;
    using CCalc3DPath::GetClipSurface;
    using CCalc3DPath::GetConeConeAllIntersect;
    using CCalc3DPath::GetConeConeIntersect;
    using CCalc3DPath::GetDistPtToStart;
    using CCalc3DPath::GetEndLineIndex;
    using CCalc3DPath::GetEndPt;
    using CCalc3DPath::GetInterPtPlatePlateCone;
    using CCalc3DPath::GetIntersectLine;
    using CCalc3DPath::GetIntersectLineCone;
    using CCalc3DPath::GetLastBlankRingArray;
    using CCalc3DPath::GetLineClipResult;
    using CCalc3DPath::GetLineConeIntersect;
    using CCalc3DPath::GetLineMiddlePt;
    using CCalc3DPath::GetLinePath;
    using CCalc3DPath::GetLinePlateIntersect;
    using CCalc3DPath::GetLineSurfaceInter;
    using CCalc3DPath::GetNearNextInterLine;
    using CCalc3DPath::GetNearNextPt;
    using CCalc3DPath::GetNextInterLine;
    using CCalc3DPath::GetPlateConeAllIntersect;
    using CCalc3DPath::GetPlateConeIntersect;
    using CCalc3DPath::GetPlateofConeCone;
    using CCalc3DPath::GetPlatePara;
    using CCalc3DPath::GetPlatePlateIntersect;
    using CCalc3DPath::GetRealLineIntersect;
    using CCalc3DPath::GetRelativeSurface;
    using CCalc3DPath::GetStartLineIndex;
    using CCalc3DPath::GetStartPt;
    using CCalc3DPath::GetSurface3D;
    using CCalc3DPath::GetTwoLineAllIntersect;
    using CCalc3DPath::IsInterPtOnSurface;
    using CCalc3DPath::IsNeedCnntStart;
    using CCalc3DPath::IsPtInIt;
    using CCalc3DPath::IsRealLine;
    using CCalc3DPath::PrepareSurfaces;
    using CCalc3DPath::RecalcLastResult;
    using CCalc3DPath::RemoveNoUseEndLineLineInterPt;
    using CCalc3DPath::RemoveNoUseStartLineLineInterPt;
    using CCalc3DPath::ThisLineIsEndLine;

    using CCalc3DPath::m_arrPassLine;
    using CCalc3DPath::m_arrPathCount;
    using CCalc3DPath::m_arrPathPoint;
    using CCalc3DPath::m_arrRingCount;
    using CCalc3DPath::m_arrSurface;
    using CCalc3DPath::m_BlankRingArray;
    using CCalc3DPath::m_bParasRefused;
    using CCalc3DPath::m_dAngle;
    using CCalc3DPath::m_dBottomZ;
    using CCalc3DPath::m_dPrecision;
    using CCalc3DPath::m_dTipOffset;
    using CCalc3DPath::m_dTolerance;
    using CCalc3DPath::m_nFailure;
    using CCalc3DPath::m_nRingPathStatus;
    using CCalc3DPath::m_nSingleStatus;
    using CCalc3DPath::m_pWnd;
    using CCalc3DPath::m_WorkFigureArray;

    // Builds the surfaces of the rings.
    void Build(CRingArray& rings) {
        AddNewRing(rings);
        CArray<tagSURFACEPARA, tagSURFACEPARA> records;
        CArray<C3DDPoint, C3DDPoint> points;
        PrepareSurfaces(records, points);
    }
    // Stores the surfaces with their ids as indexes.
    void SetSurfaces(std::vector<C3DSurface> surfaces) {
        m_arrSurface.RemoveAll();
        for (size_t i = 0; i < surfaces.size(); ++i) {
            surfaces[i].m_nID = int(i);
            m_arrSurface.Add(surfaces[i]);
        }
    }
    double Tan() const { return std::tan(m_dAngle); }
};

// Appends one polygon ring per polygon, as given.
inline void Rings(CRingArray& r, const std::vector<std::vector<CDPoint>>& polys) {
    for (const auto& p : polys)
        ringtest::AddPolygonRing(r, p);
}

// Runs the default course of e on polygon rings as given, at tolerance 0.1; returns the number
// of surface points.
template <class E>
INT_PTR RunPolygons(E& e, const std::vector<std::vector<CDPoint>>& polys, double angle, double depth) {
    e.SetGraveParas(nullptr, angle, depth, 0, 0.1);
    CRingArray input;
    Rings(input, polys);
    e.AddNewRing(input);
    CArray<tagSURFACEPARA, tagSURFACEPARA> records;
    CArray<C3DDPoint, C3DDPoint> points;
    e.PrepareData(records, points);
    return points.GetSize();
}

// A plate over the edge a-b rising to height h at slope t, as the engine builds it.
inline C3DSurface Plate(CDPoint a, CDPoint b, double t, double h) {
    CDPoint d = b - a;
    d = d * (1.0 / d.GetLength());
    CDPoint n(-d.y, d.x);
    C3DSurface s;
    s.m_nType = 1;
    s.m_ptBottomStart = C3DDPoint(a.x, a.y, 0);
    s.m_ptBottomEnd = C3DDPoint(b.x, b.y, 0);
    s.m_ptTopStart = C3DDPoint(a.x + n.x * t * h, a.y + n.y * t * h, h);
    s.m_ptTopEnd = C3DDPoint(b.x + n.x * t * h, b.y + n.y * t * h, h);
    s.m_dTopZ = h;
    s.m_dTanAngle = t;
    s.SetParas();
    return s;
}

// A cone of slope t about the apex, whose top arc runs from the plan points ts to te at height
// h (both on the cone), and whose bottom arc starts and ends on the same rays at height 0.
inline C3DSurface Cone(C3DDPoint apex, CDPoint ts, CDPoint te, double t, double h, int dir) {
    C3DSurface s;
    s.m_nType = 2;
    s.m_ptApex = apex;
    s.m_dTanAngle = t;
    s.m_nArcDir = dir;
    auto at = [&](CDPoint p, double z) {
        CDPoint v(p.x - apex.x, p.y - apex.y);
        double r = std::fabs(z - apex.z) * t, len = v.GetLength();
        return C3DDPoint(apex.x + v.x * r / len, apex.y + v.y * r / len, z);
    };
    s.m_ptBottomStart = at(ts, 0);
    s.m_ptBottomEnd = at(te, 0);
    s.m_ptTopStart = at(ts, h);
    s.m_ptTopEnd = at(te, h);
    s.m_dTopZ = h;
    s.SetParas();
    return s;
}

inline double PlaneValue(const C3DSurface& s, const C3DDPoint& p) {
    return s.m_dPlane[0] * p.x + s.m_dPlane[1] * p.y + s.m_dPlane[2] * p.z + s.m_dPlane[3];
}

// Plan distance from the axis less the cone's radius at p's height.
inline double ConeValue(const C3DSurface& s, const C3DDPoint& p) {
    return std::hypot(p.x - s.m_ptApex.x, p.y - s.m_ptApex.y) - std::fabs(p.z - s.m_ptApex.z) * s.m_dTanAngle;
}

inline std::vector<C3DDPoint> Points(const CArray<C3DDPoint, C3DDPoint>& a) {
    std::vector<C3DDPoint> v;
    for (INT_PTR i = 0; i < a.GetSize(); ++i)
        v.push_back(a[i]);
    return v;
}

inline double Dist3(const C3DDPoint& a, const C3DDPoint& b) {
    return (a - b).GetLength();
}

} // namespace carvetest

#define EXPECT_PT3(p, X, Y, Z, tol)                                                                          \
    do {                                                                                                     \
        C3DDPoint p_ = (p);                                                                                  \
        EXPECT_NEAR(p_.x, (X), (tol));                                                                       \
        EXPECT_NEAR(p_.y, (Y), (tol));                                                                       \
        EXPECT_NEAR(p_.z, (Z), (tol));                                                                       \
    } while (0)
