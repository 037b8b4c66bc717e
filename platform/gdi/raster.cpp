// Raster operations, clipping bands, span lists and span filling.
#include "platform/gdi/raster.h"
#include "platform/gdi/rasterops.h"

#include <algorithm>

namespace gdi::raster {

// Combines pixels by raster operation code and paints spans and boxes through a clip held as bands
// of rows with shared x intervals. Clip::Set builds the bands, and the span and box painters pick
// the operation once, ask ForSpan for the visible pieces of a row and paint each piece with
// PaintRun. SpanList gathers shapes apart from that: its spans must go through Normalize before
// Subtract or ToRegion, which rely on sorted, disjoint rows. Clip queries share last_, which
// changes even in const calls, so threads using one Clip need their own locking.
Pixel ApplyRop2(int rop2, Pixel pen, Pixel dst) {
    Pixel r = dst;
    WithRop2(rop2, [&](auto op) { r = decltype(op)::Apply(pen, dst); });
    return (r & kRgbMask) | kAlpha;
}

Pixel ApplyRop3(DWORD rop, Pixel pat, Pixel src, Pixel dst) {
    Pixel r;
    switch (rop) {
    case 0x00CC0020u:
        r = src;
        break; // SRCCOPY
    case 0x00EE0086u:
        r = src | dst;
        break; // SRCPAINT
    case 0x008800C6u:
        r = src & dst;
        break; // SRCAND
    case 0x00660046u:
        r = src ^ dst;
        break; // SRCINVERT
    case 0x00440328u:
        r = src & ~dst;
        break; // SRCERASE
    case 0x00330008u:
        r = ~src;
        break; // NOTSRCCOPY
    case 0x001100A6u:
        r = ~(src | dst);
        break; // NOTSRCERASE
    case 0x00C000CAu:
        r = pat & src;
        break; // MERGECOPY
    case 0x00BB0226u:
        r = ~src | dst;
        break; // MERGEPAINT
    case 0x00F00021u:
        r = pat;
        break; // PATCOPY
    case 0x00FB0A09u:
        r = pat | ~src | dst;
        break; // PATPAINT
    case 0x005A0049u:
        r = pat ^ dst;
        break; // PATINVERT
    case 0x00550009u:
        r = ~dst;
        break; // DSTINVERT
    case 0x00000042u:
        r = 0;
        break; // BLACKNESS
    case 0x00FF0062u:
        r = 0xFFFFFFFFu;
        break; // WHITENESS
    default:
        // The cases above match the whole code, so a code that shares only its index byte with one
        // of them also lands here, where bits 16-23 alone decide the result.
        r = Rop3Minterms((rop >> 16) & 0xFFu, pat, src, dst);
        break;
    }
    // Complements disturb the top byte (~src turns alpha 0xFF into 0), so it is forced back for
    // every operation.
    return (r & kRgbMask) | kAlpha;
}

// ---- Clip ----

void Clip::Set(const QRegion& visible) {
    bands_.clear();
    xs_.clear();
    // The remembered index refers to the old bands and must not outlive them.
    last_ = 0;
    box_ = Box{};
    simple_ = false;
    // The zero box left here makes Contains and ForSpan reject every row.
    if (visible.isEmpty()) return;
    for (const QRect& r : visible) {
        const int y0 = r.top(), y1 = r.top() + r.height();
        // QRegion yields its rectangles sorted by top, then left, and those with one top share a
        // height, so comparing tops is enough to detect a new band.
        if (bands_.empty() || bands_.back().y0 != y0) {
            bands_.push_back(Band{y0, y1, static_cast<int>(xs_.size()), 0});
        }
        xs_.emplace_back(r.left(), r.left() + r.width());
        bands_.back().count++;
    }
    const QRect b = visible.boundingRect();
    box_ = Box{b.left(), b.top(), b.left() + b.width(), b.top() + b.height()};
    simple_ = visible.rectCount() == 1;
}

// Tries the band of the last hit, then the one after it, and only then searches, so drawing from
// top to bottom rarely needs the search. Returns null for rows in a gap between bands.
const Clip::Band* Clip::FindBand(int y) const {
    if (bands_.empty()) return nullptr;
    if (last_ < bands_.size()) {
        const Band& b = bands_[last_];
        if (y >= b.y0 && y < b.y1) return &b;
        if (last_ + 1 < bands_.size()) {
            const Band& n = bands_[last_ + 1];
            if (y >= n.y0 && y < n.y1) {
                ++last_;
                return &n;
            }
        }
    }
    // Finds the first band starting below y; only the one before it can hold y. With bands [0, 10)
    // and [20, 30), y = 15 steps back to the first and fails the y1 test.
    auto it =
        std::upper_bound(bands_.begin(), bands_.end(), y, [](int v, const Band& b) { return v < b.y0; });
    if (it == bands_.begin()) return nullptr;
    --it;
    if (y >= it->y1) return nullptr;
    last_ = static_cast<size_t>(it - bands_.begin());
    return &*it;
}

bool Clip::Contains(int x, int y) const {
    if (x < box_.x0 || x >= box_.x1 || y < box_.y0 || y >= box_.y1) return false;
    if (simple_) return true;
    const Band* b = FindBand(y);
    if (!b) return false;
    for (int i = 0; i < b->count; ++i) {
        const auto& iv = xs_[static_cast<size_t>(b->first + i)];
        // Intervals ascend, so an x left of this one lies in a gap.
        if (x < iv.first) return false;
        if (x < iv.second) return true;
    }
    return false;
}

// ---- SpanList ----

void SpanList::Normalize() {
    std::sort(spans.begin(), spans.end(),
              [](const Span& a, const Span& b) { return a.y != b.y ? a.y < b.y : a.x0 < b.x0; });
    size_t w = 0;
    for (size_t i = 0; i < spans.size(); ++i) {
        const Span& s = spans[i];
        // Touching spans merge too: [2, 5) and [5, 9) become [2, 9). ToRegion needs this, as its
        // rectangles may not abut sideways.
        if (w > 0 && spans[w - 1].y == s.y && s.x0 <= spans[w - 1].x1) {
            // The maximum keeps a nested span from shortening the merged one: [0, 10) then [2, 5)
            // stays [0, 10).
            spans[w - 1].x1 = std::max(spans[w - 1].x1, s.x1);
        } else {
            spans[w++] = s;
        }
    }
    spans.resize(w);
}

void SpanList::Subtract(const SpanList& other) {
    std::vector<Span> out;
    out.reserve(spans.size());
    size_t j = 0;
    for (const Span& s : spans) {
        // Skips spans that end before s begins; as both lists are sorted, no later s can need
        // them.
        while (j < other.spans.size() &&
               (other.spans[j].y < s.y || (other.spans[j].y == s.y && other.spans[j].x1 <= s.x0))) {
            ++j;
        }
        int x = s.x0;
        // Scans with its own index because one span of `other` may also cut the next s.
        for (size_t k = j; k < other.spans.size() && other.spans[k].y == s.y && other.spans[k].x0 < s.x1;
             ++k) {
            const Span& o = other.spans[k];
            // x is the first pixel not yet decided. For s = [0, 10) less [2, 4) and [6, 12), this
            // emits [0, 2) and [4, 6), then x = 12 ends the scan with no remainder.
            if (o.x0 > x) out.push_back({s.y, x, o.x0});
            x = std::max(x, o.x1);
            if (x >= s.x1) break;
        }
        if (x < s.x1) out.push_back({s.y, x, s.x1});
    }
    spans.swap(out);
}

QRegion SpanList::ToRegion() const {
    // Consecutive rows with the same intervals become one band of rectangles.
    std::vector<QRect> rects;
    size_t i = 0;
    int bandStart = 0; // index into rects of the current band
    int bandY = 0, bandH = 0;
    bool haveBand = false;
    while (i < spans.size()) {
        size_t j = i;
        while (j < spans.size() && spans[j].y == spans[i].y)
            ++j;
        const int y = spans[i].y;
        // A row can extend the band only if it follows it directly and has as many intervals;
        // rectangles from bandStart on all belong to the current band.
        bool same = haveBand && bandY + bandH == y && static_cast<size_t>(rects.size() - bandStart) == j - i;
        if (same) {
            for (size_t k = i; k < j; ++k) {
                const QRect& r = rects[static_cast<size_t>(bandStart) + (k - i)];
                if (r.left() != spans[k].x0 || r.left() + r.width() != spans[k].x1) {
                    same = false;
                    break;
                }
            }
        }
        if (same) {
            ++bandH;
            for (size_t k = static_cast<size_t>(bandStart); k < rects.size(); ++k)
                rects[k].setHeight(bandH);
        } else {
            bandStart = static_cast<int>(rects.size());
            bandY = y;
            bandH = 1;
            haveBand = true;
            for (size_t k = i; k < j; ++k)
                rects.emplace_back(spans[k].x0, y, spans[k].x1 - spans[k].x0, 1);
        }
        i = j;
    }
    QRegion r;
    // setRects takes the rectangles as given and requires them sorted, banded and disjoint, which
    // normalised input ensures.
    if (!rects.empty()) r.setRects(rects.data(), static_cast<int>(rects.size()));
    return r;
}

// ---- Painting ----

void PlotPixel(const Target& t, int x, int y, Pixel pen, int rop2) {
    // Must come before the pixel is addressed, since x and y may lie outside the target.
    if (!t.clip->Contains(x, y)) return;
    Pixel& d = t.Row(y)[x];
    d = ApplyRop2(rop2, pen, d);
}

namespace {

template <class Op> void PaintRun(Pixel* row, int a, int b, const Fill& fill, int y) {
    if (fill.solid) {
        const Pixel p = fill.color;
        // Code 13 copies the pen: 13 - 1 = 1100 in binary, set exactly where the pen bit is 1. The
        // destination need not be read, but the colour is stored unmasked and must already carry
        // alpha 0xFF.
        if constexpr (Op::kCode == 13) {
            std::fill(row + a, row + b, p);
        } else {
            for (int x = a; x < b; ++x)
                row[x] = (Op::Apply(p, row[x]) & kRgbMask) | kAlpha;
        }
        return;
    }
    const bool masked = !fill.mask.empty();
    for (int x = a; x < b; ++x) {
        // The tile is anchored to its origin, not to the run, so pieces split by the clip still
        // line up. With tileW = 8 and orgX = 3, x = 1 gives -2, wrapped to column 6.
        const int i = fill.TileIndex(x, y);
        if (masked && !fill.mask[static_cast<size_t>(i)]) continue;
        row[x] = (Op::Apply(fill.tile[static_cast<size_t>(i)], row[x]) & kRgbMask) | kAlpha;
    }
}

} // namespace

void FillSpan(const Target& t, int y, int x0, int x1, const Fill& fill, int rop2) {
    WithRop2(rop2, [&](auto op) {
        using Op = decltype(op);
        t.clip->ForSpan(y, x0, x1, [&](int a, int b) { PaintRun<Op>(t.Row(y), a, b, fill, y); });
    });
}

// Spans may come in any order, but overlapping ones paint their shared pixels twice, which cancels
// out under an XOR code such as 7.
void FillSpans(const Target& t, const SpanList& spans, const Fill& fill, int rop2) {
    WithRop2(rop2, [&](auto op) {
        using Op = decltype(op);
        for (const Span& s : spans.spans) {
            t.clip->ForSpan(s.y, s.x0, s.x1,
                            [&](int a, int b) { PaintRun<Op>(t.Row(s.y), a, b, fill, s.y); });
        }
    });
}

void FillBox(const Target& t, const Box& b, const Fill& fill, int rop2) {
    const Box& c = t.clip->Bounds();
    // Cutting the rows here keeps a box far taller than the clip from looping over hidden rows;
    // ForSpan cuts the columns. An empty or inverted box runs no rows or yields no pieces.
    const int y0 = std::max(b.y0, c.y0), y1 = std::min(b.y1, c.y1);
    WithRop2(rop2, [&](auto op) {
        using Op = decltype(op);
        for (int y = y0; y < y1; ++y) {
            t.clip->ForSpan(y, b.x0, b.x1, [&](int a, int e) { PaintRun<Op>(t.Row(y), a, e, fill, y); });
        }
    });
}

} // namespace gdi::raster
