// Formatting commands of the text set: attributes written over the selection or a whole block,
// the block parameters (direction, columns, alignment, forbid style, size, placement along an
// arc, a graph or the material border) and the text parameters given back to the dialogs.
#include <algorithm>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/text/textset.h"
#include "drawbook/text/textmessages.h"
#include "platform/gdi/region.h"
#include "platform/ui/docview.h"

// Sets both ends of the selection but leaves m_bSelected alone; OverWholeBlock switches that flag
// on and off around the call.
void CTextSet::SetBlockAllSelect(int block) {
    if (block < 0 || !IsBlock(block)) return;
    m_SelStart.block = m_SelEnd.block = block;
    const tagTEXTBLOCK b = m_arrTextBlock.GetAt(block);
    std::vector<tagROWINFO> rows;
    // The rows are gathered column by column, so the front and back of the list are the first and
    // last row of the whole block, even when it has several columns.
    ForEachColumn(block, [&](int column) {
        ForEachStoredRow(column, [&](const tagROWINFO& r) { rows.push_back(r); });
    });
    EDITINFO scratch;
    ClearEditInfo(scratch);
    if (!rows.empty()) {
        m_SelStart.chunk = rows.front().firstChunk;
        m_SelStart.record = rows.front().firstRecord;
        // The row may begin with a record that is no character, so the start moves on to a real
        // one. The attributes met on the way go to scratch and leave m_CurrEditInfo untouched.
        m_WordInfo.GetNextRealWord(m_SelStart.chunk, m_SelStart.record, &scratch, 0);
        m_SelEnd.chunk = rows.back().lastChunk;
        m_SelEnd.record = rows.back().lastRecord;
        // The end of the selection stands one step behind the last record of the last row, so that
        // this record is included.
        m_WordInfo.MoveNext(m_SelEnd.chunk, m_SelEnd.record);
        return;
    }
    // Not laid out (or no row): the chain's characters.
    m_SelStart.chunk = b.firstChunk;
    // Characters are counted from record 1, which is also where GetTextPara starts copying, so a
    // stored 0 is raised to 1.
    m_SelStart.record = std::max(b.firstRecord, 1);
    m_WordInfo.GetNextRealWord(m_SelStart.chunk, m_SelStart.record, &scratch, 0);
    int c = b.firstChunk;
    // The guard bounds the walk by the number of chunks, so a chain that loops back on itself
    // still ends.
    for (int guard = 0; m_WordInfo.GetNextBlock(c) >= 0 && guard <= m_WordInfo.ChunkCount(); ++guard)
        c = m_WordInfo.GetNextBlock(c);
    m_SelEnd.chunk = c;
    // The last used record is the count minus one. With a count of 1 this gives 0, which is raised
    // to 1 to stay off record 0.
    m_SelEnd.record = std::max(m_WordInfo.GetCurrBlockUsed(c) - 1, 1);
}

// Writes one kind of attribute from record over the selection. It neither lays out nor redraws, so
// callers follow it with FinishBlockChange, and several attributes can be written before a single
// layout.
void CTextSet::ReplaceOverSelection(int kind, const tagWORDINFO& record) {
    EDITINFO a = m_SelStart, b = m_SelEnd;
    // If the start does not name a valid block, the block of the end is used instead.
    const int block = IsBlock(a.block) ? a.block : b.block;
    if (!IsBlock(block)) return;
    // The linked blocks share one run of text, so the change is made with the head of the chain
    // and its first chunk, even when the selection lies in a later block.
    const int head = ChainHead(block);
    m_WordInfo.ReplaceWordAttriute(a.chunk, a.record, b.chunk, b.record, (unsigned char)kind, record,
                                   Journal(), head, GetWordStartIndex(head));
    EDITINFO scratch;
    ClearEditInfo(scratch);
    m_WordInfo.GetNextRealWord(a.chunk, a.record, &scratch, 0);
    m_WordInfo.GetNextRealWord(b.chunk, b.record, &scratch, 0);
    // Just chunk and record are taken over from the working copies; the block and the attributes
    // held in the two ends stay as they were.
    m_SelStart.chunk = a.chunk;
    m_SelStart.record = a.record;
    m_SelEnd.chunk = b.chunk;
    m_SelEnd.record = b.record;
}

// Lets the selection commands work on a whole block. They return 0 when m_bSelected is off, so it
// is set before fn runs. An earlier selection is not restored: its ends are overwritten and the
// flag is 0 afterwards.
template <class Fn> int CTextSet::OverWholeBlock(int block, Fn fn) {
    if (!IsBlock(block)) return 0;
    m_bSelected = 1;
    SetBlockAllSelect(block);
    const int result = fn();
    m_bSelected = 0;
    return result;
}

int CTextSet::ChangeSelFont(CView* view, EDITINFO* e) {
    if (!e) return 0;
    // The fonts are resolved before SetOldWordFlag, because the record is built from the edit info
    // as it stands at that moment.
    ResolveFonts(e);
    tagWORDINFO r{};
    m_WordInfo.SetOldWordFlag(&r, e, WA_FONT);
    ReplaceOverSelection(WA_FONT, r);
    FinishBlockChange(m_SelStart.block);
    // FinishBlockChange has cleared the flag, so it is set again before the selection is
    // recalculated. Without this the user would lose the selection after each change.
    m_bSelected = 1;
    RecalcSel(view);
    return 1;
}

int CTextSet::ChangeSelColor(CView* view, EDITINFO* e) {
    if (!e) return 0;
    tagWORDINFO r{};
    m_WordInfo.SetOldWordFlag(&r, e, WA_COLOR);
    ReplaceOverSelection(WA_COLOR, r);
    FinishBlockChange(m_SelStart.block);
    m_bSelected = 1;
    RecalcSel(view);
    return 1;
}

int CTextSet::ChangeFontType(CView* view, FONTSTRUCT fonts[4]) {
    if (!m_bSelected || !fonts) return 0;
    for (int s = 0; s < 4; ++s) {
        m_CurrEditInfo.fonts[s] = fonts[s];
        // The old index belonged to the previous font of this slot. It is cleared so that it
        // cannot be taken for the new one when ChangeSelFont resolves the fonts.
        m_CurrEditInfo.font[s] = -1;
    }
    ChangeSelFont(view, &m_CurrEditInfo);
    RecalcSel(view);
    DrawAfter(view, &m_SelStart, &m_SelEnd, 0, 0);
    return 1;
}

int CTextSet::ChangeFontType(CView* view, FONTSTRUCT fonts[4], int block) {
    return OverWholeBlock(block, [&] { return ChangeFontType(view, fonts); });
}

int CTextSet::ChangeColor(CView* view, int colour, COLORREF) {
    if (!m_bSelected) return 0;
    m_CurrEditInfo.color = colour;
    ChangeSelColor(view, &m_CurrEditInfo);
    // The document's views redraw the selection's box (client pixels) with hint 2.
    if (CDocument* doc = view ? view->GetDocument() : nullptr) {
        // The box stays empty when no region is found, and the views are notified all the same.
        CRect box(0, 0, 0, 0);
        CRgn region;
        const int page = int(view->SendMessage(WM_GETCURRPAGE, 0, 0));
        if (GetCurrRgn(region, view, &m_SelStart, &m_SelEnd, page)) region.GetRgnBox(&box);
        // The hint is the address of a local CRect cast to CObject*. The views are called before
        // UpdateAllViews returns, so the pointer is valid during their update, but a view must
        // read it as a rectangle and must not keep it. The null sender includes the calling view.
        doc->UpdateAllViews(nullptr, 2, reinterpret_cast<CObject*>(&box));
    }
    return 1;
}

int CTextSet::ChangeColor(CView* view, int block, int colour, COLORREF rgb) {
    return OverWholeBlock(block, [&] { return ChangeColor(view, colour, rgb); });
}

int CTextSet::ChangeAlignStyle(CView* view, int block, int style) {
    return OverWholeBlock(block, [&] {
        // The style goes into a copy, so changing a whole block does not alter the alignment kept
        // in the current edit info.
        EDITINFO e = m_CurrEditInfo;
        e.align = style;
        tagWORDINFO r{};
        m_WordInfo.SetOldWordFlag(&r, &e, WA_ALIGN);
        ReplaceOverSelection(WA_ALIGN, r);
        FinishBlockChange(block);
        DrawAfter(view, &m_SelStart, &m_SelEnd, 0, 0);
        return 1;
    });
}

int CTextSet::ChangeAlignStyle(CView* view, int style) {
    // The style is stored before the checks, so the current edit info keeps it even when there is
    // no block to change and 0 is returned.
    m_CurrEditInfo.align = style;
    if (m_bNewBlock || !m_bActive || !IsBlock(m_CurrEditInfo.block)) return 0;
    // The earlier state is put back at the end. A range made here just for the paragraph is then
    // no longer marked as selected, while a real selection survives FinishBlockChange, which
    // clears the flag.
    const int wasSelected = m_bSelected;
    if (!m_bSelected) {
        // From the caret to its paragraph's end; one character earlier at the paragraph's end.
        EDITINFO start = m_CurrEditInfo, end = m_CurrEditInfo;
        EDITINFO scratch;
        ClearEditInfo(scratch);
        // The test runs on copies, because looking for the next character moves the position, and
        // start must stay at the caret unless atEnd holds.
        int c = start.chunk, r = start.record;
        const bool atEnd =
            !m_WordInfo.GetNextRealWord(c, r, &scratch, 0) || m_WordInfo.GetTextBlockInfo(c)[r].code == 0x10D;
        // With the caret at the paragraph's end, looking forward would lead into the following
        // paragraph. Stepping back one character keeps the change in the paragraph that the user
        // is in.
        if (atEnd) m_WordInfo.GetPrevRealWord(start.chunk, start.record, &scratch, 1);
        end.chunk = start.chunk;
        end.record = start.record;
        // When no paragraph end is found, the end moves one record on from the start, so the range
        // does not stay empty.
        if (!m_WordInfo.GetParaFinishPos(end.chunk, end.record)) m_WordInfo.MoveNext(end.chunk, end.record);
        m_SelStart = start;
        m_SelEnd = end;
        m_bSelected = 1;
    }
    EDITINFO e = m_CurrEditInfo;
    tagWORDINFO r{};
    m_WordInfo.SetOldWordFlag(&r, &e, WA_ALIGN);
    ReplaceOverSelection(WA_ALIGN, r);
    FinishBlockChange(m_CurrEditInfo.block);
    DrawAfter(view, &m_SelStart, &m_SelEnd, 0, 0);
    m_bSelected = wasSelected;
    return 1;
}

// Applies n attribute records to the same selection and lays the block out once at the end. A null
// view is allowed and skips the redraw; SetBlockAdvDrct uses this to reset the rotation silently.
int CTextSet::ChangeFontInfo(CView* view, tagWORDINFO* records, int n) {
    if (!m_bSelected || !records || n <= 0) return 0;
    for (int i = 0; i < n; ++i)
        ReplaceOverSelection(records[i].code & 0xFF, records[i]);
    FinishBlockChange(m_SelStart.block);
    m_bSelected = 1;
    if (view) {
        RecalcSel(view);
        DrawAfter(view, &m_SelStart, &m_SelEnd, 0, 0);
    }
    return 1;
}

int CTextSet::ChangeFontInfo(CView* view, int block, tagWORDINFO* records, int n) {
    return OverWholeBlock(block, [&] { return ChangeFontInfo(view, records, n); });
}

// Works on the existing selection and returns 0 without one. The block is taken from the start of
// the selection and is noted before the text changes.
int CTextSet::TextAbsChange(CView* view, int mode, double width, double height) {
    if (!m_bSelected) return 0;
    const int block = m_SelStart.block;
    if (!IsBlock(block)) return 0;
    const int head = ChainHead(block);
    m_WordInfo.TextAbsChange(m_SelStart.chunk, m_SelStart.record, m_SelEnd.chunk, m_SelEnd.record, mode,
                             width, height, Journal(), head, GetWordStartIndex(head));
    FinishBlockChange(block);
    m_bSelected = 1;
    RecalcSel(view);
    return 1;
}

int CTextSet::TextAbsChange(CView* view, int block, int mode, double width, double height) {
    return OverWholeBlock(block, [&] { return TextAbsChange(view, mode, width, height); });
}

int CTextSet::TextGradualChange(CView* view, int mode, int block, int from, int to) {
    return OverWholeBlock(block, [&] {
        const int head = ChainHead(block);
        m_WordInfo.TextGradualChange(m_SelStart.chunk, m_SelStart.record, m_SelEnd.chunk, m_SelEnd.record,
                                     mode, double(from), double(to), Journal(), head,
                                     GetWordStartIndex(head));
        FinishBlockChange(block);
        RecalcSel(view);
        return 1;
    });
}

// There is no view here, so the block is laid out again but its redraw is left to the caller.
int CTextSet::ChangeSingleTextSize(int block, double width, double height, int index) {
    return OverWholeBlock(block, [&] {
        const int head = ChainHead(block);
        m_WordInfo.ChangeSingleTextSize(m_SelStart.chunk, m_SelStart.record, m_SelEnd.chunk, m_SelEnd.record,
                                        width, height, index, Journal(), head, GetWordStartIndex(head));
        FinishBlockChange(block);
        return 1;
    });
}

// --- block parameters ---

bool CTextSet::GetBlockFrame(int block, CDRect& rect, CDRect& whole) const {
    if (!IsBlock(block)) return false;
    const tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    rect = m_arrRect.GetAt(b.rect);
    whole = m_arrRect.GetAt(b.wholeRect);
    return true;
}

void CTextSet::SetBlockFrame(int block, const CDRect& rect, const CDRect& whole) {
    if (!IsBlock(block)) return;
    tagTEXTBLOCK b = m_arrTextBlock.GetAt(block);
    CDRect r = rect, w = whole;
    // The two frames may share one table entry. When they now differ, rect gets an entry of its
    // own; otherwise writing one would overwrite the other. If both had index 5, whole stays at 5
    // and rect moves to the new index. Once separate they are not merged again, even when equal.
    if (b.rect == b.wholeRect && !(r == w)) b.rect = AddNewRect(r);
    m_arrRect.SetAt(w, b.wholeRect);
    if (b.rect != b.wholeRect) m_arrRect.SetAt(r, b.rect);
    // The block is stored before its columns are rebuilt, so that the table already holds the new
    // rectangle index.
    m_arrTextBlock.SetAt(b, block);
    if (!(b.direction & kTextAlongCurve)) SetSonBlock(b);
}

// The common end of the format and parameter commands: the block is marked dirty first, so that
// the layout that follows has something to do. It clears m_bSelected and does not redraw, so a
// caller that keeps the selection must set the flag again.
int CTextSet::FinishBlockChange(int block) {
    if (!IsBlock(block)) return 0;
    SetBlockDirty(block);
    RecalcBlock(block);
    m_bSelected = 0;
    return 1;
}

int CTextSet::GetBlockWholeAlign(int block) {
    return IsBlock(block) ? m_arrTextBlock.ElementAt(block).blockAlign : 0;
}

int CTextSet::GetCurrWholeAlign() {
    return m_bActive && IsBlock(m_CurrEditInfo.block) ? GetBlockWholeAlign(m_CurrEditInfo.block) : 0;
}

int CTextSet::GetBlockAdvDrct(int block) {
    return IsBlock(block) ? m_arrTextBlock.ElementAt(block).direction : 0;
}

int CTextSet::GetCurrAdvDrct() {
    return m_bActive && IsBlock(m_CurrEditInfo.block) ? GetBlockAdvDrct(m_CurrEditInfo.block) : 0;
}

// Handles three cases: text leaving a curve, a direction that is already set, and a new direction
// for the whole chain. A return of 0 can therefore also mean that nothing changed, although the
// block has been laid out again.
int CTextSet::SetBlockAdvDrct(int element, int block, int flags) {
    if (block < 0 || !IsBlock(block)) return 0;
    tagTEXTBLOCK b = m_arrTextBlock.GetAt(block);
    if (b.direction & kTextAlongCurve && !(flags & kTextAlongCurve)) {
        tagCURVELAYOUTPARA layout{};
        // In this layout kind the text belongs to the graph in prev. The relation and the graph
        // are removed, and the drawing element that stood for the graph is turned into one for the
        // text block.
        if (CurveLayout(block, layout) && layout.kind == 1 && m_pDrawBook) {
            if (CGraphSet* graphs = GraphSet()) {
                graphs->RemoveAnGraphWordRel(b.prev, block);
                graphs->RemoveOnlyGraph(b.prev);
            }
            m_pDrawBook->ChangeAnEle(element, m_pDrawBook->GetTextSetIndex(), block, b.page);
        }
        // On a curve, prev holds a graph and next an index of curve attributes. Both must be
        // reset, or the chain walks would take these numbers for neighbouring blocks.
        b.prev = b.next = -1;
        b.direction = flags;
        b.columns = std::max(b.columns, 1);
        // The block is written back here because ChangeFontInfo lays it out from the table. It is
        // read again afterwards, since the layout may have changed it.
        m_arrTextBlock.SetAt(b, block);
        tagWORDINFO rotation{};
        rotation.code = WA_ROTATE;
        // A rotation of 0 is written over the whole text, so that characters turned to follow the
        // curve stand upright again in plain rows.
        rotation.SetDouble(0.0);
        ChangeFontInfo(nullptr, block, &rotation, 1);
        b = m_arrTextBlock.GetAt(block);
        SetSonBlock(b);
        return FinishBlockChange(block);
    }
    // An unchanged direction still causes a fresh layout, but 0 tells the caller that nothing was
    // altered.
    if (b.direction == flags) {
        FinishBlockChange(block);
        return 0;
    }
    for (int k = block, guard = 0; IsBlock(k) && guard <= m_arrTextBlock.GetSizes(); ++guard) {
        tagTEXTBLOCK& kb = m_arrTextBlock.ElementAt(k);
        kb.direction = flags;
        // With the curve flag set, next is not treated as a block link, so the walk ends after
        // this block.
        const int next = kb.direction & kTextAlongCurve ? -1 : kb.next;
        ForEachColumn(k, [&](int column) { m_arrTextBlock.ElementAt(column).direction = flags; });
        k = next;
    }
    return FinishBlockChange(block);
}

int CTextSet::SetCurrAdvDrct(int element, int flags) {
    if (!m_bActive || !IsBlock(m_CurrEditInfo.block)) return 0;
    return SetBlockAdvDrct(element, m_CurrEditInfo.block, flags);
}

// Sets the columns of this one block; unlike direction and alignment, the value is not passed
// along the chain. Text on a curve is refused.
int CTextSet::SetBlockNewCols(int, int block, int columns, double gap) {
    if (block < 0 || !IsBlock(block)) return 0;
    tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    if (b.direction & kTextAlongCurve) return 0;
    // A block has at least one column, so a request for 0 or -3 gives 1.
    b.columns = std::max(columns, 1);
    b.columnGap = gap;
    // SetSonBlock gets a copy instead of the reference into the block table, because that table
    // may move in memory if blocks are added for the columns.
    tagTEXTBLOCK copy = b;
    SetSonBlock(copy);
    return FinishBlockChange(block);
}

int CTextSet::SetBlockAlignStyle(int block, int style) {
    if (block < 0 || !IsBlock(block)) return 0;
    const tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    if (b.direction & kTextAlongCurve || b.blockAlign == style) return 0;
    // The alignment belongs to the linked text as a whole, so it goes to each following block and
    // to its columns. Curve text has already been refused, so next really is a block here.
    for (int k = block, guard = 0; IsBlock(k) && guard <= m_arrTextBlock.GetSizes(); ++guard) {
        m_arrTextBlock.ElementAt(k).blockAlign = style;
        ForEachColumn(k, [&](int column) { m_arrTextBlock.ElementAt(column).blockAlign = style; });
        k = m_arrTextBlock.ElementAt(k).next;
    }
    // The layout starts once from the block given, after the whole walk, so it does not see a mix
    // of old and new alignments.
    return FinishBlockChange(block);
}

int CTextSet::SetCurrAlignStyle(int style) {
    if (!m_bActive || !IsBlock(m_CurrEditInfo.block)) return 0;
    return SetBlockAlignStyle(m_CurrEditInfo.block, style);
}

int CTextSet::SetBlockForbidStyle(int block, int style) {
    if (block < 0 || !IsBlock(block)) return 0;
    const tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    if (b.direction & kTextAlongCurve || b.forbidStyle == style) return 0;
    for (int k = block, guard = 0; IsBlock(k) && guard <= m_arrTextBlock.GetSizes(); ++guard) {
        m_arrTextBlock.ElementAt(k).forbidStyle = style;
        ForEachColumn(k, [&](int column) {
            if (column == k) return;
            int& f = m_arrTextBlock.ElementAt(column).forbidStyle;
            f = f ? 0 : 1;
        });
        k = m_arrTextBlock.ElementAt(k).next;
    }
    return FinishBlockChange(block);
}

int CTextSet::SetCurrForbidStyle(int style) {
    if (!m_bActive || !IsBlock(m_CurrEditInfo.block)) return 0;
    return SetBlockForbidStyle(m_CurrEditInfo.block, style);
}

int CTextSet::SetBlockSize(int block, double width, double height) {
    if (block < 0 || !IsBlock(block)) return 0;
    if (m_arrTextBlock.ElementAt(block).direction & kTextAlongCurve) return 0;
    CDRect r(0, 0, width, height);
    SetBlockSize(block, r);
    return 1;
}

int CTextSet::SetCurrSize(double width, double height) {
    if (!m_bActive || !IsBlock(m_CurrEditInfo.block)) return 0;
    return SetBlockSize(m_CurrEditInfo.block, width, height);
}

// Puts existing text on a newly made arc. The old drawing element goes, an arc graph and its
// element are added, and the text is then bound to the graph. The new element's id comes back in
// element, which is not written when 0 is returned early.
int CTextSet::SetBlockAdvToArc(int block, tagSTRINGINPUT* para, int& element) {
    if (block < 0 || !IsBlock(block) || !para || !m_pDrawBook) return 0;
    CGraphSet* graphs = m_pDrawBook->GetGraphSet();
    if (!graphs) return 0;
    tagTEXTBLOCK b = m_arrTextBlock.GetAt(block);
    tagCURVELAYOUTPARA layout{};
    int remove = -1;
    if (b.direction & kTextAlongCurve && CurveLayout(block, layout) && layout.kind == 1) {
        // The element is looked up through the graph id, so this must happen before the graph is
        // removed.
        remove = m_pDrawBook->GetEleIDbyTypeID(m_pDrawBook->GetGraphSetIndex(), b.prev);
        graphs->RemoveAnGraphWordRel(b.prev, block);
        graphs->RemoveOnlyGraph(b.prev);
    } else {
        // Text not bound to a graph has an element of its own. It goes too, because from now on
        // the element of the arc stands for both; a result of -1 means there is none to remove.
        remove = m_pDrawBook->GetTextRelEleID(block);
    }
    if (remove >= 0) m_pDrawBook->RemoveOnlyEle(remove);
    // Position and size become corners: x 10, y 20, width 100 and height 50 give (10,20)-(110,70).
    CDRect box(para->x, para->y, para->x + para->width, para->y + para->height);
    const int arc = graphs->AddQuickArc(box, para->curve.arcDirection, b.page);
    element = m_pDrawBook->AddAnEle(m_pDrawBook->GetGraphSetIndex(), arc, b.page);
    // Read again, because the calls on the graph set and the drawing above may have changed the
    // stored block.
    b = m_arrTextBlock.GetAt(block);
    // From here on prev names the graph and next the curve attributes, no longer the neighbours in
    // a chain.
    b.prev = arc;
    b.direction = kTextAlongCurve;
    tagCURVELAYOUTPARA copy = para->curve;
    b.next = AddNewCurveAttr(copy);
    b.dirty = 1;
    m_arrTextBlock.SetAt(b, block);
    graphs->AddAnGraphWordRel(arc, block);
    SetSonBlock(b);
    return FinishBlockChange(block);
}

int CTextSet::SetCurrAdvToArc(tagSTRINGINPUT* para) {
    if (!m_bActive || !IsBlock(m_CurrEditInfo.block) || !m_pDrawBook) return 0;
    // Requires an element that stands for the text itself, so text without one is refused before
    // anything is changed.
    if (m_pDrawBook->GetTextRelEleID(m_CurrEditInfo.block) < 0) return 0;
    int element = -1;
    return SetBlockAdvToArc(m_CurrEditInfo.block, para, element);
}

// Binds text to a graph that already exists, so no graph or drawing element is created here.
int CTextSet::SetBlockAdvToCurve(int block, int graph, tagSTRINGINPUT* para) {
    if (block < 0 || !IsBlock(block) || !para || !m_pDrawBook) return 0;
    CGraphSet* graphs = m_pDrawBook->GetGraphSet();
    if (!graphs) return 0;
    tagTEXTBLOCK b = m_arrTextBlock.GetAt(block);
    if (b.direction & kTextAlongCurve && b.prev >= 0) {
        graphs->RemoveAnGraphWordRel(graph, block);
        b.matrix = -1;
    } else {
        const int own = m_pDrawBook->GetTextRelEleID(block);
        // The element of the text is dropped because the text will be drawn with its graph. The
        // selected elements are cleared as well, since the removed one could be among them.
        if (own >= 0) m_pDrawBook->RemoveOnlyEle(own);
        m_pDrawBook->ClearSelElements();
    }
    b.prev = graph;
    b.direction = kTextAlongCurve;
    tagCURVELAYOUTPARA copy = para->curve;
    b.next = AddNewCurveAttr(copy);
    b.dirty = 1;
    // The text goes to its graph's page, where a copy of the graph takes it too.
    if (graphs->IsGraphExist(graph) && graphs->GetGraph(graph).nPage != b.page) {
        // The index is keyed by page, so the entry is removed under the old page before b.page
        // changes. For a move from page 2 to 5 the key goes from 2 and is added under 5; in the
        // other order the old entry would remain.
        m_PageIndex.RemoveAnKey(b.page, block);
        b.page = graphs->GetGraph(graph).nPage;
        m_PageIndex.AddAnKey(b.page, block);
    }
    m_arrTextBlock.SetAt(b, block);
    graphs->AddAnGraphWordRel(graph, block);
    SetSonBlock(b);
    return FinishBlockChange(block);
}

// Places the text along the border with no graph of its own, so a graph it was bound to is
// deleted. The given element is reused, except when that graph's element had to go.
int CTextSet::SetBlockAdvToBorder(int element, int block, tagCURVELAYOUTPARA& para) {
    if (block < 0 || !IsBlock(block) || !m_pDrawBook) return 0;
    tagTEXTBLOCK b = m_arrTextBlock.GetAt(block);
    tagCURVELAYOUTPARA layout{};
    if (b.direction & kTextAlongCurve && CurveLayout(block, layout) && layout.kind == 1) {
        if (CGraphSet* graphs = m_pDrawBook->GetGraphSet()) {
            // The element id is found before the graph is deleted, because the search needs the
            // graph id still held in prev.
            const int graphElement = m_pDrawBook->GetEleIDbyTypeID(m_pDrawBook->GetGraphSetIndex(), b.prev);
            graphs->RemoveAnGraphWordRel(b.prev, block);
            graphs->RemoveEle(b.prev);
            if (graphElement >= 0) m_pDrawBook->RemoveOnlyEle(graphElement);
        }
        // The element of the graph no longer exists, so a new one for the text replaces the value
        // passed in.
        element = m_pDrawBook->AddAnEle(m_pDrawBook->GetTextSetIndex(), block, b.page);
    }
    b = m_arrTextBlock.GetAt(block);
    // No graph is named in this mode; the placement comes from the curve attributes alone.
    b.prev = -1;
    b.direction = kTextAlongCurve;
    b.next = AddNewCurveAttr(para);
    b.dirty = 1;
    m_arrTextBlock.SetAt(b, block);
    SetSonBlock(b);
    if (element >= 0) m_pDrawBook->ChangeAnEle(element, m_pDrawBook->GetTextSetIndex(), block, b.page);
    return FinishBlockChange(block);
}

int CTextSet::ResetCurveBlockPara(int block, tagCURVELAYOUTPARA& para) {
    if (!IsBlock(block)) return 0;
    tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    // The stored transform is dropped, so the layout with the new parameters does not carry the
    // old one along.
    b.matrix = -1;
    // A valid index is overwritten in place, so repeated changes do not fill the table. With 5
    // entries, a next of 3 is reused, while -1 or 7 gets a new entry.
    if (b.next < 0 || b.next >= m_arrCurveAttr.GetSizes())
        b.next = AddNewCurveAttr(para);
    else
        m_arrCurveAttr.SetAt(para, b.next);
    return FinishBlockChange(block);
}

// --- text parameters ---

int CTextSet::GetTextPara(int block, tagSTRINGINPUT& out) {
    // An invalid block number is handed back unchanged and out is not written, so the return value
    // alone does not show success.
    if (!IsBlock(block)) return block;
    const tagTEXTBLOCK b = m_arrTextBlock.GetAt(block);
    CDRect r = GetEleRectOut(block);
    // Text on a graph reports the rectangle of that graph, provided it still exists; otherwise the
    // rectangle of the text itself stands.
    if (b.direction & kTextAlongCurve && b.prev >= 0 && m_pDrawBook)
        if (CGraphSet* graphs = m_pDrawBook->GetGraphSet(); graphs && graphs->IsGraphExist(b.prev))
            r = graphs->GetEleRectOut(b.prev);
    // The corners are put in order first, so width and height do not come out negative.
    r.NormalizeRect();
    out.x = r.left;
    out.y = r.top;
    out.width = r.Width();
    out.height = r.Height();
    out.curve = tagCURVELAYOUTPARA{};
    if (b.direction == kTextAlongCurve) {
        out.arrangement = 5;
        CurveLayout(block, out.curve);
    } else if (b.direction & kTextVertical) {
        out.arrangement = b.direction & kTextReversed ? 3 : 1;
    } else {
        // Outside the curve case vertical counts 1 and reversed counts 2: plain text gives 0,
        // vertical 1, reversed 2, and vertical with reversed 3.
        out.arrangement = b.direction & kTextReversed ? 2 : 0;
    }
    switch (b.blockAlign) {
    case 0:
    case 1:
    case 2:
        out.blockAlign = b.blockAlign;
        break;
    case 4:
        // The dialog numbers its choices without a gap, so the stored 4 becomes 3. For values not
        // listed here, out.blockAlign keeps what the caller had in it.
        out.blockAlign = 3;
        break;
    default:
        break;
    }
    out.reserved = 0;
    GetTextPara(block, out.text);
    return block;
}

int CTextSet::GetTextPara(tagSTRINGINPUT& out) {
    if (!m_bActive || !IsBlock(m_CurrEditInfo.block)) return -1;
    return GetTextPara(m_CurrEditInfo.block, out);
}

int CTextSet::GetTextPara(int block, CString& out) {
    out.Empty();
    if (!IsBlock(block)) return 1;
    // Copying starts at the head of the chain, so any linked block returns the complete text and
    // not just the part shown in it.
    const int first = GetWordStartIndex(ChainHead(block));
    int last = first;
    for (int guard = 0; m_WordInfo.GetNextBlock(last) >= 0 && guard <= m_WordInfo.ChunkCount(); ++guard)
        last = m_WordInfo.GetNextBlock(last);
    const int end = m_WordInfo.GetCurrBlockUsed(last) - 1;
    // With nothing used beyond record 0 there are no characters, and out stays empty.
    if (end < 1) return 1;
    // Two bytes at most per record (a paragraph end gives CR LF), and the terminator: nothing cut.
    const int n = m_WordInfo.GetBlockSize(first, 1, last, end);
    // The buffer is zeroed, so the text is terminated wherever copying stops. For n = 10 it has 24
    // bytes: 20 for the characters and 4 spare.
    std::vector<char> buffer(size_t(2 * n + 4), 0);
    m_WordInfo.CopyToString(first, 1, last, end, buffer.data(), int(buffer.size()));
    out = CString(buffer.data());
    return 1;
}
