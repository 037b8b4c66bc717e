// CTableSet: the element set of tables (set type 4). One record per table: the table, its
// origin on the page, its size, its transform and its page. Besides the set interface it has the
// commands on the active table and its mouse editing: dragging lines and line parts, and
// selecting rectangles of cells.
#pragma once

#include "drawbook/model/baseset.h"
#include "drawbook/model/table.h"
#include "geombase/dpoint.h"
#include "ringcore/model/structcollect.h"

class CWnd;

struct tagTableEle {
    CTable* pTable; // owned; null in a freed record
    CDPoint origin;
    CDSize size;
    int32_t nMatrix; // -1: no matrix
    int32_t nPage;
    int32_t nReserved1;
    int32_t nReserved2;
};
static_assert(sizeof(tagTableEle) == 56);

class CTableCollect : public CRecordCollect<tagTableEle, 56> {
public:
    using CRecordCollect::CRecordCollect;
};

// Sent to the view after a line drag; the view redraws itself completely.
constexpr UINT WM_ALLREDRAW = 0x430;

class CTableSet : public CBaseSet {
public:
    explicit CTableSet(CDrawBook* owner);
    ~CTableSet() override;

    int GetSetType() override;
    void DrawSingleEle(CDC* dc, CDrawOutput* output, CDRect& clip, int index) override;
    void OnLButtonDown(CView* view, CDrawOutput* output, UINT flags, CDPoint& point, int page) override;
    void OnLButtonUp(CView* view, CDrawOutput* output, UINT flags, CDPoint& point, int page) override;
    void OnMouseMove(CView* view, CDrawOutput* output, UINT flags, CDPoint& point, int page) override;
    void OnKeyDown(CView*, CDrawOutput*, UINT, UINT, UINT, int) override {}
    void OnChar(CView*, CDrawOutput*, UINT, UINT, UINT, int) override {}
    CDRect GetEleRectOut(int index) override;
    int GetCursorStatus(CDPoint& point, double tolerance, int page, int index) override;
    void ChangeSelColorIndex(int index, int colour) override;
    int Trans2DimSelected(int index, CMatric* matrix) override;
    int GetTransMatric(CMatric& matrix, int index) override;
    int CopyEleToDest(CDrawBook* dest, int index, int page, int withPage) override;
    int AddSelTextIDArray(int index, CWordArray& out) override;
    void DelTextIntersect(int) override {}
    // The cut preparation of a table; its body belongs to the output preparation.
    void PrepareCutData(CWnd* window, int index, CCutGraphSet* cut, tagCUTOUTPARA& para) override;
    DWORD ReadEle(CArchive& ar, int& index) override;
    DWORD WriteEle(CArchive& ar, int index) override;
    void MoveEle(int index, CDPoint offset) override;
    void StretchEle(int index, CDPoint centre, double sx, double sy) override;
    void StretchEle(int index, CDRect& from, CDRect& to, int flag) override;
    // Deletes the table and the elements in its cells.
    int RemoveEle(int index) override;
    void GetRealPureGraphRing(CRingArray& rings, int index) override;
    void ClearMyself();

    // Set management.
    int AddAnTable(CDPoint& origin, CDSize& cellSize, int rows, int cols, double lineWidth, int page);
    int AddNewTable(tagTableEle& record);
    int SetActiveTypeID(int index);
    int IsActive();
    void SetActive(int active) { m_bActive = active; }
    int GetActiveTypeID() const { return m_nActiveIndex; }
    // The record of a table, null for an index that holds none.
    tagTableEle* GetTableRecord(int index);
    CTable* GetTable(int index);
    int GetTableNumbers() const { return m_arrTable.GetSizes(); }

    // Cells for the text set.
    void GetGridSize(CDPoint& point, int index, CDRect& rect, int& row, int& col);
    int GetRelTextID(int index, int row, int col);
    void AddAnRelTableObj(int index, int row, int col, int id);
    void RemoveSonEle(int index, int setIndex, int indexInSet);

    // Commands on the active table: 0 and nothing done unless a table is active with a
    // selection shown.
    int CombineCells();
    int SplitCells(int rows, int cols);
    int ChangeTableLineStyle(int kind, double width);
    int AddOneRow();
    int AddOneCol();
    int DelSelectRow();
    int DelSelectCol();

    // Mouse editing helpers.
    void GetMovePara(UINT flags);
    void CheckMovePosition(CDPoint& point, CDPoint origin);
    void DrawMoveLine(CView* view, CDrawOutput* output, CDPoint point, CDPoint origin, CTable* table);
    void MoveLine(CView* view, CDPoint point);
    void DrawNewSlctRgn(CRect region, CView* view, CDrawOutput* output, CTable* table, CDPoint origin);
    void AddNewSlctRgn(CRect region, CView* view, CDrawOutput* output, CTable* table, CDPoint origin);
    void SetSlctRgnNull(CView* view, CDrawOutput* output, CTable* table, CDPoint origin);

    // Editing state, for the view and its tests.
    int GetHitState() const { return m_nHitState; }
    int GetMoveMode() const { return m_nMoveMode; }
    CRect GetHitRegion() const { return m_rcHit; }
    void GetMoveBounds(double& lower, int& lowerOn, double& upper, int& upperOn) const {
        lower = m_dLower;
        upper = m_dUpper;
        lowerOn = m_bLowerOn;
        upperOn = m_bUpperOn;
    }

private:
    bool IsTable(int index) const;
    void RefreshSize(int index);
    // The active table's record when a table is active and its selection is shown.
    tagTableEle* ActiveWithSelection();
    // Removes the active table element from the drawing after its last row or column went.
    void RemoveActiveElement();
    CRect SelectionPixels(CDrawOutput* output, CTable* table, CDPoint origin, const tagRECT& region) const;

    int m_bActive = 0;
    int m_nActiveIndex = -1;
    CDPoint m_LastPoint;
    int m_nMoveMode = 1;
    int m_nHitState = 0;
    double m_dLower = 0.0;
    double m_dUpper = 0.0;
    int m_bLowerOn = 0;
    int m_bUpperOn = 0;
    CRect m_rcHit;
    CTableCollect m_arrTable;
    int m_nReadDepth = 0; // tables read inside the cells of tables being read
};
