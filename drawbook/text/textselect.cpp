// The selection of the text being edited shown inverted in the view, the partial redraw of the
// rows an edit changed into the view's memory bitmap, and the caret with the messages that keep
// the view and the main window's font toolbar in step.
#include <cmath>
#include <algorithm>
#include <cstring>
#include <utility>

#include "drawbook/model/graphset.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textmessages.h"
#include "drawbook/text/textset.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/region.h"
#include "platform/ui/docview.h"
#include "platform/ui/input.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/figure.h"

namespace {

// Sizes below this count as zero, both for a block's extent in DrawAfter and for the offset in
// GetBaseLineOffset.
constexpr double kTolerance = 0.00001;

CDRect RowBox(const tagROWINFO& r) {
    return CDRect(r.left, r.top, r.right, r.bottom);
}

// A null window gives 0 and leaves the out-parameters untouched, so callers preset them.
LRESULT Send(CWnd* w, UINT message, WPARAM wParam, LPARAM lParam) {
    return w ? w->SendMessage(message, wParam, lParam) : 0;
}
// Callers pass addresses of their own locals, which works only while the message is sent and not
// posted.
template <class T> LPARAM Ptr(T* p) {
    return reinterpret_cast<LPARAM>(p);
}
template <class T> WPARAM WPtr(T* p) {
    return reinterpret_cast<WPARAM>(p);
}

// The client pixels of a rectangle in drawing units, as the view converts it.
CRect ToPixels(CView* view, CDRect r) {
    // Zeros stand if there is no view, and the result is then an empty rectangle at the origin.
    int32_t px[4] = {0, 0, 0, 0};
    Send(view, WM_PPTOCPRECT, WPtr(px), Ptr(&r));
    CRect out(px[0], px[1], px[2], px[3]);
    out.NormalizeRect();
    return out;
}

// The name, kind and character-set fields of a font of the table into a font choice.
void CopyFontChoice(FONTSTRUCT& s, const tagFontMetric& f) {
    // The length is that of the destination field, so the table's name field must be at least as
    // long; the same holds for langName below. The active field is not copied.
    std::memcpy(s.name, f.name, sizeof s.name);
    s.kind = f.kind;
    s.charSet = f.charSet;
    s.langId = f.langId;
    s.codeType = f.codeType;
    s.cellHeight = f.cellHeight;
    s.cellWidth = f.cellWidth;
    std::memcpy(s.langName, f.langName, sizeof s.langName);
}

} // namespace

// Bounds of the text between two positions, given in either order. Rows count with their whole
// box, not trimmed to the ends; text along a curve is measured character by character. An invalid
// block gives the zero rectangle.
CDRect CTextSet::GetCurrRect(EDITINFO* a, EDITINFO* b) {
    EDITINFO first, second;
    ClearEditInfo(first);
    ClearEditInfo(second);
    first = *a;
    second = *b;
    if (m_WordInfo.ComparePosition(first.chunk, first.record, second.chunk, second.record) > 0)
        std::swap(first, second);
    CDRect out(0, 0, 0, 0);
    bool any = false;
    // The first piece replaces the initial zero rectangle rather than joining it, so the origin is
    // not drawn into the result.
    const auto add = [&](const CDRect& r) {
        if (!any)
            out = r;
        else
            out.UnionRect(out, r);
        any = true;
    };
    if (!IsBlock(a->block)) return out;
    if (m_arrTextBlock.ElementAt(a->block).direction & kTextAlongCurve) {
        EDITINFO s = first;
        int c = first.chunk, r = first.record;
        // The first search may return the character at the start itself (0); later ones step past
        // the current one (1). Reaching the second position ends the loop, so the character there
        // is not included.
        for (bool found = m_WordInfo.GetNextRealWord(c, r, &s, 0) != 0; found;
             found = m_WordInfo.GetNextRealWord(c, r, &s, 1)) {
            if (m_WordInfo.ComparePosition(c, r, second.chunk, second.record) >= 0) break;
            add(m_WordInfo.GetWordOutRect(c, r, &s, nullptr));
        }
        return out;
    }
    EDITINFO walk = first;
    for (int guard = 0; guard <= m_arrRowInfo.GetSizes(); ++guard) {
        if (walk.row < 0 || walk.row >= m_arrRowInfo.GetSizes()) break;
        const tagROWINFO row = m_arrRowInfo.GetAt(walk.row);
        // Rows ending before the range are passed over. The row that ends the walk is still added:
        // with rows of records 1-10, 11-20 and 21-30 and a range of 5 to 15, the third row is
        // added and then stops the loop, because 21 is past 15.
        if (m_WordInfo.ComparePosition(row.lastChunk, row.lastRecord, first.chunk, first.record) >= 0)
            add(RowBox(row));
        if (m_WordInfo.ComparePosition(row.firstChunk, row.firstRecord, second.chunk, second.record) >= 0)
            break;
        if (!MoveNextRow(&walk)) break;
    }
    return out;
}

// The first piece creates the region and later ones are merged into it, so made must start false
// with a region object that has no handle yet.
void CTextSet::AddRgnPiece(CRgn& out, bool& made, CView* view, CDRect piece) {
    const CRect px = ToPixels(view, piece);
    if (!made) {
        out.CreateRectRgn(px.left, px.top, px.right, px.bottom);
        made = true;
        return;
    }
    CRgn more;
    more.CreateRectRgn(px.left, px.top, px.right, px.bottom);
    out.CombineRgn(&out, &more, RGN_OR);
}

// Builds the client-pixel region of the part of a range that lies on one page. Returns 0, with no
// region created, when the range misses the page or holds nothing to show; callers must test this
// before using the region.
int CTextSet::GetCurrRgn(CRgn& out, CView* view, EDITINFO* a, EDITINFO* b, int page) {
    if (a->page < page && b->page < page) return 0;
    if (a->page > page && b->page > page) return 0;
    EDITINFO* earlier = a;
    EDITINFO* later = b;
    // The page decides the order first; text position matters only for two ends on the same page.
    if (b->page < a->page ||
        (a->page == b->page && m_WordInfo.ComparePosition(a->chunk, a->record, b->chunk, b->record) > 0))
        std::swap(earlier, later);
    EDITINFO walk = *earlier;
    bool startsHere = true;
    for (int guard = 0; walk.page < page; ++guard) {
        if (guard > m_arrRowInfo.GetSizes() || !MoveNextRow(&walk)) return 0;
        // A range that began on an earlier page covers the first row here from its edge, not from
        // the start position.
        startsHere = false;
    }
    if (!IsBlock(a->block)) return 0;
    const tagTEXTBLOCK& block = m_arrTextBlock.ElementAt(a->block);
    const int flags = block.direction;
    bool made = false;
    if (flags & kTextAlongCurve) {
        CMatric storage;
        // The matrix stays null unless the block has one and it can be fetched.
        CMatric* matrix = block.matrix >= 0 && GetTransMatric(storage, a->block) ? &storage : nullptr;
        EDITINFO s = walk;
        m_WordInfo.GetCurrentEditInfo(&s, walk.chunk, walk.record);
        int c = walk.chunk, r = walk.record;
        if (!m_WordInfo.GetNextRealWord(c, r, &s, 0)) return 0;
        // An empty range ends here; the same test inside the loop keeps the character at the later
        // end out.
        if (m_WordInfo.ComparePosition(c, r, later->chunk, later->record) >= 0) return 0;
        do {
            if (m_WordInfo.ComparePosition(c, r, later->chunk, later->record) >= 0) break;
            AddRgnPiece(out, made, view, m_WordInfo.GetWordOutRect(c, r, &s, matrix));
        } while (m_WordInfo.GetNextRealWord(c, r, &s, 1));
        return made ? 1 : 0;
    }
    const bool vertical = flags & kTextVertical;
    // Reversed matters here only for horizontal text, where the start trims the right edge and the
    // end trims the left.
    const bool reversed = !vertical && (flags & kTextReversed);
    for (bool firstRow = true;; firstRow = false) {
        if (walk.row < 0 || walk.row >= m_arrRowInfo.GetSizes()) break;
        const tagROWINFO row = m_arrRowInfo.GetAt(walk.row);
        CDRect piece = RowBox(row);
        // Only the first and last rows are trimmed. In a row from 10 to 110, a selection from x 30
        // to 70 gives 30 to 70; in reversed text, a start at 90 and an end at 40 give 40 to 90.
        if (firstRow && startsHere) {
            if (vertical)
                piece.top = walk.pos.y;
            else if (reversed) {
                // A start at the row's first record keeps the full right edge.
                if (m_WordInfo.ComparePosition(walk.chunk, walk.record, row.firstChunk, row.firstRecord) > 0)
                    piece.right = walk.pos.x;
            } else
                piece.left = walk.pos.x;
        }
        const bool endsHere =
            m_WordInfo.ComparePosition(later->chunk, later->record, row.lastChunk, row.lastRecord) <= 0;
        if (endsHere) {
            if (vertical)
                piece.bottom = later->pos.y;
            else if (reversed)
                piece.left = later->pos.x;
            else
                piece.right = later->pos.x;
        }
        AddRgnPiece(out, made, view, piece);
        // An end that names this row but lies past its last record stops the walk too, with the
        // row left untrimmed on that side.
        if (walk.row == later->row || endsHere || !MoveNextRow(&walk) || walk.page != page) break;
    }
    return made ? 1 : 0;
}

// The highlight is an inversion, so inverting the same region again removes it. The ends must
// still be those it was drawn with, and page the one it was drawn for.
void CTextSet::UnCurrSel(CView* view, int page) {
    if (!m_bSelected) return;
    CRgn region;
    if (GetCurrRgn(region, view, &m_SelStart, &m_SelEnd, page)) Send(view, WM_INVERTRGN, 0, Ptr(&region));
    m_bSelected = 0;
}

void CTextSet::SetSelEnd(CView* view, EDITINFO* newEnd, int page) {
    if (!m_bSelected) return;
    CRgn before, after;
    const int had = GetCurrRgn(before, view, &m_SelStart, &m_SelEnd, page);
    // The old region has to be taken before this assignment, which loses the old end.
    m_SelEnd = *newEnd;
    const int has = GetCurrRgn(after, view, &m_SelStart, &m_SelEnd, page);
    if (had && has) {
        // Only the difference is inverted, so the part selected before and after does not flicker.
        // Extending a row's selection from 30-70 to 30-90 flips just 70-90.
        before.CombineRgn(&before, &after, RGN_XOR);
        Send(view, WM_INVERTRGN, 0, Ptr(&before));
    } else if (had) {
        Send(view, WM_INVERTRGN, 0, Ptr(&before));
    } else if (has) {
        Send(view, WM_INVERTRGN, 0, Ptr(&after));
    }
}

// Settles the selection after its text has changed: both ends are moved to real characters, the
// block is laid out again, and positions are taken from the new layout.
void CTextSet::RecalcSel(CView*) {
    if (!m_bSelected) return;
    const bool startFirst =
        m_WordInfo.ComparePosition(m_SelStart.chunk, m_SelStart.record, m_SelEnd.chunk, m_SelEnd.record) <= 0;
    // References rather than copies: the ends are adjusted in place, and a selection made
    // backwards keeps its direction.
    EDITINFO& first = startFirst ? m_SelStart : m_SelEnd;
    EDITINFO& second = startFirst ? m_SelEnd : m_SelStart;
    // Each end also takes the attributes in force at its character: the current edit record
    // becomes a copy of the second end, and the ends of a whole-block selection hold no
    // attributes of their own.
    {
        int c = first.chunk, r = first.record;
        if (m_WordInfo.GetNextRealWord(c, r, &first, 0)) {
            first.chunk = c;
            first.record = r;
            m_WordInfo.GetCurrentEditInfo(&first, c, r);
        }
    }
    {
        // The probe for a following character works on a scratch record, so second is not altered
        // by it. It does move c and r, which is why they are loaded again before searching back.
        EDITINFO s = second;
        int c = second.chunk, r = second.record;
        if (m_WordInfo.GetNextRealWord(c, r, &s, 0)) {
            c = second.chunk;
            r = second.record;
            if (m_WordInfo.GetPrevRealWord(c, r, &second, 0)) {
                second.chunk = c;
                second.record = r;
                m_WordInfo.GetCurrentEditInfo(&second, c, r);
            }
        } else {
            c = second.chunk;
            r = second.record;
            if (m_WordInfo.GetPrevRealWord(c, r, &second, 0)) {
                // With no character after the end, the attributes come from the last one before
                // it, and must be read before MoveNext steps past that character. The end then
                // stays behind the last character instead of on it.
                m_WordInfo.GetCurrentEditInfo(&second, c, r);
                m_WordInfo.MoveNext(c, r);
                second.chunk = c;
                second.record = r;
            }
        }
    }
    const int block = first.block;
    if (IsBlock(block)) {
        // Rows and caret positions held by both ends belong to the old layout, so the order is
        // fixed: mark dirty, lay out, reset both ends from the head of the chain, then compute
        // their positions.
        SetBlockDirty(block);
        RecalcBlock(block);
        const int head = ChainHead(block);
        ResetEditInfo(&m_SelStart, head);
        ResetEditInfo(&m_SelEnd, head);
        SetCaretPos(&m_SelStart);
        SetCaretPos(&m_SelEnd);
    }
    // m_SelEnd is the end being moved, and it becomes the edit position even when it comes first
    // in the text.
    m_CurrEditInfo = m_SelEnd;
    if (m_bActive) SetCaretPos(&m_CurrEditInfo);
}

// Redraws the rows from the earlier of two positions onwards into the view's memory bitmap, for
// the page now shown, and then reports the touched pixels. Reaching the last row is reported as a
// clean redraw. Stopping sooner, for a waiting key or a row on a later page, is reported as dirty.
void CTextSet::DrawAfter(CView* view, EDITINFO* a, EDITINFO* b, int fromPosition, int interruptible) {
    if (!view) return;
    EDITINFO walk = m_WordInfo.ComparePosition(a->chunk, a->record, b->chunk, b->record) <= 0 ? *a : *b;
    // Kept apart because walk moves on, while partial drawing needs the original position for each
    // row.
    const EDITINFO from = walk;
    view->HideCaret();
    CDrawOutput* output = nullptr;
    Send(view, WM_GETDRAWOUTPUT, 0, Ptr(&output));
    CRect client;
    view->GetClientRect(&client);
    CDC* mem = nullptr;
    CGdiObject* old = nullptr;
    Send(view, WM_GETMEMDC, WPtr(&mem), Ptr(&old));
    if (!mem) return;
    CDRect visible;
    Send(view, WM_CPTOPPRECT, WPtr(&client), Ptr(&visible));
    const CDRect clientArea = visible;
    const int page = int(Send(view, WM_GETCURRPAGE, 0, 0));

    // MoveNextRow with the column's rows kept between steps, and each block's outer rectangle
    // taken once: the walk is linear in the rows it passes.
    CDWordArray rows;
    int rowsOf = -1;
    INT_PTR rowAt = -1;
    const auto nextRow = [&](EDITINFO& e) {
        if (!IsBlock(e.block) || (m_arrTextBlock.ElementAt(e.block).direction & kTextAlongCurve))
            return false;
        if (rowsOf != e.column) {
            GetRows(e.column, rows);
            rowsOf = e.column;
            rowAt = -1;
        }
        // The remembered index is used only while it still names the current row; otherwise the
        // row is searched for from the start of the list.
        if (rowAt < 0 || rowAt >= rows.GetSize() || int(rows[rowAt]) != e.row) {
            rowAt = -1;
            for (INT_PTR k = 0; k < rows.GetSize() && rowAt < 0; ++k)
                if (int(rows[k]) == e.row) rowAt = k;
        }
        if (rowAt < 0) return false;
        // Inside a column only the row number is changed, so the text position in the record goes
        // stale; the loop below relies on row, column, block and page alone. Leaving the column
        // goes through MoveNextRow, which updates the record.
        if (rowAt + 1 < rows.GetSize()) {
            e.row = int(rows[++rowAt]);
            return true;
        }
        return MoveNextRow(&e) != 0;
    };
    int outerOf = -1;
    CDRect outer;

    CRect redrawn(0, 0, 0, 0);
    bool clean = false;
    for (int guard = 0; guard <= m_arrRowInfo.GetSizes() + 1; ++guard) {
        if (walk.row < 0 || walk.row >= m_arrRowInfo.GetSizes() || !IsBlock(walk.block)) break;
        // Rows on earlier pages are passed without drawing.
        if (walk.page < page) {
            if (!nextRow(walk)) break;
            continue;
        }
        if (walk.page > page) break;
        tagROWINFO row = m_arrRowInfo.GetAt(walk.row);
        const tagTEXTBLOCK& block = m_arrTextBlock.ElementAt(walk.block);
        if (outerOf != walk.block) {
            outer = GetEleRectOut(walk.block);
            outerOf = walk.block;
        }
        const CDRect frame = m_arrRect.GetAt(block.rect >= 0 ? block.rect : block.wholeRect);
        // The clip reaches the frame too, so the rest of a row that became shorter is cleared,
        // and stays within the window: rows beyond it are passed without drawing.
        visible.right = std::min(clientArea.right, std::max(outer.right, frame.right));
        visible.bottom = std::min(clientArea.bottom, std::max(outer.bottom, frame.bottom));
        const bool vertical = block.direction & kTextVertical;
        const bool curve = block.direction & kTextAlongCurve;
        CDRect piece = RowBox(row);
        // The piece is widened to the frame's far edge so that the remains of a longer row are
        // cleared: a row from 10 to 60 in a frame ending at 110 is cleared from 10 to 110.
        if (vertical)
            piece.bottom = frame.bottom;
        else
            piece.right = frame.right;
        // An edit moves every character along a curve: the whole path with a character's size
        // around it is cleared and the row drawn again.
        if (curve) {
            piece.UnionRect(piece, frame);
            CGraphSet* graphs = GraphSet();
            // For a block along a curve, prev is used as the index of the graph whose path it
            // follows.
            const CDRect path = graphs && block.prev >= 0 ? graphs->GetEleRectOut(block.prev) : CDRect();
            if (!path.IsRectNull()) {
                CDRect around = path;
                // With a widest character of 4, the path's box grows by 6 on every side.
                const double m = 1.5 * m_WordInfo.GetMaxFontWidth(block.firstChunk);
                around.InflateRect(m, m);
                piece.UnionRect(piece, around);
            }
        }
        // The next row is looked up before drawing, because the last row needs a larger area
        // cleared.
        EDITINFO next = walk;
        const bool lastRow = !nextRow(next);
        // One more row's worth is added past the block: a row from 40 to 45 in a block ending at
        // 60 is cleared down to 65. Vertical columns extend to the right, or to the left when
        // reversed.
        if (lastRow && outer.Width() > kTolerance && outer.Height() > kTolerance) {
            // The area of a row or column the edit removed is cleared too.
            if (!vertical)
                piece.bottom = outer.bottom + piece.Height();
            else if (block.direction & kTextReversed)
                piece.left = frame.left - piece.Width();
            else
                piece.right = outer.right + piece.Width();
        }
        const CRect px = ToPixels(view, piece);
        if (redrawn.IsRectEmpty())
            redrawn = px;
        else
            redrawn.UnionRect(&redrawn, &px);
        // A row outside the window is passed without drawing: nothing of it would show.
        CRect shown;
        if (output && shown.IntersectRect(&px, &client)) {
            // Drawing from the edit position onwards is used only for plain horizontal and
            // vertical rows. Text on a curve, reversed horizontal text and a zero fromPosition
            // have the whole piece whitened and the row drawn anew.
            if (fromPosition == 0 || curve || (!vertical && (block.direction & kTextReversed))) {
                mem->BitBlt(px.left, px.top, px.Width(), px.Height(), nullptr, 0, 0, WHITENESS);
                m_WordInfo.DrawOneRow(mem, output, visible, &row, nullptr, vertical ? 0 : 1);
            } else {
                EDITINFO start = from;
                m_WordInfo.DrawOneRowAfter(mem, output, visible, &row, nullptr, &start, vertical ? 0 : 1);
            }
        }
        // The drawing calls receive the address of a local copy, so it is stored back to keep
        // whatever they changed in it.
        m_arrRowInfo.SetAt(row, walk.row);
        if (lastRow) {
            clean = true;
            break;
        }
        walk = next;
        MSG msg;
        // The key message is only looked at and stays in the queue for normal handling. The test
        // comes after a row is done, so at least one row is dealt with before giving way.
        if (interruptible && PeekMessage(&msg, view->m_hWnd, WM_KEYDOWN, 0x108, PM_NOREMOVE)) break;
    }
    // Returns the same device context and old object that WM_GETMEMDC handed out; each successful
    // request needs this counterpart.
    Send(view, WM_ERASEMEMDC, WPtr(mem), Ptr(old));
    int32_t px[4] = {redrawn.left, redrawn.top, redrawn.right, redrawn.bottom};
    Send(view, clean ? WM_CLEANREDRAW : WM_DIRTYREDRAW, WPtr(px), 0);
}

void CTextSet::DrawMemRow(CView*, CDRect, tagROWINFO*, CMatric*, int) {}

// Brings the font choices in line with the table entries their indexes name. A slot with no valid
// index, such as -1, keeps its present choice, and the active mark of each slot survives.
void CTextSet::RefreshFontStructs(EDITINFO* e) {
    CFontMetricCollect& fonts = m_WordInfo.FontTable();
    for (int slot = 0; slot < 4; ++slot) {
        const int index = e->font[slot];
        if (index < 0 || index >= fonts.GetSize()) continue;
        const tagFontMetric& f = fonts.GetAt(index);
        FONTSTRUCT& s = e->fonts[slot];
        const int active = s.active;
        CopyFontChoice(s, f);
        s.active = active;
    }
}

// Shows the caret at the edit position and brings the toolbar up to date. It does nothing without
// a view, an active set or a current block.
void CTextSet::CreateCaret(CView* view) {
    if (m_CurrEditInfo.block < 0 || !m_bActive || !view) return;
    CWnd* main = AfxGetMainWnd();
    EDITINFO& cur = m_CurrEditInfo;
    // While a new block is pending, the toolbar is asked for the settings, and their height sizes
    // the caret; no position is sent.
    if (m_bNewBlock) {
        Send(main, WM_GETFONTINFO, 0, Ptr(&cur));
        Send(view, WM_CREATEHORZCARET, 0, Ptr(&cur.height));
        view->ShowCaret();
    } else {
        const int flags = IsBlock(cur.block) ? m_arrTextBlock.ElementAt(cur.block).direction : 0;
        const bool atEnd = IsThisInRowEnd(&cur) != 0;
        CDPoint p = cur.pos;
        if ((flags & kTextVertical) && !(flags & kTextAlongCurve)) {
            Send(view, WM_CREATEVERTCARET, 0, Ptr(&cur.height));
            // Away from the row's end the caret is drawn back by the character spacing: at y 50
            // with a spacing of 2 it stands at 48. Horizontal text does the same along x, and
            // reversed text is left as it is.
            if (!atEnd) p.y -= cur.charSpace;
        } else {
            Send(view, WM_CREATEHORZCARET, 0, Ptr(&cur.height));
            if (!(flags & kTextReversed) && !atEnd) p.x -= cur.charSpace;
        }
        Send(view, WM_SETNEWPAGE, 0, LPARAM(cur.page));
        Send(view, WM_SETCARETPOS, 0, Ptr(&p));
        RefreshFontStructs(&cur);
        // The toolbar shows the character before the caret, found on a copy so that the edit
        // record keeps its own attributes. At the very start of the text there is none, and
        // neither message is sent.
        EDITINFO before = cur;
        int c = cur.chunk, r = cur.record;
        if (m_WordInfo.GetPrevRealWord(c, r, &before, 1)) {
            CDRect box = m_WordInfo.GetWordRealOutRect(c, r, &before, nullptr);
            Send(main, WM_SHOWCHARINFO, WPARAM(before.code), Ptr(&box));
            Send(main, WM_SETFONTINFO, 0, Ptr(&before));
        }
    }
    if (CWnd::GetFocus() != view) view->SetFocus();
    m_bCaret = 1;
}

void CTextSet::DestroyCaret(CView* view) {
    if (view) view->HideCaret();
    ::DestroyCaret();
    m_bCaret = 0;
}

// Puts the highlight back after painting. Only the clip is inverted: pixels outside it still carry
// their inversion, and a second one would remove it.
void CTextSet::DrawSlctRegion(CDC* dc, CView* view, CRect& clip, int page) {
    if (!dc || !m_bActive || !m_bSelected) return;
    CRgn region;
    if (!GetCurrRgn(region, view, &m_SelStart, &m_SelEnd, page)) return;
    CRgn box;
    box.CreateRectRgn(clip.left, clip.top, clip.right, clip.bottom);
    const int kind = region.CombineRgn(&region, &box, RGN_AND);
    // An empty intersection or a failed combine leaves nothing to invert.
    if (kind != NULLREGION && kind != ERROR) dc->InvertRgn(&region);
}

// Signs the offset by side and direction, where side 2 and reverse each flip it. An offset of 3
// becomes -3 for side 2, and 3 again when reverse is set too. A negligible offset, orientation 0
// or side 0 gives 0.
double CTextSet::GetBaseLineOffset(double, double offset, tagCURVELAYOUTPARA& layout) {
    const int16_t side = layout.reserved;
    if (std::fabs(offset) < kTolerance || layout.orientation == 0 || side == 0) return 0.0;
    double v = side == 2 ? -offset : offset;
    if (layout.reverse) v = -v;
    return v;
}

// Fetches the path of a graph for text to run along; reversal is applied once the array is filled.
// Without a graph set, out is left untouched.
void CTextSet::GetGraphFigure(CFigureArray& out, int graph, double precision, int reverse) {
    CGraphSet* graphs = GraphSet();
    if (!graphs) return;
    graphs->GetGraphFigure(out, graph, precision);
    if (reverse) ReverseFigureArray(out);
}
