// Message boxes. A box is modal and returns the button pressed.
//
// Headless, a handler answers: the display layer installs one (a real dialog), tests install a
// MessageBoxRecorder. Without either the box answers its default button at once.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/cstring.h"
#include "platform/ui/uitypes.h"

#define MB_OK 0x00000000
#define MB_OKCANCEL 0x00000001
#define MB_ABORTRETRYIGNORE 0x00000002
#define MB_YESNOCANCEL 0x00000003
#define MB_YESNO 0x00000004
#define MB_RETRYCANCEL 0x00000005
#define MB_CANCELTRYCONTINUE 0x00000006
#define MB_TYPEMASK 0x0000000F
#define MB_ICONHAND 0x00000010
#define MB_ICONQUESTION 0x00000020
#define MB_ICONEXCLAMATION 0x00000030
#define MB_ICONASTERISK 0x00000040
#define MB_ICONERROR MB_ICONHAND
#define MB_ICONSTOP MB_ICONHAND
#define MB_ICONWARNING MB_ICONEXCLAMATION
#define MB_ICONINFORMATION MB_ICONASTERISK
#define MB_ICONMASK 0x000000F0
#define MB_DEFBUTTON1 0x00000000
#define MB_DEFBUTTON2 0x00000100
#define MB_DEFBUTTON3 0x00000200
#define MB_DEFBUTTON4 0x00000300
#define MB_DEFMASK 0x00000F00
#define MB_APPLMODAL 0x00000000
#define MB_SYSTEMMODAL 0x00001000
#define MB_TASKMODAL 0x00002000
#define MB_HELP 0x00004000
#define MB_SETFOREGROUND 0x00010000
#define MB_TOPMOST 0x00040000

// The caption is the application's name. By id, the text comes from the resource chain.
int AfxMessageBox(LPCSTR lpszText, UINT nType = MB_OK, UINT nIDHelp = 0);
int AfxMessageBox(UINT nIDPrompt, UINT nType = MB_OK, UINT nIDHelp = (UINT)-1);
// A NULL caption is "Error".
int MessageBox(HWND hWnd, LPCSTR lpText, LPCSTR lpCaption, UINT uType);
// The system sound of the kind; silent here, counted for tests (platform::ui::BeepCount).
BOOL MessageBeep(UINT uType);

namespace platform::ui {

// How many times MessageBeep was called in the process.
int BeepCount();

struct MessageBoxRecord {
    HWND owner = nullptr;
    CString text;
    CString caption;
    UINT type = 0;
};

// The button a box of this type answers by default (MB_DEFBUTTONn of its buttons).
int DefaultMessageBoxButton(UINT type);

// Answers every box (the display layer's dialog); an empty function restores the default.
// It runs on the thread that shows the box.
using MessageBoxHandler = std::function<int(const MessageBoxRecord&)>;
void SetMessageBoxHandler(MessageBoxHandler handler);

// Shows a box with exactly this text and caption.
int ShowMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// For tests: while it exists, records every box (from any thread) and answers from the queue
// of answers, or with the default button when the queue is empty.
class MessageBoxRecorder {
public:
    MessageBoxRecorder();
    ~MessageBoxRecorder();
    MessageBoxRecorder(const MessageBoxRecorder&) = delete;
    MessageBoxRecorder& operator=(const MessageBoxRecorder&) = delete;

    void QueueAnswer(int button);
    std::vector<MessageBoxRecord> Records() const;
    size_t Count() const;

private:
    struct State;
    std::shared_ptr<State> m_state;
};

} // namespace platform::ui
