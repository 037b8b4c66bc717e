// CDocument and CView: a document holds its data and the list of its views; a view is a window
// showing one document. UpdateAllViews calls each view's OnUpdate at once, in the order the
// views were added.
#pragma once

#include <vector>

#include "platform/base/cobject.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/wnd.h"

class CArchive;
class CDC;
class CDocument;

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

protected:
    void OnPaint();
    CDocument* m_pDocument = nullptr;
    friend class CDocument;
    DECLARE_MESSAGE_MAP()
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
