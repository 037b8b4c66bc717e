// The Engrave menu's tool-path commands in the program without a display: each dialog, then the
// tool paths of the selection or (after asking) of the page; the point drilling command hands
// the placing tool to the main window; the star and polygon tools take their dialogs' values.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "commonui/dialogs/shapedialogs.h"
#include "commonui/output/engraveparamids.h"
#include "commonui/output/engraveparamsupport.h"
#include "commonui/view/regpolytools.h"
#include "commonui/view/viewmessages.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/tests/bodybytes.h"
#include "moredialogs/knifestore.h"
#include "platform/ui/menu.h"
#include "platform/ui/modal.h"
#include "platform/ui/resources.h"
#include "quorel6/shell/drawingcheck.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/appfixture.h"
#include "commonui/view/placetools.h"
#include "quorel6/view/quorel6view.h"

using namespace quorel6::test;

namespace {

// The tests put outlines straight into the drawing, queue the dialog's answers on hook and send an
// Engrave command. They then read the records the graving manager holds, or the tool that became
// current. SetUp stores one knife first, and the drilling test finds it again in its tool. Some
// tests prepare the same paths a second time without the command and compare the two results.
class EngraveCommands : public ProgramCommands {
protected:
    void SetUp() override {
        // The base has to set up the program before the style and the knife are stored.
        ProgramCommands::SetUp();
        tagGRAVEKNIFESTYLE style{};
        SetGraveKnifeStyle(style);
        tagGRAVEKNIFEPARA v{};
        v.SetName("V45");
        v.nKnifeShape = kKnifeCone;
        v.dKnifeAngle = 45;
        v.dKnifeWidth = 6;
        // A fatal failure in SetUp makes gtest skip the test's body, so no test goes on without
        // its knife.
        ASSERT_GE(AddGraveKnifePara(v), 0);
    }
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

    // The path points of the element's engraving records.
    long Points(int id) {
        // Receives pointers to the manager's own records, so nothing is freed here.
        CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
        Book().GetGraveManager().GetGraveData(id, records);
        long n = 0;
        for (INT_PTR k = 0; k < records.GetSize(); ++k)
            n += long(records[k]->arrPoint.GetSize());
        return n;
    }
    // A graph element of the points, closed or open, selected.
    int AddPath(std::initializer_list<CDPoint> points, bool closed) {
        // A closed path becomes a polygon and an open one a polyline, and the drawing check tells
        // them apart by this. The element is added to the selection, so loops that call this
        // repeatedly clear the selection first.
        CArray<CDPoint, CDPoint> p;
        for (const CDPoint& q : points)
            p.Add(q);
        tagELEATTRIBUTE attr{};
        CGraphSet* graphs = Book().GetGraphSet();
        const int graph = closed ? graphs->AddPolygon(0, p, &attr) : graphs->AddPolyline(0, p, &attr);
        const int id = Book().AddAnEle(Book().GetGraphSetIndex(), graph, 0);
        Book().AppendNewSelEleID(id);
        return id;
    }
    // Sums the figures over all the rings, which gives one number for comparing two sets of paths.
    static int Figures(const CRingArray& rings) {
        int n = 0;
        for (int r = 0; r < rings.GetRingNumbers(); ++r)
            n += rings.GetRingFigureNumber(r);
        return n;
    }
    // A report that does not exist gives an empty string, and the test row without a check counts
    // on that.
    static std::string Report() {
        std::ifstream in(quorel6::CheckReportPath().GetString());
        std::stringstream all;
        all << in.rdbuf();
        return all.str();
    }
};

TEST_F(EngraveCommands, TheEngraveMenuCarriesTheToolPathCommands) {
    const std::vector<UINT> ids = MenuIds();
    for (UINT id : {ID_GRAVE_2D, ID_GRAVE_3D, ID_GRAVE_SPLIT, ID_GRAVE_LASER, ID_GRAVE_FILL, ID_GRAVE_ROUNTER,
                    ID_DRILL_POINT, ID_DRILL_CONTOUR, ID_DRILL_MATRIX, ID_GRAVE_IMAGE})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
}

TEST_F(EngraveCommands, TwoDimensionalPathsOfTheSelection) {
    AddRectangle(true);
    ASSERT_EQ(Records(), 0);
    // Pressing OK alone is enough here: the presets of the dialog already produce a path.
    hook->Press(IDOK);
    Command(ID_GRAVE_2D);
    EXPECT_EQ(Records(), 1);
    EXPECT_TRUE(View()->GetQuorel6Doc()->IsModified());
    // With something selected the command must not ask about the page, so no message box may
    // appear.
    EXPECT_TRUE(hook->Boxes().empty());
}

TEST_F(EngraveCommands, WithoutASelectionTheCommandsAskForThePage) {
    AddRectangle(false);
    AddRectangle(false);
    // Yes engraves both rectangles, one record each, and No leaves the drawing without records.
    struct Row {
        UINT id;
        int answer;
        int records;
    } rows[] = {{ID_GRAVE_3D, IDNO, 0},
                {ID_GRAVE_SPLIT, IDYES, 2},
                {ID_DRILL_CONTOUR, IDYES, 2},
                {ID_GRAVE_FILL, IDNO, 0}};
    for (const Row& r : rows) {
        // Records from the row before would otherwise be counted again.
        Book().GetGraveManager().ClearAll();
        hook->Press(IDOK);
        hook->AnswerBox(r.answer);
        Command(r.id);
        EXPECT_EQ(Records(), r.records) << r.id;
    }
    const auto boxes = hook->Boxes();
    // The hook collects the boxes of the whole loop, so four commands make four questions,
    // whatever the answers were.
    ASSERT_EQ(boxes.size(), 4u);
    char question[256] = {};
    // The expected text is loaded from the same resource, so the test holds whatever its wording
    // is.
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
    // The cone's 45 degrees are measured from its axis: depth 1 times tan 45 gives a radius of 1.
    // Taken as the full opening, the angle would give about 0.41.
    EXPECT_NEAR(drill->HoleRadius(), 1.0, 1e-6); // half the V45 width at depth 1
    EXPECT_STREQ(drill->m_KnifePara.szKnifeName, "V45");
    EXPECT_TRUE(bool(drill->m_Graving));
    // Closing the dialog just prepares the tool; there is no hole yet, and so no record.
    EXPECT_EQ(Records(), 0);
}

// With coordinates typed there is nothing left to place by hand, so the command itself adds the
// hole, selects it and makes its path.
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
    // Checks for the star tool alone, and leaves open which other tool, if any, is current after
    // Cancel.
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
    // Just the outer radius was switched on, so neither the inner radius nor the angle may be
    // marked as fixed.
    EXPECT_EQ(star->m_InnerRadiusFixed + star->m_AngleFixed, 0);
}

// The main window answers a progress report with 0, which stops the ring-parallel clearance
// (kind 5) after its first region; under the progress dialog the command's paths are those of a
// preparation that nobody stops.
TEST_F(EngraveCommands, ThePreparationRunsToItsEndUnderTheProgressDialog) {
    CRingArray squares;
    // The squares lie 30 apart, so they are two separate regions, and a preparation stopped after
    // the first would leave the second without paths.
    squares.Add(CDRect(0, 0, 20, 20), nullptr);
    squares.Add(CDRect(50, 0, 70, 20), nullptr);
    CDRect box = squares.GetOutRect();
    tagELEATTRIBUTE attr{};
    const int graph = Book().GetGraphSet()->AddRingArray(0, squares, box, &attr, 1);
    const int id = Book().AddAnEle(Book().GetGraphSetIndex(), graph, 0);
    Book().AppendNewSelEleID(id);
    hook->PickItem(IDC_EP_KIND1, 5);
    hook->Press(IDOK);
    Command(ID_GRAVE_2D);
    ASSERT_EQ(Records(), 1);
    CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
    Book().GetGraveManager().GetGraveData(id, records);
    ASSERT_EQ(records.GetSize(), 1);
    // Counted before the second preparation, which replaces the record that this pointer leads to.
    const int viaCommand = Figures(records[0]->ringPath);
    tagGRAVEKNIFESTYLE style{};
    tagGRAVEKNIFEPARA k1{}, k2{};
    // The command has left its settings in the mode file, so the second preparation runs with the
    // very values the dialog accepted.
    ASSERT_TRUE(engraveparams::ReadModeFile(Get2DGraveFile, style, k1, k2));
    ASSERT_EQ(style.nGraveStyle, 5);
    Book().PrepareSelGraveData(nullptr, style, k1, k2, 0, 0);
    records.RemoveAll();
    Book().GetGraveManager().GetGraveData(id, records);
    ASSERT_EQ(records.GetSize(), 1);
    // One lap round a square is four figures, so a single lap of both would make 8.
    EXPECT_GT(viaCommand, 8); // more than one lap of each square
    EXPECT_EQ(Figures(records[0]->ringPath), viaCommand);
    EXPECT_TRUE(hook->Boxes().empty());
}

TEST_F(EngraveCommands, PointDrillingByCoordinatesPreparesUnderTheProgressDialog) {
    hook->SetCheck(IDC_DR_BYCOORD, 1);
    hook->SetText(IDC_DR_DEPTH, "1");
    hook->SetText(IDC_DR_X, "30");
    hook->SetText(IDC_DR_Y, "40");
    hook->Press(IDOK);
    Command(ID_DRILL_POINT);
    ASSERT_EQ(Book().GetSelEleNumbers(), 1);
    const int id = Book().GetSelEleID(0);
    const long viaCommand = Points(id);
    tagGRAVEKNIFESTYLE style{};
    tagGRAVEKNIFEPARA t1{}, t2{};
    ASSERT_TRUE(engraveparams::ReadModeFile(GetDrillPtGraveFile, style, t1, t2));
    Book().PrepareSelGraveData(nullptr, style, t1, t2, 0, 0);
    // Without this, two preparations that both made nothing would count as equal.
    EXPECT_GT(viaCommand, 0);
    EXPECT_EQ(Points(id), viaCommand);
}

// The drawing check of the 2D, 3D and split dialogs: an open outline is closed (under the id it
// had, which its removal frees) and reported before its paths are made; the 2D paths of the open
// outline itself are none.
TEST_F(EngraveCommands, TheDrawingCheckClosesAnOpenOutlineBeforeThePaths) {
    struct Row {
        UINT command;
        // Serves as the switch to set and also as the expected result: the outline ends up closed
        // exactly when the check ran.
        int check;
        int records;
    } rows[] = {{ID_GRAVE_2D, 1, 1}, {ID_GRAVE_3D, 1, 1}, {ID_GRAVE_SPLIT, 1, 1}, {ID_GRAVE_2D, 0, 0}};
    for (const Row& r : rows) {
        // Removes the report of the row before, so that the last row, which runs no check, finds
        // none.
        std::remove(quorel6::CheckReportPath().GetString());
        // The outlines of earlier rows stay in the drawing, but once deselected they are not
        // engraved again.
        Book().ClearSelElements();
        Book().GetGraveManager().ClearAll();
        // Four points without the last side: the gap from (0, 30) back to (0, 0) is the one the
        // report names.
        AddPath({CDPoint(0, 0), CDPoint(40, 0), CDPoint(40, 30), CDPoint(0, 30)}, false);
        hook->SetCheck(IDC_EP_ERRCHECK, r.check);
        hook->Press(IDOK);
        // The box appears when the check has found something, so an answer is queued for the
        // checked rows alone.
        if (r.check) hook->AnswerBox(IDOK);
        Command(r.command);
        ASSERT_EQ(Book().GetSelEleNumbers(), 1) << r.command;
        // Taken from the selection rather than from AddPath, because the selected element is the
        // one the command engraved.
        const int engraved = Book().GetSelEleID(0);
        EXPECT_EQ(Records(), r.records) << r.command;
        CRingArray rings;
        Book().GetRealPureGraphRing(rings, engraved);
        EXPECT_EQ(rings.IsClose(), r.check) << r.command;
        EXPECT_EQ(Report(), r.check ? "Open outline: closed from (0.000, 30.000) to (0.000, 0.000)\n" : "");
    }
    const auto boxes = hook->Boxes();
    // Three of the four rows run the check, and each of them reports its finding in one box.
    ASSERT_EQ(boxes.size(), 3u);
    CString found;
    found.Format(IDS_CHECK_FOUND, 1, quorel6::CheckReportPath().GetString());
    EXPECT_STREQ(boxes[0].text.GetString(), found.GetString());
}

// A bow tie with one tiny lobe: the check's option keeps only the large loops.
TEST_F(EngraveCommands, TheCheckOptionKeepsOnlyTheLargeLoops) {
    for (int option : {0, 1}) {
        Book().ClearSelElements();
        // The last side but one crosses the diagonal near (1.96, 1.96). This leaves one lobe of
        // area about 2 next to one of about 4900. Without the option both come out as rings; with
        // it the small one is dropped.
        AddPath({CDPoint(0, 0), CDPoint(100, 100), CDPoint(100, 0), CDPoint(0, 2)}, true);
        hook->SetCheck(IDC_EP_ERRCHECK, 1);
        hook->SetCheck(IDC_EP_ERRCHECK_OPT, option);
        hook->Press(IDOK);
        hook->AnswerBox(IDOK);
        Command(ID_GRAVE_2D);
        ASSERT_EQ(Book().GetSelEleNumbers(), 1) << option;
        CRingArray rings;
        Book().GetRealPureGraphRing(rings, Book().GetSelEleID(0));
        EXPECT_EQ(rings.GetRingNumbers(), option ? 1 : 2) << option;
    }
}

TEST_F(EngraveCommands, ACheckWithoutItsReportChangesNothing) {
    const int open = AddPath({CDPoint(0, 0), CDPoint(40, 0), CDPoint(40, 30)}, false);
    auto* doc = View()->GetQuorel6Doc();
    // The whole body is written out as bytes, so a change to any stored part of the drawing shows,
    // not just one to the outline.
    const std::string before = WriteBody(Book());
    const int faults =
        quorel6::CheckDrawing(*doc, 0, 0, CString((program.Dir() / "none/r.txt").c_str()), CDPoint(0, 0), 1);
    // A count of 0 would mean a drawing without faults, so a report that cannot be written has its
    // own value, -1.
    EXPECT_EQ(faults, -1);
    EXPECT_TRUE(Book().IsEleRecord(open));
    EXPECT_EQ(WriteBody(Book()), before);
    EXPECT_EQ(doc->m_undoRedo.CanBeUndo(), 0);
}

TEST_F(EngraveCommands, TheCheckIsOneUndoStep) {
    const int open = AddPath({CDPoint(0, 0), CDPoint(40, 0), CDPoint(40, 30)}, false);
    AddPath({CDPoint(50, 0), CDPoint(90, 0), CDPoint(90, 30)}, false);
    auto* doc = View()->GetQuorel6Doc();
    // Each of the two open outlines counts as one fault, and both are closed in the same call.
    EXPECT_EQ(quorel6::CheckDrawing(*doc, 0, 0, quorel6::CheckReportPath(), CDPoint(0, 0), 1), 2);
    CRingArray closed;
    Book().GetRealPureGraphRing(closed, open);
    EXPECT_TRUE(closed.IsClose());
    View()->OnEditUndo();
    CWordArray ids;
    Book().GetAllEleID(ids, 0);
    // The undo must bring back two outlines, neither lost nor doubled by the closing.
    ASSERT_EQ(ids.GetSize(), 2);
    CRingArray rings;
    Book().GetRealPureGraphRing(rings, ids[0]);
    EXPECT_FALSE(rings.IsClose());
    // Nothing is left to undo after one step, so both closings were recorded together.
    EXPECT_EQ(doc->m_undoRedo.CanBeUndo(), 0);
}

} // namespace
