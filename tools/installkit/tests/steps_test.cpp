// The installation check and the four copy steps on temporary S and T trees.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/base/paths.h"
#include "tools/installkit/installsteps.h"
#include "tools/installkit/libindex.h"
#include "tools/installkit/tests/fixture.h"

using namespace installkit;
using installkit::test::RecordingUi;
using installkit::test::Trees;

namespace {

// A path that cannot be read gives 0, so a missing file shows no permission bits and fails the
// owner-write checks below.
mode_t ModeOf(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 ? st.st_mode : 0;
}

} // namespace

// The check has a side effect: it makes the two program folders inside an installation folder that
// exists, even when it then refuses it. A missing folder is refused and not created.
TEST_F(Trees, TheInstallationCheckWantsTAndOneProgramIni) {
    EXPECT_FALSE(CheckInstallation(dir.SuitePath("none").c_str()));
    EXPECT_FALSE(Exists("none/prog"));
    EXPECT_FALSE(CheckInstallation(""));
    Write("afile", "x");
    EXPECT_FALSE(CheckInstallation(dir.SuitePath("afile").c_str()));
    // Without an INI file: refused, but both folders are there now.
    Mkdir("T2");
    EXPECT_FALSE(CheckInstallation(dir.SuitePath("T2").c_str()));
    EXPECT_TRUE(IsFolder("T2/prog"));
    EXPECT_TRUE(IsFolder("T2/quocarve"));
    // An empty INI file in one of the two folders is enough, so the check rests on the file being
    // there and not on its content.
    Write("T2/quocarve/quorel6.ini", "");
    EXPECT_TRUE(CheckInstallation(dir.SuitePath("T2").c_str()));
    EXPECT_TRUE(CheckInstallation(T().c_str()));
    EXPECT_TRUE(CheckInstallation((T() + "\\").c_str())); // a trailing backslash
}

// The total counts only the files that get copied: 100 + 300 = 400 bytes, so a.exe brings 25 and
// b.dll 100. Had the 4 bytes of h.txt been counted, the end would be 400 of 404, short of 100.
TEST_F(Trees, ProgramFilesAreCopiedWithoutSubFoldersAndProgressByBytes) {
    Write("S/prog/a.exe", std::string(100, 'a'));
    Write("S/prog/b.dll", std::string(300, 'b'));
    Mkdir("S/prog/help");
    Write("S/prog/help/h.txt", "help");
    // An existing read-only target is replaced; the new copy lets its owner write.
    Write("T/prog/a.exe", "old");
    ::chmod(dir.Path("T/prog/a.exe").c_str(), 0444);
    ::chmod(dir.Path("S/prog/b.dll").c_str(), 0444);
    RecordingUi ui;
    ASSERT_TRUE(CopyProgramFiles(Folders(), ui));
    EXPECT_EQ(Read("T/prog/a.exe"), std::string(100, 'a'));
    EXPECT_EQ(Read("T/prog/b.dll"), std::string(300, 'b'));
    EXPECT_FALSE(Exists("T/prog/help"));
    // The two files cover two cases: a.exe was read-only at the target, b.dll at the source.
    // Neither mode may pass to the new copy.
    EXPECT_NE(ModeOf(dir.Path("T/prog/a.exe")) & S_IWUSR, 0u);
    EXPECT_NE(ModeOf(dir.Path("T/prog/b.dll")) & S_IWUSR, 0u);
    EXPECT_EQ(ui.copying, (std::vector<std::string>{"a.exe", "b.dll"}));
    EXPECT_EQ(ui.progress, (std::vector<int>{0, 25, 100}));
    EXPECT_TRUE(ui.failed.empty());
}

// Files copied before the failure stay, and later ones are not tried: a.exe is there, c.dat is
// not. The failure is told with the source path, unlike the help step, which tells the target.
TEST_F(Trees, AFailedProgramCopyTellsTheSourceAndEndsTheStep) {
    for (const char* f : {"a.exe", "b.dll", "c.dat"})
        Write(std::string("S/prog/") + f, "x");
    // A folder in the way blocks the copy even for a superuser, whom permission bits would not
    // stop.
    Mkdir("T/prog/b.dll"); // a folder where the file should go
    RecordingUi ui;
    EXPECT_FALSE(CopyProgramFiles(Folders(), ui));
    EXPECT_EQ(ui.failed, (std::vector<std::string>{dir.SuitePath("S/prog/b.dll")}));
    EXPECT_TRUE(Exists("T/prog/a.exe"));
    EXPECT_FALSE(Exists("T/prog/c.dat"));
    EXPECT_TRUE(IsFolder("T/prog/b.dll"));
    // Without S\prog the step fails at once.
    Trees::dir.Write("unused", "");
    RecordingUi none;
    // The strings behind these pointers are temporaries that live until the call is over. Folders
    // kept in a variable would need strings that outlive it.
    EXPECT_FALSE(CopyProgramFiles({dir.SuitePath("nowhere").c_str(), T().c_str()}, none));
    EXPECT_TRUE(none.copying.empty());
}

TEST_F(Trees, FontsSkipSubFoldersAndMakeTheFontFolder) {
    Write("S/font/hz.kz6", "font");
    Mkdir("S/font/extra");
    Write("S/font/extra/inner.kz6", "inner");
    Write("S/font/zz.kz6", "z");
    RecordingUi ui;
    ASSERT_TRUE(CopyFonts(Folders(), ui));
    EXPECT_EQ(Read("T/font/hz.kz6"), "font");
    EXPECT_EQ(Read("T/font/zz.kz6"), "z");
    EXPECT_FALSE(Exists("T/font/extra"));
    EXPECT_EQ(ui.copying, (std::vector<std::string>{"hz.kz6", "zz.kz6"}));
    EXPECT_TRUE(ui.failed.empty());
    // No S\font, or a T\font that cannot be a folder: the step fails.
    RecordingUi again;
    EXPECT_FALSE(CopyFonts({dir.SuitePath("nowhere").c_str(), T().c_str()}, again));
    Mkdir("T3");
    Write("T3/font", "a file");
    EXPECT_FALSE(CopyFonts({S().c_str(), dir.SuitePath("T3").c_str()}, again));
    // One recorder serves both failing calls, so this shows that neither of them began a copy.
    EXPECT_TRUE(again.copying.empty());
}

// Each file goes to T/prog and then to T/quocarve before the next file is taken. When a.hlp fails
// at the first target, its second copy and b.hlp are both skipped, yet the step still returns
// true.
TEST_F(Trees, HelpFilesGoToBothProgramsAndAFailureEndsOnlyItsSubFolder) {
    Mkdir("S/prog/help");
    Mkdir("S/prog/help/HelpFile");
    Mkdir("S/prog/help/helpbmp");
    Write("S/prog/help/a.hlp", "a");
    Write("S/prog/help/b.hlp", "bb");
    Write("S/prog/help/HelpFile/f.htm", "f");
    Write("S/prog/help/helpbmp/p.bmp", "p");
    // T\prog\help\a.hlp cannot be written: the rest of "\help" is left, the other folders not.
    Mkdir("T/prog/help");
    Mkdir("T/prog/help/a.hlp");
    RecordingUi ui;
    EXPECT_TRUE(CopyHelpFiles(Folders(), ui));
    EXPECT_EQ(ui.failed, (std::vector<std::string>{dir.SuitePath("T/prog/help/a.hlp")}));
    EXPECT_FALSE(Exists("T/quocarve/help/a.hlp"));
    EXPECT_FALSE(Exists("T/prog/help/b.hlp"));
    for (const char* root : {"T/prog", "T/quocarve"}) {
        EXPECT_EQ(Read(std::string(root) + "/help/HelpFile/f.htm"), "f") << root;
        EXPECT_EQ(Read(std::string(root) + "/help/helpbmp/p.bmp"), "p") << root;
    }
    // Each sub-folder starts its progress at 0; the order is help, HelpFile, helpbmp.
    EXPECT_EQ(ui.copying, (std::vector<std::string>{"a.hlp", "f.htm", "f.htm", "p.bmp", "p.bmp"}));
    // The first 0 belongs to "help", which fails before it can advance. In the other two folders
    // the single file is copied twice but moves the progress once, from 0 to 100.
    EXPECT_EQ(ui.progress, (std::vector<int>{0, 0, 100, 0, 100}));
}

// A folder that cannot be made fails the whole step, while a file that cannot be copied does not.
// What was made under T/prog before the failure is not taken back.
TEST_F(Trees, TheHelpStepFailsWhenAFolderCannotBeMade) {
    Write("T/quocarve", "a file");
    RecordingUi ui;
    EXPECT_FALSE(CopyHelpFiles(Folders(), ui));
    EXPECT_TRUE(IsFolder("T/prog/help/HelpFile")); // the folders before it are made
}

// The index names four libraries, but "Missing" has no content and gets no place in the checked
// list. The tests therefore pass three flags, for Alpha, Beta and Gamma, and the sizes 100, 200
// and 100 give progress steps of 25, 75 and 100.
struct LibraryStep : Trees {
    void SetUp() override {
        Trees::SetUp();
        // The second index is written only where this folder exists, so it has to be made before
        // the step runs.
        Mkdir("T/quocarve");
        Libraries({{"Alpha", "a.tk"}, {"Missing", "m.tk"}, {"Beta", "b.tk"}, {"Gamma", "c.tk"}},
                  {std::string(100, 'a'), "", std::string(200, 'b'), std::string(100, 'c')});
    }
    // Flattens the index into name, file, name, file, so that a test can compare order and pairing
    // with one plain list.
    std::vector<std::string> IndexLines(const std::string& name) const {
        std::vector<std::string> v;
        for (const LibraryPair& p : ParseIndexText(Read(name))) {
            v.emplace_back(p.name);
            v.emplace_back(p.file);
        }
        return v;
    }
};

TEST_F(LibraryStep, CheckedLibrariesAreCopiedAndBothIndexesListThem) {
    std::vector<bool> checked{true, true, true};
    RecordingUi ui;
    ASSERT_TRUE(CopyLibraries(Folders(), checked, ui));
    EXPECT_EQ(Read("T/newtuku/a.tk"), std::string(100, 'a'));
    EXPECT_EQ(Read("T/newtuku/c.tk"), std::string(100, 'c'));
    EXPECT_FALSE(Exists("T/newtuku/m.tk"));
    EXPECT_EQ(ui.progress, (std::vector<int>{0, 25, 75, 100}));
    const std::vector<std::string> all{"Alpha", "a.tk", "Beta", "b.tk", "Gamma", "c.tk"};
    EXPECT_EQ(IndexLines("T/prog/newtuku.idx"), all);
    EXPECT_EQ(Read("T/quocarve/newtuku.idx"), Read("T/prog/newtuku.idx"));
}

// The list of flags is both input and output: Beta goes in unchecked and comes back checked
// because b.tk is already in the target. Alpha is neither checked nor present, so it stays false
// and out of the index.
TEST_F(LibraryStep, AnUncheckedLibraryAlreadyPresentEndsCheckedAndListed) {
    Mkdir("T/newtuku");
    Write("T/newtuku/b.tk", "kept");
    std::vector<bool> checked{false, false, true};
    RecordingUi ui;
    ASSERT_TRUE(CopyLibraries(Folders(), checked, ui));
    EXPECT_EQ(checked, (std::vector<bool>{false, true, true}));
    // The old text, not 200 times 'b', shows that the file was listed without being copied again.
    EXPECT_EQ(Read("T/newtuku/b.tk"), "kept");
    EXPECT_FALSE(Exists("T/newtuku/a.tk"));
    EXPECT_EQ(ui.copying, (std::vector<std::string>{"c.tk"}));
    EXPECT_EQ(IndexLines("T/prog/newtuku.idx"), (std::vector<std::string>{"Beta", "b.tk", "Gamma", "c.tk"}));
}

TEST_F(LibraryStep, RetryCopiesTheSameFileAgainWithoutMovingTheProgress) {
    Mkdir("T/newtuku");
    Mkdir("T/newtuku/b.tk"); // blocks the copy until the operator removes it
    std::vector<bool> checked{true, true, true};
    RecordingUi ui;
    ui.answers.push_back({IDRETRY, nullptr});
    // The first answer changes nothing, so the second try fails too. This one removes the folder
    // before the third try, which gives two questions but three "b.tk" entries in the copying
    // list.
    ui.answers.push_back({IDRETRY, [&] { ::rmdir(dir.Path("T/newtuku/b.tk").c_str()); }});
    ASSERT_TRUE(CopyLibraries(Folders(), checked, ui));
    const std::string source = dir.SuitePath("S/newtuku/b.tk");
    EXPECT_EQ(ui.asked, (std::vector<std::string>{source, source}));
    EXPECT_EQ(ui.copying, (std::vector<std::string>{"a.tk", "b.tk", "b.tk", "b.tk", "c.tk"}));
    EXPECT_EQ(ui.progress, (std::vector<int>{0, 25, 75, 100}));
    EXPECT_EQ(Read("T/newtuku/b.tk"), std::string(200, 'b'));
}

TEST_F(LibraryStep, IgnoreGoesOnAndAbortEndsTheStepWithoutAnIndex) {
    Mkdir("T/newtuku");
    Mkdir("T/newtuku/b.tk");
    {
        std::vector<bool> checked{true, true, true};
        RecordingUi ui;
        ui.answers.push_back({IDIGNORE, nullptr});
        ASSERT_TRUE(CopyLibraries(Folders(), checked, ui));
        EXPECT_EQ(ui.progress, (std::vector<int>{0, 25, 75, 100})); // the ignored file counts
        EXPECT_TRUE(Exists("T/newtuku/c.tk"));
        // Three pairs make six lines, so the ignored Beta is listed as well.
        EXPECT_EQ(IndexLines("T/prog/newtuku.idx").size(), 6u);
    }
    ::unlink(dir.Path("T/newtuku/c.tk").c_str());
    // An old index in one folder and none in the other show that an abort neither rewrites nor
    // creates one. The folder at b.tk is still in the way, and c.tk was removed so that its
    // absence proves the loop stopped.
    Write("T/prog/newtuku.idx", "old\r\nold.tk\r\n");
    ::unlink(dir.Path("T/quocarve/newtuku.idx").c_str());
    std::vector<bool> checked{true, true, true};
    RecordingUi ui;
    ui.answers.push_back({IDABORT, nullptr});
    EXPECT_FALSE(CopyLibraries(Folders(), checked, ui));
    EXPECT_FALSE(Exists("T/newtuku/c.tk"));
    EXPECT_EQ(Read("T/prog/newtuku.idx"), "old\r\nold.tk\r\n");
    EXPECT_FALSE(Exists("T/quocarve/newtuku.idx"));
}

// A missing T/quocarve is no failure and is not created by this step. A missing source index is
// one, and it ends the step before any copy.
TEST_F(LibraryStep, WithoutQuocarveOnlyTheProgramIndexIsWrittenAndNoIndexFailsTheStep) {
    ::rmdir(dir.Path("T/quocarve").c_str());
    std::vector<bool> checked{true, false, true};
    RecordingUi ui;
    ASSERT_TRUE(CopyLibraries(Folders(), checked, ui));
    EXPECT_FALSE(Exists("T/quocarve"));
    // Beta is unchecked and has no file in the target, so it is left out here, unlike the case
    // where b.tk was already present.
    EXPECT_EQ(IndexLines("T/prog/newtuku.idx"), (std::vector<std::string>{"Alpha", "a.tk", "Gamma", "c.tk"}));
    ::unlink(dir.Path("S/newtuku.idx").c_str());
    RecordingUi none;
    EXPECT_FALSE(CopyLibraries(Folders(), checked, none));
    EXPECT_TRUE(none.copying.empty());
}
