// Message boxes: the recording hook, its answers, and the default buttons.
#include <thread>

#include "platform/ui/msgbox.h"
#include "platform/ui/tests/testwnd.h"

using platform::ui::MessageBoxRecorder;

// Shows boxes through three different calls while a recorder is in place, then checks both the
// answers returned and what was recorded. Queued answers are used up in the order they were added,
// and later boxes fall back to their default button. Boxes from a worker thread land in the same
// record list.
TEST(MessageBox, TheHookRecordsTheBoxAndAnswersFromItsQueue) {
    MessageBoxRecorder boxes;
    boxes.QueueAnswer(IDNO);
    boxes.QueueAnswer(IDRETRY);
    EXPECT_EQ(AfxMessageBox("Mem Alloc Error", MB_YESNO | MB_ICONQUESTION), IDNO);
    uitest::FnWnd w;
    ASSERT_TRUE(w.CreateTop());
    EXPECT_EQ(w.MessageBox("Open COM3 Error", "TTY Error!", MB_RETRYCANCEL), IDRETRY);
    // With the queue empty, the default button.
    EXPECT_EQ(MessageBox(nullptr, "ChoosePixelFormat failed", nullptr, MB_OK), IDOK);
    // From a worker thread too.
    std::thread([] { AfxMessageBox("MemAlloc Fail"); }).join();

    // The worker was joined above, so its box is surely the fourth record.
    const auto r = boxes.Records();
    ASSERT_EQ(r.size(), 4u);
    EXPECT_EQ(r[0].text, "Mem Alloc Error");
    EXPECT_EQ(r[0].type, static_cast<UINT>(MB_YESNO | MB_ICONQUESTION));
    EXPECT_EQ(r[1].text, "Open COM3 Error");
    EXPECT_EQ(r[1].caption, "TTY Error!");
    EXPECT_EQ(r[1].owner, w.m_hWnd);
    // This box was given a null caption, which is recorded as "Error".
    EXPECT_EQ(r[2].caption, "Error");
    EXPECT_EQ(r[3].text, "MemAlloc Fail");
    EXPECT_EQ(r[3].type, static_cast<UINT>(MB_OK));
}

TEST(MessageBox, WithoutAHookAnswersItsDefaultButton) {
    // MB_DEFBUTTON picks by position among the buttons of the type: for Yes, No, Cancel the third
    // is Cancel, and without the flag the first, Yes, answers.
    struct Case {
        UINT type;
        int answer;
    } cases[] = {{MB_OK, IDOK},
                 {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
                 {MB_YESNOCANCEL, IDYES},
                 {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
                 {MB_YESNO | MB_DEFBUTTON2 | MB_ICONEXCLAMATION, IDNO},
                 {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
                 {MB_RETRYCANCEL | MB_DEFBUTTON4, IDRETRY}, // no fourth button: the first
                 {MB_CANCELTRYCONTINUE | MB_DEFBUTTON3, IDCONTINUE}};
    for (const Case& c : cases)
        EXPECT_EQ(AfxMessageBox("question", c.type), c.answer) << std::hex << c.type;
}
