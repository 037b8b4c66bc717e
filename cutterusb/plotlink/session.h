// plotlink's library state for one cutter: the device state word, the flags its threads share,
// the command queue, the device information store, the records, and the threads of an open
// period (message window, status pipe, command pipe, device information).
//
// The exports work on one Session of the process (plotlink.h); tests make their own with the
// simulated back-end and short waits.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "cutterusb/plotlink/commandqueue.h"
#include "cutterusb/plotlink/hpgl.h"
#include "cutterusb/plotlink/messagewindow.h"
#include "cutterusb/plotlink/records.h"
#include "platform/devices/usb.h"

namespace plotlink {

enum : uint32_t {
    StateConnected = 1,
    StateInfoRead = 2,
    StateIdle = 4,
    StateBusy = 8,
    StateDataPending = 16,
    StateFinished = 7,
};

constexpr size_t kHpglBufferSize = 32000;
constexpr size_t kStatusReadSize = 16;

// Waits of the threads (ms). Tests shorten them; the clock may be a test clock.
struct Timing {
    int connectRetryMs = 100; // between connection attempts of the status thread
    int commandIdleMs = 100;  // command thread with nothing to send
    int pollMs = 10;          // polling sleeps
    int ioStepMs = 5;         // steps of a pending transfer, between stop-flag checks
    int readyResendMs = 1000; // command 15 again when status 6 has not come
    int controlTimeoutMs = 1000;
    std::function<uint64_t()> clockMs; // null: the monotonic clock
};

// The job side (HPGL parser, transfer and resume); a hook left empty is the library's own.
struct JobHooks {
    // Executes the complete commands at the front of the buffer; returns the bytes it took (an
    // unfinished command stays). It must take something from a full buffer.
    std::function<size_t(char* text, size_t size)> parse;
    std::function<void(int block, int record)> markStopPoint;
    std::function<void(int block, int record)> resumeAfterStop;
    std::function<void(int kind)> startTransfer;
    // Opening empties the parser's pending path; closing deletes the temporary job file.
    std::function<void()> openJobs;
    std::function<void()> closeJobs;
};

class Session {
public:
    Session(platform::usb::Backend& backend, platform::usb::FamilyConfig family, Timing timing = {},
            JobHooks hooks = {});
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    // The six exports.
    int32_t OpenUSBDevice(HWND owner);
    int32_t CloseUSBDevice();
    int32_t SendCutterSetting(const void* record, int32_t value);
    int32_t WriteData(const void* text, int32_t count);
    uint32_t GetDeviceStatus();
    int32_t StopWaiting();

    // Acts on one status packet of n bytes (1 to 16; others change nothing).
    void DispatchStatusPacket(const uint8_t* packet, size_t n);

    CommandQueue& Queue() { return m_queue; }
    MessageWindow& Window() { return m_window; }
    uint32_t State() const { return m_state.load(); }
    uint8_t StatusByte() const { return m_statusByte.load(); }
    int DivisorX() const { return m_divisorX.load(); }
    int DivisorY() const { return m_divisorY.load(); }
    int TravelSpeed() const { return m_travelSpeed.load(); }
    int CuttingSpeed() const { return m_cuttingSpeed.load(); }
    bool Connected() const { return m_connected.load(); }
    bool Cancelled() const { return m_cancel.load(); }
    void SetTransferRunning(bool running) { m_transferRunning = running; }
    DeviceBytes DeviceRecord();
    SpeedBytes SpeedRecord();

    struct InfoStore {
        std::array<uint8_t, 8> part1{};
        std::array<uint8_t, 12> part2{}, part4{};
        std::array<uint8_t, kInfoBlockSize> block{};
        uint32_t received = 0; // bit k for block k
    };
    InfoStore Info();

    // Every text the information sequence shows, in order (the window shows the same).
    std::vector<std::string> ProgressTexts();

    // The job side.
    void StartTransfer(int kind);
    void MarkStopPoint(int block, int record);
    void ResumeAfterStop(int block, int record);
    bool TransferRunning() const { return m_transferRunning.load(); }
    JobWriter& Writer() { return *m_writer; }
    HpglJobConverter& Parser() { return *m_parser; }
    // Waits (ms) in the transfer: command repeat while waiting for the go-ahead.
    static constexpr int kAnnounceRepeatMs = 50;

private:
    void StatusThread();
    void CommandThread();
    void InfoThread();
    void ShowProgressText(const std::string& text);
    void SleepMs(int ms) const;
    uint64_t NowMs() const;
    std::shared_ptr<platform::usb::Device> CurrentDevice();
    void SetDevice(std::shared_ptr<platform::usb::Device> device);
    void StopThreads();
    void PipeTransferThread(int kind, std::string path);
    // Fills chunk for a resumed job from the file; returns the resume offset (bytes of records
    // left out).
    size_t ComputeResumeBuffer(int fd, std::vector<uint8_t>& chunk);
    // Writes the stop point into the job file's header when it names a record of the file.
    bool WriteStopPoint(int block, int record);
    void StopTransfer();
    JobSettings CurrentJobSettings();

    platform::usb::Backend& m_backend;
    const platform::usb::FamilyConfig m_family;
    const Timing m_timing;
    JobHooks m_hooks;

    std::atomic<uint32_t> m_state{0};
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_stopRequest{false};
    std::atomic<bool> m_statusStop{false}, m_commandStop{false}, m_infoStop{false};
    std::atomic<bool> m_statusRunning{false}, m_commandRunning{false};
    std::atomic<bool> m_connected{false};
    std::atomic<bool> m_transferRunning{false};
    std::atomic<uint8_t> m_statusByte{0};
    std::atomic<int> m_divisorX{5000}, m_divisorY{5000};
    std::atomic<int> m_travelSpeed{600}, m_cuttingSpeed{600};
    bool m_open = false;

    CommandQueue m_queue;
    MessageWindow m_window;

    std::mutex m_deviceLock;
    std::shared_ptr<platform::usb::Device> m_device;

    std::mutex m_infoLock;
    InfoStore m_info;
    // The stop point of the last code-4 or code-5 packet (for a one-byte code 8).
    bool m_haveStopPoint = false;
    int m_stopBlock = 0, m_stopRecord = 0;

    std::mutex m_recordLock;
    DeviceBytes m_deviceRecord{};
    SpeedBytes m_speedRecord{};

    std::mutex m_textLock;
    std::vector<std::string> m_texts;

    std::vector<char> m_hpgl; // kHpglBufferSize while open
    size_t m_hpglCount = 0;

    std::thread m_statusThread, m_commandThread, m_infoThread;

    std::unique_ptr<JobWriter> m_writer;
    std::unique_ptr<HpglJobConverter> m_parser;
    std::mutex m_transferLock; // starting and joining the transfer and resume threads
    std::thread m_transferThread, m_resumeThread;
    std::atomic<bool> m_abort{false};
    std::atomic<bool> m_transferStop{false};
};

} // namespace plotlink
