// Insertion into an active list kept in order by a three-way compare (negative: the first goes
// before the second). A record goes in front when the first element compares after it, at the
// end when the last element compares before it, else at the place a bisection finds.
#pragma once

#include "platform/base/collections.h"

namespace sortedinsert {

template <class T, class Compare> void InsertOrdered(CArray<T, T>& active, T record, Compare compare) {
    const INT_PTR n = active.GetSize();
    if (n == 0) {
        active.Add(record);
        return;
    }
    if (compare(active[0], record) > 0) {
        active.InsertAt(0, record);
        return;
    }
    if (compare(active[n - 1], record) < 0) {
        active.Add(record);
        return;
    }
    INT_PTR lo = 0, hi = n - 1;
    while (hi - lo > 1) {
        const INT_PTR mid = (lo + hi) / 2;
        if (compare(active[mid], record) < 0)
            lo = mid;
        else
            hi = mid;
    }
    active.InsertAt(hi, record);
}

} // namespace sortedinsert
