// The graph-parameter bar through a main window that records what it is sent: the tool command
// of each type, the width changes with the bar's record byte for byte, the layout of the combos.
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "commonui/dialogs/graphparabar.h"
#include "commonui/dialogs/tests/unitfolder.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"

namespace {

// Drives the graph-parameter bar and checks the messages that reach the main window. GraphBar
// creates the application, a recording main window and the bar, in that order; Pick and Enter then
// imitate a list choice and a typed width. RecordingMain appends each command or parameter change
// to sent, with the record saved as raw bytes for exact comparison. The list keeps growing within
// a test, so tests clear it just before the action they measure.
struct Sent {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
    std::vector<BYTE> record; // WM_GRAPHPARACHANGED: the record, copied during the send
};

class RecordingMain : public CWnd {
public:
    std::vector<Sent> sent;
    LRESULT WindowProc(UINT m, WPARAM wp, LPARAM lp) override {
        if (m == WM_COMMAND) sent.push_back({m, wp, lp, {}});
        if (m == WM_GRAPHPARACHANGED) {
            const BYTE* p = reinterpret_cast<const BYTE*>(lp);
            // The pointer itself is not kept, as it need not outlive the send; lp is stored as 0
            // and the bytes stand in for it.
            sent.push_back({m, wp, 0, std::vector<BYTE>(p, p + sizeof(tagGRAPHPARA))});
        }
        return CWnd::WindowProc(m, wp, lp);
    }
};

// Turns a record into bytes for comparison, padding included, so both records must start from
// fully cleared memory.
std::vector<BYTE> Bytes(const tagGRAPHPARA& p) {
    const BYTE* b = reinterpret_cast<const BYTE*>(&p);
    return std::vector<BYTE>(b, b + sizeof p);
}

// Uses memset because it clears padding bytes too, which Bytes later compares.
tagGRAPHPARA Zeroed() {
    tagGRAPHPARA p;
    std::memset(&p, 0, sizeof p);
    return p;
}

class GraphBar : public UnitFolder {
protected:
    void SetUp() override {
        UnitFolder::SetUp();
        // Each entry is a label and a width in millimetres. The file is written before the bar is
        // created, since the bar's list is expected to hold these widths.
        std::ofstream(folder + "/English/quorel6.ini") << "[LINEWIDTH]\r\n1 mm=1\r\n3 mm=3\r\n";
        app = std::make_unique<CWinApp>("graphbar");
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP, 0, 0, 600, 100, nullptr, nullptr));
        app->m_pMainWnd = &main;
        ASSERT_TRUE(bar.Create(&main, WS_CHILD | WS_VISIBLE | CBRS_TOP, 32780));
        // Slots 0 and 2 are the places the two combo boxes cover; the layout test looks them up by
        // these positions.
        static const UINT ids[] = {1051, ID_SEPARATOR, 1052, ID_SEPARATOR, 33075, 33086};
        ASSERT_TRUE(bar.SetButtons(ids, 6));
        // Comes after SetButtons because the combo boxes are placed over slots that must already
        // exist.
        bar.SetItemRect();
    }
    void TearDown() override {
        // The bar is a child of main, so it goes first.
        bar.DestroyWindow();
        app->m_pMainWnd = nullptr;
        main.DestroyWindow();
        app.reset();
        UnitFolder::TearDown();
    }
    void Pick(CComboBox& box, int i) {
        // SetCurSel raises no CBN_SELCHANGE, so the notification a user's choice would cause is
        // sent by hand, with the control id in the low word and the code in the high word.
        box.SetCurSel(i);
        bar.SendMessage(WM_COMMAND, MAKEWPARAM(box.GetDlgCtrlID(), CBN_SELCHANGE),
                        reinterpret_cast<LPARAM>(box.m_hWnd));
    }
    void Enter(const char* text) {
        bar.m_cmbWidth.SetWindowText(text);
        MSG m{};
        m.hwnd = bar.m_cmbWidth.m_hWnd;
        m.message = WM_KEYDOWN;
        m.wParam = VK_RETURN;
        // No message loop runs here, so the key is handed straight to the function that would see
        // it first.
        bar.PreTranslateMessage(&m);
    }
    std::string Shown(CComboBox& box) {
        char t[64] = {};
        box.GetWindowText(t, sizeof t);
        return t;
    }
    std::unique_ptr<CWinApp> app;
    RecordingMain main;
    CGraphParaToolBar bar;
};

TEST_F(GraphBar, StartsWithRectangleAndTheConfiguredWidthsInTheirSlots) {
    // The combo box shows type 2 at the start, but the record holds -1 until a type is picked or
    // loaded.
    EXPECT_EQ(bar.m_para.nType, -1);
    EXPECT_EQ(bar.m_cmbType.GetCount(), 14);
    EXPECT_EQ(bar.m_cmbType.GetCurSel(), 2);
    CString name;
    bar.m_cmbType.GetLBText(13, name);
    EXPECT_STREQ(name.GetString(), "Ring");
    ASSERT_EQ(bar.m_cmbWidth.GetCount(), 2);
    EXPECT_EQ(bar.m_cmbWidth.GetCurSel(), 0);
    // Item data holds hundredths of a millimetre: 1 mm is 100 and 3 mm is 300.
    EXPECT_EQ(bar.m_cmbWidth.GetItemData(0), DWORD_PTR(100));
    EXPECT_EQ(bar.m_cmbWidth.GetItemData(1), DWORD_PTR(300));
    const struct {
        int slot;
        CComboBox* box;
        int width;
    } slots[] = {{0, &bar.m_cmbType, 90}, {2, &bar.m_cmbWidth, 72}};
    for (const auto& s : slots) {
        UINT id = 0, style = 0;
        int width = 0;
        bar.GetButtonInfo(s.slot, id, style, width);
        EXPECT_EQ(id, UINT(s.box->GetDlgCtrlID()));
        EXPECT_TRUE(style & TBBS_SEPARATOR);
        EXPECT_EQ(width, s.width);
        CRect slot, box;
        bar.GetItemRect(s.slot, &slot);
        s.box->GetWindowRect(&box);
        // GetWindowRect answers in screen coordinates, while the slot is in the bar's own, so the
        // box is converted before comparing.
        bar.ScreenToClient(&box);
        EXPECT_EQ(box.left, slot.left) << s.slot;
        // The box is centred vertically in its slot: a box 20 high in a slot 30 high starts 5
        // below the slot's top.
        EXPECT_EQ(box.top, slot.top + (slot.Height() - box.Height()) / 2) << s.slot;
        EXPECT_TRUE(s.box->GetStyle() & WS_VISIBLE);
    }
    EXPECT_EQ(main.sent.size(), 0u);
}

TEST_F(GraphBar, EachTypeSendsItsToolAndTheRingOnlyStoresItsType) {
    // Indexed by type; the 0 at 13 marks the ring, which has no tool command.
    const UINT tools[14] = {32786, 32787, 32789, 32790, 32960, 32791, 32792,
                            32793, 32794, 32795, 32961, 32962, 32788, 0};
    for (int t = 0; t < 14; ++t) {
        main.sent.clear();
        Pick(bar.m_cmbType, t);
        EXPECT_EQ(bar.m_para.nType, t);
        if (!tools[t]) {
            EXPECT_EQ(main.sent.size(), 0u) << t;
            continue;
        }
        ASSERT_EQ(main.sent.size(), 1u) << t;
        EXPECT_EQ(main.sent[0].msg, UINT(WM_COMMAND));
        EXPECT_EQ(main.sent[0].wp, WPARAM(tools[t]));
        EXPECT_EQ(main.sent[0].lp, 0);
    }
    // restarting the current tool sends its command again
    Pick(bar.m_cmbType, 5);
    main.sent.clear();
    bar.SetCurOperator();
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].wp, WPARAM(32791));
}

TEST_F(GraphBar, AWidthChoiceIsSentOnlyWhenItDiffers) {
    tagGRAPHPARA start = Zeroed();
    start.nType = 5;
    // The entry's 300 means 3.0, which differs from this by 0.000001, so picking it counts as no
    // change.
    start.dLineWidth = 3.000001; // within 0.00001 of the 3 mm entry
    start.rect = CDRect(1, 2, 3, 4);
    start.nCount = 6;
    bar.SetDlgData(&start);
    ASSERT_EQ(bar.m_cmbWidth.GetCount(), 3); // "3.00" is not "3 mm": inserted
    // The list is rebuilt so that indexes 0 and 1 are known to be 1 mm and 3 mm, without the
    // inserted "3.00".
    bar.m_cmbWidth.ResetContent();
    bar.m_cmbWidth.SetItemData(bar.m_cmbWidth.AddString("1 mm"), 100);
    bar.m_cmbWidth.SetItemData(bar.m_cmbWidth.AddString("3 mm"), 300);
    main.sent.clear();
    Pick(bar.m_cmbWidth, 1);
    EXPECT_EQ(main.sent.size(), 0u);
    Pick(bar.m_cmbWidth, 0);
    ASSERT_EQ(main.sent.size(), 1u);
    EXPECT_EQ(main.sent[0].msg, UINT(WM_GRAPHPARACHANGED));
    EXPECT_EQ(main.sent[0].wp, WPARAM(2));
    // Only the width may change; type, rectangle and count must arrive as they were loaded.
    tagGRAPHPARA want = Zeroed();
    want.nType = 5;
    want.dLineWidth = 1;
    want.rect = CDRect(1, 2, 3, 4);
    want.nCount = 6;
    EXPECT_EQ(main.sent[0].record, Bytes(want));
}

TEST_F(GraphBar, AShownWidthMissingFromTheListIsInsertedAtTheTop) {
    const struct {
        double width;
        const char* text;
        DWORD_PTR data;
    } rows[] = {{2.5, "2.50", 250}, {0.126, "0.13", 13}, {2.5, "2.50", 250}};
    int count = bar.m_cmbWidth.GetCount();
    for (const auto& r : rows) {
        tagGRAPHPARA p = Zeroed();
        p.nType = 7;
        p.dLineWidth = r.width;
        bar.SetDlgData(&p);
        const int at = bar.m_cmbWidth.GetCurSel();
        CString text;
        bar.m_cmbWidth.GetLBText(at, text);
        EXPECT_STREQ(text.GetString(), r.text);
        EXPECT_EQ(bar.m_cmbWidth.GetItemData(at), r.data) << r.text;
        EXPECT_EQ(bar.m_cmbType.GetCurSel(), 7);
        // The loop variable is a reference, so its address tells which row this is. The count goes
        // from 2 to 3 to 4 and then stays.
        if (&r != &rows[2]) {
            EXPECT_EQ(at, 0);
            EXPECT_EQ(bar.m_cmbWidth.GetCount(), ++count);
        } else {
            EXPECT_EQ(bar.m_cmbWidth.GetCount(), count); // found, not added twice
        }
    }
    EXPECT_EQ(main.sent.size(), 0u);
}

TEST_F(GraphBar, EnterAlwaysSendsTheTypedWidth) {
    // The repeated 2.5 is sent again although nothing changed, unlike a choice from the list. Text
    // without a number counts as 0 and is rewritten as "0.00".
    const struct {
        const char* typed;
        const char* shown;
        double width;
    } rows[] = {{"2.5", "2.50", 2.5}, {"2.5", "2.50", 2.5}, {"abc", "0.00", 0}, {"", "0.00", 0}};
    for (const auto& r : rows) {
        main.sent.clear();
        Enter(r.typed);
        EXPECT_EQ(Shown(bar.m_cmbWidth), r.shown) << r.typed;
        ASSERT_EQ(main.sent.size(), 1u) << r.typed;
        EXPECT_EQ(main.sent[0].wp, WPARAM(2));
        tagGRAPHPARA sent;
        // The bytes are copied into a real record rather than read through a cast pointer, which
        // avoids alignment trouble.
        std::memcpy(&sent, main.sent[0].record.data(), sizeof sent);
        EXPECT_EQ(sent.dLineWidth, r.width) << r.typed;
    }
    // The typed width has also joined the list under its two-decimal text, with 250 as its data.
    const int at = bar.m_cmbWidth.FindStringExact(-1, "2.50");
    ASSERT_GE(at, 0);
    EXPECT_EQ(bar.m_cmbWidth.GetItemData(at), DWORD_PTR(250));
    // Enter elsewhere, or another key, sends nothing
    main.sent.clear();
    MSG m{};
    m.hwnd = bar.m_cmbType.m_hWnd;
    m.message = WM_KEYDOWN;
    m.wParam = VK_RETURN;
    bar.PreTranslateMessage(&m);
    // The message is still WM_KEYDOWN; now the window is the right one and only the key is wrong.
    m.hwnd = bar.m_cmbWidth.m_hWnd;
    m.wParam = VK_ESCAPE;
    bar.PreTranslateMessage(&m);
    EXPECT_EQ(main.sent.size(), 0u);
}

TEST_F(GraphBar, TheTypedWidthIsReadAsANumber) {
    const struct {
        const char* text;
        double width;
    } rows[] = {{"1.75", 1.75}, {"abc", 0}, {"", 0}, {"4mm", 4}};
    for (const auto& r : rows) {
        bar.m_cmbWidth.SetWindowText(r.text);
        EXPECT_EQ(bar.GetCurrLineWidth(), r.width) << r.text;
        // Reading the width also stores it in the record, but sends nothing. A leading number is
        // enough: "4mm" gives 4.
        EXPECT_EQ(bar.m_para.dLineWidth, r.width);
    }
    EXPECT_EQ(main.sent.size(), 0u);
}

} // namespace
