// The walk over the figures of a part of a closed chain, shared by the part copies and the test
// figures of the boolean relation.
#pragma once

#include <cmath>

namespace partwalk {

inline int Wrap(int i, int n) {
    const int r = i % n;
    return r < 0 ? r + n : r;
}

// Visits the figures of the part of a closed chain of n > 0 figures from (f1, t1) to (f2, t2),
// forward or backward, as visit (figure, from parameter, to parameter); visit returns true to
// stop. Forward a start at 0.99999 or more begins on the next figure and f2 is taken modulo n;
// backward a start at 0.00001 or less begins on the previous figure. A walk whose end lies
// behind its start on the same figure goes once round; every walk ends after two rounds.
// Returns the figure the walk starts on.
template <class Visit> int Walk(int n, int f1, double t1, int f2, double t2, bool forward, Visit visit) {
    int i = Wrap(f1, n);
    double t = t1;
    if (forward && t1 >= 0.99999) {
        i = Wrap(i + 1, n);
        t = 0;
    } else if (!forward && t1 <= 0.00001) {
        i = Wrap(i - 1, n);
        t = 1.0;
    }
    const int start = i;
    if (forward) f2 = Wrap(f2, n);
    for (int step = 0; step <= 2 * n + 1; ++step) {
        bool last = false;
        double end = forward ? 1.0 : 0.0;
        if (i == f2) {
            if (std::fabs(t - t2) < 0.00001) break;
            if (forward ? t < t2 : t2 < t) {
                end = t2;
                last = true;
            }
        }
        if (visit(i, t, end) || last) break;
        i = Wrap(forward ? i + 1 : i - 1, n);
        t = forward ? 0.0 : 1.0;
    }
    return start;
}

} // namespace partwalk
