/*
 * Turns the ruling lines of a table into two-point rings and works out the rectangle its outer
 * lines reach. The table overload gathers column widths and row heights, then runs the line-set
 * overload for the horizontal and then the vertical lines; that one only appends. Each line is a
 * chain of parts linked by index, with 0 as its end, and a part of type 0 is invisible.
 */
#include "legacy2005/itemcore2005/tablelines2005.h"

#include <algorithm>
#include <vector>

#include "drawbook/model/table.h"
#include "drawbook/model/tableline.h"
#include "geombase/matric.h"
#include "ringcore/model/ringarray.h"

namespace itemcore2005 {

void GetSingleLinePureGraphRing(const CTableLine& lines, CRingArray& rings, CDPoint origin,
                                CArray<double, double>& widths, CArray<double, double>& heights,
                                CMatric* matrix) {
    const bool horizontal = lines.GetLineType() == 1;
    const CArray<double, double>& along = horizontal ? widths : heights;
    const CArray<double, double>& across = horizontal ? heights : widths;
    // Running sums give the cell borders: sizes 10, 20, 30 become 0, 10, 30, 60, so a part of
    // length 2 starting at unit 1 runs from 10 to 60.
    std::vector<double> alongAt(size_t(along.GetSize()) + 1, 0.0);
    for (INT_PTR k = 0; k < along.GetSize(); ++k)
        alongAt[size_t(k) + 1] = alongAt[size_t(k)] + along[k];
    const int lastUnit = int(alongAt.size()) - 1;
    double acrossAt = 0.0;
    struct Piece {
        CDPoint a, b;
    };
    std::vector<Piece> pieces;
    for (int line = 0; line < lines.GetLineNumbers(); ++line) {
        if (line > 0 && line - 1 < across.GetSize()) acrossAt += across[line - 1];
        pieces.clear();
        int unit = 0;
        for (int p = lines.GetLineHead(line); p; p = lines.GetPart(p).nNext) {
            const tagLinePart& part = lines.GetPart(p);
            // A chain longer than the table is cut off at the last border instead of indexing past
            // alongAt.
            const int s = std::clamp(unit, 0, lastUnit);
            const int e = std::clamp(unit + part.nLength, 0, lastUnit);
            // Advances before the visibility test, since a hidden part still takes up its cells.
            unit += part.nLength;
            if (part.style.m_nType == 0) continue;
            CDPoint a = horizontal ? CDPoint(origin.x + alongAt[size_t(s)], origin.y + acrossAt)
                                   : CDPoint(origin.x + acrossAt, origin.y + alongAt[size_t(s)]);
            CDPoint b = horizontal ? CDPoint(origin.x + alongAt[size_t(e)], origin.y + acrossAt)
                                   : CDPoint(origin.x + acrossAt, origin.y + alongAt[size_t(e)]);
            // The origin is already included, so the matrix transforms it too.
            if (matrix) {
                a = a * *matrix;
                b = b * *matrix;
            }
            pieces.push_back({a, b});
        }
        // Both the order and the direction flip: pieces 0-10 and 20-30 are added as 30-20, then
        // 10-0. The parity follows the line index, so a line without visible parts still counts.
        if (line % 2 == 1) {
            for (auto it = pieces.rbegin(); it != pieces.rend(); ++it)
                rings.AddLine(it->b, it->a);
        } else {
            for (const Piece& piece : pieces)
                rings.AddLine(piece.a, piece.b);
        }
    }
}

namespace {

void Sizes(const CTable& table, CArray<double, double>& widths, CArray<double, double>& heights) {
    for (int c = 0; c < table.GetTableCols(); ++c)
        widths.Add(table.GetColWidth(c));
    for (int r = 0; r < table.GetTableRows(); ++r)
        heights.Add(table.GetRowHeight(r));
}

// The widest visible part of a line, 0 for a line without one.
double LineWidth(const CTableLine& lines, int line) {
    // A line set without lines makes the caller pass -1, which also yields 0.
    if (line < 0 || line >= lines.GetLineNumbers()) return 0.0;
    double widest = 0.0;
    for (int p = lines.GetLineHead(line); p; p = lines.GetPart(p).nNext) {
        const tagLinePart& part = lines.GetPart(p);
        // The part record is packed: the width is read by value.
        const double width = part.style.m_dWidth;
        if (part.style.m_nType != 0 && width > widest) widest = width;
    }
    return widest;
}

} // namespace

void GetSingleLinePureGraphRing(const CTable& table, CRingArray& rings, CDPoint origin, CMatric* matrix) {
    rings.RemoveAll();
    CArray<double, double> widths, heights;
    Sizes(table, widths, heights);
    GetSingleLinePureGraphRing(table.GetHZLines(), rings, origin, widths, heights, matrix);
    GetSingleLinePureGraphRing(table.GetVTLines(), rings, origin, widths, heights, matrix);
}

CDRect GetBoundRectWidth(const CTable& table) {
    const CDSize all = table.GetTableAllSize();
    const CTableLine& hz = table.GetHZLines();
    const CTableLine& vt = table.GetVTLines();
    return CDRect(-LineWidth(vt, 0), -LineWidth(hz, 0), all.cx + LineWidth(vt, vt.GetLineNumbers() - 1),
                  all.cy + LineWidth(hz, hz.GetLineNumbers() - 1));
}

} // namespace itemcore2005
