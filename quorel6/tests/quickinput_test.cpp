// The rapid input command of the drawing view: preset from the first selected text element, its
// text replaced after OK in one undo step; without a selected text the typed text goes to the
// main frame as a new block.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "commonui/view/startup.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/language.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textset.h"
#include "platform/ui/doctempl.h"
#include "platform/ui/modal.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/quorel6app.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/viewfixture.h"

namespace quorel6::test {
namespace {

// A main window that keeps the texts it is handed as new blocks.
class BlockCatcher : public CWnd {
public:
    std::vector<std::string> blocks;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_ADDTEXTBLOCK) {
            // The message carries only a pointer to a CString, so the characters are copied into a
            // string of the window's own while the sender is still waiting. Returning 1 reports
            // the block as taken, and the base class does not see the message.
            blocks.emplace_back(*reinterpret_cast<const CString*>(lParam));
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

class RapidInput : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        InitCommonUiDLL(); // the dialog's template, from the program folder's resource script
        // From here on a modal dialog is answered from the actions queued on this hook, and a
        // failure it reports becomes a test failure instead of passing unnoticed.
        hook = std::make_unique<platform::ui::ModalTestHook>();
        hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    void TearDown() override {
        hook.reset();
        ViewTest::TearDown();
    }
    // A text element holding text, selected when asked; its block.
    int AddText(const char* text, bool select) {
        CDrawBook& book = doc->m_drawBook;
        // The first call makes the text set and later calls reuse it, so all blocks of a test lie
        // in one set and TextOf can find each by its index alone.
        CTextSet* set = book.GetTextSet() ? book.GetTextSet() : book.AddTextSet();
        tagLANGUAGEINFO l;
        std::memset(&l, 0, sizeof l);
        l.charSet = 1;
        EDITINFO e;
        // The defaults are filled in first, because the fonts and the size set below must
        // overwrite them and not the other way round.
        ClearEditInfo(e);
        for (int& f : e.font)
            f = book.GetFontTable()->GetFontIndex("DejaVu Sans", 0, l);
        e.height = e.width = 10;
        CString s(text);
        CDRect rect(10, 10, 120, 40);
        const int block = set->InsertString(s, rect, 0, &e, 0, 0);
        // Two numbers name the same text: InsertString gives its block in the text set, AddAnEle
        // the id of the element that refers to it. The selection takes the id, while TextOf takes
        // the block, which is why the block is returned.
        const int id = book.AddAnEle(book.GetTextSetIndex(), block, 0);
        if (select) book.AppendNewSelEleID(id);
        return block;
    }
    std::string TextOf(int block) {
        CString s;
        doc->m_drawBook.GetTextSet()->GetTextPara(block, s);
        return std::string(s);
    }
    // SendMessage returns only when the command has been handled, the dialog included. The answers
    // must therefore be queued on the hook before this call.
    void Command() { ::SendMessage(view->m_hWnd, WM_COMMAND, ID_EDIT_QUICKINPUT, 0); }
    std::unique_ptr<platform::ui::ModalTestHook> hook;
};

TEST_F(RapidInput, ReplacesTheFirstSelectedTextInOneUndoStep) {
    // The unselected text is added first, so a command that took the book's first text instead of
    // the first selected one would change it and fail the check on other.
    const int other = AddText("unselected", false);
    const int block = AddText("old text", true);
    ASSERT_EQ(TextOf(block), "old text");
    std::string preset;
    // Queued ahead of SetText, so it reads the field while it still holds what the command put
    // there. Capturing preset by reference is fine because Command returns before preset goes out
    // of scope.
    hook->Call([&](HWND dlg) {
        char buf[64] = "";
        ::GetDlgItemText(dlg, 1243, buf, sizeof buf);
        preset = buf;
    });
    hook->SetText(1243, "new text");
    hook->Press(IDOK);
    Command();
    EXPECT_EQ(preset, "old text");
    EXPECT_EQ(TextOf(block), "new text");
    EXPECT_EQ(TextOf(other), "unselected");
    EXPECT_TRUE(doc->IsModified());
    ::SendMessage(view->m_hWnd, WM_COMMAND, ID_EDIT_UNDO, 0);
    EXPECT_EQ(TextOf(block), "old text");
}

TEST_F(RapidInput, CancelOrAnEmptyTextChangesNothing) {
    const int block = AddText("kept", true);
    hook->Press(IDCANCEL);
    Command();
    // The second round confirms with OK but with the field emptied, so it is the empty text and
    // not the button that must stop the change. The check on the journal after both rounds covers
    // the two together.
    hook->SetText(1243, "");
    hook->Press(IDOK);
    Command();
    EXPECT_EQ(TextOf(block), "kept");
    EXPECT_FALSE(doc->m_undoRedo.CanBeUndo());
}

TEST_F(RapidInput, WithoutASelectedTextTheTextGoesToTheMainFrameAsANewBlock) {
    AddText("not selected", false);
    BlockCatcher catcher;
    ASSERT_TRUE(catcher.CreateEx(0, nullptr, "catcher", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // The command finds its main window through the app, so the catcher stands in for the
    // fixture's own window during both rounds.
    app->m_pMainWnd = &catcher;
    hook->SetText(1243, "fresh");
    hook->Press(IDOK);
    Command();
    // An empty text must not be sent at all: the list compared at the end holds the one entry
    // "fresh", with no empty string after it.
    hook->SetText(1243, "");
    hook->Press(IDOK);
    Command();
    // The fixture's window is put back before the catcher is destroyed, since the app would
    // otherwise keep a pointer to a local object that is about to vanish.
    app->m_pMainWnd = &main;
    catcher.DestroyWindow();
    EXPECT_EQ(catcher.blocks, std::vector<std::string>{"fresh"});
}

// The program's own main frame takes the text as a new block of the active drawing.
class RapidInputInTheProgram : public ::testing::Test {
protected:
    // The configuration folder is redirected before the app is created, so settings looked up
    // through that variable come from the test's own folder and not from the user's.
    void SetUp() override {
        ::setenv("XDG_CONFIG_HOME", (program.Dir() / "config").c_str(), 1);
        app = std::make_unique<CQuorel6App>();
        ASSERT_TRUE(app->InitInstance()) << "start-up failed";
        frame = dynamic_cast<CMainFrame*>(app->m_pMainWnd);
        ASSERT_NE(frame, nullptr);
        view = dynamic_cast<CQuorel6View*>(frame->GetActiveDrawView());
        ASSERT_NE(view, nullptr);
        doc = view->GetQuorel6Doc();
        hook = std::make_unique<platform::ui::ModalTestHook>();
        hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    void TearDown() override {
        hook.reset();
        // TearDown also runs when an ASSERT has ended SetUp early, so frame and app may still be
        // null here.
        if (frame && frame->m_hWnd) frame->DestroyWindow();
        MSG msg;
        // Messages still waiting after the frame is destroyed are dispatched while the app object
        // exists, before ExitInstance and the reset.
        while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
            ::DispatchMessage(&msg);
        if (app) app->ExitInstance();
        app.reset();
    }
    // Types the text into the dialog of the Edit menu's command and presses OK.
    void Type(const char* text) {
        hook->SetText(1243, text);
        hook->Press(IDOK);
        ::SendMessage(view->m_hWnd, WM_COMMAND, ID_EDIT_QUICKINPUT, 0);
    }
    // An element counts as text when the set it refers to is the book's text set. The null test
    // comes first, so a book without a text set gives an empty list.
    std::vector<int> TextElements() {
        CDrawBook& book = doc->m_drawBook;
        CWordArray ids;
        book.GetAllEleID(ids, 0);
        std::vector<int> out;
        for (INT_PTR k = 0; k < ids.GetSize(); ++k)
            if (book.GetTextSet() && book.GetRelBaseSet(ids[k]) == book.GetTextSet()) out.push_back(ids[k]);
        return out;
    }
    std::string TextOfElement(int id) {
        CString s;
        // GetEleTypeID turns the element's id into its block in the text set, the reverse of the
        // step that ties a block to an element.
        doc->m_drawBook.GetTextSet()->GetTextPara(doc->m_drawBook.GetEleTypeID(id), s);
        return std::string(s);
    }
    CDRect OutlineOf(int id) {
        return doc->m_drawBook.GetTextSet()->GetEleRectOut(doc->m_drawBook.GetEleTypeID(id));
    }

    // Declared first and so destroyed last: the folder outlives the hook and the app. The frame,
    // view and doc pointers are only borrowed from the running program.
    ProgramFolder program;
    platform::ui::MessageBoxRecorder boxes;
    std::unique_ptr<CQuorel6App> app;
    CMainFrame* frame = nullptr;
    CQuorel6View* view = nullptr;
    CQuorel6Doc* doc = nullptr;
    std::unique_ptr<platform::ui::ModalTestHook> hook;
};

TEST_F(RapidInputInTheProgram, ANewBlockWithTheFramesSettingsInOneUndoStepAtThePagesTopLeft) {
    // A size set by hand lets the bounds below be worked out: the outline must start less than 7.5
    // from the page's corner and be at most 7.5 * 1.5 = 11.25 high, which two lines of 7.5 each
    // would exceed.
    frame->m_State.text.height = frame->m_State.text.width = 7.5;
    ASSERT_FALSE(doc->IsModified());
    const int step = doc->m_undoRedo.GetCurrStep();
    Type("fresh");
    const std::vector<int> made = TextElements();
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(TextOfElement(made[0]), "fresh");
    EXPECT_EQ(doc->m_drawBook.GetEleRecord(made[0]).nPage, 0);
    EXPECT_TRUE(doc->IsModified());
    EXPECT_EQ(doc->m_undoRedo.GetCurrStep(), step + 1);
    // The whole page shows: the text starts at its top-left corner, inside it.
    CDRect page = doc->m_PageRect;
    page.NormalizeRect();
    const CDRect out = OutlineOf(made[0]);
    const double slack = 0.1 + 1e-9; // the outline's margin
    EXPECT_GE(out.left, page.left - slack);
    EXPECT_GE(out.top, page.top - slack);
    EXPECT_LT(out.left, page.left + 7.5);
    EXPECT_LT(out.top, page.top + 7.5);
    EXPECT_GT(out.Height(), 1.0);
    EXPECT_LE(out.Height(), 7.5 * 1.5);
    EXPECT_EQ(boxes.Count(), 0u);

    ::SendMessage(view->m_hWnd, WM_COMMAND, ID_EDIT_UNDO, 0);
    EXPECT_TRUE(TextElements().empty());
    ::SendMessage(view->m_hWnd, WM_COMMAND, ID_EDIT_REDO, 0);
    // The elements are listed again after redo, so the check does not rely on the restored element
    // having its former id.
    const std::vector<int> back = TextElements();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(TextOfElement(back[0]), "fresh");

    // Saved and read back by a second document.
    const std::string path = program.Dir() / "typed.kz6";
    ASSERT_TRUE(doc->OnSaveDocument(path.c_str()));
    CQuorel6Doc again;
    ASSERT_TRUE(again.OnOpenDocument(path.c_str()));
    CString text;
    ASSERT_NE(again.m_drawBook.GetTextSet(), nullptr);
    CWordArray ids;
    again.m_drawBook.GetAllEleID(ids, 0);
    // Exactly one element came back, so ids[0] can only be the typed text.
    ASSERT_EQ(ids.GetSize(), 1);
    again.m_drawBook.GetTextSet()->GetTextPara(again.m_drawBook.GetEleTypeID(ids[0]), text);
    EXPECT_EQ(std::string(text), "fresh");
}

TEST_F(RapidInputInTheProgram, WithThePagesCornerScrolledAwayTheTextStartsAtTheWindowsCorner) {
    CDRect page = doc->m_PageRect;
    page.NormalizeRect();
    // The window's top-left corner shows a point inside the page, right of and below its corner.
    const CDPoint corner(page.left + page.Width() / 4, page.top + page.Height() / 4);
    view->m_DrawOutput.SetClientOrg(corner);
    Type("moved");
    const std::vector<int> made = TextElements();
    ASSERT_EQ(made.size(), 1u);
    const CDRect out = OutlineOf(made[0]);
    const double slack = 0.1 + 1e-9; // the outline's margin
    // A text placed at the page's corner would lie a quarter of the page too far left and up, and
    // fail these two lower bounds.
    EXPECT_GE(out.left, corner.x - slack);
    EXPECT_GE(out.top, corner.y - slack);
    EXPECT_LT(out.left, corner.x + 10);
    EXPECT_LT(out.top, corner.y + 10);
}

TEST_F(RapidInputInTheProgram, WithoutADocumentWindowOrATextNothingHappens) {
    CString text("lost");
    // The frame must answer 0 to a null pointer as well as to an empty string, and leave the
    // document unmodified.
    EXPECT_EQ(frame->SendMessage(WM_ADDTEXTBLOCK, 0, 0), 0);
    CString empty;
    EXPECT_EQ(frame->SendMessage(WM_ADDTEXTBLOCK, 0, reinterpret_cast<LPARAM>(&empty)), 0);
    EXPECT_TRUE(TextElements().empty());
    EXPECT_FALSE(doc->IsModified());
    // Closing the document leaves view and doc unusable, so the checks after this ask only the
    // frame and the template.
    frame->SendMessage(WM_COMMAND, ID_FILE_CLOSE, 0);
    MSG msg;
    while (::PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
        ::DispatchMessage(&msg);
    ASSERT_EQ(app->GetDocTemplate(0)->GetDocumentCount(), 0);
    // This text is valid and not empty, so the 0 can only come from the lack of a document window.
    // The count after it shows that no document is opened to hold the text.
    EXPECT_EQ(frame->SendMessage(WM_ADDTEXTBLOCK, 0, reinterpret_cast<LPARAM>(&text)), 0);
    EXPECT_EQ(app->GetDocTemplate(0)->GetDocumentCount(), 0);
    EXPECT_EQ(boxes.Count(), 0u);
}

} // namespace
} // namespace quorel6::test
