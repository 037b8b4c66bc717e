// Message maps: lookup through the base classes, message cracking, commands, routing,
// update handlers and reflection.
#include <string>
#include <vector>

#include "platform/ui/cmdroute.h"
#include "platform/ui/tests/testwnd.h"
#include "platform/ui/winapp.h"

namespace {

// Exercises message dispatch by sending real messages to small windows and comparing what their
// handlers recorded. The first test covers map lookup through base classes; the fixture tests then
// chain frame, view, document and application to check command and update routing. The remaining
// tests cover notifications reflected to controls and the unpacking of packed message arguments.
// Handlers in the lookup and routing parts append to the shared g_log, so its order shows who ran
// and when, and it has to be cleared before each step that compares it. The later parts record
// into members of their own windows instead.
std::vector<std::string> g_log;

class CBaseWnd : public CWnd {
public:
    UINT lastFlags = 0;
    CPoint lastPoint;

protected:
    void OnLButtonDown(UINT nFlags, CPoint point) {
        g_log.push_back("base:lbutton");
        lastFlags = nFlags;
        lastPoint = point;
    }
    void OnSize(UINT nType, int cx, int cy) {
        g_log.push_back("base:size " + std::to_string(nType) + " " + std::to_string(cx) + "x" +
                        std::to_string(cy));
    }
    // Returns wParam + 1 so that a caller can tell from the result alone that this handler took
    // part.
    LRESULT OnPrivate(WPARAM wParam, LPARAM) {
        g_log.push_back("base:private");
        return static_cast<LRESULT>(wParam) + 1;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseWnd, CWnd)
ON_WM_LBUTTONDOWN()
ON_WM_SIZE()
ON_MESSAGE(WM_USER + 10, &CBaseWnd::OnPrivate)
END_MESSAGE_MAP()

class CDerivedWnd : public CBaseWnd {
public:
    UINT lastChar = 0, lastRepeat = 0, lastKeyFlags = 0;
    short lastDelta = 0;

protected:
    // Not virtual: it replaces the base handler only because the derived map has its own entry for
    // the same message. The factor of 10 makes the order of the calls visible in the result.
    LRESULT OnPrivate(WPARAM wParam, LPARAM lParam) {
        g_log.push_back("derived:private");
        return CBaseWnd::OnPrivate(wParam, lParam) * 10;
    }
    void OnChar(UINT nChar, UINT nRepCnt, UINT nFlags) {
        lastChar = nChar;
        lastRepeat = nRepCnt;
        lastKeyFlags = nFlags;
    }
    BOOL OnMouseWheel(UINT, short zDelta, CPoint) {
        lastDelta = zDelta;
        return TRUE;
    }
    void OnSetText() {}
    // Default() passes the message being handled on to the default processing, and its result is
    // returned unchanged. Without that call the window text would never be stored.
    LRESULT OnSetTextMsg(WPARAM, LPARAM) {
        // The default processing still stores the text.
        const LRESULT r = Default();
        g_log.push_back("derived:settext");
        return r;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CDerivedWnd, CBaseWnd)
ON_MESSAGE(WM_USER + 10, &CDerivedWnd::OnPrivate)
ON_WM_CHAR()
ON_WM_MOUSEWHEEL()
ON_MESSAGE(WM_SETTEXT, &CDerivedWnd::OnSetTextMsg)
END_MESSAGE_MAP()

} // namespace

TEST(MessageMap, LooksInTheClassThenInItsBases) {
    g_log.clear();
    CDerivedWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "t", WS_POPUP, 0, 0, 100, 50, nullptr, nullptr));
    // WM_SIZE during creation reached the base class handler.
    ASSERT_FALSE(g_log.empty());
    // A popup without a border has a client area as large as the window, hence 100x50; the leading
    // 0 is the size type of a plain resize. Only the first entry is compared, so further sizes
    // during creation would not matter.
    EXPECT_EQ(g_log.front(), "base:size 0 100x50");
    g_log.clear();

    // Mouse coordinates are signed 16-bit client coordinates.
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, MAKELPARAM(-5, 30));
    EXPECT_EQ(g_log, (std::vector<std::string>{"base:lbutton"}));
    EXPECT_EQ(w.lastFlags, static_cast<UINT>(MK_LBUTTON | MK_SHIFT));
    // The low word holds -5 as 0xFFFB. It has to be sign-extended when unpacked, or x would come
    // out as 65531.
    EXPECT_EQ(w.lastPoint.x, -5);
    EXPECT_EQ(w.lastPoint.y, 30);

    // The derived entry wins; it can call the base's handler.
    g_log.clear();
    // The derived handler calls the base one, which gives 4 + 1 = 5, and multiplies it to 50. It
    // logs before that call, so its entry comes first.
    EXPECT_EQ(w.SendMessage(WM_USER + 10, 4), 50);
    EXPECT_EQ(g_log, (std::vector<std::string>{"derived:private", "base:private"}));

    // The low word of lParam is the repeat count (3), the high word the key flags (0x1E).
    w.SendMessage(WM_CHAR, 'q', MAKELPARAM(3, 0x001E));
    EXPECT_EQ(w.lastChar, static_cast<UINT>('q'));
    EXPECT_EQ(w.lastRepeat, 3u);
    EXPECT_EQ(w.lastKeyFlags, 0x1Eu);
    // The wheel distance is the high word of wParam, here 0xFF10, and has to be read as a signed
    // short to give -240 rather than 65296.
    EXPECT_EQ(w.SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-240)), 0), TRUE);
    EXPECT_EQ(w.lastDelta, -240);

    g_log.clear();
    // The text must travel as WM_SETTEXT for the derived handler to see it. Reading "hello" back
    // proves that Default() ran, the log that the handler did.
    w.SetWindowText("hello");
    CString text;
    w.GetWindowText(text);
    EXPECT_EQ(text, "hello");
    EXPECT_EQ(g_log, (std::vector<std::string>{"derived:settext"}));

    // No entry anywhere: the default processing (here: nothing, 0).
    EXPECT_EQ(w.SendMessage(WM_USER + 77, 1, 2), 0);
}

// ---- Command routing ------------------------------------------------------------------------

namespace {

// The frame and the application map it as well, so the log shows which of the four targets the
// route reached first.
constexpr UINT ID_SHARED = 32771;  // the view and the document both handle it
constexpr UINT ID_DOCONLY = 32772; // the document only
constexpr UINT ID_FRAMEONLY = 32773;
constexpr UINT ID_APPONLY = 32774;
constexpr UINT ID_DISABLED = 32775; // enabled by no one: its update handler disables it
// Both ends belong to the range: ten ids served by one handler, which is told the id.
constexpr UINT ID_RANGE_FIRST = 32780, ID_RANGE_LAST = 32789;
constexpr UINT ID_NOBODY = 32799;

// No router call here is given the application. The route has to find it by itself after the
// frame.
class CTestApp : public CWinApp {
protected:
    void OnAppOnly() { g_log.push_back("app"); }
    void OnShared() { g_log.push_back("app:shared"); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestApp, CWinApp)
ON_COMMAND(ID_APPONLY, &CTestApp::OnAppOnly)
ON_COMMAND(ID_SHARED, &CTestApp::OnShared)
END_MESSAGE_MAP()

class CTestDoc : public CCmdTarget {
public:
    // The document is reached only through the view, which passes its m_pDocument to the router.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        return platform::ui::RouteDocumentCommand(this, nullptr, nID, nCode, pExtra, pHandlerInfo);
    }

protected:
    void OnShared() { g_log.push_back("doc:shared"); }
    void OnDocOnly() { g_log.push_back("doc"); }
    void OnUpdateDocOnly(CCmdUI* pCmdUI) { pCmdUI->SetCheck(1); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestDoc, CCmdTarget)
ON_COMMAND(ID_SHARED, &CTestDoc::OnShared)
ON_COMMAND(ID_DOCONLY, &CTestDoc::OnDocOnly)
ON_UPDATE_COMMAND_UI(ID_DOCONLY, &CTestDoc::OnUpdateDocOnly)
END_MESSAGE_MAP()

class CTestView : public CWnd {
public:
    CTestDoc* m_pDocument = nullptr;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        return platform::ui::RouteViewCommand(this, m_pDocument, nID, nCode, pExtra, pHandlerInfo);
    }

protected:
    void OnShared() { g_log.push_back("view:shared"); }
    void OnRange(UINT nID) { g_log.push_back("view:range " + std::to_string(nID - ID_RANGE_FIRST)); }
    // ContinueRouting makes the search go on as if this handler had not answered. It leaves the
    // enabled state alone, so that is settled by whether a command handler exists.
    void OnUpdateShared(CCmdUI* pCmdUI) {
        g_log.push_back("view:update");
        pCmdUI->ContinueRouting(); // let the document have its say too
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestView, CWnd)
ON_COMMAND(ID_SHARED, &CTestView::OnShared)
ON_COMMAND_RANGE(ID_RANGE_FIRST, ID_RANGE_LAST, &CTestView::OnRange)
ON_UPDATE_COMMAND_UI(ID_SHARED, &CTestView::OnUpdateShared)
END_MESSAGE_MAP()

class CTestFrame : public CWnd {
public:
    // Passed to the router as it is. Null takes the view, and with it the document, out of the
    // route.
    CTestView* m_pActiveView = nullptr;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override {
        return platform::ui::RouteFrameCommand(this, m_pActiveView, nID, nCode, pExtra, pHandlerInfo);
    }

protected:
    void OnFrameOnly() { g_log.push_back("frame"); }
    void OnShared() { g_log.push_back("frame:shared"); }
    void OnDisabled() { g_log.push_back("disabled ran"); }
    void OnUpdateDisabled(CCmdUI* pCmdUI) { pCmdUI->Enable(FALSE); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CTestFrame, CWnd)
ON_COMMAND(ID_FRAMEONLY, &CTestFrame::OnFrameOnly)
ON_COMMAND(ID_SHARED, &CTestFrame::OnShared)
ON_COMMAND(ID_DISABLED, &CTestFrame::OnDisabled)
ON_UPDATE_COMMAND_UI(ID_DISABLED, &CTestFrame::OnUpdateDisabled)
END_MESSAGE_MAP()

// Records what an update handler asked for.
class CRecordingCmdUI : public CCmdUI {
public:
    // The base version is not called, so the flag has to be set here. DoUpdate relies on it to
    // know that a handler has already decided the state; otherwise it may apply its own choice for
    // commands without handlers.
    void Enable(BOOL bOn) override {
        m_bEnableChanged = TRUE;
        enabled = bOn;
    }
    void SetCheck(int nCheck) override { check = nCheck; }
    // Starts as TRUE, so FALSE can only come from a call to Enable(FALSE).
    BOOL enabled = TRUE;
    // -1 means that SetCheck was not called.
    int check = -1;
};

// Members are destroyed in reverse order: the frame goes before the view it points to, and the
// view before its document.
struct RoutingFixture : ::testing::Test {
    CTestApp app;
    CTestDoc doc;
    CTestView view;
    CTestFrame frame;
    void SetUp() override {
        ASSERT_TRUE(
            frame.CreateEx(0, nullptr, "frame", WS_OVERLAPPEDWINDOW, 0, 0, 300, 200, nullptr, nullptr));
        // The frame must exist first because its handle is the parent. For a WS_CHILD window the
        // menu argument carries the child id, hence the cast.
        ASSERT_TRUE(view.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 100, 100, frame.m_hWnd,
                                  reinterpret_cast<HMENU>(static_cast<uintptr_t>(0xE900))));
        view.m_pDocument = &doc;
        frame.m_pActiveView = &view;
        app.m_pMainWnd = &frame;
        // The log is shared with the other tests, and a test that does not go through Command()
        // counts on starting with an empty one.
        g_log.clear();
    }
    // Sends the command as a menu would, with notification code 0 and no control handle, and
    // returns a copy of what it caused. The id travels in the low word of wParam, so it must fit
    // in 16 bits.
    std::vector<std::string> Command(UINT id) {
        g_log.clear();
        frame.SendMessage(WM_COMMAND, MAKEWPARAM(id, 0), 0);
        return g_log;
    }
};

} // namespace

TEST_F(RoutingFixture, CommandsGoToTheViewBeforeTheDocumentThenFrameThenApplication) {
    using V = std::vector<std::string>;
    // WM_COMMAND first asks the update handlers whether the command is enabled, and only then runs
    // it. That is why the update entry precedes the command entry. The view's command handler ends
    // the route, so the document's is not called.
    EXPECT_EQ(Command(ID_SHARED), (V{"view:update", "view:shared"}));
    EXPECT_EQ(Command(ID_DOCONLY), V{"doc"});
    EXPECT_EQ(Command(ID_FRAMEONLY), V{"frame"});
    EXPECT_EQ(Command(ID_APPONLY), V{"app"});
    // Id 32783 minus the first id, 32780, gives 3.
    EXPECT_EQ(Command(ID_RANGE_FIRST + 3), V{"view:range 3"});
    EXPECT_EQ(Command(ID_NOBODY), V{});
    // Without a view the document is out of the route, the frame comes first.
    frame.m_pActiveView = nullptr;
    EXPECT_EQ(Command(ID_SHARED), V{"frame:shared"});
    EXPECT_EQ(Command(ID_DOCONLY), V{});
    EXPECT_EQ(AfxGetMainWnd(), &frame);
}

TEST_F(RoutingFixture, ACommandDisabledByItsUpdateHandlerDoesNotRun) {
    // The update pass calls Enable(FALSE), so "disabled ran" is never logged although the frame
    // maps the command.
    EXPECT_TRUE(Command(ID_DISABLED).empty());
    // Asked directly, the handler is there.
    AFX_CMDHANDLERINFO info{nullptr, nullptr};
    // A non-null info turns the call into a question: the target is filled in and TRUE returned,
    // without running the handler.
    EXPECT_TRUE(frame.OnCmdMsg(ID_DISABLED, CN_COMMAND, nullptr, &info));
    EXPECT_EQ(info.pTarget, &frame);
    EXPECT_TRUE(g_log.empty()); // asking does not call it
}

TEST_F(RoutingFixture, UpdatesContinueAlongTheRouteAndDisableCommandsWithoutHandlers) {
    CRecordingCmdUI shared;
    shared.m_nID = ID_SHARED;
    // The view's update handler passes the request on and no later target has one for this id. The
    // command stays enabled because command handlers for it exist.
    shared.DoUpdate(&frame, TRUE);
    EXPECT_TRUE(shared.enabled); // has command handlers
    EXPECT_EQ(g_log, (std::vector<std::string>{"view:update"}));

    CRecordingCmdUI docOnly;
    docOnly.m_nID = ID_DOCONLY;
    EXPECT_TRUE(docOnly.DoUpdate(&frame, TRUE));
    EXPECT_EQ(docOnly.check, 1);

    CRecordingCmdUI nobody;
    nobody.m_nID = ID_NOBODY;
    // The second argument asks for commands without a handler to be disabled. FALSE is returned
    // because no update handler answered.
    EXPECT_FALSE(nobody.DoUpdate(&frame, TRUE));
    EXPECT_FALSE(nobody.enabled);
    CRecordingCmdUI kept;
    kept.m_nID = ID_NOBODY;
    // With FALSE as second argument the missing handler changes nothing, and enabled keeps its
    // initial TRUE.
    kept.DoUpdate(&frame, FALSE);
    EXPECT_TRUE(kept.enabled);
}

// ---- Notifications and reflection -----------------------------------------------------------

namespace {

// Notification codes are negative but NMHDR stores them unsigned, so the cast makes the map entry
// and the header compare equal.
constexpr UINT kCode = static_cast<UINT>(-722); // a notification code, as up-down controls send

class CReflectingControl : public CWnd {
public:
    int notified = 0, commanded = 0;

protected:
    // Answers idFrom + 1, so 10000 gives 10001, while the parent answers 0. The result of the send
    // thus tells who handled it.
    void OnNotifyReflect(NMHDR* hdr, LRESULT* result) {
        ++notified;
        *result = hdr->idFrom + 1;
    }
    void OnClickedReflect() { ++commanded; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CReflectingControl, CWnd)
ON_NOTIFY_REFLECT(kCode, &CReflectingControl::OnNotifyReflect)
ON_CONTROL_REFLECT(BN_CLICKED, &CReflectingControl::OnClickedReflect)
END_MESSAGE_MAP()

class CNotifiedParent : public CWnd {
public:
    std::vector<UINT> notes;
    std::vector<UINT> clicks;

protected:
    void OnDelta(UINT id, NMHDR* hdr, LRESULT* result) {
        EXPECT_EQ(id, static_cast<UINT>(hdr->idFrom));
        notes.push_back(id);
        *result = 0;
    }
    void OnClick(UINT id) { clicks.push_back(id); }
    DECLARE_MESSAGE_MAP()
};
// The ranges include 10000, the reflecting control's id. The parent would record that control's
// messages too if reflection did not take them first.
BEGIN_MESSAGE_MAP(CNotifiedParent, CWnd)
ON_NOTIFY_RANGE(kCode, 10000, 10001, &CNotifiedParent::OnDelta)
ON_CONTROL_RANGE(BN_CLICKED, 10000, 10001, &CNotifiedParent::OnClick)
END_MESSAGE_MAP()

} // namespace

TEST(MessageMap, ReflectedNotificationsReachTheControlAndNotTheParent) {
    CNotifiedParent parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr));
    CReflectingControl reflecting;
    ASSERT_TRUE(reflecting.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd,
                                    reinterpret_cast<HMENU>(static_cast<uintptr_t>(10000))));
    // Created through the plain API, so no CWnd object with reflecting entries stands behind it
    // and its notifications stay with the parent.
    HWND plain = CreateWindowEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd,
                                reinterpret_cast<HMENU>(static_cast<uintptr_t>(10001)), nullptr, nullptr);
    ASSERT_NE(plain, nullptr);

    NMHDR hdr{reflecting.m_hWnd, 10000, kCode};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 10000, reinterpret_cast<LPARAM>(&hdr)), 10001);
    EXPECT_EQ(reflecting.notified, 1);
    EXPECT_TRUE(parent.notes.empty());
    NMHDR other{plain, 10001, kCode};
    EXPECT_EQ(parent.SendMessage(WM_NOTIFY, 10001, reinterpret_cast<LPARAM>(&other)), 0);
    EXPECT_EQ(parent.notes, std::vector<UINT>{10001});

    // BN_CLICKED is 0, the same code a menu command carries. The control handle in lParam is what
    // marks this as a control's message.
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(10000, BN_CLICKED),
                       reinterpret_cast<LPARAM>(reflecting.m_hWnd));
    parent.SendMessage(WM_COMMAND, MAKEWPARAM(10001, BN_CLICKED), reinterpret_cast<LPARAM>(plain));
    EXPECT_EQ(reflecting.commanded, 1);
    EXPECT_EQ(parent.clicks, std::vector<UINT>{10001});
}

// ---- The standard entries unpack their messages ---------------------------------------------

namespace {

class CCrackWnd : public CWnd {
public:
    std::string last;
    // Only a recognisable value to be returned and compared; nothing here draws with it.
    HBRUSH brush = reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(0x1234));

protected:
    // Overwrites the previous text, so last describes only the latest message. The fold appends
    // the arguments from left to right, and a bool is written as 0 or 1: Log("keydown", 37, 2,
    // 331) gives "keydown 37 2 331".
    template <class... A> void Log(const char* name, A... a) {
        last = name;
        ((last += " " + std::to_string(a)), ...);
    }
    void OnTimer(UINT_PTR id) { Log("timer", id); }
    void OnKeyDown(UINT ch, UINT rep, UINT flags) { Log("keydown", ch, rep, flags); }
    void OnRButtonUp(UINT flags, CPoint p) { Log("rbuttonup", flags, p.x, p.y); }
    void OnMouseMove(UINT flags, CPoint p) { Log("mousemove", flags, p.x, p.y); }
    void OnLButtonDblClk(UINT flags, CPoint p) { Log("dblclk", flags, p.x, p.y); }
    void OnMove(int x, int y) { Log("move", x, y); }
    void OnSetFocus(CWnd* old) { Log("setfocus", old ? old->GetDlgCtrlID() : -1); }
    void OnKillFocus(CWnd* next) { Log("killfocus", next ? next->GetDlgCtrlID() : -1); }
    void OnClose() { Log("close"); }
    BOOL OnCopyData(CWnd*, COPYDATASTRUCT* cds) {
        Log("copydata", cds->dwData, cds->cbData);
        return TRUE;
    }
    BOOL OnSetCursor(CWnd* w, UINT hit, UINT msg) {
        Log("setcursor", w == this, hit, msg);
        return TRUE;
    }
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) { Log("vscroll", code, pos, bar == nullptr); }
    HBRUSH OnCtlColor(CDC*, CWnd* w, UINT kind) {
        Log("ctlcolor", w ? w->GetDlgCtrlID() : -1, kind);
        return brush;
    }
    void OnDrawItem(int id, LPDRAWITEMSTRUCT dis) { Log("drawitem", id, dis->itemID); }
    // 0 lets the creation go on; -1 would make it fail.
    int OnCreate(LPCREATESTRUCT cs) {
        Log("create", cs->cx);
        return 0;
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CCrackWnd, CWnd)
ON_WM_TIMER()
ON_WM_KEYDOWN()
ON_WM_RBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONDBLCLK()
ON_WM_MOVE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_WM_CLOSE()
ON_WM_COPYDATA()
ON_WM_SETCURSOR()
ON_WM_VSCROLL()
ON_WM_CTLCOLOR()
ON_WM_DRAWITEM()
ON_WM_CREATE()
END_MESSAGE_MAP()

// A control that colours and draws itself.
class CSelfDrawn : public CWnd {
public:
    UINT drawn = 0;
    // Supplies a brush for static controls only. Null for other kinds means that the control makes
    // no choice.
    HBRUSH CtlColor(CDC*, UINT kind) {
        return kind == CTLCOLOR_STATIC ? reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(0x77)) : nullptr;
    }
    void DrawItem(LPDRAWITEMSTRUCT dis) { drawn = dis->itemID; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CSelfDrawn, CWnd)
ON_WM_CTLCOLOR_REFLECT()
ON_WM_DRAWITEM_REFLECT()
END_MESSAGE_MAP()

} // namespace

TEST(MessageMap, StandardEntriesUnpackTheirMessages) {
    CCrackWnd w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "", WS_POPUP, 0, 0, 120, 80, nullptr, nullptr));
    EXPECT_EQ(w.last, "move 0 0"); // WM_CREATE came first, then WM_SIZE and WM_MOVE
    uitest::FnWnd child;
    ASSERT_TRUE(child.CreateChild(&w, 12));
    COPYDATASTRUCT cds{2024, 5, const_cast<char*>("hello")};
    DRAWITEMSTRUCT dis{};
    dis.CtlID = 12;
    dis.itemID = 3;
    dis.hwndItem = child.m_hWnd;
    // Expected texts follow from the packing: 40000 in a signed low word is 40000 - 65536 =
    // -25536, and 0x14B is 331. The colour kinds are offsets from the first of the colour
    // messages, 1 for edit and 6 for static. WM_CLOSE stands last, so that a window destroyed by
    // it could not spoil the other cases.
    struct Case {
        UINT msg;
        WPARAM wp;
        LPARAM lp;
        const char* expected;
        LRESULT result;
    } cases[] = {
        {WM_TIMER, 9, 0, "timer 9", 0},
        {WM_KEYDOWN, VK_LEFT, MAKELPARAM(2, 0x14B), "keydown 37 2 331", 0},
        {WM_RBUTTONUP, MK_RBUTTON, MAKELPARAM(-1, -2), "rbuttonup 2 -1 -2", 0},
        {WM_MOUSEMOVE, 0, MAKELPARAM(40000, 7), "mousemove 0 -25536 7", 0},
        {WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(3, 4), "dblclk 1 3 4", 0},
        {WM_MOVE, 0, MAKELPARAM(-10, 20), "move -10 20", 0},
        {WM_SETFOCUS, reinterpret_cast<WPARAM>(child.m_hWnd), 0, "setfocus 12", 0},
        {WM_KILLFOCUS, 0, 0, "killfocus -1", 0},
        {WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds), "copydata 2024 5", TRUE},
        {WM_SETCURSOR, reinterpret_cast<WPARAM>(w.m_hWnd), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE),
         "setcursor 1 1 512", TRUE},
        {WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 300), 0, "vscroll 5 300 1", 0},
        {WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(child.m_hWnd), "ctlcolor 12 6", 0x1234},
        {WM_CTLCOLOREDIT, 0, reinterpret_cast<LPARAM>(child.m_hWnd), "ctlcolor 12 1", 0x1234},
        {WM_DRAWITEM, 12, reinterpret_cast<LPARAM>(&dis), "drawitem 12 3", TRUE},
        {WM_CLOSE, 0, 0, "close", 0},
    };
    for (const Case& c : cases) {
        // Without this, a message that reached no handler could pass on the text left by the
        // previous case.
        w.last.clear();
        EXPECT_EQ(w.SendMessage(c.msg, c.wp, c.lp), c.result) << c.expected;
        EXPECT_EQ(w.last, c.expected);
    }
    EXPECT_TRUE(IsWindow(w.m_hWnd)); // OnClose did not call the default, which destroys
}

TEST(MessageMap, ColourAndDrawingRequestsReachTheControlThroughItsParent) {
    uitest::FnWnd parent;
    ASSERT_TRUE(parent.CreateTop());
    CSelfDrawn control;
    ASSERT_TRUE(control.CreateEx(0, nullptr, "", WS_CHILD, 0, 0, 10, 10, parent.m_hWnd,
                                 reinterpret_cast<HMENU>(static_cast<uintptr_t>(30))));
    EXPECT_EQ(parent.SendMessage(WM_CTLCOLORSTATIC, 0, reinterpret_cast<LPARAM>(control.m_hWnd)), 0x77);
    // A null brush from the control leaves it to the parent's default (none here).
    EXPECT_EQ(parent.SendMessage(WM_CTLCOLORBTN, 0, reinterpret_cast<LPARAM>(control.m_hWnd)), 0);
    DRAWITEMSTRUCT dis{};
    dis.CtlID = 30;
    dis.itemID = 8;
    dis.hwndItem = control.m_hWnd;
    // DrawItem returns nothing, so the TRUE comes from the reflection itself, reporting the
    // message as handled.
    EXPECT_EQ(parent.SendMessage(WM_DRAWITEM, 30, reinterpret_cast<LPARAM>(&dis)), TRUE);
    EXPECT_EQ(control.drawn, 8u);
}
