// Menus: a process-wide table of menus, each a list of items; CMenu over it.
#include "platform/ui/menu.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "platform/ui/display.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/resources.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"

namespace {

// Keeps menus as entries in a process-wide table and hands out their keys as HMENU values, with
// CMenu as an object layer over those handles. An item refers to its popup by handle, so a menu
// tree is a set of table entries linked by keys. Functions look up and change entries under the
// table's lock, then release it before raising the revision and notifying the display. Choosing a
// command checks the item's state and posts a message to the window, or returns the id to the
// caller. Wrapper objects live in a second table with its own lock, which is taken before the menu
// lock when both are needed.
struct Item {
    UINT id = 0;
    UINT flags = 0;
    std::string text;
    HMENU popup = nullptr;
};

struct Menu {
    bool popup = false;
    std::vector<Item> items;
};

// The state bits an item keeps; the others say how a call is meant (by position, a popup...).
constexpr UINT kStateFlags = MF_GRAYED | MF_DISABLED | MF_CHECKED | MF_MENUBARBREAK | MF_MENUBREAK |
                             MF_HILITE | MF_DEFAULT | MF_HELP | MF_OWNERDRAW;

// The mutex guards the menus, the next key and the chooser. The revision is atomic so that
// MenuRevision can read it without the lock.
struct Table {
    std::recursive_mutex mutex;
    std::unordered_map<uintptr_t, Menu> menus;
    // Counts upward and is not reset, so the handle of a destroyed menu does not come to name a
    // newer one.
    uintptr_t next = 0x20000;
    std::atomic<std::uint64_t> revision{1};
    platform::ui::PopupMenuChooser chooser;
};

Table& T() {
    static Table* t = new Table; // lives to the end: menus may be destroyed by static objects
    return *t;
}

uintptr_t Key(HMENU h) {
    return reinterpret_cast<uintptr_t>(h);
}

// The caller holds the lock, and the pointer is good only while it does. Adding other menus does
// not move an entry; erasing this one ends it.
Menu* Find(HMENU h) {
    auto it = T().menus.find(Key(h));
    return it == T().menus.end() ? nullptr : &it->second;
}

// Called after the menu lock is released, so that whoever is notified can read menus from any
// thread. The revision rises first, so a listener already sees the new number.
void Changed() {
    T().revision.fetch_add(1);
    platform::ui::detail::NotifyDisplay(nullptr, platform::ui::DisplayChange::Changed);
}

// No change is announced, since a new menu is not yet part of anything on display.
HMENU NewMenu(bool popup) {
    Table& t = T();
    std::lock_guard<std::recursive_mutex> lock(t.mutex);
    const uintptr_t k = t.next++;
    t.menus[k].popup = popup;
    return reinterpret_cast<HMENU>(k);
}

// The menu and index of an item: by position in m, or by command in m and its popups (depth
// first). Lock held.
bool Locate(HMENU m, UINT pos, UINT flags, Menu** out, size_t* index, int depth = 0) {
    Menu* menu = Find(m);
    // The depth limit ends the search when popups contain each other in a circle.
    if (!menu || depth > 32) return false;
    if (flags & MF_BYPOSITION) {
        if (pos >= menu->items.size()) return false;
        *out = menu;
        *index = pos;
        return true;
    }
    for (size_t i = 0; i < menu->items.size(); ++i) {
        const Item& it = menu->items[i];
        // Popups and separators do not match by command. A separator's id stays 0, so a search for
        // command 0 would otherwise stop at the first separator.
        if (!it.popup && !(it.flags & MF_SEPARATOR) && it.id == pos) {
            *out = menu;
            *index = i;
            return true;
        }
        if (it.popup && Locate(it.popup, pos, flags, out, index, depth + 1)) return true;
    }
    return false;
}

void DestroyLocked(HMENU h, int depth = 0) {
    Table& t = T();
    auto it = t.menus.find(Key(h));
    if (it == t.menus.end() || depth > 32) return;
    // The popup handles are copied out before the entry is erased, as its items vanish with it.
    // Erasing before descending also ends a circle: a menu met again is no longer found.
    std::vector<HMENU> popups;
    for (const Item& i : it->second.items)
        if (i.popup) popups.push_back(i.popup);
    t.menus.erase(it);
    for (HMENU p : popups)
        DestroyLocked(p, depth + 1);
}

// Builds an item without touching any menu, so a caller that gets false has changed nothing. Lock
// held, because a popup handle must name a live menu.
bool MakeItem(UINT flags, UINT_PTR idOrMenu, LPCSTR text, Item& item) {
    item = Item{};
    item.flags = flags & (kStateFlags | MF_SEPARATOR | MF_POPUP);
    // A separator is finished here: it keeps no id, text or popup, whatever was passed.
    if (flags & MF_SEPARATOR) return true;
    if (flags & MF_POPUP) {
        item.popup = reinterpret_cast<HMENU>(idOrMenu);
        if (!Find(item.popup)) return false;
    } else {
        // Command ids are 16 bits wide: 0x12345 is stored as 0x2345.
        item.id = static_cast<UINT>(idOrMenu & 0xFFFF);
    }
    if (text) item.text = text;
    return true;
}

} // namespace

HMENU CreateMenu() {
    return NewMenu(false);
}

HMENU CreatePopupMenu() {
    return NewMenu(true);
}

// Takes the popups below down with the menu. An item elsewhere that refers to this menu keeps its
// handle, which then finds nothing.
BOOL DestroyMenu(HMENU hMenu) {
    Table& t = T();
    {
        std::lock_guard<std::recursive_mutex> lock(t.mutex);
        if (!Find(hMenu)) return FALSE;
        DestroyLocked(hMenu);
    }
    Changed();
    return TRUE;
}

BOOL IsMenu(HMENU hMenu) {
    std::lock_guard<std::recursive_mutex> lock(T().mutex);
    return Find(hMenu) != nullptr;
}

BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
    {
        std::lock_guard<std::recursive_mutex> lock(T().mutex);
        Menu* m = Find(hMenu);
        Item item;
        // A menu may not be added directly to itself.
        if (!m || !MakeItem(uFlags, uIDNewItem, lpNewItem, item) || item.popup == hMenu) return FALSE;
        m->items.push_back(std::move(item));
    }
    Changed();
    return TRUE;
}

BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
    {
        std::lock_guard<std::recursive_mutex> lock(T().mutex);
        Menu* m = Find(hMenu);
        Item item;
        if (!m || !MakeItem(uFlags, uIDNewItem, lpNewItem, item) || item.popup == hMenu) return FALSE;
        Menu* at = m;
        size_t index = m->items.size();
        // By command, the place may lie in a nested popup, and the new item then goes into that
        // popup, in front of the item found. By position only hMenu itself is searched: position 5
        // in a menu of three items appends at index 3.
        if (!Locate(hMenu, uPosition, uFlags, &at, &index)) {
            // Past the end by position appends; an unknown command fails.
            if (!(uFlags & MF_BYPOSITION)) return FALSE;
            at = m;
            index = m->items.size();
        }
        at->items.insert(at->items.begin() + static_cast<std::ptrdiff_t>(index), std::move(item));
    }
    Changed();
    return TRUE;
}

// Replaces the whole item, including its id, text and state, instead of merging with the old one.
// uFlags serves both to find the item and to describe its successor.
BOOL ModifyMenu(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem) {
    {
        std::lock_guard<std::recursive_mutex> lock(T().mutex);
        Menu* at = nullptr;
        size_t index = 0;
        Item item;
        if (!Locate(hMnu, uPosition, uFlags, &at, &index) || !MakeItem(uFlags, uIDNewItem, lpNewItem, item))
            return FALSE;
        Item& old = at->items[index];
        // A popup that loses its item is destroyed with all below it, unless the new item carries
        // the same handle.
        if (old.popup && old.popup != item.popup) DestroyLocked(old.popup);
        old = std::move(item);
    }
    Changed();
    return TRUE;
}

// The shared body of DeleteMenu and RemoveMenu. Without destroy the popup lives on, and the caller
// must attach it elsewhere or destroy it.
static BOOL RemoveItem(HMENU hMenu, UINT uPosition, UINT uFlags, bool destroy) {
    {
        std::lock_guard<std::recursive_mutex> lock(T().mutex);
        Menu* at = nullptr;
        size_t index = 0;
        if (!Locate(hMenu, uPosition, uFlags, &at, &index)) return FALSE;
        const HMENU popup = at->items[index].popup;
        at->items.erase(at->items.begin() + static_cast<std::ptrdiff_t>(index));
        if (destroy && popup) DestroyLocked(popup);
    }
    Changed();
    return TRUE;
}

BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    return RemoveItem(hMenu, uPosition, uFlags, true);
}

BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags) {
    return RemoveItem(hMenu, uPosition, uFlags, false);
}

// Replaces the bits under mask and returns their former values, or 0xFFFFFFFF if there is no such
// item. With the mask MF_GRAYED | MF_DISABLED and the value MF_ENABLED, an item that is checked
// and grayed stays checked, loses the gray, and MF_GRAYED is returned.
static UINT SetState(HMENU hMenu, UINT uID, UINT flags, UINT mask, UINT value) {
    UINT previous = 0;
    bool changed = false;
    {
        std::lock_guard<std::recursive_mutex> lock(T().mutex);
        Menu* at = nullptr;
        size_t index = 0;
        if (!Locate(hMenu, uID, flags, &at, &index)) return 0xFFFFFFFFu;
        Item& item = at->items[index];
        previous = item.flags & mask;
        const UINT next = (item.flags & ~mask) | (value & mask);
        changed = next != item.flags;
        item.flags = next;
    }
    // Setting the state an item already has raises no notice, so update handlers may repeat the
    // call freely.
    if (changed) Changed();
    return previous;
}

UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable) {
    // uEnable is passed twice: its MF_BYPOSITION bit steers the search, its state bits are the
    // value, and the mask keeps the former out of the item.
    return SetState(hMenu, uIDEnableItem, uEnable, MF_GRAYED | MF_DISABLED, uEnable);
}

DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck) {
    return SetState(hMenu, uIDCheckItem, uCheck, MF_CHECKED, uCheck);
}

// Looks at hMenu's own items, not into popups. In the range 10 to 12 with 11 to check, 10 and 12
// are cleared and 11 is set; items outside the range keep their marks. If check matches no item,
// the range is still cleared and FALSE is returned.
BOOL CheckMenuRadioItem(HMENU hMenu, UINT first, UINT last, UINT check, UINT flags) {
    BOOL found = FALSE;
    {
        std::lock_guard<std::recursive_mutex> lock(T().mutex);
        Menu* m = Find(hMenu);
        if (!m) return FALSE;
        for (size_t i = 0; i < m->items.size(); ++i) {
            Item& item = m->items[i];
            const UINT key = (flags & MF_BYPOSITION) ? static_cast<UINT>(i) : item.id;
            if (item.popup || (item.flags & MF_SEPARATOR) || key < first || key > last) continue;
            if (key == check) {
                item.flags |= MF_CHECKED;
                found = TRUE;
            } else {
                item.flags &= ~static_cast<UINT>(MF_CHECKED);
            }
        }
    }
    Changed();
    return found;
}

int GetMenuItemCount(HMENU hMenu) {
    std::lock_guard<std::recursive_mutex> lock(T().mutex);
    const Menu* m = Find(hMenu);
    return m ? static_cast<int>(m->items.size()) : -1;
}

UINT GetMenuItemID(HMENU hMenu, int nPos) {
    std::lock_guard<std::recursive_mutex> lock(T().mutex);
    const Menu* m = Find(hMenu);
    if (!m || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size()) return 0xFFFFFFFFu;
    const Item& item = m->items[static_cast<size_t>(nPos)];
    // A popup has no command id, so it gives the same answer as a bad position. A separator gives
    // 0.
    if (item.popup) return 0xFFFFFFFFu;
    return item.id;
}

UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags) {
    std::lock_guard<std::recursive_mutex> lock(T().mutex);
    Menu* at = nullptr;
    size_t index = 0;
    if (!Locate(hMenu, uId, uFlags, &at, &index)) return 0xFFFFFFFFu;
    const Item& item = at->items[index];
    UINT state = item.flags & (kStateFlags | MF_SEPARATOR);
    if (item.popup) {
        const Menu* sub = Find(item.popup);
        // For a popup the item count goes in above the low byte, capped at 255: three items add
        // 0x300. A popup that no longer exists counts as empty.
        state |= MF_POPUP | (static_cast<UINT>(std::min<size_t>(sub ? sub->items.size() : 0, 0xFF)) << 8);
    }
    return state;
}

int GetMenuString(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags) {
    std::string text;
    {
        std::lock_guard<std::recursive_mutex> lock(T().mutex);
        Menu* at = nullptr;
        size_t index = 0;
        if (!Locate(hMenu, uIDItem, flags, &at, &index)) {
            if (lpString && cchMax > 0) lpString[0] = 0;
            return 0;
        }
        text = at->items[index].text;
    }
    // A null buffer asks for the length in bytes, without the terminator.
    if (!lpString) return static_cast<int>(text.size());
    return platform::ui::detail::CopyGbkText(text, lpString, cchMax);
}

HMENU GetSubMenu(HMENU hMenu, int nPos) {
    std::lock_guard<std::recursive_mutex> lock(T().mutex);
    const Menu* m = Find(hMenu);
    if (!m || nPos < 0 || static_cast<size_t>(nPos) >= m->items.size()) return nullptr;
    return m->items[static_cast<size_t>(nPos)].popup;
}

BOOL SetMenu(HWND hWnd, HMENU hMenu) {
    using namespace platform::ui::detail;
    // A null menu is allowed and takes the menu bar away. The check comes before the tree lock, so
    // that the menu lock is not taken inside it.
    if (hMenu && !IsMenu(hMenu)) return FALSE;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WndData* d = LookupLocked(hWnd);
        // Child windows have no menu bar. The previous menu is only unlinked, not destroyed, so it
        // stays with whoever made it.
        if (!d || (d->style & WS_CHILD)) return FALSE;
        d->menu = hMenu;
    }
    // The client area changes with the menu bar.
    RECT r{};
    ::GetWindowRect(hWnd, &r);
    ::SetWindowPos(hWnd, nullptr, 0, 0, r.right - r.left, r.bottom - r.top,
                   SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    Changed();
    return TRUE;
}

HMENU GetMenu(HWND hWnd) {
    using namespace platform::ui::detail;
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    WndData* d = LookupLocked(hWnd);
    return d && !(d->style & WS_CHILD) ? d->menu : nullptr;
}

// The system menu is made on first request and kept with the window. bRevert drops it and returns
// null; a later call builds a fresh one, and handles obtained earlier are then dead.
HMENU GetSystemMenu(HWND hWnd, BOOL bRevert) {
    using namespace platform::ui::detail;
    HMENU drop = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WndData* d = LookupLocked(hWnd);
        if (!d || (d->style & WS_CHILD) || !(d->style & WS_SYSMENU)) return nullptr;
        if (bRevert) {
            drop = d->sysMenu;
            d->sysMenu = nullptr;
        } else if (d->sysMenu) {
            return d->sysMenu;
        }
    }
    // Destroyed outside the tree lock, because DestroyMenu takes the menu lock and notifies the
    // display.
    if (drop) ::DestroyMenu(drop);
    if (bRevert) return nullptr;
    HMENU made = ::CreatePopupMenu();
    ::AppendMenu(made, MF_STRING, SC_CLOSE, "&Close\tAlt+F4");
    HMENU result = nullptr;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        // The window is looked up again, since it may have gone while no lock was held. In that
        // case result stays null and the new menu is destroyed below.
        if (WndData* d = LookupLocked(hWnd)) {
            if (!d->sysMenu) std::swap(d->sysMenu, made); // another thread may have made one first
            result = d->sysMenu;
        }
    }
    // After a successful swap made is null, so this frees just a menu that was not needed.
    if (made) ::DestroyMenu(made);
    return result;
}

CMenu* CWnd::GetSystemMenu(BOOL bRevert) const {
    return CMenu::FromHandle(::GetSystemMenu(m_hWnd, bRevert));
}

BOOL DrawMenuBar(HWND hWnd) {
    if (!::IsWindow(hWnd)) return FALSE;
    Changed();
    return TRUE;
}

HMENU LoadMenu(HINSTANCE hInstance, LPCSTR lpMenuName) {
    using namespace platform::ui;
    if (!lpMenuName) return nullptr;
    const ResId id = ResIdOf(lpMenuName);
    // Without an instance the bundle is searched for by menu id.
    std::shared_ptr<const ResourceBundle> b = hInstance ? BundleOf(hInstance) : FindMenuBundle(id);
    if (!b) return nullptr;
    auto it = b->menus.find(id);
    if (it == b->menus.end()) return nullptr;
    // Each call builds a separate menu that belongs to the caller.
    return MenuFromTemplate(it->second.items, false);
}

BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int, HWND hWnd, const RECT*) {
    if (!IsMenu(hMenu) || !::IsWindow(hWnd)) return FALSE;
    // The owner gets its chance to update the items before they are offered. The messages are
    // sent, not posted, so the handlers have finished when the chooser runs.
    if (!(uFlags & TPM_NONOTIFY)) {
        ::SendMessage(hWnd, WM_INITMENU, reinterpret_cast<WPARAM>(hMenu), 0);
        ::SendMessage(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(hMenu), 0);
    }
    platform::ui::PopupMenuChooser chooser;
    {
        std::lock_guard<std::recursive_mutex> lock(T().mutex);
        // The chooser is copied and then called without the lock, so it can take its time and
        // other threads can still use menus. With none set, nothing is chosen.
        chooser = T().chooser;
    }
    UINT chosen = chooser ? chooser(hMenu, POINT{x, y}, hWnd) : 0;
    // Only an enabled command of this menu counts.
    if (chosen) {
        const UINT state = GetMenuState(hMenu, chosen, MF_BYCOMMAND);
        if (state == 0xFFFFFFFFu || (state & (MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR))) chosen = 0;
    }
    // The caller gets the command id itself and no WM_COMMAND is posted.
    if (uFlags & TPM_RETURNCMD) return static_cast<BOOL>(chosen);
    if (chosen) ::PostMessage(hWnd, WM_COMMAND, chosen, 0);
    return chosen ? TRUE : FALSE;
}

// ---- CMenu ----------------------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CMenu, CObject)

namespace {

// The objects attached to menus, and the wrappers FromHandle made.
struct Objects {
    std::mutex mutex;
    // These objects belong to their creators, and Detach takes them out.
    std::unordered_map<uintptr_t, CMenu*> attached;
    // These belong to the table. A wrapper stays until its menu is gone and a later FromHandle
    // clears it away.
    std::unordered_map<uintptr_t, std::unique_ptr<CMenu>> wrappers;
};

// Not freed at exit: destroying the wrappers would run ~CMenu, which destroys the menus they point
// to.
Objects& O() {
    static Objects* o = new Objects;
    return *o;
}

} // namespace

CMenu::CMenu() = default;

// An object that still holds a menu destroys it; call Detach first to keep the menu alive.
CMenu::~CMenu() {
    if (m_hMenu) {
        const HMENU h = Detach();
        ::DestroyMenu(h);
    }
}

CMenu* CMenu::FromHandle(HMENU hMenu) {
    if (!hMenu || !::IsMenu(hMenu)) return nullptr;
    Objects& o = O();
    // IsMenu is called below with this lock held, so the order is objects first, then menus.
    // Calling FromHandle with the menu lock held would reverse it and risk a deadlock.
    std::lock_guard<std::mutex> lock(o.mutex);
    if (auto it = o.attached.find(Key(hMenu)); it != o.attached.end()) return it->second;
    // Wrappers of destroyed menus go when a new one is made.
    for (auto it = o.wrappers.begin(); it != o.wrappers.end();)
        if (!::IsMenu(reinterpret_cast<HMENU>(it->first))) {
            // Must be cleared before the erase. Otherwise ~CMenu would call Detach, which locks
            // the same non-recursive mutex again.
            it->second->m_hMenu = nullptr;
            it = o.wrappers.erase(it);
        } else {
            ++it;
        }
    auto& w = o.wrappers[Key(hMenu)];
    if (!w) {
        w = std::make_unique<CMenu>();
        // Set directly, because Attach would lock the held mutex again and list the wrapper as an
        // attached object.
        w->m_hMenu = hMenu;
    }
    return w.get();
}

// An object holds one menu at a time, so a second Attach fails until Detach. From here on the
// object owns the menu.
BOOL CMenu::Attach(HMENU hMenu) {
    if (m_hMenu || !hMenu) return FALSE;
    m_hMenu = hMenu;
    std::lock_guard<std::mutex> lock(O().mutex);
    O().attached[Key(hMenu)] = this;
    return TRUE;
}

HMENU CMenu::Detach() {
    const HMENU h = m_hMenu;
    m_hMenu = nullptr;
    if (h) {
        std::lock_guard<std::mutex> lock(O().mutex);
        auto it = O().attached.find(Key(h));
        // The entry goes only if it is still this object's; a later Attach of the same handle to
        // another CMenu has replaced it.
        if (it != O().attached.end() && it->second == this) O().attached.erase(it);
    }
    return h;
}

BOOL CMenu::CreateMenu() {
    return Attach(::CreateMenu());
}
BOOL CMenu::CreatePopupMenu() {
    return Attach(::CreatePopupMenu());
}
BOOL CMenu::LoadMenu(UINT nIDResource) {
    return LoadMenu(MAKEINTRESOURCE(nIDResource));
}
BOOL CMenu::LoadMenu(LPCSTR lpszResourceName) {
    // Tested before loading, so no menu is built that Attach would then refuse.
    if (m_hMenu) return FALSE;
    const HMENU h = ::LoadMenu(nullptr, lpszResourceName);
    return h ? Attach(h) : FALSE;
}
BOOL CMenu::DestroyMenu() {
    if (!m_hMenu) return FALSE;
    // Detached first, so the attached table does not keep an entry for a dead handle.
    return ::DestroyMenu(Detach());
}
BOOL CMenu::AppendMenu(UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
    return ::AppendMenu(m_hMenu, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
    return ::InsertMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem, LPCSTR lpszNewItem) {
    return ::ModifyMenu(m_hMenu, nPosition, nFlags, nIDNewItem, lpszNewItem);
}
BOOL CMenu::DeleteMenu(UINT nPosition, UINT nFlags) {
    return ::DeleteMenu(m_hMenu, nPosition, nFlags);
}
BOOL CMenu::RemoveMenu(UINT nPosition, UINT nFlags) {
    return ::RemoveMenu(m_hMenu, nPosition, nFlags);
}
UINT CMenu::EnableMenuItem(UINT nIDEnableItem, UINT nEnable) {
    return ::EnableMenuItem(m_hMenu, nIDEnableItem, nEnable);
}
UINT CMenu::CheckMenuItem(UINT nIDCheckItem, UINT nCheck) {
    return ::CheckMenuItem(m_hMenu, nIDCheckItem, nCheck);
}
BOOL CMenu::CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags) {
    return ::CheckMenuRadioItem(m_hMenu, nIDFirst, nIDLast, nIDItem, nFlags);
}
UINT CMenu::GetMenuItemCount() const {
    return static_cast<UINT>(::GetMenuItemCount(m_hMenu));
}
UINT CMenu::GetMenuItemID(int nPos) const {
    return ::GetMenuItemID(m_hMenu, nPos);
}
UINT CMenu::GetMenuState(UINT nID, UINT nFlags) const {
    return ::GetMenuState(m_hMenu, nID, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const {
    return ::GetMenuString(m_hMenu, nIDItem, lpString, nMaxCount, nFlags);
}
int CMenu::GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const {
    // The first call measures, the second fills: "Open" gives 4 and a buffer of 5 with the
    // terminator.
    const int n = ::GetMenuString(m_hMenu, nIDItem, nullptr, 0, nFlags);
    std::string buf(static_cast<size_t>(n) + 1, '\0');
    ::GetMenuString(m_hMenu, nIDItem, buf.data(), n + 1, nFlags);
    // Cuts the buffer to what was really written, which may be shorter if the text changed between
    // the two calls.
    buf.resize(std::strlen(buf.c_str()));
    rString = buf.c_str();
    return static_cast<int>(buf.size());
}
CMenu* CMenu::GetSubMenu(int nPos) const {
    return FromHandle(::GetSubMenu(m_hMenu, nPos));
}
BOOL CMenu::TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect) {
    return ::TrackPopupMenu(m_hMenu, nFlags, x, y, 0, pWnd ? pWnd->m_hWnd : nullptr, lpRect);
}

// ---- The display's and tests' side ----------------------------------------------------------

namespace platform::ui {

// Returns a copy taken under the lock, so the caller can walk it while the menu changes. An
// unknown handle gives an empty list.
std::vector<MenuItemView> MenuItems(HMENU hMenu) {
    std::vector<MenuItemView> out;
    std::lock_guard<std::recursive_mutex> lock(T().mutex);
    const Menu* m = Find(hMenu);
    if (!m) return out;
    for (const Item& i : m->items)
        out.push_back(MenuItemView{i.id, i.flags | (i.popup ? MF_POPUP : 0u), i.text, i.popup});
    return out;
}

std::uint64_t MenuRevision() {
    return T().revision.load();
}

HMENU MenuFromTemplate(const std::vector<MenuItemTemplate>& items, bool popup) {
    const HMENU m = popup ? ::CreatePopupMenu() : ::CreateMenu();
    for (const MenuItemTemplate& t : items) {
        if (t.flags & MF_POPUP) {
            // The popup is built in full before its item is added, since MakeItem accepts only the
            // handle of a live menu. MF_SEPARATOR is stripped from the item's flags, as MakeItem
            // would otherwise stop early and lose the popup.
            const HMENU sub = MenuFromTemplate(t.items, true);
            ::AppendMenu(m, (t.flags & ~static_cast<UINT>(MF_SEPARATOR)) | MF_POPUP,
                         reinterpret_cast<UINT_PTR>(sub), t.text.c_str());
        } else if (t.flags & MF_SEPARATOR) {
            ::AppendMenu(m, MF_SEPARATOR, 0, nullptr);
        } else {
            ::AppendMenu(m, t.flags, t.id, t.text.c_str());
        }
    }
    return m;
}

// Stands in for opening a popup from the menu bar: once it returns, the window's handlers have
// updated the items. A missing bar or an item without a popup returns null before any message is
// sent.
HMENU OpenMenuPopup(HWND hWnd, int nPos) {
    const HMENU bar = ::GetMenu(hWnd);
    const HMENU popup = ::GetSubMenu(bar, nPos);
    if (!popup) return nullptr;
    ::SendMessage(hWnd, WM_INITMENU, reinterpret_cast<WPARAM>(bar), 0);
    ::SendMessage(hWnd, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(nPos, 0));
    return popup;
}

// Takes the item's state as it stands and sends no init messages; call OpenMenuPopup first if the
// handlers should refresh it. The command is posted, so it has not run yet when true is returned.
bool ChooseMenuCommand(HWND hWnd, UINT nID) {
    const UINT state = ::GetMenuState(::GetMenu(hWnd), nID, MF_BYCOMMAND);
    if (state == 0xFFFFFFFFu || (state & (MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR))) return false;
    return ::PostMessage(hWnd, WM_COMMAND, nID, 0) != FALSE;
}

bool ChooseSystemCommand(HWND hWnd, UINT nID) {
    // FALSE makes the system menu if the window has none yet, so its commands can be found without
    // an earlier call.
    const UINT state = ::GetMenuState(::GetSystemMenu(hWnd, FALSE), nID, MF_BYCOMMAND);
    if (state == 0xFFFFFFFFu || (state & (MF_GRAYED | MF_DISABLED | MF_POPUP | MF_SEPARATOR))) return false;
    return ::PostMessage(hWnd, WM_SYSCOMMAND, nID, 0) != FALSE;
}

void SetPopupMenuChooser(PopupMenuChooser chooser) {
    std::lock_guard<std::recursive_mutex> lock(T().mutex);
    T().chooser = std::move(chooser);
}

} // namespace platform::ui
