// List views (report mode) and trees. Filled in below.
#include <vector>

#include "platform/ui/ctlimpl.h"

namespace platform::ui::detail {

std::vector<WNDCLASS> ReportControlClasses() {
    return {};
}

} // namespace platform::ui::detail
