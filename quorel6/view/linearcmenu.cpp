// The line-arc path's context menu: the segment styles, close and open, end. A command that asks
// for the end of the path ends the tool (which adds the path) and goes back to selection mode.
#include "commonui/view/polytools.h"
#include "platform/ui/input.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgqueue.h"
#include "quorel6/shell/resource.h"
#include "quorel6/shell/toolbox.h"
#include "quorel6/view/quorel6view.h"
#include "quorel6/view/toolhost.h"

void CQuorel6View::OnRButtonDown(UINT flags, CDPoint point) {
    auto* path = dynamic_cast<CLineArcOperator*>(GetCurrOperator());
    if (!path || (path->GetView() && path->GetView() != this)) {
        CEditShowView::OnRButtonDown(flags, point);
        return;
    }
    CMenu menu;
    if (!menu.LoadMenu(IDR_LINEARC_MENU)) return;
    CMenu* popup = menu.GetSubMenu(0);
    if (!popup) return;
    for (UINT id = ID_LINEARC_HORZ; id < ID_LINEARC_CLOSE; ++id)
        popup->CheckMenuItem(id, MF_BYCOMMAND |
                                     (path->m_DrawStyle == int(id - ID_LINEARC_HORZ) ? MF_CHECKED : 0));
    popup->CheckMenuItem(ID_LINEARC_CLOSE, MF_BYCOMMAND | (path->m_CloseFlag ? MF_CHECKED : 0));
    popup->CheckMenuItem(ID_LINEARC_OPEN, MF_BYCOMMAND | (path->m_CloseFlag ? 0 : MF_CHECKED));
    POINT at;
    ::GetCursorPos(&at);
    const UINT id = popup->TrackPopupMenu(TPM_LEFTALIGN | TPM_RIGHTBUTTON | TPM_RETURNCMD, at.x, at.y, this);
    if (id < ID_LINEARC_HORZ || id > ID_LINEARC_END) return;
    const int style = id == ID_LINEARC_END ? 7 : int(id - ID_LINEARC_HORZ);
    if (!path->SetDrawStyle(style)) return;
    // The tool is ended while its view is a window, then selection mode follows.
    if (quorel6::CToolHost* host = quorel6::FindToolHost()) host->Tools().SelectMode();
}
