// CDialogBar: a child window of a frame made from a dialog template, holding the template's
// controls; its notifications go to its own message map. Docking and the frame's layout of
// control bars are not kept: the bar sits where its template rectangle puts it.
#pragma once

#include "platform/base/geometry.h"
#include "platform/ui/wnd.h"

class CDialogBar : public CWnd {
    DECLARE_DYNAMIC(CDialogBar)
public:
    CDialogBar();
    // Makes the bar as a visible child of pParentWnd with the id nID from the template; nStyle
    // (the control-bar flags) is kept. FALSE when the template is missing or the bar could not
    // be made.
    BOOL Create(CWnd* pParentWnd, UINT nIDTemplate, UINT nStyle, UINT nID);
    BOOL Create(CWnd* pParentWnd, LPCSTR lpszTemplateName, UINT nStyle, UINT nID);

    // The template's size in pixels.
    CSize m_sizeDefault;
    UINT m_nBarStyle = 0;
};
