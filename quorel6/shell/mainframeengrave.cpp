// The main frame's engraving parameter commands: each opens its dialog and, after OK, has the
// drawing prepare the tool paths of the selection, of the current page (after asking) or of the
// material border; the point drilling command adds a hole at typed coordinates or hands the
// placing tool its style; the star and polygon tools take the values of their dialogs. The
// preparations report to a progress dialog; the 2D, 3D and split dialogs may ask for the drawing
// check first.
#include <cmath>

#include "commonui/dialogs/shapedialogs.h"
#include "commonui/output/dlg2dengrave.h"
#include "commonui/output/dlg3dengrave.h"
#include "commonui/output/dlgdrill.h"
#include "commonui/output/dlgengraveimage.h"
#include "commonui/output/dlgprogress.h"
#include "commonui/output/dlgfillengrave.h"
#include "commonui/output/dlglaserengrave.h"
#include "commonui/output/dlgsplitengrave.h"
#include "commonui/output/engraveparamids.h"
#include "commonui/output/engraveparamsupport.h"
#include "commonui/view/showview.h"
#include "commonui/view/regpolytools.h"
#include "commonui/view/singleeledoc.h"
#include "commonui/view/viewmessages.h"
#include "drawbook/model/graphset.h"
#include "drawbook/model/imageset.h"
#include "platform/ui/msgbox.h"
#include "quorel6/shell/drawingcheck.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/resource.h"

namespace {

// The drawing of the active document window with its view.
struct Target {
    CShowView* view = nullptr;
    CSingleEleDoc* doc = nullptr;
    CDrawBook* book = nullptr;
    int page = 0;
    explicit operator bool() const { return book != nullptr; }
};

Target ActiveTarget(CMainFrame& frame) {
    Target t;
    t.view = dynamic_cast<CShowView*>(frame.GetActiveDrawView());
    t.doc = t.view ? dynamic_cast<CSingleEleDoc*>(t.view->GetDocument()) : nullptr;
    if (!t.doc) return Target{};
    t.book = &t.doc->m_drawBook;
    t.page = t.view->GetCurrPage();
    return t;
}

bool HasBorder(const Target& t) {
    return t.book->GetBorderID() >= 0;
}

// Without a selection: the question whether every element of the page is meant.
bool UseWholePage() {
    return AfxMessageBox(IDS_USE_ALL_ELEMENTS, MB_YESNO | MB_ICONQUESTION) == IDYES;
}

// The progress dialog of one preparation: the computation reports to it and its Cancel stops
// what can stop. (The main window answers reports with 0, which asks a computation to stop.)
class Progress {
public:
    explicit Progress(CWnd* parent) : m_dlg(parent) {
        if (!m_dlg.m_hWnd) return;
        m_dlg.CenterWindow();
        m_dlg.ShowWindow(SW_SHOW);
    }
    // Null when the dialog could not be made: the computation then runs to its end unasked.
    CWnd* Window() { return m_dlg.m_hWnd ? &m_dlg : nullptr; }

private:
    CDlgProgress m_dlg;
};

void CheckFirst(const Target& t, int check, int mode) {
    if (check) quorel6::RunDrawingCheck(*t.doc, t.page, mode, t.view->GetClientOrg(), t.view->GetScale());
}

void Finish(const Target& t) {
    t.doc->SetModifiedFlag(TRUE);
    t.view->Invalidate(FALSE);
}

// The caller sequence of the engraving dialogs: the border's parts with a border, else the
// selection, else (after asking) the page.
void PrepareEngraving(CWnd* wnd, const Target& t, tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& k1,
                      tagGRAVEKNIFEPARA& k2, int pathOption) {
    const bool border = HasBorder(t), selection = t.book->GetSelEleNumbers() > 0;
    if (!border && !selection && !UseWholePage()) return;
    Progress progress(wnd);
    if (border)
        t.book->PrepareChapterGraveData(progress.Window(), t.book->GetBorderID(), style, k1, k2, pathOption,
                                        t.page, 0);
    else if (selection)
        t.book->PrepareSelGraveData(progress.Window(), style, k1, k2, pathOption, 0);
    else
        t.book->PrepareAllGraveData(progress.Window(), style, k1, k2, pathOption, t.page);
    Finish(t);
}

bool OneSelectedImage(const Target& t) {
    return t.book->GetSelEleNumbers() == 1 && t.book->GetRelImageSet(t.book->GetSelEleID(0)) != nullptr;
}

void Laser(CMainFrame& frame, const Target& t) {
    tagGRAVEKNIFESTYLE style;
    if (OneSelectedImage(t)) {
        CDlgLaserImageStyle dlg(&frame);
        if (dlg.DoModal() != IDOK) return;
        dlg.GetGraveStyle(style);
        Progress progress(&frame);
        t.book->PrepareSelGraveData(progress.Window(), style, dlg.m_knife1, dlg.m_knife2, 0, 0);
        Finish(t);
        return;
    }
    CdlgLaserEngrave dlg(&frame);
    dlg.m_bHasSelection = t.book->GetSelEleNumbers() > 0;
    if (dlg.DoModal() != IDOK) return;
    dlg.GetGraveStyle(style);
    const bool border = HasBorder(t), selection = t.book->GetSelEleNumbers() > 0;
    bool all = false;
    if (!dlg.m_bSweepAll && !border && !selection) {
        if (!UseWholePage()) return;
        all = true;
    }
    Progress progress(&frame);
    CWnd* wnd = progress.Window();
    if (border) {
        t.book->PrepareChapterGraveData(wnd, t.book->GetBorderID(), style, dlg.m_knife1, dlg.m_knife2, 0,
                                        t.page, 0);
    } else if (dlg.m_bSweepAll && style.nGraveStyle < 4) {
        CDRect area;
        t.doc->GetPageRect(&area);
        t.book->PrepareSwapAllGraveData(wnd, style, area, t.page);
    } else if (all || !selection) {
        t.book->PrepareAllGraveData(wnd, style, dlg.m_knife1, dlg.m_knife2, 0, t.page);
    } else {
        t.book->PrepareSelGraveData(wnd, style, dlg.m_knife1, dlg.m_knife2, 0, dlg.m_bSelOption);
    }
    Finish(t);
}

// Area clearance: the style and knives come back from the router mode file; nothing with a border.
void Clearance(CMainFrame& frame, const Target& t) {
    CDlgFillEngravePara dlg(&frame);
    if (dlg.DoModal() != IDOK) return;
    tagGRAVEKNIFESTYLE style{};
    tagGRAVEKNIFEPARA rough{}, final{};
    if (!engraveparams::ReadModeFile(GetRounterGraveFile, style, rough, final)) return;
    if (HasBorder(t)) return;
    const bool selection = t.book->GetSelEleNumbers() > 0;
    if (!selection && !UseWholePage()) return;
    Progress progress(&frame);
    if (selection)
        t.book->PrepareSelGraveData(progress.Window(), style, rough, final, 0, 0);
    else
        t.book->PrepareAllGraveData(progress.Window(), style, rough, final, 0, t.page);
    Finish(t);
}

// Contour and matrix drilling: the selection, or the page after asking; nothing with a border.
void Drill(CMainFrame& frame, const Target& t, CDrillDlgBase& dlg) {
    if (dlg.DoModal() != IDOK) return;
    tagGRAVEKNIFESTYLE style;
    tagGRAVEKNIFEPARA t1, t2;
    dlg.GetGraveStyle(style, t1, t2);
    const bool border = HasBorder(t);
    if (!border && t.book->GetSelEleNumbers() == 0) {
        if (!UseWholePage()) return;
        Progress progress(&frame);
        t.book->PrepareAllGraveData(progress.Window(), style, t1, t2, 0, t.page);
    } else if (!border) {
        Progress progress(&frame);
        t.book->PrepareSelGraveData(progress.Window(), style, t1, t2, 0, 0);
    }
    Finish(t);
}

void DrillPoints(CMainFrame& frame, const Target& t) {
    CDlgDrillPoint dlg(&frame);
    if (dlg.DoModal() != IDOK) return;
    tagGRAVEKNIFESTYLE style;
    tagGRAVEKNIFEPARA t1, t2;
    dlg.GetGraveStyle(style, t1, t2);
    if (!dlg.m_bByCoordinates) {
        frame.SendMessage(WM_DRILLPOINTTOOL, reinterpret_cast<WPARAM>(&style), reinterpret_cast<LPARAM>(&t1));
        return;
    }
    CGraphSet* graphs = t.book->GetGraphSet();
    if (!graphs) return;
    tagELEATTRIBUTE attr = t.view->GetCurEleAttribute();
    CDPoint centre(dlg.m_fX, dlg.m_fY);
    const double r = style.dOverlap;
    const int graph = graphs->AddEllipse(t.page, centre, r, r, 0, &attr);
    if (graph < 0) return;
    const int id = t.book->AddAnEle(t.book->GetGraphSetIndex(), graph, t.page);
    if (id < 0) return;
    t.book->ClearSelElements();
    t.book->AppendNewSelEleID(id);
    Progress progress(&frame);
    t.book->PrepareSelGraveData(progress.Window(), style, t1, t2, 0, 0);
    Finish(t);
}

void ImageEngraving(CMainFrame& frame, const Target& t) {
    if (!OneSelectedImage(t)) return;
    CDlgEngraveImage dlg(&frame);
    const CDRect box = t.book->GetEleRectOut(t.book->GetSelEleID(0));
    dlg.m_fImageWidth = float(std::round(std::fabs(box.right - box.left) * 100) / 100);
    dlg.m_fImageHeight = float(std::round(std::fabs(box.bottom - box.top) * 100) / 100);
    if (dlg.DoModal() != IDOK) return;
    tagGRAVEKNIFESTYLE style;
    tagGRAVEKNIFEPARA t1, t2;
    dlg.GetGraveStyle(style, t1, t2);
    Progress progress(&frame);
    t.book->PrepareSelGraveData(progress.Window(), style, t1, t2, 0, 0);
    Finish(t);
}

} // namespace

void CMainFrame::OnGraveCommand(UINT id) {
    const Target t = ActiveTarget(*this);
    if (!t) return;
    tagGRAVEKNIFESTYLE style;
    switch (id) {
    case ID_GRAVE_2D: {
        Cdlg2DEngrave dlg(this);
        dlg.m_bMaterialBorder = HasBorder(t) ? 1 : 0;
        if (dlg.DoModal() != IDOK) return;
        CheckFirst(t, dlg.m_bErrCheck, dlg.m_bErrCheckOpt);
        dlg.GetGraveStyle(style);
        PrepareEngraving(this, t, style, dlg.m_knife1, dlg.m_knife2, dlg.m_nPath);
        break;
    }
    case ID_GRAVE_3D: {
        CDlg3DEngrave dlg(this);
        if (dlg.DoModal() != IDOK) return;
        CheckFirst(t, dlg.m_bErrCheck, dlg.m_bErrCheckOpt);
        dlg.GetGraveStyle(style);
        PrepareEngraving(this, t, style, dlg.m_knifeMain, dlg.m_knifeClear, dlg.m_nPath);
        break;
    }
    case ID_GRAVE_SPLIT: {
        CDlgSplitEngrave dlg(this);
        if (dlg.DoModal() != IDOK) return;
        CheckFirst(t, dlg.m_bErrCheck, dlg.m_bErrCheckOpt);
        dlg.GetGraveStyle(style);
        PrepareEngraving(this, t, style, dlg.m_knife, dlg.m_knife, dlg.m_nPath);
        break;
    }
    case ID_GRAVE_LASER:
        Laser(*this, t);
        break;
    case ID_GRAVE_FILL:
        Clearance(*this, t);
        break;
    case ID_GRAVE_ROUNTER: {
        // Nothing reads the router settings yet.
        CDlgRounterPara dlg(this);
        dlg.DoModal();
        break;
    }
    case ID_DRILL_POINT:
        DrillPoints(*this, t);
        break;
    case ID_DRILL_CONTOUR: {
        CdlgDrillCounter dlg(this);
        Drill(*this, t, dlg);
        break;
    }
    case ID_DRILL_MATRIX: {
        CDlgDrillMatrix dlg(this);
        Drill(*this, t, dlg);
        break;
    }
    case ID_GRAVE_IMAGE:
        ImageEngraving(*this, t);
        break;
    default:
        break;
    }
}

void CMainFrame::OnUpdateGraveCommand(CCmdUI* pCmdUI) {
    pCmdUI->Enable(MDIGetActive() != nullptr);
}

void CMainFrame::OnCornerTool(UINT id) {
    if (id == ID_DRAW_STAR) {
        CDlgStarpara dlg(this);
        if (dlg.DoModal() != IDOK) return; // Cancel starts no tool
        if (!m_Tools.Choose(id)) return;
        auto* star = dynamic_cast<CStarOperator*>(m_Tools.Current());
        if (!star) return;
        star->SetEdgeNumber(int(dlg.m_nPoints));
        if (dlg.m_bOuter) star->SetRadius(dlg.m_fOuter);
        if (dlg.m_bInner) star->SetInnerRadius(dlg.m_fInner);
        if (dlg.m_bAngle) star->SetStartAngle(dlg.m_dAngle);
        return;
    }
    CDlgRegPolyPara dlg(this);
    if (dlg.DoModal() != IDOK) return;
    if (!m_Tools.Choose(id)) return;
    auto* polygon = dynamic_cast<CRegPolygonOperator*>(m_Tools.Current());
    if (!polygon) return;
    // The dialog takes any count; the tool keeps its own when it refuses one.
    polygon->SetEdgeNumber(int(dlg.m_nEdges));
    if (dlg.m_bRadius) polygon->SetRadius(dlg.m_fRadius);
    if (dlg.m_bAngle) polygon->SetStartAngle(dlg.m_dAngle);
}
