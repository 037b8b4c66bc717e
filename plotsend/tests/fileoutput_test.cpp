// The plot file and the temporary files take the same text as a port.
#include "plotsend/fileoutput.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

#include "platform/base/tempfile.h"
#include "platform/base/tests/testdir.h"
#include "plotsend/tests/tilejobbuilder.h"

namespace {

TEST(FileOutput, PlotFileHoldsTheJobText) {
    TestDir dir;
    TileJobBuilder b;
    b.Path({{0, 0}, {100, 0}, {100, 50}});
    dir.Write("old.plt", std::string(5000, 'z')); // replaced, not appended to
    CFileOutput out;
    ASSERT_TRUE(out.Create(dir.Path("old.plt")));
    CCutCommandWriter writer(out);
    writer.m_nPortKind = kPortFile;
    ASSERT_EQ(writer.WriteJob(b.Load()), 1);
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(dir.Read("old.plt"), "IN;PU0,0;PD0,0;PD100,0,100,50;PU100,50;PU0,0;EW;");
}

TEST(FileOutput, TemporaryFileLiesInTheTemporaryFolder) {
    CFileOutput out;
    ASSERT_TRUE(out.CreateTemporary());
    const std::filesystem::path p(out.Path());
    EXPECT_EQ(p.parent_path(), std::filesystem::path(platform::TempFolder()));
    EXPECT_EQ(p.filename().string().rfind("out", 0), 0u);
    EXPECT_EQ(out.WriteText("PU0,0;"), 1);
    EXPECT_TRUE(out.Close());
    EXPECT_EQ(std::filesystem::file_size(p), 6u);
    std::filesystem::remove(p);
}

TEST(FileOutput, FailedWriteFailsTheFileAndDevicesAreRefused) {
    CFileOutput out;
    EXPECT_FALSE(out.Create("/dev/null")); // the file layer makes regular files only
    TestDir dir;
    ASSERT_TRUE(out.Create(dir.Path("a.plt")));
    // A file size limit makes the second write fail as a full disk would.
    struct rlimit old;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = ::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = old;
    small.rlim_cur = 8;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const int first = out.WriteText("PU0,0;");
    const int second = out.WriteText("PD10,0;");
    const int third = out.WriteText(";");
    ::setrlimit(RLIMIT_FSIZE, &old);
    ::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(third, 0); // nothing after a failure
    EXPECT_FALSE(out.Close());
}

} // namespace
