/*
 * Drives the engraving attribute dialog through scripted sessions and checks what its controls
 * show and which bytes reach the knife library file. A test lays down a known library, queues its
 * picks, presses, box answers and probes on the hook, and then calls DoModal, during which the
 * queue is played in order. The probes copy control states into local variables, which are
 * compared after the dialog closes. Library checks work on raw bytes at fixed offsets, so the
 * expected records must match to the last bit of each double. The final test calls the dialog's
 * methods directly and opens no window.
 */
#include "moredialogs/dlggraveattr.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "moredialogs/knifestore.h"
#include "moredialogs/resource.h"
#include "moredialogs/tests/dialogfolder.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgqueue.h"

namespace {

// Clears the whole record before filling it, because the tests compare records byte by byte and
// stray bytes, such as those behind the name's terminator, would break equality. The meaning of
// first depends on the kind: the angle in degrees for the cones, the cutting height for a straight
// knife, and one of the two heights that add up for a round taper.
tagGRAVEKNIFEPARA Knife(int id, const char* name, int kind, double first, double width, double bottom = 0,
                        double height2 = 0) {
    tagGRAVEKNIFEPARA k;
    std::memset(&k, 0, sizeof k);
    k.nKnifeID = id;
    std::strcpy(k.szKnifeName, name);
    k.nKnifeShape = kind;
    k.dKnifeAngle = first;
    k.dKnifeWidth = width;
    k.dKnifeBottom = bottom;
    k.dKnifeTipHeight = height2;
    return k;
}

// Builds a zeroed style with nRecessed set to 1. The overlap is the complement of the step shown
// in the dialog: 0.25 here appears there as 0.75.
tagGRAVEKNIFESTYLE Style(double depth, int kind, int second, double overlap) {
    tagGRAVEKNIFESTYLE s;
    std::memset(&s, 0, sizeof s);
    s.dDepth = depth;
    s.nRecessed = 1;
    s.nGraveStyle = kind;
    s.nSecondStyle = second;
    s.dOverlap = overlap;
    return s;
}

std::string Text(HWND dlg, int id) {
    char buf[128] = {};
    ::GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

// Gives -1 (CB_ERR) when the combo box has no selection, which the tests use as the expected value
// for "no second kind".
int Selection(HWND dlg, int id) {
    return int(::SendMessage(::GetDlgItem(dlg, id), CB_GETCURSEL, 0, 0));
}

BOOL Enabled(HWND dlg, int id) {
    return ::IsWindowEnabled(::GetDlgItem(dlg, id));
}

class GraveAttr : public DialogFolder {
protected:
    void SetUp() override {
        DialogFolder::SetUp();
        MakeLibrary(Style(5, 0, 2, 0.25));
    }
    // Starts a fresh library each time, so that the four knives get the ids 0 to 3 in the order of
    // the array; later tests count on V4 being 1 and S2 being 2. It also renews the snapshot in
    // before, so a test that calls it again compares against its own library and not the one from
    // SetUp.
    void MakeLibrary(tagGRAVEKNIFESTYLE style) {
        std::filesystem::remove(dir.Path(Lang("knifeset.cfg")));
        SetGraveKnifeStyle(style);
        const tagGRAVEKNIFEPARA knives[] = {
            Knife(-1, "V6", kKnifeCone, 30, 6),
            Knife(-1, "V4", kKnifeCone, 30, 4),
            Knife(-1, "S2", kKnifeStraight, 10, 2),
            Knife(-1, "R", kKnifeRoundTaper, 1, 3, 2, 4),
        };
        for (tagGRAVEKNIFEPARA k : knives)
            AddGraveKnifePara(k);
        // The active knife is a full copy of the first list entry, id included, and the dialog
        // then opens with entry 0 selected.
        tagGRAVEKNIFEPARA active = Knife(0, "V6", kKnifeCone, 30, 6);
        SetActiveGraveKnifePara(active);
        before = Library();
    }
    std::string Library() const { return Read(Lang("knifeset.cfg")); }
    std::string StoredStyle() const { return Library().substr(0, kLibraryStyleBytes); }
    // The file holds 196 style bytes, the 116-byte active knife, a 4-byte record count at 312 and
    // then the knife records of 116 bytes each from 316.
    std::string ActiveKnife() const { return Library().substr(196, 116); }
    // Only the leading part of the style record is stored in the library, so an expected style has
    // to be cut to the same length before comparing.
    static std::string StyleBytes(const tagGRAVEKNIFESTYLE& s) {
        return BytesOf(s).substr(0, kLibraryStyleBytes);
    }

    // The library's bytes as the latest MakeLibrary left them; equality with it proves that a
    // session wrote nothing.
    std::string before;
};

TEST_F(GraveAttr, AStoredSecondKindOpensWithTheSecondPassOn) {
    struct Case {
        int second;
        // Kind 0 is a real second kind and turns the pass on. Both -1 and 65535, which is -1 in 16
        // bits, mean no second pass: the box is unchecked, nothing is selected, and the kind list
        // and its sample are disabled.
        int checked;
        int shown;
    } cases[] = {{2, 1, 2}, {-1, 0, -1}, {65535, 0, -1}, {0, 1, 0}};
    for (const Case& c : cases) {
        MakeLibrary(Style(2, 0, c.second, 0.25));
        CDlgGraveAttr dlg;
        std::vector<int> seen;
        hook->Call([&](HWND d) {
            seen = {int(::IsDlgButtonChecked(d, IDC_ATTR_SECOND)),
                    Selection(d, IDC_ATTR_KIND2),
                    Enabled(d, IDC_ATTR_KIND2),
                    Enabled(d, IDC_ATTR_SAMPLE_SECOND),
                    Selection(d, IDC_ATTR_KIND),
                    Selection(d, IDC_ATTR_KNIFES)};
        });
        hook->Press(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(seen, (std::vector<int>{c.checked, c.shown, c.checked, c.checked, 0, 0})) << c.second;
        EXPECT_EQ(Library(), before) << c.second;
    }
}

TEST_F(GraveAttr, TheDepthIsLimitedByTheKnifesDeepestCut) {
    // V6 at 30 degrees cuts 6 / (2 tan 30) = 5.196 deep: depth 5 is kept and OK closes.
    {
        CDlgGraveAttr dlg;
        hook->Press(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        tagGRAVEKNIFESTYLE want = Style(5, 0, 2, 1 - (1 - 0.25));
        want.nInsetFill = 0;
        EXPECT_EQ(StoredStyle(), StyleBytes(want));
        EXPECT_EQ(ActiveKnife(), BytesOf(Knife(0, "V6", kKnifeCone, 30, 6)));
    }
    // V4 cuts 3.464 deep: the depth becomes 3.46 and the dialog stays; the next OK closes.
    MakeLibrary(Style(5, 0, 2, 0.25));
    CDlgGraveAttr dlg;
    std::string depth;
    hook->PickItem(IDC_ATTR_KNIFES, 1);
    hook->Press(IDOK);
    hook->Call([&](HWND d) { depth = Text(d, IDC_ATTR_DEPTH); });
    // The first OK only cut the depth; the file must still be untouched at this point, before the
    // second OK.
    hook->Call([&](HWND) { EXPECT_EQ(Library(), before); });
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(depth, "3.46");
    // The product may differ from the literal 3.46 in its last bit, and the comparison is on
    // bytes, so the expected value repeats the arithmetic.
    tagGRAVEKNIFESTYLE want = Style(346 * 0.01, 0, 2, 1 - (1 - 0.25)); // cut to hundredths
    EXPECT_EQ(StoredStyle(), StyleBytes(want));
    EXPECT_EQ(ActiveKnife(), BytesOf(Knife(1, "V4", kKnifeCone, 30, 4)));
    // Cutting the depth is silent: the changed text in the edit is the only sign of it.
    EXPECT_TRUE(hook->Boxes().empty());
}

TEST_F(GraveAttr, MainKindsForceTheirSecondKinds) {
    // A second kind that already suits the main kind is kept, otherwise it is replaced: main 3
    // turns 0 into 4 but leaves 6 alone, and main 6 turns 5 into 0 but leaves 2. Main 8 leaves the
    // selection at 2 while the second pass is unchecked and its check box disabled, which is why
    // secondOn is compared with both states.
    struct Case {
        int mainKind;
        int secondBefore;
        int secondAfter;
        int secondOn;
    } cases[] = {
        {5, 0, 6, 1}, {3, 0, 4, 1}, {3, 6, 6, 1}, {4, 2, 4, 1}, {6, 5, 0, 1}, {6, 2, 2, 1}, {8, 2, 2, 0},
    };
    for (const Case& c : cases) {
        MakeLibrary(Style(2, 0, c.secondBefore, 0.25));
        CDlgGraveAttr dlg;
        std::vector<int> seen;
        hook->PickItem(IDC_ATTR_KIND, c.mainKind);
        hook->Call([&](HWND d) {
            seen = {Selection(d, IDC_ATTR_KIND2), int(::IsDlgButtonChecked(d, IDC_ATTR_SECOND)),
                    Enabled(d, IDC_ATTR_SECOND)};
        });
        hook->Press(IDCANCEL);
        dlg.DoModal();
        EXPECT_EQ(seen, (std::vector<int>{c.secondAfter, c.secondOn, c.secondOn})) << c.mainKind;
    }
}

TEST_F(GraveAttr, ARestrictedDialogTurnsKind6Into7WithItsMessage) {
    MakeLibrary(Style(2, 0, 0, 0.25));
    CDlgGraveAttr dlg;
    dlg.m_bRestricted = 1;
    std::vector<int> seen;
    // The answer is queued ahead of the pick that raises the box, since the box is modal and holds
    // up the rest of the script until it is answered.
    hook->AnswerBox(IDOK);
    hook->PickItem(IDC_ATTR_KIND, 6);
    hook->AnswerBox(IDOK);
    hook->PickItem(IDC_ATTR_KIND, 3);
    hook->PickItem(IDC_ATTR_KIND2, 6); // the second kind 6 too
    // The main kind reads 3 because the later pick replaced the 7 that the first one had become;
    // the second kind still shows its own change from 6 to 7.
    hook->Call([&](HWND d) { seen = {Selection(d, IDC_ATTR_KIND), Selection(d, IDC_ATTR_KIND2)}; });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(seen, (std::vector<int>{3, 7}));
    ASSERT_EQ(hook->Boxes().size(), 2u);
    EXPECT_EQ(Str(hook->Boxes()[0].text), "3D engraving is not available here.");
}

TEST_F(GraveAttr, AStepOfOneBecomesPointEightWhenAFillKindIsChosenAgain) {
    MakeLibrary(Style(2, 1, 4, 0.0)); // step = 1 - 0 = 1
    CDlgGraveAttr dlg;
    std::vector<std::string> steps;
    std::vector<BOOL> shown;
    hook->Call([&](HWND d) { steps.push_back(Text(d, IDC_ATTR_STEP)); });
    // Kind 1 is already the stored kind, so the step stays 1 on opening and changes only when the
    // kind is picked, even if it is the same one.
    hook->PickItem(IDC_ATTR_KIND, 1);
    hook->Call([&](HWND d) {
        steps.push_back(Text(d, IDC_ATTR_STEP));
        for (int id : {IDC_ATTR_STEP, IDC_ATTR_VALUE2})
            shown.push_back(::IsWindowVisible(::GetDlgItem(d, id)));
    });
    hook->PickItem(IDC_ATTR_KIND, 9);
    hook->Call([&](HWND d) {
        for (int id : {IDC_ATTR_STEP, IDC_ATTR_VALUE2})
            shown.push_back(::IsWindowVisible(::GetDlgItem(d, id)));
        // The third entry is a caption and not a step: kind 9 relabels the step edit "Value 1" and
        // shows the second value edit, which is hidden for kind 1.
        steps.push_back(Text(d, IDC_ATTR_CAP_STEP));
    });
    hook->PickItem(IDC_ATTR_KIND, 1);
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(steps, (std::vector<std::string>{"1", "0.8", "Value 1"}));
    EXPECT_EQ(shown, (std::vector<BOOL>{TRUE, FALSE, TRUE, TRUE}));
    // In doubles 1 - 0.8 is slightly below 0.2, so the literal 0.2 would fail the byte comparison.
    tagGRAVEKNIFESTYLE want = Style(2, 1, 4, 1 - 80 * 0.01);
    EXPECT_EQ(StoredStyle(), StyleBytes(want));
}

TEST_F(GraveAttr, SpinsStepATenthAndKeepTheirLimits) {
    MakeLibrary(Style(0.05, 0, 4, 0.04)); // step 0.96
    CDlgGraveAttr dlg;
    std::vector<std::string> seen;
    hook->Call([&](HWND d) {
        // A positive delta lowers the value by 0.1 per unit and a negative one raises it. Depth
        // 0.05 - 0.1 stops at 0.01, step 0.96 + 0.1 stops at 0.99, size 30 becomes 30.1, and width
        // 6 - 10 stops at 0.01.
        Spin(d, IDC_ATTR_SPIN_DEPTH, 1);
        Spin(d, IDC_ATTR_SPIN_STEP, -1);
        Spin(d, IDC_ATTR_SPIN_SIZE1, -1);
        Spin(d, IDC_ATTR_SPIN_WIDTH, 100);
        seen = {Text(d, IDC_ATTR_DEPTH), Text(d, IDC_ATTR_STEP), Text(d, IDC_ATTR_SIZE1),
                Text(d, IDC_ATTR_WIDTH)};
        // From 0.99 down by 2.0, so the step meets its lower limit of 0.01.
        Spin(d, IDC_ATTR_SPIN_STEP, 20);
        seen.push_back(Text(d, IDC_ATTR_STEP));
    });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(seen, (std::vector<std::string>{"0.01", "0.99", "30.1", "0.01", "0.01"}));
    EXPECT_EQ(Library(), before);
}

TEST_F(GraveAttr, KnifeTypesNameAndEnableTheirSizeEdits) {
    CDlgGraveAttr dlg;
    std::vector<std::vector<std::string>> captions;
    std::vector<std::vector<BOOL>> enabled;
    // The types are picked in one session, so each must undo what the one before it enabled: the
    // bottom width is open for types 1 and 3, the second height for type 3 only. A disabled edit
    // still keeps a caption.
    for (int type : {0, 1, 2, 3}) {
        hook->PickItem(IDC_ATTR_KNIFETYPE, type);
        hook->Call([&](HWND d) {
            captions.push_back(
                {Text(d, IDC_ATTR_CAP_SIZE1), Text(d, IDC_ATTR_CAP_WIDTH), Text(d, IDC_ATTR_CAP_BOTTOM)});
            enabled.push_back({Enabled(d, IDC_ATTR_BOTTOM), Enabled(d, IDC_ATTR_SPIN_BOTTOM),
                               Enabled(d, IDC_ATTR_HEIGHT2), Enabled(d, IDC_ATTR_SPIN_HEIGHT2)});
        });
    }
    hook->Press(IDCANCEL);
    dlg.DoModal();
    using S = std::vector<std::string>;
    EXPECT_EQ(captions, (std::vector<S>{{"Angle A (deg)", "Width W", "Bottom width B"},
                                        {"Angle A (deg)", "Width W", "Bottom width B"},
                                        {"Height H", "Width W", "Bottom width B"},
                                        {"Tip height H", "Tip width A", "Top width T"}}));
    using B = std::vector<BOOL>;
    EXPECT_EQ(enabled, (std::vector<B>{{0, 0, 0, 0}, {1, 1, 0, 0}, {0, 0, 0, 0}, {1, 1, 1, 1}}));
}

TEST_F(GraveAttr, SeparateKnivesMustBothBeSetAndCutTheDepth) {
    CDlgGraveAttr dlg;
    std::string depth;
    // With separate knives on, OK is refused until both are set. The second one is required here
    // because the stored style has second kind 2, which opens with the second pass on.
    hook->Press(IDC_ATTR_SEPARATE);
    hook->AnswerBox(IDOK);
    hook->Press(IDOK); // no main knife
    hook->Press(IDC_ATTR_SET_MAIN);
    hook->AnswerBox(IDOK);
    hook->Press(IDOK); // the second pass is on, no second knife
    hook->PickItem(IDC_ATTR_KNIFES, 1);
    hook->Press(IDC_ATTR_SET_SECOND); // V4 cuts the depth to 3.46
    // Read before the last OK: setting the second knife has already cut the depth from 5 to 3.46.
    hook->Call([&](HWND d) { depth = Text(d, IDC_ATTR_DEPTH); });
    hook->Press(IDOK);
    EXPECT_EQ(dlg.DoModal(), IDOK);
    const auto boxes = hook->Boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(Str(boxes[0].text), "Set the main knife first.");
    EXPECT_EQ(Str(boxes[1].text), "Set the second knife first.");
    EXPECT_EQ(depth, "3.46");
    // The main knife was set from the V6 entry but carries no name.
    EXPECT_EQ(Str(dlg.m_knifeMain.GetName()), "");
    EXPECT_EQ(double(dlg.m_knifeSecond.dKnifeWidth), 4); // a copy: the field is packed
}

TEST_F(GraveAttr, AddReplaceAndDeleteChangeTheLibraryAndCancelKeepsTheRest) {
    CDlgGraveAttr dlg;
    std::vector<std::string> names;
    hook->PickItem(IDC_ATTR_KNIFETYPE, 2);
    hook->SetText(IDC_ATTR_SIZE1, "12.345");
    hook->SetText(IDC_ATTR_WIDTH, "3");
    // Add opens the name dialog on top, so the next two steps act on that one and its OK closes
    // only the name dialog. The new knife is left selected, which lets Replace act on it without
    // another pick.
    hook->Press(IDC_ATTR_ADD);
    hook->SetText(IDC_KNIFE_NAME, "New");
    hook->Press(IDOK);
    hook->Press(IDC_ATTR_REPLACE);
    hook->SetText(IDC_KNIFE_NAME, "Renamed");
    hook->Press(IDOK);
    // Entry 2 is S2; deleting it asks for confirmation first, hence the queued IDYES.
    hook->PickItem(IDC_ATTR_KNIFES, 2);
    hook->AnswerBox(IDYES);
    hook->Press(IDC_ATTR_DELETE);
    hook->Call([&](HWND d) {
        const HWND c = ::GetDlgItem(d, IDC_ATTR_KNIFES);
        for (int i = 0; i < int(::SendMessage(c, CB_GETCOUNT, 0, 0)); ++i) {
            char buf[64] = {};
            ::SendMessage(c, CB_GETLBTEXT, WPARAM(i), LPARAM(buf));
            names.push_back(buf);
        }
    });
    // Add, Replace and Delete write to the library at once, so Cancel does not take them back.
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(names, (std::vector<std::string>{"V6", "V4", "R", "Renamed"}));
    const std::string lib = Library();
    // The record holds nothing but type, sizes as typed, id and name.
    EXPECT_EQ(lib.substr(316 + 4 * 116, 116), BytesOf(Knife(4, "Renamed", kKnifeStraight, 12.345, 3)));
    // A deleted knife keeps its slot and is only marked with id -2. The records behind it do not
    // move, so Renamed stays in slot 4 at 316 + 4 * 116 = 780.
    EXPECT_EQ(GetI32(lib, 316 + 2 * 116), -2);
    // The active style and knife are as before: Cancel wrote nothing.
    EXPECT_EQ(lib.substr(0, 312), before.substr(0, 312));
    // The count covers slots and not live knives: four original records plus the added one, with
    // the deleted one still included.
    EXPECT_EQ(GetI32(lib, 312), 5);
}

TEST_F(GraveAttr, AMissingShortOrDamagedLibraryOpensWithTheDefaultStyle) {
    // An overlap of 0.2 is the step 0.8 expected in the dialog below.
    const tagGRAVEKNIFESTYLE defaults = Style(3, 6, 0, 0.2);
    // A style with kind 1234 makes the library count as damaged although its length and the knife
    // records behind the style are intact.
    tagGRAVEKNIFESTYLE damaged = Style(2, 1234, 0, 0.2);
    struct Case {
        const char* name;
        std::string bytes; // empty: no library
    } cases[] = {
        {"missing", ""},
        {"short", before.substr(0, 100)},
        {"damaged", BytesOf(damaged).substr(0, 196) + before.substr(196)},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(dir.Path(Lang("knifeset.cfg")));
        if (!c.bytes.empty()) Write(Lang("knifeset.cfg"), c.bytes);
        CDlgGraveAttr dlg;
        std::vector<std::string> seen;
        hook->Call([&](HWND d) {
            seen = {Text(d, IDC_ATTR_DEPTH), std::to_string(Selection(d, IDC_ATTR_KIND)),
                    std::to_string(Selection(d, IDC_ATTR_KIND2)), Text(d, IDC_ATTR_STEP)};
        });
        hook->Press(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL) << c.name;
        EXPECT_EQ(seen, (std::vector<std::string>{"3", "6", "0", "0.8"})) << c.name;
        // Only a missing library is created on opening. A short or damaged one is left byte for
        // byte as found, and the defaults are merely shown.
        if (c.bytes.empty()) {
            // The default is written: a new library of 316 bytes.
            const std::string lib = Library();
            ASSERT_EQ(lib.size(), 316u);
            EXPECT_EQ(lib.substr(0, 196), StyleBytes(defaults));
        } else {
            EXPECT_EQ(Library(), c.bytes) << c.name;
        }
    }
}

TEST_F(GraveAttr, BadTextKeepsTheDialogOpenAndWritesNothing) {
    CDlgGraveAttr dlg;
    hook->SetText(IDC_ATTR_DEPTH, "deep");
    hook->AnswerBox(IDOK);
    hook->Press(IDOK);
    // The refused OK leaves the dialog open, so the script needs this Cancel to end DoModal.
    hook->Press(IDCANCEL);
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
    ASSERT_EQ(hook->Boxes().size(), 1u);
    EXPECT_EQ(Str(hook->Boxes()[0].text), Str(platform::ui::StandardMessage(AFX_IDP_PARSE_REAL)));
    EXPECT_EQ(Library(), before);
}

TEST_F(GraveAttr, GetGraveStyleWritesOnlyItsFieldsAndGetMaxHeightFollowsTheKnifeTypes) {
    CDlgGraveAttr dlg;
    dlg.m_dDepth = 1.25;
    dlg.m_nRecessed = 1;
    dlg.m_nGraveStyle = 9;
    dlg.m_nSecondStyle = 3;
    dlg.m_bSecond = 0;
    dlg.m_dStep = 0.3;
    dlg.m_dValue2 = 0.7;
    dlg.m_bInsetFill = 1;
    dlg.m_bInlay = 1;
    tagGRAVEKNIFESTYLE s;
    // The fill pattern exposes stray writes: want starts as a copy of it, so a byte changed
    // outside the fields set below makes the records differ.
    std::memset(&s, 0x5A, sizeof s);
    tagGRAVEKNIFESTYLE want = s;
    dlg.GetGraveStyle(s);
    want.dDepth = 1.25;
    // The stored flag is the reverse of the member: m_nRecessed 1 gives 0.
    want.nRecessed = 0;
    want.nGraveStyle = 9;
    // With m_bSecond off, -1 is stored in place of the chosen kind 3.
    want.nSecondStyle = -1;
    // For kind 9 the value goes in as it is, 0.3, and not as 1 - 0.3.
    want.dOverlap = 0.3;
    want.nInsetFill = 1;
    want.nInlay = 1;
    want.dSecondOverlap = 0.7;
    EXPECT_EQ(BytesOf(s), BytesOf(want));
    // A cone reaches half its width over the tangent of its angle; a flat cone first loses its
    // bottom width, so (6 - 2) / 2 / tan 45 gives 2. A straight knife gives its height 7, a round
    // taper the sum 1.5 + 4 = 5.5. An unknown type and a cone of angle 0 give 0, the latter in
    // place of a division by zero. The degree factor must have these same digits, because
    // EXPECT_DOUBLE_EQ allows only 4 units in the last place.
    struct Case {
        tagGRAVEKNIFEPARA knife;
        double depth;
    } cases[] = {
        {Knife(0, "", kKnifeCone, 30, 6), 6 / (2 * std::tan(30 * 0.0174532925))},
        {Knife(0, "", kKnifeFlatCone, 45, 6, 2), 4 / (2 * std::tan(45 * 0.0174532925))},
        {Knife(0, "", kKnifeStraight, 7, 2), 7},
        {Knife(0, "", kKnifeRoundTaper, 1.5, 3, 2, 4), 5.5},
        {Knife(0, "", 7, 1.5, 3, 2, 4), 0},
        {Knife(0, "", kKnifeCone, 0, 6), 0},
    };
    for (Case& c : cases)
        EXPECT_DOUBLE_EQ(dlg.GetMaxHeight(c.knife), c.depth) << c.knife.nKnifeShape;
}

} // namespace
