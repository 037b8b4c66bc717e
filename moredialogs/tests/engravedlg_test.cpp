// The engraving setup dialogs driven through the modal test hook, with their settings files in a
// temporary program folder and a knife library in its language folder.
#include <cmath>
#include <functional>
#include <set>
#include <string>

#include <QImage>
#include <gtest/gtest.h>

#include "moredialogs/dlgangular.h"
#include "moredialogs/dlgbridgeset.h"
#include "moredialogs/dlgcenterline.h"
#include "moredialogs/dlgcurveengrave.h"
#include "moredialogs/dlgembed.h"
#include "moredialogs/dlgintelligent.h"
#include "moredialogs/engraveresource.h"
#include "moredialogs/resource.h"
#include "moredialogs/tests/dialogfolder.h"
#include "moredialogs/tests/hand_records.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"

namespace {

using handrec::Bytes;

// The buffer holds 255 characters and the terminator, so longer text comes back cut.
std::string TextOf(HWND dlg, int id) {
    char buf[256] = {};
    ::GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}
bool Enabled(HWND dlg, int id) {
    return ::IsWindowEnabled(::GetDlgItem(dlg, id)) != 0;
}
bool Checked(HWND dlg, int id) {
    return ::IsDlgButtonChecked(dlg, id) == BST_CHECKED;
}

// Gives each test a zeroed knife style and a library of three knives, which the tests address by
// position: 0 is V45, 1 is Straight 3, 2 is V30. Changing the order in SetUp breaks tests that use
// LibraryKnife or pick list rows. In the tests the hook's steps are queued first and run in that
// order once the dialog is modal, so values captured by a Call are checked after DoModal returns.
class EngraveDialogs : public DialogFolder {
protected:
    void SetUp() override {
        DialogFolder::SetUp();
        tagGRAVEKNIFESTYLE style{};
        SetGraveKnifeStyle(style);
        for (tagGRAVEKNIFEPARA k : {handrec::Knife(-1, "V45", kKnifeCone, 45, 6),
                                    handrec::Knife(-1, "Straight 3", kKnifeStraight, 3, 2),
                                    handrec::Knife(-1, "V30", kKnifeCone, 30, 4)})
            ASSERT_GE(AddGraveKnifePara(k), 0);
    }
    // Reads the record back, so expected bytes are those the library holds and not the Knife(-1,
    // ...) that was handed to it.
    static tagGRAVEKNIFEPARA LibraryKnife(int id) {
        tagGRAVEKNIFEPARA k{};
        GetGraveKnifePara(id, k);
        return k;
    }
    // Joins the bytes here and does not use WriteDlgSettings, so a dialog is opened on a layout
    // its own writer had no part in: the style at 0, the knives at 220 and 336.
    void WriteSettings(const char* name, const tagGRAVEKNIFESTYLE& s, const tagGRAVEKNIFEPARA& a,
                       const tagGRAVEKNIFEPARA& b) {
        Write(name, handrec::BytesOf(s) + handrec::BytesOf(a) + handrec::BytesOf(b));
    }
};

// The rows of the preview that are black all across the carved section's span (from 1/6 to
// 5/6 of the width): the pass lines and the section's bottom edge.
std::set<int> BlackRows(HWND preview) {
    std::set<int> rows;
    const QImage* surface = platform::ui::WindowSurface(preview);
    // A window without a surface gives an empty set, the same as a preview without lines; a test
    // expecting no rows therefore also needs a step that finds some.
    if (!surface) return rows;
    // For a width of 120 this looks at columns 20 to 99, which keeps clear of what is drawn at the
    // sides.
    const int left = surface->width() / 6, right = surface->width() * 5 / 6;
    // The first and last rows are left out, since a frame there would be black all across and
    // count as a pass line.
    for (int y = 1; y < surface->height() - 1; ++y) {
        bool black = true;
        // The mask drops the alpha byte, so an opaque black pixel counts as 0; the first pixel of
        // another colour ends the row.
        for (int x = left; x < right && black; ++x)
            black = (surface->pixel(x, y) & 0xFFFFFF) == 0;
        if (black) rows.insert(y);
    }
    return rows;
}

// The rows the pass preview draws its lines on, worked out from the drawing rule.
std::set<int> PassRows(HWND preview, double depth, double needed, double pass, double angle) {
    // Both pass and the smaller of depth and needed must be above zero, because they end up in
    // divisors.
    RECT r;
    ::GetClientRect(preview, &r);
    const double h = r.bottom - r.top;
    // The cut goes no deeper than the knife needs: a depth of 3.2 with 2 needed is drawn as 2.
    const double d = std::min(depth, needed);
    int n = int(d / pass);
    // A remainder takes one more pass: 3.2 in passes of 1 gives 3, then 4. The tolerance absorbs
    // float noise: 3.2f in passes of 1.6 leaves about 0.00000005, which must not add a third pass.
    if (d - n * pass > 0.00001) ++n;
    // Scales all passes to half the height, so the lines run from h/4 to 3h/4. With 4 passes of 1,
    // k is h/8 and neighbouring lines lie h/8 apart.
    const double k = h / (n * pass * 2);
    std::set<int> rows;
    for (int i = 0; i <= n; ++i)
        rows.insert(int(h / 4 + i * pass * k));
    // With a depth of 3 in passes of 1 this falls on the last line and the set stays at 4 rows.
    // With 3.2 it lies at 0.65h, between the lines at 0.625h and 0.75h, and makes a sixth row.
    rows.insert(int(h / 4 + k * d)); // the carved section's bottom edge
    (void)angle;
    return rows;
}

TEST_F(EngraveDialogs, AngularShowsTheStoredPercentAndPreviewsThePassesOfTheNeededDepth) {
    tagGRAVEKNIFESTYLE stored = handrec::PatternStyle(4);
    // 0.29 * 100 is 28.999999999999996 as a double, so a percent that was cut to a whole number
    // would show 28.
    stored.dOverlap = 0.29;
    stored.dDepth = 3;
    // For this dialog dKindValue1 is the pass depth, the 1 given to PassRows below.
    stored.dKindValue1 = 1;
    const tagGRAVEKNIFEPARA v45 = LibraryKnife(0);
    WriteSettings(kAngularSettingsFile, stored, v45, v45);
    const std::string before = Read(kAngularSettingsFile);

    CDlgAngular dlg;
    // The needed depth is m_dMaxDepth / tan(angle), here 10 / tan 45 = 10, so the stored depth of
    // 3 is the smaller one and sets the passes.
    dlg.m_dMaxDepth = 10; // a 45-degree knife needs the same depth
    std::string overlap;
    std::set<int> three, four, limited, noPasses, want3, want4, want2;
    // Forces a repaint at once, as BlackRows reads the pixels already on the window's surface and
    // would otherwise see the previous drawing.
    auto preview = [](HWND d) {
        HWND p = ::GetDlgItem(d, IDC_ANG_PREVIEW);
        ::InvalidateRect(p, nullptr, TRUE);
        ::UpdateWindow(p);
        return p;
    };
    hook->Call([&](HWND d) {
        overlap = TextOf(d, IDC_ANG_OVERLAP);
        HWND p = preview(d);
        three = BlackRows(p);
        want3 = PassRows(p, 3, 10, 1, 45);
    });
    hook->SetText(IDC_GRV_DEPTH, "3.2");
    hook->Press(IDC_GRV_REDRAW);
    hook->Call([&](HWND d) {
        HWND p = preview(d);
        four = BlackRows(p);
        // The typed text goes through a float, so the expected rows start from 3.2f widened to
        // double and not from 3.2.
        want4 = PassRows(p, double(3.2f), 10, 1, 45);
        // Changed only after the four-pass rows are taken; the redraw queued next is what makes
        // the preview use it.
        dlg.m_dMaxDepth = 2; // now the knife needs only 2
    });
    hook->Press(IDC_GRV_REDRAW);
    hook->Call([&](HWND d) {
        HWND p = preview(d);
        limited = BlackRows(p);
        // The needed depth of 2 now wins over 3.2: two passes give lines at h/4, h/2 and 3h/4, the
        // last one also being the bottom edge.
        want2 = PassRows(p, double(3.2f), 2, 1, 45);
    });
    // PassRows can't be asked about this case, as it divides by the pass depth; the preview has to
    // cope with it by drawing no lines.
    hook->SetText(IDC_ANG_PASS_DEPTH, "0");
    hook->Press(IDC_GRV_REDRAW);
    hook->Call([&](HWND d) { noPasses = BlackRows(preview(d)); });
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    EXPECT_EQ(overlap, "29");
    EXPECT_EQ(want3.size(), 4u); // three passes: four lines, the last one the bottom
    EXPECT_EQ(three, want3);
    EXPECT_EQ(want4.size(), 6u); // four passes and the bottom of 3.2 between
    EXPECT_EQ(four, want4);
    EXPECT_EQ(want2.size(), 3u);
    EXPECT_EQ(limited, want2);
    EXPECT_TRUE(noPasses.empty()); // a pass depth of 0: the frame and the title only
    // The redraws used typed values, yet Cancel must leave the stored file alone.
    EXPECT_EQ(Read(kAngularSettingsFile), before);
}

TEST_F(EngraveDialogs, AngularOkStoresItsStyleAndTheKnifeTwice) {
    tagGRAVEKNIFESTYLE stored = handrec::PatternStyle(6);
    stored.nKindOption = 1; // what a check box and the radios can show
    stored.nDirection = 1;
    stored.nFlattenCurves = 0;
    const tagGRAVEKNIFEPARA v30 = LibraryKnife(2);
    WriteSettings(kAngularSettingsFile, stored, v30, v30);
    CDlgAngular dlg;
    // V30 needs about 1 / tan 30 = 1.73 here, less than the 2.5 typed below. The record still gets
    // 2.5: the needed depth limits the preview's passes, not the stored depth.
    dlg.m_dMaxDepth = 1;
    hook->SetText(IDC_GRV_DEPTH, "2.5");
    hook->SetText(IDC_ANG_OVERLAP, "58");
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    tagGRAVEKNIFESTYLE got;
    dlg.GetGraveStyle(got);
    Bytes want(220);
    // Starts from the stored record, so bytes that no later line sets must come through the dialog
    // unchanged.
    want.b = handrec::BytesOf(stored);
    AngularValues shown;
    LoadAngularValues(stored, shown);
    // The typed values: depth 2.5 at 0 and 58 percent as 0.58 at 20. The 28 at 12 is nGraveStyle,
    // the kind this dialog stores whatever the pattern held there.
    want.F64(0, 2.5).I32(8, 1).I32(12, 28).F64(20, 0.58).I32(32, 0).I32(164, 1);
    // What the dialog showed goes back as it was, through the float edits.
    want.F64(60, shown.passDepth).F64(100, shown.secondLength).F64(36, shown.thirdLength);
    want.F32(196, shown.feedSpeed).I32(204, shown.spindle).I32(212, shown.toolNo);
    want.I32(56, shown.kindSwitch).I32(168, shown.direction).I32(176, shown.segmentChoice);
    EXPECT_EQ(handrec::BytesOf(got), want.b);
    // The dialog has one knife but the file has room for two, so it writes the same one twice; a
    // reader turns down a file whose second knife has no valid kind.
    EXPECT_EQ(Read(kAngularSettingsFile), want.b + handrec::BytesOf(v30) + handrec::BytesOf(v30));
}

TEST_F(EngraveDialogs, TextThatIsNotANumberKeepsTheDialogOpenWithTheStandardMessage) {
    CDlgAngular dlg;
    hook->SetText(IDC_GRV_DEPTH, "deep");
    hook->Press(IDOK);
    // Answers the message box that the first OK brings up. The Call after it then runs with the
    // dialog still open, which shows that the failed parse did not end it.
    hook->AnswerBox(IDOK);
    hook->Call([&](HWND d) { EXPECT_TRUE(::IsWindowVisible(d)); });
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Must stop the test when it fails, as the next line takes the first box.
    ASSERT_EQ(hook->Boxes().size(), 1u);
    EXPECT_EQ(Str(hook->Boxes()[0].text), Str(platform::ui::StandardMessage(AFX_IDP_PARSE_REAL)));
    EXPECT_FALSE(Exists(kAngularSettingsFile));
}

TEST_F(EngraveDialogs, BridgesByNumberTakeZeroTypedAndALengthOfATenth) {
    tagGRAVEKNIFESTYLE style = handrec::PatternStyle(8);
    // Mode 0 opens with the bridges off although a count of 3 is stored, so the number controls
    // have to be disabled until the box is checked.
    style.byBridgeMode = 0;
    style.uBridgeAmount.nCount = 3;
    CDlgBridgeset dlg;
    dlg.SetInitData(style);
    bool offDisabled = false, numberOn = false, spacingOff = false;
    std::string spun;
    hook->Call([&](HWND d) { offDisabled = !Enabled(d, IDC_BRG_NUMBER) && !Enabled(d, IDC_BRG_BY_NUMBER); });
    hook->SetCheck(IDC_BRG_ON, 1);
    hook->Press(IDC_BRG_BY_NUMBER);
    hook->SetText(IDC_BRG_NUMBER, "1");
    hook->Call([&](HWND d) {
        numberOn = Enabled(d, IDC_BRG_NUMBER);
        spacingOff = !Enabled(d, IDC_BRG_SPACING);
        // A positive delta counts down. The spin has a floor of 1, which typing does not have: the
        // 0 typed below is accepted.
        Spin(d, IDC_BRG_SPIN_NUMBER, 1); // stops at 1
        spun = TextOf(d, IDC_BRG_NUMBER);
    });
    hook->SetText(IDC_BRG_NUMBER, "0");
    // A length of 0 is not kept; it comes back as 0.1, while the count typed as 0 stays 0.
    hook->SetText(IDC_BRG_LENGTH, "0");
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // Writes into the same record that opened the dialog, so the mode going from 0 to 1 and the
    // count from 3 to 0 come from the dialog.
    dlg.GetBridgeData(style);
    EXPECT_TRUE(offDisabled);
    EXPECT_TRUE(numberOn);
    EXPECT_TRUE(spacingOff);
    EXPECT_EQ(spun, "1");
    EXPECT_EQ(style.byBridgeMode, 1);
    EXPECT_EQ(style.uBridgeAmount.nCount, 0);
    EXPECT_EQ(style.fBridgeLength, 0.1f);
}

TEST_F(EngraveDialogs, LeadInStyle3OpensAsTheThirdChoiceWithItsOptionAndStaysThree) {
    tagGRAVEKNIFESTYLE style = handrec::PatternStyle(10);
    // Style 3 has no button of its own: it is the third button together with its option. Reading
    // back 2 would mean that the option was lost.
    style.byEntryStyle = 3;
    style.byExitStyle = 0;
    CDlgEntryExitSet dlg;
    dlg.SetInitData(style);
    bool third = false, option = false, angleOn = false, exitAngleOff = false;
    hook->Call([&](HWND d) {
        third = Checked(d, IDC_EE_ENTRY3);
        option = Checked(d, IDC_EE_ENTRY_OPTION);
        angleOn = Enabled(d, IDC_EE_ENTRY_ANGLE);
        exitAngleOff = !Enabled(d, IDC_EE_EXIT_ANGLE);
    });
    // The angle is stored as a whole number and cut, not rounded: 45.7 becomes 45.
    hook->SetText(IDC_EE_ENTRY_ANGLE, "45.7");
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    dlg.GetEntryExitData(style);
    EXPECT_TRUE(third && option && angleOn && exitAngleOff);
    EXPECT_EQ(style.byEntryStyle, 3);
    EXPECT_EQ(style.sEntryAngle, 45);
}

TEST_F(EngraveDialogs, LeadInAndLeadOutStylesRoundTripThroughTheDialog) {
    // Stored 0, 1 and 2 open as the first, second and third button without the option, 3 as the
    // third button with its option; OK stores each value again. Lead-in and lead-out differ in
    // every row, so a value read from the wrong field shows.
    const struct { BYTE entry, exit; } cases[] = {{0, 3}, {1, 2}, {2, 1}, {3, 0}, {2, 2}, {3, 3}};
    // Indexed by the stored style. Styles 2 and 3 share the third button, so the option check is
    // what tells them apart.
    const int entryButtons[4] = {IDC_EE_ENTRY1, IDC_EE_ENTRY2, IDC_EE_ENTRY3, IDC_EE_ENTRY3};
    const int exitButtons[4] = {IDC_EE_EXIT1, IDC_EE_EXIT2, IDC_EE_EXIT3, IDC_EE_EXIT3};
    for (const auto& c : cases) {
        SCOPED_TRACE("lead-in " + std::to_string(c.entry) + ", lead-out " + std::to_string(c.exit));
        tagGRAVEKNIFESTYLE style = handrec::PatternStyle(10);
        style.byEntryStyle = c.entry;
        style.byExitStyle = c.exit;
        CDlgEntryExitSet dlg;
        dlg.SetInitData(style);
        // -1 stands for no button checked, which no entry of the tables matches.
        int entryChecked = -1, exitChecked = -1;
        bool entryOption = false, exitOption = false, entryAngleOn = false, exitAngleOn = false;
        hook->Call([&](HWND d) {
            // Relies on the three button ids of each group being consecutive in the resources.
            for (int k = 0; k < 3; ++k) {
                if (Checked(d, IDC_EE_ENTRY1 + k)) entryChecked = IDC_EE_ENTRY1 + k;
                if (Checked(d, IDC_EE_EXIT1 + k)) exitChecked = IDC_EE_EXIT1 + k;
            }
            entryOption = Checked(d, IDC_EE_ENTRY_OPTION);
            exitOption = Checked(d, IDC_EE_EXIT_OPTION);
            entryAngleOn = Enabled(d, IDC_EE_ENTRY_ANGLE);
            exitAngleOn = Enabled(d, IDC_EE_EXIT_ANGLE);
        });
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(entryChecked, entryButtons[c.entry]);
        EXPECT_EQ(exitChecked, exitButtons[c.exit]);
        EXPECT_EQ(entryOption, c.entry == 3);
        EXPECT_EQ(exitOption, c.exit == 3);
        // The angle belongs to the third button, so it is enabled for styles 2 and 3 and disabled
        // for 0 and 1.
        EXPECT_EQ(entryAngleOn, c.entry >= 2);
        EXPECT_EQ(exitAngleOn, c.exit >= 2);
        // A fresh record and not the one given to SetInitData, so the styles compared below are
        // not simply those set by hand above.
        tagGRAVEKNIFESTYLE back = handrec::PatternStyle(10);
        dlg.GetEntryExitData(back);
        EXPECT_EQ(back.byEntryStyle, c.entry);
        EXPECT_EQ(back.byExitStyle, c.exit);
    }
}

TEST_F(EngraveDialogs, SlantMode0OpensWithNothingChosenAndStaysMode0) {
    SlantSettings slant;
    slant.mode = 0;
    slant.first = 1.5f;
    slant.second = 20;
    bool none = false, allOff = true;
    hook->Call([&](HWND d) {
        none = !Checked(d, IDC_SL_MODE1) && !Checked(d, IDC_SL_MODE2) && !Checked(d, IDC_SL_MODE3);
        // Walks the whole id range of the rows, which must stay consecutive in the resources; one
        // enabled control turns allOff false for good.
        for (int id = IDC_SL_ANGLE1; id <= IDC_SL_SPIN_ANGLE3; ++id)
            allOff = allOff && !Enabled(d, id);
    });
    hook->Press(IDOK);
    // Runs the dialog itself, so the steps have to be queued before the call; it returns true
    // after OK and writes the result into slant.
    EXPECT_TRUE(EditSlantSettings(slant, nullptr));
    EXPECT_TRUE(none);
    EXPECT_TRUE(allOff);
    EXPECT_EQ(slant.mode, 0);

    // Mode 2 opens on its row; choosing the first row takes that row's values.
    slant.mode = 2;
    // The meaning of the two values depends on the mode: in mode 2 they are a length and a drop,
    // in mode 1 a length and an angle.
    slant.first = 4;
    slant.second = 0.5f;
    std::string length2;
    hook->Call([&](HWND d) { length2 = TextOf(d, IDC_SL_LENGTH2); });
    // The switch leaves the 4 and 0.5 of row two behind. OK reads the row then chosen, so first
    // becomes the 3 and second the 12 typed there.
    hook->Press(IDC_SL_MODE1);
    hook->SetText(IDC_SL_LENGTH1, "3");
    hook->SetText(IDC_SL_ANGLE1, "12");
    hook->Press(IDOK);
    EXPECT_TRUE(EditSlantSettings(slant, nullptr));
    EXPECT_EQ(length2, "4"); // the float exchange: at most six significant digits
    EXPECT_EQ(slant.mode, 1);
    EXPECT_EQ(slant.first, 3.0f);
    EXPECT_EQ(slant.second, 12.0f);

    // A mode the dialog does not know opens on the third row and comes back as mode 3.
    slant.mode = 7;
    // Only the length is set anew; second still holds the 12 from the step before.
    slant.first = 6;
    bool third = false;
    std::string length3;
    hook->Call([&](HWND d) {
        third = Checked(d, IDC_SL_MODE3);
        length3 = TextOf(d, IDC_SL_LENGTH3);
    });
    hook->Press(IDOK);
    EXPECT_TRUE(EditSlantSettings(slant, nullptr));
    EXPECT_TRUE(third);
    EXPECT_EQ(length3, "6");
    EXPECT_EQ(slant.mode, 3);
}

// The new angle is the old one minus the delta: 20 - (-1) = 21 and 20 - 2 = 18. The length must
// stay at 2, which would change if a spin were tied to the wrong control. Mode 2 has no case, as
// its row holds a drop and not an angle.
TEST_F(EngraveDialogs, SlantAngleSpinsMoveTheAngleOfTheirOwnRowByOneAgainstTheDelta) {
    struct Case {
        int mode, spin, delta;
        float want;
    } cases[] = {{1, IDC_SL_SPIN_ANGLE1, -1, 21},
                 {1, IDC_SL_SPIN_ANGLE1, 2, 18},
                 {3, IDC_SL_SPIN_ANGLE3, -1, 21},
                 {3, IDC_SL_SPIN_ANGLE3, 1, 19}};
    for (const Case& c : cases) {
        SlantSettings slant;
        slant.mode = c.mode;
        slant.first = 2;
        slant.second = 20;
        hook->Call([&](HWND d) { Spin(d, c.spin, c.delta); });
        hook->Press(IDOK);
        EXPECT_TRUE(EditSlantSettings(slant, nullptr));
        EXPECT_EQ(slant.mode, c.mode);
        EXPECT_EQ(slant.first, 2.0f) << c.spin;
        EXPECT_EQ(slant.second, c.want) << c.spin << " " << c.delta;
    }
}

TEST_F(EngraveDialogs, CenterLineDepthIsHeldToTheKnifesDeepestCut) {
    // The straight knife (position 1) cuts 3 deep.
    const tagGRAVEKNIFEPARA straight = LibraryKnife(1);
    CenterLineValues start;
    start.toolNo = 1;
    // The straight knife is stored in the file so that the dialog opens on it and not on the V45
    // at position 0.
    WriteSettings(kCenterLineSettingsFile, BuildCenterLineStyle(start), straight, straight);
    CDlgCenterLine dlg;
    std::string shown;
    bool open = false;
    hook->SetText(IDC_GRV_DEPTH, "4");
    // The first OK finds 4 deeper than the knife's 3, puts 3 into the edit and keeps the dialog
    // open. The second OK accepts the corrected value.
    hook->Press(IDOK);
    hook->Call([&](HWND d) {
        shown = TextOf(d, IDC_GRV_DEPTH);
        open = ::IsWindowVisible(d);
    });
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(shown, "3");
    EXPECT_TRUE(open);
    CenterLineValues want = start;
    want.depth = 3;
    // Compares the style alone, the first 220 bytes. Both sides of the check rely on
    // BuildCenterLineStyle; the record built by hand further down does not.
    EXPECT_EQ(Read(kCenterLineSettingsFile).substr(0, 220), handrec::BytesOf(BuildCenterLineStyle(want)));

    // Depth mode 2: the knife's deepest cut whatever is typed.
    CDlgCenterLine again;
    // This dialog opens on the file just stored, so tool number 1 is expected again at offset 212.
    // The typed 1 must lose against the knife's 3 once the third depth mode is pressed.
    hook->SetText(IDC_GRV_DEPTH, "1");
    hook->Press(IDC_CL_DEPTH_MODE3);
    hook->Press(IDOK);
    EXPECT_EQ(again.DoModal(), IDOK);
    tagGRAVEKNIFESTYLE got;
    again.GetGraveStyle(got);
    EXPECT_EQ(got.dDepth, 3.0);
    // The mode is stored counting from zero, so the third button gives 2.
    EXPECT_EQ(got.nFlattenCurves, 2);
    Bytes hand(220);
    hand.F64(0, 3).I32(8, 1).I32(12, 26).I32(164, 1).I32(176, 2).I32(212, 1);
    EXPECT_EQ(handrec::BytesOf(got), hand.b);
}

TEST_F(EngraveDialogs, CurveShowsTheStoredPercentAndTheHandleDragSetsTheAngles) {
    tagGRAVEKNIFESTYLE stored{};
    // Another percent that doubles don't hit exactly: 0.58 * 100 comes out just below 58, and
    // cutting it would show 57.
    stored.dOverlap = 0.58;
    stored.dDepth = 3;
    stored.dKindValue3 = 4; // W
    stored.dKindValue1 = 30;
    stored.dKindValue2 = 40;
    const tagGRAVEKNIFEPARA v45 = LibraryKnife(0);
    WriteSettings(kCurveSettingsFile, stored, v45, v45);
    CDlgCurveEngrave dlg;
    std::string overlap, top, bottom;
    // The mouse messages go to the dialog and not to the preview, so the handle and the corner are
    // mapped from the preview's coordinates before they are sent.
    hook->Call([&](HWND d) {
        overlap = TextOf(d, IDC_CV_OVERLAP);
        HWND p = ::GetDlgItem(d, IDC_CV_PREVIEW);
        ::UpdateWindow(p);
        // Press on the handle, move to the box's top-left corner, release: in dialog coordinates.
        POINT h = dlg.m_ptHandle, o = {dlg.m_box.originX, dlg.m_box.originY};
        ::MapWindowPoints(p, d, &h, 1);
        ::MapWindowPoints(p, d, &o, 1);
        ::SendMessage(d, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(h.x, h.y));
        ::SendMessage(d, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(o.x, o.y));
        ::SendMessage(d, WM_LBUTTONUP, 0, MAKELPARAM(o.x, o.y));
        top = TextOf(d, IDC_CV_TOP);
        bottom = TextOf(d, IDC_CV_BOTTOM);
    });
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(overlap, "58");
    EXPECT_EQ(top, "30"); // on the corner the top angle keeps its value
    // With depth 3 and width 4 the slanted side is 5, and asin(3 / 5) is about 36.87 degrees; the
    // factor turns radians into degrees.
    const float want = float(std::asin(3.0 / std::sqrt(4.0 * 4 + 3 * 3)) * 57.29577957855229);
    // The angle comes back from the edit as text. Six significant digits, 36.8699, are near enough
    // to the float for this comparison, where an exact one could fail.
    EXPECT_FLOAT_EQ(std::stof(bottom), want);
    // The button release has to end the drag, or later mouse moves would go on changing the
    // angles.
    EXPECT_FALSE(dlg.m_bDragging);
}

TEST_F(EngraveDialogs, FemaleInlayKindsAndAFillOfKind21StoredAsKind0) {
    tagGRAVEKNIFESTYLE stored = handrec::PatternStyle(12);
    stored.nGraveStyle = 21;
    stored.dOverlap = 0.4;
    const tagGRAVEKNIFEPARA v45 = LibraryKnife(0);
    WriteSettings(kEmbedFemaleSettingsFile, stored, v45, v45);
    // The cases depend on their order, as each dialog opens on the file the one before it stored.
    // The fill at 0 degrees gives kind 0, at 45 degrees kind 2; without a fill the kind is 4 and
    // the second style 65535.
    struct Case {
        std::function<void()> act;
        int kind, second;
    } cases[] = {
        {[] {}, 0, 4}, // kind 21 opens as the angled fill at 0 degrees and is stored as 0
        {[&] { hook->SetText(IDC_EMB_FILL_ANGLE, "45"); }, 2, 4},
        {[&] { hook->SetCheck(IDC_EMB_FILL, 0); }, 4, 65535},
    };
    for (const Case& c : cases) {
        CDlgEmbedFemale dlg;
        bool fill = false, angled = false, angleOn = false;
        std::string angle;
        hook->Call([&](HWND d) {
            fill = Checked(d, IDC_EMB_FILL);
            angled = Checked(d, IDC_EMB_FILL_ANGLED);
            angle = TextOf(d, IDC_EMB_FILL_ANGLE);
            angleOn = Enabled(d, IDC_EMB_FILL_ANGLE);
        });
        // Queues the case's own steps behind the Call above, which therefore sees the dialog as it
        // opened.
        c.act();
        hook->SetText(IDC_GRV_DEPTH, "1");
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        tagGRAVEKNIFESTYLE got;
        dlg.GetGraveStyle(got);
        EXPECT_EQ(got.nGraveStyle, c.kind);
        EXPECT_EQ(got.nSecondStyle, c.second);
        // What GetGraveStyle hands out and what OK wrote must be the same record, so a caller may
        // use either.
        EXPECT_EQ(Read(kEmbedFemaleSettingsFile).substr(0, 220), handrec::BytesOf(got));
        // The opening state is checked for the stored kind 21 alone; the later cases open on other
        // kinds.
        if (&c == &cases[0]) {
            EXPECT_TRUE(fill && angled && angleOn);
            EXPECT_EQ(angle, "0");
        }
        // The next case opens what this one stored.
    }
}

TEST_F(EngraveDialogs, MaleBridgesAreKeptInItsFile) {
    {
        CDlgEmbedMale dlg;
        // Two dialogs are modal at once from here. The steps go to the bridge dialog until the
        // first OK closes it, and the depth and the second OK then go to the inlay dialog.
        hook->Press(IDC_GRV_BRIDGES); // the bridge dialog opens inside
        hook->SetCheck(IDC_BRG_ON, 1);
        hook->Press(IDC_BRG_BY_NUMBER);
        hook->SetText(IDC_BRG_NUMBER, "5");
        hook->SetText(IDC_BRG_LENGTH, "2");
        hook->Press(IDOK);
        hook->SetText(IDC_EMB_DEPTH_MALE, "1");
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
    }
    const std::string file = Read(kEmbedMaleSettingsFile);
    // Has to hold before the record is cut out of the bytes below.
    ASSERT_EQ(file.size(), 452u);
    const tagGRAVEKNIFESTYLE s = handrec::RecordOf<tagGRAVEKNIFESTYLE>(file);
    EXPECT_EQ(s.byBridgeMode, 1);
    EXPECT_EQ(s.uBridgeAmount.nCount, 5);
    EXPECT_EQ(s.fBridgeLength, 2.0f);
    EXPECT_EQ(s.nGraveStyle, 4);
    EXPECT_EQ(s.nSecondStyle, 65535);
    EXPECT_EQ(s.nInlay, 1);

    // Opened again, the bridge dialog shows them; Cancel everywhere leaves the file.
    CDlgEmbedMale again;
    bool on = false;
    std::string number;
    hook->Press(IDC_GRV_BRIDGES);
    hook->Call([&](HWND d) {
        on = Checked(d, IDC_BRG_ON);
        number = TextOf(d, IDC_BRG_NUMBER);
    });
    // The first Cancel closes the bridge dialog, the second the inlay dialog; with one fewer, the
    // outer dialog would be left without an answer.
    hook->Press(IDCANCEL);
    hook->Press(IDCANCEL);
    EXPECT_EQ(again.DoModal(), IDCANCEL);
    EXPECT_TRUE(on);
    EXPECT_EQ(number, "5");
    EXPECT_EQ(Read(kEmbedMaleSettingsFile), file);
}

TEST_F(EngraveDialogs, IntelligentSecondKindsWithEqualOverlaps) {
    struct Case {
        const char* angle;
        int second;
    } cases[] = {{"135", 3}, {"60", 0}};
    for (const Case& c : cases) {
        CDlgIntelligent dlg;
        hook->SetText(IDC_INT_FILL_ANGLE, c.angle);
        hook->SetText(IDC_INT_OVERLAP, "30");
        hook->SetText(IDC_GRV_DEPTH, "1");
        // Row 1 of the second knife's list is Straight 3. The first knife is left as the dialog
        // opened it, V45, so the two stored records differ and a swap would show.
        hook->PickItem(IDC_GRV_KNIFE2, 1);
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        const std::string file = Read(kIntelligentSettingsFile);
        ASSERT_EQ(file.size(), 452u);
        const tagGRAVEKNIFESTYLE s = handrec::RecordOf<tagGRAVEKNIFESTYLE>(file);
        EXPECT_EQ(s.nGraveStyle, 0);
        EXPECT_EQ(s.nSecondStyle, c.second);
        // 30 percent must become the double 0.3 itself; a float 0.3 widened to double is about
        // 0.300000012 and would fail.
        EXPECT_EQ(double(s.dOverlap), 0.3);
        // The dialog is given one overlap and stores it for both knives.
        EXPECT_EQ(double(s.dSecondOverlap), double(s.dOverlap));
        EXPECT_EQ(file.substr(220, 116), handrec::BytesOf(LibraryKnife(0)));
        EXPECT_EQ(file.substr(336, 116), handrec::BytesOf(LibraryKnife(1)));
    }
}

TEST_F(EngraveDialogs, ShortOrDamagedSettingsOpenWithDefaultsAndAreNotTouchedUntilOk) {
    tagGRAVEKNIFESTYLE stored = handrec::PatternStyle(14);
    stored.dDepth = 7;
    const tagGRAVEKNIFEPARA v45 = LibraryKnife(0);
    std::string whole = handrec::BytesOf(stored) + handrec::BytesOf(v45) + handrec::BytesOf(v45);
    std::string damaged = whole;
    // Byte 288 is the low byte of the first knife's kind. The size stays right, so only a check of
    // the contents can turn this file down.
    damaged[220 + 68] = 9; // a first knife of no kind
    // The 300-byte file holds a complete style with depth 7 but ends inside the first knife. The
    // style must not be used on its own, so the depth shown is 0 and not 7.
    for (const std::string& bytes : {whole.substr(0, 300), damaged}) {
        Write(kIntelligentSettingsFile, bytes);
        CDlgIntelligent dlg;
        std::string depth;
        bool noDirection = false;
        hook->Call([&](HWND d) {
            depth = TextOf(d, IDC_GRV_DEPTH);
            noDirection = !Checked(d, IDC_GRV_DIRECTION) && !Checked(d, IDC_INT_DIRECTION2);
        });
        hook->Press(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(depth, "0");
        EXPECT_TRUE(noDirection);
        // Opening on defaults must not repair or replace the file; that is left to OK.
        EXPECT_EQ(Read(kIntelligentSettingsFile), bytes);
    }
    // A longer file keeps its tail when the dialog stores.
    Write(kIntelligentSettingsFile, whole + "tail");
    CDlgIntelligent dlg;
    hook->SetText(IDC_GRV_DEPTH, "1");
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const std::string file = Read(kIntelligentSettingsFile);
    // 452 bytes of records are overwritten in place and the 4 bytes behind them stay, 456 in all.
    EXPECT_EQ(file.size(), whole.size() + 4);
    EXPECT_EQ(file.substr(452), "tail");
}

TEST_F(EngraveDialogs, SpiralRateSpinStopsAt0And100AndATyped150IsKept) {
    CDlgDrawSpiral dlg;
    std::string up, down, turns;
    hook->Call([&](HWND d) {
        // A negative delta counts up, and the rate ends at the upper limit of 100.
        Spin(d, IDC_SP_SPIN_RATE, -1);
        up = TextOf(d, IDC_SP_RATE);
        ::SetDlgItemText(d, IDC_SP_RATE, "0.5");
        // Going down from 0.5 the rate has to stop at 0, and the second spin must not take it
        // below. The 0.5 is set directly because a step queued on the hook would run only after
        // this Call.
        Spin(d, IDC_SP_SPIN_RATE, 1);
        Spin(d, IDC_SP_SPIN_RATE, 1);
        down = TextOf(d, IDC_SP_RATE);
        Spin(d, IDC_SP_SPIN_TURNS, -1);
        turns = TextOf(d, IDC_SP_TURNS);
    });
    // The limit of 100 belongs to the spin; OK takes a typed 150 as it is.
    hook->SetText(IDC_SP_RATE, "150");
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(up, "100");
    EXPECT_EQ(down, "0");
    EXPECT_EQ(turns, "2.1");
    EXPECT_EQ(dlg.m_fRate, 150.0f);
    EXPECT_EQ(dlg.m_nKind, 0);
}

} // namespace

namespace {

TEST_F(EngraveDialogs, TheKnifeButtonTakesTheKnifeChosenInTheKnifeSetDialog) {
    CDlgAngular dlg;
    dlg.m_dMaxDepth = 10;
    std::string note;
    hook->Press(IDC_GRV_KNIFE_SET); // the knife set dialog opens on V45 with the cones listed
    // Row 1 of the list is V30, not Straight 3, because the cones alone are listed. The list row
    // and the library position, 2, therefore differ.
    hook->PickItem(IDC_KNIFE_LIST, 1);
    hook->Press(IDOK);
    hook->Call([&](HWND d) { note = TextOf(d, IDC_ANG_NOTE); });
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // The knife is taken over when the knife set dialog closes with OK, so it is still in m_knife
    // after the outer dialog is cancelled.
    EXPECT_EQ(dlg.m_knife.nKnifeID, 2);
    EXPECT_EQ(dlg.m_knife.GetName(), CString("V30"));
    CString want;
    // 10 / tan 30 is about 17.32, where V45 would need 10; the note must follow the new knife
    // without a redraw being pressed.
    want.Format("Depth needed by the knife: %.2f", 10 / std::tan(30 * 0.0174532925));
    EXPECT_EQ(note, Str(want));
}

} // namespace

namespace {

TEST_F(EngraveDialogs, TheSlantLineButtonsSettingGoesIntoBothStoredKnives) {
    CDlgEmbedFemale dlg;
    hook->Press(IDC_GRV_SLANT); // the slant-line dialog opens inside, on the knife's mode 0
    hook->Press(IDC_SL_MODE2);
    hook->SetText(IDC_SL_LENGTH2, "2.5");
    hook->SetText(IDC_SL_DROP2, "0.5");
    // Closes the slant-line dialog; the depth and the OK after it go to the inlay dialog.
    hook->Press(IDOK);
    hook->SetText(IDC_GRV_DEPTH, "1");
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    const std::string file = Read(kEmbedFemaleSettingsFile);
    ASSERT_EQ(file.size(), 452u);
    // The expected knife is the library's record with the three slant values changed. Comparing
    // whole records also shows that nothing else in the knife was touched.
    tagGRAVEKNIFEPARA want = LibraryKnife(0);
    want.nEntryMode = 2;
    want.fEntryStep = 2.5f;
    want.fEntryLift = 0.5f;
    EXPECT_EQ(file.substr(220, 116), handrec::BytesOf(want));
    // The second copy starts at 220 + 116 = 336 and must carry the slant values as well, not those
    // the knife had when the dialog opened.
    EXPECT_EQ(file.substr(336, 116), handrec::BytesOf(want));
    EXPECT_EQ(handrec::BytesOf(dlg.m_knife), handrec::BytesOf(want));
}

} // namespace

namespace {

// Typed values of each dialog against the record built by hand at the layout's offsets; each
// dialog opens without a settings file, so it starts from a zero style.
TEST_F(EngraveDialogs, EachDialogsStyleIsTheRecordBuiltByHand) {
    {
        CDlgCurveEngrave dlg;
        hook->SetText(IDC_CV_DEPTH, "2");
        hook->SetText(IDC_CV_WIDTH, "5");
        hook->SetText(IDC_CV_EXTRA, "0.5");
        hook->SetText(IDC_CV_TOP, "15");
        hook->SetText(IDC_CV_BOTTOM, "25");
        hook->SetText(IDC_CV_OVERLAP, "40");
        hook->SetText(IDC_GRV_TOOL, "3");
        hook->Press(IDC_CV_PROFILE2);
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        tagGRAVEKNIFESTYLE got;
        dlg.GetGraveStyle(got);
        Bytes hand(220);
        // 40 percent is stored as 0.4, and the second profile as 1 at 56, counted from zero. The
        // top angle goes to 60, the bottom angle to 100 and the width to 108.
        hand.F64(0, 2).I32(8, 1).I32(12, 29).I32(16, 65535).F64(20, 0.4).F64(36, 0.5).I32(56, 1).F64(60, 15);
        hand.F64(100, 25).F64(108, 5).I32(164, 1).I32(212, 3);
        EXPECT_EQ(handrec::BytesOf(got), hand.b);
    }
    {
        CDlgEmbedMale dlg;
        hook->SetText(IDC_EMB_DEPTH_MALE, "1.5");
        hook->SetText(IDC_EMB_CLEARANCE, "0.25");
        hook->SetCheck(IDC_EMB_SPLIT, 1);
        hook->SetText(IDC_EMB_SPLIT_STEP, "0.5");
        hook->SetText(IDC_GRV_SPINDLE, "18000");
        hook->Press(IDC_EMB_DIRECTION2_MALE);
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        tagGRAVEKNIFESTYLE got;
        dlg.GetGraveStyle(got);
        Bytes hand(220);
        // The split takes two fields, its switch at 44 and its step of 0.5 at 48. Kind 4 with
        // second style 65535 is the same pair the female dialog stores without a fill.
        hand.F64(0, 1.5).I32(8, 1).I32(12, 4).I32(16, 65535).I32(28, 1).I32(32, 1).I32(44, 1).F64(48, 0.5);
        hand.F64(152, 0.25).I32(164, 1).I32(168, 1).I32(204, 18000);
        EXPECT_EQ(handrec::BytesOf(got), hand.b);
    }
    {
        CDlgIntelligent dlg;
        hook->SetText(IDC_GRV_DEPTH, "1");
        hook->SetText(IDC_INT_SECOND, "0.75");
        hook->SetText(IDC_INT_THIRD, "0.5");
        hook->SetText(IDC_INT_OVERLAP, "25");
        hook->Press(IDC_INT_SECOND_STYLE2);
        hook->SetCheck(IDC_INT_FILL_OPTION, 1);
        hook->SetText(IDC_GRV_TOOL, "1");
        hook->SetText(IDC_GRV_TOOL2, "2");
        hook->Press(IDC_GRV_DIRECTION);
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        tagGRAVEKNIFESTYLE got;
        dlg.GetGraveStyle(got);
        Bytes hand(220);
        // The one typed overlap of 25 percent appears twice, at 20 and at 36. The edits don't
        // follow the order of the record: the second value, 0.75, goes to 100 and the third, 0.5,
        // to 60.
        hand.F64(0, 1).I32(8, 1).I32(12, 0).I32(16, 5).F64(20, 0.25).I32(28, 1).F64(36, 0.25).F64(60, 0.5);
        // The 1000 at 184 is not typed above; the dialog supplies it. The two tool numbers lie
        // next to each other at 212 and 216.
        hand.F64(100, 0.75).I32(164, 1).I32(168, 0).I32(180, 1).F32(184, 1000).I32(212, 1).I32(216, 2);
        EXPECT_EQ(handrec::BytesOf(got), hand.b);
    }
}

} // namespace

namespace {

TEST_F(EngraveDialogs, FemaleFillControlsFollowTheFillAndItsStyle) {
    CDlgEmbedFemale dlg;
    struct State {
        bool overlap, angle, option;
    } off{}, angled{}, offset{};
    // Reads the three controls at one moment, so each state can be compared as a whole.
    auto take = [](HWND d) {
        return State{Enabled(d, IDC_EMB_OVERLAP), Enabled(d, IDC_EMB_FILL_ANGLE),
                     Enabled(d, IDC_EMB_FILL_OPTION)};
    };
    hook->Call([&](HWND d) { off = take(d); });
    hook->SetCheck(IDC_EMB_FILL, 1);
    // Checking the fill alone brings up the angled style: overlap and angle are enabled, the
    // option is not. The offset style then swaps the angle for the option and keeps the overlap.
    hook->Call([&](HWND d) { angled = take(d); });
    hook->Press(IDC_EMB_FILL_OFFSET);
    hook->Call([&](HWND d) { offset = take(d); });
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_FALSE(off.overlap || off.angle || off.option);
    EXPECT_TRUE(angled.overlap && angled.angle && !angled.option);
    EXPECT_TRUE(offset.overlap && !offset.angle && offset.option);
    EXPECT_FALSE(Exists(kEmbedFemaleSettingsFile));
}

} // namespace

namespace {

TEST_F(EngraveDialogs, FormatsFromResourcesThatDoNotFitTheirNumbersAreShownAsText) {
    HINSTANCE strings = AfxLoadResourceBundle(
        (platform::ToSuitePath(SUITE_TEST_DATA) + "\\English\\engraveoverriderc.dll").c_str());
    ASSERT_NE(strings, nullptr);
    // Makes the library look up its strings in this bundle, whose formats ask for other types than
    // the numbers they are given.
    AfxSetResourceHandle(strings);
    const tagGRAVEKNIFEPARA v45 = LibraryKnife(0);
    tagGRAVEKNIFESTYLE stored{};
    stored.dDepth = 2;
    // A pass depth above 0 is needed here: with 0 the preview draws its frame and title only, and
    // no pass label would use its format.
    stored.dKindValue1 = 1;
    WriteSettings(kAngularSettingsFile, stored, v45, v45);
    CDlgAngular dlg;
    dlg.m_dMaxDepth = 5;
    std::string note;
    hook->Call([&](HWND d) {
        note = TextOf(d, IDC_ANG_NOTE);
        ::UpdateWindow(::GetDlgItem(d, IDC_ANG_PREVIEW)); // draws the pass labels with "%d mm"
    });
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Put back before the bundle is freed, so that no later lookup goes to a released handle.
    AfxSetResourceHandle(nullptr);
    AfxFreeResourceBundle(strings);
    // The depth is a number, and a plain printf would take it for a string's address under %s. The
    // format has to appear unfilled instead.
    EXPECT_EQ(note, "Needed: %s");
}

} // namespace
