// The laser, area clearance, router, drilling and image engraving dialogs and the hatch fill
// page driven through the modal test hook, against records built by hand at the byte offsets.
#include <cmath>
#include <string>

#include <QImage>
#include <gtest/gtest.h>

#include "commonui/output/dlg2dengrave.h"
#include "commonui/output/dlg3dengrave.h"
#include "commonui/output/dlgdrill.h"
#include "commonui/output/dlgengraveimage.h"
#include "commonui/output/dlgfillengrave.h"
#include "commonui/output/dlglaserengrave.h"
#include "commonui/output/dlgsplitengrave.h"
#include "commonui/output/engraveparamids.h"
#include "commonui/output/pagelinefill.h"
#include "commonui/output/tests/engravefolder.h"
#include "drawbook/output/knifegeometry.h"
#include "moredialogs/knifedraw.h"
#include "platform/gdi/dc.h"
#include "platform/ui/ddx.h"
#include "platform/ui/propsheet.h"

namespace {

using namespace engravetest;

// Two of these blocks follow the style when the laser dialogs write a file without having read any
// tools, so the file still has its full length of 220 + 116 + 116 = 452 bytes.
std::string Zero116() {
    return std::string(116, '\0');
}

// ---- Laser --------------------------------------------------------------------------------------

Bytes DefaultLaser() {
    // Each call returns a fresh record, so a test can chain changes onto it without affecting
    // other tests. The double at offset 20 is a line spacing, not a step: step 2 at 300 dpi gives
    // 2 * 25.4 / 300, about 0.169 mm, and the 300 itself sits at offset 172.
    Bytes s(220);
    s.I32(0, 2).I32(8, 1).I32(12, 0).I32(16, -1).F64(20, 2 * 25.4 / 300).F64(36, 0.2).I32(48, 2);
    s.I32(164, 2).I32(172, 300).I32(184, 1);
    return s;
}

class Laser : public EngraveFolder {};

TEST_F(Laser, WithoutAFileOkWritesTheDefaultsAndZeroKnives) {
    CdlgLaserEngrave dlg;
    // Hook actions are queued before DoModal, because that call does not return until the dialog
    // has closed; they then run in the order they were queued.
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Read("GrvLaser.cfg"), DefaultLaser().b + Zero116() + Zero116());
}

TEST_F(Laser, KindEightOpensAtPositionSevenWithFemaleForcedAndIsStoredAsEight) {
    const tagGRAVEKNIFEPARA k = Lib(kV30);
    // The file deliberately disagrees with what the dialog must write: offset 8 holds 0 and offset
    // 56 holds 1, while the expected record below has the default 1 at offset 8 and leaves offset
    // 56 unset.
    WriteMode("GrvLaser.cfg", DefaultLaser().I32(8, 0).I32(12, 8).I32(56, 1), k, k);
    CdlgLaserEngrave dlg;
    // The starting values are the opposite of what is expected, so the checks also fail if the
    // callback never runs.
    int kind = -1;
    bool female = false, maleOn = true;
    // Controls can be read only while the dialog is open, so the callback copies their state into
    // locals that are checked after DoModal returns.
    hook->Call([&](HWND d) {
        kind = Selection(d, IDC_EP_KIND1), female = Checked(d, IDC_EP_FEMALE),
        maleOn = Enabled(d, IDC_EP_MALE);
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // A stored kind is not always its list position: kind 8 sits at position 7, whereas position 4
    // in the next test is stored as 4.
    EXPECT_EQ(kind, 7);
    EXPECT_TRUE(female);
    EXPECT_FALSE(maleOn);
    const std::string file = Read("GrvLaser.cfg");
    Bytes want = DefaultLaser();
    want.I32(12, 8);
    // The 28 bytes from offset 124 are copied from the file itself, so the comparison of the whole
    // file says nothing about them; the bridge length is therefore checked on its own at the end.
    want.b.replace(124, 28, file.substr(124, 28));     // bridges and lead moves go in with kind 8
    EXPECT_EQ(file, want.b + BytesOf(k) + BytesOf(k)); // the knives go back as they were read
    EXPECT_FLOAT_EQ(handrec::RecordOf<tagGRAVEKNIFESTYLE>(file).fBridgeLength, 0.1f);
}

TEST_F(Laser, CuttingWithNarrowRegionsStoresKindTwentyFiveAndOpensWithTheCheckAgain) {
    CdlgLaserEngrave dlg;
    hook->PickItem(IDC_EP_KIND1, 4);
    hook->SetCheck(IDC_EP_NARROW, 1);
    hook->SetText(IDC_EP_NARROWDIST, "1.5");
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const std::string file = Read("GrvLaser.cfg");
    Bytes want = DefaultLaser();
    // The narrow check leaves the kind at 4 and shows up as 25 at offset 16, where the default
    // record has -1. The distance goes to offset 108.
    want.I32(12, 4).I32(16, 25).F64(108, 1.5);
    want.b.replace(124, 28, file.substr(124, 28));
    // Only the 220 bytes of the style are compared; the two tools behind it are left out.
    EXPECT_EQ(file.substr(0, 220), want.b);

    // A second dialog object has to get its state from the file just written, which proves that 25
    // at offset 16 is enough to bring the check back.
    CdlgLaserEngrave again;
    bool narrow = false, distOn = false;
    std::string dist;
    hook->Call([&](HWND d) {
        narrow = Checked(d, IDC_EP_NARROW), distOn = Enabled(d, IDC_EP_NARROWDIST);
        dist = TextOf(d, IDC_EP_NARROWDIST);
    });
    hook->Press(IDCANCEL);
    again.DoModal();
    EXPECT_TRUE(narrow);
    EXPECT_TRUE(distOn);
    EXPECT_EQ(dist, "1.5");
}

TEST_F(Laser, TheDotStepRoundTripsThroughTheLineSpacing) {
    // The step has no field of its own, so reopening must work it out from spacing and resolution.
    // For 3 dots at 1000 dpi the file holds 3 * 25.4 / 1000 = 0.0762, and 0.0762 * 1000 / 25.4
    // must show as 3 even if the floating-point result lands slightly beside it.
    struct Row {
        const char *step, *dpi;
    } rows[] = {{"2", "300"}, {"3", "1000"}, {"1", "72"}};
    // From the second row on the dialog opens with the previous row's file. Both fields that
    // differ are typed anew, so the default record remains a valid base for the expected bytes.
    for (const Row& r : rows) {
        CdlgLaserEngrave dlg;
        hook->SetText(IDC_EP_OVERLAP1, r.step);
        hook->SetText(IDC_EP_RESOLUTION, r.dpi);
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        const std::string file = Read("GrvLaser.cfg");
        EXPECT_EQ(
            file.substr(0, 220),
            DefaultLaser().F64(20, std::atoi(r.step) * 25.4 / std::atoi(r.dpi)).I32(172, std::atoi(r.dpi)).b);
        CdlgLaserEngrave again;
        std::string step;
        hook->Call([&](HWND d) { step = TextOf(d, IDC_EP_OVERLAP1); });
        hook->Press(IDCANCEL);
        again.DoModal();
        EXPECT_EQ(step, r.step) << r.dpi;
    }
}

TEST_F(Laser, AResolutionBelowOneAndValuesOutOfRangeAreRefusedAndNothingIsWritten) {
    // Each text breaks one rule: 0 and 100 lie outside their integer ranges, -10.5 lies just under
    // the lower bound of -10, and x is no number at all, which brings the message without bounds.
    struct Row {
        int id;
        const char* text;
        CString message;
    } rows[] = {
        {IDC_EP_RESOLUTION, "0", platform::ui::StandardMessage(AFX_IDP_PARSE_INT_RANGE, "1", "2147483647")},
        {IDC_EP_COMPENSATION, "-10.5", platform::ui::StandardMessage(AFX_IDP_PARSE_REAL_RANGE, "-10", "99")},
        {IDC_EP_OVERLAP1, "100", platform::ui::StandardMessage(AFX_IDP_PARSE_INT_RANGE, "0", "99")},
        {IDC_EP_DEPTH, "x", platform::ui::StandardMessage(AFX_IDP_PARSE_INT)}};
    for (const Row& r : rows) {
        CdlgLaserEngrave dlg;
        hook->SetText(r.id, r.text);
        hook->Press(IDOK);
        // The answer must be queued straight after the OK that raises the box, since the next
        // action needs the dialog itself back. The callback then shows that the refusal left it
        // open.
        hook->AnswerBox(IDOK);
        bool open = false;
        hook->Call([&](HWND d) { open = ::IsWindowVisible(d); });
        hook->Press(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(open);
        ASSERT_FALSE(hook->Boxes().empty()) << r.text;
        // The last box is the one this row raised, whatever earlier rows may have left in the
        // list.
        EXPECT_EQ(Str(hook->Boxes().back().text), Str(r.message)) << r.text;
        EXPECT_FALSE(Exists("GrvLaser.cfg"));
    }
    CDlgLaserImageStyle image;
    hook->SetText(IDC_EP_RESOLUTION, "0");
    hook->Press(IDOK);
    hook->AnswerBox(IDOK);
    // The resolution has to be made valid before the second OK, so that the screen value is what
    // gets refused. The last box then names the range 1 to 3000, which 3001 just misses.
    hook->SetText(IDC_EP_RESOLUTION, "600");
    hook->SetText(IDC_EP_SCREEN, "3001");
    hook->Press(IDOK);
    hook->AnswerBox(IDOK);
    hook->Press(IDCANCEL);
    EXPECT_EQ(image.DoModal(), IDCANCEL);
    EXPECT_EQ(Str(hook->Boxes().back().text),
              Str(platform::ui::StandardMessage(AFX_IDP_PARSE_INT_RANGE, "1", "3000")));
    EXPECT_FALSE(Exists("ImgLaser.cfg"));
}

TEST_F(Laser, SweepAllAndKeepPartAttributesExcludeEachOther) {
    CdlgLaserEngrave dlg;
    bool all1 = true, keep1 = false, all2 = false, keep2 = true;
    // Each check is set in turn and both are read after each step, so the exclusion is tested in
    // both directions within one run of the dialog.
    hook->SetCheck(IDC_EP_KEEPATTR, 1);
    hook->Call([&](HWND d) { all1 = Checked(d, IDC_EP_SWEEPALL), keep1 = Checked(d, IDC_EP_KEEPATTR); });
    hook->SetCheck(IDC_EP_SWEEPALL, 1);
    hook->Call([&](HWND d) { all2 = Checked(d, IDC_EP_SWEEPALL), keep2 = Checked(d, IDC_EP_KEEPATTR); });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_FALSE(all1);
    EXPECT_TRUE(keep1);
    EXPECT_TRUE(all2);
    EXPECT_FALSE(keep2);
}

TEST_F(Laser, TheSamplesAreTheEngravingKindsDrawnIntoTheirItems) {
    CdlgLaserEngrave dlg;
    QImage shown, drawn;
    hook->PickItem(IDC_EP_KIND1, 2);
    hook->Call([&](HWND d) {
        // Invalidating and then updating makes the item repaint at once, so the surface copied
        // next shows the kind just picked and not an earlier picture.
        HWND item = ::GetDlgItem(d, IDC_EP_SAMPLE1);
        ::InvalidateRect(item, nullptr, TRUE);
        ::UpdateWindow(item);
        // The copy is needed because the comparison runs after the dialog, and its windows, are
        // gone.
        shown = platform::ui::WindowSurface(item)->copy();
        drawn = QImage(shown.size(), QImage::Format_RGB32);
        // What the sample leaves alone shows the dialog's face colour.
        const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
        drawn.fill(qRgb(GetRValue(face), GetGValue(face), GetBValue(face)));
        CDC dc;
        // With the image attached to the device context, DrawGraveSample paints straight into it.
        // The same size, background and kind 2 as in the dialog make the two pictures comparable
        // pixel by pixel.
        dc.AttachSurface(&drawn);
        DRAWITEMSTRUCT di{};
        di.CtlType = ODT_STATIC;
        di.CtlID = IDC_EP_SAMPLE1;
        di.hDC = dc.m_hDC;
        di.rcItem = {0, 0, shown.width(), shown.height()};
        DrawGraveSample(&di, 2);
    });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    ASSERT_FALSE(shown.isNull());
    int differing = 0;
    // The mask drops the top byte, so only red, green and blue count and a difference in alpha
    // alone is ignored.
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += (shown.pixel(x, y) & 0xFFFFFF) != (drawn.pixel(x, y) & 0xFFFFFF);
    EXPECT_EQ(differing, 0) << std::hex << shown.pixel(0, 0) << " " << drawn.pixel(0, 0) << " "
                            << shown.pixel(shown.width() / 2, shown.height() / 2) << " "
                            << drawn.pixel(shown.width() / 2, shown.height() / 2);
}

TEST_F(Laser, TheImageDialogStoresItsDotsAndConversion) {
    CDlgLaserImageStyle dlg;
    hook->PickItem(IDC_EP_KIND1, 2);
    hook->PickItem(IDC_EP_CONVERSION, 1);
    hook->PickItem(IDC_EP_GRAIN, 2);
    hook->SetText(IDC_EP_SCREEN, "600");
    hook->SetText(IDC_EP_OVERLAP1, "4");
    hook->SetText(IDC_EP_RESOLUTION, "508");
    hook->Press(IDC_EP_MALE);
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    Bytes want(220);
    // The spacing is 4 * 25.4 / 508 = 0.2 mm. Offset 8 is not set because the male button was
    // pressed; the laser record has 1 there for female.
    want.I32(164, 2).I32(12, 2).I32(16, -1).F64(20, 4 * 25.4 / 508).I32(172, 508).I32(176, 1).I32(184, 2);
    want.I32(180, 600);
    EXPECT_EQ(Read("ImgLaser.cfg"), want.b + Zero116() + Zero116());
    CDlgLaserImageStyle again;
    std::string step;
    bool male = false;
    hook->Call([&](HWND d) { step = TextOf(d, IDC_EP_OVERLAP1), male = Checked(d, IDC_EP_MALE); });
    hook->Press(IDCANCEL);
    again.DoModal();
    EXPECT_EQ(step, "4");
    EXPECT_TRUE(male);
}

// ---- Area clearance and router ------------------------------------------------------------------

Bytes DefaultClearance() {
    // The overlap at offset 20 is a fraction that the dialog shows as a percentage, so 0.5 stands
    // for 50. Offset 16 holds the choice of final pass: 19 here, and 20 when none is chosen.
    Bytes s(220);
    s.F64(0, 3.0).I32(8, 1).I32(12, 18).I32(16, 19).F64(20, 0.5).I32(28, 1).F64(48, 0.5);
    s.F64(108, 0.1).I32(164, 1).I32(180, 1);
    return s;
}

class Clearance : public EngraveFolder {};

TEST_F(Clearance, AToolThatIsNotUsedIsStoredWithANegativeIdAndOpensOff) {
    // The sign of the stored id carries the unused state: position 2 becomes -2, but 0 has no
    // negative, so that row expects -1. The rough check itself is never touched by the test.
    struct Row {
        int knife;
        int storedId;
    } rows[] = {{kV30, -kV30}, {kV45, -1}}; // knife 0 cannot be negated
    for (const Row& r : rows) {
        CDlgFillEngravePara dlg;
        hook->PickItem(IDC_FE_ROUGHKNIFE, r.knife);
        hook->SetCheck(IDC_FE_FINAL, 1);
        hook->PickItem(IDC_FE_FINALKNIFE, kStraight3);
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        Bytes rough(116);
        // The unused tool still goes into the file as a full record from the library; only the id
        // at offset 0 differs.
        rough.b = BytesOf(Lib(r.knife));
        rough.I32(0, r.storedId);
        EXPECT_EQ(Read("rounter.cfg"), DefaultClearance().b + rough.b + BytesOf(Lib(kStraight3)));

        CDlgFillEngravePara again;
        bool roughOn = true, finalOn = false;
        int shown = -1;
        hook->Call([&](HWND d) {
            roughOn = Checked(d, IDC_FE_ROUGH), finalOn = Checked(d, IDC_FE_FINAL);
            shown = Selection(d, IDC_FE_ROUGHKNIFE);
        });
        hook->Press(IDCANCEL);
        again.DoModal();
        EXPECT_FALSE(roughOn);
        EXPECT_TRUE(finalOn);
        // The position shown is the magnitude of the stored id: -2 opens at 2 and -1 opens at 1,
        // although that row picked position 0.
        EXPECT_EQ(shown, std::abs(r.storedId));
    }
}

TEST_F(Clearance, ClickingTheChosenFinalPassAgainChoosesNoneAndStoresTwenty) {
    CDlgFillEngravePara dlg;
    // The final tool has to be on first, because the angle distance depends on it as well as on
    // the 3D pass.
    hook->SetCheck(IDC_FE_FINAL, 1);
    hook->Press(IDC_FE_FINAL3D);
    bool distOn3d = false, distOnNone = true, any = true;
    hook->Call([&](HWND d) { distOn3d = Enabled(d, IDC_FE_ANGLEDIST); });
    // This second press on the same button clears it instead of leaving it chosen. The callback
    // after it checks that neither final pass is marked and that the angle distance has gone off
    // again.
    hook->Press(IDC_FE_FINAL3D);
    hook->Call([&](HWND d) {
        distOnNone = Enabled(d, IDC_FE_ANGLEDIST);
        any = Checked(d, IDC_FE_FINALROUTER) || Checked(d, IDC_FE_FINAL3D);
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(distOn3d);
    EXPECT_FALSE(distOnNone);
    EXPECT_FALSE(any);
    EXPECT_EQ(GetI32(Read("rounter.cfg"), 16), 20);
}

TEST_F(Clearance, StoredValuesOpenRoundedAndTheSpinsKeepTheirBounds) {
    Bytes s = DefaultClearance();
    // These values need rounding or clamping when shown: 0.505 is 50.5 percent and opens as 51,
    // and 179.5 lies less than one step below the upper bound. The 21 at offset 12 makes the rings
    // check open on.
    s.F64(20, 0.505).I32(12, 21).F64(60, 179.5);
    WriteMode("rounter.cfg", s, Lib(kV45), Lib(kV45));
    CDlgFillEngravePara dlg;
    std::string overlap, up, down, depth;
    bool rings = false;
    hook->Call([&](HWND d) {
        overlap = TextOf(d, IDC_FE_OVERLAP), rings = Checked(d, IDC_FE_RINGS);
        // A negative delta raises the value. From 179.5 one step would give 180.5, so the field
        // stops at 180; further down, 0.5 less one step would be negative and stops at 0.
        Spin(d, IDC_FE_SPIN_ANGLE, -1);
        up = TextOf(d, IDC_FE_ANGLE);
        ::SetDlgItemText(d, IDC_FE_ANGLE, "0.5");
        Spin(d, IDC_FE_SPIN_ANGLE, 1);
        down = TextOf(d, IDC_FE_ANGLE);
        Spin(d, IDC_FE_SPIN_DEPTH, 3); // 3 - 3: below the floor
        depth = TextOf(d, IDC_FE_DEPTH);
    });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(overlap, "51");
    EXPECT_TRUE(rings);
    EXPECT_EQ(up, "180");
    EXPECT_EQ(down, "0");
    EXPECT_EQ(depth, "0.001");
    // Rounding and spins change only the controls. After a cancel the file must still hold 0.505
    // and 179.5 exactly.
    EXPECT_EQ(Read("rounter.cfg"), s.b + BytesOf(Lib(kV45)) + BytesOf(Lib(kV45)));
}

TEST_F(Clearance, TheRouterDialogKeepsTheAngleDistanceOffWithoutTheFinalToolAndFloorsItsSpins) {
    CDlgRounterPara dlg;
    bool off1 = false, off2 = false, on = false;
    std::string depth, split;
    hook->Call([&](HWND d) { off1 = !Enabled(d, IDC_FE_ANGLEDIST); });
    hook->SetCheck(IDC_FE_FINAL, 1);
    hook->Press(IDC_FE_FINAL3D);
    hook->Call([&](HWND d) { on = Enabled(d, IDC_FE_ANGLEDIST); });
    // The 3D pass stays chosen while the final tool goes off, so the field's going off can come
    // only from the missing tool.
    hook->SetCheck(IDC_FE_FINAL, 0);
    hook->Call([&](HWND d) {
        off2 = !Enabled(d, IDC_FE_ANGLEDIST);
        ::SetDlgItemText(d, IDC_FE_DEPTH, "0.1009");
        // Stepping down from 0.1009 shows 0 in this dialog, while the area clearance dialog shows
        // its floor as 0.001. The split value has a floor of its own, 0.01.
        Spin(d, IDC_FE_SPIN_DEPTH, 1);
        depth = TextOf(d, IDC_FE_DEPTH);
        ::SetDlgItemText(d, IDC_RP_SPLITVALUE, "0.1");
        Spin(d, IDC_RP_SPIN_SPLITVALUE, 1);
        split = TextOf(d, IDC_RP_SPLITVALUE);
    });
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(off1 && on && off2);
    EXPECT_EQ(depth, "0");
    EXPECT_EQ(split, "0.01");
}

// ---- Drilling -----------------------------------------------------------------------------------

class Drilling : public EngraveFolder {};

TEST_F(Drilling, TheContourDialogOpensWithItsDefaultsAndMakesTheFileWithKindFifteen) {
    CdlgDrillCounter dlg;
    std::string depth, radius, count, spacing;
    bool mode0 = false;
    hook->Call([&](HWND d) {
        depth = TextOf(d, IDC_DR_DEPTH), radius = TextOf(d, IDC_DR_RADIUS), count = TextOf(d, IDC_DR_COUNT);
        spacing = TextOf(d, IDC_DR_SPACING), mode0 = Checked(d, IDC_DR_MODE0);
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The four defaults all differ, so two swapped fields would show up here and again in the
    // file, where depth, radius, spacing and count sit at offsets 0, 20, 36 and 180.
    EXPECT_EQ(depth + " " + radius + " " + count + " " + spacing, "2 3 4 5");
    EXPECT_TRUE(mode0);
    Bytes want(220);
    want.F64(0, 2).I32(8, 1).I32(12, 15).F64(20, 3).F64(36, 5).I32(164, 1).I32(180, 4);
    EXPECT_EQ(Read("DrillContour.cfg"), want.b + BytesOf(Lib(kV45)) + BytesOf(Lib(kV45)));
}

TEST_F(Drilling, AStoredRadiusOfTheToolsHalfWidthReopensAutomatic) {
    tagGRAVEKNIFEPARA v30 = Lib(kV30);
    const double half = GetTopWidthByHeight(v30, double(1.5f));
    // The record has no flag for the automatic radius; the dialog infers it by comparing the
    // stored radius with the tool's half width at the stored depth. The rows bracket the
    // tolerance: 0.000009 off still counts as equal, 0.00002 off does not.
    struct Row {
        double radius;
        bool automatic;
    } rows[] = {{half, true}, {half + 0.000009, true}, {half + 0.00002, false}, {1.25, false}};
    for (const Row& r : rows) {
        Bytes s(220);
        s.F64(0, double(1.5f)).I32(8, 1).I32(12, 15).F64(20, r.radius).F64(36, 5).I32(164, 1).I32(180, 4);
        WriteMode("DrillContour.cfg", s, v30, v30);
        CdlgDrillCounter dlg;
        bool automatic = !r.automatic, radiusOn = r.automatic;
        hook->Call(
            [&](HWND d) { automatic = Checked(d, IDC_DR_AUTORADIUS), radiusOn = Enabled(d, IDC_DR_RADIUS); });
        hook->Press(IDCANCEL);
        dlg.DoModal();
        EXPECT_EQ(automatic, r.automatic) << r.radius;
        EXPECT_EQ(radiusOn, !r.automatic) << r.radius;
    }
}

TEST_F(Drilling, ThePointDialogRaisesASmallRadiusToTheToolsHalfWidthOnce) {
    CDlgDrillPoint dlg;
    hook->PickItem(IDC_DR_TOOL, kStraight16);
    // With the automatic radius off the typed 0.5 counts. It is smaller than 0.8, half the tool's
    // width of 1.6, so the first OK raises a box and corrects the field instead of closing the
    // dialog.
    hook->SetCheck(IDC_DR_AUTORADIUS, 0);
    hook->SetText(IDC_DR_DEPTH, "1");
    hook->SetText(IDC_DR_RADIUS, "0.5");
    hook->Press(IDOK);
    hook->AnswerBox(IDOK);
    std::string radius;
    hook->Call([&](HWND d) { radius = TextOf(d, IDC_DR_RADIUS); });
    // The radius is now 0.8 and no longer too small, so the second OK closes the dialog without
    // another box; the count of one box below depends on that.
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    ASSERT_EQ(hook->Boxes().size(), 1u);
    char text[256] = {};
    // The expected text comes from the loaded resources, so the test does not depend on the
    // wording of the message.
    AfxLoadString(IDS_DRILL_RADIUS_RAISED, text, sizeof text);
    EXPECT_EQ(Str(hook->Boxes()[0].text), text);
    EXPECT_EQ(radius, "0.8");
    Bytes want(220);
    // The radius passes through a float, so the file holds about 0.80000001. The bytes are
    // compared, and a plain double 0.8 would not match.
    want.F64(0, 1).I32(8, 1).I32(12, 14).F64(20, double(0.8f)).I32(164, 1);
    EXPECT_EQ(Read("DrillPt.cfg"), want.b + BytesOf(Lib(kStraight16)) + BytesOf(Lib(kStraight16)));
}

TEST_F(Drilling, TheMatrixDialogRaisesASpacingOfZeroToATenth) {
    CDlgDrillMatrix dlg;
    // A spacing of 0 is raised to 0.1 without a message, so no box answer is queued here, unlike
    // for the small radius above.
    hook->SetText(IDC_DR_COLSPACING, "0");
    hook->Press(IDC_DR_GRID1);
    bool staggerOn = false;
    hook->Call([&](HWND d) { staggerOn = Enabled(d, IDC_DR_STAGGER); });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(staggerOn);
    EXPECT_FLOAT_EQ(dlg.m_fColSpacing, 0.1f);
    Bytes want(220);
    want.F64(0, 3).I32(8, 1).I32(12, 16).F64(20, 1).F64(36, 1).I32(56, 1).F64(60, double(0.1f)).I32(164, 1);
    EXPECT_EQ(Read("DrillMatrix.cfg"), want.b + BytesOf(Lib(kV45)) + BytesOf(Lib(kV45)));
}

TEST_F(Drilling, TheSlantSettingOfTheToolShowsInItsRowAndGoesIntoBothTools) {
    tagGRAVEKNIFEPARA v30 = Lib(kV30);
    // The slant setting is part of the tool record, not of the style, and differs from what the
    // library holds for the same tool. It can therefore reach the dialog only through the file.
    v30.nEntryMode = 2, v30.fEntryStep = 3.0f, v30.fEntryLift = 1.5f;
    Bytes s(220);
    s.F64(0, 3).I32(8, 1).I32(12, 16).F64(20, 1).F64(36, 1).F64(60, 1).I32(164, 1);
    WriteMode("DrillMatrix.cfg", s, v30, v30);
    CDlgDrillMatrix dlg;
    std::string length, drop;
    bool second = false;
    hook->Press(IDC_DR_SLANT);
    // The slant dialog is the one open at this point, so the callback receives its window and not
    // that of the matrix dialog.
    hook->Call([&](HWND slant) {
        length = TextOf(slant, 7006), drop = TextOf(slant, 7007), second = Checked(slant, 7001);
    });
    // Two presses are needed because the dialogs are nested: the first OK closes the slant dialog
    // and the second the matrix dialog beneath it.
    hook->Press(IDOK);
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(second);
    EXPECT_EQ(length, "3");
    EXPECT_EQ(drop, "1.5");
    tagGRAVEKNIFESTYLE style;
    tagGRAVEKNIFEPARA t1, t2;
    dlg.GetGraveStyle(style, t1, t2);
    Bytes tool(116);
    tool.b = BytesOf(Lib(kV30));
    // The expected tool is built from byte offsets instead of the struct's members, so a shift in
    // the record's layout would show as a failure.
    tool.I16(54, 2).F32(46, 3.0f).F32(50, 1.5f);
    EXPECT_EQ(BytesOf(t1) + BytesOf(t2), tool.b + tool.b);
    EXPECT_EQ(Read("DrillMatrix.cfg").substr(220), tool.b + tool.b);
}

TEST_F(Drilling, EveryNodeDisablesCountSpacingAndEndHole) {
    CdlgDrillCounter dlg;
    hook->Press(IDC_DR_MODE2);
    bool any = true, spacingAtOne = false;
    hook->Call([&](HWND d) {
        any = Enabled(d, IDC_DR_COUNT) || Enabled(d, IDC_DR_SPACING) || Enabled(d, IDC_DR_ENDHOLE);
    });
    // Switching on from mode 2 to mode 1 must give spacing and end hole back while the count stays
    // off, so the state has to follow the current mode and not pile up.
    hook->Press(IDC_DR_MODE1);
    hook->Call([&](HWND d) {
        spacingAtOne = !Enabled(d, IDC_DR_COUNT) && Enabled(d, IDC_DR_SPACING) && Enabled(d, IDC_DR_ENDHOLE);
    });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_FALSE(any);
    EXPECT_TRUE(spacingAtOne);
}

// ---- Image engraving ----------------------------------------------------------------------------

class ImageEngrave : public EngraveFolder {};

TEST_F(ImageEngrave, SpacingAndCutOutDepthAreRaisedToTheirFloorsAndTheShownToolsAreUsed) {
    CDlgEngraveImage dlg;
    hook->SetText(IDC_IE_BRIGHTDEPTH, "1.5");
    hook->SetText(IDC_IE_DARKDEPTH, "0.5");
    hook->SetText(IDC_IE_SPACING, "0");
    hook->SetCheck(IDC_IE_CUTOUT, 1);
    hook->SetText(IDC_IE_CUTDEPTH, "1");
    hook->SetText(IDC_EP_TOOL1, "0"); // a typed 0 stays
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    Bytes want(220);
    // The cut depth typed as 1 is stored as 1.5, equal to the deeper of the two engraving depths.
    // The spacing of 0 becomes 0.01, again by way of a float. No tool was picked, yet the first
    // library knife is written for both.
    want.F64(0, 1.5).F64(20, 1.5).F64(60, 0.5).F64(36, double(0.01f)).I32(32, 1).F64(100, 1.5).I32(164, 1);
    EXPECT_EQ(Read("ImageEngrave.cfg"), want.b + BytesOf(Lib(kV45)) + BytesOf(Lib(kV45)));

    CDlgEngraveImage again;
    std::string spacing;
    bool frameToolOn = false;
    hook->Call([&](HWND d) { spacing = TextOf(d, IDC_IE_SPACING), frameToolOn = Enabled(d, IDC_EP_KNIFE2); });
    hook->SetCheck(IDC_IE_CUTOUT, 0);
    // The flag ends up true only if the second tool was on with the cut-out and off without it, so
    // one variable covers both states.
    hook->Call([&](HWND d) { frameToolOn = frameToolOn && !Enabled(d, IDC_EP_KNIFE2); });
    hook->Press(IDOK);
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(spacing, "0.01");
    EXPECT_TRUE(frameToolOn);
    // The cut-out values are still written with the frame off.
    EXPECT_EQ(Read("ImageEngrave.cfg").substr(0, 220), want.I32(32, 0).b);
}

TEST_F(ImageEngrave, TheSpacingSpinStopsAtAThousandth) {
    CDlgEngraveImage dlg;
    std::string spacing;
    hook->SetText(IDC_IE_SPACING, "0.05");
    hook->Call([&](HWND d) {
        Spin(d, IDC_IE_SPIN_SPACING, 1);
        spacing = TextOf(d, IDC_IE_SPACING);
    });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(spacing, "0"); // 0.001 shown with two decimals
    // The dialog was cancelled, so the 0.001 in the member came from the spin's handling and not
    // from an OK. The two-decimal text alone could not tell it from 0.
    EXPECT_FLOAT_EQ(dlg.m_fSpacing, 0.001f);
}

// ---- Hatch fill page ----------------------------------------------------------------------------

class HatchPage : public EngraveFolder {};

// Shorter input is laid over the front of a zeroed record of 108 bytes; input must not be longer
// than that.
tagCHATCHSTYLE HatchOf(const Bytes& b) {
    Bytes full(108);
    full.b.replace(0, b.b.size(), b.b);
    return handrec::RecordOf<tagCHATCHSTYLE>(full.b);
}

TEST_F(HatchPage, AnUnusedHatchOpensWithOnlyItsSwitchOnAndComesBackWithTheDefaults) {
    Bytes in(108, 9); // every byte set; +0 = 0 says the hatch is not used
    in.I32(0, 0);
    tagCHATCHSTYLE hatch = HatchOf(in);
    CPageLineFill page;
    page.SetHatchStyle(hatch);
    CPropertySheet sheet("Fill");
    sheet.AddPage(&page);
    int enabled = 0, children = 0;
    // The window passed in is ignored because the controls belong to the page inside the sheet, so
    // they are reached through the page's own handle.
    hook->Call([&](HWND) {
        for (HWND h = ::GetWindow(page.m_hWnd, GW_CHILD); h; h = ::GetWindow(h, GW_HWNDNEXT)) {
            ++children;
            enabled += ::IsWindowEnabled(h) != 0 && ::GetDlgCtrlID(h) != IDC_LF_ENABLE;
        }
        // A disabled switch adds 100, so a total of 0 proves both that the switch is on and that
        // no other control is.
        enabled += Enabled(page.m_hWnd, IDC_LF_ENABLE) ? 0 : 100;
    });
    hook->Press(IDOK);
    ASSERT_EQ(sheet.DoModal(), IDOK);
    // Without a lower limit on the children, the zero above could also mean that the loop found no
    // controls.
    EXPECT_GT(children, 10);
    EXPECT_EQ(enabled, 0);
    page.GetHatchStyle(hatch);
    // The expected record starts from the input because the defaults cover only the first 60
    // bytes; the 48 bytes behind them must come back with their pattern intact.
    Bytes want = in;
    // The compensation at offset 24 is stored negated while it is off, so its default of 0 is
    // expected as -0.0. That differs from 0.0 in the sign bit, which matters when bytes are
    // compared.
    want.I32(0, 0)
        .I32(4, 1)
        .F64(8, double(1.0f))
        .F64(16, 0)
        .F64(24, -0.0)
        .I32(32, 0)
        .F64(36, 0)
        .F64(44, 0)
        .F64(52, 0);
    EXPECT_EQ(BytesOf(hatch), want.b);
}

TEST_F(HatchPage, ANegativeCompensationOpensOffAndIsWrittenPositiveWhenSwitchedOn) {
    Bytes in(108);
    // The sign at offset 24 says whether the compensation is on: -0.3 opens with the check off and
    // its field disabled, showing 0.3.
    in.I32(0, 1).I32(4, 3).F64(8, 0).F64(16, 30).F64(24, -0.3).I32(32, 7).F64(36, 1).F64(44, 2).F64(52, 3);
    tagCHATCHSTYLE hatch = HatchOf(in);
    CPageLineFill page;
    page.SetHatchStyle(hatch);
    CPropertySheet sheet("Fill");
    sheet.AddPage(&page);
    bool on = true, compOn = true, angleOn = false;
    std::string comp, angle;
    hook->Call([&](HWND) {
        on = Checked(page.m_hWnd, IDC_LF_COMPON), compOn = Enabled(page.m_hWnd, IDC_LF_COMP);
        angleOn = Enabled(page.m_hWnd, IDC_LF_ANGLE), comp = TextOf(page.m_hWnd, IDC_LF_COMP);
        // A delta of -100 would take the angle from 30 to 130, so the field must stop at 90.
        Spin(page.m_hWnd, IDC_LF_SPIN_ANGLE, -100);
        angle = TextOf(page.m_hWnd, IDC_LF_ANGLE);
    });
    // The check is set only after the callback, so the values read there describe the page as it
    // opened.
    hook->SetCheck(IDC_LF_COMPON, 1);
    hook->Press(IDOK);
    ASSERT_EQ(sheet.DoModal(), IDOK);
    EXPECT_FALSE(on);
    EXPECT_FALSE(compOn);
    EXPECT_TRUE(angleOn);
    EXPECT_EQ(comp, "0.3");
    EXPECT_EQ(angle, "90");
    page.GetHatchStyle(hatch);
    Bytes want = in;
    want.F64(8, 0.1).F64(16, 90).F64(24, double(0.3f)); // a distance of 0 is written as 0.1
    EXPECT_EQ(BytesOf(hatch), want.b);
}

} // namespace

namespace {

using namespace engravetest;

// ---- Every mode-file dialog -----------------------------------------------------------------------

class ModeFiles : public EngraveFolder {};

// Each instance is a plain function of the same type, so one table can hold dialogs of different
// classes. Every call builds a new dialog, which cannot carry anything over from the previous
// contents.
template <class Dialog> INT_PTR Cancelled() {
    Dialog dlg;
    return dlg.DoModal();
}

TEST_F(ModeFiles, CancelAndShortOrDamagedFilesLeaveEveryModeFileByteForByte) {
    const struct Row {
        const char* file;
        INT_PTR (*run)();
    } rows[] = {
        {"Grave2Dset.cfg", Cancelled<Cdlg2DEngrave>},      {"Grave3Dset.cfg", Cancelled<CDlg3DEngrave>},
        {"GrvLaser.cfg", Cancelled<CdlgLaserEngrave>},     {"ImgLaser.cfg", Cancelled<CDlgLaserImageStyle>},
        {"GraveSpltset.cfg", Cancelled<CDlgSplitEngrave>}, {"rounter.cfg", Cancelled<CDlgFillEngravePara>},
        {"DrillPt.cfg", Cancelled<CDlgDrillPoint>},        {"DrillContour.cfg", Cancelled<CdlgDrillCounter>},
        {"DrillMatrix.cfg", Cancelled<CDlgDrillMatrix>},   {"ImageEngrave.cfg", Cancelled<CDlgEngraveImage>}};
    Bytes pattern(452, 3); // every byte set: doubles of that pattern are finite, the knives' kinds are not
    Bytes sane(452);
    sane.b.replace(0, 220, BytesOf(handrec::PatternStyle(5)));
    sane.b.replace(220, 116, BytesOf(Lib(kV30)));
    sane.b.replace(336, 116, BytesOf(Lib(kV30)));
    // The five contents are a complete file of 452 bytes, one with 4 bytes too many, one a byte
    // short, one of full length with unusable tool kinds, and an empty one.
    const std::string contents[] = {sane.b, sane.b + "tail", sane.b.substr(0, 451), pattern.b, std::string()};
    for (const Row& r : rows)
        for (const std::string& bytes : contents) {
            Write(r.file, bytes);
            hook->Press(IDCANCEL);
            EXPECT_EQ(r.run(), IDCANCEL) << r.file;
            // The whole file is compared after every run, so a dialog that repaired, shortened or
            // padded a damaged file on opening would fail even though it was cancelled.
            EXPECT_EQ(Read(r.file), bytes) << r.file << " " << bytes.size();
        }
}

} // namespace
