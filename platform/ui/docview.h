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
class CControlBar;
class CDC;
class CDocTemplate;
class CDocument;
class CFrameWnd;
class CPrintPreviewWnd;
class CView;
struct CRuntimeClass;

// Frame styles: the document's title joins the frame's caption ("App - Doc", or "Doc - App"
// with FWS_PREFIXTITLE).
#define FWS_ADDTOTITLE 0x00008000L
#define FWS_PREFIXTITLE 0x00004000L
#define FWS_SNAPTOBARS 0x00002000L
// The main pane of a frame (its view, or the MDI client).
#define AFX_IDW_PANE_FIRST 0xE900
#define AFX_IDW_PANE_LAST 0xE9FF

// Standard commands of documents, frames and the application.
#define ID_FILE_NEW 0xE100
#define ID_FILE_OPEN 0xE101
#define ID_FILE_CLOSE 0xE102
#define ID_FILE_SAVE 0xE103
#define ID_FILE_SAVE_AS 0xE104
#define ID_FILE_PAGE_SETUP 0xE105
#define ID_FILE_PRINT_SETUP 0xE106
// The print commands (0xE107 to 0xE109) are declared by the views that handle them.
#define ID_FILE_MRU_FIRST 0xE110
#define ID_FILE_MRU_FILE1 0xE110
#define ID_FILE_MRU_FILE2 0xE111
#define ID_FILE_MRU_FILE3 0xE112
#define ID_FILE_MRU_FILE4 0xE113
#define ID_FILE_MRU_LAST 0xE11F
#define ID_EDIT_CLEAR 0xE120
#define ID_EDIT_CLEAR_ALL 0xE121
#define ID_EDIT_COPY 0xE122
#define ID_EDIT_CUT 0xE123
#define ID_EDIT_FIND 0xE124
#define ID_EDIT_PASTE 0xE125
#define ID_EDIT_REPEAT 0xE128
#define ID_EDIT_REPLACE 0xE129
#define ID_EDIT_SELECT_ALL 0xE12A
#define ID_EDIT_UNDO 0xE12B
#define ID_EDIT_REDO 0xE12C
#define ID_WINDOW_NEW 0xE130
#define ID_WINDOW_ARRANGE 0xE131
#define ID_WINDOW_CASCADE 0xE132
#define ID_WINDOW_TILE_HORZ 0xE133
#define ID_WINDOW_TILE_VERT 0xE134
#define ID_APP_ABOUT 0xE140
#define ID_APP_EXIT 0xE141
#define ID_NEXT_PANE 0xE150
#define ID_PREV_PANE 0xE151
#define AFX_IDS_APP_TITLE 0xE000
#define AFX_IDS_UNTITLED 0xE002

// What a frame needs to make its view: the view's class and the document it shows.
struct CCreateContext {
    CRuntimeClass* m_pNewViewClass = nullptr;
    CDocument* m_pCurrentDoc = nullptr;
    CDocTemplate* m_pNewDocTemplate = nullptr;
    CView* m_pLastView = nullptr;
    CFrameWnd* m_pCurrentFrame = nullptr;
};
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
    // The frame's active view changed (CFrameWnd::SetActiveView): called on the view that leaves
    // and on the one that comes; empty here.
    virtual void OnActivateView(BOOL /*bActivate*/, CView* /*pActivateView*/, CView* /*pDeactiveView*/) {}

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
    // A view its frame made from a run-time class deletes itself when its window is gone.
    void PostNcDestroy() override;
    BOOL m_bAutoDelete = FALSE;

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
    // A view whose window goes is no longer its frame's active view (no activation is told).
    void LeaveFrame();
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

    // The title shown in frames' captions (the file's name, or "Untitled"), and the file's full
    // path (as CFile takes it). SetPathName takes the title from the path and, with bAddToMRU, puts
    // the path at the top of the application's recent-file list.
    const CString& GetTitle() const { return m_strTitle; }
    virtual void SetTitle(LPCSTR lpszTitle);
    const CString& GetPathName() const { return m_strPathName; }
    virtual void SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU = TRUE);
    CDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

    // Reads the file through Serialize (after DeleteContents). A file that cannot be opened or
    // read gives a message naming the file and the cause, an empty document and FALSE.
    virtual BOOL OnOpenDocument(LPCSTR lpszPathName);
    // Writes through Serialize into a temporary file of the target's folder that is renamed over
    // the target only when complete; on any failure the old file stays whole, a message names
    // the file and the cause, and the result is FALSE.
    virtual BOOL OnSaveDocument(LPCSTR lpszPathName);
    // Closes every frame showing the document, then deletes the document (m_bAutoDelete).
    virtual void OnCloseDocument();
    // A modified document asks "Save changes to <title>?" with Yes, No and Cancel: Yes saves
    // (FALSE when that fails), No discards, Cancel gives FALSE. An unmodified one gives TRUE.
    virtual BOOL SaveModified();
    // Whether the frame may close: the last frame of a document asks SaveModified first.
    virtual BOOL CanCloseFrame(CFrameWnd* pFrame);
    virtual void PreCloseFrame(CFrameWnd* pFrame);
    // Save As when lpszPathName is NULL (the file dialog; Cancel gives FALSE); with bReplace the
    // document takes the new name.
    virtual BOOL DoSave(LPCSTR lpszPathName, BOOL bReplace = TRUE);
    // Save: to the document's own file, or Save As when it has none.
    virtual BOOL DoFileSave();

    // Commands: the document's map, then its template's.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;

    // Set for documents a template made: the document deletes itself when it closes (its last
    // view gone, or OnCloseDocument).
    BOOL m_bAutoDelete = FALSE;
    CString m_strTitle;
    CString m_strPathName;
    CDocTemplate* m_pDocTemplate = nullptr;

protected:
    void OnFileClose();
    void OnFileSave();
    void OnFileSaveAs();
    // A file that could not be read or written: a message box naming the file and the cause.
    virtual void ReportSaveLoadException(LPCSTR lpszPathName, const char* cause, BOOL bSaving);
    DECLARE_MESSAGE_MAP()

private:
    std::vector<CView*> m_views;
    BOOL m_bModified = FALSE;
    friend class CDocTemplate;
};

// A frame: its active view, its menu and accelerators, its control bars and the text of the
// message line.
//
// A frame made by LoadFrame or Create lays itself out on every size change (RecalcLayout): the
// visible bars along their edges in the order they were made, the main pane (the child with id
// AFX_IDW_PANE_FIRST) over the rest. When a menu opens, the update handlers of its items run
// through the frame's command route (items without handler or update handler are greyed while
// m_bAutoMenuEnable holds); key messages for the frame or its descendants pass its accelerators
// first (PreTranslateMessage). A frame made from a run-time class deletes itself when its window
// is gone (m_bAutoDelete); the main window's end posts WM_QUIT.
class CFrameWnd : public CWnd {
    DECLARE_DYNCREATE(CFrameWnd)
public:
    CFrameWnd();
    ~CFrameWnd() override;

    static const CRect rectDefault;

    // Creates the frame with the caption of string nIDResource (its first '\n' field) and the
    // menu and accelerators of that id (a missing one is left out), then OnCreateClient.
    virtual BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                           CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);
    virtual BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName, DWORD dwStyle = WS_OVERLAPPEDWINDOW,
                        const RECT& rect = rectDefault, CWnd* pParentWnd = NULL, LPCSTR lpszMenuName = NULL,
                        DWORD dwExStyle = 0, CCreateContext* pContext = NULL);
    // Makes the context's view as the main pane.
    virtual BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext);
    // A view of the context's class as a visible child with id nID, showing the context's
    // document; NULL when the class cannot be made.
    CWnd* CreateView(CCreateContext* pContext, UINT nID = AFX_IDW_PANE_FIRST);

    CView* GetActiveView() const { return m_pActiveView; }
    // The view that commands go to; it must be a child of the frame or NULL.
    void SetActiveView(CView* pView, BOOL bNotify = TRUE);
    virtual CDocument* GetActiveDocument();
    // The frame holding the active view: this one, or an MDI frame's active child.
    virtual CFrameWnd* GetActiveFrame();
    // The view's OnInitialUpdate, then the frame is activated and shown (bMakeVisible).
    virtual void InitialUpdateFrame(CDocument* pDoc, BOOL bMakeVisible);
    virtual void ActivateFrame(int nCmdShow = -1);
    virtual void OnUpdateFrameTitle(BOOL bAddToTitle);
    virtual void OnUpdateFrameMenu(HMENU hMenuAlt);
    virtual HACCEL GetDefaultAccelerator();

    // The text shown in the status line: pane 0 of the status bar when there is one, and kept
    // for tests.
    void SetMessageText(LPCSTR lpszText);
    void SetMessageText(UINT nID);
    const CString& GetMessageText() const { return m_messageText; }

    // Control bars: the bars of this frame in the order they were made.
    virtual void RecalcLayout(BOOL bNotify = TRUE);
    const std::vector<CControlBar*>& GetControlBars() const { return m_bars; }
    // The first bar with that id, or NULL.
    CControlBar* GetControlBar(UINT nID);
    void ShowControlBar(CControlBar* pBar, BOOL bShow, BOOL bDelay);
    void EnableDocking(DWORD dwDockStyle);
    // Puts the bar on the edge nDockBarID names (AFX_IDW_DOCKBAR_*; 0: its own alignment).
    void DockControlBar(CControlBar* pBar, UINT nDockBarID = 0, LPCRECT lpRect = NULL);
    // The bar toggles (ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR and any bar id): the first bar with
    // the command's id is shown or hidden, and its menu item checked while it is visible.
    BOOL OnBarCheck(UINT nID);
    void OnUpdateControlBarMenu(CCmdUI* pCmdUI);

    // Commands go to the active view first, then to the frame.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void PostNcDestroy() override;

    HMENU m_hMenuDefault = nullptr; // the menu loaded by LoadFrame (owned)
    HACCEL m_hAccelTable = nullptr; // the accelerators loaded by LoadFrame (owned)
    UINT m_nIDHelp = 0;
    BOOL m_bAutoMenuEnable = TRUE;
    BOOL m_bAutoDelete = FALSE;
    CString m_strTitle;

protected:
    // Makes the client (OnCreateClient with the CCreateContext of the creation's lpCreateParams);
    // -1 when that fails.
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // Lays the frame out (RecalcLayout) when it was made by LoadFrame or Create.
    void OnSize(UINT nType, int cx, int cy);
    // Runs the update handlers of the popup's items.
    void OnInitMenuPopup(CMenu* pPopupMenu, UINT nIndex, BOOL bSysMenu);
    // A document frame asks its document (CanCloseFrame); the main window asks every document
    // of the application (SaveAllModified). Then the frame is destroyed.
    void OnClose();
    void OnDestroy();
    void OnNcDestroy();
    // WM_SETMESSAGESTRING: wParam a string id, or lParam the text.
    LRESULT OnSetMessageString(WPARAM wParam, LPARAM lParam);
    LRESULT OnIdleUpdateCmdUI(WPARAM wParam, LPARAM lParam);
    void UpdateFrameTitleForDocument(LPCSTR lpszDocName);
    DECLARE_MESSAGE_MAP()

private:
    friend class CControlBar;
    friend class CView; // a view going away leaves the frame's active view
    void AddControlBar(CControlBar* pBar);
    void RemoveControlBar(CControlBar* pBar);

    CView* m_pActiveView = nullptr;
    CString m_messageText;
    std::vector<CControlBar*> m_bars;
    bool m_bLayout = false; // made by LoadFrame or Create: lays out its bars and pane
    bool m_bInLayout = false;
};

#define AFX_IDW_DOCKBAR_TOP 0xE81B
#define AFX_IDW_DOCKBAR_LEFT 0xE81C
#define AFX_IDW_DOCKBAR_RIGHT 0xE81D
#define AFX_IDW_DOCKBAR_BOTTOM 0xE81E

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
