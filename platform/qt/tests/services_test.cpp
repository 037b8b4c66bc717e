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

QMessageBox* OpenBox() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* b = qobject_cast<QMessageBox*>(w); b && b->isVisible()) return b;
    return nullptr;
}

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
    while (!(box = OpenBox()) && std::chrono::steady_clock::now() < deadline)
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

// Puts GBK text on the ui clipboard as the suite does: 2n + 4 zero-filled bytes.
void CopyText(const char* gbk) {
    const size_t n = std::strlen(gbk);
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, 2 * n + 4);
    std::memcpy(GlobalLock(block), gbk, n);
    GlobalUnlock(block);
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    ASSERT_NE(SetClipboardData(CF_TEXT, block), nullptr);
    CloseClipboard();
}

TEST_F(Services, ClipboardTextReachesQtAsUnicode) {
    CopyText("\xD6\xD0\xCE\xC4 text\r\n");
    Pump(10);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8("中文 text\r\n"));
}

} // namespace
