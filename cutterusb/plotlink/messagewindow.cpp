/*
 * Runs the message dialog on its own thread. Start launches Run, which creates the window, shows
 * the stored text and mode, and then polls for messages until m_stop is set. The setters store
 * their value first and then send it to the window if there is one, so a value set too early is
 * picked up by Run.
 */
#include "cutterusb/plotlink/messagewindow.h"

#include <chrono>

#include "platform/ui/dialog.h"
#include "platform/ui/msgqueue.h"

namespace plotlink {

namespace {

constexpr UINT kMsgSetText = WM_APP + 0x21;
constexpr UINT kMsgSetMode = WM_APP + 0x22;
constexpr UINT kCrossThreadWaitMs = 1000;

platform::ui::DialogTemplate Template() {
    platform::ui::DialogTemplate t;
    t.id = platform::ui::ResId::Number(1001);
    t.caption = "Fenmark Message";
    t.style = 0x80C80040;
    t.x = 100;
    t.y = 100;
    t.cx = 187;
    t.cy = 54;
    t.pointSize = 8;
    t.faceName = "MS Sans Serif";
    t.controls.push_back(
        {UINT(kIdProgressText), "STATIC", "", WS_CHILD | WS_VISIBLE | SS_LEFT, 0, 7, 7, 173, 17});
    t.controls.push_back({UINT(kIdPauseRetry), "BUTTON", "Pause/Retry",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 24, 31, 54, 16});
    t.controls.push_back({UINT(kIdCancel), "BUTTON", "Cancel",
                          WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, 110, 31, 54, 16});
    return t;
}

} // namespace

class MessageWindow::Dialog : public CDialog {
public:
    explicit Dialog(MessageWindow& owner) : m_owner(owner) {}

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        switch (message) {
        case WM_COMMAND:
            if (LOWORD(wParam) == kIdPauseRetry) {
                // One button serves both actions, chosen by the current mode; in ModeNone a click
                // does nothing. The actions run on the window's thread, so they must not call
                // Stop, which would make the thread join itself.
                const int mode = m_owner.m_mode.load();
                if (mode == ModePause && m_owner.m_actions.pause)
                    m_owner.m_actions.pause();
                else if (mode == ModeRetry && m_owner.m_actions.resume)
                    m_owner.m_actions.resume();
                return 0;
            }
            if (LOWORD(wParam) == kIdCancel) {
                if (m_owner.m_actions.cancel) m_owner.m_actions.cancel();
                return 0;
            }
            break;
        case kMsgSetText:
            ::SetDlgItemText(m_hWnd, kIdProgressText, reinterpret_cast<const char*>(lParam));
            return 1;
        case kMsgSetMode:
            // Cancel can be clicked only while the button reads RETRY. Other mode values leave
            // both buttons as they are.
            if (wParam == ModePause || wParam == ModeRetry) {
                ::SetDlgItemText(m_hWnd, kIdPauseRetry, wParam == ModePause ? "PAUSE" : "RETRY");
                ::EnableWindow(::GetDlgItem(m_hWnd, kIdCancel), wParam == ModeRetry);
            }
            return 1;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    void OnOK() override {}
    void OnCancel() override {}

private:
    MessageWindow& m_owner;
};

void MessageWindow::Start(HWND owner) {
    // Assigning to a std::thread that is still joinable terminates the program, so the earlier
    // thread is ended first. Stop leaves m_stop set, hence the reset after it.
    Stop();
    m_stop = false;
    m_mode = ModeNone;
    if (!owner) owner = GetForegroundWindow(); // the foreground window at the time of opening
    m_thread = std::thread([this, owner] { Run(owner); });
}

void MessageWindow::Stop() {
    m_stop = true;
    if (m_thread.joinable()) m_thread.join();
}

void MessageWindow::Run(HWND owner) {
    Dialog dlg(*this);
    HWND hWnd = platform::ui::CreateDialogFromTemplate(Template(), owner, &dlg);
    if (hWnd) {
        ShowWindow(hWnd, SW_SHOWNOACTIVATE);
        // The handle is published before the stored values are read. A setter stores first and
        // then looks for the handle, so either it finds the window or Run finds its value; the
        // other order could lose an update.
        m_hWnd = hWnd;
        // Texts and modes set before the window was there are shown now; a later one arrives
        // as a message and wins.
        const int mode = m_mode.load();
        if (mode == ModePause || mode == ModeRetry) dlg.SendMessage(kMsgSetMode, WPARAM(mode), 0);
        std::string text;
        {
            std::lock_guard<std::mutex> g(m_textLock);
            text = m_lastText;
        }
        if (!text.empty()) ::SetDlgItemText(hWnd, kIdProgressText, text.c_str());
    }
    while (!m_stop.load()) {
        MSG msg;
        // Messages sent by other threads are also delivered inside PeekMessage, so a setter may
        // wait for the 10 ms sleep to end.
        while (hWnd && PeekMessage(&msg, hWnd, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
        }
        if (!hWnd) PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); // handles sends meanwhile
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // Cleared before the window is destroyed, so that later setter calls only store their value.
    // The window is destroyed here because Windows lets only the creating thread do it.
    m_hWnd = nullptr;
    if (hWnd && IsWindow(hWnd)) DestroyWindow(hWnd);
}

void MessageWindow::SetButtonMode(int mode) {
    m_mode = mode;
    if (HWND h = m_hWnd.load()) {
        DWORD_PTR r = 0;
        // The timeout keeps a caller from hanging for good when the window's thread is busy.
        SendMessageTimeout(h, kMsgSetMode, WPARAM(mode), 0, SMTO_NORMAL, kCrossThreadWaitMs, &r);
    }
}

void MessageWindow::ShowProgressText(const std::string& text) {
    {
        std::lock_guard<std::mutex> g(m_textLock);
        m_lastText = text;
    }
    // The lock is released before sending. Run takes the same lock before it handles messages, so
    // holding it here could stall both threads until the timeout.
    if (HWND h = m_hWnd.load()) {
        DWORD_PTR r = 0;
        SendMessageTimeout(h, kMsgSetText, 0, reinterpret_cast<LPARAM>(text.c_str()), SMTO_NORMAL,
                           kCrossThreadWaitMs, &r);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

} // namespace plotlink
