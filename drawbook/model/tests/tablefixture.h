// Shared pieces of the table tests: line parts read back, a drawing with a table element, bodies
// written to bytes and read back, and cell contents as text blocks.
#pragma once

#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "drawbook/model/bodyio.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/tableset.h"
#include "drawbook/text/textset.h"
#include "drawbook/text/wordinfo.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

// The parts of a line as (length, style type) pairs.
inline std::vector<std::pair<int, int>> Parts(const CTableLine& t, int line) {
    std::vector<std::pair<int, int>> out;
    for (int p = t.GetLineHead(line); p; p = t.GetPart(p).nNext)
        out.emplace_back(t.GetPart(p).nLength, t.GetPart(p).style.m_nType);
    return out;
}

inline bool SameRect(tagRECT a, tagRECT b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// A drawing with one table element on page 0.
struct TableDrawing {
    CDrawBook book;
    CTableSet* set;
    int index;
    int id;
    explicit TableDrawing(int rows = 3, int cols = 4, double w = 20.0, double h = 10.0, double line = 0.0,
                          CDPoint origin = CDPoint(100, 50)) {
        set = book.GetTableSet();
        CDSize cell(w, h);
        index = set->AddAnTable(origin, cell, rows, cols, line, 0);
        id = book.AddAnEle(book.GetTableSetIndex(), index, 0);
    }
    CTable* table() { return set->GetTable(index); }
    tagTableEle* record() { return set->GetTableRecord(index); }
    CDPoint& origin() { return record()->origin; }
    // An empty text block bound to a cell, its frame the cell's inner rectangle.
    int AddText(int col, int row) {
        CTextSet* texts = book.GetTextSet();
        CDRect r = table()->GetInnerGridSize(tagRECT{col, row, col, row});
        r.OffsetRect(origin().x, origin().y);
        // An empty chain of its own, as a block made by typing into the cell has.
        EDITINFO& cur = texts->GetCurrEditInfo();
        cur = EDITINFO{};
        const int chunk = texts->GetWordInfoCollect()->AddNewTextBlock(&cur);
        cur.chunk = chunk;
        cur.record = 1;
        const int block = texts->AddNewBlock(0, r, 1, 0, 0);
        const int element = book.AddAnSingleEle(book.GetTextSetIndex(), block);
        set->AddAnRelTableObj(index, row, col, element);
        return element;
    }
};

// The frame of a text element's block.
inline CDRect TextFrame(CDrawBook& book, int element) {
    CTextSet* texts = book.GetTextSet();
    return texts->GetRect(texts->GetBlock(book.GetEleTypeID(element)).rect);
}

// Sets the drawing's body version, which the nested element records follow, by reading a body
// of the version chunk alone.
inline void SetBodyVersion(CDrawBook& book, int version = CDrawBook::kBodyVersion) {
    std::string b(12 + 256, '\0');
    const int32_t head[3] = {1, 12, 256};
    std::memcpy(b.data(), head, 12);
    std::memcpy(b.data() + 12, &version, 4);
    CMemFile file;
    file.Write(b.data(), UINT(b.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    book.LoadFromFile(ar);
}

template <class Write> std::string ToBytes(Write write) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    std::string bytes(size_t(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// A table element body read into the set; the new index or -1 when the body was refused.
inline int ReadTableBody(CTableSet* set, const std::string& bytes, DWORD* read = nullptr) {
    CMemFile file;
    file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    int index = -1;
    try {
        const DWORD n = set->ReadEle(ar, index);
        if (read) *read = n;
    } catch (CBodyEnd&) {
        return -1;
    }
    return index;
}

inline std::string TableBody(CTableSet* set, int index) {
    return ToBytes([&](CArchive& ar) { set->WriteEle(ar, index); });
}
