// The ridge walk of one surface: from the ridge shared with the previous surface, along the
// ridges that bound the part no other surface cuts away, to the ridge shared with the next
// surface; and the knife path, surface record, pass lines and bottom figures made from it.
#include <cmath>

#include "ringcore/carve3d/calc3dpath.h"

namespace {

using Ridges = CArray<tagC3DIntersectPt, tagC3DIntersectPt>;
using Junctions = CArray<tagC3DLineLineInterPt, tagC3DLineLineInterPt>;

const double kEps = 1e-5;

// Exact comparison, used to notice that halving has reached the resolution of double and can make
// no more progress.
bool SameBits(const C3DDPoint& a, const C3DDPoint& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool Finite(const C3DDPoint& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z);
}

void SwapEnds(tagC3DIntersectPt& r) {
    C3DDPoint t = r.m_ptEnd0;
    r.m_ptEnd0 = r.m_ptEnd1;
    r.m_ptEnd1 = t;
}

} // namespace

// Looks only at m_nOtherID, so the ridges must first be turned to have this surface in
// m_nSurfaceID, as GetLinePath does. The first match is returned, or -1.
int CCalc3DPath::GetStartLineIndex(C3DSurface& surface, Ridges& ridges) {
    for (INT_PTR i = 0; i < ridges.GetSize(); ++i)
        if (ridges[i].m_nOtherID == surface.m_nPrevID) return int(i);
    return -1;
}

int CCalc3DPath::GetEndLineIndex(C3DSurface& surface, Ridges& ridges) {
    for (INT_PTR i = 0; i < ridges.GetSize(); ++i)
        if (ridges[i].m_nOtherID == surface.m_nNextID) return int(i);
    return -1;
}

int CCalc3DPath::ThisLineIsEndLine(tagC3DIntersectPt& line, C3DSurface& surface) {
    return line.m_nOtherID == surface.m_nNextID ? 1 : 0;
}

// Appends the junctions of two ridges of the same surface, each with its distance from the start
// line. A shared end is taken directly; otherwise the three surfaces are solved when the two other
// surfaces are ring neighbours, and the ridge pair is intersected if that yields nothing. ia and
// ib are stored so that the walk can find the ridges again.
void CCalc3DPath::GetAllLineLineInterPt(Junctions& junctions, tagC3DIntersectPt& a, tagC3DIntersectPt& b,
                                        int ia, int ib) {
    INT_PTR n = m_arrSurface.GetSize();
    if (a.m_nSurfaceID < 0 || a.m_nSurfaceID >= n || a.m_nOtherID < 0 || a.m_nOtherID >= n ||
        b.m_nOtherID < 0 || b.m_nOtherID >= n)
        return;
    tagC3DLineLineInterPt rec{};
    rec.m_nLine1 = ia;
    rec.m_nLine2 = ib;
    rec.m_nSurfaceID = a.m_nSurfaceID;
    rec.m_nOther1 = a.m_nOtherID;
    rec.m_nOther2 = b.m_nOtherID;
    C3DSurface& s0 = m_arrSurface[a.m_nSurfaceID];
    C3DSurface& sa = m_arrSurface[a.m_nOtherID];
    C3DSurface& sb = m_arrSurface[b.m_nOtherID];

    // A shared end is the junction itself; at the outline level it is none.
    const C3DDPoint* shared = nullptr;
    if (a.m_ptEnd0 == b.m_ptEnd0 || a.m_ptEnd0 == b.m_ptEnd1)
        shared = &a.m_ptEnd0;
    else if (a.m_ptEnd1 == b.m_ptEnd0 || a.m_ptEnd1 == b.m_ptEnd1)
        shared = &a.m_ptEnd1;
    if (shared) {
        rec.m_pt = *shared;
        rec.m_dDist = s0.GetDistToStartLine(rec.m_pt, a.m_nOtherID);
        if (std::fabs(rec.m_pt.z) > kEps) junctions.Add(rec);
        return;
    }

    // Both height windows take m_ptEnd0 as the lower end; a ridge stored the other way round would
    // refuse the points in between.
    auto inWindows = [&](const C3DDPoint& p) {
        return a.m_ptEnd0.z - kEps <= p.z && p.z <= a.m_ptEnd1.z + kEps && b.m_ptEnd0.z - kEps <= p.z &&
               p.z <= b.m_ptEnd1.z + kEps;
    };
    const tagC3DIntersectPt& steep =
        std::fabs(a.m_ptEnd0.z - a.m_ptEnd1.z) > std::fabs(b.m_ptEnd0.z - b.m_ptEnd1.z) ? a : b;
    C3DDPoint q0 = steep.m_ptEnd0, q1 = steep.m_ptEnd1;
    CDRect rect(CDPoint(q0.x, q0.y), CDPoint(q1.x, q1.y));

    CArray<C3DDPoint, C3DDPoint> points;
    points.SetSize(0, 8);
    if (a.m_nOtherID != b.m_nOtherID && (sa.m_nNextID == sb.m_nID || sb.m_nNextID == sa.m_nID)) {
        GetAllThreeSurfaceInterPt(points, s0, sa, sb, rect, q0, q1);
        int accepted = 0;
        for (INT_PTR i = 0; i < points.GetSize(); ++i) {
            C3DDPoint p = points[i];
            if (!IsInterPtOnSurface(s0, p) || !inWindows(p)) continue;
            ++accepted;
            rec.m_pt = p;
            rec.m_dDist = s0.GetDistToStartLine(p, a.m_nOtherID);
            if (std::fabs(p.z) > kEps) junctions.Add(rec);
        }
        // Points at the outline level count as accepted although they are not stored, so they too
        // keep the second method from running.
        if (accepted > 0) return;
    }

    points.RemoveAll();
    points.SetSize(0, 8);
    GetTwoLineAllIntersect(points, a, b, s0);
    for (INT_PTR i = 0; i < points.GetSize(); ++i) {
        C3DDPoint p = points[i];
        if (!inWindows(p)) continue;
        rec.m_pt = p;
        rec.m_dDist = s0.GetDistToStartLine(p, a.m_nOtherID);
        // A slightly negative distance is raised to 0, so that a junction at the start is not
        // taken for one behind the walk.
        if (rec.m_dDist < 0.0) rec.m_dDist = 0.0;
        if (std::fabs(p.z) > kEps) junctions.Add(rec);
    }
}

// Returns the nearest unused junction on ridge line that is not behind point, and marks it used;
// -1 if there is none.
int CCalc3DPath::GetNearNextPt(C3DSurface& surface, C3DDPoint& point, int other, Junctions& junctions,
                               int line) {
    double d0 = surface.GetDistToStartLine(point, other);
    INT_PTR best = -1;
    for (INT_PTR i = 0; i < junctions.GetSize(); ++i) {
        const tagC3DLineLineInterPt& j = junctions[i];
        if (j.m_nUsed != 0 || (j.m_nLine1 != line && j.m_nLine2 != line)) continue;
        // A junction at the current place passes this test, because several ridges can meet there.
        // The used mark is what prevents taking the same one twice.
        if (j.m_dDist + kEps < d0) continue;
        if (best < 0) {
            best = i;
            continue;
        }
        const tagC3DLineLineInterPt& b = junctions[best];
        // Junctions at the same distance are decided by height: of 3.000004 at z = -1 and 3.0 at z
        // = -2, the second is taken.
        if (std::fabs(j.m_dDist - b.m_dDist) < kEps) {
            if (j.m_pt.z < b.m_pt.z) best = i;
        } else if (j.m_dDist < b.m_dDist) {
            best = i;
        }
    }
    if (best < 0) return -1;
    junctions[best].m_nUsed = 1;
    return int(best);
}

// Chooses the ridge to follow from a junction. A ridge shared with the next surface wins at once;
// otherwise the ridges that reach further ahead are compared a short way on and the lowest is
// taken. The ridge being walked is a candidate too, since it is named in each junction, so the
// walk may carry on along it.
int CCalc3DPath::GetNextInterLine(C3DDPoint& point, int other, C3DSurface& surface, Junctions& junctions,
                                  Ridges& ridges) {
    double d0 = surface.GetDistToStartLine(point, other);
    Ridges cands;
    cands.SetSize(0, 8);
    // Candidate indices in 32 bits: a surface may have more than 65536 ridges.
    CArray<int32_t, int32_t> index;
    index.SetSize(0, 8);
    INT_PTR nr = ridges.GetSize();
    for (INT_PTR k = 0; k < junctions.GetSize(); ++k) {
        const tagC3DLineLineInterPt& j = junctions[k];
        if ((j.m_pt - point).GetLength() >= kEps) continue;
        for (int side = 0; side < 2; ++side) {
            int li = side == 0 ? j.m_nLine1 : j.m_nLine2;
            if (li < 0 || li >= nr) continue;
            // The same ridge can occur in several junctions at one point; entering it once keeps
            // cands and index parallel.
            bool seen = false;
            for (INT_PTR c = 0; c < index.GetSize(); ++c)
                if (index[c] == li) seen = true;
            if (seen) continue;
            tagC3DIntersectPt r = ridges[li];
            if (r.m_nOtherID == surface.m_nNextID) return li;
            double da = surface.GetDistToStartLine(r.m_ptEnd0, r.m_nOtherID);
            double db = surface.GetDistToStartLine(r.m_ptEnd1, r.m_nOtherID);
            // The local copy is cut to the part that leads away from the junction: its farther end
            // goes to m_ptEnd1 and the junction to m_ptEnd0. The stored ridge is not changed.
            if (da > db) {
                r.m_ptEnd1 = r.m_ptEnd0;
                db = da;
            }
            r.m_ptEnd0 = point;
            if (d0 + kEps < db) {
                cands.Add(r);
                index.Add(li);
            }
        }
    }
    if (cands.GetSize() == 0) return -1;

    // Probe a short way ahead: half the smallest distance to a candidate's far end.
    double ref = GetDistPtToStart(point, surface, point);
    // With far ends 4 and 1 ahead, m is 1 and the probe lies 0.5 ahead, where neither candidate
    // has ended yet.
    double m = -1.0;
    for (INT_PTR c = 0; c < cands.GetSize(); ++c) {
        C3DDPoint v = surface.GetVericalPoint(cands[c].m_ptEnd1, point.z);
        double e = std::fabs(GetDistPtToStart(v, surface, point) - ref);
        if (e < kEps) continue;
        if (m < 0.0 || e < m) m = e;
    }
    // Every far end lies across from the junction: no probe step, the first candidate.
    if (m < 0.0) return index[0];
    C3DDPoint q = surface.GetNextPoint(point, m / 2.0);
    double plane[4];
    surface.GetVerticalSurface(plane, q);
    INT_PTR best = -1;
    double bestZ = 0.0;
    for (INT_PTR c = 0; c < cands.GetSize(); ++c) {
        C3DDPoint x;
        if (!GetLineSurfaceInter(x, cands[c], plane)) continue;
        // The face is bounded by whichever ridge is lowest, so the smallest height on the probe
        // section decides. A candidate the section does not cut is left out.
        if (best < 0 || x.z < bestZ) {
            best = c;
            bestZ = x.z;
        }
    }
    return best < 0 ? -1 : index[best];
}

// Used when the current ridge has no further junction. It looks for a ridge with both ends at or
// beyond point and returns the one whose nearer end comes first, or -1.
int CCalc3DPath::GetNearNextInterLine(C3DDPoint& point, int other, C3DSurface& surface, Junctions&,
                                      Ridges& ridges) {
    double d0 = surface.GetDistToStartLine(point, other);
    int best = -1;
    double bestKey = 0.0;
    for (INT_PTR i = 0; i < ridges.GetSize(); ++i) {
        tagC3DIntersectPt& r = ridges[i];
        double da = surface.GetDistToStartLine(r.m_ptEnd0, r.m_nOtherID);
        double db = surface.GetDistToStartLine(r.m_ptEnd1, r.m_nOtherID);
        if (da < d0 || db < d0 || r.m_nOtherID == other) continue;
        // Both ends on one side of P's depth; an end within the tolerance of it lies on it.
        double z0 = r.m_ptEnd0.z - point.z, z1 = r.m_ptEnd1.z - point.z;
        // The ridge must reach the depth of point, because GetLinePath starts the new piece at
        // that depth. Height differences of -1 and 2 pass; 1 and 2 do not.
        if (std::fabs(z0) >= kEps && std::fabs(z1) >= kEps && z0 * z1 > 0.0) continue;
        double key = da < db ? da : db;
        if (best < 0 || key < bestKey) {
            best = int(i);
            bestKey = key;
        }
    }
    return best;
}

// Walks from the ridge shared with the previous surface to the one shared with the next and
// appends the pieces to path. At each step it either cuts the current ridge at the nearest
// junction and turns there, or, without a junction, keeps the rest of the ridge and jumps to one
// further on. A dead end returns with the pieces found so far; m_nFailure is set only for a walk
// that goes round.
void CCalc3DPath::GetLinePath(Ridges& path, Ridges& ridges, int u, C3DSurface& surface) {
    INT_PTR nr = ridges.GetSize();
    for (INT_PTR i = 0; i < nr; ++i) {
        tagC3DIntersectPt& r = ridges[i];
        // Ridges are shared by two surfaces and may be stored from the other side. Turning them
        // here lets the code below read m_nOtherID as the surface across the ridge.
        if (r.m_nSurfaceID != u && r.m_nOtherID == u) {
            r.m_nOtherID = r.m_nSurfaceID;
            r.m_nSurfaceID = u;
        }
    }
    int i = GetStartLineIndex(surface, ridges);
    if (i < 0) return;
    tagC3DIntersectPt cur = ridges[i];
    // The walk climbs the first ridge from its lower end.
    if (cur.m_ptEnd1.z < cur.m_ptEnd0.z) SwapEnds(cur);
    for (INT_PTR k = 0; k < nr; ++k)
        ridges[k].m_nVisited = 0;
    // Junctions are computed afresh at every step, so those already taken have to be remembered
    // outside them.
    Junctions used;
    used.SetSize(0, 256);
    Junctions junctions;

    // Every step either takes a junction not taken before or jumps to a ridge wholly ahead; a
    // walk that needs more steps than taken junctions plus ridges plus one goes round in circles.
    INT_PTR steps = 0;
    for (;;) {
        // With 5 ridges and no junction taken, six steps are allowed and the seventh fails; each
        // junction taken allows one more.
        if (++steps > used.GetSize() + nr + 1) {
            m_nFailure = 1;
            return;
        }
        tagC3DIntersectPt seg = cur;
        // Junctions are sought on the whole stored ridge, while seg holds only the part still to
        // be walked; GetNearNextPt then drops what lies behind its start.
        tagC3DIntersectPt a = ridges[i];
        junctions.RemoveAll();
        junctions.SetSize(0, 256);
        for (INT_PTR j = 0; j < nr; ++j) {
            if (j == i) continue;
            tagC3DIntersectPt b = ridges[j];
            GetAllLineLineInterPt(junctions, a, b, i, int(j));
        }
        for (INT_PTR k = 0; k < junctions.GetSize(); ++k) {
            tagC3DLineLineInterPt& jn = junctions[k];
            jn.m_nUsed = 0;
            for (INT_PTR t = 0; t < used.GetSize(); ++t) {
                const tagC3DLineLineInterPt& w = used[t];
                // The pair has to match in either order: the meeting of ridges 2 and 5 is recorded
                // as (2, 5) while walking ridge 2 and as (5, 2) while walking ridge 5.
                bool lines = (w.m_nLine1 == jn.m_nLine1 && w.m_nLine2 == jn.m_nLine2) ||
                             (w.m_nLine1 == jn.m_nLine2 && w.m_nLine2 == jn.m_nLine1);
                if (lines && w.m_pt == jn.m_pt) {
                    jn.m_nUsed = 1;
                    break;
                }
            }
        }
        int k = GetNearNextPt(surface, cur.m_ptEnd0, cur.m_nOtherID, junctions, i);
        ridges[i].m_nVisited = 1;
        if (k >= 0) {
            seg.m_ptEnd1 = junctions[k].m_pt;
            used.Add(junctions[k]);
            if (seg.m_ptEnd0 != seg.m_ptEnd1) path.Add(seg);
            i = GetNextInterLine(seg.m_ptEnd1, seg.m_nOtherID, surface, junctions, ridges);
            if (i < 0) return;
            cur = ridges[i];
            ridges[i].m_nVisited = 1;
            // On the closing ridge the walk runs to the lower end, whereas on other ridges it runs
            // to the end farther from the start line. The near end is replaced by the junction
            // afterwards, so only the far end has to be right here.
            if (cur.m_nOtherID == surface.m_nNextID) {
                if (cur.m_ptEnd1.z > cur.m_ptEnd0.z) cur.m_ptEnd1 = cur.m_ptEnd0;
            } else if (surface.GetDistToStartLine(cur.m_ptEnd0, cur.m_nOtherID) >
                       surface.GetDistToStartLine(cur.m_ptEnd1, cur.m_nOtherID)) {
                cur.m_ptEnd1 = cur.m_ptEnd0;
            }
            cur.m_ptEnd0 = seg.m_ptEnd1;
        } else {
            if (seg.m_ptEnd0 != seg.m_ptEnd1) path.Add(seg);
            i = GetNearNextInterLine(seg.m_ptEnd1, seg.m_nOtherID, surface, junctions, ridges);
            if (i < 0) return;
            cur = ridges[i];
            ridges[i].m_nVisited = 1;
            if (cur.m_ptEnd1.z < cur.m_ptEnd0.z) SwapEnds(cur);
            // Start the new piece at the depth where the previous one ended.
            double h = seg.m_ptEnd1.z;
            if (std::fabs(cur.m_ptEnd0.z - h) < kEps) {
            } else if (std::fabs(cur.m_ptEnd1.z - h) < kEps) {
                SwapEnds(cur);
            } else {
                // The new ridge is cut at height h and followed downwards. For a ridge from z = -3
                // to z = -1 and h = -2, the piece runs from -2 to -3.
                C3DDPoint x = cur.m_ptEnd1;
                double plane[4] = {0.0, 0.0, 1.0, -h};
                GetLineSurfaceInter(x, cur, plane);
                if (cur.m_ptEnd0.z < x.z) cur.m_ptEnd1 = cur.m_ptEnd0;
                cur.m_ptEnd0 = x;
            }
        }
        if (ThisLineIsEndLine(cur, surface)) {
            if (cur.m_ptEnd0 != cur.m_ptEnd1) path.Add(cur);
            return;
        }
    }
}

// Appends the points of one ridge piece from m_ptEnd0 to m_ptEnd1. Between two plates the ridge is
// straight and its ends suffice; any other is halved by height until the height steps fall below
// m_dPrecision.
void CCalc3DPath::AddPassLine(CArray<C3DDPoint, C3DDPoint>& out, tagC3DIntersectPt& piece) {
    INT_PTR n = m_arrSurface.GetSize();
    bool plates = piece.m_nSurfaceID >= 0 && piece.m_nSurfaceID < n && piece.m_nOtherID >= 0 &&
                  piece.m_nOtherID < n && m_arrSurface[piece.m_nSurfaceID].m_nType == 1 &&
                  m_arrSurface[piece.m_nOtherID].m_nType == 1;
    if (plates) {
        out.Add(piece.m_ptEnd0);
        out.Add(piece.m_ptEnd1);
        return;
    }
    CArray<C3DDPoint, C3DDPoint> result;
    result.SetSize(0, 1024);
    result.Add(piece.m_ptEnd0);
    CArray<C3DDPoint, C3DDPoint> stack;
    stack.SetSize(0, 1024);
    // The first entry is the right end of the interval being worked on, and last is its left end;
    // later entries wait further along. Inserting a midpoint at the front refines the nearer half
    // first, so points come out in order.
    stack.Add(piece.m_ptEnd1);
    C3DDPoint last = piece.m_ptEnd0;
    double tol = m_dPrecision;
    while (stack.GetSize() > 0) {
        C3DDPoint q = stack[0];
        C3DDPoint mid((last.x + q.x) / 2.0, (last.y + q.y) / 2.0, (last.z + q.z) / 2.0);
        C3DDPoint x;
        double plane[4] = {0.0, 0.0, 1.0, -mid.z};
        // Without a usable ridge point at the middle height, the interval is closed with a
        // straight step to its end, which also guarantees progress.
        bool failed = !GetLineSurfaceInter(x, piece, plane) || !(std::fabs(x.z - mid.z) <= kEps);
        // A midpoint that equals an end cannot split the interval further.
        if (!failed && (SameBits(mid, last) || SameBits(mid, q) || !Finite(x))) failed = true;
        if (failed) {
            result.Add(q);
            stack.RemoveAt(0);
            // With heights 0 to 8 and a tolerance of 3, the point at 4 is pushed first; then 2 and
            // 4 are added, then 6 and 8.
            last = q;
        } else if (std::fabs(last.z - q.z) < tol || std::fabs(x.z - last.z) < tol ||
                   std::fabs(x.z - q.z) < tol) {
            result.Add(x);
            result.Add(q);
            stack.RemoveAt(0);
            last = q;
        } else {
            stack.InsertAt(0, x);
        }
    }
    out.Append(result);
}

// Joins two points across the surface at the lower of their two heights: the higher one is moved
// down along the surface, and the original higher point is kept in the output. With a at -1 and b
// at -3 the run is made at -3. Both a and b may be changed for the caller.
void CCalc3DPath::AddCnntLine(CArray<C3DDPoint, C3DDPoint>& out, C3DSurface& surface, C3DDPoint& a,
                              C3DDPoint& b) {
    C3DDPoint b0 = b;
    bool movedB = false;
    if (std::fabs(a.z - b.z) > kEps) {
        if (a.z > b.z) {
            out.Add(a);
            a = surface.GetVericalPoint(a, b.z);
        } else {
            b = surface.GetVericalPoint(b, a.z);
            movedB = true;
        }
    }
    surface.GetPartBottomPts(out, a, b, m_dPrecision);
    if (movedB) out.Add(b0);
}

// Turns the pieces of one surface into four outputs: knife path points, the points of the surface
// record, pass lines and bottom figures. An empty path adds nothing, not even a record.
void CCalc3DPath::AddLastPath(Ridges& path, C3DSurface& surface,
                              CArray<tagSURFACEPARA, tagSURFACEPARA>& records,
                              CArray<C3DDPoint, C3DDPoint>& points) {
    INT_PTR np = path.GetSize();
    if (np == 0) return;
    // Spec words: top start/end lie on the outline (m_ptBottom*), bottom start/end at the far side.
    C3DDPoint corner[4];
    if (surface.m_nType == 1) {
        corner[0] = surface.m_ptBottomStart;
        corner[1] = surface.m_ptBottomEnd;
    } else {
        corner[0] = surface.m_ptApex;
        corner[1] = surface.m_ptApex;
    }
    corner[2] = surface.m_ptTopStart;
    corner[3] = surface.m_ptTopEnd;
    // points may already hold the points of other surfaces; base marks where this one begins and
    // is needed for the corners and the count.
    INT_PTR base = points.GetSize();
    int own = surface.m_nID;

    auto passLine = [&](const C3DDPoint& p, const C3DDPoint& q) {
        tagSINGLELINE line{};
        line.m_ptStart = p;
        line.m_ptEnd = q;
        line.m_nStatus = 0;
        m_arrPassLine.Add(line);
    };

    for (INT_PTR g = 0; g < np; ++g) {
        tagC3DIntersectPt piece = path[g];
        if (piece.m_nOtherID == surface.m_nPrevID) {
            // This check affects only the knife path; the surface record receives the ridge in
            // either case.
            if (IsNeedCnntStart(piece.m_ptEnd1, surface.m_ptBottomStart)) {
                m_arrPathPoint.Add(piece.m_ptEnd0);
                m_arrPathPoint.Add(piece.m_ptEnd1);
            }
            points.Add(piece.m_ptEnd0);
            points.Add(piece.m_ptEnd1);
        } else if (piece.m_nOtherID == surface.m_nNextID) {
            if (IsNeedCnntStart(piece.m_ptEnd0, surface.m_ptBottomEnd)) {
                m_arrPathPoint.Add(piece.m_ptEnd0);
                m_arrPathPoint.Add(piece.m_ptEnd1);
            }
            points.Add(piece.m_ptEnd0);
            points.Add(piece.m_ptEnd1);
        } else if (IsRealLine(piece)) {
            m_arrPathPoint.Add(piece.m_ptEnd0);
            m_arrPathPoint.Add(piece.m_ptEnd1);
            points.Add(piece.m_ptEnd0);
            points.Add(piece.m_ptEnd1);
            // Both faces at a ridge come through here, so only the one with the smaller number
            // writes the pass line. The ridge between 3 and 7 is written for surface 3 and left
            // out for surface 7.
            if (m_nSingleStatus && piece.m_nOtherID > own) passLine(piece.m_ptEnd0, piece.m_ptEnd1);
        } else {
            INT_PTR mark = m_arrPathPoint.GetSize();
            if (piece.m_ptEnd0 != piece.m_ptEnd1)
                AddPassLine(m_arrPathPoint, piece);
            else
                m_arrPathPoint.Add(piece.m_ptEnd0);
            // The sampled points are read back from the knife path starting at mark, so the record
            // and the pass lines use exactly the same points.
            for (INT_PTR k = mark; k < m_arrPathPoint.GetSize(); ++k)
                points.Add(m_arrPathPoint[k]);
            if (m_nSingleStatus && piece.m_nOtherID > own)
                for (INT_PTR k = mark + 1; k < m_arrPathPoint.GetSize(); ++k)
                    if (m_arrPathPoint[k - 1] != m_arrPathPoint[k])
                        passLine(m_arrPathPoint[k - 1], m_arrPathPoint[k]);
        }
        if (g + 1 < np) {
            tagC3DIntersectPt next = path[g + 1];
            if (piece.m_ptEnd1 != next.m_ptEnd0) {
                INT_PTR mark = m_arrPathPoint.GetSize();
                AddCnntLine(m_arrPathPoint, surface, piece.m_ptEnd1, next.m_ptEnd0);
                for (INT_PTR k = mark; k < m_arrPathPoint.GetSize(); ++k)
                    points.Add(m_arrPathPoint[k]);
                // AddCnntLine may have moved these local ends to a common height, so the test sees
                // the level of the connection and not the original ends. Where that level is the
                // bottom, the connection also becomes a figure: a line on a plate, an arc about
                // the apex otherwise.
                if (std::fabs(piece.m_ptEnd1.z - m_dBottomZ) < kEps &&
                    std::fabs(next.m_ptEnd0.z - m_dBottomZ) < kEps) {
                    CDPoint p0(piece.m_ptEnd1.x, piece.m_ptEnd1.y), p3(next.m_ptEnd0.x, next.m_ptEnd0.y);
                    if (surface.m_nType == 1) {
                        m_WorkFigureArray.Add(LineFigure(p0, p3));
                    } else {
                        CDPoint c(surface.m_ptApex.x, surface.m_ptApex.y);
                        m_WorkFigureArray.Add(ArcFigure(p0, c, c, p3, WORD(surface.m_nArcDir)));
                    }
                }
            }
        }
    }
    // The outline corners close the point run at both ends unless they are already there. This has
    // to happen before the count is taken, as the count includes them.
    if (points.GetSize() > base) {
        if (points[base] != corner[0]) points.InsertAt(base, corner[0]);
        if (points[points.GetSize() - 1] != corner[1]) points.Add(corner[1]);
    }
    tagSURFACEPARA rec{};
    rec.m_nType = surface.m_nType;
    for (int c = 0; c < 4; ++c)
        rec.m_ptCorner[c] = corner[c];
    rec.m_nPointCount = int32_t(points.GetSize() - base);
    records.Add(rec);
}

// Drops junctions on ridge line whose other ridge lies wholly before the junction as measured from
// the start line. For a junction at 5, a ridge with ends at 2 and 4 is dropped and one with ends
// at 2 and 6 is kept.
void CCalc3DPath::RemoveNoUseStartLineLineInterPt(Junctions& junctions, C3DSurface& surface, int line,
                                                  Ridges& ridges) {
    INT_PTR i = 0;
    while (i < junctions.GetSize()) {
        const tagC3DLineLineInterPt& j = junctions[i];
        int other = j.m_nLine1 == line ? j.m_nLine2 : j.m_nLine1;
        if ((j.m_nLine1 == line || j.m_nLine2 == line) && other >= 0 && other < ridges.GetSize()) {
            tagC3DIntersectPt& r = ridges[other];
            double da = surface.GetDistToStartLine(r.m_ptEnd0, r.m_nOtherID);
            double db = surface.GetDistToStartLine(r.m_ptEnd1, r.m_nOtherID);
            if (da < j.m_dDist - kEps && db < j.m_dDist - kEps) {
                // After a removal the next junction moves into this index, so i must not advance.
                junctions.RemoveAt(i);
                continue;
            }
        }
        ++i;
    }
}

// The mirror case: a junction goes when the other ridge lies wholly beyond it. For a junction at
// 5, ends at 6 and 8 remove it, while ends at 4 and 8 keep it.
void CCalc3DPath::RemoveNoUseEndLineLineInterPt(Junctions& junctions, C3DSurface& surface, int line,
                                                Ridges& ridges) {
    INT_PTR i = 0;
    while (i < junctions.GetSize()) {
        const tagC3DLineLineInterPt& j = junctions[i];
        int other = j.m_nLine1 == line ? j.m_nLine2 : j.m_nLine1;
        if ((j.m_nLine1 == line || j.m_nLine2 == line) && other >= 0 && other < ridges.GetSize()) {
            tagC3DIntersectPt& r = ridges[other];
            double da = surface.GetDistToStartLine(r.m_ptEnd0, r.m_nOtherID);
            double db = surface.GetDistToStartLine(r.m_ptEnd1, r.m_nOtherID);
            if (da > j.m_dDist + kEps && db > j.m_dDist + kEps) {
                junctions.RemoveAt(i);
                continue;
            }
        }
        ++i;
    }
}
