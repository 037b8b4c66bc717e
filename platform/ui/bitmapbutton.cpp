/*
 * Draws a push button from bitmaps kept in the button object. AutoLoad attaches the object to a
 * dialog's button, makes it owner-drawn and loads the pictures by caption. DrawItem then asks
 * PictureFor for the bitmap that suits the current state and copies it unscaled.
 */
#include "platform/ui/bitmapbutton.h"

#include "platform/gdi/dc.h"
#include "platform/ui/ctltypes.h"

IMPLEMENT_DYNAMIC(CBitmapButton, CButton)

namespace {

void Load(CBitmap& bitmap, LPCSTR name) {
    // Deleting first allows reloading, and a null name leaves the bitmap empty, which PictureFor
    // treats as missing.
    bitmap.DeleteObject();
    if (name) bitmap.LoadBitmap(name);
}

} // namespace

BOOL CBitmapButton::LoadBitmaps(LPCSTR up, LPCSTR sel, LPCSTR focus, LPCSTR disabled) {
    Load(m_bitmap, up);
    Load(m_bitmapSel, sel);
    Load(m_bitmapFocus, focus);
    Load(m_bitmapDisabled, disabled);
    return m_bitmap.GetSafeHandle() != nullptr;
}

BOOL CBitmapButton::AutoLoad(UINT nID, CWnd* pParent) {
    if (!pParent || !SubclassDlgItem(nID, pParent)) return FALSE;
    // The button type fills the low four bits, so they are cleared before BS_OWNERDRAW goes in.
    SetButtonStyle((GetButtonStyle() & ~0xFu) | BS_OWNERDRAW, FALSE);
    CString caption;
    GetWindowText(caption);
    const BOOL loaded = LoadBitmaps(caption + "U", caption + "D", caption + "F", caption + "X");
    if (loaded) SizeToContent();
    Invalidate();
    return loaded;
}

void CBitmapButton::SizeToContent() {
    BITMAP info{};
    if (!m_bitmap.GetSafeHandle() || !m_bitmap.GetBitmap(&info)) return;
    SetWindowPos(nullptr, 0, 0, info.bmWidth, info.bmHeight, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

CBitmap* CBitmapButton::PictureFor(UINT state) {
    // Pressed beats focused, which beats disabled. A missing picture falls through: a pressed,
    // focused button without a down picture shows the focus one.
    CBitmap* pick = &m_bitmap;
    if ((state & ODS_SELECTED) && m_bitmapSel.GetSafeHandle())
        pick = &m_bitmapSel;
    else if ((state & ODS_FOCUS) && m_bitmapFocus.GetSafeHandle())
        pick = &m_bitmapFocus;
    else if ((state & ODS_DISABLED) && m_bitmapDisabled.GetSafeHandle())
        pick = &m_bitmapDisabled;
    return pick->GetSafeHandle() ? pick : nullptr;
}

void CBitmapButton::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CBitmap* picture = PictureFor(lpDrawItemStruct->itemState);
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!picture || !dc) return; // no picture: the button shows none
    BITMAP info{};
    picture->GetBitmap(&info);
    CDC memory;
    memory.CreateCompatibleDC(dc);
    CBitmap* old = memory.SelectObject(picture);
    const CRect& r = lpDrawItemStruct->rcItem;
    dc->BitBlt(r.left, r.top, r.Width(), r.Height(), &memory, 0, 0, SRCCOPY);
    // Frees the picture from the memory DC before that DC is destroyed.
    memory.SelectObject(old);
}
