// The clipboard: blocks owned per format, changed only by the thread that opened it.
#include "platform/ui/clipboard.h"

#include <map>
#include <mutex>
#include <thread>

#include "platform/base/globalmem.h"

namespace {

// One instance serves the whole process. The mutex is held within a single call; what spans the
// calls from open to close is the pair open and opener.
struct Clipboard {
    std::mutex mutex;
    bool open = false;
    std::thread::id opener;
    bool changed = false;
    std::map<UINT, HANDLE> blocks;
    std::function<void()> onChange;
};

Clipboard& C() {
    // Built on first use and not destroyed, so code that runs during static destruction can still
    // reach it.
    static Clipboard* c = new Clipboard; // lives to the end of the process
    return *c;
}

bool OpenedHere(const Clipboard& c) {
    return c.open && c.opener == std::this_thread::get_id();
}

} // namespace

BOOL OpenClipboard(HWND) {
    Clipboard& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    // A second open fails even on the thread that already holds the clipboard, so opens do not
    // nest.
    if (c.open) return FALSE;
    c.open = true;
    c.opener = std::this_thread::get_id();
    c.changed = false;
    return TRUE;
}

BOOL EmptyClipboard() {
    Clipboard& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!OpenedHere(c)) return FALSE;
    for (auto& [format, block] : c.blocks)
        ::GlobalFree(block);
    c.blocks.clear();
    c.changed = true;
    return TRUE;
}

HANDLE SetClipboardData(UINT uFormat, HANDLE hMem) {
    Clipboard& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    if (!OpenedHere(c) || !hMem || ::GlobalSize(hMem) == 0) return nullptr;
    auto it = c.blocks.find(uFormat);
    // Setting the same block again must not free it, because the next line stores it once more.
    if (it != c.blocks.end() && it->second != hMem) ::GlobalFree(it->second);
    c.blocks[uFormat] = hMem;
    c.changed = true;
    return hMem;
}

BOOL CloseClipboard() {
    // The handler is copied under the lock and called after its release: one that calls
    // ClipboardBytes would otherwise lock the same non-recursive mutex again on this thread.
    std::function<void()> notify;
    {
        Clipboard& c = C();
        std::lock_guard<std::mutex> lock(c.mutex);
        if (!OpenedHere(c)) return FALSE;
        c.open = false;
        if (c.changed) notify = c.onChange;
        c.changed = false;
    }
    if (notify) notify();
    return TRUE;
}

BOOL IsClipboardFormatAvailable(UINT format) {
    Clipboard& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    return c.blocks.count(format) ? TRUE : FALSE;
}

namespace platform::ui {

std::string ClipboardBytes(UINT format) {
    Clipboard& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.blocks.find(format);
    if (it == c.blocks.end()) return {};
    const SIZE_T size = ::GlobalSize(it->second);
    const char* p = static_cast<const char*>(::GlobalLock(it->second));
    if (!p) return {};
    std::string bytes(p, size);
    ::GlobalUnlock(it->second);
    return bytes;
}

HANDLE ClipboardBlock(UINT format) {
    Clipboard& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    auto it = c.blocks.find(format);
    // The lock ends on return, so the handle is good until EmptyClipboard, or a new block for this
    // format, frees it.
    return it == c.blocks.end() ? nullptr : it->second;
}

void SetClipboardChangedHandler(std::function<void()> handler) {
    Clipboard& c = C();
    std::lock_guard<std::mutex> lock(c.mutex);
    // An empty function turns notification off, since CloseClipboard tests it before the call.
    c.onChange = std::move(handler);
}

} // namespace platform::ui
