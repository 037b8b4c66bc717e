// Property sheets on the display: the tab control as a tab widget under the pages, bound both
// ways to the sheet's tab state.
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include <QLineEdit>
#include <QMessageBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include "platform/qt/tests/qtfixture.h"
#include "platform/ui/propsheet.h"
#include "platform/ui/tests/loggedpage.h"

namespace {

using Page = uitest::LoggedPage;

// Records the tab control's notifications as the sheet gets them.
class Sheet : public CPropertySheet {
public:
    explicit Sheet(std::vector<std::string>* log) : CPropertySheet("Sheet"), m_log(log) {}

protected:
    // The base class goes first because its handling puts the refusal into *pResult, which is read
    // afterwards. It also calls the pages during that time, so their entries precede the sheet's
    // entry for the same notification.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override {
        const BOOL r = CPropertySheet::OnNotify(wParam, lParam, pResult);
        const UINT code = reinterpret_cast<const NMHDR*>(lParam)->code;
        if (code == TCN_SELCHANGING) m_log->push_back(*pResult ? "changing refused" : "changing");
        if (code == TCN_SELCHANGE) m_log->push_back("changed");
        return r;
    }

private:
    // Not owned. The pages write to the same vector, which lets a test check the order between
    // page calls and notifications.
    std::vector<std::string>* m_log;
};

// The log is declared before the pages and the sheet because they keep its address: members are
// destroyed in reverse order, so it outlives them. 1201 and 1202 are the ids of the edits in the
// two pages.
struct SheetDisplay : qttest::WithDisplay {
    std::vector<std::string> log;
    Page first{311, 1201, "first", &log};
    Page second{312, 1202, "second", &log};
    Sheet sheet{&log};

    // Null while the sheet has no tab control, so a condition that polls through Showing can be
    // asked before the sheet is open.
    QTabWidget* Tabs() {
        CTabCtrl* tab = sheet.GetTabControl();
        return tab ? dynamic_cast<QTabWidget*>(display->WidgetOf(tab->m_hWnd)) : nullptr;
    }
    QWidget* PageWidget(Page& p) { return p.m_hWnd ? display->WidgetOf(p.m_hWnd) : nullptr; }
    // True once Qt's current tab, the sheet's active index and the visible page widget all agree.
    // The index is the page's present position, which changes when an earlier page is removed.
    bool Showing(Page& p, int index) {
        QTabWidget* t = Tabs();
        QWidget* w = PageWidget(p);
        return t && t->currentIndex() == index && sheet.GetActiveIndex() == index && w && w->isVisible();
    }
    // The widget seen at the middle of a page: the page's own, not the tab widget under it.
    QWidget* SeenAtPage(Page& p) {
        QWidget* w = PageWidget(p);
        QWidget* top = display->WidgetOf(sheet.m_hWnd);
        if (!w || !top) return nullptr;
        QWidget* seen = top->childAt(w->geometry().center());
        // childAt returns the deepest widget, which may be a control inside the page. Climbing to
        // the direct child of the sheet's widget gives the page itself, or the tab widget if that
        // lies on top.
        while (seen && seen->parentWidget() != top)
            seen = seen->parentWidget();
        return seen;
    }
    // The click goes to Qt's tab bar, so the change starts on Qt's side and has to reach the
    // sheet. Call it only when Tabs() is not null.
    void ClickTab(int index) {
        QTabBar* bar = Tabs()->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
    }
    INT_PTR Run(qttest::Driver& drive) { return qttest::RunModal(sheet, drive); }
};

// Covers a click that is accepted, a click that the page refuses, and a change made by the
// program. Each step clears or keeps the log on purpose, as the next step compares its whole
// content.
TEST_F(SheetDisplay, ClickingATabSwitchesTheSheetsPageAndARefusingPageKeepsTheTab) {
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    qttest::Driver drive;
    drive
        .When(
            "the sheet shown on its first page", [&] { return Showing(first, 0); },
            [&] {
                QTabWidget* t = Tabs();
                ASSERT_EQ(t->count(), 2);
                EXPECT_EQ(t->tabText(0), "First");
                EXPECT_EQ(t->tabText(1), "Second");
                EXPECT_EQ(SeenAtPage(first), PageWidget(first));
                // The tabs are not covered by the page ui places under them.
                const QRect bar(t->tabBar()->mapTo(t->parentWidget(), QPoint(0, 0)), t->tabBar()->size());
                EXPECT_LE(bar.bottom(), PageWidget(first)->geometry().top()) << bar.bottom();
                // A page gets its window when it is first shown, so the second has none before its
                // tab is clicked.
                EXPECT_EQ(PageWidget(second), nullptr);
                log.clear();
                ClickTab(1);
            })
        .When(
            "the second page shown", [&] { return Showing(second, 1); },
            [&] {
                // The page being left is asked first, and the new page becomes active before the
                // sheet has finished with TCN_SELCHANGE.
                EXPECT_EQ(log,
                          (std::vector<std::string>{"first kill", "changing", "second active", "changed"}));
                EXPECT_FALSE(PageWidget(first)->isVisible());
                EXPECT_EQ(SeenAtPage(second), PageWidget(second));
                // Typed through Qt into the page's edit; second.value is compared with it after
                // the sheet has closed.
                QTest::keyClicks(display->WidgetOf(::GetDlgItem(second.m_hWnd, 1202)), "42");
                second.refuseToGo = true;
                // Emptied just before the click, so the next condition cannot be met by older
                // entries.
                log.clear();
                ClickTab(0);
            })
        .When(
            "the refusal heard", [&] { return !log.empty() && log.back() == "changing refused"; },
            [&] {
                // The page must let go again, otherwise the change by SetActivePage would be
                // refused as the click was.
                second.refuseToGo = false;
                // ui's selection moved by the program shows on the tab bar.
                sheet.SetActivePage(0);
            })
        .When(
            "the first page shown again", [&] { return Showing(first, 0); },
            [&] {
                // The first two entries are the refused click, the last two SetActivePage: it asks
                // the page again but sends no tab notification.
                EXPECT_EQ(log, (std::vector<std::string>{"second kill", "changing refused", "second kill",
                                                         "first active"}));
                ClickTab(0); // the current tab: nothing happens
                QTest::mouseClick(display->WidgetOf(::GetDlgItem(sheet.m_hWnd, IDOK)), Qt::LeftButton);
            });
    EXPECT_EQ(Run(drive), IDOK);
    EXPECT_STREQ(second.value, "42");
    // The log was not cleared after the last comparison, so a plain "changing" would come from the
    // click on the current tab. "changing refused" is a different string and does not count.
    EXPECT_EQ(std::count(log.begin(), log.end(), "changing"), 0);
}

TEST_F(SheetDisplay, PagesAddedAndRemovedWhileOpenComeAndGoOnTheTabBar) {
    sheet.AddPage(&first);
    // Uses the same dialog as second and so has the same tab text. The test therefore tells the
    // two apart by the page's window, and expects it to move from index 2 to 1 when second is
    // removed.
    Page third{312, 1202, "third", &log};
    qttest::Driver drive;
    drive
        .When(
            "the sheet shown", [&] { return Showing(first, 0); },
            [&] {
                sheet.AddPage(&second);
                sheet.AddPage(&third);
            })
        .When(
            "three tabs", [&] { return Tabs()->count() == 3; },
            [&] {
                EXPECT_EQ(Tabs()->tabText(2), "Second");
                ClickTab(2);
            })
        .When(
            "the third page shown", [&] { return Showing(third, 2); }, [&] { sheet.RemovePage(&second); })
        .When(
            "two tabs, the third page second", [&] { return Tabs()->count() == 2 && Showing(third, 1); },
            [&] {
                EXPECT_EQ(Tabs()->tabText(1), "Second");
                QTest::mouseClick(display->WidgetOf(::GetDlgItem(sheet.m_hWnd, IDCANCEL)), Qt::LeftButton);
            });
    EXPECT_EQ(Run(drive), IDCANCEL);
}

TEST_F(SheetDisplay, TheBarsScrollButtonsScrollTheTabsWithoutChangingThePage) {
    // The sheet keeps the pages' addresses, so they are held by pointer: a growing vector then
    // moves the pointers and not the pages.
    std::vector<std::unique_ptr<Page>> more;
    for (int i = 0; i < 10; ++i) {
        more.push_back(std::make_unique<Page>(311, 1201, "more", &log));
        sheet.AddPage(more.back().get());
    }
    QToolButton* right = nullptr;
    int firstLeft = 0;
    qttest::Driver drive;
    drive
        .When(
            "the sheet shown", [&] { return Showing(*more[0], 0); },
            [&] {
                QTabBar* bar = Tabs()->tabBar();
                // Qt's scroll buttons are tool buttons inside the tab bar, told apart by their
                // arrows. The right one is visible only when the tabs overflow.
                for (QToolButton* b : bar->findChildren<QToolButton*>())
                    if (b->arrowType() == Qt::RightArrow && b->isVisible()) right = b;
                ASSERT_NE(right, nullptr) << "ten tabs fit the bar";
                // tabRect follows the scrolling, so the first tab's left edge drops below this
                // value once the bar has scrolled.
                firstLeft = bar->tabRect(0).left();
                QTest::mouseClick(right, Qt::LeftButton);
            })
        .When(
            "the tabs scrolled", [&] { return Tabs()->tabBar()->tabRect(0).left() < firstLeft; },
            [&] {
                EXPECT_EQ(sheet.GetActiveIndex(), 0);
                EXPECT_EQ(Tabs()->currentIndex(), 0);
                QTest::mouseClick(display->WidgetOf(::GetDlgItem(sheet.m_hWnd, IDCANCEL)), Qt::LeftButton);
            });
    EXPECT_EQ(Run(drive), IDCANCEL);
}

TEST_F(SheetDisplay, TabsOfASheetUnderAModalBoxTakeNoClicks) {
    sheet.AddPage(&first);
    sheet.AddPage(&second);
    qttest::Driver drive;
    drive
        .When(
            "the sheet shown", [&] { return Showing(first, 0); },
            [&] {
                ::EnableWindow(sheet.m_hWnd, FALSE);
                ClickTab(1);
            })
        .Do("wait", [&] { Pump(40); })
        .Do("click Cancel", [&] {
            // A click that got through would by now have changed both indexes and created the
            // second page's window.
            EXPECT_EQ(sheet.GetActiveIndex(), 0);
            EXPECT_EQ(Tabs()->currentIndex(), 0);
            EXPECT_EQ(second.m_hWnd, nullptr);
            ::EnableWindow(sheet.m_hWnd, TRUE);
            // Cancel belongs to the disabled sheet as well, so it is clicked only after the sheet
            // is enabled again.
            QTest::mouseClick(display->WidgetOf(::GetDlgItem(sheet.m_hWnd, IDCANCEL)), Qt::LeftButton);
        });
    EXPECT_EQ(Run(drive), IDCANCEL);
}

TEST_F(SheetDisplay, TabKeysWalkThePagesControlsAndTheButtonsAndTheFocusedWidgetFollows) {
    sheet.AddPage(&first);
    // GetDlgItem looks among direct children: the edit belongs to the page, the buttons to the
    // sheet.
    auto item = [&](int id) { return ::GetDlgItem(id == 1201 ? first.m_hWnd : sheet.m_hWnd, id); };
    // The widget of a control that has ui's focus and Qt's.
    auto focused = [&](int id) {
        QWidget* w = display->WidgetOf(item(id));
        return ::GetFocus() == item(id) && w && QApplication::focusWidget() == w;
    };
    auto press = [&](int id, bool shift) {
        // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, so the key is sent in that
        // form.
        QTest::keyClick(display->WidgetOf(item(id)), shift ? Qt::Key_Backtab : Qt::Key_Tab,
                        shift ? Qt::ShiftModifier : Qt::NoModifier);
    };
    // The walk is edit, OK, Cancel, edit, then back to Cancel, so it wraps in both directions.
    // Each condition waits for the effect of the key before it.
    qttest::Driver drive;
    drive
        .When(
            "the page's edit focused", [&] { return Showing(first, 0) && focused(1201); },
            [&] { press(1201, false); })
        .When(
            "OK focused", [&] { return focused(IDOK); }, [&] { press(IDOK, false); })
        .When(
            "Cancel focused", [&] { return focused(IDCANCEL); }, [&] { press(IDCANCEL, false); })
        .When(
            "the edit focused again", [&] { return focused(1201); }, [&] { press(1201, true); })
        .When(
            "Cancel focused from Shift+Tab", [&] { return focused(IDCANCEL); },
            [&] { QTest::mouseClick(display->WidgetOf(item(IDCANCEL)), Qt::LeftButton); });
    EXPECT_EQ(Run(drive), IDCANCEL);
}

} // namespace
