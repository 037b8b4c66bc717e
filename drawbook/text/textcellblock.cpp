// The text of a table cell: a click in a cell makes its text block, or continues the one it has;
// an emptied cell text leaves its cell.
#include "drawbook/model/drawbook.h"
#include "drawbook/model/table.h"
#include "drawbook/model/tableset.h"
#include "drawbook/text/textset.h"

namespace {

// The drawing's table set, without making one.
CTableSet* Tables(CDrawBook* book) {
    return book ? static_cast<CTableSet*>(book->FindSet(kSetTable)) : nullptr;
}

} // namespace

int CTextSet::AddTableCellBlock(CView*, int page, CDPoint point, int flags) {
    CTableSet* tables = Tables(m_pDrawBook);
    if (!tables) return -1;
    const int table = m_pDrawBook->IsPtInTable(point, page);
    if (table < 0 || !tables->GetTableRecord(table)) return -1;
    CDRect cell;
    int row = 0, col = 0;
    tables->GetGridSize(point, table, cell, row, col);
    const int text = tables->GetRelTextID(table, row, col);
    if (IsBlock(text)) {
        ContinueBlock(text);
        return text;
    }
    m_CurrEditInfo.pos = point;
    if (m_WordInfo.AddNewTextBlock(&m_CurrEditInfo) < 0) return -1;
    const int block = AddNewBlock(page, cell, 1, 0.0, flags);
    // The element has no page entry of its own: the table's cell holds it.
    const int element = m_pDrawBook->AddAnSingleEle(m_pDrawBook->GetTextSetIndex(), block);
    tables->AddAnRelTableObj(table, row, col, element);
    return block;
}

int CTextSet::RemoveFromTableCell(int block) {
    CTableSet* tables = Tables(m_pDrawBook);
    if (!tables) return 0;
    const int texts = m_pDrawBook->GetTextSetIndex();
    for (int k = 0; k < tables->GetTableNumbers(); ++k) {
        tagTableEle* record = tables->GetTableRecord(k);
        if (!record || !record->pTable) continue;
        if (record->pTable->RemoveSonEle(texts, block, record->origin)) return 1;
    }
    return 0;
}
