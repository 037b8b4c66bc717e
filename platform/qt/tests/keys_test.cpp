/*
 * Two independent tests of the key and text conversions: a table feeds VirtualKeyOf a Qt key with
 * its modifiers and compares the Windows virtual-key code, and a few strings go through ToGbk and
 * FromGbk. Neither test builds a window or shares state with the other.
 */
#include <gtest/gtest.h>

#include "platform/qt/input.h"
#include "platform/ui/uitypes.h"

using platform::qt::VirtualKeyOf;

TEST(KeyTable, QtKeysMapToTheirVirtualKeys) {
    struct Case {
        int key;
        Qt::KeyboardModifiers mods;
        // Zero stands for a key without a code here, as for F13 and Key_unknown.
        UINT vk;
    };
    // The modifiers matter: Key_0 alone gives '0', with KeypadModifier VK_NUMPAD0. A shifted
    // character goes back to the key that types it on a US keyboard, so Key_Exclam gives '1' and
    // Key_Question VK_OEM_2.
    const Case cases[] = {
        {Qt::Key_A, Qt::NoModifier, 'A'},
        {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
        {Qt::Key_0, Qt::NoModifier, '0'},
        {Qt::Key_9, Qt::NoModifier, '9'},
        {Qt::Key_0, Qt::KeypadModifier, VK_NUMPAD0},
        {Qt::Key_9, Qt::KeypadModifier, VK_NUMPAD9},
        {Qt::Key_Plus, Qt::KeypadModifier, VK_ADD},
        {Qt::Key_Plus, Qt::NoModifier, VK_OEM_PLUS},
        {Qt::Key_Exclam, Qt::ShiftModifier, '1'},
        {Qt::Key_ParenRight, Qt::ShiftModifier, '0'},
        {Qt::Key_Backspace, Qt::NoModifier, VK_BACK},
        {Qt::Key_Tab, Qt::NoModifier, VK_TAB},
        {Qt::Key_Return, Qt::NoModifier, VK_RETURN},
        {Qt::Key_Enter, Qt::KeypadModifier, VK_RETURN},
        {Qt::Key_Shift, Qt::ShiftModifier, VK_SHIFT},
        {Qt::Key_Control, Qt::ControlModifier, VK_CONTROL},
        {Qt::Key_Escape, Qt::NoModifier, VK_ESCAPE},
        {Qt::Key_Space, Qt::NoModifier, VK_SPACE},
        {Qt::Key_PageUp, Qt::NoModifier, VK_PRIOR},
        {Qt::Key_PageDown, Qt::NoModifier, VK_NEXT},
        {Qt::Key_End, Qt::NoModifier, VK_END},
        {Qt::Key_Home, Qt::NoModifier, VK_HOME},
        {Qt::Key_Left, Qt::NoModifier, VK_LEFT},
        {Qt::Key_Up, Qt::NoModifier, VK_UP},
        {Qt::Key_Right, Qt::NoModifier, VK_RIGHT},
        {Qt::Key_Down, Qt::NoModifier, VK_DOWN},
        {Qt::Key_Delete, Qt::NoModifier, VK_DELETE},
        {Qt::Key_F1, Qt::NoModifier, VK_F1},
        {Qt::Key_F2, Qt::NoModifier, VK_F2},
        {Qt::Key_F12, Qt::NoModifier, VK_F12},
        {Qt::Key_Semicolon, Qt::NoModifier, VK_OEM_1},
        {Qt::Key_Question, Qt::ShiftModifier, VK_OEM_2},
        {Qt::Key_BracketRight, Qt::NoModifier, VK_OEM_6},
        {Qt::Key_QuoteDbl, Qt::ShiftModifier, VK_OEM_7},
        {Qt::Key_F13, Qt::NoModifier, 0},
        {Qt::Key_unknown, Qt::NoModifier, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VirtualKeyOf(c.key, c.mods), c.vk) << "Qt key 0x" << std::hex << c.key;
}

TEST(KeyTable, TextTurnsIntoGbkAndBack) {
    EXPECT_EQ(platform::qt::ToGbk(QString::fromUtf8("中文")), "\xD6\xD0\xCE\xC4");
    EXPECT_EQ(platform::qt::ToGbk(QStringLiteral("ab")), "ab");
    // The literal is split because a hex escape takes every hex digit after it: joined, \xC4 and a
    // would be read as \xC4a.
    EXPECT_EQ(platform::qt::FromGbk("\xD6\xD0\xCE\xC4"
                                    "a"),
              QString::fromUtf8("中文a"));
    // A null pointer counts as empty text.
    EXPECT_TRUE(platform::qt::FromGbk(nullptr).isEmpty());
}
