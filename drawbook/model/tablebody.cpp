// The table element body: the table record, the column widths and row heights, both line sets
// with their whole part pools, and the cell contents as nested element records. The reader
// checks what it reads before it is used: pool indices below the capacity, next fresh within it,
// counts within the bytes left, part chains without cycles or shared records, lines that match
// the grid and visible borders. A table that fails is dropped (with any contents read for it)
// and the body ends there.
#include <algorithm>
#include <cmath>
#include <unordered_set>

#include "drawbook/model/bodyio.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/tableset.h"

using namespace body;

namespace {

// One part record in the file: length, type, colour and next link at 4 bytes each, plus the width
// at 8, makes 24. The reader's byte check and the returned sizes both rest on it, so it has to
// change together with the field list.
constexpr int kPartBytes = 24;
// Tables inside the cells of tables being read; deeper nesting is taken as damage.
constexpr int kMaxNesting = 4;

void WriteWord(CArchive& ar, WORD v) {
    ar << v;
}

} // namespace

// --- line sets ---

DWORD CTableLine::WriteToFile(CArchive& ar) {
    // The fixed part is 18 bytes: the type (4), three 16-bit words (6) and the two counts (8).
    WriteInt(ar, m_nLineType);
    WriteWord(ar, m_nUnits);
    WriteWord(ar, m_nCapacity);
    WriteWord(ar, m_nNextFresh);
    const int n = GetLineNumbers();
    WriteInt(ar, n);
    for (int k = 0; k < n; ++k)
        WriteInt(ar, m_arrLineHead[k]);
    const int f = int(m_arrFree.GetSize());
    WriteInt(ar, f);
    for (int k = 0; k < f; ++k)
        WriteInt(ar, m_arrFree[k]);
    // Free and never used records are written too. Heads, links and the free list are plain pool
    // indices, so with the whole pool stored they hold after loading without renumbering.
    for (int k = 0; k < m_nCapacity; ++k) {
        const tagLinePart& p = m_pool[size_t(k)];
        WriteInt(ar, p.nLength);
        WriteInt(ar, p.style.m_nType);
        WriteInt(ar, p.style.m_nColor);
        WriteDouble(ar, p.style.m_dWidth);
        WriteInt(ar, p.nNext);
    }
    return DWORD(18 + 4 * n + 4 * f + kPartBytes * m_nCapacity);
}

// Everything is read into locals and moved into the members only after the last check, so a throw
// leaves this line set as it was. The orientation must be set beforehand, because the stored type
// is compared with it.
DWORD CTableLine::LoadFromFile(CArchive& ar) {
    const int type = ReadInt(ar);
    const int units = ReadWord(ar);
    const int capacity = ReadWord(ar);
    const int fresh = ReadWord(ar);
    // Index 0 marks the end of a chain, hence next fresh is at least 1. The pool grows in whole
    // steps, hence the remainder test.
    if (type != m_nLineType || capacity < kPoolStep || capacity > kMaxCapacity || capacity % kPoolStep ||
        fresh < 1 || fresh > capacity)
        throw CBodyEnd{};
    const int n = ReadInt(ar);
    if (n < 0) throw CBodyEnd{};
    CheckCount(ar, n, 4);
    CWordArray heads;
    heads.SetSize(n);
    for (int k = 0; k < n; ++k) {
        const int h = ReadInt(ar);
        // A head of 0 is let through here: it is a line without parts, which the sum below accepts
        // only when the lines have 0 units.
        if (h < 0 || h >= fresh) throw CBodyEnd{};
        heads[k] = WORD(h);
    }
    const int f = ReadInt(ar);
    if (f < 0 || f >= fresh) throw CBodyEnd{};
    CheckCount(ar, f, 4);
    CWordArray freeList;
    freeList.SetSize(f);
    // Shared by the free list and all chains below, so a record met a second time anywhere fails,
    // whether through a cycle, a shared tail or a free record still in use.
    std::unordered_set<int> taken;
    for (int k = 0; k < f; ++k) {
        const int v = ReadInt(ar);
        if (v < 1 || v >= fresh || !taken.insert(v).second) throw CBodyEnd{};
        freeList[k] = WORD(v);
    }
    CheckCount(ar, capacity, kPartBytes);
    std::vector<tagLinePart> pool(static_cast<size_t>(capacity));
    for (auto& p : pool) {
        p.nLength = ReadInt(ar);
        p.style.m_nType = ReadInt(ar);
        p.style.m_nColor = ReadInt(ar);
        p.style.m_dWidth = ReadDouble(ar);
        p.nNext = ReadInt(ar);
    }
    // Every chain: links within the handed-out records, each record in one chain at most and not
    // free (so no cycle), positive lengths adding up to the units.
    for (int k = 0; k < n; ++k) {
        // Lengths come from the file and may each be near the int limit, so they are added in 64
        // bits. With 5 units, parts of 2 and 3 pass, while 2 and 2 throw.
        int64_t sum = 0;
        for (int p = heads[k]; p;) {
            if (p < 1 || p >= fresh || !taken.insert(p).second) throw CBodyEnd{};
            const tagLinePart& part = pool[size_t(p)];
            if (part.nLength < 1 || !std::isfinite(part.style.m_dWidth)) throw CBodyEnd{};
            sum += part.nLength;
            p = part.nNext;
        }
        if (sum != units) throw CBodyEnd{};
    }
    m_nUnits = uint16_t(units);
    m_nCapacity = uint16_t(capacity);
    m_nNextFresh = uint16_t(fresh);
    m_arrLineHead.Copy(heads);
    m_arrFree.Copy(freeList);
    m_pool = std::move(pool);
    m_bRefused = false;
    return DWORD(18 + 4 * n + 4 * f + kPartBytes * capacity);
}

// --- cell contents ---

DWORD CTableObject::WriteToFile(CArchive& ar) {
    // Starts at 4 for the closing -1, which is written even when no cell has contents.
    DWORD bytes = 4;
    for (int k = 1; k < m_nCapacity; ++k) {
        if (!Used(k) || !m_pDrawBook) continue;
        CWordArray ids, live;
        GetSonEle(ids, k, 0, 0);
        for (INT_PTR n = 0; n < ids.GetSize(); ++n)
            if (m_pDrawBook->IsEleRecord(ids[n])) live.Add(ids[n]);
        // Ids without a record in the book were dropped above, and the count is taken after that,
        // so it equals the number of element records that follow. A cell left with none gets no
        // entry at all.
        if (live.GetSize() == 0) continue;
        WriteInt(ar, int(live.GetSize()));
        WriteInt(ar, m_arrGrid[size_t(k)].nCol);
        WriteInt(ar, m_arrGrid[size_t(k)].nRow);
        bytes += 12;
        for (INT_PTR n = 0; n < live.GetSize(); ++n)
            bytes += m_pDrawBook->WriteEle(ar, live[n], -1);
    }
    WriteInt(ar, -1);
    return bytes;
}

// Reads entries of count, column, row and elements until a negative count. A throw halfway leaves
// the elements placed so far in the table; CTableSet::ReadEle removes them.
DWORD CTableObject::LoadFromFile(CArchive& ar, CDPoint& origin) {
    const ULONGLONG before = ar.GetRemaining();
    for (;;) {
        const int count = ReadInt(ar);
        if (count < 0) break;
        const int col = ReadInt(ar);
        const int row = ReadInt(ar);
        // The column and row are tested against the sizes of the table, which must therefore be
        // loaded before its contents.
        if (!m_pTable || !m_pDrawBook || col < 0 || row < 0 || col >= m_pTable->GetTableCols() ||
            row >= m_pTable->GetTableRows())
            throw CBodyEnd{};
        CheckCount(ar, count, 4);
        for (int k = 0; k < count; ++k) {
            int id = -1;
            // An element can itself be a table, which leads back into CTableSet::ReadEle one level
            // deeper. An id still negative afterwards is not put into the cell.
            m_pDrawBook->ReadEle(ar, id);
            if (id >= 0) m_pTable->SetTextIndex(col, row, id, origin);
        }
    }
    return DWORD(before - ar.GetRemaining());
}

// --- the table ---

DWORD CTable::WriteToFile(CArchive& ar) {
    const int n = GetTableCols(), m = GetTableRows();
    WriteInt(ar, n);
    for (int c = 0; c < n; ++c)
        WriteDouble(ar, m_arrColWidth[c]);
    WriteInt(ar, m);
    for (int r = 0; r < m; ++r)
        WriteDouble(ar, m_arrRowHeight[r]);
    // Two counts and 8 bytes per size: 3 columns and 2 rows give 8 + 24 + 16 = 48 bytes ahead of
    // the line sets.
    DWORD bytes = 8 + 8 * DWORD(n) + 8 * DWORD(m);
    bytes += m_HZLine.WriteToFile(ar);
    bytes += m_VTLine.WriteToFile(ar);
    bytes += m_Cells.WriteToFile(ar);
    return bytes;
}

static void ReadSizes(CArchive& ar, CArray<double, double>& out) {
    const int n = ReadInt(ar);
    if (n < 0 || n > CTable::kMaxUnits) throw CBodyEnd{};
    CheckCount(ar, n, 8);
    out.RemoveAll();
    for (int k = 0; k < n; ++k) {
        const double v = ReadDouble(ar);
        if (!std::isfinite(v)) throw CBodyEnd{};
        out.Add(v);
    }
}

// Sizes come first, since the line sets are checked against them. A throw can leave the table
// partly filled, so the caller has to discard it.
DWORD CTable::LoadFromFile(CArchive& ar, CDPoint& origin) {
    const ULONGLONG before = ar.GetRemaining();
    ReadSizes(ar, m_arrColWidth);
    ReadSizes(ar, m_arrRowHeight);
    m_HZLine.LoadFromFile(ar);
    m_VTLine.LoadFromFile(ar);
    const int n = GetTableCols(), m = GetTableRows();
    // A grid of 2 rows and 3 columns needs 3 horizontal lines of 3 units and 4 vertical lines of 2
    // units.
    if (m_HZLine.GetLineNumbers() != m + 1 || m_HZLine.GetUnitsPerLine() != n ||
        m_VTLine.GetLineNumbers() != n + 1 || m_VTLine.GetUnitsPerLine() != m)
        throw CBodyEnd{};
    // The borders are visible along their whole length: every search for a cell relies on it.
    if (n > 0 && m > 0)
        for (int line : {0, m})
            for (int p = m_HZLine.GetLineHead(line); p; p = m_HZLine.GetPart(p).nNext)
                if (m_HZLine.GetPart(p).style.m_nType == 0) throw CBodyEnd{};
    if (n > 0 && m > 0)
        for (int line : {0, n})
            for (int p = m_VTLine.GetLineHead(line); p; p = m_VTLine.GetPart(p).nNext)
                if (m_VTLine.GetPart(p).style.m_nType == 0) throw CBodyEnd{};
    // Contents come last because placing them needs the sizes and lines already checked above.
    m_Cells.LoadFromFile(ar, origin);
    return DWORD(before - ar.GetRemaining());
}

// --- the table element ---

DWORD CTableSet::WriteEle(CArchive& ar, int index) {
    tagTableEle* e = GetTableRecord(index);
    if (!e) return 0;
    WriteInt(ar, e->nPage);
    WriteDouble(ar, e->origin.x);
    WriteDouble(ar, e->origin.y);
    WriteDouble(ar, e->size.cx);
    WriteDouble(ar, e->size.cy);
    WriteInt(ar, e->nMatrix);
    // Page and matrix index (4 each) and four doubles make 40; nine matrix values add 72, giving
    // 112.
    DWORD bytes = 40;
    if (e->nMatrix >= 0) {
        const CMatric m = m_arrMatric.GetAt(e->nMatrix);
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                WriteDouble(ar, m.GetData(i, j));
        bytes = 112;
    }
    return bytes + e->pTable->WriteToFile(ar);
}

DWORD CTableSet::ReadEle(CArchive& ar, int& index) {
    index = -1;
    const ULONGLONG before = ar.GetRemaining();
    tagTableEle e{};
    e.nPage = ReadPageNumber(ar);
    e.origin.x = ReadDouble(ar);
    e.origin.y = ReadDouble(ar);
    e.size.cx = ReadDouble(ar);
    e.size.cy = ReadDouble(ar);
    e.nMatrix = -1;
    // Only the sign counts: 0 or more says that nine values follow. The matrix gets a new index
    // below, as the stored one belonged to the book that was written.
    const int stored = ReadInt(ar);
    CMatric m(3);
    const bool hasMatrix = stored >= 0;
    if (hasMatrix)
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                m.SetData(i, j, ReadDouble(ar));
    // The outermost table enters at depth 0 and the fourth level at 3; a fifth level throws.
    if (m_nReadDepth >= kMaxNesting) throw CBodyEnd{};
    auto* table = new CTable(m_pDrawBook);
    ++m_nReadDepth;
    try {
        table->LoadFromFile(ar, e.origin);
    } catch (...) {
        // The depth is restored on this path too, or later tables would be refused too early. The
        // ids are collected before the table is deleted, since they are read from it, and then the
        // elements are removed from the book.
        --m_nReadDepth;
        CWordArray contents;
        table->GetAllSonEle(contents);
        delete table;
        for (INT_PTR k = 0; k < contents.GetSize(); ++k)
            m_pDrawBook->RemoveMainEle(contents[k]);
        throw;
    }
    --m_nReadDepth;
    // Added only after the table has loaded, so a throw from the load leaves no matrix behind.
    if (hasMatrix) e.nMatrix = AddNewTransMatric(m);
    e.pTable = table;
    index = AddNewTable(e);
    // Without a record nobody else holds the table, so it is deleted here along with its contents.
    if (index < 0) {
        CWordArray contents;
        table->GetAllSonEle(contents);
        delete table;
        for (INT_PTR k = 0; k < contents.GetSize(); ++k)
            m_pDrawBook->RemoveMainEle(contents[k]);
        throw CBodyEnd{};
    }
    m_PageIndex.AddAnKey(e.nPage, index);
    return DWORD(before - ar.GetRemaining());
}
