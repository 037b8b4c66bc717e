// A window that records the progress messages it receives and answers them as the test says.
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/progress.h"
#include "platform/ui/wnd.h"

class ProgressWindow : public CWnd {
public:
    struct Message {
        int bar;
        int percent;
        bool operator==(const Message&) const = default;
    };
    ProgressWindow() { CreateEx(0, NULL, "progress", 0, 0, 0, 0, 0, NULL, NULL); }
    std::vector<Message> messages;
    // Left empty, it makes WindowProc return 1 for each progress message; when set, true gives 1
    // and false gives 0.
    std::function<bool(const Message&, size_t index)> answer;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_GETPROGRESS) {
            const Message m{int(wParam), int(lParam)};
            // Stored before the answer is asked for, so the callback finds the current message
            // last in the list, at the zero-based index it is given.
            messages.push_back(m);
            return answer ? (answer(m, messages.size() - 1) ? 1 : 0) : 1;
        }
        return CWnd::WindowProc(message, wParam, lParam);
    }
};
