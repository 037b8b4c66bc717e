// The hand-off to sender programs, with stub senders started as real processes: the window
// search by title and PORT entry, the blocking WM_JOB_READY, the start of a sender with the job
// text as its command line, the test cut's two searches, and jobs that cannot be handed over.
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "commonui/output/senderhandoff.h"
#include "commonui/output/tests/outputfolder.h"
#include "platform/base/inifile.h"

namespace {

using commonui::SenderKind;
using outputtest::Event;
using Clock = std::chrono::steady_clock;

class HandOff : public outputtest::OutputFolder {
protected:
    std::string Ini() const { return folder + "/plotsend.ini"; }
    std::string Expected(const CStringArray& files, const char* head) const {
        std::string s = head;
        for (int i = 0; i < files.GetSize(); ++i)
            s += std::string(" ") + static_cast<LPCSTR>(files[i]);
        return s;
    }
    bool FilesExist(const CStringArray& files) const {
        for (int i = 0; i < files.GetSize(); ++i)
            if (!std::filesystem::exists(platform::MapPath(files[i]))) return false;
        return true;
    }
    bool NoFileLeft(const CStringArray& files) const {
        for (int i = 0; i < files.GetSize(); ++i)
            if (std::filesystem::exists(platform::MapPath(files[i]))) return false;
        return true;
    }
    // The first window of the two in the walk over the user's top-level windows.
    HWND FirstOf(HWND a, HWND b) const {
        for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT))
            if (h == a || h == b) return h;
        return nullptr;
    }
};

TEST_F(HandOff, WithoutASenderTheProgramStartsWithTheJobTextAsItsOnlyArgument) {
    InstallStub();
    const CStringArray files = MakeJobFiles(3);
    EXPECT_EQ(commonui::FindSenderForPort("COM1"), nullptr);
    ASSERT_TRUE(commonui::HandOffJob(SenderKind::Cutter, nullptr, 3, files));
    const std::vector<Event> starts = WaitFor("start", 1);
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].bytes, Expected(files, "3"));
    EXPECT_EQ(starts[0].title, "Quorel Plot Sender");
    EXPECT_EQ(JobListBytes(), Expected(files, "3"));
    EXPECT_TRUE(FilesExist(files)); // they are the sender's now
    EXPECT_EQ(boxes->Count(), 0u);
}

TEST_F(HandOff, TwoRegisteredSendersTheJobGoesToTheOneOfTheChosenPort) {
    InstallStub();
    const HWND com1 = StartStub("COM1");
    const HWND com2 = StartStub("COM2");
    ASSERT_TRUE(com1 && com2);
    EXPECT_EQ(commonui::FindSenderForPort("COM1"), com1);
    EXPECT_EQ(commonui::FindSenderForPort("COM2"), com2);
    EXPECT_EQ(commonui::FindSenderForPort("COM3"), nullptr);

    const CStringArray files = MakeJobFiles(2);
    ASSERT_TRUE(commonui::HandOffJob(SenderKind::Cutter, commonui::FindSenderForPort("COM2"), 2, files));
    const std::vector<Event> jobs = WaitFor("job", 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].pid, stubs[1]->Pid());
    EXPECT_EQ(jobs[0].wParam, 2);
    EXPECT_EQ(jobs[0].bytes, Expected(files, "2"));
    EXPECT_EQ(WaitFor("start", 3, 300).size(), 2u); // no sender was started
}

TEST_F(HandOff, AnUnregisteredTitledWindowFirstEndsTheSearchAndANewSenderIsStarted) {
    InstallStub();
    const HWND registered = StartStub("COM1");
    const HWND stranger = StartStub();
    ASSERT_TRUE(registered && stranger);
    commonui::BringSenderForward(stranger);
    ASSERT_EQ(FirstOf(registered, stranger), stranger);
    EXPECT_EQ(commonui::FindSenderForPort("COM1"), nullptr);
    // With the registered one in front, it is found.
    commonui::BringSenderForward(registered);
    ASSERT_EQ(FirstOf(registered, stranger), registered);
    EXPECT_EQ(commonui::FindSenderForPort("COM1"), registered);

    commonui::BringSenderForward(stranger);
    const CStringArray files = MakeJobFiles(1);
    ASSERT_TRUE(commonui::HandOffJob(SenderKind::Cutter, commonui::FindSenderForPort("COM1"), 1, files));
    const std::vector<Event> starts = WaitFor("start", 3);
    ASSERT_EQ(starts.size(), 3u);
    EXPECT_EQ(starts[2].bytes, Expected(files, "1"));
    EXPECT_TRUE(WaitFor("job", 1, 300).empty());
}

TEST_F(HandOff, TheSendReturnsOnlyAfterTheSenderHasReadTheList) {
    InstallStub();
    const HWND slow = StartStub("COM1", 300);
    ASSERT_TRUE(slow);
    const CStringArray files = MakeJobFiles(3);
    const auto t0 = Clock::now();
    ASSERT_TRUE(commonui::HandOffJob(SenderKind::Cutter, slow, 3, files));
    const double waited = std::chrono::duration<double>(Clock::now() - t0).count();
    // Read at once, without waiting: the record is already there, with the list as it was sent.
    const std::vector<Event> jobs = outputtest::ParseRecord(outputtest::ReadAll(log));
    ASSERT_EQ(jobs.size(), 2u);
    EXPECT_EQ(jobs[1].what, "job");
    EXPECT_EQ(jobs[1].bytes, Expected(files, "3"));
    EXPECT_GE(waited, 0.29);
    // The hand-off brought it forward: first in the z-order, top-most.
    EXPECT_EQ(::GetWindow(::GetDesktopWindow(), GW_CHILD), slow);
}

TEST_F(HandOff, TestCutWithoutSenderStartsOneEmptyThenASecondWithTheTestJob) {
    InstallStub();
    setenv("STUB_SENDER_START_DELAY_MS", "700", 1); // the first one's window comes late
    EXPECT_EQ(commonui::PrepareTestCut(), nullptr);
    const CStringArray files = MakeJobFiles(1);
    ASSERT_TRUE(commonui::HandOffTestCut(files));
    const std::vector<Event> starts = WaitFor("start", 2);
    ASSERT_EQ(starts.size(), 2u);
    std::set<std::string> lines{starts[0].bytes, starts[1].bytes};
    EXPECT_EQ(lines, (std::set<std::string>{"", Expected(files, "T")}));
    EXPECT_EQ(JobListBytes(), Expected(files, "T"));
}

TEST_F(HandOff, TestCutWithARunningSenderSendsItTheTestForm) {
    InstallStub();
    const HWND running = StartStub();
    ASSERT_TRUE(running);
    EXPECT_EQ(commonui::PrepareTestCut(), running);
    const CStringArray files = MakeJobFiles(1);
    ASSERT_TRUE(commonui::HandOffTestCut(files));
    const std::vector<Event> jobs = WaitFor("job", 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].wParam, 1);
    EXPECT_EQ(jobs[0].bytes, Expected(files, "T"));
    EXPECT_EQ(WaitFor("start", 2, 300).size(), 1u);
}

TEST_F(HandOff, GarbageOrUnreadablePortSectionsFindNoWindow) {
    InstallStub();
    const HWND h = StartStub("COM1");
    ASSERT_TRUE(h);
    const std::string hex = outputtest::Hex(h);
    // The stub's own entry replaced by garbage of every kind.
    const std::string sections[] = {
        "[PORT]\nCOM1=zz\n",
        "[PORT]\nCOM1=0x" + hex + "\n",
        "[PORT]\nCOM1=" + hex + "0\n",
        "[PORT]\nCOM1\n=" + hex + "\n",
        "[PORT]\n" + std::string(40000, 'k') + "=" + hex + "\n",
        "[PORT]\nCOM2=" + hex + "\nCOM1=" + hex + "\n", // first entry with the value decides
        "\xff\xfe\x00garbage",
    };
    for (const std::string& s : sections) {
        { std::ofstream(Ini(), std::ios::binary | std::ios::trunc) << s; }
        EXPECT_EQ(commonui::FindSenderForPort("COM1"), nullptr) << s.substr(0, 40);
    }
    // Unreadable: no permission, or a folder in its place.
    { std::ofstream(Ini(), std::ios::trunc) << "[PORT]\nCOM1=" << hex << "\n"; }
    EXPECT_EQ(commonui::FindSenderForPort("COM1"), h);
    if (geteuid() != 0) {
        chmod(Ini().c_str(), 0);
        EXPECT_EQ(commonui::FindSenderForPort("COM1"), nullptr);
        chmod(Ini().c_str(), 0600);
    }
    std::filesystem::remove(Ini());
    std::filesystem::create_directory(Ini());
    EXPECT_EQ(commonui::FindSenderForPort("COM1"), nullptr);
    const CStringArray files = MakeJobFiles(1);
    ASSERT_TRUE(commonui::HandOffJob(SenderKind::Cutter, commonui::FindSenderForPort("COM1"), 1, files));
    EXPECT_EQ(WaitFor("start", 2).size(), 2u);
}

TEST_F(HandOff, AJobThatCannotBeHandedOverIsReportedAndItsFilesRemoved) {
    // No sender program in the folder.
    CStringArray files = MakeJobFiles(2);
    EXPECT_FALSE(commonui::HandOffJob(SenderKind::Cutter, nullptr, 2, files));
    EXPECT_TRUE(NoFileLeft(files));
    ASSERT_EQ(boxes->Count(), 1u);
    EXPECT_NE(boxes->Records()[0].text.Find("plotsend"), -1);
    EXPECT_EQ(JobListBytes(), Expected(files, "2")); // written before the start failed

    // A job list that cannot be written (a folder in its place): no sender starts.
    InstallStub();
    std::filesystem::remove(folder + "/CutterJob.txt");
    std::filesystem::create_directory(folder + "/CutterJob.txt");
    files = MakeJobFiles(2);
    EXPECT_FALSE(commonui::HandOffJob(SenderKind::Cutter, nullptr, 2, files));
    EXPECT_TRUE(NoFileLeft(files));
    ASSERT_EQ(boxes->Count(), 2u);
    EXPECT_NE(boxes->Records()[1].text.Find("CutterJob.txt"), -1);
    EXPECT_TRUE(WaitFor("start", 1, 300).empty());

    // A name with a blank: nothing written, nothing started.
    std::filesystem::remove(folder + "/CutterJob.txt");
    files = MakeJobFiles(1);
    const std::string spaced = folder + "/kz6 b.tmp";
    std::ofstream(spaced) << "tile";
    files.Add(platform::ToSuitePath(spaced).c_str());
    EXPECT_FALSE(commonui::HandOffJob(SenderKind::Cutter, nullptr, 2, files));
    EXPECT_TRUE(NoFileLeft(files));
    EXPECT_FALSE(std::filesystem::exists(folder + "/CutterJob.txt"));
    ASSERT_EQ(boxes->Count(), 3u);
    EXPECT_TRUE(WaitFor("start", 1, 300).empty());
}

} // namespace
