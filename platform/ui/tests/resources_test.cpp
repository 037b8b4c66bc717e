// Resource scripts and bundles: loading where a library is named, the search chain, strings
// in GBK, and the records of the other resource kinds.
#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/base/paths.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/resources.h"

namespace {

// The result uses backslashes, as callers in the suite name their libraries. The file behind it
// ends in .rcs, not .dll.
std::string Library(const char* name) {
    return platform::ToSuitePath(SUITE_TEST_DATA) + "\\English\\" + name;
}

// Shows the raw bytes of a string, so GBK text can be compared without depending on the encoding
// of this source.
std::string Hex(const CString& s) {
    std::string out;
    char b[4];
    for (int i = 0; i < s.GetLength(); ++i) {
        // The cast stops sign extension: with a signed char, D6 would be formatted as FFFFFFD6.
        // The buffer holds two digits and the NUL.
        std::snprintf(b, sizeof b, "%02X", static_cast<unsigned char>(s[i]));
        out += b;
    }
    return out;
}

struct Bundles : ::testing::Test {
    std::vector<HINSTANCE> loaded;
    // Remembers the handles that loaded, so TearDown can free them even when the test stops at a
    // failed assertion.
    HINSTANCE Load(const char* name) {
        HINSTANCE h = AfxLoadResourceBundle(Library(name).c_str());
        if (h) loaded.push_back(h);
        return h;
    }
    // A test may have freed a bundle itself. Freeing it again here just returns FALSE, so the list
    // need not be kept in step.
    void TearDown() override {
        AfxSetResourceHandle(nullptr);
        for (HINSTANCE h : loaded)
            AfxFreeResourceBundle(h);
    }
};

} // namespace

TEST_F(Bundles, AreLoadedWhereTheLibraryIsNamedAndGiveGbkStrings) {
    HINSTANCE h = Load("COMMONUIRC.DLL"); // the file is commonuirc.rcs: names match ignoring case
    ASSERT_NE(h, nullptr);
    CString s;
    ASSERT_TRUE(s.LoadString(53001));
    EXPECT_EQ(Hex(s), "D6D0CEC4"); // 中文
    ASSERT_TRUE(s.LoadString(53002));
    EXPECT_EQ(s, "Line one\nline \"two\"\t\xA8\xA6"); // é is A8 A6 in GBK
    ASSERT_TRUE(s.LoadString(53003));
    EXPECT_EQ(s, "on a line of its own");

    char buf[8];
    // A size of 3 leaves two bytes beside the NUL, enough for the first of the two characters, D6
    // D0.
    EXPECT_EQ(LoadString(h, 53001, buf, 3), 2); // never half a character
    EXPECT_STREQ(buf, "\xD6\xD0");
    // Seven characters and the NUL fill the eight bytes exactly.
    EXPECT_EQ(LoadString(h, 44045, buf, sizeof buf), 7);
    EXPECT_STREQ(buf, "Cutter ");
    // No handle is passed here, so the search chain finds the string. The result counts bytes: two
    // GBK characters give 4.
    EXPECT_EQ(AfxLoadString(53001, buf, sizeof buf), 4);
}

TEST_F(Bundles, AMissingBundleOrIdGivesAnEmptyStringSilently) {
    // Must exist before the first load, so that a message box raised by any of the failures below
    // would be counted.
    platform::ui::MessageBoxRecorder boxes;
    EXPECT_EQ(Load("nosuchrc.dll"), nullptr);
    // Starts with text to show that a failed load empties the string and does not leave the old
    // value behind.
    CString s("stale");
    EXPECT_FALSE(s.LoadString(53001));
    EXPECT_TRUE(s.IsEmpty());
    ASSERT_NE(Load("commonuirc.dll"), nullptr);
    EXPECT_FALSE(s.LoadString(4)); // no such id
    EXPECT_TRUE(s.IsEmpty());
    char buf[16] = "x";
    EXPECT_EQ(AfxLoadString(4, buf, sizeof buf), 0);
    EXPECT_STREQ(buf, "");
    EXPECT_EQ(boxes.Count(), 0u);
}

TEST_F(Bundles, TheCurrentHandleComesFirstThenTheChainInLoadOrder) {
    HINSTANCE commonui = Load("commonuirc.dll");
    HINSTANCE plotsend = Load("plotsendrc.dll");
    ASSERT_NE(commonui, nullptr);
    ASSERT_NE(plotsend, nullptr);
    CString s;
    // No current handle is set yet, so the bundle loaded first answers for an id both of them
    // hold.
    s.LoadString(44036);
    EXPECT_EQ(s, "Shared by both bundles: commonui's");
    s.LoadString(106); // only in the second bundle
    EXPECT_EQ(s, "%d bytes sent");
    AfxSetResourceHandle(plotsend);
    EXPECT_EQ(AfxGetResourceHandle(), plotsend);
    s.LoadString(44036);
    EXPECT_EQ(s, "Shared by both bundles: plotsend's");
    // The current handle comes first but does not end the search: plotsend has no such toolbar, so
    // commonui is found.
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(176), RT_TOOLBAR), commonui);
    // Strings are looked up in blocks of 16, numbered from 1: 44036 / 16 + 1 = 2753. Both bundles
    // hold a string of that block, so the current one wins.
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(44036 / 16 + 1), RT_STRING), plotsend);
    EXPECT_EQ(AfxFindResourceHandle("movehomeu", RT_BITMAP), commonui);
    EXPECT_EQ(AfxFindResourceHandle(MAKEINTRESOURCE(999), RT_DIALOG), nullptr);
    // A freed bundle leaves the search (and the current handle).
    EXPECT_TRUE(AfxFreeResourceBundle(plotsend));
    EXPECT_EQ(AfxGetResourceHandle(), nullptr);
    EXPECT_FALSE(s.LoadString(106));
    EXPECT_FALSE(AfxFreeResourceBundle(plotsend));
}

// A relative path with a folder gives an empty result, as do an empty and a null name. A bare name
// is placed in the program folder. An absolute suite path becomes a host path, and in both cases
// .dll is replaced by .rcs.
TEST(ResourceScriptPath, TakesAbsolutePathsAndBareNamesOnly) {
    EXPECT_EQ(platform::ui::ResourceScriptPath("English\\commonuirc.dll"), "");
    EXPECT_EQ(platform::ui::ResourceScriptPath(""), "");
    EXPECT_EQ(platform::ui::ResourceScriptPath(nullptr), "");
    EXPECT_EQ(platform::ui::ResourceScriptPath("plotlink.dll"), platform::ProgramFolder() + "/plotlink.rcs");
    const std::string p = platform::ui::ResourceScriptPath((Library("plotsendrc.dll")).c_str());
    EXPECT_EQ(p, std::string(SUITE_TEST_DATA) + "/English/plotsendrc.rcs");
}

TEST_F(Bundles, HoldDialogsMenusToolbarsAcceleratorsAndFiles) {
    ASSERT_NE(Load("commonuirc.dll"), nullptr);
    using platform::ui::ResId;
    // Gives the bundle that holds the dialog, through which the other kinds are read below. The
    // maps are read with at(), which throws on a missing id and so fails the test without adding
    // an entry.
    auto b = platform::ui::FindDialogBundle(ResId::Number(102));
    ASSERT_NE(b, nullptr);
    const auto& d = b->dialogs.at(ResId::Number(102));
    EXPECT_EQ(d.caption, "Cutter sender");
    EXPECT_EQ(d.style, 0x80C80040u);
    EXPECT_EQ(d.pointSize, 8);
    EXPECT_EQ(d.faceName, "MS Sans Serif");
    EXPECT_EQ(d.cx, 240);
    ASSERT_EQ(d.controls.size(), 2u);
    EXPECT_EQ(d.controls[0].className, "BUTTON");
    EXPECT_EQ(d.controls[0].y, 100);
    EXPECT_EQ(d.controls[1].id, 1306u);
    EXPECT_EQ(d.controls[1].style, 0x5000000Du);
    EXPECT_EQ(d.controls[1].exStyle, 0x00020000u);

    const auto& menu = b->menus.at(ResId::Number(128));
    ASSERT_EQ(menu.items.size(), 2u);
    // A popup keeps its entries in its own items vector, so the menu is a tree.
    EXPECT_EQ(menu.items[0].flags, static_cast<UINT>(MF_POPUP));
    ASSERT_EQ(menu.items[0].items.size(), 3u);
    // The ampersand and the tab stay in the text.
    EXPECT_EQ(menu.items[0].items[0].text, "&New\tCtrl+N");
    EXPECT_EQ(menu.items[0].items[1].flags, static_cast<UINT>(MF_SEPARATOR));
    EXPECT_EQ(menu.items[0].items[2].flags, static_cast<UINT>(MF_GRAYED));
    EXPECT_EQ(menu.items[1].flags, static_cast<UINT>(MF_HELP));

    // The 0 between the two commands is a separator, and it keeps its place in the list.
    EXPECT_EQ(b->toolbars.at(ResId::Number(176)).buttons, (std::vector<UINT>{57600, 0, 57603}));
    const auto& acc = b->accelerators.at(ResId::Number(128)).entries;
    ASSERT_EQ(acc.size(), 3u);
    EXPECT_EQ(acc[0].fVirt, FVIRTKEY | FCONTROL);
    EXPECT_EQ(acc[0].key, 'N');
    // A control character is stored as its code: 'S' is 83, and 83 - 64 = 19. The entry before it
    // is a virtual key with its modifier in fVirt instead.
    EXPECT_EQ(acc[1].key, 19); // ^S
    EXPECT_EQ(acc[2].key, 0x71);
    EXPECT_EQ(acc[2].cmd, 32790);

    // The record holds the path of the image, made absolute from the folder of the script. The
    // lookup ignores case: another test finds the same bitmap as "movehomeu".
    EXPECT_EQ(b->bitmaps.at(ResId::Name("MoveHomeU")).path,
              std::string(SUITE_TEST_DATA) + "/English/buttons/movehomeu.bmp");
    const auto& cur = b->cursors.at(ResId::Number(30983));
    EXPECT_EQ(cur.hotX, 7);
    EXPECT_EQ(cur.hotY, 7);
}

TEST(ResourceScript, ABadScriptIsRefusedWithItsLineAndChangesNothing) {
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"STRINGTABLE {\n 1 \"unterminated\n}", "line 2: a string without its closing quote"},
        {"STRINGTABLE { 1 \"a\"\n 1 \"b\" }", "line 2: string 1 defined twice"},
        {"STRINGTABLE { 70000 \"a\" }", "line 1: a string id out of range 0..65535"},
        {"\n\nPICTURE 1 \"x.png\"", "line 3: unknown resource kind PICTURE"},
        {"STRINGTABLE { 1 \"bad \xC3\x28 utf-8\" }", "line 1: a string that is not UTF-8"},
        {"STRINGTABLE { 1 \"a\" ", "line 1: a string id expected"},
        {"DIALOG 0 0 0 10 10 { }", "line 1: a resource id out of range 1..65535"},
        {"MENU 1 { ITEM 5 \"x\" BOLD }", "line 1: unknown menu item BOLD"},
        {"STRINGTABLE { 1 \"\\q\" }", "line 1: unknown escape \\q"},
        {"TOOLBAR 1 0 15 { }", "line 1: a button size must be positive"},
        {"STRINGTABLE { 0x1G \"a\" }", "line 1: a malformed number"},
        {"STRINGTABLE { 1 @ }", "line 1: unexpected character '@'"},
    };
    for (const Case& c : cases) {
        platform::ui::ResourceBundle b;
        // An entry that was there before. The size of 1 after the failure shows that strings read
        // ahead of the error, such as the first one in the duplicate case, were not added.
        b.strings[7] = "kept";
        std::string error;
        EXPECT_FALSE(platform::ui::ParseResourceScript(c.script, "/tmp", b, &error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
        EXPECT_EQ(b.strings.size(), 1u);
    }
    {
        // A NUL byte inside a string is refused like \u0000 (it would cut the text short).
        const char raw[] = "STRINGTABLE { 1 \"a\0b\" }";
        // The length is given explicitly because a string built from the pointer alone would end
        // at the inner NUL. The - 1 drops the terminator of the literal.
        const std::string withNul(raw, sizeof raw - 1);
        platform::ui::ResourceBundle b;
        std::string error;
        EXPECT_FALSE(platform::ui::ParseResourceScript(withNul, "/tmp", b, &error));
        EXPECT_EQ(error, "line 1: a NUL byte in a string");
        EXPECT_TRUE(b.strings.empty());
    }
    platform::ui::ResourceBundle empty;
    std::string error;
    // A UTF-8 byte order mark is skipped, and a script without any resource is still valid.
    EXPECT_TRUE(platform::ui::ParseResourceScript("\xEF\xBB\xBF// only a comment\n", "/tmp", empty, &error));
    EXPECT_TRUE(empty.strings.empty());
}

TEST(ResourceScript, ABrokenScriptFileGivesNoBundle) {
    // A writable array, because mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/uircXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/brokenrc.rcs";
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is loaded. String 2 lacks its text, which costs the valid string 1 as well.
    std::ofstream(path) << "STRINGTABLE { 1 \"fine\" 2 }";
    const std::string library = platform::ToSuitePath(dir) + "\\brokenrc.dll";
    EXPECT_EQ(AfxLoadResourceBundle(library.c_str()), nullptr);
    CString s;
    EXPECT_FALSE(s.LoadString(1));
    // rmdir removes only an empty folder, so the file has to go first.
    unlink(path.c_str());
    rmdir(dir);
}
