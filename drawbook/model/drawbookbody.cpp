// The document body: chunk headers, the table chunks, page chunks and element records.
#include <cstring>

#include "drawbook/model/bodyio.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/text/textset.h"
#include "platform/base/archive.h"

using namespace body;

namespace {

// This size is used twice: LoadFromFile reads headers of this many bytes, and WriteToFile also
// passes it as the value field of chunks that have nothing else to put there.
constexpr int kChunkHeader = 12;
// Only the first four bytes of the block carry the version; the writer leaves the rest zero and
// the reader ignores them.
constexpr int kVersionBlock = 256;
// One entry is the 32-byte name field followed by a 4-byte colour, so this must change together
// with kColorName.
constexpr int kColorEntry = 36;
constexpr int kColorName = 32;
// Hatch, border and forbid records go to the file as raw struct memory, so changing the layout of
// one of these structs changes the file format.
constexpr int kHatchBytes = sizeof(tagCHATCHSTYLE);
constexpr int kBorderBytes = sizeof(tagBORDERPARA);
constexpr int kForbidBytes = sizeof(tagFORBIDPARA);

} // namespace

void CDrawBook::Serialize(CArchive& ar) {
    if (ar.IsLoading())
        LoadFromFile(ar);
    else
        WriteToFile(ar);
}

// The order of chunks matters to the reader. The version comes first because the font and element
// readers depend on m_nVersion, and the colours come before the hatch styles because
// ReadColorIndex resets the hatch table.
void CDrawBook::WriteToFile(CArchive& ar) {
    WriteHeader(ar, kChunkVersion, kChunkHeader, kVersionBlock);
    BYTE block[kVersionBlock] = {};
    const int version = kBodyVersion;
    std::memcpy(block, &version, 4);
    WriteBytes(ar, block, kVersionBlock);
    WriteHeader(ar, kChunkColor, kChunkHeader, 256);
    WriteColorIndex(ar);
    WriteHeader(ar, kChunkHatch, kChunkHeader, 256);
    WriteHatchStyleIndex(ar);
    WriteHeader(ar, kChunkFont, kChunkHeader, 256);
    m_pFontChunk->WriteToFile(ar);
    WriteHeader(ar, kChunkKnife, kChunkHeader, 256);
    m_GraveManager.WriteKnifeToFile(ar);
    WriteHeader(ar, kChunkCenter, kChunkHeader, 256);
    WriteCenterRect(ar);
    WriteHeader(ar, kChunkBorder, kChunkHeader, 256);
    WriteBorderPara(ar);
    // This chunk has no body: the flag travels in the header's value field, and the loader goes
    // straight on to the next header.
    WriteHeader(ar, kChunkMorePage, m_bMorePage ? 1 : 0, kBorderBytes);
    const int last = m_PageIndex.GetMaxKeyID();
    // Pages must go out in ascending order, since ReadPage ends the body at a page number below
    // one already read.
    for (int page = 0; page <= last; ++page) {
        WriteHeader(ar, kChunkPage, kChunkHeader, 256);
        WritePage(ar, page);
    }
    WriteHeader(ar, kChunkEnd, kChunkHeader, 0);
}

// Chunks are handled in whatever order they arrive. m_bBodyReadWhole becomes true only at the end
// chunk, so a body that stops early keeps what was loaded but leaves the flag false.
void CDrawBook::LoadFromFile(CArchive& ar) {
    m_bBodyReadWhole = false;
    // Starting at -1 lets page 0 pass the ascending check in ReadPage, even when this object has
    // loaded a body before.
    m_nBodyPage = -1;
    try {
        for (;;) {
            BYTE head[kChunkHeader];
            if (ar.Read(head, kChunkHeader) != UINT(kChunkHeader)) return;
            int32_t type, value;
            std::memcpy(&type, head, 4);
            std::memcpy(&value, head + 4, 4);
            switch (type) {
            case kChunkEnd:
                m_bBodyReadWhole = true;
                return;
            case kChunkVersion: {
                BYTE block[kVersionBlock];
                ReadExact(ar, block, kVersionBlock);
                std::memcpy(&m_nVersion, block, 4);
                break;
            }
            case kChunkPage:
                ReadPage(ar);
                break;
            case kChunkColor:
                ReadColorIndex(ar);
                break;
            case kChunkFont:
                m_pFontChunk->ReadFromFile(ar, m_nVersion);
                break;
            case kChunkKnife:
                m_GraveManager.LoadKnifeFromFile(ar);
                break;
            case kChunkMorePage:
                // A value other than 1 counts as off, including the 12 that other chunks carry in
                // this field.
                m_bMorePage = value == 1 ? 1 : 0;
                break;
            case kChunkBorder:
                ReadBorderPara(ar);
                break;
            case kChunkCenter:
                ReadCenterRect(ar);
                break;
            case kChunkHatch:
                ReadHatchStyleIndex(ar);
                break;
            default:
                break; // an unknown chunk is its header alone
            }
        }
    } catch (CBodyEnd&) {
        // The body ends at the first field that cannot be read whole; what was read stays.
    }
}

// --- table chunks ---

DWORD CDrawBook::WriteColorIndex(CArchive& ar) {
    // The colour array decides the count. For three colours the return value is 4 + 3 * 36 = 112
    // bytes.
    const int n = int(m_arrColor.GetSize());
    WriteInt(ar, n);
    for (int k = 0; k < n; ++k) {
        char name[kColorName] = {};
        // The name table may be shorter than the colour table, and a colour without a name gets an
        // empty one. The conditional yields a temporary, which the const reference keeps alive
        // until the end of this pass.
        const CString& s = k < m_arrColorName.GetSize() ? m_arrColorName[k] : CString();
        // Copying at most 31 bytes into the zeroed buffer leaves the last byte zero, so a long
        // name is cut but still terminated.
        std::strncpy(name, s.GetString(), kColorName - 1);
        WriteBytes(ar, name, kColorName);
        ar << UINT(m_arrColor[k]);
    }
    return 4 + DWORD(n) * kColorEntry;
}

DWORD CDrawBook::ReadColorIndex(CArchive& ar) {
    const int n = ReadInt(ar);
    CheckCount(ar, n, kColorEntry);
    m_arrColor.RemoveAll();
    m_arrColorName.RemoveAll();
    for (int k = 0; k < n; ++k) {
        // The whole entry is read before either array grows, so a file that ends inside an entry
        // leaves names and colours equal in number.
        char field[kColorEntry];
        ReadExact(ar, field, kColorEntry);
        char name[kColorName + 1] = {};
        std::memcpy(name, field, kColorName - 1); // at most 31 characters
        COLORREF c;
        std::memcpy(&c, field + kColorName, 4);
        m_arrColorName.Add(CString(name));
        m_arrColor.Add(c);
    }
    // Each colour gets a blank hatch style, so the two tables match in length even when no hatch
    // chunk follows.
    m_arrHatch.RemoveAll();
    const tagCHATCHSTYLE none{};
    for (INT_PTR k = 0; k < m_arrColor.GetSize(); ++k)
        m_arrHatch.Add(none);
    // A negative count adds nothing to the size, leaving just the 4 bytes of the count itself.
    return 4 + DWORD(n > 0 ? n : 0) * kColorEntry;
}

DWORD CDrawBook::WriteHatchStyleIndex(CArchive& ar) {
    const int n = int(m_arrHatch.GetSize());
    WriteInt(ar, n);
    for (int k = 0; k < n; ++k)
        WriteBytes(ar, &m_arrHatch[k], kHatchBytes);
    return 4 + DWORD(n) * kHatchBytes;
}

DWORD CDrawBook::ReadHatchStyleIndex(CArchive& ar) {
    const int n = ReadInt(ar);
    // An empty table leaves m_arrHatch as it is, so the blank styles set up by ReadColorIndex stay
    // in place.
    if (n <= 0) return 4;
    CheckCount(ar, n, kHatchBytes);
    m_arrHatch.RemoveAll();
    // The second argument makes the array grow eight entries at a time.
    m_arrHatch.SetSize(0, 8);
    for (int k = 0; k < n; ++k) {
        tagCHATCHSTYLE style;
        ReadExact(ar, &style, kHatchBytes);
        m_arrHatch.Add(style);
    }
    return 4 + DWORD(n) * kHatchBytes;
}

DWORD CDrawBook::WriteCenterRect(CArchive& ar) {
    // The file order is left, right, top, bottom, and ReadCenterRect must read the four doubles in
    // the same order.
    ar << m_rcCenter.left << m_rcCenter.right << m_rcCenter.top << m_rcCenter.bottom;
    return 32;
}

DWORD CDrawBook::ReadCenterRect(CArchive& ar) {
    // Reading into a local keeps m_rcCenter unchanged if the file ends between two of the values.
    CDRect r;
    r.left = ReadDouble(ar);
    r.right = ReadDouble(ar);
    r.top = ReadDouble(ar);
    r.bottom = ReadDouble(ar);
    m_rcCenter = r;
    return 32;
}

DWORD CDrawBook::WriteBorderPara(CArchive& ar) {
    WriteBytes(ar, &m_BorderPara, kBorderBytes);
    return kBorderBytes;
}

DWORD CDrawBook::ReadBorderPara(CArchive& ar) {
    tagBORDERPARA para;
    ReadExact(ar, &para, kBorderBytes);
    // The material may not be smaller than the border: a width of 1200 with a material width of
    // 1000 raises the material width to 1200.
    if (para.dMaterialWidth < para.dWidth) para.dMaterialWidth = para.dWidth;
    if (para.dMaterialHeight < para.dHeight) para.dMaterialHeight = para.dHeight;
    m_BorderPara = para;
    return kBorderBytes;
}

// --- pages and elements ---

DWORD CDrawBook::WriteEle(CArchive& ar, int id, int groupOrdinal) {
    const tagCombineEle e = m_arrCombineEle.GetAt(id);
    CBaseSet* set = GetBaseSet(e.nSetIndex);
    WriteInt(ar, set ? set->GetSetType() : kSetBase);
    WriteInt(ar, e.nFlags);
    WriteInt(ar, e.nLayer);
    WriteInt(ar, e.nPage);
    WriteBytes(ar, &e.forbid, kForbidBytes);
    WriteInt(ar, groupOrdinal);
    // The fixed part is five ints, 20 bytes, plus the forbid record. The total of 64 therefore
    // holds only while kForbidBytes is 44.
    DWORD bytes = 64;
    const DWORD body = set ? set->WriteEle(ar, e.nIndexInSet) : 0;
    bytes += body;
    // Engraving data follows only a body longer than 4 bytes. ReadOneEle uses the same limit to
    // decide whether a failed element has such data to skip.
    if (body > 4) bytes += m_GraveManager.WriteGraveDataToFile(ar, id);
    return bytes;
}

DWORD CDrawBook::WritePage(CArchive& ar, int page) {
    return WritePageWith(ar, page, [&](int id, int groupOrdinal) { return WriteEle(ar, id, groupOrdinal); });
}

// Elements go out in page order, except that a whole group is written where its first member
// appears. With A and C in one group and B in none, the page order A, B, C is stored as A and C
// with ordinal 1, then B with -1.
DWORD CDrawBook::WritePageWith(CArchive& ar, int page, const std::function<DWORD(int, int)>& writeEle) {
    WriteInt(ar, page);
    DWORD bytes = 4;
    CDWordArray written; // groups already written in this chunk
    int ordinal = 0;
    for (int node = m_PageIndex.GetFirstKeyPos(page); node; node = m_PageIndex.GetNextKeyPos(node)) {
        const int id = m_PageIndex.GetNextKey(node);
        const int group = m_arrCombineEle.ElementAt(id).nGroupID;
        if (group < 0) {
            bytes += writeEle(id, -1);
            continue;
        }
        bool done = false;
        // A later member of a group already written is skipped here; otherwise the group would be
        // stored once for each member.
        for (INT_PTR k = 0; k < written.GetSize() && !done; ++k)
            done = int(written[k]) == group;
        if (done) continue;
        written.Add(DWORD(group));
        // Ordinals restart at 1 in each page chunk. Neighbouring groups thus carry different
        // numbers, which is how the reader tells where one ends and the next begins.
        ++ordinal;
        for (int m = m_GroupIndex.GetFirstKeyPos(group); m; m = m_GroupIndex.GetNextKeyPos(m))
            bytes += writeEle(m_GroupIndex.GetNextKey(m), ordinal);
    }
    // The -1 stands where the next element's set type would be, and ReadOneEle takes it as the end
    // of the list.
    WriteInt(ar, -1);
    return bytes + 4;
}

void CDrawBook::ReadGraphText(CArchive& ar, int graph) {
    int block = -1;
    GetTextSet()->ReadEle(ar, block, graph);
    // The block number stays -1 when no text was made, and then there is nothing to link to the
    // graph.
    if (block >= 0) GetGraphSet()->AddAnGraphWordRel(graph, block);
}

// Returns the new id, -1 when the record was consumed but made no element, or -2 at the end of the
// list. prevGroup and head carry the grouping from one call to the next and may be null when
// onPage is false.
int CDrawBook::ReadOneEle(CArchive& ar, int page, bool onPage, int* prevGroup, int* head, DWORD& bytes) {
    const int v = m_nVersion;
    const ULONGLONG before = ar.GetRemaining();
    const int type = ReadInt(ar);
    bytes = 4;
    if (type == -1) return -2; // end of the list
    int flags = ReadInt(ar);
    // Versions before 105 lose all their flags, 105 and 106 lose only the locked bit, and 107
    // onwards keep them as stored.
    if (v < 105)
        flags = 0;
    else if (v <= 106)
        flags &= ~kEleLocked;
    const int layer = ReadInt(ar);
    const int storedPage = ReadPageNumber(ar);
    tagFORBIDPARA forbid = NewForbidPara();
    // Older bodies have no forbid record, so the defaults from NewForbidPara stay and no bytes are
    // consumed.
    if (v >= 109) ReadExact(ar, &forbid, kForbidBytes);
    const int g = ReadInt(ar);

    int position = -1;
    CBaseSet* set = nullptr;
    // A type outside this range gets no set: only its fixed fields are consumed, the result is -1,
    // and the page goes on with the next record.
    if (type >= kSetGraph && type <= kSetTable) {
        set = GetSetOfType(type, position);
        if (!set) throw CBodyEnd{}; // a kind whose body this drawing cannot read yet
    }
    int index = -1;
    DWORD setBytes = 0;
    // Both the normal path and the catch block below need this step, hence the lambda. It makes no
    // record while index is still negative.
    auto finish = [&]() -> int {
        if (index < 0) return -1;
        const int id = NewRecord(position, index, page, onPage);
        if (id < 0) {
            set->RemoveEle(index); // ids are 16 bits (or no room is left): the element cannot be held
            throw CBodyEnd{};
        }
        tagCombineEle& e = m_arrCombineEle.ElementAt(id);
        e.nFlags = flags;
        e.nPage = storedPage;
        e.nLayer = layer;
        e.forbid = forbid;
        if (onPage) {
            if (g >= 0) {
                // The first element of a run becomes the head, and its id serves as the group key.
                // Ordinals 1, 1, -1, 2 read as ids 10, 11, 12, 13 give groups 10, 10, none and 13.
                if (g != *prevGroup) {
                    *head = id;
                    m_GroupIndex.AddAnKey(id, id);
                } else {
                    m_GroupIndex.AddAnKey(*head, id);
                }
                e.nGroupID = *head;
            }
            *prevGroup = g;
        } else if (g >= 0) {
            // An element read by itself has no earlier member to join, so it heads a group of its
            // own.
            e.nGroupID = id;
            m_GroupIndex.AddAnKey(id, id);
        }
        return id;
    };
    if (set) {
        try {
            // The text set reads its bodies with the graph they follow (none here).
            setBytes = type == kSetText ? static_cast<CTextSet*>(set)->ReadEle(ar, index, 0)
                                        : set->ReadEle(ar, index);
        } catch (CBodyEnd&) {
            finish(); // an element read whole before its texts stays
            throw;
        }
    }
    const int id = finish();
    bytes = Consumed(ar, before);
    if (id < 0) {
        // A set body that made no element (a picture that failed its check) is still followed
        // by its engraving data whenever it is longer than 4 bytes.
        if (v >= 101 && setBytes > 4) SkipGraveData(ar);
        bytes = Consumed(ar, before);
        return -1;
    }
    if (v >= 101) m_GraveManager.ReadGraveDataFromFile(ar, id, v);
    // If several elements carry the border flag, the last one read is kept.
    if (v >= 105 && (flags & kEleBorder)) m_nBorderID = id;
    bytes = Consumed(ar, before);
    return id;
}

DWORD CDrawBook::ReadPage(CArchive& ar) {
    const ULONGLONG before = ar.GetRemaining();
    const int page = ReadPageNumber(ar);
    // The writer stores the pages in ascending order, and the text indexes and transform numbers
    // it stores follow the order in which the elements were read: a page below one already read
    // would store differently once read back, so the body ends there. The same page again is
    // read on.
    if (page < m_nBodyPage) throw CBodyEnd{};
    m_nBodyPage = page;
    // Grouping starts afresh with each page chunk, so equal ordinals in two chunks never join.
    int prevGroup = -1, head = -1;
    for (;;) {
        if (ar.GetRemaining() < 4) {
            // A set type that cannot be read whole ends the page.
            BYTE rest[4];
            // Consuming the last few bytes makes the next header read in LoadFromFile come up
            // short, so loading ends with m_bBodyReadWhole still false.
            ar.Read(rest, 4);
            break;
        }
        DWORD bytes = 0;
        // Only the end marker stops the loop; a record that made no element returns -1 and reading
        // continues.
        if (ReadOneEle(ar, page, true, &prevGroup, &head, bytes) == -2) break;
    }
    return Consumed(ar, before);
}

// Reads one element outside a page chunk and returns the bytes consumed. A CBodyEnd thrown on the
// way is not caught here, so the caller must handle it.
DWORD CDrawBook::ReadEle(CArchive& ar, int& id) {
    id = -1;
    if (ar.GetRemaining() < 4) {
        BYTE rest[4];
        // An empty archive gives 0, while one to three leftover bytes are consumed and reported as
        // 4.
        return ar.Read(rest, 4) == 0 ? 0 : 4;
    }
    DWORD bytes = 0;
    const int made = ReadOneEle(ar, 0, false, nullptr, nullptr, bytes);
    id = made >= 0 ? made : -1;
    return bytes;
}
