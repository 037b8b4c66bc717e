// A scripted fake of the controller connection seam, for tests and as the stand-in while the
// controller library is outside the suite. Each call is logged ("Name(arguments)") and answers
// with the next result scripted for its name, or else with what the fake's content gives. The
// active controller's three records live in a device setting file; job files handed over join
// the fake's file list, and the messages a real controller would post go through `post`.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "jobwriters/usbdevcnnt.h"

namespace jobwriters {

// Stands in for the controller connection and its library by running each overridden call through
// one shared helper, Answer, which logs the call and picks its result. The overrides pass their
// natural result as the fallback, then change the fake's state or fill the caller's outputs,
// mostly only when the result is non-zero, so a scripted 0 acts as a refused call. The device fake
// and the library fake each inherit their own script and log. Results must be queued before the
// call they are meant for, because a call finding no queued result uses the fallback.
class CallScript {
public:
    // Queues results for a call name; each call takes the next one.
    void Script(const std::string& call, std::vector<int> results) {
        // New results go behind those still waiting, so scripting a name twice extends its
        // sequence and does not replace it.
        std::lock_guard<std::mutex> g(m_lock);
        auto& q = m_results[call];
        q.insert(q.end(), results.begin(), results.end());
    }
    std::vector<std::string> Calls() const {
        std::lock_guard<std::mutex> g(m_lock);
        return m_calls;
    }

protected:
    // The call is logged before its result is chosen, so refused calls appear in the log too. With
    // 0 and 1 scripted for StartWork, the first call returns 0, the second 1, and the third falls
    // back to otherwise.
    int Answer(const std::string& call, const std::string& args, int otherwise) {
        std::lock_guard<std::mutex> g(m_lock);
        m_calls.push_back(call + "(" + args + ")");
        auto it = m_results.find(call);
        // A name's queue stays in the map after its last result is taken, so an empty queue has to
        // be treated like a missing one.
        if (it == m_results.end() || it->second.empty()) return otherwise;
        const int r = it->second.front();
        it->second.pop_front();
        return r;
    }

private:
    mutable std::mutex m_lock;
    std::map<std::string, std::deque<int>> m_results;
    std::vector<std::string> m_calls;
};

class FakeUSBDevCnnt : public CUSBDevCnnt, public CallScript {
public:
    struct StoredFile {
        std::string name;
        DWORD size = 0;
        DWORD dosTime = 0;
        // DelSlctFile matches this number, while GetFileName and GetFileLength take a position in
        // the list; the two drift apart once a file is deleted.
        int number = 0;
    };

    std::function<void(HWND, UINT, WPARAM, LPARAM)> post;
    std::vector<StoredFile> files;
    std::map<int, int> paras;
    std::string userName = "USER";
    std::string model = "FAKE";
    uint16_t width = 600, height = 400, depth = 100;
    int kind = 0;
    std::vector<std::string> origins;
    float position[3] = {0, 0, 0};
    double pulsesPerMm = 100.0;
    std::string deviceName;
    bool open = false;

    void SetNewDeviceName(char* path) override {
        // The length is bounded by the slot size, so a path that fills its slot without a
        // terminating zero is not read past the end. Null gives an empty name.
        deviceName = path ? std::string(path, strnlen(path, kDevicePathSize)) : std::string();
        Answer("SetNewDeviceName", deviceName, 0);
    }
    int OpenUSBDevice(HWND, int afterChoice) override {
        const int r = Answer("OpenUSBDevice", std::to_string(afterChoice), 1);
        // Any non-zero scripted result counts as open, and a scripted 0 also clears an earlier
        // open state.
        open = r != 0;
        m_bConnected = open;
        return r;
    }
    int InitDevPara() override { return Answer("InitDevPara", "", 1); }
    int CloseUSBDevice() override {
        // The state is cleared before the answer is taken, so the fake ends up closed even when a
        // scripted 0 is returned.
        open = false;
        m_bConnected = 0;
        return Answer("CloseUSBDevice", "", 1);
    }
    int IsDeviceOpen() override { return Answer("IsDeviceOpen", "", open); }

    int GetDeviceAuth(int& k, int& a, int& b, int& c) override {
        k = kind;
        a = b = c = 0;
        return Answer("GetDeviceAuth", "", 1);
    }
    int GetUserName(char* name) override {
        const int r = Answer("GetUserName", "", 1);
        if (r && name) {
            // The caller's buffer must hold 13 bytes: up to 12 characters and a terminating zero.
            // On a 0 result it is left untouched.
            std::memset(name, 0, 13);
            std::memcpy(name, userName.data(), std::min<size_t>(userName.size(), 12));
        }
        return r;
    }
    int SetUserName(char* name) override {
        const int r = Answer("SetUserName", name ? name : "", 1);
        if (r && name) userName = std::string(name, strnlen(name, 12));
        return r;
    }
    int ReportDevParas(char* report) override {
        const int r = Answer("ReportDevParas", "", 1);
        if (r && report) {
            // The report is 20 bytes: the model in bytes 0 to 11, zeros in 12 and 13, then width,
            // height and depth as 16-bit values at 14, 16 and 18. The model is cut to 12
            // characters so that it cannot run into the sizes.
            std::memset(report, 0, 20);
            std::memcpy(report, model.data(), std::min<size_t>(model.size(), 12));
            std::memcpy(report + 14, &width, 2);
            std::memcpy(report + 16, &height, 2);
            std::memcpy(report + 18, &depth, 2);
        }
        return r;
    }

    int GetFileNumber() override { return Answer("GetFileNumber", "", int(files.size())); }
    int ReadFileList(int count) override { return Answer("ReadFileList", std::to_string(count), 1); }
    int GetFileName(int i, CString& name) override {
        const bool ok = i >= 0 && size_t(i) < files.size();
        const int r = Answer("GetFileName", std::to_string(i), ok);
        // Both tests are needed: a scripted success for an index outside the list is returned as
        // it is, but must not index the vector.
        if (r && ok) name = files[size_t(i)].name.c_str();
        return r;
    }
    int GetFileLength(int i, DWORD& size, DWORD& dosTime, int& number) override {
        const bool ok = i >= 0 && size_t(i) < files.size();
        const int r = Answer("GetFileLength", std::to_string(i), ok);
        if (r && ok) {
            size = files[size_t(i)].size;
            dosTime = files[size_t(i)].dosTime;
            number = files[size_t(i)].number;
        }
        return r;
    }
    int FinishFileList() override { return Answer("FinishFileList", "", 1); }
    int DelSlctFile(HWND, int number, int last) override {
        const int r = Answer("DelSlctFile", std::to_string(number) + "," + std::to_string(last), 1);
        // Removes by file number, not list position, and takes out every entry carrying that
        // number. The last argument is only logged.
        if (r) std::erase_if(files, [&](const StoredFile& f) { return f.number == number; });
        return r;
    }
    int FormatDisk(HWND) override {
        const int r = Answer("FormatDisk", "", 1);
        if (r) files.clear();
        return r;
    }
    int StartWork(HWND notify, int number, int mode) override {
        const int r = Answer("StartWork", std::to_string(number) + "," + std::to_string(mode), 1);
        if (r) m_nWorkState = 1;
        (void)notify;
        return r;
    }
    int PauseCurrJob(HWND, int number) override {
        const int r = Answer("PauseCurrJob", std::to_string(number), 1);
        if (r) m_nWorkState = 0;
        return r;
    }
    int IsJobSendFinish() override { return Answer("IsJobSendFinish", "", 1); }
    // Fails with 0 when the script says so or when the source file cannot be found; in both cases
    // the list is unchanged and nothing is posted. The startAtOnce argument is only logged and
    // does not touch the work state.
    int TransDataToDisk(HWND notify, CString source, CString storedName, int controllerData, int, int,
                        int startAtOnce) override {
        const std::string src = static_cast<const char*>(source);
        const int r = Answer("TransDataToDisk",
                             src + "," + static_cast<const char*>(storedName) + "," +
                                 std::to_string(controllerData) + "," + std::to_string(startAtOnce),
                             1);
        if (!r) return r;
        struct stat st {};
        if (::stat(src.c_str(), &st) != 0) return 0;
        StoredFile f;
        f.name = static_cast<const char*>(storedName);
        f.size = DWORD(st.st_size);
        // One more than the last entry's number: after 1, 2, 3 with 2 deleted the next is 4, but
        // with 3 deleted the number 3 is given out again.
        f.number = files.empty() ? 1 : files.back().number + 1;
        files.push_back(f);
        // The file joins the list before the messages go out, so a handler that runs inside post
        // already finds it there. The size message comes before the finish message.
        if (post) {
            post(notify, WM_TRANSSIZE, 0, LPARAM(f.size));
            post(notify, WM_TRANSFINISH, 0, 0);
        }
        return r;
    }

    int SendDeviceCommand(HWND, tagCMDPARA& command) override {
        {
            // This lock is released before Answer takes the script's own, so the two are never
            // held together. The record is kept even when the scripted answer is 0.
            std::lock_guard<std::mutex> g(m_commandLock);
            m_commands.push_back(command);
        }
        return Answer("SendDeviceCommand", "", 1);
    }
    // The command records sent, as they were handed over.
    std::vector<tagCMDPARA> Commands() const {
        std::lock_guard<std::mutex> g(m_commandLock);
        return m_commands;
    }
    int MoveTo(double x, double y, double z, int mode) override {
        char args[96];
        // %g keeps six significant digits, so 1234.567 is logged as 1234.57, while position takes
        // the value converted to float.
        std::snprintf(args, sizeof args, "%g,%g,%g,%d", x, y, z, mode);
        const int r = Answer("MoveTo", args, 1);
        if (r) position[0] = float(x), position[1] = float(y), position[2] = float(z);
        return r;
    }
    int GetCurPos(float pos[3], int k) override {
        const int r = Answer("GetCurPos", std::to_string(k), 1);
        // The size comes from the member array because pos is a pointer here, and its sizeof would
        // not be the 12 bytes of three floats.
        if (r) std::memcpy(pos, position, sizeof position);
        return r;
    }
    int QueryCorPos(int k) override { return Answer("QueryCorPos", std::to_string(k), 1); }
    int IsCorChange() override { return Answer("IsCorChange", "", 0); }
    int SetOrg(int origin) override { return Answer("SetOrg", std::to_string(origin), 1); }
    int GetOrgString(CStringArray& out) override {
        const int r = Answer("GetOrgString", "", 1);
        if (r) {
            out.RemoveAll();
            for (const auto& o : origins)
                out.Add(CString(o.c_str()));
        }
        return r;
    }
    int MM2Pulse(double mm, BYTE axis) override {
        char args[64];
        std::snprintf(args, sizeof args, "%g,%d", mm, int(axis));
        // One scale serves all axes: at the default 100 pulses per millimetre, 2.5 mm gives 250. A
        // scripted result replaces the computed value.
        return Answer("MM2Pulse", args, ToWholeNumber(mm * pulsesPerMm));
    }
    int GetPulsePerCircle(int axis) override {
        return Answer("GetPulsePerCircle", std::to_string(axis), 1600);
    }
    int GetAxisZNumber() override { return Answer("GetAxisZNumber", "", 1); }

    int GetPara(int id, int& value) override {
        auto it = paras.find(id);
        const int r = Answer("GetPara", std::to_string(id), it != paras.end());
        // A scripted success for an id that was never set returns success and leaves value as the
        // caller had it.
        if (r && it != paras.end()) value = it->second;
        return r;
    }
    int SetPara(int id, int& value) override {
        const int r = Answer("SetPara", std::to_string(id) + "," + std::to_string(value), 1);
        if (r) {
            paras[id] = value;
            // Each id from 0 to 31 has its own flag bit, so id 3 sets the bit worth 8. Other ids
            // are stored without a flag, since shifting a 32-bit value by 32 or more is undefined.
            if (id >= 0 && id < 32) m_paraFlag |= DWORD(1) << id;
        }
        return r;
    }
    DWORD GetParaFlag() override {
        // The call is made for the log alone; a scripted result is used up but does not alter the
        // flags returned.
        Answer("GetParaFlag", "", 0);
        return m_paraFlag;
    }
    void SetParaFlag(DWORD flags) override {
        Answer("SetParaFlag", std::to_string(flags), 0);
        m_paraFlag = flags;
    }

private:
    std::atomic<DWORD> m_paraFlag{0}; // the panel's reader thread asks for it too
    mutable std::mutex m_commandLock;
    std::vector<tagCMDPARA> m_commands;
};

class FakeControllerLibrary : public ControllerLibrary, public CallScript {
public:
    // The active controller's records are read from and written to this device setting file.
    explicit FakeControllerLibrary(std::string setFile) : m_setFile(std::move(setFile)) {}

    std::vector<std::string> devicePaths;
    std::vector<std::string> controllerDataFiles;

    // Passing null asks for the count only. With a buffer, every entry of devicePaths is written
    // whatever result is scripted, so the buffer needs kDevicePathSize bytes for each of them.
    int EnumUsbDevice(const GUID*, char* paths) override {
        const int r = Answer("EnumUsbDevice", paths ? "buffer" : "", int(devicePaths.size()));
        if (paths)
            for (size_t i = 0; i < devicePaths.size(); ++i) {
                char* slot = paths + i * kDevicePathSize;
                std::memset(slot, 0, kDevicePathSize);
                // Copying at most one byte less than the zeroed slot keeps each path zero-ended.
                std::memcpy(slot, devicePaths[i].data(),
                            std::min<size_t>(devicePaths[i].size(), kDevicePathSize - 1));
            }
        return r;
    }
    int IsFileDspData(CString& path) override {
        const std::string p = static_cast<const char*>(path);
        // The path must match a listed one exactly, character for character; the file itself is
        // not opened.
        const bool dsp =
            std::find(controllerDataFiles.begin(), controllerDataFiles.end(), p) != controllerDataFiles.end();
        return Answer("IsFileDspData", p, dsp);
    }
    int GetActiveDeviceParas(tagDEVICEPARA& device, tagSPEEDPARA& cutting, tagSPEEDPARA& scanning) override {
        DeviceSetFile f;
        const bool ok = ReadDeviceSetFile(m_setFile, f);
        const int r = Answer("GetActiveDeviceParas", "", ok);
        // A scripted success cannot supply records when the setting file was not read, so the
        // caller's three records then stay as they were.
        if (r && ok) {
            device = f.device;
            cutting = f.cutting;
            scanning = f.scanning;
        }
        return r;
    }
    int WriteActiveDeviceParas(tagDEVICEPARA& device, tagSPEEDPARA& cutting,
                               tagSPEEDPARA& scanning) override {
        DeviceSetFile f;
        f.device = device;
        f.cutting = cutting;
        f.scanning = scanning;
        const int r = Answer("WriteActiveDeviceParas", "", 1);
        // A scripted 0 returns before the setting file is touched; otherwise a failed write turns
        // the result into 0.
        if (!r) return r;
        return WriteDeviceSetFile(m_setFile, f) ? r : 0;
    }

private:
    std::string m_setFile;
};

} // namespace jobwriters
