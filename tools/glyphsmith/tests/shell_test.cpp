// The program without a display: its frame, menus, pause setting, dialogs and view, started from
// a program folder holding its resource script.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "drawbook/text/suitefont.h"
#include "platform/base/paths.h"
#include "platform/ui/menu.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/resources.h"
#include "tools/glyphsmith/dialogs.h"
#include "tools/glyphsmith/glyphsmithapp.h"
#include "tools/glyphsmith/glyphsmithview.h"
#include "tools/glyphsmith/listfiles.h"
#include "tools/glyphsmith/mainframe.h"
#include "tools/glyphsmith/resource.h"
#include "tools/glyphsmith/tests/fixture.h"

using namespace glyphtest;

namespace {

// Runs the real application object against a temporary program folder, so each test drives live
// windows without a display. The frame and view pointers are only borrowed from the running
// program and hold good between SetUp and TearDown. A failed assertion in SetUp skips the test
// body but TearDown still runs, which is why it checks the frame for null.
class Shell : public InFolder {
protected:
    void SetUp() override {
        InFolder::SetUp();
        // The resource files, the configuration folder and the program folder must all be in place
        // before InitInstance runs.
        for (const char* f : {"glyphsmith.rcs", "glyphsmith_toolbar.bmp"})
            dir.Write(f, ReadRes(f));
        ::setenv("XDG_CONFIG_HOME", dir.Path("config").c_str(), 1);
        platform::SetProgramFolder(dir.Path());
        app = std::make_unique<CGlyphsmithApp>();
        ASSERT_TRUE(app->InitInstance());
        frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        view = dynamic_cast<CGlyphsmithView*>(frame->GetActiveView());
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        if (frame && frame->m_hWnd) frame->DestroyWindow();
        // Messages left over from the closing windows are handled while the application object
        // still exists.
        Pump();
        app.reset();
        platform::SetProgramFolder("");
        InFolder::TearDown();
    }
    static std::string ReadRes(const char* name) {
        std::string s;
        glyphsmith::ReadWholeFile((std::string(GLYPHSMITH_RESOURCES) + "/" + name).c_str(), s);
        return s;
    }
    // Handles queued messages until none is left and never waits for a new one. Messages that a
    // handler posts meanwhile are taken in the same loop.
    static void Pump() {
        MSG msg;
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&msg);
            ::DispatchMessage(&msg);
        }
    }
    // Looks the item up by its command, through the popups too; UINT(-1) means that no item has
    // this id.
    UINT State(UINT id) const { return ::GetMenuState(::GetMenu(frame->m_hWnd), id, MF_BYCOMMAND); }
    CGlyphsmithDoc* Doc() const { return view->GetDocument(); }

    std::unique_ptr<CGlyphsmithApp> app;
    CMainFrame* frame = nullptr;
    CGlyphsmithView* view = nullptr;
};

} // namespace

TEST_F(Shell, StartsMaximisedWithQuickestCheckedAndSaveDisabled) {
    EXPECT_TRUE(frame->IsZoomed());
    // The popup is opened before its items are read, and again after the command below, so that
    // the states tested are those of a freshly opened menu.
    ASSERT_NE(platform::ui::OpenMenuPopup(frame->m_hWnd, 2), nullptr); // TimeSpan
    EXPECT_NE(State(ID_TIME_QUICKEST) & MF_CHECKED, 0u);
    EXPECT_EQ(State(ID_TIME_5) & MF_CHECKED, 0u);
    frame->SendMessage(WM_COMMAND, ID_TIME_5, 0);
    EXPECT_EQ(Doc()->m_timeSpan, 5);
    platform::ui::OpenMenuPopup(frame->m_hWnd, 2);
    EXPECT_EQ(State(ID_TIME_QUICKEST) & MF_CHECKED, 0u);
    EXPECT_NE(State(ID_TIME_5) & MF_CHECKED, 0u);
    platform::ui::OpenMenuPopup(frame->m_hWnd, 0);
    EXPECT_NE(State(ID_FILE_SAVE) & MF_GRAYED, 0u);
    EXPECT_NE(State(ID_FILE_SAVE_AS) & MF_GRAYED, 0u);
    // Commands the program does not have are not in its menus.
    EXPECT_EQ(State(ID_EDIT_COPY), UINT(-1));
    EXPECT_EQ(State(0xE107), UINT(-1)); // Print
    // The view answers progress reports with "go on".
    EXPECT_EQ(view->SendMessage(0x0590, 0, 50), 1);
    // The status line.
    frame->SetStatusText("Now Prcessing...");
    EXPECT_STREQ(frame->m_wndStatusBar.GetPaneText(0).GetString(), "Now Prcessing...");
}

TEST_F(Shell, PaintScaleIsTheSmallerOfWidthAndHeightFits) {
    // The width has to hold two glyph heights and the height one: 800 / 1024 = 0.78125 is smaller
    // than 600 / 512 = 1.17. In the next case 300 / 512 = 0.586 is smaller than 0.78125, so the
    // height decides.
    EXPECT_DOUBLE_EQ(CGlyphsmithView::PaintScale(800, 600, -512), 0.78125);
    EXPECT_DOUBLE_EQ(CGlyphsmithView::PaintScale(800, 300, -512), 300.0 / 512);
    EXPECT_DOUBLE_EQ(CGlyphsmithView::PaintScale(1024, 1024, 0), 1.0); // below 1: 512
    // Painting sets the height the previews render at.
    Doc()->m_logFont.lfHeight = -20;
    // UpdateWindow paints before it returns, so the new height can be tested on the next line.
    view->Invalidate();
    view->UpdateWindow();
    EXPECT_EQ(Doc()->m_logFont.lfHeight, -512);
}

TEST_F(Shell, CodeRangeRefuses257AndTheFaceListHasNoVerticalFaces) {
    {
        // DoModal returns only when the dialog closes, so the whole script is laid down
        // beforehand. The refused 257 leaves the dialog open, and the same dialog then takes 176.
        platform::ui::ModalTestHook hook;
        hook.SetText(IDC_START_HEAD, "257");
        hook.Press(IDOK);
        hook.AnswerBox(IDOK); // the range message
        hook.SetText(IDC_START_HEAD, "176");
        hook.Press(IDOK);
        CDlgCodeRange dlg(view);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_startHead, 176u);
    }
    const std::vector<CString> wide = CDlgFontConvert::ListFaces(1), latin = CDlgFontConvert::ListFaces(0);
    {
        // The conversion dialog starts at the first face of its filter; a third character is
        // refused with the length message.
        platform::ui::ModalTestHook hook;
        hook.SetText(IDC_TEXT, "abc");
        hook.Press(IDOK);
        hook.AnswerBox(IDOK);
        hook.SetText(IDC_TEXT, "ab");
        hook.Press(IDOK);
        CDlgFontConvert dlg(view);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        ASSERT_FALSE(wide.empty());
        EXPECT_STREQ(dlg.m_faceName.GetString(), wide.front().GetString());
        EXPECT_STREQ(dlg.m_text.GetString(), "ab");
        // The script never touches the size, so this is the value the dialog starts with.
        EXPECT_EQ(dlg.m_size, 512);
    }
    ASSERT_FALSE(wide.empty());
    ASSERT_FALSE(latin.empty());
    for (const CString& f : wide) {
        // The cast matters where char is signed: a lead byte such as 0xB0 would otherwise compare
        // as a negative number.
        EXPECT_GE(BYTE(f[0]), 0x80) << f.GetString();
        // Windows puts '@' before the names of faces meant for vertical writing.
        EXPECT_NE(f[0], '@');
    }
    for (const CString& f : latin)
        EXPECT_LT(BYTE(f[0]), 0x80) << f.GetString();
}

TEST_F(Shell, ReadMyselfShowsTheStoredGlyphAndKeepsItForAMissingCode) {
    CString file(dir.Path("R.KZ6").c_str());
    TEXTMETRIC tm{};
    Doc()->CreateDoubleByteFontFile(file, tm);
    // One ring is stored under 0xB0A1 and then removed from memory, so the ring counted after the
    // command can only have come from the file.
    Doc()->m_glyph.Add(CDRect(0, 0, 10, 10), nullptr);
    Doc()->WriteGlyph(file, 0xB0, 0xA1);
    Doc()->m_glyph.RemoveAll();
    Doc()->m_fileName = file;
    platform::ui::ModalTestHook hook;
    hook.SetText(IDC_TEXT, "\xB0\xA1");
    hook.Press(IDOK);
    // SendMessage returns after the command and its dialog have finished, so the results can be
    // tested directly.
    view->SendMessage(WM_COMMAND, ID_FONT_READ_MYSELF, 0);
    EXPECT_EQ(Doc()->m_glyph.GetRingNumbers(), 1);
    EXPECT_STREQ(Doc()->m_logFont.lfFaceName, "R.KZ6");
    // 0xB0A2 was never written to the file; the ring of the earlier read must survive the failed
    // lookup.
    hook.SetText(IDC_TEXT, "\xB0\xA2");
    hook.Press(IDOK);
    view->SendMessage(WM_COMMAND, ID_FONT_READ_MYSELF, 0);
    EXPECT_EQ(Doc()->m_glyph.GetRingNumbers(), 1);
}

// A timer callback gets no pointer of the caller's, so the window that receives Escape is passed
// through this global.
HWND g_escapeTarget = nullptr;
// Ends its own timer first, so Escape is posted only once.
void CALLBACK PressEscape(HWND, UINT, UINT_PTR id, DWORD) {
    ::KillTimer(nullptr, id);
    platform::ui::PostInputMessage(g_escapeTarget, WM_KEYDOWN, VK_ESCAPE, 0);
}

// The range spans the end of one row and the start of the next: 0xA3FD and 0xA3FE close row 0xA3,
// and 0xA4A1 opens row 0xA4. Escape during the pause lets the first row finish, so 0xA3FE is in
// the file and 0xA4A1 is not.
TEST_F(Shell, CommandsWaitWhileARunPausesAndEscapeInThePauseEndsItAfterTheRow) {
    Doc()->m_timeSpan = 1;
    // (0xA3FD and 0xA3FE ask no overlap question, whose modal loop would take the command.)
    // A command queued before the run waits until it ends; Escape comes from a timer, which the
    // run's pump dispatches, so it is taken during the first pause.
    frame->PostMessage(WM_COMMAND, ID_TIME_QUICKEST, 0);
    g_escapeTarget = view->m_hWnd;
    ::SetTimer(nullptr, 0, 100, PressEscape);
    CString face("WenQuanYi Micro Hei"), file(dir.Path("P.KZ6").c_str());
    const glyphsmith::RunResult r = view->ConvertGBKFont(face, file, glyphsmith::CodeRange{0xA3FD, 0xA4A1});
    EXPECT_EQ(r.kind, glyphsmith::RunResult::kStopped);
    EXPECT_EQ(Doc()->m_timeSpan, 1); // the command waited
    CRingArray rings;
    EXPECT_EQ(ReadPS6Word(rings, file, WORD(0xA3FE)), 1); // the row was finished
    EXPECT_EQ(ReadPS6Word(rings, file, WORD(0xA4A1)), 0);
    // Only now is the queued command dispatched, and it changes the time span from 1 to 0.
    Pump();
    EXPECT_EQ(Doc()->m_timeSpan, 0);
}

// Here Escape is already queued when the run starts, so the first check finds it and not even the
// first two-byte code, 0xB0FD, is written. The result is kStopped, as for a stop during a pause,
// and only the file's contents tell the two apart.
TEST_F(Shell, EscapeAtACheckStopsTheRunAtOnce) {
    platform::ui::PostInputMessage(view->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0);
    CString face("WenQuanYi Micro Hei"), file(dir.Path("Q.KZ6").c_str());
    EXPECT_EQ(view->ConvertGBKFont(face, file, glyphsmith::CodeRange{0xB0FD, 0xB1A1}).kind,
              glyphsmith::RunResult::kStopped);
    CRingArray rings;
    EXPECT_EQ(ReadPS6Word(rings, file, WORD(0xB0FD)), 0);
    EXPECT_EQ(ReadPS6Word(rings, file, WORD('B')), 1); // the one-byte phase has no check
}
