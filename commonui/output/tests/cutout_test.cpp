// The cut output dialog: its layout rules as tables of hand-computed cases, the job record
// against one built byte by byte, the opening rules driven through the modal test hook, and the
// previews against pictures made with plain drawing calls.
#include <cmath>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "commonui/output/cutoutresource.h"
#include "commonui/output/dlgcutout.h"
#include "commonui/output/picturetoggle.h"
#include "commonui/output/tests/devicesetupfolder.h"
#include "ringcore/model/drawoutput.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiconst.h"
#include "platform/gdi/gdiobj.h"

namespace {

// Asks the control itself instead of the dialog's tables, so a case sees what the list really
// holds.
int ComboCount(HWND dlg, int id) {
    return int(::SendMessage(::GetDlgItem(dlg, id), CB_GETCOUNT, 0, 0));
}
// CB_GETLBTEXT carries no buffer size, so an entry must fit into 255 characters and its
// terminator. The zeroed buffer gives an empty string when the message writes nothing.
std::string ComboText(HWND dlg, int id, int index) {
    char buf[256] = {};
    ::SendMessage(::GetDlgItem(dlg, id), CB_GETLBTEXT, WPARAM(index), LPARAM(buf));
    return buf;
}
bool Enabled(HWND dlg, int id) {
    return ::IsWindowEnabled(::GetDlgItem(dlg, id)) != 0;
}

// A dialog object with a cutter large enough for every case.
struct Layout {
    CDlgCutOut dlg;
    // No window is created: the layout methods work on the members set here. The limits of 100000
    // keep the clamp to the cutter out of the tables, and bNoRotate and m_bUpright have to be set
    // as opposites, as the dialog keeps them.
    Layout(double W, double L, double w, double h, int turned = 0) {
        dlg.m_CutterPara.nMaxWidth = 100000;
        dlg.m_CutterPara.nMaxHeight = 100000;
        dlg.m_fMaterialW = float(W);
        dlg.m_fMaterialL = float(L);
        // The job starts at the origin, so its width and height are exactly w and h of the row.
        dlg.m_rcJob = CDRect(0, 0, w, h);
        dlg.m_CutOutPara.bNoRotate = turned;
        dlg.m_bUpright = !turned;
    }
};

// A result of 0 stands only in the rows forced upright. Rows forced to turn and rows that are free
// both expect 1, so the two flags after the call are what tells them apart.
struct RotateCase {
    double W, L, w, h;
    int turnedBefore;
    int result, turnedAfter, uprightAfter;
};

// Width decides here: a job of 100 x 150 on material 120 wide fits upright (100 <= 120) but not
// turned (150 > 120), so a turned flag of 1 has to fall back to 0. With 150 x 100 the same
// comparison forces it to 1.
TEST(CutLayout, TheRotationRuleForcesAJobThatFitsOneWayOnly) {
    const RotateCase cases[] = {
        // Fits only upright: the rotate button does nothing, +72 stays (or becomes) 0.
        {120, 1000, 100, 150, 0, 0, 0, 1},
        {120, 1000, 100, 150, 1, 0, 0, 1},
        // Fits only turned: +72 becomes 1.
        {120, 1000, 150, 100, 0, 1, 1, 0},
        // Fits either way: free, nothing changed.
        {120, 1000, 50, 60, 1, 1, 1, 0},
        {120, 1000, 50, 60, 0, 1, 0, 1},
        // Larger than the material both ways: free, nothing changed.
        {120, 1000, 2000, 2000, 0, 1, 0, 1},
        {120, 1000, 2000, 2000, 1, 1, 1, 0},
        // Exactly the material's width fits (within 0.00001).
        {120, 1000, 120, 1000, 1, 0, 0, 1},
    };
    for (const RotateCase& c : cases) {
        Layout t(c.W, c.L, c.w, c.h, c.turnedBefore);
        EXPECT_EQ(t.dlg.CanbeRotate(), c.result) << c.w << " x " << c.h << " turned " << c.turnedBefore;
        EXPECT_EQ(t.dlg.m_CutOutPara.bNoRotate, c.turnedAfter) << c.w << " x " << c.h;
        EXPECT_EQ(t.dlg.m_bUpright, c.uprightAfter) << c.w << " x " << c.h;
    }
}

// CheckPaperSize returns 0 when it had to lower a side and 1 when nothing changed. Here only the
// width goes down, 1300 to 1200; the length of 5000 is below its limit of 50000 and stays.
TEST(CutLayout, TheMaterialIsClampedToTheCutter) {
    Layout t(1300, 5000, 10, 10);
    t.dlg.m_CutterPara.nMaxWidth = 1200;
    t.dlg.m_CutterPara.nMaxHeight = 50000;
    EXPECT_EQ(t.dlg.CheckPaperSize(), 0);
    EXPECT_EQ(t.dlg.m_fMaterialW, 1200.0f);
    EXPECT_EQ(t.dlg.m_fMaterialL, 5000.0f);
    EXPECT_EQ(t.dlg.CheckPaperSize(), 1); // at the limit: unchanged
    // A cutter record with maximum sizes 0 leaves a material of 0: one tile, one copy.
    t.dlg.m_CutterPara.nMaxWidth = 0;
    t.dlg.m_CutterPara.nMaxHeight = 0;
    // CheckPaperSize is not called again here, so the width of 0 found below shows that
    // CanbeRotate applies the clamp itself before it decides.
    EXPECT_EQ(t.dlg.CanbeRotate(), 1);
    EXPECT_EQ(t.dlg.m_fMaterialW, 0.0f);
    // With a material of 0 there is nothing to divide the job by, and the size has to come out as
    // the plain 10 x 10 of the job.
    const CDRect out = t.dlg.GetRealOutPageSize();
    EXPECT_EQ(out.Width(), 10);
    EXPECT_EQ(out.Height(), 10);
    int across = 0, along = 0;
    t.dlg.GetCopyHorzVertNumber(across, along);
    EXPECT_EQ(across, 1);
    EXPECT_EQ(along, 1);
}

// The fields across and along are the width and height expected of the returned rectangle, not
// numbers of tiles.
struct SizeCase {
    double W, L, w, h;
    int turned;
    double across, along;
};

// As soon as the job needs more than one tile across, the width becomes that of the material and
// the tiles are laid one after the other. For 250 x 2500 on 120 x 1000 that is 3 strips of 3
// tiles, 9 x 1000 = 9000 along. In the last row the negative length counts as one tile along,
// which leaves 3 x 50 = 150.
TEST(CutLayout, TheRealOutputSizeCountsTiles) {
    const SizeCase cases[] = {
        {120, 1000, 100, 150, 0, 100, 150},
        {120, 1000, 100.2, 149.99999, 0, 101, 150}, // rounded up to whole mm within 0.00001
        {120, 1000, 100, 150, 1, 120, 200},         // turned: 150 across needs 2 tiles, laid along
        {120, 1000, 250, 50, 0, 120, 150},          // 3 tiles across laid along: 3 x 50
        {120, 1000, 240, 50, 0, 120, 100},          // exactly 2 tiles
        {120, 1000, 250, 2500, 0, 120, 9000},       // 3 x 3 tiles: 3 x 3 x 1000
        {120, 1000, 100, 2500, 0, 100, 2500},       // one tile across: the along extent as it is
        {120, 1000, 120, 50, 0, 120, 50},           // as wide as the material: one tile
        // Two tiles short of the extent by less than 0.00001 are enough.
        {double(1.9999998f), 1000, 4, 1, 0, double(1.9999998f), 2},
        {0.5, 1000, 250, 50, 0, 250, 50}, // a material below 1 mm: one tile
        {120, -5, 250, 50, 0, 120, 150},
    };
    for (const SizeCase& c : cases) {
        Layout t(c.W, c.L, c.w, c.h, c.turned);
        const CDRect out = t.dlg.GetRealOutPageSize();
        EXPECT_EQ(out.left, 0);
        EXPECT_EQ(out.top, 0);
        // The material passes through a float member, which is why the row with 1.9999998f expects
        // that float widened to double and not the decimal number.
        EXPECT_DOUBLE_EQ(out.Width(), c.across) << c.w << " x " << c.h << " on " << c.W << " x " << c.L;
        EXPECT_DOUBLE_EQ(out.Height(), c.along) << c.w << " x " << c.h << " on " << c.W << " x " << c.L;
    }
}

// The copies field is the number asked for and copiesAfter what m_nCopies must hold after the
// call, since the method lowers it in place.
struct CopyCase {
    double W, L, w, h, startX, startY, gapX, gapY;
    int copies;
    int across, along, copiesAfter;
};

// The copies of one axis by the loop of the rule, for the brute-force rows.
int LoopCount(double size, double start, double e, double gap) {
    // The room is cut to whole millimetres once, before the first copy is taken off. The loop ends
    // only if e + gap is above 0, so callers must not pass a spacing of minus the extent or less.
    double r = std::trunc(size - start);
    int n = 0;
    while (r - e >= 0)
        ++n, r -= e + gap;
    // At least one copy is counted, also when the first one does not fit.
    return n ? n : 1;
}

// Along the 1000 mm the step is 100 + 10, so nine copies start at 0 to 880 and the ninth ends at
// 980; a tenth would end at 1090. This is the 9 in most rows, and 3 x 9 = 27 is the ceiling for
// the copies asked.
TEST(CutLayout, TheCopiesGridFitsTheMaterialAndLowersTheCopies) {
    const CopyCase cases[] = {
        // 600 - 190 - 10 - 190 - 10 - 190 = 10 >= 0 after the third.
        {600, 1000, 190, 100, 0, 0, 10, 10, 1, 3, 9, 1},
        {580, 1000, 190, 100, 0, 0, 5, 10, 1, 3, 9, 1}, // the third ends exactly at the edge
        {579, 1000, 190, 100, 0, 0, 5, 10, 1, 2, 9, 1},
        {600, 1000, 190, 100, 30, 0, 10, 10, 1, 2, 9, 1},  // the start offset takes room
        {600, 1000, 190, 100, 0, 950, 10, 10, 1, 3, 1, 1}, // no room along: still one
        {100, 100, 190, 100, 0, 0, 10, 10, 1, 1, 1, 1},    // wider than the material (tiles): one
        // Copies asked beyond what fits drop to across x along; fewer stay.
        {600, 1000, 190, 100, 0, 0, 10, 10, 50, 3, 9, 27},
        {600, 1000, 190, 100, 0, 0, 10, 10, 27, 3, 9, 27},
        {600, 1000, 190, 100, 0, 0, 10, 10, 5, 3, 9, 5},
        // Zero and negative: one copy.
        {0, 1000, 190, 100, 0, 0, 10, 10, 4, 1, 1, 1},
        {600, -1, 190, 100, 0, 0, 10, 10, 4, 1, 1, 1},
        {600, 1000, 0, 0, 0, 0, 10, 10, 4, 1, 1, 4},       // an empty job changes nothing else
        {600, 1000, 190, 100, 0, 0, -190, 10, 1, 1, 9, 1}, // spacing = minus the extent
        {600, 1000, 190, 100, 0, 0, -500, -100, 1, 1, 1, 1},
    };
    for (const CopyCase& c : cases) {
        Layout t(c.W, c.L, c.w, c.h);
        t.dlg.m_fStartX = float(c.startX);
        t.dlg.m_fStartY = float(c.startY);
        t.dlg.m_fSpaceX = float(c.gapX);
        t.dlg.m_fSpaceY = float(c.gapY);
        t.dlg.m_nCopies = c.copies;
        int across = 0, along = 0;
        t.dlg.GetCopyHorzVertNumber(across, along);
        EXPECT_EQ(across, c.across) << c.W << " start " << c.startX << " gap " << c.gapX;
        EXPECT_EQ(along, c.along) << c.L << " start " << c.startY << " gap " << c.gapY;
        // This checks the side effect of the call: 50 copies drop to 27 while 5 stay 5. The row
        // with the empty job keeps its 4 although its grid is 1 x 1.
        EXPECT_EQ(t.dlg.m_nCopies, c.copiesAfter);
    }
    // A spacing just above minus the extent advances in small steps: the loop's own count.
    Layout t(600, 1000, 190, 100);
    // -189.5 is exact as a float, so the member and the double given to LoopCount below are the
    // same number.
    t.dlg.m_fSpaceX = -189.5f;
    int across = 0, along = 0;
    t.dlg.GetCopyHorzVertNumber(across, along);
    EXPECT_EQ(across, LoopCount(600, 0, 190, -189.5));
    // The step is 190 - 189.5 = 0.5 mm, and (600 - 190) / 0.5 + 1 = 821. The fixed number keeps
    // the test from resting on LoopCount alone.
    EXPECT_EQ(across, 821);
}

// Regions are numbered from left to right and then downwards, so with one split line each way
// region 1 is top right and region 2 bottom left. The count is (1 + 1) x (1 + 1) = 4.
TEST(CutLayout, RegionsSplitThePageWithTheBlockSpaceAroundEachLine) {
    CDlgCutOut dlg;
    dlg.m_rcPage = CDRect(0, 0, 210, 297);
    dlg.ResetPageInfo(0); // no drawing: no split lines
    EXPECT_EQ(dlg.GetRegionCount(), 1);
    EXPECT_EQ(dlg.m_rcRegion.left, 0);
    EXPECT_EQ(dlg.m_rcRegion.right, 210);
    EXPECT_EQ(dlg.m_rcRegion.bottom, 297);

    dlg.m_arrSplitX.Add(100);
    dlg.m_arrSplitY.Add(150);
    ASSERT_EQ(dlg.GetRegionCount(), 4);
    struct Row {
        int space, region;
        double l, t, r, b;
    };
    // The block space widens a region past a split line but not past the page edge. With 5 mm
    // around the line at 100 the left regions end at 105 and the right ones begin at 95, so
    // neighbours overlap by 10 mm. An index outside 0 to 3 gives the whole page.
    const Row rows[] = {
        {0, 0, 0, 0, 100, 150},     {0, 1, 100, 0, 210, 150},  {0, 2, 0, 150, 100, 297},
        {0, 3, 100, 150, 210, 297}, {5, 0, 0, 0, 105, 155},    {5, 1, 95, 0, 210, 155},
        {5, 2, 0, 145, 105, 297},   {5, 3, 95, 145, 210, 297}, {5, 4, 0, 0, 210, 297}, // beyond: the page
        {5, -1, 0, 0, 210, 297},
    };
    for (const Row& row : rows) {
        // GetRegionInfo takes the block space from the member at the moment of the call, so it
        // must be set before each row.
        dlg.m_nBlockSpace = row.space;
        const CDRect r = dlg.GetRegionInfo(row.region);
        EXPECT_EQ(r.left, row.l) << row.space << " " << row.region;
        EXPECT_EQ(r.top, row.t) << row.space << " " << row.region;
        EXPECT_EQ(r.right, row.r) << row.space << " " << row.region;
        EXPECT_EQ(r.bottom, row.b) << row.space << " " << row.region;
    }
    // The output size shown: region x ratio / 100, rounded to whole mm.
    dlg.m_nBlockSpace = 0;
    dlg.m_nRatio = 150;
    dlg.m_arrSplitX[0] = 100.3;
    // Region 0 is now 100.3 x 150. At 150 percent that is 150.45 x 225, and the width is rounded
    // down to 150.
    dlg.ResetRegionInfo(0);
    EXPECT_EQ(dlg.m_fOutW, 150.0f); // 150.45
    EXPECT_EQ(dlg.m_fOutL, 225.0f);
}

// ---- The job record -----------------------------------------------------------------------------

std::string F64(double v) {
    // The eight bytes are copied in the machine's own order, the same way the record holds its
    // doubles in memory.
    std::string b(8, '\0');
    std::memcpy(b.data(), &v, 8);
    return b;
}
// The bytes must fit inside b: a value reaching past the end would make the string longer, and the
// comparison of whole records would then fail on the length.
void Put(std::string& b, size_t at, const std::string& bytes) {
    b.replace(at, bytes.size(), bytes);
}

// The members get values that tell the conversions apart: page 3 is stored as 2, the sizes lose
// their fractions (610.7 to 610), ratio 125 becomes 1.25, and upright 0 becomes 1 at +72.
TEST(CutRecord, SetCutOutParaFillsEveryOffsetOfTheTable) {
    CDlgCutOut dlg;
    dlg.m_nPage = 3;
    dlg.m_fMaterialW = 610.7f;
    dlg.m_fMaterialL = 5000.9f;
    dlg.m_rcRegion = CDRect(1.5, 2.5, 101.5, 202.5);
    dlg.m_b1233 = 0;
    dlg.m_bPageBorder = 1;
    dlg.m_bTextBorder = 1;
    dlg.m_bTextBlockBorder = 0;
    dlg.m_bMirror = 1;
    dlg.m_nRatio = 125;
    dlg.m_bUpright = 0;
    dlg.m_bAllColor = 0;
    dlg.m_nColorIndex = 4;
    dlg.m_nSavePaper = 1;
    dlg.m_bMultiPen = 1;
    // The offsets and spacings are fractions a float holds exactly, so widening them to double
    // gives the very bytes expected below.
    dlg.m_fStartX = 12.5f;
    dlg.m_fStartY = 7.25f;
    dlg.m_bColorByColor = 1;
    dlg.m_nCopies = 6;
    dlg.m_fSpaceX = 3.5f;
    dlg.m_fSpaceY = -1.25f;
    dlg.m_nCopiesAcross = 2;
    dlg.m_nCopiesAlong = 3;

    tagCUTOUTPARA para;
    // The fill pattern makes bytes that SetCutOutPara does not write visible: they must still be
    // 0xAB in the comparison.
    std::memset(&para, 0xAB, sizeof para);
    dlg.SetCutOutPara(para);

    std::string want(164, char(0xAB));
    PutI32(want, 0, 2);
    PutI32(want, 4, 610);
    PutI32(want, 8, 5000);
    // A double at +12 is not on a multiple of eight, so the record has to stay packed. Padding
    // before it would shift this field and those after it.
    Put(want, 12, F64(1.5) + F64(101.5) + F64(2.5) + F64(202.5)); // left, right, top, bottom
    PutI32(want, 44, 0);
    PutI32(want, 48, 1);
    PutI32(want, 52, 1);
    PutI32(want, 56, 0);
    PutI32(want, 60, 1);
    Put(want, 64, F64(1.25));
    PutI32(want, 72, 1);
    PutI32(want, 76, 4);
    PutI32(want, 80, 1);
    PutI32(want, 84, 2);
    PutI32(want, 88, 1);
    Put(want, 92, F64(12.5));
    Put(want, 100, F64(7.25));
    // Two 16-bit values share the four bytes before the double at +112; writing either as 32 bits
    // would spoil its neighbour or the spacing.
    PutI16(want, 108, 1);
    PutI16(want, 110, 6);
    Put(want, 112, F64(3.5));
    Put(want, 120, F64(-1.25));
    PutI32(want, 128, 2);
    PutI32(want, 132, 3);
    PutI32(want, 160, 0); // +136 to +156 stay the job writer's
    // The comparison covers all 164 bytes, so a write into the range that belongs to the job
    // writer fails here as well.
    EXPECT_EQ(BytesOf(para), want);

    // All colours on gives -1; upright gives +72 = 0; colour-by-colour off gives +108 = 0.
    dlg.m_bAllColor = 1;
    dlg.m_bUpright = 1;
    dlg.m_bColorByColor = 0;
    dlg.SetCutOutPara(para);
    // The colour index of the dialog is still 4; the all colours switch takes precedence over it.
    EXPECT_EQ(para.nColor, -1);
    EXPECT_EQ(para.bNoRotate, 0);
    EXPECT_EQ(para.nHatchFill, 0);
}

// ---- Opening ------------------------------------------------------------------------------------

// A cutter file with the given records (each 274 bytes: model name, user flag, sizes).
std::string CutterFile(const std::vector<std::tuple<std::string, int, int, int>>& devices) {
    std::string b(136, '\0');
    PutI32(b, 128, int(devices.size()));
    PutI32(b, 132, 0);
    int index = 0;
    for (const auto& [model, user, maxW, maxL] : devices) {
        std::string r(274, '\0');
        PutText(r, 0, "Maker");
        // Each record carries its own position in the file, counted from 0.
        PutI32(r, 32, index++);
        // The model name has the 64 bytes from +36 up to the number at +100; a longer name would
        // be overwritten there.
        PutText(r, 36, model);
        PutI32(r, 100, 1016);
        PutI32(r, 104, maxW);
        PutI32(r, 108, maxL);
        // Offset 134 is not a multiple of four, which is why the record is built by byte offsets
        // and not by a plain struct.
        PutI32(r, 134, user);
        PutI32(r, 154, 1016);
        PutI32(r, 164, 1016);
        b += r;
    }
    return b;
}

// The fixture gives the dialog one cutter with the user flag set, so that it opens without asking
// for a cutter first. The base class supplies the folder and the modal hook; a test queues its
// steps on the hook, and they run in that order inside DoModal.
class CutOpening : public DeviceSetupFolder {
protected:
    void SetUp() override {
        DeviceSetupFolder::SetUp();
        Write(Lang("cutter.cfg"), CutterFile({{"Own", 1, 1200, 50000}}));
        Write(Lang("dialog.ini"), "[SAVEPAPER]\r\n1=Normal\r\n2=Save paper\r\n[USEDEFINE]\r\n1=My size\r\n");
    }
    // Has to be called before DoModal, because the dialog reads the sizes, ratios and block spaces
    // while it opens.
    void Ini(const std::string& text) { Write(Lang("quorel6.ini"), text); }
};

// The lambdas run only inside DoModal and fill locals by reference, so the expectations have to
// follow it. The numbers of entries are taken before 75 is typed, which is why two ratios are
// expected and not three.
TEST_F(CutOpening, MaterialSizesRatiosAndBlockSpacesComeFromTheIni) {
    Ini("[MATERIAL SIZE]\r\nA4=210x297\r\nRoll 600=600\r\nWide=1000 * 30000\r\n"
        "[DEFMATERIAL SIZE]\r\nWIDTH=630\r\nHEIGHT=2000\r\n"
        "[CUTRATIO]\r\n100%=100\r\n50%=50\r\n[ADDSPACE]\r\nnone=0\r\n5 mm=5\r\n");
    CDlgCutOut dlg;
    int materials = 0, ratios = 0, spaces = 0, saves = 0;
    std::string first, ratioTop;
    int ratioAfter = 0, spaceAfter = 0;
    hook->Call([&](HWND d) {
        materials = ComboCount(d, IDC_CO_MATERIAL);
        first = ComboText(d, IDC_CO_MATERIAL, 0);
        ratios = ComboCount(d, IDC_CO_RATIO);
        spaces = ComboCount(d, IDC_CO_BLOCKSPACE);
        saves = ComboCount(d, IDC_CO_SAVEPAPER);
        // A typed ratio not in the list goes in at the top.
        ::SetDlgItemText(d, IDC_CO_RATIO, "75");
        // Setting the text alone does not change the member here; ResetCombox is called directly
        // to read the typed text, list it and set m_nRatio.
        dlg.ResetCombox(IDC_CO_RATIO);
        ratioTop = ComboText(d, IDC_CO_RATIO, 0);
        ratioAfter = dlg.m_nRatio;
        // One already listed is only chosen.
        ::SetDlgItemText(d, IDC_CO_BLOCKSPACE, "5");
        dlg.ResetCombox(IDC_CO_BLOCKSPACE);
        spaceAfter = dlg.m_nBlockSpace;
    });
    std::vector<int> tableW, tableL;
    hook->Call([&](HWND) {
        for (INT_PTR i = 0; i < dlg.m_arrMaterialW.GetSize(); ++i)
            tableW.push_back(int(dlg.m_arrMaterialW[i])), tableL.push_back(int(dlg.m_arrMaterialL[i]));
    });
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(materials, 4);
    EXPECT_EQ(first, "My size");
    // The first pair belongs to the entry My size, the other three to the INI lines in their
    // order. The Wide line shows that a star with blanks around it separates the numbers just as
    // an x does.
    EXPECT_EQ(tableW, (std::vector<int>{210, 210, 600, 1000}));
    EXPECT_EQ(tableL, (std::vector<int>{297, 297, 0, 30000})); // one number: length 0
    EXPECT_EQ(ratios, 2);
    EXPECT_EQ(spaces, 2);
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(ratioTop, "75");
    EXPECT_EQ(ratioAfter, 75);
    EXPECT_EQ(spaceAfter, 5);
    // The default size from the INI, and Cancel writes the size back.
    EXPECT_EQ(dlg.m_fMaterialW, 630.0f);
    EXPECT_EQ(dlg.m_fMaterialL, 2000.0f);
    const std::string ini = Read(Lang("quorel6.ini"));
    EXPECT_NE(ini.find("WIDTH=630"), std::string::npos);
    EXPECT_NE(ini.find("HEIGHT=2000"), std::string::npos);
}

// The name My size is still in dialog.ini, yet no material is listed: without the section in the
// INI that entry is not added on its own. Of the ratios only 50 can be read, and the chosen ratio
// stays 100 although the list does not hold it.
TEST_F(CutOpening, AMissingSectionKeepsTheDefaultSizeAndRatiosThatAreNoNumbersAreLeftOut) {
    Ini("[CUTRATIO]\r\nbig=abc\r\nnone=\r\nhalf=50\r\n");
    CDlgCutOut dlg;
    int materials = -1, ratios = -1;
    hook->Call([&](HWND d) {
        materials = ComboCount(d, IDC_CO_MATERIAL);
        ratios = ComboCount(d, IDC_CO_RATIO);
    });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(materials, 0);
    EXPECT_EQ(dlg.m_fMaterialW, 210.0f);
    EXPECT_EQ(dlg.m_fMaterialL, 297.0f);
    EXPECT_EQ(ratios, 1);
    EXPECT_EQ(dlg.m_nRatio, 100);
}

// The combo is enabled when multi-pen is on or all colours is off, and the steps pass through four
// states of the two switches. The flags begin with the opposite of what is expected, so a step
// that never ran fails the test.
TEST_F(CutOpening, TheColourComboIsEnabledWithMultiPenOrWithoutAllColours) {
    Ini("");
    CDlgCutOut dlg;
    CStringArray names;
    names.Add("Red");
    names.Add("Blue");
    CDWordArray colours;
    colours.Add(RGB(255, 0, 0));
    colours.Add(RGB(0, 0, 255));
    // The names and colours are matched by index and must be handed over before DoModal, since the
    // combo already holds them when the first step runs. The shown text puts a number counted from
    // 1 before the name, hence 2 Blue for index 1.
    dlg.SetOutputColorIndex(names, colours);
    bool atOpen = true, allOff = false, bothOn = false, allOnly = true;
    std::string second;
    int colourAfterOff = 0;
    hook->Call([&](HWND d) {
        atOpen = Enabled(d, IDC_CO_COLOR);
        second = ComboText(d, IDC_CO_COLOR, 1);
    });
    hook->SetCheck(IDC_CO_ALLCOLOR, 0);
    hook->Call([&](HWND d) { allOff = Enabled(d, IDC_CO_COLOR), colourAfterOff = dlg.m_nColorIndex; });
    hook->SetCheck(IDC_CO_MULTIPEN, 1);
    hook->SetCheck(IDC_CO_ALLCOLOR, 1);
    hook->Call([&](HWND d) { bothOn = Enabled(d, IDC_CO_COLOR); });
    hook->SetCheck(IDC_CO_MULTIPEN, 0);
    hook->Call([&](HWND d) { allOnly = Enabled(d, IDC_CO_COLOR); });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_FALSE(atOpen);
    EXPECT_EQ(second, "2 Blue");
    EXPECT_TRUE(allOff);
    EXPECT_EQ(colourAfterOff, 0);
    EXPECT_TRUE(bothOn);
    EXPECT_FALSE(allOnly);
}

TEST_F(CutOpening, WithoutAnOwnCutterTheListClosesAfterItsMessageAndTheDialogEndsAsCancel) {
    // The only record has the user flag 0, so it does not count as an own device and opening leads
    // to the cutter list instead.
    Write(Lang("cutter.cfg"), CutterFile({{"Catalogue", 0, 1200, 50000}}));
    Ini("[DEFMATERIAL SIZE]\r\nWIDTH=630\r\nHEIGHT=2000\r\n");
    CDlgCutOut dlg;
    hook->Press(IDCANCEL); // the cutter list
    hook->AnswerBox(IDOK); // its message 44127
    // No button of the cut dialog itself is queued: closing the list and answering its message
    // must be enough to make DoModal return.
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The material size was never read, so nothing of it was written.
    EXPECT_EQ(Read(Lang("quorel6.ini")), "[DEFMATERIAL SIZE]\r\nWIDTH=630\r\nHEIGHT=2000\r\n");
}

// The default size of 630 x 2000 is read first and then limited by the record to 500 x 800, in the
// members as well as in the edit field.
TEST_F(CutOpening, TheCutterRecordOfTheActiveOwnDeviceIsLoadedAndItsLimitsClampTheMaterial) {
    Write(Lang("cutter.cfg"), CutterFile({{"Own", 1, 500, 800}}));
    Ini("[MATERIAL SIZE]\r\nA=600x1000\r\n[DEFMATERIAL SIZE]\r\nWIDTH=630\r\nHEIGHT=2000\r\n");
    CDlgCutOut dlg;
    std::string device, width;
    hook->Call(
        [&](HWND d) { device = ComboText(d, IDC_CO_DEVICE, 0), width = ItemText(d, IDC_CO_MATERIAL_W); });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(device, "Own");
    EXPECT_EQ(dlg.m_CutterPara.nMaxWidth, 500);
    EXPECT_EQ(dlg.m_fMaterialW, 500.0f);
    EXPECT_EQ(dlg.m_fMaterialL, 800.0f);
    // Only the leading digits are compared, so the test does not depend on how the field writes
    // decimals.
    EXPECT_EQ(width.substr(0, 3), "500");
}

// ---- Previews -----------------------------------------------------------------------------------

struct Screen {
    // Both values are taken from the horizontal direction and are used for heights too, so the
    // hand-made pictures assume square pixels.
    int mm = 0, px = 0;
    Screen() {
        CDC dc;
        dc.CreateCompatibleDC(NULL);
        mm = dc.GetDeviceCaps(HORZSIZE);
        px = dc.GetDeviceCaps(HORZRES);
    }
    double ToMM(int pixels) const { return double(pixels) * mm / px; }
    // Adding 0.5 before the cut rounds to the nearest pixel for values from 0 up. With 4 pixels to
    // the millimetre, 2.6 mm is 10.4 and gives 10.
    int ToPx(double millimetres) const { return int(millimetres * px / mm + 0.5); }
};

// Pictures of different size give -1, which fails a check for 0 as well as a check for more than
// 0. The mask drops the alpha byte, which plain drawing calls need not set alike.
int Differing(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += (a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF);
    return n;
}

// Fills a preview bitmap black so that where it is copied shows.
void Blacken(CBitmap& bitmap, CSize size) {
    CDC mem;
    mem.CreateCompatibleDC(NULL);
    CBitmap* old = mem.SelectObject(&bitmap);
    mem.FillSolidRect(0, 0, size.cx, size.cy, RGB(0, 0, 0));
    // The bitmap has to leave this DC again: GDI lets a bitmap be selected into one memory DC at a
    // time, and the dialog selects it for its own drawing afterwards.
    mem.SelectObject(old);
}

// The right and bottom edges are exclusive, hence r - 1 and b - 1. LineTo leaves out its end
// pixel, but the next line starts on it and the last one returns to the first corner, so the frame
// is closed.
void BlueFrame(CDC& dc, int l, int t, int r, int b) {
    CPen pen;
    pen.CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    CPen* old = dc.SelectObject(&pen);
    dc.MoveTo(l, t);
    dc.LineTo(r - 1, t);
    dc.LineTo(r - 1, b - 1);
    dc.LineTo(l, b - 1);
    dc.LineTo(l, t);
    dc.SelectObject(old);
}

// The preview shows the material lying on its side: across runs from the bottom upwards and along
// from left to right. The second copy therefore stands above the first, and the third opens a new
// row to the right.
TEST_F(CutOpening, ThreeCopiesWithTwoAcrossDrawTheSecondAboveAndTheThirdToTheRight) {
    Ini("");
    const Screen screen;
    CDlgCutOut dlg;
    QImage shown, drawn;
    int lo = -1, hi = -1;
    hook->Call([&](HWND d) {
        RECT rc;
        ::GetClientRect(::GetDlgItem(d, IDC_CO_OUTPREVIEW), &rc);
        const int cw = rc.right, ch = rc.bottom;
        dlg.m_fMaterialW = 50; // 2 across: 50 -> 25 -> 0
        dlg.m_fMaterialL = 70; // from 4 mm: 4 along: 66 -> 51 -> 36 -> 21 -> 6
        dlg.m_rcJob = CDRect(0, 0, 20, 10);
        dlg.m_CutOutPara.bNoRotate = 0;
        dlg.m_fSpaceX = 5;
        dlg.m_fSpaceY = 5;
        dlg.m_fStartX = 0;
        dlg.m_fStartY = 4;
        dlg.m_nCopies = 3;
        dlg.m_nScrollPos = 0;
        // Carries the changed members into the controls, so that a later read of the controls does
        // not bring the old values back.
        dlg.UpdateData(FALSE);
        int across = 0, along = 0;
        dlg.GetCopyHorzVertNumber(across, along);
        // A failed assertion leaves only this lambda; the queued Cancel still closes the dialog.
        ASSERT_EQ(across, 2);
        ASSERT_EQ(along, 4);
        dlg.ResetOutOffsets();
        // The size and bitmap made here come from the material, job and spacing above, so this has
        // to run before Blacken fills the bitmap and before the preview is drawn.
        dlg.SetInitOutBmp();
        dlg.m_scroll.GetScrollRange(&lo, &hi);
        Blacken(dlg.m_bmpOut, dlg.m_sizeOut);
        shown = QImage(cw, ch, QImage::Format_RGB32);
        CDC a;
        a.AttachSurface(&shown);
        dlg.DrawOutPreview(&a);

        // By hand: s = screen mm of the height / W; the bitmap is b x s by a x s plus 2.
        const double s = screen.ToMM(ch) / 50;
        // Width and height change places: the bitmap is as wide as the job is long (10) and as
        // high as the job is wide (20).
        const int bw = screen.ToPx(10 * s) + 2, bh = screen.ToPx(20 * s) + 2;
        EXPECT_EQ(dlg.m_sizeOut.cx, bw);
        EXPECT_EQ(dlg.m_sizeOut.cy, bh);
        const int x0 = screen.ToPx(4 * s), top0 = ch - bh;
        const int gap = screen.ToPx(5 * s);
        drawn = QImage(cw, ch, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        CDC b;
        b.AttachSurface(&drawn);
        b.FillSolidRect(x0, top0, bw, bh, RGB(0, 0, 0));              // first
        b.FillSolidRect(x0, top0 - (gap + bh), bw, bh, RGB(0, 0, 0)); // second: above
        b.FillSolidRect(x0 + gap + bw, top0, bw, bh, RGB(0, 0, 0));   // third: one row right
        BlueFrame(b, 5, ch - 15, 15, ch - 5);                         // origin mark
        // The control's height stands for the 50 mm of width, so 70 mm of length are 70 x ch / 50
        // pixels. The loop draws one frame per sheet and cuts the last at the control's right
        // edge.
        const double sheet = 70 * (double(ch) / 50);
        for (double x = 0; x < cw; x += sheet)
            BlueFrame(b, int(x), 0, int(std::min(x + sheet, double(cw))), ch);
    });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(Differing(shown, drawn), 0);
    EXPECT_EQ(lo, 0); // two rows of 10 mm fit in the control
    EXPECT_EQ(hi, 0);
}

TEST_F(CutOpening, AJobLongerThanTheControlGetsAScrollRange) {
    Ini("");
    const Screen screen;
    CDlgCutOut dlg;
    int lo = -1, hi = -1, ch = 0, cw = 0;
    hook->Call([&](HWND d) {
        RECT rc;
        ::GetClientRect(::GetDlgItem(d, IDC_CO_OUTPREVIEW), &rc);
        cw = rc.right, ch = rc.bottom;
        dlg.m_fMaterialW = 50;
        dlg.m_fMaterialL = 100000;
        dlg.m_rcJob = CDRect(0, 0, 20, 3000);
        dlg.m_nCopies = 1;
        dlg.UpdateData(FALSE);
        int across = 0, along = 0;
        dlg.GetCopyHorzVertNumber(across, along);
        dlg.SetInitOutBmp();
        dlg.m_scroll.GetScrollRange(&lo, &hi);
    });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    const double s = screen.ToMM(ch) / 50;
    EXPECT_EQ(lo, 0);
    // The range covers the one row of 3000 mm at the scale of the preview, in pixels.
    EXPECT_EQ(hi, screen.ToPx(3000 * 1 * s) + 1);
    // Makes sure that the case really is one where the job is wider on the screen than the
    // control.
    EXPECT_GT(hi, cw);
}

TEST_F(CutOpening, ThePagePreviewHatchesTheRegionAndLetsTheDrawingShowThrough) {
    Ini("");
    const Screen screen;
    CDlgCutOut dlg;
    QImage shown, drawn;
    hook->Call([&](HWND d) {
        RECT rc;
        ::GetClientRect(::GetDlgItem(d, IDC_CO_PAGEPREVIEW), &rc);
        const int cw = rc.right, ch = rc.bottom;
        ASSERT_TRUE(dlg.m_bPrevReady);
        // A black line in the page bitmap stands for the drawing.
        {
            CDC mem;
            mem.CreateCompatibleDC(NULL);
            CBitmap* old = mem.SelectObject(&dlg.m_bmpPrev);
            // The line crosses the whole control, so it passes through the hatched region and
            // through the plain area beside it.
            mem.FillSolidRect(0, ch / 4, cw, 1, RGB(0, 0, 0));
            mem.SelectObject(old);
        }
        // Half the width and half the height of the 210 x 297 page: its top left quarter.
        dlg.m_rcRegion = CDRect(0, 0, 105, 148.5);
        shown = QImage(cw, ch, QImage::Format_RGB32);
        CDC a;
        a.AttachSurface(&shown);
        dlg.DrawPrevPage(&a);

        // The page 210 x 297 in the control: fitted by height or width as the sizes say.
        const double pw = 210, ph = 297;
        double scale, ox, oy;
        // The side with more page millimetres per pixel sets the scale, and the other is centred.
        // In a control of 100 x 100 pixels 2.97 is above 2.10, so the height decides and ox
        // becomes negative, which moves the page to the right.
        if (std::fabs(ph / ch) >= std::fabs(pw / cw)) {
            scale = screen.ToMM(ch) / ph, ox = -(screen.ToMM(cw) - pw * scale) / 2 / scale, oy = 0;
        } else {
            scale = screen.ToMM(cw) / pw, ox = 0, oy = -(screen.ToMM(ch) - ph * scale) / 2 / scale;
        }
        const double k = scale * screen.px / screen.mm;
        const int left = int((0 - ox) * k + 0.5), top = int((0 - oy) * k + 0.5);
        // The width is rounded by itself and then added to the rounded left edge. With a left edge
        // of 10.4 and a width of 20.4 the right edge is 10 + 20 = 30, whereas rounding 30.8 would
        // give 31.
        const CRect r(left, top, left + int(105 * k + 0.5), top + int(148.5 * k + 0.5));
        drawn = QImage(cw, ch, QImage::Format_RGB32);
        drawn.fill(Qt::white);
        CDC b;
        b.AttachSurface(&drawn);
        CBrush hatch;
        hatch.CreateHatchBrush(HS_DIAGCROSS, RGB(192, 192, 192));
        b.FillRect(&r, &hatch);
        // Drawn after the hatch, because the drawing has to stay visible on top of it.
        b.FillSolidRect(0, ch / 4, cw, 1, RGB(0, 0, 0));
    });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(Differing(shown, drawn), 0);
    // The hatch is there at all (grey pixels inside the region).
    int grey = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            grey += (shown.pixel(x, y) & 0xFFFFFF) == 0xC0C0C0;
    EXPECT_GT(grey, 0);
}

TEST_F(CutOpening, DraggingSetsTheStartOffsetsAndAJobAsWideAsTheMaterialDoesNotMoveAcross) {
    Ini("");
    const Screen screen;
    CDlgCutOut dlg;
    float startX[2] = {-1, -1}, startY[2] = {-1, -1};
    std::string shownX, shownY;
    int outY[2] = {-1, -1};
    // On material 50 wide the first job leaves 30 mm free across and the second none.
    const float widths[2] = {20, 50};
    for (int run = 0; run < 2; ++run) {
        // The variable run is captured by value because both steps are only queued here; they run
        // in DoModal, after the loop has ended.
        hook->Call([&, run](HWND d) {
            dlg.m_fMaterialW = 50;
            dlg.m_fMaterialL = 1000;
            dlg.m_rcJob = CDRect(0, 0, widths[run], 30);
            dlg.m_fStartX = dlg.m_fStartY = 0;
            dlg.m_nCopies = 1;
            dlg.UpdateData(FALSE);
            dlg.ResetOutOffsets();
            // The position and bitmap are built anew for each width, since the press below has to
            // land on the picture of the current job.
            dlg.SetInitOutBmp();
            RECT wr;
            HWND out = ::GetDlgItem(d, IDC_CO_OUTPREVIEW);
            ::GetWindowRect(out, &wr);
            // The mouse messages go to the dialog, so the control's corner is converted from
            // screen to dialog coordinates first.
            POINT o{wr.left, wr.top};
            ::ScreenToClient(d, &o);
            RECT cr;
            ::GetClientRect(out, &cr);
            // A point inside the bitmap (its bottom-left corner area), moved 10 right and 8 up.
            const int x = o.x + 3, y = o.y + cr.bottom - 3;
            ::SendMessage(d, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
            ::SendMessage(d, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(x + 10, y - 8));
            ::SendMessage(d, WM_LBUTTONUP, 0, MAKELPARAM(x + 10, y - 8));
            startX[run] = dlg.m_fStartX;
            startY[run] = dlg.m_fStartY;
            outY[run] = dlg.m_nOutY;
            if (run == 0) shownX = ItemText(d, IDC_CO_START_X), shownY = ItemText(d, IDC_CO_START_Y);
        });
    }
    int ch = 0;
    hook->Call([&](HWND d) {
        RECT cr;
        ::GetClientRect(::GetDlgItem(d, IDC_CO_OUTPREVIEW), &cr);
        ch = cr.bottom;
    });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    const double s = screen.ToMM(ch) / 50;
    // Ten pixels to the right are turned into screen millimetres and divided by the scale s, which
    // gives millimetres on the material.
    EXPECT_FLOAT_EQ(startY[0], float(screen.ToMM(10) / s)); // along from x
    EXPECT_FLOAT_EQ(startX[0], float(screen.ToMM(8) / s));  // across from y
    // The vertical offset is kept in pixels and counts upwards, so moving 8 up gives +8.
    EXPECT_EQ(outY[0], 8);
    EXPECT_FALSE(shownX.empty());
    EXPECT_NE(shownX, "0");
    EXPECT_NE(shownY, "0");
    // As wide as the material: across stays 0, along still moves.
    EXPECT_EQ(startX[1], 0.0f);
    EXPECT_EQ(outY[1], 0);
    EXPECT_FLOAT_EQ(startY[1], float(screen.ToMM(10) / s));
}

TEST_F(CutOpening, TheTogglePicturesComeFromTheStripAtTheirOffsets) {
    CBitmap strip;
    ASSERT_TRUE(strip.LoadBitmap(IDB_CUT_PICTURES));
    const QImage pictures = gdi::ImageFromBitmap(HBITMAP(strip.GetSafeHandle()));
    // Sixteen cells: the cut dialog's ten, four unused, and the engraving dialogs' diagonal pair.
    ASSERT_EQ(pictures.width(), 256);
    ASSERT_EQ(pictures.height(), 16);
    for (int offset = 0; offset < 256; offset += 16) {
        // A picture of 16 x 16 is centred in 30 x 24, which puts its corner at (30 - 16) / 2 = 7
        // and (24 - 16) / 2 = 4, the offsets used in the comparison below.
        QImage button(30, 24, QImage::Format_RGB32);
        // The same colour as 0x0A141E in the checks below; it marks pixels the drawing must leave
        // alone.
        button.fill(qRgb(10, 20, 30));
        CDC dc;
        dc.AttachSurface(&button);
        ASSERT_TRUE(commonui::DrawPictureToggle(&dc, CRect(0, 0, 30, 24), IDB_CUT_PICTURES, offset));
        int differing = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                differing +=
                    (button.pixel(7 + x, 4 + y) & 0xFFFFFF) != (pictures.pixel(offset + x, y) & 0xFFFFFF);
        EXPECT_EQ(differing, 0) << offset;
        EXPECT_EQ(button.pixel(20, 2) & 0xFFFFFF, 0xFFFFFFu); // top line, 3 pixels
        EXPECT_EQ(button.pixel(2, 20) & 0xFFFFFF, 0xFFFFFFu); // left line
        EXPECT_EQ(button.pixel(20, 3) & 0xFFFFFF, 0x0A141Eu); // below it: untouched
        EXPECT_EQ(button.pixel(20, 23) & 0xFFFFFF, 0u);       // bottom line, 1 pixel
        EXPECT_EQ(button.pixel(29, 12) & 0xFFFFFF, 0u);       // right line
        EXPECT_EQ(button.pixel(28, 12) & 0xFFFFFF, 0x0A141Eu);
    }
    // Neighbouring pictures differ, so a wrong offset shows.
    for (int offset : {0, 16, 32, 48, 64, 80, 96, 112, 128, 224}) {
        // Each listed offset is compared with the cell to its right, so 128 also covers the first
        // unused cell. One differing pixel of the 256 is enough.
        int same = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                same += pictures.pixel(offset + x, y) == pictures.pixel(offset + 16 + x, y);
        EXPECT_LT(same, 256) << offset;
    }
}

TEST_F(CutOpening, TheToggleButtonsShowTheirStateAndTheirTooltips) {
    Ini("");
    CDlgCutOut dlg;
    QImage before, after;
    hook->Call([&](HWND d) {
        HWND b = ::GetDlgItem(d, IDC_CO_MIRROR);
        ::InvalidateRect(b, nullptr, TRUE);
        ::UpdateWindow(b);
        // The surface is copied because the window paints into it again after the button changes;
        // UpdateWindow has forced the first painting before that.
        before = platform::ui::WindowSurface(b)->copy();
    });
    int tools = 0;
    hook->Press(IDC_CO_MIRROR);
    hook->Call([&](HWND d) {
        tools = dlg.m_tip.GetToolCount();
        HWND b = ::GetDlgItem(d, IDC_CO_MIRROR);
        ::InvalidateRect(b, nullptr, TRUE);
        ::UpdateWindow(b);
        after = platform::ui::WindowSurface(b)->copy();
    });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(dlg.m_bMirror, 1);
    // An empty first picture is ruled out here, so the count below compares two real ones.
    ASSERT_FALSE(before.isNull());
    EXPECT_GT(Differing(before, after), 0);
    EXPECT_EQ(tools, 5);
}

TEST_F(CutOpening, AClickInThePagePreviewChoosesTheRegionUnderItAndWithoutSplitLinesNothing) {
    Ini("");
    CDlgCutOut dlg;
    int regions[2] = {-1, -1};
    double left[2] = {-1, -1};
    hook->Call([&](HWND d) {
        RECT wr, cr;
        HWND prev = ::GetDlgItem(d, IDC_CO_PAGEPREVIEW);
        ::GetWindowRect(prev, &wr);
        ::GetClientRect(prev, &cr);
        POINT o{wr.left, wr.top};
        ::ScreenToClient(d, &o);
        // The page point (160, 150), in the right half of the page, where the preview shows it.
        ASSERT_TRUE(dlg.m_pPrevOutput);
        // The page point is converted by the preview's own mapping, so the click lands on it
        // whatever size the control has.
        const CPoint p = dlg.m_pPrevOutput->PPtoCP(CDPoint(160, 150));
        ASSERT_TRUE(p.x > 0 && p.x < cr.right && p.y > 0 && p.y < cr.bottom);
        const LPARAM at = MAKELPARAM(o.x + p.x, o.y + p.y);
        ::SendMessage(d, WM_LBUTTONDOWN, MK_LBUTTON, at);
        regions[0] = dlg.m_nRegion, left[0] = dlg.m_rcRegion.left;
        // The second click is the same message at the same place; only the split line is new. As
        // 160 lies right of 105, region 1 is chosen and its left edge is 105.
        dlg.m_arrSplitX.Add(105);
        ::SendMessage(d, WM_LBUTTONDOWN, MK_LBUTTON, at);
        regions[1] = dlg.m_nRegion, left[1] = dlg.m_rcRegion.left;
    });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(regions[0], 0);
    EXPECT_EQ(left[0], 0);
    EXPECT_EQ(regions[1], 1);
    EXPECT_EQ(left[1], 105);
}

TEST_F(CutOpening, DeviceParametersAfterOkAndYesReplaceTheCutterRecord) {
    Ini("");
    for (const int answer : {IDNO, IDYES}) {
        std::string file = CutterFile({{"Own", 1, 1200, 50000}});
        // The first record begins at 136, so this is the field at +218 of the record for Own.
        PutI32(file, 136 + 218, 1); // flag set, but the record has no setting commands
        // Written again for each answer, so both runs start from the same record with the flag
        // set.
        Write(Lang("cutter.cfg"), file);
        CDlgCutOut dlg;
        // The steps are queued in the order in which the windows appear: the button, the setup
        // sheet, the question, and then Cancel for the cut dialog itself.
        hook->Press(IDC_CO_DEVPARA);
        hook->Press(IDOK);       // the setup sheet
        hook->AnswerBox(answer); // 44102
        hook->Press(IDCANCEL);
        dlg.DoModal();
        const std::string after = Read(Lang("cutter.cfg"));
        ASSERT_EQ(after.size(), file.size());
        // Yes replaces the record, and without setting commands the flag becomes 0; No leaves it
        // at 1. The file length, the name and the width must be the same after both answers.
        EXPECT_EQ(GetI32(after, 136 + 218), answer == IDYES ? 0 : 1) << answer;
        EXPECT_EQ(after.substr(136 + 36, 3), "Own");
        EXPECT_EQ(GetI32(after, 136 + 104), 1200);
    }
}

} // namespace
