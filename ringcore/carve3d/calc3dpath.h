// The 3D surface carving engine CCalc3DPath and the records of its stages.
//
// Every outline figure is raised into an inclined surface (C3DSurface, surface3d.h) that starts
// on the outline at depth 0 and descends inward at the knife's half angle; surfaces whose plan
// rectangles overlap are intersected pairwise, the intersections are clipped to both finite
// patches, and the ridges they form become the knife path. z is a depth throughout: 0 on the
// outline, growing inward. Tolerances are 1e-5 unless a member names another.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "geombase/point3d.h"
#include "platform/base/collections.h"
#include "ringcore/carve3d/surface3d.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

class CWnd;

#pragma pack(push, 1)
// A 3D point inside a packed record: three doubles without alignment, converted to and from
// C3DDPoint by value (as tagFIGPOINT is for CDPoint).
struct tag3DFIGPOINT {
    double x;
    double y;
    double z;

    operator C3DDPoint() const noexcept { return C3DDPoint(x, y, z); }
    tag3DFIGPOINT& operator=(const C3DDPoint& p) noexcept {
        x = p.x;
        y = p.y;
        z = p.z;
        return *this;
    }
};
#pragma pack(pop)
static_assert(sizeof(tag3DFIGPOINT) == 24);

// One intersection piece of two surfaces; every stage of the engine carries it. Made with every
// field zero.
struct tagC3DIntersectPt {
    C3DDPoint m_ptEnd0;
    C3DDPoint m_ptEnd1;
    C3DDPoint m_ptShallow;
    C3DDPoint m_ptDeep;
    // The surface being processed and the other surface of the pair.
    int32_t m_nSurfaceID;
    int32_t m_nOtherID;
    // 0 in seam records; a position code of the splitting stages otherwise.
    int32_t m_nFirstMark;
    // A part group of the splitting stages.
    int32_t m_nSecondMark;
    // 0 when both surfaces are plates (a straight piece), 1 when a cone takes part.
    int32_t m_nCurve;
    int32_t m_nVisited;
    int32_t m_nThirdMark;
};
static_assert(offsetof(tagC3DIntersectPt, m_ptDeep) == 72 &&
              offsetof(tagC3DIntersectPt, m_nSurfaceID) == 96 &&
              offsetof(tagC3DIntersectPt, m_nThirdMark) == 120);

// One junction, where two ridges of a surface meet.
struct tagC3DLineLineInterPt {
    C3DDPoint m_pt;
    int32_t m_nLine1;
    int32_t m_nLine2;
    int32_t m_nSurfaceID;
    int32_t m_nOther1;
    int32_t m_nOther2;
    // Distance of the junction from the start of the surface's edge.
    double m_dDist;
    int32_t m_nUsed;
};

// The section of a cone by a plane: its type (1 parabola, 2 ellipse, 3 hyperbola or a vertical
// plane, 4 a plane through the apex), reference points in world coordinates (point 0 unused) and
// the plane relative to the apex with a^2 + b^2 = 1, and t.
struct tagC2DCurvePara {
    int32_t nType;
    C3DDPoint pt0;
    C3DDPoint pt1;
    C3DDPoint pt2;
    C3DDPoint pt3;
    C3DDPoint pt4;
    double dA;
    double dB;
    double dC;
    double dF;
    double dTan;
};

#pragma pack(push, 4)
// Per-surface result record. m_ptCorner: a plate's edge start and end at depth 0 (a cone's apex
// twice), then the surface's far start and end points.
struct tagSURFACEPARA {
    int32_t m_nType;
    tag3DFIGPOINT m_ptCorner[4];
    int32_t m_nPointCount;
};

// One centre-line segment.
struct tagSINGLELINE {
    tag3DFIGPOINT m_ptStart;
    tag3DFIGPOINT m_ptEnd;
    int32_t m_nStatus;
    int32_t m_nStartLink;
    int32_t m_nEndLink;
    int32_t m_nEndLinkSide;
    int32_t m_nStartLinkSide;
};

// One chain of the centre-line path.
struct tagRINGATTRIBUTE {
    tagFIGPOINT m_ptStart;
    tagFIGPOINT m_ptEnd;
    double m_dStartZ;
    double m_dEndZ;
    double m_dChainLength;
    int32_t m_bUsed;
};
#pragma pack(pop)
static_assert(sizeof(tagSURFACEPARA) == 104 && offsetof(tagSURFACEPARA, m_nPointCount) == 100);
static_assert(sizeof(tagSINGLELINE) == 68 && offsetof(tagSINGLELINE, m_nStatus) == 48);
static_assert(sizeof(tagRINGATTRIBUTE) == 60 && offsetof(tagRINGATTRIBUTE, m_bUsed) == 56);

// A ridge vertex where three surfaces meet, with the next vertex along each surface's face.
struct tagCVORVERTEX {
    C3DDPoint m_pt;
    int32_t m_nID[3];
    int32_t m_nNext[3];
};
static_assert(sizeof(tagCVORVERTEX) == 48);

// One entry of a grid cell list: a surface id (-1 an empty head) and the next entry (-1 end).
struct tagC3DRelTable {
    int32_t m_nID;
    int32_t m_nNext;
};
static_assert(sizeof(tagC3DRelTable) == 8);

class CCalc3DPath {
    friend class C3DSurface;

public:
    CCalc3DPath();
    virtual ~CCalc3DPath();

    // One complete run: the surfaces of every input ring, then the intersection and ridge stage
    // (RecalcLastResult) and the blank rings.
    void PrepareData(CArray<tagSURFACEPARA, tagSURFACEPARA>& records, CArray<C3DDPoint, C3DDPoint>& points);
    // Single-line status 0, ring-path status 1.
    void SetRingPathStatus();

    // The layered ring path of a finished run: contours of the carving at the depths step,
    // 2 step, ... up to the deepest path point, ordered into parent chains and joined into runs.
    void GetRingLayerPath(CWnd* window, CArray<C3DDPoint, C3DDPoint>& path, CDWordArray& counts,
                          CWordArray& words, int& region, CArray<tagSURFACEPARA, tagSURFACEPARA>& records,
                          CArray<C3DDPoint, C3DDPoint>& points, int innerFirst, double step);
    // Appends the contour rings of a finished run at depth t, each with offset t and level u.
    void GetLayerRings(CRingArray& rings, CArray<double, double>& offsets,
                       CArray<tagSURFACEPARA, tagSURFACEPARA>& records, CArray<C3DDPoint, C3DDPoint>& points,
                       double t, CWordArray& levels, int u);
    int GetFailure() const { return m_nFailure; }

    // Single-line course: status, then the centre-line segments of a finished run linked into
    // chains, as 3D paths with one pen word per chain (region counter's low 16 bits), or as
    // pruned and joined 2D rings.
    void SetGetSingleStatus();
    void GetSingle3DPath(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts, CWordArray& words,
                         int& region, int returnFlag);
    void GetSinglePath(CRingArray& out);

    // Keeps the window; half angle in degrees; H = maximum depth + tip offset / tan(half angle).
    // A half angle outside [0.01, 89.99] degrees, a negative tolerance or any non-finite argument
    // is refused: the values stay as they were and the engine builds no surface.
    void SetGraveParas(CWnd* window, double angle, double depth, double tipOffset, double tolerance);
    // Appends copies of the rings to the input rings.
    void AddNewRing(CRingArray& rings);
    // Appends each key path, from its first shallowest point round to it again, and its count.
    void GetLastKeyGravePt(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts);
    // The greatest depth of the path points, at least 0.
    double GetLastHeight();

protected:
    // The surfaces of every input ring, each ring a closed chain, and the grow steps of the
    // caller's result arrays (the first steps of a run).
    void PrepareSurfaces(CArray<tagSURFACEPARA, tagSURFACEPARA>& records,
                         CArray<C3DDPoint, C3DDPoint>& points);

    // The intersection and ridge stage: every overlapping surface pair is intersected once and
    // each surface's ridges are walked into the path, in surface order.
    virtual void RecalcLastResult(CArray<tagSURFACEPARA, tagSURFACEPARA>& records,
                                  CArray<C3DDPoint, C3DDPoint>& points);
    // Closes the bottom figures collected by the ridge stage into the blank rings.
    void GetLastBlankRingArray();

    // Edge surfaces.
    C3DSurface GetSurface3D(tagFIGURE figure);
    int GetAddSurface(tagFIGURE& first, tagFIGURE& next, C3DSurface& corner);
    int GetRelativeSurface(tagFIGURE& first, tagFIGURE& next, C3DSurface& edge, C3DSurface& corner);

    // Surface pair intersections.
    void AddIntersectPt(CArray<tagC3DIntersectPt, tagC3DIntersectPt>& records, C3DSurface& a, C3DSurface& b);
    int GetIntersectLine(CArray<tagC3DIntersectPt, tagC3DIntersectPt>& records, C3DSurface& a, C3DSurface& b);
    int GetPlatePlateIntersect(CArray<tagC3DIntersectPt, tagC3DIntersectPt>& records, C3DSurface& a,
                               C3DSurface& b, double from, double to);
    int GetPlateConeIntersect(CArray<tagC3DIntersectPt, tagC3DIntersectPt>& records, C3DSurface& plate,
                              C3DSurface& cone, C3DSurface& third, double from, double to);
    int GetConeConeIntersect(CArray<tagC3DIntersectPt, tagC3DIntersectPt>& records, C3DSurface& a,
                             C3DSurface& b, double from, double to);
    void GetConeConeAllIntersect(CArray<C3DDPoint, C3DDPoint>& points, C3DSurface& a, C3DSurface& b);
    void AddOldIntersectPt(CArray<tagC3DIntersectPt, tagC3DIntersectPt>& current,
                           CArray<tagC3DIntersectPt, tagC3DIntersectPt>& carried, int u);
    double GetDistPtToStart(C3DDPoint& point, C3DSurface& surface, C3DDPoint& start);

    // Planes of surface pairs and line tests.
    void GetPlateofConeCone(C3DSurface& plate, C3DSurface& a, C3DSurface& b);
    void GetPlatePara(double* plane, C3DSurface& a, C3DSurface& b);
    int IsRealLine(tagC3DIntersectPt& line);

    // Plane-cone sections.
    void GetPlateConeAllIntersect(CArray<C3DDPoint, C3DDPoint>& points, C3DSurface& plate, C3DSurface& cone);

    // Ends of cross-sections, patch membership and clipping.
    C3DDPoint GetStartPt(C3DSurface& surface, double z);
    C3DDPoint GetEndPt(C3DSurface& surface, double z);
    // GetStartPt (atEnd 0) and GetEndPt (atEnd 1).
    C3DDPoint GetSectionEnd(C3DSurface& surface, double z, int atEnd);
    int IsInterPtOnSurface(C3DSurface& surface, C3DDPoint& point);
    int IsNeedCnntStart(C3DDPoint a, C3DDPoint b);
    int GetLineSurfaceInter(C3DDPoint& result, tagC3DIntersectPt& line, double* plane);
    C3DDPoint GetLineMiddlePt(tagC3DIntersectPt& line);
    int GetClipSurface(CArray<C3DDPoint, C3DDPoint>& pieces, C3DSurface& surface, tagC3DIntersectPt& line);
    int GetLineClipResult(CArray<C3DDPoint, C3DDPoint>& pieces, tagC3DIntersectPt& line, C3DSurface& first,
                          C3DSurface& second);

    // Crossings of intersection lines.
    int GetTwoLineAllIntersect(CArray<C3DDPoint, C3DDPoint>& points, tagC3DIntersectPt& a,
                               tagC3DIntersectPt& b, C3DSurface& unused);
    int GetAllThreeSurfaceInterPt(CArray<C3DDPoint, C3DDPoint>& points, C3DSurface& s1, C3DSurface& s2,
                                  C3DSurface& s3, CDRect rect, C3DDPoint& q0, C3DDPoint& q1);
    void GetRealLineIntersect(CArray<C3DDPoint, C3DDPoint>& points, tagC3DIntersectPt& a,
                              tagC3DIntersectPt& b);
    void GetLinePlateIntersect(CArray<C3DDPoint, C3DDPoint>& points, C3DDPoint e0, C3DDPoint e1,
                               C3DSurface& plate);
    void GetLineConeIntersect(CArray<C3DDPoint, C3DDPoint>& points, C3DDPoint e0, C3DDPoint e1,
                              C3DSurface& cone);
    int GetIntersectLineCone(CArray<C3DDPoint, C3DDPoint>& points, C3DDPoint& p, C3DDPoint& d,
                             C3DSurface& cone, double zlo, double zhi, CDRect& rect, C3DDPoint& a,
                             C3DDPoint& b);
    void GetInterPtPlatePlateCone(CArray<C3DDPoint, C3DDPoint>& points, double* plane1, double* plane2,
                                  C3DSurface& cone, C3DDPoint q0, C3DDPoint q1);
    int IsPtInIt(C3DDPoint& p, tagC2DCurvePara& section, C3DDPoint& q0, C3DDPoint& q1);

    // The ridge walk of one surface and its output.
    void GetLinePath(CArray<tagC3DIntersectPt, tagC3DIntersectPt>& path,
                     CArray<tagC3DIntersectPt, tagC3DIntersectPt>& ridges, int u, C3DSurface& surface);
    void AddLastPath(CArray<tagC3DIntersectPt, tagC3DIntersectPt>& path, C3DSurface& surface,
                     CArray<tagSURFACEPARA, tagSURFACEPARA>& records, CArray<C3DDPoint, C3DDPoint>& points);
    void GetAllLineLineInterPt(CArray<tagC3DLineLineInterPt, tagC3DLineLineInterPt>& junctions,
                               tagC3DIntersectPt& a, tagC3DIntersectPt& b, int ia, int ib);
    int GetStartLineIndex(C3DSurface& surface, CArray<tagC3DIntersectPt, tagC3DIntersectPt>& ridges);
    int GetEndLineIndex(C3DSurface& surface, CArray<tagC3DIntersectPt, tagC3DIntersectPt>& ridges);
    int ThisLineIsEndLine(tagC3DIntersectPt& line, C3DSurface& surface);
    int GetNearNextPt(C3DSurface& surface, C3DDPoint& point, int other,
                      CArray<tagC3DLineLineInterPt, tagC3DLineLineInterPt>& junctions, int line);
    int GetNextInterLine(C3DDPoint& point, int other, C3DSurface& surface,
                         CArray<tagC3DLineLineInterPt, tagC3DLineLineInterPt>& junctions,
                         CArray<tagC3DIntersectPt, tagC3DIntersectPt>& ridges);
    int GetNearNextInterLine(C3DDPoint& point, int other, C3DSurface& surface,
                             CArray<tagC3DLineLineInterPt, tagC3DLineLineInterPt>& junctions,
                             CArray<tagC3DIntersectPt, tagC3DIntersectPt>& ridges);
    void AddPassLine(CArray<C3DDPoint, C3DDPoint>& out, tagC3DIntersectPt& piece);
    void AddCnntLine(CArray<C3DDPoint, C3DDPoint>& out, C3DSurface& surface, C3DDPoint& a, C3DDPoint& b);
    void RemoveNoUseStartLineLineInterPt(CArray<tagC3DLineLineInterPt, tagC3DLineLineInterPt>& junctions,
                                         C3DSurface& surface, int line,
                                         CArray<tagC3DIntersectPt, tagC3DIntersectPt>& ridges);
    void RemoveNoUseEndLineLineInterPt(CArray<tagC3DLineLineInterPt, tagC3DLineLineInterPt>& junctions,
                                       C3DSurface& surface, int line,
                                       CArray<tagC3DIntersectPt, tagC3DIntersectPt>& ridges);

    // Surface splitting (no caller in the run). Lines of one cut start at one depth, their
    // shallower end first; position codes go in the first mark, closure status in the curve flag.
    // Orders lines by the depth of their first point (exchange sort, not stable).
    void SortInterPtByHeight(CArray<tagC3DIntersectPt, tagC3DIntersectPt>& lines);
    // Position codes, statuses and the order of the lines of one cut along the cross-section.
    void SortInterPt(C3DSurface& surface, CArray<tagC3DIntersectPt, tagC3DIntersectPt>& lines);
    // 0 for a level line between two plates whose two ends are both joined, else 1.
    int GetInterPtStatus(int index, CArray<tagC3DIntersectPt, tagC3DIntersectPt>& lines, C3DDPoint& start,
                         C3DDPoint& end);
    // 1 on the start side, 2 between, 3 on the end side; may turn a closed level line round.
    int GetInterPtPosition(tagC3DIntersectPt& line, C3DSurface& surface);
    // Orders the lines first..last that start at one point by where they leave it.
    void SortSamePoint(CArray<tagC3DIntersectPt, tagC3DIntersectPt>& lines, C3DSurface& surface, int first,
                       int last);
    // Drops the lines of a cut that bound no part, leaving pairs.
    void RemoveNoUseInterPt(C3DSurface& surface, CArray<tagC3DIntersectPt, tagC3DIntersectPt>& lines);
    // Appends the parts of the surface cut along the lines, band by band from the outline down.
    void GetSplitSurface(CArray<C3DSurface, C3DSurface>& parts, C3DSurface& surface,
                         CArray<tagC3DIntersectPt, tagC3DIntersectPt>& lines);
    // One cut at the depth where the lines start.
    void SplitOneSurface(CArray<C3DSurface, C3DSurface>& parts, C3DSurface& surface,
                         CArray<tagC3DIntersectPt, tagC3DIntersectPt>& lines,
                         CArray<tagC3DIntersectPt, tagC3DIntersectPt>& remaining, int& group, double bottom);
    // The parts between the paired lines a and b.
    void GetSplitSurface(CArray<C3DSurface, C3DSurface>& parts, C3DSurface& surface, tagC3DIntersectPt& a,
                         tagC3DIntersectPt& b, CArray<tagC3DIntersectPt, tagC3DIntersectPt>& remaining,
                         int group, double bottom);
    // Cuts off and returns the band from depth z1 to z2; the lines down its new sides.
    C3DSurface GetPartSurface(C3DSurface& surface, double z1, double z2, tagC3DIntersectPt& startLine,
                              tagC3DIntersectPt& endLine);
    // The shallowest meeting point of two lines on the surface; 0 when they do not meet.
    int GetTwoLineMinIntersect(C3DDPoint& result, tagC3DIntersectPt& a, tagC3DIntersectPt& b,
                               C3DSurface& surface);

    // Surface stacking path (no caller in the run): walks the surfaces by depth and appends the
    // points to the path.
    void GetLast3DPath(CArray<C3DSurface, C3DSurface>& surfaces, C3DSurface& reference);
    void AddNewSurface(CArray<C3DSurface, C3DSurface>& to, CArray<C3DSurface, C3DSurface>& from);
    void SortSurfaceAtHeight(CArray<C3DSurface, C3DSurface>& surfaces, C3DSurface& reference, int first,
                             int last);
    // The start (end) side from the edge down to the far corner, sampled within the tolerance.
    void GetLeftEdgePoint(C3DSurface& surface, CArray<C3DDPoint, C3DDPoint>& points);
    void GetRightEdgePoint(C3DSurface& surface, CArray<C3DDPoint, C3DDPoint>& points);
    int GetDownSurface(int& index, CArray<C3DSurface, C3DSurface>& surfaces, C3DSurface& upper,
                       C3DDPoint& point, int first, int last);
    int GetUpSurface(int& index, CArray<C3DSurface, C3DSurface>& surfaces, C3DSurface& unused,
                     C3DDPoint& point);
    int GetRightSurface(int& index, CArray<C3DSurface, C3DSurface>& surfaces, C3DSurface& upper,
                        C3DDPoint& point, C3DDPoint& unused, int first, int last);
    // Distance of the point along the far edge from its start; 1 when within the edge's length.
    int GetDistPtToSurfaceBottomStart(double& distance, C3DSurface& surface, C3DDPoint& point);

    // Single-line course. Vertex walk of the lower envelope: every surface's face is bounded by
    // a chain of vertices where three surfaces meet, from the edge's start to its end.
    void GetAllRegionSplit();
    void SetRealBottomPosition(C3DSurface& surface);
    int SearchNearTopSurface();
    int CalcCurrSurface(CArray<tagC3DRelTable, tagC3DRelTable>& table, int a);
    int SearchNearInterPt(CDWordArray& list, int a, int& neighbour, C3DDPoint& from, C3DDPoint& point,
                          int realBottom);
    int SearchVertex(CDWordArray& list, int& out, int i1, int i2, int i3);
    int SetCnntStatus(int id, int vertex, int next);
    int SlctSuitableID(C3DDPoint& current, C3DDPoint& out, C3DSurface& a, CDWordArray& ids,
                       CArray<C3DDPoint, C3DDPoint>& points);
    int GetFirstSuitableID(C3DDPoint& current, C3DDPoint& out, C3DSurface& a, CDWordArray& ids,
                           CArray<C3DDPoint, C3DDPoint>& points);
    // The height where surface id meets a on the vertical section across a at position pos.
    int SectionHeight(C3DSurface& a, int id, double pos, double& z);
    // The plan grid of the surfaces' edges (cell lists of m_arrRelTable).
    void SetInitGridPos();
    void AddRelID(int id, int row, int col);
    void AddRelLineID(int id, C3DDPoint& start, C3DDPoint& end);
    void AddCurrIDPos(CDWordArray& cells, int id);
    void GetRelIDArray(CDWordArray& ids, int r);
    int IsNeedMoreResearch(C3DDPoint& p, C3DDPoint& q, int r);
    // Points common to three surfaces, or to two surfaces and a plane.
    int GetThreeSurfaceInterPt(C3DDPoint& out, C3DSurface& s1, C3DSurface& s2, C3DSurface& s3);
    int GetLineSurfaceInter(C3DDPoint& out, C3DSurface& s1, C3DSurface& s2, double* plane);
    void GetInterPtPlatePlateCone(CArray<C3DDPoint, C3DDPoint>& points, double* plane1, double* plane2,
                                  C3DSurface& cone);
    int GetQuickPlateIntersect(C3DDPoint& out, C3DSurface& s1, C3DSurface& s2, C3DSurface& s3);
    int GetRelPlateIntersect(C3DDPoint& out, C3DSurface& s1, C3DSurface& s2, C3DSurface& s3);
    int GetQuickConePlatePlateInterPt(CArray<C3DDPoint, C3DDPoint>& points, C3DSurface& cone, C3DSurface& s2,
                                      C3DSurface& s3);
    int GetQuickConePlatePlateInterPt(CArray<C3DDPoint, C3DDPoint>& points, C3DSurface& cone, C3DSurface& s2,
                                      double* plane);
    int GetLinePlateInter(C3DDPoint& out, C3DDPoint& p, C3DDPoint& q, double* plane);
    int GetQuickConeConePlateInterPt(CArray<C3DDPoint, C3DDPoint>& points, C3DSurface& s1, C3DSurface& s2,
                                     C3DSurface& s3);
    void GetQuickLineConeInterPt(CArray<C3DDPoint, C3DDPoint>& points, C3DDPoint& p, C3DDPoint& q,
                                 C3DSurface& cone);
    // Results of the vertex walk: face paths, records and the centre-line segments.
    void SetLastResult(CArray<tagSURFACEPARA, tagSURFACEPARA>& records, CArray<C3DDPoint, C3DDPoint>& points);
    void AddLasthPath(C3DSurface surface, CArray<tagSURFACEPARA, tagSURFACEPARA>& records,
                      CArray<C3DDPoint, C3DDPoint>& points);
    int GetNextIndex(tagCVORVERTEX& vertex, int id);
    int GetPassLine(CArray<C3DDPoint, C3DDPoint>& path, tagCVORVERTEX& from, tagCVORVERTEX& to, int id);
    void AddPassLine(CArray<C3DDPoint, C3DDPoint>& path, C3DDPoint& from, C3DDPoint& to, C3DSurface& self,
                     C3DSurface& other);
    // 1 when a ridge point is not finite or lies farther from the region's plan box than the
    // box's larger side (bounds set by GetAllRegionSplit): no sound ridge goes there.
    int IsFarOutsideRegion(const C3DDPoint& point) const;
    // Chains of centre-line segments.
    void SetCnntStatus();
    int GetStartFig(tagFIGURE& fig, int& dir, tagRINGATTRIBUTE& attr);
    int GetNextFig(tagFIGURE& next, tagFIGURE& current, int& dir, tagRINGATTRIBUTE& attr);
    void PackRing(CRingArray& out, CRingArray& chains, CArray<tagRINGATTRIBUTE, tagRINGATTRIBUTE>& attrs);
    int RingNeedRemove(CArray<tagRINGATTRIBUTE, tagRINGATTRIBUTE>& attrs, int index);
    int GetNextRing(CArray<tagRINGATTRIBUTE, tagRINGATTRIBUTE>& attrs, int& index, int& dir);
    int GetPrevRing(CArray<tagRINGATTRIBUTE, tagRINGATTRIBUTE>& attrs, int& index, int& dir);

    // 1. Blank ring set, filled by the blank-ring stage.
    CRingArray m_BlankRingArray;
    // 2. The surfaces, one per figure plus one per corner cone, in ring order; id = index.
    CArray<C3DSurface, C3DSurface> m_arrSurface;
    // 3. Pass-line (centre-line segment) list.
    CArray<tagSINGLELINE, tagSINGLELINE> m_arrPassLine;
    // 4. Per-ring counts.
    CDWordArray m_arrRingCount;
    // 5. Second surface list (never added to).
    CArray<C3DSurface, C3DSurface> m_arrSecondSurface;
    // 6. The 3D knife path.
    CArray<C3DDPoint, C3DDPoint> m_arrPathPoint;
    // 7. Per-path point counts.
    CDWordArray m_arrPathCount;
    // 8. Per-point words of the single-line result.
    CWordArray m_arrPointWord;
    // 9. Input rings.
    CRingArray m_InputRingArray;
    // 10. Progress window.
    CWnd* m_pWnd;
    // 11. Working figures of the region stages.
    CFigureArray m_WorkFigureArray;
    // 12. Region stages: ridge vertices, grid cell lists, cell size, current cells, grid origin,
    // row and column counts.
    CArray<tagCVORVERTEX, tagCVORVERTEX> m_arrVertex;
    CArray<tagC3DRelTable, tagC3DRelTable> m_arrRelTable;
    double m_dGridSize;
    CDWordArray m_arrCurrCell;
    CDPoint m_ptGridOrigin;
    int32_t m_nGridRows;
    int32_t m_nGridCols;
    // 13. Knife half angle in radians.
    double m_dAngle;
    // 14. Bottom depth H, where every surface ends.
    double m_dBottomZ;
    // 15. Tip offset (the depth limit of the single-line stages).
    double m_dTipOffset;
    // 16, 17. Single status and ring-path status.
    int32_t m_nSingleStatus;
    int32_t m_nRingPathStatus;
    // 18. Tolerance of the connection test.
    double m_dTolerance;
    // 19. Point tolerance, 0.0254 mm.
    double m_dPrecision;
    // Failure flag of a run: 0 at construction, cleared when a run starts.
    int32_t m_nFailure;
    // Set when SetGraveParas refused its arguments: no surface is built.
    int32_t m_bParasRefused;

private:
    // Vertex walk scratch: the vertices of each surface, and per-surface marks of one search
    // (a mark equal to m_nSeenMark is set), so that no search costs the whole surface count.
    std::vector<std::vector<int32_t>> m_surfaceVertices;
    std::vector<uint32_t> m_seen;
    uint32_t m_nSeenMark = 0;
    // Per-cell marks of one ring query, so that a cell near several current cells is read once.
    std::vector<uint32_t> m_cellSeen;
    uint32_t m_nCellMark = 0;
    // Plan bounds of sound ridge points: the region's box widened by its larger side on every
    // side (set by GetAllRegionSplit).
    double m_dRidgeLoX = -HUGE_VAL, m_dRidgeHiX = HUGE_VAL, m_dRidgeLoY = -HUGE_VAL, m_dRidgeHiY = HUGE_VAL;
    // Segment index of each chain figure (the figure's direction word keeps its low 16 bits).
    int32_t m_nChainSegment = -1;
    // Free segments by the smaller x + y of their ends (the earlier segment first on ties), and
    // the first entry that may still be free.
    std::vector<int32_t> m_chainOrder;
    size_t m_nChainCursor = 0;
};

// An engine whose run builds the surfaces and goes straight to the blank rings.
class CCalc3DBlankPath : public CCalc3DPath {
protected:
    void RecalcLastResult(CArray<tagSURFACEPARA, tagSURFACEPARA>&, CArray<C3DDPoint, C3DDPoint>&) override {}
};
