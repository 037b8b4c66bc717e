// CDocument and CView: a document holds its data and the list of its views; a view is a window
// showing one document. UpdateAllViews calls each view's OnUpdate at once, in the order the
// views were added.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/base/cobject.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/wnd.h"

class CArchive;
class CDC;
class CDocument;
class CFrameWnd;
class CPrintPreviewWnd;
class CView;
// Hands a new preview to its view (platform/ui/printpreview.cpp).
CPrintPreviewWnd* platform_ui_AdoptPreview(CView* view, std::unique_ptr<CPrintPreviewWnd> preview);

// The state of one print job or preview, handed to the view's printing calls. Pages count from
// 1; the job prints m_nCurPage from GetFromPage() to GetToPage() while m_bContinuePrinting holds.
struct CPrintInfo {
    BOOL m_bPreview = FALSE;
    BOOL m_bContinuePrinting = TRUE;
    UINT m_nCurPage = 1;
    UINT m_nNumPreviewPages = 1;
    CRect m_rectDraw; // the printable area of the sheet, in device pixels
    UINT m_nMinPage = 1, m_nMaxPage = 0xFFFF;
    UINT m_nFromPage = 1, m_nToPage = 0xFFFF;
    UINT m_nCopies = 1;
    CDC* m_pPrinterDC = nullptr; // the printer's DC (its caps), for OnPreparePrinting

    void SetMinPage(UINT n) { m_nMinPage = n; }
    void SetMaxPage(UINT n) { m_nMaxPage = n; }
    UINT GetMinPage() const { return m_nMinPage; }
    UINT GetMaxPage() const { return m_nMaxPage; }
    UINT GetFromPage() const { return m_nFromPage; }
    UINT GetToPage() const { return m_nToPage; }
};

class CView : public CWnd {
    DECLARE_DYNAMIC(CView)
public:
    CView();
    // Leaves its document's list of views.
    ~CView() override;

    CDocument* GetDocument() const { return m_pDocument; }

    // Draws the view; called with a paint device context for WM_PAINT.
    virtual void OnDraw(CDC* pDC) = 0;
    // The document changed. hint and extra are the sender's (extra is often a rectangle); by
    // default the whole client area is invalidated.
    virtual void OnUpdate(CView* pSender, LPARAM lHint, CObject* pHint);
    // Called once the view shows its document: OnUpdate(NULL, 0, NULL).
    virtual void OnInitialUpdate();

    // Printing: OnPreparePrinting once (FALSE cancels the job), OnBeginPrinting, then per page
    // OnPrepareDC and OnPrint (which calls OnDraw), then OnEndPrinting. pInfo is null outside
    // printing.
    virtual BOOL OnPreparePrinting(CPrintInfo* pInfo);
    virtual void OnBeginPrinting(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnPrepareDC(CDC* pDC, CPrintInfo* pInfo = NULL);
    virtual void OnPrint(CDC* pDC, CPrintInfo* pInfo);
    virtual void OnEndPrinting(CDC* pDC, CPrintInfo* pInfo);
    // The preview closed (platform/ui/printpreview.h); by default OnEndPrinting.
    virtual void OnEndPrintPreview(CDC* pDC, CPrintInfo* pInfo);
    // The preview of this view that is open, or NULL.
    CPrintPreviewWnd* GetPrintPreview() const;
    // The frame the view sits in (the nearest CFrameWnd among its parents), or NULL.
    CFrameWnd* GetParentFrame() const;

    // Commands: the view's map, then its document's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

protected:
    void OnPaint();
    // Closes the open preview.
    void OnDestroy();
    CDocument* m_pDocument = nullptr;
    friend class CDocument;
    DECLARE_MESSAGE_MAP()

private:
    // The last preview; its window is gone once it closed.
    std::unique_ptr<CPrintPreviewWnd> m_pPreview;
    friend CPrintPreviewWnd* platform_ui_AdoptPreview(CView*, std::unique_ptr<CPrintPreviewWnd>);
};

class CDocument : public CCmdTarget {
    DECLARE_DYNAMIC(CDocument)
public:
    CDocument();
    // The views lose their document (they are not destroyed).
    ~CDocument() override;

    // The view shows this document from now on (leaving its former one); a view is listed once.
    void AddView(CView* pView);
    void RemoveView(CView* pView);
    // Every view of this document moves to the other one, in order (the frame showing another
    // view of the same data); the views keep their windows.
    void MoveViewsTo(CDocument* pOther);
    // Each view's OnUpdate, except the sender's, at once, with the hint and extra given.
    void UpdateAllViews(CView* pSender, LPARAM lHint = 0, CObject* pHint = NULL);
    // The views in the order they were added.
    int GetViewCount() const { return int(m_views.size()); }
    CView* GetView(int index) const;

    virtual void SetModifiedFlag(BOOL bModified = TRUE) { m_bModified = bModified; }
    virtual BOOL IsModified() { return m_bModified; }
    // Empties the document's data; the base has none.
    virtual void DeleteContents() {}
    // DeleteContents and a clean state; TRUE.
    virtual BOOL OnNewDocument();

private:
    std::vector<CView*> m_views;
    BOOL m_bModified = FALSE;
};

// A frame holding one view and its bars: the active view, and the text of the message line.
class CFrameWnd : public CWnd {
    DECLARE_DYNAMIC(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    CView* GetActiveView() const { return m_pActiveView; }
    // The view that commands go to; it must be a child of the frame or NULL.
    void SetActiveView(CView* pView, BOOL bNotify = TRUE);
    // The text shown in the status line (kept for the display and tests).
    void SetMessageText(LPCSTR lpszText);
    void SetMessageText(UINT nID);
    const CString& GetMessageText() const { return m_messageText; }

    // Commands go to the active view first, then to the frame.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

private:
    CView* m_pActiveView = nullptr;
    CString m_messageText;
};

namespace platform::ui {

// Runs the printing calls of a view: OnPreparePrinting (FALSE, or a last page of 0, prints
// nothing), OnBeginPrinting, then for each copy each page from GetFromPage() to GetToPage()
// (bounded by the minimum and maximum page): newPage() gives the DC of a fresh sheet (NULL ends
// the job), OnPrepareDC, OnPrint, endPage(); a view clearing m_bContinuePrinting stops it.
// OnEndPrinting ends it. Returns the sheets printed.
int RunPrintJob(CView* view, CPrintInfo& info, const std::function<CDC*()>& newPage,
                const std::function<void()>& endPage);
// The steps of RunPrintJob: the start (false when nothing began: OnPreparePrinting refused or
// left a last page of 0), then the pages.
bool BeginPrintJob(CView* view, CPrintInfo& info);
int PrintJobPages(CView* view, CPrintInfo& info, const std::function<CDC*()>& newPage,
                  const std::function<void()>& endPage);

} // namespace platform::ui
