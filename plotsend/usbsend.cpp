/*
 * Runs one send at a time on a worker thread. Run opens the file and the pipe, then repeats a
 * cycle: wait for the cutter's ready byte, write a block of converted text, refill the input and
 * convert again. The atomic flags are the link to other threads: m_bBusy guards Start, while
 * m_bStop and m_bDeviceGone are polled inside the loop. The hooks are called on the worker thread.
 */
#include "plotsend/usbsend.h"

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "platform/base/fd.h"
#include "plotsend/usbconvert.h"

CUsbSendThread::~CUsbSendThread() {
    // The thread uses this object, so it is asked to stop and waited for before the members go
    // away.
    m_bStop = 1;
    Join();
}

bool CUsbSendThread::Start(const std::string& linuxPath, Hooks hooks) {
    if (m_bBusy) return false;
    // A finished thread stays joinable until joined, and assigning a new one over it would end the
    // program.
    Join();
    // Set here and not in Run, so that a second Start is refused even before the new thread gets
    // going.
    m_bBusy = 1;
    m_bStop = 0;
    m_bDeviceGone = 0;
    m_thread = std::thread(&CUsbSendThread::Run, this, linuxPath, std::move(hooks));
    return true;
}

void CUsbSendThread::Join() {
    if (m_thread.joinable()) m_thread.join();
}

void CUsbSendThread::Run(std::string path, Hooks hooks) {
    auto tell = [&](const char* text) {
        if (hooks.message) hooks.message(text);
    };
    platform::UniqueFd file = platform::OpenFile(path, O_RDONLY);
    if (!file) {
        m_bBusy = 0;
        tell("Not Find Data");
        return;
    }
    if (m_pipe.OpenUSBDevice(0) != 1) {
        m_bBusy = 0;
        tell("Open USB Failed");
        return;
    }
    const off_t length = ::lseek(file.get(), 0, SEEK_END);
    ::lseek(file.get(), 0, SEEK_SET);
    const double total = length > 0 ? double(length) : 1.0;
    long sent = 0;
    std::string input, output;
    CUsbTextConverter converter;
    bool cut = false, used = false;
    int result = kUsbSendDone;

    auto readMore = [&] {
        char buf[4096];
        const ssize_t n = ::read(file.get(), buf, sizeof buf);
        if (n > 0) input.append(buf, size_t(n));
        // A short read, an end of file or an error all mark the file as used up. A file of exactly
        // 4096 bytes needs a second read, which returns 0.
        used = n < ssize_t(sizeof buf);
    };
    auto convert = [&] {
        converter.Convert(input, output);
        if (m_bStop) cut = CUsbTextConverter::StopCut(output);
    };

    readMore();
    convert();
    for (;;) {
        // Ends an empty file as done without waiting for a ready byte.
        if (output.empty() && input.empty() && used) break; // nothing more to send
        char ready = 0;
        if (m_pipe.ReadData(&ready, 1) == 1 && ready == 'E') {
            // What exceeds 4096 bytes stays in output and leads the next block.
            const size_t n = std::min<size_t>(output.size(), 4096);
            const int ok = n == 0 || m_pipe.WriteData(output.data(), int32_t(n)) == 1;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (!ok) {
                tell("Trans Error");
                result = kUsbSendFailed;
                break;
            }
            output.erase(0, n);
            sent += long(n);
            if (hooks.progress) hooks.progress(int(double(sent) * 100 / total), sent);
            // Both are needed: a stop that came after the last conversion has not yet cut the
            // output, so one more round must put SP0; in place.
            if (m_bStop && cut) {
                result = kUsbSendStopped;
                break;
            }
            if (used) {
                if (!input.empty())
                    convert();
                else if (output.empty())
                    break;
            } else {
                // Tops up only when the input runs low, so the backlog in memory stays small.
                if (input.size() < 4096) readMore();
                convert();
            }
            continue;
        }
        // No ready byte: a stop ends the send, with or without the device; a cutter that has
        // gone away fails it.
        if (m_bStop) {
            result = kUsbSendStopped;
            break;
        }
        if (m_bDeviceGone || m_pipe.CheckCutter() == 0) {
            tell("USB cutter unplugged");
            result = kUsbSendFailed;
            break;
        }
    }
    m_pipe.CloseUSBDevice(0);
    // The pipe is closed and the flag cleared before done is called, so whoever gets the end
    // already finds the sender free.
    m_bBusy = 0;
    if (hooks.done) hooks.done(result);
}
