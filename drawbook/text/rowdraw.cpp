// Row drawing of the character collection: a laid-out row drawn on a device (kept in the row
// bitmap cache for redraws), the rest of a row after an edit, the nodes of a row, the row turned
// into graph elements or rings, and the boxes of one character.
//
// Every operation walks the row the same way: the attributes in force at the row's first
// position, then each character up to the row's last one, attribute records on the way updating
// the edit record. Outline points are queued in the output and drawn once per colour run.
#include <algorithm>
#include <cstring>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textset.h"
#include "drawbook/text/wordcollect.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/strokeoutline.h"

namespace {

enum : unsigned { kTab = 9, kLineFeed = 10, kReturn = 13, kSpace = 32 };
// Rows larger than this in both pixel dimensions are drawn from outlines every time.
constexpr int kCacheLimit = 128;

// How a character record is drawn.
enum class Glyph { Shaped, Single, Contextual, Double };

Glyph ClassOf(const tagWORDINFO& w) {
    if (w.showCode != w.code) return Glyph::Shaped;
    switch (w.code >> 8) {
    case 1:
        return Glyph::Single;
    case 2:
        return Glyph::Contextual;
    default:
        return Glyph::Double;
    }
}

// Blanks, tabs and line ends are laid out but never drawn.
bool NeverDrawn(const tagWORDINFO& w) {
    if ((w.code >> 8) != 1) return false;
    const unsigned b = w.code & 0xFF;
    return b == kTab || b == kLineFeed || b == kReturn || b == kSpace;
}

CDPoint OriginOf(const tagWORDINFO& w) {
    return CDPoint(w.GetDouble(0), w.GetDouble(1));
}

CDRect RowBox(const tagROWINFO& row, const CMatric* matrix) {
    CDRect box(row.left, row.top, row.right, row.bottom);
    if (matrix) box *= *matrix;
    return box;
}

bool Meets(const CDRect& a, const CDRect& b) {
    CDRect meet;
    return meet.IntersectRect(a, b) != 0;
}

// The queued outlines of one colour run and the pen (and brush) they are drawn with.
class ColourRuns {
public:
    ColourRuns(CDC* dc, CDrawOutput* output, const CDrawBook* book, bool penOnly)
        : m_dc(dc), m_output(output), m_book(book), m_penOnly(penOnly) {}

    // The character's colour: a change draws what is queued in the colour until then.
    void Use(int colour) {
        if (colour == m_output->GetDrawColorIndex()) return;
        Flush();
        m_output->SetDrawColorIndex(colour);
    }
    void Flush() {
        if (m_output->IsBuffEmpty()) return;
        const COLORREF c = m_book ? m_book->GetRGBColor(m_output->GetDrawColorIndex()) : 0;
        CPen pen;
        pen.CreatePen(PS_SOLID, 0, c);
        CPen* oldPen = m_dc->SelectObject(&pen);
        CBrush brush;
        CGdiObject* oldBrush = nullptr;
        if (!m_penOnly) {
            if (m_output->IsFillOut()) {
                brush.CreateSolidBrush(c);
                oldBrush = m_dc->SelectObject(&brush);
            } else {
                oldBrush = m_dc->SelectStockObject(NULL_BRUSH);
            }
        }
        m_output->DrawOut(m_dc);
        m_dc->SelectObject(oldPen);
        if (oldBrush) m_dc->SelectObject(oldBrush);
    }
    void Retarget(CDC* dc) { m_dc = dc; }

private:
    CDC* m_dc;
    CDrawOutput* m_output;
    const CDrawBook* m_book;
    bool m_penOnly;
};

} // namespace

template <class Visit> int CWordInfoCollect::WalkRow(const tagROWINFO& row, EDITINFO& e, Visit&& visit) {
    ClearEditInfo(e);
    if (!Valid(row.firstChunk)) return 0;
    GetCurrentEditInfo(&e, row.firstChunk, row.firstRecord);
    int c = row.firstChunk, r = row.firstRecord;
    int count = 0;
    for (bool found = GetNextRealWord(c, r, &e, 0) != 0; found; found = GetNextRealWord(c, r, &e, 1)) {
        if (ComparePosition(c, r, row.lastChunk, row.lastRecord) == 1) break;
        ++count;
        if (!visit(c, r, m_chunks[c][r])) break;
    }
    return count;
}

BYTE CWordInfoCollect::ContextualForm(EDITINFO* e, int chunk, int record, const tagWORDINFO& w) {
    e->chunk = chunk;
    e->record = record;
    const BYTE form = m_weiWord.GetRealWeiWord(BYTE(w.code & 0xFF), GetWeiWordStatus(e));
    e->code = unsigned(form) + 512;
    return form;
}

CSize CWordInfoCollect::RenderedSize(int width, int height) const {
    // The extra column and row only where the cache has room for them: a row as wide as the
    // cache is as wide as the screen.
    const int k = CBitmapBuff::kCell;
    const int maxWidth = m_RowTextBmp.GetCellColumns() * k, maxHeight = m_RowTextBmp.GetCellRows() * k;
    return CSize(width < maxWidth ? width + 1 : width, height < maxHeight ? height + 1 : height);
}

void CWordInfoCollect::ReleaseRowBmp(tagROWINFO& row) {
    if (row.cached != 1) return;
    row.cached = 0;
    // The rendering holds one more column and row than the cache box (see DrawOneRow).
    const CSize size = RenderedSize(row.cacheRight - row.cacheLeft, row.cacheBottom - row.cacheTop);
    RemoveTextRowBmp(row.id,
                     CRect(row.cacheLeft, row.cacheTop, row.cacheLeft + size.cx, row.cacheTop + size.cy));
}

CDRect CWordInfoCollect::GetWordOutRect(int chunk, int record, EDITINFO* e, CMatric* matrix) {
    if (!Valid(chunk) || record < 1 || record >= GetCurrBlockUsed(chunk) - 1) return CDRect(0, 0, 0, 0);
    const tagWORDINFO w = m_chunks[chunk][record];
    e->code = w.code;
    e->showCode = w.showCode;
    CDPoint origin = OriginOf(w);
    CFontMetricCollect& fonts = FontTable();
    switch (w.code >> 8) {
    case 1:
        return fonts.GetEnglishOutRect(e, BYTE(w.code & 0xFF), origin, matrix);
    case 2: {
        const BYTE form = ContextualForm(e, chunk, record, w);
        return fonts.GetEnglishOutRect(e, form, origin, matrix);
    }
    default:
        return fonts.GetChineseOutRect(e, w.code, origin, matrix);
    }
}

int CWordInfoCollect::CharacterRing(CDC* dc, CRingArray& out, EDITINFO* e, int chunk, int record,
                                    const tagWORDINFO& w, int horizontal, CMatric* matrix, bool byShownCode) {
    CDPoint origin = OriginOf(w);
    CFontMetricCollect& fonts = FontTable();
    e->code = w.code;
    e->showCode = w.showCode;
    Glyph kind = ClassOf(w);
    if (kind == Glyph::Shaped && !byShownCode) kind = (w.code >> 8) == 2 ? Glyph::Contextual : Glyph::Single;
    switch (kind) {
    case Glyph::Shaped:
        fonts.GetArabRing(dc, out, e, w.showCode, origin, horizontal, matrix);
        break;
    case Glyph::Single:
        fonts.GetEnglishRing(dc, out, e, BYTE(w.code & 0xFF), origin, horizontal, matrix);
        break;
    case Glyph::Contextual: {
        const BYTE form = ContextualForm(e, chunk, record, w);
        fonts.GetEnglishRing(dc, out, e, form, origin, horizontal, matrix);
        break;
    }
    case Glyph::Double:
        fonts.GetChineseRing(dc, out, e, w.code, origin, horizontal, matrix);
        break;
    }
    return out.GetRingNumbers();
}

CDRect CWordInfoCollect::GetWordRealOutRect(int chunk, int record, EDITINFO* e, CMatric* matrix) {
    if (!Valid(chunk) || record < 1 || record >= GetCurrBlockUsed(chunk) - 1) return CDRect(0, 0, 0, 0);
    const tagWORDINFO w = m_chunks[chunk][record];
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CRingArray rings;
    CharacterRing(&mem, rings, e, chunk, record, w, 1, matrix, true);
    e->code = w.code;
    return rings.GetOutRect();
}

int CWordInfoCollect::DrawCharacter(CDC* dc, CDrawOutput* output, CDRect& clip, EDITINFO* e, int chunk,
                                    int record, const tagWORDINFO& w, int horizontal, CMatric* matrix,
                                    bool knots) {
    CDPoint origin = OriginOf(w);
    CFontMetricCollect& fonts = FontTable();
    switch (ClassOf(w)) {
    case Glyph::Shaped:
        return knots ? fonts.DrawKnotArab(dc, output, clip, e, w.showCode, origin, horizontal, matrix)
                     : fonts.DrawArab(dc, output, clip, e, w.showCode, origin, horizontal, matrix);
    case Glyph::Single:
        if (NeverDrawn(w)) return 0;
        return knots
                   ? fonts.DrawKnotEnglish(dc, output, clip, e, BYTE(w.code & 0xFF), origin, horizontal,
                                           matrix)
                   : fonts.DrawEnglish(dc, output, clip, e, BYTE(w.code & 0xFF), origin, horizontal, matrix);
    case Glyph::Contextual: {
        // Drawn in the form the letter takes between its neighbours, as layout measured it; its
        // nodes are those of the stored letter.
        const BYTE form = ContextualForm(e, chunk, record, w);
        return knots ? fonts.DrawKnotEnglish(dc, output, clip, e, BYTE(w.code & 0xFF), origin, horizontal,
                                             matrix)
                     : fonts.DrawEnglish(dc, output, clip, e, form, origin, horizontal, matrix);
    }
    case Glyph::Double:
        return knots ? fonts.DrawKnotChinese(dc, output, clip, e, w.code, origin, horizontal, matrix)
                     : fonts.DrawChinese(dc, output, clip, e, w.code, origin, horizontal, matrix);
    }
    return 0;
}

int CWordInfoCollect::DrawOneRow(CDC* dc, CDrawOutput* output, CDRect& clip, tagROWINFO* row, CMatric* matrix,
                                 int horizontal) {
    if (!dc || !output || !row) return 0;
    if (!m_RowTextBmp.GetBitmap()) m_RowTextBmp.CreateBmp(dc);
    const CDRect box = RowBox(*row, matrix);
    if (!Meets(box, clip)) return 1;
    const CRect pixels = output->PPtoCP(box);
    const int x0 = pixels.left, y0 = pixels.top, w = pixels.right - pixels.left,
              h = pixels.bottom - pixels.top;
    // Outlines on the box's right and bottom edges cover the pixels there: a rendering holds one
    // more column and row than the box's converted size.
    const CSize rendered = RenderedSize(w, h);
    const int iw = rendered.cx, ih = rendered.cy;
    const bool plain = !dc->IsPrinting() && !output->IsFillOut() && !matrix;

    if (plain && row->cached) {
        const int cw = row->cacheRight - row->cacheLeft, ch = row->cacheBottom - row->cacheTop;
        if (std::abs(cw - w) <= 1 && std::abs(ch - h) <= 1) {
            CDC mem;
            if (mem.CreateCompatibleDC(dc)) {
                CBitmap* old = mem.SelectObject(m_RowTextBmp.GetBitmap());
                // Only the cached pixels are copied: a row one pixel larger than its rendering
                // must not pick up the neighbouring cells.
                const CSize had = RenderedSize(cw, ch);
                dc->BitBlt(x0, y0, std::min(iw, had.cx), std::min(ih, had.cy), &mem, row->cacheLeft,
                           row->cacheTop, SRCAND);
                mem.SelectObject(old);
                return 0;
            }
        }
        ReleaseRowBmp(*row);
    }

    EDITINFO e;
    ClearEditInfo(e);
    {
        int c = row->firstChunk, r = row->firstRecord;
        EDITINFO probe;
        ClearEditInfo(probe);
        if (!Valid(c) || !GetNextRealWord(c, r, &probe, 0) ||
            ComparePosition(c, r, row->lastChunk, row->lastRecord) == 1)
            return 0;
    }

    CDC mem;
    CDC* target = dc;
    CBitmap* oldBitmap = nullptr;
    CRect region;
    CDRect charClip = clip;
    bool caching = false;
    if (plain && !(w > kCacheLimit && h > kCacheLimit) && m_RowTextBmp.GetBitmap() &&
        m_RowTextBmp.GetSuitableBmpRect(region, CSize(iw, ih))) {
        const int k = CBitmapBuff::kCell;
        const int left = region.left * k, top = region.top * k;
        const CRect cells(left, top, left + (iw + k - 1) / k * k, top + (ih + k - 1) / k * k);
        const bool onScreen = cells.left >= 0 && cells.top >= 0 &&
                              cells.right <= dc->GetDeviceCaps(HORZRES) &&
                              cells.bottom <= dc->GetDeviceCaps(VERTRES);
        if (onScreen && mem.CreateCompatibleDC(dc)) {
            SetSuitableBmp(row->id, cells);
            oldBitmap = mem.SelectObject(m_RowTextBmp.GetBitmap());
            mem.PatBlt(cells.left, cells.top, cells.Width(), cells.Height(), WHITENESS);
            row->cached = 1;
            row->cacheLeft = left;
            row->cacheTop = top;
            row->cacheRight = left + w;
            row->cacheBottom = top + h;
            mem.SetViewportOrg(left - x0, top - y0);
            charClip = box;
            charClip.NormalizeRect();
            charClip.InflateRect(2.0, 2.0);
            target = &mem;
            caching = true;
        }
    }

    ColourRuns runs(target, output, m_book, false);
    WalkRow(*row, e, [&](int c, int r, const tagWORDINFO& rec) {
        runs.Use(e.color);
        const CDRect charBox = GetWordOutRect(c, r, &e, matrix);
        if (Meets(charBox, charClip))
            DrawCharacter(target, output, charClip, &e, c, r, rec, horizontal, matrix, false);
        return true;
    });
    runs.Flush();

    if (!caching) return 0;
    mem.SetViewportOrg(0, 0);
    dc->BitBlt(x0, y0, iw, ih, &mem, row->cacheLeft, row->cacheTop, SRCAND);
    mem.SelectObject(oldBitmap);
    return 1;
}

int CWordInfoCollect::DrawOneRowAfter(CDC* dc, CDrawOutput* output, CDRect& clip, tagROWINFO* row,
                                      CMatric* matrix, EDITINFO* from, int horizontal) {
    if (!dc || !output || !row || !from) return 0;
    CDRect box = RowBox(*row, matrix);
    if (!Meets(box, clip)) return 1;
    // From the character before the edit on.
    GetPrevRealWord(from->chunk, from->record, from, 1);
    const int fromChunk = from->chunk, fromRecord = from->record;

    EDITINFO e;
    ColourRuns runs(dc, output, m_book, true);
    bool painted = false;
    WalkRow(*row, e, [&](int c, int r, const tagWORDINFO& w) {
        runs.Use(e.color);
        if (ComparePosition(c, r, fromChunk, fromRecord) < 0) return true;
        if (!painted) {
            painted = true;
            const CDPoint origin = OriginOf(w);
            CDRect rest = horizontal ? CDRect(origin.x, origin.y, clip.right, row->bottom)
                                     : CDRect(origin.x, origin.y, row->right, clip.bottom);
            rest.NormalizeRect();
            // With the extra column and row that outlines on the right and bottom edges cover,
            // as a row rendering holds them: no pixel of the old text stays there.
            const CRect px = output->PPtoCP(rest);
            dc->PatBlt(px.left, px.top, px.Width() + 1, px.Height() + 1, WHITENESS);
        }
        const CDRect charBox = GetWordOutRect(c, r, &e, matrix);
        if (Meets(charBox, box)) DrawCharacter(dc, output, box, &e, c, r, w, horizontal, matrix, false);
        return true;
    });
    runs.Flush();
    return 0;
}

int CWordInfoCollect::DrawKnotOneRow(CDC* dc, CDrawOutput* output, CDRect& clip, tagROWINFO* row,
                                     int horizontal, CMatric* matrix) {
    if (!row) return 0;
    EDITINFO e;
    const int n = WalkRow(*row, e, [&](int c, int r, const tagWORDINFO& w) {
        e.code = w.code;
        e.showCode = w.showCode;
        DrawCharacter(dc, output, clip, &e, c, r, w, horizontal, matrix, true);
        return true;
    });
    return n ? 1 : 0;
}

int CWordInfoCollect::ChangeOneRowToGraph(CGraphSet* graphs, tagROWINFO* row, CMatric* matrix,
                                          CWordArray& ids, int page, int horizontal) {
    if (!graphs || !row) return 0;
    CDC mem;
    mem.CreateCompatibleDC(nullptr);
    CRingArray rings;
    EDITINFO e;
    const int n = WalkRow(*row, e, [&](int c, int r, const tagWORDINFO& w) {
        if (NeverDrawn(w)) return true;
        rings.RemoveAll();
        CharacterRing(&mem, rings, &e, c, r, w, horizontal, matrix, true);
        if (rings.GetRingNumbers() == 0) return true;
        rings.SetInitRingAttr(e.color);
        CDRect bounds = rings.GetOutRect();
        tagELEATTRIBUTE attr{};
        attr.colorIndex = e.color;
        attr.reserved = 0;
        attr.lineWidth = 0;
        const int id = graphs->AddRingArray(page, rings, bounds, &attr, 1);
        if (id >= 0) ids.Add(WORD(id));
        return true;
    });
    return n ? 1 : 0;
}

void CWordInfoCollect::GetGraphFromRow(CRingArray& out, CDC* dc, tagROWINFO* row, int horizontal, int,
                                       CMatric* matrix) {
    if (!row) return;
    CRingArray rings;
    EDITINFO e;
    WalkRow(*row, e, [&](int c, int r, const tagWORDINFO& w) {
        if (NeverDrawn(w)) return true;
        rings.RemoveAll();
        CharacterRing(dc, rings, &e, c, r, w, horizontal, matrix, false);
        out.Add(rings);
        return true;
    });
}
