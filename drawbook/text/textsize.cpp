// Character size changes: sizes that give a printed size measured on the glyph outlines, one
// character's size, and sizes graded along a range. Each change is a height (kind 10) and a
// width (kind 11) attribute written with ReplaceWordAttriute.
//
// Characters are addressed by their count from the chain's start while the attributes go in:
// every write inserts records, so positions move but counts do not.
#include <algorithm>
#include <vector>

#include "drawbook/text/fontmetric.h"
#include "drawbook/text/wordcollect.h"
#include "platform/gdi/dc.h"
#include "ringcore/model/ringarray.h"

// Steps back link by link, so any chunk of a chain gives the same first chunk. The guard caps the
// walk at one step more than there are chunks, which ends it even if the links form a ring.
int CWordInfoCollect::ChainStart(int chunk) const {
    int first = chunk;
    for (int guard = 0; Valid(GetPrevBlock(first)) && guard <= int(m_chunks.size()); ++guard)
        first = GetPrevBlock(first);
    return first;
}

// Counts from first up to, but not including, the given record. The first and last records of each
// chunk lie outside the loop bounds. A chunk that is not on the chain yields the count of the
// whole chain.
int CWordInfoCollect::CharactersBefore(int first, int chunk, int record) const {
    int n = 0;
    for (int c = first, guard = 0; Valid(c) && guard <= int(m_chunks.size()); ++guard) {
        const int used = GetCurrBlockUsed(c);
        // A record past the chunk's end is clamped to its last record, so the position then means
        // after every character of that chunk.
        const int end = c == chunk ? std::min(record, used - 1) : used - 1;
        for (int i = 1; i < end; ++i)
            if (IsCharacterRecord(m_chunks[c][i])) ++n;
        if (c == chunk) break;
        c = GetNextBlock(c);
    }
    return n;
}

// The inverse of CharactersBefore, with n counted from 0. When the chain has n characters or
// fewer, the position comes back as the last record of the last chunk, which serves as an
// exclusive end.
bool CWordInfoCollect::NthCharacter(int first, int n, int& chunk, int& record) const {
    int seen = 0, last = first;
    for (int c = first, guard = 0; Valid(c) && guard <= int(m_chunks.size()); ++guard) {
        const int used = GetCurrBlockUsed(c);
        for (int i = 1; i < used - 1; ++i) {
            if (!IsCharacterRecord(m_chunks[c][i])) continue;
            if (seen++ == n) {
                chunk = c;
                record = i;
                return true;
            }
        }
        last = c;
        c = GetNextBlock(c);
    }
    chunk = last;
    record = std::max(GetCurrBlockUsed(last) - 1, 1);
    return false;
}

// Turns the counts into positions on every call, because the write before it may have shifted
// them. Nothing is written for an empty range or one that begins past the last character.
void CWordInfoCollect::WriteSize(int first, int from, int n, int kind, double value, CWordChangeJournal* undo,
                                 int element, int journalChunk) {
    int sc, sr, ec, er;
    if (n <= 0 || !NthCharacter(first, from, sc, sr)) return;
    // The result can be ignored: a range reaching the end of the text gets the chain's last record
    // as its end.
    NthCharacter(first, from + n, ec, er);
    EDITINFO e;
    ClearEditInfo(e);
    e.height = e.width = value;
    tagWORDINFO record{};
    SetOldWordFlag(&record, &e, kind);
    ReplaceWordAttriute(sc, sr, ec, er, (unsigned char)kind, record, undo, element, journalChunk);
}

namespace {
// The range in text order, as the first character's count and the number of characters.
struct CharRange {
    int first = -1; // the chain's first chunk
    int from = 0, n = 0;
};
} // namespace

// Takes the positions by value, so swapping a backwards selection leaves the caller's own
// variables as they were. Both ends must lie on the chain that starts at first.
static CharRange RangeOf(const CWordInfoCollect& w, int sc, int sr, int ec, int er, int first) {
    CharRange range;
    if (w.ComparePosition(sc, sr, ec, er) > 0) {
        std::swap(sc, ec);
        std::swap(sr, er);
    }
    range.first = first;
    range.from = w.CharactersBefore(first, sc, sr);
    range.n = std::max(0, w.CharactersBefore(first, ec, er) - range.from);
    return range;
}

// Measures first, writes afterwards. Mode 2 fits each character by its own box, mode 1 fits all by
// the largest width and height, mode 3 goes by width alone and mode 4 by height alone. Other modes
// write width and height unchanged.
int CWordInfoCollect::TextAbsChange(int& startChunk, int& startRecord, int& endChunk, int& endRecord,
                                    int mode, double width, double height, CWordChangeJournal* undo,
                                    int element, int firstChunk) {
    if (!Valid(startChunk)) return 0;
    const int first = ChainStart(startChunk);
    const int journalChunk = firstChunk >= 0 ? firstChunk : first;
    const CharRange range = RangeOf(*this, startChunk, startRecord, endChunk, endRecord, first);
    // The walk takes the first character at or after the start in any case.
    const int n = std::max(range.n, 1);
    // Outline boxes at the nominal size.
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    std::vector<CDRect> boxes;
    for (int k = 0; k < n; ++k) {
        int c, r;
        // Fewer than n boxes may be found near the chain's end, so the writes below go by count
        // rather than n.
        if (!NthCharacter(first, range.from + k, c, r)) break;
        EDITINFO e;
        ClearEditInfo(e);
        GetCurrentEditInfo(&e, c, r);
        e.width = width;
        e.height = height;
        CRingArray ring;
        CharacterRing(&dc, ring, &e, c, r, m_chunks[c][r], 1, nullptr, true);
        boxes.push_back(ring.GetOutRect());
    }
    const int count = int(boxes.size());
    // The size that fits an outline of bw by bh into width by height, proportions kept; false
    // when the side it is measured by has no length.
    auto fit = [&](double bw, double bh, double& w, double& h) {
        // The side that fills more of its target decides. For a 10 by 10 target and a 5 by 8 box,
        // kx is 0.5 and ky 0.8, so both sizes become 10 * 10 / 8 = 12.5.
        const double kx = bw / width, ky = bh / height;
        if (ky >= kx) {
            if (!(bh > 1e-12)) return false;
            w = width * height / bh;
            h = height * height / bh;
        } else {
            if (!(bw > 1e-12)) return false;
            w = width * width / bw;
            h = width * height / bw;
        }
        return true;
    };
    if (mode == 2) {
        for (int k = 0; k < count; ++k) {
            double w, h;
            if (!fit(boxes[size_t(k)].Width(), boxes[size_t(k)].Height(), w, h)) continue;
            // Each write runs to the end of the range and the next character's write replaces it
            // from there on. A character that fit refuses, such as one without an outline, is left
            // with the size written for the one before it.
            WriteSize(first, range.from + k, count - k, WA_HEIGHT, h, undo, element, journalChunk);
            WriteSize(first, range.from + k, count - k, WA_WIDTH, w, undo, element, journalChunk);
        }
    } else {
        double W = 0, H = 0;
        // The largest width and the largest height may come from different characters.
        for (const CDRect& b : boxes) {
            W = std::max(W, b.Width());
            H = std::max(H, b.Height());
        }
        double w = width, h = height;
        bool sized = true;
        if (mode == 1) {
            sized = fit(W, H, w, h);
        } else if (mode == 3) {
            sized = W > 1e-12;
            // With width 10, height 12 and W 8, w becomes 12.5 and h becomes 15, so the ratio of
            // the nominal size is kept.
            if (sized) {
                w = width * width / W;
                h = width * height / W;
            }
        } else if (mode == 4) {
            sized = H > 1e-12;
            if (sized) {
                w = width * height / H;
                h = height * height / H;
            }
        }
        if (sized && count > 0) {
            WriteSize(first, range.from, count, WA_HEIGHT, h, undo, element, journalChunk);
            WriteSize(first, range.from, count, WA_WIDTH, w, undo, element, journalChunk);
        }
    }
    // The caller's positions are looked up again from the counts, since the inserted records have
    // moved them.
    NthCharacter(first, range.from, startChunk, startRecord);
    NthCharacter(first, range.from + count, endChunk, endRecord);
    return 1;
}

// index counts from 0 at the range's first character in text order, and the end of the chain is
// what limits it.
int CWordInfoCollect::ChangeSingleTextSize(int& startChunk, int& startRecord, int& endChunk, int& endRecord,
                                           double width, double height, int index, CWordChangeJournal* undo,
                                           int element, int firstChunk) {
    if (!Valid(startChunk) || index < 0) return 0;
    const int first = ChainStart(startChunk);
    const CharRange range = RangeOf(*this, startChunk, startRecord, endChunk, endRecord, first);
    const int at = range.from + index;
    int c, r;
    // With no such character nothing is written, and the caller's range collapses to the end of
    // the chain.
    if (!NthCharacter(first, at, c, r)) {
        startChunk = endChunk = c;
        startRecord = endRecord = r;
        return 1;
    }
    const int journalChunk = firstChunk >= 0 ? firstChunk : first;
    WriteSize(first, at, 1, WA_HEIGHT, height, undo, element, journalChunk);
    WriteSize(first, at, 1, WA_WIDTH, width, undo, element, journalChunk);
    NthCharacter(first, at, startChunk, startRecord);
    NthCharacter(first, at + 1, endChunk, endRecord);
    return 1;
}

// Grades either height or width in equal steps, both ends included: from 10 to 20 over five
// characters gives 10, 12.5, 15, 17.5 and 20.
int CWordInfoCollect::TextGradualChange(int& startChunk, int& startRecord, int& endChunk, int& endRecord,
                                        int heightFlag, double from, double to, CWordChangeJournal* undo,
                                        int element, int firstChunk) {
    if (!Valid(startChunk)) return 0;
    const int first = ChainStart(startChunk);
    const CharRange range = RangeOf(*this, startChunk, startRecord, endChunk, endRecord, first);
    // One character has no gradient, and the step's divisor, range.n - 1, would be 0. The caller's
    // positions stay untouched.
    if (range.n < 2) return 1;
    const int journalChunk = firstChunk >= 0 ? firstChunk : first;
    for (int k = 0; k < range.n; ++k)
        WriteSize(first, range.from + k, 1, heightFlag ? WA_HEIGHT : WA_WIDTH,
                  from + k * (to - from) / (range.n - 1), undo, element, journalChunk);
    NthCharacter(first, range.from, startChunk, startRecord);
    NthCharacter(first, range.from + range.n, endChunk, endRecord);
    return 1;
}
