// The controller window's parameter and motor run pages, the sheet with its pages by
// connection, and the frame (title, placement, the reopen timer, hide on close).
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jobwriters/fakeusbdevcnnt.h"
#include "jobwriters/simusbdevcnnt.h"
#include "platform/ui/input.h"
#include "platform/ui/paint.h"
#include "plotterpanel/movectrlsheet.h"
#include "plotterpanel/resource.h"
#include "plotterpanel/tests/ctrlhost.h"
#include "plotterpanel/tests/panelfolder.h"

namespace {

using jobwriters::MakeCommand;

// Picks the recorded calls that start with the prefix, in call order; rfind from position 0 is a
// starts-with test. The bracket in "SetPara(" keeps longer method names out.
std::vector<std::string> CallsOf(const jobwriters::FakeUSBDevCnnt& c, const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& s : c.Calls())
        if (s.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
}

// The parameter table is global and the page changes it, so the fixture restores it before and
// after each test. The rows are not in id order: row 5 holds id 11 and row 6 holds id 15. The last
// field is the known flag, here 0 throughout.
void ResetTables() {
    tagDEVPARASET laser[7] = {{1, 1, 1.0f, 100, 53026, 0, 0}, {4, 1, 1.0f, 40, 53027, 0, 0},
                              {5, 1, 1.0f, 200, 53028, 0, 0}, {3, 1, 1.0f, 100, 53029, 0, 0},
                              {6, 1, 1.0f, 100, 53030, 0, 0}, {11, 3, 1.0f, 0, 53031, 53032, 0},
                              {15, 1, 1.0f, 100, 53056, 0, 0}};
    std::memcpy(g_laserParas, laser, sizeof laser);
}

// Puts the parameter page into a modeless sheet over a fake connection that records its calls.
// Tests set the fake's answers in fake.paras and then call SetMachineType to make the page take
// them.
class ParaPage : public PanelFolder {
protected:
    void SetUp() override {
        PanelFolder::SetUp();
        ResetTables();
        fake.open = true;
        page.SetActiveUSBCnnt(&fake);
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create());
        // Stops any reading that creating the page began, so that a test starts from a quiet page
        // and table.
        page.StopReader();
    }
    void TearDown() override {
        // The reader must be finished before the window is destroyed and the table it fills is
        // reset.
        page.StopReader();
        sheet.DestroyWindow();
        ResetTables();
        PanelFolder::TearDown();
    }
    CString Row(int r) {
        CString s;
        page.m_list.GetText(r, s);
        return s;
    }
    // SetCurSel sends no notification, so the selection change is delivered by hand, as a click in
    // list 1027 would do it.
    void Pick(int row) {
        page.m_list.SetCurSel(row);
        page.SendMessage(WM_COMMAND, MAKEWPARAM(1027, LBN_SELCHANGE), 0);
    }
    jobwriters::FakeUSBDevCnnt fake;
    CPageparaSet page;
    CPropertySheet sheet;
};

// Parameter 15 is shown as 2,000,000 divided by its value: 1000 gives 2.00kHz and 4000 gives
// 500Hz. The kHz form starts above 1000 Hz, so 1999 (1000.5) reads 1.00kHz while 2000 reads
// 1000Hz. Zero is shown as it is, without a division. Kind 2 multiplies by the scale, 3 x 0.5 =
// 1.50.
TEST_F(ParaPage, RowTextsAndTheFrequencyOfParameter15) {
    struct {
        int id, kind, value;
        float scale;
        const char* text;
    } cases[] = {{15, 1, 1000, 1, "2.00kHz"}, {15, 1, 4000, 1, "500Hz"},
                 {15, 1, 1999, 1, "1.00kHz"}, {15, 1, 2000, 1, "1000Hz"},
                 {15, 1, 3001, 1, "666Hz"},   {15, 1, 0, 1, "0"},
                 {1, 1, -7, 1, "-7"},         {2, 2, 3, 0.5f, "1.50"},
                 {11, 3, 0, 1, ""},           {11, 3, 1, 1, ""}};
    for (const auto& c : cases) {
        tagDEVPARASET p{c.id, c.kind, c.scale, c.value, 53026, 53032, 1};
        CString want = Text(53026) + " \t" + c.text;
        // A switch shows a text in place of a number: string 53032 for 0 and the one after it for
        // 1.
        if (c.kind == 3) want = Text(53026) + " \t" + Text(c.value ? 53033 : 53032);
        EXPECT_STREQ(CPageparaSet::GetParaStr(&p, 0), want) << c.id << " " << c.value;
        // A parameter that has not been answered keeps its caption and tab but shows no value.
        p.bKnown = 0;
        EXPECT_STREQ(CPageparaSet::GetParaStr(&p, 0), Text(53026) + " \t");
    }
}

// The page compares answers with the table. 100 for id 1 and 40 for id 4 equal the start values,
// so the list stays empty; 1000 for id 15 differs from 100 and brings in all seven rows, including
// those still without an answer.
TEST_F(ParaPage, TheListIsRebuiltOnlyWhenAnAnswerDiffers) {
    page.SetMachineType(1);
    EXPECT_EQ(page.m_list.GetCount(), 0); // nothing answered
    fake.paras = {{1, 100}, {4, 40}};     // the start values
    page.SetMachineType(1);
    EXPECT_EQ(page.m_list.GetCount(), 0);
    fake.paras[15] = 1000;
    page.SetMachineType(1);
    ASSERT_EQ(page.m_list.GetCount(), 7);
    EXPECT_STREQ(Row(0), Text(53026) + " \t100");
    EXPECT_STREQ(Row(2), Text(53028) + " \t"); // not known
    EXPECT_STREQ(Row(6), Text(53056) + " \t2.00kHz");
}

// Follows one value through each way of changing it: 10 to 12 by the click, 11 by minus, 14 by the
// spin and 12 by typing. The fake's call list shows that each change is also sent to the
// controller.
TEST_F(ParaPage, PlusMinusSpinAndTypedValues) {
    fake.paras = {{1, 10}, {4, 40}, {5, 200}, {3, 100}, {6, 100}, {11, 0}, {15, 100}};
    page.SetMachineType(1);
    ASSERT_EQ(page.m_list.GetCount(), 7);
    Pick(0);
    // A quick click: the press changes once, the click once more.
    platform::ui::PostInputMessage(page.GetDlgItem(1031)->m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON,
                                   platform::ui::MouseLParam(3, 3));
    platform::ui::PostInputMessage(page.GetDlgItem(1031)->m_hWnd, WM_LBUTTONUP, 0,
                                   platform::ui::MouseLParam(3, 3));
    ctrltest::PumpFor(20);
    // Reading is stopped before the global table is checked, so that nothing changes it meanwhile.
    page.StopReader();
    EXPECT_EQ(g_laserParas[0].nValue, 12);
    EXPECT_EQ(CallsOf(fake, "SetPara("), (std::vector<std::string>{"SetPara(1,11)", "SetPara(1,12)"}));
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1032, BN_CLICKED), 0);
    page.StopReader();
    EXPECT_EQ(g_laserParas[0].nValue, 11);
    // The spin changes by minus its delta.
    NMUPDOWN ud{};
    ud.hdr.idFrom = 1026;
    ud.hdr.hwndFrom = page.GetDlgItem(1026)->m_hWnd;
    ud.hdr.code = UDN_DELTAPOS;
    ud.iDelta = -3;
    page.SendMessage(WM_NOTIFY, 1026, reinterpret_cast<LPARAM>(&ud));
    page.StopReader();
    // 11 - (-3) = 14.
    EXPECT_EQ(g_laserParas[0].nValue, 14);
    // Enter in the edit: the fraction dropped.
    page.SetDlgItemText(1025, "12.7");
    ::SetFocus(page.GetDlgItem(1025)->m_hWnd);
    // Enter is posted and pumped, not sent, because the pump offers each message to
    // PreTranslateForThread first; a sent message would go straight to the edit control.
    platform::ui::PostInputMessage(page.GetDlgItem(1025)->m_hWnd, WM_KEYDOWN, VK_RETURN, 1);
    ctrltest::PumpFor(10);
    EXPECT_EQ(g_laserParas[0].nValue, 12);
    EXPECT_EQ(CallsOf(fake, "SetPara(").back(), "SetPara(1,12)");
    EXPECT_STREQ(Row(0), Text(53026) + " \t12");
    // A switch toggles 0, 1, 0 and ignores the spin.
    Pick(5);
    EXPECT_FALSE(page.GetDlgItem(1025)->IsWindowEnabled());
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1031, BN_CLICKED), 0);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1032, BN_CLICKED), 0);
    page.SendMessage(WM_NOTIFY, 1026, reinterpret_cast<LPARAM>(&ud));
    page.StopReader();
    const auto sets = CallsOf(fake, "SetPara(11");
    // There are two calls, not three: the spin message that follows the two clicks sends nothing
    // for a switch.
    EXPECT_EQ(sets, (std::vector<std::string>{"SetPara(11,1)", "SetPara(11,0)"}));
}

// First checks the exact order of requests with a scripted connection, then the same rule against
// a simulator whose answers take time. Machine type 0 uses the ids 1, 2, 6, 11, 13 and 14.
TEST_F(ParaPage, ReaderAsksOnlyForUnansweredIdsUntilBusy) {
    page.SetMachineType(0);
    // Ids 1, 6 and 13 are answered at once, the others never; busy after the twelfth request.
    struct Answering : jobwriters::FakeUSBDevCnnt {
        std::atomic<int> sent{0};
        // Marks an id as answered by setting the flag bit with that number, which is what the
        // reader looks at before it asks again.
        int SendDeviceCommand(HWND h, tagCMDPARA& c) override {
            if (c.byCode == 1 || c.byCode == 6 || c.byCode == 13)
                SetParaFlag(GetParaFlag() | (1u << c.byCode));
            if (++sent >= 12) m_bCmdBusy = 1;
            return FakeUSBDevCnnt::SendDeviceCommand(h, c);
        }
    } partly;
    partly.SetParaFlag(0xFFFF); // cleared by the reader as it starts
    page.SetActiveUSBCnnt(&partly);
    page.CheckDevParas();
    // Waits while messages are handled, for at most 300 rounds of about 5 ms; the assertion below
    // catches a reader that never ends.
    for (int k = 0; k < 300 && page.ReaderRunning(); ++k)
        ctrltest::PumpFor(5);
    ASSERT_FALSE(page.ReaderRunning());
    std::vector<int> codes;
    for (const auto& c : partly.Commands()) {
        EXPECT_EQ(c.byClass, 2);
        codes.push_back(c.byCode);
    }
    // The first round asks all six ids. Ids 2, 11 and 14 stay open and are asked in two more
    // rounds, so 6 + 3 + 3 = 12 requests, and the busy flag set at the twelfth ends the reader.
    EXPECT_EQ(codes, (std::vector<int>{1, 2, 6, 11, 13, 14, 2, 11, 14, 2, 11, 14}));
    // Against the simulated controller, whose answers come late: only unanswered ids are asked.
    jobwriters::SimUSBDevCnnt sim([] { return platform::ui::MessageClockNow(); }, nullptr);
    sim.paraDelayMs = 30;
    sim.OpenUSBDevice(nullptr, 1);
    page.SetActiveUSBCnnt(&sim);
    page.CheckDevParas();
    for (int k = 0; k < 400 && page.ReaderRunning(); ++k)
        ctrltest::PumpFor(5);
    ASSERT_FALSE(page.ReaderRunning());
    std::map<int, int> asked;
    for (const auto& c : sim.Commands())
        ++asked[c.byCode];
    EXPECT_EQ(asked.size(), 6u);
    for (auto [id, n] : asked) {
        EXPECT_GE(n, 1) << id;
        EXPECT_LE(n, 4) << id; // asked again only while unanswered
    }
    EXPECT_EQ(sim.GetParaFlag() & 0x6846u, 0x6846u); // ids 1, 2, 6, 11, 13, 14
    // The page must not keep a pointer to sim, which is a local and is gone before TearDown uses
    // the page.
    page.SetActiveUSBCnnt(&fake);
}

TEST_F(ParaPage, DisplayIsFramedInBlue) {
    fake.paras = {{1, 77}, {4, 40}};
    page.SetMachineType(1);
    Pick(0);
    page.UpdateWindow();
    const CRect r = page.GetDrawRect();
    ASSERT_FALSE(r.IsRectEmpty());
    CClientDC dc(&page);
    page.RedrawWindow();
    EXPECT_EQ(dc.GetPixel(r.left + 1, r.top + r.Height() / 2), RGB(0, 0, 255));
    EXPECT_EQ(dc.GetPixel(r.right - 2, r.top + 1), RGB(0, 0, 255));
    bool red = false;
    // The search stays 11 pixels inside the edge, clear of the blue frame. One red pixel is
    // enough, since the shape of the digits depends on the font.
    for (int y = r.top + 11; y < r.bottom - 11 && !red; ++y)
        for (int x = r.left + 11; x < r.right - 11 && !red; ++x)
            red = dc.GetPixel(x, y) == RGB(255, 0, 0);
    EXPECT_TRUE(red);
}

// Hosts the motor run page in the same way; it has no reader to stop and no global table to
// restore.
class MotorPage : public PanelFolder {
protected:
    void SetUp() override {
        PanelFolder::SetUp();
        page.SetActiveUSBCnnt(&fake);
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create());
    }
    void TearDown() override {
        sheet.DestroyWindow();
        PanelFolder::TearDown();
    }
    jobwriters::FakeUSBDevCnnt fake;
    CPageTest page;
    CPropertySheet sheet;
};

// The scripted answers are used up in order, one for each click: 0 x 1600 = 0, 3 x 400 = 1200, and
// 2147483647 x 5, which does not fit in 32 bits. The last click still asks for the pulses, hence
// three queries but two commands.
TEST_F(MotorPage, RevolutionsTimesPulsesPerTurnAndTheSpinsMinimum) {
    fake.Script("GetPulsePerCircle", {1600, 400, 5});
    page.SetDlgItemText(1037, "0");
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1039, BN_CLICKED), 0);
    page.GetDlgItem(1036)->SendMessage(CB_SETCURSEL, 1, 0);
    page.SetDlgItemText(1037, "3");
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1039, BN_CLICKED), 0);
    page.SetDlgItemText(1037, "2147483647"); // more pulses than the record holds: not sent
    page.SendMessage(WM_COMMAND, MAKEWPARAM(1039, BN_CLICKED), 0);
    const auto sent = fake.Commands();
    ASSERT_EQ(sent.size(), 2u);
    const tagCMDPARA zero = jobwriters::CmdTurnMotor(0, 0);
    // Compares all 16 bytes of the record, so a stray value in a field the test does not name is
    // caught too.
    EXPECT_EQ(std::memcmp(&sent[0], &zero, 16), 0);
    const tagCMDPARA y = MakeCommand(3, 6, 1, 0, 1200);
    EXPECT_EQ(std::memcmp(&sent[1], &y, 16), 0);
    EXPECT_EQ(
        CallsOf(fake, "GetPulsePerCircle"),
        (std::vector<std::string>{"GetPulsePerCircle(0)", "GetPulsePerCircle(1)", "GetPulsePerCircle(1)"}));
    NMUPDOWN ud{};
    ud.hdr.idFrom = 1038;
    ud.hdr.hwndFrom = page.GetDlgItem(1038)->m_hWnd;
    ud.hdr.code = UDN_DELTAPOS;
    page.SetDlgItemText(1037, "2");
    // The spin subtracts its delta here as well: 2 - 1 = 1, then it is held at 1, then 1 + 4 = 5.
    ud.iDelta = 1;
    page.SendMessage(WM_NOTIFY, 1038, reinterpret_cast<LPARAM>(&ud));
    EXPECT_EQ(page.m_nTurns, 1);
    page.SendMessage(WM_NOTIFY, 1038, reinterpret_cast<LPARAM>(&ud));
    EXPECT_EQ(page.m_nTurns, 1); // never below 1
    ud.iDelta = -4;
    page.SendMessage(WM_NOTIFY, 1038, reinterpret_cast<LPARAM>(&ud));
    EXPECT_EQ(page.m_nTurns, 5);
}

// Creates the frame on the heap over a fake connection. The frame builds its sheet itself, and the
// tests reach it through m_pSheet.
class Frame : public PanelFolder {
protected:
    void SetUp() override {
        PanelFolder::SetUp();
        frame = new CMoveCtrlPropSheetFrame;
        ASSERT_TRUE(frame->Create(nullptr, "Panel", WS_SYSMENU, CRect(0, 0, 100, 100)));
        fake.open = true;
        frame->SetActiveUSBCnnt(&fake);
    }
    void TearDown() override {
        // The reader is stopped while the sheet still exists; only then is the window destroyed
        // and the frame object deleted.
        if (frame->m_pSheet) frame->m_pSheet->m_paraSet.StopReader();
        frame->DestroyWindow();
        delete frame;
        PanelFolder::TearDown();
    }
    CString Title() {
        CString t;
        frame->GetWindowText(t);
        return t;
    }
    // A snapshot of the page pointers in tab order, so that a test can compare the sheet before
    // and after a change of connection.
    std::vector<CPropertyPage*> Pages() {
        std::vector<CPropertyPage*> v;
        for (int i = 0; i < frame->m_pSheet->GetPageCount(); ++i)
            v.push_back(frame->m_pSheet->GetPage(i));
        return v;
    }
    CMoveCtrlPropSheetFrame* frame = nullptr;
    jobwriters::FakeUSBDevCnnt fake;
};

TEST_F(Frame, FourPagesEachWithAWindowAndTheFrameTwoThirdsOfTheSheet) {
    ASSERT_NE(frame->m_pSheet, nullptr);
    ASSERT_EQ(frame->m_pSheet->GetPageCount(), 4);
    for (CPropertyPage* p : Pages())
        EXPECT_NE(p->m_hWnd, nullptr);
    EXPECT_EQ(frame->m_pSheet->GetActivePage(), &frame->m_pSheet->m_fileman);
    CRect sheet, client;
    frame->m_pSheet->GetWindowRect(&sheet);
    frame->GetClientRect(&client);
    EXPECT_EQ(client.Height(), sheet.Height());
    // Integer arithmetic: a sheet 600 wide gives a client area of 400.
    EXPECT_EQ(client.Width(), sheet.Width() * 2 / 3);
    EXPECT_EQ(frame->SendMessage(WM_ERRORREPORT, 0, 0), 1);
}

// A new name replaces everything from the first bracket on, so repeated calls do not pile up. A
// bracket at the very start is not a cut point: "[Panel]" is kept whole, as cutting there would
// leave no title.
TEST_F(Frame, TitlesCutBeforeTheirFirstBracket) {
    struct {
        const char* before;
        const char* after;
    } cases[] = {{"Panel", "Panel["}, {"Panel[old : x][y]", "Panel["}, {"[Panel]", "[Panel]["}};
    for (const auto& c : cases) {
        frame->SetWindowText(c.before);
        frame->SetMachineNameType("DEV", 4, 2);
        EXPECT_STREQ(Title(), CString(c.after) + "DEV : " + Text(53019) + "][" + Text(53044) + "]");
    }
    frame->SetWindowText("Panel");
    // Here type 0 selects string 53015 and connection 1 selects 53043; the cases above use 4 with
    // 53019 and 2 with 53044.
    frame->SetMachineNameType("A", 0, 1);
    EXPECT_STREQ(Title(), "Panel[A : " + Text(53015) + "][" + Text(53043) + "]");
}

// Connection 2 leaves the file manager as the single page, and repeating the call changes nothing.
// Connection 1 brings back the same page objects in their old order, each with a window again.
TEST_F(Frame, UDiskKeepsTheFileManagerAndUsbRestoresThePagesInOrder) {
    auto* s = frame->m_pSheet;
    const std::vector<CPropertyPage*> all = Pages();
    frame->SetMachineNameType("U", 1, 2);
    EXPECT_EQ(Pages(), std::vector<CPropertyPage*>{&s->m_fileman});
    frame->SetMachineNameType("U", 1, 2);
    EXPECT_EQ(s->GetPageCount(), 1);
    frame->SetMachineNameType("USB", 0, 1);
    EXPECT_EQ(Pages(), all);
    for (CPropertyPage* p : all)
        EXPECT_NE(p->m_hWnd, nullptr);
    EXPECT_EQ(s->GetActivePage(), &s->m_fileman);
    EXPECT_STREQ(s->m_moveAxis.m_strMachineType, "ENGRAVER");
    EXPECT_EQ(s->m_paraSet.m_nKind, 0);
}

TEST_F(Frame, TopRightByMenuButtonsAndReopenEveryHalfSecond) {
    CRect before;
    frame->GetWindowRect(&before);
    frame->MoveToScreenRightTop();
    CRect r;
    frame->GetWindowRect(&r);
    EXPECT_EQ(r.right, GetSystemMetrics(SM_CXMAXIMIZED) - 3 * GetSystemMetrics(SM_CXMENUSIZE));
    EXPECT_EQ(r.top, 3 * GetSystemMetrics(SM_CYMENUSIZE));
    EXPECT_EQ(r.Size(), before.Size());
    fake.m_bNeedReopen = 1;
    // The timer message is sent directly, so the test need not wait for real ticks. Each tick
    // opens the device again while m_bNeedReopen is set; after it is cleared the count stays at
    // two.
    frame->SendMessage(WM_TIMER, 1, 0);
    frame->SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(CallsOf(fake, "OpenUSBDevice"),
              (std::vector<std::string>{"OpenUSBDevice(0)", "OpenUSBDevice(0)"}));
    fake.m_bNeedReopen = 0;
    frame->SendMessage(WM_TIMER, 1, 0);
    EXPECT_EQ(CallsOf(fake, "OpenUSBDevice").size(), 2u);
}

TEST_F(Frame, CloseHidesAndMaximiseIsIgnored) {
    frame->ShowWindow(SW_SHOW);
    CRect before;
    frame->GetWindowRect(&before);
    frame->SendMessage(WM_SYSCOMMAND, SC_MAXIMIZE, 0);
    CRect after;
    frame->GetWindowRect(&after);
    EXPECT_EQ(after, before);
    frame->SendMessage(WM_CLOSE, 0, 0);
    // Closing keeps the window alive, and TearDown is what finally destroys it.
    EXPECT_TRUE(::IsWindow(frame->m_hWnd));
    EXPECT_FALSE(frame->IsWindowVisible());
}

TEST_F(Frame, HandedJobsGoToTheFileManagerWithBothFlags) {
    // Another page is made active first, so the next check shows that handing over a job brings
    // the file manager to the front.
    frame->m_pSheet->SetActivePage(1);
    frame->TransDataToDst("/tmp/a.job", "A.DAT", 1, 1, 99);
    EXPECT_EQ(frame->m_pSheet->GetActivePage(), &frame->m_pSheet->m_fileman);
    const auto& q = frame->m_pSheet->m_fileman.Queue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(q[0].flagA, 1);
    EXPECT_EQ(q[0].flagB, 1);
    EXPECT_EQ(q[0].startAtOnce, 1);
    EXPECT_EQ(q[0].controllerData, 1);
}

} // namespace
