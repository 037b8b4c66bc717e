// The arrangement bar through a frame that records what it is sent (and a view window that
// records the curve command), the arc layout dialog through the modal test hook, its preview at
// worked coordinates, and the curve style page's spins.
#include <cstring>
#include <string>
#include <vector>

#include <QImage>
#include <gtest/gtest.h>

#include "commonui/dialogs/arrangebar.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "platform/gdi/dc.h"
#include "platform/ui/ctltypes.h"
#include "platform/ui/docview.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"

namespace {

// One recorded message. The para member is filled only for the messages whose lParam points to
// parameters; otherwise it keeps its defaults.
struct Sent {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    tagSTRINGINPUT para;
};

// Stands in for the main frame: it notes each arrange message in order of arrival and answers 0
// without passing it on. Other messages get the normal frame handling.
class RecordingFrame : public CFrameWnd {
public:
    std::vector<Sent> sent;

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m == WM_TEXTARRANGECHANGED) {
            Sent s{m, wp, lp, {}};
            // Only wParam 2 and 7 carry a pointer. With 1 and 3 the lParam is a plain number, and
            // reading through it would crash. The content is copied because the sender's structure
            // need not outlive the call.
            if (wp == 2 || wp == 7) s.para = *reinterpret_cast<const tagSTRINGINPUT*>(lp);
            sent.push_back(s);
            return 0;
        }
        return CFrameWnd::WindowProc(m, wp, lp);
    }
};

// Swallows WM_COMMAND and keeps its wParam, so a test can see which command the bar sent to the
// view without running it.
class ViewWindow : public CWnd {
public:
    std::vector<WPARAM> commands;

protected:
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m == WM_COMMAND) {
            commands.push_back(wp);
            return 0;
        }
        return CWnd::WindowProc(m, wp, lp);
    }
};

// Replaces the modal run of the arc dialog with a prepared answer. It first notes what the bar put
// into the dialog, then, for IDOK only, fills in the values a user would have chosen.
class TestBar : public CArrangeToolBar {
public:
    int opened = 0;
    INT_PTR answer = IDCANCEL;
    float width = 0;
    INT_PTR RunArcDialog(CDlgArcLayoutPara& dlg) override {
        ++opened;
        seenWidth = dlg.m_fWidth;
        seenOption = dlg.m_bOption;
        if (answer == IDOK) {
            dlg.m_fWidth = width;
            dlg.m_nRotate = 2;
            dlg.m_dAngle = -45;
            dlg.m_bOption = 1;
        }
        return answer;
    }
    // Starts at -1, a value the tests never expect, so a dialog that was not run cannot pass for
    // one that was.
    float seenWidth = -1;
    int seenOption = -1;
};

// The texts of a combo box in list order, for comparison with a whole vector at once.
std::vector<std::string> Items(CComboBox& box) {
    std::vector<std::string> out;
    for (int i = 0; i < box.GetCount(); ++i) {
        CString t;
        box.GetLBText(i, t);
        out.push_back(t.GetString());
    }
    return out;
}

// Builds a frame, a view and the bar for each test. The unit folder is set up before them and
// taken down after them.
class ArrangeBar : public UnitFolder {
protected:
    void SetUp() override {
        UnitFolder::SetUp();
        app = std::make_unique<CWinApp>("arrange");
        ASSERT_TRUE(frame.CreateEx(0, nullptr, "frame", WS_POPUP, 0, 0, 600, 300, nullptr, nullptr));
        // The arc dialog tests open their dialog without a parent and still expect its message at
        // this frame, which is the application's main window.
        app->m_pMainWnd = &frame;
        ASSERT_TRUE(view.CreateEx(0, nullptr, "view", WS_CHILD, 0, 40, 100, 100, frame.GetSafeHwnd(),
                                  reinterpret_cast<HMENU>(0xE900)));
        ASSERT_TRUE(bar.Create(&frame, WS_CHILD | WS_VISIBLE | CBRS_TOP, 33074));
    }
    void TearDown() override {
        bar.DestroyWindow();
        view.DestroyWindow();
        // Cleared before the frame is destroyed, so that the application does not keep a pointer
        // to a dead window. The bar and the view go first, being children of the frame.
        app->m_pMainWnd = nullptr;
        frame.DestroyWindow();
        app.reset();
        UnitFolder::TearDown();
    }
    // Picks an entry as a user would. SetCurSel alone sends no notification, so the CBN_SELCHANGE
    // is sent to the bar by hand.
    void Choose(CComboBox& box, int index) {
        box.SetCurSel(index);
        bar.SendMessage(WM_COMMAND, MAKEWPARAM(box.GetDlgCtrlID(), CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(box.GetSafeHwnd()));
    }
    std::unique_ptr<CWinApp> app;
    RecordingFrame frame;
    ViewWindow view;
    TestBar bar;
};

const std::vector<std::string> kRows = {"Align left", "Centre", "Align right", "Justify"};
const std::vector<std::string> kColumns = {"Align top", "Centre", "Align bottom", "Justify"};

// Goes through all six kinds. Kinds 0 to 3 send wParam 1 with the kind as lParam, kind 4 opens the
// arc dialog, which is cancelled here, and kind 5 sends a command to the view instead of a message
// to the frame.
TEST_F(ArrangeBar, KindsSendTheirMessageAndRefillTheAlignments) {
    EXPECT_EQ(bar.m_cmbKind.GetCount(), 6);
    EXPECT_EQ(bar.m_para.width, 100.0);
    EXPECT_EQ(bar.m_para.curve.kind, 1);
    // Kinds 0 and 2 offer the row alignments, 1 and 3 the column ones, and the last two leave the
    // list empty.
    const std::vector<std::string> aligns[6] = {kRows, kColumns, kRows, kColumns, {}, {}};
    for (int kind = 0; kind < 6; ++kind) {
        frame.sent.clear();
        view.commands.clear();
        Choose(bar.m_cmbKind, kind);
        EXPECT_EQ(Items(bar.m_cmbAlign), aligns[kind]) << kind;
        if (kind < 4) {
            ASSERT_EQ(frame.sent.size(), 1u) << kind;
            EXPECT_EQ(frame.sent[0].wParam, 1u);
            EXPECT_EQ(frame.sent[0].lParam, LPARAM(kind));
            EXPECT_TRUE(view.commands.empty());
        } else if (kind == 4) {
            EXPECT_TRUE(frame.sent.empty()) << "Cancel sends nothing";
            EXPECT_EQ(bar.opened, 1);
        } else {
            EXPECT_TRUE(frame.sent.empty());
            EXPECT_EQ(view.commands, std::vector<WPARAM>{32809});
        }
    }
    frame.sent.clear();
    Choose(bar.m_cmbKind, 1);
    // Drops the message caused by choosing the kind, so that the single one left comes from the
    // alignment.
    frame.sent.clear();
    Choose(bar.m_cmbAlign, 2);
    ASSERT_EQ(frame.sent.size(), 1u);
    EXPECT_EQ(frame.sent[0].wParam, 3u);
    EXPECT_EQ(frame.sent[0].lParam, 2);
    EXPECT_EQ(bar.m_para.blockAlign, 2);
}

// Runs the dialog twice, first cancelled and then accepted, on the same parameters. The option and
// the reverse flag are opposites: reverse 1 shows as option 0, and option 1 comes back as reverse
// 0.
TEST_F(ArrangeBar, TheArcDialogsChoiceIsStoredAndSentAndCancelKeepsTheParameters) {
    bar.m_para.curve.reverse = 1;
    Choose(bar.m_cmbKind, 4);
    EXPECT_EQ(bar.seenWidth, 100.0f);
    EXPECT_EQ(bar.seenOption, 0) << "the check shows the inverse of the flag";
    EXPECT_EQ(bar.m_para.curve.reverse, 1);
    EXPECT_TRUE(frame.sent.empty());
    bar.answer = IDOK;
    bar.width = 80;
    // A leftover 9 proves that accepting the dialog sets this field to 0; the value is not 0 by
    // default only.
    bar.m_para.curve.reserved = 9;
    bar.OnBttncurvepara();
    ASSERT_EQ(frame.sent.size(), 1u);
    EXPECT_EQ(frame.sent[0].wParam, 2u);
    EXPECT_EQ(frame.sent[0].para.width, 80.0);
    EXPECT_EQ(frame.sent[0].para.curve.orientation, 2);
    EXPECT_EQ(frame.sent[0].para.curve.angle, -45);
    EXPECT_EQ(frame.sent[0].para.curve.reverse, 0);
    EXPECT_EQ(frame.sent[0].para.curve.reserved, 0);
    EXPECT_EQ(frame.sent[0].para.curve.kind, 1);
}

// Parameters that come from the view select entries without sending anything back, which would
// otherwise echo the view's own change to it.
TEST_F(ArrangeBar, TheViewsParametersSelectKindAndAlignment) {
    tagSTRINGINPUT p;
    p.text = "AB";
    p.arrangement = 3;
    p.blockAlign = 2;
    p.height = 7;
    bar.SetFontArrangePara(&p);
    EXPECT_EQ(bar.m_cmbKind.GetCurSel(), 3);
    EXPECT_EQ(Items(bar.m_cmbAlign), kColumns);
    EXPECT_EQ(bar.m_cmbAlign.GetCurSel(), 2);
    EXPECT_EQ(bar.m_para.height, 7);
    EXPECT_EQ(std::string(bar.m_para.text.GetString()), "AB");
    EXPECT_TRUE(frame.sent.empty());

    // The first two buttons are place holders for the two combo boxes. The buttons must exist
    // before SetItemRect, since it takes the slots from them.
    std::vector<UINT> ids = {1034, 1035, ID_SEPARATOR, 33070};
    ASSERT_TRUE(bar.SetButtons(ids.data(), int(ids.size())));
    bar.SetItemRect();
    for (int i = 0; i < 2; ++i) {
        CComboBox& box = i == 0 ? bar.m_cmbKind : bar.m_cmbAlign;
        CRect slot, win;
        bar.GetItemRect(i, &slot);
        box.GetWindowRect(&win);
        bar.ScreenToClient(&win);
        EXPECT_EQ(slot.Width(), 120);
        EXPECT_EQ(win.left, slot.left);
        // Centred vertically: in a slot 30 high, a box 20 high starts 5 below the top.
        EXPECT_EQ(win.top, slot.top + (slot.Height() - win.Height()) / 2);
    }
}

using ArcDialog = ArrangeBar;

// The steps given to the hook are queued first and run in order once DoModal has opened the
// dialog. Results are kept in locals and checked after it closes.
TEST_F(ArcDialog, EnterInAFieldMovesOnAndApplySendsTheDialogsParameters) {
    CDlgArcLayoutPara dlg;
    dlg.m_fWidth = 100;
    dlg.m_fHeight = 50;
    dlg.m_bArc = 0;
    bool open = false, angle2Enabled = false, angle1Enabled = true;
    int rotate = -1;
    HWND focusAfter = nullptr, next = nullptr;
    hook->Call([&](HWND d) {
        HWND edit = ::GetDlgItem(d, IDC_AL_WIDTH);
        ::SetFocus(edit);
        // Asked before the command is sent, because Enter is expected to move the focus to exactly
        // this control.
        next = ::GetNextDlgTabItem(d, edit, FALSE);
        ::SendMessage(d, WM_COMMAND, IDOK, 0);
        open = ::IsWindow(d) && ::IsWindowVisible(d);
        focusAfter = ::GetFocus();
        ::SendMessage(d, WM_COMMAND, MAKEWPARAM(IDC_AL_ANGLE2, CBN_DROPDOWN),
                      LPARAM(::GetDlgItem(d, IDC_AL_ANGLE2)));
        rotate = int(::SendMessage(::GetDlgItem(d, IDC_AL_ROTATEREV90), BM_GETCHECK, 0, 0));
        ::EnableWindow(::GetDlgItem(d, IDC_AL_ANGLE2), TRUE);
    });
    // The second angle list was just enabled by hand, so finding it still enabled after this press
    // shows that no rotation does not touch it, while the first angle list is disabled.
    hook->Press(IDC_AL_NOROTATE);
    hook->Call([&](HWND d) {
        angle2Enabled = ::IsWindowEnabled(::GetDlgItem(d, IDC_AL_ANGLE2));
        angle1Enabled = ::IsWindowEnabled(::GetDlgItem(d, IDC_AL_ANGLE1));
    });
    hook->Press(IDC_AL_ROTATEREV90);
    hook->SetText(IDC_AL_ANGLE2, "-30");
    // Apply sends while the dialog stays open, with -30 as the angle. The text typed next must not
    // show in that message.
    hook->Press(IDC_AL_APPLY);
    hook->SetText(IDC_AL_ANGLE2, "abc");
    // With the focus in a field, IDOK would only move it on, as tested above, so the button gets
    // the focus first.
    hook->Call([](HWND d) { ::SetFocus(::GetDlgItem(d, IDOK)); }); // as a click on OK does
    hook->Press(IDOK);
    ASSERT_EQ(dlg.DoModal(), IDOK);
    EXPECT_TRUE(open) << "Enter in a field leaves the dialog open";
    EXPECT_EQ(focusAfter, next);
    EXPECT_EQ(rotate, 1) << "opening the list chooses its rotate style";
    EXPECT_TRUE(angle2Enabled) << "no rotation leaves 1045 as it was";
    EXPECT_FALSE(angle1Enabled);
    // One message in all: Apply sent it, and closing with OK adds none.
    ASSERT_EQ(frame.sent.size(), 1u);
    EXPECT_EQ(frame.sent[0].wParam, 7u) << "along a curve";
    EXPECT_EQ(frame.sent[0].para.curve.angle, -30);
    EXPECT_EQ(frame.sent[0].para.curve.orientation, 2);
    EXPECT_EQ(frame.sent[0].para.width, 100);
    EXPECT_EQ(dlg.m_dAngle, 0) << "a typed angle that is no number is 0";
}

// Draws the preview and a hand-made picture on two equal white images and compares them pixel by
// pixel, so pen, colour and rounding all count.
TEST_F(ArcDialog, ThePreviewIsTheArcsCircleAndArcAtWorkedCoordinates) {
    CDlgArcLayoutPara dlg;
    dlg.m_fWidth = 100;
    dlg.m_fHeight = 50;
    dlg.m_bDirection = 1; // through (0, 0), (50, 50), (100, 0): centre (50, 0), radius 50
    QImage drawn(166, 120, QImage::Format_RGB32), hand(166, 120, QImage::Format_RGB32);
    drawn.fill(qRgb(255, 255, 255));
    hand.fill(qRgb(255, 255, 255));
    {
        // The inner blocks end each device context before the images are compared.
        CDC dc;
        dc.AttachSurface(&drawn);
        dlg.DrawPreview(&dc, CRect(0, 0, 166, 120));
    }
    {
        // The run from (0, 0) to (100, 0) spans y -50 to 0; scale 1.66, 18.5 pixels above and below.
        CDC dc;
        dc.AttachSurface(&hand);
        CPen red(PS_SOLID, 1, RGB(255, 0, 0));
        dc.SelectObject(&red);
        dc.SelectStockObject(NULL_BRUSH);
        // The circle is 100 wide, so 166 pixels at scale 1.66. Its top at 18.5 rounds to 19 and
        // its bottom is 19 + 166 = 185, beyond the image. The ends of the arc lie at 18.5 + 83 =
        // 101.5, rounded to 102.
        dc.Rectangle(0, 19, 166, 185);
        dc.Arc(0, 19, 166, 185, 0, 102, 166, 102);
    }
    EXPECT_EQ(drawn, hand);
}

TEST_F(ArcDialog, TheCurveStylePageClampsItsSpinsAndEnablesItsFields) {
    CPageCurveStyle page;
    page.m_dAngle = 88;
    page.m_dScale = 0.5;
    page.m_dLimit = 0.5;
    CPropertySheet sheet("Curve");
    sheet.AddPage(&page);
    bool limitBefore = true, scaleBefore = true, limitAfter = false, scaleAfter = false;
    std::string angle, scale, limit;
    // Sends the notification an up-down control would send. It goes straight to the page, so it
    // also works while the spin itself is disabled.
    auto spin = [](HWND d, int id, int delta) {
        NMUPDOWN nm{};
        nm.hdr.hwndFrom = ::GetDlgItem(d, id);
        nm.hdr.idFrom = UINT_PTR(id);
        nm.hdr.code = UDN_DELTAPOS;
        nm.iDelta = delta;
        ::SendMessage(d, WM_NOTIFY, WPARAM(id), reinterpret_cast<LPARAM>(&nm));
    };
    auto text = [](HWND d, int id) {
        char buf[64] = {};
        ::GetDlgItemText(d, id, buf, sizeof buf);
        return std::string(buf);
    };
    hook->Call([&](HWND) {
        // The hook passes the window of the sheet, but the controls belong to the page, whose
        // window exists only while the sheet is open.
        HWND d = page.GetSafeHwnd();
        limitBefore = ::IsWindowEnabled(::GetDlgItem(d, IDC_CS_LIMIT));
        scaleBefore = ::IsWindowEnabled(::GetDlgItem(d, IDC_CS_SPIN_SCALE));
        spin(d, IDC_CS_SPIN_ANGLE, -5); // 88 + 5 stops at 90
        angle = text(d, IDC_CS_ANGLE);
        spin(d, IDC_CS_SPIN_SCALE, 1); // 0.5 - 1 turns into 1
        scale = text(d, IDC_CS_SCALE);
        spin(d, IDC_CS_SPIN_LIMIT, 1); // 0.5 - 1 turns into 0
        limit = text(d, IDC_CS_LIMIT);
        ::SendMessage(::GetDlgItem(d, IDC_CS_LIMITTO), BM_CLICK, 0, 0);
        ::SendMessage(::GetDlgItem(d, IDC_CS_SCALEON), BM_CLICK, 0, 0);
        // Before the clicks the limit edit and the scale spin were checked, now the limit spin and
        // the scale edit, so both options are seen through both their controls.
        limitAfter = ::IsWindowEnabled(::GetDlgItem(d, IDC_CS_SPIN_LIMIT));
        scaleAfter = ::IsWindowEnabled(::GetDlgItem(d, IDC_CS_SCALE));
        // 90 - 200 gives -110, which is held at -90. This is the last change, so it is the angle
        // expected in the page after OK.
        spin(d, IDC_CS_SPIN_ANGLE, 200); // down to -90
    });
    hook->Press(IDOK);
    sheet.DoModal();
    EXPECT_FALSE(limitBefore);
    EXPECT_FALSE(scaleBefore);
    EXPECT_TRUE(limitAfter);
    EXPECT_TRUE(scaleAfter);
    EXPECT_EQ(std::atof(angle.c_str()), 90);
    EXPECT_EQ(std::atof(scale.c_str()), 1);
    EXPECT_EQ(std::atof(limit.c_str()), 0);
    EXPECT_EQ(page.m_dAngle, -90);
    EXPECT_EQ(page.m_nLimitMode, 1);
    EXPECT_EQ(page.m_bScale, 1);
}

} // namespace
