// Engraver output: the bridge split of a ring into cut pieces and uncut tabs, the engraver device
// data of one tool path in depth passes, and the same path as 3D points in millimetres.
//
// Method: the bridge split walks the ring once by arc length, alternating cut and bridge
// lengths and cutting the figure where a length ends (point by distance, its parameter, the
// part up to it), O(figures + bridges) with a step cap against numeric stalls. The device data
// flattens each piece once and writes it per depth pass, O(passes x points).

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <optional>
#include <vector>

#include "geombase/constants.h"
#include "ringcore/model/gravestyle.h"
#include "platform/base/file.h"
#include "ringcore/model/figurecross.h"
#include "ringcore/model/figureparts.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/engraveoutput.h"
#include "ringcore/model/figuremeasure.h"
#include "ringcore/model/ringarray.h"

static_assert(std::endian::native == std::endian::little, "engraver records are written as host int32");

namespace {

constexpr double kParaEps = 0.00001;

// The lengths a ring is split by: `count` cut pieces of `cut`, each followed by a bridge of
// `bridge`.
struct BridgeLengths {
    double cut = 0;
    double bridge = 0;
    double count = 0;
};

// The split of the figures by the style's bridge settings. None (the ring is cut whole) for
// mode 0 and modes this code does not know, and for settings that leave no room for the
// bridges or give lengths that are not positive numbers: a walk by such lengths would run on
// without cutting anything. Mode 1 with fewer than 1 bridge writes 1 back into the style.
std::optional<BridgeLengths> BridgeLengthsOf(const CFigureArray& figures, tagGRAVEKNIFESTYLE& style) {
    const BYTE mode = style.byBridgeMode;
    if (mode != kBridgeByCount && mode != kBridgeBySpacing) return std::nullopt;
    const double length = GetLineLength(figures);
    const double w = style.fBridgeLength;
    double k = 0, r = 0;
    if (mode == kBridgeByCount) {
        int count = style.uBridgeAmount.nCount;
        if (count < 1) {
            count = 1;
            style.uBridgeAmount.nCount = 1;
        }
        k = count;
        r = length - k * w;
        if (w > r) return std::nullopt;
    } else {
        const double period = double(style.uBridgeAmount.fSpacing) + w;
        if (!(period >= kParaEps) || !std::isfinite(period)) return std::nullopt; // no divisor
        k = std::trunc(length / period);
        r = length - k * w;
        if (k == 0 || w > r) return std::nullopt;
    }
    const double s = r / k;
    if (!(w >= kParaEps) || !(s >= kParaEps) || !std::isfinite(s) || !std::isfinite(w)) return std::nullopt;
    return BridgeLengths{s, w, k};
}

// Walks the figures from the start, cutting a piece of lengths.cut, then a bridge of
// lengths.bridge, and so on, into cutPieces and bridgePieces (one open ring per piece). False
// when the walk is numerically stuck: pieces too short for the parameter tolerance of a very
// long figure.
bool WalkBridges(const CFigureArray& figures, const BridgeLengths& lengths, CRingArray& cutPieces,
                 CRingArray& bridgePieces) {
    // Every step consumes a figure or ends a piece; valid input never needs more steps than this.
    const int total = figures.GetSizes();
    const double stepCap = double(total) + 4.0 * lengths.count + 16.0;
    double steps = 0;
    CFigureArray piece;
    bool cutting = true;
    double run = 0;
    int next = 0;
    bool haveFigure = false;
    tagFIGURE fig{};
    for (;;) {
        if (!haveFigure) {
            if (next >= total) break;
            fig = figures.GetAt(next++);
            haveFigure = true;
        }
        if (++steps > stepCap) return false;
        const double target = cutting ? lengths.cut : lengths.bridge;
        const double len = GetLineLength(fig);
        if (run + len < target) {
            piece.Add(fig);
            run += len;
            haveFigure = false;
            continue;
        }
        CDPoint point, direction;
        GetFigurePoint(fig, point, direction, target - run);
        const double t = GetFigurePara(fig, point);
        if (t > kParaEps) {
            tagFIGURE part = fig;
            GetPartFig(part, 0.0, t);
            piece.Add(part);
        }
        if (piece.GetSizes() > 0) {
            (cutting ? cutPieces : bridgePieces).AddNewRing(piece);
            piece.RemoveAll();
        }
        cutting = !cutting;
        run = 0;
        if (std::fabs(t - 1.0) <= kParaEps)
            haveFigure = false;
        else
            GetPartFig(fig, t, 1.0);
    }
    if (piece.GetSizes() > 0) (cutting ? cutPieces : bridgePieces).AddNewRing(piece);
    return true;
}

// Splits the figures into cut pieces (appended to cuts, one open ring each) and bridges
// (appended to bridges). Without usable bridge settings, or when the walk gets stuck, the
// figures go whole into cuts as one ring. figures is emptied when a split was made.
void SplitBridge(CFigureArray& figures, tagGRAVEKNIFESTYLE& style, CRingArray& cuts, CRingArray& bridges) {
    const std::optional<BridgeLengths> lengths = BridgeLengthsOf(figures, style);
    // The pieces are collected apart and handed over only when the walk has ended normally.
    CRingArray cutPieces, bridgePieces;
    if (!lengths || !WalkBridges(figures, *lengths, cutPieces, bridgePieces)) {
        cuts.AddNewRing(figures);
        return;
    }
    cuts.Add(cutPieces);
    bridges.Add(bridgePieces);
    figures.RemoveAll();
}

// One tool path taken apart: the entry and exit moves kept whole, the figures between them split
// into cut pieces and bridges.
struct ToolPathPieces {
    tagFIGURE entry{};
    tagFIGURE exit{};
    bool hasEntry = false;
    bool hasExit = false;
    CRingArray cuts;
    CRingArray bridges;
};

void SplitToolPath(const CFigureArray& ring, int leadIn, int leadOut, tagGRAVEKNIFESTYLE& style,
                   ToolPathPieces& out) {
    const int n = ring.GetSizes();
    int first = 0, last = n;
    if (leadIn && n > 0) {
        out.entry = ring.GetAt(0);
        out.hasEntry = true;
        first = 1;
    }
    if (leadOut && last > first) {
        out.exit = ring.GetAt(n - 1);
        out.hasExit = true;
        last = n - 1;
    }
    CFigureArray middle;
    for (int i = first; i < last; ++i)
        middle.Add(ring.ElementAt(i));
    SplitBridge(middle, style, out.cuts, out.bridges);
}

void AppendRing(CFigureArray& figs, const CRingArray& set, int ring) {
    const int start = int(set.m_ringStart[ring]);
    const int count = set.GetRingFigureNumber(ring);
    for (int j = 0; j < count; ++j)
        figs.Add(set.m_figures.ElementAt(start + j));
}

// Cut piece i with the entry move before the first piece, and the exit move after it when no
// bridge follows it.
void CutPieceFigures(const ToolPathPieces& p, int i, CFigureArray& figs) {
    figs.RemoveAll();
    if (p.hasEntry && i == 0) figs.Add(p.entry);
    AppendRing(figs, p.cuts, i);
    if (p.hasExit && i >= p.bridges.GetRingNumbers()) figs.Add(p.exit);
}

// Bridge i, with the exit move after the bridge that follows the last cut piece.
void BridgePieceFigures(const ToolPathPieces& p, int i, CFigureArray& figs) {
    figs.RemoveAll();
    AppendRing(figs, p.bridges, i);
    if (p.hasExit && i >= p.cuts.GetRingNumbers() - 1) figs.Add(p.exit);
}

// A depth or coordinate as the int32 of a record, truncated toward zero.
int32_t RecordInt(double v) {
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(v);
}

} // namespace

void CDrawOutput::DrawBridgeRing(CDC* cdc, const CDRect& clip, const CRingArray& rings,
                                 tagGRAVEKNIFESTYLE& style) {
    const BYTE mode = style.byBridgeMode;
    if (mode != kBridgeByCount && mode != kBridgeBySpacing) {
        DrawRing(cdc, clip, rings);
        return;
    }
    CRingArray cuts, bridges;
    CFigureArray figures;
    for (int i = 0; i < rings.GetRingNumbers(); ++i) {
        rings.GetRing(figures, i);
        SplitBridge(figures, style, cuts, bridges);
    }
    DrawRing(cdc, clip, cuts);
}

void CDrawOutput::GraveOut(CFile& file, CDC* cdc, CDRect clip, int depth, int step, int bridgeDepth,
                           const CRingArray& path, tagGRAVEKNIFESTYLE& style, int leadIn, int leadOut) {
    if (path.GetRingNumbers() == 0) return;
    CFigureArray ring;
    path.GetRing(ring, 0);
    ToolPathPieces pieces;
    SplitToolPath(ring, leadIn, leadOut, style, pieces);

    std::vector<C3DDPoint> points;
    CFigureArray figs;
    // The piece through the buffer (clipped, converted by the draw status); the points of its
    // first path are taken at depth z.
    auto convert = [&](double z) {
        CRingArray one;
        one.AddNewRing(figs);
        DrawRing(cdc, clip, one);
        if (m_nPathNumber > 0)
            for (int j = 0; j < m_pPathCounts[0]; ++j)
                points.emplace_back(double(m_pPoints[j].x), double(m_pPoints[j].y), z);
        ResetBuffer();
    };
    const int cutCount = pieces.cuts.GetRingNumbers();
    for (int i = 0; i < cutCount; ++i) {
        CutPieceFigures(pieces, i, figs);
        convert(double(depth));
        if (i < pieces.bridges.GetRingNumbers()) {
            BridgePieceFigures(pieces, i, figs);
            convert(double(bridgeDepth));
        }
    }
    if (!points.empty()) {
        if (style.byEntryStyle > 2) points.front().z = 0;
        if (style.byExitStyle > 2) points.back().z = 0;
    }

    // Passes of step down to depth; a step of 0 or less cuts once at full depth, and a depth
    // that asks for no pass still gets one, so the count always matches the records.
    const int64_t n = int64_t(points.size());
    int64_t passes = 1;
    if (step > 0 && depth > 0) passes = (int64_t(depth) + step - 1) / step;
    if (n * passes > INT32_MAX) return; // the int32 count cannot announce it
    const int32_t count = int32_t(n * passes);
    file.Write(&count, sizeof(count));

    // Each pass goes out in blocks of a bounded size, so no single write needs more bytes than
    // one call can take.
    constexpr int64_t kBlockRecords = 8192;
    std::vector<int32_t> block(size_t(std::min<int64_t>(n, kBlockRecords)) * 3);
    int64_t limit = step > 0 ? step : depth;
    int64_t pass = 0;
    for (;;) {
        const bool closed = n > 0 && points.back() == points.front();
        const bool forward = closed || pass % 2 == 0;
        for (int64_t from = 0; from < n; from += kBlockRecords) {
            const int64_t to = std::min(n, from + kBlockRecords);
            for (int64_t i = from; i < to; ++i) {
                const C3DDPoint& p = points[size_t(forward ? i : n - 1 - i)];
                const double z = p.z > double(limit) ? double(limit) : p.z;
                int32_t* record = block.data() + size_t(i - from) * 3;
                record[0] = RecordInt(p.x);
                record[1] = RecordInt(p.y);
                record[2] = RecordInt(z);
            }
            file.Write(block.data(), UINT(size_t(to - from) * 3 * sizeof(int32_t)));
        }
        if (step <= 0 || limit >= depth) break;
        limit = limit + step < depth ? limit + step : depth;
        ++pass;
    }
}

void Get3DLinePointArray(CArray<C3DDPoint, C3DDPoint>& points, CFigureArray& figures, double tolerance,
                         int leadIn, int leadOut, tagGRAVEKNIFESTYLE style, double depth, double limit) {
    const double za = depth < limit ? depth : limit;
    const double bridgeDepth = style.fBridgeHeight;
    const double zb = bridgeDepth < limit ? bridgeDepth : limit;

    ToolPathPieces pieces;
    SplitToolPath(figures, leadIn, leadOut, style, pieces);

    CFigureArray figs;
    CArray<CDPoint, CDPoint> flat;
    auto append = [&](double z) {
        if (flat.GetSize() > 0) flat.RemoveAt(0, flat.GetSize());
        GetLinePointArray(flat, figs, tolerance, 1);
        for (INT_PTR j = 0; j < flat.GetSize(); ++j)
            points.Add(C3DDPoint(flat[j].x, flat[j].y, z));
    };
    const int cutCount = pieces.cuts.GetRingNumbers();
    for (int i = 0; i < cutCount; ++i) {
        CutPieceFigures(pieces, i, figs);
        append(za);
        if (i < pieces.bridges.GetRingNumbers()) {
            BridgePieceFigures(pieces, i, figs);
            append(zb);
        }
    }
    if (points.GetSize() > 0) {
        if (style.byEntryStyle > 2) points[0].z = 0;
        if (style.byExitStyle > 2) points[points.GetSize() - 1].z = 0;
    }
}
