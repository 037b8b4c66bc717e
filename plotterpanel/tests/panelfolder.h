// A program folder for the panel's tests (a temporary folder taken as the running program's
// folder) and helpers that build records byte by byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include <memory>

#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"
#include "platform/ui/modal.h"
#include "platform/ui/resources.h"

class PanelFolder : public ::testing::Test {
protected:
    void SetUp() override {
        platform::SetProgramFolder(dir.Path());
        dir.Write("languagepath.ini", "[LANGUAGE ID]\r\nEnglish=0\r\n");
        library = AfxLoadResourceBundle(
            (platform::ToSuitePath(SUITE_SOURCE_DIR) + "\\suite\\English\\plotterpanelres.dll").c_str());
        ASSERT_NE(library, nullptr);
        hook = std::make_unique<platform::ui::ModalTestHook>();
        hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    void TearDown() override {
        hook.reset();
        AfxFreeResourceBundle(library);
        platform::SetProgramFolder("");
    }
    static CString Text(UINT id) {
        CString s;
        s.LoadString(id);
        return s;
    }
    TestDir dir;
    HINSTANCE library = nullptr;
    std::unique_ptr<platform::ui::ModalTestHook> hook;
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
