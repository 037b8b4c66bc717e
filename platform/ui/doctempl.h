// Document templates: how a kind of document is made, with the frame and view that show it.
//
// A template has a resource id: its string holds the fields "window title\ndocument name\n
// new-file name\nfilter name\nfilter extension\nfile type id\nfile type name", and its menu and
// accelerators are shared by all its frames (an MDI frame shows the menu of its active child's
// template). OpenDocumentFile makes a document, a frame (LoadFrame with the template's id) and
// its view, then reads the file or starts a new document.
#pragma once

#include <vector>

#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/ui/cmdtarget.h"
#include "platform/ui/docview.h"

// A place in a list walked with GetNext...: an index + 1, NULL at the end.
struct SuitePosition;
typedef SuitePosition* POSITION;

class CDocTemplate : public CCmdTarget {
    DECLARE_DYNAMIC(CDocTemplate)
public:
    enum DocStringIndex {
        windowTitle,
        docName,
        fileNewName,
        filterName,
        filterExt,
        regFileTypeId,
        regFileTypeName
    };
    enum Confidence {
        noAttempt,
        maybeAttemptForeign,
        maybeAttemptNative,
        yesAttemptForeign,
        yesAttemptNative,
        yesAlreadyOpen
    };

    CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                 CRuntimeClass* pViewClass);
    // Deletes the documents still open (their frames go first).
    ~CDocTemplate() override;

    // Loads the template's string, menu and accelerators (AddDocTemplate calls it).
    virtual void LoadTemplate();
    // A field of the template's string; FALSE (and an empty string) when it is missing.
    virtual BOOL GetDocString(CString& rString, enum DocStringIndex index) const;

    virtual void AddDocument(CDocument* pDoc);
    virtual void RemoveDocument(CDocument* pDoc);
    int GetDocumentCount() const { return int(m_docs.size()); }
    CDocument* GetDocument(int index) const;
    POSITION GetFirstDocPosition() const;
    CDocument* GetNextDoc(POSITION& rPos) const;

    virtual CDocument* CreateNewDocument();
    // A frame of the template's class for the document, made with LoadFrame(nIDResource) as a
    // child of the main window for an MDI child frame; NULL (nothing left behind) on failure.
    virtual CFrameWnd* CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther);
    virtual void InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible = TRUE);
    // NULL: a new document ("Untitled", numbered for the MDI template); otherwise the file is
    // read, and a file that cannot be read gives NULL with no document or frame left behind.
    virtual CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) = 0;
    virtual void SetDefaultTitle(CDocument* pDocument) = 0;
    // Whether the file is of this template's type (its extension), or is already open here.
    virtual Confidence MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch);
    // Asks every modified document (SaveModified); FALSE when one said Cancel or failed.
    virtual BOOL SaveAllModified();
    virtual void CloseAllDocuments(BOOL bEndSession);

    UINT m_nIDResource;
    CRuntimeClass* m_pDocClass;
    CRuntimeClass* m_pFrameClass;
    CRuntimeClass* m_pViewClass;
    HMENU m_hMenuShared = nullptr;  // owned
    HACCEL m_hAccelTable = nullptr; // owned
    CString m_strDocStrings;

protected:
    std::vector<CDocument*> m_docs;
};

class CMultiDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CMultiDocTemplate)
public:
    CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                      CRuntimeClass* pViewClass);
    ~CMultiDocTemplate() override;

    CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    // The document name (or "Untitled") with the next number: "Drawing1", "Drawing2"...
    void SetDefaultTitle(CDocument* pDocument) override;

    UINT m_nUntitledCount = 0;
};

class CSingleDocTemplate : public CDocTemplate {
    DECLARE_DYNAMIC(CSingleDocTemplate)
public:
    CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                       CRuntimeClass* pViewClass);
    CDocument* OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible = TRUE) override;
    void SetDefaultTitle(CDocument* pDocument) override;
};
