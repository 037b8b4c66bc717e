// C3DSurface: the inclined surface that the carving engine raises over one outline edge, a plane
// (a plate) over a line and a cone with a vertical axis over an arc or at a joint.
//
// z is the height of a surface point above the outline (equally, its depth below it): every
// edge lies at z = 0 and the surface rises away from it at the knife's half angle A, with
// t = tan A in m_dTanAngle. The engine's outline-side code speaks of "top" for the outline and
// "bottom" for the far end of the surface; this record speaks of heights. Their words map as:
//
//   engine side (depth words)                  field here (height words)
//   own index                                  m_nID
//   type (1 plate, 2 cone)                     m_nType
//   top start, top end (the edge at depth 0)   m_ptBottomStart, m_ptBottomEnd (z = 0)
//   bottom start, bottom end (surface's end)   m_ptTopStart, m_ptTopEnd (H, or the apex height)
//   centre (cone apex, z the apex depth)       m_ptApex
//   previous and next surface index            m_nPrevID, m_nNextID
//   top depth (0), bottom depth                m_dBottomZ (0), m_dTopZ
//   arc direction word                         m_nArcDir
//   plan rectangle                             m_rcOut
//   slope (tan of the half angle)              m_dTanAngle
//   plane coefficients a, b, c, d              m_dPlane[4]
//
// The last five fields (flags, split flag, ring index, part group, first-part mark) are the
// engine's; the vertex-walk fields are only carried here. Tolerances are 1e-5; C3DDPoint and
// CDPoint compare with the kernel's operators.
#pragma once

#include <cstdint>
#include <type_traits>

#include "geombase/drect.h"
#include "geombase/dpoint.h"
#include "geombase/point3d.h"
#include "platform/base/collections.h"

class CCalc3DPath;
struct tagC3DLineLineInterPt;

class C3DSurface {
public:
    // Every field zero.
    C3DSurface();

    // The plan box of the two edge ends and the two top points (a cone: of its bottom and top
    // arcs).
    void SetOutRect();
    // SetOutRect, then the plane of a plate, the top length and a cone's extreme directions.
    void SetParas();

    CDRect GetOutRect() { return m_rcOut; }
    // The box of a and b united with the box of the surface below them.
    CDRect GetOutRect(C3DDPoint& a, C3DDPoint& b);
    // The box of the surface's horizontal section at height z.
    CDRect GetOutRect(double z);
    // The box of the sections at z1 and at z2.
    CDRect GetOutRect(double z1, double z2);

    void GetPara(double* out);
    // Position of p along the top edge or top arc; negative before the start.
    double GetPara(C3DDPoint& p);
    // 1 for a cone whose arc covers at least half a turn.
    int IsMoreArc();
    // p moved back (towards the start side) or forward by the plan distance d at p's height.
    C3DDPoint GetPrevPoint(C3DDPoint& p, double d);
    C3DDPoint GetNextPoint(C3DDPoint& p, double d);
    // The point at height z reached from p by moving across the surface.
    C3DDPoint GetVericalPoint(C3DDPoint& p, double z);
    // The vertical plane through p that crosses the surface as GetVericalPoint moves.
    void GetVerticalSurface(double* out, C3DDPoint& p);
    // Appends the points of the horizontal curve from a to b (a cone's arc sampled within tol).
    void GetPartBottomPts(CArray<C3DDPoint, C3DDPoint>& out, C3DDPoint& a, C3DDPoint& b, double tol);
    // A plate's horizontal line at height z.
    void GetLinePara(CDPoint& a, CDPoint& b, double& z);
    // A cone's circle at height z.
    void GetCirclePara(CDPoint& centre, double& r, double& z);
    // 1 when p lies on the unbounded surface.
    int IsPtOnIt(C3DDPoint p);
    // 1 when p lies on the surface or under it.
    int IsPtOnTheTop(C3DDPoint& p);
    // 1 when GetPara(p) lies within the top edge or top arc.
    int IsPtRealInter(C3DDPoint& p);
    // Signed distance of p from the start of the edge, along the edge; id names the neighbour
    // from whose side a joint cone's vertex is seen.
    double GetDistToStartLine(C3DDPoint& p, int id);
    // The crossing of the segment a-b with the surface, appended when the engine puts it on the
    // finite patch.
    void GetLineCurrSurfaceInterPt(CCalc3DPath* path,
                                   CArray<tagC3DLineLineInterPt, tagC3DLineLineInterPt>& out, C3DDPoint& a,
                                   C3DDPoint& b, int i1, int i2, int i3, int i4);

    int32_t m_nID;
    int32_t m_nType;
    C3DDPoint m_ptBottomStart;
    C3DDPoint m_ptBottomEnd;
    C3DDPoint m_ptTopStart;
    C3DDPoint m_ptTopEnd;
    C3DDPoint m_ptApex;
    int32_t m_nPrevID;
    int32_t m_nNextID;
    double m_dBottomZ;
    double m_dTopZ;
    int32_t m_nArcDir;
    CDRect m_rcOut;
    double m_dTanAngle;
    double m_dPlane[4];
    double m_dLength;
    C3DDPoint m_ptRealBottomStart;
    C3DDPoint m_ptRealBottomEnd;
    int32_t m_bRealBottomStart;
    int32_t m_bRealBottomEnd;
    int32_t m_bPassed;
    int32_t m_nWalkNext;
    CDPoint m_ptExtremeDir[4];
    int32_t m_nExtremeCount;
    // Bit 0: the start side is a vertical plane; bit 1: the end side is.
    int32_t m_nFlags;
    // 0 for a whole surface, 1 for a part made by splitting.
    int32_t m_nSplit;
    int32_t m_nRing;
    int32_t m_nPartGroup;
    int32_t m_nFirstPart;
};

static_assert(std::is_trivially_copyable_v<C3DSurface>);

// Foot of the plan perpendicular from p onto the infinite plan line through a and b, with a's z.
C3DDPoint GetProjectPt(C3DDPoint& p, C3DDPoint& a, C3DDPoint& b);
