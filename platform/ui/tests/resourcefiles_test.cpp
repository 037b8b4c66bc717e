// Resource scripts that are not regular files of sensible size give no bundle, at once.
#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"
#include "platform/ui/resources.h"

namespace {

TEST(ResourceScriptFiles, OnlyARegularFileWithinTheLimitGivesABundle) {
    TestDir dir;
    // Opening a FIFO for reading normally blocks until a writer appears, which is why the loads
    // below are timed.
    TestFifo fifo(dir.Path("fiforc.rcs"));
    ASSERT_TRUE(fifo.Made());
    std::filesystem::create_directory(dir.Path("folderrc.rcs"));
    const std::string script = "STRINGTABLE { 61001 \"from the file\" }\n";
    // The file begins with a valid script and is one byte over the limit, so its size is the
    // reason for the refusal.
    ASSERT_TRUE(dir.WriteSparse("hugerc.rcs", script, platform::ui::kMaxResourceScriptBytes + 1));
    // Blanks up to exactly the limit: still a script.
    dir.Write("limitrc.rcs",
              script + std::string(platform::ui::kMaxResourceScriptBytes - script.size(), ' '));

    const struct {
        const char* library;
        bool loads;
    } cases[] = {
        {"fiforc.dll", false}, {"folderrc.dll", false}, {"hugerc.dll", false}, {"limitrc.dll", true}};
    for (const auto& c : cases) {
        const auto start = std::chrono::steady_clock::now();
        HINSTANCE h = AfxLoadResourceBundle(dir.SuitePath(c.library).c_str());
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(500)) << c.library;
        EXPECT_EQ(h != nullptr, c.loads) << c.library;
        CString s;
        // The string must be found exactly when the bundle loaded. Freeing the bundle at the end
        // of the round keeps its string 61001 out of the next case.
        EXPECT_EQ(s.LoadString(61001) != FALSE, c.loads) << c.library;
        if (h) AfxFreeResourceBundle(h);
    }
    EXPECT_TRUE(fifo.StillFifo());
}

} // namespace
