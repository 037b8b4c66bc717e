// plotlink's message window: dialog 1001 ("Fenmark Message") on a thread of its own, with the
// progress line (1000), the Pause/Retry button (1001) and Cancel (3000). Other threads change
// the text and the button mode through messages sent to the window's thread.
#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "platform/base/wintypes.h"

namespace plotlink {

constexpr int kIdProgressText = 1000;
constexpr int kIdPauseRetry = 1001;
constexpr int kIdCancel = 3000;

enum ButtonMode { ModeNone = 0, ModeRetry = 1, ModePause = 2 };

class MessageWindow {
public:
    struct Actions {
        std::function<void()> pause;  // button 1001 in mode 2
        std::function<void()> resume; // button 1001 in mode 1
        std::function<void()> cancel; // button 3000
    };
    explicit MessageWindow(Actions actions) : m_actions(std::move(actions)) {}
    ~MessageWindow() { Stop(); }

    // Starts the thread; a null owner takes the window in the foreground now.
    void Start(HWND owner);
    // Sets the stop flag and waits for the thread (it ends within one 10 ms turn).
    void Stop();
    void SetStopFlag() { m_stop = true; }

    void SetButtonMode(int mode);
    void ShowProgressText(const std::string& text);

    HWND Window() const { return m_hWnd.load(); }
    int Mode() const { return m_mode.load(); }

private:
    class Dialog;
    void Run(HWND owner);

    Actions m_actions;
    std::atomic<bool> m_stop{false};
    std::atomic<HWND> m_hWnd{nullptr};
    std::atomic<int> m_mode{ModeNone};
    std::mutex m_textLock;
    std::string m_lastText; // the text to show when the window opens
    std::thread m_thread;
};

} // namespace plotlink
