// Part copies of a closed figure chain between two positions (figure index and parameter), and
// the first figure of such a part.
//
// The walks go figure by figure; a walk whose end lies behind its start on the same figure goes
// once round the chain. Each walk is bounded by two rounds, which valid positions never reach.

#include <cmath>

#include "platform/base/debug.h"
#include "ringcore/boolean/partwalk.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/figureparts.h"

namespace {

using partwalk::kSame;

// Appends the cut figures of the part and snaps its ends to the given points.
void CopyPart(const CFigureArray& chain, CFigureArray& destination, const CDPoint& from, int f1, double t1,
              const CDPoint& to, int f2, double t2, bool forward) {
    const int n = chain.GetSizes();
    if (n <= 0) return;
    ASSERT(f1 >= 0 && f1 < n);
    const int first = destination.GetSizes();
    auto tol = [&](int i) { return partwalk::ParamTolerance(chain.ElementAt(i)); };
    partwalk::Walk(n, f1, t1, f2, t2, forward, tol, [&](int i, double t, double end) {
        tagFIGURE part = chain.GetAt(i);
        if (partwalk::CutPart(part, t, end, tol(i))) destination.Add(part);
        return false;
    });
    const int count = destination.GetSizes();
    if (count <= first) return;
    destination.ElementAt(first).P0 = from;
    destination.ElementAt(count - 1).P3 = to;
}

// The first non-empty cut of the part; for a part from a position to itself, the part up to
// the next (previous) figure's end (start when the position is the very start of its figure).
tagFIGURE FirstOfPart(const CFigureArray& chain, const CDPoint& from, int f1, double t1, int f2, double t2,
                      bool forward) {
    const int n = chain.GetSizes();
    if (n <= 0) return tagFIGURE{};
    auto tol = [&](int i) { return partwalk::ParamTolerance(chain.ElementAt(i)); };
    if (f1 == f2 && f1 >= 0 && f1 < n && std::fabs(t1 - t2) < tol(f1)) {
        f2 = partwalk::Wrap(forward ? f1 + 1 : f1 - 1, n);
        t2 = std::fabs(t1) >= kSame ? 1.0 : 0.0;
    }
    tagFIGURE result{};
    bool cut = false;
    const int start = partwalk::Walk(n, f1, t1, f2, t2, forward, tol, [&](int i, double t, double end) {
        result = chain.GetAt(i);
        cut = true;
        return partwalk::CutPart(result, t, end, tol(i));
    });
    // A walk that stops before any cut gives the uncut first figure.
    if (!cut) result = chain.GetAt(start);
    result.P0 = from;
    return result;
}

} // namespace

void CFigureArray::CopyPartTo(CFigureArray& destination, CDPoint& from, int fromFigure, double fromParameter,
                              CDPoint& to, int toFigure, double toParameter, int direction) {
    CopyPart(*this, destination, from, fromFigure, fromParameter, to, toFigure, toParameter, direction == 1);
}

void CFigureArray::CopyPosPartTo(CFigureArray& destination, CDPoint& from, int fromFigure,
                                 double fromParameter, CDPoint& to, int toFigure, double toParameter) {
    CopyPart(*this, destination, from, fromFigure, fromParameter, to, toFigure, toParameter, true);
}

void CFigureArray::CopyNegPartTo(CFigureArray& destination, CDPoint& from, int fromFigure,
                                 double fromParameter, CDPoint& to, int toFigure, double toParameter) {
    CopyPart(*this, destination, from, fromFigure, fromParameter, to, toFigure, toParameter, false);
}

tagFIGURE CFigureArray::GetNextFirstFigure(CDPoint& from, int fromFigure, double fromParameter,
                                           CDPoint& /*to*/, int toFigure, double toParameter) {
    return FirstOfPart(*this, from, fromFigure, fromParameter, toFigure, toParameter, true);
}

tagFIGURE CFigureArray::GetPrevFirstFigure(CDPoint& from, int fromFigure, double fromParameter,
                                           CDPoint& /*to*/, int toFigure, double toParameter) {
    return FirstOfPart(*this, from, fromFigure, fromParameter, toFigure, toParameter, false);
}
