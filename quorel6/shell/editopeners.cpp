/*
 * Opens the dialog that belongs to a split or table command and turns its values into a ready tool
 * that the caller owns. A null result means that the user cancelled or, for the split commands,
 * that the id is not one of the three. Split tools also get the selection's box.
 */
#include "quorel6/shell/editopeners.h"

#include "commonui/dialogs/splitdialogs.h"
#include "commonui/dialogs/tabledialogs.h"
#include "commonui/view/ellipsetools.h"
#include "commonui/view/placetools.h"
#include "commonui/view/splittools.h"
#include "quorel6/shell/resource.h"

namespace quorel6 {

namespace {

// Turns the dialogs' degrees into the tools' radians: 90 becomes about 1.5708.
constexpr double kDegree = 3.14159265 / 180;

} // namespace

std::unique_ptr<COperator> SplitToolFromDialog(UINT id, const CDRect& selection, CWnd* parent) {
    switch (id) {
    case ID_SPLIT_PARALLEL: {
        CDlgSplitPal dlg(parent);
        if (dlg.DoModal() == IDCANCEL) return nullptr;
        auto t = std::make_unique<CPalSplitOperator>(nullptr, nullptr, ID_DRAW_LINE);
        t->m_SplitAngle = dlg.m_dAngle * kDegree;
        // Only the angle is converted; width and gap are lengths and go over as entered.
        t->m_StripWidth = dlg.m_fDist1;
        t->m_StripGap = dlg.m_fDist2;
        t->m_SlctRect = selection;
        return t;
    }
    case ID_SPLIT_RAYS: {
        CDlgSplitRay dlg(parent);
        if (dlg.DoModal() == IDCANCEL) return nullptr;
        auto t = std::make_unique<CRaySplitOperator>(nullptr, nullptr, 32792);
        // All three ray values are angles, so each is converted; a sector of 30 degrees becomes
        // about 0.5236.
        t->m_StartRayAngle = dlg.m_dStart * kDegree;
        t->m_SectorAngle = dlg.m_dStep1 * kDegree;
        t->m_SectorGap = dlg.m_dStep2 * kDegree;
        t->m_SlctRect = selection;
        return t;
    }
    case ID_SPLIT_RINGS: {
        CDlgSplitRing dlg(parent);
        if (dlg.DoModal() == IDCANCEL) return nullptr;
        auto t = std::make_unique<CRingSplitOperator>(nullptr, nullptr, ID_DRAW_ELLIPSE);
        t->m_FirstRadius = dlg.m_fRadius;
        t->m_RingWidth = dlg.m_fDist1;
        t->m_RingGap = dlg.m_fDist2;
        t->m_EvenRings = dlg.m_bFlag;
        t->m_SlctRect = selection;
        return t;
    }
    default:
        return nullptr;
    }
}

std::unique_ptr<COperator> TableToolFromDialog(CWnd* parent) {
    CDlgTableCreate dlg(parent);
    if (dlg.DoModal() == IDCANCEL) return nullptr;
    // With a fixed size the tool gets the cell width and height. Otherwise it gets only rows,
    // columns and line width, and the dialog's cell size is dropped.
    if (dlg.m_bFixedSize) {
        auto t = std::make_unique<CTableDefPosOperator>(nullptr, nullptr, ID_DRAW_RECT);
        t->SetTable(dlg.m_nRows, dlg.m_nCols, dlg.m_fCellWidth, dlg.m_fCellHeight, dlg.m_fLineWidth);
        return t;
    }
    auto t = std::make_unique<CTableDefSizeOperator>(nullptr, nullptr, ID_DRAW_RECT);
    t->m_Rows = dlg.m_nRows;
    t->m_Cols = dlg.m_nCols;
    t->m_TableLineWidth = dlg.m_fLineWidth;
    return t;
}

} // namespace quorel6
