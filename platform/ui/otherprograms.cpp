// Windows of other programs: the registry file, this program's socket and its thread, and the
// requests on other programs' windows.
#include "platform/ui/otherprograms.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <thread>
#include <unordered_map>

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "platform/base/fd.h"
#include "platform/ui/ipcframe.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/otherprogramsimpl.h"
#include "platform/ui/runtimefolder.h"
#include "platform/ui/wnd.h"
#include "platform/ui/wndstate.h"
#include "platform/ui/wndtreeimpl.h"

using namespace platform::ui;
using namespace platform::ui::detail;
using platform::UniqueFd;

namespace {

// A request's peer that sends nothing, or reads nothing, for this long is dropped.
constexpr int kIoTimeoutMs = 5000;
// A send waits at most this long for the receiver's handler.
constexpr int kMaxHandlerMs = 120000;
constexpr size_t kMaxRegistryBytes = 64u << 20;

thread_local DWORD t_lastError = 0;

// ---- Processes ------------------------------------------------------------------------------

// The kernel's flag of a task that has begun to exit (field 9 of /proc/<pid>/stat).
constexpr unsigned long kTaskExiting = 0x4;

// The start time of a running process (field 22 of /proc/<pid>/stat); 0 for a process that does
// not exist, has ended (a zombie) or is ending. A process is ending from the moment it begins to
// exit, before its sockets close: so a peer that saw a program's socket close never finds its
// windows listed afterwards.
uint64_t ProcessStartTime(uint32_t pid) {
    std::string stat;
    if (pid == 0 || !platform::ReadRegularFile("/proc/" + std::to_string(pid) + "/stat", stat, 4096))
        return 0;
    const size_t paren = stat.rfind(')');
    if (paren == std::string::npos || paren + 2 >= stat.size()) return 0;
    const char state = stat[paren + 2];
    if (state == 'Z' || state == 'X' || state == 'x') return 0;
    // Fields after the name: state is field 3, flags field 9, start time field 22.
    size_t pos = paren + 2;
    for (int field = 3; field < 22; ++field) {
        pos = stat.find(' ', pos);
        if (pos == std::string::npos) return 0;
        ++pos;
        if (field + 1 == 9 && (std::strtoul(stat.c_str() + pos, nullptr, 10) & kTaskExiting)) return 0;
    }
    return std::strtoull(stat.c_str() + pos, nullptr, 10);
}

uint32_t SelfPid() {
    return static_cast<uint32_t>(getpid());
}

uint64_t SelfStart() {
    // Not cached: a child made by fork is another process.
    return ProcessStartTime(SelfPid());
}

bool EntryAlive(const ipc::WindowEntry& e, std::unordered_map<uint32_t, uint64_t>& cache) {
    auto it = cache.find(e.pid);
    if (it == cache.end()) it = cache.emplace(e.pid, ProcessStartTime(e.pid)).first;
    return it->second != 0 && it->second == e.startTime;
}

std::string SocketPathOf(const std::string& folder, uint32_t pid) {
    return folder + "/w" + std::to_string(pid) + ".sock";
}

// ---- Registry file --------------------------------------------------------------------------

std::string RegistryPath(const std::string& folder) {
    return folder + "/windows";
}

// The registry as it stands (empty when missing or unreadable).
ipc::Registry ReadRegistryFile(const std::string& folder) {
    ipc::Registry reg;
    std::string bytes;
    if (platform::ReadRegularFile(RegistryPath(folder), bytes, kMaxRegistryBytes))
        ipc::ParseRegistry(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &reg);
    return reg;
}

// Replaces the registry whole (a new file renamed over the old), under the writers' lock.
bool WriteRegistryFile(const std::string& folder, const ipc::Registry& reg) {
    const std::string tmp = folder + "/windows.new";
    UniqueFd fd = platform::OpenFile(tmp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, true, UINT64_MAX, 0600);
    if (!fd) return false;
    const std::string bytes = ipc::EncodeRegistry(reg);
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd.get(), bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    if (!fd.close()) return false;
    return rename(tmp.c_str(), RegistryPath(folder).c_str()) == 0;
}

// Holds the registry writers' lock.
class RegistryLock {
public:
    explicit RegistryLock(const std::string& folder)
        : m_fd(platform::OpenFile(folder + "/windows.lock", O_RDWR | O_CREAT | O_NOFOLLOW, true, UINT64_MAX,
                                  0600)) {
        while (m_fd && flock(m_fd.get(), LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    bool Held() const { return bool(m_fd); }

private:
    UniqueFd m_fd;
};

// The top-level windows of all live programs, in z-order (top-most ones first).
std::vector<ipc::WindowEntry> LiveWindows(const std::string& folder) {
    ipc::Registry reg = ReadRegistryFile(folder);
    std::unordered_map<uint32_t, uint64_t> alive;
    std::vector<ipc::WindowEntry> out;
    for (ipc::WindowEntry& e : reg.windows)
        if (EntryAlive(e, alive)) out.push_back(std::move(e));
    std::stable_sort(out.begin(), out.end(), [](const ipc::WindowEntry& a, const ipc::WindowEntry& b) {
        if (a.topMost != b.topMost) return a.topMost;
        return a.z > b.z;
    });
    return out;
}

// ---- This program's entries -----------------------------------------------------------------

struct Publisher {
    std::mutex mutex;
    uint64_t lastSeq = 0;
    std::vector<ipc::WindowEntry> last; // as written, z included
    bool written = false;
    std::unordered_map<uint32_t, uint64_t> stamps; // handle -> z
};

Publisher& Pub() {
    static Publisher* p = new Publisher;
    return *p;
}

std::atomic<uint64_t> g_snapshotSeq{0};

std::mutex g_raisedLock;
std::set<uint32_t>& Raised() {
    static auto* s = new std::set<uint32_t>;
    return *s;
}

// This program's top-level windows, top first, and the order of the snapshot.
std::vector<ipc::WindowEntry> Snapshot(uint64_t* seq) {
    std::vector<ipc::WindowEntry> v;
    std::lock_guard<std::recursive_mutex> lock(TreeLock());
    *seq = ++g_snapshotSeq;
    const uint32_t pid = SelfPid();
    for (WndData* d : T().desktop->children) {
        if (d->dead || d->destroying) continue;
        ipc::WindowEntry e;
        e.handle = d->handle;
        e.pid = pid;
        e.topMost = (d->exStyle & WS_EX_TOPMOST) != 0;
        e.visible = (d->style & WS_VISIBLE) != 0;
        e.left = d->rect.left;
        e.top = d->rect.top;
        e.right = d->rect.right;
        e.bottom = d->rect.bottom;
        e.title = d->text;
        for (const auto& [name, value] : d->props)
            e.props[name] = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(value));
        v.push_back(std::move(e));
    }
    return v;
}

bool SameButZ(const std::vector<ipc::WindowEntry>& a, const std::vector<ipc::WindowEntry>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        ipc::WindowEntry x = a[i], y = b[i];
        x.z = y.z = 0;
        x.startTime = y.startTime = 0;
        if (!(x == y)) return false;
    }
    return true;
}

void StartEndpoint();

// Brings this program's entries in the registry up to date with its window tree.
void Publish(bool removeAll = false) {
    const std::string folder = RuntimeFolder();
    if (folder.empty()) return;
    uint64_t seq = 0;
    std::vector<ipc::WindowEntry> mine = removeAll ? std::vector<ipc::WindowEntry>{} : Snapshot(&seq);
    if (!mine.empty()) StartEndpoint();
    Publisher& p = Pub();
    std::lock_guard<std::mutex> lock(p.mutex);
    if (!removeAll) {
        if (seq <= p.lastSeq) return; // a newer snapshot was written already
        p.lastSeq = seq;
        bool raised;
        {
            std::lock_guard<std::mutex> hold(g_raisedLock);
            raised = !Raised().empty();
        }
        if (p.written && !raised && SameButZ(mine, p.last)) return;
        if (!p.written && mine.empty()) return;
    }
    RegistryLock held(folder);
    if (!held.Held()) return;
    ipc::Registry reg = ReadRegistryFile(folder);
    std::unordered_map<uint32_t, uint64_t> alive;
    const uint32_t self = SelfPid();
    const uint64_t start = SelfStart();
    std::erase_if(reg.windows, [&](const ipc::WindowEntry& e) {
        if (e.pid == self) return true;
        if (EntryAlive(e, alive)) return false;
        // The socket of a process that is gone goes with its windows (not one of a new process
        // that was given the same id).
        if (alive[e.pid] == 0) unlink(SocketPathOf(folder, e.pid).c_str());
        return true;
    });
    // Stamps rise from the bottom window up; a window whose stamp is not above the one below it
    // (new, or raised) is given a new stamp above every window of every program.
    {
        std::lock_guard<std::mutex> raised(g_raisedLock);
        for (uint32_t h : Raised())
            p.stamps.erase(h);
        Raised().clear();
    }
    uint64_t below = 0;
    std::unordered_map<uint32_t, uint64_t> stamps;
    for (auto it = mine.rbegin(); it != mine.rend(); ++it) {
        auto old = p.stamps.find(it->handle);
        uint64_t z = old == p.stamps.end() ? 0 : old->second;
        if (z <= below) z = ++reg.zCounter;
        it->z = below = z;
        it->startTime = start;
        stamps[it->handle] = z;
    }
    p.stamps = std::move(stamps);
    reg.windows.insert(reg.windows.end(), mine.begin(), mine.end());
    if (WriteRegistryFile(folder, reg)) {
        p.last = std::move(mine);
        p.written = true;
    }
}

// ---- Socket I/O -----------------------------------------------------------------------------

bool PeerIsUser(int fd, uint32_t expectPid) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred) return false;
    if (cred.uid != geteuid()) return false;
    return expectPid == 0 || static_cast<uint32_t>(cred.pid) == expectPid;
}

void SetTimeouts(int fd, int ms) {
    timeval tv{ms / 1000, (ms % 1000) * 1000};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
}

bool WriteAll(int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

// Reads exactly n bytes; false at the end of the stream, on an error or a timeout.
bool ReadExact(int fd, char* out, size_t n) {
    size_t done = 0;
    while (done < n) {
        const ssize_t r = recv(fd, out + done, n - done, 0);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) return false;
        done += static_cast<size_t>(r);
    }
    return true;
}

// Reads one frame and checks it whole before use; false drops the peer.
bool ReadFrame(int fd, ipc::Frame* out) {
    std::string buf(ipc::kHeaderSize, '\0');
    if (!ReadExact(fd, buf.data(), buf.size())) return false;
    ipc::Kind kind;
    uint32_t length;
    if (!ipc::ParseHeader(reinterpret_cast<const uint8_t*>(buf.data()), buf.size(), &kind, &length))
        return false;
    buf.resize(ipc::kHeaderSize + length);
    if (!ReadExact(fd, buf.data() + ipc::kHeaderSize, length)) return false;
    return ipc::ParseFrame(reinterpret_cast<const uint8_t*>(buf.data()), buf.size(), out);
}

// ---- This program's socket ------------------------------------------------------------------

struct Endpoint {
    std::mutex mutex;
    bool started = false;
    std::string path;
    UniqueFd listen;
    UniqueFd wake; // eventfd: the window tree changed
};

Endpoint& Ep() {
    static Endpoint* e = new Endpoint;
    return *e;
}

bool IsScalarMessage(UINT m) {
    switch (m) {
    case WM_NULL:
    case WM_CLOSE:
    case 1085: // a job list is ready
    case 1086: // tile started
    case 1087: // page progress
    case 1088: // tile done
    case 1324: // a USB send ended
    case 1424: // progress
        return true;
    default:
        return false;
    }
}

HWND InsertAfterOf(uint32_t v) {
    switch (v) {
    case 0:
        return HWND_TOP;
    case 1:
        return HWND_BOTTOM;
    case 0xFFFFFFFFu:
        return HWND_TOPMOST;
    case 0xFFFFFFFEu:
        return HWND_NOTOPMOST;
    default:
        return ToHwnd(v);
    }
}

uint32_t InsertAfterValue(HWND h) {
    if (h == HWND_TOPMOST) return 0xFFFFFFFFu;
    if (h == HWND_NOTOPMOST) return 0xFFFFFFFEu;
    if (h == HWND_BOTTOM) return 1;
    return HandleValue(h);
}

// Carries out a request on one of this program's top-level windows.
LRESULT Serve(const ipc::Frame& f) {
    const HWND h = ToHwnd(f.handle);
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WndData* d = LookupLocked(h);
        if (!d || d->dead || !IsTopLevel(d)) return 0;
    }
    switch (f.kind) {
    case ipc::Kind::Send:
        if (!IsScalarMessage(f.message)) return 0;
        return ::SendMessage(h, f.message, static_cast<WPARAM>(f.wParam), static_cast<LPARAM>(f.lParam));
    case ipc::Kind::CopyData: {
        COPYDATASTRUCT cds{static_cast<ULONG_PTR>(f.dwData), static_cast<DWORD>(f.bytes.size()),
                           f.bytes.empty() ? nullptr : const_cast<char*>(f.bytes.data())};
        return ::SendMessage(h, WM_COPYDATA, reinterpret_cast<WPARAM>(ToHwnd(f.sender)),
                             reinterpret_cast<LPARAM>(&cds));
    }
    case ipc::Kind::Show: {
        const BOOL r = ::ShowWindow(h, f.command);
        Publish();
        return r;
    }
    case ipc::Kind::SetPos: {
        constexpr UINT kKnown = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOREDRAW | SWP_NOACTIVATE |
                                SWP_FRAMECHANGED | SWP_SHOWWINDOW | SWP_HIDEWINDOW | SWP_NOOWNERZORDER |
                                SWP_NOSENDCHANGING;
        const HWND after = InsertAfterOf(f.after);
        UINT flags = f.flags & kKnown;
        // A window of another program has no place in this program's z-order.
        if (f.after > 1 && f.after < 0xFFFFFFFEu && !Lookup(after)) flags |= SWP_NOZORDER;
        const BOOL r = ::SetWindowPos(h, after, f.x, f.y, f.cx, f.cy, flags);
        Publish();
        return r;
    }
    case ipc::Kind::Reply:
        return 0;
    }
    return 0;
}

// Requests being served; a program that ends waits a little for their replies to go out.
std::atomic<int> g_serving{0};

void ServeConnection(UniqueFd fd) {
    SetTimeouts(fd.get(), kIoTimeoutMs);
    ipc::Frame f;
    if (!ReadFrame(fd.get(), &f) || f.kind == ipc::Kind::Reply) {
        --g_serving;
        return;
    }
    ipc::Frame reply;
    reply.kind = ipc::Kind::Reply;
    reply.result = static_cast<int64_t>(Serve(f));
    WriteAll(fd.get(), ipc::EncodeFrame(reply));
    fd.reset();
    --g_serving;
}

void EndpointThread() {
    Endpoint& e = Ep();
    for (;;) {
        pollfd fds[2] = {{e.listen.get(), POLLIN, 0}, {e.wake.get(), POLLIN, 0}};
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (fds[1].revents & POLLIN) {
            uint64_t n;
            if (read(e.wake.get(), &n, sizeof n) < 0 && errno != EAGAIN) return;
            Publish();
        }
        if (fds[0].revents & POLLIN) {
            UniqueFd c(accept4(e.listen.get(), nullptr, nullptr, SOCK_CLOEXEC));
            if (!c) continue;
            if (!PeerIsUser(c.get(), 0)) {
                std::fprintf(stderr, "signsuite: a connection of another user was refused\n");
                continue;
            }
            ++g_serving;
            std::thread(ServeConnection, std::move(c)).detach();
        }
    }
}

// At exit: the windows leave the registry, and the replies of requests whose handlers have
// returned (or get 0 as the program's queues end) go out before the process does.
void RemoveOwnTraces() {
    Publish(true);
    const std::string& path = Ep().path;
    if (!path.empty()) unlink(path.c_str());
    for (int i = 0; i < 1000 && g_serving.load() > 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void StartEndpoint() {
    Endpoint& e = Ep();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (e.started) return;
    e.started = true;
    const std::string folder = RuntimeFolder();
    if (folder.empty()) return;
    const std::string path = SocketPathOf(folder, SelfPid());
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    if (path.size() >= sizeof addr.sun_path) {
        std::fprintf(stderr, "signsuite: runtime folder path too long for a socket: %s\n", folder.c_str());
        return;
    }
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    UniqueFd s(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    UniqueFd wake(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!s || !wake) return;
    unlink(path.c_str()); // a socket left by a dead process with this pid
    if (bind(s.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        chmod(path.c_str(), 0600) != 0 || listen(s.get(), 64) != 0)
        return;
    e.path = path;
    e.listen = std::move(s);
    e.wake = std::move(wake);
    std::atexit(RemoveOwnTraces);
    std::thread(EndpointThread).detach();
}

// One request to another program, answered on a thread of its own while the caller waits in
// its queue (and answers sends to itself unless block).
void RunExchange(std::shared_ptr<SentMessage> s, std::string path, uint32_t pid, std::string frame) {
    LRESULT result = 0;
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (fd && path.size() < sizeof addr.sun_path) {
        std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
        SetTimeouts(fd.get(), kIoTimeoutMs);
        if (connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
            PeerIsUser(fd.get(), pid) && WriteAll(fd.get(), frame)) {
            // The handler may take its time: wait in slices while the receiver lives.
            SetTimeouts(fd.get(), 500);
            const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kMaxHandlerMs);
            std::string buf(ipc::kHeaderSize + 8, '\0');
            size_t done = 0;
            while (done < buf.size() && std::chrono::steady_clock::now() < end) {
                const ssize_t r = recv(fd.get(), buf.data() + done, buf.size() - done, 0);
                if (r > 0) {
                    done += static_cast<size_t>(r);
                } else if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
                    if (ProcessStartTime(pid) == 0) break;
                } else {
                    break;
                }
            }
            ipc::Frame reply;
            if (done == buf.size() &&
                ipc::ParseFrame(reinterpret_cast<const uint8_t*>(buf.data()), buf.size(), &reply) &&
                reply.kind == ipc::Kind::Reply)
                result = static_cast<LRESULT>(reply.result);
        }
    }
    CompleteSentMessage(s, result);
}

// Sends a request for the window of entry and waits for its result (0 when the program does not
// answer). With limitMs, false when the time ran out.
bool Request(const ipc::WindowEntry& entry, const ipc::Frame& f, bool block, const UINT* limitMs,
             LRESULT* out) {
    *out = 0;
    const std::string folder = RuntimeFolder();
    if (folder.empty()) return true;
    std::shared_ptr<ThreadQueue> self = CurrentQueue();
    auto s = std::make_shared<SentMessage>();
    s->hwnd = ToHwnd(entry.handle);
    s->sender = self;
    std::thread(RunExchange, s, SocketPathOf(folder, entry.pid), entry.pid, ipc::EncodeFrame(f)).detach();
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs ? *limitMs : 0);
    if (!AwaitSentMessage(*self, *s, block, limitMs ? &deadline : nullptr)) return false;
    *out = s->result;
    return true;
}

std::string MutexPath(const std::string& folder, const char* name) {
    // Only letters, digits, '.', '-' and '_' stand as they are; anything else is written in hex,
    // so that no name reaches outside the folder.
    std::string file = folder + "/mutex-";
    for (const unsigned char c : std::string(name)) {
        if (std::isalnum(c) || c == '.' || c == '-' || c == '_') {
            file += static_cast<char>(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            file += hex;
        }
    }
    return file;
}

struct MutexObject {
    UniqueFd fd;
    bool held = false;
};

std::mutex g_mutexLock;
std::set<MutexObject*>& Mutexes() {
    static auto* s = new std::set<MutexObject*>;
    return *s;
}

} // namespace

// ---- Hooks of the window functions ----------------------------------------------------------

namespace platform::ui::detail {

void NoteTopLevelChange() {
    Endpoint& e = Ep();
    bool started;
    {
        std::lock_guard<std::mutex> lock(e.mutex);
        started = e.started;
    }
    if (!started && !RuntimeFolder().empty()) StartEndpoint();
    std::lock_guard<std::mutex> lock(e.mutex);
    if (e.wake) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t n = write(e.wake.get(), &one, sizeof one);
    }
}

void NoteTopLevelRaised(uint32_t handle) {
    {
        std::lock_guard<std::mutex> lock(g_raisedLock);
        Raised().insert(handle);
    }
    NoteTopLevelChange();
}

bool ChangesRegistry(UINT message) {
    switch (message) {
    case WM_CREATE:
    case WM_DESTROY:
    case WM_NCDESTROY:
    case WM_SETTEXT:
    case WM_WINDOWPOSCHANGED:
    case WM_SHOWWINDOW:
        return true;
    default:
        return false;
    }
}

bool OtherProgramWindow(HWND hWnd, ipc::WindowEntry* out) {
    const uint32_t v = HandleValue(hWnd);
    if (v < kFirstHandleValue || Lookup(hWnd)) return false;
    const std::string folder = RuntimeFolder();
    if (folder.empty()) return false;
    ipc::Registry reg = ReadRegistryFile(folder);
    std::unordered_map<uint32_t, uint64_t> alive;
    const uint32_t self = SelfPid();
    for (ipc::WindowEntry& e : reg.windows) {
        if (e.handle != v || e.pid == self || !EntryAlive(e, alive)) continue;
        if (out) *out = std::move(e);
        return true;
    }
    return false;
}

bool OtherProgramsGetWindow(HWND hWnd, UINT uCmd, HWND* out) {
    *out = nullptr;
    const bool sibling =
        uCmd == GW_HWNDNEXT || uCmd == GW_HWNDPREV || uCmd == GW_HWNDFIRST || uCmd == GW_HWNDLAST;
    {
        std::lock_guard<std::recursive_mutex> lock(TreeLock());
        WndData* d = LookupLocked(hWnd);
        if (d) {
            const bool walk = (IsDesktop(d) && uCmd == GW_CHILD) || (IsTopLevel(d) && sibling);
            if (!walk) return false;
        }
    }
    const std::string folder = RuntimeFolder();
    if (folder.empty()) return false;
    if (!Lookup(hWnd) && !OtherProgramWindow(hWnd)) return false;
    if (!Lookup(hWnd) && !sibling) return true; // another program's window: no children or owner here
    Publish();
    const std::vector<ipc::WindowEntry> all = LiveWindows(folder);
    if (all.empty()) return false;
    if (uCmd == GW_CHILD || uCmd == GW_HWNDFIRST) {
        *out = ToHwnd(all.front().handle);
        return true;
    }
    if (uCmd == GW_HWNDLAST) {
        *out = ToHwnd(all.back().handle);
        return true;
    }
    const uint32_t v = HandleValue(hWnd);
    auto it = std::find_if(all.begin(), all.end(), [&](const ipc::WindowEntry& e) { return e.handle == v; });
    if (it == all.end()) return false;
    if (uCmd == GW_HWNDNEXT && it + 1 != all.end()) *out = ToHwnd((it + 1)->handle);
    if (uCmd == GW_HWNDPREV && it != all.begin()) *out = ToHwnd((it - 1)->handle);
    return true;
}

bool SendToOtherProgram(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam, bool block,
                        const UINT* limitMs, LRESULT* out) {
    *out = 0;
    ipc::WindowEntry entry;
    if (!OtherProgramWindow(hWnd, &entry)) return false;
    ipc::Frame f;
    f.handle = entry.handle;
    if (message == WM_COPYDATA) {
        const auto* cds = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (!cds || cds->cbData > ipc::kMaxCopyBytes || (cds->cbData && !cds->lpData)) return true;
        f.kind = ipc::Kind::CopyData;
        f.sender = HandleValue(reinterpret_cast<HWND>(wParam));
        f.dwData = cds->dwData;
        if (cds->cbData) f.bytes.assign(static_cast<const char*>(cds->lpData), cds->cbData);
    } else {
        if (!IsScalarMessage(message)) return true; // a pointer means nothing in another program
        f.kind = ipc::Kind::Send;
        f.message = message;
        f.wParam = static_cast<uint64_t>(wParam);
        f.lParam = static_cast<int64_t>(lParam);
    }
    return Request(entry, f, block, limitMs, out);
}

bool ShowOtherProgramWindow(HWND hWnd, int nCmdShow, BOOL* out) {
    ipc::WindowEntry entry;
    if (!OtherProgramWindow(hWnd, &entry)) return false;
    ipc::Frame f;
    f.kind = ipc::Kind::Show;
    f.handle = entry.handle;
    f.command = nCmdShow;
    LRESULT r = 0;
    Request(entry, f, false, nullptr, &r);
    *out = r ? TRUE : FALSE;
    return true;
}

bool PlaceOtherProgramWindow(HWND hWnd, HWND after, int x, int y, int cx, int cy, UINT flags, BOOL* out) {
    ipc::WindowEntry entry;
    if (!OtherProgramWindow(hWnd, &entry)) return false;
    ipc::Frame f;
    f.kind = ipc::Kind::SetPos;
    f.handle = entry.handle;
    f.after = InsertAfterValue(after);
    f.x = x;
    f.y = y;
    f.cx = cx;
    f.cy = cy;
    f.flags = flags;
    LRESULT r = 0;
    Request(entry, f, false, nullptr, &r);
    *out = r ? TRUE : FALSE;
    return true;
}

CWnd* OtherProgramWnd(HWND hWnd) {
    if (!OtherProgramWindow(hWnd)) return nullptr;
    static std::mutex lock;
    static auto* wrappers = new std::unordered_map<uint32_t, std::unique_ptr<CWnd>>;
    std::lock_guard<std::mutex> hold(lock);
    std::unique_ptr<CWnd>& w = (*wrappers)[HandleValue(hWnd)];
    if (!w) {
        w = std::make_unique<CWnd>();
        w->m_hWnd = hWnd;
    }
    return w.get();
}

} // namespace platform::ui::detail

// ---- Public functions -----------------------------------------------------------------------

HWND FindWindow(LPCSTR lpClassName, LPCSTR lpWindowName) {
    const bool ownOnly = lpClassName && reinterpret_cast<uintptr_t>(lpClassName) >= 0x10000;
    for (HWND h = ::GetWindow(::GetDesktopWindow(), GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
        std::shared_ptr<WndData> d = Lookup(h);
        if (ownOnly) {
            if (!d) continue;
            char cls[256];
            ::GetClassName(h, cls, sizeof cls);
            if (Lower(cls) != Lower(lpClassName)) continue;
        }
        if (!lpWindowName) return h;
        if (d) {
            std::lock_guard<std::recursive_mutex> lock(TreeLock());
            if (!d->dead && d->text == lpWindowName) return h;
            continue;
        }
        ipc::WindowEntry e;
        if (OtherProgramWindow(h, &e) && e.title == lpWindowName) return h;
    }
    return nullptr;
}

CWnd* CWnd::FindWindow(LPCSTR lpszClassName, LPCSTR lpszWindowName) {
    return FromHandle(::FindWindow(lpszClassName, lpszWindowName));
}

DWORD GetLastError() {
    return t_lastError;
}
void SetLastError(DWORD dwErrCode) {
    t_lastError = dwErrCode;
}

HANDLE CreateMutex(void*, BOOL, LPCSTR lpName) {
    SetLastError(0);
    auto m = std::make_unique<MutexObject>();
    if (lpName && lpName[0]) {
        const std::string folder = RuntimeFolder();
        if (!folder.empty()) {
            m->fd = platform::OpenFile(MutexPath(folder, lpName), O_RDWR | O_CREAT | O_NOFOLLOW, true,
                                       UINT64_MAX, 0600);
            if (!m->fd) return nullptr;
            if (flock(m->fd.get(), LOCK_EX | LOCK_NB) == 0)
                m->held = true;
            else
                SetLastError(ERROR_ALREADY_EXISTS);
        }
    }
    std::lock_guard<std::mutex> lock(g_mutexLock);
    Mutexes().insert(m.get());
    return m.release();
}

BOOL ReleaseMutex(HANDLE hMutex) {
    std::lock_guard<std::mutex> lock(g_mutexLock);
    auto* m = static_cast<MutexObject*>(hMutex);
    if (!Mutexes().count(m) || !m->held) return FALSE;
    flock(m->fd.get(), LOCK_UN);
    m->held = false;
    return TRUE;
}

namespace platform::ui {

BOOL CloseMutex(HANDLE hMutex) {
    std::lock_guard<std::mutex> lock(g_mutexLock);
    auto* m = static_cast<MutexObject*>(hMutex);
    if (!Mutexes().erase(m)) return FALSE;
    delete m;
    return TRUE;
}

void FlushWindowRegistry() {
    Publish();
}

std::string ProgramSocketPath() {
    Endpoint& e = Ep();
    std::lock_guard<std::mutex> lock(e.mutex);
    return e.path;
}

} // namespace platform::ui
