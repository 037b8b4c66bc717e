// Fixture of the engraving output tests: the output tests' program folder with the dialog INI,
// device files with own devices, a private profile folder, the modal test hook, and every
// engraving, laser and saw sender stub closed at the end.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "commonui/output/senderhandoff.h"
#include "commonui/output/tests/outputfolder.h"
#include "platform/base/paths.h"
#include "platform/ui/modal.h"

namespace graveouttest {

inline void PutI32(std::string& b, size_t at, int v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((unsigned(v) >> (8 * i)) & 0xFF);
}
inline void PutI16(std::string& b, size_t at, int v) {
    b[at] = char(v & 0xFF);
    b[at + 1] = char((v >> 8) & 0xFF);
}
inline void PutF64(std::string& b, size_t at, double v) {
    std::memcpy(&b[at], &v, 8);
}
inline int GetI32(const std::string& b, size_t at) {
    int v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
inline double GetF64(const std::string& b, size_t at) {
    double v = 0;
    std::memcpy(&v, b.data() + at, 8);
    return v;
}

// A 274-byte device record: model name, the command at +84, resolutions, origin mode, own flag.
inline std::string DeviceRecord(const std::string& model, const std::string& cmd84 = "", int origin = 5,
                                int own = 1, int res = 1000, int resZ = 200) {
    std::string r(274, '\0');
    r.replace(0, 5, "Maker");
    r.replace(36, model.size(), model);
    r.replace(84, cmd84.size(), cmd84);
    PutI32(r, 100, res);
    PutI32(r, 112, origin);
    PutI32(r, 134, own);
    PutI32(r, 154, res);
    PutI32(r, 164, resZ);
    PutI32(r, 230, 9);
    PutI32(r, 234, 1);
    return r;
}

// A device file: active port entry, four 16-byte port slots, count, active device, records.
inline std::string DeviceFile(const std::vector<std::string>& records, int active = 0) {
    std::string f(136, '\0');
    for (int i = 0; i < 4; ++i) {
        f[64 + 16 * i] = char(i + 1); // port number
        f[64 + 16 * i + 5] = 2;       // kind
        f[64 + 16 * i + 8] = 1;       // in use
    }
    PutI32(f, 128, int(records.size()));
    PutI32(f, 132, active);
    for (size_t i = 0; i < records.size(); ++i) {
        std::string r = records[i];
        PutI32(r, 32, int(i));
        f += r;
    }
    return f;
}

class GraveOutFolder : public outputtest::OutputFolder {
protected:
    void SetUp() override {
        OutputFolder::SetUp();
        for (const char* f : {"dialog.ini", "cutpictures.bmp"})
            std::filesystem::copy_file(std::string(SUITE_SOURCE_DIR) + "/suite/English/" + f,
                                       folder + "/English/" + f);
        setenv("XDG_CONFIG_HOME", (folder + "/config").c_str(), 1);
        hook = std::make_unique<platform::ui::ModalTestHook>(8000);
        hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    void TearDown() override {
        hook.reset();
        for (commonui::SenderKind k :
             {commonui::SenderKind::Engraver, commonui::SenderKind::Laser, commonui::SenderKind::Saw}) {
            const CString title = commonui::SenderTitle(k);
            for (int i = 0; i < 200; ++i) {
                const HWND h = ::FindWindow(nullptr, title);
                if (!h) break;
                ::SendMessage(h, WM_CLOSE, 0, 0);
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        // The job files handed to the stubs, and those the tests kept, go here.
        std::error_code ec;
        for (const outputtest::Event& e : Events()) {
            size_t pos = e.bytes.find(' ');
            while (pos != std::string::npos) {
                const size_t next = e.bytes.find(' ', pos + 1);
                const std::string name =
                    e.bytes.substr(pos + 1, next == std::string::npos ? next : next - pos - 1);
                std::filesystem::remove(platform::MapPath(name.c_str()), ec);
                pos = next;
            }
        }
        for (const std::string& f : kept)
            std::filesystem::remove(f, ec);
        unsetenv("XDG_CONFIG_HOME");
        OutputFolder::TearDown();
    }
    void Write(const std::string& rel, const std::string& bytes) {
        std::ofstream(folder + "/" + rel, std::ios::binary) << bytes;
    }
    std::string Read(const std::string& rel) const { return outputtest::ReadAll(folder + "/" + rel); }

    std::unique_ptr<platform::ui::ModalTestHook> hook;
    std::vector<std::string> kept; // files to remove at the end
};

} // namespace graveouttest
