// A program folder for the panel's tests (a temporary folder taken as the running program's
// folder) and helpers that build records byte by byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"

class PanelFolder : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetProgramFolder(dir.Path());
        dir.Write("languagepath.ini", "[LANGUAGE ID]\r\nEnglish=0\r\n");
    }
    void TearDown() override { platform::SetProgramFolder(""); }
    TestDir dir;
};

// Little-endian fields appended to a byte image.
inline void I32(std::string& b, int32_t v) {
    for (int i = 0; i < 4; ++i)
        b.push_back(char((uint32_t(v) >> (8 * i)) & 0xFF));
}
inline void F32(std::string& b, float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    I32(b, int32_t(u));
}
