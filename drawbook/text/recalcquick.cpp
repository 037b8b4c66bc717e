// Re-layout of a block after a small edit: the rows before the edit stay, the rows from the one
// before the edit on are laid out again, and once a re-laid row would start at the same record
// and in the same area as an old row after the edit, that old row and the ones after it stay too.
// The result equals a full layout.
//
// Method: after every layout of a plain block the set keeps what the layout read (one key per
// record of the chain: the code of a character, the code and value of an attribute) and where
// each row began (record offset and area). A re-layout compares the chain with the keys from
// both ends, which bounds the edit to a window of records, lays out rows from the row before the
// window, and stops at the first row start past the window that an old row shares. The walk and
// the comparison are linear in the records with a small constant; the layout work is that of
// the rows touched. Blocks it cannot reason about take the full layout: several columns in use,
// continuation blocks, multi-page drawings, moving block alignments, shaped or contextual
// letters (whose shown codes and forms depend on their neighbours), attribute records in the
// window (they change what follows).
#include <algorithm>
#include <cstring>

#include "drawbook/model/drawbook.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textset.h"

namespace {

uint64_t KeyOf(const tagWORDINFO& w) {
    if (IsCharacterRecord(w)) return w.code;
    uint64_t h = 1469598103934665603ull; // FNV-1a over the record
    const unsigned char* p = reinterpret_cast<const unsigned char*>(&w);
    for (size_t i = 0; i < sizeof w; ++i)
        h = (h ^ p[i]) * 1099511628211ull;
    return h | (1ull << 63);
}

bool IsAttributeKey(uint64_t k) {
    return k >> 63;
}

} // namespace

struct CTextSet::QuickLayout {
    int column = -1;
    tagTEXTBLOCK block{};
    CDRect columnRect;
    unsigned rules = 0; // the layout rules and the font table the layout used
    int fonts = 0;
    std::vector<uint64_t> keys;
    std::vector<int> rows;     // identifiers, in order
    std::vector<int> rowStart; // offset of each row's first record
    std::vector<int> rowLast;  // offset of each row's last character
    std::vector<CDRect> areas; // the area each row was laid out in
    // Offset of the last character each row's layout read (past it: the text's length).
    std::vector<int> reach;
};

CTextSet::QuickLayouts::QuickLayouts() = default;
CTextSet::QuickLayouts::~QuickLayouts() = default;

void CTextSet::ForgetQuickLayout(int block) {
    m_quick.map.erase(block);
}

bool CTextSet::ChainKeys(int chunk, std::vector<uint64_t>& keys, std::vector<std::pair<int, int>>& positions,
                         std::vector<int>& chunkBase) {
    keys.clear();
    positions.clear();
    chunkBase.assign(size_t(m_WordInfo.ChunkCount()), -1);
    keys.reserve(m_quick.lastLength);
    positions.reserve(m_quick.lastLength);
    for (int c = chunk, guard = 0, next; c >= 0 && guard <= m_WordInfo.ChunkCount(); c = next, ++guard) {
        const tagWORDINFO* w = m_WordInfo.GetTextBlockInfo(c);
        const int used = m_WordInfo.GetCurrBlockUsed(c);
        if (!w || used < 1) return false;
        next = w[used - 1].code == WORD_LINK ? w[used - 1].GetShort() : -1;
        chunkBase[size_t(c)] = int(keys.size());
        for (int i = 1; i < used - 1; ++i) {
            const unsigned cls = w[i].code >> 8;
            // Shaped and contextual letters depend on their neighbours.
            if (cls == 2 || (cls == 1 && (w[i].code & 0x80)) ||
                (IsCharacterRecord(w[i]) && w[i].showCode != w[i].code && !IsDoubleByteCode(w[i].code)))
                return false;
            keys.push_back(KeyOf(w[i]));
            positions.emplace_back(c, i);
        }
    }
    m_quick.lastLength = keys.size();
    return true;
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
    std::vector<std::pair<int, int>> positions;
    std::vector<int> base;
    if (!ChainKeys(q.block.firstChunk, q.keys, positions, base)) return;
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
        auto offset = [&](int c, int rec) {
            return c >= 0 && c < int(base.size()) && base[size_t(c)] >= 0 ? base[size_t(c)] + rec - 1 : -1;
        };
        q.rowStart.push_back(offset(r.firstChunk, r.firstRecord));
        q.rowLast.push_back(offset(r.lastChunk, r.lastRecord));
        q.areas.push_back(areas[size_t(k)]);
        const auto reach = m_reachTrace[size_t(k)];
        q.reach.push_back(reach.first < 0 ? int(q.keys.size()) : offset(reach.first, reach.second));
        if (q.rowStart.back() < 0 || q.reach.back() < 0) return;
    }
    m_quick.map[block] = std::make_unique<QuickLayout>(std::move(q));
}

bool CTextSet::Readopt(const QuickLayout& q, int t, int delta, int chunk, int record, const CDRect& area,
                       const std::vector<std::pair<int, int>>& pos, const tagTEXTBLOCK& b) {
    // The row laid last wrote first-pass places into the characters after its end, which row t
    // holds: row t is laid out once more (its places are those it had), keeping the places of
    // the row after it, which that layout touches the same way.
    std::vector<std::pair<tagWORDINFO*, std::pair<double, double>>> kept;
    if (t + 1 < int(q.rows.size()))
        for (int i = q.rowStart[size_t(t + 1)] + delta; i <= q.rowLast[size_t(t + 1)] + delta; ++i) {
            if (i < 0 || i >= int(pos.size())) return false;
            tagWORDINFO& w = m_WordInfo.GetTextBlockInfo(pos[size_t(i)].first)[pos[size_t(i)].second];
            if (IsCharacterRecord(w)) kept.push_back({&w, {w.GetDouble(0), w.GetDouble(1)}});
        }
    tagROWINFO row{};
    row.firstChunk = chunk;
    row.firstRecord = record;
    row.left = area.left;
    row.top = area.top;
    row.right = area.right;
    row.bottom = area.bottom;
    CDRect a = area;
    const bool vertical = b.direction & kTextVertical;
    const int forward = b.direction & kTextReversed ? 0 : 1;
    if (vertical)
        m_WordInfo.LayoutVertColInfo(&row, a, forward, 0, b.forbidStyle, b.forbidStyle);
    else
        m_WordInfo.LayoutHorzRowInfo(&row, a, forward, 0, b.forbidStyle, b.forbidStyle);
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
    CDWordArray rows;
    GetRows(column, rows);
    if (size_t(rows.GetSize()) != q.rows.size() || q.rows.empty()) return 0;
    for (size_t k = 0; k < q.rows.size(); ++k)
        if (int(rows[INT_PTR(k)]) != q.rows[k]) return 0;

    std::vector<uint64_t> keys;
    std::vector<std::pair<int, int>> pos;
    std::vector<int> base;
    if (!ChainKeys(b.firstChunk, keys, pos, base)) return 0;
    const int n = int(keys.size()), m = int(q.keys.size());
    int i0 = 0;
    while (i0 < n && i0 < m && keys[size_t(i0)] == q.keys[size_t(i0)])
        ++i0;
    int tail = 0;
    while (tail < n - i0 && tail < m - i0 && keys[size_t(n - 1 - tail)] == q.keys[size_t(m - 1 - tail)])
        ++tail;
    for (int i = i0; i < n - tail; ++i)
        if (IsAttributeKey(keys[size_t(i)])) return 0;
    for (int i = i0; i < m - tail; ++i)
        if (IsAttributeKey(q.keys[size_t(i)])) return 0;
    const int delta = n - m;
    // The row holding the first changed record, and the one before it, whose end the changed
    // record may move.
    const int rowCount = int(q.rows.size());
    // The first row whose layout read the first changed record (or the record before it, for
    // characters whose place hangs on what precedes them).
    int s = 0;
    while (s < rowCount && q.reach[size_t(s)] < i0 - 1)
        ++s;
    if (s <= 0 || s >= rowCount) return 0;
    // The rows that stay must still name their records: an edit inside a run of equal records
    // shows up later than where it was made, and moves the records after it in its chunk.
    auto offsetOf = [&](int ch, int rec) {
        return ch >= 0 && ch < int(base.size()) && base[size_t(ch)] >= 0 ? base[size_t(ch)] + rec - 1 : -2;
    };
    for (int k = 0; k <= s && k < rowCount; ++k) {
        const tagROWINFO& r = m_arrRowInfo.ElementAt(q.rows[size_t(k)]);
        if (offsetOf(r.firstChunk, r.firstRecord) != q.rowStart[size_t(k)] ||
            (k < s && offsetOf(r.lastChunk, r.lastRecord) != q.rowLast[size_t(k)]))
            return 0;
    }
    const tagROWINFO first = m_arrRowInfo.GetAt(q.rows[size_t(s)]);
    if (q.rowStart[size_t(s)] >= n ||
        pos[size_t(q.rowStart[size_t(s)])] != std::make_pair(first.firstChunk, first.firstRecord))
        return 0;

    // The new characters show their own codes, as the full refresh would make them.
    for (int i = i0; i < n - tail; ++i) {
        tagWORDINFO& w = m_WordInfo.GetTextBlockInfo(pos[size_t(i)].first)[pos[size_t(i)].second];
        if (IsCharacterRecord(w)) w.showCode = w.code;
    }

    const bool vertical = b.direction & kTextVertical;
    const int forward = b.direction & kTextReversed ? 0 : 1;
    const CDRect whole = q.columnRect;
    std::vector<tagROWINFO> laid;
    std::vector<CDRect> laidAreas;
    std::vector<int> laidReach;
    int chunk = first.firstChunk, record = first.firstRecord;
    CDRect free = q.areas[size_t(s)];
    int adopt = -1; // the first old row kept after the re-laid ones
    for (;;) {
        const int at = chunk >= 0 && chunk < int(base.size()) && base[size_t(chunk)] >= 0
                           ? base[size_t(chunk)] + record - 1
                           : -1;
        if (at < 0) return 0;
        if (!laid.empty() && at >= n - tail) {
            const int old = at - delta;
            auto it = std::lower_bound(q.rowStart.begin(), q.rowStart.end(), old);
            if (it != q.rowStart.end() && *it == old) {
                const int t = int(it - q.rowStart.begin());
                if (t > s && q.areas[size_t(t)] == free &&
                    Readopt(q, t, delta, chunk, record, free, pos, b)) {
                    adopt = t;
                    break;
                }
            }
        }
        tagROWINFO row{};
        row.firstChunk = chunk;
        row.firstRecord = record;
        row.left = free.left;
        row.top = free.top;
        row.right = free.right;
        row.bottom = free.bottom;
        CDRect a = free;
        const int ended =
            vertical ? m_WordInfo.LayoutVertColInfo(&row, a, forward, 0, b.forbidStyle, b.forbidStyle)
                     : m_WordInfo.LayoutHorzRowInfo(&row, a, forward, 0, b.forbidStyle, b.forbidStyle);
        if (!ended &&
            m_WordInfo.ComparePosition(row.lastChunk, row.lastRecord, row.firstChunk, row.firstRecord) < 0)
            return 0; // no progress: the full layout widens the block
        laid.push_back(row);
        laidAreas.push_back(free);
        {
            int rc, rr;
            m_WordInfo.LastReach(rc, rr);
            laidReach.push_back(
                rc < 0 ? n
                       : (rc < int(base.size()) && base[size_t(rc)] >= 0 ? base[size_t(rc)] + rr - 1 : n));
        }
        if (ended) break;
        chunk = row.lastChunk;
        record = row.lastRecord;
        if (!m_WordInfo.MoveNext(chunk, record)) break;
        free = whole;
        if (!vertical)
            free.top = a.bottom;
        else if (forward)
            free.left = a.right;
        else
            free.right = a.left;
    }

    // Commit: rows before s stay, the re-laid rows come next, then the old rows from adopt on
    // with their positions moved by the edit.
    const int end = adopt < 0 ? rowCount : adopt;
    for (int k = s; k < end; ++k) {
        tagROWINFO& old = m_arrRowInfo.ElementAt(q.rows[size_t(k)]);
        m_WordInfo.ReleaseRowBmp(old);
        m_arrRowInfo.RemoveAt(q.rows[size_t(k)]);
    }
    std::vector<int> ids(q.rows.begin(), q.rows.begin() + s);
    std::vector<int> starts(q.rowStart.begin(), q.rowStart.begin() + s),
        lasts(q.rowLast.begin(), q.rowLast.begin() + s);
    std::vector<CDRect> areas(q.areas.begin(), q.areas.begin() + s);
    std::vector<int> reaches(q.reach.begin(), q.reach.begin() + s);
    auto offset = [&](int ch, int rec) {
        return ch >= 0 && ch < int(base.size()) && base[size_t(ch)] >= 0 ? base[size_t(ch)] + rec - 1 : -1;
    };
    for (size_t k = 0; k < laid.size(); ++k) {
        tagROWINFO& row = laid[k];
        row.id = m_arrRowInfo.GetNewPos();
        row.cached = 0;
        m_arrRowInfo.Add(row);
        ids.push_back(row.id);
        starts.push_back(offset(row.firstChunk, row.firstRecord));
        lasts.push_back(offset(row.lastChunk, row.lastRecord));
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
                row.lastChunk = pos[size_t(last)].first;
                row.lastRecord = pos[size_t(last)].second;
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
    m_RowIndex.RemoveAnKey(column);
    for (int id : ids)
        m_RowIndex.AddAnKey(column, id);
    if (vertical || m_bActive)
        for (int id : ids) {
            tagROWINFO& row = m_arrRowInfo.ElementAt(id);
            if (m_WordInfo.WordInThisRow(&row, m_CurrEditInfo.chunk, m_CurrEditInfo.record)) {
                m_CurrEditInfo.page = b.page;
                m_CurrEditInfo.block = block;
                m_CurrEditInfo.column = column;
                m_CurrEditInfo.row = id;
            }
        }
    m_arrTextBlock.ElementAt(block).dirty = 0;
    q.keys = std::move(keys);
    q.rows = std::move(ids);
    q.rowStart = std::move(starts);
    q.rowLast = std::move(lasts);
    q.areas = std::move(areas);
    q.reach = std::move(reaches);
    return 1;
}
