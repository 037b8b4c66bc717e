// The graph-parameter bar and the colour palette bar in the program's frame: hidden at first and
// shown from the View menu; the palette answering WM_GETCURCOLOR from the drawing's colours and
// running the colour sheet for its new and change entries, the colour, name and hatch stored
// with the entry; the graph bar showing the selected graph and giving the width of new shapes.
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "commonui/dialogs/borderpickers.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/viewmessages.h"
#include "platform/ui/modal.h"
#include "quorel6/shell/resource.h"
#include "quorel6/tests/appfixture.h"

using namespace quorel6::test;

namespace {

// A hatch record edited at its offsets (bytes 0 to 59 are the page's, the rest the caller's).
std::string HatchBytes(const tagCHATCHSTYLE& h) {
    static_assert(sizeof(tagCHATCHSTYLE) == 108);
    return std::string(reinterpret_cast<const char*>(&h), sizeof h);
}
struct Bytes {
    std::string b = std::string(108, '\0');
    template <class T> Bytes& Put(size_t at, T v) {
        std::memcpy(b.data() + at, &v, sizeof v);
        return *this;
    }
};

class PaletteBar : public ProgramApp {
protected:
    void SetUp() override {
        ProgramApp::SetUp();
        ASSERT_NE(Doc(), nullptr);
        hook = std::make_unique<platform::ui::ModalTestHook>();
        hook->OnFailure([](const std::string& what) { ADD_FAILURE() << what; });
    }
    void TearDown() override {
        hook.reset();
        ProgramApp::TearDown();
    }
    CSingleEleDoc* Doc() {
        CView* v = frame->GetActiveDrawView();
        return v ? dynamic_cast<CSingleEleDoc*>(v->GetDocument()) : nullptr;
    }
    CDrawBook& Drawing() { return Doc()->m_drawBook; }
    COLORREF Current(WPARAM entry = 0) { return COLORREF(frame->SendMessage(WM_GETCURCOLOR, entry, 0)); }
    void Choose(int row) {
        frame->m_wndPaletteBar.Sync(&Drawing()); // as at idle
        frame->m_wndPaletteBar.m_list.SetCurSel(row);
        frame->m_wndPaletteBar.SendMessage(WM_COMMAND, MAKEWPARAM(CPaletteBar::kListId, LBN_SELCHANGE),
                                           reinterpret_cast<LPARAM>(frame->m_wndPaletteBar.m_list.m_hWnd));
    }
    void Entry(UINT id) {
        // the bar's own button, as a click sends it
        frame->m_wndPaletteBar.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
    }
    std::unique_ptr<platform::ui::ModalTestHook> hook;
};

TEST_F(PaletteBar, BothBarsStartHiddenAndTheViewMenuShowsThem) {
    CGraphParaToolBar& graph = frame->m_wndGraphParaBar;
    CPaletteBar& palette = frame->m_wndPaletteBar;
    ASSERT_TRUE(graph.GetSafeHwnd());
    ASSERT_TRUE(palette.GetSafeHwnd());
    EXPECT_EQ(graph.GetDlgCtrlID(), ID_BAR_GRAPHPARA);
    EXPECT_EQ(palette.GetDlgCtrlID(), ID_BAR_PALETTE);
    EXPECT_FALSE(graph.IsVisible());
    EXPECT_FALSE(palette.IsVisible());
    frame->SendMessage(WM_COMMAND, ID_BAR_GRAPHPARA, 0);
    frame->SendMessage(WM_COMMAND, ID_BAR_PALETTE, 0);
    EXPECT_TRUE(graph.IsVisible());
    EXPECT_TRUE(palette.IsVisible());
    // The graph bar's toolbar: the combos in slots 0 and 2, then its two buttons.
    ASSERT_EQ(graph.GetCount(), 6);
    EXPECT_EQ(graph.GetItemID(4), UINT(ID_GRAPH_PARAMETERS));
    EXPECT_EQ(graph.GetItemID(5), UINT(ID_GRAPH_ADDBOX));
    for (auto [slot, box] : {std::pair{0, &graph.m_cmbType}, std::pair{2, &graph.m_cmbWidth}}) {
        CRect r, w;
        graph.GetItemRect(slot, &r);
        box->GetWindowRect(&w);
        graph.ScreenToClient(&w);
        EXPECT_EQ(w.left, r.left) << slot;
        EXPECT_EQ(r.Width(), w.Width()) << slot;
    }
    // The palette docks on the right of the frame at its width.
    CRect frameClient, bar;
    frame->GetClientRect(&frameClient);
    palette.GetWindowRect(&bar);
    frame->ScreenToClient(&bar);
    EXPECT_EQ(bar.right, frameClient.right);
    EXPECT_EQ(bar.Width(), CPaletteBar::kWidth);
    frame->SendMessage(WM_COMMAND, ID_BAR_PALETTE, 0);
    EXPECT_FALSE(palette.IsVisible());
}

TEST_F(PaletteBar, TheCurrentColourAndEachEntryComeFromThePalette) {
    // the fixture's five colours: black, red, green, blue, grey
    const struct {
        WPARAM entry;
        COLORREF want;
    } rows[] = {{0, RGB(0, 0, 0)},       {1, RGB(0, 0, 0)}, {2, RGB(255, 0, 0)}, {3, RGB(0, 255, 0)},
                {5, RGB(128, 128, 128)}, {6, RGB(0, 0, 0)}, {99, RGB(0, 0, 0)}};
    for (const auto& r : rows)
        EXPECT_EQ(Current(r.entry), r.want) << r.entry;
    ASSERT_EQ(frame->m_wndPaletteBar.m_list.GetCount(), 5);
    CString name;
    frame->m_wndPaletteBar.m_list.GetText(3, name);
    EXPECT_STREQ(name.GetString(), "Blue");
    EXPECT_TRUE(frame->m_wndPaletteBar.m_list.HasTipCtrl());
    Choose(3);
    EXPECT_EQ(Current(), RGB(0, 0, 255));
    EXPECT_EQ(frame->SendMessage(WM_GETCURATTRA, 0, 0), 3);
    EXPECT_EQ(Current(2), RGB(255, 0, 0)); // an entry asked for by number stays that entry
}

TEST_F(PaletteBar, ANewEntryStoresItsColourNameAndHatch) {
    hook->Call([](HWND sheet) {
        char caption[64] = {};
        ::GetWindowText(sheet, caption, sizeof caption);
        EXPECT_STREQ(caption, "Palette Colour");
    });
    hook->SetText(IDC_SC_RED, "10");
    hook->SetText(IDC_SC_GREEN, "20");
    hook->SetText(IDC_SC_BLUE, "30");
    hook->SetText(IDC_SC_NAME, "Slate");
    hook->Press(IDOK);
    Entry(ID_PALETTE_NEW);
    ASSERT_EQ(Drawing().GetRGBColorNumbers(), 6);
    EXPECT_EQ(Drawing().GetRGBColor(5), RGB(10, 20, 30));
    EXPECT_STREQ(Drawing().GetRGBName(5).GetString(), "Slate");
    // An unused hatch comes back with the page's defaults.
    Bytes want;
    want.Put<int32_t>(4, 1).Put(8, double(1.0f)).Put(24, -0.0);
    ASSERT_GE(Drawing().GetHatchStyleNumbers(), 6);
    EXPECT_EQ(HatchBytes(Drawing().GetHatchStyle(5)), want.b);
    EXPECT_TRUE(Doc()->IsModified());
    // the new entry is shown, chosen and current
    EXPECT_EQ(frame->m_wndPaletteBar.m_list.GetCount(), 6);
    EXPECT_EQ(frame->m_wndPaletteBar.Chosen(), 5);
    EXPECT_EQ(Current(), RGB(10, 20, 30));

    // A colour the table has already: that entry, renamed, no new row.
    hook->SetText(IDC_SC_RED, "255");
    hook->SetText(IDC_SC_NAME, "Signal");
    hook->Press(IDOK);
    Entry(ID_PALETTE_NEW);
    EXPECT_EQ(Drawing().GetRGBColorNumbers(), 6);
    EXPECT_STREQ(Drawing().GetRGBName(1).GetString(), "Signal");
    EXPECT_EQ(frame->m_wndPaletteBar.Chosen(), 1);

    // Cancel adds nothing.
    hook->SetText(IDC_SC_BLUE, "99");
    hook->Press(IDCANCEL);
    Entry(ID_PALETTE_NEW);
    EXPECT_EQ(Drawing().GetRGBColorNumbers(), 6);
}

TEST_F(PaletteBar, ChangingTheChosenEntryKeepsItsHatchAndRecolours) {
    tagCHATCHSTYLE hatch;
    Bytes in;
    in.Put<int32_t>(0, 1).Put<int32_t>(4, 2).Put(8, 2.0).Put(16, 45.0).Put(24, -0.5).Put<int32_t>(32, 3);
    in.Put(36, 1.5).Put(44, 2.5).Put(52, 0.25).Put<uint8_t>(70, 0x77);
    std::memcpy(&hatch, in.b.data(), sizeof hatch);
    Drawing().SetHatchStyle(2, hatch);
    Choose(2);
    std::string shownRed, shownGreen, shownName;
    hook->Call([&](HWND sheet) {
        HWND page = ::GetWindow(sheet, GW_CHILD);
        for (HWND h = page; h; h = ::GetWindow(h, GW_HWNDNEXT))
            if (::GetDlgItem(h, IDC_SC_RED)) page = h;
        char t[32] = {};
        ::GetDlgItemText(page, IDC_SC_RED, t, sizeof t), shownRed = t;
        ::GetDlgItemText(page, IDC_SC_GREEN, t, sizeof t), shownGreen = t;
        ::GetDlgItemText(page, IDC_SC_NAME, t, sizeof t), shownName = t;
    });
    hook->SetText(IDC_SC_RED, "128");
    hook->Press(IDOK);
    Entry(ID_PALETTE_CHANGE);
    EXPECT_EQ(shownRed, "0");
    EXPECT_EQ(shownGreen, "255");
    EXPECT_EQ(shownName, "Green");
    EXPECT_EQ(Drawing().GetRGBColor(2), RGB(128, 255, 0));
    EXPECT_EQ(Drawing().GetRGBColorNumbers(), 5);
    EXPECT_EQ(HatchBytes(Drawing().GetHatchStyle(2)), in.b); // the page hands it back unchanged
    EXPECT_EQ(Current(3), RGB(128, 255, 0));

    // Without a chosen entry the change entry does nothing.
    Choose(-1);
    Entry(ID_PALETTE_CHANGE);
    EXPECT_EQ(hook->PendingActions(), 0u);
}

TEST_F(PaletteBar, TheGraphBarShowsTheSelectedGraphAndGivesTheNewShapesWidth) {
    tagGRAPHPARA p;
    std::memset(&p, 0, sizeof p);
    p.nType = 5;
    p.dLineWidth = 2.5;
    frame->SendMessage(WM_SETGRAPHPARABAR, 0, reinterpret_cast<LPARAM>(&p));
    frame->SendMessage(WM_SETGRAPHPARABAR, 0, 0); // no graph: the bar keeps what it shows
    CGraphParaToolBar& graph = frame->m_wndGraphParaBar;
    EXPECT_EQ(graph.m_cmbType.GetCurSel(), 5);
    double width = -1;
    frame->SendMessage(WM_GETCURATTRB, reinterpret_cast<WPARAM>(&width), 0);
    EXPECT_EQ(width, 2.5);
    graph.m_cmbWidth.SetWindowText("0.75");
    frame->SendMessage(WM_GETCURATTRB, reinterpret_cast<WPARAM>(&width), 0);
    EXPECT_EQ(width, 0.75);
    // A type chosen in the bar starts its tool in the frame.
    graph.m_cmbType.SetCurSel(7);
    graph.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_GRAPHBAR_TYPE, CBN_SELCHANGE),
                      reinterpret_cast<LPARAM>(graph.m_cmbType.m_hWnd));
    EXPECT_EQ(frame->Tools().CurrentCommand(), 32793u);
}

} // namespace
