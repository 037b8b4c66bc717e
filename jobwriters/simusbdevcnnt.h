// A simulated controller behind the connection seam: a stand-in, like the scripted fake, while the
// controller library is outside the suite. It keeps a file store, work origins, parameters and
// the Z-axis word; a transfer or a started job keeps it busy for a while; a quick move runs on
// the clock at the commanded speed until the stop command; transfer progress, transfer end and
// status records are posted from a thread of its own, as the outside library would; a parameter
// asked with {2, id} becomes known only after a delay. Switches make it busy, lose the
// connection or ask to be reopened.
//
// The clock (ms) and the poster are injected: the panel passes the message clock and
// PostMessage. A status record (0x7938) is posted as a heap copy that the message owns: the
// receiver deletes it; when the post fails the controller does.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

#include "jobwriters/usbdevcnnt.h"

namespace jobwriters {

// Work that takes time is split in two. The call checks its conditions under m_lock, queues an
// Event and returns at once; m_thread picks the event up when the clock reaches its due time, runs
// its action under the lock and posts its message outside it. The methods ending in Locked, and
// Schedule and NextNumber too, expect the caller to hold m_lock. The mutex is not recursive, so
// calling a locking method from one of them would hang.
class SimUSBDevCnnt : public CUSBDevCnnt {
public:
    using Clock = std::function<uint64_t()>;
    using Post = std::function<BOOL(HWND, UINT, WPARAM, LPARAM)>;

    // The number, not the position in the store, is what deleting and starting a file go by; the
    // index serves just for reading a list.
    struct StoredFile {
        std::string name;
        DWORD size = 0;
        DWORD dosTime = 0;
        int number = 0;
    };
    // One transfer the controller accepted, with the values it came with.
    struct Transfer {
        std::string source, name;
        int controllerData = 0, a = 0, b = 0, startAtOnce = 0;
    };

    // The thread starts in the body, when the members Run uses are already constructed. Run calls
    // the clock under m_lock, so the clock must be set and must not call back into this object. An
    // empty poster is accepted: messages are then dropped and status records deleted.
    SimUSBDevCnnt(Clock clock, Post post) : m_clock(std::move(clock)), m_post(std::move(post)) {
        m_thread = std::thread([this] { Run(); });
    }
    ~SimUSBDevCnnt() override {
        {
            // The flag is written under the lock because Run tests it under the lock. After the
            // join no other thread touches m_events, so the loop below needs no lock; it frees the
            // status records of events that never came due.
            std::lock_guard<std::mutex> g(m_lock);
            m_stop = true;
        }
        m_wake.notify_all();
        m_thread.join();
        for (auto& e : m_events)
            delete e.status;
    }
    // The thread and the queued actions hold the this pointer, so the object must stay at its
    // address.
    SimUSBDevCnnt(const SimUSBDevCnnt&) = delete;
    SimUSBDevCnnt& operator=(const SimUSBDevCnnt&) = delete;

    // Settings (set before use).
    uint64_t transferMs = 200; // a transfer keeps the controller busy this long
    uint64_t jobMs = 300;      // a started job (or one started at once) this long
    uint64_t paraDelayMs = 50; // a parameter asked is answered after this long
    // Used in both directions, by MM2Pulse to make pulses and by SendDeviceCommand to turn them
    // back into millimetres. It is a divisor there and must not be 0.
    double pulsesPerMm = 100.0;
    int pulsesPerCircle = 1600;
    int zAxisCount = 1;
    int kind = 0;
    std::string userName = "SIM";
    std::string model = "SIMULATOR";
    uint16_t width = 600, height = 400, depth = 100;

    // Switches.
    void SetBusy(bool busy) { m_nWorkState = busy ? 1 : 0; }
    // Queued events stay queued: a transfer under way still stores its file and posts its end,
    // since its action does not look at m_open.
    void LoseConnection() {
        std::lock_guard<std::mutex> g(m_lock);
        m_open = false;
        m_bConnected = 0;
    }
    // With staysSet the request survives OpenUSBDevice, which otherwise clears it.
    void SetNeedReopen(bool need, bool staysSet = false) {
        m_bNeedReopen = need ? 1 : 0;
        m_reopenStays = staysSet;
    }

    // Content.
    void AddFile(const std::string& name, DWORD size, DWORD dosTime) {
        // The new file counts in GetFileNumber at once, but can be read by index only after the
        // next ReadFileList.
        std::lock_guard<std::mutex> g(m_lock);
        m_files.push_back({name, size, dosTime, NextNumber()});
    }
    std::vector<StoredFile> Files() const {
        std::lock_guard<std::mutex> g(m_lock);
        return m_files;
    }
    std::vector<Transfer> Transfers() const {
        std::lock_guard<std::mutex> g(m_lock);
        return m_transfers;
    }
    std::vector<tagCMDPARA> Commands() const {
        std::lock_guard<std::mutex> g(m_lock);
        return m_commands;
    }
    // Stores the value without making it known: GetPara still returns 0 for it until command {2,
    // id} has been answered or SetPara was called.
    void SetParaValue(int id, int value) {
        std::lock_guard<std::mutex> g(m_lock);
        m_paras[id] = value;
    }
    // The machine position now (mm).
    void Position(double out[3]) const {
        std::lock_guard<std::mutex> g(m_lock);
        PositionLocked(m_clock(), out);
    }
    bool Moving() const {
        std::lock_guard<std::mutex> g(m_lock);
        return m_moveAxis >= 0;
    }
    int OpenCount() const { return m_openCount; }
    std::string DeviceName() const {
        std::lock_guard<std::mutex> g(m_lock);
        return m_deviceName;
    }

    // Connection.
    void SetNewDeviceName(char* path) override {
        std::lock_guard<std::mutex> g(m_lock);
        // The path may fill its buffer without a terminating zero, hence strnlen; a null path
        // clears the name.
        m_deviceName = path ? std::string(path, strnlen(path, kDevicePathSize)) : std::string();
    }
    int OpenUSBDevice(HWND, int) override {
        std::lock_guard<std::mutex> g(m_lock);
        m_open = true;
        ++m_openCount;
        m_bConnected = 1;
        if (!m_reopenStays) m_bNeedReopen = 0;
        return 1;
    }
    int InitDevPara() override { return IsOpen(); }
    int CloseUSBDevice() override {
        std::lock_guard<std::mutex> g(m_lock);
        m_open = false;
        m_bConnected = 0;
        return 1;
    }
    int IsDeviceOpen() override { return IsOpen(); }

    // Identity.
    int GetDeviceAuth(int& k, int& a, int& b, int& c) override {
        a = b = c = 0;
        k = kind;
        return IsOpen();
    }
    int GetUserName(char* name) override {
        // IsOpen locks m_lock itself, so it has to come before the guard is taken; the other way
        // round this call would deadlock.
        if (!IsOpen() || !name) return 0;
        std::lock_guard<std::mutex> g(m_lock);
        // The caller's buffer needs 13 bytes: at most 12 characters are copied, which leaves the
        // last byte as the terminator.
        std::memset(name, 0, 13);
        std::memcpy(name, userName.data(), std::min<size_t>(userName.size(), 12));
        return 1;
    }
    int SetUserName(char* name) override {
        if (!IsOpen() || !name) return 0;
        std::lock_guard<std::mutex> g(m_lock);
        userName = std::string(name, strnlen(name, 12));
        return 1;
    }
    int ReportDevParas(char* report) override {
        if (!IsOpen() || !report) return 0;
        // The report is 20 bytes: the model in bytes 0 to 11, two zero bytes, then width, height
        // and depth as 16-bit words at 14, 16 and 18.
        std::memset(report, 0, 20);
        std::memcpy(report, model.data(), std::min<size_t>(model.size(), 12));
        std::memcpy(report + 14, &width, 2);
        std::memcpy(report + 16, &height, 2);
        std::memcpy(report + 18, &depth, 2);
        return 1;
    }

    // Files.
    int GetFileNumber() override {
        // A closed device gives -1, so that 0 can mean an empty store.
        if (!IsOpen()) return -1;
        std::lock_guard<std::mutex> g(m_lock);
        return int(m_files.size());
    }
    int ReadFileList(int) override {
        std::lock_guard<std::mutex> g(m_lock);
        // GetFileName and GetFileLength read this copy, so indexes keep their meaning while files
        // are added or deleted between the calls.
        m_listed = m_files;
        return m_open;
    }
    int GetFileName(int i, CString& name) override {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_open || i < 0 || size_t(i) >= m_listed.size()) return 0;
        name = m_listed[size_t(i)].name.c_str();
        return 1;
    }
    int GetFileLength(int i, DWORD& size, DWORD& dosTime, int& number) override {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_open || i < 0 || size_t(i) >= m_listed.size()) return 0;
        size = m_listed[size_t(i)].size;
        dosTime = m_listed[size_t(i)].dosTime;
        number = m_listed[size_t(i)].number;
        return 1;
    }
    int FinishFileList() override { return 1; }
    // Refused while busy. The caller marks the final call of a series with last, and the {6, 2}
    // status is then posted even if this number matched no file; the return value tells whether
    // something was removed.
    int DelSlctFile(HWND notify, int number, int last) override {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_open || m_nWorkState != 0) return 0;
        const size_t before = m_files.size();
        std::erase_if(m_files, [&](const StoredFile& f) { return f.number == number; });
        if (last) Schedule(0, notify, 0, 0, 0, MakeCommand(6, 2));
        return m_files.size() != before;
    }
    int FormatDisk(HWND notify) override {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_open || m_nWorkState != 0) return 0;
        // Counted before the store is cleared: three files give 4, sent as both values of the {3,
        // 1} record. That record and the {6, 1} one are due at once and go out in this order,
        // because Run takes events in queue order.
        const int sectors = int(m_files.size()) + 1;
        m_files.clear();
        Schedule(0, notify, 0, 0, 0, MakeCommand(3, 1, 0, 0, sectors, sectors, 0));
        Schedule(0, notify, 0, 0, 0, MakeCommand(6, 1));
        return 1;
    }
    int StartWork(HWND notify, int number, int) override {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_open || m_nWorkState != 0) return 0;
        // A number that is not in the store starts nothing and posts nothing.
        if (std::none_of(m_files.begin(), m_files.end(),
                         [&](const StoredFile& f) { return f.number == number; }))
            return 0;
        RunJobLocked(notify, 0);
        return 1;
    }
    int PauseCurrJob(HWND, int) override {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_open) return 0;
        m_paused = !m_paused;
        return 1;
    }
    int IsJobSendFinish() override {
        std::lock_guard<std::mutex> g(m_lock);
        return !m_sending;
    }
    // Accepts a transfer and lets it finish on the thread. With the default 200 ms, half the size
    // is reported after 100 ms; after 200 ms the file enters the store, then the full size and
    // WM_TRANSFINISH are posted. With startAtOnce the controller stays busy for jobMs more, to 500
    // ms.
    int TransDataToDisk(HWND notify, CString source, CString storedName, int controllerData, int a, int b,
                        int startAtOnce) override {
        const std::string src = static_cast<const char*>(source);
        struct stat st {};
        // The source must exist, though just its size is used. The disk is asked before the lock
        // is taken, so a slow disk does not hold up the thread.
        if (::stat(src.c_str(), &st) != 0) return 0;
        std::lock_guard<std::mutex> g(m_lock);
        // m_sending is tested beside the work state because SetBusy(false) can clear the latter in
        // the middle of a transfer.
        if (!m_open || m_nWorkState != 0 || m_sending) return 0;
        m_transfers.push_back({src, static_cast<const char*>(storedName), controllerData, a, b, startAtOnce});
        m_sending = true;
        m_nWorkState = 1;
        const DWORD size = DWORD(st.st_size);
        // The number stays 0 until the transfer ends; the action gives the real one, so numbers
        // follow the order of completion.
        StoredFile f{static_cast<const char*>(storedName), size, 0, 0};
        Schedule(transferMs / 2, notify, WM_TRANSSIZE, 0, LPARAM(size / 2));
        Event done;
        done.due = m_clock() + transferMs;
        done.notify = notify;
        done.message = WM_TRANSSIZE;
        done.lParam = LPARAM(size);
        // Runs on m_thread with m_lock held, so it may call just the helpers that do not lock. The
        // finish message is queued here and therefore follows the full-size message, which Run
        // posts right after this action.
        done.action = [this, f, startAtOnce, notify]() mutable {
            f.number = NextNumber();
            m_files.push_back(f);
            m_sending = false;
            m_nWorkState = 0;
            Schedule(0, notify, WM_TRANSFINISH, 0, 0);
            if (startAtOnce) RunJobLocked(notify, 0);
        };
        m_events.push_back(std::move(done));
        m_wake.notify_all();
        return 1;
    }

    // Motion.
    int SendDeviceCommand(HWND notify, tagCMDPARA& c) override {
        std::lock_guard<std::mutex> g(m_lock);
        // Recorded before the connection is tested, so Commands also shows what was sent to a
        // closed device.
        m_commands.push_back(c);
        if (!m_open) return 0;
        const uint64_t now = m_clock();
        switch (c.byClass) {
        case 1:
            if (c.byCode == 31) m_appliedZWord = WORD(c.nValue1);
            break;
        case 2:
            // The limit keeps the index inside m_known and the shift below 32 bits. The event has
            // neither message nor status, so nothing is posted: the caller learns of the answer
            // from GetParaFlag, where id 17 sets bit 0x20000.
            if (c.byCode < 32) {
                Event e;
                e.due = now + paraDelayMs;
                const int id = c.byCode;
                e.action = [this, id] {
                    m_known[id] = true;
                    m_paraFlag |= DWORD(1) << id;
                };
                m_events.push_back(std::move(e));
                m_wake.notify_all();
            }
            break;
        case 3:
            // A step lands at once. The running move is stopped first, so the step adds to the
            // point it had reached. At 100 pulses per mm, 1234 pulses with direction 1 on X move
            // by +12.34 mm; a negative value reverses the direction.
            if (c.byCode == 1 && c.byArg1 < 3) {
                StopLocked(now);
                m_pos[c.byArg1] += Sign(c.byArg1, c.byArg2) * c.nValue1 / pulsesPerMm;
            } else if (c.byCode == 2 && c.byArg1 < 3) {
                StopLocked(now);
                m_moveAxis = c.byArg1;
                // The value is in hundredths of a millimetre per second: 2550 downwards on Z is
                // -25.5 mm/s, so two seconds later Z is 51 mm lower.
                m_moveSpeed = Sign(c.byArg1, c.byArg2) * c.nValue1 / 100.0; // mm per second
                m_moveStart = now;
            } else if (c.byCode == 3) {
                // Stopping comes before the zeroing; afterwards it would add the distance
                // travelled to the new zero. The work origin stays as it was.
                StopLocked(now);
                m_pos[0] = m_pos[1] = m_pos[2] = 0;
            } else if (c.byCode == 10) {
                // Shifts the work origin by signed pulse counts; the machine position does not
                // change.
                m_origin[0] += c.nValue1 / pulsesPerMm;
                m_origin[1] += c.nValue2 / pulsesPerMm;
                m_origin[2] += c.nValue3 / pulsesPerMm;
            }
            break;
        case 5:
            if (c.byCode == 14) Schedule(0, notify, 0, 0, 0, MakeCommand(5, 14, 0, 1));
            break;
        case 6:
            StopLocked(now);
            break;
        case 7: {
            double p[3];
            // The origin is taken where the axes are at this moment, and a quick move goes on
            // running.
            PositionLocked(now, p);
            if (c.byCode == 1 || c.byCode == 3) m_origin[0] = p[0], m_origin[1] = p[1];
            if (c.byCode == 2 || c.byCode == 3) m_origin[2] = p[2];
            // Stores the work origin, not the position, so a slot holds what codes 1 to 3, 5 and
            // 10 have made of it.
            if (c.byCode == 4 && c.byArg1 < 8) m_slots[c.byArg1] = {m_origin[0], m_origin[1], m_origin[2]};
            if (c.byCode == 5) {
                auto it = m_slots.find(c.byArg1);
                // Loading a slot that was never stored leaves the origin unchanged.
                if (it != m_slots.end()) std::copy(it->second.begin(), it->second.end(), m_origin);
            }
            break;
        }
        default:
            break;
        }
        return 1;
    }
    // Arrives at once. Mode 4 takes the values as machine coordinates, other modes add them to the
    // position at which a running move was stopped.
    int MoveTo(double x, double y, double z, int mode) override {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_open) return 0;
        StopLocked(m_clock());
        const double v[3] = {x, y, z};
        for (int k = 0; k < 3; ++k)
            m_pos[k] = mode == 4 ? v[k] : m_pos[k] + v[k];
        return 1;
    }
    int GetCurPos(float pos[3], int k) override {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_open) return 0;
        double p[3];
        PositionLocked(m_clock(), p);
        for (int i = 0; i < 3; ++i) {
            // With k equal to 2 the result is relative to the work origin, otherwise it is the
            // machine position. m_reported keeps the machine position in doubles either way, so
            // IsCorChange is not misled by the choice of k or by rounding to float.
            pos[i] = float(k == 2 ? p[i] - m_origin[i] : p[i]);
            m_reported[i] = p[i];
        }
        return 1;
    }
    int QueryCorPos(int) override { return IsOpen(); }
    int IsCorChange() override {
        std::lock_guard<std::mutex> g(m_lock);
        double p[3];
        PositionLocked(m_clock(), p);
        // An exact comparison is enough: an axis at rest gives the same double each time. Before
        // the first GetCurPos the comparison is with 0, 0, 0.
        return m_open && (p[0] != m_reported[0] || p[1] != m_reported[1] || p[2] != m_reported[2]);
    }
    int SetOrg(int origin) override {
        std::lock_guard<std::mutex> g(m_lock);
        m_lastOrg = origin;
        return m_open;
    }
    int GetOrgString(CStringArray& out) override {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_open) return 0;
        out.RemoveAll();
        // Lists slots 0 to 3 under the numbers 1 to 4, as "1: 10.00, 20.00, 0.00", or "2: -" for
        // one never stored. Slots 4 to 7 can be stored and loaded but are not listed.
        for (int s = 0; s < 4; ++s) {
            char text[80];
            auto it = m_slots.find(s);
            if (it == m_slots.end())
                std::snprintf(text, sizeof text, "%d: -", s + 1);
            else
                std::snprintf(text, sizeof text, "%d: %.2f, %.2f, %.2f", s + 1, it->second[0], it->second[1],
                              it->second[2]);
            out.Add(CString(text));
        }
        return 1;
    }
    // Halves round upwards, not away from zero: 2.5 pulses become 3 and -2.5 become -2.
    int MM2Pulse(double mm, BYTE) override { return int(std::floor(mm * pulsesPerMm + 0.5)); }
    int GetPulsePerCircle(int) override { return pulsesPerCircle; }
    int GetAxisZNumber() override { return zAxisCount; }

    // Parameters.
    int GetPara(int id, int& value) override {
        std::lock_guard<std::mutex> g(m_lock);
        auto it = m_paras.find(id);
        // A value must both exist and have been asked for or set. The mask keeps the index inside
        // the 32 entries for any id.
        if (!m_open || !m_known[id & 31] || it == m_paras.end()) return 0;
        value = it->second;
        return 1;
    }
    int SetPara(int id, int& value) override {
        std::lock_guard<std::mutex> g(m_lock);
        if (!m_open) return 0;
        m_paras[id] = value;
        // A value that was set counts as known at once, without the delay of an asked one.
        if (id >= 0 && id < 32) {
            m_known[id] = true;
            m_paraFlag |= DWORD(1) << id;
        }
        return 1;
    }
    DWORD GetParaFlag() override {
        std::lock_guard<std::mutex> g(m_lock);
        return m_paraFlag;
    }
    void SetParaFlag(DWORD flags) override {
        std::lock_guard<std::mutex> g(m_lock);
        // Replaces the flags but not m_known: after clearing a bit a caller can wait for the next
        // answer, while GetPara goes on returning the value.
        m_paraFlag = flags;
    }
    WORD AppliedZWord() const {
        std::lock_guard<std::mutex> g(m_lock);
        return m_appliedZWord;
    }
    int LastOrigin() const {
        std::lock_guard<std::mutex> g(m_lock);
        return m_lastOrg;
    }

private:
    // What is filled in decides what Run does: a status record is posted as such, otherwise a
    // non-zero message is posted, and with neither just the action runs.
    struct Event {
        uint64_t due = 0;
        HWND notify = nullptr;
        UINT message = 0;
        WPARAM wParam = 0;
        LPARAM lParam = 0;
        // A plain pointer with no destructor behind it: moving or erasing an event frees nothing,
        // so an event dropped without being posted must have its record deleted by hand.
        tagCMDPARA* status = nullptr; // posted as 0x7938, owned by the message
        std::function<void()> action; // run under the lock before the post
    };

    int IsOpen() const {
        std::lock_guard<std::mutex> g(m_lock);
        return m_open;
    }
    // Counts from 1 and is not reset by FormatDisk, so a number is not given to a second file.
    int NextNumber() { return ++m_lastNumber; }
    static double Sign(int axis, int dir) {
        // X: 1 right; Y: 1 up; Z: 0 up. Up and right count positive.
        return axis == 2 ? (dir == 0 ? 1.0 : -1.0) : (dir == 1 ? 1.0 : -1.0);
    }
    // The position is worked out from the clock, not stepped: from 10 mm at 25.5 mm/s, 2000 ms
    // later it is 61 mm. The difference is unsigned, so now must not be earlier than m_moveStart.
    // No travel limits apply.
    void PositionLocked(uint64_t now, double out[3]) const {
        std::copy(m_pos, m_pos + 3, out);
        if (m_moveAxis >= 0) out[m_moveAxis] += m_moveSpeed * double(now - m_moveStart) / 1000.0;
    }
    void StopLocked(uint64_t now) {
        // The distance travelled is saved before the axis is cleared; in the other order the move
        // would be lost.
        PositionLocked(now, m_pos);
        m_moveAxis = -1;
    }
    void RunJobLocked(HWND notify, int) {
        m_nWorkState = 1;
        Event e;
        e.due = m_clock() + jobMs;
        e.notify = notify;
        e.status = new tagCMDPARA(MakeCommand(6, 0));
        // Run executes this before it posts the status, so the receiver of {6, 0} can start the
        // next job straight away.
        e.action = [this] { m_nWorkState = 0; };
        m_events.push_back(std::move(e));
        m_wake.notify_all();
    }
    // Even with a delay of 0 nothing is posted inside the call: the caller holds m_lock, and the
    // thread needs it to reach the event.
    void Schedule(uint64_t after, HWND notify, UINT message, WPARAM w, LPARAM l) {
        Event e;
        e.due = m_clock() + after;
        e.notify = notify;
        e.message = message;
        e.wParam = w;
        e.lParam = l;
        m_events.push_back(std::move(e));
        m_wake.notify_all();
    }
    // The overload for status records: it copies the record to the heap and leaves the message
    // arguments unused.
    void Schedule(uint64_t after, HWND notify, UINT, WPARAM, LPARAM, const tagCMDPARA& status) {
        Event e;
        e.due = m_clock() + after;
        e.notify = notify;
        e.status = new tagCMDPARA(status);
        m_events.push_back(std::move(e));
        m_wake.notify_all();
    }

    // The library's own thread: runs the events that are due, in the order they were made.
    void Run() {
        std::unique_lock<std::mutex> g(m_lock);
        while (!m_stop) {
            const uint64_t now = m_clock();
            // Takes the first due event in the queue, not the one due earliest: if the clock jumps
            // past both, an event for 200 ms queued before one for 100 ms runs first.
            auto it =
                std::find_if(m_events.begin(), m_events.end(), [&](const Event& e) { return e.due <= now; });
            if (it == m_events.end()) {
                // The clock is injected and can advance without a notification, so the wait is
                // short and the queue is looked at again. The lock is free during the wait.
                m_wake.wait_for(g, std::chrono::milliseconds(1));
                continue;
            }
            // Taken out of the queue before the action runs, because actions add events and that
            // can invalidate the iterator.
            Event e = std::move(*it);
            m_events.erase(it);
            if (e.action) e.action();
            // Posting without the lock lets the poster, or a receiver it calls directly, use this
            // object without a deadlock.
            g.unlock();
            if (e.status) {
                if (!m_post || !m_post(e.notify, WM_USBSTATUSREPORT, 0, reinterpret_cast<LPARAM>(e.status)))
                    delete e.status;
            } else if (e.message && m_post) {
                m_post(e.notify, e.message, e.wParam, e.lParam);
            }
            g.lock();
        }
    }

    Clock m_clock;
    Post m_post;
    mutable std::mutex m_lock;
    std::condition_variable m_wake;
    std::vector<Event> m_events;
    bool m_stop = false;
    bool m_open = false;
    bool m_sending = false;
    bool m_paused = false;
    bool m_reopenStays = false;
    std::atomic<int> m_openCount{0};
    std::string m_deviceName;
    // m_files is the store itself, m_listed the copy made by the last ReadFileList.
    std::vector<StoredFile> m_files, m_listed;
    std::vector<Transfer> m_transfers;
    std::vector<tagCMDPARA> m_commands;
    int m_lastNumber = 0;
    std::map<int, int> m_paras;
    bool m_known[32] = {};
    DWORD m_paraFlag = 0;
    WORD m_appliedZWord = 0;
    int m_lastOrg = 0;
    // Machine coordinates in mm as of the last stop; while m_moveAxis is not -1 the distance since
    // m_moveStart comes on top.
    double m_pos[3] = {0, 0, 0};
    double m_origin[3] = {0, 0, 0};
    double m_reported[3] = {0, 0, 0};
    std::map<int, std::array<double, 3>> m_slots;
    int m_moveAxis = -1;
    double m_moveSpeed = 0;
    uint64_t m_moveStart = 0;
    std::thread m_thread;
};

} // namespace jobwriters
