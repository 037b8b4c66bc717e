// Text input in the view: a click places the caret or prepares a new block, a drag extends the
// selection, keys move the caret and extend the selection, typed characters are gathered in the
// typed-character buffer and inserted in batches while more keyboard messages wait. Also the
// insertion of a whole string as a new block, plain or along a graph.
#include <cstring>
#include <string>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/language.h"
#include "drawbook/model/undoredo.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textmessages.h"
#include "drawbook/text/textset.h"
#include "platform/ui/docview.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"
#include "ringcore/model/drawoutput.h"

namespace {

constexpr UINT kKeyBack = 8, kKeyTab = 9, kKeyReturn = 13, kKeyShift = 16, kKeyControl = 17;
constexpr UINT kKeyDelete = 46;

LRESULT Send(CWnd* w, UINT message, WPARAM wParam, LPARAM lParam) {
    return w ? w->SendMessage(message, wParam, lParam) : 0;
}
template <class T> LPARAM Ptr(T* p) {
    return reinterpret_cast<LPARAM>(p);
}

// A keyboard message (WM_KEYDOWN to 0x108) or only WM_CHAR waiting for the view.
bool Queued(CView* view, UINT first, UINT last) {
    MSG msg;
    // The message is looked at but stays in the queue, so asking does not swallow the key.
    return view && PeekMessage(&msg, view->m_hWnd, first, last, PM_NOREMOVE);
}

// A GBK trail byte, which may follow a waiting lead byte.
bool IsTrailByte(UINT ch) {
    // Plain letters such as 0x41 pass this test too, so it means something only while a lead byte
    // is waiting.
    return ch >= 0x40 && ch <= 0xFE && ch != 0x7F;
}

} // namespace

// Copies the format but not block, chunk or record, so the target keeps its place in the text.
void CopyEditAttribute(EDITINFO* to, EDITINFO* from) {
    for (int k = 0; k < 4; ++k)
        to->font[k] = from->font[k];
    to->color = from->color;
    to->align = from->align;
    to->slant = from->slant;
    to->width = from->width;
    to->height = from->height;
    to->rowSpace = from->rowSpace;
    to->charSpace = from->charSpace;
    to->rotate = from->rotate;
    to->spare12 = from->spare12;
    to->spare17 = from->spare17;
    to->spare14 = from->spare14;
    to->baseline = from->baseline;
    to->spare16 = from->spare16;
    to->border = from->border;
    for (int k = 0; k < 4; ++k) {
        // Whether a slot is active describes the present input state and not the format, so it is
        // saved around the copy of the structure.
        const int32_t active = to->fonts[k].active;
        to->fonts[k] = from->fonts[k];
        to->fonts[k].active = active;
    }
}

void CTextSet::InheritFormatBeforeCaret() {
    EDITINFO before = m_CurrEditInfo;
    // The search moves copies of the position, so the caret stays where it is. At the start of the
    // text nothing is found and the present format is kept.
    int c = before.chunk, r = before.record;
    if (m_WordInfo.GetPrevRealWord(c, r, &before, 1)) CopyEditAttribute(&m_CurrEditInfo, &before);
}

void CTextSet::OnLButtonDown(CView* view, CDrawOutput*, UINT flags, CDPoint& point, int page) {
    EDITINFO& cur = m_CurrEditInfo;
    const int hit = SetCurrCaretPos(&cur, page, point);
    if (hit) {
        // With this flag and an existing selection the click moves just the end of the selection;
        // the start remains as the anchor.
        if ((flags & 4) && m_bActive && m_bSelected) {
            SetSelEnd(view, &cur, page);
        } else {
            UnCurrSel(view, page);
            // Both ends collapse to the caret, which gives a following drag its starting point.
            m_SelEnd = cur;
            m_SelStart = cur;
        }
    }
    m_bActive = 1;
    if (hit) {
        m_bNewBlock = 0;
        // A block with a transform takes no caret and starts no drag: m_bMouseDown stays as it
        // was, and OnMouseMove makes the same test.
        if (!IsBlock(cur.block) || m_arrTextBlock.ElementAt(cur.block).matrix >= 0) return;
        InheritFormatBeforeCaret();
        RefreshFontStructs(&cur);
        m_bMouseDown = 1;
        const int element = m_pDrawBook ? m_pDrawBook->GetTextRelEleID(cur.block) : -1;
        if (element >= 0 && m_pDrawBook->AppendNewSelEleID(element) == 1) Send(view, WM_SELECTCHANGED, 2, 0);
        CreateCaret(view);
        return;
    }
    // A click beside the text creates nothing yet. The point is remembered, and the block follows
    // when the first characters are inserted, so a stray click leaves no empty block.
    m_bNewBlock = 1;
    m_NewBlockPoint = point;
    Send(AfxGetMainWnd(), WM_GETFONTINFO, 0, Ptr(&cur));
    // Reset after the main window has filled in the format, since the message could otherwise put
    // back a rotation or slant; new text starts upright.
    cur.rotate = 0.0;
    cur.slant = 0.0;
    Send(view, WM_CREATEHORZCARET, 0, Ptr(&cur.height));
    CDPoint p = point;
    Send(view, WM_SETCARETPOS, 0, Ptr(&p));
}

void CTextSet::OnLButtonUp(CView*, CDrawOutput*, UINT, CDPoint&, int) {
    m_bMouseDown = 0;
}

void CTextSet::OnMouseMove(CView* view, CDrawOutput*, UINT, CDPoint& point, int page) {
    if (!m_bActive || !m_bMouseDown || IsNullBlock(m_CurrEditInfo.block)) return;
    // Hit-tested on a copy: a point off the text leaves the caret as it was.
    EDITINFO probe = m_CurrEditInfo;
    if (!SetCurrCaretPos(&probe, page, point)) return;
    if (!IsBlock(probe.block) || m_arrTextBlock.ElementAt(probe.block).matrix >= 0) return;
    // The caret is taken over after both tests have passed, so dragging across empty space or a
    // transformed block changes nothing.
    m_CurrEditInfo = probe;
    InheritFormatBeforeCaret();
    m_bSelected = 1;
    SetSelEnd(view, &m_CurrEditInfo, page);
    DestroyCaret(view);
    CreateCaret(view);
}

void CTextSet::OnKeyDown(CView* view, CDrawOutput* output, UINT key, UINT, UINT, int page) {
    EDITINFO& cur = m_CurrEditInfo;
    if (!m_bActive || IsNullBlock(cur.block) || key == kKeyShift || key == kKeyControl) return;
    // Characters typed before the key and still waiting go in first, where the caret was when
    // they were typed; the key then acts after them.
    const bool acts = key == kKeyBack || key == kKeyDelete || (key >= 33 && key <= 40);
    if (acts && m_nTypeCount > 0) FlushTyped(view, output, page);
    // Taken after the waiting characters have gone in, so a selection begun with this key starts
    // at the caret the user sees.
    const EDITINFO before = cur;
    int recreate = 1;
    CUndoRedo* undo = m_pDrawBook ? m_pDrawBook->GetUndoRedo() : nullptr;
    const bool deletion = key == kKeyBack || key == kKeyDelete;
    if (deletion && undo) {
        CDPoint origin = output ? output->GetClientOrg() : CDPoint(0, 0);
        // Opened here for both deletion keys and closed in two places: in the Delete case, which
        // returns early, and behind the switch for Backspace.
        undo->StartANewUndo(origin, output ? output->GetShowScale() : 1.0);
    }
    const auto atCaret = [&] { m_WordInfo.GetCurrentEditInfo(&cur, cur.chunk, cur.record); };
    switch (key) {
    case kKeyBack: {
        atCaret();
        const int flags = IsBlock(cur.block) ? m_arrTextBlock.ElementAt(cur.block).direction : 0;
        // Backspace moves to the preceding character before deleting, and where that lies depends
        // on the direction: up in vertical text, right in reversed text, otherwise left. On a
        // curve it is left whatever the other flags say.
        const auto step = [&] {
            if ((flags & kTextVertical) && !(flags & kTextAlongCurve))
                MoveUp(&cur);
            else if ((flags & kTextReversed) && !(flags & kTextAlongCurve))
                MoveRight(&cur);
            else
                MoveLeft(&cur);
        };
        step();
        // The home or end of a row is a caret place beside the characters, so a second step is
        // needed to reach the one to delete.
        if (IsThisInRowHome(&cur) || IsThisInRowEnd(&cur)) step();
        recreate = DeleteWord(view, &cur, 1);
        DrawAfter(view, &cur, &cur, 0, 1);
        break;
    }
    // These keys do not move the caret, but they run through the code below the switch, so without
    // Shift they still drop the selection.
    case 33:
    case 34:
        break;
    case 35:
        atCaret();
        MoveEnd(&cur, 1);
        break;
    case 36:
        atCaret();
        MoveHome(&cur, 1);
        break;
    case 37:
        atCaret();
        MoveLeft(&cur);
        break;
    case 38:
        atCaret();
        MoveUp(&cur);
        break;
    case 39:
        atCaret();
        MoveRight(&cur);
        break;
    case 40:
        atCaret();
        MoveDown(&cur);
        break;
    case kKeyDelete:
        if (m_bSelected) {
            DeleteCurrSelected(view, &cur);
            m_bSelected = 0;
        } else {
            DeleteWord(view, &cur, 0);
        }
        DrawAfter(view, &cur, &cur, 0, 1);
        // This case leaves the method directly, so the undo step must be closed here or it would
        // remain open.
        if (undo) undo->EndANewUndo();
        return;
    default:
        return;
    }
    if (deletion && undo) undo->EndANewUndo();
    if (recreate) {
        DestroyCaret(view);
        CreateCaret(view);
    }
    InheritFormatBeforeCaret();
    // GetKeyState is negative while a key is held, so this branch is taken without Shift: a plain
    // move ends the selection.
    if (GetKeyState(kKeyShift) >= 0) {
        UnCurrSel(view, page);
        return;
    }
    if (!m_bSelected) {
        // The first move with Shift anchors the selection at the place before the key. Later moves
        // keep that anchor and shift just the end.
        m_SelStart = before;
        m_SelEnd = before;
        m_bSelected = 1;
    }
    SetSelEnd(view, &cur, page);
}

// The return value says whether the active font takes characters as single bytes. The finer
// distinction, 2 for contextual and 1 for plain, is left in m_nCharInputStatus.
int CTextSet::GetCurrCharInputStatus() {
    const FONTSTRUCT& slot = m_CurrEditInfo.fonts[1];
    if (slot.active == 1 && slot.codeType == 1) {
        m_nCharInputStatus = slot.contextual ? 2 : 1;
        return 1;
    }
    m_nCharInputStatus = 0;
    return 0;
}

void CTextSet::InsertTyped(CView* view, CDrawOutput* output, int page, const char* text) {
    // The block must be there before the string is inserted, because after a click beside the text
    // the current edit info has none yet.
    AddNewTextBlock(view, output, page);
    InsertNewString(view, &m_CurrEditInfo, text);
    DestroyCaret(view);
    CreateCaret(view);
}

// The count must be below the capacity, since the closing zero is written at that index. The count
// is reset after the insertion, which still reads the buffer.
void CTextSet::FlushTyped(CView* view, CDrawOutput* output, int page) {
    m_pTypeBuffer[m_nTypeCount] = 0;
    InsertTyped(view, output, page, m_pTypeBuffer);
    m_nTypeCount = 0;
    m_pTypeBuffer[0] = 0;
}

void CTextSet::OnChar(CView* view, CDrawOutput* output, UINT ch, UINT, UINT, int page) {
    if (ch == kKeyShift || !m_bActive) return;
    EDITINFO& cur = m_CurrEditInfo;
    Send(AfxGetMainWnd(), WM_GETFONTINFO, 0, Ptr(&cur));
    if (m_bSelected) {
        // While a new block is pending, the old selection lies in other text, so it is just
        // unmarked and not deleted.
        if (!m_bNewBlock) DeleteCurrSelected(view, &cur);
        m_bSelected = 0;
        m_WordInfo.GetCurrentEditInfo(&cur, cur.chunk, cur.record);
    }
    const bool haveBlocks = m_arrTextBlock.GetSizes() > 0;
    BYTE bytes[2];
    int n = 0;
    bool mayWait = false;
    int room = 8; // bytes kept free before characters may wait
    if (ch == kKeyReturn) {
        bytes[n++] = BYTE(13);
        mayWait = Queued(view, WM_CHAR, WM_CHAR);
        room = 4;
    } else if (GetCurrCharInputStatus() == 1) {
        if (!((ch >= 32 && ch <= 255) || ch == kKeyTab)) return;
        bytes[n++] = BYTE(ch);
        mayWait = Queued(view, WM_KEYDOWN, 0x108);
    } else if (m_bLeadByte && IsTrailByte(ch)) {
        // The second byte of a GBK character: its trail may lie below 0x80.
        bytes[n++] = m_LeadByte;
        bytes[n++] = BYTE(ch);
        m_bLeadByte = 0;
        mayWait = Queued(view, WM_CHAR, WM_CHAR);
        room = 4;
    } else if ((ch & 0x80) && ch <= 0xFF) {
        // The lead byte is kept outside the buffer, so a flush in between cannot insert half a
        // character.
        m_LeadByte = BYTE(ch);
        m_bLeadByte = 1;
        return;
    } else if ((ch < 32 && ch != kKeyTab) || ch > 127) {
        return;
    } else {
        bytes[n++] = BYTE(ch);
        mayWait = Queued(view, WM_KEYDOWN, 0x108);
    }
    UnCurrSel(view, page);
    // Never past the buffer: bytes that would not fit with their zero go in first.
    if (m_nTypeCount + n + 1 > m_nTypeCapacity) FlushTyped(view, output, page);
    for (int k = 0; k < n; ++k)
        m_pTypeBuffer[m_nTypeCount++] = char(bytes[k]);
    m_pTypeBuffer[m_nTypeCount] = 0;
    // Characters wait when more messages are queued, there is room, and a block exists already.
    // They go in with a later character, an acting key, or ProcessIdle. The first character of an
    // empty set is inserted at once, since it has to create its block.
    if (mayWait && m_nTypeCount + room <= m_nTypeCapacity && haveBlocks) return;
    FlushTyped(view, output, page);
}

void CTextSet::OnChar(CView* view, CDrawOutput* output, char* text, int length, int page) {
    if (!m_bActive || !text || length <= 0) return;
    EDITINFO& cur = m_CurrEditInfo;
    Send(AfxGetMainWnd(), WM_GETFONTINFO, 0, Ptr(&cur));
    if (m_bSelected) {
        if (!m_bNewBlock) DeleteCurrSelected(view, &cur);
        m_bSelected = 0;
        m_WordInfo.GetCurrentEditInfo(&cur, cur.chunk, cur.record);
    }
    // Reading stops at a zero or at length, whichever comes first, so the string need not be
    // terminated.
    const int n = int(strnlen(text, size_t(length)));
    if (n == 0) return;
    // A string that does not fit the room left goes in after the waiting bytes; one longer than
    // the buffer is inserted directly.
    if (m_nTypeCount > 0 && m_nTypeCount + n + 1 > m_nTypeCapacity) FlushTyped(view, output, page);
    // Such a string has also met the condition above, so any waiting bytes are already in the text
    // and the order is kept. The copy supplies the closing zero.
    if (n + 1 > m_nTypeCapacity) {
        const std::string whole(text, size_t(n));
        InsertTyped(view, output, page, whole.c_str());
        return;
    }
    // The string joins the bytes still waiting, and both are inserted together in one step.
    std::memcpy(m_pTypeBuffer + m_nTypeCount, text, size_t(n));
    m_nTypeCount += n;
    m_pTypeBuffer[m_nTypeCount] = 0;
    FlushTyped(view, output, page);
}

// Takes care of the last characters of a burst, which were held back for a message that brought no
// further character.
void CTextSet::ProcessIdle(CView* view, CDrawOutput* output, int page) {
    if (m_nTypeCount > 0) FlushTyped(view, output, page);
}

int CTextSet::AddNewBlockFor(EDITINFO* e, CDRect& rect, int page, int flags) {
    CFontMetricCollect& fonts = m_WordInfo.FontTable();
    for (int slot = 0; slot < 4; ++slot) {
        const FONTSTRUCT& f = e->fonts[slot];
        // A slot with a negative kind holds no font, and its index is left as it was.
        if (f.kind < 0) continue;
        tagLANGUAGEINFO l;
        BuildLanguageRecord(l, f);
        // The name may fill its array without a closing zero, so its length is limited by the
        // array.
        const std::string name(f.name, strnlen(f.name, sizeof f.name));
        e->font[slot] = fonts.GetFontIndex(CString(name.c_str()), f.kind, l);
    }
    // The text records come first, because the block takes its first chunk and record from the
    // position left in e.
    m_WordInfo.AddNewTextBlock(e);
    const int block = AddNewBlock(page, rect, 1, 0.0, flags);
    tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    e->block = block;
    b.firstChunk = e->chunk;
    b.firstRecord = e->record;
    return block;
}

// The insertion works through m_CurrEditInfo, so the caller's format is swapped in and the
// previous state put back at the end. The caret of the user is not moved, and e receives the
// position after the text.
int CTextSet::InsertString(CString& text, CDRect& rect, int page, EDITINFO* e, int, int flags) {
    const EDITINFO kept = m_CurrEditInfo;
    m_CurrEditInfo = *e;
    const int block = AddNewBlockFor(&m_CurrEditInfo, rect, page, flags);
    int c = m_CurrEditInfo.chunk, r = m_CurrEditInfo.record;
    m_WordInfo.InsertString(c, r, &m_CurrEditInfo, text.GetString(), 0);
    m_CurrEditInfo.chunk = c;
    m_CurrEditInfo.record = r;
    SetBlockDirty(block);
    RecalcBlock(block);
    *e = m_CurrEditInfo;
    m_CurrEditInfo = kept;
    // The new block itself: with the set active the layout moves e's block on to the
    // continuation that holds its caret.
    return block;
}

int CTextSet::InsertCurveString(CString& text, CDRect& rect, int page, EDITINFO* e, int graph,
                                tagCURVELAYOUTPARA& layout) {
    const EDITINFO kept = m_CurrEditInfo;
    m_CurrEditInfo = *e;
    CDRect grown = rect;
    const double margin = e->height > e->width ? e->height : e->width;
    // The frame grows by the larger character dimension, so characters standing outside the curve
    // still fit. Height 5 and width 3 turn (0,0)-(100,50) into (-5,-5)-(105,55).
    grown.InflateRect(margin, margin);
    const int block = AddNewBlockFor(&m_CurrEditInfo, grown, page, kTextAlongCurve);
    tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    // Set straight after creation: for curve text these two fields hold the graph and the
    // attribute index, not chain links.
    b.prev = graph;
    b.next = AddNewCurveAttr(layout);
    int c = m_CurrEditInfo.chunk, r = m_CurrEditInfo.record;
    m_WordInfo.InsertString(c, r, &m_CurrEditInfo, text.GetString(), 0);
    m_CurrEditInfo.chunk = c;
    m_CurrEditInfo.record = r;
    if (CGraphSet* graphs = GraphSet()) graphs->AddAnGraphWordRel(graph, block);
    *e = m_CurrEditInfo;
    m_CurrEditInfo = kept;
    // The block is returned without having been laid out, unlike in InsertString; a caller that
    // needs its rows must start the layout.
    return block;
}

int CTextSet::SetCurveLayout(int block, CDRect& rect, int graph, tagCURVELAYOUTPARA& layout) {
    if (!IsBlock(block)) return 0;
    {
        const tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
        // A plain block with neighbours is refused, because overwriting prev and next would tear
        // the chain apart.
        if (!(b.direction & kTextAlongCurve) && (b.prev >= 0 || b.next >= 0)) return 0;
    }
    CDRect grown = rect;
    const double margin = m_WordInfo.GetMaxFontWidth(m_arrTextBlock.ElementAt(block).firstChunk);
    grown.InflateRect(margin, margin);
    CDWordArray columns;
    // The list is made now, while the columns are still registered; further down it is needed to
    // release them.
    GetColumns(block, columns);
    {
        tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
        // The entry is freed just when it is separate. If both frames share it, wholeRect still
        // needs it.
        if (b.rect >= 0 && b.rect != b.wholeRect) m_arrRect.RemoveAt(b.rect);
    }
    const int rectIndex = AddNewRect(grown);
    const int curve = AddNewCurveAttr(layout);
    tagTEXTBLOCK& b = m_arrTextBlock.ElementAt(block);
    b.rect = rectIndex;
    b.next = curve;
    b.prev = graph;
    b.direction = kTextAlongCurve;
    // The columns give way to the block mapped to itself.
    ClearAllRowInfo(block);
    for (INT_PTR k = 0; k < columns.GetSize(); ++k) {
        const int column = int(columns[k]);
        // A block can be its own column, and then it must survive the clean-up.
        if (column != block) ReleaseBlock(column);
    }
    m_SonBlock.RemoveAnKey(block);
    // The walks over columns go through this mapping, so with the block mapped to itself drawing
    // and formatting reach its rows without a special case for curve text.
    m_SonBlock.AddAnKey(block, block);
    SetBlockDirty(block);
    RecalcBlock(block);
    if (CGraphSet* graphs = GraphSet()) graphs->AddAnGraphWordRel(graph, block);
    return block;
}
