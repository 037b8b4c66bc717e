// A program folder laid out by a test: a temporary folder that the suite takes as the folder of
// the running program while the test runs, with helpers that write its files byte by byte.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"

class ProgramFolderTest : public ::testing::Test {
protected:
    void SetUp() override { platform::SetProgramFolder(dir.Path()); }
    void TearDown() override { platform::SetProgramFolder(""); }

    // A file of the folder as the suite names it ('\' separators).
    std::string Suite(const std::string& relative = "") const { return dir.SuitePath(relative); }
    void Write(const std::string& relative, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(dir.Path(relative)).parent_path());
        dir.Write(relative, bytes);
    }
    std::string Read(const std::string& relative) const { return dir.Read(relative); }
    bool Exists(const std::string& relative) const { return std::filesystem::exists(dir.Path(relative)); }

    TestDir dir;
};

// Little-endian values put into and taken from byte strings at given offsets.
inline void Put16(std::string& b, size_t at, uint16_t v) {
    if (b.size() < at + 2) b.resize(at + 2, '\0');
    b[at] = char(v & 0xFF);
    b[at + 1] = char(v >> 8);
}
inline void Put32(std::string& b, size_t at, uint32_t v) {
    if (b.size() < at + 4) b.resize(at + 4, '\0');
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}
inline uint16_t Get16(const std::string& b, size_t at) {
    return uint16_t(uint8_t(b.at(at)) | uint8_t(b.at(at + 1)) << 8);
}
inline uint32_t Get32(const std::string& b, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | uint8_t(b.at(at + i));
    return v;
}

// sysPara.dat with one language record (id 10, 16 bytes at 512, language id at byte 8).
inline std::string SysParaWithLanguage(int32_t language) {
    std::string b(512, '\0');
    Put16(b, 0, 10);
    Put16(b, 2, 16);
    Put32(b, 4, 512);
    b.resize(528, '\0');
    Put32(b, 520, uint32_t(language));
    return b;
}
