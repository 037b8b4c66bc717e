/*
 * Draws library entries as numbered thumbnails and carries them by drag and drop to other windows.
 * ReadEntry fetches the shape for each drawing from the file named by the path members, so those
 * and the kind must be set first. During a drag, BeginDrag fixes the size, Dragging asks the
 * window under the cursor whether it takes drops and has it show an outline, and Dropped erases
 * that outline and sends the entry's description. The outline state links the three calls.
 */
#include "commonui/dialogs/maplib.h"

#include <algorithm>

#include "commonui/dialogs/tukufile.h"
#include "commonui/view/viewmessages.h"
#include "drawbook/text/suitefont.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"
#include "ringcore/model/ringarray.h"

IMPLEMENT_DYNCREATE(CMapLibListBox, CDragListBox)

CMapLibListBox::CMapLibListBox() = default;
CMapLibListBox::~CMapLibListBox() = default;

CString MapLibFilePath(const CString& folder, const CString& file) {
    // An empty folder yields the file name alone; otherwise exactly one backslash is added when
    // the folder lacks it, so "lib" and "a.ulb" give "lib\a.ulb".
    if (folder.IsEmpty()) return file;
    if (folder[folder.GetLength() - 1] == '\\') return folder + file;
    return folder + "\\" + file;
}

void CMapLibListBox::MeasureItem(LPMEASUREITEMSTRUCT mis) {
    mis->itemWidth = 48;
    mis->itemHeight = 48;
}

BOOL CMapLibListBox::ReadEntry(int index, CRingArray& rings) const {
    const CString file = MapLibFilePath(m_strPath, m_strFileName);
    if (m_nKind == MAPLIB_USER) return GetUserLib(file, index, rings) == 1;
    // The index becomes unsigned below, where -1 would turn into a huge entry number.
    if (index < 0) return FALSE;
    WORD w1 = 0, w2 = 0;
    return GetHXPSSymbol(rings, file, unsigned(index), m_nKind == MAPLIB_SYMBOL ? 1 : 0, w1, w2) > 0;
}

void CMapLibListBox::DrawItem(LPDRAWITEMSTRUCT dis) {
    // Windows passes item -1 when an empty list gets the focus.
    if (!dis || dis->itemID == UINT(-1) || GetCount() == 0) return;
    CDC* dc = CDC::FromHandle(dis->hDC);
    const int index = int(dis->itemID);
    const bool selected = (dis->itemState & ODS_SELECTED) != 0;
    CPen framePen(PS_SOLID, 1, selected ? RGB(0, 0, 255) : RGB(0, 0, 0));
    CPen* oldPen = dc->SelectObject(&framePen);
    dc->Rectangle(&dis->rcItem);

    CRect cell(dis->rcItem);
    cell.DeflateRect(2, 2);
    CRingArray rings;
    // The result is not needed: an entry that cannot be read leaves no rings, and just the frame
    // and number are drawn.
    ReadEntry(index, rings);
    const CDRect box = rings.GetOutRect();
    // Moves the shape's box to the origin, so that scaling leaves it at the cell's corner.
    rings.MoveGraph(-box.left, -box.top, 0);
    const double longer = std::max(box.Width(), box.Height());
    if (rings.GetRingNumbers() > 0 && longer > 0.00001) {
        // The longer side fills the cell. In a 48-pixel item the cell is 44 wide, so a shape of 22
        // x 11 gets scale 2 and covers 44 x 22. The test above prevents division by a size near
        // zero.
        const double scale = cell.Width() / longer;
        CPoint origin(cell.left, cell.top);
        CDPoint offset(0, 0);
        CWordArray values;
        // With at most one attribute value the whole shape is grey; otherwise each value's rings
        // are drawn in the colour the main window returns, or black without that window.
        if (rings.GetAttrTypeArray(values) <= 1) {
            CBrush grey(RGB(192, 192, 192));
            CBrush* oldBrush = dc->SelectObject(&grey);
            rings.Draw(dc, origin, offset, scale, scale);
            dc->SelectObject(oldBrush);
        } else {
            CWnd* main = AfxGetMainWnd();
            for (INT_PTR i = 0; i < values.GetSize(); ++i) {
                const WORD value = values[i];
                const COLORREF colour =
                    main && main->m_hWnd ? COLORREF(main->SendMessage(WM_GETCURCOLOR, WPARAM(value) + 1, 0))
                                         : 0;
                CRingArray part;
                rings.GetAttrSmplRing(part, value);
                CPen pen(PS_SOLID, 1, colour);
                CBrush brush(colour);
                CPen* p = dc->SelectObject(&pen);
                CBrush* b = dc->SelectObject(&brush);
                part.Draw(dc, origin, offset, scale, scale);
                // The old objects go back before the pen and brush are destroyed at the end of the
                // pass, since a selected GDI object must not be deleted.
                dc->SelectObject(b);
                dc->SelectObject(p);
            }
        }
    }
    dc->SelectObject(oldPen);

    CString number;
    number.Format("%d", index + 1);
    const COLORREF oldColour = dc->SetTextColor(RGB(255, 0, 0));
    const int oldMode = dc->SetBkMode(TRANSPARENT);
    CRect text(cell);
    text.DeflateRect(2, 2);
    dc->DrawText(number, &text, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE);
    dc->SetBkMode(oldMode);
    dc->SetTextColor(oldColour);
}

BOOL CMapLibListBox::BeginDrag(CPoint) {
    m_nWidth = m_nHeight = 64;
    // The 64 x 64 set above stays when the parent does not supply sizes.
    if (auto* source = dynamic_cast<CMapLibSizeSource*>(GetParent())) source->GetItemWH(m_nWidth, m_nHeight);
    m_bShowRect = 0;
    m_hShowWnd = nullptr;
    return TRUE;
}

void CMapLibListBox::EraseOutline() {
    // The target window may have been destroyed during the drag.
    if (m_bShowRect && m_hShowWnd && ::IsWindow(m_hShowWnd))
        ::SendMessage(m_hShowWnd, WM_MAPLIBDRAGGING, 0, LPARAM(&m_rtOutline));
    m_bShowRect = 0;
}

UINT CMapLibListBox::Dragging(CPoint pt) {
    // This must come before m_rtOutline changes, because erasing needs the same rectangle that was
    // drawn.
    EraseOutline();
    const HWND under = ::WindowFromPoint(pt);
    CDPoint cursor(pt.x, pt.y);
    if (under && under != m_hWnd && ::SendMessage(under, WM_MAPLIBDRAG, 0, LPARAM(&cursor))) {
        m_hShowWnd = under;
        m_rtOutline = CDRect(pt.x, pt.y, pt.x + m_nWidth, pt.y + m_nHeight);
        ::SendMessage(under, WM_MAPLIBDRAGGING, 0, LPARAM(&m_rtOutline));
        m_bShowRect = 1;
    } else {
        m_hShowWnd = nullptr;
    }
    return DL_COPYCURSOR;
}

void CMapLibListBox::Dropped(int nSrcIndex, CPoint pt) {
    EraseOutline();
    m_hShowWnd = nullptr;
    const HWND under = ::WindowFromPoint(pt);
    // The target is asked again at the drop, this time without a cursor position.
    if (!under || under == m_hWnd || !::SendMessage(under, WM_MAPLIBDRAG, 0, 0)) return;
    tagMAPLIBDROPINFO info;
    info.strPath = MapLibFilePath(m_strPath, m_strFileName);
    info.strType = m_strType;
    info.strLibName = m_strLibName;
    info.nIndex = nSrcIndex;
    info.nWidth = m_nWidth;
    info.nHeight = m_nHeight;
    info.nEqual = m_nWidth == m_nHeight ? 1 : 0;
    info.nKind = m_nKind;
    info.x = pt.x;
    info.y = pt.y;
    ::SendMessage(under, WM_MAPLIBDROP, WPARAM(GetCount()), LPARAM(&info));
}

LRESULT CMapLibListBox::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // Delete is ignored for the parent while dragging; the key still reaches the base class in
    // either case.
    if (message == WM_KEYDOWN && wParam == VK_DELETE && !IsDragging())
        if (HWND parent = ::GetParent(m_hWnd)) ::SendMessage(parent, WM_DELETELEGEND, 0, 0);
    return CDragListBox::WindowProc(message, wParam, lParam);
}
