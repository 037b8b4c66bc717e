// The main frame's error check, pen drawing and 3D path import commands:
// - Error Check asks for the check's option and runs the drawing check with it (one undo step).
// - Pen Paths computes the pen paths of every element of the page with the drawing path
//   parameters; Pen Output sends them as one job to the plotsend of the chosen port.
// - Import 3D Paths reads a G-code file (after its reading options) or an HPGL file as 3D
//   engraving paths; each path record becomes a graph element of its outline that carries it.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>

#include "commonui/output/dlgdrawout.h"
#include "commonui/output/dlgprogress.h"
#include "commonui/output/senderhandoff.h"
#include "commonui/view/operator.h"
#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/output/gravemanager.h"
#include "drawbook/output/importers.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/input.h"
#include "platform/ui/msgbox.h"
#include "quorel6/shell/drawingcheck.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/resource.h"
#include "ringcore/boolean/ringoutline.h"
#include "ringcore/model/ringarray.h"

namespace {

constexpr double kPenSlack = 0.00001;

struct Drawing {
    CShowView* view = nullptr;
    CSingleEleDoc* doc = nullptr;
    int page = 0;
};

// The active drawing after the working tool of its view ended; doc null without one.
Drawing DrawingOf(CMainFrame* frame, quorel6::CToolBox& tools) {
    Drawing d;
    d.view = dynamic_cast<CShowView*>(frame->GetActiveDrawView());
    d.doc = d.view ? dynamic_cast<CSingleEleDoc*>(d.view->GetDocument()) : nullptr;
    if (!d.doc) return Drawing{};
    if (COperator* tool = tools.Current(); tool && (tool->GetView() == d.view || !tool->GetView()))
        tools.SelectMode();
    d.page = d.view->GetCurrPage();
    return d;
}

// The outlines moved in by half the pen: by the smaller width all round, and along the axis of
// the wider pen by half the difference on each side as well. Open outlines stay as they are.
void CompensatePen(CRingArray& rings, double penX, double penY) {
    if (rings.GetRingNumbers() == 0 || !rings.IsClose()) return;
    const double smaller = std::min(penX, penY);
    if (smaller > kPenSlack) {
        CRingArray inset;
        ChangeGraphSpace(inset, rings, smaller, 1, 0);
        if (inset.GetRingNumbers() == 0) return; // the pen is wider than the shape
        rings.RemoveAll();
        rings.Add(inset);
    }
    const double extra = std::fabs(penX - penY);
    if (extra <= kPenSlack) return;
    const CDRect box = rings.GetOutRect();
    const CDPoint centre((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    const double extent = penX > penY ? box.Width() : box.Height();
    if (!(extent > extra)) return;
    const double f = (extent - extra) / extent;
    if (penX > penY)
        rings.Stretch(centre, f, 1);
    else
        rings.Stretch(centre, 1, f);
}

bool HasPenRecords(CDrawBook& book, const CWordArray& ids) {
    CGraveManager& manager = book.GetGraveManager();
    for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
        CArray<tagGRAVEDATA*, tagGRAVEDATA*> records;
        manager.GetGraveData(ids[i], records);
        for (INT_PTR k = 0; k < records.GetSize(); ++k)
            if (records[k]->style.GetOutputKind() == 3) return true;
    }
    return false;
}

bool EndsWithPlt(const CString& path) {
    std::string name = path.GetString();
    if (name.size() < 4) return false;
    name = name.substr(name.size() - 4);
    for (char& c : name)
        c = char(std::toupper((unsigned char)c));
    return name == ".PLT";
}

// The outline of a record's paths, each path one open ring.
void RecordOutline(CRingArray& rings, const tagGRAVEDATA& record) {
    INT_PTR at = 0;
    const INT_PTR total = record.arrPoint.GetSize();
    for (INT_PTR p = 0; p < record.arrPointCount.GetSize() && at < total; ++p) {
        const INT_PTR n = std::min<INT_PTR>(INT_PTR(record.arrPointCount[p]), total - at);
        CArray<CDPoint, CDPoint> points;
        points.SetSize(0, n);
        for (INT_PTR k = 0; k < n; ++k)
            points.Add(CDPoint(record.arrPoint[at + k].x, record.arrPoint[at + k].y));
        rings.AddNewRing(points);
        at += n;
    }
}

// A failed import names its cause; the drawing stays as it was.
void ImportFailed(const CString& path, int status) {
    const std::string text =
        std::string("Cannot import ") + path.GetString() + ": " + GetImportStatusText(status) + ".";
    AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
}

} // namespace

void CMainFrame::OnCheckErr() {
    const Drawing d = DrawingOf(this, m_Tools);
    if (!d.doc) return;
    CDlgCheckErr dlg(this);
    if (dlg.DoModal() == IDCANCEL) return;
    quorel6::RunDrawingCheck(*d.doc, d.page, dlg.m_bCheck, d.view->GetClientOrg(), d.view->GetScale());
    d.view->Invalidate(FALSE);
}

void CMainFrame::OnDrawPath() {
    const Drawing d = DrawingOf(this, m_Tools);
    if (!d.doc) return;
    CDlgDrawPathSet dlg(this);
    if (dlg.DoModal() != IDOK) return;
    CDrawBook& book = d.doc->m_drawBook;
    CDRect region;
    d.doc->GetPageRect(&region);
    // A page wider than high is worked turned, its x and y exchanged.
    const int swap = region.Width() > region.Height() ? 1 : 0;
    if (swap) region = CDRect(region.top, region.left, region.bottom, region.right);
    const double overlap = std::clamp(dlg.m_nOverlap, 0, 100);
    const float spacing = float(dlg.m_fPenX * (100 - overlap) / 100);
    CWordArray ids;
    book.GetAllEleID(ids, d.page);
    {
        CDlgProgress progress(this);
        if (dlg.m_bPenComp && progress.m_hWnd) {
            progress.CenterWindow();
            progress.ShowWindow(SW_SHOW);
        }
        for (INT_PTR i = 0; i < ids.GetSize(); ++i) {
            CRingArray rings;
            book.GetRealGraphRing(rings, ids[i]);
            if (rings.GetRingNumbers() == 0) continue;
            if (dlg.m_bPenComp) CompensatePen(rings, dlg.m_fPenX, dlg.m_fPenY);
            if (swap) rings.ExchangeXY();
            book.CalcDrawPath(ids[i], region, rings, dlg.m_bOutline, dlg.m_bFill, dlg.m_nReserved,
                              dlg.m_fFillPara, dlg.m_nFillStyle, spacing, dlg.m_fPenY, swap);
        }
    }
    d.doc->SetModifiedFlag(TRUE);
    d.view->Invalidate(FALSE);
}

void CMainFrame::OnDrawOut() {
    const Drawing d = DrawingOf(this, m_Tools);
    if (!d.doc) return;
    CDrawBook& book = d.doc->m_drawBook;
    CWordArray ids, ordered;
    book.GetAllEleID(ids, d.page);
    // Without pen paths the job would be empty.
    if (!HasPenRecords(book, ids)) {
        AfxMessageBox(IDS_NO_PEN_PATHS, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    book.SortEleRect(ordered, ids, 1);
    CDRect job(0, 0, 0, 0);
    for (INT_PTR i = 0; i < ordered.GetSize(); ++i) {
        const CDRect r = book.GetEleRectOut(ordered[i]);
        job = i == 0 ? r
                     : CDRect(std::min(job.left, r.left), std::min(job.top, r.top),
                              std::max(job.right, r.right), std::max(job.bottom, r.bottom));
    }
    CDlgDrawOut dlg(this);
    dlg.m_nLongSide = int(std::max(job.Width(), job.Height()));
    dlg.m_nShortSide = int(std::min(job.Width(), job.Height()));
    if (dlg.DoModal() != IDOK) return;
    CDRect page;
    d.doc->GetPageRect(&page);
    const HWND sender = commonui::FindSenderForPort(dlg.m_CommPara.GetName());
    // A job of no copies would plot nothing; the job record keeps the copies in 16 bits.
    const int copies = std::clamp(dlg.m_nCopies, 1, 32767);
    CStringArray files;
    {
        CWaitCursor wait;
        try {
            book.GetGraveManager().DrawCutOut(CWnd::FromHandle(sender), files, ordered, 0, page,
                                              dlg.m_nReservedA, dlg.m_nReservedB, copies, dlg.m_DevicePara,
                                              dlg.m_CommPara);
        } catch (CFileException* e) {
            e->Delete();
        }
    }
    if (files.GetSize() == 0) {
        AfxMessageBox(IDS_PEN_JOB_NOT_WRITTEN, MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    commonui::HandOffJob(commonui::SenderKind::Cutter, sender, int(files.GetSize()), files);
}

void CMainFrame::OnImport3DPath() {
    const Drawing d = DrawingOf(this, m_Tools);
    if (!d.doc) return;
    CFileDialog file(
        TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
        "G-code and HPGL (*.nc;*.cnc;*.tap;*.txt;*.plt)|*.nc;*.cnc;*.tap;*.txt;*.plt|All files (*.*)|*.*||",
        this);
    if (file.DoModal() != IDOK) return;
    CString path = file.GetPathName();
    CPtrArray records;
    SetImportStatus(IMPORT_NOT_FORMAT);
    if (EndsWithPlt(path)) {
        auto* record = new tagGRAVEDATA;
        InitGCodeRecord(record, 0);
        Get3DPlt(record, path);
        if (record->arrPointCount.GetSize() > 0)
            records.Add(record);
        else
            delete record;
    } else {
        CDlgGCodeAttr attr(this);
        if (attr.DoModal() != IDOK) return;
        Get3DGCode(records, path, attr.m_nUnits, attr.m_b1023, attr.m_n1021, attr.m_b1197);
        AdjustGCodeZAxis(records);
    }
    int status = GetImportStatus();
    if (records.GetSize() == 0) {
        ImportFailed(path, status == IMPORT_OK ? IMPORT_NOTHING_FOUND : status);
        return;
    }
    CDrawBook& book = d.doc->m_drawBook;
    CGraphSet* graphs = book.GetGraphSet();
    CGraveManager& manager = book.GetGraveManager();
    CDPoint origin = d.view->GetClientOrg();
    // As the HPGL drawing import does, y is turned over, about the middle of all the paths so
    // that the records keep their places to each other.
    double top = 0, bottom = 0;
    bool any = false;
    for (INT_PTR i = 0; i < records.GetSize(); ++i) {
        const auto* record = static_cast<const tagGRAVEDATA*>(records[i]);
        for (INT_PTR k = 0; k < record->arrPoint.GetSize(); ++k) {
            const double y = record->arrPoint[k].y;
            top = any ? std::min(top, y) : y;
            bottom = any ? std::max(bottom, y) : y;
            any = true;
        }
    }
    const double mid = top + bottom;
    d.doc->m_undoRedo.StartANewUndo(origin, d.view->GetScale());
    int added = 0;
    for (INT_PTR i = 0; i < records.GetSize(); ++i) {
        auto* record = static_cast<tagGRAVEDATA*>(records[i]);
        records[i] = nullptr;
        CRingArray rings;
        RecordOutline(rings, *record);
        int made = -1, index = -1;
        if (graphs && rings.GetRingNumbers() > 0) {
            rings.Stretch(CDPoint(0, mid / 2), 1, -1);
            for (INT_PTR k = 0; k < record->arrPoint.GetSize(); ++k)
                record->arrPoint[k].y = mid - record->arrPoint[k].y;
            CDRect rect = rings.GetOutRect();
            tagELEATTRIBUTE attr{0, 0, 0.0};
            index = graphs->AddRingArray(d.page, rings, rect, &attr, 1);
            if (index >= 0) made = book.AddAnEle(book.GetGraphSetIndex(), index, d.page);
            if (made < 0 && index >= 0) graphs->RemoveEle(index);
        }
        if (made < 0) {
            delete record;
            if (index >= 0 || !graphs) status = IMPORT_LIMIT_REACHED;
            continue;
        }
        tagGRAVEKNIFEPARA knife{};
        knife.nKnifePara1 = record->style.GetRoundCorner();
        knife.nKnifePara2 = record->style.GetMaxPower();
        record->nKnifeIndex = manager.AddKnife(knife);
        record->rcEle = book.GetEleRectOut(made);
        if (manager.AddAnGraveData(made, record) < 0) {
            manager.RemoveKnife(record->nKnifeIndex);
            delete record;
        }
        d.doc->m_undoRedo.AddUndo(1, 0, made, d.page);
        ++added;
    }
    d.doc->m_undoRedo.EndANewUndo();
    if (added > 0) {
        d.doc->SetModifiedFlag(TRUE);
        d.view->Invalidate(FALSE);
    }
    if (added == 0 && status == IMPORT_OK) status = IMPORT_NOTHING_FOUND;
    if (status != IMPORT_OK) ImportFailed(path, status);
}
