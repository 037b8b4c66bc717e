// The sender program started as a real process (no shell, no display) in a program folder of
// its own: the command line and WM_JOB_READY job lists, the sending of each file on OK to a
// parallel cutter that is a FIFO, copy mode, the job's end, and the inputs it must refuse.
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <thread>

#include <gtest/gtest.h>

#include "commonui/output/senderhandoff.h"
#include "drawbook/model/settings.h"
#include "drawbook/model/syspara.h"
#include "platform/base/fd.h"
#include "platform/base/inifile.h"
#include "platform/base/paths.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/otherprograms.h"
#include "platform/ui/resources.h"
#include "platform/ui/runtimefolder.h"
#include "platform/ui/tests/childproc.h"
#include "platform/ui/wnd.h"
#include "moredialogs/devicestore.h"
#include "platform/devices/ports.h"
#include "plotsend/cutcommands.h"
#include "plotsend/senderdlg.h"
#include "plotsend/tests/tilejobbuilder.h"
#include "plotsend/usbconvert.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// The && fixes the order: the variable is set before RuntimeFolder() is called. As a
// namespace-scope constant this runs before main, so the folder is settled before a test body
// starts, and SetUp refuses to go on if either half failed.
const bool g_private =
    setenv("SUITE_RUNTIME_DIR", "private", 1) == 0 && !platform::ui::RuntimeFolder().empty();

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// What one job file sends: the initialise, the path, the end.
std::string TextOf(int i) {
    // The end point depends on i, so the received text shows which file was sent and in what
    // order. TextOf(0) is "IN;PU0,0;PD0,0;PD10,0;PU10,0;PU0,0;EW;", 38 characters. Files 1 and 2
    // give 20 and 30 at the same length, so a byte count alone cannot tell the files apart and the
    // tests compare the text as well.
    const std::string n = std::to_string(10 * (i + 1));
    return "IN;PU0,0;PD0,0;PD" + n + ",0;PU" + n + ",0;PU0,0;EW;";
}

// Gives each test a program folder, a FIFO in the place of LPT1 and a thread that reads it. A test
// writes job files with MakeJob, runs the program with Start, finds its dialog with Window, then
// alternates PressOk and WaitBytes and compares Got() with the text expected so far.
class SenderProgram : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_private);
        // mkdtemp writes the final name over the X's, so the template has to be a modifiable
        // string and is only valid as the folder's name after the call.
        std::string tmpl = (fs::temp_directory_path() / "plotsendprog.XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        folder = tmpl;
        platform::SetProgramFolder(folder);
        fs::create_directory(folder + "/English");
        const std::string source = std::string(SUITE_SOURCE_DIR) + "/suite";
        fs::copy_file(source + "/languagepath.ini", folder + "/languagepath.ini");
        for (const char* rc : {"commonuirc.rcs", "moredialogsrc.rcs", "plotsendrc.rcs"})
            fs::copy_file(source + "/English/" + rc, folder + "/English/" + rc);
        // The program is copied and started from here, so it runs beside the language files and
        // CutterJob.txt of this test alone.
        fs::copy_file(PLOTSEND_PROGRAM, folder + "/plotsend");
        CString sys;
        GetSystemParaFileName(sys);
        unsigned char language[16] = {};
        WriteSystemPara(sys, 10, language);
        CString lang;
        GetLanguageFolder(lang);
        commonuiRc = AfxLoadResourceBundle(lang + "\\commonuirc.dll");
        ASSERT_NE(commonuiRc, nullptr);
        fs::create_directory(folder + "/tmp");
        // Start passes the parent of this folder to the program as TMPDIR. Job files belong in
        // here; a name that lies elsewhere is dropped from a job list.
        temp = folder + "/tmp/signsuite-" + std::to_string(getuid());
        fs::create_directory(temp);
        fs::permissions(temp, fs::perms::owner_all);
        // The name has the same beginning and ending as a job file, so only its place, one level
        // above tmp, can be what gets it dropped.
        outside = folder + "/kz6outside.tmp";
        std::ofstream(outside) << "not mine";
        fifo = folder + "/lpt1";
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        // Without O_NONBLOCK this open would wait for a writer, and the program that writes is not
        // started yet. Having the reading end open first also means that the program finds a
        // cutter when it opens the port.
        reader = platform::UniqueFd(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        ASSERT_TRUE(reader);
        SmallPipe();
        // The thread must start after the FIFO is open. It holds the mutex while it polls and
        // reads, and gives it up before each sleep so that Got() and Reopen() get their turn.
        drain = std::thread([this] {
            while (!stopDrain) {
                std::unique_lock<std::mutex> lock(mutex);
                // Once the cutter has gone away there is nothing to poll. The lock is released
                // before sleeping, since Reopen() needs it to put a new reader in place.
                if (!reader) {
                    lock.unlock();
                    std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    continue;
                }
                pollfd p{reader.get(), POLLIN, 0};
                if (::poll(&p, 1, 5) > 0) {
                    char buf[4096];
                    // After a writer has closed the FIFO, poll reports a hang-up at once and read
                    // returns 0. That is not an error here: nothing is appended, and the sleep
                    // below keeps the loop from spinning until the next writer comes.
                    const ssize_t n = ::read(reader.get(), buf, sizeof buf);
                    if (n > 0) {
                        got.append(buf, size_t(n));
                        if (hangUp) reader.reset(); // the cutter goes away while the text comes
                    }
                }
                lock.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
    }
    // The cutter comes back.
    void Reopen() {
        // The drain thread uses all three of these members, so they change together under its
        // mutex. hangUp has to be cleared, or the new reader would be closed again after its first
        // read, and got is emptied so that later comparisons start from the first byte.
        std::lock_guard<std::mutex> lock(mutex);
        hangUp = false;
        got.clear();
        reader = platform::UniqueFd(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
        SmallPipe();
    }
    // The pipe holds one page, so a text longer than that cannot be written whole before the
    // cutter reads, however late the reading thread runs.
    void SmallPipe() {
        if (reader) ::fcntl(reader.get(), F_SETPIPE_SZ, 4096);
    }
    // The child goes first, while the FIFO still has its reader. The thread is joined before the
    // members it uses are destroyed. The joinable() test covers a SetUp that stopped at an ASSERT
    // before the thread was started, because TearDown runs then too.
    void TearDown() override {
        child.reset();
        stopDrain = true;
        if (drain.joinable()) drain.join();
        AfxFreeResourceBundle(commonuiRc);
        std::error_code ec;
        fs::remove_all(folder, ec);
    }

    // Writes an LPT1 job with one path from 0,0 to 10 * (i + 1),0, whose text is TextOf(i).
    // Without a name the file is called after i, so two calls with the same i write the same file:
    // MakeJob(0) gives kz60.tmp.
    std::string MakeJob(int i, int copies = 1, int mode = 0, const std::string& name = "") {
        TileJobBuilder b;
        b.port.byPortKind = kPortLpt;
        b.port.byPortNo = 1;
        b.job.nCopies = SHORT(copies);
        // With 1 here the job is in copy mode: a file with nCopies 3 then takes three OKs before
        // the next one becomes current.
        b.job.nReserved = mode;
        b.Path({{0, 0}, {10 * (i + 1), 0}});
        const auto bytes = b.Bytes();
        const std::string path = temp + "/" + (name.empty() ? "kz6" + std::to_string(i) + ".tmp" : name);
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
        return path;
    }

    // The whole job list is passed as one argument, and the program splits it into count and
    // names. A failing ASSERT in here leaves only this function, not the test, which is why the
    // tests check the result of Window() next.
    void Start(const std::string& commandLine) {
        child = std::make_unique<uitest::Child>();
        ASSERT_TRUE(child->Start({folder + "/plotsend", commandLine},
                                 {"TMPDIR=" + folder + "/tmp", "SUITE_PORT_LPT1=" + fifo}));
    }
    // The dialog appears some time after the process starts, so its title is looked up every 10 ms
    // until the deadline. The result is nullptr if it never came.
    HWND Window(int ms = 10000) {
        const CString title = commonui::SenderTitle(commonui::SenderKind::Cutter);
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end) {
            if (const HWND h = ::FindWindow(nullptr, title)) return h;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return nullptr;
    }
    // Hands a job list to the running program as the output dialogs do: "CutterJob.txt", then
    // WM_JOB_READY, which returns once the list has been read.
    LRESULT Hand(HWND h, const std::string& text) {
        // The unnamed stream is destroyed at the end of this statement, which closes the file. The
        // list is therefore complete on disk before the message tells the program to read it.
        std::ofstream(folder + "/CutterJob.txt", std::ios::binary) << text;
        return ::SendMessage(h, WM_JOB_READY, 0, 0);
    }
    // A test list naming a file outside the temporary folder: the name is dropped and the file
    // kept, and the current file is sent at once, as if OK had been pressed.
    void PressOk(HWND h) { ASSERT_EQ(Hand(h, "T " + outside), 1); }
    // n counts everything received since the start or the last Reopen(), not since the previous
    // call, so callers pass the size of the accumulated text. A timeout is not reported here; the
    // comparison that follows in the test shows it.
    void WaitBytes(size_t n, int ms = 10000) {
        const auto end = Clock::now() + std::chrono::milliseconds(ms);
        while (Clock::now() < end && Got().size() < n)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Returns a copy made under the lock, because the drain thread may append to the string at the
    // same moment.
    std::string Got() {
        std::lock_guard<std::mutex> lock(mutex);
        return got;
    }
    // The window's state after the messages before this one were handled.
    void Settle(HWND h) { ::SendMessage(h, WM_NULL, 0, 0); }

    std::string folder, temp, fifo, outside;
    HINSTANCE commonuiRc = nullptr;
    std::unique_ptr<uitest::Child> child;
    // The cutter's end of the FIFO. It is empty while the cutter is away, and once the thread runs
    // it is used under the mutex.
    platform::UniqueFd reader;
    std::thread drain;
    // Atomic because the thread tests it at the top of its loop, before it takes the mutex.
    std::atomic<bool> stopDrain{false};
    bool hangUp = false; // under mutex
    // Guards reader, hangUp and got, which the test and the drain thread share.
    std::mutex mutex;
    std::string got;
};

TEST_F(SenderProgram, CountTwoWithThreeNamesTakesAllThreeAndTheEndDeletesThem) {
    const std::string a = MakeJob(0), b = MakeJob(1), c = MakeJob(2);
    // The count says 2 but three names follow. The loop below needs all three to be sent, so the
    // names decide and not the count.
    Start("2 " + a + " " + b + " " + c);
    const HWND h = Window();
    ASSERT_NE(h, nullptr);
    std::string expected;
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(fs::exists(a)) << "job files go only at the end";
        PressOk(h);
        expected += TextOf(i);
        WaitBytes(expected.size());
        EXPECT_EQ(Got(), expected) << "after file " << i + 1;
    }
    // The third file was the last: the program ends by itself.
    EXPECT_EQ(child->Wait(), 0);
    for (const std::string& f : {a, b, c})
        EXPECT_FALSE(fs::exists(f)) << f;
    EXPECT_TRUE(fs::exists(outside)); // named, dropped, never deleted
}

TEST_F(SenderProgram, TestJobIsSentAtOnceDeletedAndTheProgramEnds) {
    const std::string a = MakeJob(0);
    // "T" in the place of the count marks a test job. It is sent without an OK and the program
    // then ends, so the test looks for no window.
    Start("T " + a);
    EXPECT_EQ(child->Wait(), 0);
    EXPECT_EQ(Got(), TextOf(0));
    EXPECT_FALSE(fs::exists(a));
}

TEST_F(SenderProgram, LoneCountTakesNothingAndLaterListsAreAppended) {
    const std::string a = MakeJob(0), b = MakeJob(1), c = MakeJob(2);
    Start(std::string("3"));
    const HWND h = Window();
    ASSERT_NE(h, nullptr);
    PressOk(h); // no job: nothing is sent
    // This file becomes the current one, but a list that starts with a count sends nothing by
    // itself.
    ASSERT_EQ(Hand(h, "1 " + a), 1);
    ASSERT_EQ(Hand(h, "2 " + b + " " + c), 1);
    // That nothing comes cannot be waited for, so a wrongly sent text gets 200 ms to arrive before
    // the check.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(Got(), "");
    // The first list's file stays current; the second's follow it.
    std::string expected;
    for (int i = 0; i < 3; ++i) {
        PressOk(h);
        expected += TextOf(i);
        WaitBytes(expected.size());
    }
    EXPECT_EQ(Got(), expected);
    EXPECT_EQ(child->Wait(), 0);
}

TEST_F(SenderProgram, CopyModeSendsTheFileThreeTimesBeforeTheNext) {
    // Three copies in copy mode, then an ordinary file: four OKs in all. At 38 characters a text,
    // the received size goes 38, 76, 114, 152, and the program ends after the fourth.
    const std::string a = MakeJob(0, 3, 1), b = MakeJob(1);
    Start("2 " + a + " " + b);
    const HWND h = Window();
    ASSERT_NE(h, nullptr);
    std::string expected;
    for (int i : {0, 0, 0, 1}) {
        PressOk(h);
        expected += TextOf(i);
        WaitBytes(expected.size());
        EXPECT_EQ(Got(), expected);
    }
    EXPECT_EQ(child->Wait(), 0);
    EXPECT_FALSE(fs::exists(a));
}

} // namespace

namespace {

// Gives the form in which a window is written in the port section: lower-case hexadecimal without
// prefix or leading zeros, so 0x1A2B becomes "1a2b". The cast keeps 32 bits, at most eight digits,
// which fits the buffer.
std::string Hex(HWND h) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(h)));
    return buf;
}

TEST_F(SenderProgram, RegistersItsPortWhileTheJobRunsAndWithdrawsItAtTheEnd) {
    tagCOMMPARA lpt{};
    lpt.byPortKind = kPortLpt;
    lpt.byPortNo = 1;
    std::strcpy(lpt.szPortName, "LPT1");
    // Start names the FIFO only in the child's environment, so this process needs its own mapping
    // while it adds LPT1 to the port list. It is cleared again once the id has been read.
    ASSERT_TRUE(platform::devices::SetPortDevicePath("LPT1", fifo.c_str()));
    ASSERT_EQ(AddNewCommPara(lpt), 1);
    CStringArray names;
    CWordArray ids;
    ASSERT_GE(GetAllCommPortNameID(names, ids), 1);
    platform::devices::ClearPortDevicePaths();
    ASSERT_EQ(names[0], "LPT1");

    TileJobBuilder b;
    b.port.byPortKind = kPortCom; // the port chosen in the list replaces the file's
    b.port.byPortNo = 7;
    // The id points at the LPT1 entry while the kind and number above say COM7. The text can reach
    // the FIFO only if the entry of the list wins.
    b.port.byPortID = BYTE(ids[0] & 0xFF);
    b.Path({{0, 0}, {10, 0}});
    const auto bytes = b.Bytes();
    const std::string a = temp + "/kz6port.tmp";
    std::ofstream(a, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));

    Start("1 " + a);
    const HWND h = Window();
    ASSERT_NE(h, nullptr);
    ::SendMessage(h, WM_NULL, 0, 0); // answered once the dialog has opened
    CStringArray keys, values;
    commonui::ReadPortSection(keys, values);
    // While the dialog is open the section holds one entry, the port's name as key and the
    // dialog's window as value. That entry is how FindSenderForPort leads back to the window.
    ASSERT_EQ(keys.GetSize(), 1);
    EXPECT_EQ(keys[0], "LPT1");
    EXPECT_EQ(std::string(values[0]), Hex(h));
    EXPECT_EQ(commonui::FindSenderForPort("LPT1"), h);

    PressOk(h);
    WaitBytes(TextOf(0).size());
    EXPECT_EQ(Got(), TextOf(0));
    EXPECT_EQ(child->Wait(), 0);
    // Read after the process has ended, so an entry left behind would show here.
    commonui::ReadPortSection(keys, values);
    EXPECT_EQ(keys.GetSize(), 0);
    EXPECT_FALSE(fs::exists(a));
}

TEST_F(SenderProgram, APortThatCannotBeOpenedIsToldAndTheFileStaysCurrent) {
    TileJobBuilder b;
    b.port.byPortKind = kPortCom;
    b.port.byPortNo = 1;
    b.port.wBaudRate = 9600;
    b.port.byDataBits = 8;
    b.Path({{0, 0}, {10, 0}});
    const auto bytes = b.Bytes();
    const std::string a = temp + "/kz6com.tmp";
    std::ofstream(a, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    // Start passes a device only for LPT1. COM1 is set in this process so that the child inherits
    // it, and is removed right after the start so that it does not reach later tests.
    setenv("SUITE_PORT_COM1", (folder + "/no-such-tty").c_str(), 1);
    Start("T " + a);
    unsetenv("SUITE_PORT_COM1");
    // There is no display, so the program's message boxes arrive as lines of text that start with
    // "message: ".
    EXPECT_EQ(child->ReadLine(), "message: Open COM1 Error");
    const HWND h = Window();
    ASSERT_NE(h, nullptr);
    // Wait returns -1 when the time is up and the process still runs. A test job ends the program
    // after a successful send, so this shows that the failure kept it open.
    EXPECT_EQ(child->Wait(300), -1); // still running
    EXPECT_TRUE(fs::exists(a));
    PressOk(h); // OK tries the same file again
    EXPECT_EQ(child->ReadLine(), "message: Open COM1 Error");
    EXPECT_TRUE(fs::exists(a));
    // Closing asks whether to stop; its default answer ends the job.
    EXPECT_EQ(::SendMessage(h, WM_CLOSE, 0, 0), 0);
    EXPECT_EQ(child->ReadLine(), "message: Stop the output?");
    EXPECT_EQ(child->Wait(), 0);
}

TEST_F(SenderProgram, BadJobFilesAreToldByNameAndNeitherSentNorDeleted) {
    const std::string good = MakeJob(0);
    const auto bytes = TileJobBuilder().Bytes();
    const std::string shortFile = temp + "/kz6short.tmp";
    // An empty job is 470 bytes long, all of it head. Cutting it to 300 leaves a file that ends
    // inside the head.
    std::ofstream(shortFile, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), 300);
    const std::string missing = temp + "/kz6missing.tmp";
    // The missing file comes first and stays current after each failure, so both OKs name it. The
    // short and the good file are never reached, which is why both must still exist and nothing
    // may have been sent.
    Start("2 " + missing + " " + shortFile + " " + good);
    const HWND h = Window();
    ASSERT_NE(h, nullptr);
    PressOk(h);
    const std::string told = child->ReadLine();
    EXPECT_NE(told.find("kz6missing.tmp"), std::string::npos) << told;
    // An empty job list takes nothing and changes nothing.
    EXPECT_EQ(Hand(h, ""), 1);
    PressOk(h);
    EXPECT_NE(child->ReadLine().find("kz6missing.tmp"), std::string::npos);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Got(), "");
    EXPECT_TRUE(fs::exists(shortFile));
    EXPECT_TRUE(fs::exists(good));
    EXPECT_EQ(child->Wait(200), -1);
    ::SendMessage(h, WM_CLOSE, 0, 0);
    EXPECT_EQ(child->Wait(), 0);
}

TEST_F(SenderProgram, ANameOutsideTheTemporaryFolderIsDroppedAndNeverDeleted) {
    Start("1 " + outside);
    const HWND h = Window();
    ASSERT_NE(h, nullptr);
    // The only name was dropped, so there is no current file and OK has nothing to send.
    PressOk(h);
    ::SendMessage(h, WM_CLOSE, 0, 0);
    EXPECT_EQ(child->Wait(), 0);
    EXPECT_EQ(Got(), "");
    // ReadAll gives an empty string for a file that is gone, so this one comparison covers both
    // deletion and a change of content.
    EXPECT_EQ(ReadAll(outside), "not mine");
}

TEST_F(SenderProgram, ACutterThatGoesAwayIsToldTheFileStaysAndOkSendsItAgainWhole) {
    TileJobBuilder b;
    b.port.byPortKind = kPortLpt;
    b.port.byPortNo = 1;
    // Built beside the job, path by path. The text comes to 10996 bytes. The pipe holds 4096 and
    // the thread reads at most 4096 before it hangs up, so at most 8192 can leave the program and
    // the rest has to fail.
    std::string whole = "IN;";
    for (int i = 0; i < 400; ++i) {
        b.Path({{0, 0}, {i + 1, 0}});
        whole += "PU0,0;PD0,0;PD" + std::to_string(i + 1) + ",0;PU" + std::to_string(i + 1) + ",0;";
    }
    whole += "PU0,0;EW;";
    const auto bytes = b.Bytes();
    const std::string a = temp + "/kz6gone.tmp", second = MakeJob(1);
    std::ofstream(a, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), long(bytes.size()));
    {
        // Set before the program starts, and under the lock, so that the first read already closes
        // the reader.
        std::lock_guard<std::mutex> lock(mutex);
        hangUp = true;
    }
    Start("2 " + a + " " + second);
    const HWND h = Window();
    ASSERT_NE(h, nullptr);
    PressOk(h);
    const std::string told = child->ReadLine();
    EXPECT_NE(told.find("kz6gone.tmp"), std::string::npos) << told;
    EXPECT_NE(told.find("LPT1"), std::string::npos) << told;
    EXPECT_EQ(child->Wait(100), -1); // it did not die of the broken pipe
    EXPECT_TRUE(fs::exists(a));
    // Also drops the part received before the hang-up, so the comparison below proves a send from
    // the first byte and not a continuation.
    Reopen();
    PressOk(h); // the same file again, whole
    WaitBytes(whole.size());
    // EXPECT_TRUE with the sizes, since EXPECT_EQ would print two texts of some 11000 characters
    // on a failure.
    EXPECT_TRUE(Got() == whole) << Got().size() << " bytes of " << whole.size();
    PressOk(h);
    WaitBytes(whole.size() + TextOf(1).size());
    EXPECT_TRUE(Got() == whole + TextOf(1)) << Got().size() << " bytes";
    EXPECT_EQ(child->Wait(), 0);
    EXPECT_FALSE(fs::exists(a));
}

} // namespace

namespace {

// The command text of a job as the writer makes it, and as the USB pipe cutter receives it.
std::string UsbBytesOf(const TileJobBuilder& b) {
    // Collects the writer's whole output in one string, which the converter below then takes
    // apart.
    struct Sink : CCutterTextSink {
        std::string text;
        int WriteText(const char* t) override {
            text += t;
            return 1;
        }
    } sink;
    CCutCommandWriter writer(sink);
    writer.m_nPortKind = kPortUser;
    writer.WriteJob(b.Load());
    CUsbTextConverter converter;
    std::string out;
    // Convert takes a piece off the front of the text with each call and adds its converted form
    // to out, so the loop ends when the text is used up.
    while (!sink.text.empty())
        converter.Convert(sink.text, out);
    return out;
}

TEST_F(SenderProgram, AUsbCutterUnpluggedMidFileKeepsTheJobAndAfterReplugSendsEachFileOnce) {
    fs::copy_file(PLOTSEND_SIMUSB_PROGRAM, folder + "/plotsend_simusb");
    const std::string sim = folder + "/sim";
    fs::create_directory(sim);
    // Writes a USB job to the temporary folder and returns its path. The bytes the cutter should
    // receive come back through the last parameter, made from the same builder as the file.
    auto usbJob = [&](const std::string& name, int paths, std::string& bytes) {
        TileJobBuilder b;
        b.port.byPortKind = kPortUser;
        b.port.byPortID = 0xEE; // no entry of the port list: the file's own port
        std::strcpy(b.port.szPortName, "REVIDAZ1");
        for (int i = 0; i < paths; ++i)
            b.Path({{0, 0}, {i + 1, 2 * i}, {3 * i, 4}});
        bytes = UsbBytesOf(b);
        const auto data = b.Bytes();
        const std::string path = temp + "/" + name;
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data.data()), long(data.size()));
        return path;
    };
    std::string first, second;
    const std::string a = usbJob("kz6usbA.tmp", 800, first), b = usbJob("kz6usbB.tmp", 3, second);
    // The cutter is unplugged after two blocks, so the first file has to be long enough that a
    // good part of it is still unsent then.
    ASSERT_GT(first.size(), 3 * CUsbTextConverter::kChunk) << "the first file must take more than two chunks";
    child = std::make_unique<uitest::Child>();
    // Started directly and not through Start, because the program and its environment differ: a
    // simulated cutter that keeps its data and events in sim, goes away after two blocks and
    // returns after 300 ms.
    ASSERT_TRUE(child->Start({folder + "/plotsend_simusb", "2 " + a + " " + b},
                             {"TMPDIR=" + folder + "/tmp", "PLOTSEND_SIM_CUTTER=" + sim,
                              "PLOTSEND_SIM_UNPLUG_AFTER=2", "PLOTSEND_SIM_REPLUG_MS=300"}));
    const HWND h = Window();
    ASSERT_NE(h, nullptr);
    PressOk(h);
    const std::string told = child->ReadLine(20000);
    EXPECT_NE(told.find("kz6usbA.tmp"), std::string::npos) << told;
    EXPECT_NE(told.find("REVIDAZ1"), std::string::npos) << told;
    EXPECT_NE(told.find("unplugged"), std::string::npos) << told;
    // The job and its current file stay.
    const auto replugged = Clock::now() + std::chrono::seconds(10);
    while (ReadAll(sim + "/events").find("plugged\n", ReadAll(sim + "/events").find("unplugged")) ==
               std::string::npos &&
           Clock::now() < replugged)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(child->Wait(100), -1);
    EXPECT_TRUE(fs::exists(a));
    EXPECT_TRUE(fs::exists(b));
    // What the cutter took before it was unplugged. The data file goes on growing after the
    // replug, so the sizes waited for below all include this part.
    const std::string head = ReadAll(sim + "/data");
    EXPECT_GT(head.size(), CUsbTextConverter::kChunk);
    EXPECT_LE(head.size(), 2 * CUsbTextConverter::kOutCap);
    EXPECT_EQ(head, first.substr(0, head.size())) << "the first two chunks";

    // Plugged in again: OK sends the current file whole, then the next; then the job ends.
    // The end of a USB send reaches the dialog after the cutter took the last block: an OK
    // before it is ignored, so OK is pressed until the file's bytes come.
    auto sendNext = [&](size_t n) {
        // n is the total size of the data file. It is checked before each press, because an OK
        // after the file has gone out would send the next one. Pressing also stops once the
        // program has ended, and after 20 tries of up to two seconds each.
        for (int tries = 0; tries < 20 && ReadAll(sim + "/data").size() < n && child->Wait(0) == -1;
             ++tries) {
            PressOk(h);
            const auto end = Clock::now() + std::chrono::seconds(2);
            while (ReadAll(sim + "/data").size() < n && Clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    };
    sendNext(head.size() + first.size());
    sendNext(head.size() + first.size() + second.size());
    EXPECT_EQ(child->Wait(20000), 0);
    // The exact concatenation rules out a file sent twice, a resend that starts in the middle and
    // a lost block.
    const std::string all = ReadAll(sim + "/data");
    EXPECT_TRUE(all == head + first + second)
        << all.size() << " bytes, not " << head.size() << " + " << first.size() << " + " << second.size();
    EXPECT_FALSE(fs::exists(a));
    EXPECT_FALSE(fs::exists(b));
    const std::string events = ReadAll(sim + "/events");
    // Only the events before the unplug are searched. The space after the 3 keeps block 30 and its
    // like from matching.
    EXPECT_EQ(events.substr(0, events.find("unplugged")).find("block 3 "), std::string::npos)
        << "a block after the second before the unplug";
}

} // namespace
