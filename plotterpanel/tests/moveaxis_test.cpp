// The jog page: one table over every button, key, mode and modifier against the command table
// of the controller records, the distance list, the position edits, the origin dialogs, and
// quick moves that stop on release, capture loss, focus loss and deactivation.
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jobwriters/fakeusbdevcnnt.h"
#include "jobwriters/simusbdevcnnt.h"
#include "platform/ui/input.h"
#include "plotterpanel/pagemoveaxis.h"
#include "plotterpanel/resource.h"
#include "plotterpanel/tests/ctrlhost.h"
#include "plotterpanel/tests/panelfolder.h"

namespace {

using jobwriters::MakeCommand;

// Runs the real page in a property sheet and drives it with posted mouse and key messages or
// directly sent window messages, then looks at what reached the connection. Jog wires the page to
// a fake that logs command records and named calls; a test notes the log's length before an action
// and reads what was added after it. Origin and absolute moves show up in the log as call texts
// and are picked out by prefix. Answers for a modal dialog have to be queued on the hook before
// the message that opens it. JogSim swaps the fake for a simulated controller on a test-driven
// clock, so that motion itself can be measured.
bool Same(const tagCMDPARA& a, const tagCMDPARA& b) {
    // The whole record is compared, so a field that a test does not name must still hold what
    // MakeCommand leaves there.
    return std::memcmp(&a, &b, sizeof a) == 0;
}
std::string Show(const std::vector<tagCMDPARA>& v) {
    std::string s;
    for (const auto& c : v)
        s += "{" + std::to_string(c.byClass) + "," + std::to_string(c.byCode) + "," +
             std::to_string(c.byArg1) + "," + std::to_string(c.byArg2) + "," + std::to_string(c.nValue1) +
             "," + std::to_string(c.nValue2) + "," + std::to_string(c.nValue3) + "} ";
    return s;
}

class Jog : public PanelFolder {
protected:
    void SetUp() override {
        // The base goes first: it sets the program folder and loads the resources that the page's
        // window needs.
        PanelFolder::SetUp();
        std::filesystem::create_directories(dir.Path("English"));
        // Distances are in hundredths of a millimetre and must be on disk before the sheet is
        // created: A=50 becomes the list entry "0.50mm", C=500 the initial step of 5.0.
        dir.Write("English/quorel6.ini", "[POINT MOVE DIST]\r\nA=50\r\nB=100\r\nC=500\r\nD=1000\r\n");
        fake.open = true;
        fake.m_bConnected = 1;
        page.SetActiveUSBCnnt(&fake);
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create());
        ASSERT_NE(page.m_hWnd, nullptr);
        // A child counts as visible only while its parents are, so the IsWindowVisible checks
        // depend on the sheet being shown.
        sheet.ShowWindow(SW_SHOW);
    }
    void TearDown() override {
        // The window goes before the base class drops the dialog hook and the resource bundle it
        // was built from.
        sheet.DestroyWindow();
        PanelFolder::TearDown();
    }
    HWND Item(int id) { return page.GetDlgItem(id)->m_hWnd; }
    // Posts the message instead of sending it, so it passes through the queue like real input; the
    // short pump dispatches it before the caller looks at the log.
    void Mouse(int id, bool down) {
        platform::ui::PostInputMessage(Item(id), down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? MK_LBUTTON : 0,
                                       platform::ui::MouseLParam(4, 4));
        ctrltest::PumpFor(5);
    }
    // Keys go to the focused window, or to the page when nothing has the focus, so a test chooses
    // the target by setting the focus first.
    void Key(int vk, bool down, bool repeat = false) {
        HWND to = ::GetFocus() ? ::GetFocus() : page.m_hWnd;
        // Bit 30 of the last argument says the key was already down, which marks an auto-repeat; a
        // release carries bits 30 and 31. The low word is a repeat count of 1.
        platform::ui::PostInputMessage(to, down ? WM_KEYDOWN : WM_KEYUP, WPARAM(vk),
                                       down ? (repeat ? 0x40000001 : 1) : LPARAM(0xC0000001));
        ctrltest::PumpFor(5);
    }
    void SetMode(int mode) {
        page.m_nMoveMode = mode;
        // Copies the members to the controls, so that the window shows the same mode as the
        // member.
        page.UpdateData(FALSE);
    }
    std::vector<std::string> SetOrgCalls() {
        std::vector<std::string> out;
        for (const auto& c : fake.Calls())
            if (c.rfind("SetOrg", 0) == 0) out.push_back(c);
        return out;
    }
    // Mark and Since work as a pair: the log only grows during a test, so its length before an
    // action separates old records from new ones.
    size_t Mark() { return fake.Commands().size(); }
    std::vector<tagCMDPARA> Since(size_t mark) {
        auto all = fake.Commands();
        return std::vector<tagCMDPARA>(all.begin() + long(mark), all.end());
    }

    // Declaration order matters: members are destroyed in reverse, so the sheet goes before the
    // page it refers to, and the page before its connection.
    jobwriters::FakeUSBDevCnnt fake;
    CPageMoveAxis page;
    CPropertySheet sheet;
};

// Builds 52 rows, five for each of six directions and eleven for each of two modes, and plays them
// all on one page. Every row sets its own mode, step and focus and compares only what it added to
// the log.
TEST_F(Jog, EveryButtonKeyModeAndModifierSendsItsRecord) {
    // Click and KeyPress are judged after the release; Press also checks the log while the button
    // is still down.
    enum Act { Click, Press, KeyPress };
    struct Row {
        const char* what;
        int mode;     // 0 step, 1 quick
        int modifier; // 0, VK_SHIFT, VK_CONTROL, or -1 for both
        Act act;
        int id; // button id or virtual key
        std::vector<tagCMDPARA> expect;
        const char* setOrg; // the SetOrg call that follows, or ""
    };
    const int step = 250;   // 2.5 mm at 100 pulses per mm
    const int speed = 1235; // 12.345 per second x 100, rounded
    // Step and quick records differ in the code byte and in the value, a distance in pulses
    // against a scaled speed. Axis and direction sit in the same two bytes.
    auto stepCmd = [&](int axis, int dir) { return MakeCommand(3, 1, uint8_t(axis), uint8_t(dir), step); };
    auto quickCmd = [&](int axis, int dir) { return MakeCommand(3, 2, uint8_t(axis), uint8_t(dir), speed); };
    const tagCMDPARA stop = MakeCommand(6, 0);
    std::vector<Row> rows;
    struct Ax {
        // Axis 0 is left and right, 1 is up and down, 2 the page keys. Up sends direction 1 but
        // Page Up sends 0, so the third axis runs the other way round.
        int button, key, axis, dir;
    } axes[6] = {{1001, VK_UP, 1, 1},    {1009, VK_DOWN, 1, 0},  {1004, VK_LEFT, 0, 0},
                 {1006, VK_RIGHT, 0, 1}, {1003, VK_PRIOR, 2, 0}, {1011, VK_NEXT, 2, 1}};
    for (const Ax& a : axes) {
        rows.push_back({"step button", 0, 0, Click, a.button, {stepCmd(a.axis, a.dir)}, ""});
        rows.push_back({"step key", 0, 0, KeyPress, a.key, {stepCmd(a.axis, a.dir)}, ""});
        // Shift changes the origin button but must leave a step key's record as it is.
        rows.push_back({"step key with shift", 0, VK_SHIFT, KeyPress, a.key, {stepCmd(a.axis, a.dir)}, ""});
        // Letting go of a button gives two stop records, letting go of a key only one; the exact
        // counts are part of the check.
        rows.push_back({"quick button", 1, 0, Press, a.button, {quickCmd(a.axis, a.dir), stop, stop}, ""});
        rows.push_back({"quick key", 1, 0, KeyPress, a.key, {quickCmd(a.axis, a.dir), stop}, ""});
    }
    // Home and origin commands do not depend on the mode, so the same rows run in both.
    for (int mode : {0, 1}) {
        rows.push_back({"home button", mode, 0, Click, 1000, {MakeCommand(3, 3)}, ""});
        rows.push_back({"home key", mode, 0, KeyPress, VK_HOME, {MakeCommand(3, 3)}, ""});
        // The code byte of a class 7 record and the argument of SetOrg are the same number: 1
        // plain, 8 with Shift, 9 with Ctrl.
        rows.push_back({"xy origin", mode, 0, Click, 1005, {MakeCommand(7, 1)}, "SetOrg(1)"});
        rows.push_back({"upper right", mode, VK_SHIFT, Click, 1005, {MakeCommand(7, 8)}, "SetOrg(8)"});
        rows.push_back({"origin code 9", mode, VK_CONTROL, Click, 1005, {MakeCommand(7, 9)}, "SetOrg(9)"});
        rows.push_back({"shift wins over ctrl", mode, -1, Click, 1005, {MakeCommand(7, 8)}, "SetOrg(8)"});
        rows.push_back({"z origin button", mode, 0, Click, 1007, {MakeCommand(7, 2)}, "SetOrg(2)"});
        rows.push_back({"z origin key", mode, 0, KeyPress, VK_END, {MakeCommand(7, 2)}, "SetOrg(2)"});
        rows.push_back({"space", mode, 0, KeyPress, VK_SPACE, {MakeCommand(7, 3)}, "SetOrg(3)"});
        // No dialog answer is queued for this row, so the record has to go out without the list
        // opening.
        rows.push_back({"save origin, shift skips the list",
                        mode,
                        VK_SHIFT,
                        Click,
                        1010,
                        {MakeCommand(7, 3)},
                        "SetOrg(3)"});
        // The focus is on button 1000 here, yet Enter stores the origin and does not press that
        // button.
        rows.push_back({"enter on a jog button stores the origin",
                        mode,
                        VK_SHIFT,
                        KeyPress,
                        VK_RETURN,
                        {MakeCommand(7, 3)},
                        "SetOrg(3)"});
    }
    page.m_fStepDist = 2.5f;
    page.m_fQuickSpeed = 12.345f;
    for (const Row& r : rows) {
        SCOPED_TRACE(std::string(r.what) + " id " + std::to_string(r.id) + " mode " + std::to_string(r.mode));
        SetMode(r.mode);
        page.m_fStepDist = 2.5f;
        ::SetFocus(Item(1000));
        if (r.modifier == -1) {
            ctrltest::SetKey(page.m_hWnd, VK_SHIFT, true);
            ctrltest::SetKey(page.m_hWnd, VK_CONTROL, true);
        } else if (r.modifier) {
            ctrltest::SetKey(page.m_hWnd, r.modifier, true);
        }
        // Both marks are taken after mode, focus and modifiers are set, so nothing those steps
        // cause is counted for the row.
        const size_t mark = Mark();
        const size_t orgMark = SetOrgCalls().size();
        switch (r.act) {
        case Click:
            Mouse(r.id, true);
            Mouse(r.id, false);
            break;
        case Press:
            Mouse(r.id, true);
            // The move has to start at the press; without this check a record sent only at the
            // release would still pass the final comparison.
            EXPECT_EQ(Since(mark).size(), 1u) << "sent at the press";
            Mouse(r.id, false);
            break;
        case KeyPress:
            Key(r.id, true);
            Key(r.id, false);
            break;
        }
        // A negative key state means the key is down. Held modifiers are let go here, or they
        // would leak into the next row.
        for (int vk : {VK_SHIFT, VK_CONTROL})
            if (GetKeyState(vk) < 0) ctrltest::SetKey(page.m_hWnd, vk, false);
        const auto sent = Since(mark);
        bool same = sent.size() == r.expect.size();
        // The length test comes first and guards the loop, so a short or long log fails without
        // reading past either vector.
        for (size_t k = 0; same && k < sent.size(); ++k)
            same = Same(sent[k], r.expect[k]);
        EXPECT_TRUE(same) << "sent " << Show(sent) << " expected " << Show(r.expect);
        const auto orgs = SetOrgCalls();
        const std::vector<std::string> newOrgs(orgs.begin() + long(orgMark), orgs.end());
        if (*r.setOrg)
            EXPECT_EQ(newOrgs, std::vector<std::string>{r.setOrg});
        else
            EXPECT_TRUE(newOrgs.empty());
    }
}

TEST_F(Jog, AStepOfZeroIsSentAsZeroPulsesAndHeldKeysRepeat) {
    SetMode(0);
    page.m_fStepDist = 0;
    ::SetFocus(Item(1000));
    size_t mark = Mark();
    Key(VK_RIGHT, true);
    ASSERT_EQ(Since(mark).size(), 1u);
    EXPECT_TRUE(Same(Since(mark)[0], MakeCommand(3, 1, 0, 1, 0)));
    page.m_fStepDist = 1;
    // A fresh mark leaves out the zero step. One press and two auto-repeats give three steps, and
    // the release adds nothing in step mode.
    mark = Mark();
    Key(VK_LEFT, true);
    Key(VK_LEFT, true, true);
    Key(VK_LEFT, true, true);
    Key(VK_LEFT, false);
    EXPECT_EQ(Since(mark).size(), 3u);
}

TEST_F(Jog, ResultByteSetKeepsTheOriginCodeFromTheConnection) {
    struct Answering : jobwriters::FakeUSBDevCnnt {
        int SendDeviceCommand(HWND h, tagCMDPARA& c) override {
            // Alters the record in place before the fake logs it, so the caller sees a result byte
            // of 1 when the call returns.
            if (c.byClass == 7) c.byArg1 = 1;
            return FakeUSBDevCnnt::SendDeviceCommand(h, c);
        }
    } answering;
    answering.open = true;
    page.SetActiveUSBCnnt(&answering);
    // Both origins are sent with the result byte set: code 1 is then not followed by SetOrg, while
    // code 2 still is.
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1005, BN_CLICKED), 0);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1007, BN_CLICKED), 0);
    std::vector<std::string> orgs;
    for (const auto& c : answering.Calls())
        if (c.rfind("SetOrg", 0) == 0) orgs.push_back(c);
    EXPECT_EQ(orgs, std::vector<std::string>{"SetOrg(2)"}); // codes 2 and 3 always
    // The local connection dies at the end of this test, before TearDown destroys the window, so
    // the page must stop pointing to it here.
    page.SetActiveUSBCnnt(&fake);
}

TEST_F(Jog, FourDistancesSelectTheThirdAndATypedOneIsAddedOnce) {
    ASSERT_EQ(page.m_distList.GetCount(), 4);
    EXPECT_EQ(page.m_distList.GetCurSel(), 2);
    EXPECT_FLOAT_EQ(page.m_fStepDist, 5.0f);
    CString text;
    page.m_distList.GetLBText(0, text);
    EXPECT_STREQ(text, "0.50mm");
    SetMode(0);
    // Types into the list's edit field and presses Enter there; the focus decides that the list
    // gets the key and not a jog button.
    auto type = [&](const char* t) {
        page.m_distList.SetWindowText(t);
        page.m_distList.SetFocus();
        Key(VK_RETURN, true);
    };
    type("7.25");
    // A new distance goes to the front and is selected, with its hundredths as item data: 7.25
    // gives 725.
    ASSERT_EQ(page.m_distList.GetCount(), 5);
    EXPECT_EQ(page.m_distList.GetCurSel(), 0);
    page.m_distList.GetLBText(0, text);
    EXPECT_STREQ(text, "7.25mm");
    EXPECT_EQ(page.m_distList.GetItemData(0), 725u);
    EXPECT_FLOAT_EQ(page.m_fStepDist, 7.25f);
    type("7.25");
    EXPECT_EQ(page.m_distList.GetCount(), 5); // not added twice
    // 1.00mm began at index 1, and the 7.25 put in front moved it to 2. The typed "1.0" is matched
    // as a prefix, so no second entry appears.
    type("1.0");
    EXPECT_EQ(page.m_distList.GetCount(), 5);
    EXPECT_EQ(page.m_distList.GetCurSel(), 2); // "1.00mm" begins with it
    EXPECT_FLOAT_EQ(page.m_fStepDist, 1.0f);
    EXPECT_TRUE(fake.Commands().empty()); // Enter in the list moves nothing
}

TEST_F(Jog, ZIsShownNegatedAndCtrlEnterMovesToTheNegatedValue) {
    fake.position[2] = 2.5f;
    // The fake is scripted to report a coordinate change and the timer message is sent by hand, so
    // the display refreshes without waiting for a timer.
    fake.Script("IsCorChange", {1});
    page.SendMessage(WM_TIMER, 1, 0);
    CString z;
    page.GetDlgItemText(1018, z);
    EXPECT_STREQ(z, "-2.5");
    ::SetFocus(Item(1018));
    ctrltest::SetKey(page.m_hWnd, VK_CONTROL, true);
    Key(VK_RETURN, true);
    ctrltest::SetKey(page.m_hWnd, VK_CONTROL, false);
    std::vector<std::string> moves;
    for (const auto& c : fake.Calls())
        if (c.rfind("MoveTo", 0) == 0) moves.push_back(c);
    // The edit holds -2.5 and the move gets 2.5: the sign is turned on display and turned back on
    // entry. The last argument is 4 for this absolute move and 5 for the relative one below.
    EXPECT_EQ(moves, std::vector<std::string>{"MoveTo(0,0,2.5,4)"});
    // Shift+Enter: the difference on the edited axis only, relative.
    page.SetDlgItemText(1016, "3.00");
    ::SetFocus(Item(1016));
    ctrltest::SetKey(page.m_hWnd, VK_SHIFT, true);
    Key(VK_RETURN, true);
    ctrltest::SetKey(page.m_hWnd, VK_SHIFT, false);
    moves.clear();
    for (const auto& c : fake.Calls())
        if (c.rfind("MoveTo", 0) == 0) moves.push_back(c);
    // The log is read again from its start, so the first move is still entry 0. The second is 3.00
    // minus the current 0 on the first axis, with zeros for the others.
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1], "MoveTo(3,0,0,5)");
    EXPECT_TRUE(fake.Commands().empty());
}

TEST_F(Jog, SaveAndLoadOriginThroughTheList) {
    fake.origins = {"O1", "O2", "O3"};
    // Queued before the click because the click returns only once the dialog has closed: third
    // list entry, second of three radio buttons, then OK.
    hook->PickItem(1028, 2);
    hook->Call([](HWND d) { ::CheckRadioButton(d, 1033, 1035, 1034); });
    hook->Press(IDOK);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1010, BN_CLICKED), 0);
    hook->PickItem(1028, 1);
    hook->Press(IDOK);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED), 0);
    const auto sent = fake.Commands();
    ASSERT_EQ(sent.size(), 3u) << Show(sent);
    EXPECT_TRUE(Same(sent[0], MakeCommand(7, 3)));
    // Saving first stores the origin with code 3, then sends code 4 with list index 2 and radio
    // index 1, both counted from zero. Loading needs just code 5 and the index.
    EXPECT_TRUE(Same(sent[1], MakeCommand(7, 4, 2, 1)));
    EXPECT_TRUE(Same(sent[2], MakeCommand(7, 5, 1)));
    fake.open = false; // a closed device: nothing
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1010, BN_CLICKED), 0);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1002, BN_CLICKED), 0);
    EXPECT_EQ(fake.Commands().size(), 3u);
}

TEST_F(Jog, ZAxesAndFineTune) {
    fake.Script("GetAxisZNumber", {1});
    page.SetMachineType(1);
    EXPECT_FALSE(page.m_zList.IsWindowVisible());
    EXPECT_FALSE(page.GetDlgItem(1018)->IsWindowVisible()); // a laser has no Z edit
    fake.Script("GetAxisZNumber", {3});
    page.SetMachineType(0);
    EXPECT_TRUE(page.m_zList.IsWindowVisible());
    EXPECT_TRUE(page.GetDlgItem(1018)->IsWindowVisible());
    ASSERT_EQ(page.m_zList.GetCount(), 3);
    EXPECT_FLOAT_EQ(page.m_fQuickSpeed, 100.0f); // no stored speed
    // The low byte is the chosen axis and the next byte holds flags. Picking index 2 turns
    // 0xAB0501 into 0x0502: the flags 0x05 stay and the bits above 16 are dropped.
    fake.m_wZAxis = 0xAB0501;
    fake.m_byZAxisNext = 0x42;
    page.m_zList.SetCurSel(2);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1042, CBN_SELCHANGE), LPARAM(page.m_zList.m_hWnd));
    EXPECT_EQ(fake.m_wZAxis, 0x0502);
    // Flags 0x05 have bits 0 and 2 set, so the first and third boxes start checked. Checking the
    // fourth adds bit 3: 0x05 becomes 0x0D and the word 0x0D02.
    hook->Call([](HWND d) {
        EXPECT_EQ(::IsDlgButtonChecked(d, 1046), 1u);
        EXPECT_EQ(::IsDlgButtonChecked(d, 1047), 0u);
        EXPECT_EQ(::IsDlgButtonChecked(d, 1048), 1u);
    });
    hook->SetCheck(1049, 1);
    hook->Press(IDOK);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1043, BN_CLICKED), 0);
    EXPECT_EQ(fake.m_wZAxis, 0x0D02);
    // These ids belong to another dialog, where 1045 and 1047 are number fields. The values go out
    // in hundredths, 1.5 as 150 and -0.25 as -25, and the untouched middle one as 0.
    hook->SetText(1045, "1.5");
    hook->SetText(1047, "-0.25");
    hook->Press(IDOK);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1044, BN_CLICKED), 0);
    const auto sent = fake.Commands();
    ASSERT_EQ(sent.size(), 3u) << Show(sent);
    EXPECT_TRUE(Same(sent[0], MakeCommand(1, 31, 0x42, 0, 0x0502)));
    EXPECT_TRUE(Same(sent[1], MakeCommand(1, 31, 0x42, 0, 0x0D02)));
    EXPECT_TRUE(Same(sent[2], MakeCommand(3, 10, 0, 0, 150, 0, -25)));
}

// Quick moves against the simulated controller: the axis moves only while held.
class JogSim : public Jog {
protected:
    void SetUp() override {
        Jog::SetUp();
        sim.OpenUSBDevice(nullptr, 1);
        page.SetActiveUSBCnnt(&sim);
        page.m_nMoveMode = 1;
        page.m_fQuickSpeed = 50;
        page.UpdateData(FALSE);
        ::SetFocus(Item(1000));
    }
    void TearDown() override {
        // The simulator belongs to the derived class and is destroyed before the page, so the page
        // is given back the fake first.
        page.SetActiveUSBCnnt(&fake);
        Jog::TearDown();
    }
    double X() {
        double p[3];
        sim.Position(p);
        return p[0];
    }
    // The simulator reads its time from the test clock and posts its messages to real windows.
    jobwriters::SimUSBDevCnnt sim{
        [] { return ctrltest::Now().load(); },
        [](HWND h, UINT m, WPARAM w, LPARAM l) { return ::PostMessage(h, m, w, l); }};
};

TEST_F(JogSim, QuickMoveRunsWhileHeldAndStopsOnReleaseCaptureFocusAndDeactivation) {
    ctrltest::SteppedClock clock(0);
    // Adds milliseconds to the clock that the simulator reads, so distances follow from exact
    // times and not from how fast the test runs.
    auto advance = [](uint64_t ms) { ctrltest::Now() += ms; };
    const std::vector<std::pair<const char*, std::function<void()>>> ends = {
        {"release", [&] { Mouse(1006, false); }},
        {"capture lost", [&] { ::ReleaseCapture(); }},
        {"focus lost", [&] { ::SetFocus(nullptr); }},
        {"deactivated", [&] { page.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0); }},
        {"focus to another control of the page, then the button let go",
         [&] {
             ::SetFocus(Item(1000));
             // Moving the focus within the page must not end the move; only the release that
             // follows does.
             EXPECT_TRUE(sim.Moving());
             Mouse(1006, false);
         }},
    };
    for (const auto& [what, end] : ends) {
        SCOPED_TRACE(what);
        ::SetFocus(Item(1000));
        const double x0 = X();
        Mouse(1006, true);
        ASSERT_TRUE(sim.Moving());
        advance(200);
        EXPECT_NEAR(X() - x0, 10.0, 1e-9); // 50 mm per second for 0.2 s
        end();
        EXPECT_FALSE(sim.Moving());
        const double x1 = X();
        advance(500);
        // Exact equality is meant: after the stop, half a second more must not change the position
        // at all.
        EXPECT_EQ(X(), x1);
        // In the rounds that ended without a release the button still counts as pressed, so this
        // also completes the press before the next round.
        Mouse(1006, false); // a late release only stops again
        EXPECT_FALSE(sim.Moving());
    }
}

} // namespace
