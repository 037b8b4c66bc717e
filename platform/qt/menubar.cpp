/*
 * Builds Qt menus from ui menus and brings the choice back as a posted WM_COMMAND or as a returned
 * id. Sync rebuilds the bar's top level when its signature changes; popups under it are filled by
 * FillMenu whenever they are about to show, after the owner could update their items.
 * InstallPopupMenus uses the same filling for popup menus outside the bar.
 */
#include "platform/qt/menubar.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "platform/qt/input.h"
#include "platform/ui/menu.h"
#include "platform/ui/msgqueue.h"

namespace platform::qt {
namespace {

// What the bar shows of the top level: the items' texts, states and popups.
std::string Signature(HMENU hMenu) {
    // The popup handle is part of the text, so replacing a submenu counts as a change. Changes
    // inside a popup don't, and needn't: it is refilled when it opens.
    std::string s;
    for (const platform::ui::MenuItemView& i : platform::ui::MenuItems(hMenu)) {
        s += std::to_string(i.id) + ':' + std::to_string(i.flags) + ':' +
             std::to_string(reinterpret_cast<uintptr_t>(i.popup)) + ':' + i.text + '\n';
    }
    return s;
}

bool Enabled(UINT flags) {
    return !(flags & (MF_GRAYED | MF_DISABLED));
}

} // namespace

// Replaces the menu's content with one level of hMenu. With returnOnly no command is posted, and
// the caller reads the chosen id from the action's data; nested popups inherit the flag.
void FillMenu(QMenu* menu, HMENU hMenu, HWND owner, bool returnOnly) {
    // Submenus of a former filling go with their actions.
    for (QAction* a : menu->actions())
        if (QMenu* sub = a->menu()) sub->deleteLater();
    menu->clear();
    const std::vector<platform::ui::MenuItemView> items = platform::ui::MenuItems(hMenu);
    for (size_t i = 0; i < items.size(); ++i) {
        const platform::ui::MenuItemView& item = items[i];
        if (item.flags & MF_SEPARATOR) {
            menu->addSeparator();
            continue;
        }
        const QString text = FromGbk(item.text.c_str());
        if (item.popup) {
            QMenu* sub = menu->addMenu(text);
            sub->setEnabled(Enabled(item.flags));
            const HMENU popup = item.popup;
            const int index = static_cast<int>(i);
            // SendMessage returns after the owner has handled the message, so FillMenu reads the
            // items as the owner left them. Filling on opening also means that a deep menu is
            // built level by level.
            QObject::connect(sub, &QMenu::aboutToShow, sub, [sub, popup, owner, index, returnOnly] {
                ::SendMessage(owner, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(popup), MAKELPARAM(index, 0));
                FillMenu(sub, popup, owner, returnOnly);
            });
            continue;
        }
        QAction* a = menu->addAction(text);
        a->setData(static_cast<uint>(item.id));
        a->setEnabled(Enabled(item.flags));
        if (item.flags & MF_CHECKED) {
            a->setCheckable(true);
            a->setChecked(true);
        }
        if (!returnOnly) {
            const UINT id = item.id;
            QObject::connect(a, &QAction::triggered, a,
                             [owner, id] { ::PostMessage(owner, WM_COMMAND, id, 0); });
        }
    }
}

MenuBarView::MenuBarView(HWND hWnd, QWidget* parent) : m_hwnd(hWnd), m_bar(new QMenuBar(parent)) {
    // Keeps the bar inside its parent widget on platforms with a system-wide menu bar, so that it
    // has a height there.
    m_bar->setNativeMenuBar(false);
}

MenuBarView::~MenuBarView() {
    delete m_bar;
}

int MenuBarView::Height() const {
    return m_bar ? m_bar->sizeHint().height() : 0;
}

void MenuBarView::Sync(HMENU hMenu) {
    if (!m_bar) return;
    std::string signature = Signature(hMenu);
    // This skips the rebuild, which would delete the popups, possibly while one is open.
    if (hMenu == m_menu && signature == m_signature) return;
    m_menu = hMenu;
    m_signature = std::move(signature);
    for (QAction* a : m_bar->actions())
        if (QMenu* sub = a->menu()) sub->deleteLater();
    m_bar->clear();
    const HWND owner = m_hwnd;
    const std::vector<platform::ui::MenuItemView> items = platform::ui::MenuItems(hMenu);
    for (size_t i = 0; i < items.size(); ++i) {
        const platform::ui::MenuItemView& item = items[i];
        // The separator isn't shown but keeps its position: with File, separator, Help, the Help
        // popup still reports index 2.
        if (item.flags & MF_SEPARATOR) continue;
        const QString text = FromGbk(item.text.c_str());
        if (item.popup) {
            QMenu* menu = m_bar->addMenu(text);
            menu->setEnabled(Enabled(item.flags));
            const HMENU popup = item.popup;
            const int index = static_cast<int>(i);
            // The window's update handlers run before the items are shown.
            QObject::connect(menu, &QMenu::aboutToShow, menu, [menu, popup, owner, index] {
                platform::ui::OpenMenuPopup(owner, index);
                FillMenu(menu, popup, owner, false);
            });
        } else {
            QAction* a = m_bar->addAction(text);
            a->setEnabled(Enabled(item.flags));
            const UINT id = item.id;
            QObject::connect(a, &QAction::triggered, a,
                             [owner, id] { ::PostMessage(owner, WM_COMMAND, id, 0); });
        }
    }
}

void InstallPopupMenus(bool install) {
    if (!install) {
        platform::ui::SetPopupMenuChooser(nullptr);
        return;
    }
    platform::ui::SetPopupMenuChooser([](HMENU hMenu, POINT pt, HWND owner) -> UINT {
        QMenu menu;
        // returnOnly is true because the id goes back as the result; a posted WM_COMMAND would
        // report the choice a second time.
        FillMenu(&menu, hMenu, owner, true);
        // Blocks until the menu closes. Dismissing it gives a null action and so the result 0.
        QAction* chosen = menu.exec(QPoint(pt.x, pt.y));
        return chosen ? chosen->data().toUInt() : 0;
    });
}

} // namespace platform::qt
