// Command routing for frames, views and documents.
//
// A command reaches the frame window that received it. The frame offers it to its active view;
// the view tries its own map, then its document; the document its own map, then its template.
// If none of them handles it, the frame's own map has it, and last the application object.
// Frames, views and documents override OnCmdMsg with these functions.
#pragma once

#include "platform/ui/cmdtarget.h"

namespace platform::ui {

BOOL RouteFrameCommand(CCmdTarget* frame, CCmdTarget* activeView, UINT nID, int nCode, void* pExtra,
                       AFX_CMDHANDLERINFO* pHandlerInfo);
BOOL RouteViewCommand(CCmdTarget* view, CCmdTarget* document, UINT nID, int nCode, void* pExtra,
                      AFX_CMDHANDLERINFO* pHandlerInfo);
BOOL RouteDocumentCommand(CCmdTarget* document, CCmdTarget* docTemplate, UINT nID, int nCode, void* pExtra,
                          AFX_CMDHANDLERINFO* pHandlerInfo);

} // namespace platform::ui
