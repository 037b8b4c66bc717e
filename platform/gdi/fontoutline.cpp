/*
 * Turns a FreeType outline into the bytes of native glyph records. For each contour EncodeNative
 * finds a start point on the curve and feeds the remaining points in order to a ContourWriter,
 * which gathers them into line and quadratic records. Close must come last, as it ends the contour
 * and hands the records over. Coordinates stay doubles in 26.6 units until PutPoint writes them as
 * FIXED.
 */
#include "platform/gdi/fontoutline.h"

#include <cmath>
#include <cstring>

namespace gdi::fontoutline {
namespace {

struct Pt {
    double x, y;
    bool operator==(const Pt& o) const { return x == o.x && y == o.y; }
};

Pt Mid(Pt a, Pt b) {
    return {(a.x + b.x) / 2, (a.y + b.y) / 2};
}

struct Record {
    WORD type;
    std::vector<Pt> pts;
};

// A record's point count is written as a WORD.
constexpr size_t kMaxRecordPoints = 65535;
// Bounds the recursion for curves that never come within the tolerance.
constexpr int kMaxCubicDepth = 16;

// Control points wait in conic_ or cubic_, of which at most one is non-empty, until the next point
// on the curve turns them into a record.
class ContourWriter {
public:
    explicit ContourWriter(Pt start) : start_(start), cur_(start) {}

    // Two cubic controls make a cubic and any conic ones a single spline record; a lone cubic
    // control is dropped and a line drawn. Clearing afterwards also makes the moved-from conic_
    // usable again.
    void On(Pt p) {
        if (cubic_.size() == 2) {
            Cubic(cur_, cubic_[0], cubic_[1], p, 0);
        } else if (!conic_.empty()) {
            conic_.push_back(p);
            records_.push_back({TT_PRIM_QSPLINE, std::move(conic_)});
        } else {
            Line(p);
        }
        conic_.clear();
        cubic_.clear();
        cur_ = p;
    }
    void Conic(Pt p) {
        if (!cubic_.empty()) return; // malformed mix of curve kinds: the point is skipped
        conic_.push_back(p);
    }
    void CubicControl(Pt p) {
        if (!conic_.empty() || cubic_.size() == 2) return; // malformed: skipped
        cubic_.push_back(p);
    }

    // Closes the contour at its start and gives its records.
    std::vector<Record> Close() {
        if (conic_.empty() && cubic_.size() != 2) {
            // The closing straight segment stays implicit.
            conic_.clear();
            cubic_.clear();
        } else {
            On(start_);
        }
        // A lone spline that ends at the start is cut at its last implied midpoint, which leaves
        // the curve unchanged: c1, c2, start becomes c1, mid(c1, c2) and c2, start. With fewer
        // than three points, or another end point, a line to the start is added instead.
        if (records_.size() == 1 && records_[0].type == TT_PRIM_QSPLINE) {
            std::vector<Pt>& pts = records_[0].pts;
            const size_t n = pts.size();
            if (!(pts.back() == start_) || n < 3) {
                records_.push_back({TT_PRIM_LINE, {start_}});
            } else {
                // Must copy the last two points before the next line overwrites one of them.
                Record last{TT_PRIM_QSPLINE, {pts[n - 2], pts[n - 1]}};
                pts[n - 2] = Mid(pts[n - 3], pts[n - 2]);
                pts.pop_back();
                records_.push_back(std::move(last));
            }
        }
        return std::move(records_);
    }

private:
    // Extends the previous line record where it can, so a run of straight segments shares one
    // record.
    void Line(Pt p) {
        if (records_.empty() || records_.back().type != TT_PRIM_LINE ||
            records_.back().pts.size() >= kMaxRecordPoints)
            records_.push_back({TT_PRIM_LINE, {}});
        records_.back().pts.push_back(p);
    }

    // One quadratic per piece: q = (3 (c1 + c2) - p0 - p3) / 4 differs from the cubic by at
    // most sqrt(3) / 36 |p3 - 3 c2 + 3 c1 - p0|; halve until that is within the tolerance.
    void Cubic(Pt p0, Pt c1, Pt c2, Pt p3, int depth) {
        const double dx = p3.x - 3 * c2.x + 3 * c1.x - p0.x;
        const double dy = p3.y - 3 * c2.y + 3 * c1.y - p0.y;
        const double error = std::sqrt(3.0) / 36.0 * std::hypot(dx, dy);
        if (error <= kCubicTolerance || depth >= kMaxCubicDepth) {
            const Pt q{(3 * (c1.x + c2.x) - p0.x - p3.x) / 4, (3 * (c1.y + c2.y) - p0.y - p3.y) / 4};
            // Each piece gets its own record: inside a shared one, the join would be taken as the
            // midpoint of the neighbouring controls, which p3 need not be.
            records_.push_back({TT_PRIM_QSPLINE, {q, p3}});
            return;
        }
        // Splits the curve at its middle, m. Each half has an eighth of the error, so 7 units
        // become 0.875, and two records are enough.
        const Pt a = Mid(p0, c1), b = Mid(c1, c2), c = Mid(c2, p3);
        const Pt ab = Mid(a, b), bc = Mid(b, c);
        const Pt m = Mid(ab, bc);
        Cubic(p0, a, ab, m, depth + 1);
        Cubic(m, bc, c, p3, depth + 1);
    }

    Pt start_, cur_;
    std::vector<Pt> conic_, cubic_;
    std::vector<Record> records_;
};

// Writes the low byte first whatever the byte order of the host.
void PutDword(std::vector<uint8_t>& out, DWORD v) {
    for (int i = 0; i < 4; ++i)
        out.push_back(uint8_t(v >> (8 * i)));
}
void PutWord(std::vector<uint8_t>& out, WORD v) {
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}
void PutPoint(std::vector<uint8_t>& out, Pt p) {
    for (double v : {p.x, p.y}) {
        const FIXED f = FixedFrom26Dot6(v);
        // The fraction goes first, so the four bytes read as one little-endian 16.16 number.
        PutWord(out, f.fract);
        PutWord(out, WORD(f.value));
    }
}

} // namespace

FIXED FixedFrom26Dot6(double v) {
    // 1024 is 65536 / 64. 96 (1.5 pixels) gives 0x18000, so value 1 and fract 0x8000; -32 gives
    // 0xFFFF8000, so value -1 and fract 0x8000.
    double scaled = std::nearbyint(v * 1024.0);
    // Only NaN differs from itself; fmin below would turn it into the largest value.
    if (!(scaled == scaled)) scaled = 0;
    scaled = std::fmax(-2147483648.0, std::fmin(2147483647.0, scaled));
    const uint32_t bits = uint32_t(int32_t(scaled));
    FIXED f;
    f.fract = WORD(bits & 0xFFFF);
    f.value = SHORT(int16_t(uint16_t(bits >> 16)));
    return f;
}

std::vector<uint8_t> EncodeNative(const FT_Outline& outline) {
    std::vector<uint8_t> out;
    int first = 0;
    for (int c = 0; c < outline.n_contours; ++c) {
        const int last = outline.contours[c];
        // An empty contour or one reaching past the points ends the walk; contours already encoded
        // are kept.
        if (last < first || last >= outline.n_points) break;
        const int n = last - first + 1;
        auto point = [&](int i) { return Pt{double(outline.points[i].x), double(outline.points[i].y)}; };
        auto tag = [&](int i) { return FT_CURVE_TAG(outline.tags[i]); };

        // The start lies on the curve; the walk covers the other points in order.
        int startIndex = -1;
        Pt start{};
        if (tag(first) == FT_CURVE_TAG_ON) {
            startIndex = first;
            start = point(first);
        } else if (tag(first) == FT_CURVE_TAG_CONIC) {
            if (tag(last) == FT_CURVE_TAG_ON) {
                startIndex = last;
                start = point(last);
            } else {
                start = Mid(point(first), point(last));
            }
        } else {
            for (int i = first; i <= last; ++i)
                if (tag(i) == FT_CURVE_TAG_ON) {
                    startIndex = i;
                    break;
                }
            if (startIndex < 0) {
                first = last + 1;
                continue;
            }
            start = point(startIndex);
        }
        ContourWriter writer(start);
        // Begins just after the start, wrapping to first when the start is the last point. For
        // points 4 to 7, start 5 visits 6, 7, 4 and start 7 visits 4, 5, 6. A computed start
        // leaves all n points to visit.
        const int begin = startIndex < 0 ? first : startIndex + 1 - (startIndex == last ? n : 0);
        const int count = startIndex < 0 ? n : n - 1;
        for (int k = 0; k < count; ++k) {
            const int i = first + (begin - first + k) % n;
            switch (tag(i)) {
            case FT_CURVE_TAG_ON:
                writer.On(point(i));
                break;
            case FT_CURVE_TAG_CONIC:
                writer.Conic(point(i));
                break;
            default:
                writer.CubicControl(point(i));
                break;
            }
        }
        const std::vector<Record> records = writer.Close();
        // A contour of a single point yields no records and is left out, header included.
        if (!records.empty()) {
            // The header takes 16 bytes, each record 4 plus 8 per point. A triangle has one line
            // record of two points: 16 + 4 + 16 = 36.
            size_t size = 16;
            for (const Record& r : records)
                size += 4 + 8 * r.pts.size();
            PutDword(out, DWORD(size));
            PutDword(out, TT_POLYGON_TYPE);
            PutPoint(out, start);
            for (const Record& r : records) {
                PutWord(out, r.type);
                PutWord(out, WORD(r.pts.size()));
                for (const Pt& p : r.pts)
                    PutPoint(out, p);
            }
        }
        first = last + 1;
    }
    return out;
}

} // namespace gdi::fontoutline
