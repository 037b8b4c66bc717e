/*
 * Replaces corners between neighbouring figures with fillets. RoundAngle walks the ring with one
 * pending figure, cur: a corner may shorten the end of cur and the start of next, then cur is
 * written out and next takes its place. Two lines go through GetRoundAngle, which works out a
 * circular arc; other pairs are cut by CutAtCorner and joined by a Bezier. In a closed ring the
 * last corner also trims the figure written first, so that one is stored again at the end.
 */
#include "ringcore/model/roundangle.h"

#include <algorithm>
#include <cmath>

#include "geombase/curverelation.h"
#include "geombase/lines.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/figureparts.h"

namespace {

constexpr double kZero = 1e-5;

CDPoint Unit(CDPoint v, double length) {
    return CDPoint(v.x / length, v.y / length);
}

// The class bits of a corner whose unit legs are |u - w| = e apart.
int CornerClasses(double e) {
    // Unit legs at interior angle t are 2 sin(t/2) apart, so the limits are about 1.2175 and
    // 1.5867; a right angle gives 1.4142 and ROUND_RIGHT. Within 1e-5 of a limit both neighbouring
    // classes are set, so either bit selects the corner.
    const double low = 2 * std::sin(0.65449846875), high = 2 * std::sin(0.91629785625);
    int bits = 0;
    if (e < low + kZero) bits |= ROUND_SHARP;
    if (e > low - kZero && e < high + kZero) bits |= ROUND_RIGHT;
    if (e > high - kZero) bits |= ROUND_BLUNT;
    return bits;
}

// Cuts one figure of a corner that is not between two lines: the current figure back at its end
// (atEnd) or the next one forward at its start, by radius but never past its middle. 0 when the
// figure has no length to measure.
int CutAtCorner(tagFIGURE& fig, double radius, bool atEnd) {
    const double len = GetLineLength(fig);
    if (!(len >= kZero)) return 0;
    if (atEnd) {
        // With length 10, radius 3 keeps the first 7, while radius 8 is capped and keeps 5.
        const double e = 2 * radius >= len ? len / 2 : len - radius;
        GetPartFig(fig, 0, e / len);
    } else {
        const double e = 2 * radius >= len ? len / 2 : radius;
        GetPartFig(fig, e / len, 1.0);
    }
    return 1;
}

} // namespace

int GetRoundAngle(tagFIGURE& a, tagFIGURE& b, tagFIGURE& arc, int mode, double value) {
    if (a.type != FIGURE_LINE || b.type != FIGURE_LINE) return 0;
    if (mode < 0 || mode > 2 || !std::isfinite(value) || value < kZero) return 0;
    const CDPoint q = a.P3, a0 = a.P0, b0 = b.P0, b3 = b.P3;
    const double la = GetDistPtToPt(a0, q), lb = GetDistPtToPt(b3, b0);
    if (la < kZero || lb < kZero) return 0;
    double rho = value;
    if (mode == 0 && (la < value || lb < value)) return 0;
    if (mode == 2) rho = value * std::min(la, lb) / 100;
    const CDPoint u = Unit(a0 - q, la), w = Unit(b3 - b0, lb);
    const CDPoint m((u.x + w.x) / 2, (u.y + w.y) / 2);
    const double mu = m.GetLength();
    if (mu < kZero) return 0;
    const double sigma = (m - u).GetLength();
    // For half the corner angle, mu is the cosine and sigma the sine, so k0 is 1/cos and t0 is the
    // tangent. The centre then lies radius * k0 / t0 from the corner, along the bisector m.
    const double k0 = sigma * sigma / mu + mu;
    const double t0 = std::sqrt(std::max(0.0, k0 * k0 - 1));
    // Lines that double back have no fillet of any size.
    if (t0 < kZero) return 0;
    double d;
    if (mode == 1) {
        // The middle of the fillet is d - r from the corner, and k is also the tangent length. At
        // a right angle value 1 gives r = 2.414 and d = 3.414; with lines of length 4 the tangent
        // is held to 2, so d drops to 2.828.
        const double k = value / (k0 - t0);
        d = k * k0;
        const double r = k * t0;
        const double h = std::min(la, lb) / 2;
        const double tangent = std::sqrt(std::max(0.0, d * d - r * r));
        if (tangent > h) d = d * h / tangent;
    } else {
        d = rho * k0 / t0;
    }
    const CDPoint z(q.x + d * m.x / mu, q.y + d * m.y / mu);
    CDPoint fa, fb;
    GetDistPtToInfineLine(z, a0, q, fa);
    GetDistPtToInfineLine(z, b0, b3, fb);
    // The inputs are first written here, so every return of 0 leaves them untouched, which
    // RoundAngle relies on.
    a.P3 = fa;
    b.P0 = fb;
    arc = ArcFigure(fa, z, z, fb, GetRelationOfPtLine(z, fa, fb) == 1 ? 1 : 0);
    return 1;
}

int RoundAngle(CFigureArray& out, CFigureArray& ring, int classes, double radius, int side) {
    const int n = ring.GetSizes();
    if (n == 0) return 1;
    const bool closed = CDPoint(ring[n - 1].P3) == CDPoint(ring[0].P0);
    if ((closed && n == 1) || !std::isfinite(radius) || radius < kZero) {
        for (int i = 0; i < n; ++i)
            out.Add(ring[i]);
        return 1;
    }
    // out may already hold other figures, so the ring's first figure is found by this index.
    const int base = out.GetSizes();
    const int corners = closed ? n : n - 1;
    tagFIGURE cur = ring[0];
    for (int c = 0; c < corners; ++c) {
        // The last corner of a closed ring takes the first figure from out, where its end is
        // already trimmed.
        tagFIGURE next = c + 1 < n ? ring[c + 1] : out[base];
        const CDPoint e = next.type == FIGURE_LINE ? CDPoint(next.P3) : CDPoint(next.P1);
        const CDPoint from = cur.type == FIGURE_LINE ? CDPoint(cur.P0) : CDPoint(cur.P2);
        const int t = GetRelationOfPtLine(e, from, cur.P3);
        if ((t == 1) == (side != 0)) {
            out.Add(cur);
        } else if (cur.type == FIGURE_LINE && next.type == FIGURE_LINE) {
            const CDPoint q = cur.P3;
            const double la = GetDistPtToPt(cur.P0, q), lb = GetDistPtToPt(next.P3, next.P0);
            tagFIGURE arc{};
            // The length tests must come first because Unit divides by them; GetRoundAngle comes
            // last because it alters cur and next.
            if (la >= kZero && lb >= kZero &&
                (CornerClasses((Unit(CDPoint(cur.P0) - q, la) - Unit(CDPoint(next.P3) - CDPoint(next.P0), lb))
                                   .GetLength()) &
                 classes) &&
                GetRoundAngle(cur, next, arc, 1, radius)) {
                out.Add(cur);
                out.Add(arc);
            } else {
                out.Add(cur);
            }
        } else {
            const CDPoint corner = cur.P3;
            // Both cuts work on copies, so when one fails neither neighbour is shortened.
            tagFIGURE cutCur = cur, cutNext = next;
            if (CutAtCorner(cutCur, radius, true) && CutAtCorner(cutNext, radius, false)) {
                const CDPoint c4[4] = {cutCur.P3, corner, corner, cutNext.P0};
                cur = cutCur;
                next = cutNext;
                out.Add(cur);
                out.Add(BezierFigure(c4));
            } else {
                out.Add(cur);
            }
        }
        cur = next;
    }
    // cur now holds the first figure with its start trimmed too, so it replaces the stored one.
    if (closed)
        out.SetAt(cur, base);
    else
        out.Add(cur);
    return 1;
}
