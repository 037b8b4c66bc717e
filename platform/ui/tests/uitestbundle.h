// Test fixture: the bundle of the tests' dialogs and a modal test hook whose failures fail the
// test.
#pragma once

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "platform/base/paths.h"
#include "platform/ui/modal.h"
#include "platform/ui/resources.h"

namespace uitest {

struct WithDialogs : ::testing::Test {
    HINSTANCE bundle = nullptr;
    std::unique_ptr<platform::ui::ModalTestHook> hook;
    void SetUp() override {
        bundle = AfxLoadResourceBundle(
            (platform::ToSuitePath(SUITE_TEST_DATA) + "\\English\\dialogsrc.dll").c_str());
        ASSERT_NE(bundle, nullptr);
        hook = std::make_unique<platform::ui::ModalTestHook>();
        hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    void TearDown() override {
        hook.reset();
        AfxFreeResourceBundle(bundle);
    }
};

} // namespace uitest
