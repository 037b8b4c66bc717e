// Multi-line edits on the display: a plain-text widget showing the edit's text and caret, its
// typing going to the ui edit.
#include <string>
#include <vector>

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "platform/qt/tests/qtfixture.h"
#include "platform/ui/controls.h"
#include "platform/ui/tests/testwnd.h"

namespace {

struct EditDisplay : qttest::WithDisplay {
    std::vector<int> changes; // the ids of EN_CHANGE
    uitest::FnWnd parent{[this](UINT m, WPARAM w, LPARAM, LRESULT&) {
        if (m == WM_COMMAND && HIWORD(w) == EN_CHANGE) changes.push_back(LOWORD(w));
        return false;
    }};
    CEdit edit;
    QPlainTextEdit* view = nullptr;

    void Make(DWORD style) {
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "edits", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 200,
                                    nullptr, nullptr));
        ASSERT_TRUE(
            edit.Create(WS_CHILD | WS_VISIBLE | ES_MULTILINE | style, CRect(10, 10, 210, 90), &parent, 70));
        edit.SetFocus();
        Pump();
        view = dynamic_cast<QPlainTextEdit*>(display->WidgetOf(edit.m_hWnd));
        ASSERT_NE(view, nullptr);
    }
    void TearDown() override {
        if (parent.m_hWnd) parent.DestroyWindow();
        qttest::WithDisplay::TearDown();
    }
    std::string Text() {
        CString t;
        edit.GetWindowText(t);
        return std::string(t);
    }
};

TEST_F(EditDisplay, TypingWithEnterBreaksLinesInUiAndTheWidgetShowsTextAndCaret) {
    Make(ES_WANTRETURN | WS_VSCROLL);
    edit.SetWindowText("one\r\n\xD6\xD0"); // "one", then "中" on a second line
    edit.SetSel(5, 5);                     // after the line break
    Pump();
    EXPECT_EQ(view->toPlainText(), QString::fromUtf8("one\n中"));
    EXPECT_EQ(view->textCursor().position(), 4);
    EXPECT_EQ(view->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    changes.clear();
    QTest::keyClicks(view, "ab");
    QTest::keyClick(view, Qt::Key_Return);
    QTest::keyClick(view, Qt::Key_C);
    Pump();
    EXPECT_EQ(Text(), "one\r\nab\r\nc\xD6\xD0");
    EXPECT_EQ(changes, (std::vector<int>{70, 70, 70, 70}));
    EXPECT_EQ(view->toPlainText(), QString::fromUtf8("one\nab\nc中"));
    EXPECT_EQ(view->textCursor().position(), 8); // after the c, where ui's caret is
    // A backspace takes the line break back whole.
    edit.SetSel(9, 9);
    QTest::keyClick(view, Qt::Key_Backspace);
    Pump();
    EXPECT_EQ(Text(), "one\r\nabc\xD6\xD0");
    EXPECT_EQ(view->toPlainText(), QString::fromUtf8("one\nabc中"));
    EXPECT_EQ(view->textCursor().position(), 6);
    // The selection shows as ui holds it.
    edit.SetSel(0, 3);
    Pump();
    EXPECT_EQ(view->textCursor().selectedText(), "one");
}

TEST_F(EditDisplay, AReadOnlyEditTakesNoTypingAndLongTextScrollsInTheView) {
    Make(ES_READONLY | WS_VSCROLL | ES_AUTOVSCROLL);
    std::string lines;
    for (int i = 0; i < 40; ++i)
        lines += "line " + std::to_string(i) + "\r\n";
    edit.SetWindowText(lines.c_str());
    Pump();
    EXPECT_TRUE(view->isReadOnly());
    QTest::keyClicks(view, "xy");
    Pump();
    EXPECT_EQ(Text(), lines);
    // The wheel scrolls the view itself; ui keeps no scroll position.
    QScrollBar* bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    const int before = bar->value();
    QWheelEvent wheel(QPointF(20, 20), view->viewport()->mapToGlobal(QPointF(20, 20)), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view->viewport(), &wheel);
    EXPECT_GT(bar->value(), before);
    EXPECT_EQ(Text(), lines);
}

} // namespace
