// The font bar's enumeration callbacks: over the layer's enumeration with a fontconfig
// configuration of the test's own (DejaVu, WenQuanYi Micro Hei and one PCF bitmap font), and
// called directly with faces the system would not give.
#include <gtest/gtest.h>

#include <fontconfig/fontconfig.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "commonui/view/fontenumprocs.h"
#include "platform/gdi/fontenum.h"
#include "platform/ui/controls.h"
#include "platform/ui/wnd.h"

namespace {

// Checks which faces the four enumeration callbacks add to a combo box and what item data they
// store with them. The calls here pass 0 as application parameter, so the target box reaches the
// callbacks only through the global g_pFontEnumBox, which the Box fixture sets and clears. The
// test of complete lists needs a fixed set of fonts: one test writes a fontconfig file, forks and
// runs this same program again, and only in that child does the list test do its work. The
// remaining tests hand made-up faces to the callbacks directly.
const std::string kWqyGbk = "\xCE\xC4\xC8\xAA\xE6\xE4\xCE\xA2\xC3\xD7\xBA\xDA"; // 文泉驿微米黑
// Marks the child process. The tests look only at whether the variable is set, not at its value.
constexpr const char* kOwnFonts = "OLDREADER_OWN_FONTS";

// A combo box in a hidden top window, made the enumeration's target.
class Box : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "fonts", WS_POPUP, 0, 0, 200, 200, nullptr, nullptr));
        ASSERT_TRUE(box.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 120), &parent, 20));
        g_pFontEnumBox = &box;
    }
    void TearDown() override {
        // The global is cleared before the window goes, so it does not outlive the box, which is a
        // member of the fixture.
        g_pFontEnumBox = nullptr;
        box.DestroyWindow();
        parent.DestroyWindow();
    }
    // The set drops duplicates and the box's order, so a test that counts entries must ask the box
    // itself.
    std::set<std::string> Names() {
        std::set<std::string> out;
        for (int i = 0; i < box.GetCount(); ++i) {
            CString t;
            box.GetLBText(i, t);
            out.insert(t.GetString());
        }
        return out;
    }
    // The box is shared by successive lists, so it is emptied first. Otherwise names from the
    // previous callback would show up in this one's result.
    std::set<std::string> All(FONTENUMPROCA proc) {
        box.ResetContent();
        EnumFontFamiliesA(nullptr, nullptr, proc, 0);
        return Names();
    }
    std::set<std::string> Charset(FONTENUMPROCA proc, BYTE charset) {
        box.ResetContent();
        LOGFONTA lf{};
        lf.lfCharSet = charset;
        EnumFontFamiliesExA(nullptr, &lf, proc, 0, 0);
        return Names();
    }
    CWnd parent;
    CComboBox box;
};

// snprintf cuts a name that is too long for lfFaceName and still ends it with a zero byte.
LOGFONTA Face(const char* name, LONG width = 0, LONG height = 512) {
    LOGFONTA lf{};
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", name);
    lf.lfWidth = width;
    lf.lfHeight = height;
    return lf;
}

using FontLists = Box;

// The lists over the system's own enumeration run in a child process whose fontconfig sees only
// the test's fonts (fontconfig reads its configuration once per process).
TEST(FontEnumCallbacks, ListsOverTheTestsOwnFontsPass) {
    // The child's filter already leaves this test out. The skip also stops a child from forking
    // further children if the variable is set but the filter is not.
    if (std::getenv(kOwnFonts)) GTEST_SKIP() << "this is the child";
    // The process id keeps the directories of test programs running at the same time apart.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("fontenum-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "fonts");
    std::filesystem::copy_file("/usr/share/fonts/X11/misc/6x13.pcf.gz", dir / "fonts" / "6x13.pcf.gz",
                               std::filesystem::copy_options::overwrite_existing);
    {
        // The stream lives in its own block so that the file is flushed and closed before the
        // child reads it. The cache directory lies in the same tree and is removed with it.
        std::ofstream conf(dir / "fonts.conf");
        conf << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
             << "<dir>/usr/share/fonts/truetype/dejavu</dir>\n<dir>/usr/share/fonts/truetype/wqy</dir>\n"
             << "<dir>" << (dir / "fonts").string() << "</dir>\n"
             << "<cachedir>" << (dir / "cache").string() << "</cachedir>\n</fontconfig>\n";
    }
    // Replacing the process image with execl gives the child a fontconfig that has read nothing
    // yet, even if the parent has already initialised its own. If execl fails, _exit ends the copy
    // without running the parent's exit handlers.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);
        ::setenv(kOwnFonts, "1", 1);
        ::execl("/proc/self/exe", "fontenum", "--gtest_filter=FontLists.*", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // Removed only after waitpid, since the child uses the configuration, the font copy and the
    // cache while it runs.
    std::filesystem::remove_all(dir);
    // WEXITSTATUS means something only after a normal exit, so a child killed by a signal fails
    // here too. Exit code 127 tells that execl failed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST_F(FontLists, SingleByteListsHoldDejaVuAndTheDoubleByteListTheChineseName) {
    if (!std::getenv(kOwnFonts)) GTEST_SKIP() << "run by ListsOverTheTestsOwnFontsPass";
    // fontconfig itself knows the bitmap font, under its family name "Fixed".
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Fixed"));
    // This is the control for the last loop: were the bitmap font unknown to fontconfig, its
    // absence from the lists would prove nothing.
    FcObjectSet* objects = FcObjectSetBuild(FC_FAMILY, nullptr);
    FcFontSet* fixed = FcFontList(nullptr, pattern, objects);
    ASSERT_NE(fixed, nullptr);
    EXPECT_GT(fixed->nfont, 0);
    FcFontSetDestroy(fixed);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);

    const auto single = All(EnumSingleByteFontProc);
    EXPECT_TRUE(single.count("DejaVu Sans") && single.count("DejaVu Serif"));
    EXPECT_FALSE(single.count(kWqyGbk));
    const auto dbcs = All(EnumDoubleByteFontProc);
    EXPECT_TRUE(dbcs.count(kWqyGbk));
    EXPECT_FALSE(dbcs.count("DejaVu Sans"));
    // The cast matters where char is signed: a first byte of 0xCE would compare as -50 and fail
    // against 0x80.
    for (const std::string& n : dbcs)
        EXPECT_GE((unsigned char)n[0], 0x80) << n;
    const auto chinese = Charset(EnumCharsetFontProc, GB2312_CHARSET);
    EXPECT_TRUE(chinese.count(kWqyGbk)) << "any first byte";
    const auto western = Charset(EnumCharsetSingleByteFontProc, DEFAULT_CHARSET);
    EXPECT_TRUE(western.count("DejaVu Sans"));
    EXPECT_FALSE(western.count(kWqyGbk));
    // The box still holds the western list, the last one filled. The loop must stay ahead of the
    // next Charset call, which empties it.
    for (int i = 0; i < box.GetCount(); ++i)
        EXPECT_EQ(box.GetItemData(i), 512u) << "width 0, height 512";
    for (const auto& list : {single, dbcs, chinese, western, Charset(EnumCharsetFontProc, DEFAULT_CHARSET)})
        for (const std::string& n : list)
            EXPECT_NE(n, "Fixed") << "a bitmap font is in no list";
}

// Which face each callback takes, by font type and first byte; and the item data it sets.
TEST_F(Box, EachCallbackTakesTrueTypeFacesByTheirFirstByte) {
    struct Case {
        const char* name;
        DWORD type;
        bool dbcs, single, charset, charsetSingle;
    };
    // The first bytes 0x7F and 0x80 pin the border between single-byte and double-byte names. A
    // leading '@' excludes a face from all four callbacks, whatever follows it.
    const Case cases[] = {
        {"Sans", TRUETYPE_FONTTYPE, false, true, true, true},
        {"\x7F"
         "x",
         TRUETYPE_FONTTYPE, false, true, true, true},
        {"\x80"
         "x",
         TRUETYPE_FONTTYPE, true, false, true, false},
        {"\xCB\xCE\xCC\xE5", TRUETYPE_FONTTYPE, true, false, true, false},
        {"@\xCB\xCE\xCC\xE5", TRUETYPE_FONTTYPE, false, false, false, false},
        {"@Sans", TRUETYPE_FONTTYPE, false, false, false, false},
        {"Sans", 0, false, false, false, false},                                // raster
        {"Sans", DEVICE_FONTTYPE, false, false, false, false},                  // device
        {"\xCB\xCE", RASTER_FONTTYPE, false, false, false, false},              // raster, double-byte name
        {"Sans", TRUETYPE_FONTTYPE | DEVICE_FONTTYPE, false, true, true, true}, // the TrueType bit counts
    };
    // The order counts: the two charset callbacks must stay at indices 2 and 3, because the item
    // data check below tells them by p >= 2.
    const std::pair<FONTENUMPROCA, bool Case::*> procs[] = {
        {EnumDoubleByteFontProc, &Case::dbcs},
        {EnumSingleByteFontProc, &Case::single},
        {EnumCharsetFontProc, &Case::charset},
        {EnumCharsetSingleByteFontProc, &Case::charsetSingle}};
    for (const Case& c : cases)
        for (int p = 0; p < 4; ++p) {
            box.ResetContent();
            // The item data holds the width in the high word and the height in the low word: 3 and
            // -2 give 0x0003 and 0xFFFE, so 0x3FFFE. A negative height shows that its sign does
            // not spill into the width.
            const LOGFONTA lf = Face(c.name, 3, -2);
            // The result is 1 for refused faces as well, since a callback that returns 0 ends the
            // enumeration.
            EXPECT_EQ(procs[p].first(&lf, nullptr, c.type, 0), 1);
            ASSERT_EQ(box.GetCount(), c.*procs[p].second ? 1 : 0) << c.name << " callback " << p;
            if (box.GetCount() == 1)
                EXPECT_EQ(box.GetItemData(0), p >= 2 ? 0x3FFFEu : 0u) << c.name << " callback " << p;
        }
}

// A box that refuses every entry as full, and logs the item data it is given.
class FullBox : public CComboBox {
public:
    int addResult = CB_ERRSPACE;
    int itemDataCalls = 0;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        // Answered without the base class, so nothing is stored even when the result looks like a
        // valid index.
        if (message == CB_ADDSTRING) return addResult;
        if (message == CB_SETITEMDATA) ++itemDataCalls;
        return CComboBox::WindowProc(message, wParam, lParam);
    }
};

TEST_F(Box, ABoxThatRefusesTheNameGetsNoItemData) {
    FullBox full;
    ASSERT_TRUE(full.Create(WS_CHILD | CBS_DROPDOWNLIST, CRect(0, 0, 100, 120), &parent, 21));
    g_pFontEnumBox = &full;
    const LOGFONTA lf = Face("Sans");
    // 0 is the index of a first entry and not a failure, so both callbacks must then set item
    // data, which makes 2 calls. The negative results must give none.
    for (int result : {CB_ERRSPACE, CB_ERR, 0}) {
        full.addResult = result;
        full.itemDataCalls = 0;
        EnumCharsetFontProc(&lf, nullptr, TRUETYPE_FONTTYPE, 0);
        EnumCharsetSingleByteFontProc(&lf, nullptr, TRUETYPE_FONTTYPE, 0);
        EXPECT_EQ(full.itemDataCalls, result >= 0 ? 2 : 0) << result;
    }
    // Without a target nothing happens.
    g_pFontEnumBox = nullptr;
    EXPECT_EQ(EnumCharsetFontProc(&lf, nullptr, TRUETYPE_FONTTYPE, 0), 1);
    full.DestroyWindow();
}

} // namespace
