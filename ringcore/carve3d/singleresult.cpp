// Results of the vertex walk: each surface's face boundary from its edge's start over the ridge
// vertices to its edge's end, as knife path, caller points with per-segment words and one
// record per surface, and the ridge pieces above the depth limit as centre-line segments.
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <set>
#include <vector>

#include "platform/ui/progress.h"
#include "ringcore/carve3d/calc3dpath.h"

namespace {

constexpr double kEps = 0.00001;

// A straight centre-line segment; its links are resolved later.
tagSINGLELINE Segment(const C3DDPoint& p, const C3DDPoint& q) {
    tagSINGLELINE s{};
    s.m_ptStart = p;
    s.m_ptEnd = q;
    s.m_nStartLink = s.m_nEndLink = -2;
    return s;
}

} // namespace

void CCalc3DPath::SetGetSingleStatus() {
    m_nSingleStatus = 1;
}

void CCalc3DPath::SetLastResult(CArray<tagSURFACEPARA, tagSURFACEPARA>& records,
                                CArray<C3DDPoint, C3DDPoint>& points) {
    if (m_nRingPathStatus) {
        m_arrPointWord.RemoveAll();
        m_arrPointWord.SetSize(0, 10240);
    }
    INT_PTR n = m_arrSurface.GetSize();
    INT_PTR step = n / 100;
    int lastRing = 0;
    INT_PTR mark = m_arrPathPoint.GetSize();
    for (INT_PTR i = 0; i < n; ++i) {
        // Progress only; the reply is not looked at.
        if (step > 0 && i % step == 0) ReportProgress(m_pWnd, 2, int(i * 100 / n));
        if (m_arrSurface[i].m_nRing != lastRing) {
            m_arrPathCount.Add(DWORD(m_arrPathPoint.GetSize() - mark));
            mark = m_arrPathPoint.GetSize();
            lastRing = m_arrSurface[i].m_nRing;
        }
        AddLasthPath(m_arrSurface[i], records, points);
    }
    m_arrPathCount.Add(DWORD(m_arrPathPoint.GetSize() - mark));
}

void CCalc3DPath::AddLasthPath(C3DSurface surface, CArray<tagSURFACEPARA, tagSURFACEPARA>& records,
                               CArray<C3DDPoint, C3DDPoint>& points) {
    INT_PTR nv = m_arrVertex.GetSize();
    int first = surface.m_nWalkNext;
    if (first < 0 || first >= nv) return;
    tagSURFACEPARA rec{};
    rec.m_nType = surface.m_nType;
    rec.m_ptCorner[0] = surface.m_nType == 2 ? surface.m_ptApex : surface.m_ptBottomStart;
    rec.m_ptCorner[1] = surface.m_nType == 2 ? surface.m_ptApex : surface.m_ptBottomEnd;
    rec.m_ptCorner[2] = surface.m_ptTopStart;
    rec.m_ptCorner[3] = surface.m_ptTopEnd;
    INT_PTR base = points.GetSize();
    int id = surface.m_nID;
    C3DDPoint s = surface.m_ptBottomStart, e = surface.m_ptBottomEnd;
    int v = first;
    C3DDPoint vp = m_arrVertex[v].m_pt;
    if (IsNeedCnntStart(vp, s)) {
        m_arrPathPoint.Add(s);
        m_arrPathPoint.Add(vp);
    }
    points.Add(s);
    points.Add(vp);
    m_arrPointWord.Add(WORD(surface.m_nPrevID));
    double d = m_dTipOffset;
    // The face boundary visits each vertex once; a longer walk is a broken chain.
    for (INT_PTR steps = 0;; ++steps) {
        int w = GetNextIndex(m_arrVertex[v], id);
        if (w < 0 || w >= nv) break;
        if (steps > nv) {
            m_nFailure = 1;
            break;
        }
        INT_PTR k = m_arrPathPoint.GetSize();
        tagCVORVERTEX from = m_arrVertex[v], to = m_arrVertex[w];
        int b = GetPassLine(m_arrPathPoint, from, to, id);
        INT_PTR end = m_arrPathPoint.GetSize();
        for (INT_PTR i = k; i < end; ++i) {
            points.Add(m_arrPathPoint[i]);
            m_arrPointWord.Add(WORD(b));
        }
        if (m_nSingleStatus && id < b) {
            for (INT_PTR i = k; i + 1 < end; ++i) {
                C3DDPoint p = m_arrPathPoint[i], q = m_arrPathPoint[i + 1];
                if (p == q) continue;
                if (p.z > d - kEps && q.z > d - kEps) {
                    m_arrPassLine.Add(Segment(p, q));
                } else if (p.z > d + kEps && q.z < d - kEps) {
                    m_arrPassLine.Add(Segment(p, q + (p - q) * ((d - q.z) / (p.z - q.z))));
                } else if (p.z < d - kEps && q.z > d + kEps) {
                    m_arrPassLine.Add(Segment(p + (q - p) * ((d - p.z) / (q.z - p.z)), q));
                }
            }
        }
        v = w;
    }
    vp = m_arrVertex[v].m_pt;
    if (IsNeedCnntStart(e, vp)) {
        m_arrPathPoint.Add(vp);
        m_arrPathPoint.Add(e);
    }
    points.Add(vp);
    points.Add(e);
    m_arrPointWord.Add(WORD(surface.m_nNextID));
    rec.m_nPointCount = int32_t(points.GetSize() - base);
    records.Add(rec);
}

int CCalc3DPath::GetNextIndex(tagCVORVERTEX& vertex, int id) {
    for (int k = 0; k < 3; ++k)
        if (vertex.m_nID[k] == id) return vertex.m_nNext[k];
    return -1;
}

int CCalc3DPath::GetPassLine(CArray<C3DDPoint, C3DDPoint>& path, tagCVORVERTEX& from, tagCVORVERTEX& to,
                             int id) {
    int other = -1;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (from.m_nID[i] == to.m_nID[j] && from.m_nID[i] != id) other = from.m_nID[i];
    C3DDPoint p = from.m_pt, q = to.m_pt;
    INT_PTR n = m_arrSurface.GetSize();
    if (other < 0 || other >= n || id < 0 || id >= n) {
        path.Add(p);
        path.Add(q);
        return other;
    }
    C3DSurface self = m_arrSurface[id], second = m_arrSurface[other];
    if (self.m_nType == 1 && second.m_nType == 1) {
        path.Add(p);
        path.Add(q);
    } else {
        AddPassLine(path, p, q, self, second);
    }
    return other;
}

void CCalc3DPath::AddPassLine(CArray<C3DDPoint, C3DDPoint>& path, C3DDPoint& from, C3DDPoint& to,
                              C3DSurface& self, C3DSurface& other) {
    std::vector<C3DDPoint> out{from}, stack{to};
    C3DDPoint left = from;
    double prec = m_dPrecision;
    // Each refinement halves a stretch at least 0.0254 long; a ridge needing more points than
    // this (one every 0.03 mm along 2 m) is not a sound one, and the cap keeps the work of a
    // drawing with far-flung corners within reach.
    const size_t kMostPoints = 1u << 16;
    // The ridge point of a stretch lies halfway along its longest axis, so a sound ridge is
    // refined within a few dozen nested stretches whatever its size. Deeper nesting means the
    // surfaces meet only far from the stretch: it is left straight and the run is marked failed.
    const size_t kDeepest = 64;
    // Nor does a sound refinement come back to a point it has placed: a repeated ridge point
    // means the stretches go round, and the stretch is left straight in the same way.
    std::set<std::array<uint64_t, 3>> placed;
    auto place = [&](const C3DDPoint& p) {
        return placed
            .insert(
                {std::bit_cast<uint64_t>(p.x), std::bit_cast<uint64_t>(p.y), std::bit_cast<uint64_t>(p.z)})
            .second;
    };
    place(from);
    place(to);
    while (!stack.empty()) {
        if (stack.size() > kDeepest) {
            m_nFailure = 1;
            path.Add(from);
            path.Add(to);
            return;
        }
        C3DDPoint r0 = stack.back();
        C3DDPoint m = (left + r0) * 0.5;
        C3DDPoint d = r0 - left;
        double ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
        double plane[4] = {0, 0, 0, 0};
        if (az > ax && az > ay) {
            plane[2] = 1, plane[3] = -m.z;
        } else if (ax > ay && ax > az) {
            plane[0] = 1, plane[3] = -m.x;
        } else {
            plane[1] = 1, plane[3] = -m.y;
        }
        C3DDPoint r;
        int found = GetLineSurfaceInter(r, self, other, plane);
        // The halving also stops when the midpoint meets an end, or the ridge point is an end.
        bool endsMet = (m.x == left.x && m.y == left.y && m.z == left.z) ||
                       (m.x == r0.x && m.y == r0.y && m.z == r0.z) || (found && (r == left || r == r0));
        double plan = std::hypot(r.x - m.x, r.y - m.y);
        if (found && !endsMet && (plan >= prec || std::fabs(r.z - m.z) >= prec) &&
            out.size() + stack.size() < kMostPoints) {
            if (!place(r)) {
                m_nFailure = 1;
                path.Add(from);
                path.Add(to);
                return;
            }
            stack.push_back(r);
            continue;
        }
        if (found && out.size() + stack.size() >= kMostPoints) m_nFailure = 1;
        if (found && !endsMet) place(r);
        if (found) out.push_back(r);
        out.push_back(r0);
        stack.pop_back();
        left = r0;
    }
    for (const C3DDPoint& p : out)
        path.Add(p);
}
