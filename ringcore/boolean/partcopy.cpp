// Part copies of a closed figure chain between two positions (figure index and parameter), and
// the first figure of such a part.
//
// The walks go figure by figure; a walk whose end lies behind its start on the same figure goes
// once round the chain. Each walk is bounded by two rounds, which valid positions never reach.

#include <cmath>

#include "platform/base/debug.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/figureparts.h"

namespace {

constexpr double kSame = 0.00001;
constexpr double kAtEnd = 0.99999;

int Wrap(int i, int n) {
    const int r = i % n;
    return r < 0 ? r + n : r;
}

// One step of a forward walk on figure i from parameter t toward (f2, t2): the end parameter of
// the cut and whether it is the last figure; false when the walk is already at the end.
bool ForwardStep(int i, double t, int f2, double t2, double& end, bool& last) {
    last = false;
    end = 1.0;
    if (i == f2) {
        if (std::fabs(t - t2) < kSame) return false;
        if (t < t2) {
            end = t2;
            last = true;
        }
    }
    return true;
}

bool BackwardStep(int i, double t, int f2, double t2, double& end, bool& last) {
    last = false;
    end = 0.0;
    if (i == f2) {
        if (std::fabs(t - t2) < kSame) return false;
        if (t2 < t) {
            end = t2;
            last = true;
        }
    }
    return true;
}

void SnapEnds(CFigureArray& destination, int first, const CDPoint& from, const CDPoint& to) {
    const int count = destination.GetSizes();
    if (count <= first) return;
    destination.ElementAt(first).P0 = from;
    destination.ElementAt(count - 1).P3 = to;
}

} // namespace

void CFigureArray::CopyPartTo(CFigureArray& destination, CDPoint& from, int fromFigure, double fromParameter,
                              CDPoint& to, int toFigure, double toParameter, int direction) {
    if (direction == 1)
        CopyPosPartTo(destination, from, fromFigure, fromParameter, to, toFigure, toParameter);
    else
        CopyNegPartTo(destination, from, fromFigure, fromParameter, to, toFigure, toParameter);
}

void CFigureArray::CopyPosPartTo(CFigureArray& destination, CDPoint& from, int fromFigure,
                                 double fromParameter, CDPoint& to, int toFigure, double toParameter) {
    const int n = GetSizes();
    if (n <= 0) return;
    ASSERT(fromFigure >= 0 && fromFigure < n);
    int i = Wrap(fromFigure, n);
    double t = fromParameter;
    if (fromParameter >= kAtEnd) {
        i = Wrap(i + 1, n);
        t = 0;
    }
    const int f2 = Wrap(toFigure, n);
    const int first = destination.GetSizes();
    for (int step = 0; step <= 2 * n + 1; ++step) {
        double end;
        bool last;
        if (!ForwardStep(i, t, f2, toParameter, end, last)) break;
        tagFIGURE part = GetAt(i);
        if (GetPartFig(part, t, end)) destination.Add(part);
        if (last) break;
        i = Wrap(i + 1, n);
        t = 0;
    }
    SnapEnds(destination, first, from, to);
}

void CFigureArray::CopyNegPartTo(CFigureArray& destination, CDPoint& from, int fromFigure,
                                 double fromParameter, CDPoint& to, int toFigure, double toParameter) {
    const int n = GetSizes();
    if (n <= 0) return;
    ASSERT(fromFigure >= 0 && fromFigure < n);
    int i = Wrap(fromFigure, n);
    double t = fromParameter;
    if (fromParameter <= kSame) {
        i = Wrap(i - 1, n);
        t = 1.0;
    }
    const int first = destination.GetSizes();
    for (int step = 0; step <= 2 * n + 1; ++step) {
        double end;
        bool last;
        if (!BackwardStep(i, t, toFigure, toParameter, end, last)) break;
        tagFIGURE part = GetAt(i);
        if (GetPartFig(part, t, end)) destination.Add(part);
        if (last) break;
        i = Wrap(i - 1, n);
        t = 1.0;
    }
    SnapEnds(destination, first, from, to);
}

tagFIGURE CFigureArray::GetNextFirstFigure(CDPoint& from, int fromFigure, double fromParameter,
                                           CDPoint& /*to*/, int toFigure, double toParameter) {
    const int n = GetSizes();
    if (n <= 0) return tagFIGURE{};
    int f2 = toFigure;
    double t2 = toParameter;
    if (fromFigure == toFigure && std::fabs(fromParameter - toParameter) < kSame) {
        f2 = Wrap(fromFigure + 1, n);
        t2 = std::fabs(fromParameter) >= kSame ? 1.0 : 0.0;
    }
    int i = Wrap(fromFigure, n);
    double t = fromParameter;
    if (fromParameter >= kAtEnd) {
        i = Wrap(i + 1, n);
        t = 0;
    }
    f2 = Wrap(f2, n);
    tagFIGURE result = GetAt(i);
    for (int step = 0; step <= 2 * n + 1; ++step) {
        double end;
        bool last;
        if (!ForwardStep(i, t, f2, t2, end, last)) break;
        result = GetAt(i);
        if (GetPartFig(result, t, end)) break;
        if (last) break;
        i = Wrap(i + 1, n);
        t = 0;
    }
    result.P0 = from;
    return result;
}

tagFIGURE CFigureArray::GetPrevFirstFigure(CDPoint& from, int fromFigure, double fromParameter,
                                           CDPoint& /*to*/, int toFigure, double toParameter) {
    const int n = GetSizes();
    if (n <= 0) return tagFIGURE{};
    int f2 = toFigure;
    double t2 = toParameter;
    if (fromFigure == toFigure && std::fabs(fromParameter - toParameter) < kSame) {
        f2 = Wrap(fromFigure - 1, n);
        t2 = std::fabs(fromParameter) >= kSame ? 1.0 : 0.0;
    }
    int i = Wrap(fromFigure, n);
    double t = fromParameter;
    if (fromParameter <= kSame) {
        i = Wrap(i - 1, n);
        t = 1.0;
    }
    tagFIGURE result = GetAt(i);
    for (int step = 0; step <= 2 * n + 1; ++step) {
        double end;
        bool last;
        if (!BackwardStep(i, t, f2, t2, end, last)) break;
        result = GetAt(i);
        if (GetPartFig(result, t, end)) break;
        if (last) break;
        i = Wrap(i - 1, n);
        t = 1.0;
    }
    result.P0 = from;
    return result;
}
