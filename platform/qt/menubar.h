// Menus on the display: a top-level window's menu bar as a QMenuBar, popups as QMenus filled
// from ui each time they open (after the window's update handlers ran), tracked popup menus as
// QMenu::exec. Choosing an item posts its WM_COMMAND to the window.
#pragma once

#include <cstdint>
#include <string>

#include <QPointer>

#include "platform/base/wintypes.h"

class QMenu;
class QWidget;
#include <QMenuBar>

namespace platform::qt {

// The menu bar of one top-level window, a child of its widget.
class MenuBarView {
public:
    MenuBarView(HWND hWnd, QWidget* parent);
    ~MenuBarView();
    MenuBarView(const MenuBarView&) = delete;
    MenuBarView& operator=(const MenuBarView&) = delete;

    // Follows the window's menu: the bar's titles are made again when they changed.
    void Sync(HMENU hMenu);
    QMenuBar* Bar() const { return m_bar; }
    int Height() const;

private:
    HWND m_hwnd;
    QPointer<QMenuBar> m_bar; // a child of the window's widget, which may go first
    HMENU m_menu = nullptr;
    std::string m_signature;
};

// Fills a QMenu with the items of a ui menu; submenus fill themselves when they open, after
// WM_INITMENUPOPUP to owner. Chosen items post WM_COMMAND to owner unless returnOnly.
void FillMenu(QMenu* menu, HMENU hMenu, HWND owner, bool returnOnly);

// Installs the chooser of TrackPopupMenu (NULL removes it).
void InstallPopupMenus(bool install);

} // namespace platform::qt
