// Printing of the drawing view: the page in tiles of the paper size at the print ratio, each
// tile once per copy, centred on its sheets; and the preview of the same pages.
#include <cmath>
#include <memory>

#include "commonui/view/showview.h"
#include "platform/devices/printdc.h"
#include "platform/gdi/dc.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/printpreview.h"
#include "platform/ui/resources.h"

void CShowView::SetPrintOptions(const PrintOptions& o) {
    m_dPrintRatio = o.ratio;
    m_nPrintRatioStyle = o.ratioStyle;
    m_bPrintPureColor = o.pureColor;
    m_bPrintOneSheet = o.oneSheet;
    m_nPrintColor = o.color;
    m_nPrintTiles = o.oneSheet ? 1 : o.tiles;
    m_nPrintTilesCopy = m_nPrintTiles;
    m_nPrintFirstPage = o.firstPage;
    m_bPrintOutline = o.outline;
}

CShowView::PrintOptions CShowView::GetPrintOptions() const {
    PrintOptions o;
    o.ratio = m_dPrintRatio;
    o.ratioStyle = m_nPrintRatioStyle;
    o.pureColor = m_bPrintPureColor;
    o.oneSheet = m_bPrintOneSheet;
    o.color = m_nPrintColor;
    o.tiles = m_nPrintTiles;
    o.firstPage = m_nPrintFirstPage;
    o.outline = m_bPrintOutline;
    return o;
}

namespace {

// The paper of a printer DC in millimetres (physical size x millimetres per pixel), 0 when the
// DC does not tell.
void PaperOf(CDC* dc, double& width, double& height) {
    width = height = 0;
    if (!dc) return;
    const int hres = dc->GetDeviceCaps(HORZRES), vres = dc->GetDeviceCaps(VERTRES);
    if (hres <= 0 || vres <= 0) return;
    width = double(dc->GetDeviceCaps(PHYSICALWIDTH)) * dc->GetDeviceCaps(HORZSIZE) / hres;
    height = double(dc->GetDeviceCaps(PHYSICALHEIGHT)) * dc->GetDeviceCaps(VERTSIZE) / vres;
}

} // namespace

BOOL CShowView::OnPreparePrinting(CPrintInfo* pInfo) {
    if (!pInfo) return FALSE;
    double paperW, paperH;
    PaperOf(pInfo->m_pPrinterDC, paperW, paperH);
    // The ratio dialog is not shown yet: the kept options stand for its answer. A ratio, paper
    // side or tile count that leaves nothing to tile stops the job as a Cancel does.
    if (!(m_dPrintRatio > 0) || !std::isfinite(m_dPrintRatio) || int(paperW) < 1 || int(paperH) < 1 ||
        m_nPrintTiles < 1 || !GetDocument()) {
        pInfo->SetMaxPage(0);
        pInfo->m_nToPage = 0;
        return FALSE;
    }
    // One sheet per tile: pages first ... first + tiles - 1.
    const UINT first = UINT(std::max(1, m_nPrintFirstPage));
    pInfo->SetMinPage(first);
    pInfo->SetMaxPage(first + UINT(m_nPrintTiles) - 1);
    pInfo->m_nFromPage = first;
    pInfo->m_nToPage = first + UINT(m_nPrintTiles) - 1;
    m_nPrintTilesCopy = m_nPrintTiles;
    return TRUE;
}

CDRect CShowView::TileRect(int tile, double paperWmm, double paperHmm) const {
    CBaseDoc* doc = GetDocument();
    const double ratio = m_dPrintRatio;
    const long paperW = long(paperWmm), paperH = long(paperHmm);
    const long width = long(doc->m_PageRect.Width() * ratio), height = long(doc->m_PageRect.Height() * ratio);
    long columns = 1, rows = 1;
    if (!m_bPrintOneSheet) {
        columns = std::max(1L, long(std::ceil(double(width) / double(paperW))));
        rows = std::max(1L, long(std::ceil(double(height) / double(paperH))));
    }
    const long row = tile / columns, column = tile % columns;
    CDRect r;
    r.left = double(column * paperW) / ratio - double((columns * paperW - width) / 2) / ratio;
    r.right = r.left + double(paperW) / ratio;
    r.top = double(row * paperH) / ratio - double((rows * paperH - height) / 2) / ratio;
    r.bottom = r.top + double(paperH) / ratio;
    return r;
}

void CShowView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    CView::OnPrepareDC(pDC, pInfo);
    if (!pDC || !pInfo || !pDC->IsPrinting() || pInfo->GetMaxPage() == 0) return;
    double paperW, paperH;
    PaperOf(pDC, paperW, paperH);
    if (!(m_dPrintRatio > 0) || int(paperW) < 1 || int(paperH) < 1 || m_nPrintTilesCopy < 1 ||
        !GetDocument()) {
        pInfo->m_bContinuePrinting = FALSE;
        return;
    }
    const long distance = std::labs(long(pInfo->m_nCurPage) - long(m_nPrintFirstPage));
    m_rectPrint = TileRect(int(distance % m_nPrintTilesCopy), paperW, paperH);
}

void CShowView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo) {
    CView::OnEndPrintPreview(pDC, pInfo);
}

BOOL CShowView::DoPrintPreview() {
    // The pages of a job on the paper of the printer set for the view, else of the default queue.
    platform::devices::PrinterJob job;
    CDC* printer = m_pPrinterDC;
    if (!printer) {
        const std::string queue = platform::devices::PrinterJob::DefaultQueue();
        if (!queue.empty() && job.Open(queue)) printer = job.AttribDC();
    }
    const gdi::DeviceCaps caps = platform::ui::DeviceCapsOf(printer);
    return platform::ui::StartPrintPreview(this, IDR_PREVIEW_TOOLBAR, printer ? &caps : nullptr) != nullptr;
}

void CShowView::OnFilePrintPreview() {
    DoPrintPreview();
}

int CShowView::PrintToQueue(const std::string& queue) {
    platform::devices::PrinterJob job;
    if (!job.Open(queue.empty() ? platform::devices::PrinterJob::DefaultQueue() : queue)) return 0;
    CPrintInfo info;
    info.m_pPrinterDC = job.AttribDC();
    const int sheets = platform::ui::RunPrintJob(
        this, info, [&]() { return job.StartPage(); }, [&]() { job.EndPage(); });
    if (sheets == 0) return 0;
    return job.EndDoc("drawing") > 0 ? sheets : 0;
}

void CShowView::OnFilePrint() {
    PrintToQueue("");
}
