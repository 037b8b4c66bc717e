// The print dialog: the scheduler's queues listed, the chosen one, its copies and pages given back
// to ui's print dialog.
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include <cups/cups.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "platform/qt/printdialog.h"
#include "platform/base/tests/cupsscheduler.h"
#include "platform/qt/tests/qtfixture.h"
#include "platform/ui/commdlg.h"

namespace {

using platform::qt::PrintDestination;
using platform::qt::PrintDialog;

// Searches the top-level windows, since DoModal does not hand out the Qt dialog it opens. Null
// until the dialog is visible, so the drivers also use it as their condition to start.
PrintDialog* OpenPrintDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = dynamic_cast<PrintDialog*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// The texts keep the order of the rows, so comparing a column checks the sorting too.
QStringList Column(QTreeWidget* t, int column) {
    QStringList out;
    for (int i = 0; i < t->topLevelItemCount(); ++i)
        out << t->topLevelItem(i)->text(column);
    return out;
}

// The queue's name is in column 0; without a selection the result is empty.
QString Chosen(PrintDialog* d) {
    const QList<QTreeWidgetItem*> sel = d->Printers()->selectedItems();
    return sel.isEmpty() ? QString() : sel.first()->text(0);
}

// visualItemRect is in the viewport's coordinates, so the click goes to the viewport and not to
// the tree itself. The row must exist.
void ClickRow(QTreeWidget* t, int row) {
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier,
                      t->visualItemRect(t->topLevelItem(row)).center());
}

// Selecting the old value first makes the digits replace it: with 1 in the box, a typed 3 would
// otherwise join it as 13 or 31.
void Type(QSpinBox* s, const char* text) {
    s->setFocus();
    s->selectAll();
    QTest::keyClicks(s, text);
}

struct PrintDialogs : qttest::WithDisplay {
    // Runs a CPrintDialog while the driver acts on the Qt dialog.
    INT_PTR Run(CPrintDialog& dlg, qttest::Driver& drive) {
        // DoModal returns only when the dialog closes, so a driver that gets stuck has to reject
        // it or the test would hang.
        drive.onStuck = [] {
            if (PrintDialog* d = OpenPrintDialog()) d->reject();
        };
        // Started before DoModal, which blocks this function; the driver's steps run from the
        // events handled inside it.
        drive.Start();
        const INT_PTR r = dlg.DoModal();
        EXPECT_TRUE(drive.Finished());
        return r;
    }
};

TEST_F(PrintDialogs, TheChosenQueueItsCopiesAndPagesReachTheCaller) {
    CUPSTEST_OR_SKIP(cups, cupstest::Scheduler::Get);
    // The user's default queue: LPDEST comes before any lpoptions file of the machine.
    ::setenv("LPDEST", "Bravo", 1);
    ASSERT_TRUE(cups->AddListedQueue("Alpha", "Cutter A", "Room 1")) << cups->LastError();
    ASSERT_TRUE(cups->AddListedQueue("Bravo", "Cutter B", "Room 2")) << cups->LastError();
    ASSERT_TRUE(cups->AddListedQueue("Charlie", "Plotter C", "Hall", true, false)) << cups->LastError();

    CPrintDialog dlg(FALSE);
    qttest::Driver drive;
    // These steps run inside DoModal, while Run waits; the locals captured by reference outlive
    // them.
    drive.When(
        "the print dialog shown", [] { return OpenPrintDialog() != nullptr; },
        [&] {
            PrintDialog* d = OpenPrintDialog();
            QTreeWidget* t = d->Printers();
            EXPECT_EQ(Column(t, 0), (QStringList{"Alpha", "Bravo", "Charlie"}));
            EXPECT_EQ(Column(t, 1), (QStringList{"Ready", "Ready", "Stopped"}));
            EXPECT_EQ(Column(t, 2), (QStringList{"Room 1", "Room 2", "Hall"}));
            EXPECT_EQ(Column(t, 3), (QStringList{"Cutter A", "Cutter B", "Plotter C"}));
            EXPECT_EQ(Chosen(d), "Bravo"); // the default queue
            // Charlie is stopped, yet it can be chosen and confirmed. It also differs from the
            // default, so the name checked after Run must come from this click.
            ClickRow(t, 2);
            EXPECT_EQ(Chosen(d), "Charlie");
            Type(d->Copies(), "3");
            // Only the page numbers are typed; that alone has to switch the choice from all pages
            // to the range.
            Type(d->FromPage(), "2");
            Type(d->ToPage(), "5");
            EXPECT_TRUE(d->PageRange()->isChecked());
            QTest::mouseClick(d->Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        });
    ASSERT_EQ(Run(dlg, drive), IDOK);
    EXPECT_STREQ(dlg.GetDeviceName(), "Charlie");
    EXPECT_EQ(dlg.GetCopies(), 3);
    EXPECT_TRUE(dlg.PrintRange());
    EXPECT_EQ(dlg.GetFromPage(), 2);
    EXPECT_EQ(dlg.GetToPage(), 5);

    // Cancel leaves the caller's dialog as it was.
    qttest::Driver cancel;
    // The same CPrintDialog runs again and Alpha is clicked before Cancel, so an answer copied
    // back by mistake would replace Charlie.
    cancel.When(
        "the print dialog shown", [] { return OpenPrintDialog() != nullptr; },
        [] {
            PrintDialog* d = OpenPrintDialog();
            ClickRow(d->Printers(), 0);
            QTest::mouseClick(d->Buttons()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
        });
    EXPECT_EQ(Run(dlg, cancel), IDCANCEL);
    EXPECT_STREQ(dlg.GetDeviceName(), "Charlie");

    for (const char* q : {"Alpha", "Bravo", "Charlie"})
        EXPECT_TRUE(cups->DeleteQueue(q)) << cups->LastError();
    ::unsetenv("LPDEST");
}

// A scheduler that takes the connection and answers nothing for a while, then hangs up: the
// GUI thread runs its events meanwhile, and the dialog opens over no queues. The scheduler is
// named on the GUI thread only (not in the environment), and it is the one asked.
TEST_F(PrintDialogs, TheGuiThreadRunsWhileTheSchedulerIsSlowToAnswer) {
    // An array and not a pointer to a literal, because mkdtemp writes the chosen name over the
    // X's.
    char dir[] = "/tmp/slowcupsXXXXXX";
    ASSERT_NE(::mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/sock";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // The address was zeroed, so copying one byte less than the array holds keeps the path
    // terminated.
    std::strncpy(addr.sun_path, path.c_str(), sizeof addr.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(::listen(listener, 4), 0);
    std::atomic<bool> asked{false}, hungUp{false};
    // Until the join below, use EXPECT and not ASSERT: an early return would destroy a joinable
    // thread, which ends the program, and the thread refers to the two flags here.
    std::thread scheduler([listener, &asked, &hungUp] {
        pollfd p{listener, POLLIN, 0};
        // The wait for a connection ends after 5 s, so the join cannot hang when nobody asks.
        const int c = ::poll(&p, 1, 5000) == 1 ? ::accept(listener, nullptr, nullptr) : -1;
        asked = c >= 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(400));
        // Set before the sockets close: a timer that runs only because the hang-up released the
        // GUI thread then sees true and does not count as early.
        hungUp = true;
        ::close(listener); // later connections are refused
        if (c >= 0) ::close(c);
    });
    const char* was = std::getenv("CUPS_SERVER");
    // Copied now, since changing the environment may invalidate the pointer from getenv;
    // afterwards the pointer only tells whether the variable was set.
    const std::string before = was ? was : "";
    ::unsetenv("CUPS_SERVER");
    // CUPS keeps this name per thread, so a listing done on another thread finds this socket only
    // if the name is handed over to it.
    cupsSetServer(path.c_str());

    bool ranWhileListing = false; // a Qt timer ran before the scheduler hung up
    // Due at 50 ms, well inside the 400 ms of silence. If the listing blocked the GUI thread, the
    // timer would run only after the hang-up and leave the flag false.
    QTimer::singleShot(50, [&] { ranWhileListing = !hungUp; });
    CPrintDialog dlg(FALSE);
    qttest::Driver drive(5000);
    drive.When(
        "the print dialog shown", [] { return OpenPrintDialog() != nullptr; },
        [] {
            PrintDialog* d = OpenPrintDialog();
            EXPECT_EQ(d->Printers()->topLevelItemCount(), 0);
            d->reject();
        });
    EXPECT_EQ(Run(dlg, drive), IDCANCEL);
    EXPECT_TRUE(ranWhileListing);
    scheduler.join();
    // An empty list alone proves little, as an unreachable scheduler gives one too; this shows
    // that the named socket was contacted.
    EXPECT_TRUE(asked);

    if (was) {
        ::setenv("CUPS_SERVER", before.c_str(), 1);
        cupsSetServer(before.c_str());
    } else {
        ::unsetenv("CUPS_SERVER");
        cupsSetServer(nullptr);
    }
    ::unlink(path.c_str());
    ::rmdir(dir);
}

// The dialog over given queues, without a scheduler.
struct Case {
    // Printed with a failed check to tell which row it was.
    const char* what;
    std::vector<PrintDestination> queues;
    DWORD flags;
    const char* chosen; // what is chosen at the start
    // pagesShown also decides whether the loop types a page range and expects it in the answer.
    bool okEnabled, copiesShown, pagesShown;
};

TEST_F(PrintDialogs, WhatTheDialogOffersFollowsTheQueuesAndTheFlags) {
    // The fourth value marks the default queue; it is second here, so choosing it differs from
    // falling back to the first row.
    const std::vector<PrintDestination> two{{"first", "", "", false, false, false}, {"second", "", "", true}};
    const std::vector<PrintDestination> noDefault{{"one"}, {"two"}};
    const Case cases[] = {
        {"the default is chosen", two, PD_ALLPAGES, "second", true, true, true},
        {"without a default the first", noDefault, PD_ALLPAGES, "one", true, true, true},
        {"no queues: nothing to choose, OK disabled", {}, PD_ALLPAGES, "", false, true, true},
        {"print setup asks only the queue", two, PD_PRINTSETUP, "second", true, false, false},
        {"no page numbers", two, PD_NOPAGENUMS, "second", true, true, false},
    };
    for (const Case& c : cases) {
        PrintDialog d(c.queues, c.flags);
        // A child widget counts as visible only when its window is shown, so this comes before the
        // isVisible checks.
        d.show();
        EXPECT_EQ(Chosen(&d), c.chosen) << c.what;
        EXPECT_EQ(d.Buttons()->button(QDialogButtonBox::Ok)->isEnabled(), c.okEnabled) << c.what;
        EXPECT_EQ(d.Copies()->isVisible(), c.copiesShown) << c.what;
        EXPECT_EQ(d.PageRange()->isVisible(), c.pagesShown) << c.what;
        if (c.pagesShown) {
            // All pages unless a page is typed; the range keeps its first page at most its last.
            EXPECT_TRUE(d.AllPages()->isChecked()) << c.what;
            // The last page is typed first, so that the 7 typed next as first page exceeds it and
            // must lift it from 4 to 7.
            Type(d.ToPage(), "4");
            Type(d.FromPage(), "7");
            EXPECT_TRUE(d.PageRange()->isChecked()) << c.what;
            EXPECT_EQ(d.ToPage()->value(), 7) << c.what;
        }
        // With no queue, even accept() must give IDCANCEL and an empty printer name.
        d.accept();
        const platform::ui::CommonDialogAnswer a = d.Answer();
        EXPECT_EQ(a.result, c.okEnabled ? IDOK : IDCANCEL) << c.what;
        EXPECT_EQ(a.printer, c.chosen) << c.what;
        EXPECT_EQ(a.copies, 1) << c.what;
        // Both ends are 7 after the typing above; they are 0 when the page fields are hidden or
        // the result is a cancel.
        const int page = c.okEnabled && c.pagesShown ? 7 : 0;
        EXPECT_EQ(a.fromPage, page) << c.what;
        EXPECT_EQ(a.toPage, page) << c.what;
    }
}

TEST_F(PrintDialogs, AQueueNamedInChineseComesBackInGbkWhenDoubleClicked) {
    PrintDialog d({{"first"}, {"\xE5\x88\x87\xE5\x89\xB2\xE6\x9C\xBA"}}, PD_ALLPAGES); // "切割机" in UTF-8
    d.show();
    QTreeWidget* t = d.Printers();
    const QPoint at = t->visualItemRect(t->topLevelItem(1)).center();
    QTest::mouseClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, at); // a double click's first press
    QTest::mouseDClick(t->viewport(), Qt::LeftButton, Qt::NoModifier, at);
    // The double click alone accepts the dialog, without OK.
    EXPECT_EQ(d.result(), QDialog::Accepted);
    // Three characters: nine bytes of UTF-8 went in, six of GBK come out.
    EXPECT_EQ(d.Answer().printer, "\xC7\xD0\xB8\xEE\xBB\xFA");
}

} // namespace
