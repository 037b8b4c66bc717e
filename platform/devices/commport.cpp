/*
 * Opens a COM or LPT device for exclusive, non-blocking use and moves data through it. Open
 * resolves and locks the device and decides whether the serial calls apply; SetLine then turns the
 * line record into termios flags and a speed. A write lives in m_pending and m_left, which
 * StartWrite fills and ContinueWrite works off. A reader thread drains input until an eventfd
 * wakes it, and Close ends that thread before it lets go of the descriptor.
 */
#include "platform/devices/commport.h"

#include <cerrno>
#include <algorithm>
#include <chrono>
#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include "platform/devices/ports.h"
#include "platform/devices/serialspeed.h"

namespace platform::devices {
namespace {

// Monotonic, so a change of the system clock neither shortens nor stretches a time-out.
long long NowMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// 0 means the rate has no constant in this table, 250000 for example; SetLine then goes through
// SetArbitrarySpeed.
speed_t StandardSpeed(DWORD baud) {
    switch (baud) {
    case 110:
        return B110;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    default:
        return 0;
    }
}

// Separates a device that went away (wsGone) from a write that failed on a port still there
// (wsFailed).
bool GoneError(int e) {
    return e == EIO || e == ENXIO || e == ENODEV || e == EPIPE || e == EBADF;
}

} // namespace

BOOL CCommPort::Open(const char* portName) {
    // The object can be reused: the old port is closed first, and the members take the new one
    // only after all checks pass, so a failed Open leaves it closed.
    Close();
    const std::string name = CanonicalPortName(portName);
    const std::string path = PortDevicePath(portName);
    if (path.empty()) {
        errno = ENOENT;
        return FALSE;
    }
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) return FALSE;
    const bool fifo = S_ISFIFO(st.st_mode);
    // Keeps a port mapped to a regular file or a folder from being opened and written to.
    if (!fifo && !S_ISCHR(st.st_mode)) {
        errno = EACCES;
        return FALSE;
    }
    // A FIFO stands for a parallel printer: written only, and only while someone reads it.
    platform::UniqueFd fd = platform::OpenFile(path, (fifo ? O_WRONLY : O_RDWR) | O_NONBLOCK, false);
    if (!fd) return FALSE;
    // ContinueWrite relies on EAGAIN from a full device; a blocking descriptor would hang in write
    // past the time-out.
    if (::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) | O_NONBLOCK) != 0) return FALSE;
    // Exclusive: another holder's flock or TIOCEXCL keeps the port busy, and ours keeps others out.
    if (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        errno = EBUSY;
        return FALSE;
    }
    const bool tty = ::isatty(fd.get());
    if (tty) ::ioctl(fd.get(), TIOCEXCL);
    // Both are needed: a COM name on something other than a terminal gets no line settings, reader
    // or DTR.
    m_bSerial = tty && name.rfind("COM", 0) == 0;
    m_fd = std::move(fd);
    m_path = path;
    m_haveCounts = false;
    ClearCommError(); // start the counters from here
    return TRUE;
}

void ApplyLineSettings(struct termios& t, const tagCOMMLINE& line) {
    ::cfmakeraw(&t);
    t.c_cflag |= CREAD | CLOCAL;
    // The size is a field of several bits, so it must be cleared before one of the CS values is
    // added. The rest goes too, or settings of the previous line would remain.
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    switch (line.dataBits) {
    case 5:
        t.c_cflag |= CS5;
        break;
    case 6:
        t.c_cflag |= CS6;
        break;
    case 7:
        t.c_cflag |= CS7;
        break;
    default:
        t.c_cflag |= CS8;
        break;
    }
    switch (line.parity) {
    case 1:
        t.c_cflag |= PARENB | PARODD;
        break;
    case 2:
        t.c_cflag |= PARENB;
        break;
    case 3:
        // With CMSPAR the parity bit is constant: 1 with PARODD (mark), 0 without it (space).
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break; // mark
    case 4:
        t.c_cflag |= PARENB | CMSPAR;
        break; // space
    default:
        break;
    }
    if (line.parity != 0) t.c_iflag |= INPCK;
    if (line.stopBits != 0) t.c_cflag |= CSTOPB; // one and a half is set as two
    if (line.rtsCts) t.c_cflag |= CRTSCTS;
    t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY);
    if (line.xonXoff) t.c_iflag |= IXON | IXOFF;
    t.c_cc[VSTART] = 0x11;
    t.c_cc[VSTOP] = 0x13;
    // With both at 0 a read returns at once with what is there, even nothing.
    t.c_cc[VMIN] = 0;
    t.c_cc[VTIME] = 0;
}

BOOL CCommPort::SetLine(const tagCOMMLINE& line) {
    if (!m_fd || !m_bSerial || line.baudRate == 0) return FALSE;
    const int fd = m_fd.get();
    struct termios t;
    // Starts from the current settings, so what ApplyLineSettings leaves alone is kept.
    if (::tcgetattr(fd, &t) != 0) return FALSE;
    ApplyLineSettings(t, line);
    const speed_t standard = StandardSpeed(line.baudRate);
    if (standard) ::cfsetspeed(&t, standard);
    if (::tcsetattr(fd, TCSANOW, &t) != 0) return FALSE;
    if (standard ? !detail::ClearInputSpeed(fd) : !detail::SetArbitrarySpeed(fd, unsigned(line.baudRate)))
        return FALSE;
    // RTS simply on without the handshake; DTR is raised once the port is open.
    if (!line.rtsCts) {
        // Only without the handshake; with CRTSCTS the driver moves RTS itself.
        int bits = TIOCM_RTS;
        ::ioctl(fd, TIOCMBIS, &bits);
    }
    return TRUE;
}

void CCommPort::SetDtr(BOOL on) {
    if (!m_fd || !m_bSerial) return;
    int bits = TIOCM_DTR;
    ::ioctl(m_fd.get(), on ? TIOCMBIS : TIOCMBIC, &bits);
}

void CCommPort::Purge() {
    if (m_fd && ::isatty(m_fd.get())) ::tcflush(m_fd.get(), TCIOFLUSH);
    m_pending = nullptr;
    m_left = 0;
}

int CCommPort::StartWrite(const void* data, size_t n, size_t& written) {
    // The bytes are not copied: the caller's buffer must stay valid and unchanged as long as the
    // write is pending.
    m_pending = static_cast<const unsigned char*>(data);
    m_left = n;
    m_total = n;
    // 100 bytes at 10 ms each get 1000 ms for the whole write, counted from here and not renewed
    // by ContinueWrite.
    m_deadline = m_msPerByte ? NowMs() + (long long)m_msPerByte * (long long)n : 0;
    written = 0;
    // A wait of 0 makes one attempt without polling; zero bytes give wsDone at once.
    return ContinueWrite(0, written);
}

int CCommPort::ContinueWrite(DWORD waitMs, size_t& written) {
    if (!m_fd) return wsGone;
    const long long start = NowMs();
    for (;;) {
        while (m_left > 0) {
            const ssize_t n = ::write(m_fd.get(), m_pending, m_left);
            if (n > 0) {
                m_pending += n;
                m_left -= size_t(n);
                // Counts from the start of the whole write, not from this call.
                written = m_total - m_left;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN) {
                written = m_total - m_left;
                return GoneError(errno) ? wsGone : wsFailed;
            }
            break; // the device takes nothing now
        }
        written = m_total - m_left;
        if (m_left == 0) return wsDone;
        const long long now = NowMs();
        // Checked only after a write attempt, so bytes the device takes late still count as done.
        if (m_deadline && now >= m_deadline) return wsTimedOut;
        long long wait = (long long)waitMs - (now - start);
        // The shorter limit wins: with waitMs 500, 200 ms gone and 100 ms to the deadline, the
        // poll lasts 100 ms.
        if (m_deadline) wait = std::min(wait, m_deadline - now);
        if (wait <= 0) return wsPending;
        struct pollfd p {
            m_fd.get(), POLLOUT, 0
        };
        const int r = ::poll(&p, 1, int(wait));
        if (r < 0 && errno != EINTR) return wsFailed;
        if (r > 0 && (p.revents & (POLLHUP | POLLERR | POLLNVAL))) return wsGone;
    }
}

BOOL CCommPort::StartReader() {
    // A reader that ended by itself after a hang-up is still joinable, so a new one needs Close
    // and Open first.
    if (!m_fd || !m_bSerial || m_reader.joinable()) return FALSE;
    m_wake.reset(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK));
    if (!m_wake) return FALSE;
    m_running = true;
    m_readerDone = false;
    try {
        m_reader = std::thread(&CCommPort::ReaderLoop, this);
    } catch (...) {
        m_running = false;
        m_readerDone = true;
        return FALSE;
    }
    return TRUE;
}

void CCommPort::ReaderLoop() {
    const int fd = m_fd.get();
    unsigned char block[80];
    while (m_running) {
        struct pollfd p[2] = {{fd, POLLIN, 0}, {m_wake.get(), POLLIN, 0}};
        const int r = ::poll(p, 2, -1);
        if (r < 0) {
            if (errno == EINTR) continue;
            break;
        }
        // Looked at before the data, so a stop request is not held up by waiting input.
        if (p[1].revents) break;
        if (p[0].revents & (POLLHUP | POLLERR | POLLNVAL)) break;
        if (!(p[0].revents & POLLIN)) continue;
        // What waits, in blocks of at most 80 bytes, until nothing is left; the bytes are not
        // used.
        for (;;) {
            int waiting = 0;
            // 200 waiting bytes are read as 80, 80 and 40.
            if (::ioctl(fd, FIONREAD, &waiting) != 0 || waiting <= 0) break;
            const ssize_t n = ::read(fd, block, size_t(std::min(waiting, 80)));
            if (n <= 0) break;
            m_readBytes += size_t(n);
        }
    }
    m_readerDone = true;
}

void CCommPort::StopReader() {
    if (!m_reader.joinable()) return;
    m_running = false;
    if (m_wake) {
        // Nothing reads the eventfd, so it stays readable and ends the poll even if this write
        // comes before the poll begins.
        const uint64_t one = 1;
        (void)!::write(m_wake.get(), &one, sizeof one);
    }
    // The reader's poll ends at once on the wake descriptor; the wait is bounded regardless.
    for (const long long end = NowMs() + 5000; !m_readerDone && NowMs() < end;)
        ::usleep(1000);
    m_reader.join();
    // Only after the join, since the loop polls this descriptor.
    m_wake.reset();
}

DWORD CCommPort::ClearCommError() {
    if (!m_fd || !m_bSerial) return 0;
    struct serial_icounter_struct c {};
    if (::ioctl(m_fd.get(), TIOCGICOUNT, &c) != 0) return 0;
    const int now[4] = {c.overrun + c.buf_overrun, c.parity, c.frame, c.brk};
    DWORD mask = 0;
    // The first call after Open only stores the counters, so errors from before are not reported.
    // Later, an overrun count going from 3 to 5 sets kCeOverrun once.
    if (m_haveCounts) {
        if (now[0] != m_counts[0]) mask |= kCeOverrun;
        if (now[1] != m_counts[1]) mask |= kCeRxParity;
        if (now[2] != m_counts[2]) mask |= kCeFrame;
        if (now[3] != m_counts[3]) mask |= kCeBreak;
    }
    for (int i = 0; i < 4; ++i)
        m_counts[i] = now[i];
    m_haveCounts = true;
    return mask;
}

void CCommPort::Close() {
    // First, because the reader polls m_fd, whose number could be reused once closed.
    StopReader();
    if (m_fd) {
        // Written bytes may still wait in the kernel's queue: let them leave (bounded, a held
        // line may never drain). Only a line still holding bytes then has its output purged:
        // a pseudo-terminal reports its queue empty while the bytes are still on their way to
        // the other end, and a purge there throws them away.
        bool held = false;
        if (::isatty(m_fd.get()))
            for (const long long end = NowMs() + 5000;; ::usleep(2000)) {
                int queued = 0;
                if (::ioctl(m_fd.get(), TIOCOUTQ, &queued) != 0 || queued <= 0) break;
                if (NowMs() >= end) {
                    held = true;
                    break;
                }
            }
        // After the wait, so that queued bytes leave with DTR still up, and before m_fd and
        // m_bSerial are cleared, as SetDtr does nothing without them.
        SetDtr(FALSE);
        if (held)
            Purge();
        else if (::isatty(m_fd.get()))
            ::tcflush(m_fd.get(), TCIFLUSH);
        m_fd.reset(); // the lock goes with the descriptor
    }
    m_bSerial = FALSE;
    m_path.clear();
    m_pending = nullptr;
    m_left = 0;
}

} // namespace platform::devices
