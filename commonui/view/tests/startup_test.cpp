/*
 * Starts the common UI resources from a temporary program folder, first with an empty English
 * folder, where nothing may be loaded, then with the suite's script and bitmap copied in, where
 * the string and the toolbar must be found. A third start must leave them available. The program
 * folder is cleared at the end because the setting outlasts the test.
 */
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "commonui/view/showview.h"
#include "commonui/view/startup.h"
#include "platform/base/paths.h"
#include "platform/base/tests/testdir.h"
#include "platform/ui/resources.h"

namespace {

TEST(CommonUiStartup, TheResourceLibraryIsOptionalAndFoundInTheLanguageFolder) {
    TestDir dir;
    platform::SetProgramFolder(dir.Path());
    dir.Write("languagepath.ini", "[LANGUAGE ID]\r\nEnglish=0\r\n");
    std::filesystem::create_directories(dir.Path("English"));
    // Another test in the same process may have loaded the resources before, and then the string
    // cannot be expected to be missing.
    const bool loadedAlready =
        AfxFindResourceHandle(MAKEINTRESOURCE(IDR_PREVIEW_TOOLBAR), RT_TOOLBAR) != nullptr;
    InitCommonUiDLL(); // no resource library there: nothing, and no message
    if (!loadedAlready) {
        char text[64] = "";
        EXPECT_EQ(AfxLoadString(44046, text, sizeof text), 0);
    }
    // The suite's script in the language folder.
    const std::filesystem::path source = std::filesystem::path(COMMONUI_SOURCE_DIR) / "suite" / "English";
    for (const char* name : {"commonuirc.rcs", "commonuipreview.bmp"})
        std::filesystem::copy_file(source / name, dir.Path(std::string("English/") + name));
    InitCommonUiDLL();
    char text[128] = "";
    EXPECT_GT(AfxLoadString(44046, text, sizeof text), 0);
    EXPECT_LT(std::strlen(text), 128u);
    EXPECT_NE(platform::ui::FindToolbarBundle(platform::ui::ResId::Number(IDR_PREVIEW_TOOLBAR)), nullptr);
    InitCommonUiDLL(); // already there
    EXPECT_GT(AfxLoadString(44046, text, sizeof text), 0);
    platform::SetProgramFolder("");
}

} // namespace
