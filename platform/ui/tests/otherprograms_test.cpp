// Windows of other programs: search, z-order, sends, copied data, requests on another program's
// window, the named mutex, and the checks on peers and frames. The other programs are the small
// test program suite_ui_peer and a Python client.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ui/ipcframe.h"
#include "platform/ui/otherprograms.h"
#include "platform/ui/runtimefolder.h"
#include "platform/ui/tests/childproc.h"
#include "platform/ui/tests/copyhash.h"
#include "platform/ui/tests/testwnd.h"

namespace {

using Clock = std::chrono::steady_clock;
using uitest::Child;

// Every test program gets a runtime folder of its own before its first window, so that it never
// meets another test program or the user's session; the programs it starts inherit it.
const bool g_private =
    setenv("SUITE_RUNTIME_DIR", "private", 1) == 0 && !platform::ui::RuntimeFolder().empty();

const std::string& Folder() {
    return platform::ui::RuntimeFolder();
}

std::string Hex(HWND h) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(h)));
    return buf;
}

HWND FromHex(const std::string& s) {
    return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoul(s.c_str(), nullptr, 16)));
}

// A peer showing a window titled `title`; its handle as it printed it.
struct Peer {
    Child child;
    HWND hwnd = nullptr;
    std::string hex;
    bool Start(const std::string& title, int sleepMs = 0) {
        if (!child.Start({SUITE_UI_PEER, "window", title, std::to_string(sleepMs)})) return false;
        hex = child.ReadLine();
        hwnd = FromHex(hex);
        return !hex.empty();
    }
};

// The handles of the given set in the order of the walk over all programs' top-level windows.
std::vector<HWND> WalkOrder(const std::set<HWND>& of) {
    std::vector<HWND> order;
    int guard = 0;
    for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h && guard < 1000;
         h = ::GetWindow(h, GW_HWNDNEXT), ++guard)
        if (of.count(h)) order.push_back(h);
    return order;
}

double SecondsSince(Clock::time_point t) {
    return std::chrono::duration<double>(Clock::now() - t).count();
}

TEST(OtherPrograms, FoundByExactTitleAndHandleTextAgreesEverywhere) {
    Peer a;
    ASSERT_TRUE(a.Start("Sender Alpha"));
    const HWND found = ::FindWindow(nullptr, "Sender Alpha");
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(Hex(found), a.hex);
    EXPECT_EQ(::FindWindow(nullptr, "Sender Alph"), nullptr);
    EXPECT_EQ(::FindWindow(nullptr, "sender alpha"), nullptr);
    EXPECT_TRUE(::IsWindow(found));
    char text[64];
    EXPECT_EQ(::GetWindowText(found, text, sizeof text), 12);
    EXPECT_STREQ(text, "Sender Alpha");
    EXPECT_EQ(::GetWindowText(found, text, 7), 6);
    EXPECT_STREQ(text, "Sender");
    EXPECT_EQ(::GetWindowTextLength(found), 12);
    CString viaCWnd;
    CWnd* w = CWnd::FindWindow(nullptr, "Sender Alpha");
    ASSERT_NE(w, nullptr);
    w->GetWindowText(viaCWnd);
    EXPECT_STREQ(viaCWnd, "Sender Alpha");

    // The other way round: another program finds this one's window and prints the same text.
    uitest::FnWnd own;
    ASSERT_TRUE(own.CreateTop("Own Window"));
    platform::ui::FlushWindowRegistry();
    Child finder;
    ASSERT_TRUE(finder.Start({SUITE_UI_PEER, "find", "Own Window"}));
    std::string line;
    uitest::PumpUntil([&] { return !(line = finder.ReadLine(20)).empty(); }, 5.0);
    EXPECT_EQ(line, Hex(own.m_hWnd));
    EXPECT_EQ(finder.Wait(), 0);
}

TEST(OtherPrograms, ZOrderWalkOverThreeProgramsAndRequestsOnTheirWindows) {
    Peer a, b, c;
    ASSERT_TRUE(a.Start("Z A"));
    ASSERT_TRUE(b.Start("Z B"));
    ASSERT_TRUE(c.Start("Z C"));
    const std::set<HWND> all{a.hwnd, b.hwnd, c.hwnd};
    EXPECT_EQ(WalkOrder(all), (std::vector<HWND>{c.hwnd, b.hwnd, a.hwnd}));

    // Brought to the top in its own program, the first window leads the walk.
    EXPECT_TRUE(::SetWindowPos(a.hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE));
    EXPECT_EQ(WalkOrder(all), (std::vector<HWND>{a.hwnd, c.hwnd, b.hwnd}));
    // Top-most at its own rectangle, shown, moved, centred: as the output dialogs bring a sender
    // forward.
    CWnd* pb = CWnd::FromHandle(b.hwnd);
    ASSERT_NE(pb, nullptr);
    CRect r;
    pb->GetWindowRect(&r);
    EXPECT_EQ(r, CRect(10, 10, 210, 110));
    EXPECT_TRUE(pb->SetWindowPos(&CWnd::wndTopMost, r.left, r.top, r.Width(), r.Height(), SWP_SHOWWINDOW));
    EXPECT_EQ(WalkOrder(all), (std::vector<HWND>{b.hwnd, a.hwnd, c.hwnd}));
    pb->MoveWindow(40, 50, 300, 200, TRUE);
    pb->GetWindowRect(&r);
    EXPECT_EQ(r, CRect(40, 50, 340, 250));
    pb->CenterWindow();
    pb->GetWindowRect(&r);
    const RECT screen = platform::ui::ScreenRect();
    EXPECT_EQ(r.left, (screen.left + screen.right) / 2 - 150);
    EXPECT_EQ(r.top, (screen.top + screen.bottom) / 2 - 100);
    EXPECT_TRUE(pb->IsWindowVisible());
    pb->ShowWindow(SW_HIDE);
    EXPECT_FALSE(pb->IsWindowVisible());
    // A window of another program has no children here.
    EXPECT_EQ(::GetWindow(b.hwnd, GW_CHILD), nullptr);
}

TEST(OtherPrograms, SendReturnsTheResultOnlyAfterTheHandlerReturned) {
    Peer slow;
    ASSERT_TRUE(slow.Start("Slow", 300));
    const auto t0 = Clock::now();
    EXPECT_EQ(::SendMessage(slow.hwnd, 1085, 5, 0), 16);
    EXPECT_GE(SecondsSince(t0), 0.3);
    // Pointers mean nothing in another program: refused with 0, the window unchanged.
    EXPECT_EQ(::SendMessage(slow.hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("changed")), 0);
    EXPECT_EQ(::SendMessage(slow.hwnd, 0x0402, 0, reinterpret_cast<LPARAM>(&t0)), 0);
    char text[16];
    ::GetWindowText(slow.hwnd, text, sizeof text);
    EXPECT_STREQ(text, "Slow");
}

TEST(OtherPrograms, TwoProgramsSendingToEachOtherBothFinish) {
    Child a, b;
    const auto t0 = Clock::now();
    ASSERT_TRUE(a.Start({SUITE_UI_PEER, "cross", "Cross A", "Cross B", "20"}));
    ASSERT_TRUE(b.Start({SUITE_UI_PEER, "cross", "Cross B", "Cross A", "20"}));
    EXPECT_EQ(a.ReadLine(10000), "ok");
    EXPECT_EQ(b.ReadLine(10000), "ok");
    EXPECT_EQ(a.Wait(), 0);
    EXPECT_EQ(b.Wait(), 0);
    EXPECT_LT(SecondsSince(t0), 10.0);
}

std::string SocketOf(const Peer& p) {
    return Folder() + "/w" + std::to_string(p.child.Pid()) + ".sock";
}

TEST(OtherPrograms, SendToAProgramKilledMeanwhileGivesZeroAndItsWindowsGo) {
    // What an earlier test left for this program to write goes now, not while the test runs.
    platform::ui::FlushWindowRegistry();
    Peer victim;
    ASSERT_TRUE(victim.Start("Victim", 5000));
    std::atomic<LRESULT> result{-1};
    std::atomic<double> took{0};
    std::thread sender([&] {
        const auto t0 = Clock::now();
        result = ::SendMessage(victim.hwnd, 1085, 1, 0);
        took = SecondsSince(t0);
    });
    // Killed while its handler runs.
    EXPECT_EQ(victim.child.ReadLine(), "handling 1");
    victim.child.Kill();
    sender.join();
    EXPECT_EQ(result.load(), 0);
    EXPECT_LT(took.load(), 2.0);
    EXPECT_EQ(::FindWindow(nullptr, "Victim"), nullptr);
    EXPECT_FALSE(::IsWindow(victim.hwnd));
    EXPECT_EQ(::SendMessage(victim.hwnd, 1085, 1, 0), 0);
    // The next program to write the registry clears the dead program's socket away too.
    const std::string socket = SocketOf(victim);
    EXPECT_TRUE(std::filesystem::exists(socket));
    uitest::FnWnd own;
    ASSERT_TRUE(own.CreateTop("After The Victim"));
    platform::ui::FlushWindowRegistry();
    EXPECT_FALSE(std::filesystem::exists(socket));
}

// Rewrites the registry entries of a process with another start time, as if they had been left
// by an earlier process that had the same id.
void GiveEntriesOfAnEarlierProcess(pid_t pid) {
    using namespace platform::ui::ipc;
    const platform::UniqueFd lock(
        open((Folder() + "/windows.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    ASSERT_TRUE(lock);
    ASSERT_EQ(flock(lock.get(), LOCK_EX), 0);
    std::ifstream in(Folder() + "/windows", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Registry reg;
    ASSERT_TRUE(ParseRegistry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &reg));
    int changed = 0;
    for (WindowEntry& e : reg.windows)
        if (e.pid == static_cast<uint32_t>(pid)) {
            e.startTime -= 1;
            ++changed;
        }
    ASSERT_EQ(changed, 1);
    const std::string tmp = Folder() + "/windows.test";
    std::ofstream(tmp, std::ios::binary) << EncodeRegistry(reg);
    ASSERT_EQ(rename(tmp.c_str(), (Folder() + "/windows").c_str()), 0);
}

TEST(OtherPrograms, AnEntryOfAReusedProcessIdIsNeitherListedNorReached) {
    Peer reused, other;
    ASSERT_TRUE(reused.Start("Reused Id"));
    ASSERT_TRUE(other.Start("Beside It"));
    ASSERT_EQ(::FindWindow(nullptr, "Reused Id"), reused.hwnd);
    // The process lives, but it is not the one that wrote the entry.
    GiveEntriesOfAnEarlierProcess(reused.child.Pid());
    EXPECT_EQ(::FindWindow(nullptr, "Reused Id"), nullptr);
    EXPECT_FALSE(::IsWindow(reused.hwnd));
    EXPECT_EQ(::GetWindowTextLength(reused.hwnd), 0);
    EXPECT_EQ(WalkOrder({reused.hwnd, other.hwnd}), std::vector<HWND>{other.hwnd});
    // The live process would answer 16 and the hash: nothing reaches it.
    EXPECT_EQ(::SendMessage(reused.hwnd, 1085, 5, 0), 0);
    COPYDATASTRUCT cds{7, 3, const_cast<char*>("abc")};
    EXPECT_EQ(::SendMessage(reused.hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds)), 0);
    EXPECT_FALSE(::ShowWindow(reused.hwnd, SW_HIDE));
    EXPECT_EQ(::SendMessage(other.hwnd, 1085, 5, 0), 16);
}

TEST(OtherPrograms, CopyDataArrivesByteForByteWithItsTag) {
    Peer rx;
    ASSERT_TRUE(rx.Start("Copy Receiver"));
    std::string mib(1u << 20, '\0');
    for (size_t i = 0; i < mib.size(); ++i)
        mib[i] = static_cast<char>((i * 131 + (i >> 11)) & 0xFF);
    const struct {
        uint64_t tag;
        std::string bytes;
    } cases[] = {{2024, ""}, {7, std::string(1, '\xE9')}, {0xFFFFFFFFull, mib}};
    for (const auto& c : cases) {
        COPYDATASTRUCT cds{static_cast<ULONG_PTR>(c.tag), static_cast<DWORD>(c.bytes.size()),
                           c.bytes.empty() ? nullptr : const_cast<char*>(c.bytes.data())};
        const LRESULT r = ::SendMessage(rx.hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
        EXPECT_EQ(static_cast<uint64_t>(r), uitest::CopyHash(c.tag, c.bytes.data(), c.bytes.size()))
            << c.bytes.size() << " bytes";
    }
    // A block without its bytes is refused.
    COPYDATASTRUCT broken{1, 10, nullptr};
    EXPECT_EQ(::SendMessage(rx.hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&broken)), 0);
}

TEST(OtherPrograms, CopyDataOfSixteenMebibytesArrivesAndOneByteMoreIsRefused) {
    Peer rx;
    ASSERT_TRUE(rx.Start("Large Copy Receiver"));
    constexpr size_t kLimit = 16u << 20;
    std::string bytes(kLimit + 1, '\0');
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<char>((i * 7 + (i >> 16)) & 0xFF);
    for (const size_t n : {kLimit, kLimit + 1}) {
        COPYDATASTRUCT cds{9, static_cast<DWORD>(n), bytes.data()};
        const LRESULT r = ::SendMessage(rx.hwnd, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&cds));
        const uint64_t expect = n <= kLimit ? uitest::CopyHash(9, bytes.data(), n) : 0;
        EXPECT_EQ(static_cast<uint64_t>(r), expect) << n << " bytes";
    }
    EXPECT_EQ(::SendMessage(rx.hwnd, 1085, 2, 0), 7);
}

TEST(OtherPrograms, OfTenInstancesOneHoldsTheMutexAndTheOthersHandItTheirCommandLines) {
    std::vector<std::unique_ptr<Child>> runs;
    for (int i = 0; i < 10; ++i) {
        runs.push_back(std::make_unique<Child>());
        ASSERT_TRUE(
            runs.back()->Start({SUITE_UI_PEER, "instance", "SuiteSingle", "9", "doc" + std::to_string(i)}));
    }
    int holders = 0, senders = 0;
    std::multiset<std::string> received;
    std::set<std::string> expected;
    for (int i = 0; i < 10; ++i) {
        const std::string first = runs[i]->ReadLine(20000);
        if (first == "holder") {
            ++holders;
            for (int k = 0; k < 9; ++k)
                received.insert(runs[i]->ReadLine(2000));
        } else {
            EXPECT_EQ(first, "sent 1");
            ++senders;
            expected.insert("doc" + std::to_string(i));
        }
        EXPECT_EQ(runs[i]->Wait(10000), 0);
    }
    EXPECT_EQ(holders, 1);
    EXPECT_EQ(senders, 9);
    EXPECT_EQ(std::set<std::string>(received.begin(), received.end()), expected);
    EXPECT_EQ(received.size(), 9u);
}

TEST(OtherPrograms, NamedMutexIsHeldByOneHandleAtATime) {
    HANDLE first = CreateMutex(nullptr, TRUE, "Unit/../Mutex");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(GetLastError(), 0u);
    HANDLE second = CreateMutex(nullptr, TRUE, "Unit/../Mutex");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    // The name stays inside the runtime folder.
    EXPECT_TRUE(std::filesystem::exists(Folder() + "/mutex-Unit%2F..%2FMutex"));
    EXPECT_FALSE(ReleaseMutex(second));
    EXPECT_TRUE(ReleaseMutex(first));
    HANDLE third = CreateMutex(nullptr, TRUE, "Unit/../Mutex");
    EXPECT_EQ(GetLastError(), 0u);
    for (HANDLE h : {first, second, third})
        EXPECT_TRUE(platform::ui::CloseMutex(h));
    EXPECT_FALSE(platform::ui::CloseMutex(first));
}

TEST(OtherPrograms, AProgramGivenAFolderOfWiderRightsStaysOutOfIt) {
    const std::string wide = Folder() + "/wide";
    std::filesystem::remove_all(wide); // left by an earlier run of this test in this program
    ASSERT_EQ(mkdir(wide.c_str(), 0700), 0);
    ASSERT_EQ(chmod(wide.c_str(), 0755), 0);
    Child peer;
    ASSERT_TRUE(peer.Start({SUITE_UI_PEER, "window", "Wide Folder"}, {"SUITE_RUNTIME_DIR=" + wide}));
    EXPECT_FALSE(peer.ReadLine().empty());
    // Its window exists in its own program only: nothing was put in the folder, and no program
    // of the session finds it.
    EXPECT_TRUE(std::filesystem::is_empty(wide));
    EXPECT_EQ(::FindWindow(nullptr, "Wide Folder"), nullptr);
}

TEST(OtherPrograms, BadFramesFromAPythonClientAreDroppedAndTheProgramGoesOn) {
    if (access("/usr/bin/python3", X_OK) != 0) GTEST_SKIP() << "no /usr/bin/python3";
    Peer rx;
    ASSERT_TRUE(rx.Start("Python Target"));
    Child py;
    ASSERT_TRUE(py.Start({"/usr/bin/python3", std::string(SUITE_UI_SOURCE) + "/tests/data/ipc_client.py",
                          "bad", SocketOf(rx), rx.hex}));
    std::string out, line;
    while (!(line = py.ReadLine(10000)).empty())
        out += line + "\n";
    EXPECT_EQ(py.Wait(), 0) << out;
    EXPECT_EQ(out.find("WRONG"), std::string::npos) << out;
    EXPECT_NE(out.find("good 22 ok"), std::string::npos) << out;
    EXPECT_EQ(::SendMessage(rx.hwnd, 1085, 2, 0), 7);
}

TEST(OtherPrograms, PeerOfAnotherUserIsRefused) {
    if (geteuid() != 0) GTEST_SKIP() << "running a peer under another uid needs root (setpriv)";
    if (access("/usr/bin/setpriv", X_OK) != 0 || access("/usr/bin/python3", X_OK) != 0)
        GTEST_SKIP() << "needs /usr/bin/setpriv and /usr/bin/python3";
    Peer rx;
    ASSERT_TRUE(rx.Start("Foreign Target"));
    // Let the other user reach the socket at all, so that only the peer check stands between.
    std::ifstream in(std::string(SUITE_UI_SOURCE) + "/tests/data/ipc_client.py");
    std::stringstream script;
    script << in.rdbuf();
    ASSERT_EQ(chmod(Folder().c_str(), 0711), 0);
    ASSERT_EQ(chmod(SocketOf(rx).c_str(), 0666), 0);
    Child py;
    const bool started = py.Start({"/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups",
                                   "/usr/bin/python3", "-c", script.str(), "foreign", SocketOf(rx), rx.hex});
    const std::string line = started ? py.ReadLine(10000) : "";
    const int rc = py.Wait();
    chmod(SocketOf(rx).c_str(), 0600);
    chmod(Folder().c_str(), 0700);
    ASSERT_TRUE(started);
    EXPECT_EQ(line, "foreign reply bytes 0");
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(::SendMessage(rx.hwnd, 1085, 1, 0), 4);
}

// ---- Frames and registry records, by hand -----------------------------------------------------

std::string Bytes(std::initializer_list<int> v) {
    std::string s;
    for (int b : v)
        s += static_cast<char>(b);
    return s;
}

TEST(IpcFrame, EncodesAsWorkedOutByHand) {
    platform::ui::ipc::Frame f;
    f.kind = platform::ui::ipc::Kind::Send;
    f.handle = 0x20001;
    f.message = 1085;
    f.wParam = 3;
    f.lParam = -1;
    const std::string expect =
        Bytes({0x53, 0x53, 0x57, 0x31, 1, 0, 0, 0, 24, 0, 0,    0,    0x01, 0x00, 0x02, 0x00, 0x3D, 0x04,
               0,    0,    3,    0,    0, 0, 0, 0, 0,  0, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(platform::ui::ipc::EncodeFrame(f), expect);
}

TEST(IpcFrame, CopyDataCountMustEndExactlyAtTheFramesEnd) {
    using namespace platform::ui::ipc;
    Frame f;
    f.kind = Kind::CopyData;
    f.handle = 0x20001;
    f.dwData = 2024;
    f.bytes = "abc";
    const std::string good = EncodeFrame(f);
    Frame out;
    ASSERT_TRUE(ParseFrame(reinterpret_cast<const uint8_t*>(good.data()), good.size(), &out));
    EXPECT_EQ(out.bytes, "abc");
    EXPECT_EQ(out.dwData, 2024u);
    // The count one above or below what follows, a byte cut, a byte added.
    for (int delta : {-1, 1}) {
        std::string bad = good;
        bad[12 + 16] = static_cast<char>(3 + delta);
        EXPECT_FALSE(ParseFrame(reinterpret_cast<const uint8_t*>(bad.data()), bad.size(), &out));
    }
    EXPECT_FALSE(ParseFrame(reinterpret_cast<const uint8_t*>(good.data()), good.size() - 1, &out));
    const std::string longer = good + "x";
    EXPECT_FALSE(ParseFrame(reinterpret_cast<const uint8_t*>(longer.data()), longer.size(), &out));
    // The header's own length limit.
    Kind kind;
    uint32_t length;
    std::string header = good.substr(0, 12);
    const uint32_t limits[] = {kMaxPayload, kMaxPayload + 1, 19};
    const bool ok[] = {true, false, false};
    for (int i = 0; i < 3; ++i) {
        std::memcpy(header.data() + 8, &limits[i], 4);
        EXPECT_EQ(ParseHeader(reinterpret_cast<const uint8_t*>(header.data()), 12, &kind, &length), ok[i])
            << i;
    }
}

TEST(IpcFrame, RegistryRoundTripsAndRefusesCountsBeyondItsBytes) {
    using namespace platform::ui::ipc;
    Registry r;
    r.zCounter = 9;
    WindowEntry e;
    e.handle = 0x20040;
    e.pid = 77;
    e.z = 4;
    e.topMost = true;
    e.title = "Title";
    e.props["suitesingle"] = 1;
    r.windows.push_back(e);
    const std::string bytes = EncodeRegistry(r);
    Registry back;
    ASSERT_TRUE(ParseRegistry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &back));
    ASSERT_EQ(back.windows.size(), 1u);
    EXPECT_EQ(back.windows[0], e);
    EXPECT_EQ(back.zCounter, 9u);
    for (size_t cut = 0; cut < bytes.size(); ++cut)
        EXPECT_FALSE(ParseRegistry(reinterpret_cast<const uint8_t*>(bytes.data()), cut, &back)) << cut;
    std::string many = bytes;
    many[12] = 2; // two entries said, one there
    EXPECT_FALSE(ParseRegistry(reinterpret_cast<const uint8_t*>(many.data()), many.size(), &back));
}

} // namespace
