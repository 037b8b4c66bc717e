/*
 * Shows ui dialogs and controls on the display and works them through their Qt widgets, checking
 * that both sides agree. The dialog tests give a Driver its steps, a condition to wait for and
 * then an action, before RunModal starts, because the modal loop holds the test function until the
 * dialog ends. What a test needs from the dialog afterwards is therefore recorded by Dialog300
 * while it runs. The group box test uses plain windows and needs no driver.
 */
#include <utility>
#include <vector>

#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "platform/qt/tests/qtfixture.h"
#include "platform/ui/dialog.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/tests/testwnd.h"

namespace {

// Dialog 300 of the ui tests: an edit 1001, OK, Cancel, a disabled Stop 1005, a check box 1017,
// radio buttons 1019 and 1020, and a static 1030.
class Dialog300 : public CDialog {
public:
    explicit Dialog300(CWnd* parent = nullptr) : CDialog(300, parent) {}
    std::vector<std::pair<int, int>> commands; // (id, notification)
    CString okText;
    // Makes a click on check box 1017 open a message box from inside the command handler, which
    // gives a modal box nested in a modal dialog.
    bool askOnCheck = false;
    // 0 is no button's id, so a box that never answered can't pass for one that did.
    int boxAnswer = 0;

protected:
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        // Recorded before the base class acts, so the command that ends the dialog is in the list
        // as well.
        commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        if (askOnCheck && LOWORD(wParam) == 1017 && HIWORD(wParam) == BN_CLICKED)
            boxAnswer = AfxMessageBox("Keep the changes?", MB_YESNO | MB_ICONQUESTION);
        return CDialog::OnCommand(wParam, lParam);
    }
    void OnOK() override {
        // The edit is read before the base class ends the dialog; the test looks at the copy once
        // the dialog is over.
        GetDlgItemText(1001, okText);
        CDialog::OnOK();
    }
};

struct DialogDisplay : qttest::WithDisplay {
    // The widget that shows control id of the dialog.
    QWidget* Item(const CDialog& d, int id) { return display->WidgetOf(::GetDlgItem(d.m_hWnd, id)); }
    // Polled from before the dialog exists, so the order matters: first the window, then the OK
    // button's widget, then its visibility. The OK button stands for the whole dialog.
    bool Shown(const CDialog& d) { return d.m_hWnd && Item(d, IDOK) && Item(d, IDOK)->isVisible(); }
};

TEST_F(DialogDisplay, EachControlIsShownAtItsTemplateRectangle) {
    struct Expect {
        int id;
        // Left, top, right and bottom in dialog units: the edit is 80 units wide and 12 high.
        RECT units;
        const char* kind;
        bool enabled;
    };
    const Expect expected[] = {
        {1001, {7, 7, 87, 19}, "QLineEdit", true},           {IDOK, {140, 7, 190, 21}, "QPushButton", true},
        {IDCANCEL, {140, 24, 190, 38}, "QPushButton", true}, {1005, {140, 41, 190, 55}, "QPushButton", false},
        {1017, {7, 30, 87, 40}, "QCheckBox", true},          {1019, {7, 45, 87, 55}, "QRadioButton", true},
        {1020, {7, 57, 87, 67}, "QRadioButton", true},       {1030, {90, 9, 110, 17}, "QLabel", true},
    };
    Dialog300 dlg;
    qttest::Driver drive;
    drive
        .When(
            "the dialog shown", [&] { return Shown(dlg); },
            [&] {
                for (const Expect& e : expected) {
                    // A copy, because MapDialogRect converts the rectangle to pixels in place and
                    // the table is const.
                    RECT r = e.units;
                    ::MapDialogRect(dlg.m_hWnd, &r);
                    QWidget* w = Item(dlg, e.id);
                    ASSERT_NE(w, nullptr) << e.id;
                    // QRect takes a width and a height where RECT has right and bottom, hence the
                    // subtractions.
                    EXPECT_EQ(w->geometry(), QRect(r.left, r.top, r.right - r.left, r.bottom - r.top))
                        << e.id;
                    // inherits also accepts classes derived from the named one.
                    EXPECT_TRUE(w->inherits(e.kind)) << e.id << " is a " << w->metaObject()->className();
                    EXPECT_TRUE(w->isVisible()) << e.id;
                    EXPECT_EQ(w->isEnabled(), e.enabled) << e.id;
                }
                EXPECT_EQ(static_cast<QPushButton*>(Item(dlg, IDCANCEL))->text(), "Cancel");
                EXPECT_EQ(static_cast<QLabel*>(Item(dlg, 1030))->text(), "mm");
                RECT client{};
                ::GetClientRect(dlg.m_hWnd, &client);
                EXPECT_EQ(display->WidgetOf(dlg.m_hWnd)->size(), QSize(client.right, client.bottom));
            })
        .Do("click Cancel", [&] { QTest::mouseClick(Item(dlg, IDCANCEL), Qt::LeftButton); });
    EXPECT_EQ(qttest::RunModal(dlg, drive), IDCANCEL);
}

TEST_F(DialogDisplay, AGroupBoxMadeBeforeItsControlsLiesUnderThem) {
    uitest::FnWnd top;
    ASSERT_TRUE(top.CreateEx(0, nullptr, "group", WS_POPUP | WS_VISIBLE, 0, 0, 200, 120, nullptr, nullptr));
    CWnd group, button;
    ASSERT_TRUE(group.CreateEx(0, "BUTTON", "Knife", WS_CHILD | WS_VISIBLE | BS_GROUPBOX, 10, 10, 180, 100,
                               top.m_hWnd, reinterpret_cast<HMENU>(uintptr_t(40))));
    ASSERT_TRUE(button.CreateEx(0, "BUTTON", "Add", WS_CHILD | WS_VISIBLE | BS_PUSHBUTTON, 30, 40, 60, 24,
                                top.m_hWnd, reinterpret_cast<HMENU>(uintptr_t(41))));
    Pump();
    QWidget* view = display->WidgetOf(top.m_hWnd);
    ASSERT_NE(view, nullptr);
    // The button covers x 30 to 90 and y 40 to 64, so (60, 52) is its centre, which the group box
    // covers too. (150, 80) is inside the group box, which reaches from (10, 10) to (190, 110),
    // but right of the button. No child there means the group box lets the mouse through to the
    // window.
    EXPECT_EQ(view->childAt(60, 52), display->WidgetOf(button.m_hWnd)); // the button, not the frame
    EXPECT_EQ(view->childAt(150, 80), nullptr);                         // inside the frame: through it
    button.DestroyWindow();
    group.DestroyWindow();
    top.DestroyWindow();
}

TEST_F(DialogDisplay, TypingIntoTheEditChangesItsTextAndOkEndsTheDialog) {
    Dialog300 dlg;
    qttest::Driver drive;
    drive
        .When(
            "the dialog shown", [&] { return Shown(dlg); },
            [&] { QTest::keyClicks(Item(dlg, 1001), "aB1!"); })
        .When(
            "the edit showing what ui holds",
            [&] { return static_cast<QLineEdit*>(Item(dlg, 1001))->text() == "aB1!"; },
            [&] { QTest::mouseClick(Item(dlg, IDOK), Qt::LeftButton); });
    EXPECT_EQ(qttest::RunModal(dlg, drive), IDOK);
    EXPECT_STREQ(dlg.okText, "aB1!");
    // One EN_CHANGE is expected for each of the four characters typed. If showing the text in the
    // widget counted as another change in ui, there would be more.
    int changes = 0;
    for (auto [id, code] : dlg.commands)
        changes += id == 1001 && code == EN_CHANGE;
    EXPECT_EQ(changes, 4);
}

TEST_F(DialogDisplay, AMessageBoxInsideTheDialogIsAnsweredByAClick) {
    Dialog300 dlg;
    // The click on 1017 then blocks in OnCommand until the box is answered, so the later steps run
    // inside the box's own loop.
    dlg.askOnCheck = true;
    QString boxText;
    qttest::Driver drive;
    drive
        .When(
            "the dialog shown", [&] { return Shown(dlg); },
            [&] { QTest::mouseClick(Item(dlg, 1017), Qt::LeftButton); })
        .When(
            "the box shown", [] { return qttest::OpenBox() != nullptr; },
            [&] {
                QMessageBox* b = qttest::OpenBox();
                boxText = b->text();
                // The dialog takes nothing while its box is open.
                EXPECT_FALSE(::IsWindowEnabled(dlg.m_hWnd));
                QTest::mouseClick(b->button(QMessageBox::No), Qt::LeftButton);
            })
        .When(
            "the box gone and the dialog enabled again",
            [&] { return qttest::OpenBox() == nullptr && ::IsWindowEnabled(dlg.m_hWnd); },
            [&] { QTest::mouseClick(Item(dlg, IDOK), Qt::LeftButton); });
    EXPECT_EQ(qttest::RunModal(dlg, drive), IDOK);
    EXPECT_EQ(boxText, "Keep the changes?");
    EXPECT_EQ(dlg.boxAnswer, IDNO);
}

TEST_F(DialogDisplay, TheOwnerGetsNoInputWhileItsModalDialogIsOpen) {
    std::vector<UINT> got;
    // Keeps only keyboard and mouse messages, since the owner gets others, such as activation or
    // painting, whatever the dialog does.
    uitest::FnWnd owner([&](UINT m, WPARAM, LPARAM, LRESULT&) {
        if ((m >= WM_KEYFIRST && m <= WM_KEYLAST) || (m >= WM_MOUSEFIRST && m <= WM_MOUSELAST))
            got.push_back(m);
        return false;
    });
    ASSERT_TRUE(owner.CreateTop("owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE));
    Pump();
    QWidget* ow = display->WidgetOf(owner.m_hWnd);
    ASSERT_NE(ow, nullptr);
    // The owner takes input before and after, so the dialog is what stops it.
    QTest::mouseClick(ow, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    Pump();
    // Shows that a click does reach the owner when no dialog is open; without this the empty list
    // at the end would prove nothing.
    ASSERT_FALSE(got.empty());
    got.clear();
    Dialog300 dlg(&owner);
    qttest::Driver drive;
    drive
        .When(
            "the dialog shown", [&] { return Shown(dlg); },
            [&] {
                // Sent straight to the owner's widget, the same click as before plus a key.
                QTest::mouseClick(ow, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
                QTest::keyClick(ow, Qt::Key_A);
            })
        .Do("click OK", [&] { QTest::mouseClick(Item(dlg, IDOK), Qt::LeftButton); });
    EXPECT_EQ(qttest::RunModal(dlg, drive), IDOK);
    // Delivers anything still queued for the owner before the list is checked.
    Pump();
    // The message is only built when the check fails, so front() is not called on an empty list.
    EXPECT_TRUE(got.empty()) << got.size() << " messages, the first 0x" << std::hex << got.front();
    owner.DestroyWindow();
}

} // namespace
