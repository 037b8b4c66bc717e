/*
 * Offers a command to one object after another and stops at the first that returns TRUE. Null
 * objects are skipped, and so is a next object that is the same as the first, which keeps the
 * route from turning back on itself.
 */
#include "platform/ui/cmdroute.h"

#include "platform/ui/winapp.h"

namespace platform::ui {

BOOL RouteFrameCommand(CCmdTarget* frame, CCmdTarget* activeView, UINT nID, int nCode, void* pExtra,
                       AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (activeView && activeView != frame && activeView->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo))
        return TRUE;
    // The qualified call skips virtual dispatch and looks only in the frame's own map chain. A
    // virtual call would enter the override that led here and recurse without end.
    if (frame && frame->CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    CWinApp* app = AfxGetApp();
    return app && app != frame && app->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL RouteViewCommand(CCmdTarget* view, CCmdTarget* document, UINT nID, int nCode, void* pExtra,
                      AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (view && view->CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return document && document != view && document->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

BOOL RouteDocumentCommand(CCmdTarget* document, CCmdTarget* docTemplate, UINT nID, int nCode, void* pExtra,
                          AFX_CMDHANDLERINFO* pHandlerInfo) {
    if (document && document->CCmdTarget::OnCmdMsg(nID, nCode, pExtra, pHandlerInfo)) return TRUE;
    return docTemplate && docTemplate != document && docTemplate->OnCmdMsg(nID, nCode, pExtra, pHandlerInfo);
}

} // namespace platform::ui
