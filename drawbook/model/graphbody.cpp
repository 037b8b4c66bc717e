// The graph element body of the document and the older-format graph section.
#include <cmath>

#include "drawbook/model/bodyio.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "platform/base/file.h"
#include "ringcore/model/ringarray.h"

using namespace body;

namespace {

// The widest line a document may carry (a kilometre). The outline of a wider line is not
// rebuilt in bounded time, so a body holding one counts as damaged there.
constexpr double kMaxStoredLineWidth = 1e6;

} // namespace

DWORD CGraphSet::WriteEle(CArchive& ar, int id) {
    if (!IsGraphExist(id)) return 0;
    const tagGRAPH g = m_arrGraph.GetAt(id);
    if (g.nStatus == kGraphOutline) return 0; // outlines are rebuilt with their owners
    const tagELEATTRIBUTE attr = GetEleAttr(id);
    WriteInt(ar, g.nType);
    WriteInt(ar, g.nPage);
    WriteInt(ar, g.nStatus);
    WriteInt(ar, attr.colorIndex);
    WriteInt(ar, attr.reserved);
    WriteDouble(ar, attr.lineWidth);
    DWORD bytes = 28;
    CRingArray none;
    bytes += (g.pRings ? *g.pRings : none).WriteToFile(ar);
    ForEachText(id, [&](CBaseSet& set, int text) {
        WriteInt(ar, text);
        bytes += 4 + set.WriteEle(ar, text);
    });
    WriteInt(ar, -1);
    return bytes + 4;
}

DWORD CGraphSet::ReadEle(CArchive& ar, int& id) {
    id = -1;
    const ULONGLONG before = ar.GetRemaining();
    const int kind = ReadInt(ar);
    const int page = ReadPageNumber(ar);
    int status = ReadInt(ar);
    // Outlines are never stored; an element stored as one would write no body when saved again,
    // so it is read as a plain element.
    if (status == kGraphOutline) status = kGraphPlain;
    tagELEATTRIBUTE attr;
    attr.colorIndex = ReadInt(ar);
    attr.reserved = ReadInt(ar);
    attr.lineWidth = ReadDouble(ar);
    if (!std::isfinite(attr.lineWidth) || std::fabs(attr.lineWidth) > kMaxStoredLineWidth) throw CBodyEnd{};
    CRingArray rings;
    try {
        rings.ReadFromFile(ar);
    } catch (CArchiveException& e) {
        if (e.m_cause == CArchiveException::endOfFile) throw CBodyEnd{};
        throw;
    }
    CDRect rect = rings.GetOutRect();
    id = AddRingArray(page, rings, rect, &attr, status);
    m_arrGraph.ElementAt(id).nType = kind;
    for (;;) {
        const int text = ReadInt(ar);
        if (text == -1) break;
        if (m_pDrawBook)
            m_pDrawBook->ReadGraphText(ar, id);
        else
            throw CBodyEnd{};
    }
    return DWORD(before - ar.GetRemaining());
}

namespace {

// Lengths beyond this are no drawing's (about ten kilometres), as for the section's texts.
constexpr double kOldLimit = 1e7;

bool Usable(double v) {
    return std::isfinite(v) && std::fabs(v) <= kOldLimit;
}

// Every point of the rings is a usable length: anything else would make the outline of the
// graph's line width a computation without end.
bool UsableRings(const CRingArray& rings) {
    for (int r = 0; r < rings.GetRingNumbers(); ++r)
        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
            const tagFIGURE f = rings.GetFigure(r, k);
            for (const tagFIGPOINT& p : {f.P0, f.P1, f.P2, f.P3})
                if (!Usable(p.x) || !Usable(p.y)) return false;
        }
    return true;
}

} // namespace

int CGraphSet::ReadKZ5Graph(CFile& file) {
    m_IndexRelID.Reset(128);
    for (;;) {
        WORD head[6];
        if (file.Read(head, 2) != 2 || head[0] == 17) return 1;
        if (file.Read(head + 1, 10) != 10) break;
        double width;
        if (file.Read(&width, 8) != 8) break;
        CRingArray rings;
        if (!rings.LoadFromOld(file)) break;
        // A value no drawing holds is where the data ends.
        if (!Usable(width) || !UsableRings(rings)) break;
        tagELEATTRIBUTE attr{head[4], head[5], width};
        CDRect rect = rings.GetOutRect();
        const int id = AddRingArray(head[2], rings, rect, &attr, head[3]);
        if (id < 0) break;
        if (m_pDrawBook && m_pDrawBook->AddAnEle(m_pDrawBook->GetGraphSetIndex(), id, head[2]) < 0) {
            RemoveEle(id);
            break;
        }
        SetIndexRelID(head[1], id);
        SetGraphType(id, head[0]);
    }
    // A record cut short or refused is where the data ends: nothing behind it is read as the
    // next section.
    file.SeekToEnd();
    return 1;
}
