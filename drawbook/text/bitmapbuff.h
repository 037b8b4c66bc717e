// A screen-sized off-screen bitmap shared by small drawings that keep their last rendering in it.
// The bitmap is cut into cells of 16 x 16 pixels; each cell is free (-1) or holds the id of its
// owner. Text rows and small ring elements claim a region, draw into it once and copy it back on
// later redraws until the owner releases it.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/base/geometry.h"

class CBitmap;
class CDC;

class CBitmapBuff {
public:
    static constexpr int kCell = 16;

    CBitmapBuff();
    ~CBitmapBuff();
    CBitmapBuff(const CBitmapBuff&) = delete;
    CBitmapBuff& operator=(const CBitmapBuff&) = delete;

    // Once: a bitmap compatible with the DC, covering its HORZRES x VERTRES rounded up to whole
    // cells, every cell free. When the bitmap cannot be made there are no cells and every search
    // fails.
    void CreateBmp(CDC* cdc);
    void ClearAllBmp();
    // First fit for a region of size pixels: 1 with out.left and out.top set to the cell column and
    // row of its top-left cell (out.right and out.bottom untouched), else 0.
    int GetSuitableBmpRect(CRect& out, CSize size) const;
    // Gives the cells under the pixel rectangle (rounded out to whole cells) to the owner.
    int SetSuitableBmp(int owner, const CRect& pixels);
    // Frees the cells under the pixel rectangle that belong to the owner.
    void RemoveBmp(int owner, const CRect& pixels);

    CBitmap* GetBitmap() const { return m_bitmap.get(); }
    int GetCellRows() const { return m_rows; }
    int GetCellColumns() const { return m_columns; }
    // -1 free, else the owner; -1 outside the table.
    int32_t GetCellOwner(int row, int column) const;

private:
    // The cell range under a pixel rectangle, clipped to the table.
    bool CellRange(const CRect& pixels, int& c0, int& r0, int& c1, int& r1) const;

    std::unique_ptr<CBitmap> m_bitmap;
    std::vector<int32_t> m_cells; // m_rows x m_columns, row by row
    int m_rows = 0;
    int m_columns = 0;
};
