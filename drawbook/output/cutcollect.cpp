// Collection of the cut rings of a drawing into a cut job set: the drawing's walk over a page,
// graph elements by colour, text by block, row or character; the engraving rings of a region;
// and the one-colour drawing that builds on the collection.
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/table.h"
#include "drawbook/model/tableset.h"
#include "drawbook/output/cutgraphset.h"
#include "drawbook/text/textset.h"
#include "drawbook/text/wordcollect.h"
#include "drawbook/text/wordinfo.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/boolean/polyrelation.h"
#include "ringcore/model/cutoutput.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"

namespace {

bool Meets(const CDRect& a, const CDRect& b) {
    CDRect meet;
    return meet.IntersectRect(a, b) != 0;
}

// The elements of page: the selected ones lying on it in selection order, else all of them.
void PageElements(CDrawBook& book, CWordArray& ids, int page) {
    // A selection with nothing on this page leaves ids empty; the fallback to all elements applies
    // only when nothing at all is selected.
    ids.RemoveAll();
    if (book.GetSelEleNumbers() > 0) {
        for (int p = 0; p < book.GetSelEleNumbers(); ++p) {
            const int id = book.GetSelEleID(p);
            if (book.IsEleRecord(id) && book.GetEleRecord(id).nPage == page) ids.Add(WORD(id));
        }
    } else {
        book.GetAllEleID(ids, page);
    }
}

// rings clipped to the output region and added to the set as one element.
void ClipAndAdd(CWnd* wnd, CCutGraphSet* cut, CRingArray& rings, const tagCUTOUTPARA& para) {
    // Neither an empty input nor rings lying wholly outside the region add an element, so the set
    // gets no empty entries from here.
    if (rings.GetRingNumbers() == 0) return;
    CRingArray clipped;
    GetCutRing(clipped, para.GetOutputRect(), rings, 1);
    if (clipped.GetRingNumbers() > 0) cut->AddRingArray(wnd, 0, clipped, para, 1);
}

// Blanks, tabs and line ends give no glyph.
bool NoGlyph(const tagWORDINFO& w) {
    // The low byte is looked at only when the part above it is 1: 0x0120 is a blank and gives
    // true, while 0x0220 gives false and goes on to be drawn.
    if ((w.code >> 8) != 1) return false;
    const unsigned b = w.code & 0xFF;
    return b == 9 || b == 10 || b == 13 || b == 32;
}

} // namespace

// Picks the elements and leaves the shapes to the set that owns each one. para is the caller's
// object and is changed during the walk, but has its old values again on return.
void CDrawBook::PrepareCutData(CWnd* wnd, CCutGraphSet* set, tagCUTOUTPARA& para) {
    if (!set) return;
    CWordArray ids;
    PageElements(*this, ids, para.nPage);
    const CDRect region = para.GetOutputRect();
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = int(ids[k]);
        CBaseSet* owner = GetRelBaseSet(id);
        if (!owner || !Meets(GetEleRectOut(id), region)) continue;
        // The owner is addressed by its own index, not by the element id of the drawing.
        const int index = GetEleRecord(id).nIndexInSet;
        if (para.nColor == -1 && para.nHatchFill == 1) {
            // Every colour becomes its own elements with its own hatch style.
            for (int colour = 0; colour < GetRGBColorNumbers(); ++colour) {
                // With a colour of 0 or more, the owners take only the parts in that colour. With
                // three colours the element is collected three times, for 0, 1 and 2.
                para.nColor = colour;
                owner->PrepareCutData(wnd, index, set, para);
            }
            // Without this the next element would fail the test for -1 above and be collected in
            // the last colour only.
            para.nColor = -1;
        } else {
            owner->PrepareCutData(wnd, index, set, para);
        }
    }
}

// Collects like PrepareCutData but takes the plain outlines, without colours or hatching, and
// sorts them into closed and open ones. Either list may be null, and its rings are then dropped.
void CDrawBook::PrepareGraveData(CRingArray* closedRings, CRingArray* openRings, CDRect& region, int page,
                                 CMatric* matrix) {
    CWordArray ids;
    PageElements(*this, ids, page);
    CRingArray rings, clipped;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int id = int(ids[k]);
        if (!GetRelBaseSet(id) || !Meets(GetEleRectOut(id), region)) continue;
        rings.RemoveAll();
        GetRealPureGraphRing(rings, id);
        clipped.RemoveAll();
        GetCutRing(clipped, region, rings, 1);
        if (clipped.GetRingNumbers() == 0) continue;
        // The region is compared with untransformed element boxes, so the clipping has to come
        // before the matrix is applied.
        if (matrix) clipped.Change2Dimision(matrix);
        // The whole element goes to one list, by a single IsClose answer for all its clipped
        // rings.
        CRingArray* to = clipped.IsClose() ? closedRings : openRings;
        if (to) to->Add(clipped);
    }
}

void CDrawBook::DrawPageSlctColor(CDC* dc, CDrawOutput* output, CDRect clip, int colour, int page,
                                  int black) {
    if (!dc || !output) return;
    // The black option changes only the drawing colour; the parts are still chosen by the colour
    // index.
    const COLORREF value = black ? RGB(0, 0, 0) : GetRGBColor(colour);
    CBrush brush;
    brush.CreateSolidBrush(value);
    // A width of 0 gives a GDI pen one pixel wide at any scale.
    CPen pen;
    pen.CreatePen(PS_SOLID, 0, value);
    CBrush* oldBrush = dc->SelectObject(&brush);
    CPen* oldPen = dc->SelectObject(&pen);
    CWordArray ids;
    // Takes every element of the page whatever is selected, unlike the collecting methods above.
    GetAllEleID(ids, page);
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        DrawSingleEleSlctColor(dc, output, clip, int(ids[k]), colour, page);
    // The old objects go back into the device context first, because GDI does not delete a pen or
    // brush that is still selected.
    dc->SelectObject(oldPen);
    dc->SelectObject(oldBrush);
    pen.DeleteObject();
    brush.DeleteObject();
}

// Collects the element's parts in one colour through the cut job path into a temporary set, takes
// away what the elements above it cover, and draws the rest with the pen and brush already
// selected in dc. Returns the number of parts collected, including those that end up fully hidden,
// or 0 if the arguments or the id are not usable.
int CDrawBook::DrawSingleEleSlctColor(CDC* dc, CDrawOutput* output, CDRect& clip, int id, int colour,
                                      int page) {
    if (!dc || !output || !IsEleRecord(id)) return 0;
    CCutGraphSet shapes(this);
    // The zeroed fields matter: text comes as one element per column, without hatching and without
    // frames around blocks or characters.
    tagCUTOUTPARA para{};
    para.SetOutputRect(clip);
    para.nColor = colour;
    para.dScale = 1.0;
    if (CBaseSet* owner = GetRelBaseSet(id); owner && Meets(GetEleRectOut(id), clip))
        owner->PrepareCutData(nullptr, GetEleRecord(id).nIndexInSet, &shapes, para);

    CWordArray pageIds, shapeIds;
    GetAllEleID(pageIds, page);
    shapes.GetAllEleIDArray(shapeIds, 0);
    const int layer = GetEleRecord(id).nLayer;
    CRingArray rings, outline, rest;
    for (INT_PTR s = 0; s < shapeIds.GetSize(); ++s) {
        rings.RemoveAll();
        shapes.GetGraphRing(rings, int(shapeIds[s]));
        // Taken once, before anything is removed. Taking areas away can only shrink the part, so
        // the box remains a valid bound for the quick test below.
        const CDRect box = rings.GetOutRect();
        bool passed = false;
        // Only the elements drawn on top of this one hide it.
        for (INT_PTR k = 0; k < pageIds.GetSize() && rings.IsClose(); ++k) {
            const int other = int(pageIds[k]);
            if (other == id) {
                passed = true;
                continue;
            }
            const int otherLayer = GetEleRecord(other).nLayer;
            // An element covers this one if its layer is higher, or if the layer is equal and it
            // comes later in page order. With the order 3, 7, 9 on one layer and id 7, element 3
            // is skipped and 9 is subtracted; on a higher layer 3 would be subtracted too.
            if (otherLayer < layer || (otherLayer == layer && !passed)) continue;
            if (!Meets(GetEleRectOut(other), box)) continue;
            outline.RemoveAll();
            // The covering outline is taken in all its colours, since an element hides what is
            // below it whatever colour is being drawn.
            GetRealPureGraphRing(outline, other);
            if (outline.GetRingNumbers() == 0) continue;
            CCalcPolyRelation relation;
            relation.SetInitPolygon(rings, outline);
            relation.PrepareData();
            rest.RemoveAll();
            relation.GetDiffRingAB(rest);
            // The remainder replaces the part, so that each further element is subtracted from
            // what the earlier ones left.
            rings.RemoveAll();
            rings.Add(rest);
        }
        if (rings.GetRingNumbers() == 0) continue;
        output->DrawRing(dc, clip, rings);
        output->DrawOut(dc);
    }
    return int(shapeIds.GetSize());
}

// Adds the shape, or its outline, as one clipped element and then passes the job on to the texts
// that belong to it.
void CGraphSet::PrepareCutData(CWnd* window, int id, CCutGraphSet* cut, tagCUTOUTPARA& para) {
    if (!cut || !IsGraphExist(id)) return;
    const tagGRAPH graph = GetGraph(id);
    // The outline made for a line width is cut in place of the shape (one level: an outline
    // has no outline of its own).
    const int source = graph.nOutline >= 0 && graph.nOutline != id && IsGraphExist(graph.nOutline)
                           ? graph.nOutline
                       : (graph.nStatus & (kGraphOwner | kGraphCutLine)) ? -1
                                                                         : id;
    // A source of -1 means an owner or cut-line shape without an outline: no rings of its own are
    // cut, and only its texts follow.
    if (source >= 0) {
        const tagGRAPH g = GetGraph(source);
        CRingArray rings;
        if (para.nColor < 0) {
            GetPureGraphRing(rings, source);
        } else {
            CWordArray values;
            const int kinds = g.pRings ? g.pRings->GetAttrTypeArray(values) : 0;
            const int colourOfEle = GetEleAttr(source).colorIndex;
            // More than one attribute value means that the rings carry their own colours and are
            // picked one by one. Otherwise the colour of the element decides for the whole shape.
            if (kinds > 1) {
                bool found = false;
                for (INT_PTR k = 0; k < values.GetSize() && !found; ++k)
                    found = int(values[k]) == para.nColor;
                if (!found) return;
                CRingArray picked;
                g.pRings->GetAttrAllRing(picked, para.nColor, colourOfEle, 3);
                // The picked rings are copied figure by figure into rings, so that both colour
                // paths end in the same clipping step.
                CFigureArray ring;
                for (int k = 0; k < picked.GetRingNumbers(); ++k) {
                    picked.GetRing(ring, k);
                    rings.AddNewPureRing(ring);
                }
            } else {
                if (colourOfEle != para.nColor) return;
                GetPureGraphRing(rings, source);
            }
        }
        CRingArray clipped;
        GetCutRing(clipped, para.GetOutputRect(), rings, 1);
        if (clipped.GetRingNumbers() == 0) return;
        cut->AddRingArray(window, 0, clipped, para, 1);
    }
    ForEachText(id, [&](CBaseSet& texts, int text) { texts.PrepareCutData(window, text, cut, para); });
}

// Cuts the table's lines as one element, then sends each cell content to its owner. Both the line
// index and the content ids are resolved here, because contents are elements of the drawing in
// their own right.
void CTableSet::PrepareCutData(CWnd* window, int index, CCutGraphSet* cut, tagCUTOUTPARA& para) {
    tagTableEle* e = GetTableRecord(index);
    if (!cut || !e) return;
    const CDRect region = para.GetOutputRect();
    // This colour test concerns the lines only. The contents below get para unchanged and apply
    // the filter to themselves.
    if (para.nColor < 0 || para.nColor == e->pTable->GetTableLineColor()) {
        CRingArray lines;
        if (e->nMatrix < 0) {
            // A negative index means that the table has no matrix.
            e->pTable->GetRealLinePureGraphRing(lines, e->origin, nullptr);
        } else {
            CMatric m = m_arrMatric.GetAt(e->nMatrix);
            e->pTable->GetRealLinePureGraphRing(lines, e->origin, &m);
        }
        CRingArray clipped;
        GetCutRing(clipped, region, lines, 1);
        if (clipped.GetRingNumbers() > 0) cut->AddRingArray(window, 0, clipped, para, 1);
    }
    // The cells' contents are cut by their own sets.
    CWordArray contents;
    e->pTable->GetAllSonEle(contents);
    for (INT_PTR k = 0; k < contents.GetSize(); ++k) {
        const int id = int(contents[k]);
        // Ids without a record are skipped before anything is looked up with them.
        if (!m_pDrawBook->IsEleRecord(id)) continue;
        CBaseSet* owner = m_pDrawBook->GetRelBaseSet(id);
        if (!owner || !Meets(m_pDrawBook->GetEleRectOut(id), region)) continue;
        owner->PrepareCutData(window, m_pDrawBook->GetEleRecord(id).nIndexInSet, cut, para);
    }
}

// Splits the block into its columns and collects each with its own direction flags. One memory
// device context, compatible with the screen, serves all of them and lives until the last column
// is done.
void CTextSet::PrepareCutData(CWnd* window, int block, CCutGraphSet* cut, tagCUTOUTPARA& para) {
    if (!cut || !IsBlock(block)) return;
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    ForEachColumn(block, [&](int column) {
        PrepareSubBlockData(window, &mem, cut, column, m_arrTextBlock.ElementAt(column).direction, para);
    });
}

// nTextGroup decides how the text is divided into elements: 0 makes one of the whole column, 1
// makes one of each row, and other values make one of each character. para is a copy here, so
// changes to it would not reach the caller.
void CTextSet::PrepareSubBlockData(CWnd* window, CDC* dc, CCutGraphSet* cut, int block, int flags,
                                   tagCUTOUTPARA para) {
    if (!cut || !IsBlock(block)) return;
    CMatric storage;
    // storage has to live as long as matrix is used, as the pointer may refer to it. A null matrix
    // means no transformation.
    CMatric* matrix = ColumnMatrix(block, storage);
    CDRect box(0, 0, 0, 0);
    // The first row has to replace the box rather than extend it. Joined with the starting box at
    // the origin, a row from 50 to 60 would give a frame from 0 to 60.
    bool haveBox = false;
    CRingArray all;
    ForEachStoredRow(block, [&](tagROWINFO& row) {
        CDRect r(row.left, row.top, row.right, row.bottom);
        // Each row is transformed before it is joined, so the frame is an upright box around the
        // transformed rows.
        if (matrix) r *= *matrix;
        if (haveBox)
            box |= r;
        else
            box = r;
        haveBox = true;
        if (para.nTextGroup != 0)
            PrepareRowData(window, dc, cut, &row, flags, matrix, para);
        else
            PrepareRowData(window, dc, all, &row, flags, matrix, para);
    });
    // Text along a curve gets no block frame. Otherwise the frame becomes an element of its own,
    // after rows or characters already added, but before the text of a column collected as one.
    if (!(flags & kTextAlongCurve) && para.bBlockBox && haveBox) {
        CRingArray frame;
        frame.Add(box, nullptr);
        // A separate copy turns hatching off for the frame alone; the text below still uses the
        // setting in para.
        tagCUTOUTPARA plain = para;
        plain.nHatchFill = 0;
        ClipAndAdd(window, cut, frame, plain);
    }
    if (para.nTextGroup == 0) ClipAndAdd(window, cut, all, para);
}

void CTextSet::PrepareRowData(CWnd* window, CDC* dc, CCutGraphSet* cut, tagROWINFO* row, int flags,
                              CMatric* matrix, tagCUTOUTPARA& para) {
    if (!cut || !row) return;
    // One element per row needs the rings of the whole row gathered first. In the other case the
    // collector adds each character to the set itself.
    if (para.nTextGroup == 1) {
        CRingArray rings;
        PrepareRowData(window, dc, rings, row, flags, matrix, para);
        ClipAndAdd(window, cut, rings, para);
    } else {
        m_WordInfo.PrepareRowData(window, dc, cut, row, (flags & kTextVertical) ? 0 : 1, matrix, para);
    }
}

// Only gathers rings and does not clip them; the caller clips the finished set once.
void CTextSet::PrepareRowData(CWnd* window, CDC* dc, CRingArray& out, tagROWINFO* row, int flags,
                              CMatric* matrix, tagCUTOUTPARA& para) {
    if (!row) return;
    m_WordInfo.PrepareRowData(window, dc, out, row, (flags & kTextVertical) ? 0 : 1, matrix, para);
}

// The walk shared by both PrepareRowData methods below: it steps through the row's records, keeps
// the text attributes in e up to date and calls emit once for each character with a glyph in the
// wanted colour.
template <class Emit>
void CWordInfoCollect::RowCharacterRings(CDC* dc, const tagROWINFO& row, int flags, CMatric* matrix,
                                         const tagCUTOUTPARA& para, Emit&& emit) {
    EDITINFO e;
    ClearEditInfo(e);
    if (!Valid(row.firstChunk)) return;
    // The attributes have to be set up for the row's first record before the walk, since the
    // colour test and the character shapes depend on e.
    GetCurrentEditInfo(&e, row.firstChunk, row.firstRecord);
    int c = row.firstChunk, r = row.firstRecord;
    CRingArray rings;
    for (bool found = GetNextRealWord(c, r, &e, 0) != 0; found; found = GetNextRealWord(c, r, &e, 1)) {
        // Stops only after passing the last record, so the last one still belongs to the row.
        if (ComparePosition(c, r, row.lastChunk, row.lastRecord) == 1) break;
        const tagWORDINFO w = m_chunks[size_t(c)][r];
        // Skipped characters still go through the loop's step, which carries e forward, so a
        // colour change is not lost. A negative nColor lets every colour through.
        if (NoGlyph(w) || (para.nColor >= 0 && e.color != para.nColor)) continue;
        rings.RemoveAll();
        CharacterRing(dc, rings, &e, c, r, w, flags, matrix, true);
        // rings is emptied and used again for the next character, so emit must copy what it wants
        // to keep.
        emit(rings, c, r, e);
    }
}

// Each character becomes an element clipped on its own, and its box, if wanted, a second element
// right after it.
void CWordInfoCollect::PrepareRowData(CWnd* window, CDC* dc, CCutGraphSet* cut, tagROWINFO* row, int flags,
                                      CMatric* matrix, tagCUTOUTPARA& para) {
    if (!cut || !row) return;
    RowCharacterRings(dc, *row, flags, matrix, para, [&](CRingArray& rings, int c, int r, EDITINFO& e) {
        ClipAndAdd(window, cut, rings, para);
        if (para.bCharBox) {
            CRingArray frame;
            frame.Add(GetWordOutRect(c, r, &e, matrix), nullptr);
            ClipAndAdd(window, cut, frame, para);
        }
    });
}

// Character and box go into the same ring set here, so they end up in one element when the caller
// adds that set to the job.
void CWordInfoCollect::PrepareRowData(CWnd*, CDC* dc, CRingArray& out, tagROWINFO* row, int flags,
                                      CMatric* matrix, tagCUTOUTPARA& para) {
    if (!row) return;
    RowCharacterRings(dc, *row, flags, matrix, para, [&](CRingArray& rings, int c, int r, EDITINFO& e) {
        out.Add(rings);
        if (para.bCharBox) out.Add(GetWordOutRect(c, r, &e, matrix), nullptr);
    });
}
