// Shared pieces of the text set tests: hand-made double-byte characters, a block's rows read
// back, records put into a new chunk for the current edit, and a fresh drawing's text set.
#pragma once

#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/tests/progfolder.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/tests/fonttools.h"
#include "drawbook/text/textset.h"

// A double-byte character record showing its own code.
inline tagWORDINFO Wide(WORD code = 0xB0A1) {
    tagWORDINFO r{};
    r.code = code;
    r.showCode = code;
    return r;
}

// Every row of the block, column by column.
inline std::vector<tagROWINFO> RowsOf(CTextSet* set, int block) {
    std::vector<tagROWINFO> out;
    CDWordArray columns, rows;
    set->GetColumns(block, columns);
    for (INT_PTR c = 0; c < columns.GetSize(); ++c) {
        set->GetRows(int(columns[c]), rows);
        for (INT_PTR k = 0; k < rows.GetSize(); ++k)
            out.push_back(set->GetRow(int(rows[k])));
    }
    return out;
}

// The current edit becomes edit, a new chunk holds records after its attribute run, and the
// current edit then stands at the chunk's first record.
inline void AddRecords(CTextSet* set, const EDITINFO& edit, const std::vector<tagWORDINFO>& records) {
    CWordInfoCollect& words = *set->GetWordInfoCollect();
    EDITINFO& cur = set->GetCurrEditInfo();
    cur = edit;
    const int chunk = words.AddNewTextBlock(&cur);
    int c = cur.chunk, r = cur.record;
    if (!records.empty()) words.InsertNewWordInfo(c, r, records.data(), int(records.size()));
    cur.chunk = chunk;
    cur.record = 1;
}

// A fresh drawing and its text set.
class TextSetTest : public ProgramFolderTest {
protected:
    void SetUp() override {
        ProgramFolderTest::SetUp();
        book = std::make_unique<CDrawBook>();
        set = book->GetTextSet();
    }
    CWordInfoCollect& words() { return *set->GetWordInfoCollect(); }
    std::vector<tagROWINFO> Rows(int block) { return RowsOf(set, block); }

    std::unique_ptr<CDrawBook> book;
    CTextSet* set = nullptr;
};
