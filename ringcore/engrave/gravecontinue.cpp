// Continuous fills of the engraving ring set: the fill segments grouped into hatch blocks, each
// block run as a zig-zag whose turns follow the outline, and the blocks chained into trees whose
// joins run along the outline too (always the shorter way round a ring of rotCopy). A join
// longer than the join limit lifts the tool. Also the ring measures and outline pieces that the
// joins of both the continuous and the connected fill use.
#include <algorithm>
#include <cmath>
#include <vector>

#include "ringcore/engrave/graveprogress.h"
#include "ringcore/engrave/graveringarray.h"
#include "ringcore/model/figurecross.h"
#include "ringcore/model/figureparts.h"
#include "ringcore/model/flatten.h"

namespace {

// Serves as a length tolerance, as a tolerance on the figure parameter that runs from 0 to 1, and
// as the smallest fill angle worth turning back.
constexpr double kEps = 0.00001;
// One minus kEps: a parameter from here up counts as the end of its figure.
constexpr double kAtEnd = 0.99999;
constexpr double kJoinFlatness = 0.005;
// Longest piece that AddPathLength cuts. Point counts are stored as WORD, so a piece has to stay
// below 65536 points.
constexpr INT_PTR kRunPiece = 32000;

// The distance of two positions on a ring of length len, the shorter way (the direct way on a
// tie).
double RingDist(double p, double q, double len) {
    double d = std::fabs(p - q);
    // On a ring of length 100, positions 5 and 95 are 90 apart directly and 10 apart through the
    // ring's start, so the result is 10.
    if (std::fabs(len - d) < d) d = std::fabs(len - d);
    return d;
}

// The crossing of corner c (0 left and 1 right end of firstSegment, 2 and 3 of lastSegment).
int CornerCrossing(const tagCONTHATCHLINE& b, int c) {
    // Crossings come in pairs: segment s has its left end at 2 * s and its right end at 2 * s + 1.
    // Corner 3 of a block with lastSegment 7 is therefore crossing 15.
    return c < 2 ? 2 * b.firstSegment + c : 2 * b.lastSegment + (c - 2);
}

// Takes the corner numbers of CornerCrossing. Both must keep the same order, because the searches
// test a corner's ring through one and read its position through the other.
double CornerPos(const tagBLOCKDIST& d, int c) {
    switch (c) {
    case 0:
        return d.firstLeft;
    case 1:
        return d.firstRight;
    case 2:
        return d.lastLeft;
    default:
        return d.lastRight;
    }
}

// Turns a corner number into the two entry flags. Corner 2, the left end of lastSegment, gives
// enterAtFirst 0 and enterAtLeft 1, so the block is run from its last line back to its first.
void SetEntry(tagCONTHATCHLINE& b, int corner) {
    b.enterAtFirst = corner < 2 ? 1 : 0;
    b.enterAtLeft = corner % 2 == 0 ? 1 : 0;
}

// The run ends on the line opposite the entry line. The comparison needs both flags to be exactly
// 0 or 1: entered left (1) with exitSameSide 1 leaves at the left end, entered left with 0 at the
// right end, entered right (0) with 0 at the left end.
int ExitEnd(const tagCONTHATCHLINE& b) {
    const int seg = b.enterAtFirst ? b.lastSegment : b.firstSegment;
    return b.enterAtLeft == b.exitSameSide ? 2 * seg : 2 * seg + 1;
}

int EntryEnd(const tagCONTHATCHLINE& b) {
    const int seg = b.enterAtFirst ? b.firstSegment : b.lastSegment;
    return b.enterAtLeft ? 2 * seg : 2 * seg + 1;
}

// Closes the pending polyline when points were appended since it began.
void ClosePending(CWordArray& pens, CArray<CDPoint, CDPoint>& points, INT_PTR& start) {
    if (points.GetSize() > start) CGraveRingArray::AddPathLength(pens, points, start);
}

} // namespace

// --- shared by the joins of both fills ---

CGraveRingArray::JoinScope::JoinScope(CGraveRingArray& s) : set(s), outer(s.m_joinRingsOn) {
    // A scope opened inside another one changes nothing, so the ring copies live until the
    // outermost scope ends.
    if (outer) return;
    set.m_joinRings.clear();
    set.m_joinRings.resize(size_t(set.rotCopy.GetRingNumbers()));
    set.m_joinRingsOn = true;
}

// Only the scope that switched the copies on drops them. References handed out by JoinRing end
// here at the latest.
CGraveRingArray::JoinScope::~JoinScope() {
    if (outer) return;
    set.m_joinRings.clear();
    set.m_joinRingsOn = false;
}

// Returns a copy of one ring that m_joinRings owns. Inside a JoinScope it is made on first use and
// then shared; outside one, the next call for the same ring replaces it, so the reference must not
// be kept across calls. The ring index is not checked here and must be valid.
CFigureArray& CGraveRingArray::JoinRing(int ring) {
    const size_t rings = size_t(rotCopy.GetRingNumbers());
    if (m_joinRings.size() != rings) m_joinRings.resize(rings);
    std::unique_ptr<CFigureArray>& slot = m_joinRings[size_t(ring)];
    // Outside a fill the copy is made afresh, so that it never outlives a change of the set.
    if (!slot || !m_joinRingsOn) {
        slot = std::make_unique<CFigureArray>();
        rotCopy.GetRing(*slot, ring);
    }
    return *slot;
}

// Gives the ring that crossing c lies on, or -1 when c, its ring or its figure is out of range.
// The joins and block searches take -1 to mean that this end cannot be joined along an outline.
int CGraveRingArray::EndRing(int c) const {
    if (c < 0 || c >= crossRing.GetSize() || c >= crossFig.GetSize()) return -1;
    const DWORD r = crossRing[c];
    // Compared as DWORD, before the conversion to int, so that a huge stored value is rejected
    // instead of turning negative.
    if (r >= DWORD(rotCopy.GetRingNumbers())) return -1;
    if (crossFig[c] >= DWORD(rotCopy.GetRingFigureNumber(int(r)))) return -1;
    return int(r);
}

// Fills lengths with the running length at the end of each figure, starting from 0 again on every
// ring, and ringLengths with the totals. A ring with figures of 3, 4 and 5 gives 3, 7, 12 and a
// ring length of 12. GetDistToStart looks entries up by m_ringStart plus the figure number, so no
// figure may be skipped or reordered.
void CGraveRingArray::SetJoinLengths(CArray<double, double>& lengths, CArray<double, double>& ringLengths) {
    lengths.SetSize(0, 63);
    const int rings = rotCopy.GetRingNumbers();
    ringLengths.SetSize(0, std::max(rings, 1));
    lengths.SetSize(0, std::max(rotCopy.m_figures.GetSizes(), 63));
    for (int r = 0; r < rings; ++r) {
        double run = 0;
        const int n = rotCopy.GetRingFigureNumber(r);
        for (int k = 0; k < n; ++k) {
            run += GetLineLength(rotCopy.GetFigure(r, k));
            lengths.Add(run);
        }
        ringLengths.Add(run);
    }
}

// Position of a point along its ring: the running length up to the end of figure k - 1 plus the
// part of figure k before the point. With running lengths 3, 7, 12, a point at parameter 0.4 of a
// third figure that is a line of length 5 lies at 7 + 2 = 9. Bad indices give 0, which is also the
// ring's start, so callers check the ring first.
double CGraveRingArray::GetDistToStart(CArray<double, double>& lengths, int ring, int k,
                                       const CDPoint& point) {
    if (ring < 0 || ring >= rotCopy.GetRingNumbers() || k < 0 || k >= rotCopy.GetRingFigureNumber(ring))
        return 0;
    const INT_PTR start = INT_PTR(rotCopy.m_ringStart[ring]);
    double base = 0;
    if (k > 0 && start + k - 1 < lengths.GetSize()) base = lengths[start + k - 1];
    tagFIGURE f = rotCopy.GetFigure(ring, k);
    // A point on the figure's start needs no parameter search and gets exactly the length up to
    // that figure.
    if (std::hypot(point.x - f.P0.x, point.y - f.P0.y) < kEps) return base;
    CDPoint p = point;
    const double t = GetFigurePara(f, p);
    if (f.type == FIGURE_LINE) return base + t * std::hypot(f.P3.x - f.P0.x, f.P3.y - f.P0.y);
    // A curve has no simple relation between parameter and length, so the local copy is cut down
    // to the part from 0 to t and that part is measured.
    if (!GetPartFig(f, 0, t)) return base;
    return base + GetLineLength(f);
}

// Closes the polyline that begins at start by adding its point count to pens, cut into pieces of
// at most kRunPiece points. A run of 70000 points gives 32000, 32000 and 6002, the two extra
// points being the repeated joints. On return start stands at the end of points, where the next
// polyline begins.
void CGraveRingArray::AddPathLength(CWordArray& pens, CArray<CDPoint, CDPoint>& points, INT_PTR& start) {
    INT_PTR n = points.GetSize() - start;
    while (n > kRunPiece) {
        pens.Add(WORD(kRunPiece));
        const CDPoint joint = points[start + kRunPiece - 1];
        // The last point of a full piece is repeated as the first of the next one; without it the
        // line between the two pieces would be missing.
        points.InsertAt(start + kRunPiece, joint);
        start += kRunPiece;
        n = points.GetSize() - start;
    }
    pens.Add(WORD(n));
    start = points.GetSize();
}

// Closes the polyline like AddPathLength but keeps it whole as long as its count fits a WORD:
// 40000 points stay one polyline here, while AddPathLength would cut them in two. An empty run
// adds no entry to pens.
void CGraveRingArray::CloseConnected(CWordArray& pens, CArray<CDPoint, CDPoint>& points, INT_PTR& start) {
    const INT_PTR n = points.GetSize() - start;
    if (n <= 0) return;
    if (n > 65535) {
        AddPathLength(pens, points, start);
        return;
    }
    pens.Add(WORD(n));
    start = points.GetSize();
}

// The lines are computed in the set turned by the fill angle, so the finished points are turned by
// the opposite angle. Only points from start on are touched, since earlier ones may already be in
// their final place.
void CGraveRingArray::TurnBack(CArray<CDPoint, CDPoint>& points, INT_PTR start) {
    if (std::fabs(GetFillAngle()) <= kEps) return;
    for (INT_PTR k = start; k < points.GetSize(); ++k)
        points[k] = points[k].GetRotate(-GetFillAngle());
}

// Finds the lowest and highest y of the outline from parameter ta of figureA to tb of figureB
// without building the piece. Once the height passes maxHeight it stops and sets tooHigh; minY and
// maxY then cover only the part walked so far.
void CGraveRingArray::MeasurePiece(JoinPiece& piece, int ring, int figureA, double ta, int figureB, double tb,
                                   bool forward, double maxHeight, double startY) {
    CFigureArray& figs = JoinRing(ring);
    const int n = figs.GetSizes();
    piece = JoinPiece{};
    bool any = false;
    auto include = [&](double y) {
        if (!any) {
            piece.minY = piece.maxY = y;
            any = true;
        } else {
            piece.minY = std::min(piece.minY, y);
            piece.maxY = std::max(piece.maxY, y);
        }
    };
    if (n <= 0) {
        piece.minY = piece.maxY = startY;
        return;
    }
    // Brings an index back onto the ring from either side: with 5 figures, -1 becomes 4 and 5
    // becomes 0.
    auto wrap = [n](int i) { return ((i % n) + n) % n; };
    int i = wrap(figureA);
    double t = ta;
    // A start on the very end of a figure moves to the beginning of the following one in the
    // walking direction, so the walk does not open with a piece of no length.
    if (forward && ta >= kAtEnd) {
        i = wrap(i + 1);
        t = 0;
    } else if (!forward && ta <= kEps) {
        i = wrap(i - 1);
        t = 1;
    }
    const int f2 = wrap(figureB);
    // The same walk as the part copies, bounded by two rounds.
    for (int step = 0; step <= 2 * n + 1; ++step) {
        double end = forward ? 1.0 : 0.0;
        bool last = false;
        // Reaching the last figure ends the walk only if tb still lies ahead. Going forward from
        // 0.8 to 0.3 on the same figure, the walk first covers 0.8 to 1, then goes round the ring
        // and ends with 0 to 0.3.
        if (i == f2) {
            if (std::fabs(t - tb) < kEps) break;
            if (forward ? t < tb : tb < t) {
                end = tb;
                last = true;
            }
        }
        const tagFIGURE& f = figs.ElementAt(i);
        // The two end points bound a straight part. A curve can bulge beyond its ends, so it is
        // cut to the walked part and measured by its bounding box.
        if (f.type == FIGURE_LINE) {
            include(f.P0.y + t * (f.P3.y - f.P0.y));
            include(f.P0.y + end * (f.P3.y - f.P0.y));
        } else {
            tagFIGURE part = f;
            if (GetPartFig(part, t, end)) {
                const CDRect r = ::GetOutRect(part);
                include(r.top);
                include(r.bottom);
            }
        }
        if (any && piece.Height() > maxHeight) {
            piece.tooHigh = true;
            return;
        }
        if (last) break;
        i = forward ? wrap(i + 1) : wrap(i - 1);
        t = forward ? 0.0 : 1.0;
    }
    // When nothing was measured, the piece counts as flat at startY.
    if (!any) piece.minY = piece.maxY = startY;
}

void CGraveRingArray::CopyPiece(CFigureArray& piece, int ring, CDPoint a, int figureA, double ta, CDPoint b,
                                int figureB, double tb, bool forward) {
    CFigureArray& figs = JoinRing(ring);
    if (forward)
        figs.CopyPosPartTo(piece, a, figureA, ta, b, figureB, tb);
    else
        figs.CopyNegPartTo(piece, a, figureA, ta, b, figureB, tb);
}

// Appends the flattened piece to points and returns its length, which is measured on the copied
// figures and not on the flattened points.
double CGraveRingArray::AppendPiece(CArray<CDPoint, CDPoint>& points, int ring, CDPoint a, int figureA,
                                    double ta, CDPoint b, int figureB, double tb, bool forward) {
    CFigureArray piece;
    CopyPiece(piece, ring, a, figureA, ta, b, figureB, tb, forward);
    GetLinePointArray(points, piece, kJoinFlatness, 0);
    return GetLineLength(piece);
}

// Appends the outline between a and b, the shorter way round the ring, and returns 1. It returns 0
// with points unchanged when an index is out of range or when a join of kind 2 is longer than
// joinLimit. The turns inside a block pass kind 0 or 1 and have no limit.
int CGraveRingArray::GetPathCnntLine(CArray<CDPoint, CDPoint>& points, int ring, int figureA, int figureB,
                                     CDPoint a, CDPoint b, CArray<double, double>& lengths,
                                     CArray<double, double>& ringLengths, int kind, double joinLimit) {
    if (ring < 0 || ring >= rotCopy.GetRingNumbers() || ring >= ringLengths.GetSize()) return 0;
    const int n = rotCopy.GetRingFigureNumber(ring);
    if (figureA < 0 || figureA >= n || figureB < 0 || figureB >= n) return 0;
    const double pa = GetDistToStart(lengths, ring, figureA, a);
    const double pb = GetDistToStart(lengths, ring, figureB, b);
    tagFIGURE fa = rotCopy.GetFigure(ring, figureA), fb = rotCopy.GetFigure(ring, figureB);
    const double ta = GetFigurePara(fa, a), tb = GetFigurePara(fb, b);
    bool forward = pa < pb;
    const double d = std::fabs(pa - pb);
    // On a ring of length 100 with positions 10 and 90, the direct way is 80 and the other 20, so
    // the direction flips and the piece runs backwards through the ring's start.
    if (std::fabs(ringLengths[ring] - d) < d) forward = !forward;
    CFigureArray piece;
    CopyPiece(piece, ring, a, figureA, ta, b, figureB, tb, forward);
    // Tested before anything is appended, so that a refused join leaves no points behind.
    if (kind == 2 && GetLineLength(piece) > joinLimit) return 0;
    GetLinePointArray(points, piece, kJoinFlatness, 0);
    return 1;
}

// --- continuous fill ---

void CGraveRingArray::ScanJoinCrossings(CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                                        double low, double high, bool bounded, double step, bool connected) {
    crossRing.SetSize(0, 1024);
    crossFig.SetSize(0, 1024);
    crossings.SetSize(0, 1024);
    lineStarts.SetSize(0, 32);
    // The single entry describes no line at all; GetContinueOutputLines needs two entries before
    // it does any work.
    if (m_heights.empty() || !std::isfinite(low)) {
        lineStarts.Add(0);
        return;
    }
    SortHeights();
    const int count = GetHeightCount();
    CArray<tagFIGUREINDEX, tagFIGUREINDEX> active;
    active.SetSize(0, 8);
    int h = 0;
    double y = low;
    for (;;) {
        h = InsertNewFig(active, h, y);
        INT_PTR lineStart = -1;
        // A height with no active figure gets no entry, so an index into lineStarts counts
        // recorded lines and not steps from low.
        if (active.GetSize() > 0) {
            lineStart = crossings.GetSize();
            lineStarts.Add(DWORD(lineStart));
            GetGraveLines(active, crossings, y);
        }
        const bool exhausted = active.GetSize() == 0 && h >= count;
        double next = y + step;
        // The negated comparisons also stop the scan on a value that is not a number, and on a
        // step that is zero or too small to change y, which would otherwise loop forever.
        if (exhausted || (bounded && !(next <= high)) || !(next > y)) break;
        if (connected && lineStart >= 0) {
            // Segments narrower than 1e-5 leave every line but the last one scanned.
            INT_PTR w = lineStart;
            // The end is taken before any crossing moves. The write index w never runs ahead of
            // the read index, so the kept pairs can slide down in place.
            const INT_PTR end = crossings.GetSize();
            for (INT_PTR k = lineStart; k < end; k += 2) {
                if (k + 1 < end && std::fabs(crossings[k + 1].x - crossings[k].x) < kEps) continue;
                for (INT_PTR j = k; j < std::min(k + 2, end); ++j, ++w) {
                    crossings[w] = crossings[j];
                    crossRing[w] = crossRing[j];
                    crossFig[w] = crossFig[j];
                }
            }
            // The three arrays share one index and have to be cut to the same size.
            crossings.SetSize(w);
            crossRing.SetSize(w);
            crossFig.SetSize(w);
            // A line left without segments would end the walk early: it is dropped.
            if (w == lineStart) lineStarts.SetSize(lineStarts.GetSize() - 1);
        }
        // Lines without records are passed over in one move when far apart.
        if (active.GetSize() == 0 && h < count) {
            // With the next height 10000.5 steps ahead, next moves on by 9999 steps. The jump is a
            // whole number of steps, so later lines keep their spacing from low, and it stops
            // short of the height so that no line is missed.
            const double gap = (GetHeightAt(h) - next) / step;
            if (gap > 4096) next += (std::floor(gap) - 1) * step;
        }
        y = next;
    }
    // Closing entry: the crossings of line i run from lineStarts[i] up to lineStarts[i + 1], for
    // the last line as well.
    lineStarts.Add(DWORD(crossings.GetSize()));
}

// Fills only the band from low to high. The scan works on the turned set, and just the points
// added by this call are turned back.
void CGraveRingArray::GetDrawContinueSplitLines(CArray<CDPoint, CDPoint>& points, CWordArray& pens, double,
                                                double step, int, int, double joinLimit, double low,
                                                double high) {
    if (m_heights.empty() || !StepFits(step) || !std::isfinite(low)) return;
    CArray<CDPoint, CDPoint> crossings;
    CDWordArray lineStarts;
    ScanJoinCrossings(crossings, lineStarts, low, high, true, step, false);
    const INT_PTR start = points.GetSize();
    GetContinueOutputLines(points, pens, crossings, lineStarts, step, joinLimit);
    TurnBack(points, start);
}

void CGraveRingArray::GetContinueDrawLines(CArray<CDPoint, CDPoint>& points, CWordArray& pens, double,
                                           double step, int, int, double joinLimit) {
    if (m_heights.empty() || !StepFits(step)) return;
    CArray<CDPoint, CDPoint> crossings;
    CDWordArray lineStarts;
    // With bounded false the upper limit 0 is ignored, and the scan runs on until no figure is
    // active and no height is left.
    ScanJoinCrossings(crossings, lineStarts, GetHeightAt(0), 0, false, step, false);
    const INT_PTR start = points.GetSize();
    GetContinueOutputLines(points, pens, crossings, lineStarts, step, joinLimit);
    TurnBack(points, start);
}

// Builds the blocks, measures where their corners lie on the rings, then alternates between
// planning one tree and writing it until every block is placed. At least one segment and one
// closed line are needed.
void CGraveRingArray::GetContinueOutputLines(CArray<CDPoint, CDPoint>& points, CWordArray& pens,
                                             CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                                             double step, double joinLimit) {
    if (!graveprogress::UsableStep(step) || crossings.GetSize() < 2 || lineStarts.GetSize() < 2) return;
    // Keeps the ring copies alive for all joins below; without it JoinRing would copy a ring again
    // for every turn.
    JoinScope scope(*this);
    CArray<tagCONTHATCHLINE, tagCONTHATCHLINE> blocks;
    blocks.SetSize(0, 1024);
    GetContinueBlock(nullptr, blocks, crossings, lineStarts, step);
    const INT_PTR nb = blocks.GetSize();
    // SetContinueBlockStatus takes 0 as not yet placed, so the flags must be clear before the
    // first tree.
    for (INT_PTR b = 0; b < nb; ++b)
        blocks[b].done = 0;
    CArray<double, double> lengths, ringLengths;
    SetJoinLengths(lengths, ringLengths);
    CArray<tagBLOCKDIST, tagBLOCKDIST> dists;
    dists.SetSize(nb);
    for (INT_PTR b = 0; b < nb; ++b) {
        double pos[4];
        for (int c = 0; c < 4; ++c) {
            const int x = CornerCrossing(blocks[b], c);
            const int ring = EndRing(x);
            // The 0 for a corner without a ring is only a filler: the searches check EndRing
            // before they use a position.
            pos[c] = ring < 0 ? 0 : GetDistToStart(lengths, ring, int(crossFig[x]), crossings[x]);
        }
        dists[b] = tagBLOCKDIST{pos[0], pos[1], pos[2], pos[3]};
    }
    // Each tree places at least its first block.
    for (INT_PTR round = 0; round <= nb; ++round) {
        const int b =
            SetContinueBlockStatus(blocks, crossings, lineStarts, step, dists, ringLengths, lengths);
        if (b < 0) break;
        GetLastPath(b, points, pens, blocks, crossings, lineStarts, step, lengths, ringLengths, joinLimit);
    }
}

// Plans one tree by setting links and flags in the blocks, without writing points, and returns its
// first block, or -1 when all are placed. A chain grows by the nearest free block on the ring it
// follows; when it ends, one side block is hung on it and begins the next chain.
int CGraveRingArray::SetContinueBlockStatus(CArray<tagCONTHATCHLINE, tagCONTHATCHLINE>& blocks,
                                            CArray<CDPoint, CDPoint>&, CDWordArray&, double,
                                            CArray<tagBLOCKDIST, tagBLOCKDIST>& dists,
                                            CArray<double, double>& ringLengths, CArray<double, double>&) {
    const INT_PTR nb = blocks.GetSize();
    int first = -1;
    for (INT_PTR b = 0; b < nb; ++b)
        if (blocks[b].done == 0) {
            first = int(b);
            break;
        }
    if (first < 0) return -1;
    tagCONTHATCHLINE& f = blocks[first];
    // The first block of a tree has nothing before it, so it is simply entered at the left end of
    // its first line.
    f.enterAtFirst = 1;
    f.enterAtLeft = 1;
    f.done = 1;
    int chainRing = EndRing(2 * f.firstSegment);
    CDWordArray chain;
    chain.SetSize(0, 64);
    chain.Add(DWORD(first));
    int current = first;
    // Every round places a block.
    for (INT_PTR round = 0; round <= nb; ++round) {
        int n = GetNextNearBlock(chainRing, current, blocks, dists, ringLengths);
        if (n < 0) {
            n = GetNeedInsertBlock(chain, chainRing, blocks, dists, ringLengths);
            // Only the newest chain stays open for a side block. If none can be hung on it the
            // tree ends, and free blocks near earlier chains wait for a later tree.
            chain.SetSize(0, 64);
            if (n < 0) break;
        }
        chain.Add(DWORD(n));
        current = n;
    }
    return first;
}

// Links current to the free block whose corner lies nearest along chainRing, measured from either
// end of the line where current is left. The pair found fixes both the side on which current is
// left and the entry of the new block. Returns -1 when no free block has a corner on that ring; on
// equal distances the first one found stays.
int CGraveRingArray::GetNextNearBlock(int chainRing, int current,
                                      CArray<tagCONTHATCHLINE, tagCONTHATCHLINE>& blocks,
                                      CArray<tagBLOCKDIST, tagBLOCKDIST>& dists,
                                      CArray<double, double>& ringLengths) {
    tagCONTHATCHLINE& cur = blocks[current];
    const int exitSeg = cur.enterAtFirst ? cur.lastSegment : cur.firstSegment;
    const tagBLOCKDIST& cd = dists[current];
    const double posA = cur.enterAtFirst ? cd.lastLeft : cd.firstLeft;
    const double posB = cur.enterAtFirst ? cd.lastRight : cd.firstRight;
    const bool hasA = chainRing >= 0 && EndRing(2 * exitSeg) == chainRing;
    const bool hasB = chainRing >= 0 && EndRing(2 * exitSeg + 1) == chainRing;
    int found = -1, corner = 0, exitLeft = 0;
    double best = 0;
    if (hasA || hasB) {
        const double len = ringLengths[chainRing];
        const INT_PTR nb = blocks.GetSize();
        for (INT_PTR b = 0; b < nb; ++b) {
            if (blocks[b].done == 1) continue;
            for (int c = 0; c < 4; ++c) {
                if (EndRing(CornerCrossing(blocks[b], c)) != chainRing) continue;
                const double pos = CornerPos(dists[b], c);
                for (int side = 0; side < 2; ++side) {
                    if (side == 0 ? !hasA : !hasB) continue;
                    const double d = RingDist(side == 0 ? posA : posB, pos, len);
                    if (found < 0 || d < best) {
                        found = int(b);
                        corner = c;
                        exitLeft = side == 0 ? 1 : 0;
                        best = d;
                    }
                }
            }
        }
    }
    if (found >= 0) {
        // Same side means that the chosen exit end and the entry are both left or both right;
        // BlockZigZag later arranges its lines to end there.
        cur.exitSameSide = exitLeft == cur.enterAtLeft ? 1 : 0;
        tagCONTHATCHLINE& nb = blocks[found];
        nb.done = 1;
        SetEntry(nb, corner);
        cur.nextBlock = found;
        cur.sideBlock = -1;
        return found;
    }
    cur.exitSameSide = (cur.lastLine - cur.firstLine) % 2 == 0 ? 1 : 0;
    if (EndRing(2 * cur.firstSegment + 1) != chainRing || chainRing < 0) cur.exitSameSide = 1;
    // GetLastPath reads -1 as the end of the chain. GetNeedInsertBlock may still set sideBlock on
    // this block afterwards.
    cur.nextBlock = -1;
    cur.sideBlock = -1;
    cur.endMark = -1;
    return -1;
}

// Searches all pairs of a free block and a block of the chain for the two corners nearest each
// other on a common ring, and hangs the free block there as a side block. chainRing is changed to
// the ring of that join, which the new chain then follows.
int CGraveRingArray::GetNeedInsertBlock(CDWordArray& chain, int& chainRing,
                                        CArray<tagCONTHATCHLINE, tagCONTHATCHLINE>& blocks,
                                        CArray<tagBLOCKDIST, tagBLOCKDIST>& dists,
                                        CArray<double, double>& ringLengths) {
    const INT_PTR nb = blocks.GetSize();
    int side = -1, chained = -1, sideCorner = 0, chainCorner = 0;
    double best = 0;
    for (INT_PTR c = 0; c < nb; ++c) {
        if (blocks[c].done == 1) continue;
        for (INT_PTR k = 0; k < chain.GetSize(); ++k) {
            const int kb = int(chain[k]);
            int cc = 0, kc = 0;
            const double d = GetNearBlockDist(cc, kc, int(c), kb, blocks, dists, ringLengths);
            if (d < 0) continue;
            if (side < 0 || d < best) {
                side = int(c);
                chained = kb;
                sideCorner = cc;
                chainCorner = kc;
                best = d;
            }
            tagCONTHATCHLINE& cand = blocks[c];
            // Each candidate also keeps its own nearest chain block here, apart from the overall
            // best above.
            if (cand.nearChainBlock == -1 || d < cand.nearChainDist) {
                cand.nearChainBlock = kb;
                cand.nearOwnCorner = cc;
                cand.nearChainCorner = kc;
                cand.nearChainDist = d;
            }
        }
    }
    if (side < 0) return -1;
    tagCONTHATCHLINE& k = blocks[chained];
    k.sideBlock = side;
    k.sideCorner = chainCorner;
    const int cornerLeft = chainCorner % 2 == 0 ? 1 : 0;
    // The chained block is left at the end opposite to the side corner, replacing the choice of
    // GetNextNearBlock. Entered left with side corner 3 (right), cornerLeft is 0, exitSameSide
    // becomes 1 and ExitEnd gives the left end.
    k.exitSameSide = cornerLeft != k.enterAtLeft ? 1 : 0;
    tagCONTHATCHLINE& s = blocks[side];
    SetEntry(s, sideCorner);
    s.exitSameSide = 1;
    s.done = 1;
    chainRing = EndRing(CornerCrossing(s, sideCorner));
    return side;
}

// Smallest distance between a corner of the candidate and a corner of the chain block on the same
// ring, with both corner numbers returned through the references. The result is -10 when they
// share no ring; real distances are not negative, so callers test for d < 0.
double CGraveRingArray::GetNearBlockDist(int& candidateCorner, int& chainCorner, int candidate,
                                         int chainBlock, CArray<tagCONTHATCHLINE, tagCONTHATCHLINE>& blocks,
                                         CArray<tagBLOCKDIST, tagBLOCKDIST>& dists,
                                         CArray<double, double>& ringLengths) {
    bool taken = false;
    double best = -10.0;
    for (int c = 0; c < 4; ++c) {
        const int ring = EndRing(CornerCrossing(blocks[candidate], c));
        if (ring < 0 || ring >= ringLengths.GetSize()) continue;
        int kc = 0;
        const double d = GetNearBlockDist(ring, kc, CornerPos(dists[candidate], c), blocks[chainBlock],
                                          dists[chainBlock], ringLengths[ring]);
        const bool take = c == 0 ? d > -kEps : d > 0 && (!taken || d < best);
        if (take) {
            taken = true;
            best = d;
            candidateCorner = c;
            chainCorner = kc;
        }
    }
    return taken ? best : -10.0;
}

// Finds the corner of block nearest to a position on the given ring. With no corner on that ring
// it returns -10 and leaves corner as it was.
double CGraveRingArray::GetNearBlockDist(int ring, int& corner, double position, tagCONTHATCHLINE& block,
                                         tagBLOCKDIST& dist, double ringLength) {
    double best = -10.0;
    bool found = false;
    for (int c = 0; c < 4; ++c) {
        if (EndRing(CornerCrossing(block, c)) != ring) continue;
        const double d = RingDist(position, CornerPos(dist, c), ringLength);
        if (!found || d < best) {
            found = true;
            best = d;
            corner = c;
        }
    }
    return best;
}

// Writes the lines of a block in alternating directions, each turn following the outline.
// writeEntry false leaves out an entry line that is already written, and entryOnly stops after it.
// An extra pass over narrowSegment swaps the side where the run ends when the number of lines
// alone would end it on the wrong one.
void CGraveRingArray::BlockZigZag(CArray<CDPoint, CDPoint>& points, tagCONTHATCHLINE& block,
                                  CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                                  CArray<double, double>& lengths, CArray<double, double>& ringLengths,
                                  bool extraWhenEven, bool writeEntry, bool entryOnly) {
    const INT_PTR total = crossings.GetSize();
    const bool up = block.enterAtFirst != 0;
    int line = up ? block.firstLine : block.lastLine;
    const int endLine = up ? block.lastLine : block.firstLine;
    int cur = up ? block.firstSegment : block.lastSegment;
    if (2 * INT_PTR(cur) + 1 >= total) return;
    const int evenCount = (block.lastLine - block.firstLine + 1) % 2 == 0 ? 1 : 0;
    CDPoint l = crossings[2 * cur], r = crossings[2 * cur + 1];
    bool penLeft;
    if (block.enterAtLeft) {
        if (writeEntry) {
            points.Add(l);
            points.Add(r);
        }
        // penLeft tells at which end of the current line the pen stands: a line begun at the left
        // ends at the right.
        penLeft = false;
    } else {
        if (writeEntry) {
            points.Add(r);
            points.Add(l);
        }
        penLeft = true;
    }
    if (entryOnly) return;
    // Four lines entered at the left end at the left. If exitSameSide is 0, evenCount 1 differs
    // from it and one extra pass brings the pen to the right. With extraWhenEven the run is made
    // to end opposite its entry side, whatever exitSameSide says.
    const bool extra = extraWhenEven ? evenCount == 1 : evenCount != block.exitSameSide;
    auto fig = [&](int c) { return c < crossFig.GetSize() ? int(crossFig[c]) : -1; };
    const int lines = int(lineStarts.GetSize());
    for (int round = 0; round <= lines; ++round) {
        // Crosses the narrow segment once more, which costs the least extra engraving. It comes
        // before the end test, so the last line can be the narrow one too.
        if (extra && cur == block.narrowSegment) {
            points.Add(penLeft ? l : r);
            points.Add(penLeft ? r : l);
            penLeft = !penLeft;
        }
        if (line == endLine) break;
        line += up ? 1 : -1;
        CDPoint nl, nr;
        const int next = GetNextLine(cur, line, nl, nr, crossings, lineStarts);
        if (next < 0) break;
        // The turn joins the ends on the side where the pen stands. Its result is not needed: when
        // no outline piece can be added, the next point makes the turn a straight line.
        if (penLeft) {
            GetPathCnntLine(points, EndRing(2 * cur), fig(2 * cur), fig(2 * next), l, nl, lengths,
                            ringLengths, 0, 0);
            points.Add(nl);
            points.Add(nr);
        } else {
            GetPathCnntLine(points, EndRing(2 * cur + 1), fig(2 * cur + 1), fig(2 * next + 1), r, nr, lengths,
                            ringLengths, 1, 0);
            points.Add(nr);
            points.Add(nl);
        }
        penLeft = !penLeft;
        cur = next;
        l = nl;
        r = nr;
    }
}

void CGraveRingArray::GetBlockPath(CArray<CDPoint, CDPoint>& points, tagCONTHATCHLINE& block,
                                   CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                                   CArray<double, double>& lengths, CArray<double, double>& ringLengths) {
    BlockZigZag(points, block, crossings, lineStarts, lengths, ringLengths, false, true, false);
}

namespace {

// True when the side chain hangs on the line where the block is entered, so that it must be run
// before the rest of the block.
bool SideOnEntry(const tagCONTHATCHLINE& b) {
    return b.enterAtFirst ? b.sideCorner < 2 : b.sideCorner >= 2;
}

} // namespace

// Writes what comes before the side chain: just the entry line if the chain hangs there, otherwise
// the whole zig-zag, ended opposite the entry side. Returns 1 when the zig-zag was written;
// GetBlockEndPath returns 1 in the other case, so one of the two reports it for each block.
int CGraveRingArray::GetBlockStartPath(CArray<CDPoint, CDPoint>& points, tagCONTHATCHLINE& block,
                                       CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                                       CArray<double, double>& lengths, CArray<double, double>& ringLengths) {
    const bool onEntry = SideOnEntry(block);
    BlockZigZag(points, block, crossings, lineStarts, lengths, ringLengths, true, true, onEntry);
    return onEntry ? 0 : 1;
}

// Writes what is left after the side chain. If the chain hung on the entry line, that is the
// zig-zag without its entry line, which GetBlockStartPath has already written.
int CGraveRingArray::GetBlockEndPath(CArray<CDPoint, CDPoint>& points, tagCONTHATCHLINE& block,
                                     CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                                     CArray<double, double>& lengths, CArray<double, double>& ringLengths) {
    if (SideOnEntry(block)) {
        BlockZigZag(points, block, crossings, lineStarts, lengths, ringLengths, true, false, false);
        return 1;
    }
    const int seg = block.enterAtFirst ? block.lastSegment : block.firstSegment;
    if (2 * INT_PTR(seg) + 1 >= crossings.GetSize()) return 0;
    const CDPoint l = crossings[2 * seg], r = crossings[2 * seg + 1];
    // The zig-zag was already written in full, so the exit line is crossed once more, from the
    // side opposite the entry back to the entry side.
    points.Add(block.enterAtLeft ? r : l);
    points.Add(block.enterAtLeft ? l : r);
    return 0;
}

// Joins two blocks along the outline. Kind 0 goes from the exit of one to the entry of the next,
// kind 1 from the side corner to the entry of the side block, and kind 2 from the end of the side
// chain back to the side corner. Returns 0 when the ends share no ring or the way is too long; the
// caller then closes the polyline.
int CGraveRingArray::ConnectBlock(CArray<CDPoint, CDPoint>& points, tagCONTHATCHLINE from,
                                  tagCONTHATCHLINE& to, CArray<CDPoint, CDPoint>& crossings, CDWordArray&,
                                  CArray<double, double>& lengths, CArray<double, double>& ringLengths,
                                  int kind, double joinLimit) {
    int s, t;
    if (kind == 0) {
        s = ExitEnd(from);
        t = EntryEnd(to);
    } else if (kind == 1) {
        s = CornerCrossing(from, from.sideCorner);
        t = EntryEnd(to);
    } else {
        t = CornerCrossing(to, to.sideCorner);
        s = ExitEnd(from);
        if (s < crossings.GetSize()) points.Add(crossings[s]);
        // If the exit end lies on another ring, the other end of the same segment is tried;
        // flipping the lowest bit swaps left and right, such as 14 and 15.
        if (EndRing(s) != EndRing(t)) s ^= 1;
    }
    const INT_PTR total = crossings.GetSize();
    if (s < 0 || t < 0 || s >= total || t >= total) return 0;
    const int ring = EndRing(s);
    if (ring < 0 || ring != EndRing(t)) return 0;
    // Kind 2 is passed on whatever the kind of this join, so the join limit holds for every join
    // between blocks.
    return GetPathCnntLine(points, ring, int(crossFig[s]), int(crossFig[t]), crossings[s], crossings[t],
                           lengths, ringLengths, 2, joinLimit);
}

void CGraveRingArray::AddEdgePath(CArray<CDPoint, CDPoint>&, tagCONTHATCHLINE, CArray<CDPoint, CDPoint>&,
                                  CArray<double, double>&, CArray<double, double>&, double) {}

// Writes a planned tree. With the chain 0, 1, 2 and block 3 hung on block 1, the order is block 0,
// the start of 1, block 3, the rest of 1, then block 2. The links and flags set by
// SetContinueBlockStatus must be complete by now.
void CGraveRingArray::GetLastPath(int first, CArray<CDPoint, CDPoint>& points, CWordArray& pens,
                                  CArray<tagCONTHATCHLINE, tagCONTHATCHLINE>& blocks,
                                  CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts, double,
                                  CArray<double, double>& lengths, CArray<double, double>& ringLengths,
                                  double joinLimit) {
    INT_PTR start = points.GetSize();
    std::vector<int> pending; // blocks to resume, the most recent last
    const INT_PTR nb = blocks.GetSize();
    // A join that fails closes the polyline, so the next block begins a new one and the tool lifts
    // in between.
    auto join = [&](int from, int to, int kind) {
        if (!ConnectBlock(points, blocks[from], blocks[to], crossings, lineStarts, lengths, ringLengths, kind,
                          joinLimit))
            ClosePending(pens, points, start);
    };
    int b = first, lastWritten = -1;
    // A tree visits each of its blocks once to write it and once more to resume it.
    for (INT_PTR round = 0; round <= 4 * nb + 4; ++round) {
        if (b >= 0 && b < nb) {
            tagCONTHATCHLINE& blk = blocks[b];
            lastWritten = b;
            if (blk.sideBlock < 0 || blk.sideBlock >= nb) {
                GetBlockPath(points, blk, crossings, lineStarts, lengths, ringLengths);
                AddEdgePath(points, blk, crossings, lengths, ringLengths, 0);
                const int next = blk.nextBlock;
                if (next >= 0 && next < nb) join(b, next, 0);
                b = next;
            } else {
                // The block is interrupted: its first part is written, it goes onto the stack, and
                // the side chain comes next. Side chains can nest, which is why the most recent
                // block is resumed first.
                if (GetBlockStartPath(points, blk, crossings, lineStarts, lengths, ringLengths))
                    AddEdgePath(points, blk, crossings, lengths, ringLengths, 0);
                join(b, blk.sideBlock, 1);
                pending.push_back(b);
                b = blk.sideBlock;
            }
            continue;
        }
        // The end of a chain: resume the block it was hung from.
        if (pending.empty()) break;
        const int r = pending.back();
        pending.pop_back();
        if (lastWritten >= 0) join(lastWritten, r, 2);
        if (GetBlockEndPath(points, blocks[r], crossings, lineStarts, lengths, ringLengths))
            AddEdgePath(points, blocks[r], crossings, lengths, ringLengths, 0);
        // If the chain ends with this resumed block, the way back to the block below it on the
        // stack has to start from here.
        lastWritten = r;
        const int next = blocks[r].nextBlock;
        if (next >= 0 && next < nb) {
            join(r, next, 0);
            b = next;
        } else {
            b = -1;
        }
    }
    // The last polyline has no failed join after it to close it.
    ClosePending(pens, points, start);
}
