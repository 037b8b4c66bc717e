// The vertex walk of the single-line course: the lower envelope of the edge surfaces seen from
// above. Each surface's face is bounded by a chain of vertices (points where three surfaces
// meet) from its edge's start to its edge's end; the walk goes ring by ring, each ring from its
// lowest real bottom point, and the plan grid limits the surfaces tried at each step.
#include <algorithm>
#include <cmath>

#include "platform/ui/progress.h"
#include "ringcore/carve3d/calc3dpath.h"

namespace {

// Tolerance for heights and for positions along a surface in the searches below. Candidates whose
// heights differ by no more than this count as equally low and are told apart by other means.
constexpr double kEps = 0.00001;

bool Has(const tagCVORVERTEX& v, int id) {
    return v.m_nID[0] == id || v.m_nID[1] == id || v.m_nID[2] == id;
}

// Two positions along a surface closer than this are one place.
constexpr double kSamePos = 1e-7;

} // namespace

// Resets the walk state, bounds the region and walks the rings. It leaves the vertices in
// m_arrVertex, their indices per surface in m_surfaceVertices, and the head of each surface's
// chain in m_nWalkNext, where -1 means that no first vertex was found. m_nFailure becomes 1 when a
// ring link is out of range or the step budget runs out.
void CCalc3DPath::GetAllRegionSplit() {
    INT_PTR n = m_arrSurface.GetSize();
    for (INT_PTR i = 0; i < n; ++i) {
        C3DSurface& s = m_arrSurface[i];
        s.m_bPassed = 0;
        s.m_bRealBottomStart = 0;
        s.m_bRealBottomEnd = 0;
        s.m_nWalkNext = -1;
    }
    for (INT_PTR i = 0; i < n; ++i)
        SetRealBottomPosition(m_arrSurface[i]);
    m_arrVertex.RemoveAll();
    m_arrVertex.SetSize(0, 512);
    // The limits are opened wide before the early return below, so that no older limits stay in
    // force; IsFarOutsideRegion then refuses no finite point.
    m_dRidgeLoX = m_dRidgeLoY = -HUGE_VAL;
    m_dRidgeHiX = m_dRidgeHiY = HUGE_VAL;
    m_surfaceVertices.assign(size_t(n), {});
    m_seen.assign(size_t(n), 0);
    // SearchNearInterPt raises the mark before using it, so the first mark is 1 and the zeros just
    // written to m_seen count as not seen.
    m_nSeenMark = 0;
    SetInitGridPos();
    // A region without area has no grid and no walk.
    if (!(m_dGridSize > 0.0)) return;
    // Ridge vertices lie inside the region; one computed far beyond its box comes from surfaces
    // that only meet outside it (a ring folding back over itself) and is refused.
    double lox = HUGE_VAL, hix = -HUGE_VAL, loy = HUGE_VAL, hiy = -HUGE_VAL;
    for (INT_PTR i = 0; i < n; ++i)
        for (const C3DDPoint& p : {m_arrSurface[i].m_ptBottomStart, m_arrSurface[i].m_ptBottomEnd}) {
            lox = std::min(lox, p.x), hix = std::max(hix, p.x);
            loy = std::min(loy, p.y), hiy = std::max(hiy, p.y);
        }
    // The longer side of the box is added on all four sides. A box of 0..10 by 0..4 gives a margin
    // of 10 and accepts x from -10 to 20 and y from -10 to 14.
    double margin = std::max(hix - lox, hiy - loy);
    m_dRidgeLoX = lox - margin, m_dRidgeHiX = hix + margin;
    m_dRidgeLoY = loy - margin, m_dRidgeHiY = hiy + margin;

    // Each ring is walked once and every walk passes its surfaces, so n walks of surfaces
    // suffice; more means the ring links are broken.
    INT_PTR done = 0, budget = n;
    int last = 0;
    for (;;) {
        // CalcCurrSurface marks a valid surface as passed even when it finds no vertex, so a
        // surface already walked is not offered again and this loop comes to an end.
        int s = SearchNearTopSurface();
        if (s < 0) break;
        int k = s;
        do {
            // The budget is shared by all rings. With links 0 to 1, 1 to 2 and 2 back to 1, the
            // walk never returns to 0; after three steps the budget is spent and the fourth
            // reports failure.
            if (budget-- <= 0) {
                m_nFailure = 1;
                return;
            }
            m_arrSurface[k].m_nWalkNext = -1;
            // Surfaces must be walked in ring order: the walk of one surface can set the real
            // bottom start of the next, which then limits the first search made there.
            CalcCurrSurface(m_arrRelTable, k);
            ++done;
            int percent = int(done * 100 / n);
            if (percent > last) {
                // Progress only; the reply is not looked at.
                ReportProgress(m_pWnd, 1, percent);
                last = percent;
            }
            int next = m_arrSurface[k].m_nNextID;
            if (next < 0 || next >= n) {
                m_nFailure = 1;
                return;
            }
            k = next;
        } while (k != s);
    }
}

// Finds the point where a surface meets both its ring neighbours and stores it as its real bottom
// start and end alike. The flags stay 0 for a type 2 surface, for one between two type 2
// neighbours, for bad links and when the three have no common point. The walk may later replace
// the start.
void CCalc3DPath::SetRealBottomPosition(C3DSurface& surface) {
    surface.m_bRealBottomStart = surface.m_bRealBottomEnd = 0;
    if (surface.m_nType == 2) return;
    INT_PTR n = m_arrSurface.GetSize();
    if (surface.m_nPrevID < 0 || surface.m_nPrevID >= n || surface.m_nNextID < 0 || surface.m_nNextID >= n)
        return;
    C3DSurface prev = m_arrSurface[surface.m_nPrevID], next = m_arrSurface[surface.m_nNextID];
    if (prev.m_nType == 2 && next.m_nType == 2) return;
    C3DDPoint x = surface.m_ptBottomStart;
    if (!GetThreeSurfaceInterPt(x, surface, prev, next)) return;
    surface.m_ptRealBottomStart = surface.m_ptRealBottomEnd = x;
    surface.m_bRealBottomStart = surface.m_bRealBottomEnd = 1;
}

// Picks the unpassed surface with the lowest real bottom start; on equal heights the lower index
// wins. Without such a point it falls back to the first unpassed surface, and -1 says that all are
// passed. It is asked anew for each ring because walks change the stored start points.
int CCalc3DPath::SearchNearTopSurface() {
    INT_PTR n = m_arrSurface.GetSize();
    int best = -1, first = -1;
    for (INT_PTR i = 0; i < n; ++i) {
        const C3DSurface& s = m_arrSurface[i];
        if (s.m_bPassed) continue;
        if (first < 0) first = int(i);
        if (s.m_bRealBottomStart &&
            (best < 0 || s.m_ptRealBottomStart.z < m_arrSurface[best].m_ptRealBottomStart.z))
            best = int(i);
    }
    return best >= 0 ? best : first;
}

// Walks the boundary of a's face. It starts on the ridge shared with the previous surface; each
// vertex found names the surface whose ridge with a is followed next, until that surface is a's
// ring successor. The return value is 0 in every case, so results are read from the vertex chain
// and m_nFailure.
int CCalc3DPath::CalcCurrSurface(CArray<tagC3DRelTable, tagC3DRelTable>&, int a) {
    INT_PTR n = m_arrSurface.GetSize();
    if (a < 0 || a >= n) return 0;
    m_arrCurrCell.RemoveAll();
    AddCurrIDPos(m_arrCurrCell, a);
    C3DDPoint start = m_arrSurface[a].m_ptBottomStart;
    // This point's height is the ceiling for the first vertex: on the starting ridge
    // SearchNearInterPt takes nothing more than kEps above it.
    C3DDPoint current = m_arrSurface[a].m_bRealBottomStart ? m_arrSurface[a].m_ptRealBottomStart
                                                           : m_arrSurface[a].m_ptTopStart;
    int neighbour = m_arrSurface[a].m_nPrevID;
    int nextId = m_arrSurface[a].m_nNextID;
    auto listWith = [&](CDWordArray& list, int other) {
        list.RemoveAll();
        for (int32_t v : m_surfaceVertices[size_t(a)])
            if (Has(m_arrVertex[v], other)) list.Add(DWORD(v));
    };
    CDWordArray list;
    listWith(list, neighbour);
    int v = SearchNearInterPt(list, a, neighbour, start, current, m_arrSurface[a].m_bRealBottomStart);
    // A surface whose first vertex cannot be found is passed too, so that the split ends.
    if (v < 0) {
        m_arrSurface[a].m_bPassed = 1;
        return 0;
    }
    m_arrSurface[a].m_nWalkNext = v;
    current = m_arrVertex[v].m_pt;
    int prev = v;
    // A face boundary meets each other surface a bounded number of times; the cap is never
    // reached by a sound ring.
    for (INT_PTR step = 0;; ++step) {
        if (step > n + 16) {
            m_nFailure = 1;
            break;
        }
        if (neighbour == nextId) {
            // The last vertex of a lies on the ridge it shares with its successor, which is the
            // successor's starting ridge. Handing it over here gives the successor's walk its
            // ceiling.
            if (nextId >= 0 && nextId < n && m_arrSurface[nextId].m_nType == 1) {
                m_arrSurface[nextId].m_bRealBottomStart = 1;
                m_arrSurface[nextId].m_ptRealBottomStart = m_arrVertex[prev].m_pt;
            }
            break;
        }
        listWith(list, neighbour);
        // The search receives both points by reference and moves the second while comparing
        // against the first, so they must be separate variables.
        C3DDPoint from = current;
        int w = SearchNearInterPt(list, a, neighbour, from, current, 0);
        if (w < 0) break;
        current = m_arrVertex[w].m_pt;
        // Only the vertex being left gets a link, so the last vertex of a chain keeps the -1 it
        // was created with.
        SetCnntStatus(a, prev, w);
        prev = w;
    }
    m_arrSurface[a].m_bPassed = 1;
    return 0;
}

// The range test is negated as a whole so that a NaN coordinate, for which each comparison is
// false, counts as outside.
int CCalc3DPath::IsFarOutsideRegion(const C3DDPoint& p) const {
    return !(p.x >= m_dRidgeLoX && p.x <= m_dRidgeHiX && p.y >= m_dRidgeLoY && p.y <= m_dRidgeHiY);
}

int CCalc3DPath::SearchVertex(CDWordArray& list, int& out, int i1, int i2, int i3) {
    for (INT_PTR i = 0; i < list.GetSize(); ++i) {
        INT_PTR v = INT_PTR(list[i]);
        if (v < 0 || v >= m_arrVertex.GetSize()) continue;
        const tagCVORVERTEX& x = m_arrVertex[v];
        if (Has(x, i1) && Has(x, i2) && Has(x, i3)) {
            out = int(v);
            return 1;
        }
    }
    return 0;
}

// A vertex belongs to three faces and holds one successor for each, in the slot of the matching
// surface. In a vertex with surfaces 4, 5 and 9, the chain of face 5 uses m_nNext[1] and leaves
// the other two chains alone.
int CCalc3DPath::SetCnntStatus(int id, int vertex, int next) {
    if (vertex < 0 || vertex >= m_arrVertex.GetSize()) return 1;
    tagCVORVERTEX& v = m_arrVertex[vertex];
    for (int k = 0; k < 3; ++k)
        if (v.m_nID[k] == id) {
            v.m_nNext[k] = next;
            break;
        }
    return 1;
}

// Finds the next vertex on the ridge between a and neighbour, creating it if it does not exist
// yet. On success neighbour becomes the third surface of that vertex, so the caller's next call
// follows the new ridge; on -1 neighbour is unchanged.
int CCalc3DPath::SearchNearInterPt(CDWordArray& list, int a, int& neighbour, C3DDPoint& from,
                                   C3DDPoint& point, int) {
    INT_PTR n = m_arrSurface.GetSize();
    if (a < 0 || a >= n || neighbour < 0 || neighbour >= n) return -1;
    C3DSurface sa = m_arrSurface[a];
    int cls = neighbour == sa.m_nPrevID ? 1 : (neighbour == sa.m_nNextID ? 2 : 3);
    if (cls != 1) point = from;
    double fromPos = sa.GetPara(from);
    CDWordArray ids, cand;
    CArray<C3DDPoint, C3DDPoint> pts;
    pts.SetSize(0, 16);
    // Raising the mark forgets all earlier stamps without touching the array. When the counter
    // comes round to 0 the stamps are cleared, or old ones could match again.
    if (++m_nSeenMark == 0) {
        std::fill(m_seen.begin(), m_seen.end(), 0u);
        m_nSeenMark = 1;
    }
    C3DSurface sn = m_arrSurface[neighbour];
    bool done = false;
    for (int r = 0; !done && r < m_nGridRows && r < m_nGridCols; ++r) {
        ids.RemoveAll();
        GetRelIDArray(ids, r);
        bool found = false;
        for (INT_PTR i = 0; i < ids.GetSize() && !done; ++i) {
            int id = int(ids[i]);
            if (id < 0 || id >= n || m_seen[size_t(id)] == m_nSeenMark) continue;
            m_seen[size_t(id)] = m_nSeenMark;
            if (id == a || id == neighbour) continue;
            C3DDPoint g;
            int out = -1;
            // A vertex made while walking another face is reused, so that both faces share one
            // index and exactly one position.
            if (SearchVertex(list, out, a, neighbour, id)) {
                g = m_arrVertex[out].m_pt;
            } else {
                g = from;
                C3DSurface third = m_arrSurface[id];
                if (!GetThreeSurfaceInterPt(g, sa, sn, third)) continue;
            }
            // The surface that led to the vertex just left gives that same point again and is
            // skipped. If the point belongs to a's successor, the face ends here and the other
            // candidates are dropped.
            if (g == from) {
                if (id == sa.m_nNextID) {
                    point = g;
                    cand.RemoveAll();
                    pts.RemoveAll();
                    cand.Add(DWORD(id));
                    pts.Add(g);
                    done = true;
                }
                continue;
            }
            // On the starting ridge the lowest point wins. From a ceiling of 2.0, a hit at 1.5
            // replaces the list, 1.500004 joins it as a tie and 1.7 is ignored.
            if (cls == 1) {
                if (g.z < point.z - kEps) {
                    point = g;
                    cand.RemoveAll();
                    pts.RemoveAll();
                    cand.Add(DWORD(id));
                    pts.Add(g);
                    found = true;
                } else if (std::fabs(g.z - point.z) <= kEps) {
                    cand.Add(DWORD(id));
                    pts.Add(g);
                    found = true;
                }
            } else if (sa.GetPara(g) > fromPos) {
                cand.Add(DWORD(id));
                pts.Add(g);
                found = true;
            }
        }
        if (!done && found && !IsNeedMoreResearch(from, point, r)) break;
    }
    if (cand.GetSize() == 0) return -1;
    C3DDPoint chosenPt;
    int chosen;
    if (cls == 1) {
        // GetFirstSuitableID filters both lists and replaces the points, while the originals are
        // still needed below to turn the chosen id into its three-surface point.
        CDWordArray c2;
        c2.Copy(cand);
        CArray<C3DDPoint, C3DDPoint> p2;
        p2.Copy(pts);
        chosen = GetFirstSuitableID(point, chosenPt, sa, c2, p2);
    } else {
        chosen = SlctSuitableID(from, chosenPt, sa, cand, pts);
    }
    if (chosen < 0) {
        for (INT_PTR i = 0; i < cand.GetSize(); ++i)
            if (int(cand[i]) == sa.m_nNextID) chosen = sa.m_nNextID;
        if (chosen < 0) return -1;
    }
    INT_PTR at = -1;
    for (INT_PTR i = 0; i < cand.GetSize(); ++i)
        if (int(cand[i]) == chosen) at = i;
    if (at < 0) return -1;
    C3DDPoint vp = pts[at];
    if (IsFarOutsideRegion(vp)) {
        m_nFailure = 1;
        return -1;
    }
    // The vertex lies on the ridge between neighbour and chosen. If these follow each other in the
    // ring, that ridge is the starting ridge of the later one, whose start point is set if it is
    // of type 1.
    if (chosen == sn.m_nNextID && m_arrSurface[chosen].m_nType == 1) {
        m_arrSurface[chosen].m_ptRealBottomStart = vp;
        m_arrSurface[chosen].m_bRealBottomStart = 1;
    } else if (chosen == sn.m_nPrevID && sn.m_nType == 1) {
        m_arrSurface[neighbour].m_ptRealBottomStart = vp;
        m_arrSurface[neighbour].m_bRealBottomStart = 1;
    }
    int index = -1;
    if (!SearchVertex(list, index, a, neighbour, chosen)) {
        tagCVORVERTEX v;
        v.m_pt = vp;
        v.m_nID[0] = a;
        v.m_nID[1] = neighbour;
        v.m_nID[2] = chosen;
        v.m_nNext[0] = v.m_nNext[1] = v.m_nNext[2] = -1;
        index = int(m_arrVertex.Add(v));
        // Entering the vertex under all three surfaces lets the walks of the other two faces find
        // it through their own lists.
        for (int id : {a, neighbour, chosen})
            m_surfaceVertices[size_t(id)].push_back(index);
    }
    neighbour = chosen;
    return index;
}

int CCalc3DPath::SectionHeight(C3DSurface& a, int id, double pos, double& z) {
    if (id < 0 || id >= m_arrSurface.GetSize()) return 0;
    C3DDPoint top = a.m_ptTopStart;
    C3DDPoint m = a.GetNextPoint(top, pos);
    double plane[4];
    a.GetVerticalSurface(plane, m);
    C3DSurface other = m_arrSurface[id];
    C3DDPoint x;
    if (!GetLineSurfaceInter(x, a, other, plane)) return 0;
    z = x.z;
    return 1;
}

// Returns the id of the candidate that bounds the face next, or -1. The callers keep ids and
// points parallel, as ties are resolved by index.
int CCalc3DPath::SlctSuitableID(C3DDPoint& current, C3DDPoint& out, C3DSurface& a, CDWordArray& ids,
                                CArray<C3DDPoint, C3DDPoint>& points) {
    INT_PTR n = ids.GetSize();
    if (n == 0) return -1;
    if (n == 1) {
        if (points.GetSize() > 0) out = points[0];
        return int(ids[0]);
    }
    double p0 = a.GetPara(current);
    double p1 = a.m_dLength;
    for (INT_PTR i = 0; i < points.GetSize(); ++i) {
        double p = a.GetPara(points[i]);
        if (i == 0 || p < p1) p1 = p;
    }
    // The candidate that cuts the boundary first along a comes next. Candidates cutting at the
    // same place (more than three surfaces meet there) are told apart just beyond it: the one
    // that meets a lowest there bounds the face.
    {
        int first = -1, tied = 0;
        double beyond = -1.0;
        for (INT_PTR i = 0; i < n && i < points.GetSize(); ++i) {
            double p = a.GetPara(points[i]);
            if (std::fabs(p - p1) <= kSamePos) {
                ++tied;
                if (first < 0) first = int(i);
            } else if (beyond < 0.0 || p < beyond) {
                beyond = p;
            }
        }
        if (tied == 1) {
            out = points[first];
            return int(ids[first]);
        }
        // The probe must lie before the next cut. With the tie at 2.0 and the next cut at 2.006
        // the step is 0.003; with the next cut at 3.0 it is the full 0.01.
        double step = beyond < 0.0 ? 0.01 : std::min(0.01, (beyond - p1) / 2.0);
        int best = -1;
        double bestZ = 0.0;
        for (INT_PTR i = 0; i < n && i < points.GetSize(); ++i) {
            if (std::fabs(a.GetPara(points[i]) - p1) > kSamePos) continue;
            double z;
            if (!SectionHeight(a, int(ids[i]), p1 + step, z)) continue;
            if (best < 0 || z < bestZ) best = int(i), bestZ = z;
        }
        if (best >= 0) {
            out = points[best];
            return int(ids[best]);
        }
    }
    // Reached when no tied candidate gave a height at the probe. All candidates are then compared
    // on the section halfway between the current position and the first cut, and out becomes the
    // section point, not a candidate's own point.
    C3DDPoint top = a.m_ptTopStart;
    C3DDPoint m = a.GetNextPoint(top, (p0 + p1) / 2.0);
    double plane[4];
    a.GetVerticalSurface(plane, m);
    int best = -1;
    C3DDPoint bestPt;
    for (INT_PTR i = 0; i < n; ++i) {
        int id = int(ids[i]);
        if (id < 0 || id >= m_arrSurface.GetSize()) continue;
        C3DSurface other = m_arrSurface[id];
        C3DDPoint x;
        if (!GetLineSurfaceInter(x, a, other, plane)) continue;
        if (best < 0 || x.z < bestPt.z) {
            best = id;
            bestPt = x;
        }
    }
    if (best >= 0) out = bestPt;
    return best;
}

// Chooses among vertices of nearly equal height on the starting ridge. Each candidate's point is
// replaced by the nearest end ahead of its intersection line with a, and SlctSuitableID decides on
// those. ids and points are overwritten, and candidates without an intersection line drop out.
int CCalc3DPath::GetFirstSuitableID(C3DDPoint& current, C3DDPoint& out, C3DSurface& a, CDWordArray& ids,
                                    CArray<C3DDPoint, C3DDPoint>& points) {
    INT_PTR n = ids.GetSize();
    if (n == 0) return -1;
    if (n == 1) {
        if (points.GetSize() > 0) out = points[0];
        return int(ids[0]);
    }
    for (INT_PTR i = 0; i < n && i < points.GetSize(); ++i)
        if (points[i] == current && int(ids[i]) == a.m_nNextID) {
            out = points[i];
            return int(ids[i]);
        }
    double p0 = a.GetPara(current);
    CDWordArray keptIds;
    CArray<C3DDPoint, C3DDPoint> keptPts;
    CArray<tagC3DIntersectPt, tagC3DIntersectPt> lines;
    for (INT_PTR i = 0; i < n && i < points.GetSize(); ++i) {
        int id = int(ids[i]);
        if (id < 0 || id >= m_arrSurface.GetSize()) continue;
        C3DSurface other = m_arrSurface[id];
        lines.RemoveAll();
        if (!GetIntersectLine(lines, a, other) || lines.GetSize() == 0) continue;
        bool have = false;
        double bestPos = 0.0;
        C3DDPoint bestPt;
        for (INT_PTR k = 0; k < lines.GetSize(); ++k)
            for (C3DDPoint e : {C3DDPoint(lines[k].m_ptEnd0), C3DDPoint(lines[k].m_ptEnd1)}) {
                double pos = a.GetPara(e);
                if (!(pos > p0 - kEps && pos < a.m_dLength)) continue;
                if (!have || pos < bestPos) {
                    have = true;
                    bestPos = pos;
                    bestPt = e;
                }
            }
        keptIds.Add(DWORD(id));
        keptPts.Add(have ? bestPt : points[i]);
    }
    ids.Copy(keptIds);
    points.Copy(keptPts);
    return SlctSuitableID(current, out, a, ids, points);
}
