/*
 * Checks what ui asks of the display outside ordinary windows: message boxes, clipboard text, and
 * the colour and file dialogs. A request goes in through ui's own call, and the test then looks at
 * Qt's side for the result. The common dialogs block the test inside their loop, so Answer arms a
 * Driver whose timer steps act on the open dialog. The message box blocks a worker thread instead,
 * which leaves the test body free to pump and click.
 */
#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <QClipboard>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "platform/base/globalmem.h"
#include "platform/qt/tests/qtfixture.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/msgbox.h"

namespace {

using Services = qttest::WithDisplay;

TEST_F(Services, AWorkersMessageBoxOpensOnTheGuiThreadAndBlocksTheWorkerUntilAnswered) {
    std::atomic<int> answer{0};
    std::atomic<bool> returned{false};
    // MessageBox holds up its caller, so it runs on a second thread while this one goes on
    // pumping. The answer is stored before returned is set.
    std::thread worker([&] {
        answer = ::MessageBox(nullptr, "Open COM1 Error", "TTY Error!", MB_RETRYCANCEL);
        returned = true;
    });
    QMessageBox* box = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    // The box has to be opened by this thread, which happens only while it handles events, so the
    // wait pumps rather than sleeps.
    while (!(box = qttest::OpenBox()) && std::chrono::steady_clock::now() < deadline)
        Pump(5);
    ASSERT_NE(box, nullptr) << "no box on the GUI thread";
    EXPECT_EQ(box->thread(), QThread::currentThread());
    EXPECT_EQ(box->text(), "Open COM1 Error");
    EXPECT_EQ(box->windowTitle(), "TTY Error!");
    // Gives a worker that did not wait for the answer time to set returned.
    Pump(50);
    EXPECT_FALSE(returned) << "the worker went on before the box was answered";
    QTest::mouseClick(box->button(QMessageBox::Retry), Qt::LeftButton);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!returned && std::chrono::steady_clock::now() < until)
        Pump(5);
    worker.join();
    EXPECT_EQ(answer, IDRETRY);
}

TEST_F(Services, ClipboardTextReachesQtAsUnicode) {
    // The first four bytes are two GBK characters; they must arrive as the two Chinese characters,
    // with CR LF kept.
    qttest::CopyToClipboard("\xD6\xD0\xCE\xC4 text\r\n");
    Pump(10);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("中文 text\r\n"));
}

// The first visible top-level widget of type D, or null. Derived classes match too, so
// OpenDialog<QDialog> also finds a colour or file dialog.
template <class D> D* OpenDialog() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* d = qobject_cast<D*>(w); d && d->isVisible()) return d;
    return nullptr;
}

// Runs the dialog of a request while the driver acts on it.
platform::ui::CommonDialogAnswer Answer(const platform::ui::CommonDialogRequest& request,
                                        qttest::Driver& drive) {
    drive.onStuck = [] {
        if (auto* d = OpenDialog<QDialog>()) d->reject();
    };
    drive.Start();
    platform::ui::CommonDialogAnswer a = platform::ui::RunCommonDialog(request);
    EXPECT_TRUE(drive.Finished());
    return a;
}

TEST_F(Services, TheColourDialogGivesTheChosenColour) {
    platform::ui::CommonDialogRequest r;
    r.kind = platform::ui::CommonDialogKind::Color;
    r.color = RGB(1, 2, 3);
    qttest::Driver drive;
    drive.When(
        "the colour dialog shown", [] { return OpenDialog<QColorDialog>() != nullptr; },
        [] {
            QColorDialog* d = OpenDialog<QColorDialog>();
            EXPECT_EQ(d->currentColor(), QColor(1, 2, 3));
            d->setCurrentColor(QColor(200, 100, 50));
            QTest::keyClick(d, Qt::Key_Return);
        });
    const platform::ui::CommonDialogAnswer a = Answer(r, drive);
    EXPECT_EQ(a.result, IDOK);
    EXPECT_EQ(a.color, RGB(200, 100, 50));
}

TEST_F(Services, TheSaveDialogAddsTheDefaultExtensionAndCancelGivesNothing) {
    platform::ui::CommonDialogRequest r;
    r.kind = platform::ui::CommonDialogKind::FileSave;
    // Description and pattern are separated by bars here; Qt wants the pattern in brackets,
    // without the leading blank or a second "(*.plt)".
    r.filter = " PLT Files(*.plt)|*.plt||";
    r.defaultExt = "plt";
    // The name has no extension, so the .plt in the result can only come from defaultExt.
    const QString name =
        QDir::tempPath() + "/platform_qt_save_" + QString::number(QCoreApplication::applicationPid());
    qttest::Driver drive;
    drive.When(
        "the file dialog shown", [] { return OpenDialog<QFileDialog>() != nullptr; },
        [&] {
            QFileDialog* d = OpenDialog<QFileDialog>();
            EXPECT_EQ(d->nameFilters(), QStringList{"PLT Files (*.plt)"});
            d->selectFile(name);
            // accept is protected in QFileDialog, so it is invoked by name through the
            // meta-object.
            QMetaObject::invokeMethod(d, "accept");
        });
    const platform::ui::CommonDialogAnswer a = Answer(r, drive);
    EXPECT_EQ(a.result, IDOK);
    EXPECT_EQ(QString::fromStdString(a.path), name + ".plt");
    // Choosing a name must not create the file.
    EXPECT_FALSE(QFile::exists(name + ".plt"));

    qttest::Driver cancel;
    cancel.When(
        "the file dialog shown", [] { return OpenDialog<QFileDialog>() != nullptr; },
        [] { QTest::keyClick(OpenDialog<QFileDialog>(), Qt::Key_Escape); });
    const platform::ui::CommonDialogAnswer c = Answer(r, cancel);
    EXPECT_EQ(c.result, IDCANCEL);
    EXPECT_TRUE(c.path.empty());
}

} // namespace
