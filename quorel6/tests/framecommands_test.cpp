// The add-box and concentric contour commands in the program without a display: the dialogs'
// rules reach the drawing, Cancel and a drawing without what the command needs change nothing,
// and each change is one undo step.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "commonui/dialogs/shapedialogs.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/tests/bodybytes.h"
#include "platform/ui/menu.h"
#include "platform/ui/modal.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/appfixture.h"
#include "quorel6/view/quorel6view.h"
#include "ringcore/model/ringarray.h"

using namespace quorel6::test;

namespace {

// Puts rectangles or a border straight into the drawing book, runs a command through the frame and
// reads the result back as rings. An added box is one more ring of the same element, while a
// concentric contour is a new element. Dialog input is queued in hook before Command, which
// returns only after the dialog has closed. WriteBody turns the drawing into bytes, so comparing
// two of them shows whether a command or an undo left a difference.
class FrameCommands : public ProgramCommands {
protected:
    // Two steps: the graph set takes the shape and returns its index, then the book makes an
    // element that refers to it and returns the element's id. This goes past the commands, so the
    // document is not marked as modified, which the Cancel test relies on.
    int Rectangle(double x0, double y0, double x1, double y1) {
        tagELEATTRIBUTE attr{2, 0, 0.5};
        CDPoint a(x0, y0), b(x1, y1);
        const int graph = Book().GetGraphSet()->AddRectangle(0, a, b, 0, &attr);
        return Book().AddAnEle(Book().GetGraphSetIndex(), graph, 0);
    }
    // The box of ring r of element id, lines by their ends.
    CDRect RingBox(int id, int r) {
        CRingArray rings;
        Book().GetGraphSet()->GetGraphRing(rings, Book().GetEleTypeID(id));
        // Starts inside out, so the first point sets all four sides. A missing ring returns an
        // empty box instead of this one.
        CDRect box(1e300, 1e300, -1e300, -1e300);
        if (r >= rings.GetRingNumbers()) return CDRect();
        for (int k = 0; k < rings.GetRingFigureNumber(r); ++k) {
            const tagFIGURE f = rings.GetFigure(r, k);
            // P0 and P3 are the ends only; a curve that bulges beyond them would not be measured
            // in full.
            for (const CDPoint p : {CDPoint(f.P0), CDPoint(f.P3)})
                box = CDRect(std::min(box.left, p.x), std::min(box.top, p.y), std::max(box.right, p.x),
                             std::max(box.bottom, p.y));
        }
        return box;
    }
    int Rings(int id) {
        CRingArray rings;
        Book().GetGraphSet()->GetGraphRing(rings, Book().GetEleTypeID(id));
        return rings.GetRingNumbers();
    }
};

void ExpectBox(const CDRect& r, double l, double t, double rt, double b) {
    // A tolerance, because a ratio such as 0.99 has no exact binary value.
    EXPECT_NEAR(r.left, l, 1e-5);
    EXPECT_NEAR(r.top, t, 1e-5);
    EXPECT_NEAR(r.right, rt, 1e-5);
    EXPECT_NEAR(r.bottom, b, 1e-5);
}

TEST_F(FrameCommands, TheDrawMenuCarriesBothCommands) {
    const std::vector<UINT> ids = MenuIds();
    for (UINT id : {ID_GRAPH_ADDBOX, ID_BORDER_CONCENTRIC})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
}

TEST_F(FrameCommands, AddBoxFollowsTheDialogsEqualityRule) {
    struct Row {
        int radio;
        // Null texts leave the dialog as it opened. The margins below run left, right, top,
        // bottom, while ExpectBox takes left, top, right, bottom.
        const char *left, *right, *top, *bottom;
        double l, r, t, b; // the margins the box lies at
    } rows[] = {
        {IDC_RE_ALLEQUAL, "3", "7", "8", "9", 3, 3, 3, 3},  // all take the left margin
        {IDC_RE_VERTEQUAL, "1", "4", "2", "9", 1, 4, 2, 2}, // bottom takes the top margin
        {IDC_RE_HORZEQUAL, "2", "9", "1", "5", 2, 2, 1, 5}, // right takes the left margin
        {IDC_RE_OTHERS, "1", "2", "3", "4", 1, 2, 3, 4},
        {0, nullptr, nullptr, nullptr, nullptr, 1, 1, 1, 1}, // the opener's margins of 1
    };
    for (const Row& row : rows) {
        // Earlier rows leave their rectangles in the book, so the selection is cleared to let the
        // command reach only the new one.
        Book().ClearSelElements();
        const int id = Rectangle(10, 20, 60, 50);
        Book().AppendNewSelEleID(id);
        if (row.left) {
            hook->Press(IDC_RE_OTHERS); // the edits open for the texts
            hook->SetText(IDC_RE_LEFT, row.left);
            hook->SetText(IDC_RE_RIGHT, row.right);
            hook->SetText(IDC_RE_TOP, row.top);
            hook->SetText(IDC_RE_BOTTOM, row.bottom);
            // The rule is pressed after the texts, so it has to even out values already typed: 3,
            // 7, 8, 9 become 3 on all sides.
            hook->Press(row.radio);
        }
        hook->Press(IDOK);
        Command(ID_GRAPH_ADDBOX);
        ASSERT_EQ(Rings(id), 2) << row.radio;
        // For the second row, margins 1, 4, 2, 2 around (10, 20)-(60, 50) give (9, 18)-(64, 52).
        ExpectBox(RingBox(id, 1), 10 - row.l, 20 - row.t, 60 + row.r, 50 + row.b);
        EXPECT_EQ(Book().GetSelEleNumbers(), 1);
        EXPECT_EQ(Book().GetSelEleID(0), id);
    }
    EXPECT_TRUE(View()->GetQuorel6Doc()->IsModified());
    EXPECT_TRUE(hook->Boxes().empty());
}

TEST_F(FrameCommands, AddBoxIsOneUndoStepAndCancelChangesNothing) {
    // Two elements, so that a single undo has to take away both boxes.
    const int a = Rectangle(0, 0, 10, 10), b = Rectangle(20, 0, 30, 10);
    Book().AppendNewSelEleID(a);
    Book().AppendNewSelEleID(b);
    const std::string before = WriteBody(Book());
    hook->Press(IDCANCEL);
    Command(ID_GRAPH_ADDBOX);
    EXPECT_EQ(WriteBody(Book()), before);
    EXPECT_FALSE(View()->GetQuorel6Doc()->IsModified());
    hook->Press(IDOK);
    Command(ID_GRAPH_ADDBOX);
    // Each rectangle has its own ring and its box.
    EXPECT_EQ(Rings(a) + Rings(b), 4);
    View()->OnEditUndo();
    EXPECT_EQ(WriteBody(Book()), before);
}

TEST_F(FrameCommands, AddBoxWithoutASelectionOpensNothing) {
    // Present but not selected, so the missing selection is what stops the command.
    Rectangle(0, 0, 10, 10);
    const std::string before = WriteBody(Book());
    Command(ID_GRAPH_ADDBOX); // a dialog would find no action queued and fail
    EXPECT_EQ(WriteBody(Book()), before);
    EXPECT_TRUE(hook->Failures().empty());
}

TEST_F(FrameCommands, ConcentricContourAtNinetyNinePercentIsCentredInTheMaterial) {
    tagBORDERPARA border{};
    border.nType = 3;
    border.dWidth = 100;
    border.dHeight = 60;
    border.dMaterialWidth = 120;
    border.dMaterialHeight = 80;
    Book().SetNewBorder(border);
    CWordArray before;
    // The ids are counted first, so the test doesn't depend on what the border itself puts into
    // the book.
    Book().GetAllEleID(before, 0);
    const std::string body = WriteBody(Book());
    // Runs in the open dialog before the ratio is typed, so it sees the opening values: 100 * 50 /
    // 100 = 50 and 60 * 50 / 100 = 30.
    hook->Call([](HWND dialog) {
        // The opener's reference sizes: half of them at the default ratio of 50.
        char text[64] = {};
        ::GetDlgItemText(dialog, IDC_SB_WIDTH, text, sizeof text);
        EXPECT_NEAR(std::atof(text), 50, 1e-6);
        ::GetDlgItemText(dialog, IDC_SB_HEIGHT, text, sizeof text);
        EXPECT_NEAR(std::atof(text), 30, 1e-6);
    });
    hook->SetText(IDC_SB_RATIO, "99");
    hook->Press(IDOK);
    Command(ID_BORDER_CONCENTRIC);
    CWordArray after;
    Book().GetAllEleID(after, 0);
    ASSERT_EQ(after.GetSize(), before.GetSize() + 1);
    const int made = after[after.GetSize() - 1];
    // The centre is half the material, (60, 40); the half sizes are 100 * 0.99 / 2 = 49.5 and 60 *
    // 0.99 / 2 = 29.7. The box is therefore (10.5, 10.3)-(109.5, 69.7).
    ExpectBox(RingBox(made, 0), 60 - 49.5, 40 - 29.7, 60 + 49.5, 40 + 29.7);
    View()->OnEditUndo();
    EXPECT_EQ(WriteBody(Book()), body);
}

TEST_F(FrameCommands, ConcentricContourNeedsAMaterialBorder) {
    // The drawing isn't empty, so only the lack of a material border can stop the command.
    Rectangle(0, 0, 10, 10);
    const std::string before = WriteBody(Book());
    Command(ID_BORDER_CONCENTRIC);
    EXPECT_EQ(WriteBody(Book()), before);
    EXPECT_TRUE(hook->Failures().empty());
}

} // namespace
