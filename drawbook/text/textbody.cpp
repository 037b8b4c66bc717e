// The text element body: one block with its curve layout or rectangle, transform, page and the
// character records of its whole chain; and the character lists of older-format texts.
#include <algorithm>
#include <cstring>
#include <vector>

#include "drawbook/model/bodyio.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textset.h"
#include "platform/base/file.h"

using namespace body;

namespace {
// One stored record: two 16-bit codes and 16 value bytes, 2 + 2 + 16 = 20. The size checks and
// returned byte counts below depend on it.
constexpr int kRecordBytes = 20;
// More column records than any sign needs; a larger count is damage, not a layout.
constexpr int kMaxColumns = 4096;

// Expects at least kRecordBytes bytes at b. The two codes are put together low byte first; the
// value is copied untouched, whatever its meaning for the code.
tagWORDINFO RecordFrom(const BYTE* b) {
    tagWORDINFO w;
    w.code = WORD(b[0] | b[1] << 8);
    w.showCode = WORD(b[2] | b[3] << 8);
    std::memcpy(w.value, b + 4, 16);
    return w;
}

// The curve layout in file order.
void WriteCurve(CArchive& ar, const tagCURVELAYOUTPARA& c) {
    // ReadCurve takes the fields in this same order, so the two must change together. The whole
    // record is 4 shorts, 6 ints and 11 doubles: 8 + 24 + 88 = 120 bytes, the figure WriteEle
    // adds.
    const int16_t shorts[4] = {c.orientation, c.wordGrouping, c.reserved, c.startAnchor};
    for (int16_t v : shorts)
        ar << short(v);
    WriteInt(ar, c.kind);
    WriteDouble(ar, c.borderDistance);
    WriteDouble(ar, c.pitch);
    WriteInt(ar, c.spareInt);
    WriteDouble(ar, c.spareDouble[0]);
    WriteDouble(ar, c.spareDouble[1]);
    WriteInt(ar, c.centreFlag);
    WriteDouble(ar, c.centre.x);
    WriteDouble(ar, c.centre.y);
    WriteInt(ar, c.partial);
    WriteDouble(ar, c.start.x);
    WriteDouble(ar, c.start.y);
    WriteDouble(ar, c.end.x);
    WriteDouble(ar, c.end.y);
    WriteDouble(ar, c.angle);
    WriteInt(ar, c.reverse);
    WriteInt(ar, c.arcDirection);
}

// Reads only the fields the drawing's version stored: 16 bytes before 105, 36 from 105, 56 from
// 110 and the full 120 from 112. Fields not stored stay zero, except kind.
tagCURVELAYOUTPARA ReadCurve(CArchive& ar, int version) {
    tagCURVELAYOUTPARA c;
    std::memset(&c, 0, sizeof c);
    // Versions before 105 store no kind; with 1, ReadEle takes the text's rectangle from its graph
    // element.
    c.kind = 1;
    c.orientation = int16_t(ReadWord(ar));
    c.wordGrouping = int16_t(ReadWord(ar));
    c.reserved = int16_t(ReadWord(ar));
    c.startAnchor = int16_t(ReadWord(ar));
    if (version >= 105) {
        c.kind = ReadInt(ar);
        c.borderDistance = ReadDouble(ar);
        c.pitch = ReadDouble(ar);
    }
    if (version >= 110) {
        c.spareInt = ReadInt(ar);
        c.spareDouble[0] = ReadDouble(ar);
        c.spareDouble[1] = ReadDouble(ar);
    }
    if (version >= 112) {
        c.centreFlag = ReadInt(ar);
        c.centre.x = ReadDouble(ar);
        c.centre.y = ReadDouble(ar);
        c.partial = ReadInt(ar);
        c.start.x = ReadDouble(ar);
        c.start.y = ReadDouble(ar);
        c.end.x = ReadDouble(ar);
        c.end.y = ReadDouble(ar);
        c.angle = ReadDouble(ar);
    }
    // Present in every version, and always last, after whichever groups the version added.
    c.reverse = ReadInt(ar);
    c.arcDirection = ReadInt(ar);
    return c;
}
} // namespace

// Walks the chain twice, because the count stands ahead of the records. Both walks need the same
// conditions, or the count would not match what follows it. The guard ends the walk should the
// links form a loop.
DWORD CWordInfoCollect::WriteToFile(CArchive& ar, int firstChunk) const {
    int n = 0;
    for (int c = firstChunk, guard = 0; Valid(c) && guard <= int(m_chunks.size());
         ++guard, c = GetNextBlock(c))
        n += GetCurrBlockUsed(c) - 2;
    WriteInt(ar, n);
    for (int c = firstChunk, guard = 0; Valid(c) && guard <= int(m_chunks.size());
         ++guard, c = GetNextBlock(c)) {
        const int used = GetCurrBlockUsed(c);
        // The first and last used records of a chunk belong to the chain and are not stored: with
        // 5 used, records 1 to 3 go out, matching the 5 - 2 counted above.
        for (int i = 1; i < used - 1; ++i) {
            const tagWORDINFO& w = m_chunks[c][i];
            ar << WORD(w.code) << WORD(w.showCode);
            WriteBytes(ar, w.value, 16);
        }
    }
    return DWORD(4 + kRecordBytes * n);
}

// Shared by both readers, which keep one chunk and record position across all their pieces.
// Returns 0 only when the insertion fails.
int CWordInfoCollect::InsertReadRecords(int& chunk, int& record, std::vector<tagWORDINFO>& records, bool) {
    CFontMetricCollect& fonts = FontTable();
    std::vector<tagWORDINFO> kept;
    kept.reserve(records.size());
    for (tagWORDINFO& w : records) {
        // End, head and link records are the chain's own; stored ones would break it.
        if (w.code <= WORD_LINK) continue;
        // Has to come before the push_back, which copies the record as it is at that moment.
        if (w.code == WA_FONT) fonts.MapFontRecord(w);
        kept.push_back(w);
    }
    // A piece holding nothing but dropped records is still a success, so the reader goes on to the
    // next piece.
    if (kept.empty()) return 1;
    return InsertNewWordInfo(chunk, record, kept.data(), int(kept.size())) ? 1 : 0;
}

// Reports failure by throwing CBodyEnd; firstChunk is set only once all records are in. A count of
// 0 gives a new chain without stored records.
DWORD CWordInfoCollect::ReadFromFile(CArchive& ar, int& firstChunk) {
    const int n = ReadInt(ar);
    if (n < 0) throw CBodyEnd{};
    CheckCount(ar, n, kRecordBytes);
    const int chain = AddNewTextBlock();
    if (chain < 0) throw CBodyEnd{};
    int c = chain, r = 1;
    // Records are read in pieces smaller than a chunk. With a capacity of 100 a piece is 88, so
    // 200 records come as 88, 88 and 24. The lower limit of 1 keeps the loop advancing for small
    // capacities.
    const int piece = std::max(1, m_capacity - 12);
    std::vector<tagWORDINFO> buffer;
    std::vector<BYTE> bytes;
    try {
        for (int done = 0; done < n;) {
            const int k = std::min(piece, n - done);
            bytes.resize(size_t(k) * kRecordBytes);
            ReadExact(ar, bytes.data(), UINT(bytes.size()));
            buffer.clear();
            for (int i = 0; i < k; ++i)
                buffer.push_back(RecordFrom(bytes.data() + size_t(i) * kRecordBytes));
            if (!InsertReadRecords(c, r, buffer, false)) throw CBodyEnd{};
            done += k;
        }
    } catch (CBodyEnd&) {
        // The half-filled chain is known only here, so it must be released before the exception
        // goes on to the caller.
        RemoveTextBlock(chain);
        throw;
    }
    firstChunk = chain;
    return DWORD(4 + kRecordBytes * n);
}

// The older lists have a signed 16-bit count, so at most 32767 records. Unlike ReadFromFile,
// failure shows as chunk staying -1.
void CWordInfoCollect::LoadFrom(CFile& file, int& chunk) {
    chunk = -1;
    BYTE head[2];
    if (file.Read(head, 2) != 2) return;
    const int n = int16_t(head[0] | head[1] << 8);
    if (n <= 0) return;
    const ULONGLONG left = file.GetLength() - file.GetPosition();
    // Checked before a chain is made: 3 records need 60 bytes left in the file, and with 59
    // nothing is read.
    if (ULONGLONG(n) * kRecordBytes > left) return;
    const int chain = AddNewTextBlock();
    if (chain < 0) return;
    int c = chain, r = 1;
    const int piece = std::max(1, m_capacity - 12);
    std::vector<BYTE> bytes;
    std::vector<tagWORDINFO> buffer;
    for (int done = 0; done < n;) {
        const int k = std::min(piece, n - done);
        bytes.resize(size_t(k) * kRecordBytes);
        if (file.Read(bytes.data(), UINT(bytes.size())) != bytes.size()) {
            RemoveTextBlock(chain);
            return;
        }
        buffer.clear();
        for (int i = 0; i < k; ++i)
            buffer.push_back(RecordFrom(bytes.data() + size_t(i) * kRecordBytes));
        if (!InsertReadRecords(c, r, buffer, true)) {
            RemoveTextBlock(chain);
            return;
        }
        done += k;
    }
    chunk = chain;
}

// Returns the number of bytes written. A lone -1 in place of the direction means no text here, and
// ReadEle stops at it.
DWORD CTextSet::WriteEle(CArchive& ar, int block) {
    if (!IsBlock(block)) {
        WriteInt(ar, -1);
        return 4;
    }
    const tagTEXTBLOCK b = m_arrTextBlock.GetAt(block);
    const bool curve = b.direction & kTextAlongCurve;
    // A continuing block writes no body, since the chain's first block writes the records of all
    // its chunks. The test skips curve texts, whose prev holds their graph element, not a previous
    // block.
    if (!curve && b.prev >= 0) {
        WriteInt(ar, -1);
        return 4;
    }
    DWORD bytes = 8;
    WriteInt(ar, b.direction);
    WriteInt(ar, b.forbidStyle);
    if (curve) {
        // Without a valid curve entry a zeroed layout is written, so the body keeps its length.
        tagCURVELAYOUTPARA c{};
        if (b.next >= 0 && b.next < m_arrCurveAttr.GetSizes()) c = m_arrCurveAttr.GetAt(b.next);
        WriteCurve(ar, c);
        bytes += 120;
    } else {
        const CDRect r = m_arrRect.GetAt(b.matrix >= 0 ? b.wholeRect : b.rect);
        WriteDouble(ar, r.left);
        WriteDouble(ar, r.top);
        WriteDouble(ar, r.right);
        WriteDouble(ar, r.bottom);
        WriteInt(ar, b.columns);
        WriteDouble(ar, b.columnGap);
        bytes += 44;
    }
    WriteInt(ar, b.blockAlign);
    // ReadEle uses only the sign of this index: 0 or more says that nine doubles of matrix follow.
    WriteInt(ar, b.matrix);
    bytes += 8;
    if (b.matrix >= 0) {
        const CMatric m = m_arrMatric.GetAt(b.matrix);
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                WriteDouble(ar, m.GetData(row, col));
        bytes += 72;
    }
    WriteInt(ar, b.page);
    bytes += 4;
    // For example, a rectangle text without matrix and with 3 records takes 8 + 44 + 8 + 4 + 64 =
    // 128 bytes.
    return bytes + m_WordInfo.WriteToFile(ar, b.firstChunk);
}

// Reads the whole body into locals first, then enters the block and applies its transform. block
// stays -1 until the end, also when a short body throws CBodyEnd; graph is used only by curve
// texts.
DWORD CTextSet::ReadEle(CArchive& ar, int& block, int graph) {
    block = -1;
    const ULONGLONG before = ar.GetRemaining();
    const int version = m_pDrawBook ? m_pDrawBook->GetVersion() : 115;
    const int flags = ReadInt(ar);
    if (flags == -1) return 4;
    tagTEXTBLOCK b;
    std::memset(&b, 0, sizeof b);
    b.direction = flags;
    b.matrix = -1;
    if (version >= 107) b.forbidStyle = ReadInt(ar);
    const bool curve = flags & kTextAlongCurve;
    tagCURVELAYOUTPARA para{};
    CDRect rect;
    if (curve) {
        para = ReadCurve(ar, version);
        b.prev = graph;
        b.columns = 1;
        if (para.kind == 1) {
            CGraphSet* graphs = m_pDrawBook ? m_pDrawBook->GetGraphSet() : nullptr;
            rect = graphs ? graphs->GetEleRectOut(graph) : CDRect(0, 0, 0, 0);
            rect.InflateRect(40, 40);
        } else {
            const tagBORDERPARA border = m_pDrawBook ? m_pDrawBook->GetBorderPara() : tagBORDERPARA{};
            rect = CDRect(0, 0, border.dWidth, border.dHeight);
        }
    } else {
        rect.left = ReadDouble(ar);
        rect.top = ReadDouble(ar);
        rect.right = ReadDouble(ar);
        rect.bottom = ReadDouble(ar);
        b.columns = ReadInt(ar);
        if (b.columns > kMaxColumns) throw CBodyEnd{};
        b.columnGap = ReadDouble(ar);
        // The file holds no chain links: the whole chain was written as one body, so it comes back
        // as one unlinked block.
        b.prev = b.next = -1;
    }
    if (version >= 108) b.blockAlign = ReadInt(ar);
    const int transform = ReadInt(ar);
    CMatric m;
    if (transform >= 0) {
        for (int row = 0; row < 3; ++row)
            for (int col = 0; col < 3; ++col)
                m.SetData(row, col, ReadDouble(ar));
    }
    b.page = ReadPageNumber(ar);
    int first = -1;
    // If this throws, it has removed its own chain, and no curve, rectangle or block entry has
    // been added yet.
    m_WordInfo.ReadFromFile(ar, first);
    // Everything is read: the block enters the set.
    b.firstChunk = first;
    b.firstRecord = 1;
    // The stored points are already transformed; they are kept as read, since the inverse and
    // then the forward transform below need not give them back bit for bit.
    const tagCURVELAYOUTPARA stored = para;
    if (curve) {
        if (transform >= 0) {
            CMatric inverse = m;
            // The points go back to their untransformed place, since Trans2DimSelected applies the
            // matrix below: with a shift of 5, a stored x of 15 enters as 10. A matrix without
            // inverse leaves them as read.
            if (inverse.Reverse()) {
                para.centre = Transformed(para.centre, inverse);
                para.start = Transformed(para.start, inverse);
                para.end = Transformed(para.end, inverse);
            }
        }
        b.next = AddNewCurveAttr(para);
    }
    b.rect = b.wholeRect = AddNewRect(rect);
    b.dirty = 1;
    // Taken before the Add, so that the record already carries its own position when it is stored.
    b.id = m_arrTextBlock.GetNewPos();
    m_arrTextBlock.Add(b);
    if (curve)
        m_SonBlock.AddAnKey(b.id, b.id);
    else
        SetSonBlock(b);
    m_PageIndex.AddAnKey(b.page, b.id);
    // Works on the block by its id, so it has to wait until the block is in the set.
    if (transform >= 0) {
        Trans2DimSelected(b.id, &m);
        if (curve) {
            // Member by member: the packed record's points are never bound to a reference.
            tagCURVELAYOUTPARA& c = m_arrCurveAttr.ElementAt(b.next);
            c.centre.x = stored.centre.x;
            c.centre.y = stored.centre.y;
            c.start.x = stored.start.x;
            c.start.y = stored.start.y;
            c.end.x = stored.end.x;
            c.end.y = stored.end.y;
        }
    }
    // Comes after the exact curve points are back, so the layout is computed from them.
    RecalcBlock(b.id);
    block = b.id;
    // Measured from the archive instead of summed, because the length depends on the version.
    return DWORD(before - ar.GetRemaining());
}
