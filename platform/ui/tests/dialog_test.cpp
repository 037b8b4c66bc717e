// Dialogs from resource scripts: modal loops under the test hook, the dialog keys, templates in
// pixels, modeless dialogs, and EndDialog from nested pumps and other threads.
#include <string>
#include <thread>
#include <vector>

#include "platform/base/paths.h"
#include "platform/ui/dialog.h"
#include "platform/ui/modal.h"
#include "platform/ui/resources.h"
#include "platform/ui/tests/testwnd.h"
#include "platform/ui/tests/uitestbundle.h"

using platform::ui::ModalTestHook;
using uitest::FnWnd;
using uitest::WithinSeconds;

namespace {

// Runs dialogs made from templates, modal and modeless, and checks their results, focus, owner
// state, geometry and timers. A modal test queues the user's actions in the hook and then calls
// DoModal, which blocks while its loop carries them out; a modeless test calls Create and works on
// the window directly. UnitDialog's function members let a test put its own code into
// OnInitDialog, OnOK or the handler of kEndMessage. Two tests replace the message clock, which is
// shared by the whole program, and must take their clock away again at the end.
constexpr UINT kUnitDialog = 300;
constexpr UINT kChineseDialog = 301;
constexpr UINT kSendingDialog = 302;
constexpr int kValueEdit = 1001;
constexpr UINT kEndMessage = WM_USER + 5;

// The bundle of the tests' dialogs, and a hook whose failures fail the test.
struct Dialogs : uitest::WithDialogs {};

// A unit dialog: the edit's text is exchanged with m_value; an empty text is refused.
class UnitDialog : public CDialog {
public:
    explicit UnitDialog(UINT id = kUnitDialog, CWnd* parent = nullptr) : CDialog(id, parent) {}
    // A load puts this into the edit; the Tab test counts on its four characters.
    CString m_value = "1.00";
    int m_exchanges = 0;
    // Replaces CDialog::OnInitDialog instead of adding to it, so the edit is then not loaded from
    // m_value. The result decides who sets the focus.
    std::function<BOOL(UnitDialog&)> onInit;
    std::function<void(UnitDialog&)> onOK;
    // Gets the message's wParam; its result is what a SendMessage of kEndMessage returns.
    std::function<LRESULT(UnitDialog&, WPARAM)> onEnd;

    BOOL OnInitDialog() override { return onInit ? onInit(*this) : CDialog::OnInitDialog(); }
    // With onOK set, the dialog stays open unless that function calls BaseOnOK or EndDialog.
    void OnOK() override {
        if (onOK)
            onOK(*this);
        else
            CDialog::OnOK();
    }
    // The way for an onOK function to reach the standard handler. Calling OnOK from there would
    // call the function itself again without end.
    void BaseOnOK() { CDialog::OnOK(); }

protected:
    void DoDataExchange(CDataExchange* pDX) override {
        ++m_exchanges;
        DDX_Text(pDX, kValueEdit, m_value);
        // Must follow the exchange: only then does m_value hold the edit's new text, and the edit
        // is the control that gets the focus. A load lets an empty value pass.
        if (pDX->m_bSaveAndValidate && m_value.IsEmpty()) pDX->Fail();
    }
    LRESULT OnEnd(WPARAM wParam, LPARAM) { return onEnd ? onEnd(*this, wParam) : 0; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(UnitDialog, CDialog)
ON_MESSAGE(kEndMessage, &UnitDialog::OnEnd)
END_MESSAGE_MAP()

// Sets a 50 ms timer and ends at its second tick.
class TimerDialog : public UnitDialog {
public:
    // Points to the test's counter. It must be set before the dialog opens, since OnTimer writes
    // through it unchecked.
    int* ticks = nullptr;
    // Leaves out UnitDialog's version, so onInit is not called here.
    BOOL OnInitDialog() override {
        SetTimer(1, 50, nullptr);
        return TRUE;
    }

protected:
    void OnTimer(UINT_PTR) {
        if (++*ticks == 2) EndDialog(50);
    }
    DECLARE_MESSAGE_MAP()
};

// Naming UnitDialog as the base keeps its entry for kEndMessage working in this class too.
BEGIN_MESSAGE_MAP(TimerDialog, UnitDialog)
ON_WM_TIMER()
END_MESSAGE_MAP()

void PostKey(HWND h, UINT vk) {
    // The lParam's low 1 is the repeat count. 3u << 30 sets bits 30 and 31, by which a key-up says
    // that the key was down and is now released.
    platform::ui::PostInputMessage(h, WM_KEYDOWN, vk, 1);
    platform::ui::PostInputMessage(h, WM_KEYUP, vk, 1 | (3u << 30));
}

} // namespace

TEST_F(Dialogs, OkReadsTheEditThroughUpdateDataWhileTheOwnerIsDisabled) {
    WithinSeconds(20, [&] {
        FnWnd owner;
        ASSERT_TRUE(owner.CreateTop("owner", WS_POPUP | WS_VISIBLE));
        UnitDialog dlg(kUnitDialog, &owner);
        bool ownerDisabled = false;
        std::string shown;
        // Has to be looked at while the dialog runs, because the owner is enabled again by the
        // time DoModal returns.
        hook->Call([&](HWND d) {
            ownerDisabled = !::IsWindowEnabled(owner.m_hWnd);
            char text[32];
            ::GetDlgItemText(d, kValueEdit, text, sizeof text);
            shown = text; // loaded by OnInitDialog's UpdateData(FALSE)
        });
        hook->SetText(kValueEdit, "");
        hook->Press(IDOK); // refused: the empty text fails, the edit gets the focus
        hook->Call([&](HWND d) { EXPECT_EQ(::GetFocus(), ::GetDlgItem(d, kValueEdit)); });
        hook->SetText(kValueEdit, "12.5");
        hook->Press(IDOK);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_value, "12.5");
        EXPECT_EQ(shown, "1.00");
        EXPECT_TRUE(ownerDisabled);
        EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
        EXPECT_EQ(dlg.m_hWnd, nullptr);
        // Anything left in the queue would mean that the dialog ended too early, for instance at
        // the refused OK.
        EXPECT_EQ(hook->PendingActions(), 0u);
    });
}

TEST_F(Dialogs, EnterPressesTheFocusedOrDefaultButtonAndEscIsCancel) {
    struct Case {
        UINT vk;
        int focus; // control that has the focus
        int result;
    } cases[] = {
        {VK_RETURN, kValueEdit, IDOK},   // the default button
        {VK_RETURN, IDCANCEL, IDCANCEL}, // a focused push button comes first
        {VK_ESCAPE, kValueEdit, IDCANCEL},
        {VK_ESCAPE, IDOK, IDCANCEL},
    };
    for (const Case& c : cases) {
        WithinSeconds(20, [&] {
            UnitDialog dlg;
            hook->Call([&](HWND d) {
                HWND target = ::GetDlgItem(d, c.focus);
                ::SetFocus(target);
                // Posted, not sent: the loop looks for dialog keys in the messages it takes from
                // the queue, and a sent message would go straight to the control.
                PostKey(target, c.vk);
            });
            EXPECT_EQ(dlg.DoModal(), c.result) << "key " << c.vk << " focus " << c.focus;
        });
    }
}

TEST_F(Dialogs, WithCancelDisabledCloseAndEscLeaveTheDialogOpen) {
    WithinSeconds(20, [&] {
        // Cancel starts disabled in this template. Closing and Esc both act as a press of Cancel,
        // so neither does anything until the last action enables the button; then the same
        // WM_CLOSE ends the dialog.
        UnitDialog dlg(kSendingDialog);
        // Counts the two checks, so 2 means that the dialog survived both WM_CLOSE and Esc.
        int stillOpen = 0;
        auto check = [&](HWND d) { stillOpen += ::IsWindow(d) && ::IsWindowVisible(d) ? 1 : 0; };
        hook->Call([](HWND d) { ::SendMessage(d, WM_CLOSE, 0, 0); });
        hook->Call(check);
        hook->Call([](HWND d) { PostKey(::GetDlgItem(d, IDOK), VK_ESCAPE); });
        hook->Call(check);
        hook->Call([](HWND d) {
            ::EnableWindow(::GetDlgItem(d, IDCANCEL), TRUE);
            ::SendMessage(d, WM_CLOSE, 0, 0);
        });
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(stillOpen, 2);
    });
}

TEST_F(Dialogs, AMessageBoxFromOnOkIsAnsweredInsideTheLoop) {
    WithinSeconds(20, [&] {
        UnitDialog dlg;
        dlg.onOK = [](UnitDialog& d) {
            // Only Yes goes on to the standard OK. After No the handler just returns, and the
            // dialog stays open for the second press.
            if (AfxMessageBox("Send the job now?", MB_YESNO) == IDYES) d.BaseOnOK();
        };
        bool openAfterNo = false;
        hook->Press(IDOK);
        hook->AnswerBox(IDNO);
        hook->Call([&](HWND d) { openAfterNo = ::IsWindowVisible(d) != FALSE; });
        hook->Press(IDOK);
        hook->AnswerBox(IDYES);
        EXPECT_EQ(dlg.DoModal(), IDOK);
        EXPECT_TRUE(openAfterNo);
        const auto boxes = hook->Boxes();
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, "Send the job now?");
        EXPECT_EQ(boxes[1].type, static_cast<UINT>(MB_YESNO));
    });
}

TEST_F(Dialogs, AMissingTemplateGivesMinusOneWithoutABoxOrADisabledOwner) {
    FnWnd owner;
    ASSERT_TRUE(owner.CreateTop());
    UnitDialog dlg(999, &owner);
    // No template has the id 999. DoModal reports that as -1, which is neither IDOK nor IDCANCEL,
    // and Create as FALSE.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(dlg.Create(999, &owner));
    EXPECT_TRUE(hook->Boxes().empty());
    EXPECT_TRUE(::IsWindowEnabled(owner.m_hWnd));
    EXPECT_EQ(dlg.m_hWnd, nullptr);
}

TEST_F(Dialogs, EndDialogInsideAOneMessagePumpEndsTheLoopOnlyAfterThePumpReturns) {
    WithinSeconds(20, [&] {
        UnitDialog dlg;
        std::vector<std::string> log;
        // The 7 posted as wParam passes through EndDialog and comes out of DoModal.
        dlg.onEnd = [&](UnitDialog& d, WPARAM code) {
            d.EndDialog(static_cast<int>(code));
            log.push_back("ended");
            return 1;
        };
        dlg.onOK = [&](UnitDialog& d) {
            // A long computation that takes one message per report (a progress dialog's pump).
            ::PostMessage(d.m_hWnd, kEndMessage, 7, 0);
            // This pump runs inside the OK handler, with the modal loop further up the stack.
            // Dispatching the posted message calls EndDialog, but the loop can act on it only
            // after this handler returns, so the window is still shown at the end of the pump.
            MSG m;
            ::GetMessage(&m, nullptr, 0, 0);
            ::TranslateMessage(&m);
            ::DispatchMessage(&m);
            log.push_back(::IsWindowVisible(d.m_hWnd) ? "pump returned, still shown" : "pump returned, gone");
        };
        hook->Press(IDOK);
        EXPECT_EQ(dlg.DoModal(), 7);
        EXPECT_EQ(log, (std::vector<std::string>{"ended", "pump returned, still shown"}));
    });
}

TEST_F(Dialogs, AWorkerThreadsSendIsHandledWhileDoModalRuns) {
    WithinSeconds(20, [&] {
        UnitDialog dlg;
        std::thread worker;
        LRESULT answer = 0;
        dlg.onEnd = [](UnitDialog& d, WPARAM code) {
            d.EndDialog(static_cast<int>(code));
            return 99;
        };
        dlg.onInit = [&](UnitDialog& d) {
            // The thread gets a copy of the handle and so never touches the dialog object, which
            // belongs to this thread.
            const HWND h = d.m_hWnd;
            // SendMessage to another thread's window blocks until that thread handles the message,
            // so the worker waits here until this thread takes messages. 42 becomes DoModal's
            // result, and 99 goes back to the worker.
            worker = std::thread([h, &answer] { answer = ::SendMessage(h, kEndMessage, 42, 0); });
            return TRUE;
        };
        // No action queued: only the worker's send ends the dialog.
        EXPECT_EQ(dlg.DoModal(), 42);
        // The join must come before answer is read: it is a plain variable written by the other
        // thread.
        worker.join();
        EXPECT_EQ(answer, 99);
    });
}

TEST_F(Dialogs, ALoopWaitingWithNothingQueuedFailsAfterTheBoundInsteadOfHanging) {
    // A failure reported to the fixture's hook fails the test. Here failures are expected, so a
    // hook of the test's own collects them instead.
    hook.reset();
    ModalTestHook shortHook(50);
    std::vector<std::string> failures;
    shortHook.OnFailure([&](const std::string& what) { failures.push_back(what); });
    WithinSeconds(20, [&] {
        UnitDialog dlg;
        EXPECT_EQ(dlg.DoModal(), -1);
        // A box that nobody answers gives IDOK here, even though it has a Cancel button, whereas
        // the dialog above gives -1.
        EXPECT_EQ(AfxMessageBox("unanswered", MB_OKCANCEL), IDOK);
    });
    ASSERT_EQ(failures.size(), 2u);
    // Each report has to say what was waiting: "Unit edit" for the dialog, the message text for
    // the box.
    EXPECT_NE(failures[0].find("\"Unit edit\""), std::string::npos);
    EXPECT_NE(failures[1].find("unanswered"), std::string::npos);
}

TEST_F(Dialogs, InitDialogFalseKeepsTheFocusSetByHandTrueFocusesTheFirstTabStop) {
    for (BOOL result : {FALSE, TRUE}) {
        WithinSeconds(20, [&] {
            UnitDialog dlg;
            // The focus goes to Cancel in both rounds and only the result differs. FALSE leaves it
            // there; TRUE lets the dialog move it to the edit, its first tab stop.
            dlg.onInit = [&](UnitDialog& d) {
                d.GetDlgItem(IDCANCEL)->SetFocus();
                return result;
            };
            HWND focus = nullptr, expected = nullptr;
            // Both handles are taken while the dialog is open. Afterwards they are only compared,
            // never used as windows.
            hook->Call([&](HWND d) {
                focus = ::GetFocus();
                expected = ::GetDlgItem(d, result ? kValueEdit : IDCANCEL);
            });
            hook->Press(IDCANCEL);
            EXPECT_EQ(dlg.DoModal(), IDCANCEL);
            EXPECT_EQ(focus, expected) << "OnInitDialog gave " << result;
        });
    }
}

TEST_F(Dialogs, TheTimerRunsInsideTheModalLoop) {
    // Static, so that the clock's lambda can use it without a capture.
    static std::atomic<uint64_t> now{5000};
    platform::ui::SetMessageClock([] { return now.load(); });
    WithinSeconds(20, [&] {
        int ticks = 0;
        TimerDialog dlg;
        dlg.ticks = &ticks;
        // Each advance of 1000 ms spans twenty periods of the 50 ms timer and still gives a single
        // tick, so two advances are needed to end the dialog.
        for (int i = 0; i < 2; ++i)
            hook->Call([](HWND) {
                now += 1000;
                // Comes after the change, so that a loop woken by it already reads the new time.
                platform::ui::ClockAdvanced();
            });
        EXPECT_EQ(dlg.DoModal(), 50);
        EXPECT_EQ(ticks, 2); // one per advance, however long it was
    });
    // Without this, later tests would run on a clock that stands still.
    platform::ui::SetMessageClock(nullptr);
}

TEST_F(Dialogs, TemplateRectanglesArePixelsOfTheFixedBaseUnitsAndTextsAreGbk) {
    // Base units 6 x 13: x px = du * 6 / 4, y px = du * 13 / 8, halves away from zero.
    EXPECT_EQ(CRect(platform::ui::DialogUnitsToPixels(7, 9, 50, 14)),
              CRect(11, 15, 86, 38)); // 10.5, 14.625, 75, 22.75
    // Position and size are rounded separately and then added. Above, the bottom is 15 + 23 = 38,
    // while rounding the far edge itself (23 * 13 / 8 = 37.375) would give 37. Here -1.625 becomes
    // -2 and 6.5 becomes 7, so the bottom is 5.
    EXPECT_EQ(CRect(platform::ui::DialogUnitsToPixels(-7, -1, 2, 4)),
              CRect(-11, -2, -8, 5)); // -10.5, -1.625, 3, 6.5
    UnitDialog dlg(kChineseDialog);
    ASSERT_TRUE(dlg.Create(kChineseDialog, nullptr)); // modeless, no owner: placed on the screen
    CRect client, window, ok;
    dlg.GetClientRect(&client);
    dlg.GetWindowRect(&window);
    // 186 * 6 / 4 = 279, and 95 * 13 / 8 = 154.375 gives 154. The window's top lies 3 px of frame
    // and 19 px of caption above the client, 33 - 22 = 11; its bottom is 33 + 154 + 3 = 190.
    EXPECT_EQ(client, CRect(0, 0, 279, 154)); // 186 x 95 units
    // At (15, 33) px from (10, 20) units; a caption and dialog frame of 3 px round the client.
    EXPECT_EQ(window, CRect(12, 11, 297, 190));
    CWnd* button = dlg.GetDlgItem(IDOK);
    ASSERT_NE(button, nullptr);
    button->GetWindowRect(&ok);
    // GetWindowRect gives screen coordinates. Relative to the client area, the button must match
    // the first conversion above.
    dlg.ScreenToClient(&ok);
    EXPECT_EQ(ok, CRect(11, 15, 86, 38));
    CString caption, text;
    dlg.GetWindowText(caption);
    dlg.GetDlgItemText(IDOK, text);
    EXPECT_EQ(caption, "\xD6\xD0\xCE\xC4\xB6\xD4\xBB\xB0\xBF\xF2"); // 中文对话框
    EXPECT_EQ(text, "\xC8\xB7\xB6\xA8");                            // 确定
    // A class the layer does not know yet is a plain child; a negative size is empty.
    CWnd* bar = dlg.GetDlgItem(1040);
    ASSERT_NE(bar, nullptr);
    CRect barRect;
    bar->GetWindowRect(&barRect);
    EXPECT_EQ(barRect.Width(), 0);
    // Rules out 0, or the next check could pass with neither window having a font.
    EXPECT_NE(dlg.SendMessage(WM_GETFONT), 0);
    EXPECT_EQ(button->SendMessage(WM_GETFONT), dlg.SendMessage(WM_GETFONT));
    EXPECT_FALSE(dlg.IsWindowVisible()); // the template is not WS_VISIBLE
    dlg.DestroyWindow();
}

TEST_F(Dialogs, TabAndNextDlgCtrlWalkTheEnabledTabStopsInTemplateOrderAndWrap) {
    UnitDialog dlg;
    ASSERT_TRUE(dlg.Create(kUnitDialog));
    auto focusId = [] { return ::GetDlgCtrlID(::GetFocus()); };
    EXPECT_EQ(focusId(), kValueEdit); // OnInitDialog's TRUE: the first tab stop
    // Tab stops: 1001, OK, Cancel, (1005 disabled), 1017, 1019; 1020 and the label are none.
    std::vector<int> forward;
    // Five stops and six steps, starting on the edit: the fifth step wraps back to the edit and
    // the sixth reaches OK again.
    for (int i = 0; i < 6; ++i) {
        dlg.NextDlgCtrl();
        forward.push_back(focusId());
    }
    EXPECT_EQ(forward, (std::vector<int>{IDOK, IDCANCEL, 1017, 1019, kValueEdit, IDOK}));
    // From OK, one step back is the edit; the second wraps to the last stop, 1019.
    dlg.PrevDlgCtrl();
    dlg.PrevDlgCtrl();
    EXPECT_EQ(focusId(), 1019);
    // The Tab key does the same through the dialog's keys; Shift+Tab goes back.
    MSG tab{::GetFocus(), WM_KEYDOWN, VK_TAB, 0, 0, {}};
    // TRUE means that the key was used up and must not be dispatched as well. From 1019, the last
    // stop, Tab wraps to the edit.
    EXPECT_TRUE(dlg.PreTranslateMessage(&tab));
    EXPECT_EQ(focusId(), kValueEdit);
    DWORD start = 1, end = 0;
    ::SendMessage(::GetFocus(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 4u); // "1.00" all selected
    dlg.DestroyWindow();
}

TEST_F(Dialogs, RadiosChecksAndItemTextsGoThroughTheControls) {
    UnitDialog dlg;
    ASSERT_TRUE(dlg.Create(kUnitDialog));
    dlg.CheckRadioButton(1019, 1020, 1020);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1019), 0u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1020), 1u);
    // A click on an automatic radio checks it and clears the rest of its group.
    dlg.GetDlgItem(1019)->SendMessage(BM_CLICK);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1019), 1u);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1020), 0u);
    // Each click toggles the box, so three leave it on, off and on again.
    dlg.GetDlgItem(1017)->SendMessage(BM_CLICK);
    dlg.GetDlgItem(1017)->SendMessage(BM_CLICK);
    dlg.GetDlgItem(1017)->SendMessage(BM_CLICK);
    EXPECT_EQ(dlg.IsDlgButtonChecked(1017), 1u);
    dlg.SetDlgItemText(kValueEdit, "25.4");
    // Room for two characters and the terminating null, so "25.4" is cut to "25"; the returned 2
    // does not count the null.
    char text[3];
    EXPECT_EQ(dlg.GetDlgItemText(kValueEdit, text, sizeof text), 2); // cut to the buffer
    EXPECT_STREQ(text, "25");
    dlg.DestroyWindow();
}

TEST_F(Dialogs, HookActionsCheckPickAndPressAsTheUserWould) {
    WithinSeconds(20, [&] {
        std::vector<std::string> log;
        // Stands in for a list box and only records which index gets selected.
        FnWnd list([&](UINT msg, WPARAM wp, LPARAM, LRESULT&) {
            if (msg == LB_SETCURSEL) log.push_back("select " + std::to_string(wp));
            return false;
        });
        struct Logging : UnitDialog {
            // A pointer, because a local class cannot use the local variables of the function
            // around it.
            std::vector<std::string>* log = nullptr;
            BOOL OnCommand(WPARAM wp, LPARAM lp) override {
                // Leaves out the notifications of the edit, OK and Cancel, whose ids are below
                // 1017.
                if (LOWORD(wp) >= 1017)
                    log->push_back(std::to_string(LOWORD(wp)) + "/" + std::to_string(HIWORD(wp)));
                // Must be passed on, or the press of Cancel would not end the dialog.
                return UnitDialog::OnCommand(wp, lp);
            }
        } dlg;
        dlg.log = &log;
        dlg.onInit = [&](UnitDialog& d) {
            list.CreateChild(&d, 1050);
            return TRUE;
        };
        hook->SetCheck(1020, BST_CHECKED);
        hook->SetCheck(1020, BST_CHECKED); // unchanged: no click
        // A list box sends no notification when a program sets its selection, so the hook has to
        // add the one a user's pick would cause: first the selection, then 1050/1.
        hook->PickItem(1050, 3);
        hook->Press(1005); // disabled: nothing
        hook->Press(IDCANCEL);
        EXPECT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(log, (std::vector<std::string>{"1020/0", "select 3", "1050/1"}));
    });
}

TEST_F(Dialogs, QuitEndsTheLoopWithMinusOneAndIsPostedAgainForTheOuterLoop) {
    WithinSeconds(20, [&] {
        UnitDialog dlg;
        hook->Call([](HWND) { ::PostQuitMessage(3); });
        EXPECT_EQ(dlg.DoModal(), -1);
        MSG m;
        // DoModal took WM_QUIT from the queue to end its own loop, so an outer loop learns of it
        // only if it is posted again with the same code. Removing it here also keeps it away from
        // later tests.
        ASSERT_TRUE(::PeekMessage(&m, nullptr, 0, 0, PM_REMOVE));
        EXPECT_EQ(m.message, static_cast<UINT>(WM_QUIT));
        EXPECT_EQ(m.wParam, 3u);
    });
}

TEST_F(Dialogs, ANestedModalDialogDisablesItsDialogOwnerAndTakesTheActionsWhileItRuns) {
    WithinSeconds(20, [&] {
        UnitDialog outer;
        INT_PTR inner = 0;
        bool outerEnabledAfter = false;
        HWND innerWindow = nullptr, activeAfter = nullptr, outerWindow = nullptr;
        // The first press runs this handler inside the outer loop, and the inner DoModal starts a
        // second loop within it. The queued actions then go to the inner dialog until it ends, so
        // the last press, Cancel, reaches the outer one.
        outer.onOK = [&](UnitDialog& d) {
            outerWindow = d.m_hWnd;
            UnitDialog about(kSendingDialog, &d);
            inner = about.DoModal();
            outerEnabledAfter = d.IsWindowEnabled() != FALSE;
            // Read straight after the inner dialog ends: the activation must have come back to the
            // owner.
            activeAfter = ::GetActiveWindow();
        };
        bool outerDisabledDuring = false;
        hook->Press(IDOK); // opens the inner dialog
        hook->Call([&](HWND d) {
            innerWindow = d;
            outerDisabledDuring = !outer.IsWindowEnabled();
        });
        hook->Press(IDOK);     // ends the inner dialog
        hook->Press(IDCANCEL); // then the outer one
        EXPECT_EQ(outer.DoModal(), IDCANCEL);
        EXPECT_EQ(inner, IDOK);
        EXPECT_NE(innerWindow, nullptr);
        EXPECT_FALSE(::IsWindow(innerWindow));
        EXPECT_TRUE(outerDisabledDuring);
        EXPECT_TRUE(outerEnabledAfter);
        EXPECT_EQ(activeAfter, outerWindow);
    });
}

TEST_F(Dialogs, TheDialogsTimerBoundsTheWaitOfAPumpForTheDialogsNextMessage) {
    static std::atomic<uint64_t> now{9000};
    platform::ui::SetMessageClock([] { return now.load(); });
    WithinSeconds(20, [&] {
        TimerDialog dlg; // ends at its second tick
        int ticks = 0;
        dlg.ticks = &ticks;
        // The UI thread and the clock thread share these two values, hence atomics; ticks and
        // after are used by the UI thread alone.
        std::atomic<int> waits{0};
        std::atomic<bool> done{false};
        std::string after;
        dlg.onOK = [&](UnitDialog& d) {
            // An output loop: each wait takes the dialog's next message, whatever it is; only the
            // timer makes one when nothing else comes.
            d.SetTimer(1, 50, nullptr);
            MSG m;
            // The limit of ten keeps the loop finite if other messages than ticks arrive.
            for (int i = 0; i < 10 && ticks < 2; ++i) {
                // Counted before GetMessage blocks. Counted afterwards, the clock thread would
                // wait for the count and GetMessage for the time, and neither would move.
                ++waits;
                ::GetMessage(&m, d.m_hWnd, 0, 0);
                ::DispatchMessage(&m);
            }
            d.KillTimer(1);
            after = ::IsWindowVisible(d.m_hWnd) ? "open" : "gone";
        };
        // Time passes only while the pump waits: 50 ms for each wait.
        std::thread clock([&] {
            for (int advanced = 0; !done;) {
                // Time moves only after a new wait has been counted, by one timer period: from
                // 9000 to 9050, then to 9100 and so on.
                if (waits > advanced) {
                    advanced = waits;
                    now += 50;
                    platform::ui::ClockAdvanced();
                }
                std::this_thread::yield();
            }
        });
        hook->Press(IDOK);
        EXPECT_EQ(dlg.DoModal(), 50);
        // Set only after DoModal has returned, since the pump needs the clock until then. The join
        // must follow before the variables the thread refers to go away.
        done = true;
        clock.join();
        EXPECT_EQ(ticks, 2);
        EXPECT_EQ(after, "open"); // ended at the second tick, closed only after the handler
    });
    platform::ui::SetMessageClock(nullptr);
}
