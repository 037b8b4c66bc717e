/*
 * Runs the connection to one cutter with three threads and a shared state word. The status thread
 * finds the device and handles its packets, the command thread sends queued items, and the
 * information thread asks for the cutter's data, decodes it into the records and waits until the
 * cutter reports ready. Text from the host goes through the parser to the job writer, which asks
 * for the transfer. OpenUSBDevice resets the flags and starts the threads; CloseUSBDevice waits
 * for the job, then stops the transfer and the threads before the job file is deleted.
 */
#include "cutterusb/plotlink/session.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>

using platform::usb::Device;
using platform::usb::Result;

namespace plotlink {

// Hooks that the caller supplied are kept and only empty ones get the built-in action, so a test
// can replace them one by one. The writer is made before the parser, which is built on it. The
// window's callback looks up startTransfer when it runs, so it also finds a default set in this
// body.
Session::Session(platform::usb::Backend& backend, platform::usb::FamilyConfig family, Timing timing,
                 JobHooks hooks)
    : m_backend(backend), m_family(std::move(family)), m_timing(std::move(timing)), m_hooks(std::move(hooks)),
      m_window({[this] { m_queue.Put(CommandItem::Make(9)); },
                [this] {
                    if (m_hooks.startTransfer) m_hooks.startTransfer(11);
                },
                [this] { m_cancel = true; }}) {
    m_writer = std::make_unique<JobWriter>([this] { return CurrentJobSettings(); },
                                           [this](int kind) { StartTransfer(kind); });
    m_parser = std::make_unique<HpglJobConverter>(*m_writer, kHpglBufferSize);
    if (!m_hooks.parse)
        m_hooks.parse = [this](char* text, size_t size) { return m_parser->Parse(text, size); };
    if (!m_hooks.markStopPoint) m_hooks.markStopPoint = [this](int b, int r) { MarkStopPoint(b, r); };
    if (!m_hooks.resumeAfterStop) m_hooks.resumeAfterStop = [this](int b, int r) { ResumeAfterStop(b, r); };
    if (!m_hooks.startTransfer) m_hooks.startTransfer = [this](int kind) { StartTransfer(kind); };
    if (!m_hooks.openJobs) m_hooks.openJobs = [this] { m_parser->ClearPending(); };
    if (!m_hooks.closeJobs) m_hooks.closeJobs = [this] { m_writer->DeleteJobFile(); };
}

// Setting both flags first makes the wait in CloseUSBDevice end at once instead of lasting until
// the job is done.
Session::~Session() {
    if (m_open) {
        m_stopRequest = true;
        m_cancel = true;
        CloseUSBDevice();
    }
    StopThreads();
    StopTransfer();
}

uint64_t Session::NowMs() const {
    if (m_timing.clockMs) return m_timing.clockMs();
    // The steady clock does not jump when the system time is set, so the timeouts measured with it
    // hold.
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now().time_since_epoch())
                        .count());
}

void Session::SleepMs(int ms) const {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::max(ms, 0)));
}

// The caller gets its own shared pointer, so the device object lives on while in use, even if the
// status thread drops it meanwhile.
std::shared_ptr<Device> Session::CurrentDevice() {
    std::lock_guard<std::mutex> g(m_deviceLock);
    return m_device;
}

void Session::SetDevice(std::shared_ptr<Device> device) {
    std::lock_guard<std::mutex> g(m_deviceLock);
    m_device = std::move(device);
}

DeviceBytes Session::DeviceRecord() {
    std::lock_guard<std::mutex> g(m_recordLock);
    return m_deviceRecord;
}

SpeedBytes Session::SpeedRecord() {
    std::lock_guard<std::mutex> g(m_recordLock);
    return m_speedRecord;
}

Session::InfoStore Session::Info() {
    std::lock_guard<std::mutex> g(m_infoLock);
    return m_info;
}

std::vector<std::string> Session::ProgressTexts() {
    std::lock_guard<std::mutex> g(m_textLock);
    return m_texts;
}

void Session::ShowProgressText(const std::string& text) {
    {
        std::lock_guard<std::mutex> g(m_textLock);
        m_texts.push_back(text);
    }
    // Called after the text lock is released, so the window is free to take its time without
    // blocking ProgressTexts.
    m_window.ShowProgressText(text);
}

// ---- exports ----

int32_t Session::OpenUSBDevice(HWND owner) {
    // Opening twice closes the first session, which may wait for its running job.
    if (m_open) CloseUSBDevice();
    {
        std::lock_guard<std::mutex> g(m_recordLock);
        WriteDefaults(m_deviceRecord, m_speedRecord);
    }
    m_cancel = false;
    m_transferStop = false;
    m_window.Start(owner);
    // StopThreads leaves the stop flags set, so they have to be cleared before the new threads
    // start, or these would end at once.
    m_statusStop = false;
    m_commandStop = false;
    m_state = 0;
    m_stopRequest = false;
    m_infoStop = false;
    m_statusRunning = true;
    m_statusThread = std::thread([this] { StatusThread(); });
    m_commandRunning = true;
    m_commandThread = std::thread([this] { CommandThread(); });
    m_travelSpeed = 600;
    m_cuttingSpeed = 600;
    m_hpgl.assign(kHpglBufferSize, 0);
    m_hpglCount = 0;
    if (m_hooks.openJobs) m_hooks.openJobs();
    m_infoThread = std::thread([this] { InfoThread(); });
    m_open = true;
    return 1;
}

int32_t Session::CloseUSBDevice() {
    if (!m_open) return 1;
    // Waits for the job; also gives up on a stop request or when no cutter is connected.
    for (;;) {
        if (m_state.load() == StateFinished) break;
        if (m_cancel.load()) {
            m_state = StateFinished;
            break;
        }
        if (m_stopRequest.load() || !m_connected.load()) break;
        SleepMs(m_timing.pollMs);
    }
    m_window.SetStopFlag();
    SleepMs(m_timing.pollMs);
    // The transfer is stopped while the device is still set, since StopThreads drops it. closeJobs
    // comes after both, because its default deletes the job file.
    StopTransfer();
    StopThreads();
    if (m_hooks.closeJobs) m_hooks.closeJobs();
    m_hpgl.clear();
    m_hpgl.shrink_to_fit();
    m_hpglCount = 0;
    m_open = false;
    return 1;
}

void Session::StopThreads() {
    // All flags are raised before the first join, so the threads wind down side by side. The
    // joinable checks allow a second call, as the destructor makes after a close.
    m_statusStop = true;
    m_commandStop = true;
    m_infoStop = true; // ends an information sequence that is still asking
    if (m_infoThread.joinable()) m_infoThread.join();
    if (m_commandThread.joinable()) m_commandThread.join();
    if (m_statusThread.joinable()) m_statusThread.join();
    m_window.Stop();
    SetDevice(nullptr);
    m_connected = false;
}

int32_t Session::SendCutterSetting(const void*, int32_t) {
    SleepMs(m_timing.pollMs);
    return 1;
}

// Collects text in a fixed buffer and offers it to the parser after each piece. What the parser
// leaves moves to the front and is offered again with the next text: of 100 bytes with 90 taken,
// 10 stay. The result is 0 in every case, so it tells the host nothing about success.
int32_t Session::WriteData(const void* text, int32_t count) {
    if (m_cancel.load()) return 0;
    if (!m_open || !text || count <= 0 || m_hpgl.size() != kHpglBufferSize) return 0;
    m_state.fetch_or(StateDataPending);
    const char* src = static_cast<const char*>(text);
    size_t left = size_t(count);
    while (left > 0) {
        if (m_hpglCount == kHpglBufferSize) m_hpglCount = 0; // a parser that took nothing of a full buffer
        const size_t piece = std::min(left, kHpglBufferSize - m_hpglCount);
        std::memcpy(m_hpgl.data() + m_hpglCount, src, piece);
        m_hpglCount += piece;
        src += piece;
        left -= piece;
        size_t taken = m_hooks.parse ? m_hooks.parse(m_hpgl.data(), m_hpglCount) : m_hpglCount;
        // A hook that reports more than it was given would otherwise make the unsigned count wrap
        // round.
        taken = std::min(taken, m_hpglCount);
        std::memmove(m_hpgl.data(), m_hpgl.data() + taken, m_hpglCount - taken);
        m_hpglCount -= taken;
    }
    return 0;
}

// This call also acts: after a cancel it raises the stop request and sets the state to finished,
// so a host that only polls sees the job end.
uint32_t Session::GetDeviceStatus() {
    if (m_cancel.load()) {
        m_stopRequest = true;
        m_state = StateFinished;
        return StateFinished;
    }
    return m_state.load();
}

int32_t Session::StopWaiting() {
    m_stopRequest = true;
    return 1;
}

// ---- status packets ----

void Session::DispatchStatusPacket(const uint8_t* b, size_t n) {
    if (!b || n == 0 || n > kStatusReadSize) return;
    // InfoThread watches this byte to see code 6 arrive.
    m_statusByte = b[0];
    auto u16 = [b](size_t i) { return int(b[i] | (b[i + 1] << 8)); };
    switch (b[0]) {
    case 4:
    case 5:
        // The packet is the code and two words, low byte first: 4, 2, 0, 10, 1 means block 2,
        // record 266. The point is stored for a later code 8, and the hooks run after the lock is
        // released. Code 5 resumes only when no transfer is running.
        if (n == 5) {
            const int block = u16(1), record = u16(3);
            {
                std::lock_guard<std::mutex> g(m_infoLock);
                m_haveStopPoint = true;
                m_stopBlock = block;
                m_stopRecord = record;
            }
            if (b[0] == 4 || m_transferRunning.load()) {
                if (m_hooks.markStopPoint) m_hooks.markStopPoint(block, record);
            } else if (m_hooks.resumeAfterStop) {
                m_hooks.resumeAfterStop(block, record);
            }
        }
        break;
    case 6:
        if (n == 5) {
            m_divisorX = u16(1);
            m_divisorY = u16(3);
        }
        break;
    case 8:
        if (n == 1) {
            if (m_transferRunning.load()) {
                // The stop point of the last code-4 or code-5 packet; with none, nothing.
                bool have;
                int block, record;
                {
                    std::lock_guard<std::mutex> g(m_infoLock);
                    have = m_haveStopPoint;
                    block = m_stopBlock;
                    record = m_stopRecord;
                }
                if (have && m_hooks.markStopPoint) m_hooks.markStopPoint(block, record);
            } else {
                m_state.fetch_and(~uint32_t(StateBusy));
            }
        }
        break;
    case 12:
        if (n == 3) m_travelSpeed = u16(1);
        break;
    case 13:
        if (n == 3) m_cuttingSpeed = u16(1);
        break;
    case 0x60: {
        // Only bytes that arrived are stored: a part needs its whole length.
        if (n < 12) break;
        std::lock_guard<std::mutex> g(m_infoLock);
        if (b[1] == 1)
            std::memcpy(m_info.part1.data(), b + 4, 8);
        else if (b[1] == 2 && n >= 16)
            std::memcpy(m_info.part2.data(), b + 4, 12);
        else if (b[1] == 4 && n >= 16)
            std::memcpy(m_info.part4.data(), b + 4, 12);
        break;
    }
    case 0x61: {
        if (n < 16) break;
        const unsigned k = b[1];
        // Checked before the shift and the copy: the last block, 19, fills bytes 228 to 239, the
        // end of the buffer. A block that arrives twice keeps its first content.
        if (k >= unsigned(kInfoBlocks)) break;
        std::lock_guard<std::mutex> g(m_infoLock);
        if (m_info.received & (1u << k)) break;
        std::memcpy(m_info.block.data() + kInfoPieceSize * k, b + 4, kInfoPieceSize);
        m_info.received |= 1u << k;
        break;
    }
    default:
        break;
    }
}

// ---- threads ----

void Session::StatusThread() {
    const int endpoint = m_family.Endpoint("PIPE00");
    while (!m_statusStop.load()) {
        // Connect.
        std::shared_ptr<Device> dev;
        while (!dev) {
            // The pause before each attempt is cut into short sleeps, so a stop is noticed within
            // about one poll step.
            for (int waited = 0; waited < m_timing.connectRetryMs && !m_statusStop.load();
                 waited += m_timing.pollMs)
                SleepMs(std::min(m_timing.pollMs, m_timing.connectRetryMs - waited));
            if (m_statusStop.load()) break;
            // Bit 0x80 marks an IN endpoint in USB. Without one the thread keeps looping until it
            // is stopped and never connects.
            if (endpoint < 0 || !(endpoint & 0x80)) continue;
            for (const std::string& path : m_backend.Enumerate(m_family)) {
                if (auto opened = m_backend.Open(m_family, path)) {
                    dev = std::move(opened);
                    break;
                }
            }
            if (!dev) continue;
            if (m_family.hasControl) {
                uint8_t result = 0;
                size_t got = 0;
                const Result r =
                    dev->Control(m_family.controlRequestType, m_family.controlRequest, m_family.controlValue,
                                 m_family.controlIndex, &result, 1, &got, m_timing.controlTimeoutMs);
                // The device counts as connected only if this request succeeds; the byte it
                // returns is not looked at. Otherwise it is released and the search starts again.
                if (r != Result::Ok) dev.reset();
            }
        }
        if (!dev) break;
        SetDevice(dev);
        m_state.fetch_or(StateConnected);
        m_connected = true;

        // Read status packets.
        for (;;) {
            if (m_statusStop.load()) break;
            auto t = dev->Submit(uint8_t(endpoint), nullptr, kStatusReadSize);
            if (!t) {
                dev->ClearHalt(uint8_t(endpoint));
                m_connected = false;
                break;
            }
            bool stopped = false;
            while (!t->Wait(m_timing.ioStepMs)) {
                if (m_statusStop.load()) {
                    // The wait after Cancel gives the transfer up to a second to finish before it
                    // is released.
                    t->Cancel();
                    t->Wait(1000);
                    stopped = true;
                    break;
                }
            }
            if (stopped) break;
            if (t->Status() == Result::Ok) {
                if (t->Length() > 0) DispatchStatusPacket(t->Data(), std::min(t->Length(), kStatusReadSize));
                continue;
            }
            // Any failed read leaves the inner loop and connects anew, but only a device that is
            // gone clears m_connected.
            dev->ClearHalt(uint8_t(endpoint));
            if (t->Status() == Result::Gone) m_connected = false;
            break;
        }
        SetDevice(nullptr);
    }
    m_statusRunning = false;
}

void Session::CommandThread() {
    const int endpoint = m_family.Endpoint("PIPE01");
    while (!m_commandStop.load()) {
        if (!m_connected.load() || m_queue.Count() == 0 || endpoint < 0 || (endpoint & 0x80)) {
            SleepMs(m_connected.load() ? m_timing.commandIdleMs : m_timing.pollMs);
            continue;
        }
        const auto item = m_queue.Take();
        // InfoThread may clear the queue between the count and this call.
        if (!item) continue;
        const auto packet = item->Packet();
        // Written again after every failure until it goes out or the thread is stopped.
        while (!m_commandStop.load()) {
            // Fetched again for each attempt, so after a reconnect the packet goes to the new
            // device.
            auto dev = CurrentDevice();
            if (!dev) {
                SleepMs(m_timing.pollMs);
                continue;
            }
            auto t = dev->Submit(uint8_t(endpoint), packet.data(), packet.size());
            if (t) {
                bool stopped = false;
                while (!t->Wait(m_timing.ioStepMs)) {
                    if (m_commandStop.load()) {
                        t->Cancel();
                        t->Wait(1000);
                        stopped = true;
                        break;
                    }
                }
                if (stopped) break;
                // A short transfer counts as failure, and the whole packet is sent again.
                if (t->Status() == Result::Ok && t->Length() == packet.size()) break;
            }
            dev->ClearHalt(uint8_t(endpoint));
            SleepMs(m_timing.ioStepMs);
        }
    }
    m_commandRunning = false;
}

void Session::InfoThread() {
    m_state.fetch_or(StateBusy);
    m_stopRequest = false;
    const uint64_t start = NowMs();
    uint64_t shown = 0;
    // Leaving early has to clear StateBusy, or the host would see the cutter as busy from then on.
    auto stopped = [this] {
        if (!m_stopRequest.load() && !m_infoStop.load()) return false;
        m_state.fetch_and(~uint32_t(StateBusy));
        return true;
    };
    for (;;) {
        if (stopped()) return;
        const uint64_t secs = (NowMs() - start) / 1000;
        if (secs != shown) {
            shown = secs;
            char text[64];
            std::snprintf(text, sizeof text, "Reading Device Info %d sec...", int(secs));
            ShowProgressText(text);
        }
        // A new round is queued only after the last one has been taken, so requests do not pile
        // up.
        if (m_queue.Count() != 0) {
            SleepMs(m_timing.pollMs);
            continue;
        }
        InfoStore info = Info();
        // The three parts count as missing while all their bytes are zero. Blocks use the bits in
        // received instead, so a block full of zeros still counts as arrived.
        auto missing = [](const auto& part) {
            return std::all_of(part.begin(), part.end(), [](uint8_t c) { return c == 0; });
        };
        bool any = false;
        if (missing(info.part1)) m_queue.Put(CommandItem::Make(0x60, 1)), any = true;
        if (missing(info.part2)) m_queue.Put(CommandItem::Make(0x60, 2)), any = true;
        if (missing(info.part4)) m_queue.Put(CommandItem::Make(0x60, 6)), any = true;
        for (int k = 0; k < kInfoBlocks; ++k)
            if (!(info.received & (1u << k))) m_queue.Put(CommandItem::Make(0x61, uint8_t(k))), any = true;
        if (!any) {
            std::lock_guard<std::mutex> g(m_recordLock);
            DecodeInfoBlock(info.block.data(), m_deviceRecord, m_speedRecord);
            break;
        }
        if (stopped()) return;
    }
    ShowProgressText("Reading Device Finish");
    m_divisorX = 5000;
    m_divisorY = 5000;
    // Cleared before command 15 is queued, so a code 6 from earlier cannot end the wait below.
    // Requests left from the last round are dropped as well.
    m_statusByte = 0;
    m_queue.Clear();

    m_queue.Put(CommandItem::Make(15));
    uint64_t asked = NowMs();
    for (;;) {
        if (m_statusByte.load() == 6) break;
        // Asks again after each readyResendMs without an answer; there is no overall time limit,
        // only a stop ends the wait.
        if (NowMs() - asked > uint64_t(m_timing.readyResendMs)) {
            m_queue.Put(CommandItem::Make(15));
            asked = NowMs();
        }
        if (stopped()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    m_state.fetch_and(~uint32_t(StateBusy));
    m_state.fetch_or(StateInfoRead | StateIdle);
}

} // namespace plotlink
