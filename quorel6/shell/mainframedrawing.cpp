// The main frame's tools acting on the drawing: the cuts, measures, mirror and rotate, splits,
// origin, new table, perspective and part fill of the Tools menu, the picture placing of
// WM_PLACEIMAGE and the drill points of WM_DRILLPOINTTOOL. The split and table commands ask for
// their values first (editopeners.cpp); Cancel makes no tool.
#include <memory>

#include "commonui/view/cuttools.h"
#include "commonui/view/measuretools.h"
#include "commonui/view/mirrortools.h"
#include "commonui/view/cornerwarptool.h"
#include "commonui/view/placetools.h"
#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/splittools.h"
#include "imagekit/dibinfo.h"
#include "quorel6/shell/editopeners.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/resource.h"

namespace {

// Both ranges are inclusive and rest on the order of the ids in resource.h: an id put between the
// two ends of a range is taken to need a selection, and one moved outside it loses the check.
bool NeedsSelection(UINT id) {
    return (id >= ID_SPLIT_PARALLEL && id <= ID_SPLIT_RAYS) || (id >= ID_MIRROR_HORZ && id <= ID_ROTATE_DRAG);
}

} // namespace

// Makes the tool for a command id and gives it to m_Tools. Tools are built with a null view and
// document because they belong to the frame and are attached to a view later. An id with no case,
// or a cancelled dialog, returns before Adopt, so the tool in use stays.
void CMainFrame::OnDrawingTool(UINT id) {
    auto* view = dynamic_cast<CShowView*>(GetActiveDrawView());
    auto* doc = view ? dynamic_cast<CSingleEleDoc*>(view->GetDocument()) : nullptr;
    CDrawBook* book = doc ? &doc->m_drawBook : nullptr;
    // For these ids the book is not null past this line and has a selected element, which the
    // mirror, rotate and split cases count on. Other ids may go on with a null book, so a new case
    // that reads it must also be covered by NeedsSelection.
    if (NeedsSelection(id) && (!book || book->GetSelEleNumbers() == 0)) return;
    std::unique_ptr<COperator> tool;
    switch (id) {
    case ID_CUT_BYLINE:
        tool = std::make_unique<CLineCutOperator>(nullptr, nullptr, id);
        break;
    case ID_CUT_BYRECT:
        tool = std::make_unique<CRectCutOperator>(nullptr, nullptr, id);
        break;
    case ID_CUT_BYELLIPSE:
        // The ellipse drawing mode picks the cut's figure.
        if (m_Tools.EllipseMode() == 1)
            tool = std::make_unique<CEllpCenterCutOperator>(nullptr, nullptr, id);
        else if (m_Tools.EllipseMode() == 2)
            tool = std::make_unique<CEllp3PtCutOperator>(nullptr, nullptr, id);
        else
            tool = std::make_unique<CEllipseCutOperator>(nullptr, nullptr, id);
        break;
    case ID_MEASURE_RULER:
        tool = std::make_unique<CRulerOperator>(nullptr, nullptr, id);
        break;
    case ID_MEASURE_LENGTH:
        tool = std::make_unique<CMeasureLengthOperator>(nullptr, nullptr, id);
        break;
    case ID_MEASURE_AREA:
        tool = std::make_unique<CMeasureAreaOperator>(nullptr, nullptr, id);
        break;
    case ID_MIRROR_HORZ:
    case ID_MIRROR_VERT:
    case ID_MIRROR_FREE: {
        auto t = std::make_unique<CMirrorOperator>(nullptr, nullptr, ID_DRAW_LINE);
        // The status is the distance of the id from ID_MIRROR_HORZ, so the horizontal command
        // gives 0. Renumbering the mirror ids changes what the tool is told.
        t->SetMirrorStatus(int(id - ID_MIRROR_HORZ));
        t->SetRectOut(book->GetAllSlctRectOut());
        t->SetCopyStatus(0);
        tool = std::move(t);
        break;
    }
    case ID_ROTATE_DRAG: {
        auto t = std::make_unique<CRotateOperator>(nullptr, nullptr, ID_DRAW_LINE);
        CRingArray rings;
        // Index 0 exists here because an empty selection was turned away above.
        book->GetRealPureGraphRing(rings, book->GetSelEleArray()[0]);
        t->SetInitRing(rings);
        t->SetCopyStatus(0);
        tool = std::move(t);
        break;
    }
    case ID_SPLIT_PARALLEL:
    case ID_SPLIT_RINGS:
    case ID_SPLIT_RAYS:
        tool = quorel6::SplitToolFromDialog(id, book->GetAllSlctRectOut(), this);
        if (!tool) return;
        break;
    case ID_DEFINE_ORIGIN:
        tool = std::make_unique<CDefPosOperator>(nullptr, nullptr, id);
        break;
    case ID_TABLE_NEW:
        tool = quorel6::TableToolFromDialog(this);
        if (!tool) return;
        break;
    case ID_PERSPECTIVE:
        tool = std::make_unique<CPerspectiveOperator>(nullptr, nullptr, id);
        break;
    case ID_PART_FILL:
        tool = std::make_unique<CPartFillOperator>(nullptr, nullptr, id);
        break;
    default:
        return;
    }
    // The address is taken before the move, which leaves the local pointer null. The toolbox owns
    // the tool; m_AdoptedTool serves only for the comparison in OnUpdateDrawingTool.
    m_AdoptedTool = tool.get();
    m_Tools.Adopt(std::move(tool));
    m_Adopted = id;
}

// A command is checked while its tool is still the current one. Choosing another tool makes the
// pointers differ, so the mark goes without m_Adopted being reset. The test of Current() keeps two
// null pointers from counting as a match.
void CMainFrame::OnUpdateDrawingTool(CCmdUI* pCmdUI) {
    const bool open = MDIGetActive() != nullptr;
    pCmdUI->Enable(open);
    pCmdUI->SetCheck(open && m_Tools.Current() && m_Tools.Current() == m_AdoptedTool &&
                     m_Adopted == pCmdUI->m_nID);
}

// Takes over the picture handle: it is freed when there is no view, else handed to the tool, so
// the sender must not free it afterwards.
void CMainFrame::OnPlaceImage(HDIB picture) {
    if (!picture) return;
    auto* view = dynamic_cast<CShowView*>(GetActiveDrawView());
    if (!view) {
        // Nowhere to place it: the picture is ours, so it goes.
        GlobalFree(picture);
        return;
    }
    auto tool = std::make_unique<CImageDefPosOperator>(nullptr, nullptr, ID_DRAW_RECT);
    tool->m_hPicture = picture;
    const CRect r = GetPicRect(picture);
    // Only the size is kept: a 640 by 480 picture gives 0, 0, 640, 480.
    tool->m_PicRect = CDRect(0, 0, r.Width(), r.Height());
    m_Tools.Adopt(std::move(tool));
    m_Adopted = 0;
}

void CMainFrame::OnDrillPointTool(const tagGRAVEKNIFESTYLE* style, const tagGRAVEKNIFEPARA* knife) {
    if (!style || !knife) return;
    auto tool = std::make_unique<CDefDrillPointOperator>(nullptr, nullptr, ID_ZOOM_MOVE);
    // Style and knife are copied since DrillPoints sends the addresses of its own locals, which
    // are gone once its SendMessage has returned and it ends.
    tool->m_GraveStyle = *style;
    tool->m_KnifePara = *knife;
    tool->m_Graving = PrepareDrillGraveData;
    m_Tools.Adopt(std::move(tool));
    m_Adopted = 0;
}
