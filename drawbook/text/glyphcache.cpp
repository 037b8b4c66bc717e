/*
 * Keeps glyph records in global memory blocks and finds them again by binary search. A caller
 * looks a key up with FindGlyph, passes the index to GetGlyphEntry, which marks the entry used,
 * and copies the bytes out with ReadGlyphData; on a miss it builds the record and hands it to
 * AddGlyph. Entries and use counters are parallel vectors, so an insertion or removal must touch
 * both at the same position. Indexes and entry copies hold only until the next AddGlyph or
 * RemoveAll, since eviction shifts positions and offsets.
 */
#include "drawbook/text/glyphcache.h"

#include <algorithm>
#include <cstring>

#include "platform/base/globalmem.h"

namespace {

// Unsigned, so a font of -1 compares as 4294967295 and sorts last; the search and the insertion
// must share this order.
bool KeyLess(uint32_t fa, uint32_t ca, uint32_t fb, uint32_t cb) {
    return fa != fb ? fa < fb : ca < cb;
}

} // namespace

GlyphOutlineCache::GlyphOutlineCache() {
    m_entries.reserve(size_t(kInitialEntries));
}

GlyphOutlineCache::~GlyphOutlineCache() {
    RemoveAll();
}

void GlyphOutlineCache::RemoveAll() {
    for (HGLOBAL h : m_blocks)
        GlobalFree(h);
    m_blocks.clear();
    m_used.clear();
    m_entries.clear();
    m_uses.clear();
}

GlyphCacheEntry GlyphOutlineCache::Entry(int index) const {
    GlyphCacheEntry e = m_entries[size_t(index)];
    const uint64_t mine = m_uses[size_t(index)];
    // The stamp is the count of use counters not above this one: with counters 3, 9 and 5, the
    // entry with 5 gets stamp 2.
    e.stamp = int32_t(std::count_if(m_uses.begin(), m_uses.end(), [&](uint64_t u) { return u <= mine; }));
    return e;
}

BYTE* GlyphOutlineCache::Lock(int block) const {
    return static_cast<BYTE*>(GlobalLock(m_blocks[size_t(block)]));
}

void GlyphOutlineCache::Unlock(int block) const {
    GlobalUnlock(m_blocks[size_t(block)]);
}

int GlyphOutlineCache::FindGlyph(int font, int code) const {
    const int n = int(m_entries.size());
    if (n == 0) return -1;
    const uint32_t f = uint32_t(font), c = uint32_t(code);
    auto key = [&](int i) {
        return std::make_pair(uint32_t(m_entries[size_t(i)].font), uint32_t(m_entries[size_t(i)].code));
    };
    // The two ends are tested first, which gives the loop below its bounds: the key lies strictly
    // between them or is absent.
    if (KeyLess(f, c, key(0).first, key(0).second)) return -1;
    if (key(0) == std::make_pair(f, c)) return 0;
    if (key(n - 1) == std::make_pair(f, c)) return n - 1;
    if (KeyLess(key(n - 1).first, key(n - 1).second, f, c)) return -1;
    int lo = 0, hi = n - 1; // key(lo) < wanted < key(hi)
    while (hi - lo > 1) {
        const int mid = lo + (hi - lo) / 2;
        const auto k = key(mid);
        if (k == std::make_pair(f, c)) return mid;
        if (KeyLess(k.first, k.second, f, c))
            lo = mid;
        else
            hi = mid;
    }
    return -1;
}

GlyphCacheEntry GlyphOutlineCache::GetGlyphEntry(int index) {
    m_uses[size_t(index)] = ++m_clock;
    GlyphCacheEntry e = m_entries[size_t(index)];
    e.stamp = int32_t(m_entries.size());
    return e;
}

int GlyphOutlineCache::ReadGlyphData(const GlyphCacheEntry& entry, void* destination, int length) const {
    if (entry.block < 0 || entry.block >= BlockCount() || length <= 0) return 0;
    const int n = std::min(length, entry.length);
    BYTE* data = Lock(entry.block);
    if (!data) return 0;
    std::memcpy(destination, data + entry.offset, size_t(n));
    Unlock(entry.block);
    return n;
}

int GlyphOutlineCache::LeastRecent(int block) const {
    int best = -1;
    for (int i = 0; i < int(m_entries.size()); ++i) {
        if (block >= 0 && m_entries[size_t(i)].block != block) continue;
        if (best < 0 || m_uses[size_t(i)] < m_uses[size_t(best)]) best = i;
    }
    return best;
}

void GlyphOutlineCache::Evict(int index) {
    const GlyphCacheEntry gone = m_entries[size_t(index)];
    if (BYTE* data = Lock(gone.block)) {
        // With 100 bytes used and an entry at offset 20 of length 30, the 50 bytes behind it move
        // to 20, bytes 70 to 99 are cleared and an entry at offset 50 moves to 20.
        const int32_t tail = m_used[size_t(gone.block)] - (gone.offset + gone.length);
        std::memmove(data + gone.offset, data + gone.offset + gone.length, size_t(tail));
        std::memset(data + m_used[size_t(gone.block)] - gone.length, 0, size_t(gone.length));
        Unlock(gone.block);
    }
    m_used[size_t(gone.block)] -= gone.length;
    m_entries.erase(m_entries.begin() + index);
    m_uses.erase(m_uses.begin() + index);
    for (GlyphCacheEntry& e : m_entries)
        if (e.block == gone.block && e.offset > gone.offset) e.offset -= gone.length;
}

int GlyphOutlineCache::AddGlyph(int font, int code, const void* data, int length) {
    if (!data || length <= 0 || length > kBlockSize) return 0;
    int block = -1;
    for (int b = 0; b < BlockCount(); ++b)
        if (kBlockSize - m_used[size_t(b)] > length) {
            block = b;
            break;
        }
    if (block < 0 && BlockCount() < kBlockLimit) {
        if (HGLOBAL h = GlobalAlloc(GHND, kBlockSize)) {
            m_blocks.push_back(h);
            m_used.push_back(0);
            block = BlockCount() - 1;
        }
    }
    // No block has room and none could be added: the entry used longest ago picks the block, and
    // only that block then loses entries, oldest first, until the record fits.
    if (block < 0) {
        const int lru = LeastRecent(-1);
        if (lru < 0) return 0;
        block = m_entries[size_t(lru)].block;
        Evict(lru);
        while (kBlockSize - m_used[size_t(block)] < length) {
            const int next = LeastRecent(block);
            if (next < 0) break;
            Evict(next);
        }
        if (kBlockSize - m_used[size_t(block)] < length) return 0;
    }
    // Memory is filled before the lists change, so a failed lock leaves no entry without data.
    BYTE* memory = Lock(block);
    if (!memory) return 0;
    std::memcpy(memory + m_used[size_t(block)], data, size_t(length));
    Unlock(block);
    if (int(m_entries.size()) >= m_capacity) {
        m_capacity += kEntryGrowth;
        m_entries.reserve(size_t(m_capacity));
    }
    GlyphCacheEntry e{font, code, block, m_used[size_t(block)], length, 0};
    auto at = std::upper_bound(
        m_entries.begin(), m_entries.end(), e, [](const GlyphCacheEntry& a, const GlyphCacheEntry& b) {
            return KeyLess(uint32_t(a.font), uint32_t(a.code), uint32_t(b.font), uint32_t(b.code));
        });
    // The counter goes in first because inserting into m_entries invalidates the iterator its
    // position is taken from.
    m_uses.insert(m_uses.begin() + (at - m_entries.begin()), ++m_clock);
    m_entries.insert(at, e);
    m_used[size_t(block)] += length;
    return 1;
}
