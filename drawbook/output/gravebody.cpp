// The engraving manager's pieces of the document body: the knife chunk and the engraving data
// written after each element, read in the layout of every body version from 101 on.
#include <cstring>

#include "drawbook/model/bodyio.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/output/gravemanager.h"
#include "platform/base/archive.h"

using namespace body;

namespace {

// Stores the knife table and each element's engraving records in the document body, and reads them
// back. The writer knows one layout, while ReadRecord picks fields by the body version, so both
// must keep the same field order for version 115 and later. Knives, figures and styles pass as raw
// struct bytes, so changing one of those structs changes the stored format. Knives must be loaded
// before the records, because IsRecordSound checks each knife index against the table and a record
// that fails is dropped.
constexpr UINT kKnifeBytes = sizeof(tagGRAVEKNIFEPARA);
constexpr UINT kFigureBytes = sizeof(tagFIGURE);
// The fewest bytes one stored record takes (fields of every version, empty lists).
constexpr int64_t kLeastRecordBytes = 4 + 4 + 2 + 2 + 4 + 4 + 4 + 4 + 8;

// Only the end-of-file cause becomes CBodyEnd; an archive exception with another cause goes on to
// the caller unchanged.
void ReadRings(CArchive& ar, CRingArray& rings) {
    try {
        rings.ReadFromFile(ar);
    } catch (CArchiveException& e) {
        if (e.m_cause == CArchiveException::endOfFile) throw CBodyEnd{};
        throw;
    }
}

void ReadFigures(CArchive& ar, CFigureArray& figures) {
    const int n = ReadInt(ar);
    // The count comes from the file, so it is checked against the size of one figure before the
    // loop relies on it.
    CheckCount(ar, n, kFigureBytes);
    for (int k = 0; k < n; ++k) {
        tagFIGURE fig;
        ReadExact(ar, &fig, kFigureBytes);
        figures.Add(fig);
    }
}

DWORD WriteFigures(CArchive& ar, const CFigureArray& figures) {
    const int n = figures.GetSizes();
    WriteInt(ar, n);
    for (int k = 0; k < n; ++k) {
        const tagFIGURE fig = figures.GetAt(k);
        WriteBytes(ar, &fig, kFigureBytes);
    }
    return 4 + DWORD(n) * kFigureBytes;
}

// One record in the layout of version v; the pass words of versions before 106 are made here.
// Returns the stored image flag (0 before version 114).
int ReadRecord(CArchive& ar, tagGRAVEDATA& d, int v) {
    ReadInt(ar); // the stored id; the record gets a new one
    d.nKnifeIndex = ReadInt(ar);
    d.nGraveType = SHORT(ReadWord(ar));
    ReadWord(ar);
    // A field that the version lacks keeps the value the new record was constructed with, for
    // example output kind 0 before version 104.
    if (v >= 103) {
        d.bLayered = ReadInt(ar);
        d.dLayerDepth = ReadDouble(ar);
    }
    if (v >= 104) d.nOutputKind = ReadInt(ar);
    // Versions 111 to 114 hold just the first 196 bytes of the style; the rest of it, or the whole
    // style before 111, stays as constructed.
    if (v >= 115)
        ReadExact(ar, &d.style, sizeof d.style);
    else if (v >= 111)
        ReadExact(ar, &d.style, 196);
    const int n = ReadInt(ar);
    // A point takes 24 bytes: three doubles of 8.
    CheckCount(ar, n, 24);
    for (int k = 0; k < n; ++k) {
        C3DDPoint p;
        p.x = ReadDouble(ar);
        p.y = ReadDouble(ar);
        p.z = ReadDouble(ar);
        d.arrPoint.Add(p);
    }
    const int m = ReadInt(ar);
    // Path lengths are 2-byte words before version 115 and 4-byte integers from then on, and the
    // count check follows that width.
    CheckCount(ar, m, v >= 115 ? 4 : 2);
    for (int k = 0; k < m; ++k) {
        d.arrPointCount.Add(v >= 115 ? DWORD(ReadInt(ar)) : DWORD(ReadWord(ar)));
        if (v < 106) d.arrPassKey.Add(1);
    }
    if (v >= 106) {
        const int passes = ReadInt(ar);
        CheckCount(ar, passes, 2);
        for (int k = 0; k < passes; ++k)
            d.arrPassKey.Add(ReadWord(ar));
    }
    ReadRings(ar, d.ringPath);
    const int r = ReadInt(ar);
    CheckCount(ar, r, 2);
    for (int k = 0; k < r; ++k) {
        d.arrRingProp.Add(ReadWord(ar));
        // With the keys added per point path above, an old record of three rings with properties
        // and no point paths ends with the keys 1, 1, 1.
        if (v < 106) d.arrPassKey.Add(1);
    }
    if (v >= 113) {
        ReadFigures(ar, d.arrLeadIn);
        ReadFigures(ar, d.arrLeadOut);
    }
    d.dDepth = ReadDouble(ar);
    const int image = v >= 114 ? ReadInt(ar) : 0;
    if (v >= 115) d.dFeedSpeed = ReadDouble(ar);
    return image;
}

} // namespace

DWORD CGraveManager::WriteKnifeToFile(CArchive& ar) const {
    const int n = int(m_arrKnife.GetSize());
    WriteInt(ar, n);
    for (int k = 0; k < n; ++k)
        WriteBytes(ar, &m_arrKnife[k], kKnifeBytes);
    return 4 + DWORD(n) * kKnifeBytes;
}

// Knives are appended, so the stored knife indexes fit only when the table was empty before the
// call.
void CGraveManager::LoadKnifeFromFile(CArchive& ar) {
    const int n = ReadInt(ar);
    CheckCount(ar, n, kKnifeBytes);
    for (int k = 0; k < n; ++k) {
        tagGRAVEKNIFEPARA knife;
        ReadExact(ar, &knife, kKnifeBytes);
        m_arrKnife.Add(knife);
    }
}

// Writes the fields in the order in which ReadRecord takes them for version 115 and later; the
// returned size is summed by hand, so a new field must be added to the sum as well.
DWORD CGraveManager::WriteGraveDataToFile(CArchive& ar, int eleID) const {
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    GetGraveData(eleID, records);
    WriteInt(ar, int(records.GetSize()));
    DWORD bytes = 4;
    for (INT_PTR i = 0; i < records.GetSize(); ++i) {
        const tagGRAVEDATA& d = *records[i];
        WriteInt(ar, d.nGraveID);
        WriteInt(ar, d.nKnifeIndex);
        ar << short(d.nGraveType) << short(0);
        WriteInt(ar, d.bLayered);
        WriteDouble(ar, d.dLayerDepth);
        WriteInt(ar, d.nOutputKind);
        WriteBytes(ar, &d.style, sizeof d.style);
        bytes += 4 + 4 + 2 + 2 + 4 + 8 + 4 + sizeof d.style;
        const int n = int(d.arrPoint.GetSize());
        WriteInt(ar, n);
        for (int k = 0; k < n; ++k)
            ar << d.arrPoint[k].x << d.arrPoint[k].y << d.arrPoint[k].z;
        const int m = int(d.arrPointCount.GetSize());
        WriteInt(ar, m);
        for (int k = 0; k < m; ++k)
            ar << UINT(d.arrPointCount[k]);
        const int passes = int(d.arrPassKey.GetSize());
        WriteInt(ar, passes);
        for (int k = 0; k < passes; ++k)
            ar << d.arrPassKey[k];
        // Ten points in two paths with two pass keys add 4 + 240 + 4 + 8 + 4 + 4 = 264 bytes.
        bytes += 4 + 24 * DWORD(n) + 4 + 4 * DWORD(m) + 4 + 2 * DWORD(passes);
        bytes += d.ringPath.WriteToFile(ar);
        const int r = int(d.arrRingProp.GetSize());
        WriteInt(ar, r);
        for (int k = 0; k < r; ++k)
            ar << d.arrRingProp[k];
        bytes += 4 + 2 * DWORD(r);
        bytes += WriteFigures(ar, d.arrLeadIn);
        bytes += WriteFigures(ar, d.arrLeadOut);
        WriteDouble(ar, d.dDepth);
        // Only the presence of a picture is stored, not its bits.
        WriteInt(ar, d.hBWImage ? 1 : 0);
        WriteDouble(ar, d.dFeedSpeed);
        bytes += 8 + 4 + 8;
    }
    return bytes;
}

// Checks that the parallel lists of a record agree, since the output code walks them by shared
// indexes.
bool CGraveManager::IsRecordSound(const tagGRAVEDATA& d) const {
    int64_t points = 0;
    for (INT_PTR k = 0; k < d.arrPointCount.GetSize(); ++k)
        points += d.arrPointCount[k];
    // Paths lie back to back in arrPoint, so path lengths 3 and 4 need exactly 7 points.
    if (points != d.arrPoint.GetSize()) return false;
    const INT_PTR rings = d.ringPath.GetRingNumbers();
    auto perRing = [rings](INT_PTR n) { return n == 0 || n == rings; };
    if (!perRing(d.arrLeadIn.GetSizes()) || !perRing(d.arrLeadOut.GetSizes()) ||
        !perRing(d.arrRingProp.GetSize()))
        return false;
    // Rings count as the paths only when there are no point paths.
    const INT_PTR paths = d.arrPointCount.GetSize() > 0 ? d.arrPointCount.GetSize() : rings;
    // A record of no path (an image record) keeps the one pass key it was made with.
    const bool imageKey = paths == 0 && d.arrPassKey.GetSize() == 1;
    if (d.arrPassKey.GetSize() != paths && !imageKey) return false;
    return d.nKnifeIndex >= 0 && d.nKnifeIndex < m_arrKnife.GetSize();
}

void CGraveManager::ReadGraveDataFromFile(CArchive& ar, int eleID, int version) {
    const int count = ReadInt(ar);
    CheckCount(ar, count, kLeastRecordBytes);
    // A record belongs to this function until AddAnGraveData accepts it; up to then each way out
    // has to delete it.
    for (int i = 0; i < count; ++i) {
        auto* data = new tagGRAVEDATA;
        data->arrPoint.SetSize(0, 256);
        data->arrSurfacePoint.SetSize(0, 256);
        data->arrSurface.SetSize(0, 64);
        int image = 0;
        try {
            image = ReadRecord(ar, *data, version);
        } catch (...) {
            delete data;
            throw;
        }
        if (!IsRecordSound(*data)) {
            delete data;
            // The record has been read to its end by now, so the next one starts at the right
            // place.
            continue;
        }
        // The picture of an image record is made again from the image element.
        if (image == 1 && m_pDrawBook) data->hBWImage = m_pDrawBook->MakeGraveImage(eleID, data->style);
        // A negative result means the manager did not take the record; deleting it also frees its
        // picture.
        if (AddAnGraveData(eleID, data) < 0) delete data;
    }
}
