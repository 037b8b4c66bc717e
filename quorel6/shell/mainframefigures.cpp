// The main frame's figure-tool commands that need more than making the tool: the spiral's
// dialog and the ellipse and arc modes.
#include "commonui/view/regpolytools.h"
#include "moredialogs/dlgintelligent.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/resource.h"

void CMainFrame::OnSpiralTool() {
    CDlgDrawSpiral dlg(this);
    if (dlg.DoModal() != IDOK) return; // Cancel makes no tool
    if (!m_Tools.Choose(ID_DRAW_SPIRAL)) return;
    auto* spiral = dynamic_cast<CSpiralOperator*>(m_Tools.Current());
    if (!spiral || !spiral->SetSpiralParas(dlg.m_fTurns, dlg.m_nKind, dlg.m_fRate)) m_Tools.SelectMode();
}

void CMainFrame::OnEllipseMode(UINT id) {
    m_Tools.SetEllipseMode(int(id - ID_ELLIPSE_BY_CORNERS));
}

void CMainFrame::OnUpdateEllipseMode(CCmdUI* pCmdUI) {
    pCmdUI->SetRadio(m_Tools.EllipseMode() == int(pCmdUI->m_nID - ID_ELLIPSE_BY_CORNERS));
}

void CMainFrame::OnArcMode(UINT id) {
    m_Tools.SetArcMode(int(id - ID_ARC_BY_RECT));
}

void CMainFrame::OnUpdateArcMode(CCmdUI* pCmdUI) {
    pCmdUI->SetRadio(m_Tools.ArcMode() == int(pCmdUI->m_nID - ID_ARC_BY_RECT));
}
