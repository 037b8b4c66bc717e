// Fixture of the output tests: a program folder of its own (language folder "English" with the
// commonui and plotsend resource scripts of the source tree loaded), a private runtime folder for
// windows of other programs, the stub sender copied in under a sender's name, the stub's record
// read back, and every stub closed at the end.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "commonui/output/senderhandoff.h"
#include "drawbook/model/settings.h"
#include "drawbook/model/syspara.h"
#include "platform/base/paths.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/otherprograms.h"
#include "platform/ui/resources.h"
#include "platform/ui/runtimefolder.h"
#include "platform/ui/tests/childproc.h"
#include "platform/ui/wnd.h"

namespace outputtest {

inline const bool g_private =
    setenv("SUITE_RUNTIME_DIR", "private", 1) == 0 && !platform::ui::RuntimeFolder().empty();

inline std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::string Hex(HWND h) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(h)));
    return buf;
}

// One line of the stub's record.
struct Event {
    std::string what; // "start" or "job"
    long pid = 0;
    std::string title; // start
    long wParam = -1;  // job
    std::string bytes; // the command line (start) or the job list file (job)
    bool read = true;  // job: the file could be read
};

// Parses "<n>:<bytes>" at pos.
inline bool TakeSized(const std::string& s, size_t& pos, std::string& out, bool& ok) {
    const size_t colon = s.find(':', pos);
    if (colon == std::string::npos) return false;
    const long n = std::strtol(s.substr(pos, colon - pos).c_str(), nullptr, 10);
    ok = n >= 0;
    pos = colon + 1;
    if (n > 0) {
        if (pos + size_t(n) > s.size()) return false;
        out = s.substr(pos, size_t(n));
        pos += size_t(n);
    }
    return true;
}

inline std::vector<Event> ParseRecord(const std::string& s) {
    std::vector<Event> events;
    size_t pos = 0;
    while (pos < s.size()) {
        Event e;
        const size_t sp = s.find(' ', pos);
        if (sp == std::string::npos) break;
        e.what = s.substr(pos, sp - pos);
        pos = sp + 1;
        const size_t sp2 = s.find(' ', pos);
        e.pid = std::strtol(s.substr(pos, sp2 - pos).c_str(), nullptr, 10);
        pos = sp2 + 1;
        bool ok = true;
        if (e.what == "start") {
            if (!TakeSized(s, pos, e.title, ok)) break;
            ++pos; // blank
        } else {
            const size_t sp3 = s.find(' ', pos);
            e.wParam = std::strtol(s.substr(pos, sp3 - pos).c_str(), nullptr, 10);
            pos = sp3 + 1;
        }
        if (!TakeSized(s, pos, e.bytes, ok)) break;
        e.read = ok;
        ++pos; // newline
        events.push_back(e);
    }
    return events;
}

class OutputFolder : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(g_private);
        std::string tmpl = (std::filesystem::temp_directory_path() / "outputtest.XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        folder = tmpl;
        platform::SetProgramFolder(folder);
        std::filesystem::create_directory(folder + "/English");
        const std::string source = std::string(SUITE_SOURCE_DIR) + "/suite";
        std::filesystem::copy_file(source + "/languagepath.ini", folder + "/languagepath.ini");
        for (const char* rc : {"commonuirc.rcs", "plotsendrc.rcs"})
            std::filesystem::copy_file(source + "/English/" + rc, folder + "/English/" + rc);
        CString sys;
        GetSystemParaFileName(sys);
        unsigned char language[16] = {};
        WriteSystemPara(sys, 10, language);
        CString lang;
        GetLanguageFolder(lang);
        commonuiRc = AfxLoadResourceBundle(lang + "\\commonuirc.dll");
        ASSERT_NE(commonuiRc, nullptr);
        log = folder + "/stub.log";
        setenv("STUB_SENDER_LOG", log.c_str(), 1);
        unsetenv("STUB_SENDER_PORT");
        unsetenv("STUB_SENDER_DELAY_MS");
        unsetenv("STUB_SENDER_START_DELAY_MS");
        boxes = std::make_unique<platform::ui::MessageBoxRecorder>();
    }
    void TearDown() override {
        // Close every stub of this test (those started by the hand-off too).
        const CString title = commonui::SenderTitle(commonui::SenderKind::Cutter);
        for (int i = 0; i < 200; ++i) {
            const HWND h = ::FindWindow(nullptr, title);
            if (!h) break;
            ::SendMessage(h, WM_CLOSE, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        stubs.clear();
        boxes.reset();
        AfxFreeResourceBundle(commonuiRc);
        std::error_code ec;
        std::filesystem::permissions(folder, std::filesystem::perms::owner_all, ec);
        std::filesystem::remove_all(folder, ec);
    }

    // Installs the stub as the sender program of the folder.
    void InstallStub(const char* name = "plotsend") {
        std::filesystem::copy_file(STUB_SENDER, folder + "/" + name);
    }

    // Starts a stub of plotsend (optionally registered for a port) and waits for its window.
    HWND StartStub(const std::string& port = "", int delayMs = 0) {
        auto child = std::make_unique<uitest::Child>();
        std::vector<std::string> env;
        if (!port.empty()) env.push_back("STUB_SENDER_PORT=" + port);
        if (delayMs) env.push_back("STUB_SENDER_DELAY_MS=" + std::to_string(delayMs));
        if (!child->Start({folder + "/plotsend"}, env)) return nullptr;
        const std::string hex = child->ReadLine();
        stubs.push_back(std::move(child));
        return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoul(hex.c_str(), nullptr, 16)));
    }

    std::vector<Event> Events() const { return ParseRecord(ReadAll(log)); }

    // Waits until the record holds n events of that kind.
    std::vector<Event> WaitFor(const std::string& what, size_t n, int ms = 10000) const {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        for (;;) {
            std::vector<Event> found;
            for (const Event& e : Events())
                if (e.what == what) found.push_back(e);
            if (found.size() >= n || std::chrono::steady_clock::now() >= end) return found;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }

    // Job files in the folder (suite paths), made as a job writer would.
    CStringArray MakeJobFiles(int n) const {
        CStringArray files;
        for (int i = 0; i < n; ++i) {
            const std::string name = folder + "/kz6" + std::to_string(i) + ".tmp";
            std::ofstream(name) << "tile " << i;
            files.Add(platform::ToSuitePath(name).c_str());
        }
        return files;
    }

    std::string JobListBytes() const { return ReadAll(folder + "/CutterJob.txt"); }

    std::string folder;
    std::string log;
    HINSTANCE commonuiRc = nullptr;
    std::vector<std::unique_ptr<uitest::Child>> stubs;
    std::unique_ptr<platform::ui::MessageBoxRecorder> boxes;
};

} // namespace outputtest
