// The main frame's graph-parameter bar and colour palette bar: both made hidden at start-up
// (View menu), the graph bar showing the selected graph's parameters (WM_SETGRAPHPARABAR) and
// giving the line width of new shapes, the palette answering WM_GETCURCOLOR and running the
// colour sheet (a colour page and a hatch page) for its new and change entries.
#include <cstring>

#include "commonui/dialogs/borderpickers.h"
#include "commonui/output/pagelinefill.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/viewmessages.h"
#include "platform/ui/propsheet.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/resource.h"

namespace {

CSingleEleDoc* ActiveDocOf(CMainFrame* frame) {
    CView* view = frame->GetActiveDrawView();
    return view ? dynamic_cast<CSingleEleDoc*>(view->GetDocument()) : nullptr;
}

} // namespace

BOOL CMainFrame::CreateGraphAndPaletteBars() {
    if (!m_wndGraphParaBar.CreateEx(this, TBSTYLE_FLAT,
                                    WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                                    CRect(0, 0, 0, 0), ID_BAR_GRAPHPARA) ||
        !m_wndGraphParaBar.LoadToolBar(IDR_TOOLBAR_GRAPHPARA))
        return FALSE;
    m_wndGraphParaBar.SetItemRect();
    if (!m_wndPaletteBar.Create(this, ID_BAR_PALETTE, &m_State.colourIndex)) return FALSE;
    // Hidden at first, as the text bars, so that the view keeps its room.
    ShowControlBar(&m_wndGraphParaBar, FALSE, FALSE);
    ShowControlBar(&m_wndPaletteBar, FALSE, FALSE);
    return TRUE;
}

BOOL CMainFrame::AnswerGraphAndPalette(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (message) {
    case WM_GETCURCOLOR:
        m_wndPaletteBar.Sync(ActiveDrawing());
        result = LRESULT(m_wndPaletteBar.ColourOf(wParam));
        return TRUE;
    case WM_GETCURATTRB:
        // The width typed or chosen in the graph bar.
        m_State.lineWidth = m_wndGraphParaBar.GetCurrLineWidth();
        if (wParam) *reinterpret_cast<double*>(wParam) = m_State.lineWidth;
        result = 0;
        return TRUE;
    case WM_SETGRAPHPARABAR:
        if (lParam) m_wndGraphParaBar.SetDlgData(reinterpret_cast<tagGRAPHPARA*>(lParam));
        result = 0;
        return TRUE;
    default:
        return FALSE;
    }
}

// The colour sheet on a colour and its hatch; IDOK with both taken back.
static INT_PTR RunColourSheet(CWnd* parent, COLORREF& colour, CString& name, tagCHATCHSTYLE& hatch) {
    CString caption;
    if (!caption.LoadString(IDS_COLOUR_SHEET)) caption = "Colour";
    CPropertySheet sheet(caption.GetString(), parent);
    CDlgSlctColor page;
    CPageLineFill fill;
    page.m_nRed = GetRValue(colour);
    page.m_nGreen = GetGValue(colour);
    page.m_nBlue = GetBValue(colour);
    page.m_strName = name;
    fill.SetHatchStyle(hatch);
    sheet.AddPage(&page);
    sheet.AddPage(&fill);
    const INT_PTR answer = sheet.DoModal();
    if (answer != IDOK) return answer;
    colour = RGB(BYTE(page.m_nRed), BYTE(page.m_nGreen), BYTE(page.m_nBlue));
    name = page.m_strName;
    fill.GetHatchStyle(hatch);
    return answer;
}

// Stores a colour's hatch with its entry; the hatch table grows with unused hatches up to it.
static void StoreHatch(CDrawBook& drawing, int entry, tagCHATCHSTYLE& hatch) {
    tagCHATCHSTYLE none;
    std::memset(&none, 0, sizeof none);
    while (drawing.GetHatchStyleNumbers() <= entry)
        drawing.AddNewHatchStyle(none);
    drawing.SetHatchStyle(entry, hatch);
}

void CMainFrame::OnPaletteNew() {
    CSingleEleDoc* doc = ActiveDocOf(this);
    if (!doc) return;
    COLORREF colour = RGB(0, 0, 0);
    CString name;
    tagCHATCHSTYLE hatch;
    std::memset(&hatch, 0, sizeof hatch);
    if (RunColourSheet(this, colour, name, hatch) != IDOK) return;
    CDrawBook& drawing = doc->m_drawBook;
    // A colour the table has already is that entry, renamed.
    const int entry = drawing.AddColorRef(colour, name);
    drawing.ChangeColorRef(entry, colour, name);
    StoreHatch(drawing, entry, hatch);
    m_State.colourIndex = entry;
    doc->SetModifiedFlag(TRUE);
    m_wndPaletteBar.Sync(&drawing);
}

void CMainFrame::OnPaletteChange() {
    CSingleEleDoc* doc = ActiveDocOf(this);
    const int entry = m_wndPaletteBar.Chosen();
    if (!doc || entry < 0 || entry >= doc->m_drawBook.GetRGBColorNumbers()) return;
    CDrawBook& drawing = doc->m_drawBook;
    COLORREF colour = drawing.GetRGBColor(entry);
    CString name = drawing.GetRGBName(entry);
    tagCHATCHSTYLE hatch;
    std::memset(&hatch, 0, sizeof hatch);
    if (entry < drawing.GetHatchStyleNumbers()) hatch = drawing.GetHatchStyle(entry);
    if (RunColourSheet(this, colour, name, hatch) != IDOK) return;
    drawing.ChangeColorRef(entry, colour, name);
    StoreHatch(drawing, entry, hatch);
    doc->SetModifiedFlag(TRUE);
    doc->UpdateAllViews(nullptr);
    m_wndPaletteBar.Sync(&drawing);
}

void CMainFrame::OnUpdatePaletteEntry(CCmdUI* pCmdUI) {
    m_wndPaletteBar.Sync(ActiveDrawing());
    pCmdUI->Enable(ActiveDrawing() != nullptr &&
                   (pCmdUI->m_nID != ID_PALETTE_CHANGE || m_wndPaletteBar.Chosen() >= 0));
}
