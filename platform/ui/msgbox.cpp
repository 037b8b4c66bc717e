/*
 * Routes message boxes to one process-wide handler and falls back to the box type's default button
 * when none is set. The Afx and Win32 style entry points settle owner, text and caption, then
 * ShowMessageBox packs them in a record and calls the handler on the calling thread. A recorder
 * swaps its own handler into the same slot and restores the earlier one when destroyed. The slot
 * and each recorder's state have separate mutexes.
 */
#include "platform/ui/msgbox.h"
#include <atomic>

#include <deque>
#include <mutex>

#include "platform/ui/resources.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"

namespace platform::ui {

namespace {

struct HandlerSlot {
    std::mutex mutex;
    MessageBoxHandler handler;
};

// Allocated once and never freed, so a box shown during static destruction still finds a live
// mutex.
HandlerSlot& Slot() {
    static HandlerSlot* s = new HandlerSlot;
    return *s;
}

} // namespace

struct MessageBoxRecorder::State {
    mutable std::mutex mutex;
    std::deque<int> answers;
    std::vector<MessageBoxRecord> records;
    MessageBoxHandler previous;
};

MessageBoxRecorder::MessageBoxRecorder() : m_state(std::make_shared<State>()) {
    std::shared_ptr<State> state = m_state;
    HandlerSlot& slot = Slot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    state->previous = slot.handler;
    // The function shares ownership of the state, so a copy still running in ShowMessageBox stays
    // valid after the recorder is gone.
    slot.handler = [state](const MessageBoxRecord& r) {
        std::lock_guard<std::mutex> l(state->mutex);
        state->records.push_back(r);
        if (state->answers.empty()) return DefaultMessageBoxButton(r.type);
        const int a = state->answers.front();
        state->answers.pop_front();
        return a;
    };
}

MessageBoxRecorder::~MessageBoxRecorder() {
    HandlerSlot& slot = Slot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    // Nested recorders must end in reverse order of creation, since each puts back what it found.
    slot.handler = m_state->previous;
}

void MessageBoxRecorder::QueueAnswer(int button) {
    std::lock_guard<std::mutex> l(m_state->mutex);
    m_state->answers.push_back(button);
}

std::vector<MessageBoxRecord> MessageBoxRecorder::Records() const {
    std::lock_guard<std::mutex> l(m_state->mutex);
    return m_state->records;
}

size_t MessageBoxRecorder::Count() const {
    std::lock_guard<std::mutex> l(m_state->mutex);
    return m_state->records.size();
}

int DefaultMessageBoxButton(UINT type) {
    static const int buttons[][3] = {
        {IDOK, 0, 0},     {IDOK, IDCANCEL, 0},    {IDABORT, IDRETRY, IDIGNORE},      {IDYES, IDNO, IDCANCEL},
        {IDYES, IDNO, 0}, {IDRETRY, IDCANCEL, 0}, {IDCANCEL, IDTRYAGAIN, IDCONTINUE}};
    const UINT kind = type & MB_TYPEMASK;
    if (kind > 6) return IDOK;
    const UINT index = (type & MB_DEFMASK) >> 8;
    const int* row = buttons[kind];
    // A zero cell means the row has no such button, so the first one answers. MB_YESNO |
    // MB_DEFBUTTON2 is 0x104: kind 4, index 1, IDNO. MB_OKCANCEL | MB_DEFBUTTON3 has index 2,
    // finds 0 and gives IDOK.
    return index < 3 && row[index] != 0 ? row[index] : row[0];
}

void SetMessageBoxHandler(MessageBoxHandler handler) {
    HandlerSlot& slot = Slot();
    std::lock_guard<std::mutex> lock(slot.mutex);
    slot.handler = std::move(handler);
}

int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
    MessageBoxRecord r;
    r.owner = owner;
    r.text = text ? text : "";
    r.caption = caption ? caption : "";
    r.type = type;
    MessageBoxHandler handler;
    {
        HandlerSlot& slot = Slot();
        std::lock_guard<std::mutex> lock(slot.mutex);
        // Copied so that the call runs unlocked: a handler may show another box or replace the
        // handler without deadlocking on this non-recursive mutex.
        handler = slot.handler;
    }
    return handler ? handler(r) : DefaultMessageBoxButton(type);
}

} // namespace platform::ui

namespace {

// Prefers the main window, but only once it has a handle; before that the thread's active window
// owns the box.
HWND BoxOwner() {
    if (CWnd* main = AfxGetMainWnd())
        if (main->m_hWnd) return main->m_hWnd;
    return ::GetActiveWindow();
}

} // namespace

int AfxMessageBox(LPCSTR lpszText, UINT nType, UINT) {
    return platform::ui::ShowMessageBox(BoxOwner(), lpszText, AfxGetAppName(), nType);
}

int AfxMessageBox(UINT nIDPrompt, UINT nType, UINT) {
    CString text;
    text.LoadString(nIDPrompt);
    return platform::ui::ShowMessageBox(BoxOwner(), text, AfxGetAppName(), nType);
}

int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType) {
    return platform::ui::ShowMessageBox(hWnd, lpText, lpCaption ? lpCaption : "Error", uType);
}

namespace {
std::atomic<int> g_beeps{0};
}

BOOL MessageBeep(UINT) {
    ++g_beeps;
    return TRUE;
}

int platform::ui::BeepCount() {
    return g_beeps.load();
}
