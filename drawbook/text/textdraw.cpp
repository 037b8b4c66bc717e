// Drawing of the text set: blocks, their columns and rows with baselines, the nodes of their
// characters, and the conversion of blocks into graph elements and outline rings.
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/text/textset.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

namespace {
CDRect RowRect(const tagROWINFO& r) {
    return CDRect(r.left, r.top, r.right, r.bottom);
}
bool Meets(const CDRect& a, const CDRect& b) {
    CDRect meet;
    return meet.IntersectRect(a, b) != 0;
}
} // namespace

// The matrix is written into storage owned by the caller, so the returned pointer is valid just as
// long as that local lives. Null means the column has no transform, and the drawing code then uses
// the row coordinates as they are.
CMatric* CTextSet::ColumnMatrix(int column, CMatric& storage) {
    return GetTransMatric(storage, column) ? &storage : nullptr;
}

CGraphSet* CTextSet::GraphSet() const {
    return m_pDrawBook ? static_cast<CGraphSet*>(m_pDrawBook->FindSet(kSetGraph)) : nullptr;
}

// Control runs from block to columns to stored rows, and each column passes on its own direction
// flags rather than those of the block.
void CTextSet::DrawSingleEle(CDC* dc, CDrawOutput* output, CDRect& clip, int block) {
    if (!IsBlock(block)) return;
    ForEachColumn(block, [&](int column) {
        DrawSubBlock(dc, output, clip, column, m_arrTextBlock.ElementAt(column).direction);
    });
}

void CTextSet::DrawSubBlock(CDC* dc, CDrawOutput* output, CDRect& clip, int column, int flags) {
    if (!IsBlock(column)) return;
    CMatric storage;
    CMatric* matrix = ColumnMatrix(column, storage);
    ForEachStoredRow(column, [&](tagROWINFO& row) {
        CDRect box = RowRect(row);
        // Rows are stored untransformed, so the box goes through the matrix before it is compared
        // with the clip. Testing the raw box would drop or keep rows by where they stood before
        // the transform.
        if (matrix) box *= *matrix;
        if (Meets(box, clip)) DrawRow(dc, output, clip, &row, flags, matrix);
    });
}

void CTextSet::DrawRow(CDC* dc, CDrawOutput* output, CDRect& clip, tagROWINFO* row, int flags,
                       CMatric* matrix) {
    if (!dc || !output || !row) return;
    const bool horizontal = !(flags & kTextVertical);
    // The baseline is a y for horizontal rows and an x for vertical ones. With baseline 40, a
    // horizontal row from left 10 to right 90 gives (10,40)-(90,40), and a vertical row from top
    // 10 to bottom 90 gives (40,10)-(40,90).
    CDPoint a = horizontal ? CDPoint(row->left, row->baseline) : CDPoint(row->baseline, row->top);
    CDPoint b = horizontal ? CDPoint(row->right, row->baseline) : CDPoint(row->baseline, row->bottom);
    CDRect box = RowRect(*row);
    if (matrix) {
        box *= *matrix;
        a *= *matrix;
        b *= *matrix;
    }
    if (Meets(box, clip)) {
        m_WordInfo.DrawOneRow(dc, output, clip, row, matrix, horizontal ? 1 : 0);
        // The row goes back into the table under its own id after the words have had a pointer to
        // it. A row whose id lies outside the table is still drawn but not stored.
        if (row->id >= 0 && row->id < m_arrRowInfo.GetSizes()) m_arrRowInfo.ElementAt(row->id) = *row;
    }
    if (dc->IsPrinting() || output->IsFillOut() || !output->IsDrawBaseLine()) return;
    // Horizontal text on a curve has no straight baseline to show, so the dashed line is left out.
    if (horizontal && (flags & kTextAlongCurve)) return;
    CPen pen;
    pen.CreatePen(PS_DASH, 1, RGB(0, 0, 255));
    CPen* old = dc->SelectObject(&pen);
    output->DrawLine(dc, clip, a, b);
    // The previous pen is selected again before the local pen is destroyed, because GDI must not
    // delete an object that is still selected into a device context.
    dc->SelectObject(old);
}

void CTextSet::DrawKnot(CDC* dc, CDrawOutput* output, CDRect& clip, int, int block) {
    if (!IsBlock(block)) return;
    ForEachColumn(block, [&](int column) {
        const int horizontal = m_arrTextBlock.ElementAt(column).direction & kTextVertical ? 0 : 1;
        DrawKnotSubBlock(dc, output, clip, column, horizontal);
    });
}

void CTextSet::DrawKnotSubBlock(CDC* dc, CDrawOutput* output, CDRect& clip, int column, int horizontal) {
    if (!IsBlock(column)) return;
    CMatric storage;
    CMatric* matrix = ColumnMatrix(column, storage);
    ForEachStoredRow(column,
                     [&](tagROWINFO& row) { DrawKnotRow(dc, output, clip, &row, horizontal, matrix); });
}

void CTextSet::DrawKnotRow(CDC* dc, CDrawOutput* output, CDRect& clip, tagROWINFO* row, int horizontal,
                           CMatric* matrix) {
    m_WordInfo.DrawKnotOneRow(dc, output, clip, row, horizontal, matrix);
}

// The rows add the ids of the graphs they create to ids. The caller decides what becomes of those
// graphs, and the two methods below remove them again after use.
void CTextSet::ChangeTextToGraph(CGraphSet* graphs, int block, CWordArray& ids) {
    if (!graphs || !IsBlock(block)) return;
    ForEachColumn(block, [&](int column) {
        ChangeSubBlockToGraph(graphs, column, m_arrTextBlock.ElementAt(column).direction, ids);
    });
}

void CTextSet::ChangeSubBlockToGraph(CGraphSet* graphs, int column, int flags, CWordArray& ids) {
    if (!graphs || !IsBlock(column)) return;
    CMatric storage;
    CMatric* matrix = ColumnMatrix(column, storage);
    // The page of the column travels down with the rows, so the new graphs get the page on which
    // that column stands.
    const int page = m_arrTextBlock.ElementAt(column).page;
    ForEachStoredRow(column,
                     [&](tagROWINFO& row) { ChangeRowToGraph(graphs, &row, flags, matrix, ids, page); });
}

void CTextSet::ChangeRowToGraph(CGraphSet* graphs, tagROWINFO* row, int flags, CMatric* matrix,
                                CWordArray& ids, int page) {
    m_WordInfo.ChangeOneRowToGraph(graphs, row, matrix, ids, page, flags & kTextVertical ? 0 : 1);
}

void CTextSet::DelTextIntersect(int block) {
    CGraphSet* graphs = GraphSet();
    if (!graphs || !IsBlock(block)) return;
    CWordArray ids;
    ChangeTextToGraph(graphs, block, ids);
    // Each character's graph gives its piece and goes: it belongs to no element.
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        graphs->DelGraphIntersect(int(ids[k]));
        graphs->RemoveEle(int(ids[k]));
    }
}

// The characters become temporary graphs, their outlines are gathered in out, and each graph is
// removed as soon as it has been read, so the graph set keeps none of them.
void CTextSet::GetRealPureGraphRing(CRingArray& out, int block) {
    CGraphSet* graphs = GraphSet();
    if (!graphs || !IsBlock(block)) return;
    CWordArray ids;
    ChangeTextToGraph(graphs, block, ids);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        graphs->GetRealPureGraphRing(out, int(ids[k]));
        graphs->RemoveEle(int(ids[k]));
    }
}
