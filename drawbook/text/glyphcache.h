// The glyph outline cache: raw glyph data (TrueType native outlines, KZ6 records) keyed by
// (font-table index, code), in up to 32 blocks of 65280 bytes of global memory, evicted least
// recently used first.
//
// Entries are sorted by (font, code) compared as unsigned 32-bit values; their recency stamps
// are always a permutation of 1 to the entry count, the highest the entry used last. The cache
// keeps a use counter per entry and gives an entry's stamp as its rank among them, so that a
// look-up marks its entry used last without renumbering every other entry. The data of each
// block lies packed from its start.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/base/wintypes.h"

struct GlyphCacheEntry {
    int32_t font;
    int32_t code;
    int32_t block;
    int32_t offset;
    int32_t length;
    int32_t stamp;
};
static_assert(sizeof(GlyphCacheEntry) == 24);

class GlyphOutlineCache {
public:
    static constexpr int kBlockLimit = 32;
    static constexpr int kBlockSize = 65280;
    static constexpr int kInitialEntries = 1024;
    static constexpr int kEntryGrowth = 32;

    GlyphOutlineCache();
    ~GlyphOutlineCache();
    GlyphOutlineCache(const GlyphOutlineCache&) = delete;
    GlyphOutlineCache& operator=(const GlyphOutlineCache&) = delete;

    // Index of the entry with the key; negative when there is none.
    int FindGlyph(int font, int code) const;
    // A copy of the entry, which becomes the one used last.
    GlyphCacheEntry GetGlyphEntry(int index);
    // Copies min(length, entry's length) bytes of the entry's data; the bytes copied.
    int ReadGlyphData(const GlyphCacheEntry& entry, void* destination, int length) const;
    // Stores a copy of the data; records longer than a block (or empty) are not stored. 1 when
    // stored.
    int AddGlyph(int font, int code, const void* data, int length);
    // Drops every entry and frees every block.
    void RemoveAll();

    int EntryCount() const { return int(m_entries.size()); }
    int Capacity() const { return m_capacity; }
    int BlockCount() const { return int(m_blocks.size()); }
    int BlockUsed(int block) const { return m_used[size_t(block)]; }
    // A copy of the entry with its stamp.
    GlyphCacheEntry Entry(int index) const;

private:
    // Removes the entry, packing its block's data; stamps above it drop by one.
    void Evict(int index);
    int LeastRecent(int block) const; // block -1: over the whole cache
    BYTE* Lock(int block) const;
    void Unlock(int block) const;

    std::vector<GlyphCacheEntry> m_entries; // stamps not kept here: see m_uses
    std::vector<uint64_t> m_uses;           // per entry, the use counter when it was used last
    uint64_t m_clock = 0;
    int m_capacity = kInitialEntries;
    std::vector<HGLOBAL> m_blocks;
    std::vector<int32_t> m_used;
};
