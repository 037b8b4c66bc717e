// CCalcPolyRelation: the boolean relation of two ring sets A and B (intersection, union, both
// differences, the union border with every uncrossed ring, and the parts of open paths inside
// or outside a closed set).
//
// Use: SetCloseStatus (optional; 0 lets A hold open paths), SetInitPolygon (A, B), PrepareData,
// then any number of result calls. The object works on its own copies of A and B, centred on
// the middle of their joint box; results come back in the caller's coordinates, appended to the
// set passed in. The caller's sets are not changed.
//
// Stages: crossing detection fills the crossing store; every ring is cut at its crossings into
// edge pieces (tagEDGEINFO), each with the region codes on its two sides (bit 0 inside A, bit 1
// inside B); a result call keeps the pieces with one code and chains them into rings. Piece,
// crossing and chain indexes are 32-bit throughout.
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "platform/base/collections.h"
#include "ringcore/boolean/containindex.h"
#include "ringcore/boolean/crossingstore.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

// One edge piece: a stretch of a ring from one crossing to the next along the ring, or a whole
// ring without crossings.
struct tagEDGEINFO {
    int32_t setIndex;     // 0 a piece of A, 1 of B
    int32_t ringIndex;    // ring within its set
    int32_t startCross;   // crossing where the piece begins; -1 for a ring without crossings
    int32_t endCross;     // the next crossing along the ring (== startCross for a single crossing)
    int32_t sideCode1;    // region code on one side; -1 undecided
    int32_t sideCode2;    // region code on the other side; -1 undecided
    int32_t undetermined; // 1 when no containment test decided the codes
    int32_t dropped;      // marks pieces to be removed by the scan-line classification
    bool operator==(const tagEDGEINFO& o) const = default;
};
static_assert(sizeof(tagEDGEINFO) == 32);

// One crossing of a scan line with a figure chord (also the crossing-walk record of the
// self-intersection search: record, figure, parameter, visited flag).
struct tagINSECTPTIO {
    int32_t ring;
    int32_t figure;
    double position;
    int32_t flag;
};
static_assert(sizeof(tagINSECTPTIO) == 24);

class CCalcPolyRelation {
public:
    CCalcPolyRelation();
    // Copies A and B as they are (no centring); SetInitPolygon is still needed.
    CCalcPolyRelation(CRingArray& a, CRingArray& b);
    ~CCalcPolyRelation();
    CCalcPolyRelation(const CCalcPolyRelation&) = delete;
    CCalcPolyRelation& operator=(const CCalcPolyRelation&) = delete;

    // 1 (the default): A and B are closed ring sets; 0: A holds open paths clipped by B. Kept
    // across SetInitPolygon.
    void SetCloseStatus(int status);
    // The set-up: centred working copies of A and B (closed status: zero-length figures dropped,
    // rings closed exactly, rings of fewer than two figures left out), an empty crossing store
    // and edge table.
    void SetInitPolygon(CRingArray& a, CRingArray& b);
    // Does nothing; 1.
    int SetRingDirection(CRingArray& rings);

    // --- crossings and classification ---
    // Fills the crossing store; returns the number of crossing points added.
    int CalcIntersection();
    // Builds and classifies the edge table; returns 1.
    int SetEdgeAttr();
    // The test figure of the piece that leaves the crossing forward on the ring of set s.
    tagFIGURE GetNextMaxFigure(tagRINGINSECT& crossing, int set);
    // The same backward to the previous crossing, on the given rings.
    tagFIGURE GetPrevMaxFigure(CRingArray& rings, tagRINGINSECT& crossing, int set);
    // The first figure leaving the crossing forward (backward) on ring crossing.ringIndex[set].
    tagFIGURE GetNextFirstFigure(CRingArray& rings, tagRINGINSECT& crossing, int set);
    tagFIGURE GetPrevFirstFigure(CRingArray& rings, tagRINGINSECT& crossing, int set);
    // The piece of set s meeting piece at its start (end) crossing; 1 when one is found and it
    // is settled.
    int GetPrevEdgeInfo(tagEDGEINFO& found, tagEDGEINFO& piece, int set);
    int GetNextEdgeInfo(tagEDGEINFO& found, tagEDGEINFO& piece, int set);
    // The codes of a piece of a ring of A that coincides with B along the whole ring.
    void GetSameRingLRCode(tagEDGEINFO& piece);

    // --- scan-line classification (an alternative to SetEdgeAttr, for small sets) ---
    // Classifies every piece by scan lines across the pieces, then removes the pieces marked
    // dropped; returns 1.
    int SetEdgeInnerOuter();
    // The piece's box: its whole ring's for a piece from a crossing to itself or without
    // crossings, else the box of its two crossing points.
    CDRect GetIntersectRect(tagEDGEINFO piece);
    // Classify pieces along the horizontal line at y (the vertical line at x); count is not used.
    void SetEdgeAttrByX(int* done, double y, int count);
    void SetEdgeAttrByY(int* done, double x, int count);
    // Empties crossings and appends every crossing of the line with a figure chord of the set:
    // chords along the line are skipped, the lower end counts and the upper end does not.
    void GetRingLineHorzIntersect(CArray<tagINSECTPTIO, tagINSECTPTIO>& crossings, CRingArray& rings,
                                  double y);
    void GetRingLineVertIntersect(CArray<tagINSECTPTIO, tagINSECTPTIO>& crossings, CRingArray& rings,
                                  double x);
    // Sorts by position, ascending (a selection by exchange, not stable).
    void QSort(CArray<tagINSECTPTIO, tagINSECTPTIO>& crossings);
    // 1 inside, -1 outside by the even-odd count of the sorted crossings up to the position (a
    // crossing at the position counts as passed); also the nearest crossing and its distance
    // (-1 and 1000.0 without crossings).
    int GetPointStatus(double position, CArray<tagINSECTPTIO, tagINSECTPTIO>& sorted, int& nearest,
                       double& distance);
    // The piece of that set and ring holding the point on that figure; -1 none.
    int GetEdgeIndex(int set, int ring, int figure, CDPoint& point);
    // 1 when the point on the figure lies within the stretch between the two crossings.
    int IsInThisEdge(tagRINGINSECT& from, tagRINGINSECT& to, int set, int ring, int figure, CDPoint& point);
    // 1 when the point is within 0.00001 of the piece's start or end crossing.
    int IsRealIntersect(tagEDGEINFO& piece, CDPoint& point);
    // 1 when the two pieces join the same two crossings.
    int IsColInsideEdge(tagEDGEINFO& first, tagEDGEINFO& second);
    // Settles the pieces that no scan line settled.
    void ProcessDetail(int* done);
    // A point of the piece's test figure far from both of its crossings, and that distance.
    double GetFarPoint(tagEDGEINFO& piece, CDPoint& point);

    // --- assembly ---
    // Chains the kept pieces (edge table indexes) into closed rings appended to result, moves
    // result into the caller's coordinates and returns its ring count; 0 with result untouched
    // when kept is empty.
    int GetRealResult(CRingArray& result, CDWordArray& kept);
    // One open ring per kept piece; returns the ring count of result (no move).
    int GetUncloseRealResult(CRingArray& result, CDWordArray& kept);
    // Appends the figures of chain entries from..end and closes every joint.
    void GetCloseFigArray(CFigureArray& figures, CDWordArray& chain, CDWordArray& starts,
                          CDWordArray& directions, int from);
    // Appends the figures of all chain entries without closing joints.
    void GetUnCloseFigArray(CFigureArray& figures, CDWordArray& chain, CDWordArray& starts,
                            CDWordArray& directions);
    // The part of ring `ring` of A (set 0) or B between two positions, forward (direction 1) or
    // backward; returns 1.
    int AddPartFigure(CFigureArray& figures, int set, int ring, CDPoint from, int fromFigure,
                      double fromParameter, CDPoint to, int toFigure, double toParameter, int direction);

    // --- result calls ---
    // CalcIntersection, then SetEdgeAttr.
    void PrepareData();
    int GetIntersectRing(CRingArray& result); // A and B
    int GetCombineRing(CRingArray& result);   // A or B; empties result first
    int GetDiffRingAB(CRingArray& result);    // A minus B
    int GetDiffRingBA(CRingArray& result);    // B minus A
    // The union border plus every ring of either set without crossings.
    int GetDelInsectRing(CRingArray& result);
    // Open mode: the pieces of A's paths outside B (outside != 0) or inside it, each an open
    // ring; returns 1.
    int GetUncloseClipRing(CRingArray& result, int outside);

    // With false every step runs as the plain algorithm does (all figure pairs through their
    // boxes, the containment test of the whole set, linear searches of the tables) instead of
    // through the indexes; the results are the same, which tests check.
    void UseIndexes(bool use);

    // The working state, for inspection.
    const CRingArray& SetA() const { return m_setA; }
    const CRingArray& SetB() const { return m_setB; }
    CRingInsectCollect& Crossings() { return m_crossings; }
    const CArray<tagEDGEINFO, tagEDGEINFO>& Edges() const { return m_edges; }
    CDPoint CentreOffset() const { return m_centre; }

private:
    CRingArray& Set(int s) { return s ? m_setB : m_setA; }
    // The figures of a working ring, fetched once per preparation.
    CFigureArray& RingFigures(int set, int ring);
    void ClearCaches();
    // Crossing search of the outer set's figures against the inner set's, through a box grid.
    int SearchCrossings();
    int ContainOf(int set, const tagFIGURE& figure);
    // The side of a point against the set without a tolerance, and its gap (PointSide).
    int SideOf(int set, const CDPoint& point, double& margin, bool vertical);
    // For a piece too close to the other set for the containment test: its side by the exact
    // geometry of points clear of the other set's figures; 0 when none is clear.
    int ExactSideOfPiece(tagRINGINSECT& k, int set);
    tagFIGURE FirstFigureOf(CFigureArray& ring, const tagRINGINSECT& k, int s, bool forward);
    tagFIGURE FirstFigureOn(CRingArray& rings, const tagRINGINSECT& k, int set, bool forward);
    tagFIGURE NextFirstFigure(const tagRINGINSECT& k, int set);
    tagFIGURE PrevFirstFigure(const tagRINGINSECT& k, int set);
    void AppendPiece(const tagEDGEINFO& piece);
    // True when crossings k and m of a ring of the set lie at one point with nothing of the
    // ring between them (forward from k).
    bool EmptyStretch(const tagRINGINSECT& k, const tagRINGINSECT& m, int set);
    // The figures of chain entries from..end, each piece walked its chain direction.
    void AddChainFigures(CFigureArray& figures, CDWordArray& chain, CDWordArray& directions, int from);
    // The first piece of set s (other than e) that joins crossings c1 and c2 either way; -1 none.
    int FindJoining(int set, int c1, int c2, const tagEDGEINFO& e) const;
    // The first piece of set s from crossing `from` to crossing `to`; -1 none.
    int PieceFromTo(int set, int from, int to) const;
    // For a crossed piece of B: 1 (inside A) or -1 when at one of its ends A passes through B
    // and B's piece beyond that end is settled outside (inside); 0 when no end tells.
    int SideAcrossCrossing(const tagEDGEINFO& piece);
    // True when the two rings pass through each other at the crossing: it lies inside a figure
    // of each, and their directions there differ clearly.
    bool CrossesThrough(const tagRINGINSECT& r);
    // The only piece of set s that joins crossings c1 and c2 either way; -1 for none or several.
    int SoleJoining(int set, int c1, int c2) const;
    // True when two pieces joining the same crossings run along one path.
    bool SamePath(tagEDGEINFO& p, tagEDGEINFO& q);
    int FindAround(tagEDGEINFO& found, tagEDGEINFO& piece, int set, bool atStart);
    // The crossings at the place of crossing c (c alone when it shares its place with none).
    const std::vector<int>& PlaceMembers(int c);
    // True when another crossing lies at the place of crossing c.
    bool SharesPlace(int c);
    int SelectAndAssemble(CRingArray& result, int code, bool uncrossedToo);
    // One scan line at `at` (a height when horizontal, else an x).
    void ScanLine(int* done, double at, bool horizontal);
    const std::vector<int>& PointReps();
    // Nesting depth per ring of the set, found when first asked for.
    const std::vector<int>& Depths(int set);
    // True when the kept region lies left of the piece walked forward (or backward).
    bool RegionOnLeft(const tagEDGEINFO& piece, bool forward);
    // True when the set's inside lies left of the ring walked forward.
    bool InsideOnLeft(int set, int ring);
    // The direction in which the piece leaves its start (forward) or end crossing.
    CDPoint LeaveDirection(const tagEDGEINFO& piece, bool forward);
    // Of the kept pieces (positions into at) that go on from place here, the one that bounds
    // the same wedge of the kept region as the piece the chain came in on.
    int WedgeMate(const std::vector<tagEDGEINFO>& at, const std::vector<int>& candidates,
                  const tagEDGEINFO& incoming, bool incomingForward, int here);
    // Moves the rings found into the caller's coordinates and appends them to result.
    void MoveResult(CRingArray& result, CRingArray& found);

    CDPoint m_centre;
    CRingArray m_setA;
    CRingArray m_setB;
    CRingInsectCollect m_crossings;
    CArray<tagEDGEINFO, tagEDGEINFO> m_edges;
    std::vector<int> m_crossCounter[2];
    int m_closeStatus = 1;
    bool m_indexed = true;

    // Caches that give the same answers as the plain calls.
    std::vector<std::unique_ptr<CFigureArray>> m_ringCache[2];
    CFigureArray m_emptyRing;
    CRingContainIndex m_contain[2];
    // The sets turned a quarter turn for the vertical side test without the indexes.
    std::unique_ptr<CRingArray> m_quarterTurned[2];
    // Edge pieces by the pair of crossings they join, in table order.
    std::unordered_map<uint64_t, std::vector<int>> m_piecesByCrossings[2];
    std::vector<int> m_depth[2]; // nesting depth per ring, filled when first needed
    // Per crossing, the first crossing at the same point; filled when first needed.
    std::vector<int> m_pointRep;
    // The crossings at each place shared by several, by the first of them; filled when needed.
    std::unordered_map<int, std::vector<int>> m_placeMembers;
    std::vector<int> m_alone;
    std::vector<char> m_placeHead; // per crossing, 1 when it heads a shared place
    // Signed chord areas per ring, for the rings' senses; filled when first needed.
    std::vector<double> m_ringArea[2];
    // The region code a result call keeps, -1 outside one.
    int m_keptCode = -1;
};
