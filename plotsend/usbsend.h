// The USB sending thread: streams a file of command text to the USB pipe cutter through
// plotpipe's functions (bound in their ordinal order), converted for the device, in chunks of
// at most 4096 bytes, each after the cutter's ready byte 'E'.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

#include "cutterusb/plotpipe/plotpipe.h"

// Ends of a send, as wParam of WM_USB_SEND_DONE.
enum : int {
    kUsbSendDone = 0,    // the whole file went out
    kUsbSendStopped = 1, // the operator's stop cut it
    kUsbSendFailed = 2,  // a write failed or the cutter went away: the file was not sent
};

class CUsbSendThread {
public:
    struct Hooks {
        std::function<void(int)> done;            // the end (posts WM_USB_SEND_DONE)
        std::function<void(const char*)> message; // a failure the operator must see
        std::function<void(int percent, long sent)> progress;
    };

    explicit CUsbSendThread(const plotpipe::Functions& pipe = plotpipe::FunctionTable()) : m_pipe(pipe) {}
    ~CUsbSendThread();

    // Starts sending the file; false while a send is running.
    bool Start(const std::string& linuxPath, Hooks hooks);
    // Waits for the thread to end.
    void Join();

    std::atomic<int> m_bBusy{0};
    std::atomic<int> m_bStop{0};       // the operator's stop request
    std::atomic<int> m_bDeviceGone{0}; // the device-change handler saw the cutter go

private:
    void Run(std::string path, Hooks hooks);

    const plotpipe::Functions& m_pipe;
    std::thread m_thread;
};
