// The text of a table cell, for a click that makes a new text block.
//
// Hook for the table set: when the point lies in a table element of the page
// (CDrawBook::IsPtInTable), the cell under it and its rectangle come from
// CTableSet::GetGridSize. A cell without text (CTableSet::GetRelTextID (table, row, column)
// negative) gets a new chain for the current edit, a block with the cell's rectangle
// (AddNewBlock (page, cell, 1, 0.0, flags)) that becomes current, an element without a page
// (CDrawBook::AddAnSingleEle) bound to the cell (CTableSet::AddAnRelTableObj); a cell with text
// makes its block current and continues it at its end (ContinueBlock). The result is the block;
// -1 when the point is in no table, and until the table set exists.
#include "drawbook/text/textset.h"

int CTextSet::AddTableCellBlock(CView*, int, CDPoint, int) {
    return -1;
}
