// CTableObject: the contents of a table's cells. A cell record names a cell by its top-left unit
// and keeps the inner rectangle its contents were last fitted to; the contents are ordinary
// elements of the drawing without a page, listed per record. Record 0 is never used.
#pragma once

#include <vector>

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "platform/base/collections.h"
#include "platform/base/wintypes.h"
#include "ringcore/model/corresponding.h"
#include "ringcore/model/structcollect.h"

class CArchive;
class CDC;
class CDrawBook;
class CDrawOutput;
class CRingArray;
class CTable;

struct tagGridInfo {
    int nCol = -1; // -1: a free record
    int nRow = -1;
    int nBkValue = 0;
    int nBkColor = 0;
    int bHasBk = 0;
    CDRect rcInner;
};

class CTableObject {
public:
    static constexpr int kStep = 16;

    CTableObject();
    virtual ~CTableObject();
    CTableObject(const CTableObject&) = delete;
    CTableObject& operator=(const CTableObject&) = delete;

    void SetRelativeClass(CTable* table, CDrawBook* book) {
        m_pTable = table;
        m_pDrawBook = book;
    }

    int GetFirstGrid(int& col, int& row) const { return GetNextGrid(0, col, row); }
    int GetNextGrid(int after, int& col, int& row) const;
    int GetFirstNullGridPos();
    int GetGridPos(int col, int row, CDPoint& origin);
    int GetFirstNullObjectPos() const { return m_arrSpare.GetNewPos(); }
    int GetNearestObject(int, int, tagRECT, tagPOINT) { return 1; }
    int GetCapacity() const { return m_nCapacity; }
    const tagGridInfo& GetGridInfo(int record) const { return m_arrGrid[size_t(record)]; }

    int InsertNewObject(int col, int row, int id, CDPoint& origin);
    int SetGridTextInfo(int col, int row, int id, CDPoint& origin) {
        return InsertNewObject(col, row, id, origin);
    }
    void GetSonEle(CWordArray& ids, int record, int col, int row) const;
    int DeleteObject(int col, int row, int id, CDPoint& origin);
    int DeleteGrid(int record);
    void DeleteAllObject(int col, int row);
    // Removes the id from whichever record lists it, without touching the element; 1 when found.
    int ForgetObject(int id);

    void SetGridPos(int record, int col, int row, CDPoint& origin);
    // Hands the contents of record `from` to record `to` (refitted to its inner rectangle) and
    // frees `from`: two records that came to name one cell become one.
    void MoveContents(int from, int to);
    void StretchObj(int record, int col, int row, CDPoint& origin);
    void GetRingArray(int record, CRingArray& rings, int col, int row, CDPoint& origin);

    void AddRowsAfter(int index, int count);
    void AddColsAfter(int index, int count);
    void InsertHZNullLine(int index);
    void InsertVTNullLine(int index);
    void DeleteHZNullLine(int index);
    void DeleteVTNullLine(int index);
    void ChangeGridHZPos(int oldLine, int newLine, int from, int to);
    void ChangeGridVTPos(int oldLine, int newLine, int from, int to);
    void DeleteRowsAfter(int index, int count);
    void DeleteColsAfter(int index, int count);
    void CombineRegion(tagRECT region);

    void SetGridbkColor(int col, int row, int colour, int value);
    void Draw(CDC* dc, CDrawOutput* output, CDRect clip, CDPoint origin);
    void drawGridBk(CDC* dc, CDrawOutput* output, CDRect clip, int record);
    void RecalcObjects(CDPoint origin);

    DWORD LoadFromFile(CArchive& ar, CDPoint& origin);
    DWORD WriteToFile(CArchive& ar);

    // The records' cell positions only (for a table's trial copy and its restore).
    std::vector<tagGridInfo> SaveRecords() const { return m_arrGrid; }
    void RestoreRecords(const std::vector<tagGridInfo>& records);

private:
    bool Used(int record) const {
        return m_arrGrid[size_t(record)].nCol >= 0 && m_arrGrid[size_t(record)].nRow >= 0;
    }
    int FindGrid(int col, int row) const;
    CDRect InnerRect(int col, int row, const CDPoint& origin) const;
    void Refit(int record, int col, int row, CDPoint& origin, int flag);

    int m_nCapacity = kStep;
    std::vector<tagGridInfo> m_arrGrid;
    CCombineEleCollect m_arrSpare;
    CCorrespondingCollect m_Objects; // record -> element ids
    CDrawBook* m_pDrawBook = nullptr;
    CTable* m_pTable = nullptr;
    CDPoint m_DrawOrigin; // the origin Draw received, for drawGridBk
};
