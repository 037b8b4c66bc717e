// The catalogue printout: a grid of the current library's entries with their names, the
// library's title at the top of each page and the page number at the bottom.
#include <algorithm>
#include <cmath>

#include "commonui/dialogs/tukufile.h"
#include "drawbook/model/settings.h"
#include "platform/gdi/dc.h"
#include "ringcore/model/ringarray.h"
#include "tools/clipbench/childframe.h"
#include "tools/clipbench/clipbenchview.h"
#include "tools/clipbench/dialogs.h"
#include "tools/clipbench/mainframe.h"
#include "tools/clipbench/resource.h"

namespace {

// Pixels per millimetre of the device.
double PixelsPerMm(CDC* dc, bool horizontal) {
    // The resolution in pixels over the size in millimetres, taken per axis because a device's
    // pixels need not be square. If the device reports no usable size, 300 dots per inch is
    // assumed, about 11.8 pixels per millimetre.
    const int res = dc->GetDeviceCaps(horizontal ? HORZRES : VERTRES);
    const int size = dc->GetDeviceCaps(horizontal ? HORZSIZE : VERTSIZE);
    return size > 0 && res > 0 ? double(res) / size : 300 / 25.4;
}

CString LibraryPath(const CClipbenchView::Catalogue& c) {
    CString path;
    CombinePathFileName(path, c.folder, c.file);
    return path;
}

} // namespace

// Stores the layout for the later page calls and returns the page count, or 0 if the arguments are
// unusable or the library's head cannot be read. The old settings are dropped first, so nothing of
// an earlier job carries over.
int CClipbenchView::BeginCatalogue(const CString& title, const CString& file, const CString& folder,
                                   double size, int rows, int columns, int firstPage) {
    m_Catalogue = Catalogue{};
    // Written as a negated comparison so that a NaN size is refused as well.
    if (folder.IsEmpty() || rows < 1 || columns < 1 || !(size > 0)) return 0;
    m_Catalogue.title = title;
    m_Catalogue.file = file;
    m_Catalogue.folder = folder;
    m_Catalogue.size = size;
    m_Catalogue.rows = rows;
    m_Catalogue.columns = columns;
    m_Catalogue.firstPage = firstPage;
    tagTUKUHEAD head{};
    if (!ReadTukuHead(head, LibraryPath(m_Catalogue))) return 0;
    // Widened before multiplying, so that large row and column counts do not overflow int.
    const long long cell = (long long)rows * columns;
    // Rounds up: 25 entries at 12 to a page give (25 + 11) / 12 = 3 pages, and an empty library
    // gives 0.
    m_Catalogue.pages = int((head.nNumber + cell - 1) / cell);
    return m_Catalogue.pages;
}

void CClipbenchView::OnPrintPreview() {
    // The frame switches first, so its rulers and scroll bars are already hidden when the preview
    // starts.
    auto* child = dynamic_cast<CChildFrame*>(GetParentFrame());
    if (child) child->SetPreviewMode(TRUE);
    // A preview that did not start leaves the frame as it was.
    if (!DoPrintPreview() && child) child->SetPreviewMode(FALSE);
}

void CClipbenchView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo) {
    CEditShowView::OnEndPrintPreview(pDC, pInfo);
    if (auto* child = dynamic_cast<CChildFrame*>(GetParentFrame())) child->SetPreviewMode(FALSE);
}

BOOL CClipbenchView::OnPreparePrinting(CPrintInfo* pInfo) {
    if (!pInfo) return FALSE;
    // The last page is still open here; it depends on the layout chosen in OnBeginPrinting.
    pInfo->SetMinPage(1);
    return TRUE;
}

// Asks for the layout and turns it into a page range. No library folder, a cancelled dialog and an
// unreadable library all end with 0 pages, which stops the job.
void CClipbenchView::OnBeginPrinting(CDC*, CPrintInfo* pInfo) {
    if (!pInfo) return;
    CMainFrame* frame = clipbench::MainFrame();
    int pages = 0;
    if (frame && !frame->m_strLibFolder.IsEmpty()) {
        CDlgCatalogLayout dlg(this);
        if (dlg.DoModal() == IDOK)
            pages = BeginCatalogue(frame->m_strLibTitle, frame->m_strLibFile, frame->m_strLibFolder,
                                   dlg.m_dSize, dlg.m_nRows, dlg.m_nColumns, dlg.m_nFirstPage);
    }
    // Clamped before the cast, since a negative int would become a huge UINT. A maximum of 0 also
    // tells OnPrepareDC to leave the catalogue alone.
    pInfo->SetMaxPage(UINT(std::max(0, pages)));
    pInfo->m_nToPage = UINT(std::max(0, pages));
    if (pages <= 0) pInfo->m_bContinuePrinting = FALSE;
}

// Sets the page index and the three page areas that DrawCataloguePage reads, so it has to run
// before each page is drawn.
void CClipbenchView::OnPrepareDC(CDC* pDC, CPrintInfo* pInfo) {
    CView::OnPrepareDC(pDC, pInfo);
    if (!pDC || !pInfo || !pDC->IsPrinting() || pInfo->GetMaxPage() == 0) return;
    // The job's pages run from 1; the catalogue's page index from 0.
    m_Catalogue.page = int(pInfo->m_nCurPage) - 1;
    // Margins of 10 mm in device pixels; the title and the page number are placed in the top and
    // bottom strips.
    const double mx = 10 * PixelsPerMm(pDC, true), my = 10 * PixelsPerMm(pDC, false);
    const double hr = pDC->GetDeviceCaps(HORZRES), vr = pDC->GetDeviceCaps(VERTRES);
    m_Catalogue.body = CDRect(mx, my, hr - mx, vr - my);
    m_Catalogue.header = CDRect(mx, 0, hr - mx, my);
    m_Catalogue.footer = CDRect(mx, vr - my, hr - mx, vr);
}

void CClipbenchView::DrawCataloguePage(CDC* dc) {
    Catalogue& c = m_Catalogue;
    // A positive page count also implies at least one row and one column, as BeginCatalogue checks
    // them before counting, so the divisions below have nonzero divisors.
    if (!dc || c.pages <= 0 || c.page < 0 || c.page >= c.pages) return;
    const CString path = LibraryPath(c);
    const int perPage = c.rows * c.columns;
    const double s = c.size * PixelsPerMm(dc, true), t = c.size * PixelsPerMm(dc, false);
    const double cellW = c.body.Width() / c.columns, cellH = c.body.Height() / c.rows;
    tagTUKUHEAD head{};
    if (!ReadTukuHead(head, path)) return;
    const int first = perPage * c.page;
    // The last page may be partly filled: with 25 entries at 12 to a page, page index 2 covers
    // entries 24 up to, but not including, 25.
    const int last = std::min(perPage * (c.page + 1), int(head.nNumber));
    dc->SetBkMode(TRANSPARENT);
    CRect band(int(c.header.left), int(c.header.top), int(c.header.right), int(c.header.bottom));
    dc->DrawText(c.title, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    CTukuManageArray table;
    // With an unreadable table the loop has nothing to draw, but the title and page number still
    // appear.
    if (!ReadTukuManage(table, head, path)) table.RemoveAll();
    for (int k = first; k < last && k < table.GetSize(); ++k) {
        const int m = k - first;
        CRingArray rings;
        GetTukuData(rings, table[k], path, 1, CRingArray::TUKU_CODE);
        CDRect box = rings.GetOutRect();
        box.NormalizeRect();
        // An empty or perfectly flat entry keeps its own size, because its box would cause a
        // division by zero.
        if (rings.GetRingNumbers() > 0 && box.Width() > 0 && box.Height() > 0) {
            // The smaller factor keeps the proportions: a 100 by 60 box in a 240 pixel square is
            // scaled by 2.4 to 240 by 144.
            const double scale = std::min(s / box.Width(), t / box.Height());
            rings.Stretch(box.TopLeft(), scale, scale);
        }
        // Measured again because the stretch has changed the box.
        CDRect now = rings.GetOutRect();
        now.NormalizeRect();
        // Cells fill row by row: m = 7 with 3 columns is row 2, column 1, whose centre lies 1.5
        // cells from the body's left edge.
        const int row = m / c.columns, column = m % c.columns;
        CPoint centre(int((column + 0.5) * cellW + c.body.left), int((row + 0.5) * cellH + c.body.top));
        CDPoint middle((now.left + now.right) / 2, (now.top + now.bottom) / 2);
        rings.Draw(dc, centre, middle, 1, 1);
        const CString name = TukuEntryName(table[k]);
        const CSize extent = dc->GetTextExtent(name);
        // The name ends one pixel short of the right side of the entry's size square and starts
        // just below it: centre 500, s = 240 and a 60 pixel name give x = 559.
        dc->TextOut(int(centre.x + s / 2 - extent.cx - 1), int(centre.y + t / 2 + 1), name);
    }
    CString format, number;
    format.LoadString(IDS_PAGE_NUMBER);
    // Falls back to the bare number if the string resource is missing. The printed number counts
    // from firstPage: 5 with page index 2 prints 7.
    number.Format(format.IsEmpty() ? "%d" : format.GetString(), c.firstPage + c.page);
    CRect foot(int(c.footer.left), int(c.footer.top), int(c.footer.right), int(c.footer.bottom));
    dc->DrawText(number, &foot, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}
