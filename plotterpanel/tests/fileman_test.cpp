// The controller file manager page: the stored-file records and their order, reading the list
// (with its time-out and interruption), the transfer queue, delete, start and the library's
// status records, against the scripted fake and the simulated controller.
#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jobwriters/fakeusbdevcnnt.h"
#include "jobwriters/simusbdevcnnt.h"
#include "platform/ui/msgbox.h"
#include "plotterpanel/pagefileman.h"
#include "plotterpanel/resource.h"
#include "plotterpanel/tests/ctrlhost.h"
#include "plotterpanel/tests/panelfolder.h"

namespace {

// Packs a time in the MS-DOS layout: year since 1980 from bit 25, month from 21, day from 16, hour
// from 11, minute from 5, and seconds halved in the low five bits. 58 seconds is stored as 29, so
// odd seconds lose one and the smallest step is two seconds.
DWORD DosTime(int y, int mo, int d, int h, int mi, int s) {
    return DWORD(y - 1980) << 25 | DWORD(mo) << 21 | DWORD(d) << 16 | DWORD(h) << 11 | DWORD(mi) << 5 |
           DWORD(s / 2);
}

// Fixture with the page in a real property sheet, wired to a scripted connection. The tests act
// through window messages, as a user or the library would, and then read the recorded calls, the
// list and the status line.
class Fileman : public PanelFolder {
protected:
    void SetUp() override {
        PanelFolder::SetUp();
        fake.m_bConnected = 1;
        // Set before the sheet is created, so the page already has its connection when its window
        // comes up.
        page.SetActiveUSBCnnt(&fake);
        sheet.AddPage(&page);
        ASSERT_TRUE(sheet.Create());
        ASSERT_NE(page.m_hWnd, nullptr);
    }
    void TearDown() override {
        // The window goes first, while the page and the connection it uses still exist.
        sheet.DestroyWindow();
        PanelFolder::TearDown();
    }
    // Picks recorded calls by how they start. A prefix with its bracket, such as "GetFileName(1)",
    // narrows the match to one argument.
    std::vector<std::string> Calls(const std::string& prefix) {
        std::vector<std::string> out;
        for (const auto& c : fake.Calls())
            if (c.rfind(prefix, 0) == 0) out.push_back(c);
        return out;
    }
    // Delivers the page's timer message directly, so each test decides when a tick happens.
    void Tick() { ::SendMessage(page.m_hWnd, WM_TIMER, 1, 0); }
    CString StatusLine() {
        CString s;
        page.GetDlgItemText(IDC_FM_STATUS, s);
        return s;
    }
    std::string File(const char* name, size_t bytes) {
        dir.Write(name, std::string(bytes, 'x'));
        return dir.Path() + "/" + name;
    }

    jobwriters::FakeUSBDevCnnt fake;
    CPageFileman page;
    CPropertySheet sheet;
};

TEST_F(Fileman, SizeTextUsesTheStringTable) {
    // Sizes are divided by 1000 and rounded half up, with at least 1KB shown: 1499 gives 1, 1500
    // gives 2, 0 gives 1. The largest size must not wrap: adding 500 to 4294967295 in 32 bits
    // would leave 499 and show 1KB.
    for (auto [size, text] : std::vector<std::pair<DWORD, const char*>>{
             {0, "1KB"}, {1499, "1KB"}, {1500, "2KB"}, {2500, "3KB"}, {0xFFFFFFFFu, "4294967KB"}})
        EXPECT_STREQ(CPageFileman::SizeText(size), text) << size;
}

TEST(FilemanRecords, DateTextAndNewerOrder) {
    EXPECT_STREQ(CPageFileman::ChangeToDate(DosTime(2005, 10, 12, 23, 59, 58)), "2005-10-12 23:59");
    EXPECT_STREQ(CPageFileman::ChangeToDate(DosTime(1980, 1, 1, 0, 0, 0)), "1980-01-01 00:00");
    // Field by field, most significant first, is the order of the packed numbers.
    std::mt19937 rng(5);
    for (int k = 0; k < 20000; ++k) {
        // Takes turns between equal numbers, numbers that differ in a single bit and unrelated
        // ones. Random pairs alone would hardly ever test equality or the low fields. The fixed
        // seed makes a failure repeatable.
        const DWORD a = rng(), b = (k % 3 == 0) ? a : (k % 3 == 1 ? a ^ (1u << (rng() % 32)) : DWORD(rng()));
        ASSERT_EQ(CPageFileman::IsFileNew(a, b), a > b ? 1 : 0) << a << " " << b;
    }
    // The later year wins although its month, day and time are all smaller.
    EXPECT_EQ(CPageFileman::IsFileNew(DosTime(2006, 1, 1, 0, 0, 0), DosTime(2005, 12, 31, 23, 59, 58)), 1);
    EXPECT_EQ(CPageFileman::IsFileNew(DosTime(2005, 1, 1, 0, 0, 2), DosTime(2005, 1, 1, 0, 0, 0)), 1);
    EXPECT_EQ(CPageFileman::IsFileNew(DosTime(2005, 1, 1, 0, 0, 0), DosTime(2005, 1, 1, 0, 0, 0)), 0);
}

TEST(FilemanRecords, ExchangeSortIsNotStable) {
    const DWORD t = DosTime(2005, 3, 1, 8, 0, 0), t2 = DosTime(2005, 3, 1, 9, 0, 0);
    // FIRST and SECOND share a time. The first pass swaps LATER from the end with FIRST at the
    // start, giving LATER, SECOND, FIRST. The two equal records are then left as they are, so
    // their order is reversed.
    tagUSBFILEINDEXDATA f[3] = {{"FIRST", 1, t, 1}, {"SECOND", 2, t, 2}, {"LATER", 3, t2, 3}};
    CPageFileman::SortFileListByTime(f, 3);
    EXPECT_STREQ(f[0].szName, "LATER");
    EXPECT_STREQ(f[1].szName, "SECOND");
    EXPECT_STREQ(f[2].szName, "FIRST");
    // Any input comes out newest first.
    std::mt19937 rng(9);
    std::vector<tagUSBFILEINDEXDATA> v(40);
    for (auto& r : v)
        r.dwDate = rng() % 8;
    CPageFileman::SortFileListByTime(v.data(), int(v.size()));
    EXPECT_TRUE(std::is_sorted(v.begin(), v.end(), [](auto& a, auto& b) { return a.dwDate > b.dwDate; }));
    // A null list or a negative count has to return without touching memory.
    CPageFileman::SortFileListByTime(nullptr, 3);
    CPageFileman::SortFileListByTime(v.data(), -1);
}

TEST_F(Fileman, ReadsTheListNewestFirstWithNumbersAsItemData) {
    // Each entry is name, size, packed time and the controller's file number. They are given out
    // of order so that the sorting shows.
    fake.files = {{"OLD.DAT", 1499, DosTime(2004, 5, 6, 7, 8, 0), 11},
                  {"NEW.DAT", 1500, DosTime(2005, 10, 12, 23, 59, 0), 12},
                  {"A_VERY_LONG_NAME.DAT", 0, DosTime(2003, 1, 1, 0, 0, 0), 13}};
    ASSERT_EQ(page.LoadFileList(), 1);
    ASSERT_EQ(page.m_list.GetItemCount(), 3);
    EXPECT_STREQ(page.m_list.GetItemText(0, 0), "1. NEW.DAT");
    EXPECT_STREQ(page.m_list.GetItemText(0, 1), "2KB");
    EXPECT_STREQ(page.m_list.GetItemText(0, 2), "2005-10-12 23:59");
    EXPECT_STREQ(page.m_list.GetItemText(1, 0), "2. OLD.DAT");
    // The name is shown with its first 13 characters.
    EXPECT_STREQ(page.m_list.GetItemText(2, 0), "3. A_VERY_LONG_N");
    // The item data holds the controller's file number, not the row. Delete, start and pause take
    // it from there, so it has to move with its record when the list is sorted.
    EXPECT_EQ(page.m_list.GetItemData(0), 12u);
    EXPECT_EQ(page.m_list.GetItemData(2), 13u);
    CString total;
    // The total is rounded in units of 1024, unlike the row sizes in thousands: 1499 + 1500 + 0 =
    // 2999, and 3511 / 1024 gives 3.
    total.Format(Text(IDS_FM_TOTAL), 3, 3L); // (2999 + 512) / 1024
    EXPECT_STREQ(StatusLine(), total);
    EXPECT_FALSE(page.m_bReload);
    EXPECT_EQ(Calls("FinishFileList").size(), 1u);
}

TEST_F(Fileman, UnreadableCountKeepsTheListAndAsksAgain) {
    fake.files = {{"A.DAT", 10, 0, 1}};
    ASSERT_EQ(page.LoadFileList(), 1);
    // A count of -1 is a failed query, not an empty disk. The old row therefore stays, and
    // m_bReload stays set so that the list is read again.
    fake.Script("GetFileNumber", {-1});
    EXPECT_EQ(page.LoadFileList(), 0);
    EXPECT_EQ(page.m_list.GetItemCount(), 1);
    EXPECT_TRUE(page.m_bReload);
    EXPECT_FALSE(page.m_bLoading);
}

TEST_F(Fileman, NamesThatNeverComeEndTheReadingAfterTwoSeconds) {
    ctrltest::SteppedClock clock(3);
    fake.files = {{"A.DAT", 3000, 0, 1}};
    // The controller claims two files but holds one, so the reading waits for a record that does
    // not come.
    fake.Script("GetFileNumber", {2}); // the second file never answers
    const uint64_t start = ctrltest::Now();
    ASSERT_EQ(page.LoadFileList(), 1);
    const uint64_t spent = ctrltest::Now() - start;
    // Measured on the stepped clock. The upper bound shows that the reading stops soon after the
    // limit.
    EXPECT_GT(spent, 2000u);
    EXPECT_LT(spent, 2100u);
    EXPECT_EQ(page.m_list.GetItemCount(), 0); // nothing listed after a time-out
    CString total;
    // One file of 3000 bytes was read: (3000 + 512) / 1024 gives 3, next to the claimed count of
    // 2.
    total.Format(Text(IDS_FM_TOTAL), 2, 3L); // the count and the size read so far
    EXPECT_STREQ(StatusLine(), total);
    // A time-out counts as a finished reading, unlike an unreadable count, so the page does not
    // keep starting over.
    EXPECT_FALSE(page.m_bReload);
}

TEST_F(Fileman, AFailedReadIsAskedAgainForTheSameIndex) {
    ctrltest::SteppedClock clock(3);
    fake.files = {{"A.DAT", 1, 0, 1}, {"B.DAT", 1, 0, 2}};
    // Index 0 answers at once; index 1 fails twice and then answers. That makes four calls, three
    // of them for index 1, and neither file is skipped.
    fake.Script("GetFileName", {1, 0, 0, 1});
    ASSERT_EQ(page.LoadFileList(), 1);
    EXPECT_EQ(page.m_list.GetItemCount(), 2);
    EXPECT_EQ(Calls("GetFileName").size(), 4u);
    EXPECT_EQ(Calls("GetFileName(1)").size(), 3u);
}

TEST_F(Fileman, ABusyControllerInterruptsTheReading) {
    struct BusyAfterOne : jobwriters::FakeUSBDevCnnt {
        int GetFileLength(int i, DWORD& s, DWORD& d, int& n) override {
            const int r = FakeUSBDevCnnt::GetFileLength(i, s, d, n);
            // Raised after the first record has been read, so the reading is interrupted between
            // two files.
            m_bCmdBusy = 1;
            return r;
        }
    } busy;
    busy.m_bConnected = 1;
    busy.files = {{"A.DAT", 1, 0, 1}, {"B.DAT", 1, 0, 2}};
    page.SetActiveUSBCnnt(&busy);
    // An interrupted reading still returns 1. What tells it apart is the empty list, the busy text
    // and m_bReload left set for another try.
    ASSERT_EQ(page.LoadFileList(), 1);
    EXPECT_EQ(page.m_list.GetItemCount(), 0);
    EXPECT_TRUE(page.m_bReload);
    EXPECT_STREQ(StatusLine(), Text(IDS_FM_BUSY));
    // busy is a local, so the page has to be pointed back at the fixture's connection before it
    // goes out of scope.
    page.SetActiveUSBCnnt(&fake);
}

TEST_F(Fileman, DeletingThreeRowsCallsThreeTimesTheLastFlagged) {
    // Dates fall from A to D, so rows 0 to 3 hold the numbers 7 to 10 in this order.
    fake.files = {{"A", 1, DosTime(2005, 1, 3, 0, 0, 0), 7},
                  {"B", 1, DosTime(2005, 1, 2, 0, 0, 0), 8},
                  {"C", 1, DosTime(2005, 1, 1, 0, 0, 0), 9},
                  {"D", 1, DosTime(2004, 1, 1, 0, 0, 0), 10}};
    ASSERT_EQ(page.LoadFileList(), 1);
    for (int r : {0, 1, 3})
        page.m_list.SetItemState(r, LVIS_SELECTED, LVIS_SELECTED);
    // Answering No sends nothing and keeps the marks, so the second press works on the same three
    // rows.
    hook->AnswerBox(IDNO);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FM_DELFILE, BN_CLICKED), 0);
    EXPECT_TRUE(Calls("DelSlctFile").empty());
    hook->AnswerBox(IDYES);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FM_DELFILE, BN_CLICKED), 0);
    // The unmarked row, number 9, is left out. The flag 1 goes with the last marked row, not with
    // the last row of the list.
    EXPECT_EQ(Calls("DelSlctFile"),
              (std::vector<std::string>{"DelSlctFile(7,0)", "DelSlctFile(8,0)", "DelSlctFile(10,1)"}));
    EXPECT_TRUE(page.m_bReload);
}

TEST_F(Fileman, StartWithoutAMarkedRowDoesNothingAndWithOneAsksTheMode) {
    fake.files = {{"A", 1, 0, 7}};
    ASSERT_EQ(page.LoadFileList(), 1);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FM_STARTWORK, BN_CLICKED), 0);
    EXPECT_TRUE(Calls("StartWork").empty());
    page.m_list.SetItemState(0, LVIS_SELECTED, LVIS_SELECTED);
    hook->Call([](HWND dlg) {
        char text[64] = {};
        ::GetDlgItemText(dlg, IDC_SM_FILE, text, sizeof text);
        EXPECT_STREQ(text, "1. A");
    });
    // The buttons 1023 to 1026 stand for modes 0 to 3, so 1025 gives the 2 in StartWork(7,2).
    hook->Call([](HWND dlg) { ::CheckRadioButton(dlg, 1023, 1026, 1025); });
    hook->Press(IDOK);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FM_STARTWORK, BN_CLICKED), 0);
    EXPECT_EQ(Calls("StartWork"), std::vector<std::string>{"StartWork(7,2)"});
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FM_PAUSE, BN_CLICKED), 0);
    // A state of 0 under the selected mask removes the mark. Pause is still sent then, with 65535
    // in place of a file number, whereas start needs a marked row.
    page.m_list.SetItemState(0, 0, LVIS_SELECTED);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FM_PAUSE, BN_CLICKED), 0);
    EXPECT_EQ(Calls("PauseCurrJob"), (std::vector<std::string>{"PauseCurrJob(7)", "PauseCurrJob(65535)"}));
}

TEST_F(Fileman, QueuedFilesWaitForIdleAndKeepTheirOwnValues) {
    const std::string a = File("a.job", 10), b = File("b.job", 20);
    fake.m_nWorkState = 1;
    // The two entries differ in their third and sixth arguments, which return as the last two
    // numbers of the recorded calls. A mix-up between queued entries would show there.
    page.TransDataToDst(a.c_str(), "A.DAT", 1, 0, 1, 0, 0);
    page.TransDataToDst(b.c_str(), "B.DAT", 0, 0, 1, 1, 0);
    Tick();
    EXPECT_TRUE(Calls("TransDataToDisk").empty());
    fake.m_nWorkState = 2; // counts as idle for the buttons, not for a transfer
    Tick();
    EXPECT_TRUE(Calls("TransDataToDisk").empty());
    fake.m_nWorkState = 0;
    // Only the first attempt is refused. The entry must not be dropped: the next tick sends A
    // again, and B goes out on the one after.
    fake.Script("TransDataToDisk", {0}); // refused: stays at the head
    Tick();
    ASSERT_EQ(page.Queue().size(), 2u);
    Tick();
    Tick();
    EXPECT_EQ(Calls("TransDataToDisk"), (std::vector<std::string>{"TransDataToDisk(" + a + ",A.DAT,1,0)",
                                                                  "TransDataToDisk(" + a + ",A.DAT,1,0)",
                                                                  "TransDataToDisk(" + b + ",B.DAT,0,1)"}));
    EXPECT_TRUE(page.Queue().empty());
    EXPECT_FALSE(page.m_bReload); // started at once: read when the job has ended
}

TEST_F(Fileman, StatusRecordsAreOwnedByTheMessage) {
    // Each record is allocated here and not deleted by the test, because the page's handler takes
    // it over with the message.
    auto post = [&](tagCMDPARA r) {
        return page.SendMessage(WM_USBSTATUSREPORT, 0, reinterpret_cast<LPARAM>(new tagCMDPARA(r)));
    };
    CString s;
    EXPECT_EQ(post(jobwriters::MakeCommand(3, 1, 0, 0, 100, 40, 2)), 1);
    s.Format(Text(IDS_FM_FORMATTING), 100, 40, 2);
    EXPECT_STREQ(StatusLine(), s);
    // The third number tells progress from completion: with 0 the 37 is shown, with 1 the upgrade
    // is reported as done and the 37 is ignored.
    post(jobwriters::MakeCommand(3, 2, 0, 37));
    s.Format(Text(IDS_FM_UPGRADING), 37);
    EXPECT_STREQ(StatusLine(), s);
    post(jobwriters::MakeCommand(3, 2, 1, 37));
    EXPECT_STREQ(StatusLine(), Text(IDS_FM_UPGRADED));
    // Here the fourth number decides: 0 means no upgrade, 1 means it has started.
    post(jobwriters::MakeCommand(5, 14, 0, 0));
    EXPECT_STREQ(StatusLine(), Text(IDS_FM_NOUPGRADE));
    post(jobwriters::MakeCommand(5, 14, 0, 1));
    EXPECT_STREQ(StatusLine(), Text(IDS_FM_UPGRADESTART));
    // Cleared first, so that a reload caused by the unknown record would be seen, and so that the
    // finished format below has to set it.
    page.m_bReload = FALSE;
    post(jobwriters::MakeCommand(9, 9, 9, 9)); // unknown: ignored
    EXPECT_STREQ(StatusLine(), Text(IDS_FM_UPGRADESTART));
    EXPECT_FALSE(page.m_bReload);
    post(jobwriters::MakeCommand(6, 1));
    EXPECT_STREQ(StatusLine(), Text(IDS_FM_FORMATTED));
    EXPECT_TRUE(page.m_bReload);
    // A message without a record has to be answered like any other, with nothing read through the
    // null pointer.
    EXPECT_EQ(page.SendMessage(WM_USBSTATUSREPORT, 0, 0), 1);
    EXPECT_EQ(page.SendMessage(WM_ERRORREPORT, 0, 0), 1);
    // The size sent is cut down to whole units of 1024, not rounded: 6120 / 1024 gives 5.
    page.SendMessage(WM_TRANSSIZE, 0, 5 * 1024 + 1000);
    s.Format(Text(IDS_FM_SENDING), 5L);
    EXPECT_STREQ(StatusLine(), s);
}

TEST_F(Fileman, UpgradeWithCtrlAsksFirst) {
    // The page takes the upgrade path only while Ctrl is held. The key is released right after the
    // click so that the state does not reach later tests.
    ctrltest::SetKey(page.m_hWnd, VK_CONTROL, true);
    hook->AnswerBox(IDYES);
    page.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_FM_TRANSTODISK, BN_CLICKED), 0);
    ctrltest::SetKey(page.m_hWnd, VK_CONTROL, false);
    ASSERT_EQ(fake.Commands().size(), 1u);
    EXPECT_EQ(fake.Commands()[0].byClass, 5);
    EXPECT_EQ(fake.Commands()[0].byCode, 14);
}

// Against the simulated controller: files queued while it is busy are sent once it is idle, each
// with its own values, and the list is read again after the transfer's end.
TEST_F(Fileman, SimulatedControllerTakesTheQueueInOrder) {
    // The controller gets the message clock as its time and PostMessage as its way to report, so
    // its answers arrive only while messages are being pumped.
    jobwriters::SimUSBDevCnnt sim(
        [] { return platform::ui::MessageClockNow(); },
        [](HWND h, UINT m, WPARAM w, LPARAM l) { return ::PostMessage(h, m, w, l); });
    sim.transferMs = 40;
    sim.OpenUSBDevice(nullptr, 1);
    sim.SetBusy(true);
    page.SetActiveUSBCnnt(&sim);
    const std::string a = File("a.job", 3000), b = File("b.job", 1600);
    page.TransDataToDst(a.c_str(), "A.DAT", 1, 0, 1, 0, 0);
    page.TransDataToDst(b.c_str(), "B.DAT", 0, 0, 0, 0, 0);
    // Longer than the 40 ms a transfer takes, so a file sent in spite of the busy state would have
    // shown up by now.
    ctrltest::PumpFor(60);
    EXPECT_TRUE(sim.Transfers().empty());
    sim.SetBusy(false);
    // Two rows can appear only after both files have been stored and the list has been read again,
    // so this one condition covers the queue and the reload.
    ASSERT_TRUE(ctrltest::PumpUntil([&] { return page.m_list.m_hWnd && page.m_list.GetItemCount() == 2; }));
    const auto t = sim.Transfers();
    ASSERT_EQ(t.size(), 2u);
    // The order is that of queueing, and each transfer carries the values given with its own file.
    EXPECT_EQ(t[0].name, "A.DAT");
    EXPECT_EQ(t[0].controllerData, 1);
    EXPECT_EQ(t[0].b, 1);
    EXPECT_EQ(t[1].name, "B.DAT");
    EXPECT_EQ(t[1].controllerData, 0);
    EXPECT_EQ(t[1].b, 0);
    EXPECT_EQ(t[1].a, 1);
    EXPECT_STREQ(page.m_list.GetItemText(0, 0).Left(3), "1. ");
    // sim is a local, so the page must let go of it before the test ends.
    page.SetActiveUSBCnnt(&fake);
    ctrltest::PumpFor(20); // take the last messages, which own their records
}

} // namespace
