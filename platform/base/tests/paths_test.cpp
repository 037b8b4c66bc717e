/*
 * Checks how names written the Windows way reach Linux files and come back. Nearly every test
 * makes a TestDir, passes its SuitePath spelling (backslashes, GBK bytes, any case) to the call
 * under test, and compares the outcome with the Path spelling of the same file on disk. MapPath is
 * the common step: opening, copying, finding and naming temporary files are all tested with names
 * that need it. The drive folders and the program folder outlive a single test, so the tests that
 * set them set them back at their end.
 */
#include "platform/base/paths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include "platform/base/file.h"
#include "platform/base/tempfile.h"
#include "platform/base/tests/testdir.h"

namespace fs = std::filesystem;

// Each folder and file name is matched on its own against what is on disk, so
// lang\ENGLISH\grave2dSET.CFG becomes Lang/English/Grave2Dset.cfg, with the spelling of the disk
// and not of the caller.
TEST(Paths, MapsBackslashesAndMatchesNamesIgnoringCase) {
    TestDir dir;
    fs::create_directories(dir.Path("Lang/English"));
    dir.Write("Lang/English/Grave2Dset.cfg", "x");
    EXPECT_EQ(platform::MapPath(dir.SuitePath("lang\\ENGLISH\\grave2dSET.CFG").c_str()),
              dir.Path("Lang/English/Grave2Dset.cfg"));
    // A missing tail is kept as written, after the part that exists.
    EXPECT_EQ(platform::MapPath(dir.SuitePath("LANG\\new\\File.Txt").c_str()), dir.Path("Lang/new/File.Txt"));
    // The exact spelling wins over another case.
    dir.Write("Quorel6.ini", "a");
    // Two names that differ only in case can lie side by side here, so this test needs a file
    // system that tells case apart.
    dir.Write("quorel6.ini", "b");
    EXPECT_EQ(platform::MapPath(dir.SuitePath("quorel6.ini").c_str()), dir.Path("quorel6.ini"));
    // Neither file has this exact spelling. The one expected also comes first in byte order (Q is
    // 51 hex, q is 71), so the answer is a fixed one although two files fit.
    EXPECT_EQ(platform::MapPath(dir.SuitePath("QUOREL6.INI").c_str()), dir.Path("Quorel6.ini"));
    // CFile must take the same route as MapPath: an open with the caller's spelling as it stands
    // would find no such file.
    CFile f;
    ASSERT_TRUE(f.Open(dir.SuitePath("LANG\\english\\GRAVE2DSET.cfg").c_str(), CFile::modeRead));
}

// The same two characters are written as GBK, D6 D0 CE C4, for the caller and as UTF-8, E4 B8 AD
// E6 96 87, on disk. Creating the file tests one direction and finding it tests the other.
TEST(Paths, GbkNamesBecomeUtf8OnDiskAndComeBackAsGbk) {
    TestDir dir;
    const std::string gbkName = "\xD6\xD0\xCE\xC4.txt";
    { CFile f(dir.SuitePath(gbkName).c_str(), CFile::modeCreate | CFile::modeWrite); }
    EXPECT_TRUE(fs::exists(dir.Path("\xE4\xB8\xAD\xE6\x96\x87.txt")));
    // FindFile only starts the search; the name can be read after FindNextFile. Its result is not
    // needed, as the folder holds a single match.
    CFileFind find;
    ASSERT_TRUE(find.FindFile(dir.SuitePath("*.txt").c_str()));
    find.FindNextFile();
    EXPECT_EQ(find.GetFileName(), gbkName.c_str());
}

// The letter counts in either case, and a name right after the colon, as in D:FACE.DAT, is looked
// up in the same folder as one after a backslash.
TEST(Paths, DriveLettersMapToConfiguredFolders) {
    TestDir dir;
    platform::SetDriveFolder('D', dir.Path());
    dir.Write("face.dat", "f");
    EXPECT_EQ(platform::MapPath("d:\\face.dat"), dir.Path("face.dat"));
    EXPECT_EQ(platform::MapPath("D:FACE.DAT"), dir.Path("face.dat"));
    FILE* fp = platform::fopen("d:\\Face.Dat", "rb");
    ASSERT_NE(fp, nullptr);
    EXPECT_EQ(fgetc(fp), 'f');
    fclose(fp);
    // The mapping belongs to the process, not to the test: left in place, it would still point at
    // this folder after TestDir is gone.
    platform::ClearDriveFolders();
}

// The name given back is in Windows form, so the folder is cut off at the last backslash and must
// equal SuitePath with no slash left in it.
TEST(Paths, ModuleFileNameUsesBackslashesAndIsCutToSizeLessOne) {
    TestDir dir;
    platform::SetProgramFolder(dir.Path());
    char buf[512];
    const DWORD n = GetModuleFileName(nullptr, buf, sizeof buf);
    const std::string name = buf;
    EXPECT_EQ(n, name.size());
    const std::string folder = name.substr(0, name.rfind('\\'));
    EXPECT_EQ(folder, dir.SuitePath());
    EXPECT_EQ(name.find('/'), std::string::npos);
    // Eight bytes hold seven characters and the closing zero, so 7 is returned and the text is the
    // first seven characters of the full name.
    char small[8];
    EXPECT_EQ(GetModuleFileName(nullptr, small, sizeof small), 7u);
    EXPECT_EQ(std::string(small), name.substr(0, 7));
    platform::SetProgramFolder("");
    GetModuleFileName(nullptr, buf, sizeof buf);
    EXPECT_NE(std::string(buf).find("platform_base_tests"), std::string::npos);
}

TEST(Paths, FindFilePatternsAndLastEntrySemantics) {
    TestDir dir;
    for (const char* n : {"a.kz6", "B.KZ6", "c.Kz6x", "noext", "d.txt"})
        dir.Write(n, "");
    fs::create_directory(dir.Path("sub"));
    // FindFile says whether there is a first entry, and each FindNextFile loads one entry and says
    // whether another follows. The entry is therefore read after the call even when it returned
    // FALSE; testing the result first would lose the last name.
    auto names = [&](const char* pattern) {
        std::vector<std::string> got;
        CFileFind f;
        BOOL more = f.FindFile(dir.SuitePath(pattern).c_str());
        while (more) {
            more = f.FindNextFile();
            if (!f.IsDots()) got.push_back(f.GetFileName().GetString());
        }
        return got;
    };
    // The matches come in byte order, capitals first, not in the order of the folder. c.Kz6x is
    // left out because the extension must match to its end.
    EXPECT_EQ(names("*.kz6"), (std::vector<std::string>{"B.KZ6", "a.kz6"}));
    // A pattern that ends in a dot picks names without an extension, folders included.
    EXPECT_EQ(names("*."), (std::vector<std::string>{"noext", "sub"}));
    // The five files and the folder sub make six. noext counts too, although it has no dot.
    EXPECT_EQ(names("*.*").size(), 6u);
    EXPECT_EQ(names("?.txt"), (std::vector<std::string>{"d.txt"}));
    EXPECT_TRUE(names("*.bmp").empty());

    CFileFind f;
    ASSERT_TRUE(f.FindFile(dir.SuitePath("D.TXT").c_str()));
    EXPECT_FALSE(f.FindNextFile()); // the last entry, still valid
    EXPECT_EQ(f.GetFileName(), "d.txt");
    EXPECT_EQ(f.GetFilePath(), (dir.SuitePath() + "\\d.txt").c_str());
    EXPECT_EQ(f.GetFileTitle(), "d");
    EXPECT_FALSE(f.IsDirectory());
    time_t t = 0;
    EXPECT_TRUE(f.GetLastWriteTime(t));
    EXPECT_GT(t, 0);

    CFileFind all;
    ASSERT_TRUE(all.FindFile(dir.SuitePath("*.*").c_str()));
    int dots = 0, dirs = 0;
    BOOL more = TRUE;
    while (more) {
        more = all.FindNextFile();
        if (all.IsDots()) ++dots;
        if (all.IsDirectory()) ++dirs;
    }
    // The entries "." and ".." are reported as well, and both count as folders: with sub that
    // makes three.
    EXPECT_EQ(dots, 2);
    EXPECT_EQ(dirs, 3);
}

TEST(Paths, FileOperations) {
    TestDir dir;
    dir.Write("src.cfg", "new");
    dir.Write("dst.cfg", "old");
    // TRUE as the last argument forbids replacing, so the old contents must survive the refused
    // copy.
    EXPECT_FALSE(CopyFile(dir.SuitePath("src.cfg").c_str(), dir.SuitePath("dst.cfg").c_str(), TRUE));
    EXPECT_EQ(dir.Read("dst.cfg"), "old");
    // DST.CFG has to be matched to the existing dst.cfg. Without that, a second file would appear
    // and dst.cfg would still read "old".
    EXPECT_TRUE(CopyFile(dir.SuitePath("src.cfg").c_str(), dir.SuitePath("DST.CFG").c_str(), FALSE));
    EXPECT_EQ(dir.Read("dst.cfg"), "new");
    // The source must be opened before the target is made, or a failed copy would leave an empty x
    // behind.
    EXPECT_FALSE(CopyFile(dir.SuitePath("missing").c_str(), dir.SuitePath("x").c_str(), FALSE));
    EXPECT_FALSE(fs::exists(dir.Path("x")));

    EXPECT_TRUE(CreateDirectory(dir.SuitePath("Fonts").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectory(dir.SuitePath("Fonts").c_str(), nullptr));
    EXPECT_FALSE(CreateDirectory(dir.SuitePath("a\\b\\c").c_str(), nullptr)); // one level only
    EXPECT_EQ(GetFileAttributes(dir.SuitePath("fonts").c_str()) & FILE_ATTRIBUTE_DIRECTORY,
              DWORD(FILE_ATTRIBUTE_DIRECTORY));
    EXPECT_EQ(GetFileAttributes(dir.SuitePath("none").c_str()), INVALID_FILE_ATTRIBUTES);

    const std::string ro = dir.SuitePath("src.cfg");
    struct stat st;
    ASSERT_TRUE(SetFileAttributes(ro.c_str(), FILE_ATTRIBUTE_READONLY));
    ASSERT_EQ(stat(dir.Path("src.cfg").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0222, 0u); // seen by root too, who may write anyway
    // Root may write to a file whose write bits are all off, so the attribute read back is checked
    // only for other users.
    if (geteuid() != 0) {
        EXPECT_NE(GetFileAttributes(ro.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    }
    ASSERT_TRUE(SetFileAttributes(ro.c_str(), FILE_ATTRIBUTE_NORMAL));
    EXPECT_EQ(GetFileAttributes(ro.c_str()) & FILE_ATTRIBUTE_READONLY, 0u);
    ASSERT_EQ(stat(dir.Path("src.cfg").c_str(), &st), 0);
    EXPECT_NE(st.st_mode & S_IWUSR, 0u);

    // The Linux rename call would silently replace dst.cfg; MoveFile has to refuse instead.
    EXPECT_FALSE(MoveFile(ro.c_str(), dir.SuitePath("dst.cfg").c_str())); // target exists
    EXPECT_TRUE(MoveFile(ro.c_str(), dir.SuitePath("moved.cfg").c_str()));
    EXPECT_TRUE(DeleteFile(dir.SuitePath("MOVED.cfg").c_str()));
    EXPECT_FALSE(DeleteFile(dir.SuitePath("moved.cfg").c_str()));

    DWORD spc = 0, bps = 0, freeC = 0, total = 0;
    ASSERT_TRUE(GetDiskFreeSpace(dir.SuitePath().substr(0, 2).c_str(), &spc, &bps, &freeC, &total));
    // A cluster is the product of the two figures: with sectors of 512 bytes, a cluster of 4096
    // bytes is reported as 8 sectors.
    EXPECT_EQ(bps, 512u);
    EXPECT_GE(spc, 1u);
    EXPECT_GT(total, 0u);
}

// Text mode writes each \n as \r\n and turns \r\n back into \n on reading. A \r with no \n after
// it is kept, and so is a \n that stands alone.
TEST(Paths, FopenTextModeTranslatesLineEnds) {
    TestDir dir;
    FILE* w = platform::fopen(dir.SuitePath("out.plt").c_str(), "w");
    ASSERT_NE(w, nullptr);
    fputs("IN;\nPU0,0;\n", w);
    fclose(w);
    EXPECT_EQ(dir.Read("out.plt"), "IN;\r\nPU0,0;\r\n");

    dir.Write("in.dxf", "  0\r\nSECTION\r\nlone\rcr\n");
    FILE* r = platform::fopen(dir.SuitePath("IN.DXF").c_str(), "r");
    ASSERT_NE(r, nullptr);
    char code[32], value[127];
    ASSERT_NE(fgets(code, sizeof code, r), nullptr);
    EXPECT_STREQ(code, "  0\n");
    // The position must lead back to the same line although the text read is shorter than the
    // file: the first line takes five bytes on disk and four in the buffer.
    const long mark = ftell(r);
    ASSERT_NE(fgets(value, sizeof value, r), nullptr);
    EXPECT_STREQ(value, "SECTION\n");
    ASSERT_NE(fgets(value, sizeof value, r), nullptr);
    EXPECT_STREQ(value, "lone\rcr\n");
    EXPECT_EQ(fgets(value, sizeof value, r), nullptr);
    ASSERT_EQ(fseek(r, mark, SEEK_SET), 0);
    ASSERT_NE(fgets(value, sizeof value, r), nullptr);
    EXPECT_STREQ(value, "SECTION\n");
    fclose(r);

    FILE* b = platform::fopen(dir.SuitePath("in.dxf").c_str(), "rb");
    ASSERT_NE(b, nullptr);
    ASSERT_NE(fgets(code, sizeof code, b), nullptr);
    EXPECT_STREQ(code, "  0\r\n");
    fclose(b);
    EXPECT_EQ(platform::fopen(dir.SuitePath("none.txt").c_str(), "r"), nullptr);
}

// 昞 is 95 5C in GBK: its trail byte is '\'.
TEST(Paths, BackslashTrailBytesAreNoSeparators) {
    TestDir dir;
    const std::string zh = "\x95\x5C", zhUtf8 = "\xE6\x98\x9E";
    fs::create_directory(dir.Path(zhUtf8));
    dir.Write(zhUtf8 + "/" + zhUtf8 + "1.kz6", "");
    // A search for the last 5C byte would cut this name in the middle of its final character, and
    // a check of the last byte would take the folder for one that already ends in a separator.
    const std::string folder = dir.SuitePath() + "\\" + zh; // ends in the 5C trail byte

    CFileFind byName;
    ASSERT_TRUE(byName.FindFile((folder + "\\" + zh + "*.kz6").c_str()));
    byName.FindNextFile();
    EXPECT_EQ(byName.GetFileName(), (zh + "1.kz6").c_str());
    EXPECT_EQ(byName.GetFilePath(), (folder + "\\" + zh + "1.kz6").c_str());

    CFileFind all;
    ASSERT_TRUE(all.FindFile((folder + "\\*.kz6").c_str()));
    all.FindNextFile();
    // The root comes without the separator before the pattern, but keeps its own 5C, which is half
    // of a character.
    EXPECT_EQ(all.GetRoot(), folder.c_str());
    EXPECT_EQ(all.GetFilePath(), (folder + "\\" + zh + "1.kz6").c_str());

    char name[MAX_PATH];
    ASSERT_NE(GetTempFileName(folder.c_str(), "kz6", 0, name), 0u);
    // Four more characters than the folder: the separator, which must be added despite the 5C at
    // the end, and the prefix kz6.
    EXPECT_EQ(std::string(name).substr(0, folder.size() + 4), folder + "\\kz6");
    EXPECT_TRUE(fs::exists(platform::MapPath(name)));
    EXPECT_EQ(platform::MapPath(name).substr(0, dir.Path(zhUtf8).size() + 1), dir.Path(zhUtf8) + "/");
}

// Letters match in either case, but only as whole characters, so the bytes of a pattern must line
// up with character starts in the name. In D6 CE C4 E3 the characters are D6 CE and C4 E3, and CE
// C4 is not found.
TEST(Paths, PatternsMatchWholeCharacters) {
    const struct {
        const char* pattern;
        const char* name;
        bool match;
    } cases[] = {
        {"*.KZ6", "a.kz6", true},
        {"\x81\x61*", "\x81\x61.txt", true},
        {"\x81\x41*", "\x81\x61.txt", false}, // trail bytes 'A' and 'a': two other characters
        {"?.txt", "\xD6\xD0.txt", true},      // '?' is one character, of one or two bytes
        {"??.txt", "\xD6\xD0.txt", false},
        {"a?c", "a\x95\x5C\x63", true},
        {"*\xCE\xC4.dat", "\xD6\xD0\xCE\xC4.dat", true},
        {"*\xCE\xC4*", "\xD6\xCE\xC4\xE3.dat", false}, // the bytes CE C4 straddle two characters
        {"*.", "\xD6\xD0", true},
        {"*.", "\xD6\xD0.txt", false},
        {"name.*", "NAME", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::MatchesWindowsPattern(c.pattern, c.name), c.match)
            << c.pattern << " / " << c.name;
}

TEST(Paths, FreeSpaceInBytesIsThatOfTheFileSystemHoldingThePath) {
    TestDir dir;
    struct statvfs vs;
    ASSERT_EQ(statvfs(dir.Path().c_str(), &vs), 0);
    // statvfs counts its blocks in units of f_frsize; f_bsize stands in only where that is zero.
    const ULONGLONG unit = vs.f_frsize ? vs.f_frsize : vs.f_bsize;
    // A missing folder is measured where it would be made.
    for (const std::string& p : {dir.SuitePath(), dir.SuitePath("missing\\deeper")}) {
        ULONGLONG avail = 0, total = 0, free = 0;
        ASSERT_TRUE(GetDiskFreeSpaceEx(p.c_str(), &avail, &total, &free)) << p;
        EXPECT_EQ(total, ULONGLONG(vs.f_blocks) * unit);
        // The first figure is what an ordinary user may still take, the last one also counts
        // blocks kept back for root, so the first can be smaller but not larger.
        EXPECT_LE(avail, free);
        // Other writers on the machine move the free figure a little between the two looks.
        const double expected = double(vs.f_bavail) * double(unit);
        EXPECT_NEAR(double(avail), expected, 256.0 * 1024 * 1024);
    }
}
