// The application's start-up and the main frame without a display: the frame with its bars and
// a new drawing, the tool commands, the status panes, the hand-off message and four recent files.
#include <gtest/gtest.h>

#include "commonui/view/operator.h"
#include "commonui/view/viewmessages.h"
#include "platform/ui/doctempl.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/recentfiles.h"
#include "quorel6/shell/childframe.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/quorel6app.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/shell/resource.h"
#include "quorel6/shell/singleinstance.h"
#include "quorel6/tests/appfixture.h"

using namespace quorel6::test;

namespace {

class AppTest : public ProgramApp {
protected:
    int Documents() { return app->GetDocTemplate(0)->GetDocumentCount(); }
    // Writes an empty drawing into the test folder and returns its path. The document is a local
    // object not made through the template, so Documents() does not count it.
    std::string Saved(const std::string& name) {
        const std::string path = program.Dir() / name;
        CQuorel6Doc doc;
        doc.OnNewDocument();
        EXPECT_TRUE(doc.OnSaveDocument(path.c_str()));
        return path;
    }
};

TEST_F(AppTest, StartUpMakesTheFrameWithItsBarsAndANewDrawing) {
    // A message box during start-up would mean that something failed to load or open.
    EXPECT_EQ(boxes.Count(), 0u);
    EXPECT_EQ(Documents(), 1);
    EXPECT_NE(frame->GetProp(quorel6::kInstanceName), nullptr);
    for (UINT bar : {ID_BAR_STANDARD, ID_BAR_TOOLS, ID_BAR_VIEW, ID_BAR_STATUS})
        EXPECT_NE(frame->GetControlBar(bar), nullptr) << bar;
    EXPECT_EQ(frame->m_wndStatusBar.GetCount(), 3);
    // The rectangle button's place on its bar.
    CRect r;
    // The rectangle is looked up by button index, which CommandToIndex finds from the command id;
    // an empty one would mean the button has no place on the bar.
    frame->m_wndToolsBar.GetItemRect(frame->m_wndToolsBar.CommandToIndex(ID_DRAW_RECT), &r);
    EXPECT_FALSE(r.IsRectEmpty());
    ASSERT_NE(frame->GetActiveDrawView(), nullptr);
    EXPECT_EQ(app->m_nIdleTime, 1000);
    EXPECT_EQ(app->m_nMaxMRU, 4u);
}

// Sends the commands through the frame, so the command routing is tested along with the tool box.
// Text mode must drop the pan tool chosen just before it, and the unrotated setting starts on, so
// its command turns it off.
TEST_F(AppTest, ToolCommandsChangeTheFramesToolAndModes) {
    frame->SendMessage(WM_COMMAND, ID_DRAW_RECT, 0);
    EXPECT_EQ(frame->Tools().CurrentCommand(), UINT(ID_DRAW_RECT));
    frame->SendMessage(WM_COMMAND, ID_ZOOM_MOVE, 0);
    EXPECT_EQ(frame->Tools().CurrentCommand(), UINT(ID_ZOOM_MOVE));
    frame->SendMessage(WM_COMMAND, ID_DRAW_TEXT, 0);
    EXPECT_TRUE(frame->Tools().IsTextMode());
    EXPECT_EQ(frame->Tools().Current(), nullptr);
    frame->SendMessage(WM_COMMAND, ID_DRAW_SELECT, 0);
    EXPECT_FALSE(frame->Tools().IsTextMode());
    EXPECT_TRUE(frame->Tools().Unrotated());
    frame->SendMessage(WM_COMMAND, ID_DRAW_UNROTATED, 0);
    EXPECT_FALSE(frame->Tools().Unrotated());
}

// The messages carry pointers to local objects, which works because SendMessage returns only after
// the frame has handled them. Pane 0 is the prompt, so the position is in pane 1 and the size in
// pane 2, both with two decimals: a box from 0 to 12.25 across and 0 to 3 down reads W 12.25 H
// 3.00.
TEST_F(AppTest, StatusPanesShowThePointerAndTheDraggedSize) {
    CDPoint p(1.5, -2);
    frame->SendMessage(WM_CURSORMOVED, reinterpret_cast<WPARAM>(&p), 0);
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(1), "X 1.50  Y -2.00");
    CDRect box(0, 0, 12.25, 3);
    frame->SendMessage(WM_SHOWRECTSIZE, reinterpret_cast<WPARAM>(&box), 0);
    EXPECT_EQ(frame->m_wndStatusBar.GetPaneText(2), "W 12.25  H 3.00");
}

TEST_F(AppTest, OnlyTheCommandLineTagOfCopyDataOpensDocuments) {
    const std::string path = Saved("handed.kz6");
    CString line = quorel6::JoinDocumentNames({CString(path.c_str())});
    // Differs from the accepted message only in its tag, 2023 instead of 2024, so a refusal can
    // come from nothing else.
    COPYDATASTRUCT other{2023, DWORD(line.GetLength() + 1), const_cast<char*>(line.GetString())};
    EXPECT_FALSE(frame->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&other)));
    // Documents of a hand-off open only once messages are pumped; without this the count of 1
    // would hold even if the wrong tag had been accepted.
    Pump();
    EXPECT_EQ(Documents(), 1);
    COPYDATASTRUCT ours{quorel6::kCommandLineTag, DWORD(line.GetLength() + 1),
                        const_cast<char*>(line.GetString())};
    EXPECT_TRUE(frame->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&ours)));
    Pump();
    EXPECT_EQ(Documents(), 2);
}

TEST_F(AppTest, ABadFileGivesItsMessageAndANewEmptyDrawing) {
    const std::string path = program.Dir() / "bad.kz6";
    WriteWhole(path, "not a drawing");
    // The result is null even though an empty drawing is opened in place of the bad file, so a
    // caller cannot take null to mean that no document was added.
    EXPECT_EQ(app->OpenDocumentFile(path.c_str()), nullptr);
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_GE(boxes.Records()[0].text.Find(path.c_str()), 0);
    EXPECT_EQ(Documents(), 2); // the new empty one beside the first
    // Reading the bytes back shows that the failed opening left the file unchanged.
    EXPECT_EQ(ReadWhole(path), "not a drawing");
}

TEST_F(AppTest, TheRecentFileListKeepsTheLastFourFilesMostRecentFirst) {
    std::vector<std::string> paths;
    for (int k = 0; k < 5; ++k)
        paths.push_back(Saved("recent" + std::to_string(k) + ".kz6"));
    for (const std::string& p : paths)
        ASSERT_NE(app->OpenDocumentFile(p.c_str()), nullptr);
    ASSERT_NE(app->m_pRecentFileList, nullptr);
    CRecentFileList& list = *app->m_pRecentFileList;
    ASSERT_EQ(list.GetCount(), 4);
    // Files 0 to 4 were opened in that order, so entry 0 is paths[4] and entry 3 is paths[1];
    // paths[0] has dropped off the end.
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(std::string(list[k].GetString()), paths[size_t(4 - k)]) << k;
    // Opening one again moves it to the top without repeating it.
    app->AddToRecentFileList(paths[2].c_str());
    EXPECT_EQ(std::string(list[0].GetString()), paths[2]);
    EXPECT_EQ(list.GetCount(), 4);
}

} // namespace

namespace {

// Compares edges in screen coordinates, which is why the frame's client rectangle is converted
// first. The horizontal ruler must end where the view begins at the top, the vertical one where it
// begins at the left, and the view must reach the client area's right and bottom edges.
TEST_F(AppTest, TheRulersSitBesideTheViewWithoutCoveringIt) {
    CMDIChildWnd* child = frame->MDIGetActive();
    auto* cf = dynamic_cast<CChildFrame*>(child);
    ASSERT_NE(cf, nullptr);
    CRect view, horz, vert, client;
    cf->GetActiveView()->GetWindowRect(&view);
    cf->m_HorzRuler.GetWindowRect(&horz);
    cf->m_VertRuler.GetWindowRect(&vert);
    cf->GetClientRect(&client);
    cf->ClientToScreen(&client);
    EXPECT_EQ(horz.bottom, view.top);
    EXPECT_EQ(vert.right, view.left);
    EXPECT_EQ(horz.left, view.left);
    EXPECT_EQ(vert.top, view.top);
    EXPECT_EQ(view.bottom, client.bottom);
    EXPECT_EQ(view.right, client.right);
    CRect inner;
    cf->GetActiveView()->GetClientRect(&inner);
    // Equal heights mean that no border or horizontal scroll bar takes rows away from the view.
    EXPECT_EQ(inner.Height(), view.Height());
}

} // namespace

namespace {

TEST_F(AppTest, EachEngraveCommandOpensItsDialog) {
    // Relies on the engrave ids being consecutive, 35010 to 35016; a dialog numbered outside that
    // range would not be tested.
    for (UINT id = ID_ENGRAVE_KNIVES; id <= ID_ENGRAVE_INTELLIGENT; ++id) {
        if (id > ID_ENGRAVE_KNIVES && id < ID_ENGRAVE_ANGULAR) continue;
        SCOPED_TRACE(id);
        platform::ui::ModalTestHook hook;
        HWND shown = nullptr;
        hook.Call([&](HWND dialog) { shown = dialog; });
        // The answers are set before the command is sent, because a modal dialog keeps SendMessage
        // from returning until it is closed.
        hook.Press(IDCANCEL);
        frame->SendMessage(WM_COMMAND, id, 0);
        EXPECT_NE(shown, nullptr);
    }
}

// The modified flag is what brings up the question. Each answer has its own block, so the first
// hook is gone before the second is set.
TEST_F(AppTest, ClosingAModifiedDrawingAsksYesNoCancel) {
    auto* doc = frame->GetActiveDrawView()->GetDocument();
    doc->SetModifiedFlag(TRUE);
    {
        platform::ui::ModalTestHook hook;
        hook.AnswerBox(IDCANCEL);
        frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    }
    EXPECT_EQ(Documents(), 1); // Cancel keeps it
    {
        platform::ui::ModalTestHook hook;
        hook.AnswerBox(IDNO);
        frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    }
    Pump();
    EXPECT_EQ(Documents(), 0); // No closes it unsaved
}

TEST_F(AppTest, TheSelectionBitmapIsRebuiltOnceAfterTheIdleCount) {
    // A small count in place of the start-up value of 1000 keeps the loop short: calls 0 to 4 ask
    // for more idle time, and call 5 reaches the count, rebuilds the bitmap and returns FALSE.
    app->m_nIdleTime = 5;
    for (LONG k = 0; k < 5; ++k) {
        EXPECT_TRUE(app->OnIdle(k)) << k; // more idle time wanted until the count
        EXPECT_FALSE(app->m_bSlctRebuilt);
    }
    EXPECT_FALSE(app->OnIdle(5));
    EXPECT_TRUE(app->m_bSlctRebuilt);
    app->OnIdle(0); // a message came: the count starts again
    EXPECT_FALSE(app->m_bSlctRebuilt);
}

} // namespace

namespace {

// Uses a file that was never written, so opening it must bring up a message box. The box count
// then shows the order: still 0 when SendMessage returns, and 1 after pumping. Opening the file
// inside the message handler would keep the sending program waiting until the user closed that
// box.
TEST_F(AppTest, AHandOffIsAnsweredBeforeItsDocumentsOpen) {
    const std::string missing = program.Dir() / "missing.kz6";
    CString line = quorel6::JoinDocumentNames({CString(missing.c_str())});
    COPYDATASTRUCT ours{quorel6::kCommandLineTag, DWORD(line.GetLength() + 1),
                        const_cast<char*>(line.GetString())};
    EXPECT_TRUE(frame->SendMessage(WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&ours)));
    // The sender has its answer; the message about the file comes afterwards.
    EXPECT_EQ(boxes.Count(), 0u);
    Pump();
    ASSERT_EQ(boxes.Count(), 1u);
    EXPECT_GE(boxes.Records()[0].text.Find("missing.kz6"), 0);
}

} // namespace
