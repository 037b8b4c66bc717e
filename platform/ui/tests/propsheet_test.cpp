// Property sheets: pages made when first shown, OK and Cancel through the pages, a sheet whose
// buttons are moved and renumbered, and pages added and removed while a modeless sheet is open.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/msgqueue.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/tests/loggedpage.h"
#include "platform/ui/tests/testwnd.h"
#include "platform/ui/tests/uitestbundle.h"

namespace {

using uitest::LoggedPage;

// The page templates. One template can serve several page objects: the third and fourth pages of
// the modeless test reuse these.
constexpr UINT kFirstPage = 311, kSecondPage = 312;
constexpr int kFirstEdit = 1201, kSecondEdit = 1202;
constexpr UINT kSave = 12322, kSaveAsNew = 12323;

// Matches a whole entry and says nothing about order; tests that care about order compare the full
// log.
bool Logged(const std::vector<std::string>& log, const std::string& what) {
    return std::find(log.begin(), log.end(), what) != log.end();
}

// The child's rectangle in the parent's client coordinates, which is what MoveWindow and Create
// take for a child. The child must exist, because the result of GetDlgItem is used at once.
CRect ChildRect(CWnd& parent, int id) {
    CRect r;
    parent.GetDlgItem(id)->GetWindowRect(&r);
    parent.ScreenToClient(&r);
    return r;
}

// The setup sheet's buttons: OK, Cancel and Apply one place left, Apply renamed "save as new"
// (12323), and a new "save" button (12322) where Apply was. Both save buttons end with OK.
class SetupSheet : public CPropertySheet {
public:
    SetupSheet() : CPropertySheet("Setup") {}
    // Which button ended the sheet: 1 for save, 2 for save as new. Cancel does not touch it, so
    // the value of an earlier run stays until it is reset.
    int code = 0;
    // Where Apply stood before the move, in the sheet's client coordinates. It is kept as a member
    // so the test can compare the new button's place with it.
    CRect applyBefore;
    CButton save;

    BOOL OnInitDialog() override {
        // Runs first, since the buttons measured and moved below are looked up right after it.
        const BOOL r = CPropertySheet::OnInitDialog();
        const CRect ok = ChildRect(*this, IDOK), cancel = ChildRect(*this, IDCANCEL);
        applyBefore = ChildRect(*this, ID_APPLY_NOW);
        // The step from one button to the next, width and gap together. With OK at 100, Cancel at
        // 180 and Apply at 260 it is 80: they move to 20, 100 and 180, and 260 becomes free for
        // the new button.
        const int dx = cancel.left - ok.left;
        for (int id : {IDOK, IDCANCEL, ID_APPLY_NOW}) {
            CRect b = ChildRect(*this, id);
            b.OffsetRect(-dx, 0);
            GetDlgItem(id)->MoveWindow(&b);
        }
        CWnd* apply = GetDlgItem(ID_APPLY_NOW);
        // Done after the loop, which still finds the button as ID_APPLY_NOW. From here on its
        // click arrives as kSaveAsNew and the message map leads it to OnSaveAsNew.
        apply->SetDlgCtrlID(kSaveAsNew);
        apply->SetWindowText("Save as new");
        // Apply is disabled until a page is modified, but saving as new must be possible straight
        // away.
        apply->EnableWindow(TRUE);
        // A button made with Create is not given the sheet's font, so the new one takes it from
        // its neighbour.
        const WPARAM font = static_cast<WPARAM>(apply->SendMessage(WM_GETFONT));
        save.Create("Save", WS_CHILD | WS_VISIBLE | WS_TABSTOP, applyBefore, this, kSave);
        save.SendMessage(WM_SETFONT, font);
        return r;
    }

protected:
    void OnSave() { Finish(1); }
    void OnSaveAsNew() { Finish(2); }
    // Ends the sheet by itself instead of going through the OK button: it stores the code, calls
    // OnOK on the pages and makes DoModal return IDOK.
    void Finish(int c) {
        code = c;
        // A page that was never shown has no window and no controls to read, so its OnOK is
        // skipped.
        for (int i = 0; i < GetPageCount(); ++i)
            if (GetPage(i)->m_hWnd) GetPage(i)->OnOK();
        EndDialog(IDOK);
    }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(SetupSheet, CPropertySheet)
ON_COMMAND(kSave, &SetupSheet::OnSave)
ON_COMMAND(kSaveAsNew, &SetupSheet::OnSaveAsNew)
END_MESSAGE_MAP()

struct Sheets : uitest::WithDialogs {
    // Shared by the pages, so the entries show the order of calls across them. Declared before the
    // pages, so it is destroyed after those that were given its address.
    std::vector<std::string> log;
    LoggedPage first{kFirstPage, kFirstEdit, "first", &log};
    LoggedPage second{kSecondPage, kSecondEdit, "second", &log};
};

} // namespace

TEST_F(Sheets, APageNeverShownHasNoWindowAndItsOkDoesNotRun) {
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    // Both flags start with the wrong answer, so the test also fails if the step that sets them
    // never runs.
    bool secondHadWindow = true, firstHadWindow = false;
    // DoModal does not return until the sheet ends, so the steps are queued on the hook beforehand
    // and run in this order while it is open.
    hook->SetText(kFirstEdit, "typed");
    hook->Call([&](HWND) {
        firstHadWindow = first.m_hWnd != nullptr;
        secondHadWindow = second.m_hWnd != nullptr;
    });
    hook->Press(IDOK);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(firstHadWindow);
    EXPECT_FALSE(secondHadWindow);
    EXPECT_EQ(std::string(first.value), "typed");
    // OK first asks the active page to let go (kill) and then runs its OnOK. No entry of the
    // second page appears.
    EXPECT_EQ(log, (std::vector<std::string>{"first active", "first kill", "first ok"}));
    EXPECT_EQ(first.m_hWnd, nullptr); // gone with the sheet
}

TEST_F(Sheets, ShownPagesGetOkInOrderARefusingPageKeepsTheSheetAndCancelCancelsThem) {
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    bool stayed = false;
    // Showing the second page gives it a window, which is why it gets OK or Cancel later on.
    hook->Call([&](HWND) { sheet.SetActivePage(1); });
    hook->Call([&](HWND) {
        second.refuseToGo = true;
        // A refused switch returns FALSE and leaves the active index at 1.
        stayed = !sheet.SetActivePage(0) && sheet.GetActiveIndex() == 1;
    });
    hook->Press(IDOK); // refused by the active page: the sheet stays
    hook->Call([&](HWND) { second.refuseToGo = false; });
    hook->Press(IDOK);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_TRUE(stayed);
    // The second page logs three kills: the refused switch to page 0, the refused OK and the OK
    // that went through. No page's OnOK runs until the active page agrees, and then they run in
    // page order.
    EXPECT_EQ(log, (std::vector<std::string>{"first active", "first kill", "second active", "second kill",
                                             "second kill", "second kill", "first ok", "second ok"}));

    // The same sheet and page objects run again. The sheet opens on the first page and the second
    // has no window this time, so just the first is cancelled.
    log.clear();
    hook->Press(IDCANCEL);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(log, (std::vector<std::string>{"first active", "first cancel"}));
}

TEST_F(Sheets, MovedAndRenumberedButtonsWorkAndTheNewButtonEndsTheSheetWithOk) {
    SetupSheet sheet;
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    std::vector<CRect> rects;
    bool fontsMatch = false, oldIdGone = false;
    hook->Call([&](HWND h) {
        for (int id : {IDOK, IDCANCEL, static_cast<int>(kSaveAsNew), static_cast<int>(kSave)})
            rects.push_back(ChildRect(sheet, id));
        const HFONT a = reinterpret_cast<HFONT>(::SendMessage(::GetDlgItem(h, kSave), WM_GETFONT, 0, 0));
        const HFONT b = reinterpret_cast<HFONT>(::SendMessage(::GetDlgItem(h, kSaveAsNew), WM_GETFONT, 0, 0));
        // The null check matters: two buttons without any font would compare equal as well.
        fontsMatch = a && a == b;
        oldIdGone = ::GetDlgItem(h, ID_APPLY_NOW) == nullptr;
    });
    hook->Press(kSave);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.code, 1);
    // Stops here if the hook step did not run, as the lines below index into rects.
    ASSERT_EQ(rects.size(), 4u);
    // Left to right: OK, Cancel, save as new, save; the new button where Apply stood.
    EXPECT_LT(rects[0].left, rects[1].left);
    EXPECT_LT(rects[1].left, rects[2].left);
    EXPECT_LT(rects[2].left, rects[3].left);
    EXPECT_EQ(rects[3], sheet.applyBefore);
    // Save as new is the old Apply button, moved left by exactly one button step.
    EXPECT_EQ(rects[2].left, sheet.applyBefore.left - (rects[1].left - rects[0].left));
    EXPECT_TRUE(fontsMatch);
    EXPECT_TRUE(oldIdGone);
    EXPECT_TRUE(Logged(log, "first ok"));
    EXPECT_FALSE(Logged(log, "second ok"));

    // Each run gets fresh buttons, so OnInitDialog moves and renumbers them again.
    hook->Press(kSaveAsNew);
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(sheet.code, 2);
    // Clears the 2 of the run before, so the last check proves that Cancel sets no code.
    sheet.code = 0;
    hook->Press(IDCANCEL);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(sheet.code, 0);
}

TEST_F(Sheets, AModelessChildSheetTakesPagesAddedAndRemovedWhileOpen) {
    uitest::FnWnd frame;
    ASSERT_TRUE(frame.CreateTop("frame", WS_POPUP | WS_VISIBLE));
    // Made from the first page's template, so the two have the same size and their rectangles can
    // be compared further down.
    LoggedPage third{kFirstPage, kFirstEdit, "third", &log};
    CPropertySheet sheet("Controller");
    sheet.EnableStackedTabs(TRUE);
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    sheet.AddPage(&third);
    // A modeless sheet returns at once, so this test calls it directly and needs no hook steps.
    ASSERT_TRUE(sheet.Create(&frame, WS_CHILD | WS_VISIBLE));
    EXPECT_EQ(sheet.GetDlgItem(IDOK), nullptr); // no buttons
    CTabCtrl* tab = sheet.GetTabControl();
    ASSERT_NE(tab, nullptr);
    EXPECT_TRUE(tab->GetStyle() & TCS_MULTILINE);
    CRect tabRect;
    tab->GetWindowRect(&tabRect);
    // Narrows the tab control to three fifths of its width; SWP_NOMOVE makes the two zeros for the
    // position meaningless.
    tab->SetWindowPos(nullptr, 0, 0, tabRect.Width() * 3 / 5, tabRect.Height(), SWP_NOMOVE | SWP_NOZORDER);
    // Visits the other pages first and ends on page 0, so all three have windows and the first is
    // the visible one.
    for (int i : {1, 2, 0})
        EXPECT_TRUE(sheet.SetActivePage(i));
    EXPECT_TRUE(first.m_hWnd && second.m_hWnd && third.m_hWnd);
    EXPECT_TRUE(first.IsWindowVisible());
    EXPECT_FALSE(second.IsWindowVisible());
    CRect firstRect, thirdRect; // made after the tab control was narrowed: the same page area
    first.GetWindowRect(&firstRect);
    third.GetWindowRect(&thirdRect);
    EXPECT_EQ(thirdRect, firstRect);
    // The page is wider than the narrowed tab control, so the page area does not follow the
    // control's present size.
    EXPECT_GT(firstRect.Width(), tabRect.Width() * 3 / 5);

    // From the back, because removing page 1 first would move the third page down to index 1.
    sheet.RemovePage(2);
    sheet.RemovePage(1);
    EXPECT_EQ(sheet.GetPageCount(), 1);
    EXPECT_EQ(tab->GetItemCount(), 1);
    EXPECT_EQ(second.m_hWnd, nullptr);
    EXPECT_EQ(third.m_hWnd, nullptr);
    EXPECT_EQ(sheet.GetActivePage(), &first);

    sheet.AddPage(&second);
    sheet.AddPage(&third);
    EXPECT_EQ(tab->GetItemCount(), 3);
    EXPECT_EQ(second.m_hWnd, nullptr); // made when shown
    TCITEM item{};
    char text[32] = "";
    // The mask asks for the text alone, which GetItem writes into the caller's buffer of
    // cchTextMax characters.
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    ASSERT_TRUE(tab->GetItem(1, &item));
    EXPECT_STREQ(text, "Second");
    // A page first added to the open sheet takes its template's caption too.
    LoggedPage fourth{kSecondPage, kSecondEdit, "fourth", &log};
    sheet.AddPage(&fourth);
    ASSERT_TRUE(tab->GetItem(3, &item));
    EXPECT_STREQ(text, "Second");
    // This page is declared after the sheet and so is destroyed before it; it is taken out while
    // both still exist.
    sheet.RemovePage(&fourth);
    EXPECT_TRUE(sheet.SetActivePage(&second));
    EXPECT_NE(second.m_hWnd, nullptr);
    EXPECT_EQ(tab->GetCurSel(), 1);
    sheet.DestroyWindow();
}

TEST_F(Sheets, EnterInAPageIsTheSheetsOkAndEscItsCancel) {
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&first);
    hook->SetText(kFirstEdit, "by key");
    hook->Call([&](HWND) {
        HWND edit = first.GetDlgItem(kFirstEdit)->m_hWnd;
        ::SetFocus(edit);
        // Posted as input to the focused edit, so the key passes through the sheet's own message
        // loop as a typed one would. No button is pressed by the hook.
        platform::ui::PostInputMessage(edit, WM_KEYDOWN, VK_RETURN, 1);
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    EXPECT_EQ(std::string(first.value), "by key");
    EXPECT_TRUE(Logged(log, "first ok"));

    hook->Call([&](HWND) {
        // Looked up again, because the windows of the first run are gone and the page has new
        // ones.
        platform::ui::PostInputMessage(first.GetDlgItem(kFirstEdit)->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 1);
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
}

TEST_F(Sheets, TabWalksThePagesControlsThenTheButtonsAndWrapsShiftTabBack) {
    constexpr UINT kOrderPage = 314;
    LoggedPage order{kOrderPage, 1211, "order", &log};
    CPropertySheet sheet("Sheet");
    sheet.AddPage(&order);
    sheet.AddPage(&second);
    // One key press: the control that has the focus, whether Shift is held, and the control that
    // must have the focus afterwards.
    struct Step {
        int from;
        bool shift;
        int to;
    };
    // Apply is disabled until a page is modified; the tab control is never a stop.
    const Step disabledApply[] = {
        {1211, false, 1215},     // past the label, the disabled and the hidden edit
        {1215, false, 1216},     //
        {1216, false, IDOK},     // the page's last control: the first button
        {IDOK, false, IDCANCEL}, //
        {IDCANCEL, false, 1211}, // the last enabled button: the page's first control
        {1211, true, IDCANCEL},  // Shift+Tab from the page's first control: the last button
        {IDOK, true, 1216},      //
        {1216, true, 1215},      //
        {1215, true, 1211},      //
    };
    // With Apply enabled it becomes the last stop, so both wrapping directions now go through it.
    const Step enabledApply[] = {
        {IDCANCEL, false, ID_APPLY_NOW},
        {ID_APPLY_NOW, false, 1211},
        {1211, true, ID_APPLY_NOW},
    };
    // On the second page the first page's controls, hidden with it, are no stops.
    const Step secondPage[] = {
        {1202, false, IDOK},
        {ID_APPLY_NOW, false, 1202},
        {1202, true, ID_APPLY_NOW},
    };
    // Kept as text with the step's start and direction, so a failed comparison shows which step
    // went wrong.
    std::vector<std::string> got, expected;
    // Only queues the steps: expected is filled now, got while DoModal runs.
    auto walk = [&](const Step* steps, size_t n) {
        for (size_t i = 0; i < n; ++i) {
            // A copy, captured by value below, because the queued steps run after this loop has
            // ended.
            const Step st = steps[i];
            expected.push_back(std::to_string(st.from) + (st.shift ? " shift-tab " : " tab ") +
                               std::to_string(st.to));
            hook->Call([&, st](HWND h) {
                CPropertyPage* page = sheet.GetActivePage();
                // The ids belong either to the active page or to the sheet itself, so the page is
                // asked first and the sheet's buttons second.
                HWND from = ::GetDlgItem(page->m_hWnd, st.from);
                if (!from) from = ::GetDlgItem(h, st.from);
                ::SetFocus(from);
                // Shift goes down before Tab and up after it, so it counts as held when Tab is
                // handled.
                if (st.shift) platform::ui::PostInputMessage(from, WM_KEYDOWN, VK_SHIFT, 1);
                platform::ui::PostInputMessage(from, WM_KEYDOWN, VK_TAB, 1);
                platform::ui::PostInputMessage(from, WM_KEYUP, VK_TAB, 1);
                if (st.shift) platform::ui::PostInputMessage(from, WM_KEYUP, VK_SHIFT, 1);
            });
            // The focus is read in a step of its own, so that the posted keys can be handled
            // first.
            hook->Call([&, st](HWND) {
                got.push_back(std::to_string(st.from) + (st.shift ? " shift-tab " : " tab ") +
                              std::to_string(::GetDlgCtrlID(::GetFocus())));
            });
        }
    };
    // The order starts with the page's first control and ends with the last button.
    int first = 0, last = 0, firstOnSecond = 0;
    hook->Call([&](HWND h) {
        // With no starting control, the search forward gives the first stop and the search
        // backward the last one.
        first = ::GetDlgCtrlID(::GetNextDlgTabItem(h, nullptr, FALSE));
        last = ::GetDlgCtrlID(::GetNextDlgTabItem(h, nullptr, TRUE));
    });
    walk(disabledApply, std::size(disabledApply));
    // Enables Apply. It has to be queued between the two walks, as the first expects Apply
    // disabled; last was also read before this, hence IDCANCEL.
    hook->Call([&](HWND) { order.SetModified(); });
    walk(enabledApply, std::size(enabledApply));
    hook->Call([&](HWND) { sheet.SetActivePage(1); });
    walk(secondPage, std::size(secondPage));
    hook->Call([&](HWND h) { firstOnSecond = ::GetDlgCtrlID(::GetNextDlgTabItem(h, nullptr, FALSE)); });
    hook->Press(IDCANCEL);
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(got, expected);
    EXPECT_EQ(first, 1211);
    EXPECT_EQ(last, IDCANCEL);
    EXPECT_EQ(firstOnSecond, 1202);
}
