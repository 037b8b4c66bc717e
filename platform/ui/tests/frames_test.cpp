// MDI frames, their menus, accelerators and bars, document templates and the recent-file list,
// driven headless through the resources of tests/data/English/framesrc.rcs.
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <csignal>
#include <filesystem>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <QImage>

#include "platform/base/archive.h"
#include "platform/base/paths.h"
#include "platform/ui/afxwin.h"
#include "platform/ui/caption.h"
#include "platform/ui/tests/testwnd.h"
#include "platform/ui/tests/uitestbundle.h"

namespace {

// What handled each command, in order.
std::vector<std::string>& Log() {
    // Built on first use and kept for the whole run, so entries last from one test to the next
    // unless cleared; SetUp clears it, and so do tests between steps.
    static std::vector<std::string> log;
    return log;
}

// Commands handled by several levels of the route; each level logs its name.
constexpr UINT kAtView = 41001, kAtDoc = 41002, kAtChild = 41003, kAtMain = 41004, kAtApp = 41005;
// The main frame disables this one while `g_frameCommandOff` holds.
constexpr UINT kFrameCommand = 40002;
// Read by the main frame's update handler each time it runs, so a change shows only after the next
// menu opening, idle pass or key that asks for the state.
bool g_frameCommandOff = false;
// Counts the update handler's runs over all RouteView objects together; SetUp sets it back to 0.
int g_viewUpdates = 0;

// The text is all the document stores, so a saved file depends on this one string alone.
class RouteDoc : public CDocument {
    // Lets the document template create the class from its RUNTIME_CLASS; the view and the child
    // frame need the same, and each must have a default constructor.
    DECLARE_DYNCREATE(RouteDoc)
public:
    CString text = "hello";
    // One function serves both directions, so a member added here must be written and read at the
    // same place in the order.
    void Serialize(CArchive& ar) override {
        if (ar.IsStoring())
            ar << text;
        else
            ar >> text;
    }
    void DeleteContents() override { text.Empty(); }

protected:
    // Each level handles its own id and those of the levels before it. kAtView, for example, has a
    // handler in all five classes, so a single log entry shows which level was asked first.
    void OnDocLevel() { Log().push_back("doc"); }
    void OnDocCommand() { Log().push_back("doc 40003"); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RouteDoc, CDocument)
BEGIN_MESSAGE_MAP(RouteDoc, CDocument)
ON_COMMAND(kAtView, &RouteDoc::OnDocLevel)
ON_COMMAND(kAtDoc, &RouteDoc::OnDocLevel)
ON_COMMAND(40003, &RouteDoc::OnDocCommand)
END_MESSAGE_MAP()

class RouteView : public CView {
    DECLARE_DYNCREATE(RouteView)
public:
    void OnDraw(CDC*) override {}
    // Key-downs that no accelerator took, in order of arrival.
    std::vector<UINT> keys;

protected:
    void OnViewLevel() { Log().push_back("view"); }
    void OnLine() { Log().push_back("view 40001"); }
    // Sets only the check mark and counts its run; whether the item is enabled is not decided
    // here.
    void OnUpdateChecked(CCmdUI* pCmdUI) {
        ++g_viewUpdates;
        pCmdUI->SetCheck(1);
    }
    // Empty, but it gives 40006 a command handler; an id that nobody handles is greyed when the
    // menu opens.
    void OnChecked() {}
    void OnKeyDown(UINT nChar, UINT, UINT) { keys.push_back(nChar); }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RouteView, CView)
BEGIN_MESSAGE_MAP(RouteView, CView)
ON_COMMAND(kAtView, &RouteView::OnViewLevel)
ON_COMMAND(40001, &RouteView::OnLine)
ON_COMMAND(40006, &RouteView::OnChecked)
ON_UPDATE_COMMAND_UI(40006, &RouteView::OnUpdateChecked)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

class RouteChild : public CMDIChildWnd {
    DECLARE_DYNCREATE(RouteChild)
public:
    std::vector<std::pair<HWND, HWND>> activations; // (left, gained) as this child heard them

protected:
    void OnChildLevel() { Log().push_back("child"); }
    // Keeps window handles, which can still be compared after a frame has gone. Either pointer may
    // be null, as when there is no other child to leave. The base is called afterwards to do the
    // real work.
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd) {
        activations.emplace_back(pDeactivateWnd ? pDeactivateWnd->m_hWnd : nullptr,
                                 pActivateWnd ? pActivateWnd->m_hWnd : nullptr);
        CMDIChildWnd::OnMDIActivate(bActivate, pActivateWnd, pDeactivateWnd);
    }
    // WM_MDIACTIVATE carries the window being left in wParam and the one gaining in lParam, and
    // both windows get the same pair. Going from c to a, c finds its own handle is not in lParam
    // and passes FALSE, while a passes TRUE.
    LRESULT OnActivateMsg(WPARAM w, LPARAM l) {
        OnMDIActivate(reinterpret_cast<HWND>(l) == m_hWnd, CWnd::FromHandle(reinterpret_cast<HWND>(l)),
                      CWnd::FromHandle(reinterpret_cast<HWND>(w)));
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};
IMPLEMENT_DYNCREATE(RouteChild, CMDIChildWnd)
BEGIN_MESSAGE_MAP(RouteChild, CMDIChildWnd)
ON_COMMAND(kAtView, &RouteChild::OnChildLevel)
ON_COMMAND(kAtDoc, &RouteChild::OnChildLevel)
ON_COMMAND(kAtChild, &RouteChild::OnChildLevel)
ON_MESSAGE(WM_MDIACTIVATE, &RouteChild::OnActivateMsg)
END_MESSAGE_MAP()

class MainFrame : public CMDIFrameWnd {
public:
    CToolBar toolBar;
    CStatusBar statusBar;
    int frameUpdates = 0;

protected:
    // The base goes first because the bars are created as children of this frame. A result of -1
    // makes window creation fail, so a missing toolbar or status bar shows up as a failed
    // LoadFrame in StartApp.
    int OnCreate(LPCREATESTRUCT lpcs) {
        if (CMDIFrameWnd::OnCreate(lpcs) == -1) return -1;
        if (!toolBar.CreateEx(this) || !toolBar.LoadToolBar(128)) return -1;
        // The separator makes the first pane, the one that shows prompts; the other three are the
        // key indicators. Their order fixes the pane indexes 0 to 3 used by the tests.
        static const UINT indicators[] = {ID_SEPARATOR, ID_INDICATOR_CAPS, ID_INDICATOR_NUM,
                                          ID_INDICATOR_SCRL};
        // The count must match the array above.
        if (!statusBar.Create(this) || !statusBar.SetIndicators(indicators, 4)) return -1;
        return 0;
    }
    void OnMainLevel() { Log().push_back("main"); }
    void OnFrameCommand() { Log().push_back("main 40002"); }
    // Sets the state both ways on every run, so a button or item disabled earlier is enabled again
    // once the flag is cleared.
    void OnUpdateFrameCommand(CCmdUI* pCmdUI) {
        ++frameUpdates;
        pCmdUI->Enable(!g_frameCommandOff);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(MainFrame, CMDIFrameWnd)
ON_WM_CREATE()
ON_COMMAND(kAtView, &MainFrame::OnMainLevel)
ON_COMMAND(kAtDoc, &MainFrame::OnMainLevel)
ON_COMMAND(kAtChild, &MainFrame::OnMainLevel)
ON_COMMAND(kAtMain, &MainFrame::OnMainLevel)
ON_COMMAND(kFrameCommand, &MainFrame::OnFrameCommand)
ON_UPDATE_COMMAND_UI(kFrameCommand, &MainFrame::OnUpdateFrameCommand)
END_MESSAGE_MAP()

class RouteApp : public CWinApp {
public:
    RouteApp() : CWinApp("Frames") {}

protected:
    // The application is the last on the route, so this runs for an id only when no level before
    // it has a handler.
    void OnAppLevel() { Log().push_back("app"); }
    void OnAppCommand() { Log().push_back("app 40004"); }
    void OnDiagonal() { Log().push_back("app 41006"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(RouteApp, CWinApp)
ON_COMMAND(kAtView, &RouteApp::OnAppLevel)
ON_COMMAND(kAtDoc, &RouteApp::OnAppLevel)
ON_COMMAND(kAtChild, &RouteApp::OnAppLevel)
ON_COMMAND(kAtMain, &RouteApp::OnAppLevel)
ON_COMMAND(kAtApp, &RouteApp::OnAppLevel)
ON_COMMAND(40004, &RouteApp::OnAppCommand)
ON_COMMAND(41006, &RouteApp::OnDiagonal)
ON_COMMAND(ID_FILE_NEW, &CWinApp::OnFileNew)
END_MESSAGE_MAP()

// The application with its profile in a folder of its own, the frames' resources, the template
// and the main frame.
struct Frames : ::testing::Test {
    // Serves as XDG_CONFIG_HOME and also holds the documents that a test saves; TearDown deletes
    // all of it.
    std::string configDir;
    std::string oldConfig;
    // Tells a variable that was not set from one set to an empty text, so TearDown can put back
    // either.
    bool hadConfig = false;
    HINSTANCE bundle = nullptr;
    std::unique_ptr<platform::ui::ModalTestHook> hook;
    std::unique_ptr<RouteApp> app;
    // Not owned: the frame deletes itself with its window, so the pointer is good only while that
    // window exists.
    MainFrame* main = nullptr;

    // The order matters: the profile folder and the resources must be in place before StartApp,
    // which reads the recent files and loads the frame with its menu and bars.
    void SetUp() override {
        // A writable array, because mkdtemp puts the chosen name in place of the X's.
        char dir[] = "/tmp/uiframesXXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        configDir = dir;
        if (const char* old = std::getenv("XDG_CONFIG_HOME")) {
            hadConfig = true;
            oldConfig = old;
        }
        // Set before the application starts, so the recent files are read from and written to this
        // folder and not the user's own.
        setenv("XDG_CONFIG_HOME", dir, 1);
        bundle = AfxLoadResourceBundle(
            (platform::ToSuitePath(SUITE_TEST_DATA) + "\\English\\framesrc.dll").c_str());
        ASSERT_NE(bundle, nullptr);
        hook = std::make_unique<platform::ui::ModalTestHook>();
        // Whatever the hook reports as a failure becomes a failure of the running test.
        hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
        Log().clear();
        g_frameCommandOff = false;
        g_viewUpdates = 0;
        StartApp();
    }
    // Also called by itself after StopApp to play a second start of the program with the same
    // profile folder, so it must not depend on anything left from the first run.
    void StartApp() {
        app = std::make_unique<RouteApp>();
        // Comes before the profile settings are loaded, because the key decides where they are
        // kept.
        app->SetRegistryKey("HALVEX SOFTWARE");
        // Four is the number of recent files kept, which the recent-file test counts on.
        app->LoadStdProfileSettings(4);
        // The application takes over the template and deletes it. One template ties the document,
        // child frame and view classes to resource 129, and opening a document creates one of
        // each.
        app->AddDocTemplate(new CMultiDocTemplate(129, RUNTIME_CLASS(RouteDoc), RUNTIME_CLASS(RouteChild),
                                                  RUNTIME_CLASS(RouteView)));
        main = new MainFrame;
        // The frame is made with new and the fixture never deletes it; this flag leaves that to
        // the frame itself when its window is destroyed.
        main->m_bAutoDelete = TRUE;
        // FWS_ADDTOTITLE makes the frame add the active document's title to its own, as in "Frames
        // - " followed by the title.
        ASSERT_TRUE(main->LoadFrame(128, WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE));
        app->m_pMainWnd = main;
        main->ShowWindow(SW_SHOW);
    }
    // The window goes while the application still exists, since its documents and command route
    // use it; ExitInstance then gets its turn before the object is deleted. It can be called when
    // the window or the application has already gone, as after an exit command, and then skips
    // those steps.
    void StopApp() {
        if (app && app->m_pMainWnd) app->m_pMainWnd->DestroyWindow();
        if (app) app->ExitInstance();
        app.reset();
        // Takes out what the shutdown left in the queue, WM_QUIT included, so that the next start
        // or test does not find it. With no application left, messages go straight to dispatch.
        Pump();
        main = nullptr;
    }
    // The reverse of SetUp: the application stops while the hook, the resources and the private
    // profile folder are still there, and only then is each of them taken away.
    void TearDown() override {
        StopApp();
        hook.reset();
        AfxFreeResourceBundle(bundle);
        if (hadConfig)
            setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
        // Last, because stopping the application may still write its profile into this folder.
        std::system(("rm -rf '" + configDir + "'").c_str());
    }
    // Takes the queued messages as the application's loop does (accelerators first).
    void Pump() {
        MSG m;
        // The limit of 1000 messages keeps a test from hanging when handling one message keeps
        // posting another.
        for (int i = 0; i < 1000 && ::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE); ++i) {
            // PeekMessage hands out WM_QUIT like any other message; it is dropped here and the
            // pump goes on with the rest.
            if (m.message == WM_QUIT) continue;
            // TRUE means the message has been used up, for example as an accelerator, so it must
            // not be dispatched as well.
            if (app && app->PreTranslateMessage(&m)) continue;
            ::TranslateMessage(&m);
            ::DispatchMessage(&m);
        }
    }
    // A null name asks the template for a new, empty document. Its frame becomes the active one,
    // so the active child is the frame just made.
    RouteChild* NewChild() {
        CDocument* doc = app->GetDocTemplate(0)->OpenDocumentFile(nullptr);
        EXPECT_NE(doc, nullptr);
        return dynamic_cast<RouteChild*>(main->MDIGetActive());
    }
    // Null when no document is open or the active view is of another class.
    RouteView* ActiveView() {
        CMDIChildWnd* child = main->MDIGetActive();
        return child ? dynamic_cast<RouteView*>(child->GetActiveView()) : nullptr;
    }
    // The state of the item with that command in the main frame's menu.
    UINT State(UINT id) const { return ::GetMenuState(::GetMenu(main->m_hWnd), id, MF_BYCOMMAND); }
    // Lists a popup in order with "-" for a separator; the texts keep their "&" and the tab before
    // the key name.
    std::vector<std::string> Texts(HMENU popup) const {
        std::vector<std::string> out;
        for (const platform::ui::MenuItemView& i : platform::ui::MenuItems(popup))
            out.push_back(i.flags & MF_SEPARATOR ? "-" : i.text);
        return out;
    }
};

TEST_F(Frames, ACommandGoesToTheFirstOfViewDocumentChildFrameMainFrameAndApplication) {
    NewChild();
    struct Case {
        UINT id;
        const char* handler;
    };
    // The comparison is with a one-entry list, so it fails as well if the command goes on to a
    // second level after the first has handled it.
    const Case cases[] = {
        {kAtView, "view"}, {kAtDoc, "doc"}, {kAtChild, "child"}, {kAtMain, "main"}, {kAtApp, "app"},
    };
    for (const Case& c : cases) {
        Log().clear();
        main->SendMessage(WM_COMMAND, c.id, 0);
        EXPECT_EQ(Log(), std::vector<std::string>{c.handler}) << c.id;
    }
    // Without a document window the route starts at the main frame.
    main->MDIGetActive()->SendMessage(WM_CLOSE);
    // The document is unmodified, so the frame closes without a question.
    ASSERT_EQ(main->MDIGetActive(), nullptr);
    // The main frame handles all three ids as well, so the command is not lost when the view,
    // document and child are gone.
    for (UINT id : {kAtView, kAtDoc, kAtChild}) {
        Log().clear();
        main->SendMessage(WM_COMMAND, id, 0);
        EXPECT_EQ(Log(), std::vector<std::string>{"main"}) << id;
    }
}

TEST_F(Frames, OpeningAMenuRunsItsUpdateHandlersAndGreysCommandsNobodyHandles) {
    NewChild();
    // Popups are counted from 0, so 1 is the second one, which holds the 4000x commands.
    const HMENU edit = platform::ui::OpenMenuPopup(main->m_hWnd, 1);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(Texts(edit)[0], "&Line\tCtrl+L");
    EXPECT_EQ(State(40001) & MF_GRAYED, 0u);  // the view's
    EXPECT_EQ(State(40003) & MF_GRAYED, 0u);  // the document's
    EXPECT_EQ(State(40004) & MF_GRAYED, 0u);  // the application's
    EXPECT_NE(State(40005) & MF_GRAYED, 0u);  // nobody's
    EXPECT_NE(State(40006) & MF_CHECKED, 0u); // checked by the view's update handler
    // One opening asks the handler exactly once.
    EXPECT_EQ(g_viewUpdates, 1);
    // A greyed item is not chosen; an enabled one posts its command.
    EXPECT_FALSE(platform::ui::ChooseMenuCommand(main->m_hWnd, 40005));
    g_frameCommandOff = true;
    // An item's state is the one set at the last opening, so the popup is opened again after each
    // change of the flag.
    platform::ui::OpenMenuPopup(main->m_hWnd, 1);
    EXPECT_NE(State(kFrameCommand) & MF_GRAYED, 0u);
    EXPECT_FALSE(platform::ui::ChooseMenuCommand(main->m_hWnd, kFrameCommand));
    g_frameCommandOff = false;
    platform::ui::OpenMenuPopup(main->m_hWnd, 1);
    EXPECT_TRUE(platform::ui::ChooseMenuCommand(main->m_hWnd, kFrameCommand));
    // Choosing only posts the command. Both wait in the queue until the pump runs and are then
    // handled in the order they were chosen.
    EXPECT_TRUE(platform::ui::ChooseMenuCommand(main->m_hWnd, 40003));
    Pump();
    EXPECT_EQ(Log(), (std::vector<std::string>{"main 40002", "doc 40003"}));
    // Idle time updates bars, not menus.
    const int viewUpdates = g_viewUpdates;
    app->OnIdle(0);
    EXPECT_EQ(g_viewUpdates, viewUpdates);
}

TEST_F(Frames, IdleTimeEnablesAndDisablesToolbarButtonsThroughTheRoute) {
    NewChild();
    CToolBar& bar = main->toolBar;
    const int frameButton = bar.CommandToIndex(kFrameCommand);
    // The separator counts as a button: 0 is 40001, 1 the separator and 2 this one.
    ASSERT_EQ(frameButton, 2);
    g_frameCommandOff = true;
    app->OnIdle(0);
    EXPECT_NE(bar.GetButtonStyle(frameButton) & TBBS_DISABLED, 0u);
    EXPECT_EQ(bar.GetButtonStyle(0) & TBBS_DISABLED, 0u); // the view's 40001
    g_frameCommandOff = false;
    app->OnIdle(0);
    EXPECT_EQ(bar.GetButtonStyle(frameButton) & TBBS_DISABLED, 0u);
    // Counts above 0 do no updates.
    const int updates = main->frameUpdates;
    app->OnIdle(1);
    EXPECT_EQ(main->frameUpdates, updates);
    // Without a document the view's command has no handler any more.
    main->MDIGetActive()->SendMessage(WM_CLOSE);
    // Closing the frame does not touch the buttons by itself; the idle pass finds that 40001 has
    // lost its only handler and disables its button.
    app->OnIdle(0);
    EXPECT_NE(bar.GetButtonStyle(0) & TBBS_DISABLED, 0u);
    // A click on an enabled button sends its command to the frame; a disabled one sends nothing.
    CRect r;
    bar.GetItemRect(frameButton, &r);
    // The press and the release both fall in the middle of the button, which makes a full click.
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
    bar.GetItemRect(0, &r);
    bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
    bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(r.CenterPoint().x, r.CenterPoint().y));
    Pump();
    EXPECT_EQ(Log(), std::vector<std::string>{"main 40002"});
}

TEST_F(Frames, AcceleratorsOfTheActiveDocumentComeFirstAndTheFirstEntryWins) {
    RouteView* view = nullptr;
    NewChild();
    view = ActiveView();
    ASSERT_NE(view, nullptr);
    // Presses the modifiers in order, then the key, and lets the modifiers go in reverse, as a
    // hand would. The messages are only posted; the pump at the end passes them to the
    // accelerators and then to the view.
    auto keys = [&](std::vector<UINT> down, UINT key) {
        for (UINT k : down)
            platform::ui::PostInputMessage(view->m_hWnd, WM_KEYDOWN, k, 1);
        // In the last argument 1 is a repeat count of one. The key-ups also set the two top bits,
        // which say that the key was down and is now released.
        platform::ui::PostInputMessage(view->m_hWnd, WM_KEYDOWN, key, 1);
        for (auto it = down.rbegin(); it != down.rend(); ++it)
            platform::ui::PostInputMessage(view->m_hWnd, WM_KEYUP, *it, 0xC0000001);
        Pump();
    };
    struct Case {
        std::vector<UINT> modifiers;
        UINT key;
        std::vector<std::string> log;
    };
    // Ctrl+L and Ctrl+Shift+L share a key but give different commands. Ctrl+K has an entry in both
    // tables: 41002 in the document's, logged as "doc", and 41004 in the frame's, used once the
    // document is closed.
    const Case cases[] = {
        {{VK_CONTROL}, 'L', {"view 40001"}},
        {{VK_CONTROL, VK_SHIFT}, 'L', {"main 40002"}}, // modifiers must match exactly
        {{}, VK_DELETE, {"doc 40003"}},
        {{VK_CONTROL}, 'K', {"doc"}}, // the document's table: its first "K", 41002
        {{VK_CONTROL}, 'D', {"app 41006"}},
    };
    for (const Case& c : cases) {
        Log().clear();
        keys(c.modifiers, c.key);
        EXPECT_EQ(Log(), c.log) << c.key;
    }
    // A character entry: 'a' typed.
    Log().clear();
    // The modifiers pressed in the cases above have no entry of their own and go to the view as
    // plain key-downs, so its list must be emptied before the check on 'L'.
    view->keys.clear();
    platform::ui::PostInputMessage(view->m_hWnd, WM_CHAR, 'a', 1);
    Pump();
    EXPECT_EQ(Log(), std::vector<std::string>{"app 40004"});
    // A key without an entry reaches the view.
    keys({}, 'L');
    // Without Ctrl the entry for Ctrl+L does not match, so the key-down is dispatched to the view.
    EXPECT_EQ(view->keys, std::vector<UINT>{'L'});
    // A disabled command's key does nothing.
    Log().clear();
    // Ctrl+Shift+L still matches its entry, but the update handler now reports the command as
    // disabled, so it is not run.
    g_frameCommandOff = true;
    keys({VK_CONTROL, VK_SHIFT}, 'L');
    EXPECT_TRUE(Log().empty());
    // Without a document the frame's own table: its "K" is 41004.
    main->MDIGetActive()->SendMessage(WM_CLOSE);
    Log().clear();
    // Posted to the main frame this time, because the view's window went with its document.
    platform::ui::PostInputMessage(main->m_hWnd, WM_KEYDOWN, VK_CONTROL, 1);
    platform::ui::PostInputMessage(main->m_hWnd, WM_KEYDOWN, 'K', 1);
    platform::ui::PostInputMessage(main->m_hWnd, WM_KEYUP, VK_CONTROL, 0xC0000001);
    Pump();
    EXPECT_EQ(Log(), std::vector<std::string>{"main"});
}

TEST_F(Frames, TheLastActiveChildComesBackWhenTheActiveOneCloses) {
    RouteChild* a = NewChild();
    RouteChild* b = NewChild();
    RouteChild* c = NewChild();
    ASSERT_TRUE(a && b && c);
    // Copies the children, active one first, into a list of plain CWnd pointers that can be
    // compared in one step.
    auto order = [&] {
        std::vector<CMDIChildWnd*> v = main->MDIGetChildren();
        return std::vector<CWnd*>(v.begin(), v.end());
    };
    // Each new frame goes to the front, so the order is the reverse of creation.
    EXPECT_EQ(order(), (std::vector<CWnd*>{c, b, a}));
    EXPECT_EQ(main->MDIGetActive(), c);
    // Creating the three frames has already activated them in turn, so both lists are emptied to
    // leave only the change under test.
    c->activations.clear();
    a->activations.clear();
    main->MDIActivate(a);
    // The chosen frame moves to the front and the others keep their order: c, b, a becomes a, c,
    // b.
    EXPECT_EQ(order(), (std::vector<CWnd*>{a, c, b}));
    // The one leaving hears it first, then the one coming; both learn both.
    EXPECT_EQ(c->activations, (std::vector<std::pair<HWND, HWND>>{{c->m_hWnd, a->m_hWnd}}));
    // The same pair as c heard: the frame left comes first and the one gained second, whoever is
    // listening.
    EXPECT_EQ(a->activations, (std::vector<std::pair<HWND, HWND>>{{c->m_hWnd, a->m_hWnd}}));
    // Activating the active one changes nothing.
    main->MDIActivate(a);
    EXPECT_EQ(a->activations.size(), 1u);
    // The main frame shows the active document's title and its template's menu.
    CString title;
    main->GetWindowText(title);
    EXPECT_EQ(title, "Frames - " + a->GetActiveDocument()->GetTitle());
    EXPECT_EQ(::GetMenu(main->m_hWnd), a->m_hMenuShared);
    // Three popups while a document is open, against two in the frame's own menu below.
    EXPECT_EQ(::GetMenuItemCount(::GetMenu(main->m_hWnd)), 3);
    // Closing the active one brings back the one active before it.
    a->SendMessage(WM_CLOSE);
    EXPECT_EQ(order(), (std::vector<CWnd*>{c, b}));
    EXPECT_EQ(main->MDIGetActive(), c);
    // Sends the active frame to the back and activates the one behind it, so c, b becomes b, c.
    main->MDINext();
    EXPECT_EQ(order(), (std::vector<CWnd*>{b, c}));
    // A click in the inactive one's view activates it.
    platform::ui::PostInputMessage(c->GetActiveView()->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    platform::ui::PostInputMessage(c->GetActiveView()->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    // The click reaches the view of c, not its frame, and must still bring that frame to the
    // front.
    Pump();
    EXPECT_EQ(order(), (std::vector<CWnd*>{c, b}));
    main->MDIActivate(b);
    b->SendMessage(WM_CLOSE);
    c->SendMessage(WM_CLOSE);
    EXPECT_EQ(main->MDIGetActive(), nullptr);
    // With none left: the frame's own menu and title.
    EXPECT_EQ(::GetMenu(main->m_hWnd), main->m_hMenuDefault);
    EXPECT_EQ(::GetMenuItemCount(::GetMenu(main->m_hWnd)), 2);
    main->GetWindowText(title);
    EXPECT_EQ(title, "Frames");
    // A document goes with its last frame, so closing every frame leaves the template with none.
    EXPECT_EQ(app->GetDocTemplate(0)->GetDocumentCount(), 0);
}

TEST_F(Frames, AModifiedDocumentAsksBeforeItsFrameCloses) {
    RouteChild* child = NewChild();
    CDocument* doc = child->GetActiveDocument();
    doc->SetModifiedFlag();
    // Kept because the child object goes with its window; after the close only the handle can
    // still be asked about.
    const HWND h = child->m_hWnd;
    platform::ui::MessageBoxRecorder boxes;
    // Answers are queued before the message that needs them, since the box is answered from the
    // queue without anyone present.
    boxes.QueueAnswer(IDCANCEL);
    child->SendMessage(WM_CLOSE);
    ASSERT_TRUE(::IsWindow(h));
    ASSERT_EQ(boxes.Records().size(), 1u);
    EXPECT_EQ(boxes.Records()[0].text, "Save changes to " + doc->GetTitle() + "?");
    // The low four bits of the type hold the set of buttons; the icon and other flags lie above
    // them.
    EXPECT_EQ(boxes.Records()[0].type & 0xF, UINT(MB_YESNOCANCEL));
    // No drops the changes and lets the close go on, so nothing is written.
    boxes.QueueAnswer(IDNO);
    child->SendMessage(WM_CLOSE);
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(app->GetDocTemplate(0)->GetDocumentCount(), 0);
    // File Close through the menu's route closes the active document and its frame.
    NewChild();
    NewChild();
    // Sent to the main frame but handled for the active document only: of the two just opened, one
    // is left and becomes active.
    main->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    EXPECT_EQ(main->MDIGetChildren().size(), 1u);
    EXPECT_EQ(app->GetDocTemplate(0)->GetDocumentCount(), 1);
    EXPECT_NE(main->MDIGetActive(), nullptr);
}

TEST_F(Frames, BarsStackAlongTheEdgesAndTheClientTakesTheRest) {
    RouteChild* child = NewChild();
    child->MDIMaximize();
    // Gives a window's outer rectangle in the main frame's client coordinates, so bars and MDI
    // client can be compared with each other.
    auto rectOf = [&](HWND h) {
        CRect r;
        ::GetWindowRect(h, &r);
        main->ScreenToClient(&r);
        return r;
    };
    CRect client;
    main->GetClientRect(&client);
    const CRect tool = rectOf(main->toolBar.m_hWnd), status = rectOf(main->statusBar.m_hWnd),
                mdi = rectOf(main->m_hWndMDIClient);
    // The height is a 22-pixel button with 2 pixels above and 2 below, 26 in all.
    EXPECT_EQ(tool, CRect(0, 0, client.right, 22 + 4));
    EXPECT_EQ(status, CRect(0, client.bottom - 20, client.right, client.bottom));
    // Starts where the toolbar ends and stops where the status bar begins, with no gap or overlap.
    EXPECT_EQ(mdi, CRect(0, tool.bottom, client.right, status.top));
    // A maximised child's client fills the MDI client; its caption and borders lie outside.
    POINT childOrigin{0, 0}, mdiOrigin{0, 0};
    ::ClientToScreen(child->m_hWnd, &childOrigin);
    ::ClientToScreen(main->m_hWndMDIClient, &mdiOrigin);
    EXPECT_EQ(childOrigin.x, mdiOrigin.x);
    EXPECT_EQ(childOrigin.y, mdiOrigin.y);
    CRect childClient, mdiClient;
    child->GetClientRect(&childClient);
    ::GetClientRect(main->m_hWndMDIClient, &mdiClient);
    EXPECT_EQ(childClient, mdiClient);
    // The toolbar's toggle hides it, checks off its menu item, and the client moves up.
    main->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
    EXPECT_FALSE(main->toolBar.IsWindowVisible());
    // With the toolbar hidden nothing is kept free for it: the top goes from 26 to 0 and the
    // bottom stays.
    EXPECT_EQ(rectOf(main->m_hWndMDIClient), CRect(0, 0, client.right, status.top));
    // The check marks are set when the popup opens, so it must be opened before they are read.
    platform::ui::OpenMenuPopup(main->m_hWnd, 2);
    EXPECT_EQ(State(ID_VIEW_TOOLBAR) & MF_CHECKED, 0u);
    EXPECT_NE(State(ID_VIEW_STATUS_BAR) & MF_CHECKED, 0u);
    main->SendMessage(WM_COMMAND, ID_VIEW_TOOLBAR, 0);
    // Showing the bar again gives back exactly the first layout.
    EXPECT_EQ(rectOf(main->m_hWndMDIClient), mdi);
    // A new size lays the frame out again.
    main->MoveWindow(0, 0, 500, 400);
    main->GetClientRect(&client);
    EXPECT_EQ(rectOf(main->statusBar.m_hWnd).bottom, client.bottom);
    // Compared with each other and not with fixed numbers, since the client area left by a 500 by
    // 400 window depends on its borders, caption and menu.
    EXPECT_EQ(rectOf(main->m_hWndMDIClient).bottom, rectOf(main->statusBar.m_hWnd).top);
    child->GetClientRect(&childClient);
    ::GetClientRect(main->m_hWndMDIClient, &mdiClient);
    EXPECT_EQ(childClient, mdiClient);
}

TEST_F(Frames, ABarDockedOnASideStacksItsButtonsAndTakesThatSide) {
    CToolBar& bar = main->toolBar;
    main->DockControlBar(&bar, AFX_IDW_DOCKBAR_RIGHT);
    // Buttons one below the other, a separator an 8-pixel gap; the edges as in a row.
    const CRect expected[] = {CRect(2, 2, 25, 24), CRect(2, 24, 25, 32), CRect(2, 32, 25, 54),
                              CRect(2, 54, 25, 76)};
    // The heights add up from 2: a button of 22 ends at 24, the separator at 32, and two more
    // buttons at 54 and 76.
    for (int k = 0; k < 4; ++k) {
        CRect r;
        bar.GetItemRect(k, &r);
        EXPECT_EQ(r, expected[k]) << k;
    }
    EXPECT_EQ(bar.HitTest(CPoint(10, 60)), 3);
    // 28 lies in the separator, between 24 and 32, and a separator is never hit.
    EXPECT_EQ(bar.HitTest(CPoint(10, 28)), -1);
    CRect client, r;
    main->GetClientRect(&client);
    ::GetWindowRect(bar.m_hWnd, &r);
    main->ScreenToClient(&r);
    EXPECT_EQ(r.right, client.right);
    // The width of one button plus 2 pixels on each side, 27 in all.
    EXPECT_EQ(r.Width(), 23 + 4);
    // Only a lower bound: the last button ends at 76 and needs 2 pixels below it, while the bar
    // may run further along the edge.
    EXPECT_GE(r.Height(), 76 + 2);
    // Back on the top edge, a row again.
    main->DockControlBar(&bar, AFX_IDW_DOCKBAR_TOP);
    bar.GetItemRect(3, &r);
    // Counted from the left again: 2, a button of 23, a separator of 8 and another button of 23
    // give 56.
    EXPECT_EQ(r, CRect(56, 2, 79, 24));
}

TEST_F(Frames, ToolbarButtonsSitInARowAndShowTheirImagesFromTheStrip) {
    CToolBar& bar = main->toolBar;
    ASSERT_EQ(bar.GetCount(), 4);
    // The 16 by 15 image with 7 more pixels each way.
    EXPECT_EQ(bar.GetButtonSize(), CSize(23, 22));
    EXPECT_EQ(bar.GetImageSize(), CSize(16, 15));
    struct Case {
        int index;
        CRect rect;
    };
    // The last two rows ask for an index past the end and a negative one; both must give an empty
    // rectangle and not leave the old one.
    const Case cases[] = {
        {0, CRect(2, 2, 25, 24)},  {1, CRect(25, 2, 33, 24)}, {2, CRect(33, 2, 56, 24)},
        {3, CRect(56, 2, 79, 24)}, {4, CRect(0, 0, 0, 0)},    {-1, CRect(0, 0, 0, 0)},
    };
    for (const Case& c : cases) {
        // Starts with values that no row expects, so a call that writes nothing is noticed.
        CRect r(9, 9, 9, 9);
        bar.GetItemRect(c.index, &r);
        EXPECT_EQ(r, c.rect) << c.index;
    }
    // The edges of a button belong to it: the left one hits, the right one is the next's.
    EXPECT_EQ(bar.HitTest(CPoint(2, 10)), 0);
    // Button 0 covers x from 2 up to but not including 25, so 24 is its last column.
    EXPECT_EQ(bar.HitTest(CPoint(24, 10)), 0);
    EXPECT_EQ(bar.HitTest(CPoint(25, 10)), -1); // the separator
    EXPECT_EQ(bar.HitTest(CPoint(33, 10)), 2);
    EXPECT_EQ(bar.GetButtonTip(0), "Line");
    EXPECT_EQ(bar.GetButtonTip(1), "");
    // Each button shows its own image: the strip's images are red, green and blue inside a white
    // frame.
    bar.UpdateWindow();
    // Marks the whole bar for painting and paints it at once, so the surface read below holds
    // every button as it is now.
    bar.Invalidate();
    bar.UpdateWindow();
    const QImage* s = bar.GetSurface();
    ASSERT_NE(s, nullptr);
    // Reads the colour in the middle of a button, away from the white frame of its image, without
    // the alpha byte.
    auto centre = [&](int index) {
        CRect r;
        bar.GetItemRect(index, &r);
        return QColor(s->pixel(r.CenterPoint().x, r.CenterPoint().y)).rgb() & 0xFFFFFF;
    };
    EXPECT_EQ(centre(0), 0xFF0000u);
    // Button 2 shows the second image and not the third, because the separator before it uses
    // none.
    EXPECT_EQ(centre(2), 0x00A000u);
    EXPECT_EQ(centre(3), 0x0000FFu);
    // A separator widened to hold a control moves the buttons after it.
    bar.SetButtonInfo(1, 40010, TBBS_SEPARATOR, 100);
    CRect r;
    bar.GetItemRect(1, &r);
    EXPECT_EQ(r, CRect(25, 2, 125, 24));
    bar.GetItemRect(3, &r);
    // The separator now ends at 125, so the next button covers 125 to 148 and this one starts at
    // 148.
    EXPECT_EQ(r, CRect(148, 2, 171, 24));
    // A resource whose strip lacks images, or has none, is refused and the bar stays.
    EXPECT_FALSE(bar.LoadToolBar(130));
    EXPECT_FALSE(bar.LoadToolBar(131));
    EXPECT_FALSE(bar.LoadToolBar(999));
    EXPECT_EQ(bar.GetCount(), 4);
    // The separator still has the id it was given above, so the refused loads did not change the
    // buttons already there.
    EXPECT_EQ(bar.GetItemID(1), 40010u);
}

TEST_F(Frames, StatusPanesShareTheBarAndTheFirstShowsPrompts) {
    CStatusBar& bar = main->statusBar;
    ASSERT_EQ(bar.GetCount(), 4);
    EXPECT_EQ(bar.GetPaneText(1), "CAP");
    EXPECT_EQ(bar.CommandToIndex(ID_INDICATOR_SCRL), 3);
    CRect client;
    bar.GetClientRect(&client);
    // Holds the pane before; each pane must begin at or after its right edge, so gaps are allowed
    // but overlaps are not.
    CRect last(0, 0, 0, 0);
    for (int i = 0; i < bar.GetCount(); ++i) {
        CRect r;
        bar.GetItemRect(i, &r);
        EXPECT_GE(r.left, last.right) << i;
        EXPECT_GT(r.Width(), 0) << i;
        last = r;
    }
    EXPECT_LE(last.right, client.right);
    main->SetMessageText("Pick the first corner");
    EXPECT_EQ(bar.GetPaneText(0), "Pick the first corner");
    // The message carries a command id in wParam, and the frame shows the prompt text belonging to
    // that id.
    main->SendMessage(WM_SETMESSAGESTRING, 40001, 0);
    EXPECT_EQ(bar.GetPaneText(0), "Draws a line");
    EXPECT_TRUE(bar.SetPaneText(2, "x=1"));
    EXPECT_EQ(bar.GetPaneText(2), "x=1");
    // Index 4 is one past the last of the four panes.
    EXPECT_FALSE(bar.SetPaneText(4, "none"));
    // A child frame's prompt shows in the main frame's bar.
    RouteChild* child = NewChild();
    // The child has no status bar of its own, so the text must find its way to the main frame's.
    child->SetMessageText("From the child");
    EXPECT_EQ(bar.GetPaneText(0), "From the child");
    // A bar that was never made takes no text and breaks nothing.
    CStatusBar none;
    EXPECT_FALSE(none.SetPaneText(0, "lost"));
    EXPECT_EQ(none.GetPaneText(0), "");
    // Filled with ones so that the check sees the call empty the rectangle even without a window.
    CRect r(1, 1, 1, 1);
    none.GetItemRect(0, &r);
    EXPECT_EQ(r, CRect(0, 0, 0, 0));
}

TEST_F(Frames, TheRecentFilesKeepFourMostRecentFirstAcrossARestart) {
    // The steps build on one another: each list is the whole content expected after that step and
    // all those before it.
    struct Step {
        const char* add;
        std::vector<std::string> list;
    };
    const Step steps[] = {
        {"/d/a.drw", {"/d/a.drw"}},
        {"/d/b.drw", {"/d/b.drw", "/d/a.drw"}},
        {"/d/c.drw", {"/d/c.drw", "/d/b.drw", "/d/a.drw"}},
        {"/d/d.drw", {"/d/d.drw", "/d/c.drw", "/d/b.drw", "/d/a.drw"}}, // exactly four
        {"/d/e.drw", {"/d/e.drw", "/d/d.drw", "/d/c.drw", "/d/b.drw"}}, // the oldest goes
        {"/d/c.drw", {"/d/c.drw", "/d/e.drw", "/d/d.drw", "/d/b.drw"}}, // moved up, not repeated
        {"/d/c.drw", {"/d/c.drw", "/d/e.drw", "/d/d.drw", "/d/b.drw"}}, // already first
        {"", {"/d/c.drw", "/d/e.drw", "/d/d.drw", "/d/b.drw"}},         // ignored
        {"/d/C.drw", {"/d/C.drw", "/d/c.drw", "/d/e.drw", "/d/d.drw"}}, // names differ by case
    };
    // Reads the entries in order, most recent first.
    auto list = [&] {
        std::vector<std::string> v;
        for (int i = 0; i < app->m_pRecentFileList->GetCount(); ++i)
            v.push_back(static_cast<LPCSTR>((*app->m_pRecentFileList)[i]));
        return v;
    };
    for (const Step& s : steps) {
        app->AddToRecentFileList(s.add);
        EXPECT_EQ(list(), s.list) << s.add;
    }
    // The File menu shows them in place of its placeholder, numbered, once however often it opens.
    NewChild();
    // The second opening must replace the entries and not add the four again.
    for (int open = 0; open < 2; ++open) {
        const HMENU file = platform::ui::OpenMenuPopup(main->m_hWnd, 0);
        EXPECT_EQ(Texts(file), (std::vector<std::string>{"&New\tCtrl+N", "&Close", "&Save", "-", "&1 C.drw",
                                                         "&2 c.drw", "&3 e.drw", "&4 d.drw", "-", "E&xit"}));
        // Position 5 follows New, Close, Save, the separator and the first recent file, so it is
        // the second recent file.
        EXPECT_EQ(::GetMenuItemID(file, 5), UINT(ID_FILE_MRU_FILE2));
    }
    // Another start of the program reads the same list from the profile.
    StopApp();
    // The new application object starts with nothing in memory; the list can come only from what
    // the first one stored in the private folder.
    StartApp();
    EXPECT_EQ(list(), (std::vector<std::string>{"/d/C.drw", "/d/c.drw", "/d/e.drw", "/d/d.drw"}));
    // An entry whose file cannot be opened says so and leaves the list.
    platform::ui::MessageBoxRecorder boxes;
    // The second command stands for the entry at index 1, "/d/c.drw", which is not there to be
    // opened.
    main->SendMessage(WM_COMMAND, ID_FILE_MRU_FILE2, 0);
    ASSERT_EQ(boxes.Records().size(), 1u);
    EXPECT_NE(boxes.Records()[0].text.Find("/d/c.drw"), -1);
    EXPECT_EQ(list(), (std::vector<std::string>{"/d/C.drw", "/d/e.drw", "/d/d.drw"}));
    // The failed open leaves no empty document window behind.
    EXPECT_EQ(main->MDIGetActive(), nullptr);
    // With no entries the placeholder stays, greyed.
    for (int i = 0; i < 3; ++i)
        app->m_pRecentFileList->Remove(0);
    const HMENU file = platform::ui::OpenMenuPopup(main->m_hWnd, 0);
    // No document is open, so this is the main frame's own File menu, which has Open but neither
    // Close nor Save.
    EXPECT_EQ(Texts(file),
              (std::vector<std::string>{"&New\tCtrl+N", "&Open...", "-", "Recent File", "-", "E&xit"}));
    EXPECT_NE(State(ID_FILE_MRU_FILE1) & MF_GRAYED, 0u);
}

TEST_F(Frames, DocumentsSaveWholeOrNotAtAllAndReadBack) {
    const std::string dir = configDir + "/docs";
    ASSERT_EQ(::mkdir(dir.c_str(), 0755), 0);
    const std::string path = dir + "/one.drw";
    RouteChild* child = NewChild();
    auto* doc = static_cast<RouteDoc*>(child->GetActiveDocument());
    doc->text = "first";
    // Saving under a name also gives the document that path, takes its title from the file name
    // and puts it at the top of the recent files.
    ASSERT_TRUE(doc->DoSave(path.c_str()));
    EXPECT_EQ(doc->GetPathName(), path.c_str());
    EXPECT_EQ(doc->GetTitle(), "one.drw");
    EXPECT_EQ((*app->m_pRecentFileList)[0], path.c_str());
    // A folder that cannot be written, or a write cut short: a message, and the old file stays
    // whole. (Root writes into any folder; the file size limit stops it all the same.)
    auto bytes = [](const std::string& p) {
        std::ifstream f(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(f), {});
    };
    // Taken before the failing saves, to compare the file byte by byte afterwards.
    const std::string saved = bytes(path);
    doc->text = "second, and longer";
    doc->SetModifiedFlag();
    platform::ui::MessageBoxRecorder boxes;
    // The mode bits do not hold root back, so the cases that count on them are run only for other
    // users.
    const bool root = ::geteuid() == 0;
    if (!root) {
        // With no write permission on the folder, no file can be created, renamed or removed in
        // it.
        ASSERT_EQ(::chmod(dir.c_str(), 0555), 0);
        EXPECT_FALSE(doc->OnSaveDocument(path.c_str()));
        ::chmod(dir.c_str(), 0755);
    }
    {
        struct rlimit old {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        // Writing past the size limit raises SIGXFSZ, which ends the process by default; when it
        // is ignored, the write fails with an error that the save can report.
        const auto oldSignal = ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit tight = old;
        // The text alone is 18 characters, so a limit of 4 bytes stops the save part way. Only the
        // soft limit is lowered, so it can be raised again afterwards.
        tight.rlim_cur = 4;
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &tight), 0);
        EXPECT_FALSE(doc->OnSaveDocument(path.c_str()));
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, oldSignal);
    }
    EXPECT_EQ(bytes(path), saved);
    // One message for each failed save: two normally, one as root, where the first attempt is
    // skipped.
    ASSERT_EQ(boxes.Records().size(), root ? 1u : 2u);
    for (const auto& box : boxes.Records())
        EXPECT_NE(box.text.Find(path.c_str()), -1);
    // After a failed save the document still counts as changed, so closing it asks again.
    EXPECT_TRUE(doc->IsModified());
    // Nothing is left behind in the folder but the file.
    size_t entries = 0;
    // A temporary file left by either failed save would be counted here too.
    for (const auto& e : std::filesystem::directory_iterator(dir)) {
        (void)e;
        ++entries;
    }
    EXPECT_EQ(entries, 1u);
    // Opening the file again shows the frame that holds it; another file opens its own.
    EXPECT_EQ(app->OpenDocumentFile(path.c_str()), doc);
    boxes.QueueAnswer(IDNO); // the changes that could not be saved are dropped
    child->SendMessage(WM_CLOSE);
    auto* again = static_cast<RouteDoc*>(app->OpenDocumentFile(path.c_str()));
    ASSERT_NE(again, nullptr);
    // Read from the disk after the old document was closed, so the text that could not be saved is
    // gone.
    EXPECT_EQ(again->text, "first");
    // A file that cannot be read: a message naming it, and no document or frame is left; a FIFO
    // does not hold the program up.
    const std::string bad = dir + "/cut.drw";
    // A single byte, so reading the text runs out of data.
    std::ofstream(bad) << "\x09";
    const std::string fifo = dir + "/pipe.drw", locked = dir + "/locked.drw";
    // Opening a FIFO for reading waits until someone writes to it, and nobody does here, so a
    // plain blocking open would hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    std::ofstream(locked) << "x";
    ::chmod(locked.c_str(), 0);
    // One example each of a broken file, a FIFO, a folder and a name that does not exist.
    std::vector<std::string> unreadable{bad, fifo, dir, dir + "/missing.drw"};
    if (!root) unreadable.push_back(locked);
    for (const std::string& p : unreadable) {
        // The counts are taken afresh for every name, so a document, frame or message left by one
        // attempt is blamed on that one.
        const int docs = app->GetDocTemplate(0)->GetDocumentCount();
        const size_t children = main->MDIGetChildren().size();
        const size_t shown = boxes.Count();
        EXPECT_EQ(app->OpenDocumentFile(p.c_str()), nullptr) << p;
        EXPECT_EQ(app->GetDocTemplate(0)->GetDocumentCount(), docs) << p;
        EXPECT_EQ(main->MDIGetChildren().size(), children) << p;
        ASSERT_EQ(boxes.Count(), shown + 1) << p;
        EXPECT_NE(boxes.Records().back().text.Find(p.c_str()), -1) << p;
    }
    // Save As takes the name from the file dialog; Cancel writes nothing.
    const std::string other = dir + "/two.drw";
    // A null name makes DoSave ask the file dialog; the answer is given to the hook beforehand,
    // first Cancel and then a name.
    hook->CancelCommonDialog();
    EXPECT_FALSE(again->DoSave(nullptr));
    EXPECT_NE(::access(other.c_str(), F_OK), 0);
    hook->AnswerFile(other.c_str());
    EXPECT_TRUE(again->DoSave(nullptr));
    EXPECT_EQ(again->GetTitle(), "two.drw");
    EXPECT_FALSE(bytes(other).empty());
    // Both files hold the same text, "first", and so must be equal byte for byte.
    EXPECT_EQ(bytes(other), bytes(path));
}

TEST_F(Frames, ExitAsksEveryModifiedDocumentAndEndsTheLoop) {
    RouteChild* a = NewChild();
    NewChild();
    // Only the first document is changed and it is not the active one, so the exit must ask about
    // documents in the background too.
    a->GetActiveDocument()->SetModifiedFlag();
    platform::ui::MessageBoxRecorder boxes;
    boxes.QueueAnswer(IDCANCEL);
    main->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
    ASSERT_TRUE(::IsWindow(main->m_hWnd));
    // One Cancel stops the whole exit: the unchanged document's frame stays open as well.
    EXPECT_EQ(main->MDIGetChildren().size(), 2u);
    boxes.QueueAnswer(IDNO);
    // Kept because the frame object deletes itself when its window goes.
    const HWND h = main->m_hWnd;
    main->SendMessage(WM_COMMAND, ID_APP_EXIT, 0);
    EXPECT_FALSE(::IsWindow(h));
    // The application has let go of the frame, so StopApp does not try to destroy it a second
    // time.
    EXPECT_EQ(app->m_pMainWnd, nullptr);
    MSG m;
    // Asks for WM_QUIT alone and removes it, so other messages still in the queue do not matter.
    ASSERT_TRUE(::PeekMessage(&m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(m.wParam, 0u);
}

TEST(Menus, ItemsAreFoundByCommandInPopupsAndByPosition) {
    CMenu bar;
    ASSERT_TRUE(bar.CreateMenu());
    CMenu* popup = new CMenu;
    popup->CreatePopupMenu();
    popup->AppendMenu(MF_STRING, 10, "&Ten");
    popup->AppendMenu(MF_SEPARATOR);
    popup->AppendMenu(MF_STRING | MF_CHECKED, 11, "Eleven");
    // Detach gives the handle to the bar; deleting the CMenu object afterwards leaves the popup
    // itself alive.
    ASSERT_TRUE(bar.AppendMenu(MF_POPUP, reinterpret_cast<UINT_PTR>(popup->Detach()), "&File"));
    delete popup;
    EXPECT_EQ(bar.GetMenuItemCount(), 1u);
    // An item that opens a popup has no command id and gives -1, here as an unsigned number.
    EXPECT_EQ(bar.GetMenuItemID(0), 0xFFFFFFFFu);
    CMenu* sub = bar.GetSubMenu(0);
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->GetMenuItemID(1), 0u);
    // Positions run from 0 to 2, so 3 is past the end and gives -1, while the separator at 1 gives
    // 0.
    EXPECT_EQ(sub->GetMenuItemID(3), 0xFFFFFFFFu);
    // By command, through the popup; the previous state comes back, -1 for a missing item.
    EXPECT_EQ(bar.EnableMenuItem(10, MF_GRAYED), UINT(MF_ENABLED));
    EXPECT_EQ(bar.EnableMenuItem(10, MF_ENABLED), UINT(MF_GRAYED));
    EXPECT_EQ(bar.CheckMenuItem(11, MF_UNCHECKED), UINT(MF_CHECKED));
    EXPECT_EQ(bar.EnableMenuItem(99, MF_GRAYED), 0xFFFFFFFFu);
    // For an item with a popup the low byte holds the flags and the next byte the number of items,
    // here 3, which makes 0x0310.
    EXPECT_EQ(bar.GetMenuState(0, MF_BYPOSITION), UINT(MF_POPUP | (3 << 8)));
    CString text;
    EXPECT_EQ(bar.GetMenuString(11, text, MF_BYCOMMAND), 6);
    EXPECT_EQ(text, "Eleven");
    char small[4];
    // The buffer of 4 takes three characters and the closing zero: "&Ten" is cut to "&Te" and the
    // result is 3.
    EXPECT_EQ(bar.GetMenuString(10, small, sizeof small, MF_BYCOMMAND), 3);
    EXPECT_STREQ(small, "&Te");
    // Insert before a position; past the end appends.
    EXPECT_TRUE(sub->InsertMenu(0, MF_BYPOSITION, 9, "Nine"));
    EXPECT_TRUE(sub->InsertMenu(99, MF_BYPOSITION, 12, "Twelve"));
    // By command the id must exist; 98 does not, so nothing is inserted, whereas a position past
    // the end is accepted.
    EXPECT_FALSE(sub->InsertMenu(98, MF_BYCOMMAND, 13, "None"));
    EXPECT_EQ(sub->GetMenuItemID(0), 9u);
    // The order is now Nine, Ten, the separator, Eleven and Twelve, so the appended item is at 4.
    EXPECT_EQ(sub->GetMenuItemID(4), 12u);
    // Destroying the bar destroys its popups.
    const HMENU subHandle = sub->m_hMenu;
    EXPECT_TRUE(bar.DestroyMenu());
    EXPECT_FALSE(::IsMenu(subHandle));
    // The handle is already dead, so destroying it again just fails.
    EXPECT_FALSE(::DestroyMenu(subHandle));
}

TEST(Menus, ATrackedPopupRunsUpdateHandlersAndReturnsOrPostsTheChoice) {
    uitest::FnWnd owner;
    std::vector<UINT> seen;
    // Greys item 21 each time the popup is about to open and logs commands. Returning false lets
    // normal handling go on.
    owner.SetHandler([&](UINT m, WPARAM w, LPARAM, LRESULT&) {
        if (m == WM_INITMENUPOPUP) ::EnableMenuItem(reinterpret_cast<HMENU>(w), 21, MF_GRAYED);
        if (m == WM_COMMAND) seen.push_back(LOWORD(w));
        return false;
    });
    ASSERT_TRUE(owner.CreateTop());
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 20, "Twenty");
    menu.AppendMenu(MF_STRING, 21, "Twenty-one");
    UINT offer = 20;
    // Stands in for the user: it answers with whatever the offer variable holds when the menu is
    // tracked, as it is captured by reference.
    platform::ui::SetPopupMenuChooser([&](HMENU, POINT, HWND) { return offer; });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 5, 5, &owner), 20);
    offer = 21; // greyed by the update: not chosen
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 5, 5, &owner), 0);
    offer = 20;
    EXPECT_TRUE(menu.TrackPopupMenu(TPM_LEFTALIGN, 5, 5, &owner));
    MSG m;
    // Without TPM_RETURNCMD the choice is posted to the owner, so it is seen only after the queue
    // has been emptied.
    while (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessage(&m);
    // Just one entry, so the two calls with TPM_RETURNCMD returned their result without posting a
    // command.
    EXPECT_EQ(seen, std::vector<UINT>{20});
    // The chooser refers to a local variable of this test, so it must be taken away before the
    // test ends.
    platform::ui::SetPopupMenuChooser(nullptr);
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 5, 5, &owner), 0);
}

TEST(Menus, BrokenMenuAcceleratorAndToolbarBlocksAreRefusedWithTheirLine) {
    struct Case {
        const char* script;
        const char* error;
    };
    const Case cases[] = {
        {"MENU 1 { POPUP \"&File\" { ITEM 1 \"a\" }", "line 1: a keyword expected"},
        {"MENU 1 {\nITEM \"a\" 1 }", "line 2: a command id expected"},
        {"MENU 1 { ITEM 70000 \"a\" }", "line 1: a command id out of range 0..65535"},
        {"MENU 1 { BUTTON 1 }", "line 1: unknown menu item BUTTON"},
        {"MENU 1 { }\nMENU 1 { }", "line 2: resource defined twice"},
        {"ACCELERATORS 1 { \"ab\" 1 }", "line 1: an accelerator key is one character"},
        {"ACCELERATORS 1 { \"^C\" 1 VIRTKEY }", "line 1: \"^\" keys are characters, not virtual keys"},
        {"ACCELERATORS 1 {\n\"a\" }", "line 2: a command id expected"},
        {"TOOLBAR 1 0 15 { }", "line 1: a button size must be positive"},
        {"TOOLBAR 1 16 15 { BUTTON 0 }", "line 1: button id 0"},
        {"TOOLBAR 1 16 15 { ITEM 2 }", "line 1: unknown toolbar item ITEM"},
        {"BITMAP 1 \"\"", "line 1: an empty file name"},
    };
    for (const Case& c : cases) {
        platform::ui::ResourceBundle b;
        // One entry set beforehand: a refused script must leave the bundle as it was, and the
        // count below shows that.
        b.strings[1] = "kept";
        std::string error;
        EXPECT_FALSE(platform::ui::ParseResourceScript(c.script, "/base", b, &error)) << c.script;
        EXPECT_EQ(error, c.error) << c.script;
        EXPECT_EQ(b.strings.size(), 1u) << c.script;
    }
    // Deep nesting is refused, not followed.
    std::string deep = "MENU 1 {";
    // The 40 popups are never closed, so the parser must stop at its depth limit before it reaches
    // the missing braces.
    for (int i = 0; i < 40; ++i)
        deep += " POPUP \"p\" {";
    platform::ui::ResourceBundle b;
    std::string error;
    EXPECT_FALSE(platform::ui::ParseResourceScript(deep, "/base", b, &error));
    EXPECT_NE(error.find("nested too deeply"), std::string::npos);
}

// A document frame at (10, 10) of the MDI client, 300 by 200: its frame is 4 wide, its caption
// band runs from (4, 4) to (296, 23) with buttons 17 by 15, 2 from the band's top and right edge:
// close at x 277..294, maximise at 258..275 and minimise at 241..258 next to it.
struct Caption : Frames {
    RouteChild* child = nullptr;
    HWND h = nullptr;
    // The base goes first, since the child needs the running application. The fixed position and
    // size make every coordinate in the tests below predictable.
    void SetUp() override {
        Frames::SetUp();
        child = NewChild();
        ASSERT_NE(child, nullptr);
        h = child->m_hWnd;
        child->MoveWindow(10, 10, 300, 200);
    }
    // A point of the window (0, 0: its top-left corner) on the screen.
    LPARAM At(int x, int y) const {
        // The window's place is read on every call, so the same point follows the frame after it
        // has moved; non-client mouse messages carry screen coordinates.
        RECT wr{};
        ::GetWindowRect(h, &wr);
        return platform::ui::MouseLParam(wr.left + x, wr.top + y);
    }
    int Hit(int x, int y) const { return int(::SendMessage(h, WM_NCHITTEST, 0, At(x, y))); }
    // A press at one point and the release at another, with the codes the window gives them.
    void Click(POINT down, POINT up) {
        // Both points are worked out before the press, because handling it may move or destroy the
        // window.
        const LPARAM d = At(down.x, down.y), u = At(up.x, up.y);
        ::SendMessage(h, WM_NCLBUTTONDOWN, ::SendMessage(h, WM_NCHITTEST, 0, d), d);
        // The press alone may already have closed the window, and then there is nothing to release
        // on.
        if (::IsWindow(h)) ::SendMessage(h, WM_NCLBUTTONUP, ::SendMessage(h, WM_NCHITTEST, 0, u), u);
    }
    void Click(POINT at) { Click(at, at); }
    // Turns the rectangle into a list, which can be compared in one step and is printed when a
    // check fails.
    static std::vector<LONG> Rect(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }
    // The window's outer rectangle in MDI client coordinates, mapped as two points; it starts at
    // (10, 10) after SetUp.
    RECT InClient() const {
        RECT wr{};
        ::GetWindowRect(h, &wr);
        ::MapWindowPoints(nullptr, main->m_hWndMDIClient, reinterpret_cast<POINT*>(&wr), 2);
        return wr;
    }
};

TEST_F(Caption, HitTestOfTheBandItsButtonsTheFrameAndTheClient) {
    struct Case {
        int x, y, hit;
    };
    // The rows lie on both sides of each edge. A left or top edge belongs to the area and a right
    // or bottom one does not: 277 and 293 hit the close button but 294 is band, and the 2 pixels
    // at 275 and 276 between two buttons are band as well.
    const Case cases[] = {
        {150, 12, HTCAPTION},  {4, 4, HTCAPTION},      {295, 22, HTCAPTION},   {150, 23, HTCLIENT},
        {4, 23, HTCLIENT},     {295, 195, HTCLIENT},   {296, 195, HTBORDER},   {150, 3, HTBORDER},
        {3, 12, HTBORDER},     {150, 199, HTBORDER},   {-1, 12, HTNOWHERE},    {300, 12, HTNOWHERE},
        {277, 6, HTCLOSE},     {293, 20, HTCLOSE},     {294, 10, HTCAPTION},   {277, 21, HTCAPTION},
        {277, 5, HTCAPTION},   {276, 10, HTCAPTION},   {275, 10, HTCAPTION},   {274, 10, HTMAXBUTTON},
        {258, 6, HTMAXBUTTON}, {257, 10, HTMINBUTTON}, {241, 20, HTMINBUTTON}, {240, 10, HTCAPTION},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Hit(c.x, c.y), c.hit) << c.x << "," << c.y;
    // Without the boxes their places are band; without the system menu there is no close button.
    ::SetWindowLong(h, GWL_STYLE, ::GetWindowLong(h, GWL_STYLE) & ~LONG(WS_MINIMIZEBOX));
    // 250 lies where the minimise button was; the maximise button keeps its place.
    EXPECT_EQ(Hit(250, 10), HTCAPTION);
    EXPECT_EQ(Hit(265, 10), HTMAXBUTTON);
    ::SetWindowLong(h, GWL_STYLE, ::GetWindowLong(h, GWL_STYLE) & ~LONG(WS_SYSMENU | WS_MAXIMIZEBOX));
    EXPECT_EQ(Hit(285, 10), HTCAPTION);
    EXPECT_EQ(Hit(265, 10), HTCAPTION);
    // A window without a caption keeps its whole frame as caption.
    ::SetWindowLong(h, GWL_STYLE, ::GetWindowLong(h, GWL_STYLE) & ~LONG(WS_CAPTION));
    // The point lies in the frame's corner, which counted as border while there was a caption.
    EXPECT_EQ(Hit(1, 1), HTCAPTION);
}

TEST_F(Caption, TheCloseButtonClosesAsFileCloseDoesAndOnlyOnAPressAndReleaseOnIt) {
    CDocument* doc = child->GetActiveDocument();
    // Makes any close ask a question, so a click that wrongly closes the frame shows up in the
    // recorded boxes too.
    doc->SetModifiedFlag();
    platform::ui::MessageBoxRecorder boxes;
    // Pressed on the button and released off it, or the other way round: nothing.
    Click({280, 10}, {150, 10});
    Click({150, 10}, {280, 10});
    // From the maximise button to the close button: neither one acts.
    Click({260, 10}, {280, 10});
    EXPECT_TRUE(::IsWindow(h));
    EXPECT_TRUE(boxes.Records().empty());
    boxes.QueueAnswer(IDCANCEL);
    Click({280, 10});
    ASSERT_TRUE(::IsWindow(h));
    ASSERT_EQ(boxes.Records().size(), 1u);
    EXPECT_EQ(boxes.Records()[0].text, "Save changes to " + doc->GetTitle() + "?");
    boxes.QueueAnswer(IDNO);
    // The last column and row inside the button, 293 and 20, work as well as its middle.
    Click({293, 20});
    EXPECT_FALSE(::IsWindow(h));
    EXPECT_EQ(app->GetDocTemplate(0)->GetDocumentCount(), 0);
    EXPECT_EQ(main->MDIGetActive(), nullptr);
}

TEST_F(Caption, MaximiseFillsTheClientWithTheCaptionOutsideAndRestoreBringsTheRectangleBack) {
    const RECT before = InClient();
    Click({265, 10});
    ASSERT_TRUE(child->IsZoomed());
    RECT area{}, client{};
    ::GetClientRect(main->m_hWndMDIClient, &area);
    child->GetClientRect(&client);
    EXPECT_EQ(client.right, area.right);
    EXPECT_EQ(client.bottom, area.bottom);
    POINT o{0, 0};
    ::MapWindowPoints(h, main->m_hWndMDIClient, &o, 1);
    // The child's client origin falls on that of the MDI client, so nothing of its border or
    // caption shows.
    EXPECT_EQ(o.x, 0);
    EXPECT_EQ(o.y, 0);
    EXPECT_LT(InClient().top, 0); // the caption lies above the client's top
    // The maximise button of a maximised frame restores it, so the same place on the caption works
    // both ways.
    EXPECT_EQ(platform::ui::CaptionCommand(h, HTMAXBUTTON), UINT(SC_RESTORE));
    child->SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_FALSE(child->IsZoomed());
    // Position and size both come back, not just the size.
    EXPECT_EQ(Rect(InClient()), Rect(before));
    // The system commands alone do the same.
    child->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE);
    EXPECT_TRUE(child->IsZoomed());
    ::MapWindowPoints(h, main->m_hWndMDIClient, &(o = POINT{0, 0}), 1);
    // The point is set to (0, 0) again in the call above, because mapping writes its result into
    // it.
    EXPECT_EQ(o.y, 0);
    child->SendMessage(WM_SYSCOMMAND, SC_RESTORE);
    EXPECT_EQ(Rect(InClient()), Rect(before));
}

TEST_F(Caption, MinimiseLeavesTheCaptionAlongTheBottomAndItsButtonRestores) {
    const RECT before = InClient();
    Click({250, 10});
    ASSERT_TRUE(child->IsIconic());
    RECT area{};
    ::GetClientRect(main->m_hWndMDIClient, &area);
    const RECT icon = InClient();
    EXPECT_EQ(icon.left, 0);
    // The caption left over sits in the bottom left corner of the MDI client.
    EXPECT_EQ(icon.bottom, area.bottom);
    platform::ui::CaptionLayout l;
    // The minimised frame has another size, so the button places known for the 300-pixel frame no
    // longer hold and are asked for again.
    ASSERT_TRUE(platform::ui::CaptionLayoutOf(h, &l));
    ASSERT_GT(l.minimize.right, l.minimize.left);
    EXPECT_EQ(platform::ui::CaptionCommand(h, HTMINBUTTON), UINT(SC_RESTORE));
    // One pixel inside the top left corner of the button.
    Click({l.minimize.left + 1, l.minimize.top + 1});
    EXPECT_FALSE(child->IsIconic());
    EXPECT_EQ(Rect(InClient()), Rect(before));
}

TEST_F(Caption, DraggingTheBandMovesTheFrameButNotAMaximisedOne) {
    // Kept as a screen position: once the frame has moved, the same window point would give
    // another place on the screen.
    const LPARAM start = At(150, 12);
    ::SendMessage(h, WM_NCLBUTTONDOWN, HTCAPTION, start);
    ::SendMessage(h, WM_NCMOUSEMOVE, HTCAPTION,
                  platform::ui::MouseLParam(GET_X_LPARAM(start) + 30, GET_Y_LPARAM(start) + 20));
    ::SendMessage(h, WM_NCLBUTTONUP, HTCAPTION, At(150, 12));
    // The mouse moved by 30 and 20 from the press, so the frame goes from (10, 10) to (40, 30).
    EXPECT_EQ(InClient().left, 40);
    EXPECT_EQ(InClient().top, 30);
    EXPECT_EQ(InClient().right - InClient().left, 300);
    // After the release, moves do nothing.
    ::SendMessage(h, WM_NCMOUSEMOVE, HTCAPTION, platform::ui::MouseLParam(0, 0));
    // The release ended the drag, so a mouse position far away no longer pulls the frame along.
    EXPECT_EQ(InClient().left, 40);
    // A press on a button drags nothing.
    const LPARAM onClose = At(280, 10);
    ::SendMessage(h, WM_NCLBUTTONDOWN, HTCLOSE, onClose);
    ::SendMessage(h, WM_NCMOUSEMOVE, HTCAPTION, platform::ui::MouseLParam(GET_X_LPARAM(onClose) + 9, 0));
    ::SendMessage(h, WM_NCLBUTTONUP, HTCAPTION, At(150, 12));
    EXPECT_EQ(InClient().left, 40);
    child->MDIMaximize();
    // Taken after maximising; the drag that follows must leave even the parts outside the client
    // where they are.
    const RECT zoomed = InClient();
    ::SendMessage(h, WM_NCLBUTTONDOWN, HTCAPTION, At(150, 12));
    ::SendMessage(h, WM_NCMOUSEMOVE, HTCAPTION, platform::ui::MouseLParam(500, 500));
    ::SendMessage(h, WM_NCLBUTTONUP, HTCAPTION, platform::ui::MouseLParam(500, 500));
    EXPECT_EQ(Rect(InClient()), Rect(zoomed));
}

TEST_F(Caption, APressOnTheCaptionOfAnInactiveFrameActivatesItAndTheActiveOneShowsActive) {
    RouteChild* second = NewChild();
    ASSERT_NE(second, child);
    // The newest frame is the active one, and just one caption shows as active at a time.
    EXPECT_TRUE(platform::ui::CaptionIsActive(second->m_hWnd));
    EXPECT_FALSE(platform::ui::CaptionIsActive(h));
    // Sent straight to the window, without the loop's translation.
    ::SendMessage(h, WM_NCLBUTTONDOWN, HTCAPTION, At(150, 12));
    ::SendMessage(h, WM_NCLBUTTONUP, HTCAPTION, At(150, 12));
    // The non-client press by itself switches the active frame, with no help from the pump.
    EXPECT_EQ(main->MDIGetActive(), child);
    EXPECT_TRUE(platform::ui::CaptionIsActive(h));
    EXPECT_FALSE(platform::ui::CaptionIsActive(second->m_hWnd));
}

} // namespace
