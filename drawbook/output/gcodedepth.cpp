// Depths of imported G-code paths: the inner points of the paths give the cutting range, their
// end points the travel height, and the travel height's side of the range tells which way z
// grows in the file.
#include <algorithm>
#include <cmath>

#include "drawbook/output/gravedata.h"
#include "drawbook/output/importers.h"

namespace {

// Turns file heights into depths in two passes. The first walks the paths of the records, takes
// the heights of inner points as the cutting range and those of path ends as travel levels, and
// carries the results from record to record. The second rewrites z so that it grows away from the
// travel height, which is why the whole list must be scanned before a single point is changed.
constexpr double kEps = 0.00001;

// Bounds gathered over every record of the list, not only the last one.
struct Range {
    bool have = false;
    double a = 0, b = 0;
};

void ScanRecord(tagGRAVEDATA* record, double& lower, double& upper, double& reference, Range& range) {
    const INT_PTR n = record->arrPoint.GetSize();
    if (n > 1) {
        // The travel levels start again with this record, while the cutting range goes on from
        // earlier records when they gave one.
        double l1 = record->arrPoint[0].z, l2 = l1;
        double a = record->arrPoint[1].z, b = a;
        if (range.have) a = range.a, b = range.b;
        bool first = !range.have;
        INT_PTR at = 0;
        for (INT_PTR path = 0; path < record->arrPointCount.GetSize(); ++path) {
            const INT_PTR count = record->arrPointCount[path];
            if (count <= 0 || at + count > n) break;
            const double f = record->arrPoint[at].z;
            if (std::fabs(f - a) > kEps && std::fabs(f - b) > kEps) {
                if (f < l1 && f * l2 > kEps) l1 = f;
                if (f > l2) l2 = f;
            }
            for (INT_PTR k = at + 1; k < at + count - 1; ++k) {
                const double h = record->arrPoint[k].z;
                if (std::fabs(h - l1) > kEps && std::fabs(h - l2) > kEps) {
                    if (first) {
                        a = b = h;
                        first = false;
                    } else {
                        a = std::min(a, h);
                        b = std::max(b, h);
                    }
                }
            }
            if (count > 1) {
                const double g = record->arrPoint[at + count - 1].z;
                // A path may end at cutting depth, so its last point moves a travel level only
                // when the cutting range lies clear of that level.
                if (g < l1 && a - kEps > l1) l1 = g;
                if (g > l2 && b + kEps < l2) l2 = g;
            }
            at += count;
        }
        if (!first) {
            range.have = true;
            range.a = a;
            range.b = b;
        }
        lower = a;
        upper = b;
        if (l2 > reference)
            reference = l2;
        else if (l1 < reference)
            reference = l1;
    }
    // A range across zero is cut at zero: -5 to 2 becomes -5 to 0.
    if (lower < -kEps && upper > kEps) upper = 0;
}

} // namespace

void FindRecordZRange(tagGRAVEDATA* record, double& lower, double& upper, double& reference) {
    Range range;
    ScanRecord(record, lower, upper, reference, range);
}

void FindGCodeZRange(CPtrArray& records, double& lower, double& upper, double& reference) {
    lower = upper = reference = 0;
    Range range;
    for (INT_PTR k = 0; k < records.GetSize(); ++k)
        if (records[k]) ScanRecord(static_cast<tagGRAVEDATA*>(records[k]), lower, upper, reference, range);
}

void AdjustGCodeZAxis(CPtrArray& records) {
    double a = 0, b = 0, r = 0;
    FindGCodeZRange(records, a, b, r);
    const double w = std::fabs(b - a);
    // With a = -5, b = -1 and r = 5, w is 4, d is 5 and o is 1, so z = -5 becomes 5, z = -1
    // becomes 1 and the travel height becomes -5.
    const double d = a * b > -kEps ? std::max(std::fabs(a), std::fabs(b)) : w;
    const double o = d - w;
    for (INT_PTR k = 0; k < records.GetSize(); ++k) {
        auto* rec = static_cast<tagGRAVEDATA*>(records[k]);
        if (!rec) continue;
        // Starting at 0 keeps the record's depth from going negative when its points lie above the
        // range.
        double deepest = 0;
        for (INT_PTR t = 0; t < rec->arrPoint.GetSize(); ++t) {
            double& z = rec->arrPoint[t].z;
            if (r > b - kEps)
                z = o + (b - z);
            else if (r < a + kEps)
                z = o + (z - a);
            else
                z = o + (b - z);
            deepest = std::max(deepest, z);
        }
        rec->dDepth = deepest;
    }
}
