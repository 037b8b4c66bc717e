// CFigureArray members. GetAdvDirection follows the extreme-points method: the chain flattened
// to lines, its leftmost, rightmost, highest and lowest start points found in one pass and
// their cyclic order read as the orientation. Cost O(points of the flattened chain).
#include "ringcore/model/figurearray.h"

#include <cmath>

#include "geombase/lines.h"
#include "ringcore/model/flatten.h"

CDRect CFigureArray::GetOutRect() const {
    const int n = GetSizes();
    if (n <= 0) return CDRect();
    CDRect r = ::GetOutRect(ElementAt(0));
    for (int i = 1; i < n; ++i)
        r |= ::GetOutRect(ElementAt(i));
    return r;
}

void CFigureArray::MoveGraph(double dx, double dy) {
    const int n = GetSizes();
    for (int i = 0; i < n; ++i) {
        tagFIGURE& f = ElementAt(i);
        f.P0.Offset(dx, dy);
        f.P3.Offset(dx, dy);
        if (f.type != FIGURE_LINE) {
            f.P1.Offset(dx, dy);
            f.P2.Offset(dx, dy);
        }
    }
}

void CFigureArray::operator*=(const CMatric& m) {
    const int n = GetSizes();
    for (int i = 0; i < n; ++i) {
        tagFIGURE& f = ElementAt(i);
        for (int k = 0; k < 4; ++k)
            f.SetPoint(k, f.GetPoint(k) * m);
    }
}

namespace {

struct Extremes {
    int left = 0, right = 0, high = 0, low = 0;
    CDPoint pl, pr, ph, pq; // their points (pq: the lowest)
};

// Leftmost, rightmost, highest and lowest of the points, the earliest winning ties (a later
// point must beat the current one by more than 1e-5). skip(i) leaves point i out.
template <class PointFn, class SkipFn> Extremes FindExtremes(int n, PointFn point, SkipFn skip) {
    Extremes e;
    const CDPoint p0 = point(0);
    e.pl = e.pr = e.ph = e.pq = p0;
    for (int i = 1; i < n; ++i) {
        if (skip(i)) continue;
        const CDPoint p = point(i);
        if (p.x < e.pl.x - 0.00001) {
            e.left = i;
            e.pl = p;
        }
        if (p.x > e.pr.x + 0.00001) {
            e.right = i;
            e.pr = p;
        }
        if (p.y > e.ph.y + 0.00001) {
            e.high = i;
            e.ph = p;
        }
        if (p.y < e.pq.y - 0.00001) {
            e.low = i;
            e.pq = p;
        }
    }
    return e;
}

// The cyclic order left, low, right, high is the counter-clockwise one.
int FourExtremeDirection(const Extremes& e) {
    const int s = (e.left <= e.low) + (e.low <= e.right) + (e.right <= e.high) + (e.high <= e.left);
    return s == 3 ? 1 : 0;
}

// (x, y) turned by phi, exactly at the quarter turns.
CDPoint TurnExact(const CDPoint& p, double phi) {
    if (std::fabs(phi - 1.570796325) < 0.00001) return CDPoint(-p.y, p.x);
    if (std::fabs(phi - 3.14159265) < 0.00001) return CDPoint(-p.x, -p.y);
    if (std::fabs(phi - 4.71238898) < 0.00001 || std::fabs(phi + 1.570796325) < 0.00001)
        return CDPoint(p.y, -p.x);
    if (std::fabs(phi) < 0.00001 || std::fabs(phi - 6.2831853) < 0.00001) return p;
    return CDPoint(p.x * std::cos(phi) - p.y * std::sin(phi), p.x * std::sin(phi) + p.y * std::cos(phi));
}

// The orientation of a closed chain of n lines, line i running from start(i) to end(i).
template <class Start, class End> int LineChainDirection(int n, Start start, End end) {
    if (n == 0) return 1;
    const Extremes e = FindExtremes(n, start, [&](int i) { return start(i) == end(i); });
    int ids[4] = {e.left, e.right, e.high, e.low};
    int distinct[4];
    int k = 0;
    for (int id : ids) {
        bool seen = false;
        for (int j = 0; j < k; ++j)
            seen = seen || distinct[j] == id;
        if (!seen) distinct[k++] = id;
    }
    if (k == 1) return 1;
    if (k == 2) {
        // Turn the chain so that the two extremes lie on the x axis and look again.
        const CDPoint a = start(e.left);
        const double phi = -(start(distinct[1]) - a).GetAngle();
        const Extremes t = FindExtremes(
            n, [&](int i) { return TurnExact(start(i) - a, phi); }, [](int) { return false; });
        return FourExtremeDirection(t);
    }
    if (k == 3) {
        double la, lb, lr;
        GetLineEquation(e.pl, e.pr, la, lb, lr);
        const CDPoint ref((e.pl.x + e.pr.x) / 2.0, (e.pl.y + e.pr.y) / 2.0 + 5.0);
        CDPoint q;
        int s;
        if (e.high != e.left && e.high != e.right) {
            q = e.ph;
            s = (e.left <= e.high) + (e.high <= e.right) + (e.right <= e.left);
        } else {
            q = e.pq;
            s = (e.left <= e.low) + (e.low <= e.right) + (e.right <= e.left);
        }
        auto v = [&](const CDPoint& p) { return la * p.x + lb * p.y - lr; };
        if (v(ref) * v(q) > 0) return s == 1 ? 1 : 0;
        return s == 2 ? 1 : 0;
    }
    return FourExtremeDirection(e);
}

} // namespace

int CFigureArray::GetAdvDirection() {
    // Judged on the chain flattened into lines, as GetLineRing makes them at 0.001 from a ring
    // set holding the chain; a result of two lines or fewer, which GetLineRing leaves out,
    // counts as an empty chain. The lines are made straight from the chain, so that a chain
    // that a ring cannot hold (more than 65535 figures, or more than 65535 lines once flattened)
    // is judged all the same, and the array itself is never touched.
    const int n = GetSizes();
    bool allLines = true;
    for (int i = 0; i < n && allLines; ++i)
        allLines = ElementAt(i).type == FIGURE_LINE;
    if (allLines) {
        // Lines flatten to themselves, each from where the one before ended: read in place.
        if (n <= 2) return 1;
        return LineChainDirection(
            n, [&](int i) { return CDPoint(i == 0 ? ElementAt(0).P0 : ElementAt(i - 1).P3); },
            [&](int i) { return CDPoint(ElementAt(i).P3); });
    }
    CFigureArray lines;
    if (FlattenToLines(lines, *this, 0.001) <= 2) return 1;
    return LineChainDirection(
        lines.GetSizes(), [&](int i) { return CDPoint(lines.ElementAt(i).P0); },
        [&](int i) { return CDPoint(lines.ElementAt(i).P3); });
}
