// The engraving, saw and laser output dialog: the output transform, the job file's header and
// data byte for byte against files built by hand, the image job file, the coordinate axes, the
// dialog's size, page and picture rules through the modal hook, and the hand-off to sender stubs
// started as real processes (command line, a sender already open, one that never shows its
// window), with device files that hold no own device.
#include <QImage>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "commonui/output/dlggraveout.h"
#include "commonui/output/graveoutresource.h"
#include "commonui/output/picturetoggle.h"
#include "commonui/output/tests/graveoutfolder.h"
#include "commonui/view/basedoc.h"
#include "platform/base/file.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/ctltypes.h"
#include "platform/ui/wnd.h"

namespace {

using namespace graveouttest;
using outputtest::Event;

// A document whose engraving data are its test points, multiplied by the matrix it is given.
class PointDoc : public CBaseDoc {
public:
    // Two points of two doubles make 32 bytes of data, the length the tests add to the 470-byte
    // header.
    std::vector<CDPoint> points{{20, 30}, {10, 0}};
    // No test expects -100, so a WriteGraveFile that never ran fails the comparisons instead of
    // passing on a default.
    int page = -100, pass = -100, laser = -100, selected = -100, order = -100;
    // Records the arguments for the test to check, then writes the points through the matrix,
    // which must not be null. With the page 10 to 310 mirrored, the point (20, 30) is written as
    // 300 and 30.
    void WriteGraveFile(CFile& file, CMatric* m, tagCUTTERPARA&, int p, int ps, int l, int s,
                        int o) override {
        page = p, pass = ps, laser = l, selected = s, order = o;
        for (const CDPoint& q : points) {
            const CDPoint r = q * *m;
            // Raw 8-byte doubles, x before y and without a count in front, so value k of the data
            // sits at 470 + 8 * k in the job file.
            file.Write(&r.x, 8);
            file.Write(&r.y, 8);
        }
    }
};

// Counts the job files the hand-off asked for.
class CountingGraveOut : public CDlgGraveOut {
public:
    int calls = 0;
    // Counts the call before passing it on, so an attempt that fails inside the base class counts
    // too. Zero calls therefore means the hand-off stopped before it asked for a job file.
    BOOL GraveToFile(CWnd* sender, CStringArray& files) override {
        ++calls;
        return CDlgGraveOut::GraveToFile(sender, files);
    }
};

// The point stands on the left of the product, so in a combined matrix the step multiplied in
// first acts first.
CDPoint Apply(const CMatric& m, double x, double y) {
    return CDPoint(x, y) * m;
}

// Each case sends one point through the combined matrix. The case with mirror and turn fixes their
// order: (20, 30) is mirrored to (280, 30) and then turned to (200 - 30, 280) = (170, 280). The
// other order would give (130, 20).
TEST(GraveOutMatrix, StepsApplyInOrderMirrorTurnAndDiagonal) {
    // Half the diagonal of a 100 mm square. Turning the square by 45 degrees puts its corner (0,
    // 100) at x = -70.71, and this shift brings that corner back to x = 0.
    const double s = std::sqrt(2.0) * 100 / 2; // 70.71 mm
    // The shortened pi is off by less than 1e-8, which over 100 mm stays well inside the tolerance
    // of 1e-6 used below.
    const double c = std::cos(3.14159265 / 4);
    struct Case {
        CDRect page;
        int mirror, turned, diagonal;
        double x, y, ex, ey;
    } cases[] = {
        {{10, 0, 310, 200}, 1, 0, 0, 20, 30, 300, 30}, // x -> left + right - x
        {{10, 0, 310, 200}, 1, 0, 0, 10, 0, 310, 0},   // a point on the left edge
        {{0, 0, 300, 200}, 0, 1, 0, 0, 0, 200, 0},     // turned: shifted right by the height
        {{0, 0, 300, 200}, 0, 1, 0, 50, 20, 180, 50},  // (x, y) -> (200 - y, x)
        {{0, 0, 300, 200}, 0, 1, 0, 300, 200, 0, 300}, // the far corner
        {{0, 0, 100, 100}, 0, 0, 1, 0, 0, s, 0},       // diagonal: shifted by about 70.71
        {{0, 0, 100, 100}, 0, 0, 1, 100, 0, 100 * c + s, 100 * c},
        {{0, 0, 100, 100}, 0, 0, 1, 0, 100, -100 * c + s, 100 * c},
        {{0, 0, 300, 200}, 1, 1, 0, 20, 30, 170, 280}, // mirror first, then the turn
        {{0, 0, 300, 200}, 0, 0, 0, 12.5, 7.25, 12.5, 7.25},
    };
    for (const Case& k : cases) {
        const CDPoint p = Apply(commonui::GraveOutMatrix(k.page, k.mirror, k.turned, k.diagonal), k.x, k.y);
        EXPECT_NEAR(p.x, k.ex, 1e-6) << k.x << "," << k.y << " m" << k.mirror << k.turned << k.diagonal;
        EXPECT_NEAR(p.y, k.ey, 1e-6) << k.x << "," << k.y << " m" << k.mirror << k.turned << k.diagonal;
    }
    EXPECT_NEAR(s, 70.71, 0.005);
}

// The steps are mm * resolution / 25.4 + 0.5, cut toward zero. For a negative length this differs
// from rounding down: -7.374 gives -7 and not -8. A value too large for an int stops at INT32_MAX
// instead of overflowing.
TEST(GraveOutSteps, RoundHalfUpAndTruncateTowardZero) {
    EXPECT_EQ(commonui::MillimetreToSteps(1000, 25.4), 1000);
    EXPECT_EQ(commonui::MillimetreToSteps(200, -1), -7);     // -7.874 + 0.5 = -7.374
    EXPECT_EQ(commonui::MillimetreToSteps(1000, 0.0127), 1); // exactly half a step
    EXPECT_EQ(commonui::MillimetreToSteps(1000, -0.0127), 0);
    EXPECT_EQ(commonui::MillimetreToSteps(1000, 1e300), INT32_MAX);
}

// Puts one engraver device and one laser device into the program folder before a dialog opens.
// Both records take the defaults of DeviceRecord: origin mode 5, own flag 1, 1000 steps per inch
// across and 200 in depth.
class GraveOut : public GraveOutFolder {
protected:
    void SetUp() override {
        GraveOutFolder::SetUp();
        Write("English/grave.cfg", DeviceFile({DeviceRecord("Router", "")}));
        Write("English/laser.cfg", DeviceFile({DeviceRecord("Beam", "XY")}));
    }
    // The port, job and device records of the dialog's members, built by hand at the offsets of
    // the file layout.
    std::string ExpectedHeader(const CDlgBaseGraveOut& d) const {
        // The three records follow each other without gaps: the port takes bytes 0 to 31, the job
        // 32 to 195 and the device 196 to 469. The members are read at the time of the call, so
        // call this once the dialog has its final values.
        std::string port(reinterpret_cast<const char*>(&d.m_CommPara), 32);
        // Starts as zeros, so a job field that is not set below is expected to be zero in the file
        // as well.
        std::string job(164, '\0');
        PutI32(job, 0, d.m_nPage);
        PutI32(job, 4, d.m_nMaterialWidth);
        PutI32(job, 8, d.m_nMaterialHeight);
        PutF64(job, 12, 0);
        PutF64(job, 20, d.m_dOutWidth);
        PutF64(job, 28, 0);
        PutF64(job, 36, d.m_dOutHeight);
        PutI32(job, 60, d.m_bMirror);
        // The sense is reversed here: an upright dialog gives 0 and one that is not upright gives
        // 1.
        PutI32(job, 72, d.m_bUpright ? 0 : 1);
        PutI32(job, 80, d.m_nElementOrder);
        PutF64(job, 92, d.m_dMarginAcross);
        PutF64(job, 100, d.m_dMarginAlong);
        PutI16(job, 110, 1);
        PutI32(job, 128, 1);
        PutI32(job, 132, 1);
        std::string device(reinterpret_cast<const char*>(&d.m_DevicePara), 274);
        return port + job + device;
    }
    // Returns the bytes of the one job file and notes its path in kept, which TearDown uses to
    // delete it. The file must therefore go through here even when a test needs little of its
    // content.
    std::string Keep(const CStringArray& files) {
        // EXPECT and not ASSERT, because a function that returns a value cannot use the ASSERT
        // macros. The check below then leaves by hand, before files[0] is read from an empty list.
        EXPECT_EQ(files.GetSize(), 1);
        if (files.GetSize() != 1) return "";
        const std::string path = platform::MapPath(files[0]);
        kept.push_back(path);
        EXPECT_EQ(std::filesystem::path(path).filename().string().substr(0, 3), "kz6");
        return outputtest::ReadAll(path);
    }
};

TEST_F(GraveOut, TheJobFileIsTheHeaderOf470BytesThenThePagesDataInTheOutputTransform) {
    PointDoc doc;
    CDRect page(10, 0, 310, 200);
    doc.SetPageRect(&page);
    CDlgGraveOut dlg;
    dlg.m_pDoc = &doc;
    dlg.m_rcPage = page;
    const std::string dev = DeviceRecord("Router", "G1");
    // Copies the hand-built record over the member byte for byte, so the offsets used by
    // DeviceRecord have to match the layout of the structure.
    std::memcpy(&dlg.m_DevicePara, dev.data(), 274);
    dlg.m_CommPara.byPortNo = 3;
    dlg.m_CommPara.SetName("P3");
    dlg.m_nPage = 2;
    dlg.m_dOutWidth = 300;
    dlg.m_dOutHeight = 200;
    dlg.m_nMaterialWidth = 300;
    dlg.m_nMaterialHeight = 200;
    dlg.m_bMirror = 1;
    dlg.m_nElementOrder = 2;
    dlg.m_dMarginAcross = 1.5;
    dlg.m_dMarginAlong = 2.5;
    // Replaces the 9 that DeviceRecord puts at +230. The fraction shows that the value is cut and
    // not rounded, which would give 8.
    dlg.m_dDeviceValue = 7.9;
    dlg.m_bSelectedOnly = 1;
    // Moves the dialog's values into the records that are written out, so it has to come before
    // GraveToFile.
    dlg.GetGravePara();
    EXPECT_EQ(int(dlg.m_DevicePara.nSet1Value), 7); // the device value, truncated, at +230
    CStringArray files;
    ASSERT_TRUE(dlg.GraveToFile(nullptr, files));
    const std::string bytes = Keep(files);
    std::string expected = ExpectedHeader(dlg);
    ASSERT_EQ(expected.size(), 470u);
    // The expected header is built from the dialog itself, so a wrong member would agree with a
    // wrong file. This value and the model name below are compared with fixed values to rule that
    // out.
    EXPECT_EQ(GetI32(expected, 196 + 230), 7);
    EXPECT_EQ(expected.substr(196 + 36, 6), "Router");
    ASSERT_EQ(bytes.size(), 470u + 32);
    EXPECT_EQ(bytes.substr(0, 470), expected);
    // Mirrored: x becomes left + right - x.
    const double points[4] = {300.0, 30.0, 310.0, 0.0};
    for (int k = 0; k < 4; ++k)
        EXPECT_NEAR(GetF64(bytes, 470 + 8 * k), points[k], 1e-9) << k;
    EXPECT_EQ(doc.page, 1); // the page typed, minus 1
    EXPECT_EQ(doc.pass, 1); // the device record's +234
    EXPECT_EQ(doc.laser, 0);
    EXPECT_EQ(doc.selected, 1);
    EXPECT_EQ(doc.order, 2);
}

// The device record says mode 5, while the document has its own origin and axis type 1. The test
// follows the mode through three places: the job file (1), the dialog after device setup (1) and
// the device file on disk (5).
TEST_F(GraveOut, AUserOriginPutsMode1InTheFileTheDialogKeepsItAndDeviceSetupStoresTheFilesMode) {
    PointDoc doc;
    CDRect page(0, 0, 100, 100);
    doc.SetPageRect(&page);
    doc.m_UserOrg = CDPoint(10, 20);
    doc.m_nAxisType = 1;
    CDlgGraveOut dlg;
    dlg.m_pDoc = &doc;
    dlg.m_rcPage = page;
    dlg.m_bNoOutput = 1;
    std::string bytes;
    // The steps are only queued here and run in this order inside DoModal, so the job is written
    // after the dialog has loaded its device and before device setup opens.
    hook->Call([&](HWND) {
        CStringArray files;
        ASSERT_TRUE(dlg.GraveToFile(nullptr, files));
        bytes = Keep(files);
    });
    hook->Press(IDC_GO_DEVPARA);
    hook->Press(IDOK); // the sheet's OK
    int afterSetup = 0;
    // Read while the dialog is still open, between the OK of the device sheet and the Cancel that
    // ends the dialog.
    hook->Call([&](HWND) { afterSetup = dlg.m_DevicePara.nOrientation; });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    // A failed ASSERT inside the queued step leaves just that lambda, and bytes then stays empty.
    // This check stops the test before the offsets below are read from an empty string.
    ASSERT_GE(bytes.size(), 470u + 32);
    EXPECT_EQ(GetI32(bytes, 196 + 112), 1);
    // The user transform moves the points by the origin.
    EXPECT_DOUBLE_EQ(GetF64(bytes, 470), 10.0);
    // The second coordinate is 30 - 20 = 10, as the first is 20 - 10 = 10.
    EXPECT_DOUBLE_EQ(GetF64(bytes, 478), 10.0);
    EXPECT_EQ(afterSetup, 1);
    const std::string file = Read("English/grave.cfg");
    ASSERT_EQ(file.size(), 136u + 274);
    EXPECT_EQ(GetI32(file, 136 + 112), 5); // as read from the file, not the dialog's 1
}

TEST_F(GraveOut, TheImageJobHoldsOneToolItsPathsInDeviceStepsAndTheEndMark) {
    CDlgImageGraveOut dlg;
    const std::string dev = DeviceRecord("Router", "", 5, 1, 1000, 200);
    std::memcpy(&dlg.m_DevicePara, dev.data(), 274);
    dlg.m_nMaterialWidth = 100;
    dlg.m_nMaterialHeight = 50;
    dlg.m_dOutWidth = 100;
    dlg.m_dOutHeight = 50;
    dlg.GetGravePara();
    tagGRAVEKNIFEPARA tool{};
    tool.nKnifeID = 4;
    // A value that cannot be mistaken for the offset 590, so the test can tell the written copy
    // from the caller's record.
    tool.nRefCount = 12345; // replaced by the data offset
    CArray<C3DDPoint, C3DDPoint> points;
    CWordArray counts;
    // The dialog holds pointers to the test's own objects, so the points and counts added later
    // show up in the second job without setting them again.
    dlg.m_pKnife = &tool;
    dlg.m_pPoints = &points;
    dlg.m_pCounts = &counts;

    // No path: the header, the count 1, the tool and the end mark, without N.
    CStringArray files;
    ASSERT_TRUE(dlg.GraveToFile(nullptr, files));
    std::string empty = Keep(files);
    std::string toolBytes(reinterpret_cast<const char*>(&tool), 116);
    // The data start after the header, the tool count and the tool record: 470 + 4 + 116 = 590.
    PutI32(toolBytes, 112, 590);
    std::string expected = ExpectedHeader(dlg);
    std::string one(4, '\0'), end(4, '\0');
    PutI32(one, 0, 1);
    PutI32(end, 0, -1);
    EXPECT_EQ(empty, expected + one + toolBytes + end);
    EXPECT_EQ(int(tool.nRefCount), 12345); // the caller's record is left alone

    // Paths of 3 and 2 points.
    const C3DDPoint pts[5] = {{25.4, 0, -1}, {0, 25.4, 0}, {1, 2, 3}, {50.8, 12.7, -0.5}, {0.0127, 0, 0}};
    for (const C3DDPoint& p : pts)
        points.Add(p);
    // The counts cut the flat point list into paths: 3 + 2 uses up the five points added above.
    counts.Add(3);
    counts.Add(2);
    // The list still holds the name of the first job. Keep expects exactly one entry, so
    // GraveToFile has to replace the list and not append to it.
    ASSERT_TRUE(dlg.GraveToFile(nullptr, files));
    const std::string full = Keep(files);
    std::string data(4, '\0');
    PutI32(data, 0, 2);
    // Worked at 1000 steps per inch for x and y and 200 for z. The point (1, 2, 3) gives 39.37,
    // 78.74 and 23.62, and with 0.5 added and the fraction cut they become 39, 79 and 24.
    const int steps[5][3] = {{1000, 0, -7}, {0, 1000, 0}, {39, 79, 24}, {2000, 500, -3}, {1, 0, 0}};
    for (int k = 0; k < 5; ++k) {
        // Points 0 and 3 open the two paths, and the length of a path stands directly before its
        // first point.
        if (k == 0 || k == 3) {
            std::string n(4, '\0');
            PutI32(n, 0, k == 0 ? 3 : 2);
            data += n;
        }
        std::string rec(12, '\0');
        for (int a = 0; a < 3; ++a)
            PutI32(rec, 4 * a, steps[k][a]);
        data += rec;
    }
    EXPECT_EQ(full, expected + one + toolBytes + data + end);
}

// Red pixels of the axes of a mode in a 100 x 80 item.
TEST(GraveOutAxes, EachOriginModeDrawsItsAxesFromItsCorner) {
    // Modes 1 to 4 have the horizontal axis at the top and 5 to 8 at the bottom; odd modes have
    // the vertical axis at the left and even ones at the right. Modes 9 and 10 cross in the
    // middle, and 0 and 11, just outside the range, draw nothing.
    struct Case {
        int mode;
        bool top, bottom, left, right, midRow, midCol;
    } cases[] = {
        {1, true, false, true, false, false, false},   {2, true, false, false, true, false, false},
        {3, true, false, true, false, false, false},   {4, true, false, false, true, false, false},
        {5, false, true, true, false, false, false},   {6, false, true, false, true, false, false},
        {7, false, true, true, false, false, false},   {8, false, true, false, true, false, false},
        {9, false, false, false, false, true, true},   {10, false, false, false, false, true, true},
        {0, false, false, false, false, false, false}, {11, false, false, false, false, false, false},
    };
    for (const Case& k : cases) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bmp;
        bmp.CreateBitmap(100, 80, 1, 32, nullptr);
        CBitmap* old = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, 100, 80, RGB(255, 255, 255));
        CPen red;
        red.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
        CPen* oldPen = dc.SelectObject(&red);
        dc.SetBkMode(TRANSPARENT);
        CDlgBaseGraveOut::DrawCoordinate(&dc, CRect(0, 0, 100, 80), k.mode);
        const auto red_at = [&](int x, int y) { return dc.GetPixel(x, y) == RGB(255, 0, 0); };
        // The samples lie 3 pixels inside the edges and off the middle row 40 and column 50, so an
        // axis through the centre cannot count as an edge axis. The two middle samples likewise
        // avoid each other's line.
        EXPECT_EQ(red_at(40, 3), k.top) << k.mode;
        EXPECT_EQ(red_at(40, 77), k.bottom) << k.mode;
        EXPECT_EQ(red_at(3, 30), k.left) << k.mode;
        EXPECT_EQ(red_at(97, 30), k.right) << k.mode;
        EXPECT_EQ(red_at(30, 40), k.midRow) << k.mode;
        EXPECT_EQ(red_at(50, 25), k.midCol) << k.mode;
        // The pen and the bitmap are destroyed before dc, and GDI objects must not be deleted
        // while selected, so the old ones go back in first.
        dc.SelectObject(oldPen);
        dc.SelectObject(old);
    }
}

// A positive delta lowers the page and a negative one raises it: 3 with -1 gives 4. A step past
// the start, such as 1 with 5, stops at 1.
TEST(GraveOutRules, ThePageSpinSubtractsItsDeltaAndNeverGoesBelowOne) {
    struct Case {
        int page, delta, expect;
    } cases[] = {{1, 1, 1}, {3, 1, 2}, {3, -1, 4}, {2, 2, 1}, {1, 5, 1}, {1, -1, 2}};
    for (const Case& k : cases)
        EXPECT_EQ(CDlgBaseGraveOut::SpinPage(k.page, k.delta), k.expect) << k.page << " " << k.delta;
}

// The toggles are called on a dialog that was never opened, so the size rules must work without a
// window.
TEST(GraveOutRules, TogglesRecomputeTheSizesFromThePageAlone) {
    CDlgGraveOut d;
    d.m_rcPage = CDRect(0, 0, 300, 200);
    d.m_dOutWidth = 55; // typed values give way
    d.ToggleUpright();
    EXPECT_EQ(d.m_dOutWidth, 200);
    EXPECT_EQ(d.m_dOutHeight, 300);
    EXPECT_EQ(d.m_nMaterialWidth, 200);
    d.ToggleUpright();
    EXPECT_EQ(d.m_dOutWidth, 300);
    EXPECT_EQ(d.m_nMaterialHeight, 200);
    d.m_rcPage = CDRect(0, 0, 100.5, 100.5);
    d.ToggleDiagonal();
    EXPECT_DOUBLE_EQ(d.m_dOutWidth, std::sqrt(2.0) * 100.5);
    EXPECT_DOUBLE_EQ(d.m_dOutHeight, std::sqrt(2.0) * 100.5);
    EXPECT_EQ(d.m_nMaterialWidth, 142); // 142.13, truncated
    // The material rectangle keeps the full 142.13 while the whole-number width above loses its
    // fraction.
    EXPECT_DOUBLE_EQ(d.m_rcMaterial.Width(), std::sqrt(2.0) * 100.5);
    d.ToggleDiagonal();
    EXPECT_EQ(d.m_dOutWidth, 100.5);
    EXPECT_EQ(d.m_nMaterialWidth, 100);
}

// Runs the dialog on a page and lets check act in it.
class GraveOutDialog : public GraveOut {
protected:
    // Queues check and a Cancel before DoModal, which runs them once the dialog is open. DoModal
    // returns after the Cancel, so check may refer to locals of the calling test.
    void Run(CDlgGraveOut& dlg, const CDRect& page, std::function<void(HWND)> check) {
        dlg.m_rcPage = page;
        dlg.m_bNoOutput = 1;
        hook->Call(check);
        hook->Press(IDCANCEL);
        dlg.DoModal();
    }
    static CString Text(HWND dlg, int id) {
        char buf[64] = "";
        ::GetWindowText(::GetDlgItem(dlg, id), buf, sizeof buf);
        return buf;
    }
};

// Width and height count as equal up to a difference of about 0.00001 mm: 0.000009 still shows the
// toggle and 0.000011 hides it.
TEST_F(GraveOutDialog, TheDiagonalToggleShowsOnlyForASquarePage) {
    const struct {
        CDRect page;
        bool shown;
    } cases[] = {{{0, 0, 100, 100}, true},
                 {{0, 0, 100.1, 100}, false},
                 {{0, 0, 100, 100.000009}, true},
                 {{0, 0, 100, 100.000011}, false}};
    for (const auto& k : cases) {
        CDlgGraveOut dlg;
        // Starts as the opposite of the expected answer, so the case fails if the step in the
        // dialog never ran.
        bool visible = !k.shown;
        Run(dlg, k.page, [&](HWND d) { visible = ::IsWindowVisible(::GetDlgItem(d, IDC_GO_DIAGONAL)); });
        EXPECT_EQ(visible, k.shown) << k.page.Width() << " x " << k.page.Height();
    }
}

TEST_F(GraveOutDialog, TurningAfterTypingAWidthBringsBackThePageSizes) {
    CDlgGraveOut dlg;
    CString w1, h1, w2, h2;
    dlg.m_rcPage = CDRect(0, 0, 300, 200);
    dlg.m_bNoOutput = 1;
    hook->SetText(IDC_GO_OUT_W, "123.456");
    hook->Press(IDC_GO_UPRIGHT);
    // The texts are copied between the two turns because the second turn overwrites both fields.
    hook->Call([&](HWND d) {
        w1 = Text(d, IDC_GO_OUT_W);
        h1 = Text(d, IDC_GO_OUT_H);
    });
    hook->SetText(IDC_GO_OUT_H, "77");
    hook->Press(IDC_GO_UPRIGHT);
    hook->Call([&](HWND d) {
        w2 = Text(d, IDC_GO_OUT_W);
        h2 = Text(d, IDC_GO_OUT_H);
    });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_DOUBLE_EQ(std::atof(w1), 200); // turned: width = page height
    EXPECT_DOUBLE_EQ(std::atof(h1), 300);
    EXPECT_DOUBLE_EQ(std::atof(w2), 300);
    EXPECT_DOUBLE_EQ(std::atof(h2), 200);
    // Two turns cancel out, so the stored parameters hold the page's own width and no rotation.
    EXPECT_EQ(int(dlg.m_CutOutPara.nMaterialWidth), 300);
    EXPECT_EQ(int(dlg.m_CutOutPara.bNoRotate), 0);
}

TEST_F(GraveOutDialog, ThePageSpinDownFromOneLeavesOne) {
    CDlgGraveOut dlg;
    CString after;
    Run(dlg, CDRect(0, 0, 100, 50), [&](HWND d) {
        NMUPDOWN nm{};
        nm.hdr.hwndFrom = ::GetDlgItem(d, IDC_GO_PAGE_SPIN);
        nm.hdr.idFrom = IDC_GO_PAGE_SPIN;
        nm.hdr.code = UDN_DELTAPOS;
        nm.iDelta = 1;
        ::SendMessage(d, WM_NOTIFY, IDC_GO_PAGE_SPIN, reinterpret_cast<LPARAM>(&nm));
        after = Text(d, IDC_GO_PAGE);
    });
    EXPECT_EQ(after, "1");
}

// Compares the middle 16 x 16 pixels of the real button with both cells drawn separately, once for
// each preset.
TEST_F(GraveOutDialog, TheMirrorPresetShowsTheMirrorOnPicture) {
    // The strip's mirror-on and mirror-off cells drawn into a button-sized surface.
    const auto cellImage = [](int w, int h, int cell) {
        CDC dc;
        dc.CreateCompatibleDC(nullptr);
        CBitmap bmp;
        bmp.CreateBitmap(w, h, 1, 32, nullptr);
        CBitmap* old = dc.SelectObject(&bmp);
        dc.FillSolidRect(0, 0, w, h, RGB(192, 192, 192));
        commonui::DrawPictureToggle(&dc, CRect(0, 0, w, h), 184, cell);
        std::vector<COLORREF> px;
        // Row by row around the centre, in the same order as the loop over the window surface
        // below, since the two lists are compared element by element.
        for (int y = h / 2 - 8; y < h / 2 + 8; ++y)
            for (int x = w / 2 - 8; x < w / 2 + 8; ++x)
                px.push_back(dc.GetPixel(x, y) & 0xFFFFFF);
        dc.SelectObject(old);
        return px;
    };
    for (int preset : {1, 0}) {
        CDlgGraveOut dlg;
        dlg.m_bMirror = preset;
        std::vector<COLORREF> shown, on, off;
        Run(dlg, CDRect(0, 0, 100, 50), [&](HWND d) {
            const HWND b = ::GetDlgItem(d, IDC_GO_MIRROR);
            ::InvalidateRect(b, nullptr, TRUE);
            ::UpdateWindow(b);
            RECT r{};
            ::GetClientRect(b, &r);
            // If there is no surface, the ASSERT leaves just this lambda and on and off both stay
            // empty. The comparison of on with off after Run then fails the test.
            const QImage* s = platform::ui::WindowSurface(b);
            ASSERT_NE(s, nullptr);
            for (int y = r.bottom / 2 - 8; y < r.bottom / 2 + 8; ++y)
                for (int x = r.right / 2 - 8; x < r.right / 2 + 8; ++x) {
                    const QRgb c = s->pixel(x, y);
                    // QRgb and COLORREF store red and blue in opposite places, so the channels are
                    // taken apart and put together again.
                    shown.push_back(RGB(qRed(c), qGreen(c), qBlue(c)));
                }
            on = cellImage(r.right, r.bottom, 16);
            off = cellImage(r.right, r.bottom, 0);
        });
        // If both cells looked alike, the check below would pass with the wrong picture.
        ASSERT_NE(on, off);
        EXPECT_EQ(shown, preset ? on : off) << preset;
    }
}

// ---- The hand-off to sender stubs ---------------------------------------------------------------

class GraveHandOff : public GraveOut {
protected:
    // Runs the dialog with one OK (output), then Cancel.
    int RunOutput(CDlgGraveOut& dlg, PointDoc& doc, int laser = 0) {
        CDRect page(0, 0, 100, 50);
        doc.SetPageRect(&page);
        dlg.m_pDoc = &doc;
        dlg.m_rcPage = page;
        dlg.m_bLaser = laser;
        hook->Press(IDOK);
        hook->Press(IDCANCEL);
        return int(dlg.DoModal());
    }
    // Starts a stub outside the dialog and returns its window, whose handle the stub prints in hex
    // as its first line. Gives null if the program does not start or the line holds no number, so
    // callers have to check. The child moves into stubs, which keeps it after this function
    // returns.
    HWND StartSender(const std::string& name) {
        auto child = std::make_unique<uitest::Child>();
        if (!child->Start({folder + "/" + name})) return nullptr;
        const std::string hex = child->ReadLine();
        stubs.push_back(std::move(child));
        return reinterpret_cast<HWND>(static_cast<uintptr_t>(std::strtoul(hex.c_str(), nullptr, 16)));
    }
    // The event text is a count followed by the names, each after a space: "1 a" gives the single
    // name a. Text without a space gives an empty list. The split relies on names that contain no
    // spaces.
    std::vector<std::string> JobFiles(const Event& e) {
        std::vector<std::string> out;
        size_t pos = e.bytes.find(' ');
        while (pos != std::string::npos) {
            const size_t next = e.bytes.find(' ', pos + 1);
            out.push_back(e.bytes.substr(pos + 1, next == std::string::npos ? next : next - pos - 1));
            pos = next;
        }
        return out;
    }
};

TEST_F(GraveHandOff, TheStartedSendersCommandLineIsOneOnlyForAnEngraverWithACommand) {
    const struct {
        const char* program;
        const char* file;
        const char* cmd;
        int laser;
        const char* line;
    } cases[] = {
        {"sendcarve", "English/grave.cfg", "G1", 0, "1"},
        {"sendcarve", "English/grave.cfg", "", 0, ""},
        {"sendbeam", "English/laser.cfg", "XY", 1, ""},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.program) + " '" + k.cmd + "'");
        // The first two cases use the same program name, so the earlier copy is removed before the
        // stub is installed again.
        std::filesystem::remove(folder + "/" + k.program);
        InstallStub(k.program);
        Write(k.file, DeviceFile({DeviceRecord("Own", k.cmd)}));
        // Clears the events of the case before, so that the waits below count just the start and
        // the job of this one.
        std::filesystem::remove(log);
        PointDoc doc;
        CountingGraveOut dlg;
        RunOutput(dlg, doc, k.laser);
        const std::vector<Event> starts = WaitFor("start", 1);
        ASSERT_EQ(starts.size(), 1u);
        EXPECT_EQ(starts[0].bytes, k.line);
        const std::vector<Event> jobs = WaitFor("job", 1);
        ASSERT_EQ(jobs.size(), 1u);
        EXPECT_EQ(jobs[0].wParam, 1);
        const std::vector<std::string> names = JobFiles(jobs[0]);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(jobs[0].bytes, "1 " + names[0]);
        const std::string job = outputtest::ReadAll(platform::MapPath(names[0].c_str()));
        ASSERT_EQ(job.size(), 470u + 32);
        EXPECT_EQ(job.substr(196 + 36, 3), "Own");
        EXPECT_EQ(dlg.calls, 1);
        EXPECT_EQ(boxes->Count(), 0u);
        // Close this kind's sender before the next case.
        ::SendMessage(::FindWindow(nullptr, commonui::SenderTitle(k.laser ? commonui::SenderKind::Laser
                                                                          : commonui::SenderKind::Engraver)),
                      WM_CLOSE, 0, 0);
        // Gives the closed sender time to go away. If the next case still found it open, the job
        // would go there and no new start would be logged.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
}

TEST_F(GraveHandOff, AnOpenSenderGetsTheJobAndNoSecondOneStarts) {
    InstallStub("sendcarve");
    Write("English/grave.cfg", DeviceFile({DeviceRecord("Own", "G1")}));
    const HWND open = StartSender("sendcarve");
    ASSERT_NE(open, nullptr);
    // The sender must have logged its own start before the dialog runs, so that the count of
    // starts further down has a known base of one.
    ASSERT_EQ(WaitFor("start", 1).size(), 1u);
    PointDoc doc;
    CountingGraveOut dlg;
    RunOutput(dlg, doc);
    const std::vector<Event> jobs = WaitFor("job", 1);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].pid, stubs[0]->Pid());
    // Asks for two starts but allows only 300 ms, and expects to come back with the one already
    // there.
    EXPECT_EQ(WaitFor("start", 2, 300).size(), 1u); // no second sender
    EXPECT_TRUE(::IsWindowVisible(open));
}

TEST_F(GraveHandOff, ASenderThatShowsNoWindowGivesAMessageAndNoJobFile) {
    InstallStub("sendcarve");
    Write("English/grave.cfg", DeviceFile({DeviceRecord("Own", "G1")}));
    // The sender inherits the environment when it starts, so this is set before the dialog runs.
    // Its delay of 3000 ms is twice the 1500 ms the dialog waits, so the wait runs out first.
    setenv("STUB_SENDER_START_DELAY_MS", "3000", 1);
    PointDoc doc;
    CountingGraveOut dlg;
    dlg.m_nSenderWaitMs = 1500;
    hook->AnswerBox(IDOK);
    const auto t0 = std::chrono::steady_clock::now();
    RunOutput(dlg, doc);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    unsetenv("STUB_SENDER_START_DELAY_MS");
    EXPECT_LT(s, 8.0);
    EXPECT_EQ(dlg.calls, 0); // no device file was written
    EXPECT_FALSE(std::filesystem::exists(folder + "/GraveJob.txt"));
    ASSERT_EQ(hook->Boxes().size(), 1u);
    EXPECT_GE(hook->Boxes()[0].text.Find("Quorel Carve Sender"), 0);
    // The late sender shows its window after all; close it, so that it does not outlive the test.
    HWND late = nullptr;
    // Looks up to 200 times at 50 ms, about 10 seconds, which covers the rest of the stub's delay.
    for (int i = 0; i < 200 && !late; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        late = ::FindWindow(nullptr, commonui::SenderTitle(commonui::SenderKind::Engraver));
    }
    if (late) ::SendMessage(late, WM_CLOSE, 0, 0);
}

// No stub is installed here, so the start itself fails, unlike the test above where the program
// runs but its window comes too late.
TEST_F(GraveHandOff, AMissingSenderProgramGivesAMessageAndNoJobFile) {
    Write("English/grave.cfg", DeviceFile({DeviceRecord("Own", "")}));
    PointDoc doc;
    CountingGraveOut dlg;
    hook->AnswerBox(IDOK);
    RunOutput(dlg, doc);
    EXPECT_EQ(dlg.calls, 0);
    EXPECT_EQ(hook->Boxes().size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(folder + "/GraveJob.txt"));
}

// Three ways to have no own device: a record with own flag 0, a file cut to 200 of its 410 bytes,
// which ends inside the record, and no file at all.
TEST_F(GraveHandOff, ADeviceFileWithoutAnOwnDeviceEndsTheDialogAfterTheDeviceList) {
    for (const char* bytes : {"own 0", "short", "missing"}) {
        SCOPED_TRACE(bytes);
        const std::string b = bytes;
        if (b == "own 0")
            Write("English/grave.cfg", DeviceFile({DeviceRecord("Theirs", "", 5, 0)}));
        else if (b == "short")
            Write("English/grave.cfg", DeviceFile({DeviceRecord("Cut", "")}).substr(0, 200));
        else
            std::filesystem::remove(folder + "/English/grave.cfg");
        PointDoc doc;
        CountingGraveOut dlg;
        dlg.m_pDoc = &doc;
        // This is the one step queued. The dialog has to end by itself after the list closes, with
        // no Cancel of its own.
        hook->Press(IDCANCEL); // the device list
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(dlg.calls, 0);
    }
}

} // namespace
