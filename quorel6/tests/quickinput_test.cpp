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
#include "platform/ui/modal.h"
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
        CTextSet* set = book.GetTextSet() ? book.GetTextSet() : book.AddTextSet();
        tagLANGUAGEINFO l;
        std::memset(&l, 0, sizeof l);
        l.charSet = 1;
        EDITINFO e;
        ClearEditInfo(e);
        for (int& f : e.font)
            f = book.GetFontTable()->GetFontIndex("DejaVu Sans", 0, l);
        e.height = e.width = 10;
        CString s(text);
        CDRect rect(10, 10, 120, 40);
        const int block = set->InsertString(s, rect, 0, &e, 0, 0);
        const int id = book.AddAnEle(book.GetTextSetIndex(), block, 0);
        if (select) book.AppendNewSelEleID(id);
        return block;
    }
    std::string TextOf(int block) {
        CString s;
        doc->m_drawBook.GetTextSet()->GetTextPara(block, s);
        return std::string(s);
    }
    void Command() { ::SendMessage(view->m_hWnd, WM_COMMAND, ID_EDIT_QUICKINPUT, 0); }
    std::unique_ptr<platform::ui::ModalTestHook> hook;
};

TEST_F(RapidInput, ReplacesTheFirstSelectedTextInOneUndoStep) {
    const int other = AddText("unselected", false);
    const int block = AddText("old text", true);
    ASSERT_EQ(TextOf(block), "old text");
    std::string preset;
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
    app->m_pMainWnd = &catcher;
    hook->SetText(1243, "fresh");
    hook->Press(IDOK);
    Command();
    hook->SetText(1243, "");
    hook->Press(IDOK);
    Command();
    app->m_pMainWnd = &main;
    catcher.DestroyWindow();
    EXPECT_EQ(catcher.blocks, std::vector<std::string>{"fresh"});
}

} // namespace
} // namespace quorel6::test
