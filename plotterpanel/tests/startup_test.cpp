// Start-up: the resource library is looked for in the language folder of the program folder; a
// missing one is skipped without a message and the dialogs then do not open.
#include <filesystem>
#include <memory>

#include <gtest/gtest.h>

#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"
#include "platform/ui/modal.h"
#include "plotterpanel/dlglmtset.h"
#include "plotterpanel/startup.h"

TEST(PanelStartup, AMissingResourceLibraryIsSkippedSilentlyAndOneAddedLaterIsFound) {
    TestDir dir;
    platform::SetProgramFolder(dir.Path());
    dir.Write("languagepath.ini", "[LANGUAGE ID]\r\nChinese=0\r\n");
    std::filesystem::create_directories(dir.Path("Chinese"));
    auto hook = std::make_unique<platform::ui::ModalTestHook>();
    hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });

    InitPlotterPanelDLL();
    {
        CDlgLmtSet dlg;
        EXPECT_EQ(dlg.DoModal(), -1); // no template
    }
    EXPECT_TRUE(hook->Boxes().empty());

    std::filesystem::copy_file(std::string(SUITE_SOURCE_DIR) + "/suite/English/plotterpanelres.rcs",
                               dir.Path("Chinese/plotterpanelres.rcs"));
    InitPlotterPanelDLL();
    {
        CDlgLmtSet dlg;
        hook->Press(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    }
    hook.reset();
    platform::SetProgramFolder("");
}
