// Test fixtures that start the program without a display: the application with its main frame
// and a new drawing, message boxes recorded, settings in the test's own program folder.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/menu.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/quorel6app.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/tests/fixture.h"
#include "quorel6/view/quorel6view.h"

namespace quorel6::test {

class ProgramApp : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", (program.Dir() / "config").c_str(), 1);
        // Temporary files (job lists, the check report) of this test alone: tests run side by
        // side and the program's file names are fixed.
        const std::string temp = program.Dir() / "tmp";
        ::mkdir(temp.c_str(), 0700);
        ::setenv("TMPDIR", temp.c_str(), 1);
        app = std::make_unique<CQuorel6App>();
        ASSERT_TRUE(app->InitInstance()) << "start-up failed";
        frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
        ASSERT_NE(frame, nullptr);
    }
    void TearDown() override {
        if (frame && frame->m_hWnd) frame->DestroyWindow();
        Pump();
        if (app) app->ExitInstance();
        app.reset();
    }
    static void Pump() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }

    ProgramFolder program;
    platform::ui::MessageBoxRecorder boxes;
    std::unique_ptr<CQuorel6App> app;
    CMainFrame* frame = nullptr;
};

// The program as above, driven by menu commands sent to its main frame; its dialogs answered
// through the hook, one nobody answers failing the test.
class ProgramCommands : public ProgramApp {
protected:
    void SetUp() override {
        ProgramApp::SetUp();
        hook = std::make_unique<platform::ui::ModalTestHook>();
        hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    void TearDown() override {
        hook.reset();
        ProgramApp::TearDown();
    }
    void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
    // The command ids of the main frame's menu, its submenus' included.
    std::vector<UINT> MenuIds() const {
        std::vector<UINT> ids;
        std::function<void(HMENU)> walk = [&](HMENU menu) {
            for (const auto& item : platform::ui::MenuItems(menu)) {
                if (item.popup) walk(item.popup);
                if (item.id) ids.push_back(item.id);
            }
        };
        walk(::GetMenu(frame->m_hWnd));
        return ids;
    }
    CQuorel6View* View() { return dynamic_cast<CQuorel6View*>(frame->GetActiveDrawView()); }
    CDrawBook& Book() { return View()->GetQuorel6Doc()->m_drawBook; }

    std::unique_ptr<platform::ui::ModalTestHook> hook;
};

} // namespace quorel6::test
