// CGraveRingArray: the engraving ring set. A ring set that turns every ring it receives by the
// fill angle (counter-clockwise about the origin) into the scan frame, where scan lines are
// horizontal, and indexes the y-monotone pieces of its lines and Bezier pieces by height, so
// that scan lines cross the outlines quickly. The fills work on that index: separate strokes,
// zig-zags and ordered runs, drill points, the nearest outline pieces beside a line, hatch
// blocks, the laser fills, and the continuous and connected fills, whose joins run along
// rotCopy.
//
// Heights are kept at least 1e-5 apart: a height within 1e-5 of one already indexed joins that
// entry (the first one inserted wins). An entry is named by its number, fixed when it is made;
// scans walk the entries by position, in ascending height. Each figure piece is one record
// listed at the entry of its lower end, most recently listed first.
//
// Point outputs come with pen words: one unsigned 16-bit point count per polyline. Runs that
// would pass 65535 points are cut into runs of 32000 points, each later run beginning with the
// last point of the run before; the continuous fill cuts every run of more than 32000 points
// that way. Progress goes to the window given (none when it is null) as
// WM_GETPROGRESS, only when the percent changed; the fills never stop on the reply.
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "geombase/dpoint.h"
#include "geombase/point3d.h"
#include "platform/base/collections.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

class CWnd;

// One distinct height of the index.
struct tagHEIGHTINDEX {
    double height;     // y of the entry
    double heightCopy; // the same value, written when the entry is made
    int firstRecord;   // head of this height's record list, -1 for none
};

// One y-monotone piece of an indexed figure.
struct tagFIGUREINDEX {
    int ring;         // ring of the set
    int figure;       // figure within its ring
    CDPoint lower;    // end with the smaller y
    CDPoint upper;    // end with the larger y
    double lowerPara; // figure parameter at the lower end
    double upperPara; // figure parameter at the upper end
    double reserved;  // always 0
    int next;         // next record listed at the same height, -1 ends the list
    int self;         // the record's own index
};

// A hatch block: fill segments of consecutive scan lines that can be worked as one zig-zag.
// Corners: 0 left and 1 right end of firstSegment, 2 left and 3 right end of lastSegment.
struct tagCONTHATCHLINE {
    int firstSegment;
    int lastSegment;
    int firstLine;
    int lastLine;
    int narrowSegment;  // the narrowest segment (the lowest of equally narrow ones)
    int enterAtFirst;   // 1: entered at firstSegment, worked upward
    int enterAtLeft;    // 1: entered at the left end of that segment
    int exitSameSide;   // 1: left on the side it was entered on
    int endMark;        // -1 when the block ends its chain
    int nextBlock;      // the block that follows in its chain, -1 for none
    int sideBlock;      // first block of a side chain visited from here, -1 for none
    int sideCorner;     // corner where that side chain leaves and rejoins
    int done;           // 1 once the block is placed in a tool path
    int nearChainBlock; // -1 when created; the nearest chained block while side chains are sought
    int nearOwnCorner;  // corners of that pairing
    int nearChainCorner;
    double nearChainDist; // its distance along the ring
};

// Positions of a block's four corners along their rings, from each ring's start point.
struct tagBLOCKDIST {
    double firstLeft;
    double firstRight;
    double lastLeft;
    double lastRight;
};

// Two crossings of one scan line that are neighbours along their ring: a piece of outline that
// leaves the line and comes back to it. first is the lower crossing index; used is 0 while the
// link is free.
struct tagSAMELINELINK {
    int first;
    int second;
    int used;
};

class CGraveRingArray : public CRingArray {
public:
    CGraveRingArray();
    explicit CGraveRingArray(int style);
    ~CGraveRingArray() override;

    // --- settings ---
    // Fill direction code: 0 -> 0, 1 -> pi/2, 2 -> pi/4, 3 -> 3pi/4 (pi taken as 3.14159265);
    // any other code gives 0.
    void SetGraveStyle(int style);
    // Fill angle = degrees * 3.14159265 / 180, returned; the style stays.
    double SetGraveAngle(double degrees);
    // Only rings (and lines of a point ring) whose y-range, before turning, overlaps the band
    // are indexed from now on.
    void SetMinMax(double lower, double upper);
    // Stored; nothing reads it.
    void SetDrawEdgeStyle(int style);
    // Empties the index and reserves 10240 heights and 10240 records.
    void SetInitBufferSize();
    void ExpandHeightIndex(int n);
    void ExpandFigureIndex(int n);

    int GetGraveStyle() const { return m_graveStyle; }
    double GetFillAngle() const { return m_fillAngle; }
    int GetDrawEdgeStyle() const { return m_drawEdgeStyle; }

    // --- input ---
    // Empties the set, its scan-frame copy and the index; style, angle, limits, crossRing and
    // crossFig stay.
    void RemoveAll() override;
    using CRingArray::Add;
    // Adds each ring of rings that keeps figures and passes the limits; returns the ring count.
    int Add(const CRingArray& rings) override;
    // One ring of n - 1 lines through the points, turned; every line is stored, and with limits
    // only the lines whose box overlaps the band are indexed. Fewer than 2 points, or more
    // lines than a ring holds, add nothing.
    void AddNewRing(const CArray<CDPoint, CDPoint>& points) override;
    // One ring of the figures, turned and indexed; returns the set's last figure index. A ring
    // of more than 65535 figures adds nothing.
    int AddNewRing(const CFigureArray& figures) override;
    // Adds one turned line to ring 0 and indexes it; the ring and figure arguments are not read.
    void InsertRotateLine(int ring, int figure, CDPoint p1, CDPoint p2);
    // Indexes one figure already in the scan frame: lines and Beziers; other kinds are not
    // indexed.
    void InsertFig(int ring, int figure, tagFIGURE fig);
    void InsertLine(int ring, int figure, CDPoint p1, CDPoint p2);
    void InsertBezier(int ring, int figure, CDPoint* p);
    // The number of the height entry for y (within 1e-5), made when missing.
    int InsertNewHeight(double y);
    // Stores the record and lists it at the entry numbered height.
    void InsertNewFig(int height, tagFIGUREINDEX& record);
    // The y-split parameters of a Bezier (where y' or y'' vanishes) strictly inside (1e-5,
    // 0.99999), at most three; returns their count.
    static int GetBezierSplitParas(CDPoint* p, double* paras);

    // --- the index, read ---
    int GetHeightCount() const { return int(m_heights.size()); }
    // The height at position pos in ascending order.
    double GetHeightAt(int pos);
    int GetFigureIndexCount() const { return int(m_records.size()); }
    const tagFIGUREINDEX& GetFigureIndex(int i) const { return m_records[size_t(i)]; }
    // The records listed at position pos, most recent first.
    std::vector<tagFIGUREINDEX> GetHeightRecords(int pos);
    double GetTopHeight() const { return m_topHeight; }
    int IsTopKnown() const { return m_topKnown; }

    // --- scanning ---
    // Updates the active list for the scan height y, walking positions from h; returns the next
    // position to walk from.
    int InsertNewFig(CArray<tagFIGUREINDEX, tagFIGUREINDEX>& active, int h, double y);
    void InsertFigIndex(CArray<tagFIGUREINDEX, tagFIGUREINDEX>& active, tagFIGUREINDEX record);
    // +1 when a lies to the right of b in the middle of their common height span, else -1.
    int CompareFigIndex(tagFIGUREINDEX a, tagFIGUREINDEX b);
    // x where the record's piece crosses the scan line y.
    double GetFigIntersect(tagFIGUREINDEX record, double y);
    // Appends the crossings of one scan line, with their rings and figures to crossRing and
    // crossFig.
    void GetGraveLines(CArray<tagFIGUREINDEX, tagFIGUREINDEX>& active, CArray<CDPoint, CDPoint>& points,
                       double y);
    // Adds the number of crossings of one scan line to count.
    void GetGraveLineNumbers(CArray<tagFIGUREINDEX, tagFIGUREINDEX>& active, int& count, double y);

    // --- scan-line fills (points in the scan frame unless turned back) ---
    // The chords of the outline pieces nearest to the line x = 0 over the band, right of it
    // (side != 0) or left of it (side 0), as point pairs in increasing y. Adds the two band
    // heights to the index.
    void GetFirstLines(CArray<CDPoint, CDPoint>& lines, double bandLow, double bandHigh, int side);
    // Empties points and writes every crossing of the scan lines from start upward; the window
    // is not used. A step of 1e-6 or less leaves points as they were.
    void GetDrawLines(CWnd* wnd, CArray<CDPoint, CDPoint>& points, double start, double step);
    // Appends the fill of the whole set as polylines turned back to the drawing frame: mode 0
    // separate strokes, 1 a zig-zag, any other mode ordered runs (SortOutputLines). Progress
    // bar 2. The integer is not read. A step of 1e-6 or less appends nothing.
    void GetDrawLines(CWnd* wnd, CArray<CDPoint, CDPoint>& points, CWordArray& pens, double joinGap,
                      double step, int unused, int mode);
    // Drill points (x, y, 0), (x, y, depth) along the fill segments of scan lines step apart,
    // in the scan frame.
    void GetHolePoints(CArray<C3DDPoint, C3DDPoint>& holes, CWordArray& pens, double spacing, double step,
                       double depth, int stagger);
    void SetHolePoints(CArray<C3DDPoint, C3DDPoint>& holes, CWordArray& pens,
                       CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts, double spacing,
                       double depth, int stagger);
    // The fill segments as runs joining segments of neighbouring lines (at most joinGap apart);
    // the integer is not read.
    void SortOutputLines(CArray<CDPoint, CDPoint>& points, CWordArray& pens,
                         CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts, double joinGap,
                         int unused);

    // --- laser fills ---
    // The short-travel laser fill, turned back: mode 2 every hatch block as a zig-zag of
    // strokes, the next block the nearest free one; mode 3 the narrow parts of the fill; other
    // modes nothing. The integer is not read.
    void GetShortPathDrawLines(CWnd* wnd, CArray<CDPoint, CDPoint>& points, CWordArray& pens, double sweep,
                               double step, int unused, int mode);
    void GetNarrowSwapLaserPath(CWnd* wnd, CArray<CDPoint, CDPoint>& points, CWordArray& pens,
                                CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts, double sweep,
                                double step);
    void GetNarrowPath(CArray<CDPoint, CDPoint>& points, CWordArray& pens, int start, int line,
                       CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts, int* used,
                       double* columnStart, double sweep, double step);
    CDPoint GetShortLaserPath(CArray<CDPoint, CDPoint>& points, CWordArray& pens,
                              CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                              tagCONTHATCHLINE& block);
    CDPoint GetNarrowLaserPath(CArray<CDPoint, CDPoint>& points, CWordArray& pens,
                               CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                               tagCONTHATCHLINE& block, double sweep);

    // --- hatch blocks ---
    // The free block with the corner nearest to position, or -1; sets that block's entry.
    int GetNearBlock(CDPoint position, CArray<tagCONTHATCHLINE, tagCONTHATCHLINE>& blocks,
                     CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts);

    // --- continuous fills: hatch blocks chained along the outline (drawing frame) ---
    // The fill of the band of scan heights low, low + step, ... up to high, as polylines whose
    // block turns and block joins run along the outline; a join longer than joinLimit lifts the
    // tool. The first double and the two ints are not read. A step of 1e-6 or less appends
    // nothing.
    void GetDrawContinueSplitLines(CArray<CDPoint, CDPoint>& points, CWordArray& pens, double unused,
                                   double step, int unused1, int unused2, double joinLimit, double low,
                                   double high);
    // The same for the whole set, from its lowest height.
    void GetContinueDrawLines(CArray<CDPoint, CDPoint>& points, CWordArray& pens, double unused, double step,
                              int unused1, int unused2, double joinLimit);
    // The continuous polylines of a ready crossing array (scan frame, not turned back); crossRing
    // and crossFig must describe the crossings.
    void GetContinueOutputLines(CArray<CDPoint, CDPoint>& points, CWordArray& pens,
                                CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts, double step,
                                double joinLimit);

    // --- connected fill: a serpentine walk that draws the outline where it returns to a line ---
    // The connected fill of the band low .. high (drawing frame). The first double, the two ints
    // and the second double are not read. A step of 1e-6 or less appends nothing.
    void GetDrawContinueLines(CArray<CDPoint, CDPoint>& points, CWordArray& pens, double unused, double step,
                              int unused1, int unused2, double unused3, double low, double high);
    // The next move of the walk: 0 end, 1 lift and go to next, 2 follow a link to next, 3 lift and
    // go to the next line, 4 go on to the next line, 5 follow a free link from a new current.
    // direction 1 is rightward. The point is not read.
    int GetCnntNextLine(CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts, CDWordArray& segUse,
                        int direction, int& current, int& next, int line, int nextLine, CDPoint unused,
                        double step);
    // crossOrder and ringCrossCount from the crossings' positions along their rings; returns 1.
    int SortRingIndex(CArray<CDPoint, CDPoint>& crossings, CArray<double, double>& lengths);
    // 1 when the two crossings are neighbours along one ring (a crossing is its own neighbour).
    int IsPtNear(int a, int b);
    // Rebuilds sameLineLinks for the line sameLineRow.
    void FillInitSameLineCnntInfo(CDWordArray& lineStarts);
    // The first free link joining the two crossings (either order), -1 when none.
    int IsNoUseSameLine(int a, int b);
    // Joins segment k to the line before along the outline.
    void CnntPrevLine(CDWordArray& prevDone, CDWordArray& segUse, CArray<CDPoint, CDPoint>& points,
                      CWordArray& pens, INT_PTR& pendingStart, CArray<CDPoint, CDPoint>& crossings, int k,
                      int line, CDWordArray& lineStarts, CArray<double, double>& lengths,
                      CArray<double, double>& ringLengths, int direction);
    // Draws the outline that closes over segment k (a cap).
    void CnntEndLine(CDWordArray& segUse, CArray<CDPoint, CDPoint>& points, CWordArray& pens,
                     INT_PTR& pendingStart, CArray<CDPoint, CDPoint>& crossings, int k, int line,
                     CDWordArray& lineStarts, CArray<double, double>& lengths,
                     CArray<double, double>& ringLengths, int direction);
    // Follows a link from segment s to segment t of one line; returns 1.
    int MoveTo(CDWordArray& segUse, int s, int t, CArray<CDPoint, CDPoint>& points, INT_PTR& pendingStart,
               CWordArray& pens, CArray<CDPoint, CDPoint>& crossings, CArray<double, double>& lengths,
               CArray<double, double>& ringLengths);
    // 1 when, from the left of the line, the ring is first met as a left end.
    int IsRingOut(int ring, int line, CDWordArray& lineStarts);
    // direction set: the first segment right of segment whose right end lies on the ring of its
    // left end; clear: the last one up to segment itself whose left end lies on the ring of its
    // right end (found -1 when none). 1 when found.
    int GetNearEndLine(int segment, int line, int& found, CDWordArray& lineStarts, int direction);
    // From segment on: direction set, the first segment whose right end neighbours its left end;
    // clear, the first before the line's last whose left end neighbours its right end. 1 when
    // found (found starts as segment); the int, the lengths and the pointer are not read.
    int GetSameRingNearEndLine(CArray<CDPoint, CDPoint>& crossings, int segment, int line, int& found,
                               CDWordArray& lineStarts, int unused, CArray<double, double>& lengths,
                               double* unused2, int direction);
    // The ring distance of two points of a ring (the shorter way); 1 when that way runs in the
    // ring's own direction from the first to the second.
    int GetNearPtDist(double& dist, int ring, int figure1, int figure2, CDPoint& p1, CDPoint& p2,
                      CArray<double, double>& lengths, CArray<double, double>& ringLengths);
    // The near-line outline piece between two crossings; returns 1.
    int CnntPt(CDWordArray& segUse, int a, int b, CArray<CDPoint, CDPoint>& points,
               CArray<CDPoint, CDPoint>& crossings, CArray<double, double>& lengths,
               CArray<double, double>& ringLengths);

    // The ring measures the joins use: per figure of rotCopy the length of its ring up to the
    // figure's end, and per ring its length.
    void SetJoinLengths(CArray<double, double>& lengths, CArray<double, double>& ringLengths);
    // The length along rotCopy's ring from its start to point, which lies on its figure k.
    double GetDistToStart(CArray<double, double>& lengths, int ring, int k, const CDPoint& point);
    // Closes the polyline that began at start: its point count as a pen word, a polyline of more
    // than 32000 points cut into pieces of 32000, each later piece beginning with a copy of the
    // last point of the piece before; start moves to the end of the points.
    static void AddPathLength(CWordArray& pens, CArray<CDPoint, CDPoint>& points, INT_PTR& start);

protected:
    // Cuts every block out of the crossing array (progress bar 1).
    void GetContinueBlock(CWnd* wnd, CArray<tagCONTHATCHLINE, tagCONTHATCHLINE>& blocks,
                          CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts, double step);
    // Grows one block from segment start on its line; returns its last segment.
    int GetContinueBlock(int& narrowSegment, int start, int line, int* used,
                         CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts, double step);
    // The scan line holding segment.
    int GetCurrHeightIndex(int segment, CDWordArray& lineStarts);
    // 1 when the x-ranges of two horizontal segments overlap or touch (1e-5).
    int IsHorzLineComm(CDPoint a1, CDPoint a2, CDPoint b1, CDPoint b2);
    // The length of the common x-range of two horizontal segments, 0 when apart.
    double GetHorzLineComm(CDPoint a1, CDPoint a2, CDPoint b1, CDPoint b2);
    // The first segment of line that overlaps segment, with its ends, or -1.
    int GetNextLine(int segment, int line, CDPoint& left, CDPoint& right, CArray<CDPoint, CDPoint>& crossings,
                    CDWordArray& lineStarts);

    // The crossings of scan lines from low upward (to high when bounded) with their line-start
    // table; connected drops the fill segments narrower than 1e-5 of every line but the last.
    void ScanJoinCrossings(CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts, double low,
                           double high, bool bounded, double step, bool connected);
    // Block trees of the continuous fill.
    int SetContinueBlockStatus(CArray<tagCONTHATCHLINE, tagCONTHATCHLINE>& blocks,
                               CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts, double step,
                               CArray<tagBLOCKDIST, tagBLOCKDIST>& dists, CArray<double, double>& ringLengths,
                               CArray<double, double>& lengths);
    void GetLastPath(int first, CArray<CDPoint, CDPoint>& points, CWordArray& pens,
                     CArray<tagCONTHATCHLINE, tagCONTHATCHLINE>& blocks, CArray<CDPoint, CDPoint>& crossings,
                     CDWordArray& lineStarts, double step, CArray<double, double>& lengths,
                     CArray<double, double>& ringLengths, double joinLimit);
    // Does nothing.
    void AddEdgePath(CArray<CDPoint, CDPoint>& points, tagCONTHATCHLINE block,
                     CArray<CDPoint, CDPoint>& crossings, CArray<double, double>& lengths,
                     CArray<double, double>& ringLengths, double unused);
    int GetNextNearBlock(int chainRing, int current, CArray<tagCONTHATCHLINE, tagCONTHATCHLINE>& blocks,
                         CArray<tagBLOCKDIST, tagBLOCKDIST>& dists, CArray<double, double>& ringLengths);
    int GetNeedInsertBlock(CDWordArray& chain, int& chainRing,
                           CArray<tagCONTHATCHLINE, tagCONTHATCHLINE>& blocks,
                           CArray<tagBLOCKDIST, tagBLOCKDIST>& dists, CArray<double, double>& ringLengths);
    // The nearest pair of corners of two blocks on a common ring, -10 when none.
    double GetNearBlockDist(int& candidateCorner, int& chainCorner, int candidate, int chainBlock,
                            CArray<tagCONTHATCHLINE, tagCONTHATCHLINE>& blocks,
                            CArray<tagBLOCKDIST, tagBLOCKDIST>& dists, CArray<double, double>& ringLengths);
    // The nearest corner of the block on the ring to a position, -10 when none lies on it.
    double GetNearBlockDist(int ring, int& corner, double position, tagCONTHATCHLINE& block,
                            tagBLOCKDIST& dist, double ringLength);
    void GetBlockPath(CArray<CDPoint, CDPoint>& points, tagCONTHATCHLINE& block,
                      CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                      CArray<double, double>& lengths, CArray<double, double>& ringLengths);
    int GetBlockStartPath(CArray<CDPoint, CDPoint>& points, tagCONTHATCHLINE& block,
                          CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                          CArray<double, double>& lengths, CArray<double, double>& ringLengths);
    int GetBlockEndPath(CArray<CDPoint, CDPoint>& points, tagCONTHATCHLINE& block,
                        CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                        CArray<double, double>& lengths, CArray<double, double>& ringLengths);
    // kind 0 exit to entry, 1 side corner to entry, 2 back to the side corner; 1 when joined.
    int ConnectBlock(CArray<CDPoint, CDPoint>& points, tagCONTHATCHLINE from, tagCONTHATCHLINE& to,
                     CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                     CArray<double, double>& lengths, CArray<double, double>& ringLengths, int kind,
                     double joinLimit);
    // The shorter outline piece from a to b on the ring; kind 2 refuses one longer than joinLimit.
    int GetPathCnntLine(CArray<CDPoint, CDPoint>& points, int ring, int figureA, int figureB, CDPoint a,
                        CDPoint b, CArray<double, double>& lengths, CArray<double, double>& ringLengths,
                        int kind, double joinLimit);
    // The outline pieces from a to b that stay within a step of the line: kind 1 below it, 2
    // above it, 3 near it.
    int GetPathCnntLine(double& length, CArray<CDPoint, CDPoint>& points, int ring, int figureA, int figureB,
                        CDPoint a, CDPoint b, CArray<double, double>& lengths,
                        CArray<double, double>& ringLengths, int unused, int kind, double unused2);

public:
    // Per crossing, its order number along its ring, and per ring of rotCopy its number of
    // crossings (kept for the connected fill).
    CDWordArray crossOrder;
    CDWordArray ringCrossCount;
    double fillStep = 0;
    // The set's rings in the scan frame, ring for ring and figure for figure.
    CRingArray rotCopy;
    // Per crossing written by a scan, the ring and the figure within its ring that gave it.
    CDWordArray crossRing;
    CDWordArray crossFig;
    int sameLineRow = -1;
    CArray<tagSAMELINELINK, tagSAMELINELINK> sameLineLinks;

private:
    // Turns p into the scan frame.
    CDPoint Turn(const CDPoint& p) const;
    // The ascending order of the entries, rebuilt after insertions.
    void SortHeights();
    // Keeps the figure's y-range test of the limits.
    bool InBand(double top, double bottom) const;
    void RaiseTop(double y);
    // A step that can advance a scan over the index within 1e9 lines (a step from outside of
    // 1e-6 or less never does).
    bool StepFits(double step);
    // Runs the scan from first; calls line(y, h, has) after every step, has telling whether
    // the line had active records.
    template <class Fn>
    void Scan(CArray<tagFIGUREINDEX, tagFIGUREINDEX>& active, double first, double step, Fn line);
    // Crossings, line-start table and crossRing / crossFig of the whole fill (two passes, progress
    // bar 2). False when the index is empty.
    bool CollectCrossings(CWnd* wnd, CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                          double step);
    double PieceCrossing(const tagFIGUREINDEX& r, double y);

    // The ring of crossing c, -1 when crossRing and crossFig do not name a figure of rotCopy.
    int EndRing(int c) const;
    // rotCopy's ring, copied once per fill while a fill runs.
    CFigureArray& JoinRing(int ring);
    // The y-range of an outline piece; tooHigh when its walk stopped above the height asked.
    struct JoinPiece {
        double minY = 0;
        double maxY = 0;
        bool tooHigh = false;
        double Height() const { return maxY - minY; }
    };
    // Walks the piece from a to b (forward or backward) for its y-range, stopping once it is
    // higher than maxHeight.
    void MeasurePiece(JoinPiece& piece, int ring, int figureA, double ta, int figureB, double tb,
                      bool forward, double maxHeight, double startY);
    // The outline piece (second form of GetPathCnntLine) from crossing c1 to crossing c2 on
    // their common ring; 0 when they are not on one ring.
    int Outline(double& length, CArray<CDPoint, CDPoint>& points, int c1, int c2, int kind,
                CArray<CDPoint, CDPoint>& crossings, CArray<double, double>& lengths,
                CArray<double, double>& ringLengths);
    // The part of rotCopy's ring from a to b, forward or backward.
    void CopyPiece(CFigureArray& piece, int ring, CDPoint a, int figureA, double ta, CDPoint b, int figureB,
                   double tb, bool forward);
    // Appends the piece with the joins' flattening; returns its length.
    double AppendPiece(CArray<CDPoint, CDPoint>& points, int ring, CDPoint a, int figureA, double ta,
                       CDPoint b, int figureB, double tb, bool forward);
    // While a fill runs, the rings of rotCopy are copied once, when first used.
    struct JoinScope {
        explicit JoinScope(CGraveRingArray& s);
        ~JoinScope();
        JoinScope(const JoinScope&) = delete;
        JoinScope& operator=(const JoinScope&) = delete;
        CGraveRingArray& set;
        bool outer;
    };
    // One block as a zig-zag whose turns follow the outline. extraWhenEven: the narrowest
    // segment is crossed once more whenever the block has an even number of segments, else
    // when that count's parity differs from exitSameSide. writeEntry: the entry segment is
    // written (else the pen is taken to be at its far end); entryOnly: nothing more.
    void BlockZigZag(CArray<CDPoint, CDPoint>& points, tagCONTHATCHLINE& block,
                     CArray<CDPoint, CDPoint>& crossings, CDWordArray& lineStarts,
                     CArray<double, double>& lengths, CArray<double, double>& ringLengths, bool extraWhenEven,
                     bool writeEntry, bool entryOnly);
    // Closes the connected fill's pending polyline: one pen word, or pieces of 32000 points
    // once it passes 65535.
    static void CloseConnected(CWordArray& pens, CArray<CDPoint, CDPoint>& points, INT_PTR& start);
    // Turns the points from start on back from the scan frame.
    void TurnBack(CArray<CDPoint, CDPoint>& points, INT_PTR start);
    std::vector<std::unique_ptr<CFigureArray>> m_joinRings; // while a fill runs: rotCopy's rings
    bool m_joinRingsOn = false;
    INT_PTR m_firstFreeLink = 0;               // no link before it is free
    INT_PTR m_linksBuilt = -1;                 // the link count FillInitSameLineCnntInfo made
    std::vector<std::vector<int>> m_linksFrom; // per crossing of sameLineRow: links whose first it is
    int m_linksBase = 0;                       // the first crossing of sameLineRow
    std::vector<std::vector<int>> m_ringOrder; // per ring of rotCopy, its crossings by order number

    int m_graveStyle = 0;
    double m_fillAngle = 0;
    int m_drawEdgeStyle = 0;

    std::vector<tagHEIGHTINDEX> m_heights; // by entry number
    std::map<double, int> m_heightLookup;  // height -> entry number
    std::vector<int> m_order;              // entry numbers in ascending height
    bool m_orderValid = true;
    std::vector<tagFIGUREINDEX> m_records; // by record index
    struct Piece {
        CDPoint p[4];
        bool bezier = false;
    };
    std::vector<Piece> m_pieces; // the Bezier part of each Bezier record (unused for lines)
    double m_topHeight = 0;
    int m_topKnown = 0;

    int m_limitsOn = 0;
    double m_lower = 0;
    double m_upper = 0;
};
