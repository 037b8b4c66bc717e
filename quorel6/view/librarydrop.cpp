// Drops from the graph-library browser onto the drawing view: the outline while an entry is
// dragged over the view, and the entry (or with Ctrl every entry of its library, in a grid) as
// new graph elements in one undo step.
#include <algorithm>
#include <memory>
#include <vector>

#include "commonui/dialogs/maplib.h"
#include "commonui/dialogs/tukufile.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/text/suitefont.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/view/quorel6view.h"
#include "ringcore/model/ringarray.h"

namespace {

// Entry index of the dropped library into rings; FALSE when it cannot be read.
bool ReadLibraryEntry(const tagMAPLIBDROPINFO& info, int index, CRingArray& rings) {
    if (info.nKind == MAPLIB_USER) return GetUserLib(info.strPath, index, rings) == 1;
    if (index < 0) return false;
    WORD w1 = 0, w2 = 0;
    return GetHXPSSymbol(rings, info.strPath, unsigned(index), info.nKind == MAPLIB_SYMBOL ? 1 : 0, w1, w2) >
           0;
}

// A whole library is laid out at most this many entries (a grid that cannot fit a page).
constexpr int kMaxGridEntries = 4096;

} // namespace

int CQuorel6View::AddLibraryEntry(CRingArray& rings, double width, double height, int equal,
                                  const CDPoint& at) {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc || rings.GetRingNumbers() == 0) return -1;
    CDRect box = rings.GetOutRect();
    double sx = box.Width() > 1e-5 ? width / box.Width() : 0,
           sy = box.Height() > 1e-5 ? height / box.Height() : 0;
    if (sx <= 0) sx = sy;
    if (sy <= 0) sy = sx;
    if (equal) sx = sy = std::min(sx, sy);
    if (sx > 0) rings.Stretch(CDPoint(box.left, box.top), sx, sy);
    box = rings.GetOutRect();
    // The corner that the screen shows at the top left goes to the point.
    const bool yDown = m_DrawOutput.PPtoCP(CDPoint(0, 0)).y < m_DrawOutput.PPtoCP(CDPoint(0, 1)).y;
    const double top = yDown ? std::min(box.top, box.bottom) : std::max(box.top, box.bottom);
    rings.MoveGraph(at.x - std::min(box.left, box.right), at.y - top, 0);
    box = rings.GetOutRect();
    CDrawBook& book = doc->m_drawBook;
    CGraphSet* graphs = book.GetGraphSet();
    if (!graphs) return -1;
    tagELEATTRIBUTE attr{0, 0, 0.0};
    const int index = graphs->AddRingArray(m_nCurrPage, rings, box, &attr, 1);
    if (index < 0) return -1;
    const int made = book.AddAnEle(book.GetGraphSetIndex(), index, m_nCurrPage);
    if (made < 0) {
        graphs->RemoveEle(index);
        return -1;
    }
    doc->m_undoRedo.AddUndo(1, 0, made, m_nCurrPage);
    return made;
}

LRESULT CQuorel6View::OnLibraryDrop(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MAPLIBDRAG:
        return 1;
    case WM_MAPLIBDRAGGING: {
        if (!lParam) return 0;
        const CDRect& r = *reinterpret_cast<const CDRect*>(lParam);
        CPoint corner(int(r.left), int(r.top));
        ScreenToClient(&corner);
        const CDPoint at = m_DrawOutput.CPtoPP(corner);
        const CRect shown =
            m_DrawOutput.PPtoCP(CDRect(at.x, at.y, at.x + (r.right - r.left), at.y + (r.bottom - r.top)));
        CClientDC dc(this);
        const int old = dc.SetROP2(R2_NOT);
        CGdiObject* brush = dc.SelectStockObject(NULL_BRUSH);
        dc.Rectangle(corner.x, corner.y, corner.x + shown.Width(), corner.y + shown.Height());
        dc.SelectObject(brush);
        dc.SetROP2(old);
        return 0;
    }
    case WM_MAPLIBDROP: {
        CQuorel6Doc* doc = GetQuorel6Doc();
        if (!doc || !lParam) return 0;
        const tagMAPLIBDROPINFO& info = *reinterpret_cast<const tagMAPLIBDROPINFO*>(lParam);
        CPoint cursor(info.x, info.y);
        ScreenToClient(&cursor);
        const CDPoint at = m_DrawOutput.CPtoPP(cursor);
        const bool all = ::GetKeyState(VK_CONTROL) < 0;
        // What goes where, read before the journal opens: a drop that reads nothing adds no step.
        struct Placed {
            std::unique_ptr<CRingArray> rings;
            CDPoint at;
            double w, h;
        };
        std::vector<Placed> placed;
        if (!all) {
            auto rings = std::make_unique<CRingArray>();
            if (ReadLibraryEntry(info, info.nIndex, *rings))
                placed.push_back({std::move(rings), at, double(info.nWidth), double(info.nHeight)});
        } else {
            // Every entry in rows of cells of the drop size from the page's top-left corner.
            CDRect page;
            doc->GetPageRect(&page);
            const double w = std::max(1, info.nWidth), h = std::max(1, info.nHeight);
            const double left = std::min(page.left, page.right), right = std::max(page.left, page.right);
            const bool yDown = m_DrawOutput.PPtoCP(CDPoint(0, 0)).y < m_DrawOutput.PPtoCP(CDPoint(0, 1)).y;
            const double top = yDown ? std::min(page.top, page.bottom) : std::max(page.top, page.bottom);
            const int perRow = std::max(1, int((right - left) / w));
            const int n = std::min(int(wParam), kMaxGridEntries);
            for (int i = 0; i < n; ++i) {
                auto rings = std::make_unique<CRingArray>();
                if (!ReadLibraryEntry(info, i, *rings) || rings->GetRingNumbers() == 0) continue;
                const double row = i / perRow, col = i % perRow;
                placed.push_back(
                    {std::move(rings), CDPoint(left + col * w, yDown ? top + row * h : top - row * h), w, h});
            }
        }
        if (placed.empty()) return 0;
        const quorel6::ViewPlace place = Place();
        CDPoint origin = place.origin;
        doc->m_undoRedo.StartANewUndo(origin, place.scale);
        doc->m_drawBook.ClearSelElements();
        int added = 0;
        for (Placed& p : placed) {
            const int made = AddLibraryEntry(*p.rings, p.w, p.h, info.nEqual, p.at);
            if (made < 0) continue;
            doc->m_drawBook.AppendNewSelEleID(made);
            ++added;
        }
        doc->m_undoRedo.EndANewUndo();
        if (added) {
            doc->SetModifiedFlag(TRUE);
            Rebuild();
        }
        return added;
    }
    default:
        return 0;
    }
}
