// The Engrave menu's tool-path commands in the program without a display: each dialog, then the
// tool paths of the selection or (after asking) of the page; the point drilling command hands
// the placing tool to the main window; the star and polygon tools take their dialogs' values.
#include <gtest/gtest.h>

#include <vector>

#include "commonui/dialogs/shapedialogs.h"
#include "commonui/output/engraveparamids.h"
#include "commonui/view/regpolytools.h"
#include "commonui/view/viewmessages.h"
#include "drawbook/model/graphset.h"
#include "moredialogs/knifestore.h"
#include "platform/ui/menu.h"
#include "platform/ui/modal.h"
#include "platform/ui/resources.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/appfixture.h"
#include "commonui/view/placetools.h"
#include "quorel6/view/quorel6view.h"

using namespace quorel6::test;

namespace {

class EngraveCommands : public ProgramApp {
protected:
    void SetUp() override {
        ProgramApp::SetUp();
        tagGRAVEKNIFESTYLE style{};
        SetGraveKnifeStyle(style);
        tagGRAVEKNIFEPARA v{};
        v.SetName("V45");
        v.nKnifeShape = kKnifeCone;
        v.dKnifeAngle = 45;
        v.dKnifeWidth = 6;
        ASSERT_GE(AddGraveKnifePara(v), 0);
        hook = std::make_unique<platform::ui::ModalTestHook>();
        hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    void TearDown() override {
        hook.reset();
        ProgramApp::TearDown();
    }
    void Command(UINT id) { frame->SendMessage(WM_COMMAND, id, 0); }
    CQuorel6View* View() { return dynamic_cast<CQuorel6View*>(frame->GetActiveDrawView()); }
    CDrawBook& Book() { return View()->GetQuorel6Doc()->m_drawBook; }
    int Records() { return Book().GetGraveManager().GetGraveDataNumber(); }
    // A rectangle on page 0, selected or not.
    int AddRectangle(bool select) {
        tagELEATTRIBUTE attr{};
        CDPoint a(10, 20), b(60, 50);
        const int graph = Book().GetGraphSet()->AddRectangle(0, a, b, 0, &attr);
        const int id = Book().AddAnEle(Book().GetGraphSetIndex(), graph, 0);
        if (select) Book().AppendNewSelEleID(id);
        return id;
    }

    std::unique_ptr<platform::ui::ModalTestHook> hook;
};

TEST_F(EngraveCommands, TheEngraveMenuCarriesTheToolPathCommands) {
    std::vector<UINT> ids;
    std::function<void(HMENU)> walk = [&](HMENU menu) {
        for (const auto& item : platform::ui::MenuItems(menu)) {
            if (item.popup) walk(item.popup);
            if (item.id) ids.push_back(item.id);
        }
    };
    walk(::GetMenu(frame->m_hWnd));
    for (UINT id : {ID_GRAVE_2D, ID_GRAVE_3D, ID_GRAVE_SPLIT, ID_GRAVE_LASER, ID_GRAVE_FILL, ID_GRAVE_ROUNTER,
                    ID_DRILL_POINT, ID_DRILL_CONTOUR, ID_DRILL_MATRIX, ID_GRAVE_IMAGE})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
}

TEST_F(EngraveCommands, TwoDimensionalPathsOfTheSelection) {
    AddRectangle(true);
    ASSERT_EQ(Records(), 0);
    hook->Press(IDOK);
    Command(ID_GRAVE_2D);
    EXPECT_EQ(Records(), 1);
    EXPECT_TRUE(View()->GetQuorel6Doc()->IsModified());
    EXPECT_TRUE(hook->Boxes().empty());
}

TEST_F(EngraveCommands, WithoutASelectionTheCommandsAskForThePage) {
    AddRectangle(false);
    AddRectangle(false);
    struct Row {
        UINT id;
        int answer;
        int records;
    } rows[] = {{ID_GRAVE_3D, IDNO, 0},
                {ID_GRAVE_SPLIT, IDYES, 2},
                {ID_DRILL_CONTOUR, IDYES, 2},
                {ID_GRAVE_FILL, IDNO, 0}};
    for (const Row& r : rows) {
        Book().GetGraveManager().ClearAll();
        hook->Press(IDOK);
        hook->AnswerBox(r.answer);
        Command(r.id);
        EXPECT_EQ(Records(), r.records) << r.id;
    }
    const auto boxes = hook->Boxes();
    ASSERT_EQ(boxes.size(), 4u);
    char question[256] = {};
    AfxLoadString(IDS_USE_ALL_ELEMENTS, question, sizeof question);
    for (const auto& b : boxes)
        EXPECT_STREQ(b.text.GetString(), question);
}

TEST_F(EngraveCommands, PointDrillingHandsThePlacingToolItsStyleAndTool) {
    hook->SetText(IDC_DR_DEPTH, "1");
    hook->Press(IDOK);
    Command(ID_DRILL_POINT);
    // The frame makes the placing tool current with the dialog's style and tool.
    auto* drill = dynamic_cast<CDefDrillPointOperator*>(frame->Tools().Current());
    ASSERT_NE(drill, nullptr);
    EXPECT_EQ(drill->m_GraveStyle.nGraveStyle, kGraveDrillPoints);
    EXPECT_DOUBLE_EQ(drill->m_GraveStyle.dDepth, 1.0);
    EXPECT_NEAR(drill->HoleRadius(), 1.0, 1e-6); // half the V45 width at depth 1
    EXPECT_STREQ(drill->m_KnifePara.szKnifeName, "V45");
    EXPECT_TRUE(bool(drill->m_Graving));
    EXPECT_EQ(Records(), 0);
}

TEST_F(EngraveCommands, PointDrillingByCoordinatesAddsTheHoleAndItsPath) {
    hook->SetCheck(IDC_DR_BYCOORD, 1);
    hook->SetText(IDC_DR_X, "30");
    hook->SetText(IDC_DR_Y, "40");
    hook->Press(IDOK);
    Command(ID_DRILL_POINT);
    CWordArray ids;
    Book().GetAllEleID(ids, 0);
    ASSERT_EQ(ids.GetSize(), 1);
    EXPECT_EQ(Book().GetSelEleNumbers(), 1);
    EXPECT_EQ(Book().GetSelEleID(0), ids[0]);
    EXPECT_EQ(Records(), 1);
}

TEST_F(EngraveCommands, TheStarToolTakesTheDialogsValuesAndCancelMakesNoTool) {
    hook->Press(IDCANCEL);
    Command(ID_DRAW_STAR);
    EXPECT_EQ(dynamic_cast<CStarOperator*>(frame->Tools().Current()), nullptr);
    hook->SetText(IDC_SP_COUNT, "7");
    hook->SetCheck(IDC_SP_OUTER_ON, 1);
    hook->SetText(IDC_SP_OUTER, "25");
    hook->Press(IDOK);
    Command(ID_DRAW_STAR);
    auto* star = dynamic_cast<CStarOperator*>(frame->Tools().Current());
    ASSERT_NE(star, nullptr);
    EXPECT_EQ(star->m_EdgeNumber, 7);
    EXPECT_EQ(star->m_RadiusFixed, 1);
    EXPECT_DOUBLE_EQ(star->m_Radius, 25);
    EXPECT_EQ(star->m_InnerRadiusFixed + star->m_AngleFixed, 0);
}

} // namespace
