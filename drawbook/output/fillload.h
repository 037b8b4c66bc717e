// Loading rings into a scan-line fill, shared by the cut output and the engraving results.
#pragma once

#include "platform/ui/progress.h"
#include "platform/ui/wnd.h"
#include "ringcore/engrave/graveringarray.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/ringarray.h"

// Adds every ring to fill, reporting the share done to wnd (stage 2) when there is one and
// ending the report at 0.
inline void LoadFillRings(CWnd* wnd, CGraveRingArray& fill, const CRingArray& rings) {
    const int n = rings.GetRingNumbers();
    int last = 0;
    CFigureArray ring;
    for (int i = 0; i < n; ++i) {
        if (wnd) {
            // The reply is not examined: indexing the rings cannot be cancelled.
            const int percent = int(100LL * i / n);
            if (percent != last) ReportProgress(wnd, 2, percent);
            last = percent;
        }
        rings.GetRing(ring, i);
        fill.AddNewRing(ring);
    }
    if (wnd) ReportProgress(wnd, 2, 0);
}
