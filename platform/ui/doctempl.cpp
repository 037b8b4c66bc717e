// Document templates: making documents with their frames and views.
#include "platform/ui/doctempl.h"

#include <algorithm>
#include <cstring>

#include "platform/ui/accel.h"
#include "platform/ui/mdi.h"
#include "platform/ui/menu.h"
#include "platform/ui/resources.h"
#include "platform/ui/winapp.h"

// Turns a path, or NULL for a new document, into a document shown in a frame. OpenDocumentFile of
// a derived class drives the work: CreateNewDocument makes and lists the document, CreateNewFrame
// builds the window and view around it, the document loads or starts anew, and InitialUpdateFrame
// shows it. The list m_docs and each document's m_pDocTemplate mirror each other through
// AddDocument and RemoveDocument. A document with m_bAutoDelete set deletes itself once its last
// view leaves, so the flag is off during steps that may destroy views.
IMPLEMENT_DYNAMIC(CDocTemplate, CCmdTarget)
IMPLEMENT_DYNAMIC(CMultiDocTemplate, CDocTemplate)
IMPLEMENT_DYNAMIC(CSingleDocTemplate, CDocTemplate)

CDocTemplate::CDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                           CRuntimeClass* pViewClass)
    : m_nIDResource(nIDResource), m_pDocClass(pDocClass), m_pFrameClass(pFrameClass),
      m_pViewClass(pViewClass) {}

CDocTemplate::~CDocTemplate() {
    CloseAllDocuments(TRUE);
    // Documents that outlived their frames.
    const std::vector<CDocument*> docs = m_docs;
    // A document without m_bAutoDelete is still listed after CloseAllDocuments, because
    // OnCloseDocument only emptied it. It is detached here but not deleted, as it belongs to
    // someone else.
    for (CDocument* d : docs) {
        // Cleared before the delete, since ~CDocument would otherwise call RemoveDocument on this
        // half-destroyed template.
        d->m_pDocTemplate = nullptr;
        if (d->m_bAutoDelete) delete d;
    }
    m_docs.clear();
    // Destroyed after the documents are closed, because MDI child frames were handed these same
    // handles.
    if (m_hMenuShared) ::DestroyMenu(m_hMenuShared);
    if (m_hAccelTable) ::DestroyAcceleratorTable(m_hAccelTable);
}

// Each resource is loaded only while it is still unset, so a second call, after the one in a
// derived constructor, neither reloads nor leaks a handle.
void CDocTemplate::LoadTemplate() {
    if (m_strDocStrings.IsEmpty()) m_strDocStrings.LoadString(m_nIDResource);
    if (!m_hMenuShared) m_hMenuShared = ::LoadMenu(nullptr, MAKEINTRESOURCE(m_nIDResource));
    if (!m_hAccelTable) m_hAccelTable = ::LoadAccelerators(nullptr, MAKEINTRESOURCE(m_nIDResource));
}

BOOL CDocTemplate::GetDocString(CString& rString, enum DocStringIndex index) const {
    rString.Empty();
    const char* s = m_strDocStrings;
    // Skips one '\n' per index. With "Draw\nDrawing\nNew" and docName (1), one newline is passed
    // and s stands at "Drawing"; asking for filterName (3) runs out of newlines and gives FALSE.
    for (int i = 0; i < int(index); ++i) {
        s = std::strchr(s, '\n');
        if (!s) return FALSE;
        ++s;
    }
    // The last field has no newline after it and runs to the end of the string.
    const char* end = std::strchr(s, '\n');
    rString = CString(s, end ? int(end - s) : int(std::strlen(s)));
    return !rString.IsEmpty();
}

void CDocTemplate::AddDocument(CDocument* pDoc) {
    if (!pDoc) return;
    // A document is listed by one template at a time, so it leaves its former one first. Adding it
    // twice to the same template lists it once.
    if (pDoc->m_pDocTemplate && pDoc->m_pDocTemplate != this) pDoc->m_pDocTemplate->RemoveDocument(pDoc);
    if (std::find(m_docs.begin(), m_docs.end(), pDoc) == m_docs.end()) m_docs.push_back(pDoc);
    pDoc->m_pDocTemplate = this;
}

void CDocTemplate::RemoveDocument(CDocument* pDoc) {
    m_docs.erase(std::remove(m_docs.begin(), m_docs.end(), pDoc), m_docs.end());
    // The back pointer is cleared only if it names this template, so a document that belongs to
    // another one keeps its link.
    if (pDoc && pDoc->m_pDocTemplate == this) pDoc->m_pDocTemplate = nullptr;
}

CDocument* CDocTemplate::GetDocument(int index) const {
    return index >= 0 && index < int(m_docs.size()) ? m_docs[size_t(index)] : nullptr;
}

POSITION CDocTemplate::GetFirstDocPosition() const {
    return m_docs.empty() ? nullptr : reinterpret_cast<POSITION>(uintptr_t(1));
}

CDocument* CDocTemplate::GetNextDoc(POSITION& rPos) const {
    // With two documents the walk starts at position 1, returns m_docs[0] and moves to 2, then
    // returns m_docs[1] and sets NULL. A position is a plain index, so removing a document during
    // the walk shifts those behind it.
    const size_t i = reinterpret_cast<uintptr_t>(rPos) - 1;
    CDocument* d = i < m_docs.size() ? m_docs[i] : nullptr;
    rPos = i + 1 < m_docs.size() ? reinterpret_cast<POSITION>(uintptr_t(i + 2)) : nullptr;
    return d;
}

CDocument* CDocTemplate::CreateNewDocument() {
    if (!m_pDocClass) return nullptr;
    CObject* object = m_pDocClass->CreateObject();
    auto* doc = dynamic_cast<CDocument*>(object);
    // The run-time class may make something other than a document; the object is then freed here,
    // as no one else holds it.
    if (!doc) {
        delete object;
        return nullptr;
    }
    doc->m_bAutoDelete = TRUE;
    AddDocument(doc);
    return doc;
}

CFrameWnd* CDocTemplate::CreateNewFrame(CDocument* pDoc, CFrameWnd* pOther) {
    if (!m_pFrameClass) return nullptr;
    CCreateContext context;
    context.m_pCurrentFrame = pOther;
    context.m_pCurrentDoc = pDoc;
    context.m_pNewViewClass = m_pViewClass;
    context.m_pNewDocTemplate = this;
    CObject* object = m_pFrameClass->CreateObject();
    auto* frame = dynamic_cast<CFrameWnd*>(object);
    if (!frame) {
        delete object;
        return nullptr;
    }
    // Set before LoadFrame so that the child has them while its window is being created. The
    // template keeps ownership.
    if (auto* child = dynamic_cast<CMDIChildWnd*>(frame)) {
        child->m_hMenuShared = m_hMenuShared;
        child->m_hAccelShared = m_hAccelTable;
    }
    // While it is being made the document stays, whatever its views do.
    const BOOL autoDelete = pDoc ? pDoc->m_bAutoDelete : FALSE;
    // If LoadFrame fails, the view it made may be destroyed and leave the document. As the last
    // view it would make RemoveView close and delete the document, which the caller still holds.
    if (pDoc) pDoc->m_bAutoDelete = FALSE;
    const DWORD style = dynamic_cast<CMDIChildWnd*>(frame)
                            ? DWORD(WS_CHILD | WS_VISIBLE | WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE)
                            : DWORD(WS_OVERLAPPEDWINDOW | FWS_ADDTOTITLE);
    const BOOL ok = frame->LoadFrame(m_nIDResource, style, nullptr, &context);
    if (pDoc) pDoc->m_bAutoDelete = autoDelete;
    if (!ok) {
        // The frame's window may have come and gone: only the object is left to free.
        if (frame->m_hWnd) frame->DestroyWindow();
        delete frame;
        return nullptr;
    }
    // Set only on success: until here a frame losing its window must not delete itself, because
    // the failure path above deletes it.
    frame->m_bAutoDelete = TRUE;
    return frame;
}

void CDocTemplate::InitialUpdateFrame(CFrameWnd* pFrame, CDocument* pDoc, BOOL bMakeVisible) {
    if (pFrame) pFrame->InitialUpdateFrame(pDoc, bMakeVisible);
}

CDocTemplate::Confidence CDocTemplate::MatchDocType(LPCSTR lpszPathName, CDocument*& rpDocMatch) {
    rpDocMatch = nullptr;
    if (!lpszPathName) return noAttempt;
    // An open document wins over the extension test, and rpDocMatch is set in this case only.
    for (CDocument* d : m_docs)
        if (d->GetPathName() == lpszPathName) {
            rpDocMatch = d;
            return yesAlreadyOpen;
        }
    CString ext;
    if (GetDocString(ext, filterExt) && !ext.IsEmpty()) {
        // Compares the tail of the path without regard to case: for "PLAN.DRW" and ".drw", n is 8
        // and e is 4, so the last four characters are compared and match. A path shorter than the
        // extension cannot match.
        const size_t n = std::strlen(lpszPathName), e = std::strlen(ext);
        if (n >= e && strcasecmp(lpszPathName + n - e, ext) == 0) return yesAttemptNative;
    }
    return yesAttemptForeign;
}

BOOL CDocTemplate::SaveAllModified() {
    const std::vector<CDocument*> docs = m_docs;
    // Stops at the first refusal; documents saved before it stay saved.
    for (CDocument* d : docs)
        if (!d->SaveModified()) return FALSE;
    return TRUE;
}

void CDocTemplate::CloseAllDocuments(BOOL) {
    // Closing a document may delete it, and its destructor erases it from m_docs. The loop
    // therefore runs over a copy and looks each pointer up in the live list before using it.
    const std::vector<CDocument*> docs = m_docs;
    for (CDocument* d : docs)
        if (std::find(m_docs.begin(), m_docs.end(), d) != m_docs.end()) d->OnCloseDocument();
}

// ---- CMultiDocTemplate ----------------------------------------------------------------------

CMultiDocTemplate::CMultiDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                     CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {
    LoadTemplate();
}

CMultiDocTemplate::~CMultiDocTemplate() = default;

CDocument* CMultiDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
    CDocument* doc = CreateNewDocument();
    if (!doc) return nullptr;
    CFrameWnd* frame = CreateNewFrame(doc, nullptr);
    if (!frame) {
        // Unlisted first, then deleted; no frame exists to do it.
        RemoveDocument(doc);
        delete doc;
        return nullptr;
    }
    // The document is not closed by its views while it is being read.
    doc->m_bAutoDelete = FALSE;
    BOOL ok;
    if (!lpszPathName) {
        // The title is set before OnNewDocument, so an override sees it and may replace it.
        SetDefaultTitle(doc);
        ok = doc->OnNewDocument();
    } else {
        ok = doc->OnOpenDocument(lpszPathName);
        if (ok) doc->SetPathName(lpszPathName);
    }
    doc->m_bAutoDelete = TRUE;
    if (!ok) {
        // The frame's end takes its view and then the document with it.
        frame->DestroyWindow();
        return nullptr;
    }
    InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

void CMultiDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty()) name = "Untitled";
    CString title;
    // The counter rises before it is formatted, so the first title ends in 1. A new document that
    // then fails has still used up its number.
    title.Format("%s%u", static_cast<LPCSTR>(name), ++m_nUntitledCount);
    pDocument->SetTitle(title);
}

// ---- CSingleDocTemplate ---------------------------------------------------------------------

CSingleDocTemplate::CSingleDocTemplate(UINT nIDResource, CRuntimeClass* pDocClass, CRuntimeClass* pFrameClass,
                                       CRuntimeClass* pViewClass)
    : CDocTemplate(nIDResource, pDocClass, pFrameClass, pViewClass) {
    LoadTemplate();
}

CDocument* CSingleDocTemplate::OpenDocumentFile(LPCSTR lpszPathName, BOOL bMakeVisible) {
    // One document at a time: the one open is asked first and reused.
    CDocument* doc = m_docs.empty() ? nullptr : m_docs.front();
    CFrameWnd* frame = nullptr;
    if (doc) {
        if (!doc->SaveModified()) return nullptr;
        // The first view that sits in a frame supplies the window to reuse; views without one are
        // passed over.
        for (int i = 0; i < doc->GetViewCount() && !frame; ++i)
            frame = doc->GetView(i)->GetParentFrame();
    } else {
        doc = CreateNewDocument();
        if (!doc) return nullptr;
        frame = CreateNewFrame(doc, nullptr);
        if (!frame) {
            RemoveDocument(doc);
            delete doc;
            return nullptr;
        }
    }
    // Saved rather than assumed TRUE, because a reused document may have been added with the flag
    // off.
    const BOOL autoDelete = doc->m_bAutoDelete;
    doc->m_bAutoDelete = FALSE;
    BOOL ok;
    if (!lpszPathName) {
        SetDefaultTitle(doc);
        ok = doc->OnNewDocument();
    } else {
        ok = doc->OnOpenDocument(lpszPathName);
        if (ok) doc->SetPathName(lpszPathName);
    }
    doc->m_bAutoDelete = autoDelete;
    if (!ok) {
        // The document read nothing: it starts empty rather than half-read.
        SetDefaultTitle(doc);
        // The document and its frame stay open although the caller gets NULL, so NULL here does
        // not mean that the template has no document.
        doc->OnNewDocument();
        return nullptr;
    }
    if (frame) InitialUpdateFrame(frame, doc, bMakeVisible);
    return doc;
}

void CSingleDocTemplate::SetDefaultTitle(CDocument* pDocument) {
    CString name;
    if (!GetDocString(name, docName) || name.IsEmpty()) name = "Untitled";
    pDocument->SetTitle(name);
}
