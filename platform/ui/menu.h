// Menus: menu handles with their items, CMenu, menus made from resource scripts, the menu bar of
// a top-level window and popup menus tracked at a point.
//
// A menu is a list of items (a command with its text, a separator, or a popup holding another
// menu), each with the MF_* state flags of rcscript.h. Menus live in a process-wide table; a
// handle stays valid until DestroyMenu, which also destroys the popups the menu holds. A window's
// menu bar is destroyed with the window unless it was taken off first (SetMenu(NULL)).
//
// Opening a popup of the menu bar (the display's click, or OpenMenuPopup in tests) sends
// WM_INITMENU and then WM_INITMENUPOPUP to the window, so update handlers set the items' state
// before they are shown; choosing an item posts WM_COMMAND with the item's id (lParam 0).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"
#include "platform/ui/rcscript.h"

class CWnd;

#define MF_BYCOMMAND 0x0000
#define MF_BYPOSITION 0x0400
#define MF_ENABLED 0x0000
#define MF_UNCHECKED 0x0000
#define MF_UNHILITE 0x0000
#define MF_HILITE 0x0080
#define MF_OWNERDRAW 0x0100
#define MF_DEFAULT 0x1000
#define MF_RIGHTJUSTIFY MF_HELP

#define TPM_LEFTBUTTON 0x0000
#define TPM_RIGHTBUTTON 0x0002
#define TPM_LEFTALIGN 0x0000
#define TPM_CENTERALIGN 0x0004
#define TPM_RIGHTALIGN 0x0008
#define TPM_TOPALIGN 0x0000
#define TPM_VCENTERALIGN 0x0010
#define TPM_BOTTOMALIGN 0x0020
#define TPM_NONOTIFY 0x0080
#define TPM_RETURNCMD 0x0100

HMENU CreateMenu();
HMENU CreatePopupMenu();
// Destroys the menu and the popups it holds; FALSE for a handle that is not a menu.
BOOL DestroyMenu(HMENU hMenu);
BOOL IsMenu(HMENU hMenu);
// uIDNewItem is the command id, or the popup's HMENU with MF_POPUP (the menu then owns it).
BOOL AppendMenu(HMENU hMenu, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
// Before the item nPosition names (by command or by position; past the end appends).
BOOL InsertMenu(HMENU hMenu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
BOOL ModifyMenu(HMENU hMnu, UINT uPosition, UINT uFlags, UINT_PTR uIDNewItem, LPCSTR lpNewItem);
// Removes the item; DeleteMenu also destroys a popup it held, RemoveMenu leaves it to the caller.
BOOL DeleteMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
BOOL RemoveMenu(HMENU hMenu, UINT uPosition, UINT uFlags);
// By command, the first item with that id in the menu or its popups, depth first. The previous
// state (MF_GRAYED|MF_DISABLED, or MF_CHECKED), or -1 (0xFFFFFFFF) when there is no such item.
UINT EnableMenuItem(HMENU hMenu, UINT uIDEnableItem, UINT uEnable);
DWORD CheckMenuItem(HMENU hMenu, UINT uIDCheckItem, UINT uCheck);
BOOL CheckMenuRadioItem(HMENU hMenu, UINT first, UINT last, UINT check, UINT flags);
// -1 for a handle that is not a menu.
int GetMenuItemCount(HMENU hMenu);
// The command id at a position; -1 (0xFFFFFFFF) for a popup or a position past the end, 0 for
// a separator.
UINT GetMenuItemID(HMENU hMenu, int nPos);
// The item's flags (with MF_POPUP, the popup's item count in the high byte), or -1.
UINT GetMenuState(HMENU hMenu, UINT uId, UINT uFlags);
// Copies the text (GBK) as LoadString does; the text's length when lpString is NULL.
int GetMenuString(HMENU hMenu, UINT uIDItem, LPSTR lpString, int cchMax, UINT flags);
HMENU GetSubMenu(HMENU hMenu, int nPos);
// The window's menu bar; setting one does not destroy the old one.
BOOL SetMenu(HWND hWnd, HMENU hMenu);
HMENU GetMenu(HWND hWnd);
// Tells the display that the menu bar changed.
BOOL DrawMenuBar(HWND hWnd);
// The window's system menu (a window with WS_SYSMENU that is no child): bRevert FALSE gives the
// window's own copy, made at the first call with the item "&Close\tAlt+F4" (SC_CLOSE), which
// callers may add to; bRevert TRUE drops the copy and gives NULL. Alt+Space, or WM_SYSCOMMAND
// SC_KEYMENU with lParam ' ', opens it at the window's top-left corner; the item chosen comes to
// the window as WM_SYSCOMMAND with its id.
HMENU GetSystemMenu(HWND hWnd, BOOL bRevert);
// A menu from the resource search (hInstance NULL) or from one bundle; NULL when missing.
HMENU LoadMenu(HINSTANCE hInstance, LPCSTR lpMenuName);
// Sends WM_INITMENUPOPUP for the popup to hWnd (unless TPM_NONOTIFY), lets the operator choose
// (the display, or the chooser a test installs; headless without one nothing is chosen), then
// with TPM_RETURNCMD returns the command chosen (0 for none), otherwise posts WM_COMMAND with it
// to hWnd and returns whether one was chosen.
BOOL TrackPopupMenu(HMENU hMenu, UINT uFlags, int x, int y, int nReserved, HWND hWnd, const RECT* prcRect);

class CMenu : public CObject {
    DECLARE_DYNCREATE(CMenu)
public:
    HMENU m_hMenu = nullptr;

    CMenu();
    // Destroys the menu it holds (Detach first to keep it).
    ~CMenu() override;
    CMenu(const CMenu&) = delete;
    CMenu& operator=(const CMenu&) = delete;

    // The object of a handle: the CMenu attached to it, or a wrapper that lives as long as the
    // menu. NULL for NULL or a handle that is not a menu.
    static CMenu* FromHandle(HMENU hMenu);
    BOOL Attach(HMENU hMenu);
    HMENU Detach();
    HMENU GetSafeHmenu() const { return m_hMenu; }
    operator HMENU() const { return m_hMenu; }

    BOOL CreateMenu();
    BOOL CreatePopupMenu();
    BOOL LoadMenu(UINT nIDResource);
    BOOL LoadMenu(LPCSTR lpszResourceName);
    BOOL DestroyMenu();

    BOOL AppendMenu(UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = NULL);
    BOOL InsertMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = NULL);
    BOOL ModifyMenu(UINT nPosition, UINT nFlags, UINT_PTR nIDNewItem = 0, LPCSTR lpszNewItem = NULL);
    BOOL DeleteMenu(UINT nPosition, UINT nFlags);
    BOOL RemoveMenu(UINT nPosition, UINT nFlags);
    UINT EnableMenuItem(UINT nIDEnableItem, UINT nEnable);
    UINT CheckMenuItem(UINT nIDCheckItem, UINT nCheck);
    BOOL CheckMenuRadioItem(UINT nIDFirst, UINT nIDLast, UINT nIDItem, UINT nFlags);
    UINT GetMenuItemCount() const;
    UINT GetMenuItemID(int nPos) const;
    UINT GetMenuState(UINT nID, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, LPSTR lpString, int nMaxCount, UINT nFlags) const;
    int GetMenuString(UINT nIDItem, CString& rString, UINT nFlags) const;
    CMenu* GetSubMenu(int nPos) const;
    BOOL TrackPopupMenu(UINT nFlags, int x, int y, CWnd* pWnd, LPCRECT lpRect = NULL);
};

namespace platform::ui {

// One item as the display shows it.
struct MenuItemView {
    UINT id = 0;      // 0 for separators and popups
    UINT flags = 0;   // MF_* state
    std::string text; // GBK, with '&' marks and a '\t' before the accelerator text
    HMENU popup = nullptr;
};
std::vector<MenuItemView> MenuItems(HMENU hMenu);
// Grows whenever any menu changes, so the display knows when to look again.
std::uint64_t MenuRevision();

// Builds a menu from a template (the resource script's form); its popups are owned by it.
HMENU MenuFromTemplate(const std::vector<MenuItemTemplate>& items, bool popup);

// What the operator does with a menu bar, for the display and for tests: opening the popup at
// nPos sends WM_INITMENU and WM_INITMENUPOPUP(popup, nPos) to hWnd and returns the popup (NULL
// when there is none); choosing posts WM_COMMAND(id) to hWnd when the item is enabled, and says
// whether it did.
HMENU OpenMenuPopup(HWND hWnd, int nPos);
bool ChooseMenuCommand(HWND hWnd, UINT nID);
// Choosing an item of the window's system menu posts WM_SYSCOMMAND(id) to it when the item is
// there and enabled, and says whether it did.
bool ChooseSystemCommand(HWND hWnd, UINT nID);

// Chooses in a tracked popup menu: the command id, or 0 for none. The display installs one; a
// test may install its own; NULL removes it.
using PopupMenuChooser = std::function<UINT(HMENU hMenu, POINT pt, HWND owner)>;
void SetPopupMenuChooser(PopupMenuChooser chooser);

} // namespace platform::ui
