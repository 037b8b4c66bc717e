// Offset outlines of a corpus of rings beside GEOS's buffers of the same rings flattened: round
// joins against join 1, mitre joins of limit sqrt 5 against join 0 on polygons without corners
// sharper than 55 degrees.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "boolean_util.h"
#include "platform/gdi/gdi.h"
#include "ringcore/boolean/ringoutline.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/glyphoutline.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/dejavu.h"

namespace {

constexpr double kTwoPi = 6.283185307179586;

struct Shape {
    // The ring's figures in order, each starting where the one before ends; the last leads back to
    // the first.
    std::vector<tagFIGURE> figs;
    bool mitreSafe; // a polygon whose corners are all at least 55 degrees
};

std::vector<CDPoint> Flat(CFigureArray& ring, double tol) {
    CArray<CDPoint, CDPoint> p;
    GetLinePointArray(p, ring, tol, 0);
    return std::vector<CDPoint>(p.GetData(), p.GetData() + p.GetSize());
}

// Measures at each point the angle between the directions to its two neighbours. It is the smaller
// of the two angles there, so a reflex corner of 300 degrees counts as 60. The list is taken as
// closed: the first and last points are neighbours.
bool CornersAtLeast(const std::vector<CDPoint>& p, double degrees) {
    const size_t n = p.size();
    for (size_t i = 0; i < n; ++i) {
        const CDPoint a = p[(i + n - 1) % n], b = p[i], c = p[(i + 1) % n];
        const double u = std::atan2(a.y - b.y, a.x - b.x), v = std::atan2(c.y - b.y, c.x - b.x);
        double t = std::fabs(u - v);
        // Directions from atan2 jump at 180 degrees: 170 and -170 differ by 340 here, which folds
        // to the true 20.
        if (t > kTwoPi / 2) t = kTwoPi - t;
        if (t * 360 / kTwoPi < degrees) return false;
    }
    return true;
}

void AddPolygon(std::vector<Shape>& corpus, const std::vector<CDPoint>& p) {
    Shape s;
    for (size_t i = 0; i < p.size(); ++i)
        s.figs.push_back(LineFigure(p[i], p[(i + 1) % p.size()]));
    // A mitre reaches 1 / sin(t / 2) times the distance at a corner of t degrees. That passes sqrt
    // 5 below about 53.1 degrees; at 55 it is 2.17, so no accepted corner meets the limit.
    s.mitreSafe = CornersAtLeast(p, 55);
    corpus.push_back(std::move(s));
}

// Built on the first call and shared afterwards, so a change made through the reference would stay
// for later callers.
std::vector<Shape>& Corpus() {
    static std::vector<Shape> corpus = [] {
        std::vector<Shape> c;
        // n runs over 3, 5, 7 and 9, and each gives a regular polygon and a star. The sharpest
        // regular corner is the triangle's 60 degrees, so these all take mitres.
        for (int n = 3; n <= 9; n += 2) {
            std::vector<CDPoint> p;
            for (int k = 0; k < n; ++k)
                p.emplace_back(20 * std::cos(0.3 + kTwoPi * k / n), 20 * std::sin(0.3 + kTwoPi * k / n));
            AddPolygon(c, p);
            std::vector<CDPoint> star;
            // Even points lie at radius 20 and odd ones at 9. The tips range from about 53 degrees
            // for n = 3 down to 30 for n = 9, so the stars are compared with round joins only.
            for (int k = 0; k < 2 * n; ++k) {
                const double r = k % 2 ? 9 : 20, a = kTwoPi * k / (2 * n);
                star.emplace_back(r * std::cos(a), r * std::sin(a));
            }
            AddPolygon(c, star);
        }
        // The fixed seed gives the same polygons on each run, so a shape number in a failure
        // message can be found again.
        std::mt19937 rng(7);
        for (int i = 0; i < 6; ++i)
            AddPolygon(c, booltest::Star(rng, CDPoint(0, 0), 9 + i, 12, 22, i % 2 == 1));
        // A blunt concave polygon for the mitres (an L with a notch).
        AddPolygon(c, {CDPoint(0, 0), CDPoint(30, 0), CDPoint(30, 12), CDPoint(14, 12), CDPoint(14, 30),
                       CDPoint(0, 30)});
        ringtest::DejaVuDC dc(64);
        CRingArray glyphs;
        GetEnglishTTFTextBorder(glyphs, &dc, tagPOINT{0, 0}, "aS", 2);
        // Each glyph ring becomes a shape of its own, so a hole is outlined like any other ring.
        // Its corners are not measured, which leaves it to the round joins.
        for (int i = 0; i < glyphs.GetRingNumbers(); ++i) {
            Shape s;
            for (int k = 0; k < glyphs.GetRingFigureNumber(i); ++k)
                s.figs.push_back(glyphs.GetFigure(i, k));
            s.mitreSafe = false;
            c.push_back(std::move(s));
        }
        return c;
    }();
    return corpus;
}

// Owns the GEOS context. Geometries it returns belong to the caller, who destroys them with this
// context while the Peer still lives.
class Peer {
public:
    GEOSContextHandle_t ctx() const { return geos_.ctx(); }
    // GEOS wants a linear ring to end on its first point, so closing four points writes five
    // coordinates, the last wrapping round to p[0]. The geometry takes over the sequence, which is
    // therefore not destroyed here.
    GEOSGeometry* Line(const std::vector<CDPoint>& p, bool close) const {
        GEOSCoordSequence* s = GEOSCoordSeq_create_r(ctx(), unsigned(p.size() + (close ? 1 : 0)), 2);
        for (size_t k = 0; k <= p.size(); ++k) {
            if (k == p.size() && !close) break;
            const CDPoint q = p[k % p.size()];
            GEOSCoordSeq_setX_r(ctx(), s, unsigned(k), q.x);
            GEOSCoordSeq_setY_r(ctx(), s, unsigned(k), q.y);
        }
        return close ? GEOSGeom_createLinearRing_r(ctx(), s) : GEOSGeom_createLineString_r(ctx(), s);
    }
    // A negative d shrinks a polygon. With 64 segments to a quarter circle, the chords stray from
    // a round join by less than 0.0001 of d.
    GEOSGeometry* Buffer(const GEOSGeometry* g, double d, bool mitre) const {
        GEOSBufferParams* bp = GEOSBufferParams_create_r(ctx());
        GEOSBufferParams_setJoinStyle_r(ctx(), bp, mitre ? GEOSBUF_JOIN_MITRE : GEOSBUF_JOIN_ROUND);
        GEOSBufferParams_setMitreLimit_r(ctx(), bp, std::sqrt(5.0) + 1e-6);
        GEOSBufferParams_setQuadrantSegments_r(ctx(), bp, 64);
        GEOSGeometry* r = GEOSBufferWithParams_r(ctx(), g, bp, d);
        GEOSBufferParams_destroy_r(ctx(), bp);
        return r;
    }
    booltest::Geos geos_;
};

// Distance from p to the polyline ring.
double DistToRing(const std::vector<CDPoint>& ring, CDPoint p) {
    double best = 1e300;
    // The last edge runs from the final point back to the first.
    for (size_t i = 0; i < ring.size(); ++i) {
        const CDPoint a = ring[i], b = ring[(i + 1) % ring.size()];
        const double dx = b.x - a.x, dy = b.y - a.y, l2 = dx * dx + dy * dy;
        // An edge without length would divide by zero; t = 0 measures to its single point instead.
        double t = l2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / l2 : 0;
        // Keeps the nearest point on the edge, not on its extended line: from (0, 0) to (10, 0),
        // the point (13, 4) gives t = 1.3, cut to 1, and a distance of 5.
        t = std::clamp(t, 0.0, 1.0);
        best = std::min(best, std::hypot(a.x + t * dx - p.x, a.y + t * dy - p.y));
    }
    return best;
}

TEST(RingOutlinePeer, CorpusAgreesWithGeosBuffers) {
    Peer peer;
    auto ctx = peer.ctx();
    // Also numbers the shape in the failure messages.
    int compared = 0;
    for (Shape& s : Corpus()) {
        CFigureArray ring;
        for (const tagFIGURE& f : s.figs)
            ring.Add(f);
        const std::vector<CDPoint> src = Flat(ring, 1e-4);
        const std::vector<CDPoint> coarse = Flat(ring, 1e-3);
        GEOSGeometry* shell = peer.Line(src, true);
        // The polygon takes ownership of its shell, so it gets a clone and the original is
        // destroyed separately below.
        GEOSGeometry* poly = GEOSGeom_createPolygon_r(ctx, GEOSGeom_clone_r(ctx, shell), nullptr, 0);
        GEOSGeometry* path = peer.Line(src, false);
        for (const double w : {0.5, 2.0}) {
            // w is the full width of the band; each side lies half of it from the ring.
            const double h = w / 2;
            double outerArea[2];
            for (const int join : {0, 1}) {
                GEOSGeometry* grown = peer.Buffer(poly, h, join == 0);
                outerArea[join] = peer.geos_.Area(grown);
                GEOSGeom_destroy_r(ctx, grown);
            }
            for (const int join : {0, 1}) {
                if (join == 0 && !s.mitreSafe) continue;
                const bool mitre = join == 0;
                // Side 2 is the grown shape, 1 the shrunk one and 0 the band between them.
                for (const int side : {0, 1, 2}) {
                    CRingArray set, out;
                    set.AddNewRing(ring);
                    ChangeGraphSpace(out, set, w, side, join);
                    GEOSGeometry* ours = peer.geos_.FromRings(out, 1e-4);
                    GEOSGeometry* theirs = nullptr;
                    if (side == 2) {
                        theirs = peer.Buffer(poly, h, mitre);
                    } else if (side == 1) {
                        theirs = peer.Buffer(poly, -h, mitre);
                    } else if (mitre) {
                        GEOSGeometry* a = peer.Buffer(poly, h, true);
                        GEOSGeometry* b = peer.Buffer(poly, -h, true);
                        theirs = GEOSDifference_r(ctx, a, b);
                        GEOSGeom_destroy_r(ctx, a);
                        GEOSGeom_destroy_r(ctx, b);
                    } else {
                        // Buffering the closed line covers both sides of it at once, with no
                        // difference to take.
                        GEOSGeometry* closed = peer.Line(src, true);
                        theirs = peer.Buffer(closed, h, false);
                        GEOSGeom_destroy_r(ctx, closed);
                    }
                    // A band's area is compared relative to the area its outer side holds: the
                    // simplifier turns the tiny arc joins of thin strokes into near chords.
                    const double a = peer.geos_.Area(ours), b = peer.geos_.Area(theirs);
                    // For the L at w 0.5 the band holds 60 but its outer side about 642, so the
                    // areas may differ by 0.64 rather than 0.06.
                    const double scale = side == 0 ? outerArea[join] : b;
                    EXPECT_NEAR(a, b, 1e-3 * scale + 1e-9)
                        << compared << " w " << w << " join " << join << " side " << side;
                    GEOSGeometry* bo = GEOSBoundary_r(ctx, ours);
                    GEOSGeometry* bt = GEOSBoundary_r(ctx, theirs);
                    double hd = 0;
                    // When both outlines have vanished there is nothing to measure and hd stays 0.
                    // The fraction 0.5 adds edge midpoints to the vertices compared.
                    if (!GEOSisEmpty_r(ctx, bo) || !GEOSisEmpty_r(ctx, bt))
                        GEOSHausdorffDistanceDensify_r(ctx, bo, bt, 0.5, &hd);
                    EXPECT_LE(hd, 0.01 * w + 0.01)
                        << compared << " w " << w << " join " << join << " side " << side;
                    // Only round outlines keep the distance h everywhere; a mitred right angle has
                    // its tip at h times sqrt 2.
                    if (join == 1) {
                        EXPECT_TRUE(peer.geos_.Valid(ours)) << compared << " w " << w << " side " << side;
                        CFigureArray figs;
                        double worst = 0;
                        for (int r = 0; r < out.GetRingNumbers(); ++r) {
                            out.GetRing(figs, r);
                            const std::vector<CDPoint> pts = Flat(figs, 2e-3);
                            // Every fifth point is enough of a sample, as each one is measured
                            // against all edges of the source.
                            for (size_t k = 0; k < pts.size(); k += 5)
                                worst = std::max(worst, std::fabs(DistToRing(coarse, pts[k]) - h));
                        }
                        EXPECT_LE(worst, 0.02) << compared << " w " << w << " side " << side;
                    }
                    GEOSGeom_destroy_r(ctx, bo);
                    GEOSGeom_destroy_r(ctx, bt);
                    GEOSGeom_destroy_r(ctx, ours);
                    GEOSGeom_destroy_r(ctx, theirs);
                }
            }
        }
        GEOSGeom_destroy_r(ctx, path);
        GEOSGeom_destroy_r(ctx, poly);
        GEOSGeom_destroy_r(ctx, shell);
        ++compared;
    }
    EXPECT_EQ(compared, 18); // 16 polygons and the rings of two glyphs
}

} // namespace
