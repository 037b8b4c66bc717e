// The plan grid of the vertex walk: every surface is filed under the cells its outline edge
// crosses (a cone also under its apex cell), and a walk asks for the surfaces in square rings of
// cells at growing distance around the walked surface's own cells.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "ringcore/carve3d/calc3dpath.h"

namespace {

constexpr double kEps = 0.00001;

// Integer part of a cell coordinate; -1 for values that are not finite or negative, and at most
// INT32_MAX (callers ignore cells outside the grid).
int CellIndex(double v) {
    if (!(v >= 0.0)) return -1;
    if (v >= 2147483647.0) return 2147483647;
    return int(v);
}

// The column walk of a segment over cells of the given size, relative to the origin: calls
// file(row, col) for the start cell, then per column the cell one row step from the entry row
// when the segment changes row inside the column, and the exit cell. limit is the grid's size
// along the walking axis.
template <class F>
void WalkCells(double px, double py, double qx, double qy, double cell, int rows, int cols, F file) {
    bool swap = std::fabs(qx - px) < std::fabs(qy - py);
    double ax = swap ? py : px, ay = swap ? px : py, bx = swap ? qy : qx, by = swap ? qx : qy;
    if (bx < ax) {
        std::swap(ax, bx);
        std::swap(ay, by);
    }
    int limit = swap ? rows : cols;
    auto put = [&](int major, int minor) {
        if (swap)
            file(major, minor);
        else
            file(minor, major);
    };
    double dv = by - ay, du = bx - ax;
    int step = std::fabs(dv) < kEps ? 0 : (dv > 0 ? 1 : -1);
    int col = CellIndex(ax / cell), entry = CellIndex(ay / cell);
    if (col < 0 || entry < 0) return;
    put(col, entry);
    for (; col < limit; ++col) {
        double far = (double(col) + 1.0) * cell;
        double v = far >= bx || !(du > 0.0) ? by : ay + (far - ax) * dv / du;
        int exit = CellIndex(v / cell);
        if (exit < 0) return;
        if (exit != entry) put(col, entry + step);
        put(col, exit);
        entry = exit;
        if (far > bx + kEps) break;
    }
}

} // namespace

void CCalc3DPath::AddRelID(int id, int row, int col) {
    if (row < 0 || col < 0 || row >= m_nGridRows || col >= m_nGridCols) return;
    INT_PTR cell = INT_PTR(col) + INT_PTR(row) * m_nGridCols;
    if (cell >= m_arrRelTable.GetSize()) return;
    tagC3DRelTable& head = m_arrRelTable[cell];
    if (head.m_nID == -1) {
        head.m_nID = id;
        return;
    }
    tagC3DRelTable moved = head;
    INT_PTR at = m_arrRelTable.Add(moved);
    tagC3DRelTable& h = m_arrRelTable[cell];
    h.m_nID = id;
    h.m_nNext = int32_t(at);
}

void CCalc3DPath::AddRelLineID(int id, C3DDPoint& start, C3DDPoint& end) {
    if (!(m_dGridSize > 0.0)) return;
    WalkCells(start.x - m_ptGridOrigin.x, start.y - m_ptGridOrigin.y, end.x - m_ptGridOrigin.x,
              end.y - m_ptGridOrigin.y, m_dGridSize, m_nGridRows, m_nGridCols,
              [&](int row, int col) { AddRelID(id, row, col); });
}

void CCalc3DPath::SetInitGridPos() {
    m_arrRelTable.RemoveAll();
    m_arrRelTable.SetSize(0, 1024);
    m_nGridRows = m_nGridCols = 0;
    m_dGridSize = 0.0;
    CDRect box = m_InputRingArray.GetOutRect();
    box.NormalizeRect();
    double w = box.Width(), h = box.Height();
    INT_PTR n = m_arrSurface.GetSize();
    if (n <= 0 || !(w >= kEps) || !(h >= kEps) || !std::isfinite(w * h)) return;
    // The box of a line figure is never thinner than 4e-5; the region's own extent is that of
    // its edges' ends.
    double lox = 0, hix = 0, loy = 0, hiy = 0;
    for (INT_PTR i = 0; i < n; ++i)
        for (const C3DDPoint& p : {m_arrSurface[i].m_ptBottomStart, m_arrSurface[i].m_ptBottomEnd}) {
            if (i == 0 && &p == &m_arrSurface[i].m_ptBottomStart) lox = hix = p.x, loy = hiy = p.y;
            lox = std::min(lox, p.x), hix = std::max(hix, p.x);
            loy = std::min(loy, p.y), hiy = std::max(hiy, p.y);
        }
    if (!(hix - lox >= kEps) || !(hiy - loy >= kEps)) return;
    double cell = std::sqrt(h * w / double(n));
    // A box of extreme proportions would give far more cells than surfaces: the cells grow
    // until there are at most 16 per surface (plus a few rows of slack).
    double most = 16.0 * double(n) + 4096.0;
    while ((h / cell + 2.0) * (w / cell + 2.0) > most)
        cell *= 1.5;
    m_dGridSize = cell;
    m_ptGridOrigin = CDPoint(box.left, box.top);
    m_nGridRows = int(h / cell + 2.0);
    m_nGridCols = int(w / cell + 2.0);
    tagC3DRelTable empty{-1, -1};
    m_arrRelTable.SetSize(INT_PTR(m_nGridRows) * m_nGridCols, 1024);
    for (INT_PTR i = 0; i < m_arrRelTable.GetSize(); ++i)
        m_arrRelTable[i] = empty;
    for (INT_PTR i = 0; i < n; ++i) {
        C3DSurface& s = m_arrSurface[i];
        if (s.m_nType == 2) {
            AddRelID(int(i), CellIndex((s.m_ptApex.y - m_ptGridOrigin.y) / cell),
                     CellIndex((s.m_ptApex.x - m_ptGridOrigin.x) / cell));
        } else {
            C3DDPoint a = s.m_ptBottomStart, b = s.m_ptBottomEnd;
            AddRelLineID(int(i), a, b);
        }
    }
}

void CCalc3DPath::AddCurrIDPos(CDWordArray& cells, int id) {
    if (id < 0 || id >= m_arrSurface.GetSize() || !(m_dGridSize > 0.0)) return;
    C3DSurface& s = m_arrSurface[id];
    auto put = [&](int row, int col) {
        if (row < 0 || col < 0 || row >= m_nGridRows || col >= m_nGridCols) return;
        cells.Add(DWORD(col + row * m_nGridCols));
    };
    if (s.m_nType == 2)
        put(CellIndex((s.m_ptApex.y - m_ptGridOrigin.y) / m_dGridSize),
            CellIndex((s.m_ptApex.x - m_ptGridOrigin.x) / m_dGridSize));
    WalkCells(s.m_ptBottomStart.x - m_ptGridOrigin.x, s.m_ptBottomStart.y - m_ptGridOrigin.y,
              s.m_ptBottomEnd.x - m_ptGridOrigin.x, s.m_ptBottomEnd.y - m_ptGridOrigin.y, m_dGridSize,
              m_nGridRows, m_nGridCols, put);
}

void CCalc3DPath::GetRelIDArray(CDWordArray& ids, int r) {
    if (r < 0 || m_nGridCols <= 0) return;
    size_t cells = size_t(m_nGridRows) * size_t(m_nGridCols);
    if (m_cellSeen.size() != cells) {
        m_cellSeen.assign(cells, 0);
        m_nCellMark = 0;
    }
    if (++m_nCellMark == 0) {
        std::fill(m_cellSeen.begin(), m_cellSeen.end(), 0u);
        m_nCellMark = 1;
    }
    // The ids of every visited cell, then sorted and made unique with those already listed: the
    // same list as inserting each id in order.
    std::vector<DWORD> found;
    auto visit = [&](int row, int col) {
        if (row < 0 || col < 0 || row >= m_nGridRows || col >= m_nGridCols) return;
        INT_PTR e = INT_PTR(col) + INT_PTR(row) * m_nGridCols;
        if (m_cellSeen[size_t(e)] == m_nCellMark) return;
        m_cellSeen[size_t(e)] = m_nCellMark;
        // A cell's list is a chain through entries appended later; the count bounds it.
        for (INT_PTR guard = m_arrRelTable.GetSize(); e >= 0 && e < m_arrRelTable.GetSize() && guard > 0;
             --guard) {
            const tagC3DRelTable& t = m_arrRelTable[e];
            if (t.m_nID == -1) break;
            found.push_back(DWORD(t.m_nID));
            if (t.m_nNext == -1) break;
            e = t.m_nNext;
        }
    };
    for (INT_PTR i = 0; i < m_arrCurrCell.GetSize(); ++i) {
        int cell = int(m_arrCurrCell[i]);
        int row = cell / m_nGridCols, col = cell % m_nGridCols;
        if (r == 0) {
            visit(row, col);
            continue;
        }
        for (int c = col - r; c <= col + r; ++c) {
            visit(row - r, c);
            visit(row + r, c);
        }
        for (int rr = row - r + 1; rr <= row + r - 1; ++rr) {
            visit(rr, col - r);
            visit(rr, col + r);
        }
    }
    if (found.empty()) return;
    for (INT_PTR i = 0; i < ids.GetSize(); ++i)
        found.push_back(ids[i]);
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    ids.SetSize(INT_PTR(found.size()));
    for (size_t i = 0; i < found.size(); ++i)
        ids[INT_PTR(i)] = found[i];
}

int CCalc3DPath::IsNeedMoreResearch(C3DDPoint& p, C3DDPoint& q, int r) {
    double h = std::max(std::fabs(p.z), std::fabs(q.z));
    return 2.0 * std::tan(m_dAngle) * h + kEps >= double(r - 1) * m_dGridSize ? 1 : 0;
}
