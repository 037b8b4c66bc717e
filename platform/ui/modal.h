// Modal loops and the test hook that acts inside them.
//
// A modal loop is a real nested message loop on the calling thread: it takes every message of
// the thread (sends from other threads included), offers it to PreTranslateMessage along the
// window's parents (so dialogs see their keys), translates and dispatches it, and checks after
// each message whether its dialog has ended. Timers run in it as in the main loop. WM_QUIT ends
// the loop and is posted again for the loop outside.
//
// Test hook: while a ModalTestHook exists, whenever a modal loop has nothing to do it runs the
// next action queued on the hook, on the dialog of that loop (the innermost one). Message boxes
// shown while the hook exists (it replaces any other box handler) take their answers from the
// AnswerBox actions, in order; common dialogs (platform/ui/commdlg.h) take theirs from the
// AnswerFile, AnswerColor, AnswerFont, AnswerPrint and CancelCommonDialog actions. Controls are
// looked up in the dialog and, for a property sheet, on its shown page. A loop
// that waits with no action queued and no message coming for the hook's bound ends its dialog
// with -1 and reports a failure, so a test never hangs; a box with no answer queued also fails,
// and so do actions still queued when the hook goes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/commdlg.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/uitypes.h"

namespace platform::ui {

enum class ModalEnd { Done, Quit, Stuck };

// Pumps the thread's messages for the modal window hWnd until ended() holds (checked before the
// first message and after each one).
ModalEnd RunModalLoop(HWND hWnd, const std::function<bool()>& ended);

// Offers a message to PreTranslateMessage of the window and its parents (up to the top-level
// window), then to the thread's main window: through the thread's CWinThread when it has one.
BOOL PreTranslateForThread(MSG* pMsg);

class ModalTestHook {
public:
    // boundMs: how long (real time) a loop may wait with nothing queued before it fails.
    explicit ModalTestHook(unsigned boundMs = 2000);
    ~ModalTestHook();
    ModalTestHook(const ModalTestHook&) = delete;
    ModalTestHook& operator=(const ModalTestHook&) = delete;

    // Control actions, as the user would do them: SetText sets the control's text; SetCheck
    // sets a button's check and, when it changed, tells the dialog BN_CLICKED; PickItem selects
    // an item of a list or combo box (CB_SETCURSEL / LB_SETCURSEL, then the SELCHANGE
    // notification); Press clicks the button of that id, or sends the command when the dialog has
    // no such control (IDOK, IDCANCEL).
    void SetText(int id, const char* text);
    void SetCheck(int id, int check);
    void PickItem(int id, int index);
    void Press(int id);
    // The answer to the next message box.
    void AnswerBox(int button);
    // Answers to the next common dialog: OK with a path (a Linux path, or a suite path), colour,
    // font or printer; or Cancel.
    void AnswerFile(const char* path);
    void AnswerColor(COLORREF color);
    void AnswerFont(const LOGFONT& font);
    void AnswerPrint(const char* printer, int copies = 1);
    void CancelCommonDialog();
    // Anything else, with the dialog's window.
    void Call(std::function<void(HWND dialog)> fn);

    // The boxes shown while the hook existed, and what went wrong (a stuck loop, an unanswered
    // box, an action whose control is missing).
    std::vector<MessageBoxRecord> Boxes() const;
    std::vector<CommonDialogRequest> CommonDialogs() const;
    std::vector<std::string> Failures() const;
    size_t PendingActions() const;
    // Called (on the loop's thread) with each failure as it happens; tests turn it into a test
    // failure.
    void OnFailure(std::function<void(const std::string&)> report);

    struct State;

private:
    std::shared_ptr<State> m_state;
};

} // namespace platform::ui
