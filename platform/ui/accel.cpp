// Accelerator tables: a process-wide table of entry lists, and their translation.
#include "platform/ui/accel.h"

#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/ui/msgqueue.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"

namespace {

// Handles are keys into this map, not pointers, so a stale handle simply fails the lookup. The
// mutex guards both the map and the counter.
struct Tables {
    std::mutex mutex;
    std::unordered_map<uintptr_t, std::vector<ACCEL>> tables;
    // Only counts up, so a destroyed table's handle is not handed out again: the first table gets
    // 0x30000, the next 0x30001.
    uintptr_t next = 0x30000;
};

Tables& T() {
    // Allocated once and never deleted, so code running during static destruction at exit can
    // still use the tables.
    static Tables* t = new Tables;
    return *t;
}

bool Down(int vk) {
    // The high bit means the key is down; the low bit, the toggle state, is masked out.
    return (::GetKeyState(vk) & 0x8000) != 0;
}

bool Matches(const ACCEL& a, const MSG& m) {
    if (a.fVirt & FVIRTKEY) {
        if (m.message != WM_KEYDOWN && m.message != WM_SYSKEYDOWN) return false;
        if (static_cast<WPARAM>(a.key) != m.wParam) return false;
        // Each modifier must agree both ways, so a virtual-key entry for S with FCONTROL alone
        // matches Ctrl+S but not Ctrl+Shift+S.
        return Down(VK_SHIFT) == ((a.fVirt & FSHIFT) != 0) &&
               Down(VK_CONTROL) == ((a.fVirt & FCONTROL) != 0) && Down(VK_MENU) == ((a.fVirt & FALT) != 0);
    }
    // A character: WM_CHAR, or WM_SYSCHAR when the entry wants Alt.
    const UINT want = (a.fVirt & FALT) ? WM_SYSCHAR : WM_CHAR;
    return m.message == want && static_cast<WPARAM>(a.key) == m.wParam;
}

} // namespace

HACCEL CreateAcceleratorTable(LPACCEL paccel, int cAccel) {
    if (!paccel || cAccel < 1) return nullptr;
    Tables& t = T();
    std::lock_guard<std::mutex> lock(t.mutex);
    const uintptr_t k = t.next++;
    t.tables[k].assign(paccel, paccel + cAccel);
    return reinterpret_cast<HACCEL>(k);
}

BOOL DestroyAcceleratorTable(HACCEL hAccel) {
    std::lock_guard<std::mutex> lock(T().mutex);
    return T().tables.erase(reinterpret_cast<uintptr_t>(hAccel)) ? TRUE : FALSE;
}

int CopyAcceleratorTable(HACCEL hAccelSrc, LPACCEL lpAccelDst, int cAccelEntries) {
    std::lock_guard<std::mutex> lock(T().mutex);
    auto it = T().tables.find(reinterpret_cast<uintptr_t>(hAccelSrc));
    if (it == T().tables.end()) return 0;
    const int n = static_cast<int>(it->second.size());
    if (!lpAccelDst) return n;
    // With 3 entries, a count of 10 copies 3 and a count of -1 copies none.
    const int copied = std::min(n, std::max(0, cAccelEntries));
    for (int i = 0; i < copied; ++i)
        lpAccelDst[i] = it->second[static_cast<size_t>(i)];
    return copied;
}

HACCEL LoadAccelerators(HINSTANCE hInstance, LPCSTR lpTableName) {
    using namespace platform::ui;
    if (!lpTableName) return nullptr;
    const ResId id = ResIdOf(lpTableName);
    std::shared_ptr<const ResourceBundle> b = hInstance ? BundleOf(hInstance) : FindAcceleratorBundle(id);
    if (!b) return nullptr;
    auto it = b->accelerators.find(id);
    if (it == b->accelerators.end() || it->second.entries.empty()) return nullptr;
    std::vector<ACCEL> entries;
    for (const AcceleratorEntry& e : it->second.entries)
        entries.push_back(ACCEL{e.fVirt, e.key, e.cmd});
    // Each call makes a new table, so loading one resource twice gives two handles, each destroyed
    // separately.
    return CreateAcceleratorTable(entries.data(), static_cast<int>(entries.size()));
}

int TranslateAccelerator(HWND hWnd, HACCEL hAccTable, LPMSG lpMsg) {
    if (!lpMsg || !hWnd || !::IsWindow(hWnd)) return 0;
    const UINT m = lpMsg->message;
    if (m != WM_KEYDOWN && m != WM_SYSKEYDOWN && m != WM_CHAR && m != WM_SYSCHAR) return 0;
    WORD cmd = 0;
    bool found = false;
    {
        // The lock covers only the search, and the command is copied out of it. A WM_COMMAND
        // handler may itself call these functions, and since std::mutex is not recursive, sending
        // under the lock could deadlock.
        std::lock_guard<std::mutex> lock(T().mutex);
        auto it = T().tables.find(reinterpret_cast<uintptr_t>(hAccTable));
        if (it == T().tables.end()) return 0;
        for (const ACCEL& a : it->second)
            if (Matches(a, *lpMsg)) {
                cmd = a.cmd;
                found = true;
                break;
            }
    }
    if (!found) return 0;
    ::SendMessage(hWnd, WM_COMMAND, MAKEWPARAM(cmd, 1), 0);
    return 1;
}
