/*
 * Checks how the program finds and reads its settings files, with a temporary folder taking the
 * place of the program folder. languagepath.ini gives folder names with numbers and sysPara.dat
 * holds the chosen number; together they select the language folder in which the main and dialog
 * settings are looked up. A test that needs such a folder writes both files before it calls a
 * reader. The remaining tests cover missing, damaged, overlong and odd values, and the path and
 * comma-list functions that work without any folder.
 */
#include "drawbook/model/settings.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "drawbook/model/syspara.h"
#include "drawbook/model/tests/progfolder.h"

namespace {

// Built from pointer and length, so the comparison covers the full string and does not stop at a
// zero byte.
std::string Str(const CString& s) {
    return std::string(s.GetString(), size_t(s.GetLength()));
}

// The test framework makes a new object for each test, so files written by one test are not there
// for the next.
class Settings : public ProgramFolderTest {
protected:
    // languagepath.ini with English=1 and Deutsch=2, and the language chosen in sysPara.dat.
    void TwoLanguages(int chosen) {
        Write("languagepath.ini", "[LANGUAGE ID]\r\nEnglish=1\r\nDeutsch=2\r\n");
        Write("sysPara.dat", SysParaWithLanguage(chosen));
    }
    // A main settings file in the language folder Deutsch.
    void MainIni(const std::string& text) {
        // Language 2 has to be chosen first: the readers look in the folder of the chosen
        // language, and a file in Deutsch would not be found under another choice.
        TwoLanguages(2);
        Write("Deutsch/quorel6.ini", text);
    }
};

TEST_F(Settings, FileNamesFollowTheProgramAndLanguageFolders) {
    TwoLanguages(2);
    CString s;
    GetINIFileName(s);
    EXPECT_EQ(Str(s), Suite("Deutsch/quorel6.ini"));
    GetDialogINIFileName(s);
    EXPECT_EQ(Str(s), Suite("Deutsch/dialog.ini"));
    GetLanguageFolder(s);
    EXPECT_EQ(Str(s), Suite("Deutsch"));
    // Kinds 0, 1 and 3 have a file of their own; the other two tried, 2 and -1, give the language
    // folder alone.
    const std::pair<int, std::string> help[] = {
        {0, "Deutsch/help/quorel6.htm"},
        {1, "Deutsch/quorel6.chm"},
        {3, "Deutsch/engrave.chm"},
        {2, "Deutsch"},
        {-1, "Deutsch"},
    };
    for (const auto& [kind, want] : help) {
        GetHelpFileName(s, kind);
        EXPECT_EQ(Str(s), Suite(want)) << "kind " << kind;
    }
    GetOutHeadFileName(s);
    EXPECT_EQ(Str(s), Suite("FileHead.txt"));
    GetOutTailFileName(s);
    EXPECT_EQ(Str(s), Suite("FileTail.txt"));
    // The string is input and output at once: it goes in as a bare file name and comes back with
    // the program folder in front.
    s = "plotsend.ini";
    EXPECT_EQ(GetUserCfgFileName(s), 1);
    EXPECT_EQ(Str(s), Suite("plotsend.ini"));
    // The path is filled in although the result is 0, so this result must not be read as a failure
    // to build the name.
    EXPECT_EQ(GetSystemParaFileName(s), 0);
    EXPECT_EQ(Str(s), Suite("sysPara.dat"));
}

TEST_F(Settings, ResourcePathIsTheKeyOfTheChosenLanguage) {
    struct Case {
        int language;
        std::string section;
        std::string want;
    };
    // Names match in any case and the first match wins: 1.9 is cut to 1, so B is taken ahead of
    // C=1. In the row with four odd keys these all carry the number 2, but they are passed over
    // both as matches and as the last key, which leaves A.
    const Case cases[] = {
        {2, "[LANGUAGE ID]\nA=1\nB=2\n", "B"},
        {5, "[LANGUAGE ID]\nA=1\nB=2\n", "B"}, // no match: the last key
        {1, "[LANGUAGE ID]\nA=1\nB=2\n", "A"},
        {1, "[language id]\nA = 3\nB = 1.9\nC=1\n", "B"}, // truncated to an integer
        {-4, "[LANGUAGE ID]\nA=-4\nB=1\n", "A"},
        {2, "[LANGUAGE ID]\nA=1\n..=2\nsub\\dir=2\n/etc=2\nc:x=2\n", "A"}, // no folder outside
        {2, "[OTHER]\nA=2\n", "keep"},                                     // no section
        {2, "[LANGUAGE ID]\n", "keep"},
    };
    for (const Case& c : cases) {
        Write("languagepath.ini", c.section);
        Write("sysPara.dat", SysParaWithLanguage(c.language));
        // The preset text shows whether the function wrote anything: without a usable entry the
        // caller's string stays as it was.
        CString path("keep");
        GetResPath(path);
        EXPECT_EQ(Str(path), c.want) << c.section << " language " << c.language;
    }
    std::filesystem::remove(dir.Path("languagepath.ini"));
    CString path("keep");
    GetResPath(path);
    EXPECT_EQ(Str(path), "keep");
}

TEST_F(Settings, WithoutLanguageRecordTheFirstFolderIsUsedAndSysParaIsMade) {
    // Deutsch=0 is here so that a missing record cannot pass for language 0, which would pick
    // Deutsch. It would also be the last key, the choice for a number without a match.
    Write("languagepath.ini", "[LANGUAGE ID]\r\nEnglish=1\r\nDeutsch=0\r\n");
    CString path;
    GetResPath(path);
    EXPECT_EQ(Str(path), "English");
    EXPECT_EQ(Read("sysPara.dat"), std::string(512, '\0'));
}

TEST_F(Settings, DamagedSysParaFallsBackToTheFirstFolder) {
    std::string farAway(512, '\0');
    // The directory entry has the id at byte 0, the size at 2 and the offset at 4. This offset
    // lies far beyond the end of the file.
    Put16(farAway, 0, 10), Put16(farAway, 2, 16), Put32(farAway, 4, 0xFFFFFF00u);
    std::string intoDirectory(600, '\0');
    Put16(intoDirectory, 0, 10), Put16(intoDirectory, 2, 16), Put32(intoDirectory, 4, 0);
    Put32(intoDirectory, 8, 2); // would read as language 2 if the directory were taken as the record
    std::string tooSmall = SysParaWithLanguage(2);
    Put16(tooSmall, 2, 8); // the area ends before the language id
    std::string cutShort = SysParaWithLanguage(2);
    // The language id starts at byte 520, so a file of 520 bytes ends just before it, although its
    // directory entry is intact.
    cutShort.resize(520);
    const std::string cases[] = {"", std::string(100, '\xFF'), farAway, intoDirectory, tooSmall, cutShort};
    for (const std::string& bytes : cases) {
        TwoLanguages(2);
        Write("sysPara.dat", bytes);
        CString path;
        GetResPath(path);
        // A record that was read after all would give 2 and so Deutsch; English shows that it was
        // rejected.
        EXPECT_EQ(Str(path), "English") << "sysPara.dat of " << bytes.size() << " bytes";
        CString ini;
        GetINIFileName(ini);
        EXPECT_EQ(Str(ini), Suite("English/quorel6.ini"));
    }
}

TEST_F(Settings, WithoutLanguageFolderTheFilesLieInTheProgramFolder) {
    CString s;
    GetINIFileName(s);
    EXPECT_EQ(Str(s), Suite("quorel6.ini"));
}

TEST_F(Settings, ProgramFolderIsNeverCut) {
    // Two names of 90 characters make the path longer than 180, enough to show up a short fixed
    // buffer.
    const std::string deep = std::string(90, 'a') + "/" + std::string(90, 'b');
    std::filesystem::create_directories(dir.Path(deep));
    platform::SetProgramFolder(dir.Path(deep));
    const std::string folder = Suite(deep);
    ASSERT_GT(folder.size(), 180u);

    CString s("x.cfg");
    GetUserCfgFileName(s);
    EXPECT_EQ(Str(s), folder + "\\x.cfg");

    // Room for the path and its closing zero, with nothing to spare. The filling of z makes sure
    // that the zero read back was written by the call.
    std::vector<char> buffer(folder.size() + 1, 'z');
    EXPECT_EQ(GetUserSystemDirectory(buffer.data(), int(buffer.size())), 1);
    EXPECT_EQ(std::string(buffer.data()), folder);
    // One byte short: refused rather than cut.
    EXPECT_EQ(GetUserSystemDirectory(buffer.data(), int(folder.size())), 0);
    // On refusal the buffer holds an empty string, so a caller that ignores the result does not
    // read a partial path.
    EXPECT_EQ(buffer[0], '\0');
    EXPECT_EQ(GetUserSystemDirectory(nullptr, 10), 0);
}

TEST(CombinePath, JoinsWithOneBackslash) {
    struct Case {
        const char* folder;
        const char* name;
        const char* want;
    };
    // An empty folder adds no backslash, which would otherwise turn the name into one at the root
    // of a drive. For the double-byte rows a look at the last byte is not enough: it must be known
    // whether it belongs to the character before it.
    const Case cases[] = {
        {"c:\\suite", "a.cfg", "c:\\suite\\a.cfg"},
        {"c:\\suite\\", "a.cfg", "c:\\suite\\a.cfg"},
        {"", "a.cfg", "a.cfg"},
        {"d:", "x", "d:\\x"},
        // The last byte is the trail byte 0x5C of a double-byte character, not a separator.
        {"c:\\\x95\x5C", "x", "c:\\\x95\x5C\\x"},
        {"c:\\\x95\x5C\\", "x", "c:\\\x95\x5C\\x"},
    };
    for (const Case& c : cases) {
        CString out;
        CombinePathFileName(out, CString(c.folder), c.name);
        EXPECT_EQ(Str(out), c.want) << c.folder;
    }
}

TEST_F(Settings, IntegerValuesDefaultTo1000) {
    EXPECT_EQ(GetINIValue("FACE", "IDLETIME"), 1000); // no file at all
    // The default of 1000 covers a missing file, section or key and also an empty value. A value
    // that is there but has no digits, such as abc, gives 0 instead.
    MainIni("[FACE]\r\nIDLETIME=42\r\nHEX=0x10\r\nNEG=-5\r\nEMPTY=\r\nWORD=abc\r\n");
    EXPECT_EQ(GetINIValue("FACE", "IDLETIME"), 42);
    EXPECT_EQ(GetINIValue("face", "idletime"), 42);
    EXPECT_EQ(GetINIValue("FACE", "HEX"), 16);
    EXPECT_EQ(GetINIValue("FACE", "NEG"), -5);
    EXPECT_EQ(GetINIValue("FACE", "EMPTY"), 1000);
    EXPECT_EQ(GetINIValue("FACE", "WORD"), 0);
    EXPECT_EQ(GetINIValue("FACE", "MISSING"), 1000);
    EXPECT_EQ(GetINIValue("NOSECTION", "IDLETIME"), 1000);
}

TEST_F(Settings, StringsAreCutAt126Characters) {
    MainIni("[S]\r\nlong=" + std::string(200, 'x') + "\r\nshort=  abc  \r\n");
    // Space for 126 characters and the closing zero. The returned count leaves the zero out, and
    // the blanks around a value are not part of it.
    char out[127];
    EXPECT_EQ(GetINIString("S", "long", out), 126);
    EXPECT_EQ(std::string(out), std::string(126, 'x'));
    EXPECT_EQ(GetINIString("S", "short", out), 3);
    EXPECT_EQ(std::string(out), "abc");
    EXPECT_EQ(GetINIString("S", "none", out), 0);
    EXPECT_EQ(std::string(out), "");
}

TEST_F(Settings, SectionListsKeepFileOrder) {
    MainIni("[LIST]\r\nzeta=1\r\nalpha=" + std::string(100, 'v') +
            "\r\n; comment\r\nmid=70000\r\nneg=-1\r\n"
            "txt=abc\r\n[OTHER]\r\nx=1\r\n");
    CStringArray values, keys;
    // Old entries show that the lists are replaced, not added to: the five keys must be all there
    // is.
    values.Add("stale");
    keys.Add("stale");
    GetININameString("LIST", values, keys);
    ASSERT_EQ(keys.GetSize(), 5);
    const char* wantKeys[] = {"zeta", "alpha", "mid", "neg", "txt"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(Str(keys[i]), wantKeys[i]);
    EXPECT_EQ(Str(values[0]), "1");
    // Values of a section list are cut at 79 characters, shorter than the 126 of a single string.
    EXPECT_EQ(Str(values[1]), std::string(79, 'v'));
    EXPECT_EQ(Str(values[2]), "70000");

    CWordArray words;
    words.Add(9);
    GetININameValue("LIST", words, keys);
    ASSERT_EQ(words.GetSize(), 5);
    EXPECT_EQ(words[0], 1);
    EXPECT_EQ(words[1], 0);
    // A word keeps the low 16 bits: 70000 - 65536 = 4464, and -1 becomes 0xFFFF. Values without
    // digits give 0.
    EXPECT_EQ(words[2], WORD(70000 & 0xFFFF));
    EXPECT_EQ(words[3], 0xFFFF);
    EXPECT_EQ(words[4], 0);

    GetININameString("MISSING", values, keys);
    EXPECT_EQ(values.GetSize(), 0);
    EXPECT_EQ(keys.GetSize(), 0);
}

TEST_F(Settings, WritingASectionReplacesItWithNumberedKeys) {
    MainIni("[KEEP]\r\nk=1\r\n[PROPS]\r\na=1\r\nb=2\r\nc=3\r\n");
    CStringArray values;
    values.Add("first");
    values.Add("second value");
    // The old keys a, b and c go, and the new ones are numbered from 0 in list order. Other
    // sections must come through unchanged, which the check for KEEP covers.
    WriteININameString("PROPS", values);
    const std::string text = Read("Deutsch/quorel6.ini");
    EXPECT_NE(text.find("Prop0=first\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("Prop1=second value\r\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("a=1"), std::string::npos) << text;
    EXPECT_NE(text.find("[KEEP]\r\nk=1"), std::string::npos) << text;
    CStringArray readValues, keys;
    GetININameString("PROPS", readValues, keys);
    ASSERT_EQ(keys.GetSize(), 2);
    EXPECT_EQ(Str(keys[0]), "Prop0");
    EXPECT_EQ(Str(readValues[1]), "second value");
}

TEST_F(Settings, ColourTableFromSectionColor) {
    // Row Wide shows the reduction: 300 - 256 = 44, 256 gives 0 and -1 gives 255. Fields that are
    // absent count as 0, so Two becomes (10, 20, 0), and even an empty value still adds a colour
    // and a name.
    MainIni("[COLOR]\r\nRed=255,0,0\r\nTwo=10,20\r\nOne=7\r\nSemi=12;34;56\r\nWide=300,256,-1\r\n"
            "Spaced= 1, 2, 3\r\nLetters=a,b,c\r\nEmpty=\r\n");
    CArray<COLORREF> colours;
    CStringArray names;
    colours.Add(1);
    GetINIRGBColors(colours, names);
    // Values as the field rule reads them: each field is one character of any kind followed by
    // the digits right after it, read as atoi reads it and taken modulo 256.
    const std::pair<const char*, COLORREF> want[] = {
        {"Red", RGB(255, 0, 0)},   {"Two", RGB(10, 20, 0)},   {"One", RGB(7, 0, 0)},
        {"Semi", RGB(12, 34, 56)}, {"Wide", RGB(44, 0, 255)}, {"Spaced", RGB(1, 2, 3)},
        {"Letters", RGB(0, 0, 0)}, {"Empty", RGB(0, 0, 0)},
    };
    ASSERT_EQ(colours.GetSize(), 8);
    ASSERT_EQ(names.GetSize(), 8);
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(Str(names[i]), want[i].first);
        EXPECT_EQ(colours[i], want[i].second) << want[i].first;
    }
    MainIni("[OTHER]\r\nx=1\r\n");
    GetINIRGBColors(colours, names);
    EXPECT_EQ(colours.GetSize(), 0);
    EXPECT_EQ(names.GetSize(), 0);
}

TEST_F(Settings, DialogSectionsAndOtherFiles) {
    TwoLanguages(1);
    Write("English/dialog.ini", "[KNIFEPOS]\r\nb=Right\r\na=Left\r\n");
    Write("other.ini", "[SEC]\r\nk2=v2\r\nk1=v1\r\n");
    CStringArray values, keys;
    GetDialogININameString("KNIFEPOS", values);
    ASSERT_EQ(values.GetSize(), 2);
    EXPECT_EQ(Str(values[0]), "Right");
    EXPECT_EQ(Str(values[1]), "Left");
    // This form takes a full path and reads that file, whatever language is chosen; the one above
    // finds dialog.ini through the language folder.
    GetININameValue(CString(Suite("other.ini").c_str()), "SEC", values, keys);
    ASSERT_EQ(keys.GetSize(), 2);
    EXPECT_EQ(Str(keys[0]), "k2");
    EXPECT_EQ(Str(values[1]), "v1");
}

TEST(CommaList, FieldsAndTheLastFieldBeyond) {
    const CString list("3,5,9");
    EXPECT_EQ(GetStringValue(list, 0), 3);
    EXPECT_EQ(GetStringValue(list, 1), 5);
    EXPECT_EQ(GetStringValue(list, 2), 9);
    // An index past the end gives the last field and a negative one the first, so a list shorter
    // than expected still yields a value. After a closing comma the last field is the empty one.
    EXPECT_EQ(GetStringValue(list, 7), 9);
    EXPECT_EQ(GetStringValue(list, -1), 3);
    EXPECT_EQ(Str(GetStringString(CString("whole list"), 0)), "whole list");
    EXPECT_EQ(Str(GetStringString(CString("whole list"), 4)), "whole list");
    EXPECT_EQ(Str(GetStringString(CString("a,,c"), 1)), "");
    EXPECT_EQ(Str(GetStringString(CString("a,b,"), 5)), "");
    EXPECT_EQ(GetStringValue(CString(" 12x,99999999999"), 0), 12);
    // A number too large for an int stops at the largest int instead of wrapping round.
    EXPECT_EQ(GetStringValue(CString(" 12x,99999999999"), 1), 2147483647);
    EXPECT_EQ(GetStringValue(CString(""), 3), 0);
}

TEST_F(Settings, SuiteLanguageSelectorNamesAFolder) {
    // The program folder that the build lays out starts without sysPara.dat.
    const std::string source = std::string(SUITE_SOURCE_DIR) + "/suite/languagepath.ini";
    // Opened in binary mode so that the copy in the test folder keeps the line ends of the source
    // file.
    std::ifstream in(source, std::ios::binary);
    ASSERT_TRUE(in) << source;
    Write("languagepath.ini", std::string(std::istreambuf_iterator<char>(in), {}));
    CString path;
    GetResPath(path);
    // With no sysPara.dat the first key decides, so this fails if another folder is put ahead of
    // English in the suite's file.
    EXPECT_EQ(Str(path), "English");
}

} // namespace
