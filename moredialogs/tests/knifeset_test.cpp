/*
 * Drives the modal knife set dialog and the knife combo against a real library file, then checks
 * the screen state, the return value and the bytes on disk. A test first queues its steps on the
 * hook (presses, typed texts, box answers, callbacks) and only then calls SlctKnife or DoModal,
 * which blocks while the steps run inside it. Callbacks copy what they see into locals of the
 * test, so expectations on those locals come after the modal call. The fixture builds five knives
 * and keeps an image of the file, against which a test can show that nothing was written.
 */
#include "moredialogs/dlgknifeset.h"

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "moredialogs/knifestore.h"
#include "moredialogs/resource.h"
#include "moredialogs/tests/dialogfolder.h"
#include "platform/gdi/dc.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/paint.h"

namespace {

// The records follow 196 bytes of style, the 116-byte active knife and a 4-byte count: 196 + 116 +
// 4 = 316.
constexpr size_t kKnivesAt = 316;

// A knife as the knife set dialog stores it: identifier, name, colour, kind and sizes, every
// other byte zero.
tagGRAVEKNIFEPARA Knife(int id, const char* name, COLORREF color, int kind, double first, double w1,
                        double w2 = 0, double h2 = 0) {
    // Records are compared byte for byte with the file, so bytes that no field sets must be zero
    // as well.
    tagGRAVEKNIFEPARA k;
    std::memset(&k, 0, sizeof k);
    k.nKnifeID = id;
    // The copy is unchecked: a name may have at most 41 characters, because the field has 42 bytes
    // with the terminating zero.
    std::strcpy(k.szKnifeName, name);
    k.crKnifeColor = color;
    k.nKnifeShape = kind;
    // The meaning of this field depends on the kind: an angle in degrees for the two cone kinds,
    // the height H1 for straight and round-tip knives. S2x10 therefore passes 10 here and shows H1
    // 10.00.
    k.dKnifeAngle = first;
    k.dKnifeWidth = w1;
    k.dKnifeBottom = w2;
    k.dKnifeTipHeight = h2;
    return k;
}

// Returns the control's text, cut to 127 characters. The buffer starts zeroed, so a read that
// stores nothing gives an empty string.
std::string Text(HWND dlg, int id) {
    char buf[128] = {};
    ::GetDlgItemText(dlg, id, buf, sizeof buf);
    return buf;
}

// Returns the names in list order, so an expected vector checks the sorting into kinds and the
// order together. LB_GETTEXT is given no buffer size; 64 bytes are enough because a stored name
// has at most 41 characters.
std::vector<std::string> ListTexts(HWND dlg) {
    std::vector<std::string> out;
    const HWND list = ::GetDlgItem(dlg, IDC_KNIFE_LIST);
    const int n = int(::SendMessage(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char buf[64] = {};
        ::SendMessage(list, LB_GETTEXT, WPARAM(i), LPARAM(buf));
        out.push_back(buf);
    }
    return out;
}

// Gives the selected row, counted within the shown kind and not a knife identifier, or LB_ERR (-1)
// when no row is selected.
int ListSelection(HWND dlg) {
    return int(::SendMessage(::GetDlgItem(dlg, IDC_KNIFE_LIST), LB_GETCURSEL, 0, 0));
}

// A click on the lower half of a template spin: the notification's delta is +1.
void SpinDown(HWND dlg, int spin) {
    const HWND s = ::GetDlgItem(dlg, spin);
    RECT r;
    ::GetClientRect(s, &r);
    ::SendMessage(s, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, r.bottom - 2));
    ::SendMessage(s, WM_LBUTTONUP, 0, MAKELPARAM(2, r.bottom - 2));
}
// Clicks one pixel below the top edge, in the upper half, where the delta has the opposite sign.
// The messages are sent, not posted, so the new value can be read as soon as this returns.
void SpinUp(HWND dlg, int spin) {
    const HWND s = ::GetDlgItem(dlg, spin);
    ::SendMessage(s, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(2, 1));
    ::SendMessage(s, WM_LBUTTONUP, 0, MAKELPARAM(2, 1));
}

// Gives each test a fresh library of five knives: two straight ones and one of each other kind.
// With two straight knives, a list position can be told apart from an identifier.
class KnifeSet : public DialogFolder {
protected:
    void SetUp() override {
        DialogFolder::SetUp();
        // Storing a style is what creates the library file; an add does not create it. This has to
        // come before the adds below, which would otherwise return -1.
        tagGRAVEKNIFESTYLE style{};
        style.dDepth = 1.5;
        SetGraveKnifeStyle(style);
        // The identifier -1 is a placeholder that the add replaces with the position, here 0 to 4.
        const tagGRAVEKNIFEPARA knives[] = {
            Knife(-1, "V45", RGB(200, 0, 0), kKnifeCone, 45, 6),
            Knife(-1, "Flat", RGB(0, 150, 0), kKnifeFlatCone, 30, 4, 1),
            Knife(-1, "S2x10", RGB(0, 0, 220), kKnifeStraight, 10, 2),
            Knife(-1, "S3x8", RGB(90, 90, 0), kKnifeStraight, 8, 3),
            Knife(-1, "Ball", RGB(0, 90, 90), kKnifeRoundTaper, 2, 4, 4, 6),
        };
        // The loop copies each knife because the add writes the new identifier into its argument
        // and the table is const.
        for (tagGRAVEKNIFEPARA k : knives)
            ids.push_back(AddGraveKnifePara(k));
        before = Library();
    }
    std::string Library() const { return Read(Lang("knifeset.cfg")); }
    // Cuts out one record by its position in the file: position 2 starts at 316 + 2 * 116 = 548.
    // The identifier can be used as the position as long as the knife is not deleted.
    std::string Record(int position) const {
        return Library().substr(kKnivesAt + 116 * size_t(position), 116);
    }

    // Identifiers in the order of the table above, so ids[0] is V45 and ids[4] is Ball.
    std::vector<int> ids;
    // The library's bytes as set-up left them. A test that changes the file on purpose before
    // opening the dialog has to take this image again.
    std::string before;
};

TEST_F(KnifeSet, AStraightCutterOpensWithItsKindItsListAndItselfSelected) {
    std::vector<std::string> list;
    // Starts at -2 because -1 is a real answer (no selection); a callback that did not run would
    // still be noticed.
    int sel = -2;
    std::vector<UINT> radios;
    std::vector<BOOL> enabled;
    std::string h1, w1;
    hook->Call([&](HWND d) {
        list = ListTexts(d);
        sel = ListSelection(d);
        for (int id : {IDC_KIND_CONE, IDC_KIND_FLAT, IDC_KIND_STRAIGHT, IDC_KIND_ROUND})
            radios.push_back(::IsDlgButtonChecked(d, id));
        for (int id :
             {IDC_KNIFE_ANGLE, IDC_SPIN_ANGLE, IDC_KNIFE_H1, IDC_KNIFE_H2, IDC_KNIFE_W1, IDC_KNIFE_W2})
            enabled.push_back(::IsWindowEnabled(::GetDlgItem(d, id)));
        h1 = Text(d, IDC_KNIFE_H1);
        w1 = Text(d, IDC_KNIFE_W1);
    });
    // The closing step must be queued before SlctKnife is called, since that call does not return
    // until the dialog ends. Cancel makes it return -1.
    hook->Press(IDCANCEL);
    EXPECT_EQ(SlctKnife(ids[3]), -1);
    EXPECT_EQ(list, (std::vector<std::string>{"S2x10", "S3x8"}));
    // S3x8 is knife 3 of the library but row 1 of the list, which holds the straight knives only.
    EXPECT_EQ(sel, 1);
    EXPECT_EQ(radios, (std::vector<UINT>{0, 0, 1, 0}));
    EXPECT_EQ(enabled, (std::vector<BOOL>{FALSE, FALSE, TRUE, FALSE, TRUE, FALSE}));
    EXPECT_EQ(h1, "8.00");
    EXPECT_EQ(w1, "3.00");
    EXPECT_EQ(Library(), before);
}

TEST_F(KnifeSet, EachKindEnablesItsSizesAndShowsTheComputedOnes) {
    struct Case {
        int radio;
        std::vector<BOOL> enabled; // A, H1, H2, W1, W2
        std::vector<std::string> shown;
    } cases[] = {
        {IDC_KIND_CONE, {TRUE, FALSE, FALSE, TRUE, FALSE}, {"45.00", "3.00", "0.00", "6.00", "0.00"}},
        // (4 - 1) / (2 tan 30) = 2.598
        {IDC_KIND_FLAT, {TRUE, FALSE, FALSE, TRUE, TRUE}, {"30.00", "2.60", "0.00", "4.00", "1.00"}},
        {IDC_KIND_STRAIGHT, {FALSE, TRUE, FALSE, TRUE, FALSE}, {"0.00", "10.00", "0.00", "2.00", "0.00"}},
        // atan(0 / 2 / 2) = 0
        {IDC_KIND_ROUND, {FALSE, TRUE, TRUE, TRUE, TRUE}, {"0.00", "2.00", "6.00", "4.00", "4.00"}},
    };
    // Every case opens the dialog anew on the cone V45, so the kind chosen in one case cannot
    // carry over into the next.
    for (const Case& c : cases) {
        std::vector<BOOL> enabled;
        std::vector<std::string> shown;
        // Choosing a kind shows the first knife of that kind: the straight case expects 10.00 and
        // 2.00 from S2x10, not the sizes of S3x8. For the cone, H1 is computed as 6 / (2 tan 45) =
        // 3.00.
        hook->Press(c.radio);
        hook->Call([&](HWND d) {
            // The order of these controls has to match the columns of the case table.
            for (int id : {IDC_KNIFE_ANGLE, IDC_KNIFE_H1, IDC_KNIFE_H2, IDC_KNIFE_W1, IDC_KNIFE_W2}) {
                enabled.push_back(::IsWindowEnabled(::GetDlgItem(d, id)));
                shown.push_back(Text(d, id));
            }
        });
        hook->Press(IDCANCEL);
        EXPECT_EQ(SlctKnife(ids[0]), -1);
        EXPECT_EQ(enabled, c.enabled) << c.radio;
        EXPECT_EQ(shown, c.shown) << c.radio;
    }
}

TEST_F(KnifeSet, AColourChangeIsStoredAtOnceAndOkThenClosesWithoutTheQuestion) {
    // The answer is queued ahead of the press because the colour dialog opens while that press is
    // being handled.
    hook->AnswerColor(RGB(12, 34, 56));
    hook->Press(IDC_KNIFE_PICKCOLOR);
    hook->Press(IDOK);
    EXPECT_EQ(SlctKnife(ids[0]), ids[0]);
    EXPECT_EQ(hook->CommonDialogs().size(), 1u);
    // The new colour is already in the file when OK is pressed, so nothing differs from the stored
    // knife and the add-or-replace question does not come up.
    EXPECT_TRUE(hook->Boxes().empty());
    const tagGRAVEKNIFEPARA want = Knife(ids[0], "V45", RGB(12, 34, 56), kKnifeCone, 45, 6);
    EXPECT_EQ(Record(0), BytesOf(want));
    // Only that record changed.
    std::string rest = Library();
    // Putting the old record back into the new file must give the old image exactly; any other
    // changed byte, header included, would show.
    rest.replace(kKnivesAt, 116, before.substr(kKnivesAt, 116));
    EXPECT_EQ(rest, before);
}

// One click moves the angle by one degree. From 1.5 it goes to 0.50; the next step would reach
// -0.50 and is held at 0.01, where a further click leaves it. A click up then gives 0.01 + 1 =
// 1.01. The lower limit keeps the tangent in the H1 formula from becoming zero.
TEST_F(KnifeSet, TheAngleSpinStopsAboveZeroAndRecomputesH1) {
    tagGRAVEKNIFEPARA shallow = Knife(-1, "V1", RGB(1, 1, 1), kKnifeCone, 1.5, 2);
    const int id = AddGraveKnifePara(shallow);
    std::vector<std::string> angles, heights;
    for (int i = 0; i < 3; ++i)
        hook->Call([&](HWND d) {
            SpinDown(d, IDC_SPIN_ANGLE);
            angles.push_back(Text(d, IDC_KNIFE_ANGLE));
            heights.push_back(Text(d, IDC_KNIFE_H1));
        });
    hook->Call([&](HWND d) {
        SpinUp(d, IDC_SPIN_ANGLE);
        angles.push_back(Text(d, IDC_KNIFE_ANGLE));
    });
    hook->Press(IDCANCEL);
    EXPECT_EQ(SlctKnife(id), -1);
    // 2 / (2 tan 0.5) = 114.59; 2 / (2 tan 0.01) = 5729.58.
    EXPECT_EQ(angles, (std::vector<std::string>{"0.50", "0.01", "0.01", "1.01"}));
    EXPECT_EQ(heights, (std::vector<std::string>{"114.59", "5729.58", "5729.58"}));
}

// One click up takes W1 from 2 to 2.10, and two clicks down take H1 from 10 to 9.80, so the value
// moves opposite to the sign of the delta.
TEST_F(KnifeSet, SizeSpinsStepATenthAgainstTheDelta) {
    std::vector<std::string> seen;
    hook->Call([&](HWND d) {
        SpinUp(d, IDC_SPIN_W1);
        SpinDown(d, IDC_SPIN_H1);
        SpinDown(d, IDC_SPIN_H1);
        seen = {Text(d, IDC_KNIFE_W1), Text(d, IDC_KNIFE_H1)};
    });
    hook->Press(IDCANCEL);
    EXPECT_EQ(SlctKnife(ids[2]), -1);
    EXPECT_EQ(seen, (std::vector<std::string>{"2.10", "9.80"}));
}

TEST_F(KnifeSet, OkWithoutSelectionAsksANameAndStaysOpenWhenItIsCancelled) {
    // No round-tip knife but the ball: delete it so the kind's list is empty.
    DeleteGraveKnifePara(ids[4]);
    // The deletion above changed the file, so the image is taken again; the test is about what the
    // dialog writes.
    before = Library();
    bool open = false;
    int listed = -1;
    hook->Press(IDC_KIND_ROUND);
    hook->Press(IDOK);       // the name question opens ...
    hook->Press(IDCANCEL);   // ... and is cancelled
    hook->Call([&](HWND d) { // back in the knife set dialog
        // The list control shows that the callback ran in the knife set dialog and not in the name
        // question.
        open = ::GetDlgItem(d, IDC_KNIFE_LIST) != nullptr;
        listed = int(ListTexts(d).size());
    });
    // The first Cancel closed only the name question; this one closes the dialog itself.
    hook->Press(IDCANCEL);
    EXPECT_EQ(SlctKnife(ids[0]), -1);
    EXPECT_TRUE(open);
    EXPECT_EQ(listed, 0);
    EXPECT_EQ(Library(), before);
}

TEST_F(KnifeSet, OkWithoutSelectionAddsTheKnifeUnderTheNameGiven) {
    std::string offered;
    // The round-tip list loses its only knife through the dialog.
    hook->Press(IDC_KIND_ROUND);
    // Deleting asks first, so the answer has to be waiting before the button is pressed.
    hook->AnswerBox(IDYES);
    hook->Press(IDC_KNIFE_DELETE);
    // With the ball gone nothing is selected, and OK takes the typed sizes as a new knife. The
    // four values differ, so a mix-up between fields would show in the offered name and in the
    // record.
    hook->SetText(IDC_KNIFE_W1, "5");
    hook->SetText(IDC_KNIFE_W2, "3");
    hook->SetText(IDC_KNIFE_H1, "1");
    hook->SetText(IDC_KNIFE_H2, "7");
    hook->Press(IDOK);
    // Read before the next step overwrites it: the name question opens with a name built from the
    // kind and the sizes.
    hook->Call([&](HWND d) { offered = Text(d, IDC_KNIFE_NAME); });
    // This name is too long for the field and is cut to 41 bytes, ending in "longer tha".
    hook->SetText(IDC_KNIFE_NAME, "My ball knife with a name much longer than forty-one bytes");
    hook->Press(IDOK);
    // The deleted ball's slot is reused.
    EXPECT_EQ(SlctKnife(ids[0]), ids[4]);
    ASSERT_EQ(hook->Boxes().size(), 1u);
    EXPECT_EQ(Str(hook->Boxes()[0].text), "Delete the selected knife?");
    EXPECT_EQ(offered, "Round tip W5.00 H2 7.00 W2 3.00 H1 1.00");
    // The colour is the deleted knife's, the angle the computed one: atan(1 / 1) = 45 degrees.
    tagGRAVEKNIFEPARA want = Knife(ids[4], "My ball knife with a name much longer tha", RGB(0, 90, 90),
                                   kKnifeRoundTaper, 1, 5, 3, 7);
    // For this kind the record's first size is H1, so it holds 1 and not the 45 degrees shown in
    // the dialog.
    EXPECT_EQ(Record(ids[4]), BytesOf(want));
}

TEST_F(KnifeSet, ChangedValuesAskWhetherToAddOrReplaceAndACancelledQuestionStays) {
    struct Case {
        int choice; // -1: the question is cancelled
        // Adding returns 5, the position after knives 0 to 4; replacing returns 2, the identifier
        // of the selected knife.
        int result;
    } cases[] = {{-1, -1}, {0, 5}, {1, 2}};
    for (const Case& c : cases) {
        // Puts the five original knives back, so that the knife added by one case does not shift
        // the identifiers of the next.
        Write(Lang("knifeset.cfg"), before);
        std::string offered;
        hook->SetText(IDC_KNIFE_W1, "2.5");
        hook->Press(IDOK);
        hook->Call([&](HWND d) { offered = Text(d, IDC_SAVE_NAME); });
        if (c.choice < 0) {
            // One Cancel ends the question and returns to the dialog, the second closes the
            // dialog.
            hook->Press(IDCANCEL);
            hook->Press(IDCANCEL);
        } else {
            hook->SetText(IDC_SAVE_NAME, "S2.5");
            hook->Press(c.choice ? IDC_SAVE_REPLACE : IDC_SAVE_AS_NEW);
            hook->Press(IDOK);
        }
        EXPECT_EQ(SlctKnife(ids[2]), c.result) << c.choice;
        EXPECT_EQ(offered, "Straight W2.50 H10.00") << c.choice;
        // After a cancelled question the result is -1, which is no position, so Record must not be
        // called with it.
        if (c.choice < 0) {
            EXPECT_EQ(Library(), before);
        } else {
            // Sizes from the dialog, colour of the selected knife.
            EXPECT_EQ(Record(c.result),
                      BytesOf(Knife(c.result, "S2.5", RGB(0, 0, 220), kKnifeStraight, 10, 2.5)));
            // Only adding leaves the selected knife's own record as it was; replacing writes over
            // it.
            if (c.choice == 0) {
                EXPECT_EQ(Record(2), before.substr(kKnivesAt + 2 * 116, 116));
            }
        }
    }
}

TEST_F(KnifeSet, BadTextAndAZeroAngleKeepTheDialogOpenAndTheLibraryUnchanged) {
    hook->SetText(IDC_KNIFE_W1, "6mm");
    hook->AnswerBox(IDOK);
    hook->Press(IDOK);
    // The width is made valid again so that the next OK gets past the number parsing and reaches
    // the angle check.
    hook->SetText(IDC_KNIFE_W1, "6");
    hook->SetText(IDC_KNIFE_ANGLE, "0");
    hook->AnswerBox(IDOK);
    hook->Press(IDOK);
    hook->AnswerBox(IDOK);
    // Storing applies the same angle check as OK, so the message appears a second time.
    hook->Press(IDC_KNIFE_STORE);
    hook->Press(IDCANCEL);
    EXPECT_EQ(SlctKnife(ids[0]), -1);
    const auto boxes = hook->Boxes();
    ASSERT_EQ(boxes.size(), 3u);
    EXPECT_EQ(Str(boxes[0].text), Str(platform::ui::StandardMessage(AFX_IDP_PARSE_REAL)));
    EXPECT_EQ(Str(boxes[1].text), "The angle of a cone knife must be above 0 degrees.");
    EXPECT_EQ(Str(boxes[2].text), "The angle of a cone knife must be above 0 degrees.");
    EXPECT_EQ(Library(), before);
}

TEST_F(KnifeSet, AShortOrDamagedLibraryListsOnlyWholeKnivesAndIsNotWritten) {
    // Keeps the header, knives 0 to 2 and 50 bytes of knife 3; knife 4 is gone, while the count in
    // the header still says five.
    std::string damaged = before.substr(0, kKnivesAt + 116 * 3 + 50); // knife 3 cut short
    // The kind lies 68 bytes into a record. A value that matches none of the four kinds keeps Flat
    // out of every list, although its record is whole.
    PutI32(damaged, kKnivesAt + 116 * 1 + 68, 9);                     // knife 1 of no kind
    Write(Lang("knifeset.cfg"), damaged);
    std::vector<std::vector<std::string>> lists;
    for (int radio : {IDC_KIND_CONE, IDC_KIND_FLAT, IDC_KIND_STRAIGHT, IDC_KIND_ROUND}) {
        hook->Press(radio);
        hook->Call([&](HWND d) { lists.push_back(ListTexts(d)); });
    }
    hook->Press(IDCANCEL);
    EXPECT_EQ(SlctKnife(1), -1);
    EXPECT_EQ(lists, (std::vector<std::vector<std::string>>{{"V45"}, {}, {"S2x10"}, {}}));
    EXPECT_EQ(Library(), damaged);
    // Without a library the dialog opens empty and Cancel makes no file.
    std::filesystem::remove(dir.Path(Lang("knifeset.cfg")));
    // Even with no library the dialog opens and waits for a step, so a Cancel is needed here too.
    hook->Press(IDCANCEL);
    EXPECT_EQ(SlctKnife(0), -1);
    EXPECT_FALSE(Exists(Lang("knifeset.cfg")));
}

TEST_F(KnifeSet, DeleteAsksAndRemovesTheKnifeFromItsList) {
    std::vector<std::string> after;
    // The first press is answered with No and must delete nothing; the second, with Yes, removes
    // only S3x8.
    hook->AnswerBox(IDNO);
    hook->Press(IDC_KNIFE_DELETE);
    hook->AnswerBox(IDYES);
    hook->Press(IDC_KNIFE_DELETE);
    hook->Call([&](HWND d) { after = ListTexts(d); });
    hook->Press(IDCANCEL);
    EXPECT_EQ(SlctKnife(ids[3]), -1);
    EXPECT_EQ(after, (std::vector<std::string>{"S2x10"}));
    // A deleted knife keeps its record; only its identifier is negated, here from 3 to -3.
    EXPECT_EQ(GetI32(Record(3), 0), -3);
}

// The knife combo, remembering where it drew.
class TestCombo : public CCmbKnifeSet {
public:
    // The rectangle of the latest draw, valid only after a repaint has taken place.
    CRect item;
    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override {
        item = lpDrawItemStruct->rcItem;
        CCmbKnifeSet::DrawItem(lpDrawItemStruct);
    }
};

// Dialog 402 of the tests: an owner-drawn combo 1130.
class ComboDialog : public CDialog {
public:
    ComboDialog() : CDialog(402) {}
    TestCombo combo;

protected:
    // Binds the combo object to the control during the dialog's initial data exchange, so the
    // combo can be used only while DoModal is running.
    void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, 1130, combo); }
};

TEST_F(KnifeSet, TheKnifeComboShowsEachKnifesColourAndName) {
    std::vector<COLORREF> swatches, backgrounds;
    std::vector<std::string> names;
    int height = 0;
    ComboDialog dlg;
    hook->Call([&](HWND) {
        dlg.combo.SetInitData();
        height = dlg.combo.GetItemHeight(0);
        dlg.GetDlgItem(IDOK)->SetFocus(); // unfocused, the shown item is not selected
        for (int i = 0; i < dlg.combo.GetCount(); ++i) {
            // UpdateWindow paints at once, so the rectangle and the pixels read below belong to
            // item i.
            dlg.combo.SetCurSel(i);
            dlg.combo.Invalidate();
            dlg.combo.UpdateWindow();
            CClientDC dc(&dlg.combo);
            // The swatch runs to twice the item height, one pixel inside the item's top and
            // bottom; the text's background starts 4 pixels right of it.
            const CRect& r = dlg.combo.item;
            const int h = r.Height();
            EXPECT_EQ(h, 18);
            // With an item 18 pixels high the swatch is 36 wide, and this is its middle: 18 to the
            // right, 9 down. The checks below probe its corners and the pixels just outside.
            swatches.push_back(dc.GetPixel(r.left + h, r.top + h / 2));
            EXPECT_EQ(dc.GetPixel(r.left, r.top + 1), swatches.back());
            EXPECT_EQ(dc.GetPixel(r.left + 2 * h - 1, r.bottom - 2), swatches.back());
            EXPECT_NE(dc.GetPixel(r.left + 2 * h, r.top + h / 2), swatches.back());
            EXPECT_NE(dc.GetPixel(r.left, r.top), swatches.back());
            EXPECT_NE(dc.GetPixel(r.left, r.bottom - 1), swatches.back());
            backgrounds.push_back(dc.GetPixel(r.left + 2 * h + 4, r.top));
            CString name;
            dlg.combo.GetLBText(i, name);
            names.push_back(Str(name));
        }
        dlg.combo.SetFocus();
        dlg.combo.Invalidate();
        dlg.combo.UpdateWindow();
        CClientDC dc(&dlg.combo);
        // The same spot as in the loop: 2 * 18 + 4 = 40 pixels from the left.
        backgrounds.push_back(dc.GetPixel(dlg.combo.item.left + 40, dlg.combo.item.top));
    });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(height, 18);
    EXPECT_EQ(names, (std::vector<std::string>{"V45", "Flat", "S2x10", "S3x8", "Ball"}));
    EXPECT_EQ(swatches, (std::vector<COLORREF>{RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 220), RGB(90, 90, 0),
                                               RGB(0, 90, 90)}));
    ASSERT_EQ(backgrounds.size(), 6u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(backgrounds[size_t(i)], RGB(255, 255, 255)) << i;
    EXPECT_EQ(backgrounds[5], RGB(164, 200, 240)); // focused: the item is selected
}

// An identifier that is in the library selects its item (3 gives index 3); one that is not, here
// 77, falls back to the first item.
TEST_F(KnifeSet, ResetknifeSetKeepsColoursAsItemDataAndSelectsTheKey) {
    ComboDialog dlg;
    std::vector<DWORD_PTR> data;
    std::vector<int> selections;
    CWordArray idList;
    hook->Call([&](HWND) {
        ResetknifeSet(dlg.combo, idList, ids[3]);
        for (int i = 0; i < dlg.combo.GetCount(); ++i)
            data.push_back(dlg.combo.GetItemData(i));
        selections.push_back(dlg.combo.GetCurSel());
        ResetknifeSet(dlg.combo, idList, 77);
        selections.push_back(dlg.combo.GetCurSel());
    });
    hook->Press(IDCANCEL);
    dlg.DoModal();
    EXPECT_EQ(data, (std::vector<DWORD_PTR>{RGB(200, 0, 0), RGB(0, 150, 0), RGB(0, 0, 220), RGB(90, 90, 0),
                                            RGB(0, 90, 90)}));
    EXPECT_EQ(selections, (std::vector<int>{3, 0}));
    // The list was filled twice and still has five entries, so a refill replaces the old
    // identifiers instead of appending to them.
    ASSERT_EQ(idList.GetSize(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(idList[i], ids[size_t(i)]);
}

} // namespace

namespace {

TEST_F(KnifeSet, ANameFormatThatDoesNotFitTheSizesIsShownAsItStands) {
    // The dialog is not opened; the name is built from the kind and size members alone, so they
    // are set directly.
    CDlgKnifeSet dlg;
    dlg.m_nKnifeType = kKnifeCone;
    dlg.m_dW1 = 6;
    dlg.m_dAngle = 45;
    EXPECT_EQ(Str(dlg.GetKnifeName()), "Cone W6.00 A45.00");
    HINSTANCE other =
        AfxLoadResourceBundle((platform::ToSuitePath(SUITE_TEST_DATA) + "\\English\\overriderc.dll").c_str());
    ASSERT_NE(other, nullptr);
    // From here on strings come from the other bundle, whose cone format has a %d that does not
    // suit the sizes. The format text itself is returned, with nothing filled in.
    AfxSetResourceHandle(other);
    EXPECT_EQ(Str(dlg.GetKnifeName()), "Cone %s of %d");
    // The handle is reset before the bundle is freed, so that later string lookups do not go to an
    // unloaded bundle.
    AfxSetResourceHandle(nullptr);
    AfxFreeResourceBundle(other);
}

} // namespace

namespace {

TEST_F(KnifeSet, AKnifeThatCannotBeStoredIsNotListedAndTheDialogStays) {
    // Without a library file the add returns -1, which is the failure this test needs.
    std::filesystem::remove(dir.Path(Lang("knifeset.cfg")));
    int listed = -1;
    hook->SetText(IDC_KNIFE_ANGLE, "30");
    hook->SetText(IDC_KNIFE_W1, "3");
    hook->Press(IDOK); // no selection: the name question
    hook->SetText(IDC_KNIFE_NAME, "Lost");
    // Answers the failure message that the next OK brings up.
    hook->AnswerBox(IDOK);
    hook->Press(IDOK); // no library to add to
    // Runs in the knife set dialog again; the knife that was not stored must not have been put
    // into its list.
    hook->Call([&](HWND d) { listed = int(ListTexts(d).size()); });
    hook->Press(IDCANCEL);
    EXPECT_EQ(SlctKnife(0), -1);
    EXPECT_EQ(listed, 0);
    ASSERT_EQ(hook->Boxes().size(), 1u);
    EXPECT_EQ(Str(hook->Boxes()[0].text), "The knife could not be stored in the knife library.");
    EXPECT_FALSE(Exists(Lang("knifeset.cfg")));
}

} // namespace
