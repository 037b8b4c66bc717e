// Shared helpers of the program's tests: a temporary program folder with the English language
// folder and the program's resource library laid out as the build lays them out, and files.
#pragma once

#include <cstdlib>
#include <fstream>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/base/paths.h"

namespace quorel6::test {

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

inline void WriteWhole(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
}

// v as four little-endian bytes at the offset.
inline void PutI32(std::string& b, size_t at, int v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((unsigned(v) >> (8 * i)) & 0xFF);
}

// A device settings file with one own device: the header of 136 bytes counting one record, then
// the record of 274 bytes with the model's name at 36 and the given fields (offset, value).
inline std::string OneDeviceFile(const std::string& model,
                                 std::initializer_list<std::pair<size_t, int>> fields) {
    std::string file(136, '\0');
    PutI32(file, 128, 1);
    std::string r(274, '\0');
    r.replace(36, model.size(), model);
    for (const auto& [at, v] : fields)
        PutI32(r, at, v);
    return file + r;
}

// A folder removed with everything in it at the end; readable by everyone, so that a test may
// read it under another user.
class TempFolder {
public:
    TempFolder() {
        char tmpl[] = "/tmp/quorel6-test-XXXXXX";
        m_path = ::mkdtemp(tmpl);
        ::chmod(m_path.c_str(), 0755);
    }
    ~TempFolder() {
        const std::string cmd = "chmod -R u+rwx '" + m_path + "' 2>/dev/null; rm -rf '" + m_path + "'";
        [[maybe_unused]] int rc = std::system(cmd.c_str());
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::string& Path() const { return m_path; }
    std::string operator/(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// The program folder of a test: languagepath.ini naming English, and the English folder with the
// resource scripts of the program and its libraries and a settings file with five colours.
class ProgramFolder {
public:
    ProgramFolder() {
        WriteWhole(m_dir / "languagepath.ini", "[LANGUAGE ID]\r\nEnglish=0\r\n");
        ::mkdir((m_dir / "English").c_str(), 0755);
        // The libraries' resource scripts as the build lays them out.
        for (const char* src : {"/suite/English", "/resources/mainuitext/English"}) {
            const std::string cmd =
                "cp -r '" + std::string(SUITE_SOURCE_DIR) + src + "/.' '" + (m_dir / "English") + "'";
            [[maybe_unused]] int rc = std::system(cmd.c_str());
        }
        // A colour table for new drawings.
        WriteWhole(m_dir / "English/quorel6.ini",
                   "[COLOR]\r\nBlack=0,0,0\r\nRed=255,0,0\r\nGreen=0,255,0\r\nBlue=0,0,255\r\n"
                   "Grey=128,128,128\r\n");
        platform::SetProgramFolder(m_dir.Path());
    }
    ~ProgramFolder() { platform::SetProgramFolder(""); }
    const TempFolder& Dir() const { return m_dir; }

private:
    TempFolder m_dir;
};

} // namespace quorel6::test
