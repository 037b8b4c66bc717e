// An open serial or parallel port: exclusive, non-blocking, with the line settings of a port
// record, writes that are started and continued like overlapped writes against a time-out, the
// serial reader thread that drains received characters, and the error mask of the line's
// counters.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>
#include <thread>

struct termios;

#include "platform/base/fd.h"
#include "platform/base/wintypes.h"

namespace platform::devices {

// Line settings of a serial port. Parity: 0 none, 1 odd, 2 even, 3 mark, 4 space; stop bits: 0
// one, 1 one and a half (set as two), 2 two.
struct tagCOMMLINE {
    DWORD baudRate = 9600;
    BYTE dataBits = 8;
    BYTE parity = 0;
    BYTE stopBits = 0;
    BOOL dtrDsr = FALSE;  // DTR handshake; DSR output flow has no equivalent, DTR is raised
    BOOL rtsCts = FALSE;  // RTS/CTS hardware flow control
    BOOL xonXoff = FALSE; // XON (0x11) / XOFF (0x13) both ways
};

// Raw mode with the line's size, parity, stop bits and flow control (the speed is set apart).
// A pseudo-terminal keeps only some of them: its kernel side forces eight bits without parity.
void ApplyLineSettings(struct termios& t, const tagCOMMLINE& line);

// Communication error bits of ClearCommError.
enum : DWORD { kCeOverrun = 0x2, kCeRxParity = 0x4, kCeFrame = 0x8, kCeBreak = 0x10 };

class CCommPort {
public:
    enum WriteState : int {
        wsDone,     // every byte written
        wsPending,  // bytes remain and the time-out has not run out: continue later
        wsTimedOut, // the time-out ran out with bytes remaining (the rest waits for a new write)
        wsFailed,   // the write failed; the port is still there
        wsGone,     // the device went away (hang-up, EIO): nothing more can be written
    };

    CCommPort() = default;
    ~CCommPort() { Close(); }
    CCommPort(const CCommPort&) = delete;
    CCommPort& operator=(const CCommPort&) = delete;

    // Opens COMn or LPTn through the port map for exclusive reading and writing (a FIFO for
    // writing only). FALSE when the name is not a port name or the device cannot be had; errno
    // says why.
    BOOL Open(const char* portName);
    BOOL IsOpen() const { return bool(m_fd); }
    BOOL IsSerial() const { return m_bSerial; }
    const std::string& DevicePath() const { return m_path; }

    // Serial: applies the line settings (raw mode, receiver on, local line). FALSE for a baud
    // rate of 0 or a setting the device refuses.
    BOOL SetLine(const tagCOMMLINE& line);
    // Write time-out in milliseconds per byte (0: none, the write waits until it is done).
    void SetWriteTimeout(DWORD msPerByte) { m_msPerByte = msPerByte; }
    // Raises or lowers DTR (serial; ignored elsewhere).
    void SetDtr(BOOL on);
    // Drops what waits in both directions.
    void Purge();

    // Starts a write of n bytes: writes what the device takes now. wsDone, wsPending (continue
    // with ContinueWrite), wsFailed or wsGone; written receives the bytes taken.
    int StartWrite(const void* data, size_t n, size_t& written);
    // Waits up to waitMs for the device to take more of the pending write and writes it; the
    // same states, wsTimedOut once the write's time-out has run out.
    int ContinueWrite(DWORD waitMs, size_t& written);

    // Starts the reader thread (serial): it drains received characters in blocks of at most 80
    // bytes while the port is open. FALSE when the thread cannot start.
    BOOL StartReader();
    // Bytes the reader has drained so far.
    size_t ReaderBytes() const { return m_readBytes.load(); }
    bool ReaderRunning() const { return m_reader.joinable(); }

    // The error mask since the last call, from the line's counters (0 when it has none).
    DWORD ClearCommError();

    // Ends the reader (waiting at most 5000 ms), lets queued output leave (at most 5000 ms),
    // lowers DTR, purges and closes. Call Purge first to drop what is queued.
    void Close();

private:
    void ReaderLoop();
    void StopReader();

    platform::UniqueFd m_fd;
    platform::UniqueFd m_wake; // eventfd that ends the reader's wait
    std::string m_path;
    BOOL m_bSerial = FALSE;
    DWORD m_msPerByte = 0;
    // The pending write.
    const unsigned char* m_pending = nullptr;
    size_t m_left = 0;
    size_t m_total = 0;
    long long m_deadline = 0; // monotonic ms; 0: none
    // Reader.
    std::thread m_reader;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_readerDone{true};
    std::atomic<size_t> m_readBytes{0};
    // Last counters seen by ClearCommError.
    int m_counts[4] = {0, 0, 0, 0};
    bool m_haveCounts = false;
};

} // namespace platform::devices
