/*
 * Creates the rectangle and zoom tools from their command ids and keeps track of which one is in
 * use. A successful Choose and both modes clear the two tool slots through Retire, so they also
 * end a temporary pan. BeginTempPan instead moves the current tool aside without ending it, and
 * EndTempPan moves it back. IsToolCommand repeats the ids that MakeTool handles, so a new tool
 * must be added to both.
 */
#include "quorel6/shell/toolbox.h"

#include "commonui/view/operator.h"
#include "commonui/view/recttools.h"
#include "commonui/view/zoomtools.h"

namespace quorel6 {

namespace {

std::unique_ptr<COperator> MakeTool(UINT id) {
    switch (id) {
    case ID_DRAW_RECT:
        return std::make_unique<CRectOperator>(nullptr, nullptr, id);
    case ID_DRAW_ROUNDRECT:
        return std::make_unique<CRoundRectOperator>(nullptr, nullptr, id, 1);
    case ID_DRAW_REVROUNDRECT:
        return std::make_unique<CRoundRectOperator>(nullptr, nullptr, id, 0);
    case ID_ZOOM_OUT2:
        return std::make_unique<CZoomOut2Operator>(nullptr, nullptr, id);
    case ID_ZOOM_IN2:
        return std::make_unique<CZoomIn2Operator>(nullptr, nullptr, id);
    case ID_ZOOM_RECT:
        return std::make_unique<CZoomRectOperator>(nullptr, nullptr, id);
    case ID_ZOOM_MOVE:
        return std::make_unique<CZoomMoveOperator>(nullptr, nullptr, id);
    default:
        return nullptr;
    }
}

} // namespace

CToolBox::CToolBox() = default;

CToolBox::~CToolBox() {
    Retire(m_current);
    Retire(m_before);
}

bool CToolBox::IsToolCommand(UINT id) {
    switch (id) {
    case ID_DRAW_RECT:
    case ID_DRAW_ROUNDRECT:
    case ID_DRAW_REVROUNDRECT:
    case ID_ZOOM_OUT2:
    case ID_ZOOM_IN2:
    case ID_ZOOM_RECT:
    case ID_ZOOM_MOVE:
        return true;
    default:
        return false;
    }
}

void CToolBox::Retire(std::unique_ptr<COperator>& tool) {
    if (!tool) return;
    if (tool->GetView()) tool->EndOperator(1);
    tool.reset();
}

BOOL CToolBox::Choose(UINT id) {
    // Made before anything is retired, so an unknown id leaves the current tool and mode as they
    // were.
    std::unique_ptr<COperator> tool = MakeTool(id);
    if (!tool) return FALSE;
    tool->SetRotateStyle(m_unrotated ? 1 : 0);
    Retire(m_before);
    m_tempPanFromNone = false;
    Retire(m_current);
    m_current = std::move(tool);
    m_textMode = false;
    return TRUE;
}

void CToolBox::SelectMode() {
    Retire(m_before);
    m_tempPanFromNone = false;
    Retire(m_current);
    m_textMode = false;
}

void CToolBox::TextMode() {
    SelectMode();
    m_textMode = true;
}

UINT CToolBox::CurrentCommand() const {
    return m_current ? m_current->GetOperator() : 0;
}

void CToolBox::SetUnrotated(bool on) {
    m_unrotated = on;
    if (m_current) m_current->SetRotateStyle(on ? 1 : 0);
}

COperator* CToolBox::BeginTempPan() {
    if (InTempPan()) return m_current.get();
    std::unique_ptr<COperator> pan = MakeTool(ID_ZOOM_MOVE);
    // With no tool to set aside m_before stays null, and this flag alone tells InTempPan that a
    // pan is on. m_textMode is left as it is, so a pan begun in text mode returns to text mode.
    m_tempPanFromNone = !m_current;
    m_before = std::move(m_current);
    m_current = std::move(pan);
    return m_current.get();
}

void CToolBox::EndTempPan() {
    if (!InTempPan()) return;
    Retire(m_current);
    m_current = std::move(m_before);
    m_tempPanFromNone = false;
}

} // namespace quorel6
