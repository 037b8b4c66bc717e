// The two- and three-dimensional engraving dialogs and the split dialog driven through the modal
// test hook: the mode files they write against records built by hand at the byte offsets, and
// what they show when they open again.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "commonui/output/dlg2dengrave.h"
#include "commonui/output/dlg3dengrave.h"
#include "commonui/output/dlgsplitengrave.h"
#include "commonui/output/engraveparamids.h"
#include "commonui/output/tests/engravefolder.h"
#include "platform/ui/ddx.h"

namespace {

using namespace engravetest;

// The style a 2D dialog writes with every control at its default.
Bytes Default2D() {
    // A mode file is this 220-byte style followed by two knife records of 116 bytes, 452 in all.
    // Percentages are stored as fractions, 60 as 0.6, and -1 at 16 means the second tool is off.
    // Offset 48 holds a float widened to double; a plain 0.2 would differ in its low bytes and
    // fail the byte comparison.
    Bytes s(220);
    s.F64(0, 2.0).I32(8, 1).I32(12, 0).I32(16, -1).F64(20, 0.6).F64(36, 0.6).F64(48, double(0.2f));
    s.I32(164, 1).F32(196, 100).F32(200, 100).I32(204, 24000).I32(208, 24000).I32(212, 1).I32(216, 2);
    return s;
}

class Engrave2D : public EngraveFolder {};

TEST_F(Engrave2D, WithoutAFileOkWritesTheDefaultsWithTheKnivesTheListsShow) {
    Cdlg2DEngrave dlg;
    // The hook calls only queue steps; DoModal carries them out in order once the dialog is open,
    // so they must come before it.
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The second knife record is written even though the second tool is off, and it carries tool
    // number 2.
    EXPECT_EQ(Read("Grave2Dset.cfg"), Default2D().b + KnifeWith(kV45, 1, 24000) + KnifeWith(kV45, 2, 24000));
}

TEST_F(Engrave2D, BorderKindsAreStoredAsElevenAndThirteenAndNeedABorderToOpen) {
    // List entries 6 and 7 exist only with a material border, and their stored kinds differ from
    // their positions. Entry 6 is stored as 11 and opens as 6 again with a border; without one the
    // list has six entries, the dialog opens on 0, and OK then stores 0.
    struct Row {
        int entry, stored;
    } rows[] = {{6, 11}, {7, 13}};
    // The second pass opens the file the first one left, which by then holds kind 0 and otherwise
    // the defaults, so the comparison with Default2D still fits.
    for (const Row& r : rows) {
        Cdlg2DEngrave dlg;
        dlg.m_bMaterialBorder = 1;
        hook->PickItem(IDC_EP_KIND1, r.entry);
        hook->Press(IDOK);
        ASSERT_EQ(dlg.DoModal(), IDOK);
        const std::string file = Read("Grave2Dset.cfg");
        EXPECT_EQ(GetI32(file, 12), r.stored);
        EXPECT_EQ(file.substr(0, 220), Default2D().I32(12, r.stored).b) << r.entry;

        Cdlg2DEngrave withBorder;
        withBorder.m_bMaterialBorder = 1;
        int shown = -1, count = 0;
        hook->Call([&](HWND d) { shown = Selection(d, IDC_EP_KIND1), count = Count(d, IDC_EP_KIND1); });
        // Cancel keeps the stored border kind in the file, which the dialog without a border needs
        // to read next.
        hook->Press(IDCANCEL);
        withBorder.DoModal();
        EXPECT_EQ(shown, r.entry);
        EXPECT_EQ(count, 8);

        Cdlg2DEngrave without;
        hook->Call([&](HWND d) { shown = Selection(d, IDC_EP_KIND1), count = Count(d, IDC_EP_KIND1); });
        hook->Press(IDOK);
        ASSERT_EQ(without.DoModal(), IDOK);
        EXPECT_EQ(shown, 0);
        EXPECT_EQ(count, 6);
        EXPECT_EQ(GetI32(Read("Grave2Dset.cfg"), 12), 0);
    }
}

// The first switch-on copies V30, the second the straight cutter picked in between. A copy made
// only once would leave V30 in the second record.
TEST_F(Engrave2D, SwitchingTheSecondToolOnCopiesTheFirstKnifeEachTime) {
    Cdlg2DEngrave dlg;
    hook->PickItem(IDC_EP_KNIFE1, kV30);
    hook->SetCheck(IDC_EP_SECOND, 1);
    hook->PickItem(IDC_EP_KNIFE1, kStraight3);
    hook->SetCheck(IDC_EP_SECOND, 0);
    hook->SetCheck(IDC_EP_SECOND, 1); // copies again: now the straight knife
    hook->PickItem(IDC_EP_KIND2, 3);
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    // The copy takes over the knife but not its tool number: the second record keeps 2. The kind
    // picked for the second tool replaces the -1 at 16.
    EXPECT_EQ(Read("Grave2Dset.cfg"),
              Default2D().I32(16, 3).b + KnifeWith(kStraight3, 1, 24000) + KnifeWith(kStraight3, 2, 24000));

    Cdlg2DEngrave again;
    bool second = false;
    int kind2 = -1;
    hook->Call([&](HWND d) { second = Checked(d, IDC_EP_SECOND), kind2 = Selection(d, IDC_EP_KIND2); });
    hook->Press(IDCANCEL);
    again.DoModal();
    EXPECT_TRUE(second);
    EXPECT_EQ(kind2, 3);
}

TEST_F(Engrave2D, OutlineKindDisablesTheOverlapButStillStoresItWithBridges) {
    Cdlg2DEngrave dlg;
    hook->SetText(IDC_EP_OVERLAP1, "30");
    hook->PickItem(IDC_EP_KIND1, 4);
    // Both flags start at the opposite of what is expected, so a queued call that did not run
    // would fail the test.
    bool overlapOn = true, bridgesOn = false;
    hook->Call(
        [&](HWND d) { overlapOn = Enabled(d, IDC_EP_OVERLAP1), bridgesOn = Enabled(d, IDC_EP_BRIDGES); });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(overlapOn);
    EXPECT_TRUE(bridgesOn);
    const std::string file = Read("Grave2Dset.cfg");
    Bytes want = Default2D();
    // The 30 typed before the kind was changed is still stored, as 0.3, although its field is
    // disabled by the time OK is pressed.
    want.I32(12, 4).F64(20, 0.3);
    // The bridge settings go in with kind 4: a bridge length of 0 is stored as 0.1.
    want.b.replace(124, 28, file.substr(124, 28));
    // The 28 bytes from 124 were taken from the file itself, so this comparison says nothing about
    // them; the bridge length is tested on its own.
    EXPECT_EQ(file.substr(0, 220), want.b);
    EXPECT_FLOAT_EQ(handrec::RecordOf<tagGRAVEKNIFESTYLE>(file).fBridgeLength, 0.1f);
}

TEST_F(Engrave2D, DepthOfTheKnifesGreatestIsTakenAndDeeperIsCutToTwoDecimals) {
    // V45, width 6: 3 deep. V30, width 4: 2 / tan 30 = 3.4641...
    struct Row {
        // A depth that is too great is cut, not rounded up: 3.47 with V30 becomes 3.46, because
        // the limit is 3.4641. Typing exactly 3 with V45 closes the dialog, so the limit itself is
        // allowed.
        int knife;
        const char* typed;
        bool closes;
        const char* shown;
    } rows[] = {{kV45, "3", true, "3"},
                {kV45, "3.01", false, "3"},
                {kV30, "3.47", false, "3.46"},
                {kV30, "3.46", true, "3.46"}};
    for (const Row& r : rows) {
        // Without this, a row would open with the knife and depth the row before it stored.
        std::remove(dir.Path("Grave2Dset.cfg").c_str());
        Cdlg2DEngrave dlg;
        hook->PickItem(IDC_EP_KNIFE1, r.knife);
        hook->SetText(IDC_EP_DEPTH, r.typed);
        hook->Press(IDOK);
        std::string shown;
        bool open = false;
        // For a depth that is too great the first OK only corrects the field and leaves the dialog
        // open, so the text is read then and a second OK is needed to close it.
        if (!r.closes) {
            hook->Call([&](HWND d) { shown = TextOf(d, IDC_EP_DEPTH), open = ::IsWindowVisible(d); });
            hook->Press(IDOK); // the second OK takes the shown depth
        }
        ASSERT_EQ(dlg.DoModal(), IDOK) << r.typed;
        // The correction is silent; no message box may appear.
        EXPECT_TRUE(hook->Boxes().empty());
        if (!r.closes) {
            EXPECT_TRUE(open) << r.typed;
            EXPECT_EQ(shown, r.shown) << r.typed;
        }
        const double stored = handrec::RecordOf<tagGRAVEKNIFESTYLE>(Read("Grave2Dset.cfg")).dDepth;
        // The depth passes through a float before it is stored as a double, so the expected value
        // takes the same way. 3.46 read straight as a double would not be equal.
        EXPECT_EQ(stored, double(float(std::atof(r.shown)))) << r.typed;
        EXPECT_LE(float(stored), float(GetMaxHeight(Lib(r.knife))));
    }
}

TEST_F(Engrave2D, StoredValuesOpenAsTheFieldTableSaysAndUnuseLengthOutsideItsRangeOpensAsZero) {
    Bytes s = Default2D();
    // The 2000 at 184 lies outside the unuse length's range of 0 to 1000 and must open as 0. The
    // other values differ from the defaults, so a field that is not read shows up.
    s.I32(8, 0).I32(12, 2).I32(16, 4).F64(20, 0.25).I32(28, 1).F64(36, 0.75).I32(44, 1).F32(184, 2000);
    s.F64(68, 1).F64(76, 2).F64(84, 3).F64(92, 4).I32(168, 1).I32(212, 5).I32(216, 6);
    tagGRAVEKNIFEPARA k1 = Lib(kV30), k2 = Lib(kStraight3);
    // Only the first knife gets entry settings, so the check after OK can tell that they were
    // carried over to the second.
    k1.nEntryMode = 2, k1.fEntryStep = 3.0f, k1.fEntryLift = 1.5f;
    WriteMode("Grave2Dset.cfg", s, k1, k2);
    Cdlg2DEngrave dlg;
    std::string overlap1, overlap2, unuse, tool1;
    bool male = false, second = false, split = false;
    int kind1 = -1, kind2 = -1, knife1 = -1, knife2 = -1;
    hook->Call([&](HWND d) {
        overlap1 = TextOf(d, IDC_EP_OVERLAP1), overlap2 = TextOf(d, IDC_EP_OVERLAP2);
        unuse = TextOf(d, IDC_EP_UNUSE), tool1 = TextOf(d, IDC_EP_TOOL1);
        male = Checked(d, IDC_EP_MALE), second = Checked(d, IDC_EP_SECOND), split = Checked(d, IDC_EP_SPLIT);
        kind1 = Selection(d, IDC_EP_KIND1), kind2 = Selection(d, IDC_EP_KIND2);
        knife1 = Selection(d, IDC_EP_KNIFE1), knife2 = Selection(d, IDC_EP_KNIFE2);
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(overlap1, "25");
    EXPECT_EQ(overlap2, "75");
    EXPECT_EQ(unuse, "0");
    EXPECT_EQ(tool1, "5");
    EXPECT_TRUE(male && second && split);
    EXPECT_EQ(kind1, 2);
    EXPECT_EQ(kind2, 4);
    EXPECT_EQ(knife1, kV30);
    EXPECT_EQ(knife2, kStraight3);
    // OK writes back what was shown: the unuse length now 0, the slant setting in both knives.
    const std::string file = Read("Grave2Dset.cfg");
    Bytes want = s;
    want.F32(184, 0);
    want.b.replace(124, 28, file.substr(124, 28)); // bridges, second kind 4
    EXPECT_EQ(file.substr(0, 220), want.b);
    // The expected knives take tool numbers 5 and 6 from the style. The entry mode is a 16-bit
    // value at 54, the step and the lift are floats at 46 and 50, and both records must hold the
    // first knife's values.
    Bytes w1(116), w2(116);
    w1.b = KnifeWith(kV30, 5, 24000);
    w1.I16(54, 2).F32(46, 3.0f).F32(50, 1.5f);
    w2.b = KnifeWith(kStraight3, 6, 24000);
    w2.I16(54, 2).F32(46, 3.0f).F32(50, 1.5f);
    EXPECT_EQ(file.substr(220), w1.b + w2.b);
}

TEST_F(Engrave2D, BadTypingKeepsTheDialogOpenWithTheStandardMessageAndWritesNothing) {
    // The overlaps accept 1 to 99 and the unuse length 0 to 1000, so the first three rows lie just
    // outside a limit. "deep" is no number at all, and "1.5" is a number but not an integer; each
    // gives its own message.
    struct Row {
        int id;
        const char* text;
        UINT message;
    } rows[] = {{IDC_EP_OVERLAP1, "0", AFX_IDP_PARSE_REAL_RANGE},
                {IDC_EP_OVERLAP2, "99.5", AFX_IDP_PARSE_REAL_RANGE},
                {IDC_EP_UNUSE, "1000.5", AFX_IDP_PARSE_REAL_RANGE},
                {IDC_EP_DEPTH, "deep", AFX_IDP_PARSE_REAL},
                {IDC_EP_TOOL1, "1.5", AFX_IDP_PARSE_INT}};
    for (const Row& r : rows) {
        Cdlg2DEngrave dlg;
        hook->SetText(r.id, r.text);
        hook->Press(IDOK);
        hook->AnswerBox(IDOK);
        bool open = false;
        // Runs after the box is answered and before Cancel, so it sees whether the refused OK left
        // the dialog open.
        hook->Call([&](HWND d) { open = ::IsWindowVisible(d); });
        hook->Press(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_TRUE(open) << r.text;
        ASSERT_FALSE(hook->Boxes().empty());
        // The range message contains the limits as text, so they are filled in for the field of
        // this row; the two parse messages take none.
        const CString want = r.message == AFX_IDP_PARSE_REAL_RANGE
                                 ? platform::ui::StandardMessage(r.message, r.id == IDC_EP_UNUSE ? "0" : "1",
                                                                 r.id == IDC_EP_UNUSE ? "1000" : "99")
                                 : platform::ui::StandardMessage(r.message);
        EXPECT_EQ(Str(hook->Boxes().back().text), Str(want)) << r.text;
        // No row may write the file, so the rows need no clearing between them.
        EXPECT_FALSE(Exists("Grave2Dset.cfg")) << r.text;
    }
}

TEST_F(Engrave2D, CancelAndShortOrDamagedFilesLeaveTheFileAsItWas) {
    const Bytes full = Default2D();
    Bytes nan = Default2D();
    nan.F64(0, std::nan(""));
    // The first file is complete. The second ends at byte 300, inside the first knife record,
    // which runs from 220 to 336. The third has full length but a NaN as its depth.
    const std::string files[] = {full.b + BytesOf(Lib(kV30)) + BytesOf(Lib(kV30)), full.b.substr(0, 300),
                                 nan.b + BytesOf(Lib(kV30)) + BytesOf(Lib(kV30))};
    for (const std::string& bytes : files) {
        Write("Grave2Dset.cfg", bytes);
        Cdlg2DEngrave dlg;
        std::string depth;
        int knife = -1;
        hook->Call([&](HWND d) { depth = TextOf(d, IDC_EP_DEPTH), knife = Selection(d, IDC_EP_KNIFE1); });
        // Typed only to be thrown away: if Cancel stored it, the file would no longer match its
        // old bytes.
        hook->SetText(IDC_EP_DEPTH, "1.5");
        hook->Press(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(depth, "2");
        // The depth is 2 in the good file and by default, so the knife is what tells them apart.
        // The NaN file also has 452 bytes and names V30, yet must open with V45: one bad value
        // rejects the whole file, knives included.
        EXPECT_EQ(knife, bytes.size() == 452 && bytes == files[0] ? kV30 : kV45) << bytes.size();
        EXPECT_EQ(Read("Grave2Dset.cfg"), bytes);
    }
}

// ---- 3D -----------------------------------------------------------------------------------------

Bytes Default3D() {
    // The 3D layout differs from the 2D one: 16 is the kind of the bottom clearing, with -1 for
    // off, and the second tool's kind and overlap are at 56 and 60. No tool numbers are set at 212
    // and 216, so the knives are expected with 0.
    Bytes s(220);
    s.F64(0, 2.0).I32(8, 1).I32(12, 6).I32(16, -1).I32(28, 1).F64(36, 0.6).F64(48, double(0.2f));
    s.I32(56, -1).F64(60, 0.6).F64(108, double(0.001f)).I32(164, 1);
    s.F32(196, 100).F32(200, 100).I32(204, 24000).I32(208, 24000);
    return s;
}

class Engrave3D : public EngraveFolder {};

TEST_F(Engrave3D, ClearBottomOffWritesTheMainKnifeAsTheClearingKnife) {
    // The first record is the clearing knife, the straight cutter, and the second the main knife,
    // V30. With clearing switched off, V30 must end up in both and the kind at 16 go back to -1.
    Write("Grave3Dset.cfg", Default3D().I32(16, 2).b + BytesOf(Lib(kStraight3)) + BytesOf(Lib(kV30)));
    CDlg3DEngrave dlg;
    hook->SetCheck(IDC_EP_CLEARBOTTOM, 0);
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(Read("Grave3Dset.cfg"), Default3D().b + KnifeWith(kV30, 0, 24000) + KnifeWith(kV30, 0, 24000));
}

TEST_F(Engrave3D, ListPositionFourIsKindFiveBothWays) {
    CDlg3DEngrave dlg;
    hook->SetCheck(IDC_EP_CLEARBOTTOM, 1);
    hook->PickItem(IDC_EP_KIND1, 4);
    hook->PickItem(IDC_EP_KNIFE1, kStraight3);
    hook->SetCheck(IDC_EP_SECOND, 1);
    hook->PickItem(IDC_EP_KIND2, 4);
    hook->SetText(IDC_EP_OVERLAP2, "40");
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    Bytes want = Default3D();
    // List position 4 is stored as 5 for the clearing and for the second tool, so writing the bare
    // position would fail here. The typed 40 per cent is stored as the fraction 0.4.
    want.I32(16, 5).I32(56, 5).F64(20, 0.4).F64(60, 0.4);
    EXPECT_EQ(Read("Grave3Dset.cfg"), want.b + KnifeWith(kStraight3, 0, 24000) + KnifeWith(kV45, 0, 24000));

    CDlg3DEngrave again;
    int clear = -1, second = -1, knife = -1;
    hook->Call([&](HWND d) {
        clear = Selection(d, IDC_EP_KIND1), second = Selection(d, IDC_EP_KIND2);
        knife = Selection(d, IDC_EP_KNIFE1);
    });
    hook->Press(IDCANCEL);
    again.DoModal();
    EXPECT_EQ(clear, 4);
    EXPECT_EQ(second, 4);
    EXPECT_EQ(knife, kStraight3);
}

TEST_F(Engrave3D, AStoredFlatLimitOfZeroOpensAsAThousandthAndTheUnuseCheckFollowsTheLength) {
    SetUnit(kSysParaLengthUnit, 3);
    Write("Grave3Dset.cfg",
          Default3D().F64(108, 0).F32(184, 2.5f).b + BytesOf(Lib(kV45)) + BytesOf(Lib(kV45)));
    CDlg3DEngrave dlg;
    std::string limit;
    bool unuseOn = false;
    hook->Call([&](HWND d) { limit = TextOf(d, IDC_EP_VALUE108), unuseOn = Checked(d, IDC_EP_UNUSE_ON); });
    hook->SetCheck(IDC_EP_UNUSE_ON, 0); // shows the length only; the length is what is stored
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(limit, "0.001");
    EXPECT_TRUE(unuseOn);
    // OK replaces the zero limit in the file by the default, float 0.001 widened to double. The
    // length 2.5 at 184 stays although its check was cleared. Only the style is compared, not the
    // knives.
    EXPECT_EQ(Read("Grave3Dset.cfg").substr(0, 220), Default3D().F32(184, 2.5f).b);
}

// ---- Split --------------------------------------------------------------------------------------

Bytes DefaultSplit(int kind) {
    Bytes s(220);
    s.F64(0, 2.0).I32(8, 1).I32(12, kind).I32(16, -1).I32(28, 1).F64(48, double(0.2f));
    s.F64(68, 10).F64(76, 10).F64(84, 10).F64(92, 10).I32(164, 1).F32(196, 100).I32(204, 24000).I32(212, 1);
    // Only kind 7 leaves the value at 108 at zero.
    if (kind != 7) s.F64(108, double(0.1f));
    return s;
}

class EngraveSplit : public EngraveFolder {};

TEST_F(EngraveSplit, KeepingTheSourceStoresKindSevenWithoutBridgesAndMarginsOfTen) {
    CDlgSplitEngrave dlg;
    hook->Press(IDC_EP_SIDE3);
    bool side3dOn = true, opt176On = false;
    hook->Call([&](HWND d) { side3dOn = Enabled(d, IDC_EP_SIDE3D), opt176On = Enabled(d, IDC_EP_OPT176); });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_FALSE(side3dOn);
    EXPECT_TRUE(opt176On);
    // Unlike in the 2D file, the second knife record repeats the first one with its tool number 1.
    EXPECT_EQ(Read("GraveSpltset.cfg"),
              DefaultSplit(7).b + KnifeWith(kV45, 1, 24000) + KnifeWith(kV45, 1, 24000));
}

TEST_F(EngraveSplit, TheSideCutSetsTheInsetOptionAndDisablesBridges) {
    CDlgSplitEngrave dlg;
    // Both options are first set to the opposite of what the side cut demands, so the states read
    // later can only come from switching the side cut on.
    hook->SetCheck(IDC_EP_OPT28S, 0);
    hook->SetCheck(IDC_EP_OPT176, 1);
    hook->SetCheck(IDC_EP_SIDE3D, 1);
    bool opt28 = false, opt176 = true, bridges = true;
    hook->Call([&](HWND d) {
        opt28 = Checked(d, IDC_EP_OPT28S), opt176 = Checked(d, IDC_EP_OPT176);
        bridges = Enabled(d, IDC_EP_BRIDGES);
    });
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(opt28);
    EXPECT_FALSE(opt176);
    EXPECT_FALSE(bridges);
    const std::string file = Read("GraveSpltset.cfg");
    Bytes want = DefaultSplit(4);
    // The side cut is stored as 1 at 56, while the kind remains 4.
    want.I32(56, 1);
    want.b.replace(124, 28, file.substr(124, 28));
    EXPECT_EQ(file.substr(0, 220), want.b);

    // A stored kind other than 4, 7 or 8 opens on the first side.
    Write("GraveSpltset.cfg", DefaultSplit(5).b + BytesOf(Lib(kV45)) + BytesOf(Lib(kV45)));
    // Kind 5 is stored here; the dialog must fall back to the first side instead of opening with
    // no side chosen.
    CDlgSplitEngrave again;
    bool first = false;
    hook->Call([&](HWND d) { first = Checked(d, IDC_EP_SIDE); });
    hook->Press(IDCANCEL);
    again.DoModal();
    EXPECT_TRUE(first);
}

TEST_F(EngraveSplit, ASideValueAboveTenIsRefused) {
    CDlgSplitEngrave dlg;
    hook->SetText(IDC_EP_VALUE108, "10.5");
    hook->Press(IDOK);
    hook->AnswerBox(IDOK);
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    // Exactly one box: the refused OK raises it, and the Cancel that follows must not check the
    // value again.
    ASSERT_EQ(hook->Boxes().size(), 1u);
    EXPECT_EQ(Str(hook->Boxes()[0].text),
              Str(platform::ui::StandardMessage(AFX_IDP_PARSE_REAL_RANGE, "0", "10")));
    EXPECT_FALSE(Exists("GraveSpltset.cfg"));
}

} // namespace
