#include "platform/qt/services.h"

#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <thread>

#include <QApplication>
#include <QClipboard>
#include <QMessageBox>
#include <QPushButton>

#include "platform/qt/input.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/display.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"

namespace platform::qt {
namespace {

std::thread::id g_guiThread;

struct BoxButton {
    QMessageBox::StandardButton qt;
    int id;
};

std::vector<BoxButton> ButtonsOf(UINT type) {
    using B = QMessageBox;
    switch (type & MB_TYPEMASK) {
    case MB_OKCANCEL:
        return {{B::Ok, IDOK}, {B::Cancel, IDCANCEL}};
    case MB_ABORTRETRYIGNORE:
        return {{B::Abort, IDABORT}, {B::Retry, IDRETRY}, {B::Ignore, IDIGNORE}};
    case MB_YESNOCANCEL:
        return {{B::Yes, IDYES}, {B::No, IDNO}, {B::Cancel, IDCANCEL}};
    case MB_YESNO:
        return {{B::Yes, IDYES}, {B::No, IDNO}};
    case MB_RETRYCANCEL:
        return {{B::Retry, IDRETRY}, {B::Cancel, IDCANCEL}};
    case MB_CANCELTRYCONTINUE:
        return {{B::Cancel, IDCANCEL}, {B::Retry, IDTRYAGAIN}, {B::Ignore, IDCONTINUE}};
    default:
        return {{B::Ok, IDOK}};
    }
}

QMessageBox::Icon IconOf(UINT type) {
    switch (type & MB_ICONMASK) {
    case MB_ICONHAND:
        return QMessageBox::Critical;
    case MB_ICONQUESTION:
        return QMessageBox::Question;
    case MB_ICONEXCLAMATION:
        return QMessageBox::Warning;
    case MB_ICONASTERISK:
        return QMessageBox::Information;
    default:
        return QMessageBox::NoIcon;
    }
}

struct BoxState {
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    int result = 0;
};

// Opens the box (GUI thread); the state gets the answer when it closes.
void OpenBox(const platform::ui::MessageBoxRecord& r, std::shared_ptr<BoxState> st) {
    auto* box = new QMessageBox(IconOf(r.type), FromGbk(r.caption), FromGbk(r.text));
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    const std::vector<BoxButton> buttons = ButtonsOf(r.type);
    const int def = platform::ui::DefaultMessageBoxButton(r.type);
    for (const BoxButton& b : buttons) {
        QPushButton* pb = box->addButton(b.qt);
        if (b.id == def) box->setDefaultButton(pb);
    }
    QObject::connect(box, &QMessageBox::finished, box, [box, buttons, st] {
        int result = buttons.size() == 1 ? buttons[0].id : IDCANCEL;
        for (const BoxButton& b : buttons)
            if (box->clickedButton() == box->button(b.qt)) result = b.id;
        std::lock_guard<std::mutex> lock(st->mutex);
        st->result = result;
        st->done = true;
        st->cv.notify_all();
    });
    box->open();
}

} // namespace

int ShowQtMessageBox(const platform::ui::MessageBoxRecord& r) {
    auto st = std::make_shared<BoxState>();
    if (std::this_thread::get_id() == g_guiThread) {
        HWND owner = r.owner ? ::GetAncestor(r.owner, GA_ROOT) : ::GetActiveWindow();
        const bool disabled = owner && !::EnableWindow(owner, FALSE);
        OpenBox(r, st);
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(st->mutex);
                if (st->done) break;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            MSG m;
            if (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
                if (m.message == WM_QUIT) {
                    ::PostQuitMessage(static_cast<int>(m.wParam));
                    break;
                }
                ::TranslateMessage(&m);
                ::DispatchMessage(&m);
            } else {
                platform::ui::WaitMessageFor(platform::ui::DisplayPollMs);
            }
        }
        if (disabled) ::EnableWindow(owner, TRUE);
        std::lock_guard<std::mutex> lock(st->mutex);
        return st->done ? st->result : IDCANCEL;
    }
    QMetaObject::invokeMethod(
        qApp, [r, st] { OpenBox(r, st); }, Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(st->mutex);
    while (!st->done) {
        lock.unlock();
        MSG m;
        ::PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE); // handles the sends to this thread
        lock.lock();
        st->cv.wait_for(lock, std::chrono::milliseconds(platform::ui::DisplayPollMs),
                        [&] { return st->done; });
    }
    return st->result;
}

void InstallServices() {
    g_guiThread = std::this_thread::get_id();
    platform::ui::SetMessageBoxHandler(ShowQtMessageBox);
    platform::ui::SetClipboardChangedHandler([] {
        std::string bytes = platform::ui::ClipboardBytes(CF_TEXT);
        bytes.resize(std::strlen(bytes.c_str()));
        const QString text = FromGbk(bytes.c_str());
        QMetaObject::invokeMethod(
            qApp, [text] { QGuiApplication::clipboard()->setText(text); },
            std::this_thread::get_id() == g_guiThread ? Qt::DirectConnection : Qt::QueuedConnection);
    });
}

void RemoveServices() {
    platform::ui::SetMessageBoxHandler({});
    platform::ui::SetClipboardChangedHandler({});
}

} // namespace platform::qt
