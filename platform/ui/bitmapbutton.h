// Picture buttons: an owner-drawn push button showing one of four bitmaps of the resource search
// - up, down (pressed), focused and disabled. AutoLoad takes a dialog's button and loads the
// bitmaps named after its caption with the endings "U", "D", "F" and "X"; a picture that is
// missing leaves the button without it (up stands in for the others, nothing for up).
#pragma once

#include "platform/gdi/gdiobj.h"
#include "platform/ui/controls.h"

class CBitmapButton : public CButton {
    DECLARE_DYNAMIC(CBitmapButton)
public:
    CBitmapButton() = default;

    // TRUE when the up picture loaded; the others are optional.
    BOOL LoadBitmaps(LPCSTR lpszBitmapResource, LPCSTR lpszBitmapResourceSel = NULL,
                     LPCSTR lpszBitmapResourceFocus = NULL, LPCSTR lpszBitmapResourceDisabled = NULL);
    // Takes the parent's button nID, makes it owner-drawn and loads caption + "U", "D", "F", "X";
    // the button is sized to its up picture. FALSE when there is no such button or no up picture.
    BOOL AutoLoad(UINT nID, CWnd* pParent);
    // Sizes the button to its up picture (nothing without one).
    void SizeToContent();
    // The picture for a drawing state (ODS_SELECTED, ODS_FOCUS, ODS_DISABLED), or NULL.
    CBitmap* PictureFor(UINT itemState);

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;

    CBitmap m_bitmap, m_bitmapSel, m_bitmapFocus, m_bitmapDisabled;
};
