// The shape parameter dialog through the modal test hook, in inches so that a plain number and
// a length show differently.
#include <cstring>
#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "commonui/dialogs/graphdialogs.h"
#include "commonui/dialogs/tests/editdlgtest.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "drawbook/model/syspara.h"
#include "platform/ui/winapp.h"

using namespace editdlgtest;

namespace {

// Plays queued steps into the shape-parameter dialogs and checks what they show, keep and send.
// Steps go onto hook before DoModal and run in order while the dialog is up, so anything read from
// a window is copied into locals and judged after DoModal returns. The base fixture makes inches
// the length unit. GraphPanel adds a main window that records the messages the parameter panel
// sends, and those tests compare the recorded list with the expected one.
class GraphDialogs : public UnitFolder {
protected:
    void SetUp() override {
        UnitFolder::SetUp();
        CString sys;
        GetSystemParaFileName(sys);
        tagUNITPARA inch{};
        inch.nUnitCode = 2;
        // Values stay in millimetres and are divided by this for display: 25.4 shows as 1, and a
        // typed 2 comes back as 50.8.
        inch.dFactor = 25.4;
        inch.nDecimals = 2;
        inch.dStep = 0.1;
        std::strcpy(inch.szUnitName, "in");
        // A failed write is fatal here, so the test body does not run with some other length unit.
        ASSERT_EQ(WriteSystemPara(sys, kSysParaLengthUnit, &inch), 1);
    }
};

TEST_F(GraphDialogs, RowsLabelsAndPlainNumbersByType) {
    // The rows field is the number of value lines that must be visible; type -1 stands for no
    // shape and must show none.
    struct Row {
        int type, rows;
        const char* firstLabel;
        bool buttons, flag;
    } rows[] = {{2, 5, "Left", true, false},     {13, 2, "W", true, false}, {1, 0, "", false, false},
                {9, 0, "", false, true},         {12, 0, "", false, true},  {6, 7, "Centre X", true, true},
                {10, 4, "Centre X", true, true}, {-1, 0, "", false, false}};
    for (const Row& r : rows) {
        CDlgGraphDtail dlg;
        dlg.SetLineStyle(r.type);
        // All eight values are the same, so a difference in the shown text can only come from how
        // the dialog treats that field.
        for (int i = 0; i < 8; ++i)
            dlg.m_fValue[i] = 25.4f;
        int shown = 0;
        bool later = false, buttons = false, flag = false;
        std::string label, last, second;
        hook->Call([&](HWND d) {
            for (int i = 0; i < 8; ++i) {
                const bool vis = ::IsWindowVisible(::GetDlgItem(d, IDC_GD_VALUE0 + 2 * i));
                EXPECT_EQ(vis, bool(::IsWindowVisible(::GetDlgItem(d, IDC_GD_LABEL0 + 2 * i)))) << r.type;
                if (vis) ++shown;
                if (vis && i >= r.rows) later = true;
            }
            label = TextOf(d, IDC_GD_LABEL0);
            buttons = ::IsWindowVisible(::GetDlgItem(d, IDC_GD_DELETE));
            flag = ::IsWindowVisible(::GetDlgItem(d, IDC_GD_FLAG));
            if (r.type == 2) {
                second = TextOf(d, IDC_GD_VALUE0 + 2 * 3);
                last = TextOf(d, IDC_GD_VALUE0 + 2 * 4);
            }
        });
        // Queued last, so the readings above are taken before the dialog closes.
        hook->Press(IDCANCEL);
        ASSERT_EQ(dlg.DoModal(), IDCANCEL);
        EXPECT_EQ(shown, r.rows) << r.type;
        EXPECT_FALSE(later) << r.type;
        // With no visible rows the first label's text does not matter, so it is not compared.
        if (r.rows) EXPECT_EQ(label, r.firstLabel) << r.type;
        EXPECT_EQ(buttons, r.buttons) << r.type;
        EXPECT_EQ(flag, r.flag) << r.type;
        if (r.type == 2) {
            EXPECT_EQ(second, "1"); // a length: 25.4 mm in inches
            EXPECT_EQ(last, "25");  // the plain number, whole
        }
    }
}

TEST_F(GraphDialogs, TheButtonsSetTheActionAndPlainOkSetsNone) {
    struct Row {
        int button, action;
    } rows[] = {{IDC_GD_ADD, 1}, {IDC_GD_CHANGE, 2}, {IDC_GD_DELETE, 4}, {IDOK, 0}};
    for (const Row& r : rows) {
        CDlgGraphDtail dlg;
        dlg.SetLineStyle(2);
        hook->SetText(IDC_GD_VALUE0 + 2 * 2, "2"); // 2 inches
        hook->SetText(IDC_GD_VALUE0 + 2 * 4, "3"); // plain
        hook->Press(r.button);
        // The three action buttons close the dialog with IDOK too, so only m_nAction tells them
        // from a plain OK.
        ASSERT_EQ(dlg.DoModal(), IDOK);
        EXPECT_EQ(dlg.m_nAction, r.action) << r.button;
        // Field 2 is a length, 2 * 25.4 = 50.8, while field 4 is a plain number and keeps the
        // typed 3.
        EXPECT_FLOAT_EQ(dlg.m_fValue[2], 50.8f);
        EXPECT_FLOAT_EQ(dlg.m_fValue[4], 3.0f);
    }
    CDlgGraphAddBorder border;
    hook->SetText(IDC_GB_WIDTH, "0.5");
    hook->Press(IDOK);
    ASSERT_EQ(border.DoModal(), IDOK);
    // The border width is a length as well: 0.5 * 25.4 = 12.7.
    EXPECT_FLOAT_EQ(border.m_fWidth, 12.7f);
}

} // namespace

namespace {

struct Sent {
    UINT msg;
    WPARAM wp;
    tagGRAPHPARA para; // copied during the send
};

class RecordingMain : public CWnd {
public:
    std::vector<Sent> sent;
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        // A command carries no record, so a zeroed one fills the slot and keeps both kinds of
        // message in one ordered list.
        if (m == WM_COMMAND) sent.push_back({m, wp, tagGRAPHPARA{}});
        if (m == WM_GRAPHPARACHANGED) sent.push_back({m, wp, *reinterpret_cast<const tagGRAPHPARA*>(lp)});
        return CWnd::WindowProc(m, wp, lp);
    }
};

class GraphPanel : public GraphDialogs {
protected:
    void SetUp() override {
        GraphDialogs::SetUp();
        // The widths offered are 1 and 5; the test below relies on 2 being absent from them.
        std::ofstream(folder + "/English/quorel6.ini") << "[LINEWIDTH]\r\n1=1\r\n5=5\r\n";
        app = std::make_unique<CWinApp>("graphpanel");
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr));
        app->m_pMainWnd = &main;
    }
    void TearDown() override {
        // The application lets go of the window before it is destroyed, so it never points at a
        // dead one.
        app->m_pMainWnd = nullptr;
        main.DestroyWindow();
        app.reset();
        GraphDialogs::TearDown();
    }
    std::unique_ptr<CWinApp> app;
    RecordingMain main;
};

TEST_F(GraphPanel, TypesStartToolsAndWidthsAndSizesAreSent) {
    CDlgGraphPara dlg;
    tagGRAPHPARA start{};
    start.nType = 2;
    // The panel shows the whole part: 2.7 appears as "2" with item data 2, while the record keeps
    // 2.7 until a width is picked.
    start.dLineWidth = 2.7;
    start.rect = CDRect(10, 20, 40, 60); // left, top, right, bottom
    std::string widthText;
    int widthData = -1;
    // Starts true so that the later EXPECT_FALSE also proves the queued check ran.
    bool changeOn = true;
    hook->Call([&](HWND) {
        dlg.SetDlgData(&start);
        const int at = int(::SendMessage(::GetDlgItem(dlg.m_hWnd, IDC_GP_LINEWIDTH), CB_GETCURSEL, 0, 0));
        widthText = TextOf(dlg.m_hWnd, IDC_GP_LINEWIDTH);
        widthData = int(::SendMessage(::GetDlgItem(dlg.m_hWnd, IDC_GP_LINEWIDTH), CB_GETITEMDATA, at, 0));
    });
    hook->PickItem(IDC_GP_TYPE, 5);  // ellipse: its tool
    hook->PickItem(IDC_GP_TYPE, 13); // no tool; the type is stored
    hook->Call([&](HWND d) { changeOn = Enabled(d, IDC_GP_CHANGEPARA); });
    hook->PickItem(IDC_GP_LINEWIDTH, 0); // "2" from 2.7: it differs, sent
    hook->PickItem(IDC_GP_LINEWIDTH, 0); // equal now: nothing
    hook->Call([&](HWND d) {
        ::SetDlgItemText(d, IDC_GP_WIDTH, "50");
        ::SetFocus(::GetDlgItem(d, IDC_GP_WIDTH));
        ::SendMessage(d, WM_COMMAND, IDOK, 0); // Enter: the size goes, the panel stays
    });
    hook->Press(IDCANCEL);
    ASSERT_EQ(dlg.DoModal(), IDCANCEL);
    EXPECT_EQ(widthText, "2");
    EXPECT_EQ(widthData, 2);
    EXPECT_FALSE(changeOn);
    // Of the picks and the Enter, three send: the ellipse tool, the first width pick and the size.
    // Type 13 and the repeated width add nothing.
    ASSERT_EQ(main.sent.size(), 3u);
    EXPECT_EQ(main.sent[0].msg, UINT(WM_COMMAND));
    EXPECT_EQ(main.sent[0].wp, WPARAM(32791));
    EXPECT_EQ(main.sent[1].msg, UINT(WM_GRAPHPARACHANGED));
    EXPECT_EQ(main.sent[1].wp, WPARAM(2));
    tagGRAPHPARA want = start;
    // The expected record also carries type 13, although picking that type sent nothing by itself.
    want.nType = 13;
    want.dLineWidth = 2;
    EXPECT_EQ(std::memcmp(&main.sent[1].para, &want, sizeof want), 0);
    EXPECT_EQ(main.sent[2].wp, WPARAM(3));
    // A width of 50 moves only the right edge: 10 + 50 = 60.
    want.rect.right = 60;
    EXPECT_EQ(std::memcmp(&main.sent[2].para, &want, sizeof want), 0);
}

TEST_F(GraphPanel, TheDetailDialogsActionIsSentAndPlainOkSendsNothing) {
    const struct {
        int button;
        size_t sent;
    } rows[] = {{IDC_GD_DELETE, 1}, {IDOK, 0}};
    for (const auto& r : rows) {
        // The recording window is shared by both cases, so the messages of the first must go.
        main.sent.clear();
        CDlgGraphPara dlg;
        tagGRAPHPARA start{};
        start.nType = 2;
        start.dValue[2] = 12.704; // rounded to 12.70, shown as 0.50 in
        hook->Call([&](HWND) { dlg.SetDlgData(&start); });
        // This opens the detail dialog inside the panel, so the next press lands there and the
        // last one closes the panel.
        hook->Press(IDC_GP_CHANGEPARA);
        hook->Press(r.button); // in the detail dialog
        hook->Press(IDCANCEL);
        ASSERT_EQ(dlg.DoModal(), IDCANCEL);
        ASSERT_EQ(main.sent.size(), r.sent) << r.button;
        if (r.sent) {
            EXPECT_EQ(main.sent[0].wp, WPARAM(4));
            // 0.50 in converts back to 12.7 mm; the tolerance allows for the float values the
            // detail dialog holds.
            EXPECT_NEAR(main.sent[0].para.dValue[2], 12.7, 1e-5);
        }
    }
}

} // namespace
