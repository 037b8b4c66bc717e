// Surface splitting: the lines of one cut ordered along the surface's cross-section and paired,
// and the surface cut along them into parts, band by band from the outline downwards.
//
// The record's heights map to depths as in surface3d.h: a surface's edge (depth 0, the part's
// top) is m_ptBottomStart/m_ptBottomEnd and its far corners (the part's bottom) are
// m_ptTopStart/m_ptTopEnd. A line's first point is m_ptEnd0, its second m_ptEnd1.
#include <cmath>
#include <utility>
#include <vector>

#include "ringcore/carve3d/calc3dpath.h"

namespace {

const double kEps = 1e-5;

using Lines = CArray<tagC3DIntersectPt, tagC3DIntersectPt>;
using Surfaces = CArray<C3DSurface, C3DSurface>;

void SwapEnds(tagC3DIntersectPt& line) {
    std::swap(line.m_ptEnd0, line.m_ptEnd1);
}

void SwapLines(Lines& lines, INT_PTR i, INT_PTR j) {
    tagC3DIntersectPt t = lines[i];
    lines[i] = lines[j];
    lines[j] = t;
}

// The surface across the line from the part.
int OtherOf(const tagC3DIntersectPt& line, const C3DSurface& part) {
    return line.m_nSurfaceID == part.m_nID ? line.m_nOtherID : line.m_nSurfaceID;
}

// The shallower end first.
void Orient(tagC3DIntersectPt& line) {
    if (line.m_ptEnd0.z > line.m_ptEnd1.z) SwapEnds(line);
}

// Walks of the splitting end well before this on any drawing; a run that reaches it stops.
const int kMaxCuts = 100000;

} // namespace

// Expects Orient to have run, so that m_ptEnd0 is the shallow end and lines[0] gives the depth of
// the next cut. Lines of equal depth may change order: depths 2, 2, 1 become 1 followed by the two
// 2s reversed.
void CCalc3DPath::SortInterPtByHeight(Lines& lines) {
    INT_PTR n = lines.GetSize();
    for (INT_PTR i = 0; i < n; ++i)
        for (INT_PTR j = i + 1; j < n; ++j)
            if (lines[i].m_ptEnd0.z > lines[j].m_ptEnd0.z) SwapLines(lines, i, j);
}

// Returns 1 for a line that begins on the start side of the cross-section, 3 for the end side and
// 2 in between. A closed level line (m_nCurve 0) may come back with its ends swapped, the one
// nearer the start side first.
int CCalc3DPath::GetInterPtPosition(tagC3DIntersectPt& line, C3DSurface& surface) {
    double z = line.m_ptEnd0.z;
    C3DDPoint a = GetStartPt(surface, z), b = GetEndPt(surface, z);
    if (a != b) {
        if (line.m_nCurve == 0 && (line.m_ptEnd0 - a).GetLength() > (line.m_ptEnd1 - a).GetLength())
            SwapEnds(line);
        C3DDPoint p = line.m_ptEnd0;
        return p == a ? 1 : (p == b ? 3 : 2);
    }
    // A cross-section of one point: the second point decides.
    z = line.m_ptEnd1.z;
    a = GetStartPt(surface, z);
    b = GetEndPt(surface, z);
    C3DDPoint p = line.m_ptEnd1;
    return p == a ? 1 : (p == b ? 3 : 2);
}

// Returns 0 for a closed level line: both surfaces are in m_arrSurface and not of type 2, the ends
// share one depth, and each end touches a section end or another line's end. Every other case, a
// bad index included, returns 1.
int CCalc3DPath::GetInterPtStatus(int index, Lines& lines, C3DDPoint& start, C3DDPoint& end) {
    if (index < 0 || index >= lines.GetSize()) return 1;
    const tagC3DIntersectPt& line = lines[index];
    INT_PTR ns = m_arrSurface.GetSize();
    for (int id : {line.m_nSurfaceID, line.m_nOtherID})
        if (id < 0 || id >= ns || m_arrSurface[id].m_nType == 2) return 1;
    if (!(std::fabs(line.m_ptEnd0.z - line.m_ptEnd1.z) <= kEps)) return 1;
    auto joined = [&](const C3DDPoint& p) {
        if (p == start || p == end) return true;
        for (INT_PTR j = 0; j < lines.GetSize(); ++j)
            if (j != index && (p == lines[j].m_ptEnd0 || p == lines[j].m_ptEnd1)) return true;
        return false;
    };
    return joined(line.m_ptEnd0) && joined(line.m_ptEnd1) ? 0 : 1;
}

// Orders the lines of one cut from the start side to the end side. Distance comes first, the codes
// settle lines at one place, and SortSamePoint then orders lines leaving one point by their
// direction. All lines must begin at the depth of lines[0]; RemoveNoUseInterPt relies on the
// resulting order and codes.
void CCalc3DPath::SortInterPt(C3DSurface& surface, Lines& lines) {
    INT_PTR n = lines.GetSize();
    if (n == 0) return;
    double z0 = lines[0].m_ptEnd0.z;
    C3DDPoint a = GetStartPt(surface, z0), b = GetEndPt(surface, z0);
    std::vector<int> status(static_cast<size_t>(n));
    for (INT_PTR i = 0; i < n; ++i)
        status[size_t(i)] = GetInterPtStatus(int(i), lines, a, b);
    // m_nCurve changes its meaning here: GetIntersectLine stores 0 for a line of two plates, and
    // from now on 0 means a closed level line.
    for (INT_PTR i = 0; i < n; ++i)
        lines[i].m_nCurve = status[size_t(i)];
    for (INT_PTR i = 0; i < n; ++i) {
        lines[i].m_nFirstMark = GetInterPtPosition(lines[i], surface);
        if (lines[i].m_nFirstMark == 1) a = lines[i].m_ptEnd0;
    }
    std::vector<double> key(static_cast<size_t>(n));
    for (INT_PTR i = 0; i < n; ++i) {
        tagC3DIntersectPt& line = lines[i];
        key[size_t(i)] = GetDistPtToStart(line.m_ptEnd0, surface, a);
        if (line.m_nCurve != 0) continue;
        double k2 = GetDistPtToStart(line.m_ptEnd1, surface, a);
        // A closed level line must point away from the start. If its second end is nearer it is
        // turned, and it takes code 1 when that end lies on the start side itself.
        if (k2 < key[size_t(i)]) {
            if (k2 < kEps) line.m_nFirstMark = 1;
            key[size_t(i)] = k2;
            SwapEnds(line);
        }
    }
    for (INT_PTR i = 0; i < n; ++i)
        for (INT_PTR j = i + 1; j < n; ++j) {
            // Keys 4, 0, 4 with codes 3, 1, 2 first become keys 0, 4, 4 with codes 1, 3, 2; the
            // two at 4 are then put in code order, giving 1, 2, 3.
            if (std::fabs(key[size_t(j)] - key[size_t(i)]) < kEps) {
                // At one place the codes decide; the keys stay.
                if (lines[j].m_nFirstMark < lines[i].m_nFirstMark) SwapLines(lines, i, j);
            } else if (key[size_t(j)] < key[size_t(i)]) {
                SwapLines(lines, i, j);
                std::swap(key[size_t(i)], key[size_t(j)]);
            }
        }
    for (INT_PTR i0 = 0; i0 < n;) {
        INT_PTR i1 = i0;
        while (i1 + 1 < n && lines[i1 + 1].m_ptEnd0 == lines[i0].m_ptEnd0 &&
               lines[i1 + 1].m_nFirstMark == lines[i0].m_nFirstMark)
            ++i1;
        // A single line with code 2 goes through as well, because only SortSamePoint turns 2 into
        // 4 or 5, and the later pairing has no use for a 2.
        if (i1 > i0 || lines[i0].m_nFirstMark == 2) SortSamePoint(lines, surface, int(i0), int(i1));
        i0 = i1 + 1;
    }
}

// Orders a run of lines leaving one point by the depth at which each crosses a vertical surface
// set a little to either side. On the way, code 2 becomes 4 for a line leaning to the start side
// and 5 for one leaning to the end side. Distances count from lines[0], so the list must already
// be sorted by distance.
void CCalc3DPath::SortSamePoint(Lines& lines, C3DSurface& surface, int first, int last) {
    INT_PTR n = lines.GetSize();
    if (n == 0 || first < 0 || last >= n || first > last) return;
    C3DDPoint r = lines[0].m_ptEnd0;
    double z0 = r.z;
    C3DDPoint m = lines[first].m_ptEnd0;
    double base = GetDistPtToStart(m, surface, r);
    bool found = false;
    double smallest = 0.0;
    for (int k = first; k <= last; ++k) {
        C3DDPoint carried = surface.GetVericalPoint(lines[k].m_ptEnd1, z0);
        double offset = std::fabs(GetDistPtToStart(carried, surface, r) - base);
        if (!(offset >= kEps)) continue;
        if (!found || offset < smallest) smallest = offset;
        found = true;
    }
    // Every line rises straight from the point: nothing tells them apart, the run stays.
    if (!found) return;
    // Half the smallest sideways shift keeps the test surfaces nearer than the far end of every
    // slanting line: shifts of 0.8 and 0.2 give h = 0.1, so both lines reach past it.
    double h = smallest / 2.0;
    C3DDPoint qMinus = surface.GetPrevPoint(m, h), qPlus = surface.GetNextPoint(m, h);
    double planeMinus[4] = {0, 0, 0, 0}, planePlus[4] = {0, 0, 0, 0};
    int code = lines[first].m_nFirstMark;
    // At the start side nothing lies before the point and at the end side nothing after it, so
    // only the inner test surface is built there.
    bool hasPlus = code != 3, hasMinus = code != 1;
    if (hasPlus) surface.GetVerticalSurface(planePlus, qPlus);
    if (hasMinus) surface.GetVerticalSurface(planeMinus, qMinus);
    double bottom = surface.m_ptTopStart.z;
    std::vector<double> key(size_t(last - first + 1));
    for (int k = first; k <= last; ++k) {
        tagC3DIntersectPt& line = lines[k];
        C3DDPoint x;
        double& kk = key[size_t(k - first)];
        int c = line.m_nFirstMark;
        if (c == 1) {
            kk = hasPlus && GetLineSurfaceInter(x, line, planePlus) ? x.z : bottom;
        } else if (c == 3) {
            kk = hasMinus && GetLineSurfaceInter(x, line, planeMinus) ? x.z : bottom;
        } else if (hasPlus && GetLineSurfaceInter(x, line, planePlus)) {
            kk = x.z;
            line.m_nFirstMark = 5;
        } else if (hasMinus && GetLineSurfaceInter(x, line, planeMinus)) {
            kk = x.z;
            line.m_nFirstMark = 4;
        } else {
            kk = bottom;
            line.m_nFirstMark = 4;
        }
    }
    // Towards the start side (4) shallowest crossing first, then towards the end side (5)
    // deepest first; on the start side (1) deepest first, on the end side (3) shallowest first.
    auto exchange = [](int ci, int cj, double ki, double kj) {
        // The result is one sweep round the point from the start side, through straight down, to
        // the end side. Code 4 crossing at depths 5 and 2 and code 5 at 1 and 6 end up as 4 at 2,
        // 4 at 5, 5 at 6, 5 at 1. A run enters with a single code, so only 4 and 5 mix.
        switch (ci) {
        case 4:
            return cj == 4 ? ki > kj : cj == 1;
        case 5:
            return cj == 5 ? ki < kj : (cj == 4 || cj == 1);
        case 1:
            return cj == 1 && ki < kj;
        case 3:
            return cj == 3 ? ki > kj : true;
        default:
            return false;
        }
    };
    for (int i = first; i <= last; ++i)
        for (int j = i + 1; j <= last; ++j) {
            double& ki = key[size_t(i - first)];
            double& kj = key[size_t(j - first)];
            if (exchange(lines[i].m_nFirstMark, lines[j].m_nFirstMark, ki, kj)) {
                SwapLines(lines, i, j);
                std::swap(ki, kj);
            }
        }
}

// Thins the sorted list until it reads start, end, start, end, so that SplitOneSurface can take it
// two at a time. The order from SortInterPt must be intact, and the pairing comes last because the
// earlier steps change which lines are neighbours.
void CCalc3DPath::RemoveNoUseInterPt(C3DSurface& surface, Lines& lines) {
    // Lines on the start side are sorted deepest crossing first, so the last of them leans
    // furthest into the surface and bounds the part. The next loop keeps the first line of the end
    // side for the same reason.
    while (lines.GetSize() >= 2 && lines[0].m_nFirstMark == 1 && lines[1].m_nFirstMark == 1)
        lines.RemoveAt(0);
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
        if (lines[i].m_nFirstMark == 3) {
            lines.SetSize(i + 1);
            break;
        }
    // Of the lines starting at one point only the first and the last stay.
    for (INT_PTR i = 0; i < lines.GetSize();) {
        INT_PTR j = i;
        while (j + 1 < lines.GetSize() && lines[j + 1].m_ptEnd0 == lines[i].m_ptEnd0)
            ++j;
        if (j == i) {
            ++i;
            continue;
        }
        // A run with codes 4, 4, 5, 5 keeps the first 4 and the last 5: the 4 closes the part
        // before the point and the 5 opens the part after it.
        if (j > i + 1) lines.RemoveAt(i + 1, j - i - 1);
        i += 2;
    }
    // A closed level line takes the lines that start along it; at its far end it takes those
    // leaving towards the start side or lying on the end side, and stops at any other.
    for (INT_PTR i = 0; i < lines.GetSize();) {
        if (lines[i].m_nCurve != 0) {
            ++i;
            continue;
        }
        C3DDPoint from = lines[i].m_ptEnd0, to = lines[i].m_ptEnd1;
        double len = GetDistPtToStart(to, surface, from);
        // The level line itself goes, then what it covers: with len 3, a line starting at distance
        // 1 is removed, one at 3 with code 4 as well, and one at 3 with code 5 stays and ends the
        // scan.
        lines.RemoveAt(i);
        for (INT_PTR k = i; k < lines.GetSize();) {
            double d = GetDistPtToStart(lines[k].m_ptEnd0, surface, from);
            if (d < len - kEps) {
                lines.RemoveAt(k);
            } else if (std::fabs(d - len) < kEps) {
                int c = lines[k].m_nFirstMark;
                if (c != 4 && c != 3) break;
                lines.RemoveAt(k);
            } else {
                ++k; // beyond the far end: it stays and the scan goes on
            }
        }
    }
    // Pairs: a start (1 or 5) and an end (3 or 4); an unpaired last start is left to the caller.
    for (INT_PTR i = 0; i < lines.GetSize();) {
        int c = lines[i].m_nFirstMark;
        if (c != 1 && c != 5) {
            lines.RemoveAt(i);
            continue;
        }
        if (i + 1 >= lines.GetSize()) break;
        int d = lines[i + 1].m_nFirstMark;
        // A start followed by another start gives way to the later one: codes 4, 5, 5, 3 shrink to
        // the single pair 5, 3.
        if (d != 3 && d != 4) {
            lines.RemoveAt(i);
            continue;
        }
        i += 2;
    }
}

int CCalc3DPath::GetTwoLineMinIntersect(C3DDPoint& result, tagC3DIntersectPt& a, tagC3DIntersectPt& b,
                                        C3DSurface& surface) {
    CArray<C3DDPoint, C3DDPoint> points;
    points.SetSize(0, 8);
    GetTwoLineAllIntersect(points, a, b, surface);
    if (points.GetSize() == 0) return 0;
    INT_PTR best = 0;
    for (INT_PTR i = 1; i < points.GetSize(); ++i)
        if (points[i].z < points[best].z) best = i;
    result = points[best];
    return 1;
}

// Cuts the band from z1 to z2 off the top of surface and shortens surface to the rest. A surface
// from 0 to 10 cut at 4 returns the band 0 to 4, keeps 4 to 10 itself, and gives its two sides
// from 4 to 10 as lines. Those lines carry the neighbours' ids so that OtherOf finds them.
C3DSurface CCalc3DPath::GetPartSurface(C3DSurface& surface, double z1, double z2,
                                       tagC3DIntersectPt& startLine, tagC3DIntersectPt& endLine) {
    C3DSurface band = surface;
    band.m_ptBottomStart = GetStartPt(surface, z1);
    band.m_ptBottomEnd = GetEndPt(surface, z1);
    band.m_ptTopStart = GetStartPt(surface, z2);
    band.m_ptTopEnd = GetEndPt(surface, z2);
    surface.m_ptBottomStart = band.m_ptTopStart;
    surface.m_ptBottomEnd = band.m_ptTopEnd;
    startLine.m_nSurfaceID = surface.m_nPrevID;
    startLine.m_nOtherID = surface.m_nID;
    startLine.m_ptEnd0 = surface.m_ptBottomStart;
    startLine.m_ptEnd1 = GetStartPt(surface, surface.m_ptTopStart.z);
    endLine.m_nSurfaceID = surface.m_nID;
    endLine.m_nOtherID = surface.m_nNextID;
    endLine.m_ptEnd0 = surface.m_ptBottomEnd;
    endLine.m_ptEnd1 = GetEndPt(surface, surface.m_ptTopEnd.z);
    return band;
}

void CCalc3DPath::SplitOneSurface(Surfaces& parts, C3DSurface& surface, Lines& lines, Lines& remaining,
                                  int& group, double bottom) {
    if (lines.GetSize() == 0) return;
    if (lines[0].m_ptEnd0.z > surface.m_ptBottomStart.z + kEps) {
        // The band above the lines, and its lower sides as lines of the cut.
        tagC3DIntersectPt startLine{}, endLine{};
        C3DSurface band =
            GetPartSurface(surface, surface.m_ptBottomStart.z, lines[0].m_ptEnd0.z, startLine, endLine);
        // The band gets a group of its own, and m_nFirstPart keeps it in the pending list even if
        // no line falls on it.
        band.m_nPartGroup = group++;
        band.m_nFirstPart = 1;
        band.m_nSplit = 1;
        parts.Add(band);
        for (tagC3DIntersectPt* side : {&startLine, &endLine}) {
            side->m_ptShallow = side->m_ptEnd0;
            side->m_ptDeep = side->m_ptEnd1;
            side->m_nCurve = 1;
            // With the two sides in the list, lines at one inner point with codes 4 and 5 pair up
            // as 1, 4 and 5, 3, which makes two parts.
            lines.Add(*side);
        }
    } else if (lines.GetSize() <= 1) {
        return;
    }
    SortInterPt(surface, lines);
    RemoveNoUseInterPt(surface, lines);
    for (INT_PTR k = 0; k + 1 < lines.GetSize(); k += 2) {
        tagC3DIntersectPt a = lines[k], b = lines[k + 1];
        GetSplitSurface(parts, surface, a, b, remaining, group, bottom);
        ++group;
    }
}

// Builds the parts between one pair of lines, a on the start side and b on the end side, from
// shallow to deep. Flags 1, 2 and 3 mark provisional parts below a line's end, with the start
// side, the end side or both going straight down; they reach the result only through a later cut.
// For a cut at 0, with a ending at 2, b at 5 and the surface at 8, the parts are 0 to 2 with flag
// 0, 2 to 5 with flag 1 and 5 to 8 with flag 3.
void CCalc3DPath::GetSplitSurface(Surfaces& parts, C3DSurface& surface, tagC3DIntersectPt& a,
                                  tagC3DIntersectPt& b, Lines& remaining, int group, double bottom) {
    // A part is kept when it has depth.
    auto emit = [&parts](const C3DSurface& part) {
        if (!(part.m_ptTopStart.z > part.m_ptBottomStart.z + kEps)) return false;
        parts.Add(part);
        return true;
    };
    C3DSurface part = surface;
    part.m_nPartGroup = group;
    part.m_nSplit = 1;
    surface.m_nFlags = 0;
    surface.m_nSplit = 1;
    part.m_ptBottomStart = a.m_ptEnd0;
    part.m_ptBottomEnd = b.m_ptEnd0;
    part.m_nPrevID = OtherOf(a, part);
    part.m_nNextID = OtherOf(b, part);

    C3DDPoint meet;
    // Lines that meet enclose a part ending in one point, so nothing lies below it and no rest
    // line is needed.
    if (GetTwoLineMinIntersect(meet, a, b, surface)) {
        part.m_ptTopStart = meet;
        part.m_ptTopEnd = meet;
        part.m_nFlags = 0;
        part.m_nFirstPart = 1;
        emit(part);
        return;
    }
    double za = a.m_ptEnd1.z, zb = b.m_ptEnd1.z, deep;
    // The part below the shallower line's end, down the deeper line with one vertical side; the
    // rest of the deeper line becomes a line of the next cut.
    auto newLine = [&](const C3DDPoint& from, const tagC3DIntersectPt& along, int other) {
        tagC3DIntersectPt line{};
        line.m_ptEnd0 = from;
        line.m_ptEnd1 = along.m_ptEnd1;
        line.m_ptShallow = along.m_ptShallow;
        line.m_ptDeep = along.m_ptDeep;
        line.m_nSurfaceID = part.m_nID;
        line.m_nOtherID = other;
        line.m_nSecondMark = group;
        line.m_nCurve = 1;
        remaining.Add(line);
    };
    if (zb + kEps > za) {
        deep = zb;
        part.m_ptTopStart = a.m_ptEnd1;
        part.m_ptTopEnd = zb - kEps > za ? GetEndPt(surface, za) : b.m_ptEnd1;
        part.m_nFlags = 0;
        part.m_nFirstPart = 1;
        emit(part);
        if (deep - kEps > za) {
            part.m_ptBottomStart = part.m_ptTopStart;
            part.m_ptBottomEnd = part.m_ptTopEnd;
            part.m_ptTopEnd = b.m_ptEnd1;
            part.m_ptTopStart = surface.GetVericalPoint(part.m_ptBottomStart, deep);
            part.m_nFlags = 1;
            part.m_nFirstPart = 0;
            part.m_nNextID = OtherOf(b, part);
            if (emit(part)) newLine(part.m_ptBottomEnd, b, part.m_nNextID);
        }
    } else {
        deep = za;
        part.m_ptTopEnd = b.m_ptEnd1;
        part.m_ptTopStart = za - kEps > zb ? GetStartPt(surface, zb) : a.m_ptEnd1;
        part.m_nFlags = 0;
        part.m_nFirstPart = 1;
        emit(part);
        if (deep - kEps > zb) {
            part.m_ptBottomStart = part.m_ptTopStart;
            part.m_ptBottomEnd = part.m_ptTopEnd;
            part.m_ptTopStart = a.m_ptEnd1;
            part.m_ptTopEnd = surface.GetVericalPoint(part.m_ptBottomEnd, deep);
            part.m_nFlags = 2;
            part.m_nFirstPart = 0;
            part.m_nPrevID = OtherOf(a, part);
            if (emit(part)) newLine(part.m_ptBottomStart, a, part.m_nPrevID);
        }
    }
    if (bottom - kEps > deep) {
        part.m_ptBottomStart = part.m_ptTopStart;
        part.m_ptBottomEnd = part.m_ptTopEnd;
        part.m_ptTopEnd = surface.GetVericalPoint(part.m_ptBottomEnd, bottom);
        part.m_ptTopStart = surface.GetVericalPoint(part.m_ptBottomStart, bottom);
        part.m_nFlags = 3;
        part.m_nFirstPart = 0;
        emit(part);
    }
}

// Cuts the surface again and again at the shallowest depth left. Each pass splits one surface,
// clips the deeper lines to the new parts, and queues parts and pieces under a group number for
// later passes. The surface passed in is only read, while the caller's lines serve as working
// store and are changed.
void CCalc3DPath::GetSplitSurface(Surfaces& parts, C3DSurface& surface, Lines& lines) {
    for (INT_PTR i = 0; i < lines.GetSize(); ++i)
        Orient(lines[i]);
    SortInterPtByHeight(lines);
    Surfaces work, current, pendingParts;
    work.SetSize(0, 8);
    current.SetSize(0, 8);
    pendingParts.SetSize(0, 255);
    Lines level, onSurface, pendingLines;
    level.SetSize(0, 8);
    onSurface.SetSize(0, 8);
    pendingLines.SetSize(0, 255);
    CArray<C3DDPoint, C3DDPoint> pieces;
    pieces.SetSize(0, 8);
    work.Add(surface);
    int group = 0;
    double bottom = surface.m_ptTopStart.z;

    // The next group of pending parts with its lines; false when none is left.
    auto nextGroup = [&]() {
        for (;;) {
            level.RemoveAll();
            current.RemoveAll();
            if (pendingParts.GetSize() == 0) return false;
            int g = pendingParts[0].m_nPartGroup;
            INT_PTR np = 0, nl = 0;
            while (np < pendingParts.GetSize() && pendingParts[np].m_nPartGroup == g)
                current.Add(pendingParts[np++]);
            pendingParts.RemoveAt(0, np);
            while (nl < pendingLines.GetSize() && pendingLines[nl].m_nSecondMark == g)
                level.Add(pendingLines[nl++]);
            pendingLines.RemoveAt(0, nl);
            lines.RemoveAll();
            for (INT_PTR i = 0; i < level.GetSize(); ++i) {
                tagC3DIntersectPt line = level[i];
                Orient(line);
                lines.Add(line);
            }
            SortInterPtByHeight(lines);
            work.RemoveAll();
            // With no lines to cut it, a group is finished: its parts with flag 0 are results and
            // the provisional ones are dropped.
            if (lines.GetSize() == 0) {
                for (INT_PTR i = 0; i < current.GetSize(); ++i)
                    if (current[i].m_nFlags == 0) parts.Add(current[i]);
                continue;
            }
            double z = lines[0].m_ptEnd0.z;
            for (INT_PTR i = 0; i < current.GetSize(); ++i) {
                // A part that ends above the first line cannot be cut by this group's lines, so it
                // is settled at once; the deeper ones go to work, shallowest first.
                if (current[i].m_ptTopStart.z >= z + kEps)
                    work.Add(current[i]);
                else if (current[i].m_nFlags == 0)
                    parts.Add(current[i]);
            }
            if (work.GetSize() > 0) return true;
        }
    };

    for (int cut = 0;; ++cut) {
        if (cut >= kMaxCuts) {
            // The parts found so far stay in the list, so m_nFailure is the only sign that the
            // result is incomplete.
            m_nFailure = 1;
            return;
        }
        // True only on the first pass, since nextGroup returns true only with lines in hand: a
        // surface that has no lines goes out whole.
        if (lines.GetSize() == 0) {
            parts.Append(work);
            return;
        }
        double z = lines[0].m_ptEnd0.z;
        level.RemoveAll();
        for (INT_PTR i = 0; i < lines.GetSize();) {
            if (std::fabs(lines[i].m_ptEnd0.z - z) < kEps) {
                level.Add(lines[i]);
                lines.RemoveAt(i);
            } else {
                ++i;
            }
        }
        current.RemoveAll();
        if (work.GetSize() > 0) {
            // Only the first surface of the work list is cut.
            C3DSurface w = work[0];
            onSurface.RemoveAll();
            for (INT_PTR i = 0; i < level.GetSize(); ++i)
                if (IsInterPtOnSurface(w, level[i].m_ptEnd0)) onSurface.Add(level[i]);
            if (onSurface.GetSize() > 0) {
                if (z + kEps > w.m_ptBottomStart.z && z - kEps < w.m_ptTopStart.z)
                    SplitOneSurface(current, w, onSurface, lines, group, bottom);
                else
                    current.Add(w);
            }
        }
        for (INT_PTR i = 0; i < current.GetSize();) {
            const C3DSurface& p = current[i];
            // Two edges shrunk to points leave a part without area; a triangle, with one such
            // edge, stays.
            if (p.m_ptBottomStart == p.m_ptBottomEnd && p.m_ptTopStart == p.m_ptTopEnd)
                current.RemoveAt(i);
            else
                ++i;
        }
        std::vector<int> gave(static_cast<size_t>(current.GetSize()), 0);
        for (INT_PTR l = 0; l < lines.GetSize(); ++l)
            for (INT_PTR p = 0; p < current.GetSize(); ++p) {
                tagC3DIntersectPt copy = lines[l];
                pieces.RemoveAll();
                GetClipSurface(pieces, current[p], copy);
                for (INT_PTR k = 0; k + 1 < pieces.GetSize(); k += 2) {
                    tagC3DIntersectPt piece = lines[l];
                    piece.m_ptEnd0 = pieces[k];
                    piece.m_ptEnd1 = pieces[k + 1];
                    piece.m_nSecondMark = current[p].m_nPartGroup;
                    pendingLines.Add(piece);
                }
                if (pieces.GetSize() >= 2) ++gave[size_t(p)];
            }
        // A part goes on if a line fell on it or if it is a first part; a lower part that no line
        // touches is dropped here.
        for (INT_PTR p = 0; p < current.GetSize(); ++p)
            if (gave[size_t(p)] >= 1 || current[p].m_nFirstPart != 0) pendingParts.Add(current[p]);
        if (!nextGroup()) return;
    }
}
