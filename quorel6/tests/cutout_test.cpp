// The Cut/Plot command of the program without a display: the active tool ends, a selection is
// kept or cleared after the question, and the dialog gets the drawing's colours, view and
// document.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "commonui/output/cutoutresource.h"
#include "commonui/output/dlgcutout.h"
#include "commonui/view/operator.h"
#include "drawbook/model/graphset.h"
#include "platform/ui/menu.h"
#include "platform/ui/modal.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/appfixture.h"
#include "quorel6/view/quorel6view.h"

using namespace quorel6::test;

namespace {

// Drives the Cut/Plot command against a started program. A test queues on the hook what the boxes
// and the dialog will meet, then sends the command. SendMessage returns only after the command has
// run, so whatever is queued later comes too late, and the tests read their results straight after
// Command.
class CutCommand : public ProgramCommands {
protected:
    void SetUp() override {
        ProgramCommands::SetUp();
        // One own cutter, so that the dialog opens at once.
        WriteWhole(program.Dir() / "English/cutter.cfg",
                   OneDeviceFile(
                       "Own", {{100, 1016}, {104, 1200}, {108, 50000}, {134, 1}, {154, 1016}, {164, 1016}}));
    }
    // Adds the shape to the graph set first, because the element refers to it by the index that
    // call returns. The corners (10, 20) and (60, 50) give a page rectangle of 50 x 30.
    int AddRectangle(bool select) {
        tagELEATTRIBUTE attr{};
        CDPoint a(10, 20), b(60, 50);
        const int graph = Book().GetGraphSet()->AddRectangle(0, a, b, 0, &attr);
        const int id = Book().AddAnEle(Book().GetGraphSetIndex(), graph, 0);
        if (select) Book().AppendNewSelEleID(id);
        return id;
    }
    // What the opened dialog holds.
    struct Seen {
        // Stays false when the queued look never ran or met another kind of window, so the tests
        // check it before the other fields.
        bool opened = false;
        std::vector<std::string> colours;
        bool view = false, doc = false, book = false;
        double jobW = 0, jobH = 0;
    };
    // The look is queued ahead of the cancel, which ends the dialog. The callback holds seen by
    // reference, so the caller's object must live until Command returns.
    void Look(Seen& seen) {
        hook->Call([&, this](HWND d) {
            auto* dlg = dynamic_cast<CDlgCutOut*>(CWnd::FromHandlePermanent(d));
            if (!dlg) return;
            seen.opened = true;
            for (INT_PTR i = 0; i < dlg->m_arrColorName.GetSize(); ++i) {
                // CB_GETLBTEXT takes no buffer length, so an entry must fit into 127 characters
                // and its terminator.
                char text[128] = {};
                ::SendMessage(::GetDlgItem(d, IDC_CO_COLOR), CB_GETLBTEXT, WPARAM(i), LPARAM(text));
                seen.colours.push_back(text);
            }
            // Compares addresses: the dialog must work on the program's own view, document and
            // book.
            seen.view = dlg->m_pView == View();
            seen.doc = dlg->m_pDoc == View()->GetDocument();
            seen.book = dlg->m_pDrawBook == &Book();
            seen.jobW = dlg->m_rcJob.Width();
            seen.jobH = dlg->m_rcJob.Height();
        });
        hook->Press(IDCANCEL);
    }
};

TEST_F(CutCommand, TheFileMenuCarriesCutPlot) {
    const std::vector<UINT> ids = MenuIds();
    EXPECT_NE(std::find(ids.begin(), ids.end(), UINT(ID_FILE_CUTOUT)), ids.end());
}

TEST_F(CutCommand, WithoutASelectionTheDialogOpensOnTheDrawingWithItsColours) {
    AddRectangle(false);
    Seen seen;
    Look(seen);
    Command(ID_FILE_CUTOUT);
    ASSERT_TRUE(seen.opened);
    ASSERT_EQ(int(seen.colours.size()), Book().GetRGBColorNumbers());
    // Makes sure that the two entries read below exist.
    ASSERT_GE(seen.colours.size(), 2u);
    EXPECT_EQ(seen.colours[0], "1 " + std::string(Book().GetRGBName(0).GetString()));
    EXPECT_EQ(seen.colours[1], "2 " + std::string(Book().GetRGBName(1).GetString()));
    EXPECT_TRUE(seen.view);
    EXPECT_TRUE(seen.doc);
    EXPECT_TRUE(seen.book);
    EXPECT_TRUE(hook->Boxes().empty()); // no question without a selection
    // The job is the page's rectangle, 50 x 30 mm.
    EXPECT_NEAR(seen.jobW, 50, 1e-3);
    EXPECT_NEAR(seen.jobH, 30, 1e-3);
}

TEST_F(CutCommand, NoToTheQuestionClearsTheSelectionAndYesKeepsIt) {
    AddRectangle(true);
    // Yes comes first because it keeps the selection; after No the second round would have nothing
    // to be asked about.
    for (int answer : {IDYES, IDNO}) {
        hook->AnswerBox(answer);
        Seen seen;
        Look(seen);
        Command(ID_FILE_CUTOUT);
        EXPECT_TRUE(seen.opened);
        ASSERT_FALSE(hook->Boxes().empty());
        EXPECT_EQ(Book().GetSelEleNumbers(), answer == IDYES ? 1 : 0) << answer;
    }
}

TEST_F(CutCommand, TheCurrentToolOfTheViewEnds) {
    Command(ID_DRAW_RECT);
    // Without a tool running beforehand, the null at the end would prove nothing.
    ASSERT_NE(frame->Tools().Current(), nullptr);
    Seen seen;
    Look(seen);
    Command(ID_FILE_CUTOUT);
    EXPECT_TRUE(seen.opened);
    EXPECT_EQ(frame->Tools().Current(), nullptr);
}

} // namespace
