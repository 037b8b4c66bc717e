// The text commands of the program through its frame and view: the bars' messages reach the
// selected text in one undo step, the character style and effect dialogs are preset from the
// text and change it (or the drawing) after OK only.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commonui/dialogs/dlgslctfont.h"
#include "commonui/dialogs/fontstyledlgs.h"
#include "commonui/dialogs/fonttoolbar.h"
#include "commonui/dialogs/texteffectdlgs.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/language.h"
#include "drawbook/model/settings.h"
#include "drawbook/text/fontmetric.h"
#include "drawbook/text/textset.h"
#include "drawbook/text/wordcollect.h"
#include "platform/ui/modal.h"
#include "platform/ui/winapp.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/appfixture.h"
#include "quorel6/view/quorel6view.h"

namespace quorel6::test {
namespace {

// The slant check in the character style test compares 30 * kPi / 180 with no tolerance. More
// digits here would shift the expected value by about 6e-10 and break that equality.
constexpr double kPi = 3.14159265;

// A main window that keeps the style records it is sent.
class StyleCatcher : public CWnd {
public:
    // One inner vector per message received, so the outer size counts messages and an inner size
    // counts the records in one message.
    std::vector<std::vector<tagWORDINFO>> sent;

protected:
    // wParam is the number of records and lParam the address of the first. They are copied here
    // because the array belongs to the sender and need not outlive the call. Other messages keep
    // the default handling.
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_FONTSTYLECHANGED) {
            const auto* r = reinterpret_cast<const tagWORDINFO*>(lParam);
            sent.emplace_back(r, r + wParam);
            return 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};

// Works on the document both directly and through the program. The helpers put elements straight
// into the book, while the commands under test go through the frame or the view, so undo steps can
// be told apart from the preparation.
class TextCommands : public ProgramApp {
protected:
    // The base comes first because it provides the frame that the view is taken from. A failed
    // ASSERT here makes the test framework skip the test body, so the tests use view and doc
    // without checking them.
    void SetUp() override {
        ProgramApp::SetUp();
        view = dynamic_cast<CQuorel6View*>(frame->GetActiveDrawView());
        ASSERT_NE(view, nullptr);
        doc = view->GetQuorel6Doc();
        ASSERT_NE(doc, nullptr);
        hook = std::make_unique<platform::ui::ModalTestHook>();
        // Turns a complaint of the hook into a test failure that does not stop the test, so the
        // code that restores state after a command still runs.
        hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    // The hook goes before the program is taken down, the reverse of the order in SetUp.
    void TearDown() override {
        hook.reset();
        ProgramApp::TearDown();
    }
    CDrawBook& Book() { return doc->m_drawBook; }
    CTextSet* Texts() { return Book().GetTextSet(); }
    // A text element of the page, selected when asked; its element id.
    int AddText(const char* text, bool select, double size = 10) {
        // The book has no text set until the first text is added, so Texts() may be null before
        // that.
        CTextSet* set = Texts() ? Texts() : Book().AddTextSet();
        tagLANGUAGEINFO l;
        std::memset(&l, 0, sizeof l);
        l.charSet = 1;
        EDITINFO e;
        ClearEditInfo(e);
        // Every font slot gets the same face, so the text's face does not depend on which slot a
        // character uses.
        for (int& f : e.font)
            f = Book().GetFontTable()->GetFontIndex("DejaVu Sans", 0, l);
        e.height = e.width = size;
        CString s(text);
        CDRect rect(10, 10, 200, 60);
        const int block = set->InsertString(s, rect, 0, &e, 0, 0);
        // InsertString gives a block number inside the text set. AddAnEle ties the set and that
        // block to an element id, which is what selection and undo checks use. GetEleTypeID leads
        // from the id back to the block, and the text set's own calls need the block.
        const int id = Book().AddAnEle(Book().GetTextSetIndex(), block, 0);
        if (select) Book().AppendNewSelEleID(id);
        return id;
    }
    // Adds a square 40 by 40. Unlike AddText it does not create its set: the book must already
    // have a graph set.
    int AddSquare(bool select) {
        CGraphSet* graphs = Book().GetGraphSet();
        CRingArray rings;
        rings.Add(CDRect(100, 100, 140, 140), nullptr);
        CDRect box = rings.GetOutRect();
        tagELEATTRIBUTE attr{0, 0, 0.0};
        const int index = graphs->AddRingArray(0, rings, box, &attr, 1);
        const int id = Book().AddAnEle(Book().GetGraphSetIndex(), index, 0);
        if (select) Book().AppendNewSelEleID(id);
        return id;
    }
    // Takes an element id, not a block number. The record is cleared first, so a field that the
    // text set leaves alone has a defined value.
    EDITINFO Attributes(int element) {
        EDITINFO e;
        ClearEditInfo(e);
        Texts()->GetTextAttribute(&e, Book().GetEleTypeID(element));
        return e;
    }
    // A snapshot of the page's element ids. Tests take back() as the element made last and front()
    // as the remaining first one, so the order matters as well as the content.
    std::vector<int> Elements() {
        CWordArray ids;
        Book().GetAllEleID(ids, 0);
        return std::vector<int>(ids.GetData(), ids.GetData() + ids.GetSize());
    }
    // Counts elements by the type of the set they belong to. An id without a set is passed over
    // instead of being dereferenced.
    int CountOfSet(int type) {
        int n = 0;
        for (int id : Elements())
            if (CBaseSet* s = Book().GetRelBaseSet(id); s && s->GetSetType() == type) ++n;
        return n;
    }
    // The length is bounded by the size of the field, so a name that fills it without a
    // terminating zero is not read past its end.
    std::string FaceOf(int font) {
        const tagFontMetric f = Book().GetFontTable()->GetAt(font);
        return std::string(f.name, strnlen(f.name, sizeof f.name));
    }
    // SendMessage returns after the command has been handled, including its modal dialog. The
    // answers must therefore be queued on the hook before the call; afterwards it is too late.
    void Command(UINT id) { ::SendMessage(view->m_hWnd, WM_COMMAND, id, 0); }
    void Undo() { Command(ID_EDIT_UNDO); }
    // The length a length edit shows for millimetres, in the operator's unit.
    std::string Shown(double mm) {
        CString s;
        s.Format("%g", mm / Unit());
        return std::string(s);
    }
    // Millimetres per unit of the length edits, or 1 when the bar has no positive factor. Tests
    // divide by it before typing: with a factor of 10, 80 mm is typed as 8.
    double Unit() {
        return frame->m_wndFontBar.m_unit.dFactor > 0 ? frame->m_wndFontBar.m_unit.dFactor : 1.0;
    }

    CQuorel6View* view = nullptr;
    CQuorel6Doc* doc = nullptr;
    std::unique_ptr<platform::ui::ModalTestHook> hook;
};

// ---- The bars' messages -----------------------------------------------------------------------

TEST_F(TextCommands, TheBarsRecordsReachTheSelectedTextInOneUndoStep) {
    // Each row names a record code and the EDITINFO field it must reach. The pointer to member
    // lets one loop read whichever field the row is about.
    const struct {
        UINT message;
        int code;
        double value;
        double EDITINFO::*field;
    } cases[] = {
        {WM_FONTSTYLECHANGED, 9, 1.570796325, &EDITINFO::rotate},
        {WM_FONTSTYLECHANGED, 8, 0.25, &EDITINFO::slant},
        {WM_FONTSTYLECHANGED, 6, 3.5, &EDITINFO::charSpace},
        {WM_FONTSTYLECHANGED, 13, -10000.0, &EDITINFO::border},
        {WM_FONTINFOCHANGED, 10, 120.0, &EDITINFO::height},
        {WM_FONTINFOCHANGED, 11, 7.25, &EDITINFO::width},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        // Elements of earlier rounds stay on the page, so each round empties the undo list and the
        // selection and adds its own two texts. With an empty list, one Undo followed by
        // CanBeUndo() being false proves a single step.
        doc->m_undoRedo.ClearMySelf();
        Book().ClearSelElements();
        const int other = AddText("other", false);
        const int text = AddText("chosen", true);
        const double before = Attributes(text).*c.field;
        const double otherBefore = Attributes(other).*c.field;
        tagWORDINFO r{};
        r.code = WORD(c.code);
        r.SetDouble(c.value);
        // The two messages carry their value differently. The style message passes a count and an
        // array of records; the font message passes the code itself in wParam and the address of a
        // bare double in lParam.
        if (c.message == WM_FONTSTYLECHANGED)
            frame->SendMessage(c.message, 1, reinterpret_cast<LPARAM>(&r));
        else
            frame->SendMessage(c.message, WPARAM(c.code), reinterpret_cast<LPARAM>(&c.value));
        EXPECT_EQ(Attributes(text).*c.field, c.value);
        // The text that was not selected is the control: a change applied to the whole page would
        // show here.
        EXPECT_EQ(Attributes(other).*c.field, otherBefore);
        EXPECT_TRUE(doc->IsModified());
        Undo();
        EXPECT_EQ(Attributes(text).*c.field, before);
        EXPECT_FALSE(doc->m_undoRedo.CanBeUndo());
    }
}

TEST_F(TextCommands, WithoutASelectedTextTheBarsChangeNothingAndRecordNoStep) {
    // AddText writes to the book without a command, so the undo list is still empty and the
    // document unmodified when the messages arrive. A step or flag found at the end would come
    // from one of them.
    const int text = AddText("alone", false);
    tagWORDINFO r{};
    r.code = 9;
    r.SetDouble(1.0);
    frame->SendMessage(WM_FONTSTYLECHANGED, 1, reinterpret_cast<LPARAM>(&r));
    frame->SendMessage(WM_ALIGNSTYLECHANGED, 4, 0);
    frame->SendMessage(WM_FONTSTYLECHANGED, 0, reinterpret_cast<LPARAM>(&r)); // no records
    frame->SendMessage(WM_FONTSTYLECHANGED, 1, 0);                            // no array
    EXPECT_EQ(Attributes(text).rotate, 0.0);
    EXPECT_FALSE(doc->m_undoRedo.CanBeUndo());
    EXPECT_FALSE(doc->IsModified());
}

TEST_F(TextCommands, TheArrangementBarSetsDirectionAndAlignmentOfTheSelectedText) {
    const int text = AddText("abc", true);
    const int block = Book().GetEleTypeID(text);
    // wParam picks the property, 1 for direction and 3 for alignment, and lParam is the entry
    // chosen. Direction entry 3 sets both flags.
    frame->SendMessage(WM_TEXTARRANGECHANGED, 1, 3);
    EXPECT_EQ(Texts()->GetBlockAdvDrct(block), kTextVertical | kTextReversed);
    // Alignment entry 3 is the block's alignment word 4; entries 0 to 2 are their own words.
    frame->SendMessage(WM_TEXTARRANGECHANGED, 3, 3);
    EXPECT_EQ(Texts()->GetBlockWholeAlign(block), 4);
    frame->SendMessage(WM_TEXTARRANGECHANGED, 3, 1);
    EXPECT_EQ(Texts()->GetBlockWholeAlign(block), 1);
    // Out of range: nothing.
    frame->SendMessage(WM_TEXTARRANGECHANGED, 1, 4);
    frame->SendMessage(WM_TEXTARRANGECHANGED, 3, -1);
    EXPECT_EQ(Texts()->GetBlockAdvDrct(block), kTextVertical | kTextReversed);
    EXPECT_EQ(Texts()->GetBlockWholeAlign(block), 1);
    // Three undos for the three accepted messages. Had the two out of range ones recorded steps,
    // these undos would stop early and leave the direction set and the alignment at 4.
    Undo();
    Undo();
    Undo();
    // The block is looked up again from the element id instead of reusing the number taken before
    // the undos.
    EXPECT_EQ(Texts()->GetBlockAdvDrct(Book().GetEleTypeID(text)), 0);
    EXPECT_EQ(Texts()->GetBlockWholeAlign(Book().GetEleTypeID(text)), 0);
}

TEST_F(TextCommands, TheSampleMessageIsAnsweredOne) {
    AddText("x", false);
    EXPECT_EQ(frame->SendMessage(WM_FONTSAMPLE, 0, 0), 1);
}

// Characters that wait for more while their key-up is queued reach the text once the program
// is idle, before the operator can change the mode.
TEST_F(TextCommands, TypedCharactersWaitingForMoreGoInAtTheFirstIdleTime) {
    frame->SendMessage(WM_COMMAND, ID_DRAW_TEXT, 0);
    const CPoint at(120, 120);
    view->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(at.x, at.y));
    view->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    for (char c : std::string("Sign")) {
        // The key-up is posted and stays queued, while the character is sent and handled at once,
        // so a key-up is pending each time a letter arrives. Key codes of letters are the
        // capitals: 'i' is released as 'I'.
        view->PostMessage(WM_KEYUP, WPARAM(std::toupper(c)), 0);
        view->SendMessage(WM_CHAR, WPARAM(c), 1);
    }
    ASSERT_NE(Texts(), nullptr);
    EXPECT_GT(Texts()->GetTypedCount(), 0) << "the last characters wait";
    // Pump delivers the queued messages and OnIdle is then called by hand. The count of waiting
    // characters is checked on both sides of this pair, so the characters must go in here.
    Pump();
    app->OnIdle(0);
    EXPECT_EQ(Texts()->GetTypedCount(), 0);
    std::vector<int> texts;
    for (int id : Elements())
        if (Book().GetRelBaseSet(id)->GetSetType() == kSetText) texts.push_back(id);
    ASSERT_EQ(texts.size(), 1u);
    CString typed;
    Texts()->GetTextPara(Book().GetEleTypeID(texts[0]), typed);
    EXPECT_EQ(std::string(typed), "Sign");
}

// ---- Character style commands -----------------------------------------------------------------

TEST_F(TextCommands, CharacterStyleIsPresetFromTheTextAndSendsOnlyTheChangedValues) {
    // The text is first turned by 45 degrees, so the dialog has a preset that can be told from an
    // untouched zero.
    const int text = AddText("styled", true);
    tagWORDINFO r{};
    r.code = 9;
    r.SetDouble(45 * kPi / 180);
    frame->SendMessage(WM_FONTSTYLECHANGED, 1, reinterpret_cast<LPARAM>(&r));
    ASSERT_NEAR(Attributes(text).rotate, 45 * kPi / 180, 1e-12);
    StyleCatcher catcher;
    ASSERT_TRUE(catcher.CreateEx(0, nullptr, "catcher", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr));
    // The dialog's result goes to the application's main window, so the catcher takes that place
    // and the real text stays as it is. The swap is done after the rotation, which had to reach
    // the real frame.
    app->m_pMainWnd = &catcher;
    std::string rotation;
    // Queued ahead of the typing and the OK, so it reads the dialog as it was preset.
    hook->Call([&](HWND dlg) {
        char buf[64] = "";
        ::GetDlgItemText(dlg, IDC_FD_ROTATE, buf, sizeof buf);
        rotation = buf;
    });
    hook->SetText(IDC_FD_SLANT, "30");
    hook->Press(IDOK);
    Command(ID_TEXT_STYLE);
    // Cancel sends nothing.
    hook->SetText(IDC_FD_SLANT, "60");
    hook->Press(IDCANCEL);
    Command(ID_TEXT_STYLE);
    // The frame is put back before the catcher is destroyed, and the ASSERTs come after both. A
    // failing one can then not leave the application pointing at a local window that is gone.
    app->m_pMainWnd = frame;
    catcher.DestroyWindow();
    EXPECT_NEAR(std::stod(rotation), 45.0, 1e-6);
    // One message in total shows that Cancel sent none. One record in it shows that the rotation,
    // which was displayed but not edited, was left out; code 8 is the slant, 30 degrees or about
    // 0.5236 radians.
    ASSERT_EQ(catcher.sent.size(), 1u);
    ASSERT_EQ(catcher.sent[0].size(), 1u);
    EXPECT_EQ(catcher.sent[0][0].code, 8);
    EXPECT_EQ(catcher.sent[0][0].GetDouble(), 30 * kPi / 180);
}

TEST_F(TextCommands, SingleValueDialogsChangeTheTextInOneUndoStep) {
    // The length flag tells how a row is typed: a length is given in millimetres and converted to
    // the operator's unit, an angle is typed in degrees and expected in radians. The space command
    // has two rows, one for each of its edits.
    const struct {
        UINT command;
        int edit;
        bool length;
        double typed;
        double EDITINFO::*field;
        double expected; // mm or radians
    } cases[] = {
        {ID_TEXT_ROTATE, IDC_FR_ROTATE, false, 90, &EDITINFO::rotate, 90 * kPi / 180},
        {ID_TEXT_SLANT, IDC_SS_SLANT, false, 20, &EDITINFO::slant, 20 * kPi / 180},
        {ID_TEXT_BASELINE, IDC_FD_BASELINE, true, 2.5, &EDITINFO::baseline, 2.5},
        {ID_TEXT_SPACE, IDC_FD_ROWSPACE, true, 4, &EDITINFO::rowSpace, 4},
        {ID_TEXT_SPACE, IDC_FD_COLSPACE, true, 1.5, &EDITINFO::charSpace, 1.5},
        {ID_TEXT_BOX, IDC_FB_SIZE, true, 5, &EDITINFO::border, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        doc->m_undoRedo.ClearMySelf();
        Book().ClearSelElements();
        const int text = AddText("one", true);
        const double before = Attributes(text).*c.field;
        CString typed;
        // %g keeps six significant digits, which is why the result is compared with a tolerance.
        // With a factor of 10 the 2.5 mm baseline is typed as 0.25, while the 90 degrees stay 90
        // and come out as about 1.5708.
        typed.Format("%g", c.length ? c.typed / Unit() : c.typed);
        hook->SetText(c.edit, typed);
        hook->Press(IDOK);
        Command(c.command);
        EXPECT_NEAR(Attributes(text).*c.field, c.expected, 1e-5);
        Undo();
        // Undo must give back the very value read before the command, so no tolerance is allowed
        // here.
        EXPECT_EQ(Attributes(text).*c.field, before);
        EXPECT_FALSE(doc->m_undoRedo.CanBeUndo()) << "one step";
    }
}

TEST_F(TextCommands, TheBoxOffSendsNoBoxAndAnOutOfRangeSizeKeepsTheDialogOpen) {
    const int text = AddText("boxed", true);
    // The size is typed although the box is switched off: the check has to win, so the 7 must not
    // reach the text and the border becomes -10000, the value for no box.
    hook->SetCheck(IDC_FB_ON, 0);
    hook->SetText(IDC_FB_SIZE, "7");
    hook->Press(IDOK);
    Command(ID_TEXT_BOX);
    EXPECT_EQ(Attributes(text).border, -10000.0);
    // 1000.5 mm is refused on OK: the message shows, the dialog stays, Cancel leaves the text.
    CString big;
    big.Format("%g", 1000.5 / Unit());
    hook->SetText(IDC_FB_SIZE, big);
    // The order of these three matters: OK raises the message, the message has to be answered
    // before the dialog takes input again, and Cancel then closes the dialog that stayed open.
    hook->Press(IDOK);
    hook->AnswerBox(IDOK);
    hook->Press(IDCANCEL);
    Command(ID_TEXT_BOX);
    EXPECT_EQ(Attributes(text).border, -10000.0);
}

TEST_F(TextCommands, FontSizeTakesTheStoredSizeAndTheAbsoluteChoiceFitsThePrintedSize) {
    const int text = AddText("sized", true, 10);
    // A missing stored size shows 40 mm.
    std::string shown;
    // Reads the width before the next two steps overwrite it. The value is in the operator's unit
    // and is multiplied back to millimetres for the check.
    hook->Call([&](HWND dlg) {
        char buf[64] = "";
        ::GetDlgItemText(dlg, IDC_FS_WIDTH, buf, sizeof buf);
        shown = buf;
    });
    CString w, h;
    w.Format("%g", 12 / Unit());
    h.Format("%g", 30 / Unit());
    hook->SetText(IDC_FS_WIDTH, w);
    hook->SetText(IDC_FS_HEIGHT, h);
    hook->Press(IDOK);
    Command(ID_TEXT_FONTSIZE);
    EXPECT_NEAR(std::stod(shown) * Unit(), 40.0, 1e-6);
    EXPECT_NEAR(Attributes(text).width, 12.0, 1e-5);
    EXPECT_NEAR(Attributes(text).height, 30.0, 1e-5);
    // The profile keeps whole hundredths of a millimetre, so 12 mm is stored as 1200 and 30 mm as
    // 3000.
    EXPECT_EQ(app->GetProfileInt("FONTABSSIZE", "WIDTH", 0), 1200u);
    EXPECT_EQ(app->GetProfileInt("FONTABSSIZE", "HEIGHT", 0), 3000u);

    // The absolute size command starts with the absolute choice; the printed outline of the
    // characters then fits the size, so the nominal height is no longer the typed one.
    int kind = -1;
    // The two choices are neighbouring ids, the font size at IDC_FS_KIND and the absolute size one
    // above it.
    hook->Call([&](HWND dlg) { kind = ::IsDlgButtonChecked(dlg, IDC_FS_KIND + 1) ? 1 : 0; });
    hook->Press(IDOK);
    Command(ID_TEXT_ABSSIZE);
    EXPECT_EQ(kind, 1);
    EXPECT_NE(Attributes(text).height, 30.0);
    // Switched to the font size choice before OK: the two records again.
    hook->SetText(IDC_FS_HEIGHT, h);
    // Both buttons are set explicitly, so exactly one is checked when OK reads them.
    hook->SetCheck(IDC_FS_KIND, 1);
    hook->SetCheck(IDC_FS_KIND + 1, 0);
    hook->Press(IDOK);
    Command(ID_TEXT_ABSSIZE);
    EXPECT_NEAR(Attributes(text).height, 30.0, 1e-5);
}

TEST_F(TextCommands, PunctuationListsAreSplitStoredAndUsedByTheText) {
    // The text is there so that a text set exists: its own copy of the lists is examined further
    // down, besides the profile and the font table.
    AddText("abc", false);
    // Two double-byte characters, a blank and a letter: three entries.
    hook->SetText(IDC_FL_HEAD, "\xA3\xAC\xA1\xA3 x");
    hook->SetText(IDC_FL_TAIL, "(");
    hook->SetText(IDC_FL_VERT, "");
    hook->Press(IDOK);
    Command(ID_TEXT_PUNCTUATION);
    CStringArray values, keys;
    GetININameString("FORBID HEAD", values, keys);
    ASSERT_EQ(values.GetSize(), 3);
    EXPECT_EQ(std::string(values[0]), "\xA3\xAC");
    EXPECT_EQ(std::string(values[1]), "\xA1\xA3");
    EXPECT_EQ(std::string(values[2]), "x");
    // One-byte characters are looked up with 0x100 added to their code, so 'x' (0x78) is asked for
    // as 0x178. 'y' was not typed and must not be found.
    EXPECT_TRUE(Book().GetFontTable()->IsForbidHead(0x100 | 'x'));
    EXPECT_FALSE(Book().GetFontTable()->IsForbidHead(0x100 | 'y'));
    EXPECT_TRUE(Book().GetFontTable()->IsForbidTail(0x100 | '('));
    // The word collector of the text set holds its own list. It must follow the dialog too, or
    // texts already on the page would go on with the previous one.
    const CStringArray& head = Texts()->GetWordInfoCollect()->ForbidHead();
    ASSERT_EQ(head.GetSize(), 3);
    EXPECT_EQ(std::string(head[2]), "x");
    // The dialog shows the stored lists joined.
    std::string shown;
    hook->Call([&](HWND dlg) {
        char buf[64] = "";
        ::GetDlgItemText(dlg, IDC_FL_HEAD, buf, sizeof buf);
        shown = buf;
    });
    hook->Press(IDCANCEL);
    Command(ID_TEXT_PUNCTUATION);
    // The blank served as a separator and was not stored, so the joined list comes back as five
    // bytes, without it.
    EXPECT_EQ(shown, "\xA3\xAC\xA1\xA3x");
}

// ---- Layouts ----------------------------------------------------------------------------------

TEST_F(TextCommands, TextAlongAnArcMakesItsArcAndUndoGivesThePlainTextBack) {
    const int text = AddText("arched", true);
    CString w, h;
    w.Format("%g", 80 / Unit());
    h.Format("%g", 40 / Unit());
    // Control 1057 takes the width and 1058 the height of the arc's box.
    hook->SetText(1057, w);
    hook->SetText(1058, h);
    // Moves the focus to OK as a click would, so an edit that holds it gets its kill-focus notice
    // before the press.
    hook->Call([](HWND dlg) { ::SetFocus(::GetDlgItem(dlg, IDOK)); });
    hook->Press(IDOK);
    Command(ID_TEXT_ALONGARC);
    const int block = Book().GetEleTypeID(text);
    // Tested as a flag, since the direction word may combine several bits.
    EXPECT_TRUE(Texts()->GetBlockAdvDrct(block) & kTextAlongCurve);
    ASSERT_EQ(CountOfSet(kSetGraph), 1) << "the arc";
    CRingArray arc;
    for (int id : Elements())
        if (Book().GetRelBaseSet(id)->GetSetType() == kSetGraph) Book().GetRealGraphRing(arc, id);
    // The arc of the box the dialog gave, as the graph set makes it from the box alone.
    CDrawBook scratch;
    CDRect wanted(0, 0, 80, 40);
    const int quick = scratch.AddGraphSet()->AddQuickArc(wanted, 1, 0);
    CRingArray expected;
    scratch.GetGraphSet()->GetRealPureGraphRing(expected, quick);
    // Width and height are compared but not the position, because the scratch arc is made in a box
    // at the origin and the one on the page need not lie there.
    EXPECT_NEAR(arc.GetOutRect().Width(), expected.GetOutRect().Width(), 1e-6);
    EXPECT_NEAR(arc.GetOutRect().Height(), expected.GetOutRect().Height(), 1e-6);
    Undo();
    // A single undo has to remove the arc and make the text plain again. An arc left behind would
    // mean that the two were recorded apart.
    EXPECT_EQ(CountOfSet(kSetGraph), 0);
    EXPECT_EQ(Texts()->GetBlockAdvDrct(Book().GetEleTypeID(Elements().front())), 0);
    // Cancel changes nothing.
    Book().ClearSelElements();
    // The text is selected again so that the command has something to work on; otherwise the check
    // after Cancel would say nothing about Cancel.
    Book().AppendNewSelEleID(Elements().front());
    hook->Press(IDCANCEL);
    Command(ID_TEXT_ALONGARC);
    EXPECT_EQ(CountOfSet(kSetGraph), 0);
}

// ---- The material border ---------------------------------------------------------------------

class TextOnTheBorder : public TextCommands {
protected:
    // The border is set after the base's SetUp, because Book() needs the document found there. The
    // tests below rely on its measures: radius 100 and centre (100, 100).
    void SetUp() override {
        TextCommands::SetUp();
        tagBORDERPARA border{};
        border.nType = 1; // a circle 200 mm across
        border.dWidth = border.dHeight = 200;
        Book().SetNewBorder(border);
    }
    // The text laid along the border's upper arc (entry 0) at the distance.
    void AlongTheUpperArc(double distance) {
        // The distance is typed as it stands, without dividing by Unit(), and the layout record is
        // expected to hold the same number. A text must be selected before this is called.
        CString d;
        d.Format("%g", distance);
        hook->PickItem(IDC_AB_LIST, 0);
        hook->SetText(IDC_AB_EDIT, d);
        hook->Press(IDOK);
        Command(ID_TEXT_ALONGBORDER);
    }
};

TEST_F(TextOnTheBorder, AlongTheBorderTheTextTakesTheSpreadStyleAndTheDistance) {
    const int text = AddText("ABCD", true);
    const int block = Book().GetEleTypeID(text);
    AlongTheUpperArc(5);
    tagSTRINGINPUT para;
    Texts()->GetTextPara(block, para);
    EXPECT_EQ(Texts()->GetBlockAdvDrct(block), kTextAlongCurve);
    // Copies: the layout record is packed.
    const int kind = para.curve.kind;
    const double distance = para.curve.borderDistance;
    EXPECT_EQ(kind, 2); // the upper arc of a circle
    EXPECT_EQ(distance, 5.0);
    // Preset from the text's layout the next time.
    double shown = -1;
    hook->Call([&](HWND dlg) {
        char buf[32] = "";
        ::GetDlgItemText(dlg, IDC_AB_EDIT, buf, sizeof buf);
        shown = std::atof(buf);
    });
    hook->Press(IDCANCEL);
    Command(ID_TEXT_ALONGBORDER);
    EXPECT_EQ(shown, 5.0);
    // The second dialog was cancelled and must have recorded nothing, so this one undo takes back
    // the layout itself.
    Undo();
    EXPECT_EQ(Texts()->GetBlockAdvDrct(Book().GetEleTypeID(text)), 0);
}

TEST_F(TextOnTheBorder, ARowFillsTheBordersWidth) {
    const int text = AddText("ABCD", true);
    hook->PickItem(IDC_AB_LIST, 2); // a row
    hook->Press(IDOK);
    Command(ID_TEXT_ALONGBORDER);
    // Four one-byte characters count as two: 200 mm / 2 wide, 200 mm high.
    EXPECT_NEAR(Attributes(text).width, 100.0, 1e-9);
    EXPECT_NEAR(Attributes(text).height, 200.0, 1e-9);
    // A row changes the character size alone; the direction word stays 0, unlike with the arc
    // entry.
    EXPECT_EQ(Texts()->GetBlockAdvDrct(Book().GetEleTypeID(text)), 0);
}

TEST_F(TextOnTheBorder, TheBandUnderABorderTextIsAClosedRingOfTheGivenWidth) {
    const int text = AddText("ABCD", true);
    // Not along the border: nothing to do, no dialog.
    const int graphs = CountOfSet(kSetGraph);
    // The text is still plain here, so the command must return without adding a graph.
    Command(ID_TEXT_BASEBAND);
    EXPECT_EQ(CountOfSet(kSetGraph), graphs);
    AlongTheUpperArc(5);
    // Leaves the border text as the one selected element, so the band is made for it alone.
    Book().ClearSelElements();
    Book().AppendNewSelEleID(text);
    CString w, d;
    w.Format("%g", 4 / Unit());
    d.Format("%g", 3 / Unit());
    hook->SetText(IDC_BL_WIDTH, w);
    hook->SetText(IDC_BL_DISTANCE, d);
    hook->Press(IDOK);
    Command(ID_TEXT_BASEBAND);
    ASSERT_EQ(CountOfSet(kSetGraph), graphs + 1);
    // The band was added last, so it is the last id.
    const int band = Elements().back();
    CRingArray rings;
    Book().GetRealGraphRing(rings, band);
    ASSERT_EQ(rings.GetRingNumbers(), 1);
    CFigureArray figures;
    rings.GetRing(figures, 0);
    // Closed, and every corner lies on one of two circles about the border's centre, 4 mm apart.
    EXPECT_NEAR(figures[0].P0.x, figures[figures.GetSizes() - 1].P3.x, 1e-6);
    EXPECT_NEAR(figures[0].P0.y, figures[figures.GetSizes() - 1].P3.y, 1e-6);
    const CDPoint centre(100, 100);
    std::vector<double> radii;
    // Start points are enough: in a closed ring the end of each figure is the start of the next.
    for (int k = 0; k < figures.GetSizes(); ++k) {
        const CDPoint p(figures[k].P0.x, figures[k].P0.y);
        radii.push_back(std::hypot(p.x - centre.x, p.y - centre.y));
    }
    const auto [lo, hi] = std::minmax_element(radii.begin(), radii.end());
    EXPECT_NEAR(*hi - *lo, 4.0, 1e-6);
    for (double r : radii)
        EXPECT_TRUE(std::fabs(r - *lo) < 1e-6 || std::fabs(r - *hi) < 1e-6) << r;
    // The distance below the characters' foot (their lowest point toward the centre, a little
    // below the baseline where round letters overshoot it).
    CRingArray letters;
    Book().GetRealPureGraphRing(letters, text);
    CFigureArray outline;
    // Starts far above any real radius and shrinks to the smallest distance of an outline point
    // from the centre.
    double foot = 1e9;
    for (int r = 0; r < letters.GetRingNumbers(); ++r) {
        outline.RemoveAll();
        letters.GetRing(outline, r);
        for (int k = 0; k < outline.GetSizes(); ++k)
            foot = std::min(foot, std::hypot(outline[k].P0.x - centre.x, outline[k].P0.y - centre.y));
    }
    // Guards the next check. If no outline had been read, foot would still be 1e9 and fail here;
    // real letters must reach further in than radius 95, the border's 100 less the distance of 5.
    ASSERT_LT(foot, 100 - 5);
    // The band's outer circle is 3 mm nearer the centre than the foot: a foot at radius 60 would
    // give an outer circle of 57 and, with the 4 mm width, an inner one of 53. The tolerance
    // allows for round letters reaching below the baseline.
    EXPECT_NEAR(*hi, foot - 3, 0.3);
    EXPECT_LT(*hi, foot);
    Undo();
    EXPECT_EQ(CountOfSet(kSetGraph), graphs);
}

// ---- Effects ----------------------------------------------------------------------------------

TEST_F(TextCommands, BoldRemovesTheSourceOutlineAndHollowKeepItUnlessTheCheckSaysOtherwise) {
    // Bold and hollow appear twice so that the keep check is tested both as preset and turned the
    // other way. Captions are compared exactly, including the blank that ends the outline one.
    const struct {
        UINT command;
        int keepCheck; // -1 as preset
        bool kept;
        const char* caption;
        int rings; // of the new shape: the grown square and its outline have one, hollow two
    } cases[] = {
        {ID_TEXT_BOLD, -1, false, "Bold", 1},    {ID_TEXT_OUTLINE, -1, true, "Outline ", 1},
        {ID_TEXT_HOLLOW, -1, true, "Hollow", 2}, {ID_TEXT_HOLLOW, 0, false, "Hollow", 2},
        {ID_TEXT_BOLD, 1, true, "Bold", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        doc->m_undoRedo.ClearMySelf();
        Book().ClearSelElements();
        // Undo leaves the round's square on the page, so counts are taken relative to this one. In
        // the first round 0 squares become 1, and bold replaces it: 0 + 1 + 0. In the second the
        // count starts at 1, and outline keeps its source: 1 + 1 + 1 = 3.
        const int before = CountOfSet(kSetGraph);
        const int square = AddSquare(true);
        std::string caption;
        hook->Call([&](HWND dlg) {
            char buf[64] = "";
            ::GetWindowText(dlg, buf, sizeof buf);
            caption = buf;
        });
        if (c.keepCheck >= 0) hook->SetCheck(IDC_TB_KEEP, c.keepCheck);
        hook->Press(IDOK);
        Command(c.command);
        EXPECT_EQ(caption, c.caption);
        // One new shape; the source stays only when kept.
        EXPECT_EQ(CountOfSet(kSetGraph), before + 1 + (c.kept ? 1 : 0));
        EXPECT_EQ(Book().IsEleRecord(square) != 0, c.kept);
        // No element may stay selected, whether the source was kept or removed.
        EXPECT_EQ(Book().GetSelEleNumbers(), 0);
        CRingArray made;
        Book().GetRealPureGraphRing(made, Elements().back());
        EXPECT_EQ(made.GetRingNumbers(), c.rings);
        Undo();
        EXPECT_EQ(CountOfSet(kSetGraph), before + 1);
        EXPECT_TRUE(Book().IsEleRecord(square));
        EXPECT_FALSE(doc->m_undoRedo.CanBeUndo());
    }
}

TEST_F(TextCommands, InlineOutlineAddsTheRepeatedContours) {
    AddSquare(true);
    hook->SetText(IDC_GB_REPEAT, "3");
    hook->Press(IDOK);
    Command(ID_GRAPH_BOLDER);
    EXPECT_EQ(CountOfSet(kSetGraph), 1 + 3);
    // The three contours come from one command, so one undo must remove them together and leave
    // the square.
    Undo();
    EXPECT_EQ(CountOfSet(kSetGraph), 1);
}

TEST_F(TextCommands, BreakApartSplitsEverySelectedTextOnOkOnly) {
    const int text = AddText("ab cd", true);
    // Cancel is tried first, while the text is still whole; the OK below then works on the same
    // selected text.
    hook->Press(IDCANCEL);
    Command(ID_TEXT_BREAKAPART);
    EXPECT_EQ(CountOfSet(kSetText), 1);
    // The modes are consecutive ids. The first is cleared and the third set, so that exactly one
    // is checked when OK reads them.
    hook->SetCheck(IDC_ST_MODE, 0);
    hook->SetCheck(IDC_ST_MODE + 2, 1); // by character
    hook->Press(IDOK);
    Command(ID_TEXT_BREAKAPART);
    // One text per character (the blank too); the text broken apart goes.
    std::vector<std::string> pieces;
    // Every element is a text at this point, so each id can be read as one. The pieces are
    // compared in page order, which must be the reading order.
    for (int id : Elements()) {
        CString t;
        Texts()->GetTextPara(Book().GetEleTypeID(id), t);
        pieces.push_back(std::string(t));
    }
    EXPECT_EQ(pieces, (std::vector<std::string>{"a", "b", " ", "c", "d"}));
    EXPECT_FALSE(Book().IsEleRecord(text));
    Undo();
    ASSERT_EQ(Elements().size(), 1u);
    CString back;
    Texts()->GetTextPara(Book().GetEleTypeID(Elements().front()), back);
    EXPECT_EQ(std::string(back), "ab cd");
}

TEST_F(TextCommands, GradualChangeGradesTheHeightsAndBothChecksOffChangeNothing) {
    const int text = AddText("abcd", true);
    // With neither height nor width to grade, OK must not even record an empty step.
    hook->SetCheck(IDC_GR_HEIGHT_ON, 0);
    hook->SetCheck(IDC_GR_WIDTH_ON, 0);
    hook->Press(IDOK);
    Command(ID_TEXT_GRADUAL);
    EXPECT_FALSE(doc->m_undoRedo.CanBeUndo());
    const CDRect before = Texts()->GetEleRectOut(Book().GetEleTypeID(text));
    // Each command opens a new dialog with its presets, so the height check is on again and the
    // width is switched off by itself.
    hook->SetCheck(IDC_GR_WIDTH_ON, 0);
    hook->Press(IDOK);
    Command(ID_TEXT_GRADUAL);
    // The first character 40 mm high, the last 100 mm.
    EXPECT_NEAR(Attributes(text).height, 40.0, 1e-6);
    const CDRect after = Texts()->GetEleRectOut(Book().GetEleTypeID(text));
    // The magnitude is used because the sign of Height() depends on which way the axis runs. The
    // text began with 10 mm characters, well under 20, and its last one is now 100 mm high.
    EXPECT_GT(std::fabs(after.Height()), 90.0);
    EXPECT_LT(std::fabs(before.Height()), 20.0);
    Undo();
    EXPECT_EQ(Attributes(text).height, 10.0);
}

TEST_F(TextCommands, ChangeIntoGraphConvertsTextsAndSkipsPlainGraphs) {
    // The three modes split the same four rings differently: one element for the whole text, one
    // for each of the two letters, or one for each ring.
    const struct {
        int mode;
        int made; // graph elements made from the text "ob" (each letter has two rings)
    } cases[] = {{0, 1}, {1, 2}, {2, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        doc->m_undoRedo.ClearMySelf();
        Book().ClearSelElements();
        const int square = AddSquare(true);
        const int text = AddText("ob", true);
        const int graphs = CountOfSet(kSetGraph), texts = CountOfSet(kSetText);
        // The ids from before the command, so that the converted shapes can be told from the
        // square and from what earlier rounds left.
        const std::vector<int> old = Elements();
        CRingArray rings;
        Book().GetRealPureGraphRing(rings, text);
        ASSERT_EQ(rings.GetRingNumbers(), 4);
        // The preset button is cleared before the wanted one is set. For mode 1 both lines address
        // the same button, so in the other order nothing would be checked.
        hook->SetCheck(IDC_TG_MODE + 1, 0);
        hook->SetCheck(IDC_TG_MODE + c.mode, 1);
        hook->Press(IDOK);
        Command(ID_TEXT_TOGRAPH);
        EXPECT_EQ(CountOfSet(kSetText), texts - 1);
        EXPECT_FALSE(Book().IsEleRecord(text));
        EXPECT_TRUE(Book().IsEleRecord(square));
        EXPECT_EQ(CountOfSet(kSetGraph), graphs + c.made);
        // The converted shapes cover what the text did.
        CRingArray all;
        for (int id : Elements())
            if (std::find(old.begin(), old.end(), id) == old.end()) Book().GetRealPureGraphRing(all, id);
        // Whatever the mode, the new elements together hold the four rings of the text and the
        // same area. The area's sign follows the ring direction, hence the magnitudes.
        EXPECT_EQ(all.GetRingNumbers(), 4);
        EXPECT_NEAR(std::fabs(all.CalcArea()), std::fabs(rings.CalcArea()), 1e-6);
        EXPECT_EQ(Book().GetSelEleNumbers(), 0);
        Undo();
        EXPECT_EQ(CountOfSet(kSetText), texts);
        EXPECT_EQ(CountOfSet(kSetGraph), graphs);
    }
}

// ---- Font type --------------------------------------------------------------------------------

TEST_F(TextCommands, TheFontTypeCommandGivesTheSelectedTextTheChosenFace) {
    const int text = AddText("face", true);
    std::string chosen;
    hook->PickItem(1150, 1); // the Western TrueType families
    // Queued after the group has been picked, because the list of families it searches depends on
    // that group. It takes the first family that is not the one the text already has.
    hook->Call([&](HWND dlg) {
        HWND list = ::GetDlgItem(dlg, 1151);
        const int n = int(::SendMessage(list, LB_GETCOUNT, 0, 0));
        for (int i = 0; i < n; ++i) {
            char buf[128] = "";
            ::SendMessage(list, LB_GETTEXT, WPARAM(i), reinterpret_cast<LPARAM>(buf));
            if (std::string(buf) != "DejaVu Sans") {
                // Kept for the checks after the dialog. LB_SETCURSEL does not notify the parent,
                // so the selection change is sent to the dialog by hand; without it the dialog
                // would not learn of the new choice.
                chosen = buf;
                ::SendMessage(list, LB_SETCURSEL, WPARAM(i), 0);
                ::SendMessage(dlg, WM_COMMAND, MAKEWPARAM(1151, LBN_SELCHANGE), LPARAM(list));
                return;
            }
        }
    });
    hook->Press(IDOK);
    frame->SendMessage(WM_COMMAND, ID_TEXT_FONTTYPE, 0);
    // Stays empty when the list offers no family besides DejaVu Sans, or when the dialog never
    // opened.
    ASSERT_FALSE(chosen.empty()) << "a second family";
    const EDITINFO e = Attributes(text);
    // A negative index marks a slot without a font and is skipped. The chosen face has to appear
    // in at least one slot, not in all of them.
    std::vector<std::string> faces;
    for (int s = 0; s < 4; ++s)
        if (e.font[s] >= 0) faces.push_back(FaceOf(e.font[s]));
    EXPECT_NE(std::find(faces.begin(), faces.end(), chosen), faces.end());
    Undo();
    // The undo is checked more strictly than the change: no slot may still name the chosen face.
    const EDITINFO back = Attributes(text);
    for (int s = 0; s < 4; ++s)
        if (back.font[s] >= 0) EXPECT_NE(FaceOf(back.font[s]), chosen);
}

} // namespace
} // namespace quorel6::test
