/*
 * Shares out one screen-sized bitmap in square cells, with a table holding each cell's owner, or
 * -1 for a free one. CreateBmp must succeed before there is any space to give. A caller then
 * searches with GetSuitableBmpRect, which reserves nothing, claims the place with SetSuitableBmp
 * and gives it back with RemoveBmp. The search answers in cells, while claiming and releasing take
 * pixels.
 */
#include "drawbook/text/bitmapbuff.h"

#include <algorithm>
#include <cstdint>

#include "platform/gdi/dc.h"
#include "platform/gdi/gdiconst.h"
#include "platform/gdi/gdiobj.h"

namespace {

// A screen larger than this is not a screen; the table stays small.
constexpr int kMaxPixels = 1 << 15;

// Rounds up, so kCell + 1 pixels need 2 cells; the 64-bit sum can't overflow for large sizes.
int CellsFor(int pixels) {
    return int((int64_t(pixels) + CBitmapBuff::kCell - 1) / CBitmapBuff::kCell);
}

} // namespace

CBitmapBuff::CBitmapBuff() = default;
CBitmapBuff::~CBitmapBuff() = default;

void CBitmapBuff::CreateBmp(CDC* cdc) {
    if (m_bitmap != nullptr || cdc == nullptr) return;
    const int width = cdc->GetDeviceCaps(HORZRES);
    const int height = cdc->GetDeviceCaps(VERTRES);
    if (width <= 0 || height <= 0 || width > kMaxPixels || height > kMaxPixels) return;
    const int columns = CellsFor(width);
    const int rows = CellsFor(height);
    auto bitmap = std::make_unique<CBitmap>();
    // Members change only after this succeeds, so a failed call can simply be repeated.
    if (!bitmap->CreateCompatibleBitmap(cdc, columns * kCell, rows * kCell)) return;
    m_bitmap = std::move(bitmap);
    m_columns = columns;
    m_rows = rows;
    m_cells.assign(size_t(rows) * size_t(columns), -1);
}

// Frees the table only; the bitmap and its pixels stay.
void CBitmapBuff::ClearAllBmp() {
    std::fill(m_cells.begin(), m_cells.end(), -1);
}

int CBitmapBuff::GetSuitableBmpRect(CRect& out, CSize size) const {
    const int w = std::max(CellsFor(size.cx), 1);
    const int h = std::max(CellsFor(size.cy), 1);
    if (w > m_columns || h > m_rows) return 0;
    int matched = 0; // consecutive rows that hold the region's columns so far
    int left = 0;
    int top = 0;
    int row = 0;
    while (row < m_rows) {
        const int32_t* cells = &m_cells[size_t(row) * size_t(m_columns)];
        int run = 0;
        bool fitted = false;
        // Once a row has matched, later rows must be free from the same left column on.
        for (int c = matched == 0 ? 0 : left; c < m_columns; ++c) {
            if (cells[c] == -1) {
                if (run == 0) left = c;
                if (++run == w) {
                    fitted = true;
                    break;
                }
            } else if (run > 0 || matched > 0) {
                break; // only the row's first run of free cells is tried
            }
        }
        if (fitted) {
            if (matched == 0) top = row;
            if (++matched == h) {
                out.left = left;
                out.top = top;
                return 1;
            }
            ++row;
        } else {
            // A broken stack restarts just below its top row: if rows 4 and 5 fit but 6 doesn't,
            // the search resumes at 5, which may start a region with another left column.
            row = matched > 0 ? top + 1 : row + 1;
            matched = 0;
        }
    }
    return 0;
}

bool CBitmapBuff::CellRange(const CRect& pixels, int& c0, int& r0, int& c1, int& r1) const {
    // Left and top round down, right and bottom round up, so a partly covered cell counts; the end
    // values are exclusive and clipped to the table.
    c0 = std::max(pixels.left / kCell, 0);
    r0 = std::max(pixels.top / kCell, 0);
    c1 = std::min(CellsFor(pixels.right), m_columns);
    r1 = std::min(CellsFor(pixels.bottom), m_rows);
    return c0 < c1 && r0 < r1;
}

// Overwrites earlier owners without checking, and returns 1 even when the rectangle covers no
// cell.
int CBitmapBuff::SetSuitableBmp(int owner, const CRect& pixels) {
    int c0, r0, c1, r1;
    if (CellRange(pixels, c0, r0, c1, r1))
        for (int r = r0; r < r1; ++r)
            std::fill_n(&m_cells[size_t(r) * size_t(m_columns) + size_t(c0)], c1 - c0, owner);
    return 1;
}

void CBitmapBuff::RemoveBmp(int owner, const CRect& pixels) {
    int c0, r0, c1, r1;
    if (!CellRange(pixels, c0, r0, c1, r1)) return;
    for (int r = r0; r < r1; ++r)
        for (int c = c0; c < c1; ++c) {
            int32_t& cell = m_cells[size_t(r) * size_t(m_columns) + size_t(c)];
            // Cells claimed by another owner in the meantime are left alone.
            if (cell == owner) cell = -1;
        }
}

int32_t CBitmapBuff::GetCellOwner(int row, int column) const {
    // Outside the table the answer is the same as for a free cell.
    if (row < 0 || row >= m_rows || column < 0 || column >= m_columns) return -1;
    return m_cells[size_t(row) * size_t(m_columns) + size_t(column)];
}
