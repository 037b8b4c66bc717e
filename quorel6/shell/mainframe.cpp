#include "quorel6/shell/mainframe.h"

#include "commonui/view/operator.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/viewmessages.h"
#include "moredialogs/dlgangular.h"
#include "moredialogs/dlgcenterline.h"
#include "moredialogs/dlgcurveengrave.h"
#include "moredialogs/dlgembed.h"
#include "moredialogs/dlgintelligent.h"
#include "moredialogs/dlgknifeset.h"
#include "platform/ui/winapp.h"
#include "quorel6/shell/quorel6app.h"
#include "quorel6/shell/resource.h"
#include "quorel6/shell/singleinstance.h"

IMPLEMENT_DYNCREATE(CMainFrame, CMDIFrameWnd)

BEGIN_MESSAGE_MAP(CMainFrame, CMDIFrameWnd)
ON_COMMAND_RANGE(ID_DRAW_RECT, ID_DRAW_ROUNDRECT, &CMainFrame::OnToolCommand)
ON_COMMAND_RANGE(ID_DRAW_REVROUNDRECT, ID_DRAW_REVROUNDRECT, &CMainFrame::OnToolCommand)
ON_COMMAND_RANGE(ID_ZOOM_OUT2, ID_ZOOM_MOVE, &CMainFrame::OnToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_DRAW_RECT, ID_DRAW_ROUNDRECT, &CMainFrame::OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI(ID_DRAW_REVROUNDRECT, &CMainFrame::OnUpdateToolCommand)
ON_UPDATE_COMMAND_UI_RANGE(ID_ZOOM_OUT2, ID_ZOOM_MOVE, &CMainFrame::OnUpdateToolCommand)
ON_COMMAND(ID_DRAW_SELECT, &CMainFrame::OnSelectMode)
ON_COMMAND(ID_DRAW_TEXT, &CMainFrame::OnTextMode)
ON_UPDATE_COMMAND_UI(ID_DRAW_SELECT, &CMainFrame::OnUpdateSelectMode)
ON_UPDATE_COMMAND_UI(ID_DRAW_TEXT, &CMainFrame::OnUpdateTextMode)
ON_COMMAND(ID_DRAW_UNROTATED, &CMainFrame::OnUnrotated)
ON_UPDATE_COMMAND_UI(ID_DRAW_UNROTATED, &CMainFrame::OnUpdateUnrotated)
ON_COMMAND_RANGE(ID_ENGRAVE_KNIVES, ID_ENGRAVE_INTELLIGENT, &CMainFrame::OnEngraveDialog)
END_MESSAGE_MAP()

namespace {

const UINT kIndicators[] = {ID_SEPARATOR, ID_INDICATOR_POSITION, ID_INDICATOR_SIZE};

BOOL MakeToolBar(CMainFrame* frame, CToolBar& bar, UINT barId, UINT resource) {
    return bar.CreateEx(frame, TBSTYLE_FLAT, WS_CHILD | WS_VISIBLE | CBRS_TOP | CBRS_TOOLTIPS | CBRS_FLYBY,
                        CRect(0, 0, 0, 0), barId) &&
           bar.LoadToolBar(resource);
}

} // namespace

CMainFrame::CMainFrame() = default;
CMainFrame::~CMainFrame() = default;

BOOL CMainFrame::CreateBars() {
    if (!MakeToolBar(this, m_wndStandardBar, ID_BAR_STANDARD, IDR_TOOLBAR_STANDARD)) return FALSE;
    if (!MakeToolBar(this, m_wndToolsBar, ID_BAR_TOOLS, IDR_TOOLBAR_TOOLS)) return FALSE;
    if (!MakeToolBar(this, m_wndViewBar, ID_BAR_VIEW, IDR_TOOLBAR_VIEW)) return FALSE;
    if (!m_wndStatusBar.Create(this) ||
        !m_wndStatusBar.SetIndicators(kIndicators, int(std::size(kIndicators))))
        return FALSE;
    RecalcLayout();
    return TRUE;
}

CView* CMainFrame::GetActiveDrawView() {
    CMDIChildWnd* child = MDIGetActive();
    return child ? child->GetActiveView() : nullptr;
}

const CDrawBook* CMainFrame::ActiveDrawing() {
    CView* view = GetActiveDrawView();
    auto* doc = view ? dynamic_cast<CSingleEleDoc*>(view->GetDocument()) : nullptr;
    return doc ? &doc->m_drawBook : nullptr;
}

LRESULT CMainFrame::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    if (quorel6::IsRelayedMessage(message))
        return quorel6::RelayToView(GetActiveDrawView(), message, wParam, lParam);
    LRESULT result = 0;
    if (m_State.Answer(message, wParam, lParam, ActiveDrawing(), result)) return result;
    switch (message) {
    case WM_CURSORMOVED:
        if (const auto* p = reinterpret_cast<const CDPoint*>(wParam); p && m_wndStatusBar.m_hWnd) {
            CString text;
            text.Format("X %.2f  Y %.2f", p->x, p->y);
            m_wndStatusBar.SetPaneText(1, text);
        }
        return 0;
    case WM_SHOWRECTSIZE:
        if (const auto* r = reinterpret_cast<const CDRect*>(wParam); r && m_wndStatusBar.m_hWnd) {
            CString text;
            text.Format("W %.2f  H %.2f", r->Width() < 0 ? -r->Width() : r->Width(),
                        r->Height() < 0 ? -r->Height() : r->Height());
            m_wndStatusBar.SetPaneText(2, text);
        }
        return 0;
    case WM_COPYDATA: {
        // A later start's documents; any other tag is not ours. They are opened after the answer,
        // so that the later start ends at once whatever opening them shows.
        std::vector<CString> names;
        if (!quorel6::CommandLineOfCopyData(reinterpret_cast<const COPYDATASTRUCT*>(lParam), names))
            return FALSE;
        m_HandedOff.insert(m_HandedOff.end(), names.begin(), names.end());
        PostMessage(kOpenHandedOff, 0, 0);
        return TRUE;
    }
    case kOpenHandedOff: {
        std::vector<CString> names;
        names.swap(m_HandedOff);
        if (auto* app = dynamic_cast<CQuorel6App*>(AfxGetApp())) app->OpenDocuments(names, true);
        return 0;
    }
    default:
        return CMDIFrameWnd::WindowProc(message, wParam, lParam);
    }
}

void CMainFrame::OnToolCommand(UINT id) {
    m_Tools.Choose(id);
}

void CMainFrame::OnUpdateToolCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(MDIGetActive() != nullptr);
    pCmdUI->SetCheck(m_Tools.CurrentCommand() == pCmdUI->m_nID);
}

void CMainFrame::OnSelectMode() {
    m_Tools.SelectMode();
}

void CMainFrame::OnTextMode() {
    m_Tools.TextMode();
}

void CMainFrame::OnUpdateSelectMode(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(!m_Tools.Current() && !m_Tools.IsTextMode());
}

void CMainFrame::OnUpdateTextMode(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_Tools.IsTextMode());
}

void CMainFrame::OnUnrotated() {
    m_Tools.SetUnrotated(!m_Tools.Unrotated());
}

void CMainFrame::OnUpdateUnrotated(CCmdUI* pCmdUI) {
    pCmdUI->SetCheck(m_Tools.Unrotated());
}

void CMainFrame::OnEngraveDialog(UINT id) {
    // Each dialog keeps its own settings file.
    switch (id) {
    case ID_ENGRAVE_KNIVES: {
        CDlgKnifeSet dlg(this);
        dlg.DoModal();
        break;
    }
    case ID_ENGRAVE_ANGULAR: {
        CDlgAngular dlg(this);
        dlg.DoModal();
        break;
    }
    case ID_ENGRAVE_CENTERLINE: {
        CDlgCenterLine dlg(this);
        dlg.DoModal();
        break;
    }
    case ID_ENGRAVE_CURVE: {
        CDlgCurveEngrave dlg(this);
        dlg.DoModal();
        break;
    }
    case ID_ENGRAVE_EMBEDMALE: {
        CDlgEmbedMale dlg(this);
        dlg.DoModal();
        break;
    }
    case ID_ENGRAVE_EMBEDFEMALE: {
        CDlgEmbedFemale dlg(this);
        dlg.DoModal();
        break;
    }
    case ID_ENGRAVE_INTELLIGENT: {
        CDlgIntelligent dlg(this);
        dlg.DoModal();
        break;
    }
    default:
        break;
    }
}
