// Edge surfaces: a plate over a line, a cone over an arc, a corner cone where the outline turns
// away from the carving side, and the surfaces of every ring as a closed chain.
//
// The carving side of a figure is its left: a figure running along d descends towards d turned
// by +90 degrees. Figures that give no sound surface (types other than lines and arcs, lines
// shorter than 1e-5, arcs of a radius below 1e-5, points that are not finite or so large that the
// surface's numbers overflow)
// are left out of their ring, which stays a closed chain over the remaining figures.
#include <cmath>

#include "geombase/constants.h"
#include "ringcore/carve3d/calc3dpath.h"

namespace {

CDPoint TurnLeft(const CDPoint& v) {
    return CDPoint(-v.y, v.x);
}
CDPoint TurnRight(const CDPoint& v) {
    return CDPoint(v.y, -v.x);
}

bool Finite(const C3DDPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

// Every number the engine derives from the surface is finite.
bool SurfaceFinite(const C3DSurface& s) {
    if (!Finite(s.m_ptBottomStart) || !Finite(s.m_ptBottomEnd) || !Finite(s.m_ptTopStart) ||
        !Finite(s.m_ptTopEnd) || !Finite(s.m_ptApex))
        return false;
    for (double v :
         {s.m_dTopZ, s.m_dLength, s.m_rcOut.left, s.m_rcOut.right, s.m_rcOut.top, s.m_rcOut.bottom})
        if (!std::isfinite(v)) return false;
    if (s.m_nType == 1)
        for (double v : s.m_dPlane)
            if (!std::isfinite(v)) return false;
    return true;
}

bool FigurePointsFinite(const tagFIGURE& f) {
    for (int k = 0; k < 4; ++k) {
        CDPoint p = f.GetPoint(k);
        if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
    }
    return true;
}

// The running direction at the end (atEnd) or the start of a figure.
CDPoint FigureDirection(const tagFIGURE& f, bool atEnd) {
    CDPoint p0 = f.P0, p1 = f.P1, p3 = f.P3;
    if (f.type == FIGURE_LINE) return p3 - p0;
    CDPoint radius = (atEnd ? p3 : p0) - p1;
    // An arc of growing polar angle runs along its radius turned left.
    return f.direction ? TurnLeft(radius) : TurnRight(radius);
}

} // namespace

C3DSurface CCalc3DPath::GetSurface3D(tagFIGURE figure) {
    C3DSurface s;
    if ((figure.type != FIGURE_LINE && figure.type != FIGURE_ARC) || !FigurePointsFinite(figure)) return s;
    if (m_bParasRefused || !(m_dBottomZ > 0.0)) return s;
    double t = std::tan(m_dAngle), h = m_dBottomZ, w = h * t;
    CDPoint start = figure.P0, end = figure.P3;
    if (figure.type == FIGURE_LINE) {
        CDPoint d = end - start;
        double len = d.GetLength();
        if (!(len >= GEOM_EPS) || !std::isfinite(len)) return s;
        CDPoint n = TurnLeft(d * (1.0 / len));
        s.m_nType = 1;
        s.m_ptBottomStart = C3DDPoint(start.x, start.y, 0.0);
        s.m_ptBottomEnd = C3DDPoint(end.x, end.y, 0.0);
        s.m_ptTopStart = C3DDPoint(start.x + n.x * w, start.y + n.y * w, h);
        s.m_ptTopEnd = C3DDPoint(end.x + n.x * w, end.y + n.y * w, h);
        s.m_dBottomZ = 0.0;
        s.m_dTopZ = h;
        s.m_dTanAngle = t;
        s.SetParas();
        if (!SurfaceFinite(s)) return C3DSurface();
        return s;
    }
    CDPoint centre = figure.P1;
    double r = (start - centre).GetLength();
    // An arc without radius has no cone: its top points would leave the surface.
    if (!(r >= GEOM_EPS)) return s;
    int dir = figure.direction;
    double rr, apex;
    if (dir) {
        rr = r + w;
        apex = -r / t;
    } else {
        rr = w + GEOM_EPS < r ? r - w : 0.0;
        apex = r / t;
    }
    double f = r < GEOM_EPS ? rr : rr / r;
    double z = rr > GEOM_EPS ? h : r / t;
    CDPoint ts = centre + (start - centre) * f, te = centre + (end - centre) * f;
    s.m_nType = 2;
    s.m_ptBottomStart = C3DDPoint(start.x, start.y, 0.0);
    s.m_ptBottomEnd = C3DDPoint(end.x, end.y, 0.0);
    s.m_ptTopStart = C3DDPoint(ts.x, ts.y, z);
    s.m_ptTopEnd = C3DDPoint(te.x, te.y, z);
    s.m_ptApex = C3DDPoint(centre.x, centre.y, apex);
    s.m_dBottomZ = 0.0;
    s.m_dTopZ = z;
    s.m_nArcDir = dir;
    s.m_dTanAngle = t;
    s.SetParas();
    if (!SurfaceFinite(s)) return C3DSurface();
    return s;
}

int CCalc3DPath::GetAddSurface(tagFIGURE& first, tagFIGURE& next, C3DSurface& corner) {
    C3DSurface a = GetSurface3D(first);
    C3DSurface b = GetSurface3D(next);
    if (a.m_nType == 0 || b.m_nType == 0) return 0;
    CDPoint d1 = FigureDirection(first, true), d2 = FigureDirection(next, false);
    double l1 = d1.GetLength(), l2 = d2.GetLength();
    if (l1 >= GEOM_EPS) d1 = d1 * (1.0 / l1);
    if (l2 >= GEOM_EPS) d2 = d2 * (1.0 / l2);
    double k = d1.x * d2.y - d1.y * d2.x, e = d1.x * d2.x + d1.y * d2.y;
    if (std::fabs(k) < GEOM_EPS && e > -GEOM_EPS) return 0;
    if (k > GEOM_EPS) return 0;
    // The scaling divides by A's far depth; a surface without depth gets no corner.
    if (!(a.m_dTopZ >= GEOM_EPS)) return 0;
    double h = a.m_dTopZ > b.m_dTopZ ? a.m_dTopZ : b.m_dTopZ;
    double f = h / a.m_dTopZ;
    CDPoint v = first.P3;
    C3DSurface c;
    c.m_nType = 2;
    c.m_ptBottomStart = c.m_ptBottomEnd = C3DDPoint(v.x, v.y, 0.0);
    c.m_ptApex = C3DDPoint(v.x, v.y, 0.0);
    c.m_dTanAngle = std::tan(m_dAngle);
    c.m_ptTopStart = C3DDPoint(v.x + (a.m_ptTopEnd.x - a.m_ptBottomEnd.x) * f,
                               v.y + (a.m_ptTopEnd.y - a.m_ptBottomEnd.y) * f, h);
    c.m_ptTopEnd = C3DDPoint(v.x + (b.m_ptTopStart.x - b.m_ptBottomStart.x) * f,
                             v.y + (b.m_ptTopStart.y - b.m_ptBottomStart.y) * f, h);
    c.m_dBottomZ = 0.0;
    c.m_dTopZ = a.m_ptTopStart.z;
    c.m_nArcDir = 0;
    if (c.m_ptTopStart == c.m_ptTopEnd) return 0;
    c.SetParas();
    if (!SurfaceFinite(c)) return 0;
    corner = c;
    return 1;
}

int CCalc3DPath::GetRelativeSurface(tagFIGURE& first, tagFIGURE& next, C3DSurface& edge, C3DSurface& corner) {
    edge = GetSurface3D(first);
    return GetAddSurface(first, next, corner);
}

void CCalc3DPath::PrepareSurfaces(CArray<tagSURFACEPARA, tagSURFACEPARA>& records,
                                  CArray<C3DDPoint, C3DDPoint>& points) {
    int rings = m_InputRingArray.GetRingNumbers();
    INT_PTR figures = 0;
    for (int i = 0; i < rings; ++i)
        figures += m_InputRingArray.GetRingFigureNumber(i);
    m_arrSurface.RemoveAll();
    m_arrSurface.SetSize(0, 2 * figures > 0 ? 2 * figures : 1);
    // Refused parameters and a surface height of 0 or less give no surfaces.
    bool build = !m_bParasRefused && m_dBottomZ > 0.0;
    for (int i = 0; build && i < rings; ++i) {
        CArray<tagFIGURE, tagFIGURE> figs;
        int n = m_InputRingArray.GetRingFigureNumber(i);
        for (int j = 0; j < n; ++j) {
            tagFIGURE f = m_InputRingArray.GetFigure(i, j);
            if (GetSurface3D(f).m_nType != 0) figs.Add(f);
        }
        INT_PTR m = figs.GetSize();
        if (m == 0) continue;
        INT_PTR firstIndex = m_arrSurface.GetSize();
        auto append = [&](C3DSurface& s) {
            INT_PTR id = m_arrSurface.GetSize();
            s.m_nID = int32_t(id);
            s.m_nPrevID = int32_t(id - 1);
            s.m_nNextID = int32_t(id + 1);
            s.m_nRing = i;
            s.m_nSplit = 0;
            m_arrSurface.Add(s);
        };
        for (INT_PTR j = 0; j < m; ++j) {
            C3DSurface edge, corner;
            int hasCorner = GetRelativeSurface(figs[j], figs[(j + 1) % m], edge, corner);
            append(edge);
            if (hasCorner) append(corner);
        }
        INT_PTR last = m_arrSurface.GetSize() - 1;
        m_arrSurface[firstIndex].m_nPrevID = int32_t(last);
        m_arrSurface[last].m_nNextID = int32_t(firstIndex);
        m_arrRingCount.Add(DWORD(last - firstIndex + 1));
    }
    INT_PTR count = m_arrSurface.GetSize();
    records.SetSize(records.GetSize(), count);
    points.SetSize(points.GetSize(), 10 * count);
}
