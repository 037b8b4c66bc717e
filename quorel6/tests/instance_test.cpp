// The single instance: the names handed from a later start, and the claim of the mutex and the
// marked window.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/ui/otherprograms.h"
#include "platform/ui/wnd.h"
#include "quorel6/shell/singleinstance.h"

using namespace quorel6;

namespace {

TEST(CommandLine, NamesWithBlanksAndChineseSurviveTheHandOff) {
    const std::vector<std::vector<CString>> lists = {
        {},
        {"a.kz6"},
        {"/tmp/my drawing.kz6", "b.kz6"},
        {"/tmp/\xD6\xD0\xCE\xC4 \xC3\xFB.kz6"}, // GBK: two Chinese words with a blank between
        {"x", "y z", "w"},
    };
    for (const auto& names : lists) {
        const CString line = JoinDocumentNames(names);
        SCOPED_TRACE(line.GetString());
        EXPECT_EQ(SplitDocumentNames(line.GetString(), size_t(line.GetLength())), names);
        // The data of WM_COPYDATA carries the NUL too.
        COPYDATASTRUCT data{kCommandLineTag, DWORD(line.GetLength() + 1),
                            const_cast<char*>(line.GetString())};
        std::vector<CString> got;
        EXPECT_TRUE(CommandLineOfCopyData(&data, got));
        EXPECT_EQ(got, names);
    }
}

TEST(CommandLine, SplittingCases) {
    struct Case {
        const char* line;
        std::vector<CString> names;
    } cases[] = {
        {"", {}},
        {"   ", {}},
        {"a  b", {"a", "b"}},
        {"\"\"", {}},
        {"\"a b\"c", {"a bc"}},
        {"\"unclosed name", {"unclosed name"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitDocumentNames(c.line, std::strlen(c.line)), c.names);
    }
}

TEST(CommandLine, CopyDataOfAnotherTagIsNotACommandLine) {
    char text[] = "a.kz6";
    std::vector<CString> got{"stale"};
    COPYDATASTRUCT other{2023, sizeof text, text};
    EXPECT_FALSE(CommandLineOfCopyData(&other, got));
    EXPECT_TRUE(got.empty());
    EXPECT_FALSE(CommandLineOfCopyData(nullptr, got));
    COPYDATASTRUCT none{kCommandLineTag, 0, nullptr};
    EXPECT_TRUE(CommandLineOfCopyData(&none, got));
    EXPECT_TRUE(got.empty());
}

TEST(SingleInstance, TheFirstClaimHoldsTheMutexAndALaterOneFindsTheMarkedWindow) {
    const InstanceClaim first = ClaimInstance(std::chrono::milliseconds(0));
    ASSERT_TRUE(first.first);
    ASSERT_NE(first.mutex, nullptr);
    // Without a marked window a later claim gives up at its bound.
    const auto start = std::chrono::steady_clock::now();
    InstanceClaim later = ClaimInstance(std::chrono::milliseconds(200));
    EXPECT_FALSE(later.first);
    EXPECT_EQ(later.running, nullptr);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(200));

    CWnd frame;
    ASSERT_TRUE(frame.CreateEx(0, "STATIC", "main", WS_OVERLAPPEDWINDOW, CRect(0, 0, 50, 50), nullptr, 0));
    CWnd unmarked;
    ASSERT_TRUE(
        unmarked.CreateEx(0, "STATIC", "other", WS_OVERLAPPEDWINDOW, CRect(0, 0, 50, 50), nullptr, 0));
    frame.SetProp(kInstanceName, reinterpret_cast<HANDLE>(1));
    later = ClaimInstance(std::chrono::seconds(5));
    EXPECT_FALSE(later.first);
    EXPECT_EQ(later.running, frame.m_hWnd);

    // Once the holder lets go, the next start is the first again.
    platform::ui::CloseMutex(first.mutex);
    const InstanceClaim next = ClaimInstance(std::chrono::milliseconds(0));
    EXPECT_TRUE(next.first);
    platform::ui::CloseMutex(next.mutex);
    frame.DestroyWindow();
    unmarked.DestroyWindow();
}

} // namespace
