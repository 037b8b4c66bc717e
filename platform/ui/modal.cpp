// Modal loops and the test hook.
#include "platform/ui/modal.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <mutex>

#include "platform/ui/controls.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"

namespace platform::ui {

namespace {

// One queued step. The kind decides which fields count: value is a check state, a list index or
// the button answering a box, and fn is used by Call alone.
struct Action {
    enum Kind { SetText, SetCheck, PickItem, Press, AnswerBox, Call, AnswerCommon } kind;
    int id = 0;
    int value = 0;
    std::string text;
    std::function<void(HWND)> fn;
    CommonDialogAnswer answer{};
};

} // namespace

// Held through shared_ptr by the hook object, g_hook, the two dialog handlers and a running loop,
// so it outlives the hook object while one of them still uses it.
struct ModalTestHook::State {
    mutable std::mutex mutex;
    unsigned boundMs = 2000;
    std::deque<Action> actions;
    std::vector<MessageBoxRecord> boxes;
    std::vector<CommonDialogRequest> commonDialogs;
    std::vector<std::string> failures;
    std::function<void(const std::string&)> report;

    void Fail(const std::string& what) {
        std::function<void(const std::string&)> r;
        {
            std::lock_guard<std::mutex> lock(mutex);
            failures.push_back(what);
            // The callback is copied under the lock and called after its release, because it may
            // ask the hook for Failures(), which takes the same non-recursive mutex.
            r = report;
        }
        if (r)
            r(what);
        else
            std::fprintf(stderr, "modal test hook: %s\n", what.c_str());
    }

    // The next action that is not a box answer, taken off the queue.
    bool TakeAction(Action* out) {
        std::lock_guard<std::mutex> lock(mutex);
        // Skipped answers keep their place. With AnswerBox(IDYES) queued before Press(IDOK), the
        // press is taken first and the answer stays for the box that press may open.
        for (auto it = actions.begin(); it != actions.end(); ++it) {
            if (it->kind == Action::AnswerBox || it->kind == Action::AnswerCommon) continue;
            *out = std::move(*it);
            actions.erase(it);
            return true;
        }
        return false;
    }

    int AnswerBox(const MessageBoxRecord& r) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            // Recorded before the search, so Boxes() also shows a box that had no answer.
            boxes.push_back(r);
            for (auto it = actions.begin(); it != actions.end(); ++it) {
                if (it->kind != Action::AnswerBox) continue;
                const int answer = it->value;
                actions.erase(it);
                return answer;
            }
        }
        // Outside the locked block, since Fail locks the mutex itself. The default button lets the
        // caller carry on after the failure.
        Fail("a message box with no answer queued: \"" + std::string(r.text) + "\"");
        return DefaultMessageBoxButton(r.type);
    }

    CommonDialogAnswer AnswerCommon(const CommonDialogRequest& r) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            commonDialogs.push_back(r);
            for (auto it = actions.begin(); it != actions.end(); ++it) {
                if (it->kind != Action::AnswerCommon) continue;
                CommonDialogAnswer answer = it->answer;
                actions.erase(it);
                return answer;
            }
        }
        Fail("a common dialog with no answer queued");
        return CommonDialogAnswer{};
    }
};

namespace {

std::mutex g_hookMutex;
std::shared_ptr<ModalTestHook::State> g_hook;

// Returns an owning copy, so the state stays alive through a loop round even if an action in it
// destroys the hook.
std::shared_ptr<ModalTestHook::State> CurrentHook() {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    return g_hook;
}

std::string DialogName(HWND h) {
    CString text;
    if (CWnd* w = CWnd::FromHandle(h)) w->GetWindowText(text);
    return "\"" + std::string(text) + "\"";
}

void NotifyCommand(HWND dialog, HWND control, UINT code) {
    // For a control directly in the dialog the parent is the dialog itself; for one on a page it
    // is the page, which then gets the command.
    if (HWND parent = ::GetParent(control)) dialog = parent; // a control on a sheet's page
    ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(::GetDlgCtrlID(control), code),
                  reinterpret_cast<LPARAM>(control));
}

// The dialog's control of that id; for a property sheet, also one on its shown page.
HWND FindControl(HWND dialog, int id) {
    if (HWND direct = ::GetDlgItem(dialog, id)) return direct;
    // Looks one level down, in visible children that have children of their own, so a hidden page
    // using the same id is passed over.
    for (HWND c = ::GetWindow(dialog, GW_CHILD); c; c = ::GetWindow(c, GW_HWNDNEXT))
        if (::IsWindowVisible(c) && ::GetWindow(c, GW_CHILD))
            if (HWND inner = ::GetDlgItem(c, id)) return inner;
    return nullptr;
}

void RunAction(ModalTestHook::State& hook, HWND dialog, Action& a) {
    // Handled before the lookup, as Call has no control id and would otherwise fail as a missing
    // control.
    if (a.kind == Action::Call) {
        a.fn(dialog);
        return;
    }
    HWND control = FindControl(dialog, a.id);
    if (a.kind == Action::Press) {
        // BM_CLICK makes the button send its own notification. Without such a button the bare
        // command goes to the dialog, so IDCANCEL works where no Cancel button exists.
        if (control && IsWindowOfClass(control, "BUTTON"))
            ::SendMessage(control, BM_CLICK, 0, 0);
        else
            ::SendMessage(dialog, WM_COMMAND, MAKEWPARAM(a.id, BN_CLICKED),
                          reinterpret_cast<LPARAM>(control));
        return;
    }
    if (!control) {
        hook.Fail("no control " + std::to_string(a.id) + " in dialog " + DialogName(dialog));
        return;
    }
    switch (a.kind) {
    case Action::SetText:
        ::SetWindowText(control, a.text.c_str());
        break;
    case Action::SetCheck:
        if (::SendMessage(control, BM_GETCHECK, 0, 0) != a.value) {
            ::SendMessage(control, BM_SETCHECK, static_cast<WPARAM>(a.value), 0);
            // BM_SETCHECK does not notify the parent, so the click is reported by hand; a check
            // already at the wanted value sends nothing.
            NotifyCommand(dialog, control, BN_CLICKED);
        }
        break;
    case Action::PickItem:
        if (IsWindowOfClass(control, "COMBOBOX")) {
            ::SendMessage(control, CB_SETCURSEL, static_cast<WPARAM>(a.value), 0);
            // Setting the selection by message raises no notification either, so the dialog would
            // miss the change without this.
            NotifyCommand(dialog, control, CBN_SELCHANGE);
        } else {
            ::SendMessage(control, LB_SETCURSEL, static_cast<WPARAM>(a.value), 0);
            NotifyCommand(dialog, control, LBN_SELCHANGE);
        }
        break;
    default:
        break;
    }
}

// Progress for the hook's bound: anything but timers and paints shows the loop is not stuck.
bool IsProgress(UINT message) {
    // If timers counted, a repeating one would keep resetting the wait and a stuck loop would
    // never reach its bound.
    return message != WM_TIMER && message != WM_PAINT && message != WM_NULL;
}

} // namespace

BOOL PreTranslateForThread(MSG* pMsg) {
    if (CWinThread* thread = AfxGetThread()) return thread->PreTranslateMessage(pMsg);
    return CWnd::WalkPreTranslateTree(nullptr, pMsg);
}

// Without a hook this is a plain loop blocking in GetMessage. With one, waiting messages go first
// and an action runs when none is left, so the effects of one action are handled before the next
// starts.
ModalEnd RunModalLoop(HWND hWnd, const std::function<bool()>& ended) {
    using Clock = std::chrono::steady_clock;
    Clock::time_point lastProgress = Clock::now();
    MSG m;
    for (;;) {
        if (ended()) return ModalEnd::Done;
        // Fetched again each round, so a hook created or destroyed while the loop runs takes
        // effect.
        std::shared_ptr<ModalTestHook::State> hook = CurrentHook();
        unsigned left = 0; // the hook's time left before the loop counts as stuck
        if (hook) {
            const auto waited =
                std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - lastProgress);
            // With a bound of 2000, a wait of 1500 ms leaves 500; from 2000 on the result is 0,
            // since the unsigned subtraction would wrap.
            left =
                waited.count() >= hook->boundMs ? 0u : hook->boundMs - static_cast<unsigned>(waited.count());
            if (left == 0) {
                hook->Fail("the modal loop of dialog " + DialogName(hWnd) + " waits with no action queued");
                return ModalEnd::Stuck;
            }
        }
        // PM_NOREMOVE leaves the message in the queue for GetMessage below.
        if (hook && !::PeekMessage(&m, nullptr, 0, 0, PM_NOREMOVE)) {
            // Without this check the next action would be used up on a dialog that has already
            // ended.
            if (ended()) continue; // a send handled while peeking ended it
            Action a;
            if (hook->TakeAction(&a)) {
                RunAction(*hook, hWnd, a);
                // Taken after the action returns, so time spent in a nested dialog it opened does
                // not count as waiting here.
                lastProgress = Clock::now();
            } else {
                WaitMessageFor(left);
            }
            continue;
        }
        if (!::GetMessage(&m, nullptr, 0, 0)) {
            ::PostQuitMessage(static_cast<int>(m.wParam));
            // The exit code was posted again in wParam, so the outer loop ends with the same
            // value.
            return ModalEnd::Quit;
        }
        if (IsProgress(m.message)) lastProgress = Clock::now();
        if (!PreTranslateForThread(&m)) {
            ::TranslateMessage(&m);
            ::DispatchMessage(&m);
        }
    }
}

// The bound is set before the state is published, as loops read it without the lock. The handlers
// capture the state and not this, so they hold no pointer to the hook object.
ModalTestHook::ModalTestHook(unsigned boundMs) : m_state(std::make_shared<State>()) {
    m_state->boundMs = boundMs;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        g_hook = m_state;
    }
    std::shared_ptr<State> state = m_state;
    SetMessageBoxHandler([state](const MessageBoxRecord& r) { return state->AnswerBox(r); });
    SetCommonDialogHandler([state](const CommonDialogRequest& r) { return state->AnswerCommon(r); });
}

ModalTestHook::~ModalTestHook() {
    SetMessageBoxHandler({});
    SetCommonDialogHandler({});
    // Counts unused answers too, so a box or common dialog that was expected but never shown is
    // reported as a failure.
    const size_t left = PendingActions();
    if (left) m_state->Fail(std::to_string(left) + " queued action(s) never ran");
    std::lock_guard<std::mutex> lock(g_hookMutex);
    // Cleared only while it is still this hook's state; a newer hook's entry stays.
    if (g_hook == m_state) g_hook.reset();
}

namespace {

void Queue(ModalTestHook::State& s, Action a) {
    std::lock_guard<std::mutex> lock(s.mutex);
    s.actions.push_back(std::move(a));
}

} // namespace

void ModalTestHook::SetText(int id, const char* text) {
    // A null text becomes an empty one, because std::string cannot be built from a null pointer.
    Queue(*m_state, Action{Action::SetText, id, 0, text ? text : "", {}});
}
void ModalTestHook::SetCheck(int id, int check) {
    Queue(*m_state, Action{Action::SetCheck, id, check, {}, {}});
}
void ModalTestHook::PickItem(int id, int index) {
    Queue(*m_state, Action{Action::PickItem, id, index, {}, {}});
}
void ModalTestHook::Press(int id) {
    Queue(*m_state, Action{Action::Press, id, 0, {}, {}});
}
void ModalTestHook::AnswerBox(int button) {
    Queue(*m_state, Action{Action::AnswerBox, 0, button, {}, {}});
}
void ModalTestHook::Call(std::function<void(HWND)> fn) {
    Queue(*m_state, Action{Action::Call, 0, 0, {}, std::move(fn)});
}

namespace {

void QueueAnswer(ModalTestHook::State& s, CommonDialogAnswer answer) {
    // The answer does not fit the short initializer, so it starts as default and is filled in
    // next.
    Action a{Action::AnswerCommon, 0, 0, {}, {}};
    a.answer = std::move(answer);
    Queue(s, std::move(a));
}

} // namespace

void ModalTestHook::AnswerFile(const char* path) {
    CommonDialogAnswer a;
    a.result = IDOK;
    a.path = path ? path : "";
    QueueAnswer(*m_state, a);
}
void ModalTestHook::AnswerColor(COLORREF color) {
    CommonDialogAnswer a;
    a.result = IDOK;
    a.color = color;
    QueueAnswer(*m_state, a);
}
void ModalTestHook::AnswerFont(const LOGFONT& font) {
    CommonDialogAnswer a;
    a.result = IDOK;
    a.font = font;
    QueueAnswer(*m_state, a);
}
void ModalTestHook::AnswerPrint(const char* printer, int copies) {
    CommonDialogAnswer a;
    a.result = IDOK;
    a.printer = printer ? printer : "";
    a.copies = copies;
    QueueAnswer(*m_state, a);
}
void ModalTestHook::CancelCommonDialog() {
    // The same default answer an unanswered dialog gets, but without recording a failure.
    QueueAnswer(*m_state, CommonDialogAnswer{});
}

std::vector<MessageBoxRecord> ModalTestHook::Boxes() const {
    // Copies under the lock, so the caller can walk the result while further boxes are recorded.
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->boxes;
}
std::vector<CommonDialogRequest> ModalTestHook::CommonDialogs() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->commonDialogs;
}
std::vector<std::string> ModalTestHook::Failures() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->failures;
}
size_t ModalTestHook::PendingActions() const {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    return m_state->actions.size();
}
// Earlier failures are not replayed to a new callback; an empty function sends later ones to
// stderr again.
void ModalTestHook::OnFailure(std::function<void(const std::string&)> report) {
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->report = std::move(report);
}

} // namespace platform::ui
