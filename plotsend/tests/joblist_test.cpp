// Job list texts: what is taken, what is appended, and that only the user's own job files in the
// temporary folder are ever sent or deleted.
#include "plotsend/joblist.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/base/paths.h"
#include "platform/base/tempfile.h"

namespace fs = std::filesystem;

namespace {

// A job file made as the cut job writer makes it.
std::string NewJobFile() {
    // Job names must sit in the temporary folder and start with "kz6" to be taken. With a unique
    // number of 0, GetTempFileName creates the file as well as naming it, so each call leaves an
    // empty file that the test has to remove.
    char name[MAX_PATH];
    char folder[MAX_PATH];
    EXPECT_GT(GetTempPath(MAX_PATH, folder), 0u);
    EXPECT_NE(GetTempFileName(folder, "kz6", 0, name), 0u);
    return name;
}

// Job lists hold names in the suite's own path form, so a name goes through MapPath before the
// Linux file system is asked about it.
bool Exists(const std::string& suitePath) {
    return fs::exists(platform::MapPath(suitePath.c_str()));
}

// Removes its paths when the test ends, also when a failed ASSERT returns early. remove_all
// deletes a symbolic link itself and leaves the link's target alone, and a path that is already
// gone is no error.
struct Cleanup {
    std::vector<std::string> linuxPaths;
    ~Cleanup() {
        for (const auto& p : linuxPaths)
            fs::remove_all(p);
    }
};

TEST(JobList, CountOnlyDecidesWhetherNamesAreTaken) {
    const std::string a = NewJobFile(), b = NewJobFile(), c = NewJobFile();
    // The leading number is no limit: "2 a b c" gives 3 files and "1  a  b" gives 2, while 0 and
    // -1 give none. "T" takes the place of the count and marks a test job.
    const struct {
        std::string text;
        int taken;
        bool test;
    } cases[] = {
        {"2 " + a + " " + b + " " + c, 3, false}, // more names than the count: all taken
        {"T " + a, 1, true},
        {"3", 0, false}, // a lone count
        {"", 0, false},
        {"0 " + a, 0, false},
        {"-1 " + a, 0, false},
        {"1  " + a + "  " + b, 2, false}, // empty words skipped
    };
    // Parse appends to the list, so each case needs a fresh job or the counts would add up.
    for (const auto& cs : cases) {
        CSenderJob job;
        EXPECT_EQ(job.Parse(cs.text), cs.taken) << cs.text;
        EXPECT_EQ(job.GetCount(), cs.taken) << cs.text;
        EXPECT_EQ(job.IsTest(), cs.test) << cs.text;
    }
    CSenderJob job;
    // The cases share these three files and none of them calls DeleteAll, so they are unlinked by
    // hand.
    for (const auto& f : {a, b, c})
        ::unlink(platform::MapPath(f.c_str()).c_str());
}

TEST(JobList, SecondListIsAppended) {
    const std::string a = NewJobFile(), b = NewJobFile();
    CSenderJob job;
    job.Parse("1 " + a);
    // The current file is moved off its starting value of 0 first, so the check below shows that a
    // second Parse keeps it.
    job.SetCurrent(1);
    job.Parse("1 " + b);
    EXPECT_EQ(job.Files(), (std::vector<std::string>{a, b}));
    EXPECT_EQ(job.m_nCurrent, 1);
    job.DeleteAll();
    EXPECT_FALSE(Exists(a));
    EXPECT_FALSE(Exists(b));
    EXPECT_EQ(job.GetCount(), 0);
}

TEST(JobList, NamesOutsideTheTemporaryFolderAreDroppedAndNeverDeleted) {
    Cleanup cleanup;
    const std::string temp = platform::TempFolder();
    const std::string elsewhere = (fs::temp_directory_path() / "plotsend_joblist_elsewhere").string();
    fs::create_directories(elsewhere);
    cleanup.linuxPaths.push_back(elsewhere);
    // The name has the right form, so only its folder can get it refused.
    const std::string outside = elsewhere + "/kz6AAAA.tmp";
    std::ofstream(outside) << "x";
    const std::string noPrefix = temp + "/other.tmp";
    std::ofstream(noPrefix) << "x";
    cleanup.linuxPaths.push_back(noPrefix);
    fs::create_directories(temp + "/sub");
    cleanup.linuxPaths.push_back(temp + "/sub");
    const std::string deeper = temp + "/sub/kz6BBBB.tmp";
    std::ofstream(deeper) << "x";
    const std::string link = temp + "/kz6LINK.tmp";
    // create_symlink throws when the link already exists, so one left by an earlier run is removed
    // first.
    fs::remove(link);
    fs::create_symlink(outside, link);
    cleanup.linuxPaths.push_back(link);
    const std::string folder = temp + "/kz6DIR.tmp";
    fs::create_directories(folder);
    cleanup.linuxPaths.push_back(folder);
    const std::string good = NewJobFile();

    // Each entry breaks the rule in its own way: wrong folder, wrong prefix, a subfolder, a link
    // leading out of the folder, a directory, a bare name, a system file, and a path that reaches
    // the outside file through "..". Dropped() must give them back in this order.
    const std::vector<std::string> bad = {
        outside,       noPrefix,
        deeper,        link,
        folder,        "kz6CCCC.tmp",
        "/etc/passwd", elsewhere + "/../" + fs::path(elsewhere).filename().string() + "/kz6AAAA.tmp"};
    std::string text = "9";
    for (const auto& b : bad)
        text += " " + b;
    text += " " + good;
    CSenderJob job;
    EXPECT_EQ(job.Parse(text), 1);
    EXPECT_EQ(job.Files(), std::vector<std::string>{good});
    EXPECT_EQ(job.Dropped(), bad);
    job.DeleteAll();
    EXPECT_FALSE(Exists(good));
    // symlink_status looks at the link itself, so deleting the link would show even though its
    // target still exists.
    for (const auto& p : {outside, noPrefix, deeper, link})
        EXPECT_TRUE(fs::exists(fs::symlink_status(p))) << p;
    // A job file that is already gone stays in the list: sending it tells the operator.
    EXPECT_TRUE(CSenderJob::IsJobFileName(good));
}

TEST(JobList, JobListFileIsReadWhole) {
    Cleanup cleanup;
    const std::string dir = (fs::temp_directory_path() / "plotsend_joblist_file").string();
    fs::create_directories(dir);
    cleanup.linuxPaths.push_back(dir);
    const std::string a = NewJobFile(), b = NewJobFile();
    // The line ends in CR LF as a Windows writer leaves it. If the CR stayed on the last word, the
    // second name would not compare equal to b.
    std::ofstream(dir + "/CutterJob.txt") << "2 " << a << " " << b << "\r\n";
    std::ofstream(dir + "/empty.txt");
    CSenderJob job;
    EXPECT_EQ(job.ParseFile((dir + "/CutterJob.txt").c_str()), 2);
    EXPECT_EQ(job.Files(), (std::vector<std::string>{a, b}));
    // An empty file gives 0 and a missing one -1, so a caller can tell them apart. Neither changes
    // the two files already listed.
    EXPECT_EQ(job.ParseFile((dir + "/empty.txt").c_str()), 0);
    EXPECT_EQ(job.ParseFile((dir + "/missing.txt").c_str()), -1);
    EXPECT_EQ(job.GetCount(), 2);
    job.DeleteAll();
}

TEST(JobList, CurrentFileStaysWithinTheList) {
    const std::string a = NewJobFile(), b = NewJobFile();
    CSenderJob job;
    // With no files there is nothing to point at, so the current file stays 0. Once there are
    // files it counts from 1.
    job.SetCurrent(1);
    EXPECT_EQ(job.m_nCurrent, 0);
    job.Parse("2 " + a + " " + b);
    // Pairs of the value asked for and the value kept, for a list of two: 0 and -5 are raised to
    // 1, and 3 is lowered to 2.
    const int cases[][2] = {{0, 1}, {-5, 1}, {1, 1}, {2, 2}, {3, 2}};
    for (const auto& c : cases) {
        job.SetCurrent(c[0]);
        EXPECT_EQ(job.m_nCurrent, c[1]) << c[0];
    }
    job.DeleteAll();
}

} // namespace
