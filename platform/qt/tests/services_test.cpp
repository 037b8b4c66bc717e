#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include "platform/base/globalmem.h"
#include "platform/qt/tests/qtfixture.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/msgbox.h"

namespace {

using Services = qttest::WithDisplay;

TEST_F(Services, AWorkersMessageBoxOpensOnTheGuiThreadAndBlocksTheWorkerUntilAnswered) {
    std::atomic<int> answer{0};
    std::atomic<bool> returned{false};
    std::thread worker([&] {
        answer = ::MessageBox(nullptr, "Open COM1 Error", "TTY Error!", MB_RETRYCANCEL);
        returned = true;
    });
    QMessageBox* box = nullptr;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (!(box = qttest::OpenBox()) && std::chrono::steady_clock::now() < deadline)
        Pump(5);
    ASSERT_NE(box, nullptr) << "no box on the GUI thread";
    EXPECT_EQ(box->thread(), QThread::currentThread());
    EXPECT_EQ(box->text(), "Open COM1 Error");
    EXPECT_EQ(box->windowTitle(), "TTY Error!");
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
    qttest::CopyToClipboard("\xD6\xD0\xCE\xC4 text\r\n");
    Pump(10);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("中文 text\r\n"));
}

} // namespace
