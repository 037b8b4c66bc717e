/*
 * Answers ui's requests for message boxes and common dialogs with Qt dialogs, and copies clipboard
 * text to Qt's clipboard. Both kinds of dialog go through RunQtDialog: it opens the dialog on the
 * GUI thread without blocking there, and the dialog's finished handler stores the result and then
 * calls a closing function that ends the wait. A caller on the GUI thread pumps Qt events and ui
 * messages meanwhile, and WM_QUIT ends that wait early; a worker sleeps in short steps.
 * InstallServices has to run on the GUI thread first, because the thread id it records decides
 * between the two ways.
 */
#include "platform/qt/services.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <cups/cups.h>

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QMessageBox>
#include <QPushButton>

#include "platform/gdi/fonttypes.h"
#include "platform/qt/input.h"
#include "platform/qt/printdialog.h"
#include "platform/ui/clipboard.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/display.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"

namespace platform::qt {
namespace {

// Set by InstallServices. RunQtDialog and the clipboard handler compare the current thread with
// it.
std::thread::id g_guiThread;

// A Qt button and the Win32 id to return when it is clicked.
struct BoxButton {
    QMessageBox::StandardButton qt;
    int id;
};

// Qt has no standard buttons for Try Again and Continue, so Retry and Ignore stand in for them and
// only the ids differ. A Qt button must not occur twice in one set, since the click is mapped back
// to its id through it. The mask drops the icon and default bits: MB_YESNO | MB_ICONQUESTION is
// looked up as MB_YESNO.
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

// The other Win32 icon names are aliases of these four values, such as MB_ICONERROR for
// MB_ICONHAND and MB_ICONWARNING for MB_ICONEXCLAMATION.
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

// A Qt dialog open on the GUI thread, until it calls its closing function.
struct Closing {
    // Guards done, which the GUI thread sets and a waiting worker reads.
    std::mutex mutex;
    std::condition_variable cv;
    bool done = false;
    // Setting done under the mutex means a worker can't miss the notification between testing done
    // and going to sleep.
    void Close() {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
        cv.notify_all();
    }
    // For the polling in PumpUntil, which doesn't use the condition variable.
    bool Done() {
        std::lock_guard<std::mutex> lock(mutex);
        return done;
    }
};
using Opener = std::function<void(std::function<void()> closed)>;

// Runs the Qt events and the ui pump of the GUI thread until done() holds; false when WM_QUIT
// came first (it is posted again for the caller's loop).
bool PumpUntil(const std::function<bool()>& done) {
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        MSG m;
        // At most one ui message is taken per round, so a long queue of them can't keep Qt's
        // events waiting.
        if (::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                ::PostQuitMessage(static_cast<int>(m.wParam));
                return false;
            }
            ::TranslateMessage(&m);
            ::DispatchMessage(&m);
        } else {
            // Sleeps only when the ui queue is empty, and for a limited time, because Qt events
            // and done() are only looked at by going round again.
            platform::ui::WaitMessageFor(platform::ui::DisplayPollMs);
        }
    }
    return true;
}

// Opens a dialog on the GUI thread and waits until it closes; prepare, when given, runs first,
// never on the GUI thread. On the GUI thread the ui pump runs meanwhile with the owner disabled
// (prepare on a thread of its own); a worker handles the messages sent to it while it waits.
void RunQtDialog(HWND owner, const Opener& open, const std::function<void()>& prepare = {}) {
    // Shared with the closing function, so that the mutex still exists while Close is leaving it,
    // even if the waiting thread has already gone on.
    auto st = std::make_shared<Closing>();
    if (std::this_thread::get_id() == g_guiThread) {
        // The whole top-level window is disabled, not just a child that was named as owner.
        // Without an owner the active window takes its place.
        HWND top = owner ? ::GetAncestor(owner, GA_ROOT) : ::GetActiveWindow();
        // EnableWindow returns nonzero when the window was disabled before. So disabled is true
        // only if this call did it, and a window that an outer dialog had disabled stays so at the
        // end.
        const bool disabled = top && !::EnableWindow(top, FALSE);
        bool quit = false;
        if (prepare) {
            std::atomic<bool> prepared{false};
            std::thread worker([&] {
                prepare();
                prepared = true;
            });
            // The pump keeps windows alive while prepare blocks on its own thread. The join comes
            // even after WM_QUIT, because the thread uses locals of this block; it also makes what
            // prepare wrote visible to open.
            quit = !PumpUntil([&] { return prepared.load(); });
            worker.join();
        }
        if (!quit) {
            open([st] { st->Close(); });
            PumpUntil([&] { return st->Done(); });
        }
        if (disabled) ::EnableWindow(top, TRUE);
        return;
    }
    // A worker may block here, so prepare needs no thread of its own.
    if (prepare) prepare();
    // Dialogs have to be made on the GUI thread, so open is copied into a queued call there. What
    // open refers to in the caller's frame stays valid, as this thread doesn't return before done.
    QMetaObject::invokeMethod(
        qApp, [open, st] { open([st] { st->Close(); }); }, Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(st->mutex);
    while (!st->done) {
        // Handling a sent message can run any window procedure, and the GUI thread needs the mutex
        // to close the dialog, so it is not held here. A Close that comes in between isn't lost:
        // wait_for tests done before it sleeps. The time limit brings the loop back to handle
        // further sends, without which a GUI thread sending to this one would hang.
        lock.unlock();
        MSG m;
        ::PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE); // handles the sends to this thread
        lock.lock();
        st->cv.wait_for(lock, std::chrono::milliseconds(platform::ui::DisplayPollMs),
                        [&] { return st->done; });
    }
}

// "Plot files (*.plt)|*.plt||" as Qt's name filters.
QStringList NameFilters(const std::string& filter) {
    // The example above splits into "Plot files (*.plt)", "*.plt", "" and "". The first pair gives
    // one filter, the empty description at index 2 ends the loop.
    QStringList parts = FromGbk(filter.c_str()).split('|');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        if (parts[i].isEmpty()) break;
        QString desc = parts[i].trimmed();
        // Takes a trailing bracket off the description, since the patterns are added in brackets
        // below and would show twice. A description that is nothing but a bracket is kept.
        if (const int paren = desc.lastIndexOf('('); paren > 0 && desc.endsWith(')'))
            desc = desc.left(paren).trimmed();
        // Qt separates patterns by spaces: "*.plt;*.hgl" becomes "*.plt *.hgl".
        out << desc + " (" + QString(parts[i + 1]).replace(';', ' ') + ")";
    }
    return out;
}

// Copies at most one byte less than the array holds; the zero fill before it supplies the
// terminator.
void CopyFace(const QString& family, LOGFONT& lf) {
    const std::string face = ToGbk(family);
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    std::memcpy(lf.lfFaceName, face.data(), std::min(face.size(), sizeof lf.lfFaceName - 1));
}

// Opens the Qt dialog of a request; answer holds the result once it closes.
void OpenCommonDialog(const platform::ui::CommonDialogRequest& r,
                      const std::vector<PrintDestination>& printers, platform::ui::CommonDialogAnswer* answer,
                      std::function<void()> closed) {
    using platform::ui::CommonDialogKind;
    QDialog* d = nullptr;
    // Reads the result out of the particular dialog. It is called only when the dialog was
    // accepted, while its widgets still exist.
    std::function<void()> take;
    switch (r.kind) {
    case CommonDialogKind::FileOpen:
    case CommonDialogKind::FileSave: {
        auto* f = new QFileDialog(nullptr, FromGbk(r.title.c_str()));
        f->setOption(QFileDialog::DontUseNativeDialog);
        const bool save = r.kind == CommonDialogKind::FileSave;
        f->setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        f->setFileMode(save || !(r.flags & OFN_FILEMUSTEXIST) ? QFileDialog::AnyFile
                                                              : QFileDialog::ExistingFile);
        // The defaults are opposite: Qt asks before overwriting unless told not to, Win32 asks
        // only when this flag is set.
        if (!(r.flags & OFN_OVERWRITEPROMPT)) f->setOption(QFileDialog::DontConfirmOverwrite);
        if (!r.defaultExt.empty()) f->setDefaultSuffix(FromGbk(r.defaultExt.c_str()));
        if (const QStringList filters = NameFilters(r.filter); !filters.isEmpty()) f->setNameFilters(filters);
        if (!r.initialName.empty()) f->selectFile(FromGbk(r.initialName.c_str()));
        take = [f, answer] {
            // The path goes back in UTF-8, whereas the texts of the request came in as GBK.
            if (!f->selectedFiles().isEmpty()) answer->path = f->selectedFiles().first().toStdString();
        };
        d = f;
        break;
    }
    case CommonDialogKind::Color: {
        auto* c = new QColorDialog(QColor(GetRValue(r.color), GetGValue(r.color), GetBValue(r.color)));
        c->setOption(QColorDialog::DontUseNativeDialog);
        take = [c, answer] {
            const QColor q = c->currentColor();
            answer->color = RGB(q.red(), q.green(), q.blue());
        };
        d = c;
        break;
    }
    case CommonDialogKind::Font: {
        QFont initial(FromGbk(r.font.lfFaceName));
        // A negative lfHeight means character height and a positive one cell height; both are
        // taken as pixels here, so -16 gives 16. Zero leaves Qt's default size.
        if (r.font.lfHeight) initial.setPixelSize(std::abs(static_cast<int>(r.font.lfHeight)));
        auto* fd = new QFontDialog(initial);
        fd->setOption(QFontDialog::DontUseNativeDialog);
        take = [fd, answer, r] {
            const QFont q = fd->currentFont();
            // Starts from the font that was passed in, so fields the Qt dialog doesn't know keep
            // their values.
            answer->font = r.font;
            CopyFace(q.family(), answer->font);
            // pixelSize is -1 for a font sized in points, which is then converted at 96 dpi and
            // rounded: 12 pt gives 12 * 96 / 72 = 16, 10 pt gives 13.
            const int px =
                q.pixelSize() > 0 ? q.pixelSize() : static_cast<int>(q.pointSizeF() * 96 / 72 + 0.5);
            answer->font.lfHeight = -px;
            answer->font.lfWeight = q.bold() ? FW_BOLD : FW_NORMAL;
            answer->font.lfItalic = q.italic();
            answer->font.lfUnderline = q.underline();
            answer->font.lfStrikeOut = q.strikeOut();
        };
        d = fd;
        break;
    }
    case CommonDialogKind::Print: {
        auto* p = new PrintDialog(printers, r.flags);
        // Replaces the whole answer, result included. PrintDialog::Answer can test result() here
        // because QDialog sets it before emitting finished.
        take = [p, answer] { *answer = p->Answer(); };
        d = p;
        break;
    }
    }
    // The dialog has no parent to delete it, so it deletes itself after closing.
    d->setAttribute(Qt::WA_DeleteOnClose);
    d->setWindowModality(Qt::ApplicationModal);
    // closed() must come last: it releases the waiting caller, which then reads the answer.
    QObject::connect(d, &QDialog::finished, d, [answer, take, closed](int result) {
        answer->result = result == QDialog::Accepted ? IDOK : IDCANCEL;
        if (answer->result == IDOK) take();
        closed();
    });
    // open() returns at once, unlike exec(), whose own event loop would not pump ui messages. The
    // waiting is left to RunQtDialog.
    d->open();
}

} // namespace

int ShowQtMessageBox(const platform::ui::MessageBoxRecord& r) {
    // Remains the answer when WM_QUIT ends the wait before a button is pressed.
    int result = IDCANCEL;
    RunQtDialog(r.owner, [&r, &result](std::function<void()> closed) {
        auto* box = new QMessageBox(IconOf(r.type), FromGbk(r.caption), FromGbk(r.text));
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::ApplicationModal);
        const std::vector<BoxButton> buttons = ButtonsOf(r.type);
        const int def = platform::ui::DefaultMessageBoxButton(r.type);
        for (const BoxButton& b : buttons) {
            QPushButton* pb = box->addButton(b.qt);
            if (b.id == def) box->setDefaultButton(pb);
        }
        QObject::connect(box, &QMessageBox::finished, box, [box, buttons, closed, &result] {
            // Used when the box closes without one of its buttons being clicked: a plain OK box
            // then gives IDOK, a box with several buttons IDCANCEL.
            result = buttons.size() == 1 ? buttons[0].id : IDCANCEL;
            for (const BoxButton& b : buttons)
                if (box->clickedButton() == box->button(b.qt)) result = b.id;
            closed();
        });
        box->open();
    });
    return result;
}

platform::ui::CommonDialogAnswer RunQtCommonDialog(const platform::ui::CommonDialogRequest& request) {
    platform::ui::CommonDialogAnswer answer;
    // The queues are asked for off the GUI thread: it never waits for the scheduler.
    std::vector<PrintDestination> printers;
    std::function<void()> listPrinters;
    if (request.kind == platform::ui::CommonDialogKind::Print) {
        // The scheduler is the one the calling thread names (CUPS keeps it per thread).
        const std::string server = cupsServer(), user = cupsUser();
        const int port = ippPort();
        const http_encryption_t encryption = cupsEncryption();
        const std::thread::id caller = std::this_thread::get_id();
        // The settings are captured by value for the other thread, the list by reference so that
        // the opener below sees it filled. RunQtDialog finishes this before it opens the dialog.
        listPrinters = [=, &printers] {
            // A worker caller runs this itself and has its settings in place already.
            if (std::this_thread::get_id() != caller) {
                cupsSetServer(server.c_str());
                ippSetPort(port);
                cupsSetEncryption(encryption);
                cupsSetUser(user.c_str());
            }
            printers = ListPrintDestinations();
        };
    }
    // Without an owner, a call on the GUI thread disables the active window.
    RunQtDialog(
        nullptr, [&](std::function<void()> closed) { OpenCommonDialog(request, printers, &answer, closed); },
        listPrinters);
    return answer;
}

void InstallServices() {
    g_guiThread = std::this_thread::get_id();
    platform::ui::SetMessageBoxHandler(ShowQtMessageBox);
    platform::ui::SetCommonDialogHandler(RunQtCommonDialog);
    platform::ui::SetClipboardChangedHandler([] {
        std::string bytes = platform::ui::ClipboardBytes(CF_TEXT);
        // The text ends at its first NUL; clipboard data can be longer than that.
        bytes.resize(std::strlen(bytes.c_str()));
        const QString text = FromGbk(bytes.c_str());
        // QClipboard belongs to the GUI thread, so other threads queue the call. The text is
        // converted before and copied along, so the queued call doesn't read ui's clipboard later.
        // On the GUI thread it is set at once.
        QMetaObject::invokeMethod(
            qApp, [text] { QGuiApplication::clipboard()->setText(text); },
            std::this_thread::get_id() == g_guiThread ? Qt::DirectConnection : Qt::QueuedConnection);
    });
}

// Empty handlers detach Qt from ui; g_guiThread keeps its value.
void RemoveServices() {
    platform::ui::SetMessageBoxHandler({});
    platform::ui::SetCommonDialogHandler({});
    platform::ui::SetClipboardChangedHandler({});
}

} // namespace platform::qt
