/*
 * Keeps documents and views linked and runs print jobs over a view. A document's m_views and each
 * view's m_pDocument are two sides of one link, changed together by AddView and RemoveView and
 * undone by either destructor. Lifetime follows from it: a view with m_bAutoDelete deletes itself
 * after its window, leaves its document, and the last one to leave closes a document that deletes
 * itself. Print jobs pass one CPrintInfo through the view's printing calls, and either side can
 * stop the job through m_bContinuePrinting.
 */
#include "platform/ui/docview.h"

#include <algorithm>

#include "platform/ui/cmdroute.h"
#include "platform/ui/doctempl.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/paint.h"
#include "platform/ui/printpreview.h"

IMPLEMENT_DYNAMIC(CView, CWnd)
IMPLEMENT_DYNAMIC(CDocument, CCmdTarget)

BEGIN_MESSAGE_MAP(CView, CWnd)
ON_WM_PAINT()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CView::CView() = default;

CView::~CView() {
    LeaveFrame();
    if (m_pPreview) m_pPreview->ForgetView();
    // May delete the document if this was its last view, so nothing after it may use the document.
    if (m_pDocument) m_pDocument->RemoveView(this);
}

void CView::OnUpdate(CView*, LPARAM, CObject*) {
    if (m_hWnd) Invalidate(TRUE);
}

void CView::OnInitialUpdate() {
    OnUpdate(nullptr, 0, nullptr);
}

BOOL CView::OnPreparePrinting(CPrintInfo*) {
    return TRUE;
}

void CView::OnBeginPrinting(CDC*, CPrintInfo*) {}

void CView::OnPrepareDC(CDC*, CPrintInfo*) {}

void CView::OnPrint(CDC* pDC, CPrintInfo*) {
    OnDraw(pDC);
}

void CView::OnEndPrinting(CDC*, CPrintInfo*) {}

void CView::OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo) {
    OnEndPrinting(pDC, pInfo);
}

CFrameWnd* CView::GetParentFrame() const {
    for (CWnd* w = GetParent(); w; w = w->GetParent())
        if (auto* frame = dynamic_cast<CFrameWnd*>(w)) return frame;
    return nullptr;
}

BOOL CView::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return platform::ui::RouteViewCommand(this, m_pDocument, nID, nCode, pExtra, pHandlerInfo);
}

CPrintPreviewWnd* CView::GetPrintPreview() const {
    // A closed preview object stays in m_pPreview until it is replaced; its missing window tells
    // that it is no longer open.
    return m_pPreview && m_pPreview->m_hWnd ? m_pPreview.get() : nullptr;
}

CPrintPreviewWnd* platform_ui_AdoptPreview(CView* view, std::unique_ptr<CPrintPreviewWnd> preview) {
    // Destroys any earlier preview. The view owns the new one, and the returned pointer is only
    // borrowed.
    view->m_pPreview = std::move(preview);
    return view->m_pPreview.get();
}

void CView::PostNcDestroy() {
    if (m_bAutoDelete) delete this;
}

void CView::LeaveFrame() {
    // The frame is found through the window's parents, so this has to run while the window exists,
    // as it does from OnDestroy. Called later from the destructor it does nothing.
    if (!m_hWnd) return;
    if (CFrameWnd* frame = GetParentFrame(); frame && frame->m_pActiveView == this)
        frame->m_pActiveView = nullptr;
}

void CView::OnDestroy() {
    LeaveFrame();
    if (CPrintPreviewWnd* preview = GetPrintPreview()) preview->Close(FALSE);
    CWnd::OnDestroy();
}

void CView::OnPaint() {
    // Needed even if OnDraw draws nothing: its constructor and destructor begin and end the paint,
    // without which Windows would keep sending WM_PAINT.
    CPaintDC dc(this);
    OnDraw(&dc);
}

CDocument::CDocument() = default;

CDocument::~CDocument() {
    // Clears the pointers directly; RemoveView would erase from the list being walked and could
    // start closing the document again.
    for (CView* v : m_views)
        v->m_pDocument = nullptr;
    if (m_pDocTemplate) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::AddView(CView* pView) {
    if (!pView || pView->m_pDocument == this) return;
    // RemoveView clears the view's m_pDocument, so the new link is set after it. The former
    // document may delete itself here.
    if (pView->m_pDocument) pView->m_pDocument->RemoveView(pView);
    m_views.push_back(pView);
    pView->m_pDocument = this;
}

void CDocument::RemoveView(CView* pView) {
    auto it = std::find(m_views.begin(), m_views.end(), pView);
    if (it == m_views.end()) return;
    // Both sides of the link are cut before the close below, which then finds no views. After that
    // close this document may no longer exist.
    m_views.erase(it);
    pView->m_pDocument = nullptr;
    // A document of a template closes with its last view.
    if (m_views.empty() && m_bAutoDelete) OnCloseDocument();
}

void CDocument::MoveViewsTo(CDocument* pOther) {
    if (!pOther || pOther == this) return;
    // Each AddView removes the view from this document, and the last one may delete it. The loop
    // uses only the copy and pOther, no members.
    const std::vector<CView*> views = m_views;
    for (CView* v : views)
        pOther->AddView(v);
}

void CDocument::UpdateAllViews(CView* pSender, LPARAM lHint, CObject* pHint) {
    // A copy: an OnUpdate may add or remove views.
    const std::vector<CView*> views = m_views;
    for (CView* v : views)
        if (v != pSender && std::find(m_views.begin(), m_views.end(), v) != m_views.end())
            v->OnUpdate(pSender, lHint, pHint);
}

CView* CDocument::GetView(int index) const {
    return index >= 0 && index < int(m_views.size()) ? m_views[size_t(index)] : nullptr;
}

BOOL CDocument::OnNewDocument() {
    DeleteContents();
    SetModifiedFlag(FALSE);
    return TRUE;
}

bool platform::ui::BeginPrintJob(CView* view, CPrintInfo& info) {
    // The order matters: OnPreparePrinting is where a view sets its page range, so the last page
    // is read after it. On false OnBeginPrinting was not called, and OnEndPrinting must not be
    // either.
    if (!view || !view->OnPreparePrinting(&info) || info.GetMaxPage() == 0) return false;
    view->OnBeginPrinting(info.m_pPrinterDC, &info);
    return true;
}

int platform::ui::PrintJobPages(CView* view, CPrintInfo& info, const std::function<CDC*()>& newPage,
                                const std::function<void()>& endPage) {
    // A request for pages 1 to 0xFFFF of a view with pages 1 to 3 prints 1 to 3; with two copies
    // the order is 1, 2, 3, 1, 2, 3 and the result is 6. If from exceeds to, nothing prints.
    const UINT from = std::max(info.GetFromPage(), info.GetMinPage());
    const UINT to = std::min(info.GetToPage(), info.GetMaxPage());
    int sheets = 0;
    for (UINT copy = 0; copy < std::max(1u, info.m_nCopies) && info.m_bContinuePrinting; ++copy)
        for (UINT page = from; page <= to && info.m_bContinuePrinting; ++page) {
            CDC* dc = newPage ? newPage() : nullptr;
            if (!dc) {
                // Clearing the flag ends the remaining copies too, where break alone leaves only
                // the page loop.
                info.m_bContinuePrinting = FALSE;
                break;
            }
            info.m_nCurPage = page;
            view->OnPrepareDC(dc, &info);
            // OnPrepareDC may end the job. The sheet was already begun, so it is still finished by
            // endPage and counted.
            if (info.m_bContinuePrinting) view->OnPrint(dc, &info);
            if (endPage) endPage();
            ++sheets;
        }
    return sheets;
}

int platform::ui::RunPrintJob(CView* view, CPrintInfo& info, const std::function<CDC*()>& newPage,
                              const std::function<void()>& endPage) {
    if (!BeginPrintJob(view, info)) return 0;
    const int sheets = PrintJobPages(view, info, newPage, endPage);
    // Also reached when the job stopped early, so whatever OnBeginPrinting set up can be released.
    view->OnEndPrinting(info.m_pPrinterDC, &info);
    return sheets;
}
