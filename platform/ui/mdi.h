// Multiple-document frames: the main frame holds an MDI client window (the main pane) whose
// children are document frames.
//
// The active child is the topmost child of the client. Activating a child (MDIActivate, a click,
// a new child) raises it and tells the child it lost its place and the one it gained it
// (WM_MDIACTIVATE); the main frame's menu becomes the menu of the active child's template, or
// its own when no child is left. Closing or destroying the active child activates the child
// that was active before it. Commands to the main frame go first to the active child (its view,
// document and template, then the child's own map), then to the main frame, then to the
// application; its accelerators are the active child's template's, then its own.
#pragma once

#include <vector>

#include "platform/ui/docview.h"

class CMDIChildWnd;

class CMDIFrameWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIFrameWnd)
public:
    CMDIFrameWnd();
    ~CMDIFrameWnd() override;

    BOOL LoadFrame(UINT nIDResource, DWORD dwDefaultStyle = WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL) override;
    // Makes the MDI client as the main pane.
    BOOL OnCreateClient(LPCREATESTRUCT lpcs, CCreateContext* pContext) override;
    virtual BOOL CreateClient(LPCREATESTRUCT lpCreateStruct, CMenu* pWindowMenu);

    // The active child, or NULL; *pbMaximized tells whether it is maximised.
    CMDIChildWnd* MDIGetActive(BOOL* pbMaximized = NULL) const;
    void MDIActivate(CWnd* pWndActivate);
    // The next (or previous) child in activation order becomes active.
    void MDINext();
    void MDIPrev();
    void MDIMaximize(CWnd* pWnd);
    void MDIRestore(CWnd* pWnd);
    void MDICascade();
    void MDITile();
    // The children, the active one first, then in the order they were last active.
    std::vector<CMDIChildWnd*> MDIGetChildren() const;

    CFrameWnd* GetActiveFrame() override;
    CDocument* GetActiveDocument() override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void OnUpdateFrameMenu(HMENU hMenuAlt) override;
    HACCEL GetDefaultAccelerator() override;
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    // The bars and the client, then maximised children fill the client again.
    void RecalcLayout(BOOL bNotify = TRUE) override;

    HWND m_hWndMDIClient = nullptr;

protected:
    BOOL OnMDIWindowCmd(UINT nID);
    void OnUpdateMDIWindowCmd(CCmdUI* pCmdUI);
    DECLARE_MESSAGE_MAP()

private:
    friend class CMDIChildWnd;
    void PlaceMaximized(HWND hChild);
    // The children's windows, the active one first, then in the order they were last active
    // (one never activated yet comes last).
    std::vector<HWND> m_order;
    HWND m_active = nullptr;
};

class CMDIChildWnd : public CFrameWnd {
    DECLARE_DYNCREATE(CMDIChildWnd)
public:
    CMDIChildWnd();
    ~CMDIChildWnd() override;

    // Creates the child in the main frame's MDI client (pParentWnd: that frame, NULL for the
    // application's main window) with the caption of string nIDResource; the template's menu and
    // accelerators come with the context's template.
    BOOL LoadFrame(UINT nIDResource,
                   DWORD dwDefaultStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE,
                   CWnd* pParentWnd = NULL, CCreateContext* pContext = NULL) override;
    BOOL Create(LPCSTR lpszClassName, LPCSTR lpszWindowName,
                DWORD dwStyle = WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW, const RECT& rect = rectDefault,
                CMDIFrameWnd* pParentWnd = NULL, CCreateContext* pContext = NULL);

    CMDIFrameWnd* GetMDIFrame() const;
    void MDIActivate();
    void MDIDestroy();
    void MDIMaximize();
    void MDIRestore();
    void ActivateFrame(int nCmdShow = -1) override;
    void OnUpdateFrameTitle(BOOL bAddToTitle) override;
    void OnUpdateFrameMenu(BOOL bActive, CWnd* pActivateWnd, HMENU hMenuAlt);
    // The child's own route: its active view (then document and template), then its own map.
    BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) override;
    // A button pressed over the frame or its views activates it; accelerators are the main
    // frame's to translate.
    BOOL PreTranslateMessage(MSG* pMsg) override;

    // The menu and accelerators of the child's template (not owned).
    HMENU m_hMenuShared = nullptr;
    HACCEL m_hAccelShared = nullptr;

protected:
    // bActivate: this child gains the place; the other windows are the ones activated and left.
    void OnMDIActivate(BOOL bActivate, CWnd* pActivateWnd, CWnd* pDeactivateWnd);
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    LRESULT OnMDIActivateMessage(WPARAM wParam, LPARAM lParam);
    int OnMouseActivate(CWnd* pDesktopWnd, UINT nHitTest, UINT message);
    // Maximising fills the MDI client with the client area (the caption lies outside it);
    // minimising leaves the caption bar along the client's bottom edge.
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnDestroy();
    DECLARE_MESSAGE_MAP()

private:
    CMDIFrameWnd* m_pMDIFrame = nullptr;
};

// The window class of MDI clients.
#define SUITE_MDICLIENT_CLASS "MDICLIENT"
#define ID_WINDOW_MDI_FIRST 0xFF00
