/*
 * Turns icon resources into handles and keeps a window's icons as window properties. LoadIcon
 * resolves a resource to its image path and returns the address of a record in one shared table,
 * which IconFile searches to get from handle back to path. SetWindowIconDefault stores a handle
 * under a property chosen by kind, and WindowIcon reads it from there.
 */
#include "platform/ui/icon.h"

#include <deque>
#include <mutex>

#include "platform/ui/display.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"

namespace {

struct IconRec {
    std::string file;
};

struct IconTable {
    std::mutex mutex;
    std::deque<IconRec> records; // stable addresses
};

// Allocated once and never deleted, so handles and the mutex outlive static destruction.
IconTable& Icons() {
    static IconTable* t = new IconTable;
    return *t;
}

// Any kind other than ICON_SMALL selects the big icon.
const char* PropOf(WPARAM kind) {
    return kind == ICON_SMALL ? "platform.ui.icon.small" : "platform.ui.icon.big";
}

} // namespace

HICON LoadIcon(HINSTANCE hInstance, LPCSTR lpIconName) {
    using namespace platform::ui;
    if (!lpIconName) return nullptr;
    const ResId id = ResIdOf(lpIconName);
    std::shared_ptr<const ResourceBundle> b = hInstance ? BundleOf(hInstance) : FindIconBundle(id);
    if (!b) return nullptr;
    auto it = b->icons.find(id);
    if (it == b->icons.end()) return nullptr;
    IconTable& t = Icons();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Resources naming the same file share one handle.
    for (IconRec& r : t.records)
        if (r.file == it->second.path) return reinterpret_cast<HICON>(&r);
    t.records.push_back(IconRec{it->second.path});
    return reinterpret_cast<HICON>(&t.records.back());
}

namespace platform::ui {

bool IconFile(HICON hIcon, std::string* path) {
    IconTable& t = Icons();
    std::lock_guard<std::mutex> lock(t.mutex);
    // Compares addresses without dereferencing hIcon, so a foreign handle just yields false.
    for (const IconRec& r : t.records)
        if (reinterpret_cast<HICON>(const_cast<IconRec*>(&r)) == hIcon) {
            if (path) *path = r.file;
            return true;
        }
    return false;
}

HICON WindowIcon(HWND hWnd, int kind) {
    return static_cast<HICON>(::GetProp(hWnd, PropOf(WPARAM(kind))));
}

} // namespace platform::ui

namespace platform::ui::detail {

LRESULT SetWindowIconDefault(HWND hWnd, WPARAM kind, HICON hIcon) {
    // Read before the property changes, because the previous icon is the result.
    const HICON old = WindowIcon(hWnd, int(kind));
    if (hIcon)
        ::SetProp(hWnd, PropOf(kind), hIcon);
    else
        ::RemoveProp(hWnd, PropOf(kind));
    if (old != hIcon) NotifyDisplay(hWnd, DisplayChange::Changed);
    return reinterpret_cast<LRESULT>(old);
}

} // namespace platform::ui::detail
