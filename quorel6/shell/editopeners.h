// The dialogs that the main program's split and table commands open before they make their
// tools: each returns the tool with the dialog's values, or nothing when it was cancelled.
#pragma once

#include <memory>

#include "commonui/view/operator.h"
#include "geombase/drect.h"
#include "platform/ui/wnd.h"

namespace quorel6 {

// Commands 32812 (parallel lines), 32813 (rings) and 32814 (rays); the tool splits the
// selection's box.
std::unique_ptr<COperator> SplitToolFromDialog(UINT id, const CDRect& selection, CWnd* parent);
// Command 32964: with a fixed cell size the table-placing tool, else the table-sizing tool.
std::unique_ptr<COperator> TableToolFromDialog(CWnd* parent);

} // namespace quorel6
