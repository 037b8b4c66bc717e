// Fuzz target: the resource-script parser, from memory. A script is taken whole or refused
// whole: a refused script leaves the bundle as it was, and a taken one holds only what the
// grammar allows.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <vector>

#include "platform/ui/accel.h"
#include "platform/ui/dialog.h"
#include "platform/ui/menu.h"
#include "platform/ui/rcscript.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), data ? size : 0);
    platform::ui::ResourceBundle bundle;
    bundle.scriptPath = "/fuzz/x.rcs";
    bundle.strings[7] = "kept";
    std::string error;
    if (!platform::ui::ParseResourceScript(text, "/fuzz", bundle, &error)) {
        Check(error.rfind("line ", 0) == 0);
        Check(bundle.strings.size() == 1 && bundle.strings.at(7) == "kept");
        Check(bundle.dialogs.empty() && bundle.menus.empty() && bundle.toolbars.empty());
        return 0;
    }
    Check(bundle.scriptPath == "/fuzz/x.rcs");
    for (const auto& [id, s] : bundle.strings) {
        Check(id <= 0xFFFF);
        Check(s.find('\0') == std::string::npos);
    }
    for (const auto& [id, d] : bundle.dialogs) {
        Check(id.IsName() || (id.number >= 1 && id.number <= 0xFFFF));
        Check(d.pointSize >= 0 && d.pointSize <= 255);
        for (const auto& c : d.controls) {
            Check(c.id <= 0xFFFF);
            // Every coordinate a script can hold converts to pixels without overflow, in order.
            const RECT r = platform::ui::DialogUnitsToPixels(c.x, c.y, c.cx, c.cy);
            Check((c.cx >= 0) == (r.right >= r.left) && (c.cy >= 0) == (r.bottom >= r.top));
        }
    }
    for (const auto& [id, t] : bundle.toolbars)
        Check(t.buttonWidth > 0 && t.buttonHeight > 0);
    // Every menu a script holds becomes a menu with the same items, and goes again whole.
    for (const auto& [id, m] : bundle.menus) {
        const HMENU h = platform::ui::MenuFromTemplate(m.items, false);
        Check(::GetMenuItemCount(h) == static_cast<int>(m.items.size()));
        for (size_t i = 0; i < m.items.size(); ++i)
            Check(((m.items[i].flags & MF_POPUP) != 0) == (::GetSubMenu(h, static_cast<int>(i)) != nullptr));
        Check(::DestroyMenu(h) && !::IsMenu(h));
    }
    for (const auto& [id, a] : bundle.accelerators) {
        std::vector<ACCEL> entries;
        for (const auto& e : a.entries)
            entries.push_back(ACCEL{e.fVirt, e.key, e.cmd});
        const HACCEL h = ::CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
        Check((h != nullptr) == !entries.empty());
        Check(::CopyAcceleratorTable(h, nullptr, 0) == static_cast<int>(entries.size()));
        if (h) Check(::DestroyAcceleratorTable(h));
    }
    for (const auto* files : {&bundle.bitmaps, &bundle.cursors, &bundle.icons})
        for (const auto& [id, f] : *files)
            Check(!f.path.empty() && f.path[0] == '/' && f.path.find('\\') == std::string::npos);
    return 0;
}
