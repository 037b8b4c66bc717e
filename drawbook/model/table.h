// CTable: one table, a grid of rows and columns of units with their sizes, the horizontal and
// vertical lines between them, the cell contents and a rectangular selection of cells. Merged
// cells are not stored: a cell is the largest rectangle of units enclosed by visible line parts.
// The table knows nothing of its place on the page; operations that need page positions take the
// table's origin (its top-left corner) as an argument.
#pragma once

#include "drawbook/model/tableline.h"
#include "drawbook/model/tableobject.h"
#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "platform/base/collections.h"

class CMatric;
class CRingArray;

// Point classification results.
enum : int {
    kTableOutside = 0,
    kTableOnHZLine = 20,
    kTableOnVTLine = 21,
    kTableInCell = 22,
};

class CTable {
public:
    // Rows and columns a table may have: every line needs one part record of its orientation's
    // 16-bit pool.
    static constexpr int kMaxUnits = CTableLine::kMaxCapacity - 2;

    explicit CTable(CDrawBook* book);
    CTable(int rows, int cols);
    virtual ~CTable();
    CTable(const CTable&) = delete;
    CTable& operator=(const CTable&) = delete;

    int SetNewSize(int rows, int cols);
    int SetNewSize(int rows, int cols, double colWidth, double rowHeight, double lineWidth);
    int GetTableRows() const { return int(m_arrRowHeight.GetSize()); }
    int GetTableCols() const { return int(m_arrColWidth.GetSize()); }
    int IsThisTableNull() const { return GetTableRows() == 0 && GetTableCols() == 0 ? 1 : 0; }
    double GetWidthBetween(int first, int last) const;
    double GetHeightBetween(int first, int last) const;
    CDSize GetTableAllSize() const;
    void SetTableRowHeight(int row, double height);
    void SetTableColWidth(int col, double width);
    double GetRowHeight(int row) const { return m_arrRowHeight[row]; }
    double GetColWidth(int col) const { return m_arrColWidth[col]; }

    // Cell geometry (table coordinates).
    CDRect GetGridSize(tagRECT region) const;
    CDRect GetGridSize(int col, int row) const;
    tagRECT GetMinGrid(int col, int row) const;
    tagRECT CombineGrid(tagRECT a, tagRECT b) const;
    CDRect GetInnerGridSize(tagRECT region) const;
    int GetPointPosition(CDPoint p, CRect& result, double tolerance) const;

    // Grid edits; each refuses (0, nothing changed) what would need more part records than a
    // 16-bit pool holds.
    int AddRowsAfter(int index, int count, CDPoint& origin);
    int AddColsAfter(int index, int count, CDPoint& origin);
    int DeleteRowsAfter(int index, int count, CDPoint& origin);
    int DeleteColsAfter(int index, int count, CDPoint& origin);
    int CombineRegion(tagRECT region, CDPoint& origin);
    int SplitRegion(tagRECT region, int rows, int cols, CDPoint& origin);
    // Declared for the callers that name it; it changes nothing.
    int RestoreRegion(tagRECT region, CDPoint& origin);
    int InsertHZNullLine(int row, double height);
    int InsertVTNullLine(int col, double width);
    int DeleteHZNullLine(int line);
    int DeleteVTNullLine(int line);
    // 1 when a new line was inserted. A position at or beyond the table's edges is skipped.
    int MoveHZLineNewPos(int line, double y, int from, int to, int mode);
    int MoveVTLineNewPos(int line, double x, int from, int to, int mode);
    int EquWidthBetween(int first, int last, CDPoint& origin);
    int EquHeightBetween(int first, int last, CDPoint& origin);
    void GetColPartMoveBound(tagRECT& part, double& lower, double& upper, int mode) const;
    void GetRowPartMoveBound(tagRECT& part, double& lower, double& upper, int mode) const;
    static void ChangeRectRow(tagRECT& region, int after, int delta);
    static void ChangeRectCol(tagRECT& region, int after, int delta);

    // Line styles and colours.
    int ChangeHZLineStyle(int firstLine, int lastLine, int from, int to, CLineStyle style, int mode);
    int ChangeVTLineStyle(int firstLine, int lastLine, int from, int to, CLineStyle style, int mode);
    int SetLineType(int type, int colour, double width, int kind);
    CLineStyle GetLineStyle() const { return m_HZLine.GetLinePartStyle(0, 0); }
    int GetTableLineColor() const { return GetLineStyle().m_nColor; }
    void SetTableLineColor(int colour);
    void SetGridbkColor(int colour);

    // Contents.
    int SetTextIndex(int col, int row, int id, CDPoint& origin);
    int GetRelTextID(int row, int col, CDPoint& origin);
    int GetAllSonEle(CWordArray& out) const;
    int GetActiveSonEle(CWordArray& out) const;
    int RemoveSonEle(int setIndex, int indexInSet, CDPoint& origin);
    void ResetAllGrid(CDPoint& origin);
    void RecalcText(int, int, CDPoint& origin) { m_Cells.RecalcObjects(origin); }
    void Stretch(double sx, double sy, CDPoint& origin);
    void CopyTo(CTable* dst, int dstIndex);

    // Drawing and outlines.
    void Draw(CDC* dc, CDrawOutput* output, CDRect clip, CDPoint& origin, CMatric* matrix);
    void DrawRealLines(CDC* dc, CDrawOutput* output, CDRect clip, CDPoint origin, CMatric* matrix);
    void GetRealLinePureGraphRing(CRingArray& rings, CDPoint origin, CMatric* matrix);
    void GetRealPureGraphRing(CRingArray& rings, CDPoint origin, CMatric* matrix);

    // Storage: the reader throws CBodyEnd on a table that does not hold together.
    DWORD LoadFromFile(CArchive& ar, CDPoint& origin);
    DWORD WriteToFile(CArchive& ar);

    // Selection.
    tagRECT m_rcSelect{0, 0, 0, 0};
    int m_bSelectShown = 0;

    CTableLine& GetHZLines() { return m_HZLine; }
    CTableLine& GetVTLines() { return m_VTLine; }
    const CTableLine& GetHZLines() const { return m_HZLine; }
    const CTableLine& GetVTLines() const { return m_VTLine; }
    CTableObject& GetCells() { return m_Cells; }
    CDrawBook* GetDrawBook() const { return m_pDrawBook; }
    // Whether the grid holds together: line counts and lengths, compressed lines, visible
    // borders, chains within the pool and apart from the free list.
    bool CheckGrid() const;

private:
    bool HVis(int line, int col) const { return m_HZLine.GetLinePartStyle(line, col).m_nType != 0; }
    bool VVis(int line, int row) const { return m_VTLine.GetLinePartStyle(line, row).m_nType != 0; }
    double HWidth(int line, int col) const { return m_HZLine.GetLinePartStyle(line, col).m_dWidth; }
    double VWidth(int line, int row) const { return m_VTLine.GetLinePartStyle(line, row).m_dWidth; }
    // Runs op on a copy of the grid first; 0 without change when the copy ran out of part
    // records, else op's result on this table.
    template <class Op> int Guarded(Op op);
    void CopyGridFrom(const CTable& other);
    int AddRowsImpl(int index, int count, CDPoint& origin);
    int AddColsImpl(int index, int count, CDPoint& origin);
    int DeleteRowsImpl(int index, int count, CDPoint& origin);
    int DeleteColsImpl(int index, int count, CDPoint& origin);
    tagRECT CombineLines(tagRECT region);
    int CombineImpl(tagRECT region, CDPoint& origin);
    int SplitImpl(tagRECT region, int rows, int cols, CDPoint& origin);
    int MoveHZImpl(int line, double y, int from, int to, int mode);
    int MoveVTImpl(int line, double x, int from, int to, int mode);

    CTableLine m_HZLine;
    CTableLine m_VTLine;
    CArray<double, double> m_arrColWidth;
    CArray<double, double> m_arrRowHeight;
    CTableObject m_Cells;
    CDrawBook* m_pDrawBook = nullptr;
};
