/*
 * Rewrites the font changes in a stretch of a record chain so that its text takes a new font. The
 * chain is first copied into one flat array, where the range is widened over the format records at
 * its edges and the fonts in force before and after it are found. A new record list is then built
 * in one pass and takes the old records' place in the chunks. Chunk positions do not survive that
 * exchange but the flat index of the start does, so the returned positions come from a second
 * reading.
 */
#include "legacy2005/itemcore2005/fontreplace2005.h"

#include <tuple>
#include <utility>
#include <vector>

#include "drawbook/text/wordcollect.h"
#include "legacy2005/itemcore2005/fontmetric.h"

namespace itemcore2005 {

namespace {

bool IsFontRecord(const tagWORDINFO& w) {
    return w.code == WA_FONT;
}
bool IsSingleByte(const tagWORDINFO& w) {
    return w.code >= 256 && w.code <= 511;
}
bool IsDoubleByte(const tagWORDINFO& w) {
    return w.code > 511;
}
bool IsReal(const tagWORDINFO& w) {
    return w.code >= 256;
}

// The content records of a chain (each chunk's records between its head and its end or link),
// in order, with their positions.
struct Flat {
    std::vector<tagWORDINFO> records;
    std::vector<std::pair<int, int>> at;
    int lastChunk = -1;

    bool Read(const CWordInfoCollect& words, int first) {
        records.clear();
        at.clear();
        // Bounds the walk to ChunkCount() + 1 steps, so a chain that links back to itself still
        // ends.
        int guard = 0;
        for (int c = first; c >= 0 && guard <= words.ChunkCount(); c = words.GetNextBlock(c), ++guard) {
            const int used = words.GetCurrBlockUsed(c);
            const tagWORDINFO* w = words.GetTextBlockInfo(c);
            if (used < 2 || !w) return false;
            // Record 0 is the head and record used - 1 the end or link: a chunk with 5 used gives
            // records 1 to 3.
            for (int i = 1; i < used - 1; ++i) {
                records.push_back(w[i]);
                at.emplace_back(c, i);
            }
            lastChunk = c;
        }
        return lastChunk >= 0;
    }
    // The flat index of a position: the records of the chain before it (a chunk's end is the
    // place before the next chunk's first record). -1 for a position outside the chain.
    int IndexOf(const CWordInfoCollect& words, int first, int chunk, int record) const {
        int before = 0, guard = 0;
        for (int c = first; c >= 0 && guard <= words.ChunkCount(); c = words.GetNextBlock(c), ++guard) {
            const int used = words.GetCurrBlockUsed(c);
            // The end record counts as a place too: in a first chunk with 5 used, record 4 gives
            // index 3, the same as record 1 of the next chunk.
            if (c == chunk) return record >= 1 && record <= used - 1 ? before + record - 1 : -1;
            before += used - 2;
        }
        return -1;
    }
    std::pair<int, int> PositionOf(const CWordInfoCollect& words, int index) const {
        if (index < int(at.size())) return at[size_t(index)];
        return {lastChunk, words.GetCurrBlockUsed(lastChunk) - 1};
    }
};

// The font record in force before flat index p: the last font-change record before it, else one
// made from a cleared editing state.
tagWORDINFO FontBefore(const CWordInfoCollect& words, const Flat& flat, int p) {
    for (int k = p - 1; k >= 0; --k)
        if (IsFontRecord(flat.records[size_t(k)])) return flat.records[size_t(k)];
    EDITINFO e;
    ClearEditInfo(e);
    tagWORDINFO w{};
    words.SetOldWordFlag(&w, &e, WA_FONT);
    return w;
}

int FontOf(const tagWORDINFO& w) {
    return w.GetShort(0);
}

} // namespace

int ReplaceFontAttriute(CWordInfoCollect& words, const std::function<int(int)>& fontCharSet, int& startBlock,
                        int& startPos, int& endBlock, int& endPos, int charSet, tagWORDINFO newFont,
                        CWordChangeJournal* undo, int text, int firstBlock) {
    Flat flat;
    if (!flat.Read(words, firstBlock)) return 0;
    int s = flat.IndexOf(words, firstBlock, startBlock, startPos);
    int e = flat.IndexOf(words, firstBlock, endBlock, endPos);
    if (s < 0 || e < 0) return 0;
    const bool swapped = s > e;
    if (swapped) std::swap(s, e);
    const int n = int(flat.records.size());

    // The fonts after and before the range, and whether a single-byte character leads into it.
    int firstRealAfter = -1;
    for (int k = e; k < n && firstRealAfter < 0; ++k)
        if (IsReal(flat.records[size_t(k)])) firstRealAfter = k;
    // Searched backwards from the first character after the range, so font changes inside the
    // range count too and the text that follows keeps its font.
    const tagWORDINFO after = FontBefore(words, flat, firstRealAfter >= 0 ? firstRealAfter : e);
    int lastRealBefore = -1;
    for (int k = s - 1; k >= 0 && lastRealBefore < 0; --k)
        if (IsReal(flat.records[size_t(k)])) lastRealBefore = k;
    const int single = lastRealBefore >= 0 && IsSingleByte(flat.records[size_t(lastRealBefore)]) ? 1 : 0;
    const tagWORDINFO before = FontBefore(words, flat, s);

    // The format records on the edges join the range [first, last).
    const int first = lastRealBefore >= 0 ? lastRealBefore + 1 : s;
    // With records F A F B F C and only B given, s is 3 and e is 4; first becomes 2 and last 5, so
    // F B F is rewritten. On a side without a character the given position stays.
    const int last = firstRealAfter >= 0 ? firstRealAfter : e;
    // Must come before the removal, while the old records are still in place. The bounds are
    // passed one-based with the last included: [2, 5) goes as 3 to 5.
    if (undo) undo->AddWordChangeUndo(8, text, &words, firstBlock, first + 1, last);

    const std::vector<tagWORDINFO> range(flat.records.begin() + first, flat.records.begin() + last);
    std::vector<tagWORDINFO> out;
    auto cs = [&](const tagWORDINFO& w) { return fontCharSet(FontOf(w)); };
    int k = cs(before);
    out.push_back(before);
    if (k <= 1 || k == charSet) out.push_back(newFont);
    // Once a character has been met, 1 means a single-byte run is open and 0 a double-byte one.
    // The starting value counts only for a range without characters, where it picks the closing
    // font for charSet 0.
    int nextSingle = 1 - single;
    bool firstChar = true;
    tagWORDINFO old = before;
    std::vector<tagWORDINFO> pending;
    auto flush = [&] {
        out.insert(out.end(), pending.begin(), pending.end());
        pending.clear();
    };
    // With charSet 0, an old font O of set 1, the new font N and the range a b D, D being
    // double-byte, the list becomes O N, O N a b, N O D, then O N and the font after: a and b
    // stand under N, D under O.
    for (const tagWORDINFO& w : range) {
        if (IsFontRecord(w)) {
            flush();
            // Remembered even when the record itself is dropped, so later double-byte runs return
            // to this font and not to the one before the range.
            old = w;
            k = cs(old);
            if (k > 1 && k != charSet) out.push_back(old);
        } else if (IsSingleByte(w) && charSet <= 1 && (nextSingle == 0 || firstChar)) {
            flush();
            out.push_back(old);
            out.push_back(newFont);
            nextSingle = 1;
            firstChar = false;
            pending.push_back(w);
        } else if (IsDoubleByte(w) && charSet <= 1 && (nextSingle == 1 || firstChar)) {
            flush();
            out.push_back(newFont);
            out.push_back(old);
            nextSingle = 0;
            firstChar = false;
            pending.push_back(w);
        } else {
            pending.push_back(w);
        }
    }
    flush();
    if (charSet == 0) out.push_back(nextSingle == 1 ? newFont : old);
    out.push_back(k > 1 && k != charSet ? after : newFont);
    out.push_back(after);

    // Replace the range's records by the rewritten ones.
    auto [chunk, record] = flat.PositionOf(words, first);
    if (last > first) words.RemoveWordInfo(chunk, record, last - first);
    const int inserted = words.InsertNewWordInfo(chunk, record, out.data(), int(out.size()));
    if (inserted != int(out.size())) {
        // No chunk could be had: put the old records back where they were.
        words.InsertNewWordInfo(chunk, record, range.data(), int(range.size()));
        return 0;
    }
    if (undo) undo->AddWordChangeUndo(7, text, &words, firstBlock, first + 1, first + int(out.size()));

    Flat now;
    now.Read(words, firstBlock);
    std::tie(startBlock, startPos) = now.PositionOf(words, first);
    std::tie(endBlock, endPos) = now.PositionOf(words, first + int(out.size()));
    if (swapped) {
        std::swap(startBlock, endBlock);
        std::swap(startPos, endPos);
    }
    return 1;
}

int ReplaceFontAttriute(CWordInfoCollect& words, const CFontMetricCollect& fonts, int& startBlock,
                        int& startPos, int& endBlock, int& endPos, int charSet, tagWORDINFO newFont,
                        CWordChangeJournal* undo, int text, int firstBlock) {
    // GetFontCharSet gives 0 for a number outside the list and for sets of 255 and above, so such
    // fonts are treated like those of set 0.
    return ReplaceFontAttriute(
        words, [&](int font) { return fonts.GetFontCharSet(font); }, startBlock, startPos, endBlock, endPos,
        charSet, newFont, undo, text, firstBlock);
}

} // namespace itemcore2005
