// Common dialogs under the test hook, and the clipboard.
#include <cstdio>
#include <filesystem>
#include <string>

#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/base/globalmem.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/modal.h"

using platform::ui::ModalTestHook;

namespace {

// Failures the hook reports become failures of the running test, so a dialog opened without a
// queued answer cannot pass unnoticed.
struct CommonDialogs : ::testing::Test {
    ModalTestHook hook;
    void SetUp() override {
        hook.OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
};

} // namespace

TEST_F(CommonDialogs, AFileDialogAnsweredWithAPathReturnsItWithBackslashes) {
    CFileDialog open(TRUE, "plt", NULL, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, " PLT Files(*.plt)|*.plt||");
    // The answer has to be queued before DoModal, which returns only when the dialog is over.
    hook.AnswerFile("/home/u/jobs dir/sign.plt");
    ASSERT_EQ(open.DoModal(), IDOK);
    EXPECT_EQ(std::string(open.GetPathName()), "\\home\\u\\jobs dir\\sign.plt");
    EXPECT_EQ(std::string(open.GetFileName()), "sign.plt");
    EXPECT_EQ(std::string(open.GetFileExt()), "plt");
    EXPECT_EQ(std::string(open.GetFileTitle()), "sign");
    ASSERT_EQ(hook.CommonDialogs().size(), 1u);
    EXPECT_EQ(hook.CommonDialogs()[0].kind, platform::ui::CommonDialogKind::FileOpen);
    EXPECT_EQ(hook.CommonDialogs()[0].filter, " PLT Files(*.plt)|*.plt||");

    // A save dialog adds its default extension to a name without one, and only then.
    CFileDialog save(FALSE, "plt", "job", OFN_OVERWRITEPROMPT);
    // No extension here, so the "plt" given to the constructor is added; the next answer has its
    // own, "hpgl", and stays as it is.
    hook.AnswerFile("/tmp/out");
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(std::string(save.GetPathName()), "\\tmp\\out.plt");
    hook.AnswerFile("C:\\jobs.v2\\out.hpgl");
    ASSERT_EQ(save.DoModal(), IDOK);
    EXPECT_EQ(std::string(save.GetPathName()), "C:\\jobs.v2\\out.hpgl");
    // Entry 0 is the open dialog, so entry 1 is the first run of the save dialog.
    EXPECT_EQ(hook.CommonDialogs()[1].initialName, "job");
}

TEST_F(CommonDialogs, CancelGivesIdCancelAndCreatesNothing) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("commdlg_" + std::to_string(::getpid()));
    // The process id in the name keeps test runs at the same time out of each other's folder,
    // which must hold nothing for the check below.
    std::filesystem::create_directories(folder);
    CFileDialog save(FALSE, "plt", (folder / "new.plt").c_str());
    hook.CancelCommonDialog();
    EXPECT_EQ(save.DoModal(), IDCANCEL);
    // The proposed name does not come back as a result after a cancel.
    EXPECT_TRUE(save.GetPathName().IsEmpty());
    EXPECT_TRUE(std::filesystem::is_empty(folder));
    std::filesystem::remove_all(folder);

    CColorDialog colour(RGB(1, 2, 3));
    hook.CancelCommonDialog();
    EXPECT_EQ(colour.DoModal(), IDCANCEL);
    // Cancelling leaves the colour the dialog was made with; the same object is then run again and
    // takes the answer.
    EXPECT_EQ(colour.GetColor(), RGB(1, 2, 3));
    hook.AnswerColor(RGB(164, 200, 240));
    EXPECT_EQ(colour.DoModal(), IDOK);
    EXPECT_EQ(colour.GetColor(), RGB(164, 200, 240));

    LOGFONT lf{};
    lf.lfHeight = -16;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "%s", "SimSun");
    CFontDialog font(nullptr, CF_SCREENFONTS | CF_EFFECTS);
    hook.AnswerFont(lf);
    ASSERT_EQ(font.DoModal(), IDOK);
    EXPECT_EQ(std::string(font.GetFaceName()), "SimSun");
    // The size is in tenths of a point: 16 pixels at 96 per inch are 16 * 72 / 96 = 12 points, so
    // 120.
    EXPECT_EQ(font.GetSize(), 120);
}

// A plain test without the fixture, because the first dialog has to run while no hook exists.
TEST(CommonDialogsUnanswered, WithoutAnAnswerADialogIsCancelledAndTheHookReportsIt) {
    CFileDialog open(TRUE);
    EXPECT_EQ(open.DoModal(), IDCANCEL); // no hook, no display
    ModalTestHook hook;
    std::string failure;
    hook.OnFailure([&](const std::string& what) { failure = what; });
    EXPECT_EQ(open.DoModal(), IDCANCEL);
    EXPECT_NE(failure.find("common dialog"), std::string::npos);
}

TEST(Clipboard, TheBlockBelongsToTheClipboardWhichKeepsTheGbkBytesWithCrLfAndTheNul) {
    const std::string text = "AB\r\n\xD6\xD0"; // "AB", a paragraph end, one Chinese character
    // "A", "B", CR, LF and the Chinese character count as five, though they take six bytes. Two
    // bytes for each plus four gives a block of 14, so at least one zero byte follows the text.
    const size_t n = 5;                        // records copied
    HGLOBAL block = ::GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2 * n + 4);
    ASSERT_NE(block, nullptr);
    char* p = static_cast<char*>(::GlobalLock(block));
    std::copy(text.begin(), text.end(), p);
    ::GlobalUnlock(block);

    // The refusal leaves ownership with the caller, which is why the same block can be offered
    // again below.
    EXPECT_EQ(::SetClipboardData(CF_TEXT, block), nullptr); // not open: the caller keeps it
    ASSERT_TRUE(::OpenClipboard(NULL));
    EXPECT_FALSE(::OpenClipboard(NULL)); // already open
    ASSERT_TRUE(::EmptyClipboard());
    // From here the clipboard owns the block, so the test never frees it.
    EXPECT_EQ(::SetClipboardData(CF_TEXT, block), block);
    ASSERT_TRUE(::CloseClipboard());

    EXPECT_EQ(platform::ui::ClipboardBlock(CF_TEXT), block);
    const std::string held = platform::ui::ClipboardBytes(CF_TEXT);
    ASSERT_EQ(held.size(), 2 * n + 4);
    // Seven bytes are compared: the six of the text and its NUL.
    EXPECT_EQ(held.substr(0, text.size() + 1), text + std::string(1, '\0'));
    EXPECT_EQ(held.find_first_not_of('\0', text.size()), std::string::npos); // zero-filled to the end
    EXPECT_TRUE(::IsClipboardFormatAvailable(CF_TEXT));

    // The next writer's EmptyClipboard frees the block.
    ASSERT_TRUE(::OpenClipboard(NULL));
    ASSERT_TRUE(::EmptyClipboard());
    ASSERT_TRUE(::CloseClipboard());
    // A size of 0 for the old handle shows that the block was freed and not merely dropped from
    // the clipboard.
    EXPECT_EQ(::GlobalSize(block), 0u);
    EXPECT_FALSE(::IsClipboardFormatAvailable(CF_TEXT));
    EXPECT_TRUE(platform::ui::ClipboardBytes(CF_TEXT).empty());
    EXPECT_FALSE(::EmptyClipboard()); // closed
}
