// The application object: the message loop with idle counts, the command line, the main
// window and the profile.
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/ui/tests/testwnd.h"
#include "platform/ui/winapp.h"

namespace {

// Runs the application object for real: one test drives the message loop with a subclass that
// counts idle calls, the others call the command line, main window and profile methods directly.
// In the loop test an idle period ends by posting a thread message, the loop delivers it to OnWork
// and begins the next period, and the third period ends the loop. The profile test points
// XDG_CONFIG_HOME at a temporary folder, so the user's own settings stay untouched.
constexpr UINT kWork = WM_USER + 3;

// Counts idle calls; after the second idle period it posts one message, after the third it quits.
class CIdleApp : public CWinApp {
public:
    // Starts with one empty period, so back() is valid in the first OnIdle call.
    std::vector<std::vector<LONG>> periods{{}};
    std::vector<UINT> dispatched;
    int period = 0;

    BOOL OnIdle(LONG lCount) override {
        // A count of 0 opens a new period, except the first time, when the empty one is still
        // there to be filled.
        if (lCount == 0 && !periods.back().empty()) periods.emplace_back();
        periods.back().push_back(lCount);
        CWinApp::OnIdle(lCount);
        if (lCount < 2) return TRUE; // three calls per idle period: 0, 1, 2
        ++period;
        if (period == 1) PostThreadMessage(GetCurrentThreadId(), kWork, 1, 0);
        if (period == 2) PostThreadMessage(GetCurrentThreadId(), kWork, 2, 0);
        if (period == 3) PostQuitMessage(7);
        // FALSE lets the loop wait for a message, so the posts above must come first or Run would
        // never wake up.
        return FALSE;
    }

protected:
    void OnWork(WPARAM wParam, LPARAM) { dispatched.push_back(static_cast<UINT>(wParam)); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CIdleApp, CWinApp)
ON_THREAD_MESSAGE(kWork, &CIdleApp::OnWork)
END_MESSAGE_MAP()

} // namespace

TEST(WinApp, RunCallsOnIdleWhileTheQueueIsEmptyAndRestartsTheCountAfterAMessage) {
    // Messages left by earlier tests would interrupt the idle periods and change their number.
    uitest::DrainQueue();
    CIdleApp app;
    EXPECT_EQ(AfxGetApp(), &app);
    EXPECT_EQ(app.Run(), 7); // the WM_QUIT code
    ASSERT_EQ(app.periods.size(), 3u);
    for (const auto& p : app.periods)
        EXPECT_EQ(p, (std::vector<LONG>{0, 1, 2}));
    EXPECT_EQ(app.dispatched, (std::vector<UINT>{1, 2})); // thread messages reached the map
}

TEST(WinApp, KeepsTheCommandLineVerbatimAndKnowsTheMainWindow) {
    CWinApp app("Test App");
    char prog[] = "plotsend";
    char arg[] = "  3 a.tmp  b.tmp ";
    char* argv1[] = {prog, arg, nullptr};
    app.SetCommandLine(2, argv1);
    EXPECT_STREQ(app.m_lpCmdLine, "  3 a.tmp  b.tmp ");
    char a1[] = "1";
    char a2[] = "with blank";
    char* argv2[] = {prog, a1, a2, nullptr};
    // With several arguments the line is rebuilt: they are joined by a blank, and one that
    // contains a blank is put in quotes. A single argument is kept as it is.
    app.SetCommandLine(3, argv2);
    EXPECT_STREQ(app.m_lpCmdLine, "1 \"with blank\"");
    char* argv0[] = {prog, nullptr};
    app.SetCommandLine(1, argv0);
    EXPECT_STREQ(app.m_lpCmdLine, "");

    EXPECT_STREQ(AfxGetAppName(), "Test App");
    EXPECT_EQ(AfxGetMainWnd(), nullptr);
    uitest::FnWnd main;
    ASSERT_TRUE(main.CreateTop("main"));
    app.m_pMainWnd = &main;
    EXPECT_EQ(AfxGetMainWnd(), &main);
    // Another thread without a thread object has no main window.
    CWnd* other = &main;
    // `other` starts out non-null, so a null afterwards must come from the call.
    std::thread([&] { other = AfxGetMainWnd(); }).join();
    EXPECT_EQ(other, nullptr);
    EXPECT_TRUE(app.Enable3dControls());
    AfxEnableControlContainer();
}

TEST(WinApp, ProfileCallsGoToTheProfileStore) {
    char dir[] = "/tmp/uiprofXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const char* old = std::getenv("XDG_CONFIG_HOME");
    // Copied because setenv may invalidate the pointer that getenv returned.
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", dir, 1);
    {
        CWinApp app("Quorel6");
        app.SetRegistryKey("HALVEX SOFTWARE");
        EXPECT_STREQ(app.m_pszRegistryKey, "HALVEX SOFTWARE");
        EXPECT_STREQ(app.m_pszProfileName, "Quorel6");
        EXPECT_EQ(app.GetProfileInt("Print Setup", "RATIO STATUS", 5), 5u);
        EXPECT_TRUE(app.WriteProfileInt("Print Setup", "RATIO STATUS", 2));
        EXPECT_TRUE(app.WriteProfileString("Print Setup", "SEP COLOR", "yes"));
        // A second object reads the values back while the first still exists, so they are in the
        // store before the writer is destroyed.
        CWinApp again("Quorel6");
        again.SetRegistryKey("HALVEX SOFTWARE");
        EXPECT_EQ(again.GetProfileInt("Print Setup", "RATIO STATUS", 5), 2u);
        EXPECT_EQ(again.GetProfileString("Print Setup", "SEP COLOR"), "yes");
        EXPECT_EQ(again.GetProfileString("Print Setup", "MISSING", "dflt"), "dflt");
    }
    // A variable that was not set before is removed, not left behind as an empty one.
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    std::system((std::string("rm -rf '") + dir + "'").c_str());
}
