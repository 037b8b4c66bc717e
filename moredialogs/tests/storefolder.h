// A program folder for the store's tests: a temporary folder taken as the running program's
// folder, with the language folder "English" selected through languagepath.ini, and helpers
// that build the store's files byte by byte at the offsets of their layouts.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/cstring.h"
#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"

class StoreFolder : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetProgramFolder(dir.Path());
        dir.Write("languagepath.ini", "[LANGUAGE ID]\r\nEnglish=0\r\n");
        std::filesystem::create_directories(dir.Path("English"));
    }
    void TearDown() override { platform::SetProgramFolder(""); }

    // Files of the language folder and of the program folder.
    std::string Lang(const std::string& name) const { return "English/" + name; }
    CString SuiteName(const std::string& relative) const { return CString(dir.SuitePath(relative).c_str()); }
    void Write(const std::string& relative, const std::string& bytes) const { dir.Write(relative, bytes); }
    // Read in one piece (some files of the tests are several megabytes).
    std::string Read(const std::string& relative) const {
        std::ifstream in(dir.Path(relative), std::ios::binary | std::ios::ate);
        if (!in) return std::string();
        std::string bytes(size_t(in.tellg()), '\0');
        in.seekg(0);
        in.read(bytes.data(), std::streamsize(bytes.size()));
        return bytes;
    }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(dir.Path(relative)); }

    TestDir dir;
};

inline void PutI32(std::string& b, size_t at, int32_t v) {
    if (b.size() < at + 4) b.resize(at + 4, '\0');
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((uint32_t(v) >> (8 * i)) & 0xFF);
}
inline int32_t GetI32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(b.at(at + i));
    return int32_t(v);
}
inline void PutText(std::string& b, size_t at, const std::string& text) {
    if (b.size() < at + text.size() + 1) b.resize(at + text.size() + 1, '\0');
    std::memcpy(b.data() + at, text.data(), text.size());
    b[at + text.size()] = 0;
}
inline std::string Str(const CString& s) {
    return std::string(s.GetString(), size_t(s.GetLength()));
}
template <class T> std::string BytesOf(const T& record) {
    return std::string(reinterpret_cast<const char*>(&record), sizeof record);
}
