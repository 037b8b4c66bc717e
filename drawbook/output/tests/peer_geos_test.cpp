// Scan lines and leads of the engraving builders checked against GEOS on random letter-like
// ring sets: scan lines lie inside the rings and one step apart, and leads meet the rings'
// outlines only at their two ends.
#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/output/gravemanager.h"
#include "drawbook/output/tests/geosref.h"
#include "ringcore/model/flatten.h"

namespace {

// Each test draws random nested rings, gives the same vertices to the engraving manager and to
// GeosRef, and asks GeosRef about what the manager built. The scan line tests split the flat point
// list into runs, reduce the strokes to offsets across their direction and check the spacing of
// those. The lead test reads the rings back from the record instead, because building the leads
// moves the ring starts. Fixed seeds let a failing trial be repeated in the same build.
constexpr double kPi = 3.14159265;

// Letters on a row: a wobbly outer ring, a hole in some, an island in the hole of others.
struct LetterSet {
    // The three members run in parallel: entry i of each belongs to ring i, so rings are added
    // through Add alone.
    CRingArray rings;
    CWordArray props;
    std::vector<std::vector<CDPoint>> points;

    void Add(const std::vector<CDPoint>& p, WORD prop) {
        CFigureArray ring;
        // The modulo closes the ring with a line from the last point to the first, so p must not
        // repeat its first point at the end.
        for (size_t k = 0; k < p.size(); ++k)
            ring.Add(LineFigure(p[k], p[(k + 1) % p.size()]));
        rings.AddNewRing(ring);
        props.Add(prop);
        points.push_back(p);
    }
};

// The radius stays within r0 - amp and r0 + amp. With amp below r0 the ring goes once round c
// without crossing itself, and the whole number of lobes (2 to 4) makes the wave join up after a
// full turn.
std::vector<CDPoint> Wobbly(std::mt19937& rng, CDPoint c, double r0, double amp, int n, bool ccw) {
    std::uniform_real_distribution<double> u(0, 1);
    const double phase = u(rng) * 6;
    const int lobes = 2 + int(u(rng) * 3);
    std::vector<CDPoint> p;
    for (int k = 0; k < n; ++k) {
        const double a = (ccw ? 1 : -1) * 2 * kPi * k / n;
        const double r = r0 + amp * std::sin(lobes * a + phase);
        p.push_back(CDPoint(c.x + r * std::cos(a), c.y + r * std::sin(a)));
    }
    return p;
}

// The sizes keep rings apart. An outer ring reaches at most 5 + 1.2 = 6.2, less than half the 14
// between centres; it comes no nearer than about 3.7, outside the hole's 2.8, and an island ends
// at 1.1, inside the hole's 2.1 or more.
void RandomLetters(LetterSet& set, std::mt19937& rng, int count) {
    std::uniform_real_distribution<double> u(0, 1);
    for (int j = 0; j < count; ++j) {
        const CDPoint c(j * 14.0, 0);
        set.Add(Wobbly(rng, c, 5, 0.4 + u(rng) * 0.8, 20 + int(u(rng) * 30), true), 0);
        const double kind = u(rng);
        // One draw decides both rings, so an island never comes without its hole: 0.2 gives hole
        // and island, 0.5 a hole only, 0.8 neither. Direction alternates with depth.
        if (kind < 0.7) set.Add(Wobbly(rng, c, 2.5, 0.3, 12 + int(u(rng) * 10), false), 1);
        if (kind < 0.3) set.Add(Wobbly(rng, c, 1.0, 0.1, 8, true), 2);
    }
}

// The runs of a record as polylines.
std::vector<std::vector<CDPoint>> Runs(const CArray<C3DDPoint, C3DDPoint>& points, const CDWordArray& counts,
                                       INT_PTR from = 0) {
    // Counts of 2 and 3 take points 0 to 1 and then 2 to 4. The counts from the start index on
    // must not add up to more than the points held; z is dropped.
    std::vector<std::vector<CDPoint>> runs;
    INT_PTR at = from;
    for (INT_PTR c = 0; c < counts.GetSize(); ++c) {
        std::vector<CDPoint> run;
        for (INT_PTR k = 0; k < INT_PTR(counts[c]); ++k)
            run.push_back(CDPoint(points[at + k].x, points[at + k].y));
        at += counts[c];
        runs.push_back(run);
    }
    return runs;
}

// Every distance between consecutive stroke offsets is a whole number of steps.
void ExpectWholeSteps(std::vector<double> offsets, double step) {
    // Holes and neighbouring letters cut one scan line into several strokes of equal offset.
    // Sorting brings these together so that each line is kept once.
    std::sort(offsets.begin(), offsets.end());
    offsets.erase(
        std::unique(offsets.begin(), offsets.end(), [](double a, double b) { return b - a < 1e-7; }),
        offsets.end());
    ASSERT_GT(offsets.size(), 5u);
    for (size_t k = 1; k < offsets.size(); ++k) {
        // Gaps of several steps are accepted, since a scan line that crosses no ring leaves no
        // stroke: at step 0.37 a gap of 0.74 gives n = 2. The lower bound is needed as well,
        // because a gap of 3e-7 gives n near 0, which is also close to a whole number.
        const double n = (offsets[k] - offsets[k - 1]) / step;
        EXPECT_GE(n, 1 - 1e-6);
        EXPECT_NEAR(n, std::round(n), 1e-6) << offsets[k - 1] << " " << offsets[k];
    }
}

// The offsets along the normal of the strokes that run in direction dir.
void StrokeOffsets(const std::vector<std::vector<CDPoint>>& runs, CDPoint dir, std::vector<double>& offsets) {
    for (const auto& run : runs)
        for (size_t k = 1; k < run.size(); ++k) {
            const CDPoint d = run[k] - run[k - 1];
            const double len = d.GetLength();
            // The cross product is the length times the sine of the angle to dir, a unit vector,
            // so the limit scales with the length. Strokes running backwards pass too; links
            // between lines are dropped.
            if (len < 1e-6 || std::fabs(d.x * dir.y - d.y * dir.x) > 1e-7 * len) continue;
            offsets.push_back(run[k].x * -dir.y + run[k].y * dir.x);
        }
}

TEST(GeosPeer, LaserScanLinesLieInsideTheRingsOneStepApart) {
    std::mt19937 rng(31);
    CGraveManager m;
    for (int trial = 0; trial < 6; ++trial) {
        SCOPED_TRACE(trial);
        LetterSet set;
        RandomLetters(set, rng, 4);
        GeosRef geos;
        geos.SetRings(set.points, 1e-6);
        const int style = trial % 2;
        // Trials 2 and 5 use option 2, one with each style.
        const int option = trial % 3 == 2 ? 2 : 0;
        const double step = 0.37;
        CArray<C3DDPoint, C3DDPoint> points;
        CDWordArray counts;
        CWordArray keys;
        m.GetLaser2DResult(nullptr, points, counts, set.rings, keys, style, option, 0.0, step);
        const auto runs = Runs(points, counts);
        ASSERT_FALSE(runs.empty());
        std::vector<double> offsets;
        for (const auto& run : runs) {
            if (option < 2) EXPECT_TRUE(geos.Covers(run));
        }
        // The strokes of all letters go into one list, so this also demands that the whole set
        // shares one grid of lines.
        StrokeOffsets(runs, style == 0 ? CDPoint(1, 0) : CDPoint(0, 1), offsets);
        ExpectWholeSteps(offsets, step);
    }
}

TEST(GeosPeer, RegionFillLinesLieInsideTheRingsOneStepApart) {
    std::mt19937 rng(47);
    CGraveManager m;
    for (double angle : {0.0, 30.0, 90.0, 135.0}) {
        SCOPED_TRACE(angle);
        LetterSet set;
        RandomLetters(set, rng, 3);
        GeosRef geos;
        geos.SetRings(set.points, 1e-6);
        CArray<C3DDPoint, C3DDPoint> points;
        CDWordArray counts;
        CWordArray keys;
        const double step = 0.45;
        m.GetNew2DResult(points, counts, set.rings, keys, 1, angle, 0.0, step, 0.0, 0, 0.0);
        const auto runs = Runs(points, counts);
        ASSERT_FALSE(runs.empty());
        for (const auto& run : runs)
            EXPECT_TRUE(geos.Covers(run));
        // The strokes run at minus the fill angle, one step apart within each region (a letter
        // with its hole, or an island): each region is scanned from its own start.
        const double a = -angle * kPi / 180;
        std::vector<std::vector<std::vector<CDPoint>>> regions(6);
        for (const auto& run : runs) {
            // A run's first point places it. Starting at (28.5, 0.4), it belongs to letter 2, and
            // its distance 0.64 from that centre is under 1.6, a radius between island and hole,
            // so it goes to region 5.
            const int letter = int(std::lround(run[0].x / 14));
            const bool island = std::hypot(run[0].x - letter * 14.0, run[0].y) < 1.6;
            regions[size_t(letter * 2 + (island ? 1 : 0))].push_back(run);
        }
        int checked = 0;
        for (const auto& region : regions) {
            std::vector<double> offsets;
            StrokeOffsets(region, CDPoint(std::cos(a), std::sin(a)), offsets);
            // An island is at most 2.2 wide, about five lines at step 0.45, too few for
            // ExpectWholeSteps, which wants more than five. The count below makes sure that at
            // least three regions were still checked.
            if (offsets.size() < 8) continue;
            ExpectWholeSteps(offsets, step);
            ++checked;
        }
        EXPECT_GE(checked, 3);
    }
}

TEST(GeosPeer, LeadsMeetTheOutlinesOnlyAtTheirEnds) {
    std::mt19937 rng(53);
    CGraveManager m;
    int leads = 0;
    for (int trial = 0; trial < 8; ++trial) {
        SCOPED_TRACE(trial);
        tagGRAVEDATA d;
        d.nGraveType = 0;
        d.style = tagGRAVEKNIFESTYLE{};
        d.style.SetOption(1);
        // The eight trials give eight different pairs of entry and exit type. The lengths run from
        // 0.5 to 7.5, beyond the 5.6 a hole can measure across, so leads are also asked for where
        // the full length has no room.
        d.style.SetEntryType(BYTE(1 + trial % 3));
        d.style.SetExitType(BYTE(1 + (trial / 3) % 3));
        d.style.SetEntryAngle(30.0 * (trial % 4));
        d.style.SetExitAngle(45.0 + 10 * trial);
        d.style.SetStartAtCorner(BYTE(trial % 2));
        d.style.SetStartAtMiddle(1);
        d.style.SetLeadLength(float(0.5 + trial));
        LetterSet set;
        RandomLetters(set, rng, 3);
        d.ringPath.Add(set.rings);
        d.arrRingProp.Copy(set.props);
        // The leads are read only after this call, which needs the rings and their properties in
        // matching order.
        m.ReverseGraveData(&d, 0);
        // The rings as stored (no run-past here), with their new starts.
        std::vector<std::vector<CDPoint>> outlines;
        CFigureArray ring;
        for (int r = 0; r < d.ringPath.GetRingNumbers(); ++r) {
            d.ringPath.GetRing(ring, r);
            std::vector<CDPoint> p;
            // The start points alone describe a ring of straight lines, in the same unclosed form
            // as the points of LetterSet.
            for (int k = 0; k < ring.GetSizes(); ++k)
                p.push_back(ring[k].P0);
            outlines.push_back(p);
        }
        GeosRef geos;
        geos.SetRings(outlines, 1e-6);
        ASSERT_EQ(d.arrLeadIn.GetSizes(), d.ringPath.GetRingNumbers());
        ASSERT_EQ(d.arrLeadOut.GetSizes(), d.ringPath.GetRingNumbers());
        for (const CFigureArray* list : {&d.arrLeadIn, &d.arrLeadOut}) {
            for (int i = 0; i < list->GetSizes(); ++i) {
                const tagFIGURE lead = (*list)[i];
                // A lead without length has no path to test and is not counted.
                if (GetLineLength(lead) < 1e-9) continue;
                CFigureArray one;
                one.Add(lead);
                CArray<CDPoint, CDPoint> flat;
                GetLinePointArray(flat, one, 1e-6, 0);
                std::vector<CDPoint> line;
                for (INT_PTR k = 0; k < flat.GetSize(); ++k)
                    line.push_back(flat[k]);
                const CDPoint p0 = lead.P0, p3 = lead.P3;
                for (const CDPoint& p : geos.Meets(line)) {
                    // Touching at either end is allowed, so the distance to the nearer end counts;
                    // a lead that meets no outline passes.
                    const double e =
                        std::min(std::hypot(p.x - p0.x, p.y - p0.y), std::hypot(p.x - p3.x, p.y - p3.y));
                    EXPECT_LT(e, 1e-6) << "lead " << i << " at " << p.x << ", " << p.y;
                }
                ++leads;
            }
        }
    }
    // Guards against a run in which most leads were skipped. The 24 outer rings alone could give
    // only 48, so leads of holes or islands must be among those tested.
    EXPECT_GT(leads, 50);
}

} // namespace
