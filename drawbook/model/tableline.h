// Table lines: CLineStyle, the style of a run of grid units, and CTableLine, every grid line of
// one orientation of a table. A line is a chain of parts (runs of units of one style) whose
// records live in one pool addressed by 16-bit indices; index 0 means "no part". Invisible parts
// (style type 0) are how merged cells are held.
#pragma once

#include <cstdint>
#include <vector>

#include "geombase/dpoint.h"
#include "geombase/drect.h"
#include "platform/base/collections.h"
#include "platform/base/wintypes.h"

class CArchive;
class CDC;
class CDrawBook;
class CDrawOutput;
class CMatric;

// Packed to 4 bytes so that it sits in the 24-byte part record at offset 4, as stored.
#pragma pack(push, 4)
class CLineStyle {
public:
    CLineStyle() = default;
    CLineStyle(int type, int colour, double width) : m_nType(type), m_nColor(colour), m_dWidth(width) {}
    // Equal types and colours, widths within 0.00001.
    bool operator==(const CLineStyle& other) const;
    bool operator!=(const CLineStyle& other) const { return !(*this == other); }

    int32_t m_nType = 0; // 0 invisible
    int32_t m_nColor = 0;
    double m_dWidth = 0.0;
};
#pragma pack(pop)
static_assert(sizeof(CLineStyle) == 16);

#pragma pack(push, 4)
struct tagLinePart {
    int32_t nLength; // units
    CLineStyle style;
    int32_t nNext; // pool index of the following part, 0 = last
};
#pragma pack(pop)
static_assert(sizeof(tagLinePart) == 24);
static_assert(offsetof(tagLinePart, style) == 4 && offsetof(tagLinePart, nNext) == 20);

class CTableLine {
public:
    // Capacity grows by this many records; at most kMaxCapacity records (16-bit indices).
    static constexpr int kPoolStep = 16;
    static constexpr int kMaxCapacity = 65520;

    CTableLine();
    CTableLine(int lineType, int lines, int units);
    virtual ~CTableLine();
    CTableLine(const CTableLine& other) { *this = other; }
    CTableLine& operator=(const CTableLine& other);

    void SetRelativeClass(CDrawBook* book) { m_pDrawBook = book; }
    void SetLineType(int type) { m_nLineType = type; }
    int GetLineType() const { return m_nLineType; }
    // On a member that holds no lines yet.
    int SetNewSize(int lineType, int lines, int units, double width);

    int GetLineNumbers() const { return int(m_arrLineHead.GetSize()); }
    int GetUnitsPerLine() const { return m_nUnits; }

    // Whole lines.
    int AddLinesAfter(int after, CLineStyle style, int count);
    int AddLinesAfter(int after, int styleType, int count);
    int CopyLinesAfter(int line, int count);
    int DeleteLinesAfter(int after, int count);

    // Units of every line (the units per line change by count).
    int CopyPartsAfter(int unit, int count);
    int DeletePartsAfter(int after, int count);
    int AddPartsAfter(int after, int styleType, int count);

    // Units of one line (the units per line stay).
    int AddPartsAfter(int line, int after, CLineStyle style, int count);
    int AddPartsAfter(int line, int after, int styleType, int count);
    int CopyPartsAfter(int line, int unit, int count);
    int DeletePartsAfter(int line, int after, int count);
    // A new record linked after part `after` (0: left unlinked); its index, 0 when the pool is
    // full (the refusal is remembered, see IsRefused).
    int InsertLinePartAfter(int length, CLineStyle style, int after);
    int InsertLinePartAfter(int length, int styleType, int after);
    int RemoveLinePart(int line, int part);
    int CompressLine(int line);
    int GetLinePartIndex(int line, int unit, int& offset) const;
    CLineStyle GetLinePartStyle(int line, int unit) const;
    int GetLinePartLength(int line, int unit) const;
    int GetLinePartLength(int part) const;
    int IsThisLineNull(int line) const;
    int GetMaxVisibleParts(int line, int unit, int& start, int& end) const;

    // Styles; mode 1 restyles visible parts only, 2 every unit, 3 invisible parts only.
    int ChangePartsStyle(int line, int from, int to, CLineStyle style, int mode);
    int ChangePartsStyle(int line, int from, int to, int styleType, int mode);
    int ChangeLinesStyle(int firstLine, int fromUnit, int lastLine, int toUnit, CLineStyle style, int mode);
    int ChangeLinesStyle(int firstLine, int fromUnit, int lastLine, int toUnit, int styleType, int mode);
    int ChangeLinesStyle(tagRECT lines, CLineStyle style, int mode);
    int ChangeLinesStyle(tagRECT lines, int styleType, int mode);
    int CopyPartsFrom(int dstLine, int srcLine, int from, int to);
    int ChangeLineColor(int colour);

    // Hairlines of the visible parts (the widths are drawn by the table).
    void DrawLines(CDC* dc, CDrawOutput* output, CDRect clip, CDPoint origin, CArray<double, double>& across,
                   CArray<double, double>& along, CMatric* matrix);

    // Storage; the reader throws CBodyEnd on data that does not hold together and leaves this
    // member unchanged then.
    DWORD LoadFromFile(CArchive& ar);
    DWORD WriteToFile(CArchive& ar);

    // Whether an allocation was refused since the last ClearRefused (the pool was full).
    bool IsRefused() const { return m_bRefused; }
    void ClearRefused() { m_bRefused = false; }
    // Pool state, for checks.
    int GetPoolCapacity() const { return m_nCapacity; }
    int GetNextFresh() const { return m_nNextFresh; }
    int GetFreeNumbers() const { return int(m_arrFree.GetSize()); }
    int GetFreeIndex(int k) const { return m_arrFree[k]; }
    int GetLineHead(int line) const { return m_arrLineHead[line]; }
    const tagLinePart& GetPart(int index) const { return m_pool[size_t(index)]; }

private:
    bool HasLine(int line) const { return line >= 0 && line < m_arrLineHead.GetSize(); }
    tagLinePart& Part(int index) { return m_pool[size_t(index)]; }
    // Releases a part whose predecessor in the line is prev (0: it is the head); the successor.
    int Unlink(int line, int prev, int part);
    void ReleaseChain(int head);
    int NewChainLike(int head);

    CWordArray m_arrLineHead;
    uint16_t m_nCapacity = kPoolStep;
    uint16_t m_nNextFresh = 1;
    uint16_t m_nUnits = 0;
    std::vector<tagLinePart> m_pool;
    CWordArray m_arrFree;
    int32_t m_nLineType = 2;
    CDrawBook* m_pDrawBook = nullptr;
    bool m_bRefused = false;
};
