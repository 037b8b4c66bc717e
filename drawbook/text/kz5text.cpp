// The text section of the older document format: the font list, then block records up to the
// end mark 0xFFFF. Every value is checked before it is used: a record that is cut short, names
// a graph that does not exist, holds a value no layout can use or a character count beyond the
// bytes left ends the section there. Blocks read whole before it stay; the bad record adds
// nothing.
#include <cmath>
#include <cstring>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textset.h"
#include "platform/base/file.h"

namespace {

class Reader {
public:
    explicit Reader(CFile& file) : m_file(file) {}
    template <class T> bool Get(T& out) {
        BYTE b[sizeof(T)];
        if (m_file.Read(b, UINT(sizeof b)) != sizeof b) return false;
        std::memcpy(&out, b, sizeof b); // little-endian, as the machine
        return true;
    }
    bool Coordinate(double& out) { return Get(out) && std::isfinite(out) && std::fabs(out) <= kLimit; }
    ULONGLONG Left() const { return m_file.GetLength() - m_file.GetPosition(); }
    CFile& File() { return m_file; }

    // Lengths beyond this are no drawing's (about ten kilometres).
    static constexpr double kLimit = 1e7;

private:
    CFile& m_file;
};

// Columns beyond this leave no room for a character in any block.
constexpr int kMaxColumns = 1000;

} // namespace

int CTextSet::ReadKZ5Txt(CFile& file) {
    // A font table cut short ends the section before any block.
    if (!m_WordInfo.FontTable().LoadFrom(file)) return 1;
    Reader in(file);
    CGraphSet* graphs = GraphSet();
    for (;;) {
        uint16_t flags;
        if (!in.Get(flags) || flags == 0xFFFF) break;
        tagTEXTBLOCK b;
        std::memset(&b, 0, sizeof b);
        b.prev = b.next = -1;
        b.direction = flags;
        b.columns = 1;
        b.matrix = -1;
        b.dirty = 1;
        b.firstRecord = 1;
        CDRect rect;
        tagCURVELAYOUTPARA curve{};
        const bool alongCurve = flags & kTextAlongCurve;
        int graph = -1;
        if (alongCurve) {
            int16_t v[4], number;
            uint8_t reverse, arc;
            if (!in.Get(v) || !in.Get(reverse) || !in.Get(arc) || !in.Get(number)) break;
            graph = graphs ? graphs->FindIndexRelID(number) : -1;
            if (!graphs || !graphs->IsGraphExist(graph)) break;
            curve.kind = 1;
            curve.orientation = v[0];
            curve.wordGrouping = v[1];
            curve.reserved = v[2];
            curve.startAnchor = v[3];
            curve.reverse = reverse ? 1 : 0;
            curve.arcDirection = arc ? 1 : 0;
            rect = graphs->GetEleRectOut(graph);
            rect.InflateRect(40.0, 40.0);
        } else {
            double l, t, r, bt, gap;
            uint16_t columns;
            if (!in.Coordinate(l) || !in.Coordinate(t) || !in.Coordinate(r) || !in.Coordinate(bt) ||
                !in.Get(columns) || !in.Coordinate(gap))
                break;
            if (columns > kMaxColumns) break;
            rect = CDRect(l, t, r, bt);
            b.columns = columns ? columns : 1;
            b.columnGap = gap;
        }
        int16_t hasMatrix;
        if (!in.Get(hasMatrix)) break;
        CMatric m(3);
        bool matrixOk = true;
        if (hasMatrix >= 0)
            for (int row = 0; row < 3 && matrixOk; ++row)
                for (int col = 0; col < 3 && matrixOk; ++col) {
                    double v;
                    matrixOk = in.Get(v) && std::isfinite(v) && std::fabs(v) <= Reader::kLimit;
                    if (matrixOk) m.SetData(row, col, v);
                }
        if (!matrixOk) break;
        uint16_t page;
        if (!in.Get(page)) break;
        // The character list: its count must fit the bytes left.
        const ULONGLONG at = file.GetPosition();
        int16_t count;
        if (!in.Get(count) || count < 0 || ULONGLONG(count) * 20 > in.Left()) break;
        int chunk = -1;
        if (count == 0) {
            chunk = m_WordInfo.AddNewTextBlock();
        } else {
            file.Seek(LONGLONG(at), CFile::begin);
            m_WordInfo.LoadFrom(file, chunk);
        }
        if (chunk < 0) break;

        b.firstChunk = chunk;
        b.page = page;
        b.rect = b.wholeRect = AddNewRect(rect);
        if (alongCurve) {
            b.prev = graph;
            b.next = AddNewCurveAttr(curve);
        }
        const int id = AddNewBlock(b);
        b.id = id;
        m_arrTextBlock.SetAt(b, id);
        if (alongCurve)
            m_SonBlock.AddAnKey(id, id);
        else
            SetSonBlock(b);
        RecalcBlock(id);
        if (alongCurve)
            graphs->AddAnGraphWordRel(graph, id);
        else if (m_pDrawBook)
            m_pDrawBook->AddAnEle(m_pDrawBook->GetTextSetIndex(), id, page);
        if (hasMatrix >= 0) Trans2DimSelected(id, &m);
        m_PageIndex.AddAnKey(page, id);
    }
    return 1;
}
