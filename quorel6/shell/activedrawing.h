// The main frame's active drawing for the commands that change it: the drawing view and its
// document.
#pragma once

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "quorel6/shell/mainframe.h"

namespace quorel6 {

struct Active {
    CShowView* view = nullptr;
    CSingleEleDoc* doc = nullptr;
};

// Both empty unless the active view is a drawing view with its document.
inline Active ActiveOf(CMainFrame& frame) {
    Active a;
    a.view = dynamic_cast<CShowView*>(frame.GetActiveDrawView());
    a.doc = a.view ? dynamic_cast<CSingleEleDoc*>(a.view->GetDocument()) : nullptr;
    return a.doc ? a : Active{};
}

} // namespace quorel6
