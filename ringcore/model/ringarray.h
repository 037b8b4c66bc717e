// CRingArray: the ring set. An ordered set of rings, each a chain of figures kept end to end in
// one figure store, with one 16-bit attribute word per ring (the ring's part-fill colour index,
// 0 for the element's own colour).
//
// Ring i is the figures start(i) .. start(i) + count(i) - 1 of the store; rings are only
// appended, so ring i + 1 starts where ring i ends. A ring may have no figures. A ring holds at
// most 65535 figures (its count is 16 bits). Every ring made of figures enters through the
// virtual AddNewRing (CFigureArray&), so a derived set sees every ring. Ring and figure indexes
// are not range-checked unless a member says so. A set is used by one thread at a time.
#pragma once

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "geombase/matric.h"
#include "platform/base/collections.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"

// The surface projection record that the projection dialog fills.
struct tagTRANSCOMPLEXPARA;
class CDC;
class CDrawOutput;

class CRingArray {
public:
    CRingArray();
    CRingArray(const CRingArray&) = delete;
    CRingArray& operator=(const CRingArray&) = delete;

    // Virtual operations, in slot order.
    // Empties the set: figure store (its blocks stay for reuse), ring starts, figure counts and
    // attribute words (grow step 32).
    virtual void RemoveAll();
    // Appends the closed ring of four lines (left, top) -> (right, top) -> (right, bottom) ->
    // (left, bottom) -> (left, top), each corner times m (row vector) when m is given.
    virtual void Add(const CDRect& rect, const CMatric* m);
    // Appends copies of the non-empty rings of other with their attribute words; returns the
    // ring count afterwards. other must be another set.
    virtual int Add(const CRingArray& other);
    // Appends one ring of lines between consecutive points at least 1e-5 apart (shorter steps
    // dropped, no closing line); nothing for fewer than 2 points.
    virtual void AddNewRing(const CArray<CDPoint, CDPoint>& points);
    // Appends copies of the figures as one ring with attribute word 0 and returns the index of
    // the store's last figure. More than 65535 figures add nothing (the same index comes back).
    virtual int AddNewRing(const CFigureArray& figures);
    // Appends one ring of lines and Bezier pieces only: ellipses and arcs become Bezier pieces,
    // Beziers are split at their special parameters. Returns the store's last figure index.
    virtual int AddNewPureRing(const CFigureArray& figures);
    // Appends one spiral ring through AddNewRing, then turns and moves the whole set so that it
    // runs about centre toward end: kind 0 grows the radius in proportion to the turn angle,
    // other kinds exponentially at rate percent per turn. Nothing for end within 1e-5 of
    // centre or for turns that are not positive. Called on an empty set.
    void AddSpiral(int kind, double turns, double rate, CDPoint centre, CDPoint end);
    virtual ~CRingArray();

    // Storage.
    // Like RemoveAll, with grow step grow for the three ring arrays; the first argument is not
    // used.
    void SetSizes(int unused, int grow);
    int GetRingNumbers() const { return int(m_ringStart.GetSize()); }
    // The figure count of the ring (0 .. 65535).
    int GetRingFigureNumber(int ring) const { return m_figureCount[ring]; }
    // Empties out and appends copies of the ring's figures in order.
    void GetRing(CFigureArray& out, int ring) const;
    // Empties out and appends the ring's figures without the degenerate ones; returns how many.
    int GetNoPointRing(CFigureArray& out, int ring) const;
    // Figure k of the ring (not checked).
    tagFIGURE GetFigure(int ring, int k) const;
    void SetFigure(int ring, int k, const tagFIGURE& fig);

    // Adding rings.
    // For each ring of other: its non-degenerate figures, when at least two remain, closed
    // exactly (the first P0 becomes the last P3) and appended without its attribute word.
    // Returns the ring count afterwards.
    int NoPointAdd(const CRingArray& other);

    // Shape builders: each appends exactly one ring (millimetres, radians).
    void AddLine(const CDPoint& a, const CDPoint& b);
    void AddRectangle(const CDPoint& a, const CDPoint& b, double rotation);
    // One ellipse figure with a along the rotation; it stands for the ellipse asked for only
    // when a >= b.
    void AddEllipse(const CDPoint& centre, double a, double b, double rotation);
    // Four lines and four circular corner arcs, line first; style 0 puts the arc centres on the
    // rectangle's corners (arcs run with decreasing angle), style 1 insets them.
    void AddRdRect(const CDPoint& a, const CDPoint& b, double radius, double rotation, int style);
    // Lines p[i] -> p[i + 1]; fewer than 2 points append a ring of 0 figures.
    void AddPolyline(const CArray<CDPoint, CDPoint>& p);
    // The polyline plus a closing line when the last point differs from the first (1e-4).
    void AddPolygon(const CArray<CDPoint, CDPoint>& p);
    // One Bezier per 3 points of a 3k + 1 point chain.
    void AddBezier(const CArray<CDPoint, CDPoint>& p);
    // An elliptic arc start -> end; kind 8 (pie) adds lines end -> centre -> start, kind 9 (bow)
    // a line end -> start.
    void AddArc(int kind, CDPoint centre, double a, double b, double rotation, const CDPoint& start,
                const CDPoint& end, int direction);

    // Attribute words.
    // 0 when ring is not below the number of attribute words.
    int GetRingAttr(int ring) const;
    // Stores the low 16 bits; ignored when ring is not below the number of attribute words.
    void SetRingAttr(int ring, int value);
    // One word value per ring, grow step 8.
    void SetInitRingAttr(int value);

    // Fill attributes by value and by region.
    // Without attribute words: 0, values untouched. Else values is emptied (grow step 8) and
    // gets each distinct word in ring order; a single non-zero value is followed by a 0 and
    // gives 1; otherwise the result is the number of distinct values.
    int GetAttrTypeArray(CWordArray& values) const;
    // Appends to out (through its AddNewRing) every ring whose word is value, with that word.
    void GetAttrSmplRing(CRingArray& out, int value) const;
    // Appends to out (through its AddNewRing, words 0) the rings whose word is value and the
    // rings they hold directly, unless such a ring itself lies directly inside a ring of that
    // value; nothing for a set that is not closed. Modes 0 and 3 build the parent table, 1 and
    // 2 reuse it (building it when it is missing or was made for another ring count), 2 and 3
    // free it afterwards. The third argument is not used.
    void GetAttrAllRing(CRingArray& out, int value, int unused, int mode);
    // Gives value to the innermost rings that hold point; 0 when no ring holds it, else 1.
    int SetRingAttr(int value, const CDPoint& point);
    // Every word 0 becomes value (low 16 bits).
    void ChangeBaseAttrType(int value);
    // Each word found in oldValues (first match) becomes the entry of newValues at that index.
    void ChangeAttrType(const CWordArray& newValues, const CWordArray& oldValues);

    // Area, lengths and distances.
    // The even-odd area of the rings, curves flattened within 0.01 and lines exact, holes
    // subtracted; 0 for a set that is not closed.
    double CalcArea() const;
    // Appends, per figure in store order, the length of its ring from the ring's start to the
    // figure's end (restarting at 0 for each ring).
    void SetInitLength(CArray<double, double>& lengths) const;
    // The length along the ring from its start to point, which lies on its figure k; lengths as
    // SetInitLength filled it from empty. 0 for a ring or figure outside the set.
    double GetDistToStart(const CArray<double, double>& lengths, int ring, int k, const CDPoint& point) const;
    // The smallest distance from point to a figure of the set, with that figure's ring in ring
    // (the first figure in store order wins a tie). A set without figures gives -1 and leaves
    // ring as it was.
    double GetMinGraphPtDist(const CDPoint& point, int& ring) const;

    // Boxes.
    // The union of the exact figure rectangles; (0, 0, 0, 0) for an empty set.
    CDRect GetOutRect() const;
    // The union of the quick figure rectangles (Beziers by their control points).
    CDRect GetQuickOutRect() const;

    // Transforms: in place, figure by figure; rings and attribute words stay.
    // guide 0: each point moves by (dx, dy). guide non-zero: a vertical segment (P0.x == P3.x)
    // moves in x, else a horizontal one (P0.y == P3.y) in y; others stay. Nothing below 1e-5.
    void MoveGraph(double dx, double dy, int guide);
    // Every figure scaled about centre; 0 with nothing changed when both factors are within
    // 1e-5 of 1, else 1.
    int Stretch(const CDPoint& centre, double sx, double sy);
    // Horizontal shear: x += y * tan(angle).
    void Slop(double angle);
    // Turns every point about the origin, exactly at the quarter turns.
    void Rotate(double angle);
    // Lines: P0 and P3 times m; ellipses, arcs and Beziers: all four points.
    void Change2Dimision(const CMatric* m);
    void ExchangeXY();
    // Each point scaled to (sx x, sy y), then (mode 0 only) turned a quarter turn, then moved by
    // offset.
    void ChangeCor(CDPoint offset, int mode, double sx, double sy);
    // Vertical lines span the page's height, horizontal ones its width; returns 1.
    int RegularPage(const CDRect& page);
    // Envelope distortions (they rebuild rings). These three are the ring-level steps of
    // ringwarp.h with the single-figure warps of the surface projection library, and are
    // defined beside those warps.
    // Bends the set's exact box onto the quadrilateral of four corners.
    void Perspective(CDPoint* corners);
    // Appends to out (empty at the call) this set warped by an art envelope; nothing for a
    // negative style.
    void ChangeArt(CRingArray& out, int style, double amount1, double amount2);
    // Projects the set onto a surface; nothing for a negative projection kind.
    void ChangeComplex(tagTRANSCOMPLEXPARA* para);

    // Drawing.
    // The set in one GDI call where it can, with the context's pen and brush; page point p goes
    // to (trunc((p.x - offset.x) sx) + origin.x, trunc((p.y - offset.y) sy) + origin.y).
    void Draw(CDC* dc, CPoint& origin, CDPoint& offset, double sx, double sy);
    // Node marks and Bezier control legs of every ring through the output buffer, clipped.
    void DrawKnotRing(CDC* dc, CDrawOutput* output, CDRect& clip);

    // --- files ---
    // Graph-library records: the type-word key used with flag 0 and the two-character code that
    // the graph-library files carry. Both are file-format obfuscation constants, not secrets:
    // changing one makes existing libraries unreadable.
    static constexpr WORD TUKU_BUILTIN_KEY = 0x5A3C;
    static constexpr char TUKU_CODE[3] = "QL";

    // The document record: u16 ring count, u16 attribute-word count, per ring an int32 figure
    // count and its 70-byte figures, then the attribute words. Returns the bytes written. A set
    // whose counts do not fit in 16 bits throws CArchiveException before writing anything.
    DWORD WriteToFile(class CArchive& ar) const;
    // Appends the rings of a document record and returns the bytes consumed. A record that is
    // short or whose counts pass the bytes left throws CArchiveException::endOfFile and leaves
    // the set as it was.
    DWORD ReadFromFile(class CArchive& ar);
    // The ring file record: the head 0, R, A (or R alone when there are no attribute words),
    // per ring a u16 figure count and its figures, then the attribute words. An empty set is
    // written as 0, 0, 0; a set whose counts do not fit in 16 bits throws CFileException before
    // writing anything.
    void SaveTo(class CFile& file) const;
    // Appends the rings of a ring file record from the file's position, renumbering the figure
    // types 6 -> 7, 5 -> 6, 14 -> 13 and clearing every direction word. A short or damaged
    // record gives FALSE, with the set unchanged and the file back where the record began.
    BOOL LoadFrom(class CFile& file);
    // Appends the rings of an old ring record (68-byte figures, types 5, 6, 14 renumbered);
    // failure as LoadFrom.
    BOOL LoadFromOld(class CFile& file);
    // The graph-library record of the set, scaled into the 60000-unit box, with the type words
    // scrambled by the key of the two code characters (flag non-zero) or the built-in key. A
    // ring with an arc whose centre or focus falls outside 16 bits is written as Bezier pieces;
    // a figure whose type word would be 0 is left out, and so is a ring left with no figure.
    void SaveTuKu(class CArchive& ar, int flag, const char* code) const;
    // Appends the rings of a graph-library record and scales the whole set to fit width x
    // height (a side without extent leaves the factor to the other; a size that gives no
    // positive factor leaves the rings unscaled). A record that ends before its end mark throws
    // CArchiveException::endOfFile and leaves the set as it was.
    void LoadTuKu(class CArchive& ar, double height, double width, int flag, const char* code);
    // The same with the built-in key.
    void LoadTuKu(class CArchive& ar, double height, double width);

    // --- containment ---
    // The region of the set is the even-odd region of all its rings, with crossings computed
    // on the exact curves.
    // 1 when every ring with figures ends where it starts (1e-4); an empty set gives 1.
    int IsClose() const;
    // Appends to out the rings that lie inside no other ring of the set.
    void GetOutRing(CRingArray& out) const;
    // 1 when the figure lies inside the region, -1 outside, 0 when its test point lies on a
    // ring or the figure is degenerate.
    int IsfigInIt(const tagFIGURE& figure) const;
    // The first non-zero IsfigInIt over the figures in order, else 0.
    int IsfigArrayInIt(const CFigureArray& figures) const;
    // 1 inside, -1 outside, 0 on a ring (1e-4). ambiguous is 1 when the crossings left and
    // right of the point differ in parity.
    int IsPointInIt(CDPoint point, int& ambiguous) const;
    // 1 inside or on a ring (1e-5), 0 outside.
    int IsPointInIt(CDPoint point) const;
    // 1 inside, -1 outside by the parity of the crossings right of the point, without a
    // tolerance; margin receives the distance along the test line to the nearest crossing (a
    // large value without crossings), which tells how far the answer can be trusted. A line
    // with an end within 3e-5 of the test line's height counts with all its points near that
    // height, a curve with its ends there.
    int PointSide(CDPoint point, double& margin) const;
    // 1 when some figure passes closer than tolerance to the point.
    int IsPtOnIt(const CDPoint& point, double tolerance) const;

    // --- clipping ---
    // Appends to out the pieces of every ring inside rect, as open rings in path order; 1 when
    // a piece was taken, else 0. This set is not changed.
    int CutUnCloseRing(CRingArray& out, const CDRect& rect) const;
    // Appends to out the closed rings bounding the part of the region inside rect, cut along
    // one edge at a time and closed along that edge; returns 1. rect is normalised in place.
    int CutCloseRing(CRingArray& out, CDRect& rect) const;

    // --- text exports ---
    // The rings as text at the file's current position, without the file's header and trailer;
    // every line ends with CR LF and numbers are written with a decimal point whatever the
    // locale. Only lines and Beziers draw; every ring starts at its first figure's P0. Beziers
    // are flattened within 0.001 mm for plot and DXF text. A failing write throws the file's
    // exception; otherwise each returns 1.
    // PostScript path text in points: "s", per ring "u", moveto, lineto / curveto, "s"; then
    // "s".
    int WriteEps(class CFile& file) const;
    // HPGL in 0.025 mm plotter units (truncated toward zero): per ring PU to its start, PD to
    // every further point.
    int WritePlt(class CFile& file) const;
    // One POLYLINE entity per ring (layer 0, vertices in millimetres, z 0, SEQEND); handle is
    // printed in hexadecimal followed by "d" for every entity written and advanced by one.
    int WriteDXF(class CFile& file, int& handle) const;

public:
    // The storage, read directly by the output code; change it only through the members.
    CFigureArray m_figures;   // the figures of all rings, in ring order
    CDWordArray m_ringStart;  // per ring, the store index of its first figure
    CWordArray m_figureCount; // per ring, its number of figures
    CWordArray m_ringAttr;    // per ring, its attribute word
    int* m_parentTable;       // per ring, the ring directly holding it (-1 none); new[] / delete[]
    int m_parentCount;        // the ring count the parent table was made for

private:
    // Builds the parent table afresh for the rings as they are now.
    void BuildParentTable();
};
