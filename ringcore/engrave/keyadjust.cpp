// Refinements of a V-bit key-point path: the depth-correct points along a figure between two
// key points (the nearest wall beside the chord, scanned band by band with the engraving ring
// set), excursions into corners, and the key-point chains along runs of figures.
//
// Cost: the figure form copies and indexes the whole ring set once per call, O(N log N) for N
// figures; the other operations are linear in the figures or points they walk.
#include "ringcore/engrave/keyadjust.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "geombase/constants.h"
#include "geombase/drect.h"
#include "geombase/intersect.h"
#include "geombase/lines.h"
#include "platform/ui/progress.h"
#include "platform/ui/wnd.h"
#include "ringcore/engrave/graveringarray.h"
#include "ringcore/model/ringarray.h"

using namespace keypoint;

namespace {

constexpr double kStraightTol = 0.04; // a corner nearer than this to the cone needs no excursion
constexpr double kSampleStep = 0.05;
// An excursion of more than 5 m in 0.05 steps is not a V-bit path; the samples stop growing.
constexpr int kMaxSamples = 100000;

int Wrap(int j, int n) {
    const int m = j % n;
    return m < 0 ? m + n : m;
}

bool ValidRing(const CRingArray& rings, int ring) {
    return ring >= 0 && ring < rings.GetRingNumbers() && rings.GetRingFigureNumber(ring) > 0;
}

// The frame of a chord: P0 at the origin, the chord along +y.
struct ChordFrame {
    CDPoint origin;
    double angle;
    double length;
    explicit ChordFrame(const tagFIGURE& f) : origin(f.P0) {
        const CDPoint d = CDPoint(f.P3) - origin;
        angle = GEOM_HALF_PI - d.GetAngle();
        length = d.GetLength();
    }
    CDPoint To(const CDPoint& p) const { return (p - origin).GetRotate(angle); }
    CDPoint From(const CDPoint& q) const { return q.GetRotate(-angle) + origin; }
};

// The smallest distance from p to the segments given as point pairs; -1 when there are none.
double WallDistance(const CArray<CDPoint, CDPoint>& walls, const CDPoint& p) {
    double best = -1;
    CDPoint foot;
    for (INT_PTR k = 0; k + 1 < walls.GetSize(); k += 2) {
        const double d = GetDistPtToDefineLine(p, walls[k], walls[k + 1], foot);
        if (best < 0 || d < best) best = d;
    }
    return best;
}

// Copies the rings; false when a figure has a coordinate that is not finite (the scan index
// cannot order such heights).
bool CopyRings(CRingArray& out, const CRingArray& rings) {
    CFigureArray figs;
    for (int r = 0; r < rings.GetRingNumbers(); ++r) {
        rings.GetRing(figs, r);
        for (int j = 0; j < figs.GetSizes(); ++j)
            for (int k = 0; k < 4; ++k) {
                const CDPoint p = figs[j].GetPoint(k);
                if (!std::isfinite(p.x) || !std::isfinite(p.y)) return false;
            }
        out.AddNewRing(figs);
    }
    return true;
}

// The point of the segment a-b (a below b) at height y; its x where the segment is flat.
CDPoint AtHeight(const CDPoint& a, const CDPoint& b, double y) {
    const double h = b.y - a.y;
    if (std::fabs(h) < 1e-12) return CDPoint(a.x, y);
    return CDPoint(a.x + (b.x - a.x) * (y - a.y) / h, y);
}

// The point where two neighbouring nearest-wall pieces meet: halfway in y, the x nearer to the
// chord.
C3DDPoint Joint(const CDPoint& end, const CDPoint& next) {
    const double y = (end.y + next.y) / 2;
    const double x = std::fabs(next.x) <= std::fabs(end.x) ? next.x : end.x;
    return C3DDPoint(x, y, 0);
}

tagKEYGRAVEPOINT MakeKey(const C3DDPoint& p, const CDPoint& edge, int ring, int figure, int kind) {
    tagKEYGRAVEPOINT k{};
    k.keyPoint = p;
    k.edgePoint = edge;
    k.ring = ring;
    k.figure = figure;
    k.kind = kind;
    return k;
}

} // namespace

void InsertKeyLinePoints(CWnd* wnd, CKeyGravePointArray& keys, int first, CRingArray& rings,
                         double maxDepth) {
    CArray<C3DDPoint, C3DDPoint> work;
    int lastSent = -1;
    for (INT_PTR i = std::max(first, 0); i < keys.GetSize() - 1; ++i) {
        tagKEYGRAVEPOINT k1 = keys[i], k2 = keys[i + 1];
        if (k1.kind != 1 || k2.kind != 1) continue;
        if (!IsKeyPairInOrder(k1.keyPoint, k2.keyPoint, k1.edgePoint, k2.edgePoint) ||
            !IsKeyPairUncrossed(k1.keyPoint, k2.keyPoint, k1.edgePoint, k2.edgePoint))
            continue;
        // A key naming a ring the set does not have gives nothing to walk.
        if (!ValidRing(rings, k1.ring)) continue;
        const int n = rings.GetRingFigureNumber(k1.ring);
        work.RemoveAll();
        work.SetSize(0, 8);
        int j = Wrap(k1.figure, n);
        // The walk ends at the second key's figure, and after one round of the ring at most.
        for (int steps = 0; steps < n; ++steps) {
            tagFIGURE fig = rings.GetFigure(k1.ring, j);
            j = (j + 1) % n;
            AdjustLinePoint(work, k1.keyPoint, k2.keyPoint, fig, rings, maxDepth);
            if (j == k2.figure) break;
        }
        if (wnd) {
            const INT_PTR total = keys.GetSize() - 1;
            const int percent = int((i - std::max(first, 0)) * 100 / total);
            if (percent != lastSent) {
                lastSent = percent;
                ReportProgress(wnd, 2, percent);
            }
        }
        for (INT_PTR w = work.GetSize() - 1; w >= 0; --w)
            keys.InsertAt(i + 1, MakeKey(work[w], CDPoint(0, 0), 0, 0, 2));
    }
}

int IsKeyPairInOrder(C3DDPoint& p1, C3DDPoint& p2, CDPoint e1, CDPoint e2) {
    if (std::fabs(p1.z + p2.z) > PlanDist(p1, p2)) return 0;
    CDPoint f1, f2;
    GetDistPtToInfineLine(Plan(p1), e1, e2, f1);
    GetDistPtToInfineLine(Plan(p2), e1, e2, f2);
    if (std::fabs(e1.y - e2.y) < std::fabs(e1.x - e2.x)) return (f2.x - f1.x) * (e2.x - e1.x) < -kEps ? 0 : 1;
    return (f2.y - f1.y) * (e2.y - e1.y) < -kEps ? 0 : 1;
}

int IsKeyPairUncrossed(C3DDPoint& p1, C3DDPoint& p2, CDPoint e1, CDPoint e2) {
    if (PlanDist(p1, p2) < kEps) return 1;
    CIntersectArray hits;
    CDPoint a = Plan(p1), b = Plan(p2);
    const int n = GetPointsofLineLineIntersect(hits, e1, a, e2, b);
    if (n == 1 && hits.GetSize() == 1 && (hits[0].flags & 3) == 3) return 0;
    return 1;
}

C3DDPoint PointsAdjustByNormal(CKeyGravePointArray& keys, C3DDPoint& key, CRingArray& rings, int ring,
                               CDPoint edge, int fromFigure, int toFigure) {
    CArray<CDPoint, CDPoint> outline;
    outline.SetSize(0, 8);
    if (ValidRing(rings, ring)) {
        const int n = rings.GetRingFigureNumber(ring);
        int j = Wrap(fromFigure, n);
        for (int steps = 0; steps < n; ++steps) {
            outline.Add(CDPoint(rings.GetFigure(ring, j).P0));
            j = (j + 1) % n;
            if (j == toFigure) break;
        }
    }
    const int count = int(outline.GetSize());
    std::vector<double> dev(static_cast<size_t>(count));
    for (int k = 0; k < count; ++k)
        dev[size_t(k)] = std::fabs(PlanDist(key, outline[k]) - key.z);

    CArray<C3DDPoint, C3DDPoint> excursions;
    excursions.SetSize(0, 32);
    // Every excursion brings its far point within the tolerance, so count rounds suffice.
    for (int round = 0; round < count; ++round) {
        int far = -1;
        double worst = 0;
        for (int k = 1; k < count; ++k)
            if (dev[size_t(k)] > worst) {
                worst = dev[size_t(k)];
                far = k;
            }
        if (far < 0 || worst < kStraightTol) break;
        AdjustLinePoint(excursions, key, outline[far], outline, count, dev.data(), kStraightTol);
    }

    keys.Add(MakeKey(key, edge, ring, toFigure, 1));
    for (INT_PTR k = 0; k < excursions.GetSize(); ++k)
        keys.Add(MakeKey(excursions[k], edge, ring, toFigure, 3));
    keys.Add(MakeKey(key, edge, ring, toFigure, 1));
    return key;
}

void AdjustLinePoint(CArray<C3DDPoint, C3DDPoint>& out, C3DDPoint& key, CDPoint far,
                     CArray<CDPoint, CDPoint>& outline, int count, double* deviations, double tolerance) {
    count = std::min<int>(count, int(outline.GetSize()));
    const double dist = PlanDist(key, far);
    // The sample count is the distance in whole 0.05 steps; the small allowance keeps a
    // distance such as 0.3, which a double holds just below, at its six steps.
    const double steps = dist / kSampleStep + 1e-9;
    const int m = steps >= kMaxSamples ? kMaxSamples : std::max(1, int(steps));

    auto depthAt = [&](const CDPoint& s) {
        double d = -1;
        CDPoint foot;
        if (count == 1) d = std::hypot(s.x - outline[0].x, s.y - outline[0].y);
        for (int k = 0; k + 1 < count; ++k) {
            const double e = GetDistPtToDefineLine(s, outline[k], outline[k + 1], foot);
            if (d < 0 || e < d) d = e;
        }
        return d < 0 ? key.z : std::min(d, key.z);
    };

    std::vector<C3DDPoint> kept;
    for (int i = 0; i < m; ++i) {
        const double t = double(i + 1) / m;
        const CDPoint s(key.x + (far.x - key.x) * t, key.y + (far.y - key.y) * t);
        const C3DDPoint sample(s.x, s.y, depthAt(s));
        kept.push_back(sample);
        // The last sample is the far point itself at depth 0, so some sample always ends it.
        if (std::fabs(PlanDist(sample, far) - sample.z) < tolerance) break;
    }
    for (int k = 0; k < count; ++k)
        for (const C3DDPoint& s : kept) {
            const double d = std::fabs(PlanDist(s, outline[k]) - s.z);
            if (d < deviations[k]) deviations[k] = d;
        }
    for (const C3DDPoint& s : kept)
        out.Add(s);
    for (size_t k = kept.size() - 1; k-- > 0;)
        out.Add(kept[k]);
    out.Add(key);
}

C3DDPoint PointsAdjustByTagent(CArray<C3DDPoint, C3DDPoint>& path, C3DDPoint&, CRingArray& rings, int ring,
                               int fromFigure, int toFigure, double* depths, int figureCount,
                               double maxDepth) {
    const int n = figureCount;
    if (n <= 0 || !ValidRing(rings, ring) || n > rings.GetRingFigureNumber(ring)) return C3DDPoint();
    int i0 = Wrap(fromFigure, n), i1 = (i0 + 1) % n, i2 = (i1 + 1) % n;
    tagFIGURE f0 = rings.GetFigure(ring, i0), f1 = rings.GetFigure(ring, i1), f2 = rings.GetFigure(ring, i2);
    C3DDPoint pts[3];

    double d = std::min(std::fabs(depths[i0]), std::fabs(depths[i1]));
    int k = GetCurrKeyPoint(pts, f0, f1, d);
    for (int t = 0; t < k; ++t) {
        AdjustStartPoint(pts[t], CDPoint(f1.P0), rings, d, k == 1 ? 0 : 1);
        if (t == 0 && IsConnectStartPoint(pts[t], f0, f1)) path.Add(C3DDPoint(f1.P0.x, f1.P0.y, 0));
        path.Add(pts[t]);
    }
    C3DDPoint carried = pts[k - 1];

    // The walk ends at the to-figure, and after one round of the ring at most.
    for (int steps = 0; i1 != toFigure && steps < n; ++steps) {
        d = std::min(std::fabs(depths[i1]), std::fabs(depths[i2]));
        k = GetCurrKeyPoint(pts, f1, f2, d);
        const CDPoint joint = f2.P0;
        AdjustStartPoint(pts[0], joint, rings, d, k != 1 ? 1 : 0);
        const int connect = IsConnectStartPoint(pts[0], f1, f2);
        path.Add(carried);
        AdjustLinePoint(path, carried, pts[0], f1, rings, maxDepth);
        path.Add(pts[0]);
        if (connect) path.Add(C3DDPoint(joint.x, joint.y, 0));
        path.Add(pts[0]);
        for (int t = 1; t < k; ++t) {
            AdjustStartPoint(pts[t], joint, rings, d, 1);
            path.Add(pts[t]);
        }
        carried = pts[k - 1];
        i0 = i1;
        i1 = i2;
        i2 = (i2 + 1) % n;
        f0 = f1;
        f1 = f2;
        f2 = rings.GetFigure(ring, i2);
    }
    return path.GetSize() > 0 ? path[0] : C3DDPoint();
}

void AdjustLinePoint(CArray<C3DDPoint, C3DDPoint>& path, C3DDPoint p1, C3DDPoint p2, tagFIGURE& figure,
                     CRingArray& rings, double maxDepth) {
    const double zmax = std::max(p1.z, p2.z);
    if (PlanDist(p1, p2) < kEps) return;

    // 1. The stretch of the chord that p1 and p2 span, in the chord's frame.
    const ChordFrame frame(figure);
    const CDPoint q1 = frame.To(Plan(p1)), q2 = frame.To(Plan(p2));
    const double len = frame.length;
    double lo, hi;
    if (len > 0) {
        lo = std::max(q1.y, 0.0);
        hi = std::min(q2.y, len);
    } else {
        lo = std::max(q2.y, len);
        hi = std::min(q1.y, 0.0);
    }
    if (!(lo + kEps <= hi)) return;

    // 2. The nearest outline pieces beside the chord, band by band.
    CRingArray turned;
    if (!CopyRings(turned, rings)) return;
    turned.MoveGraph(-frame.origin.x, -frame.origin.y, 0);
    turned.Rotate(frame.angle);
    CGraveRingArray scan;
    scan.SetGraveStyle(0);
    scan.SetMinMax(lo, hi);
    scan.Add(turned);
    const CDPoint mid((q1.x + q2.x) / 2, (q1.y + q2.y) / 2);
    const int side = mid.x > 0 ? 1 : 0;
    CArray<CDPoint, CDPoint> lines;
    scan.GetFirstLines(lines, lo, hi, side);
    if (lines.GetSize() < 2) return;

    // 3. The walls: the chords on that side near the band, the figure's own line left out.
    double w = maxDepth;
    for (INT_PTR k = 0; k < lines.GetSize(); ++k)
        w = std::max(w, std::fabs(lines[k].x));
    const CDRect wallBox = side ? CDRect(0, lo - w, w, hi + w) : CDRect(-w, lo - w, 0, hi + w);
    CArray<CDPoint, CDPoint> walls;
    for (int r = 0; r < turned.GetRingNumbers(); ++r)
        for (int j = 0; j < turned.GetRingFigureNumber(r); ++j) {
            const tagFIGURE f = turned.GetFigure(r, j);
            const CDPoint a = f.P0, b = f.P3;
            if (std::fabs(a.x) < kEps && std::fabs(b.x) < kEps) continue;
            CDRect box(a, b);
            box.NormalizeRect();
            CDRect common;
            if (!common.IntersectRect(box, wallBox)) continue;
            walls.Add(a);
            walls.Add(b);
        }

    // 4. Candidates per piece: its ends and the heights where the depth runs into the band's
    //    limits, each pulled to the middle between chord and wall.
    const INT_PTR pairs = lines.GetSize() / 2 * 2;
    double depth = p1.z;
    std::vector<C3DDPoint> result;
    CArray<C3DDPoint, C3DDPoint> cand;
    for (INT_PTR g = 0; g + 1 < pairs; g += 2) {
        const CDPoint q = lines[g], r = lines[g + 1];
        const double h = std::fabs(q.y - r.y);
        auto lowAt = [&](double t) {
            const CDPoint p = AtHeight(q, r, q.y + t);
            return C3DDPoint(p.x, p.y, 0);
        };
        auto highAt = [&](double t) {
            const CDPoint p = AtHeight(q, r, r.y - t);
            return C3DDPoint(p.x, p.y, 0);
        };
        const C3DDPoint middle((q.x + r.x) / 2, (q.y + r.y) / 2, 0);
        cand.RemoveAll();
        cand.Add(g > 0 ? Joint(lines[g - 1], q) : C3DDPoint(q.x, q.y, 0));
        if (2 * depth < h) cand.Add(lowAt(depth));
        if (2 * (zmax - depth) < h && depth + kEps < zmax) cand.Add(lowAt(zmax - depth));
        if (2 * (maxDepth - depth) < h && depth + kEps < maxDepth) cand.Add(lowAt(maxDepth - depth));
        cand.Add(2 * maxDepth < h ? lowAt(maxDepth) : middle);

        const bool hasNext = g + 3 < pairs;
        C3DDPoint joint;
        if (hasNext) {
            joint = Joint(r, lines[g + 2]);
            depth = AdjustPointDepth(walls, joint, maxDepth, side, nullptr).z;
        } else {
            depth = p2.z;
        }
        if (2 * (zmax - depth) < h && depth + kEps < zmax) cand.Add(highAt(zmax - depth));
        if (2 * (maxDepth - depth) < h && depth + kEps < maxDepth) cand.Add(highAt(maxDepth - depth));
        if (2 * depth < h) cand.Add(highAt(depth));
        cand.Add(2 * maxDepth < h ? highAt(maxDepth) : middle);
        if (hasNext) cand.Add(joint);

        SortPointsByY(cand, 1);
        for (INT_PTR c = 0; c < cand.GetSize(); ++c) {
            int accepted = 0;
            const C3DDPoint p = AdjustPointDepth(walls, cand[c], maxDepth, side, &accepted);
            if (accepted) result.push_back(p);
            depth = p.z;
        }
    }

    // 5. Along the chord, back in the drawing, with collinear points thinned out.
    for (size_t a = 0; a < result.size(); ++a)
        for (size_t b = a + 1; b < result.size(); ++b)
            if (std::fabs(result[a].y) > std::fabs(result[b].y)) std::swap(result[a], result[b]);
    for (C3DDPoint& p : result) {
        const CDPoint back = frame.From(CDPoint(p.x, p.y));
        p.x = back.x;
        p.y = back.y;
    }
    C3DDPoint o = p1;
    for (size_t g = 0; g + 1 < result.size();) {
        if (IsPointOnLine3D(o, result[g + 1], result[g])) {
            result.erase(result.begin() + std::ptrdiff_t(g));
        } else {
            o = result[g];
            ++g;
        }
    }
    if (!result.empty() && IsPointOnLine3D(o, p2, result.back())) result.pop_back();
    for (const C3DDPoint& p : result)
        path.Add(p);
}

void AdjustLinePoint(CArray<C3DDPoint, C3DDPoint>& path, C3DDPoint p1, C3DDPoint p2, CDPoint& through,
                     CRingArray& rings, double maxDepth) {
    const CDPoint d(p1.x - p2.x, p1.y - p2.y);
    tagFIGURE line = LineFigure(through + d, through - d);
    path.Add(p1);
    AdjustLinePoint(path, p1, p2, line, rings, maxDepth);
    path.Add(p2);
}

C3DDPoint AdjustPointDepth(CArray<CDPoint, CDPoint>& walls, C3DDPoint candidate, double maxDepth, int side,
                           int* accepted) {
    double x = candidate.x / 2;
    if (std::fabs(x) > maxDepth) x = maxDepth;
    x = side ? std::fabs(x) : -std::fabs(x);
    const C3DDPoint first(x, candidate.y, std::fabs(x));
    auto clears = [&](double xi) {
        const double d = WallDistance(walls, CDPoint(xi, candidate.y));
        return d < 0 || std::fabs(xi) - kEps < d;
    };
    int ok = 0;
    C3DDPoint out = first;
    if (clears(x)) {
        ok = 1;
    } else {
        for (int i = 0; i < 50; ++i) {
            const double xi = x * (50 - i) / 50;
            if (clears(xi)) {
                out = C3DDPoint(xi, candidate.y, std::fabs(xi));
                ok = 1;
                break;
            }
        }
    }
    if (accepted) *accepted = ok;
    return out;
}

void SortPointsByY(CArray<C3DDPoint, C3DDPoint>& points, int ascending) {
    for (INT_PTR q = 0; q < points.GetSize(); ++q)
        for (INT_PTR r = q + 1; r < points.GetSize();) {
            if (std::fabs(points[q].y - points[r].y) < kEps) {
                points.RemoveAt(r);
                continue;
            }
            if (ascending ? points[q].y > points[r].y : points[q].y < points[r].y) {
                const C3DDPoint t = points[q];
                points[q] = points[r];
                points[r] = t;
            }
            ++r;
        }
}

int IsPointOnLine3D(C3DDPoint a, C3DDPoint b, C3DDPoint p) {
    CDPoint foot;
    if (!(GetDistPtToDefineLine(Plan(p), Plan(a), Plan(b), foot) <= kEps)) return 0;
    const double ab = PlanDist(a, b);
    if (ab < kEps) return 1;
    const double z = a.z + (b.z - a.z) * PlanDist(p, a) / ab;
    return std::fabs(z - p.z) < kEps ? 1 : 0;
}

int IsThereLineBetween(CRingArray& rings, CDPoint& a, CDPoint& b) {
    const CDRect span(a, b);
    CIntersectArray hits;
    for (int r = 0; r < rings.GetRingNumbers(); ++r)
        for (int j = 0; j < rings.GetRingFigureNumber(r); ++j) {
            const tagFIGURE f = rings.GetFigure(r, j);
            CDPoint p0 = f.P0, p3 = f.P3;
            if (p0 == a || p3 == a) continue;
            CDRect box(p0, p3);
            box.InflateRect(0.01, 0.01);
            box.NormalizeRect();
            CDRect common;
            if (!common.IntersectRect(box, span)) continue;
            if (GetPointsofLineLineIntersect(hits, a, b, p0, p3) <= 0 || hits.GetSize() == 0) continue;
            if (!(hits[0].point == b) && (hits[0].flags & 3) == 3) return 1;
        }
    return 0;
}

void Insert3DPoint(C3DDPoint* points, double* keys, C3DDPoint& p, double key, int& count) {
    if (count <= 0) {
        points[0] = p;
        keys[0] = key;
        count = 1;
        return;
    }
    auto merge = [&](int i) {
        if (i < 0 || i >= count || !(std::fabs(keys[i] - key) < kEps)) return false;
        if (p.z < points[i].z) points[i] = p;
        return true;
    };
    if (merge(0)) return;
    int at;
    if (key < keys[0]) {
        at = 0;
    } else {
        if (merge(count - 1)) return;
        int lo = 0, hi = count - 1;
        while (hi - lo > 1) {
            const int mid = (lo + hi) / 2;
            if (key <= keys[mid])
                hi = mid;
            else
                lo = mid;
        }
        if (merge(hi - 1) || merge(hi) || merge(hi + 1)) return;
        at = key > keys[count - 1] ? count : hi;
    }
    for (int i = count; i > at; --i) {
        points[i] = points[i - 1];
        keys[i] = keys[i - 1];
    }
    points[at] = p;
    keys[at] = key;
    ++count;
}
