// Shared helpers of the program's tests: a temporary program folder with the English language
// folder and the program's resource library laid out as the build lays them out, and files.
#pragma once

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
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
