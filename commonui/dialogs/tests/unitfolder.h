// Fixture of the dialog tests: a program folder of its own whose length unit shows two decimals
// with a spin step of 0.1, the commonui resource script of the source tree and the tests' own
// dialogs loaded, and a modal test hook whose failures fail the test.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "drawbook/model/syspara.h"
#include "moredialogs/unitedit.h"
#include "platform/base/paths.h"
#include "platform/ui/modal.h"
#include "platform/ui/resources.h"

class UnitFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "dialogstest.XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        folder = tmpl;
        platform::SetProgramFolder(folder);
        std::ofstream(folder + "/languagepath.ini") << "[LANGUAGE ID]\r\nEnglish=0\r\n";
        std::filesystem::create_directory(folder + "/English");
        CString sys;
        GetSystemParaFileName(sys);
        tagUNITPARA unit{};
        unit.nUnitCode = 1;
        unit.dFactor = 1;
        unit.nDecimals = 2;
        unit.dStep = 0.1;
        std::strcpy(unit.szUnitName, "mm");
        ASSERT_EQ(WriteSystemPara(sys, 8, &unit), 1);
        commonuiRc = AfxLoadResourceBundle(
            (platform::ToSuitePath(SUITE_SOURCE_DIR) + "\\suite\\English\\commonuirc.dll").c_str());
        ASSERT_NE(commonuiRc, nullptr);
        testRc = AfxLoadResourceBundle(
            (platform::ToSuitePath(SUITE_TEST_DATA) + "\\English\\dialogstestrc.dll").c_str());
        ASSERT_NE(testRc, nullptr);
        hook = std::make_unique<platform::ui::ModalTestHook>();
        hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    void TearDown() override {
        hook.reset();
        AfxFreeResourceBundle(testRc);
        AfxFreeResourceBundle(commonuiRc);
        platform::SetProgramFolder("");
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }

    std::string folder;
    HINSTANCE commonuiRc = nullptr;
    HINSTANCE testRc = nullptr;
    std::unique_ptr<platform::ui::ModalTestHook> hook;
};
