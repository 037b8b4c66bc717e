// The font type picker: its system lists against what fc-list reports for a fontconfig
// configuration of the test's own, the suite font lists of the INI files, the missing-file
// sample, bad INI values, the use-flag rewrite and the result type.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "commonui/dialogs/dlgslctfont.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "drawbook/model/settings.h"
#include "platform/base/codepage.h"
#include "platform/gdi/dc.h"
#include "platform/ui/ctltypes.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"

namespace {

// Set only in the child process that ListsOverTheTestsOwnFontsPass starts; it decides which of the
// two tests runs and which is skipped.
constexpr const char* kOwnFonts = "SLCTFONT_OWN_FONTS";

// Reaches the sample drawing and the use-flag handlers.
class Picker : public CDlgSlctFont {
public:
    using CDlgSlctFont::DrawFontSample;
    using CDlgSlctFont::OnBttnnouse;
    using CDlgSlctFont::OnBttnsetuse;
};

// Returns a set, so the order in the list box and repeated names do not count in comparisons.
std::set<std::string> ListNames(HWND dlg) {
    std::set<std::string> out;
    HWND list = ::GetDlgItem(dlg, IDC_SLCTFONT_NAME);
    const int n = int(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buf[256] = {};
        ::SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
        out.insert(buf);
    }
    return out;
}

class SlctFont : public UnitFolder {
protected:
    void SetUp() override {
        UnitFolder::SetUp();
        // Gives the dialog its two system types, at positions 0 and 1. The types from the suite's
        // INI follow, so the first of them has index 2.
        std::ofstream(folder + "/English/dialog.ini")
            << "[SYSTEM FONT]\r\nA=Chinese fonts\r\nB=Western fonts\r\n";
    }
    void WriteIni(const std::string& text) { std::ofstream(folder + "/English/quorel6.ini") << text; }
    std::string ReadIni() {
        std::ifstream in(folder + "/English/quorel6.ini");
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Draws the dialog's sample into a white 200 x 80 image.
    QImage Sample(Picker& dlg) {
        QImage img(200, 80, QImage::Format_RGB32);
        img.fill(qRgb(255, 255, 255));
        CDC dc;
        // The device context draws straight into the image, which therefore holds the sample as
        // soon as DrawFontSample returns.
        dc.AttachSurface(&img);
        DRAWITEMSTRUCT di{};
        di.CtlType = ODT_BUTTON;
        di.CtlID = IDC_SLCTFONT_SAMPLE;
        di.hDC = dc.GetSafeHdc();
        di.rcItem = CRect(0, 0, 200, 80);
        dlg.DrawFontSample(&di);
        return img;
    }
};

// The system lists run in a child whose fontconfig sees only DejaVu and WenQuanYi Micro Hei
// (fontconfig reads its configuration once per process).
TEST(SlctFontSystem, ListsOverTheTestsOwnFontsPass) {
    // Keeps the child from starting children of its own if this test is ever selected there.
    if (std::getenv(kOwnFonts)) GTEST_SKIP() << "this is the child";
    // The process id keeps test runs at the same time from sharing a folder.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("slctfont-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // The block closes the file, so the configuration is complete on disk before the child
        // starts.
        std::ofstream conf(dir / "fonts.conf");
        conf << "<?xml version=\"1.0\"?>\n<fontconfig>\n"
             << "<dir>/usr/share/fonts/truetype/dejavu</dir>\n<dir>/usr/share/fonts/truetype/wqy</dir>\n"
             << "<cachedir>" << (dir / "cache").string() << "</cachedir>\n</fontconfig>\n";
    }
    // A fork alone would inherit any fontconfig state this process already has. Running the test
    // program again through exec gives a fresh process that reads the new configuration.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // A successful execl does not return, so 127 marks a failed start. _exit leaves without
    // running the exit handlers copied from the parent.
    if (child == 0) {
        ::setenv("FONTCONFIG_FILE", (dir / "fonts.conf").c_str(), 1);
        ::setenv(kOwnFonts, "1", 1);
        ::execl("/proc/self/exe", "slctfont", "--gtest_filter=SlctFont.SystemLists*",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    // The folder may go only after the wait, as the child reads its configuration and cache there.
    std::filesystem::remove_all(dir);
    // A child killed by a signal has no exit status, so both conditions are needed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

TEST_F(SlctFont, SystemListsMatchFcList) {
    if (!std::getenv(kOwnFonts)) GTEST_SKIP() << "run by ListsOverTheTestsOwnFontsPass";
    // fc-list's families (UTF-8) with their languages: a family with a Chinese (simplified)
    // name belongs to the first list under that name in GBK, the others to the second under each of
    // their names.
    std::set<std::string> ascii, chinese;
    // fc-list inherits FONTCONFIG_FILE and so sees the same fonts as the dialog. The pattern keeps
    // to outline fonts.
    FILE* p = ::popen("fc-list --format '%{family}|%{familylang}\\n' :outline=true", "r");
    ASSERT_NE(p, nullptr);
    char line[1024];
    auto split = [](const std::string& s) {
        std::vector<std::string> out;
        std::stringstream in(s);
        for (std::string f; std::getline(in, f, ',');)
            out.push_back(f);
        return out;
    };
    while (std::fgets(line, sizeof line, p)) {
        std::string row(line);
        while (!row.empty() && (row.back() == '\n' || row.back() == '\r'))
            row.pop_back();
        const size_t bar = row.find('|');
        ASSERT_NE(bar, std::string::npos) << row;
        // Families and languages are parallel lists: the language at a position belongs to the
        // name at the same position.
        const auto names = split(row.substr(0, bar)), langs = split(row.substr(bar + 1));
        std::string zh;
        for (size_t i = 0; i < names.size() && i < langs.size(); ++i)
            if (langs[i] == "zh-cn") zh = names[i];
        // One font goes to one list only: a simplified Chinese name puts it in the first list and
        // drops its other names, while a font without one adds each of its names to the second.
        if (zh.empty())
            ascii.insert(names.begin(), names.end()); // "DejaVu Sans,DejaVu Sans Condensed"
        else
            chinese.insert(platform::Utf8ToGbk(zh));
    }
    ::pclose(p);
    // Together with the check for the Chinese font below, this keeps the comparison from passing
    // on two empty lists when the fonts are not installed.
    ASSERT_FALSE(ascii.empty());
    const std::string wqyGbk = "\xCE\xC4\xC8\xAA\xE6\xE4\xCE\xA2\xC3\xD7\xBA\xDA"; // WenQuanYi Micro Hei
    ASSERT_TRUE(chinese.count(wqyGbk));
    // Names below 0x80 have the same bytes in UTF-8 and GBK, so the second list can be compared
    // without conversion.
    for (const std::string& n : ascii)
        for (unsigned char c : n)
            ASSERT_LT(c, 0x80) << n;

    // An empty INI leaves just the two system types.
    WriteIni("");
    Picker dlg;
    std::set<std::string> zero, one;
    // Type 0 is read as the dialog opens with it; the pick that follows refills the same list box
    // with type 1.
    hook->Call([&](HWND d) { zero = ListNames(d); });
    hook->PickItem(IDC_SLCTFONT_TYPE, 1);
    hook->Call([&](HWND d) { one = ListNames(d); });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(zero, chinese);
    EXPECT_EQ(one, ascii);
    EXPECT_EQ(dlg.m_nResultType, 1);
    EXPECT_EQ(dlg.m_nTypeIndex, 1);
    // The set is sorted by bytes, so its first element is the name expected at the top of the
    // list.
    EXPECT_EQ(std::string(dlg.m_strFontName.GetString()), *ascii.begin()) << "the first font is chosen";
}

TEST_F(SlctFont, SuiteFontsWithoutUseAreLeftOutAndAMissingFileDrawsOnlyItsText) {
    // The second field of a font line is its use flag: 2 and 1 keep Song A and Song B, while 0 and
    // -1 leave the other two out. The files do not exist, so the sample has only its text to draw.
    WriteIni("[FONT TYPE]\r\nSong=SONGLIB,7\r\nBare=BARELIB\r\n"
             "[SONGLIB]\r\nPATH=" +
             folder +
             "/fonts\r\nSong A=songa.hx,2,1,Song A\r\nSong Off=off.hx,0,1,x\r\n"
             "Song Minus=minus.hx,-1,1,x\r\nSong B=songb.hx,1,4,Song A\r\n"
             "[BARELIB]\r\nBare One=one.hx,2,1,x\r\n");
    Picker dlg;
    // Position 2 is Song, the first type after the two system ones.
    dlg.m_nTypeIndex = 2;
    std::set<std::string> song, bare;
    QImage missing, bareMissing;
    hook->Call([&](HWND d) {
        song = ListNames(d);
        missing = Sample(dlg);
    });
    hook->PickItem(IDC_SLCTFONT_TYPE, 3); // a value without commas: its section is the whole value
    hook->Call([&](HWND d) {
        bare = ListNames(d);
        bareMissing = Sample(dlg); // no PATH: the file is looked for by its name alone
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(song, (std::set<std::string>{"Song A", "Song B"}));
    EXPECT_EQ(bare, std::set<std::string>{"Bare One"});
    // The result type is the number after the comma in the type's line. Bare has none, so it gives
    // 0.
    EXPECT_EQ(dlg.m_nResultType, 0) << "no type number after the name";

    QImage text(200, 80, QImage::Format_RGB32);
    text.fill(qRgb(255, 255, 255));
    {
        // Draws the expected message the same way as Sample does, on an image of the same size, so
        // the pictures can be compared whole.
        CDC dc;
        dc.AttachSurface(&text);
        dc.TextOut(10, 10, CString("The font file is missing"));
    }
    EXPECT_EQ(missing, text);
    EXPECT_EQ(bareMissing, text);
}

TEST_F(SlctFont, ADamagedFontFileDrawsNoGlyphAndTheUseFlagIsRewritten) {
    std::filesystem::create_directories(folder + "/fonts");
    // The files exist, so the message for a missing file must not appear, yet their contents hold
    // no usable font; the sample has to stay white for both file kinds.
    std::ofstream(folder + "/fonts/songa.hx") << "not a font file at all";
    std::ofstream(folder + "/fonts/kz.six") << "KZ";
    WriteIni("[FONT TYPE]\r\nSong=SONGLIB,7\r\n"
             "[SONGLIB]\r\nPATH=" +
             folder + "/fonts\r\nSong A=songa.hx,1,1,Song P\r\nKz=kz.six,2,3,Kz\r\n");
    Picker dlg;
    dlg.m_nTypeIndex = 2;
    QImage hx, kz;
    hook->Call([&](HWND) {
        hx = Sample(dlg);
        // Setting use writes 2 into the flag of the selected font and clearing it writes 1; Song A
        // goes from 1 to 2 and Kz from 2 to 1.
        dlg.OnBttnsetuse();
    });
    hook->PickItem(IDC_SLCTFONT_NAME, 1);
    hook->Call([&](HWND) {
        kz = Sample(dlg);
        dlg.OnBttnnouse();
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    QImage white(200, 80, QImage::Format_RGB32);
    white.fill(qRgb(255, 255, 255));
    EXPECT_EQ(hx, white);
    EXPECT_EQ(kz, white);
    EXPECT_EQ(dlg.m_nResultType, 7);
    // The lines are searched for whole, which also shows that the file name and the other fields
    // came through the rewrite unchanged.
    const std::string ini = ReadIni();
    EXPECT_NE(ini.find("Song A=songa.hx,2,1,Song P"), std::string::npos) << ini;
    EXPECT_NE(ini.find("Kz=kz.six,1,3,Kz"), std::string::npos) << ini;
}

TEST_F(SlctFont, OkWithoutATypeGivesZeroAndTheRecordsStartEmpty) {
    WriteIni("[FONT TYPE]\r\nSong=SONGLIB,7\r\n");
    Picker dlg;
    // Checked on a dialog that was never opened, so these are the values its constructor sets.
    for (const FONTSTRUCT& f : dlg.m_fonts) {
        EXPECT_EQ(f.name[0], 0);
        EXPECT_EQ(f.kind, -1);
        EXPECT_EQ(f.active, 0);
        EXPECT_EQ(f.charSet, 1);
    }
    dlg.m_nTypeIndex = 2;
    // CB_SETCURSEL sends the dialog no notification, so the missing selection can only be noticed
    // when OK reads the combo.
    hook->Call(
        [&](HWND d) { ::SendMessage(::GetDlgItem(d, IDC_SLCTFONT_TYPE), CB_SETCURSEL, WPARAM(-1), 0); });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_nResultType, 0);
}

// The outline sample of a system font: light grey, scaled to fill the area in one direction
// and centred in the other.
TEST_F(SlctFont, TheSystemSampleFillsTheAreaCentred) {
    WriteIni("");
    Picker dlg;
    // Type 1 is the second system list, which holds the DejaVu fonts; the name is set beforehand
    // to check that opening keeps it.
    dlg.m_nTypeIndex = 1;
    dlg.m_strFontName = "DejaVu Sans";
    QImage img;
    std::string chosen;
    hook->Call([&](HWND) {
        img = Sample(dlg);
        chosen = dlg.m_strFontName.GetString();
    });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    ASSERT_EQ(chosen, "DejaVu Sans") << "the preset font is kept";
    // Starts outside the 200 x 80 image, so the first grey pixel replaces all four bounds, and
    // right stays at -1 if there is none.
    int left = 999, right = -1, top = 999, bottom = -1, other = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = img.pixel(x, y);
            if (c == qRgb(192, 192, 192)) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            } else if (c != qRgb(255, 255, 255)) {
                // Counts pixels that are neither the grey nor the white, such as blended edges;
                // none may occur.
                ++other;
            }
        }
    ASSERT_GE(right, 0) << "something is drawn";
    EXPECT_EQ(other, 0);
    // Columns run from 0 to 199 and rows from 0 to 79, so one free pixel at either side still
    // counts as filled.
    const bool fillsWidth = left <= 1 && right >= 198;
    const bool fillsHeight = top <= 1 && bottom >= 78;
    EXPECT_TRUE(fillsWidth || fillsHeight) << left << " " << right << " " << top << " " << bottom;
    // A centred span has bounds that add up to the last index: rows 20 to 59 give 79. A difference
    // of 3 allows the centre to be off by 1.5 pixels.
    if (fillsWidth)
        EXPECT_LE(std::abs((top + bottom) - 79), 3) << top << " " << bottom;
    else
        EXPECT_LE(std::abs((left + right) - 199), 3) << left << " " << right;
}

} // namespace
