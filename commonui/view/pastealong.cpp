/*
 * Turns the places and directions found along a path into one matrix per copy. Each matrix scales
 * about the box centre, turns about it, then shifts the centre to its place.
 */
#include "commonui/view/pastealong.h"

#include <cmath>

#include "platform/base/collections.h"
#include "ringcore/model/figurepaste.h"

std::vector<CMatric> PasteAlongPlacements(CFigureArray& path, const CDRect& box, int count, int follow,
                                          int angle, int gradual, double ratio, int equalGaps) {
    std::vector<CMatric> out;
    if (count < 1 || count > kPasteAlongMaxCount || path.GetSizes() == 0) return out;
    if (gradual && !(std::isfinite(ratio) && ratio > 0)) return out;
    CArray<CDPoint, CDPoint> places, directions;
    if (gradual)
        GetPastebyGLineParas(path, places, directions, count, follow, angle, box, ratio, equalGaps);
    else
        GetPastebyLineParas(path, places, directions, count, follow, angle);
    const INT_PTR n = places.GetSize() < directions.GetSize() ? places.GetSize() : directions.GetSize();
    const CDPoint centre((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    double factor = 1;
    for (INT_PTR r = 0; r < n; ++r) {
        const CDPoint p = places[r], d = directions[r];
        // The factor is multiplied by the ratio for each copy, so a long run can overflow or sink
        // to 0; one such copy discards the whole list.
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(factor) || !(factor > 0)) return {};
        CMatric m = GetStretchMatric(centre, factor, factor);
        // The turn matrix turns by the negative angle: (1, 0) goes to (cos t, -sin t).
        if (follow && (d.x != 0 || d.y != 0)) m = m * GetRotateMatric(centre, std::atan2(-d.y, d.x));
        // The shift comes last because the scale and the turn both need the box still at its own
        // centre.
        out.push_back(m * GetOffsetMatric(p.x - centre.x, p.y - centre.y));
        if (gradual) factor *= ratio;
    }
    return out;
}
