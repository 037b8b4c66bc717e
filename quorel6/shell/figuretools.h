// The figure tools of the main program's Draw menu: which tool each command makes, given the
// ellipse mode (0 by corners, 1 by centre, 2 through three points) and the arc mode (0 by
// rectangle, 1 quick, 2 by centre, 3 through three points).
#pragma once

#include <memory>

#include "platform/base/wintypes.h"

class COperator;

namespace quorel6 {

bool IsFigureCommand(UINT id);
// NULL for another command. The line-arc path starts in the automatic horizontal or vertical
// style; the regular polygon and the star have three corners and nothing fixed.
std::unique_ptr<COperator> MakeFigureTool(UINT id, int ellipseMode, int arcMode);

} // namespace quorel6
