/*
 * Keeps texts as chains of fixed-size chunks of records, where attribute records set values for
 * the characters after them. In a chunk in use, slot 0 is a head with the previous chunk's number,
 * and the last used slot either ends the chain or links to the next chunk. Insertions and removals
 * go through InsertNewWordInfo and RemoveWordInfo, which split, link and free chunks; the searches
 * walk the records and apply attributes to an EDITINFO. Lengths, attribute kinds and earlier
 * values are cached per chunk, so code that changes records must call Touch, and AttributesChanged
 * when attribute records are involved.
 */
#include "drawbook/text/wordcollect.h"

#include <algorithm>
#include <cmath>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/language.h"
#include "drawbook/model/settings.h"
#include "drawbook/text/fontmetric.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/base/globalmem.h"
#include "platform/ui/msgbox.h"

// Kind is set to -1 because 0 is a real kind, the one SetRealShowWord tests for; character set 1
// is the Windows default character set.
void ClearFontStruct(FONTSTRUCT& f) {
    std::memset(&f, 0, sizeof f);
    f.kind = -1;
    f.charSet = 1;
}

// Font indexes start at -1 because 0 is a valid place in the font table. The zero fill has to come
// first, as it would wipe the other values.
void ClearEditInfo(EDITINFO& e) {
    std::memset(static_cast<void*>(&e), 0, sizeof e);
    for (int& f : e.font)
        f = -1;
    e.border = kNoBorder;
    for (FONTSTRUCT& f : e.fonts)
        ClearFontStruct(f);
}

namespace {
// Chunk numbers are stored as 16-bit signed values in head and link records, so 32767 is the
// highest that fits and -1 stays free for "no chunk".
constexpr int kMaxChunks = 32768;

tagWORDINFO Control(WORD code, int chunk) {
    tagWORDINFO w{};
    w.code = code;
    w.SetShort(int16_t(chunk));
    return w;
}

// Gives the address of the field that holds a kind's value, or null when the kind is not a double.
// Callers use the null to go on to IntField, so a kind belongs in just one of the two switches.
double* DoubleField(EDITINFO* e, int kind) {
    switch (kind) {
    case WA_CHARSPACE:
        return &e->charSpace;
    case WA_ROWSPACE:
        return &e->rowSpace;
    case WA_SLANT:
        return &e->slant;
    case WA_ROTATE:
        return &e->rotate;
    case WA_HEIGHT:
        return &e->height;
    case WA_WIDTH:
        return &e->width;
    case WA_SPARE12:
        return &e->spare12;
    case WA_BORDER:
        return &e->border;
    case WA_BASELINE:
        return &e->baseline;
    case WA_SPARE16:
        return &e->spare16;
    case WA_SPARE17:
        return &e->spare17;
    default:
        return nullptr;
    }
}

int32_t* IntField(EDITINFO* e, int kind) {
    switch (kind) {
    case WA_ALIGN:
        return &e->align;
    case WA_COLOR:
        return &e->color;
    case WA_SPARE14:
        return &e->spare14;
    default:
        return nullptr;
    }
}

// The casts only let the field look-ups be shared; nothing is written. Doubles that differ by no
// more than 0.00001 count as equal, so rounding does not produce needless records. The kind must
// be the font or one that DoubleField or IntField knows, since the last line dereferences without
// a test.
bool KindDiffers(const EDITINFO* a, const EDITINFO* b, int kind) {
    auto* ma = const_cast<EDITINFO*>(a);
    auto* mb = const_cast<EDITINFO*>(b);
    if (kind == WA_FONT) return !std::equal(a->font, a->font + 4, b->font);
    if (double* d = DoubleField(ma, kind)) return std::fabs(*d - *DoubleField(mb, kind)) > 0.00001;
    return *IntField(ma, kind) != *IntField(mb, kind);
}

// The first record of each kind, and for kinds that recur a slot (in order of recurrence)
// holding the kind's last record.
void FormatLists(const std::vector<tagWORDINFO>& records, std::vector<tagWORDINFO>& first,
                 std::vector<tagWORDINFO>& last) {
    // These arrays are indexed by attribute code, so the codes IsAttributeRecord lets through must
    // stay below 18. They hold places in the two output lists, with -1 for a kind not met yet.
    int firstAt[18], lastAt[18];
    std::fill(firstAt, firstAt + 18, -1);
    std::fill(lastAt, lastAt + 18, -1);
    for (const tagWORDINFO& w : records) {
        if (!IsAttributeRecord(w)) continue;
        // Heights 5, 7 and 9 in turn leave 5 in first and 9 in last; a height that occurs once
        // goes to first only.
        if (firstAt[w.code] < 0) {
            firstAt[w.code] = int(first.size());
            first.push_back(w);
        } else {
            if (lastAt[w.code] < 0) {
                lastAt[w.code] = int(last.size());
                last.push_back(w);
            }
            last[lastAt[w.code]] = w;
        }
    }
}

// Bit k is set when a record with attribute code k is among the n records.
uint32_t KindsOf(const tagWORDINFO* records, int n) {
    uint32_t kinds = 0;
    for (int i = 0; i < n; ++i)
        if (IsAttributeRecord(records[i])) kinds |= 1u << records[i].code;
    return kinds;
}

// The bytes of one record as text: at most two.
int RecordBytes(const tagWORDINFO& w, char* out) {
    // The high byte tells the sort of record: 0 gives no text, 1 and 2 give the low byte, and
    // higher values are a double-byte lead. Code 0x141 gives "A", and 0x10D gives a carriage
    // return with a line feed, which is why 0x10A gives nothing.
    const int high = w.code >> 8, low = w.code & 0xFF;
    if (high == 0) return 0;
    if (high == 1) {
        if (low == 0x0A) return 0;
        if (low == 0x0D) {
            out[0] = '\r';
            out[1] = '\n';
            return 2;
        }
        out[0] = char(low);
        return 1;
    }
    if (high == 2) {
        out[0] = char(low);
        return 1;
    }
    // Setting the top bit undoes the folding of DoubleByteCode: 0x5A40 gives the bytes DA 40. An
    // unfolded lead has the bit already.
    out[0] = char(high | 0x80);
    out[1] = char(low);
    return 2;
}

// Leads from 0xDA with a trail in the two low ranges lose their top bit: DA 40 becomes 0x5A40,
// while DA A1 stays 0xDAA1. Folded leads lie between 0x5A and 0x7F, so they do not meet the high
// bytes 0 to 2 of other records.
WORD DoubleByteCode(BYTE lead, BYTE trail) {
    const bool folded =
        lead >= 0xDA && ((trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0x9E));
    return WORD((folded ? lead - 0x80 : lead) << 8 | trail);
}
} // namespace

CWordInfoCollect::CWordInfoCollect() {
    m_chunks.reserve(16);
    LoadForbidLists();
}

// Four slots are the least that work: InsertNewWordInfo cuts its input into pieces of capacity
// minus 3, which must be at least 1.
CWordInfoCollect::CWordInfoCollect(unsigned capacity) : m_capacity(int(std::clamp(capacity, 4u, 65536u))) {
    m_chunks.reserve(8);
    LoadForbidLists();
}

void CWordInfoCollect::LoadForbidLists() {
    CStringArray keys;
    GetININameString("FORBID HEAD", m_forbidHead, keys);
    GetININameString("FORBID TAIL", m_forbidTail, keys);
    m_headCodes.Build(m_forbidHead);
    m_tailCodes.Build(m_forbidTail);
}

CWordInfoCollect::~CWordInfoCollect() {
    RemoveAll();
}

void CWordInfoCollect::RemoveAll() {
    for (tagWORDINFO* p : m_chunks) {
        if (!p) continue;
        // Only the locked pointers are kept, so the handle is found again from the pointer before
        // it can be unlocked and freed.
        HGLOBAL h = GlobalHandle(p);
        GlobalUnlock(h);
        GlobalFree(h);
    }
    // These vectors run parallel to m_chunks and are indexed by chunk number, so they are cleared
    // together. The free list goes too, since its numbers no longer name any chunk.
    m_chunks.clear();
    m_kinds.clear();
    m_before.clear();
    m_stamp.clear();
    m_used.clear();
    m_free.clear();
    if (m_fontTable) m_fontTable->RemoveAll();
}

CFontMetricCollect& CWordInfoCollect::FontTable() {
    // The texts of a drawing use the table behind its font chunk, which the body stores.
    if (m_book)
        if (CFontMetricCollect* table = m_book->GetFontTable()) return *table;
    // The collection's own table is made at first need and then kept; RemoveAll empties it but
    // does not destroy it.
    if (!m_fontTable) {
        m_fontTable = std::make_unique<CFontMetricCollect>();
        m_fontTable->SetRelativeClass(m_book);
    }
    return *m_fontTable;
}

// Renumbers the font records of a range from one font table to another by looking each font up in
// the new table by name, kind and language data. The range runs from recordA up to but not
// including recordB; if chunkB is not met, it runs to the end of the chain.
int CWordInfoCollect::ChangeFontID(int chunkA, int recordA, int chunkB, int recordB, CFontMetricCollect* to,
                                   CFontMetricCollect* from) {
    if (!to || !from || !Valid(chunkA)) return 0;
    to->CloseFontFile();
    from->CloseFontFile();
    int i = std::max(recordA, 1);
    for (int c = chunkA, guard = 0; Valid(c) && guard <= int(m_chunks.size()); ++guard) {
        tagWORDINFO* w = m_chunks[c];
        const int used = GetCurrBlockUsed(c);
        for (; i < used - 1; ++i) {
            if (c == chunkB && i >= recordB) return 1;
            if (w[i].code != WA_FONT) continue;
            for (int k = 0; k < 4; ++k) {
                const int old = w[i].GetShort(k);
                // An index that is negative or outside the old table names no font there and is
                // left as it stands.
                if (old < 0 || old >= from->GetSize()) continue;
                // This is a copy, so it still holds if both tables are the same one and
                // GetFontIndex changes it.
                const tagFontMetric f = from->GetAt(old);
                tagLANGUAGEINFO l;
                std::memset(&l, 0, sizeof l);
                l.charSet = f.charSet;
                l.langId = f.langId;
                l.codeType = f.codeType;
                l.cellHeight = f.cellHeight;
                l.cellWidth = f.cellWidth;
                std::memcpy(l.name, f.langName, 16);
                // The length is bounded by 30 because a name that fills its field has no
                // terminator.
                const std::string name(f.name, strnlen(f.name, 30));
                w[i].SetShort(int16_t(to->GetFontIndex(name.c_str(), f.kind, l)), k);
            }
            Touch(c);
            AttributesChanged(); // the values kept per chunk for look-ups are stale now
        }
        if (c == chunkB) return 1;
        c = GetNextBlock(c);
        i = 1;
    }
    return 1;
}

// Recomputes the display codes of the whole chain, whichever of its chunks is given. Each
// character first gets its own code back; runs of single bytes from 0x80 up in a font that needs
// glyph shaping are then handed to ResetWordGlyph for glyph codes.
int CWordInfoCollect::SetRealShowWord(int chunk) {
    if (!Valid(chunk)) return 1;
    int first = chunk;
    for (int guard = 0; Valid(GetPrevBlock(first)) && guard <= int(m_chunks.size()); ++guard)
        first = GetPrevBlock(first);
    CFontMetricCollect& table = FontTable();
    EDITINFO e;
    ClearEditInfo(e);
    CString run;
    CWordArray chunks, records;
    int runFont = -1;
    const auto shape = [&] {
        if (run.IsEmpty() || runFont < 0) return;
        // The work is done on a copy of the table entry, which gathers the glyph widths and is
        // then written back.
        tagFontMetric font = table.GetAt(runFont);
        ResetWordGlyph(nullptr, CString(std::string(font.name, strnlen(font.name, 30)).c_str()), font.charSet,
                       run, chunks, records, font);
        table.SetAt(font, runFont);
        run.Empty();
        chunks.RemoveAll();
        records.RemoveAll();
    };
    for (int c = first, guard = 0; Valid(c) && guard <= int(m_chunks.size()); ++guard) {
        tagWORDINFO* w = m_chunks[c];
        const int used = GetCurrBlockUsed(c);
        for (int i = 1; i < used - 1; ++i) {
            if (IsAttributeRecord(w[i])) {
                ApplyAttribute(&e, w[i]);
                continue;
            }
            if (!IsCharacterRecord(w[i])) continue;
            w[i].showCode = w[i].code;
            // Only codes 0x180 to 0x1FF count: 0x1C7 can join a run, while 0x141, codes 0x2xx and
            // double-byte characters cannot.
            const bool high = (w[i].code >> 8) == 1 && (w[i].code & 0x80);
            const int font = e.font[1];
            // A run ends at a character that is not high or has another font. Attribute records
            // alone do not end it, so a colour change inside a word leaves its letters shaped
            // together.
            if (!high || font != runFont) {
                shape();
                runFont = -1;
            }
            if (!high) continue;
            if (runFont < 0) {
                // The font index is -1 until a font record is met, so characters before the first
                // one are not shaped.
                if (font < 0 || font >= table.GetSize()) continue;
                const tagFontMetric& f = table.ElementAt(font);
                if (f.kind != 0 || !(f.shapingFlags & GCP_GLYPHSHAPE)) continue;
                runFont = font;
            }
            const char b = char(w[i].code & 0xFF);
            run += CString(&b, 1);
            // The two lists remember where each byte of the run came from, so that the glyphs can
            // be put back into the right records.
            chunks.Add(WORD(c));
            records.Add(WORD(i));
        }
        c = GetNextBlock(c);
    }
    // A run that reaches the end of the chain has no following character to close it.
    shape();
    return 1;
}

// Shapes one run with GetCharacterPlacement and writes the glyphs to the display codes of its
// records. The run and both lists are empty afterwards even when the font or the placement fails;
// the display codes then stay as they were. The result is 0 only for an empty run.
int CWordInfoCollect::ResetWordGlyph(CDC* dc, const CString& face, int charSet, CString& run,
                                     CWordArray& chunks, CWordArray& records, tagFontMetric& font) {
    const int n = run.GetLength();
    if (n == 0) return 0;
    CFont gdiFont;
    if (gdiFont.CreateFont(512, 0, 0, 0, FW_NORMAL, 0, 0, 0, BYTE(charSet), OUT_TT_PRECIS, CLIP_TT_ALWAYS,
                           PROOF_QUALITY, DEFAULT_PITCH, face.GetString())) {
        CDC memory;
        memory.CreateCompatibleDC(dc);
        CFont* old = memory.SelectObject(&gdiFont);
        std::vector<WCHAR> glyphs(size_t(n) + 1, 0);
        std::vector<int> dx(size_t(n) + 1, 0);
        GCP_RESULTS results{};
        results.lStructSize = sizeof results;
        results.lpGlyphs = glyphs.data();
        results.lpDx = dx.data();
        results.nGlyphs = UINT(n);
        const DWORD flags = font.shapingFlags | GCP_GLYPHSHAPE;
        if (memory.GetCharacterPlacement(run.GetString(), n, 10000, &results, flags)) {
            // The glyph count is bounded by the size of the buffers, and the record count by the
            // shorter of the two lists.
            const int g = std::min<int>(int(results.nGlyphs), n);
            const int count = std::min<int>(n, std::min<int>(int(chunks.GetSize()), int(records.GetSize())));
            for (int k = 0; k < count; ++k) {
                tagWORDINFO* w = GetTextBlockInfo(chunks[k]);
                if (!w) continue;
                // Glyphs are taken in reverse order: of three, the first character gets glyphs[2]
                // and the last gets glyphs[0]. When shaping gave fewer glyphs than characters,
                // those left over get 0.
                w[records[k]].showCode = k < g ? WORD(glyphs[size_t(g - 1 - k)]) : 0;
            }
            // The advance widths belong to the 512-unit font made above, and go into the caller's
            // copy of the font entry.
            for (int k = 0; k < g; ++k)
                FontTable().AddGlyphWidth(font, uint16_t(glyphs[size_t(k)]), dx[size_t(k)]);
        }
        // The font must leave the device context before its object is destroyed.
        memory.SelectObject(old);
    }
    run.Empty();
    chunks.RemoveAll();
    records.RemoveAll();
    return 1;
}

// Gives a zeroed chunk, reusing the one freed longest ago before allocating. It has neither head
// nor closing record yet, so the caller must write both or call LinkAfter. The result is -1 when
// memory or chunk numbers run out.
int CWordInfoCollect::NewChunk() {
    int chunk;
    if (!m_free.empty()) {
        chunk = m_free.front();
        m_free.pop_front();
        std::memset(m_chunks[chunk], 0, size_t(m_capacity) * sizeof(tagWORDINFO));
        m_kinds[chunk] = 0;
        // The number had another place in a chain before, so the values remembered for that place
        // must not be used.
        m_before[chunk].epoch = 0;
        Touch(chunk);
        return chunk;
    }
    if (int(m_chunks.size()) >= kMaxChunks) return -1;
    HGLOBAL h = GlobalAlloc(GHND, SIZE_T(m_capacity) * sizeof(tagWORDINFO));
    if (!h) return -1;
    // The block stays locked until RemoveAll, so pointers to a chunk's records hold while further
    // chunks are added.
    auto* p = static_cast<tagWORDINFO*>(GlobalLock(h));
    if (!p) {
        GlobalFree(h);
        return -1;
    }
    m_chunks.push_back(p);
    m_kinds.push_back(0);
    m_before.emplace_back();
    m_stamp.push_back(0);
    m_used.push_back(0);
    Touch(int(m_chunks.size()) - 1);
    return int(m_chunks.size()) - 1;
}

void CWordInfoCollect::FreeChunk(int chunk) {
    // A chunk in use always has its head; a freed one is cleared, so it is never freed twice.
    tagWORDINFO* w = m_chunks[chunk];
    if (w[0].code != WORD_HEAD) return;
    std::memset(w, 0, size_t(m_capacity) * sizeof(tagWORDINFO));
    m_kinds[chunk] = 0;
    Touch(chunk);
    // Only the chunk itself is cleared here; its neighbours must be relinked by the caller. The
    // number fits a short because of the limit in NewChunk.
    m_free.push_back(short(chunk));
}

tagWORDINFO* CWordInfoCollect::GetTextBlockInfo(int chunk) const {
    return Valid(chunk) ? m_chunks[chunk] : nullptr;
}

// The count includes head and closing record: an empty chunk gives 2, the closing record is at
// used - 1, and the text is in 1 to used - 2. A missing closing record or an invalid chunk gives
// -1.
int CWordInfoCollect::GetCurrBlockUsed(int chunk) const {
    if (!Valid(chunk)) return -1;
    int& used = m_used[size_t(chunk)];
    // The count is remembered, so a change that moves the closing record has to be followed by
    // Touch before the next call.
    if (used > 0) return used;
    const tagWORDINFO* w = m_chunks[chunk];
    for (int i = 1; i < m_capacity; ++i)
        if (IsChunkEnd(w[i])) return used = i + 1;
    return -1;
}

int CWordInfoCollect::GetNextBlock(int chunk) const {
    const int used = GetCurrBlockUsed(chunk);
    if (used < 0) return -1;
    const tagWORDINFO& last = m_chunks[chunk][used - 1];
    return last.code == WORD_LINK ? last.GetShort() : -1;
}

// The previous number is -1 at the start of a chain. A negative argument also brings up a message,
// so loops test a result before passing it back in.
int CWordInfoCollect::GetPrevBlock(int chunk) const {
    if (chunk < 0) {
        AfxMessageBox("PrevBlockError");
        return -1;
    }
    if (!Valid(chunk)) return -1;
    return m_chunks[chunk][0].GetShort();
}

int CWordInfoCollect::AddNewTextBlock() {
    const int chunk = NewChunk();
    if (chunk < 0) return -1;
    // A new chain has no previous chunk and consists of head and end only, a length of 2.
    m_chunks[chunk][0] = Control(WORD_HEAD, -1);
    m_chunks[chunk][1] = Control(WORD_END, 0);
    Touch(chunk);
    return chunk;
}

// Starts a chain with two identical runs of the 15 attributes and leaves the position in e between
// them. Text typed there stands after one full set of values and before another. With enough
// capacity that position is record 16.
int CWordInfoCollect::AddNewTextBlock(EDITINFO* e) {
    tagWORDINFO run[15];
    SetWordInfo(e, run);
    const int chunk = AddNewTextBlock();
    if (chunk < 0) return -1;
    int c = chunk, r = 1;
    // The insertion moves c and r past the first run; the second uses copies so that they stay
    // between the two. On failure the chain is freed and e is unchanged.
    if (!InsertNewWordInfo(c, r, run, 15)) {
        RemoveTextBlock(chunk);
        return -1;
    }
    int c2 = c, r2 = r;
    if (!InsertNewWordInfo(c2, r2, run, 15)) {
        RemoveTextBlock(chunk);
        return -1;
    }
    e->chunk = c;
    e->record = r;
    return chunk;
}

// Puts fresh directly behind chunk: A to C becomes A to B to C. The closing record of chunk moves
// into fresh, which thereby takes over the link or the end. The length of chunk must be 0 or more
// before the call.
void CWordInfoCollect::LinkAfter(int chunk, int fresh) {
    tagWORDINFO* k = m_chunks[chunk];
    tagWORDINFO* f = m_chunks[fresh];
    const int used = GetCurrBlockUsed(chunk);
    const tagWORDINFO last = k[used - 1];
    f[0] = Control(WORD_HEAD, chunk);
    f[1] = last;
    k[used - 1] = Control(WORD_LINK, fresh);
    // The old successor, if there is one, must point back to the new chunk, or walks backwards
    // would miss it.
    if (last.code == WORD_LINK && Valid(last.GetShort()))
        m_chunks[last.GetShort()][0].SetShort(int16_t(fresh));
    Touch(fresh);
}

int CWordInfoCollect::AppendTextBlock(int chunk) {
    if (chunk < 0) {
        AfxMessageBox("PrevBlockError");
        return -1;
    }
    if (GetCurrBlockUsed(chunk) < 0) return -1;
    const int fresh = NewChunk();
    if (fresh < 0) return -1;
    LinkAfter(chunk, fresh);
    return fresh;
}

// Frees the given chunk and those after it, and returns -1 so that a caller can store the result
// as "no chunk". A chunk before the given one is not relinked.
int CWordInfoCollect::RemoveTextBlock(int chunk) {
    for (int c = chunk, guard = 0; Valid(c) && guard <= int(m_chunks.size()); ++guard) {
        // The link has to be read first, because FreeChunk clears the records.
        const int next = GetNextBlock(c);
        FreeChunk(c);
        c = next;
    }
    return -1;
}

// Removal and splitting need this full count, since a kind may have left the chunk; an insertion
// only adds bits.
void CWordInfoCollect::RecountKinds(int chunk) {
    const int used = GetCurrBlockUsed(chunk);
    m_kinds[chunk] = used < 0 ? 0 : KindsOf(m_chunks[chunk] + 1, used - 2);
}

// Inserts at most capacity minus 3 records and moves the position past them. The result is 0 when
// a chunk could not be had.
int CWordInfoCollect::InsertPiece(int& chunk, int& record, const tagWORDINFO* records, int n) {
    tagWORDINFO* w = m_chunks[chunk];
    const int used = GetCurrBlockUsed(chunk);
    // One slot always stays free. With a capacity of 100 the largest piece is 97, and an empty
    // chunk of length 2 takes it because 99 is below 100, so the calls below for a new chunk do
    // not split again.
    if (used + n < m_capacity) {
        // The moved part includes the closing record.
        std::memmove(w + record + n, w + record, size_t(used - record) * sizeof(tagWORDINFO));
        std::memcpy(w + record, records, size_t(n) * sizeof(tagWORDINFO));
        Touch(chunk);
        const uint32_t kinds = KindsOf(records, n);
        m_kinds[chunk] |= kinds;
        // Plain characters leave the values in force elsewhere alone, so typing does not discard
        // what Before has remembered.
        if (kinds) AttributesChanged();
        record += n;
        return n;
    }
    // Split: the text after the position goes to a new chunk A, the new records to a chunk B
    // linked between the two. Both chunks are had before anything moves. At the chunk's end
    // there is nothing to move and no A is made, so typing at the end leaves no empty chunks.
    const int moved = used - 1 - record;
    if (moved == 0) {
        const int b = NewChunk();
        if (b < 0) return 0;
        LinkAfter(chunk, b);
        chunk = b;
        record = 1;
        return InsertPiece(chunk, record, records, n);
    }
    const int a = NewChunk();
    if (a < 0) return 0;
    const int b = NewChunk();
    if (b < 0) {
        FreeChunk(a);
        return 0;
    }
    // After this, wa[1] is the old closing record of chunk, and the last slot of chunk links to A.
    LinkAfter(chunk, a);
    tagWORDINFO* wa = m_chunks[a];
    // The closing record must go to its new place before the text is copied over it. With used 10
    // and record 4, slots 4 to 8 move to 1 to 5 of A and the closing record goes to 6.
    wa[1 + moved] = wa[1];
    std::memcpy(wa + 1, w + record, size_t(moved) * sizeof(tagWORDINFO));
    // The link to A closes the shortened chunk right at the position.
    w[record] = w[used - 1];
    std::memset(w + record + 1, 0, size_t(used - 1 - record) * sizeof(tagWORDINFO));
    Touch(chunk);
    Touch(a);
    RecountKinds(chunk);
    RecountKinds(a);
    // This comes after Touch because LinkAfter needs the shortened length. The chain now reads
    // chunk, B, A.
    LinkAfter(chunk, b);
    chunk = b;
    record = 1;
    return InsertPiece(chunk, record, records, n);
}

// Inserts any number of records, either all or none, and leaves the position behind the last one.
// The record is first brought between 1 and the closing record, so the head cannot be overwritten.
int CWordInfoCollect::InsertNewWordInfo(int& chunk, int& record, const tagWORDINFO* records, int n) {
    const int used = GetCurrBlockUsed(chunk);
    if (used < 0 || n <= 0) return 0;
    record = std::clamp(record, 1, used - 1);
    const int startChunk = chunk, startRecord = record;
    // This is the most an empty chunk takes: with a capacity of 100, 200 records go in as 97, 97
    // and 6.
    const int piece = m_capacity - 3;
    for (int done = 0; done < n;) {
        const int k = std::min(piece, n - done);
        if (!InsertPiece(chunk, record, records + done, k)) {
            // Take back the pieces already in.
            chunk = startChunk;
            record = startRecord;
            // After a split the start may be the closing record of its chunk; RemoveWordInfo then
            // goes on in the next one.
            if (done) RemoveWordInfo(chunk, record, done);
            chunk = startChunk;
            record = startRecord;
            return 0;
        }
        done += k;
    }
    return n;
}

// Removes n records from the position on, across chunks, and stops early at the end of the chain.
// Closing records do not count towards n. The position stays in its chunk, which is kept even when
// it becomes empty.
void CWordInfoCollect::RemoveWordInfo(int& chunk, int& record, int n) {
    int used = GetCurrBlockUsed(chunk);
    if (used < 0 || n <= 0) return;
    record = std::clamp(record, 1, used - 1);
    int cur = chunk, p = record;
    while (n > 0) {
        used = GetCurrBlockUsed(cur);
        if (used < 0) break;
        tagWORDINFO* w = m_chunks[cur];
        // With used 10 and p 4, slots 4 to 8 can go, so 5 are available; a request for 8 takes
        // those and leaves 3 for the next chunk.
        const int available = used - p - 1;
        // The kinds must be looked at before the records are overwritten.
        if (KindsOf(w + p, std::min(available, n))) AttributesChanged();
        if (available >= n) {
            // The tail moves down together with its closing record, and the slots it left are
            // zeroed.
            std::memmove(w + p, w + p + n, size_t(used - p - n) * sizeof(tagWORDINFO));
            std::memset(w + used - n, 0, size_t(n) * sizeof(tagWORDINFO));
            Touch(cur);
            RecountKinds(cur);
            break;
        }
        // Everything from p on goes, so the closing record moves down to p and the chain stays
        // connected.
        w[p] = w[used - 1];
        std::memset(w + p + 1, 0, size_t(used - 1 - p) * sizeof(tagWORDINFO));
        Touch(cur);
        RecountKinds(cur);
        n -= available;
        int next;
        if (p == 1 && cur != chunk) {
            // The chunk is empty: unlink it and give it back.
            const int prev = w[0].GetShort();
            const tagWORDINFO last = w[1];
            // The previous chunk takes over the closing record of the empty one, and with it the
            // link or the end.
            m_chunks[prev][GetCurrBlockUsed(prev) - 1] = last;
            next = last.code == WORD_LINK ? last.GetShort() : -1;
            if (Valid(next)) m_chunks[next][0].SetShort(int16_t(prev));
            FreeChunk(cur);
        } else {
            next = GetNextBlock(cur);
        }
        if (next < 0) break;
        cur = next;
        p = 1;
    }
}

// Builds the record that would set a kind to its value in e. Integer values are stored in 16 bits,
// so they must lie between -32768 and 32767 to come back unchanged.
void CWordInfoCollect::SetOldWordFlag(tagWORDINFO* out, const EDITINFO* e, int kind) const {
    std::memset(out, 0, sizeof *out);
    out->code = WORD(kind);
    auto* m = const_cast<EDITINFO*>(e);
    if (kind == WA_FONT) {
        for (int i = 0; i < 4; ++i)
            out->SetShort(int16_t(e->font[i]), i);
    } else if (double* d = DoubleField(m, kind)) {
        out->SetDouble(*d);
    } else if (int32_t* v = IntField(m, kind)) {
        out->SetShort(int16_t(*v));
    }
}

int CWordInfoCollect::SetWordInfo(const EDITINFO* e, tagWORDINFO* out) const {
    for (int i = 0; i < 15; ++i)
        SetOldWordFlag(out + i, e, kAttributeRunOrder[i]);
    return 15;
}

// Fills two parallel lists, the values of a and those of b, for the kinds that differ, and returns
// how many there are. Each buffer needs room for 15 records; equal inputs give 0 and leave both
// untouched.
int CWordInfoCollect::SetDiffWordInfo(tagWORDINFO* outA, tagWORDINFO* outB, const EDITINFO* a,
                                      const EDITINFO* b) const {
    int n = 0;
    for (int kind : kAttributeRunOrder) {
        if (!KindDiffers(a, b, kind)) continue;
        SetOldWordFlag(outA + n, a, kind);
        SetOldWordFlag(outB + n, b, kind);
        ++n;
    }
    return n;
}

void CWordInfoCollect::ApplyAttribute(EDITINFO* e, const tagWORDINFO& w) {
    if (!IsAttributeRecord(w)) return;
    // A font record holds four indexes, of which three are taken over. The third replaces the old
    // one only when it is not negative.
    if (w.code == WA_FONT) {
        e->font[0] = w.GetShort(0);
        e->font[1] = w.GetShort(1);
        if (w.GetShort(2) >= 0) e->font[2] = w.GetShort(2);
    } else if (double* d = DoubleField(e, w.code)) {
        *d = w.GetDouble();
    } else if (int32_t* v = IntField(e, w.code)) {
        *v = w.GetShort();
    }
}

// Records are applied in order, so the last one of a kind wins; kinds that do not occur keep their
// value in e.
int CWordInfoCollect::GetEditInfo(EDITINFO* e, const tagWORDINFO* records, int n) const {
    for (int i = 0; i < n; ++i)
        ApplyAttribute(e, records[i]);
    return n;
}

// Gives, for each attribute kind, the last record in the chunks before this one. An entry holds
// while its epoch equals m_attributeEpoch, so repeated queries need not walk back through the
// whole chain.
const CWordInfoCollect::KindsBefore& CWordInfoCollect::Before(int chunk) const {
    if (m_before[chunk].epoch == m_attributeEpoch) return m_before[chunk];
    // Back to a chunk whose entry holds (or the chain's start), then forward filling each entry
    // from its predecessor's entry and records.
    std::vector<int> path;
    // In a chain 0, 1, 2, 3 with a current entry for 1, a query for 3 collects 3 and 2; then 2 is
    // filled from 1, and 3 from 2.
    for (int c = chunk, guard = 0; guard <= int(m_chunks.size()); ++guard) {
        path.push_back(c);
        const int prev = m_chunks[c][0].GetShort();
        if (!Valid(prev) || m_before[prev].epoch == m_attributeEpoch) break;
        c = prev;
    }
    for (size_t k = path.size(); k-- > 0;) {
        KindsBefore& b = m_before[path[k]];
        const int prev = m_chunks[path[k]][0].GetShort();
        if (Valid(prev) && m_before[prev].epoch == m_attributeEpoch) {
            b = m_before[prev];
            // A chunk without attribute records adds nothing, so its records need not be read.
            if (m_kinds[prev]) {
                const tagWORDINFO* w = m_chunks[prev];
                const int used = GetCurrBlockUsed(prev);
                for (int i = 1; i < used - 1; ++i) {
                    if (!IsAttributeRecord(w[i])) continue;
                    b.kinds |= 1u << w[i].code;
                    b.last[w[i].code] = w[i];
                }
            }
        } else {
            // The first chunk has nothing before it. Old contents of last may remain, because they
            // are read only where the bit in kinds is set.
            b.kinds = 0;
        }
        b.epoch = m_attributeEpoch;
    }
    return m_before[chunk];
}

// Fills e with the values in force at a position, counting the record there. The result is 1 when
// all kinds were found, 0 when some were not and kept their value in e, and -1 for an invalid
// chunk.
int CWordInfoCollect::GetCurrentEditInfo(EDITINFO* e, int chunk, int record) const {
    if (m_chunks.empty() || chunk < 0 || !Valid(chunk)) return -1;
    // Bits of the attribute kinds not met yet: first the chunk itself backwards from the
    // position, then what the chunks before it hold.
    uint32_t missing = 0;
    for (int kind : kAttributeRunOrder)
        missing |= 1u << kind;
    const tagWORDINFO* w = m_chunks[chunk];
    // Going backwards, the first record met of a kind is the one in force, so its bit is cleared
    // and earlier ones are passed over.
    for (int i = std::min(record, GetCurrBlockUsed(chunk) - 1); i >= 1; --i) {
        if (!IsAttributeRecord(w[i]) || !(missing & 1u << w[i].code)) continue;
        missing &= ~(1u << w[i].code);
        ApplyAttribute(e, w[i]);
        if (!missing) return 1;
    }
    const KindsBefore& before = Before(chunk);
    // Only kinds still missing are taken, because a record in the chunk itself comes later and
    // overrides these.
    for (int kind : kAttributeRunOrder)
        if (missing & before.kinds & 1u << kind) ApplyAttribute(e, before.last[kind]);
    missing &= ~before.kinds;
    return missing ? 0 : 1;
}

// Copies the records of a range, recordB included, without heads and closing records. If chunkB is
// not met, the copy runs to the end of the chain.
std::vector<tagWORDINFO> CWordInfoCollect::Collect(int chunkA, int recordA, int chunkB, int recordB) const {
    std::vector<tagWORDINFO> out;
    int start = recordA;
    for (int c = chunkA, guard = 0; Valid(c) && guard <= int(m_chunks.size()); ++guard) {
        const int used = GetCurrBlockUsed(c);
        const int end = c == chunkB ? std::min(recordB, used - 2) : used - 2;
        for (int i = std::max(start, 1); i <= end; ++i)
            out.push_back(m_chunks[c][i]);
        if (c == chunkB) break;
        c = GetNextBlock(c);
        start = 1;
    }
    return out;
}

// Tells whether A comes strictly later than B. Chunk numbers say nothing about order, so the links
// are followed from B. Equal positions and positions in separate chains give false.
bool CWordInfoCollect::After(int chunkA, int recordA, int chunkB, int recordB) const {
    if (chunkA == chunkB) return recordA > recordB;
    for (int c = GetNextBlock(chunkB), guard = 0; c >= 0 && guard <= int(m_chunks.size()); ++guard) {
        if (c == chunkA) return true;
        c = GetNextBlock(c);
    }
    return false;
}

int CWordInfoCollect::GetFormatInfo(int chunk, tagWORDINFO* first, tagWORDINFO* last) const {
    int c = chunk;
    while (GetNextBlock(c) >= 0)
        c = GetNextBlock(c);
    if (!Valid(chunk)) return 0;
    std::vector<tagWORDINFO> f, l;
    FormatLists(Collect(chunk, 1, c, GetCurrBlockUsed(c) - 1), f, l);
    std::copy(f.begin(), f.end(), first);
    std::copy(l.begin(), l.end(), last);
    // Only the length of the first list is returned.
    return int(f.size());
}

// Takes the largest of all heights and widths from the chunk on. A negative chunk or an empty
// collection gives 5.0, and a chain without such records gives 0.
double CWordInfoCollect::GetMaxFontWidth(int chunk) const {
    if (m_chunks.empty() || chunk < 0) return 5.0;
    double best = 0;
    for (int c = chunk, guard = 0; Valid(c) && guard <= int(m_chunks.size()); ++guard) {
        const int used = GetCurrBlockUsed(c);
        for (int i = 1; i < used - 1; ++i) {
            const tagWORDINFO& w = m_chunks[c][i];
            if (w.code == WA_HEIGHT || w.code == WA_WIDTH) best = std::max(best, w.GetDouble());
        }
        c = GetNextBlock(c);
    }
    return best;
}

// Searches backwards for a character, starting with the record at the position unless skipStart is
// 1. When there is none, the position is set to the start of the chain and the result is 0.
int CWordInfoCollect::GetPrevRealWord(int& chunk, int& record, EDITINFO* e, int skipStart) const {
    if (!Valid(chunk)) return 0;
    int i = std::min(record, GetCurrBlockUsed(chunk) - 1);
    const int skipAt = skipStart == 1 ? i : -1;
    for (int c = chunk, guard = 0; guard <= int(m_chunks.size()); ++guard) {
        const tagWORDINFO* w = m_chunks[c];
        for (; i >= 1; --i) {
            if (c == chunk && i == skipAt) continue;
            if (IsAttributeRecord(w[i])) {
                // Going backwards, the record applied last is the one nearest the character found.
                // With heights 5 and 7 before the start, e ends with 5, although 7 is in force
                // there; InsertString therefore asks GetCurrentEditInfo afterwards.
                ApplyAttribute(e, w[i]);
            } else if (IsCharacterRecord(w[i])) {
                chunk = c;
                record = i;
                e->code = w[i].code;
                e->showCode = w[i].showCode;
                return 1;
            }
        }
        const int prev = w[0].GetShort();
        if (!Valid(prev)) {
            chunk = c;
            record = 1;
            return 0;
        }
        c = prev;
        i = GetCurrBlockUsed(c) - 1;
    }
    return 0;
}

// Searches forwards for a character and applies the attributes it passes, so e then holds the
// values for that character where they changed. Without a character the position stays, but e has
// still taken the attributes met.
int CWordInfoCollect::GetNextRealWord(int& chunk, int& record, EDITINFO* e, int skip) const {
    if (!Valid(chunk)) return 0;
    int i = std::max(record, 1);
    for (int c = chunk, guard = 0; Valid(c) && guard <= int(m_chunks.size()); ++guard) {
        const tagWORDINFO* w = m_chunks[c];
        const int used = GetCurrBlockUsed(c);
        for (; i < used - 1; ++i) {
            if (IsAttributeRecord(w[i])) {
                ApplyAttribute(e, w[i]);
            } else if (IsCharacterRecord(w[i])) {
                if (skip == 1 && c == chunk && i == record) continue;
                chunk = c;
                record = i;
                // For a double-byte character, e gets the display code as its code, and its own
                // showCode is not set.
                if (IsDoubleByteCode(w[i].code)) {
                    e->code = w[i].showCode;
                } else {
                    e->code = w[i].code;
                    e->showCode = w[i].showCode;
                }
                return 1;
            }
        }
        c = GetNextBlock(c);
        i = 1;
    }
    return 0;
}

// The closing record counts as a position: with used 10, record 8 goes to 9 and then to record 1
// of the next chunk. The last chunk's closing record is the end, where the result is 0.
int CWordInfoCollect::MoveNext(int& chunk, int& record) const {
    const int used = GetCurrBlockUsed(chunk);
    if (used < 0) return 0;
    if (record < used - 1) {
        ++record;
        return 1;
    }
    const int next = GetNextBlock(chunk);
    if (next < 0) return 0;
    chunk = next;
    record = 1;
    return 1;
}

int CWordInfoCollect::MovePrev(int& chunk, int& record) const {
    if (!Valid(chunk)) return 0;
    if (record > 1) {
        --record;
        return 1;
    }
    const int prev = m_chunks[chunk][0].GetShort();
    if (!Valid(prev)) return 0;
    chunk = prev;
    // This is the closing record of the previous chunk, the mirror of the step in MoveNext.
    record = GetCurrBlockUsed(prev) - 1;
    return 1;
}

int CWordInfoCollect::GetParaFinishPos(int& chunk, int& record) const {
    int i = std::max(record, 1);
    for (int c = chunk, guard = 0; Valid(c) && guard <= int(m_chunks.size()); ++guard) {
        const tagWORDINFO* w = m_chunks[c];
        const int used = GetCurrBlockUsed(c);
        for (; i < used - 1; ++i) {
            if (!IsCharacterRecord(w[i])) continue;
            chunk = c;
            record = i;
            // A paragraph ends with a carriage return, stored as 0x0D plus 0x100. The position
            // returned is just behind it; without one, the result is 0 and the position is the
            // last character met.
            if (w[i].code == 0x10D) {
                MoveNext(chunk, record);
                return 1;
            }
        }
        c = GetNextBlock(c);
        i = 1;
    }
    return 0;
}

// Inserts text with the attributes in wanted and restores the earlier values after it. Returns the
// number of characters, not bytes, or 0 when nothing was inserted. Afterwards the position is at
// the next character, or behind the last one when none follows.
int CWordInfoCollect::InsertString(int& chunk, int& record, EDITINFO* wanted, const char* text, int mode) {
    if (!text || GetCurrBlockUsed(chunk) < 0) return 0;
    EDITINFO inForce = *wanted;
    int pc = chunk, pr = record;
    // The insertion point moves back to just behind the previous character, so attribute records
    // in between come after the new text.
    if (GetPrevRealWord(pc, pr, &inForce, 1)) {
        chunk = pc;
        record = pr;
        MoveNext(chunk, record);
    } else {
        // The failed search may have applied attributes to inForce, so it is set back.
        inForce = *wanted;
    }
    // The values in force just before the insertion point (the record at it follows the new text).
    int bc = chunk, br = record;
    if (MovePrev(bc, br)) GetCurrentEditInfo(&inForce, bc, br);

    tagWORDINFO runA[15], runB[15];
    const int d = SetDiffWordInfo(runA, runB, &inForce, wanted);
    // The new text is enclosed by both sets: with height 5 in force and 7 wanted, the order is 5,
    // 7, text, 7, 5.
    std::vector<tagWORDINFO> records(runA, runA + d);
    records.insert(records.end(), runB, runB + d);
    const auto* bytes = reinterpret_cast<const BYTE*>(text);
    int characters = 0;
    for (size_t i = 0; bytes[i]; ++i) {
        tagWORDINFO w{};
        const BYTE b = bytes[i];
        // Mode 1 makes every byte a character of its own. Otherwise a byte from 0x80 up takes the
        // next byte with it, unless the string ends there. For "A" mode 2 gives 0x241 and the
        // other modes give 0x141.
        if (mode == 1)
            w.code = WORD(b + 0x100);
        else if (b & 0x80 && bytes[i + 1])
            w.code = DoubleByteCode(b, bytes[++i]);
        else
            w.code = WORD(b + (mode == 2 && !(b & 0x80) ? 0x200 : 0x100));
        w.showCode = w.code;
        records.push_back(w);
        ++characters;
    }
    records.insert(records.end(), runB, runB + d);
    records.insert(records.end(), runA, runA + d);
    if (!InsertNewWordInfo(chunk, record, records.data(), int(records.size()))) return 0;
    EDITINFO scratch = *wanted;
    int nc = chunk, nr = record;
    if (GetNextRealWord(nc, nr, &scratch, 0)) {
        chunk = nc;
        record = nr;
    } else if (characters && GetPrevRealWord(nc, nr, &scratch, 1)) {
        chunk = nc;
        record = nr;
        MoveNext(chunk, record);
    }
    return characters;
}

// Overwrites the codes of existing characters and leaves attribute records in place. Text beyond
// the last character is dropped, yet the result is always the full length of the text.
int CWordInfoCollect::ReplaceTextContent(int chunk, int record, const CString& text) {
    const auto* bytes = reinterpret_cast<const BYTE*>(text.GetString());
    const int length = text.GetLength();
    int at = 0, i = std::max(record, 1);
    for (int c = chunk, guard = 0; Valid(c) && at < length && guard <= int(m_chunks.size()); ++guard) {
        tagWORDINFO* w = m_chunks[c];
        const int used = GetCurrBlockUsed(c);
        for (; i < used - 1 && at < length; ++i) {
            if (!IsCharacterRecord(w[i])) continue;
            const BYTE b = bytes[at++];
            Touch(c);
            if (b & 0x80 && at < length)
                w[i].code = WORD(b << 8 | bytes[at++]);
            else
                w[i].code = WORD(b + 0x100);
        }
        c = GetNextBlock(c);
        i = 1;
    }
    return length;
}

void CWordInfoCollect::SelectAllBlock(EDITINFO* start, EDITINFO* end, int chunk) const {
    if (!Valid(chunk)) return;
    int first = chunk, last = chunk;
    for (int guard = 0; Valid(GetPrevBlock(first)) && guard <= int(m_chunks.size()); ++guard)
        first = GetPrevBlock(first);
    for (int guard = 0; GetNextBlock(last) >= 0 && guard <= int(m_chunks.size()); ++guard)
        last = GetNextBlock(last);
    start->chunk = first;
    start->record = 1;
    end->chunk = last;
    // The end is the closing record of the last chunk, one place behind the last record of the
    // text.
    end->record = GetCurrBlockUsed(last) - 1;
}

// Finds the n-th record of a chain, counted from 1 without heads and closing records. With chunks
// that hold 5 and 8 records, n = 7 is record 2 of the second. An n outside the text gives record 1
// of the last chunk.
int CWordInfoCollect::GetWordStartPos(int chunk, int n, int& outChunk, int& outRecord) const {
    if (chunk < 0) return 0;
    outChunk = chunk;
    outRecord = 1;
    int before = 0;
    for (int c = chunk, guard = 0; Valid(c) && guard <= int(m_chunks.size()); ++guard) {
        const int held = GetCurrBlockUsed(c) - 2;
        outChunk = c;
        outRecord = 1;
        if (n - before >= 1 && n - before <= held) {
            outRecord = n - before;
            return 1;
        }
        before += held;
        c = GetNextBlock(c);
    }
    return 1;
}

// The reverse of GetWordStartPos: record 2 of a second chunk, after one that holds 5, gives 7. A
// closing record gets the number after the last record of its chunk.
int CWordInfoCollect::GetRecordOffset(int firstChunk, int chunk, int record) const {
    const int used = GetCurrBlockUsed(chunk);
    return GetBlockSize(firstChunk, 1, chunk, record) + (used >= 0 && record >= used - 1 ? 1 : 0);
}

int CWordInfoCollect::GetBlockSize(int chunkA, int recordA, int chunkB, int recordB) const {
    int total = 0, start = std::max(recordA, 1);
    for (int c = chunkA, guard = 0; Valid(c) && guard <= int(m_chunks.size()); ++guard) {
        const int used = GetCurrBlockUsed(c);
        if (c == chunkB) {
            const int end = std::min(recordB, used - 1);
            // The record at recordB is counted unless it is the closing record.
            total += std::max(0, end - start + (end == used - 1 ? 0 : 1));
            break;
        }
        total += std::max(0, used - 1 - start);
        c = GetNextBlock(c);
        start = 1;
    }
    return total;
}

int CWordInfoCollect::CopyToNewBlock(int chunkA, int recordA, int chunkB, int recordB) {
    // The records are copied out first, so adding chunks cannot disturb the source.
    const std::vector<tagWORDINFO> records = Collect(chunkA, recordA, chunkB, recordB);
    const int chunk = AddNewTextBlock();
    if (chunk < 0) return -1;
    int c = chunk, r = 1;
    if (!records.empty() && !InsertNewWordInfo(c, r, records.data(), int(records.size()))) {
        RemoveTextBlock(chunk);
        return -1;
    }
    return chunk;
}

// The destination position moves past the copy, while the result is the chunk it was in before.
// The records pass through a separate copy, so dest may be this same collection.
int CWordInfoCollect::CopyTo(CWordInfoCollect* dest, int& destChunk, int& destRecord, int chunkA, int recordA,
                             int chunkB, int recordB) const {
    const std::vector<tagWORDINFO> records = Collect(chunkA, recordA, chunkB, recordB);
    const int began = destChunk;
    if (!records.empty()) dest->InsertNewWordInfo(destChunk, destRecord, records.data(), int(records.size()));
    return began;
}

int CWordInfoCollect::CopyToString(char* buffer, int start, int size, const tagWORDINFO* records, int n) {
    int at = start;
    // A record gives up to two bytes, so this test leaves room for them and for a terminator.
    for (int i = 0; i < n && at + 2 < size; ++i)
        at += RecordBytes(records[i], buffer + at);
    return at;
}

// Returns the number of records visited, not the bytes written, and goes on counting when the
// buffer is full. Unlike in Collect, the record at recordB is left out.
int CWordInfoCollect::CopyToString(int chunkA, int recordA, int chunkB, int recordB, char* buffer,
                                   int size) const {
    int at = 0, visited = 0, i = std::max(recordA, 1);
    for (int c = chunkA, guard = 0; Valid(c) && guard <= int(m_chunks.size()); ++guard) {
        const int used = GetCurrBlockUsed(c);
        const int end = c == chunkB ? std::min(recordB, used - 1) : used - 1;
        for (; i < end; ++i, ++visited)
            at = CopyToString(buffer, at, size, m_chunks[c] + i, 1);
        if (c == chunkB) break;
        c = GetNextBlock(c);
        i = 1;
    }
    if (at < size) buffer[at] = 0;
    return visited;
}

// Removes the characters of a range, its end included, but keeps all its attribute records, so the
// values in force afterwards do not change. Height, "A", "b", font leaves height and font. The end
// position is set behind the kept records; if it is never reached, nothing changes and the result
// is 0.
int CWordInfoCollect::RemoveWord(int& startChunk, int& startRecord, int& endChunk, int& endRecord) {
    std::vector<tagWORDINFO> attributes;
    int count = 0, i = std::max(startRecord, 1);
    bool reached = false;
    for (int c = startChunk, guard = 0; Valid(c) && !reached && guard <= int(m_chunks.size()); ++guard) {
        const int used = GetCurrBlockUsed(c);
        for (; i < used; ++i) {
            const tagWORDINFO& w = m_chunks[c][i];
            if (IsAttributeRecord(w)) attributes.push_back(w);
            if (!IsChunkEnd(w)) ++count;
            if (c == endChunk && i == endRecord) {
                reached = true;
                break;
            }
        }
        if (c == endChunk) reached = true;
        c = GetNextBlock(c);
        i = 1;
    }
    if (!reached) return 0;
    // The kept records go in first, so that a refused insertion changes nothing.
    int c = startChunk, r = startRecord;
    if (!attributes.empty() && !InsertNewWordInfo(c, r, attributes.data(), int(attributes.size()))) return 0;
    // The insertion left c and r at the first old record, and count covers the old attributes too,
    // so just the copies remain.
    RemoveWordInfo(c, r, count);
    endChunk = c;
    endRecord = r;
    return 1;
}

// Removes a selection and thins its attributes to the first and last record of each kind. Both
// ends are first widened over the attribute records next to them, up to the neighbouring
// characters. Start and end finally meet at the next character.
int CWordInfoCollect::RemoveSelWord(int& startChunk, int& startRecord, int& endChunk, int& endRecord) {
    EDITINFO scratch;
    ClearEditInfo(scratch);
    int c = endChunk, r = endRecord;
    if (GetNextRealWord(c, r, &scratch, 0)) {
        MovePrev(c, r);
    } else {
        c = endChunk;
        r = endRecord;
        if (!GetPrevRealWord(c, r, &scratch, 0)) return 1; // no characters at all
    }
    endChunk = c;
    endRecord = r;
    c = startChunk;
    r = startRecord;
    if (GetPrevRealWord(c, r, &scratch, 1)) {
        MoveNext(c, r);
    } else {
        // With no character before the selection, the start goes to the first character, so the
        // attributes that open the chain are kept.
        c = startChunk;
        r = startRecord;
        GetNextRealWord(c, r, &scratch, 0);
    }
    startChunk = c;
    startRecord = r;
    if (!After(startChunk, startRecord, endChunk, endRecord)) {
        const std::vector<tagWORDINFO> removed = Collect(startChunk, startRecord, endChunk, endRecord);
        std::vector<tagWORDINFO> first, last;
        FormatLists(removed, first, last);
        // The last records follow the first ones, so the values in force behind the selection stay
        // the same.
        first.insert(first.end(), last.begin(), last.end());
        // The count must be taken now, because the insertion below shifts the positions.
        const int n = GetBlockSize(startChunk, startRecord, endChunk, endRecord);
        int ic = startChunk, ir = startRecord;
        if (!first.empty() && !InsertNewWordInfo(ic, ir, first.data(), int(first.size()))) return 1;
        RemoveWordInfo(ic, ir, n);
    }
    c = startChunk;
    r = startRecord;
    GetNextRealWord(c, r, &scratch, 0);
    startChunk = endChunk = c;
    startRecord = endRecord = r;
    return 1;
}

// Sets one attribute over a range and restores the earlier value behind it. Both ends are widened
// over neighbouring attribute records, those of this kind inside are dropped, and the new record
// goes in at both ends. A range given backwards is handled in order and swapped back before the
// return.
int CWordInfoCollect::ReplaceWordAttriute(int& startChunk, int& startRecord, int& endChunk, int& endRecord,
                                          unsigned char kind, tagWORDINFO record, CWordChangeJournal* undo,
                                          int element, int firstChunk) {
    const bool swapped = After(startChunk, startRecord, endChunk, endRecord);
    if (swapped) {
        std::swap(startChunk, endChunk);
        std::swap(startRecord, endRecord);
    }
    EDITINFO e;
    ClearEditInfo(e);
    tagWORDINFO a, z;
    GetCurrentEditInfo(&e, startChunk, startRecord);
    SetOldWordFlag(&a, &e, kind);
    int nc = endChunk, nr = endRecord;
    EDITINFO scratch;
    ClearEditInfo(scratch);
    const bool next = GetNextRealWord(nc, nr, &scratch, 0);
    ClearEditInfo(e);
    // The value to restore is the one the next character has now, or the one at the end position
    // when no character follows.
    GetCurrentEditInfo(&e, next ? nc : endChunk, next ? nr : endRecord);
    SetOldWordFlag(&z, &e, kind);
    if (next) {
        MovePrev(nc, nr);
        endChunk = nc;
        endRecord = nr;
    }
    int pc = startChunk, pr = startRecord;
    if (GetPrevRealWord(pc, pr, &scratch, 1)) {
        MoveNext(pc, pr);
        startChunk = pc;
        startRecord = pr;
    }
    // The journal gets the 1-based counts of the first and last records removed and inserted.
    const int startOffset = GetRecordOffset(firstChunk, startChunk, startRecord);
    // For a height of 5 changed to 7 over "Ab", the records become 5, 7, A, b, 7, 5.
    std::vector<tagWORDINFO> inserted{a, record};
    int removed = 0;
    if (!After(startChunk, startRecord, endChunk, endRecord)) {
        for (const tagWORDINFO& w : Collect(startChunk, startRecord, endChunk, endRecord))
            if (w.code != kind) inserted.push_back(w);
        removed = GetBlockSize(startChunk, startRecord, endChunk, endRecord);
    }
    inserted.push_back(record);
    inserted.push_back(z);
    // This call must come before the text changes and the one with 7 after it. Both give the same
    // start: 3 records at 16 are reported as 16 to 18, and the 7 that replace them as 16 to 22.
    if (undo) undo->AddWordChangeUndo(8, element, this, firstChunk, startOffset, startOffset + removed - 1);
    // The new records go in before the old ones are removed: a refused insertion changes nothing.
    int c = startChunk, r = startRecord;
    int now = removed;
    if (InsertNewWordInfo(c, r, inserted.data(), int(inserted.size()))) {
        RemoveWordInfo(c, r, removed);
        endChunk = c;
        endRecord = r;
        now = int(inserted.size());
    }
    if (undo) undo->AddWordChangeUndo(7, element, this, firstChunk, startOffset, startOffset + now - 1);
    if (swapped) {
        std::swap(startChunk, endChunk);
        std::swap(startRecord, endRecord);
    }
    return 1;
}

// Works out a letter's joining status from its two neighbours, which join when the high byte of
// their code is 2, as InsertString stores single bytes in mode 2. The searches run on copies, so e
// keeps its position and values.
int CWordInfoCollect::GetWeiWordStatus(const EDITINFO* e) {
    const FONTSTRUCT& slot = e->fonts[1];
    const CString language(slot.langName, int(strnlen(slot.langName, sizeof slot.langName)));
    // The table is exchanged only when the language differs from the last one asked for.
    if (!language.IsEmpty() && language != m_weiWord.LanguageName()) m_weiWord.LoadLanguage(language);
    EDITINFO before = *e, after = *e;
    int c = e->chunk, r = e->record;
    const bool joinsBefore = GetPrevRealWord(c, r, &before, 1) && (before.code >> 8) == 2;
    c = e->chunk;
    r = e->record;
    if (!GetNextRealWord(c, r, &after, 1)) return 1;
    const bool joinsAfter = (after.code >> 8) == 2;
    if (!joinsBefore) return joinsAfter ? 1 : 0;
    // The cast drops the 0x200, so 0x241 is looked up as 0x41. A previous letter with its break
    // flag set does not join onwards, so this letter starts a new group.
    if (m_weiWord.IsThisInit(BYTE(before.code))) return 1;
    return joinsAfter ? 2 : 3;
}
