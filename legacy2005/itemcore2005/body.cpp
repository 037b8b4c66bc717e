// The 2005 document body: the version-207 writer and the reader of every older body. All fields
// are little-endian; a field that cannot be read whole, or a count that passes the bytes left,
// ends the body there and what was read before stays (CBodyEnd).
#include <cstring>

#include "drawbook/model/bodyio.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/imageset.h"
#include "drawbook/model/tableset.h"
#include "legacy2005/itemcore2005/drawbook.h"
#include "legacy2005/itemcore2005/fontmetric.h"
#include "legacy2005/itemcore2005/graphset.h"
#include "legacy2005/itemcore2005/textset.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/ringarray.h"

using namespace body;

namespace itemcore2005 {

namespace {

constexpr int kChunkHeader = 12;
constexpr int kVersionBlock = 256;
constexpr int kColorEntry = 36;
constexpr int kHatchBytes = 108;
constexpr int kKnifeBytes = 116;
constexpr int kBorderBytes = 84;
constexpr int kCenterBytes = 32;
constexpr int kEleBorderBytes = int(sizeof(tagELEBORDERPARA));
constexpr int kFigureBytes = 70;
constexpr int kOldStyleBytes = 196;
constexpr int kStyleBytes = 220;
// The fewest bytes one engraving record takes at any version (its fixed fields, empty lists).
constexpr int64_t kLeastGraveRecord = 12 + 4 + 4 + 4 + 4 + 8;

// A count that must not be negative and whose records must lie within the bytes left.
int ReadCount(CArchive& ar, int64_t recordBytes) {
    const int n = ReadInt(ar);
    if (n < 0) throw CBodyEnd{};
    CheckCount(ar, n, recordBytes);
    return n;
}

void Skip(CArchive& ar, uint64_t n) {
    if (n > ar.GetRemaining()) throw CBodyEnd{};
    BYTE buffer[4096];
    while (n > 0) {
        const UINT k = UINT(n < sizeof buffer ? n : sizeof buffer);
        ReadExact(ar, buffer, k);
        n -= k;
    }
}

// n records of size bytes after a checked count.
void SkipRecords(CArchive& ar, int64_t size) {
    const int n = ReadCount(ar, size);
    Skip(ar, uint64_t(n) * uint64_t(size));
}

void SkipRings(CArchive& ar) {
    CRingArray rings;
    try {
        rings.ReadFromFile(ar);
    } catch (CArchiveException&) {
        throw CBodyEnd{};
    }
}

// The end of a page's element list.
struct PageEnd {};

// The stored set type of an element's set.
int SetTypeOf(CBaseSet* set) {
    return set ? set->GetSetType() : kSetBase;
}

} // namespace

void CDrawBook::SerializeOld(CArchive& ar) {
    if (ar.IsStoring())
        WriteToFile(ar);
    else
        LoadFromOldFile(ar);
}

// --- writing ---

void CDrawBook::WriteToFile(CArchive& ar) {
    m_nVersion = kBodyVersion;
    WriteHeader(ar, kChunkVersion, kChunkHeader, kVersionBlock);
    BYTE block[kVersionBlock] = {};
    const int32_t version = kBodyVersion;
    std::memcpy(block, &version, 4);
    WriteBytes(ar, block, kVersionBlock);

    WriteHeader(ar, kChunkColor, kChunkHeader, 256);
    WriteBytes(ar, m_ColorManage.GetColorSetPtr(), sizeof(formatreader::tagCOLORSET));
    WriteBytes(ar, m_ColorManage.GetDesignPalette(), sizeof(formatreader::tagDesignPalette));

    WriteHeader(ar, kChunkFont, kChunkHeader, 256);
    const DWORD fontBytes = DWORD(GetFontMetric()->WriteToFile(ar));
    WriteHeader(ar, kChunkMorePage, m_bMorePage ? 1 : 0, int(fontBytes));

    const int last = m_PageIndex.GetMaxKeyID();
    for (int page = 0; page <= last; ++page) {
        WriteHeader(ar, kChunkPage, kChunkHeader, 256);
        WritePage(ar, page);
    }
    WriteHeader(ar, kChunkEnd, kChunkHeader, 0);
}

DWORD CDrawBook::WriteOneEle(CArchive& ar, int id, int group) {
    const ::tagCombineEle e = m_arrCombineEle.GetAt(id);
    CBaseSet* set = GetBaseSet(e.nSetIndex);
    WriteInt(ar, SetTypeOf(set));
    WriteInt(ar, e.nFlags);
    WriteInt(ar, e.nLayer);
    WriteInt(ar, e.nPage);
    WriteBytes(ar, &e.forbid, kEleBorderBytes);
    WriteInt(ar, group);
    DWORD bytes = 20 + kEleBorderBytes;
    if (set)
        bytes += set->WriteEle(ar, e.nIndexInSet);
    else {
        // A record without a set: an empty body, which reads back as no element.
        WriteInt(ar, -1);
        bytes += 4;
    }
    if (m_nVersion > 201) m_PathManager.WriteEle(ar, id);
    return bytes;
}

DWORD CDrawBook::WritePage(CArchive& ar, int page) {
    return WritePageWith(ar, page, [&](int id, int group) { return WriteOneEle(ar, id, group); });
}

// --- reading ---

void CDrawBook::LoadFromOldFile(CArchive& ar) {
    m_bBodyEnded = false;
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
                return;
            case kChunkVersion: {
                BYTE block[kVersionBlock];
                ReadExact(ar, block, kVersionBlock);
                std::memcpy(&m_nVersion, block, 4);
                break;
            }
            case kChunkPage:
                ReadPage(ar);
                if (m_bBodyEnded) return;
                break;
            case kChunkColor:
                if (m_nVersion >= 200)
                    ReadColorManage(ar);
                else
                    OldReadColorIndex(ar);
                break;
            case kChunkFont:
                GetFontMetric()->ReadFromFile(ar);
                break;
            case kChunkKnife:
                OldLoadKnifeFromFile(ar);
                break;
            case kChunkMorePage:
                m_bMorePage = value == 1 ? 1 : 0;
                break;
            case kChunkBorder:
                OldReadBorderPara(ar);
                break;
            case kChunkCenter:
                OldReadCenterRect(ar);
                break;
            case kChunkHatch:
                OldReadHatchStyleIndex(ar);
                break;
            default:
                break; // any other chunk is its header alone
            }
        }
    } catch (CBodyEnd&) {
        // The body ends at the first field that cannot be read whole; what was read stays.
    }
}

DWORD CDrawBook::ReadColorManage(CArchive& ar) {
    formatreader::tagCOLORSET colors;
    formatreader::tagDesignPalette palette;
    ReadExact(ar, &colors, sizeof colors);
    ReadExact(ar, &palette, sizeof palette);
    // A palette that claims more entries than it holds is not taken.
    if (palette.count >= 0 && palette.count <= 256) {
        *m_ColorManage.GetColorSetPtr() = colors;
        *m_ColorManage.GetDesignPalette() = palette;
    }
    return DWORD(sizeof colors + sizeof palette);
}

DWORD CDrawBook::OldReadColorIndex(CArchive& ar) {
    const int n = ReadCount(ar, kColorEntry);
    Skip(ar, uint64_t(n) * kColorEntry);
    return 4 + DWORD(n) * kColorEntry;
}

DWORD CDrawBook::OldReadHatchStyleIndex(CArchive& ar) {
    const int n = ReadCount(ar, kHatchBytes);
    Skip(ar, uint64_t(n) * kHatchBytes);
    return 4 + DWORD(n) * kHatchBytes;
}

DWORD CDrawBook::OldLoadKnifeFromFile(CArchive& ar) {
    const int n = ReadCount(ar, kKnifeBytes);
    Skip(ar, uint64_t(n) * kKnifeBytes);
    return 4 + DWORD(n) * kKnifeBytes;
}

DWORD CDrawBook::OldReadBorderPara(CArchive& ar) {
    Skip(ar, kBorderBytes);
    return kBorderBytes;
}

DWORD CDrawBook::OldReadCenterRect(CArchive& ar) {
    Skip(ar, kCenterBytes);
    return kCenterBytes;
}

void CDrawBook::OldReadGraveDataFromFile(CArchive& ar, int, int version) {
    const int v = version;
    const int count = ReadCount(ar, kLeastGraveRecord);
    for (int i = 0; i < count; ++i) {
        Skip(ar, 12); // id, knife, type word and spare word
        if (v >= 103) Skip(ar, 12);
        if (v >= 104) Skip(ar, 4);
        // The style block: 196 bytes from 111, the whole 220 from 115 on.
        if (v >= 115)
            Skip(ar, kStyleBytes);
        else if (v >= 111)
            Skip(ar, kOldStyleBytes);
        SkipRecords(ar, 24);               // 3-D points
        SkipRecords(ar, v >= 115 ? 4 : 2); // path lengths
        if (v >= 106) SkipRecords(ar, 2);  // pass words
        SkipRings(ar);
        SkipRecords(ar, 2); // ring property words
        if (v >= 113) {
            SkipRecords(ar, kFigureBytes); // lead-in figures
            SkipRecords(ar, kFigureBytes); // lead-out figures
        }
        Skip(ar, 8);               // depth
        if (v >= 114) Skip(ar, 4); // image flag
        if (v >= 115) Skip(ar, 8); // feed
    }
}

void CDrawBook::ReadOneEle2005(CArchive& ar, int page, int& prevGroup, int& head) {
    const int v = m_nVersion;
    const int type = ReadInt(ar);
    if (type == -1) throw PageEnd{};
    int flags = ReadInt(ar);
    if (v < 105)
        flags = 0;
    else if (v <= 106)
        flags &= ~2;
    const int layer = ReadInt(ar);
    ReadInt(ar); // the stored page; the record takes the page of its chunk
    tagELEBORDERPARA border{};
    if (v >= 200) {
        ReadExact(ar, &border, kEleBorderBytes);
        if (v == 200) border.bBorder = 0;
    } else if (v >= 109) {
        Skip(ar, kEleBorderBytes);
    }
    const int g = ReadInt(ar);

    int position = -1;
    CBaseSet* set = nullptr;
    switch (type) {
    case kSetGraph:
        // A graph body may hold the texts along it, which the text set reads.
        VecGetTextSet(this);
        set = VecGetGraphSet(this);
        position = VecGetGraphSetIndex(this);
        break;
    case kSetText:
        set = VecGetTextSet(this);
        position = VecGetTextSetIndex(this);
        break;
    case kSetImage:
        set = VecGetImageSet(this);
        position = VecGetImageSetIndex(this);
        break;
    case kSetTable:
        set = VecGetTableSet(this);
        position = VecGetTableSetIndex(this);
        break;
    default:
        break;
    }
    // A kind whose body cannot be read, or a set the drawing could not make: the body cannot be
    // followed past it.
    if (!set) throw CBodyEnd{};

    int index = -1;
    DWORD setBytes = 0;
    int id = -1;
    auto store = [&] {
        if (index < 0) return;
        id = NewRecord(position, index, page, true);
        if (id < 0) {
            set->RemoveEle(index); // no id is left for it
            throw CBodyEnd{};
        }
        ::tagCombineEle& e = m_arrCombineEle.ElementAt(id);
        e.nFlags = flags;
        e.nPage = page;
        e.nLayer = layer;
        std::memcpy(&e.forbid, &border, kEleBorderBytes);
        if (g >= 0) {
            if (g != prevGroup) {
                head = id;
                m_GroupIndex.AddAnKey(id, id);
            } else {
                m_GroupIndex.AddAnKey(head, id);
            }
            e.nGroupID = head;
        }
        prevGroup = g;
    };
    try {
        setBytes =
            type == kSetText ? static_cast<::CTextSet*>(set)->ReadEle(ar, index, 0) : set->ReadEle(ar, index);
    } catch (CBodyEnd&) {
        store(); // an element read whole before its nested texts stays
        throw;
    }
    store();
    if (v >= 101 && v <= 199) {
        // The older writer follows every body longer than its empty form with engraving data.
        if (id >= 0 || setBytes > 4) OldReadGraveDataFromFile(ar, id, v);
    } else if (v > 201) {
        if (id >= 0) {
            m_PathManager.ReadEle(ar, id, v);
        } else {
            CPathManager dropped;
            dropped.ReadEle(ar, 0, v);
        }
    }
}

DWORD CDrawBook::ReadPage(CArchive& ar) {
    const ULONGLONG before = ar.GetRemaining();
    int prevGroup = -1, head = -1;
    try {
        const int page = ReadPageNumber(ar);
        // The writer stores the pages in ascending order, and the texts' ids and transform
        // numbers it stores follow the order in which the elements were read: a page below one
        // already read would store differently once read back, so the body ends there.
        if (page < m_nBodyPage) throw CBodyEnd{};
        m_nBodyPage = page;
        for (;;)
            ReadOneEle2005(ar, page, prevGroup, head);
    } catch (PageEnd&) {
    } catch (CBodyEnd&) {
        // The data ended inside the page: the page keeps what was read, and the load stops.
        m_bBodyEnded = true;
    }
    return Consumed(ar, before);
}

} // namespace itemcore2005
