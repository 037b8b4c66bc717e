// The carving engine object: defaults, parameters, input rings and the two result readers; the
// planes of surface pairs and the straight-line test of a record.
#include "ringcore/carve3d/calc3dpath.h"

#include <cmath>

#include "geombase/constants.h"

// Until SetGraveParas is called, the half angle is 45 degrees and the bottom depth 4; the refusal
// flag starts clear, so these defaults count as accepted values.
CCalc3DPath::CCalc3DPath()
    : m_pWnd(nullptr), m_dGridSize(0.0), m_nGridRows(0), m_nGridCols(0), m_dAngle(GEOM_PI / 4.0),
      m_dBottomZ(4.0), m_dTipOffset(0.0), m_nSingleStatus(0), m_nRingPathStatus(0), m_dTolerance(0.1),
      m_dPrecision(0.0254), m_nFailure(0), m_bParasRefused(0) {
    m_WorkFigureArray.RemoveAll();
}

CCalc3DPath::~CCalc3DPath() = default;

// All arguments are checked before any member is written, so a refused call leaves the earlier set
// whole and only raises the flag, which the next accepted call clears.
void CCalc3DPath::SetGraveParas(CWnd* window, double angle, double depth, double tipOffset,
                                double tolerance) {
    // A half angle near 0 or 90 degrees makes the surfaces vertical or flat: nothing to carve.
    bool ok = std::isfinite(angle) && std::isfinite(depth) && std::isfinite(tipOffset) &&
              std::isfinite(tolerance) && angle >= 0.01 && angle <= 89.99 && tolerance >= 0.0;
    double radians = angle * GEOM_PI / 180.0;
    // The tip offset becomes extra depth: at 45 degrees, depth 1 and offset 0.05 give 1.05. The
    // tangent is a divisor only once the angle has passed its range check.
    double h = ok ? depth + tipOffset / std::tan(radians) : 0.0;
    // Finite arguments can still overflow here, in the depth or in the plan reach it gives at this
    // angle.
    if (ok && (!std::isfinite(h) || !std::isfinite(h * std::tan(radians)))) ok = false;
    if (!ok) {
        m_bParasRefused = 1;
        return;
    }
    m_bParasRefused = 0;
    m_pWnd = window;
    m_dAngle = radians;
    m_dTipOffset = tipOffset;
    m_dTolerance = tolerance;
    m_dBottomZ = h;
}

void CCalc3DPath::AddNewRing(CRingArray& rings) {
    // Adding the input array to itself would read from the array that is growing.
    if (&rings == &m_InputRingArray) return;
    m_InputRingArray.Add(rings);
}

void CCalc3DPath::GetLastKeyGravePt(CArray<C3DDPoint, C3DDPoint>& points, CDWordArray& counts) {
    CArray<C3DDPoint, C3DDPoint> work;
    work.SetSize(0, 2048);
    INT_PTR next = 0, total = m_arrPathPoint.GetSize();
    for (INT_PTR c = 0; c < m_arrPathCount.GetSize(); ++c) {
        INT_PTR n = m_arrPathCount[c];
        // A count larger than the points left is cut to what remains, so later paths come out
        // empty and are skipped.
        if (n > total - next) n = total - next;
        work.RemoveAll();
        work.SetSize(0, 2048);
        for (INT_PTR i = 0; i < n; ++i, ++next) {
            const C3DDPoint& p = m_arrPathPoint[next];
            if (work.GetSize() > 0 && work[work.GetSize() - 1] == p) continue;
            work.Add(p);
        }
        INT_PTR m = work.GetSize();
        if (m == 0) continue;
        INT_PTR best = 0;
        // The strict comparison keeps the first of equally shallow points.
        for (INT_PTR i = 1; i < m; ++i)
            if (work[i].z < work[best].z) best = i;
        // The path is read as a closed loop: depths 3, 1, 2 come out as 1, 2, 3, 1 with a count of
        // 4.
        for (INT_PTR i = 0; i < m; ++i)
            points.Add(work[(best + i) % m]);
        points.Add(work[best]);
        counts.Add(DWORD(m + 1));
    }
}

double CCalc3DPath::GetLastHeight() {
    double h = 0.0;
    for (INT_PTR i = 0; i < m_arrPathPoint.GetSize(); ++i)
        if (m_arrPathPoint[i].z > h) h = m_arrPathPoint[i].z;
    return h;
}

// Subtracting the two cone equations cancels the squares of x, y and z and leaves a plane that
// holds their whole intersection. Apexes (0,0,0) and (2,0,0) give -4x + 4 = 0, the midplane x = 1.
void CCalc3DPath::GetPlateofConeCone(C3DSurface& plate, C3DSurface& a, C3DSurface& b) {
    double t = std::tan(m_dAngle), t2 = t * t;
    const C3DDPoint& k1 = a.m_ptApex;
    const C3DDPoint& k2 = b.m_ptApex;
    plate.m_nType = 1;
    plate.m_dPlane[0] = 2.0 * (k1.x - k2.x);
    plate.m_dPlane[1] = 2.0 * (k1.y - k2.y);
    plate.m_dPlane[2] = -2.0 * t2 * (k1.z - k2.z);
    plate.m_dPlane[3] =
        (k2.x * k2.x - k1.x * k1.x) + (k2.y * k2.y - k1.y * k1.y) - t2 * (k2.z * k2.z - k1.z * k1.z);
    // The depth band both cones cover.
    double lo = a.m_ptBottomStart.z > b.m_ptBottomStart.z ? a.m_ptBottomStart.z : b.m_ptBottomStart.z;
    double hi = a.m_ptTopStart.z < b.m_ptTopStart.z ? a.m_ptTopStart.z : b.m_ptTopStart.z;
    plate.m_ptBottomStart.z = plate.m_ptBottomEnd.z = lo;
    plate.m_ptTopStart.z = plate.m_ptTopEnd.z = hi;
}

// A plate's own plane already contains its intersection with the other surface, so a plane is
// derived only for two cones.
void CCalc3DPath::GetPlatePara(double* plane, C3DSurface& a, C3DSurface& b) {
    if (a.m_nType == 1) {
        a.GetPara(plane);
    } else if (b.m_nType == 1) {
        b.GetPara(plane);
    } else {
        C3DSurface p;
        GetPlateofConeCone(p, a, b);
        p.GetPara(plane);
    }
}

int CCalc3DPath::IsRealLine(tagC3DIntersectPt& line) {
    INT_PTR n = m_arrSurface.GetSize();
    if (line.m_nSurfaceID < 0 || line.m_nSurfaceID >= n || line.m_nOtherID < 0 || line.m_nOtherID >= n)
        return 0;
    C3DSurface& s1 = m_arrSurface[line.m_nSurfaceID];
    C3DSurface& s2 = m_arrSurface[line.m_nOtherID];
    // Two plates meet in a straight line; with a cone in the pair, only chain neighbours count as
    // straight, and the link may be recorded on either surface.
    if (s1.m_nType == 1 && s2.m_nType == 1) return 1;
    int i1 = line.m_nSurfaceID, i2 = line.m_nOtherID;
    return i2 == s1.m_nNextID || i2 == s1.m_nPrevID || i1 == s2.m_nNextID || i1 == s2.m_nPrevID;
}
