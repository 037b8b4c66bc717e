// Re-layout of a block after a small edit: the rows before the edit stay, the rows from the one
// before the edit on are laid out again, and once a re-laid row would start at the same record
// and in the same area as an old row after the edit, that old row and the ones after it stay too.
// The result equals a full layout.
//
// Method: after every layout of a plain block the set keeps where each row began and ended (as
// record offsets in the chain), the area it was laid out in, the last record its layout read,
// and the character collection's edit clock and attribute epoch. The collection stamps every
// chunk whose records change, so a re-layout finds the edit as the span of chunks stamped since
// then: one walk over the chain's chunks (not its records) gives each chunk's first offset, the
// records outside the span are the old ones (those after it moved by the change in length), and
// offsets map back to positions by binary search. The layout work is that of the rows touched;
// shown codes are refreshed in the stamped chunks only. Blocks it cannot reason about take the
// full layout: several columns in use, continuation blocks, multi-page drawings, moving block
// alignments, shaped or contextual letters (whose shown codes and forms depend on their
// neighbours), attribute records entering, leaving or changing (they change what follows).
#include <algorithm>
#include <cstring>

#include "drawbook/model/drawbook.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textset.h"

namespace {

// Shaped and contextual letters: their shown codes and forms depend on their neighbours. (Any
// other character shows its own code after a layout, whatever its record held before.)
bool HangsOnNeighbours(const tagWORDINFO& w) {
    const unsigned cls = w.code >> 8;
    return cls == 2 || (cls == 1 && (w.code & 0x80));
}

} // namespace

// The chunks of one chain in order and the offset of each one's first record (records 1 to
// used - 2 of each chunk counted).
struct CTextSet::ChainMap {
    std::vector<int> order;
    std::vector<int> first;  // in chain order
    std::vector<int> counts; // records of each chunk, in chain order
    std::vector<int> place;  // per chunk of the collection: its index in order, -1 off the chain
    int length = 0;

    int Offset(int chunk, int record) const {
        if (chunk < 0 || chunk >= int(place.size()) || place[size_t(chunk)] < 0) return -1;
        return first[size_t(place[size_t(chunk)])] + record - 1;
    }
    // The position of the record at offset (the chain's end position at length).
    std::pair<int, int> Position(int offset) const {
        // The last chunk starting at or before offset holds it (empty chunks before it share
        // its first offset).
        const size_t k = size_t(std::upper_bound(first.begin(), first.end(), offset) - first.begin()) - 1;
        return {order[k], offset - first[k] + 1};
    }
};

struct CTextSet::QuickLayout {
    int column = -1;
    tagTEXTBLOCK block{};
    CDRect columnRect;
    unsigned rules = 0; // the layout rules and the font table the layout used
    int fonts = 0;
    uint64_t clock = 0; // the collection's edit clock and attribute epoch when the rows were made
    uint64_t epoch = 0;
    int length = 0;            // records of the chain then
    std::vector<int> rows;     // identifiers, in order
    std::vector<int> rowStart; // offset of each row's first record
    std::vector<int> rowLast;  // offset of each row's last character
    std::vector<CDRect> areas; // the area each row was laid out in
    // Offset of the last character each row's layout read (past it: the text's length).
    std::vector<int> reach;
};

CTextSet::QuickLayouts::QuickLayouts() : chain(std::make_unique<ChainMap>()) {}
CTextSet::QuickLayouts::~QuickLayouts() = default;

void CTextSet::ForgetQuickLayout(int block) {
    m_quick.map.erase(block);
}

bool CTextSet::MapChain(int chunk, ChainMap& map, bool checkRecords) {
    map.order.clear();
    map.first.clear();
    map.counts.clear();
    map.place.assign(size_t(m_WordInfo.ChunkCount()), -1);
    int length = 0;
    for (int c = chunk, guard = 0, next; c >= 0 && guard <= m_WordInfo.ChunkCount(); c = next, ++guard) {
        const tagWORDINFO* w = m_WordInfo.GetTextBlockInfo(c);
        const int used = m_WordInfo.GetCurrBlockUsed(c);
        if (!w || used < 2 || map.place[size_t(c)] >= 0) return false;
        next = w[used - 1].code == WORD_LINK ? w[used - 1].GetShort() : -1;
        if (checkRecords)
            for (int i = 1; i < used - 1; ++i)
                if (HangsOnNeighbours(w[i])) return false;
        map.place[size_t(c)] = int(map.order.size());
        map.order.push_back(c);
        map.first.push_back(length);
        map.counts.push_back(used - 2);
        length += used - 2;
    }
    map.length = length;
    return !map.order.empty();
}

bool CTextSet::QuickEligible(int block, int& column) const {
    const tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    if (b.direction & kTextAlongCurve || b.prev >= 0 || b.next >= 0) return false;
    if (m_pDrawBook &&
        (m_pDrawBook->IsSupportMorePage() || m_pDrawBook->IsWholeTextID(m_pDrawBook->GetTextRelEleID(block))))
        return false;
    CDWordArray columns;
    if (GetColumns(block, columns) < 1) return false;
    column = int(columns[0]);
    if (!IsBlock(column)) return false;
    const int align = m_arrTextBlock.ElementAt(column).blockAlign;
    if (align == 1 || align == 2 || align == 4) return false;
    return true;
}

void CTextSet::KeepQuickLayout(int block, const std::vector<CDRect>& areas) {
    m_quick.map.erase(block);
    int column;
    if (!QuickEligible(block, column)) return;
    QuickLayout q;
    q.column = column;
    q.block = m_arrTextBlock.GetAt(block);
    q.columnRect = m_arrRect.GetAt(m_arrTextBlock.ElementAt(column).rect);
    q.rules = m_WordInfo.LayoutRules();
    q.fonts = m_WordInfo.FontTable().GetSize();
    q.clock = m_WordInfo.EditClock();
    q.epoch = m_WordInfo.AttributeEpoch();
    ChainMap& map = *m_quick.chain;
    if (!MapChain(q.block.firstChunk, map, true)) return;
    q.length = map.length;
    CDWordArray rows;
    GetRows(column, rows);
    if (size_t(rows.GetSize()) != areas.size() || m_reachTrace.size() != areas.size()) return;
    CDWordArray all;
    GetColumns(block, all);
    for (INT_PTR k = 1; k < all.GetSize(); ++k) {
        CDWordArray other;
        if (GetRows(int(all[k]), other) > 0) return;
    }
    for (INT_PTR k = 0; k < rows.GetSize(); ++k) {
        const tagROWINFO& r = m_arrRowInfo.ElementAt(int(rows[k]));
        q.rows.push_back(r.id);
        q.rowStart.push_back(map.Offset(r.firstChunk, r.firstRecord));
        q.rowLast.push_back(map.Offset(r.lastChunk, r.lastRecord));
        q.areas.push_back(areas[size_t(k)]);
        const auto reach = m_reachTrace[size_t(k)];
        q.reach.push_back(reach.first < 0 ? q.length : map.Offset(reach.first, reach.second));
        if (q.rowStart.back() < 0 || q.reach.back() < 0) return;
    }
    m_quick.map[block] = std::make_unique<QuickLayout>(std::move(q));
}

bool CTextSet::Readopt(const QuickLayout& q, int t, int delta, int chunk, int record, const CDRect& area,
                       const ChainMap& map, const tagTEXTBLOCK& b) {
    // The row laid last wrote first-pass places into the characters after its end, which row t
    // holds: row t is laid out once more (its places are those it had), keeping the places of
    // the row after it, which that layout touches the same way.
    std::vector<std::pair<tagWORDINFO*, std::pair<double, double>>> kept;
    if (t + 1 < int(q.rows.size()))
        for (int i = q.rowStart[size_t(t + 1)] + delta; i <= q.rowLast[size_t(t + 1)] + delta; ++i) {
            if (i < 0 || i >= map.length) return false;
            const auto p = map.Position(i);
            tagWORDINFO& w = m_WordInfo.GetTextBlockInfo(p.first)[p.second];
            if (IsCharacterRecord(w)) kept.push_back({&w, {w.GetDouble(0), w.GetDouble(1)}});
        }
    tagROWINFO row{};
    CDRect a = area;
    LayOutRow(row, chunk, record, a, b.direction & kTextVertical, b.direction & kTextReversed ? 0 : 1, 0,
              b.forbidStyle);
    for (auto& k : kept) {
        k.first->SetDouble(k.second.first, 0);
        k.first->SetDouble(k.second.second, 1);
    }
    // The row came out as before: its box and baseline.
    const tagROWINFO& old = m_arrRowInfo.ElementAt(q.rows[size_t(t)]);
    return row.baseline == old.baseline && row.left == old.left && row.top == old.top &&
           row.right == old.right && row.bottom == old.bottom && row.headIndent == old.headIndent &&
           row.tailIndent == old.tailIndent && row.rowSpace == old.rowSpace;
}

int CTextSet::QuickRecalc(int block) {
    auto found = m_quick.map.find(block);
    if (found == m_quick.map.end()) return 0;
    QuickLayout& q = *found->second;
    int column;
    if (!QuickEligible(block, column) || column != q.column) return 0;
    const tagTEXTBLOCK b = m_arrTextBlock.GetAt(block);
    tagTEXTBLOCK now = b, then = q.block;
    now.dirty = then.dirty = 0;
    if (std::memcmp(&now, &then, sizeof now) != 0) return 0;
    if (!(m_arrRect.GetAt(m_arrTextBlock.ElementAt(column).rect) == q.columnRect)) return 0;
    if (q.rules != m_WordInfo.LayoutRules() || q.fonts != m_WordInfo.FontTable().GetSize()) return 0;
    if (q.epoch != m_WordInfo.AttributeEpoch()) return 0;
    CDWordArray rows;
    GetRows(column, rows);
    if (size_t(rows.GetSize()) != q.rows.size() || q.rows.empty()) return 0;
    for (size_t k = 0; k < q.rows.size(); ++k)
        if (int(rows[INT_PTR(k)]) != q.rows[k]) return 0;

    ChainMap& map = *m_quick.chain;
    if (!MapChain(b.firstChunk, map, false)) return 0;
    // The edit: the chunks stamped since the rows were made, first to last. Records before the
    // span are the old ones at the same offsets, records after it the old ones moved by delta.
    int firstEdited = -1, lastEdited = -1;
    for (int k = 0; k < int(map.order.size()); ++k)
        if (m_WordInfo.ChunkStamp(map.order[size_t(k)]) > q.clock) {
            if (firstEdited < 0) firstEdited = k;
            lastEdited = k;
        }
    if (firstEdited < 0) return 0; // no edit seen: the full layout
    const int n = map.length, m = q.length;
    const int i0 = map.first[size_t(firstEdited)];
    const int tail = n - (map.first[size_t(lastEdited)] + map.counts[size_t(lastEdited)]);
    if (tail < 0 || tail > m - i0) return 0;
    for (int k = firstEdited; k <= lastEdited; ++k) {
        const int c = map.order[size_t(k)];
        if (m_WordInfo.ChunkStamp(c) <= q.clock) continue;
        const tagWORDINFO* w = m_WordInfo.GetTextBlockInfo(c);
        for (int i = 1; i <= map.counts[size_t(k)]; ++i)
            if (HangsOnNeighbours(w[i])) return 0;
    }
    const int delta = n - m;
    const int rowCount = int(q.rows.size());
    // The first row whose layout read the first changed record (or the record before it, for
    // characters whose place hangs on what precedes them).
    int s = 0;
    while (s < rowCount && q.reach[size_t(s)] < i0 - 1)
        ++s;
    if (s >= rowCount) return 0;
    // The rows that stay lie before the edit, in chunks that are as they were and in the same
    // order (a chunk linked in or taken out is stamped, and so is its predecessor when records
    // leave it), so they still name their records; the last of them is checked.
    if (s > 0) {
        const tagROWINFO& r = m_arrRowInfo.ElementAt(q.rows[size_t(s - 1)]);
        if (map.Offset(r.firstChunk, r.firstRecord) != q.rowStart[size_t(s - 1)] ||
            map.Offset(r.lastChunk, r.lastRecord) != q.rowLast[size_t(s - 1)] ||
            q.rowLast[size_t(s - 1)] >= i0)
            return 0;
    }
    // Row s starts where the full layout starts it: the first row at the block's first character,
    // any other after row s - 1's end (a chunk's end position rather than the next chunk's first
    // record, when the row before ends a chunk).
    int chunk = b.firstChunk, record = b.firstRecord;
    if (s == 0) {
        SkipToRealWord(chunk, record);
    } else {
        if (q.rowStart[size_t(s)] >= i0) return 0;
        const tagROWINFO& before = m_arrRowInfo.ElementAt(q.rows[size_t(s - 1)]);
        chunk = before.lastChunk;
        record = before.lastRecord;
        if (!m_WordInfo.MoveNext(chunk, record) || map.Offset(chunk, record) != q.rowStart[size_t(s)])
            return 0;
    }

    // The characters of the edited chunks show their own codes, as the full refresh makes them.
    for (int k = firstEdited; k <= lastEdited; ++k) {
        const int c = map.order[size_t(k)];
        if (m_WordInfo.ChunkStamp(c) <= q.clock) continue;
        tagWORDINFO* w = m_WordInfo.GetTextBlockInfo(c);
        for (int i = 1; i <= map.counts[size_t(k)]; ++i)
            if (IsCharacterRecord(w[i])) w[i].showCode = w[i].code;
    }

    const bool vertical = b.direction & kTextVertical;
    const int forward = b.direction & kTextReversed ? 0 : 1;
    const CDRect whole = q.columnRect;
    std::vector<tagROWINFO> laid;
    std::vector<CDRect> laidAreas;
    std::vector<int> laidReach;
    CDRect free = q.areas[size_t(s)];
    int adopt = -1; // the first old row kept after the re-laid ones
    for (;;) {
        const int at = map.Offset(chunk, record);
        if (at < 0) return 0;
        if (!laid.empty() && at >= n - tail) {
            const int old = at - delta;
            auto it = std::lower_bound(q.rowStart.begin(), q.rowStart.end(), old);
            if (it != q.rowStart.end() && *it == old) {
                const int t = int(it - q.rowStart.begin());
                if (t > s && q.areas[size_t(t)] == free &&
                    Readopt(q, t, delta, chunk, record, free, map, b)) {
                    adopt = t;
                    break;
                }
            }
        }
        tagROWINFO row{};
        CDRect a = free;
        const int ended = LayOutRow(row, chunk, record, a, vertical, forward, 0, b.forbidStyle);
        if (!ended &&
            m_WordInfo.ComparePosition(row.lastChunk, row.lastRecord, row.firstChunk, row.firstRecord) < 0)
            return 0; // no progress: the full layout widens the block
        laid.push_back(row);
        laidAreas.push_back(free);
        {
            int rc, rr;
            m_WordInfo.LastReach(rc, rr);
            const int reach = rc < 0 ? n : map.Offset(rc, rr);
            laidReach.push_back(reach < 0 ? n : reach);
        }
        if (ended) break;
        chunk = row.lastChunk;
        record = row.lastRecord;
        if (!m_WordInfo.MoveNext(chunk, record)) break;
        free = NextRowArea(whole, a, vertical, forward);
    }

    // Commit: rows before s stay, the re-laid rows come next, then the old rows from adopt on
    // with their positions moved by the edit.
    const int end = adopt < 0 ? rowCount : adopt;
    for (int k = s; k < end; ++k) {
        tagROWINFO& old = m_arrRowInfo.ElementAt(q.rows[size_t(k)]);
        m_WordInfo.ReleaseRowBmp(old);
        m_arrRowInfo.RemoveAt(q.rows[size_t(k)]);
    }
    const size_t keptAfter = adopt < 0 ? 0 : size_t(rowCount - adopt);
    const size_t total = size_t(s) + laid.size() + keptAfter;
    std::vector<int> ids, starts, lasts, reaches;
    std::vector<CDRect> areas;
    for (auto* v : {&ids, &starts, &lasts, &reaches})
        v->reserve(total);
    areas.reserve(total);
    ids.assign(q.rows.begin(), q.rows.begin() + s);
    starts.assign(q.rowStart.begin(), q.rowStart.begin() + s);
    lasts.assign(q.rowLast.begin(), q.rowLast.begin() + s);
    areas.assign(q.areas.begin(), q.areas.begin() + s);
    reaches.assign(q.reach.begin(), q.reach.begin() + s);
    for (size_t k = 0; k < laid.size(); ++k) {
        tagROWINFO& row = laid[k];
        row.id = m_arrRowInfo.GetNewPos();
        row.cached = 0;
        m_arrRowInfo.Add(row);
        ids.push_back(row.id);
        starts.push_back(map.Offset(row.firstChunk, row.firstRecord));
        lasts.push_back(map.Offset(row.lastChunk, row.lastRecord));
        areas.push_back(laidAreas[k]);
        reaches.push_back(laidReach[k]);
    }
    if (adopt >= 0)
        for (int k = adopt; k < rowCount; ++k) {
            tagROWINFO& row = m_arrRowInfo.ElementAt(q.rows[size_t(k)]);
            const int start = q.rowStart[size_t(k)] + delta, last = q.rowLast[size_t(k)] + delta;
            // A row starts where the layout would start it: after the previous row's end.
            row.firstChunk = chunk;
            row.firstRecord = record;
            if (last >= start) {
                const auto p = map.Position(last);
                row.lastChunk = p.first;
                row.lastRecord = p.second;
            } else {
                // An empty row ends just before its start.
                row.lastChunk = row.firstChunk;
                row.lastRecord = row.firstRecord - 1;
            }
            chunk = row.lastChunk;
            record = row.lastRecord;
            m_WordInfo.MoveNext(chunk, record);
            ids.push_back(row.id);
            starts.push_back(start);
            lasts.push_back(last);
            areas.push_back(q.areas[size_t(k)]);
            reaches.push_back(q.reach[size_t(k)] + delta);
        }
    CDWordArray idArray;
    idArray.SetSize(INT_PTR(ids.size()));
    for (size_t k = 0; k < ids.size(); ++k)
        idArray[INT_PTR(k)] = DWORD(ids[k]);
    m_RowIndex.RemoveAnKey(column);
    m_RowIndex.AddKeys(column, idArray);
    if (vertical || m_bActive) {
        // The row holding the character at or before the caret: rows hold disjoint runs of
        // offsets in order, so the last row starting at or before it, if it reaches that far.
        EDITINFO scratch;
        ClearEditInfo(scratch);
        int c = m_CurrEditInfo.chunk, r = m_CurrEditInfo.record;
        const int at = m_WordInfo.GetTextBlockInfo(c) && m_WordInfo.GetPrevRealWord(c, r, &scratch, 0)
                           ? map.Offset(c, r)
                           : -1;
        const size_t k = size_t(std::upper_bound(starts.begin(), starts.end(), at) - starts.begin());
        if (at >= 0 && k > 0 && lasts[k - 1] >= at) {
            m_CurrEditInfo.page = b.page;
            m_CurrEditInfo.block = block;
            m_CurrEditInfo.column = column;
            m_CurrEditInfo.row = ids[k - 1];
        }
    }
    m_arrTextBlock.ElementAt(block).dirty = 0;
    q.clock = m_WordInfo.EditClock();
    q.length = n;
    q.rows = std::move(ids);
    q.rowStart = std::move(starts);
    q.rowLast = std::move(lasts);
    q.areas = std::move(areas);
    q.reach = std::move(reaches);
    ++m_quick.relayouts;
    return 1;
}
