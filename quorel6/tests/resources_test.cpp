// The program's resource library as the program folder holds it: it loads from the language
// folder, and every command its menus, bars and accelerators name has its prompt.
#include <gtest/gtest.h>

#include <QImage>
#include <set>

#include "drawbook/model/settings.h"
#include "platform/ui/resources.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/fixture.h"

using namespace quorel6::test;
using platform::ui::MenuItemTemplate;

namespace {

// Descends into submenus and keeps only the ids of the items that can be chosen: a popup's own id
// and the separators are left out. The set merges a command that appears in several places.
void Commands(const std::vector<MenuItemTemplate>& items, std::set<UINT>& out) {
    for (const MenuItemTemplate& item : items) {
        if (item.flags & MF_POPUP)
            Commands(item.items, out);
        else if (!(item.flags & MF_SEPARATOR))
            out.insert(item.id);
    }
}

TEST(Resources, TheLibraryOfTheLanguageFolderHoldsMenusBarsAndPrompts) {
    ProgramFolder program;
    CString folder, path;
    GetLanguageFolder(folder);
    CombinePathFileName(path, folder, "mainuitext.dll");
    HINSTANCE h = AfxLoadResourceBundle(path);
    ASSERT_NE(h, nullptr);
    auto bundle = platform::ui::BundleOf(h);
    ASSERT_TRUE(bundle);
    using platform::ui::ResId;
    std::set<UINT> commands;
    for (UINT menu : {IDR_MAINFRAME, IDR_QUOREL6TYPE}) {
        // Tested before at() is used, so a missing menu is reported by its number instead of as an
        // exception.
        ASSERT_TRUE(bundle->menus.count(ResId::Number(menu))) << menu;
        Commands(bundle->menus.at(ResId::Number(menu)).items, commands);
    }
    for (UINT bar : {IDR_TOOLBAR_STANDARD, IDR_TOOLBAR_TOOLS, IDR_TOOLBAR_VIEW}) {
        const auto& tb = bundle->toolbars.at(ResId::Number(bar));
        int buttons = 0;
        // A zero entry is a gap without an image. With buttons {a, 0, b} and a width of 16 the
        // strip must be 32 wide, not 48.
        for (UINT b : tb.buttons)
            if (b) {
                ++buttons;
                commands.insert(b);
            }
        // One image of the button's size per button.
        const QImage image(QString::fromStdString(bundle->bitmaps.at(ResId::Number(bar)).path));
        ASSERT_FALSE(image.isNull()) << bar;
        EXPECT_EQ(image.width(), tb.buttonWidth * buttons) << bar;
        EXPECT_EQ(image.height(), tb.buttonHeight) << bar;
    }
    for (const auto& e : bundle->accelerators.at(ResId::Number(IDR_MAINFRAME)).entries)
        commands.insert(e.cmd);
    for (UINT id : commands) {
        // Both ends are included, so sixteen ids are exempt from needing a prompt.
        if (id >= 0xE110 && id <= 0xE11F) continue; // the recent files' place
        EXPECT_TRUE(bundle->strings.count(id)) << "no prompt for command " << id;
    }
    // Cursors are keyed by name, not number. A missing one makes at() throw, and an unreadable
    // image file gives a null QImage.
    for (const char* cursor : {"CURRECT", "CURRDRECT", "ZOOMMULTI2", "ZOOMDIVIDE2", "ZOOMRECT"}) {
        const auto& c = bundle->cursors.at(ResId::Name(cursor));
        EXPECT_FALSE(QImage(QString::fromStdString(c.path)).isNull()) << cursor;
    }
    AfxFreeResourceBundle(h);
}

} // namespace
