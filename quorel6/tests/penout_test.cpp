// The error check, pen paths, pen output and 3D path import commands of the program without a
// display: the check's option reaches the self-crossing repair, the pen paths follow the path
// parameters, the pen job goes to a stub plotsend as a tile job file, and G-code or HPGL paths
// come in as graph elements carrying their 3D records.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "commonui/output/dlgdrawout.h"
#include "commonui/output/graveoutresource.h"
#include "commonui/output/senderhandoff.h"
#include "drawbook/model/graphset.h"
#include "drawbook/output/cutoutpara.h"
#include "drawbook/output/gravemanager.h"
#include "platform/ui/menu.h"
#include "platform/ui/modal.h"
#include "platform/ui/otherprograms.h"
#include "quorel6/shell/drawingcheck.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/appfixture.h"
#include "quorel6/view/quorel6view.h"
#include "ringcore/model/ringarray.h"

using namespace quorel6::test;

namespace {

// Writes the four bytes in place in the machine's byte order. The string is not grown, so it must
// already hold at + 4 bytes.
void PutF32(std::string& b, size_t at, float v) {
    std::memcpy(&b[at], &v, 4);
}
// The counterpart of PutI32 for files read back. Nothing checks the length here, so the caller
// makes sure that at + 4 bytes exist.
int GetI32(const std::string& b, size_t at) {
    int v;
    std::memcpy(&v, &b[at], 4);
    return v;
}

// "drawpara.cfg" with the given values.
std::string PathPara(int outline, int fill, int comp, float penX, float penY, int overlap, int style) {
    // Ten 4-byte slots, zero until written. Those at 16 and 20 are left at zero; the pen widths at
    // 24 and 28 are floats, the other slots written are ints.
    std::string b(40, '\0');
    PutI32(b, 0, 100);
    PutI32(b, 4, outline);
    PutI32(b, 8, fill);
    PutI32(b, 12, comp);
    PutF32(b, 24, penX);
    PutF32(b, 28, penY);
    PutI32(b, 32, overlap);
    PutI32(b, 36, style);
    return b;
}

// A drawing device file with one own pen plotter at 1016 steps per inch.
std::string PenDeviceFile() {
    // 1016 steps per inch are exactly 40 steps per millimetre (1016 / 25.4).
    return OneDeviceFile("Pen", {{100, 1016}, {134, 1}, {154, 1016}, {164, 1016}});
}

// Adds outlines straight to the open drawing, runs menu commands on them and reads back outlines,
// output records and the log of the stub sender. Answers for dialogs and boxes are queued on the
// hook before Command, because the command runs its dialogs before it returns.
class PenAndCheckCommands : public ProgramCommands {
protected:
    void SetUp() override {
        // The base comes first: UseStubLog needs the program folder that it sets up. The
        // environment is set before any command, since a started stub inherits it at its start.
        ProgramCommands::SetUp();
        UseStubLog("stub.log");
        ::unsetenv("STUB_SENDER_PORT");
    }
    void TearDown() override {
        // Close the stubs the hand-off started.
        const CString title = commonui::SenderTitle(commonui::SenderKind::Cutter);
        // Each round closes one window with the sender's title, so several stubs left by one test
        // go one after the other. The loop ends when none is found and gives up after 200 rounds,
        // about 4 seconds of waiting.
        for (int i = 0; i < 200; ++i) {
            const HWND h = ::FindWindow(nullptr, title);
            if (!h) break;
            ::SendMessage(h, WM_CLOSE, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // The base goes last, so that the search for windows above still runs with its set-up in
        // place.
        ProgramCommands::TearDown();
    }
    // Stores the outlines as a graph of the current graph set, then adds an element that refers to
    // that graph by both indexes. The result is the element id that Records takes.
    int AddRings(CRingArray& rings) {
        CDRect box = rings.GetOutRect();
        tagELEATTRIBUTE attr{0, 0, 0.0};
        const int graph = Book().GetGraphSet()->AddRingArray(0, rings, box, &attr, 1);
        return Book().AddAnEle(Book().GetGraphSetIndex(), graph, 0);
    }
    // Adds a closed outline: the edge from the last point back to the first is implied. For an
    // open one, fill a ring array with AddPolyline and pass it to AddRings.
    int AddPolygon(std::vector<CDPoint> pts) {
        CArray<CDPoint, CDPoint> p;
        for (const CDPoint& q : pts)
            p.Add(q);
        CRingArray rings;
        rings.AddPolygon(p);
        return AddRings(rings);
    }
    // The page's outlines: their number and the figures of the first.
    void PageRings(int& rings, int& firstFigures, CDRect& box) {
        CRingArray all;
        CDRect unused;
        Book().GetAllPureGraphRing(all, unused, 0);
        rings = all.GetRingNumbers();
        CFigureArray ring;
        // Set before the test for outlines, so that an empty page gives 0 and not the caller's old
        // value. The box spans all outlines, not just the first.
        firstFigures = 0;
        if (rings > 0) {
            all.GetRing(ring, 0);
            firstFigures = ring.GetSizes();
        }
        box = all.GetOutRect();
    }
    // The vector holds the manager's own pointers, not copies of the records. Fetch them again
    // after each command and do not delete them.
    std::vector<tagGRAVEDATA*> Records(int id) {
        CArray<tagGRAVEDATA*, tagGRAVEDATA*> out;
        Book().GetGraveManager().GetGraveData(id, out);
        return std::vector<tagGRAVEDATA*>(out.GetData(), out.GetData() + out.GetSize());
    }
    // Counts by the return value of GetAllEleID; the list itself is dropped.
    int ElementCount() {
        CWordArray ids;
        return Book().GetAllEleID(ids, 0);
    }
    // Before any stub has written its log this is expected to give an empty string, which the test
    // without pen paths relies on.
    std::string StubLog() { return ReadWhole(stubLog); }
    // Sets the path that StubLog reads and the variable that the stub gets together, so the two
    // cannot differ. It reaches only stubs started afterwards.
    void UseStubLog(const std::string& name) {
        stubLog = program.Dir() / name;
        ::setenv("STUB_SENDER_LOG", stubLog.c_str(), 1);
    }
    // Waits up to about 10 seconds (500 x 20 ms) for a start entry and a line end, because the
    // stub may still be writing when the file is read. After that it returns whatever is there, so
    // the caller must check for the entry.
    std::string WaitStubLog() {
        for (int i = 0; i < 500; ++i) {
            const std::string log = StubLog();
            if (log.find("start ") != std::string::npos && log.find('\n') != std::string::npos) return log;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return StubLog();
    }

    // Full path of the current stub log; change it only through UseStubLog.
    std::string stubLog;
};

TEST_F(PenAndCheckCommands, TheEngraveMenuCarriesTheFourCommands) {
    const std::vector<UINT> ids = MenuIds();
    for (UINT id : {ID_CHECK_ERROR, ID_DRAW_PATH, ID_DRAW_OUTPUT, ID_IMPORT_3DPATH})
        EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << id;
}

// An outline crossing itself near a corner: a large loop (50 x 48) and a small one (2 x 4) whose
// box holds less than 1 % of the large one's.
std::vector<CDPoint> BigAndSmallLoop() {
    // The closing edge from (52, 50) to (0, 0) meets the edge x = 50 at y = 50 x 50 / 52 = 48.08.
    // That leaves the triangle (0, 0), (50, 0), (50, 48.08) and a small one up to (50, 52) and
    // (52, 50). Their boxes measure about 2404 and 7.8, a share of 0.33 %.
    return {CDPoint(0, 0), CDPoint(50, 0), CDPoint(50, 52), CDPoint(52, 50)};
}

TEST_F(PenAndCheckCommands, TheCheckOptionDecidesWhetherSmallLoopsStayAndAnyResultButCancelRuns) {
    struct Case {
        int check;
        int result; // how the dialog ends
        int rings;  // outlines after the command
    };
    const Case cases[] = {
        {1, IDOK, 1},     // only the large loop stays
        {0, IDOK, 2},     // both loops stay
        {1, IDNO, 1},     // another result than Cancel runs the check too
        {0, IDCANCEL, 1}, // Cancel leaves the crossing outline
    };
    // All cases share one drawing, so each first removes the elements and the report that the case
    // before it left.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "check " << c.check << " result " << c.result);
        CWordArray ids;
        Book().GetAllEleID(ids, 0);
        // The ids were collected beforehand, so removing elements does not disturb the walk
        // through them.
        for (INT_PTR i = 0; i < ids.GetSize(); ++i)
            Book().RemoveEle(ids[i]);
        // Without this, a report from an earlier case would make a cancelled check look as if it
        // had run.
        std::filesystem::remove(std::string(quorel6::CheckReportPath().GetString()));
        AddPolygon(BigAndSmallLoop());
        bool opened = false;
        // Runs inside the open dialog: it notes whether the right dialog came up and sets the
        // option before the dialog is closed.
        hook->Call([&](HWND d) {
            opened = dynamic_cast<CDlgCheckErr*>(CWnd::FromHandlePermanent(d)) != nullptr;
            ::CheckDlgButton(d, IDC_CE_CHECK, c.check);
            // Ends the dialog with the bare result instead of pressing a button, which also allows
            // results such as IDNO. Only the IDOK cases go through the real button, queued below.
            if (c.result != IDOK) static_cast<CDialog*>(CWnd::FromHandlePermanent(d))->EndDialog(c.result);
        });
        if (c.result == IDOK) hook->Press(IDOK);
        // A check that runs reports in a message box, which needs its own answer. Cancel shows
        // none, so nothing may be queued for it.
        if (c.result != IDCANCEL) hook->AnswerBox(IDOK);
        Command(ID_CHECK_ERROR);
        EXPECT_TRUE(opened);
        int rings = 0, figures = 0;
        CDRect box;
        PageRings(rings, figures, box);
        EXPECT_EQ(rings, c.rings);
        const bool ran = c.result != IDCANCEL;
        EXPECT_EQ(std::filesystem::exists(std::string(quorel6::CheckReportPath().GetString())), ran);
        if (ran && c.rings == 1) {
            EXPECT_EQ(figures, 3); // the large loop: two edges and the cut third
            EXPECT_NEAR(box.right, 50, 1e-4);
            // The height at which the closing edge, y = x * 50 / 52, cuts the edge at x = 50.
            EXPECT_NEAR(box.bottom, 50 * 50 / 52.0, 1e-4);
        }
        // After Cancel the outline still has its four edges, the closing one included.
        if (!ran) EXPECT_EQ(figures, 4);
    }
}

TEST_F(PenAndCheckCommands, TheCheckIsOneUndoStep) {
    AddPolygon(BigAndSmallLoop());
    // An open outline as well, closed by the check.
    CArray<CDPoint, CDPoint> open;
    // Lies at x = 100 to 140, clear of the crossing outline that ends at x = 52, so the check
    // finds one fault in each outline and none between them.
    open.Add(CDPoint(100, 10));
    open.Add(CDPoint(140, 10));
    open.Add(CDPoint(140, 40));
    CRingArray rings;
    rings.AddPolyline(open);
    AddRings(rings);
    hook->Press(IDOK);
    hook->AnswerBox(IDOK);
    Command(ID_CHECK_ERROR);
    const std::string report = ReadWhole(std::string(quorel6::CheckReportPath().GetString()));
    // The report has one line for each finding.
    EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 2) << report; // one closed, one crossing
    // Undo is sent once only. If the two repairs were separate steps, one of them would remain and
    // the expectations below would fail.
    View()->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
    int n = 0, figures = 0;
    CDRect box;
    PageRings(n, figures, box);
    EXPECT_EQ(n, 2);
    // Counts the figures of the first outline, which is the crossing one with its original four
    // edges.
    EXPECT_EQ(figures, 4);
    CRingArray all;
    CDRect unused;
    Book().GetAllPureGraphRing(all, unused, 0);
    EXPECT_FALSE(all.IsClose()); // the open outline is open again
}

// The pen paths of a rectangle: one outline record on the rectangle (on a page wider than high
// worked with the axes exchanged and stored back), moved in by half the pen when compensated.
TEST_F(PenAndCheckCommands, PenPathsFollowThePathParametersAndThePenWidths) {
    struct Case {
        int comp;
        float penX, penY;
        CDRect box; // of the stored points
    };
    // With compensation each side moves in by half the pen's width along its own axis. Pen 3 x 1
    // moves x by 0.5 + (3 - 1) / 2 = 1.5, so 10..60 becomes 11.5..58.5, and y by 0.5, so 20..50
    // becomes 20.5..49.5.
    const Case cases[] = {
        {0, 2, 2, CDRect(10, 20, 60, 50)},
        {1, 2, 2, CDRect(11, 21, 59, 49)},
        // The smaller pen all round (0.5), the wider one along x by half the difference more.
        {1, 3, 1, CDRect(11.5, 20.5, 58.5, 49.5)},
        {1, 1, 3, CDRect(10.5, 21.5, 59.5, 48.5)},
    };
    // The same boxes are expected for both page shapes: exchanging the axes must not show in the
    // stored points, only in the record's flag.
    for (int wide : {1, 0})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << wide << " " << c.comp << " " << c.penX << " " << c.penY);
            View()->GetQuorel6Doc()->ChangePageSize(wide ? 200 : 300, wide ? 300 : 200);
            CWordArray ids;
            Book().GetAllEleID(ids, 0);
            for (INT_PTR i = 0; i < ids.GetSize(); ++i)
                Book().RemoveEle(ids[i]);
            CRingArray rect;
            rect.AddRectangle(CDPoint(10, 20), CDPoint(60, 50), 0);
            const int id = AddRings(rect);
            // Written anew for each case, before the command, because the dialog takes its values
            // from this file and OK accepts them unchanged.
            WriteWhole(program.Dir() / "drawpara.cfg", PathPara(1, 0, c.comp, c.penX, c.penY, 0, 0));
            hook->Press(IDOK);
            Command(ID_DRAW_PATH);
            const auto records = Records(id);
            ASSERT_EQ(records.size(), 1u);
            const tagGRAVEDATA& r = *records[0];
            EXPECT_EQ(r.style.GetOutputKind(), 3);
            int swap;
            // For pen paths the first four bytes of dLayerDepth carry the exchange flag as an int.
            // They are copied as bytes, since the value read as a double would mean nothing here.
            std::memcpy(&swap, &r.dLayerDepth, 4);
            EXPECT_EQ(swap, wide);
            ASSERT_GT(r.arrPoint.GetSize(), 3);
            // The limits start far outside the page, so the first point replaces all four. The box
            // is taken over the points because their order and starting corner do not matter.
            double l = 1e9, t = 1e9, rr = -1e9, b = -1e9;
            for (INT_PTR k = 0; k < r.arrPoint.GetSize(); ++k) {
                l = std::min(l, r.arrPoint[k].x);
                rr = std::max(rr, r.arrPoint[k].x);
                t = std::min(t, r.arrPoint[k].y);
                b = std::max(b, r.arrPoint[k].y);
            }
            EXPECT_NEAR(l, c.box.left, 1e-3);
            EXPECT_NEAR(t, c.box.top, 1e-3);
            EXPECT_NEAR(rr, c.box.right, 1e-3);
            EXPECT_NEAR(b, c.box.bottom, 1e-3);
        }
}

TEST_F(PenAndCheckCommands, FillAndOutlineGiveAFillRecordFirstWithTheOverlapSpacing) {
    CRingArray rect;
    rect.AddRectangle(CDPoint(10, 20), CDPoint(60, 50), 0);
    const int id = AddRings(rect);
    // Outline and fill on, no compensation, both pens 0.5 wide, 50 % overlap.
    WriteWhole(program.Dir() / "drawpara.cfg", PathPara(1, 1, 0, 0.5f, 0.5f, 50, 0));
    hook->Press(IDOK);
    Command(ID_DRAW_PATH);
    const auto records = Records(id);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0]->style.GetLayer(), 1);
    EXPECT_EQ(records[1]->style.GetLayer(), 2);
    tagGRAVEKNIFEPARA knife{};
    // The line spacing is not in the record itself: the record's index leads to a knife entry,
    // whose dKnifeAngle holds it for a fill.
    Book().GetGraveManager().GetKnifePara(knife, records[0]->nKnifeIndex);
    EXPECT_NEAR(knife.dKnifeAngle, 0.25, 1e-6); // 0.5 x (100 - 50) / 100
    // Cancel changes nothing.
    WriteWhole(program.Dir() / "drawpara.cfg", PathPara(1, 0, 0, 0.5f, 0.5f, 0, 0));
    // The file now asks for the outline alone, which would leave one record. Two records
    // afterwards show that Cancel kept the old paths.
    hook->Press(IDCANCEL);
    Command(ID_DRAW_PATH);
    EXPECT_EQ(Records(id).size(), 2u);
}

TEST_F(PenAndCheckCommands, PenOutputHandsOneTileJobToPlotsend) {
    // The stub takes the sender's name in the program folder, so the command starts it in place of
    // the real one.
    std::filesystem::copy_file(STUB_SENDER, program.Dir() / "plotsend");
    WriteWhole(program.Dir() / "English/drawdev.cfg", PenDeviceFile());
    CRingArray rect;
    rect.AddRectangle(CDPoint(10, 20), CDPoint(60, 50), 0);
    AddRings(rect);
    WriteWhole(program.Dir() / "drawpara.cfg", PathPara(1, 0, 0, 0.3f, 0.3f, 0, 0));
    hook->Press(IDOK);
    Command(ID_DRAW_PATH);
    struct Case {
        int stored, sent;
    };
    // No copies stored: one is sent; the job record holds them in 16 bits.
    for (const Case& c : {Case{0, 1}, Case{3, 3}, Case{40000, 32767}}) {
        SCOPED_TRACE(c.stored);
        // Each case gets its own log. With a shared one, WaitStubLog would return at once with the
        // start entry of the case before.
        UseStubLog("stub" + std::to_string(c.stored) + ".log");
        std::string copies(16, '\0');
        // The number of copies is the int at offset 4 of the stored settings.
        PutI32(copies, 4, c.stored);
        WriteWhole(program.Dir() / "drawoutset.cfg", copies);
        // Filled in while the dialog is open, as it is gone once Command returns. If another
        // window comes up, both stay 0 and the expectations fail.
        int longSide = 0, shortSide = 0;
        hook->Call([&](HWND d) {
            auto* dlg = dynamic_cast<CDlgDrawOut*>(CWnd::FromHandlePermanent(d));
            if (!dlg) return;
            longSide = dlg->m_nLongSide;
            shortSide = dlg->m_nShortSide;
        });
        hook->Press(IDOK);
        Command(ID_DRAW_OUTPUT);
        // The rectangle's own sides, 60 - 10 and 50 - 20: without compensation the path lies on
        // the outline and the pen width adds nothing.
        EXPECT_EQ(longSide, 50);
        EXPECT_EQ(shortSide, 30);
        const std::string log = WaitStubLog();
        // start <pid> <n>:<title> <n>:<command line>
        const size_t at = log.find("start ");
        ASSERT_NE(at, std::string::npos) << "plotsend was not started";
        const std::string line = log.substr(at, log.find('\n', at) - at);
        // The command line is a file count followed by the paths. ":1 " therefore finds the start
        // of a command line with one file, and the three characters are skipped to reach its path.
        const size_t cmd = line.find(":1 ");
        ASSERT_NE(cmd, std::string::npos) << line;
        std::string file = line.substr(cmd + 3);
        // The path may come with backslashes; with one kind of separator the file name can be cut
        // off and the file opened.
        std::replace(file.begin(), file.end(), '\\', '/');
        EXPECT_EQ(file.substr(file.rfind('/') + 1, 3), "kz6");
        const std::string job = ReadWhole(file);
        // Checked before the fixed offsets below are read, all of which lie under 470 except the
        // table offset, which is looked up by its member.
        ASSERT_GE(job.size(), 470u);
        EXPECT_EQ(job.substr(32 + 36, 3), "Pen");
        // The block with the device name starts at 32 and the job record follows 274 bytes later,
        // at 306.
        const size_t rec = 32 + 274;
        // Joins the two bytes low byte first; the casts to uint8_t keep a negative char from
        // spreading into the high bits. Read as a signed number, 40000 cut to 16 bits would show
        // as -25536, so 32767 proves that the count is limited and not cut.
        EXPECT_EQ(int(int16_t(uint8_t(job[rec + 110]) | (uint8_t(job[rec + 111]) << 8))), c.sent);
        // The start table at its stored offset, past the records.
        const int table = GetI32(job, rec + offsetof(tagCUTOUTPARA, nStartTableOffset));
        EXPECT_GT(table, 470);
        EXPECT_LT(size_t(table), job.size());
        std::filesystem::remove(file);
    }
}

TEST_F(PenAndCheckCommands, PenOutputWithoutPenPathsSaysSoAndSendsNothing) {
    std::filesystem::copy_file(STUB_SENDER, program.Dir() / "plotsend");
    WriteWhole(program.Dir() / "English/drawdev.cfg", PenDeviceFile());
    CRingArray rect;
    rect.AddRectangle(CDPoint(10, 20), CDPoint(60, 50), 0);
    AddRings(rect);
    hook->AnswerBox(IDOK);
    Command(ID_DRAW_OUTPUT);
    ASSERT_EQ(hook->Boxes().size(), 1u);
    CString want;
    want.LoadString(IDS_NO_PEN_PATHS);
    // Compared with the string resource, so that the test does not depend on its wording.
    EXPECT_EQ(std::string(hook->Boxes()[0].text.GetString()), std::string(want.GetString()));
    EXPECT_FALSE(
        std::filesystem::exists(std::string(commonui::JobListFilePath(commonui::SenderKind::Cutter))));
    // A sender started by mistake would write its log a little later. Without this pause the empty
    // log would prove little.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(StubLog(), "");
}

// ---- 3D path import ---------------------------------------------------------------------------

// A path at travel height 5 cutting at -1 between (10, 10), (20, 10) and (20, 30).
const char kGCode[] = "G0 Z5\r\nG0 X10 Y10\r\nG1 Z-1 F100\r\nG1 X20 Y10\r\nG1 X20 Y30\r\nG0 Z5\r\nM30\r\n";

TEST_F(PenAndCheckCommands, GCodeComesInAsElementsCarryingTheirRecordsInOneUndoStep) {
    const std::string nc = program.Dir() / "part.nc";
    WriteWhole(nc, kGCode);
    struct Case {
        int inches;
        double scale;
    };
    // The same file is read once in millimetres and once in inches, so the 10 x 20 path becomes
    // 254 x 508 in the second case.
    for (const Case& c : {Case{0, 1.0}, Case{1, 25.4}}) {
        SCOPED_TRACE(c.inches);
        const int before = ElementCount();
        bool asked = false;
        // The answers are queued in the order in which they are needed: the file dialog, the units
        // in the reading options, then OK.
        hook->AnswerFile(nc.c_str());
        hook->Call([&](HWND d) {
            asked = dynamic_cast<CDlgGCodeAttr*>(CWnd::FromHandlePermanent(d)) != nullptr;
            ::CheckRadioButton(d, IDC_GA_UNITS, IDC_GA_UNITS + 1, IDC_GA_UNITS + c.inches);
        });
        hook->Press(IDOK);
        Command(ID_IMPORT_3DPATH);
        EXPECT_TRUE(asked);
        EXPECT_EQ(boxes.Count(), 0u);
        ASSERT_EQ(ElementCount(), before + 1);
        CWordArray ids;
        Book().GetAllEleID(ids, 0);
        // The new element is taken to be the last in the list.
        const int id = ids[ids.GetSize() - 1];
        const auto records = Records(id);
        ASSERT_EQ(records.size(), 1u);
        const tagGRAVEDATA& r = *records[0];
        EXPECT_EQ(r.nOutputKind, 1);
        // The depth follows from Z-1 alone: 1 or 25.4, not the 6 between Z5 and Z-1.
        EXPECT_NEAR(r.dDepth, c.scale, 1e-9); // cut 1 deep below the travel height
        const CDRect box = Book().GetEleRectOut(id);
        EXPECT_NEAR(box.Width(), 10 * c.scale, 1e-4);
        EXPECT_NEAR(box.Height(), 20 * c.scale, 1e-4);
        // Every point of the record lies on a corner of the element's outline.
        CRingArray outline;
        Book().GetRealGraphRing(outline, id);
        std::vector<CDPoint> corners;
        CFigureArray ring;
        for (int k = 0; k < outline.GetRingNumbers(); ++k) {
            outline.GetRing(ring, k);
            // Both ends of each figure are collected, so the last corner of an open path is
            // included.
            for (int f = 0; f < ring.GetSizes(); ++f) {
                corners.push_back(ring[f].P0);
                corners.push_back(ring[f].P3);
            }
        }
        for (INT_PTR k = 0; k < r.arrPoint.GetSize(); ++k) {
            const C3DDPoint& q = r.arrPoint[k];
            EXPECT_TRUE(std::any_of(
                corners.begin(), corners.end(),
                [&](const CDPoint& p) { return std::fabs(p.x - q.x) < 1e-4 && std::fabs(p.y - q.y) < 1e-4; }))
                << q.x << ", " << q.y;
        }
        EXPECT_EQ(ReadWhole(program.Dir() / "GCodeAttr.cfg").size(), 20u);
        // The chosen unit is stored at offset 12, 0 for millimetres and 1 for inches.
        EXPECT_EQ(GetI32(ReadWhole(program.Dir() / "GCodeAttr.cfg"), 12), c.inches);
        View()->SendMessage(WM_COMMAND, ID_EDIT_UNDO, 0);
        // One undo takes away the element, which also gives the next case the same starting count.
        EXPECT_EQ(ElementCount(), before);
    }
}

TEST_F(PenAndCheckCommands, CancelOfTheReadingOptionsImportsNothing) {
    const std::string nc = program.Dir() / "part.nc";
    WriteWhole(nc, kGCode);
    hook->AnswerFile(nc.c_str());
    hook->Press(IDCANCEL);
    Command(ID_IMPORT_3DPATH);
    EXPECT_EQ(ElementCount(), 0);
    EXPECT_EQ(boxes.Count(), 0u);
    // Cancel must not store the reading options either.
    EXPECT_FALSE(std::filesystem::exists(program.Dir() / "GCodeAttr.cfg"));
}

TEST_F(PenAndCheckCommands, RecordsOfTwoToolsKeepTheirPlacesToEachOther) {
    // Tool 1 cuts along y = 10, tool 2 along y = 30 (40 mm apart in x as well).
    const std::string nc = program.Dir() / "tools.nc";
    WriteWhole(nc, "T1 M6\r\nG0 Z5\r\nG0 X0 Y10\r\nG1 Z-1 F100\r\nG1 X10 Y10\r\nG0 Z5\r\n"
                   "T2 M6\r\nG0 X40 Y30\r\nG1 Z-1\r\nG1 X50 Y30\r\nG0 Z5\r\nM30\r\n");
    hook->AnswerFile(nc.c_str());
    hook->Press(IDOK);
    Command(ID_IMPORT_3DPATH);
    CWordArray ids;
    // Each tool gives its own element. The count is asserted because both ids are used below.
    ASSERT_EQ(Book().GetAllEleID(ids, 0), 2);
    // The file's y grows upwards and the drawing's downwards. Turned over as one, y = 10 ends up
    // 20 larger than y = 30; turning each line about its own middle would give -20 instead.
    const CDRect a = Book().GetEleRectOut(ids[0]), b = Book().GetEleRectOut(ids[1]);
    // Turned over together: the first tool's line now lies 20 mm below the second's.
    EXPECT_NEAR((a.top + a.bottom) / 2 - (b.top + b.bottom) / 2, 20, 1e-4);
    EXPECT_NEAR(a.left, 0, 1e-4);
    EXPECT_NEAR(b.left, 40, 1e-4);
    for (int k = 0; k < 2; ++k) {
        const auto records = Records(ids[k]);
        ASSERT_EQ(records.size(), 1u);
        const CDRect box = Book().GetEleRectOut(ids[k]);
        // Each tool cuts one level line, so every point must have the y of its element's middle.
        // This ties the records to the moved outlines.
        for (INT_PTR i = 0; i < records[0]->arrPoint.GetSize(); ++i)
            EXPECT_NEAR(records[0]->arrPoint[i].y, (box.top + box.bottom) / 2, 1e-4);
    }
}

TEST_F(PenAndCheckCommands, AFileWithoutMotionIsNamedAndAddsNothing) {
    const std::string nc = program.Dir() / "notes.nc";
    WriteWhole(nc, "(only a comment)\r\nM30\r\n");
    hook->AnswerFile(nc.c_str());
    // The reading options come up even for a file without motion; the message box follows once
    // they are accepted.
    hook->Press(IDOK);
    hook->AnswerBox(IDOK);
    Command(ID_IMPORT_3DPATH);
    EXPECT_EQ(ElementCount(), 0);
    ASSERT_EQ(hook->Boxes().size(), 1u);
    EXPECT_NE(std::string(hook->Boxes()[0].text.GetString()).find("notes.nc"), std::string::npos);
    // A failed import must not leave the drawing marked as changed.
    EXPECT_FALSE(View()->GetQuorel6Doc()->IsModified());
}

TEST_F(PenAndCheckCommands, AnHpglFileIsReadWithoutTheOptionsAndAFileWithoutPathsIsNamed) {
    struct Case {
        const char* name;
        const char* text;
        int elements;
    };
    const Case cases[] = {
        {"part.PLT", "IN;PU0,0,0;PD400,0,40,400,800,40;PU400,800,0;", 1},
        {"part.plt", "IN;PU0,0,0;PD400,0,40,400,800,40;PU400,800,0;", 1}, // the name's case does not matter
        {"empty.plt", "IN;", 0},
    };
    // No press of OK is queued for a reading options dialog, since HPGL files are read without
    // one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CWordArray ids;
        Book().GetAllEleID(ids, 0);
        for (INT_PTR i = 0; i < ids.GetSize(); ++i)
            Book().RemoveEle(ids[i]);
        const std::string path = program.Dir() / c.name;
        WriteWhole(path, c.text);
        hook->AnswerFile(path.c_str());
        if (!c.elements) hook->AnswerBox(IDOK);
        // The hook keeps the boxes of all cases, so only the difference tells what this import
        // showed.
        const size_t shown = hook->Boxes().size();
        Command(ID_IMPORT_3DPATH);
        EXPECT_EQ(ElementCount(), c.elements);
        EXPECT_EQ(hook->Boxes().size() - shown, c.elements ? 0u : 1u);
        if (c.elements) {
            Book().GetAllEleID(ids, 0);
            EXPECT_EQ(Records(ids[0]).size(), 1u);
        }
    }
}

} // namespace
