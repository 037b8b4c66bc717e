// CDocument's files: titles and names, reading, saving through a temporary file, asking to save
// and closing.
#include <cerrno>
#include <cstring>

#include "platform/base/archive.h"
#include "platform/base/fdio.h"
#include "platform/base/file.h"
#include "platform/base/paths.h"
#include "platform/ui/cmdroute.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/docview.h"
#include "platform/ui/doctempl.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/winapp.h"

// Carries a document between memory and disk and guards its unsaved changes. Loading runs
// Serialize on an archive over the file; saving runs it into memory first and then replaces the
// file in one step. The modified flag links the parts: a successful load or save clears it, and
// SaveModified asks the user only while it is set. Save commands go through DoSave to
// OnSaveDocument, and closing ends in OnCloseDocument, which may delete the document, so callers
// must not touch it afterwards.
BEGIN_MESSAGE_MAP(CDocument, CCmdTarget)
ON_COMMAND(ID_FILE_CLOSE, &CDocument::OnFileClose)
ON_COMMAND(ID_FILE_SAVE, &CDocument::OnFileSave)
ON_COMMAND(ID_FILE_SAVE_AS, &CDocument::OnFileSaveAs)
END_MESSAGE_MAP()

namespace {

// The last component of a path given with '\' or '/'.
CString FileNameOf(LPCSTR path) {
    // Moves past each separator in turn, so "C:\plans/a.drw" gives "a.drw". A path ending in a
    // separator gives an empty name; path must not be null.
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    return CString(name);
}

std::string ExceptionText(const CException& e) {
    char buf[512] = {};
    if (!e.GetErrorMessage(buf, sizeof buf)) return "unknown error";
    return buf;
}

} // namespace

BOOL CDocument::OnCmdMsg(UINT nID, int nCode, void* pExtra, AFX_CMDHANDLERINFO* pHandlerInfo) {
    return platform::ui::RouteDocumentCommand(this, m_pDocTemplate, nID, nCode, pExtra, pHandlerInfo);
}

void CDocument::SetTitle(LPCSTR lpszTitle) {
    m_strTitle = lpszTitle ? lpszTitle : "";
    // The frames' captions follow.
    const std::vector<CView*> views = m_views;
    for (CView* v : views)
        if (CFrameWnd* f = v->GetParentFrame()) {
            // A child frame's document title may also appear in the caption of the main window
            // around it, so that one is refreshed too.
            f->OnUpdateFrameTitle(TRUE);
            if (f->GetStyle() & WS_CHILD)
                if (CFrameWnd* main = dynamic_cast<CFrameWnd*>(f->GetTopLevelParent()))
                    main->OnUpdateFrameTitle(TRUE);
        }
}

void CDocument::SetPathName(LPCSTR lpszPathName, BOOL bAddToMRU) {
    m_strPathName = lpszPathName ? lpszPathName : "";
    // Uses the stored string, which is never null, so a NULL path clears both path and title.
    SetTitle(FileNameOf(m_strPathName));
    if (bAddToMRU && !m_strPathName.IsEmpty())
        if (CWinApp* app = AfxGetApp()) app->AddToRecentFileList(m_strPathName);
}

void CDocument::ReportSaveLoadException(LPCSTR lpszPathName, const char* cause, BOOL bSaving) {
    CString text;
    text.Format(bSaving ? "Cannot save %s:\n%s" : "Cannot open %s:\n%s", lpszPathName ? lpszPathName : "",
                cause ? cause : "unknown error");
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
}

BOOL CDocument::OnOpenDocument(LPCSTR lpszPathName) {
    if (!lpszPathName || !lpszPathName[0]) return FALSE;
    CFile file;
    CFileException fe;
    // Opened before DeleteContents, so a file that cannot be opened leaves the present contents as
    // they were.
    if (!file.Open(lpszPathName, CFile::modeRead | CFile::shareDenyWrite, &fe)) {
        ReportSaveLoadException(lpszPathName, ExceptionText(fe).c_str(), FALSE);
        return FALSE;
    }
    DeleteContents();
    try {
        CArchive ar(&file, CArchive::load);
        Serialize(ar);
        ar.Close();
        file.Close();
    } catch (CException& e) {
        // The archive was already destroyed when the exception left the try block; the file,
        // declared outside it, is still here to be dropped.
        file.Abort();
        // Nothing half-read stays.
        DeleteContents();
        ReportSaveLoadException(lpszPathName, ExceptionText(e).c_str(), FALSE);
        // Comes after DeleteContents, whose override might set the flag; an emptied document has
        // nothing worth asking about.
        SetModifiedFlag(FALSE);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

BOOL CDocument::OnSaveDocument(LPCSTR lpszPathName) {
    if (!lpszPathName || !lpszPathName[0]) return FALSE;
    // Serialize writes to memory, so an exception halfway through leaves the file on disk
    // untouched.
    CMemFile mem;
    try {
        CArchive ar(&mem, CArchive::store);
        Serialize(ar);
        ar.Close();
    } catch (CException& e) {
        ReportSaveLoadException(lpszPathName, ExceptionText(e).c_str(), TRUE);
        return FALSE;
    }
    // Read before Detach, which takes the buffer away from mem; from then on this function must
    // free it.
    const size_t size = static_cast<size_t>(mem.GetLength());
    BYTE* bytes = mem.Detach();
    // The old file is replaced only by a complete new one.
    const bool ok = platform::SafeReplaceFile(platform::MapPath(lpszPathName), bytes, size);
    // Copied at once, because later calls such as free may change errno before the message is
    // built.
    const int err = errno;
    std::free(bytes);
    if (!ok) {
        ReportSaveLoadException(lpszPathName, std::strerror(err), TRUE);
        return FALSE;
    }
    SetModifiedFlag(FALSE);
    return TRUE;
}

void CDocument::PreCloseFrame(CFrameWnd*) {}

BOOL CDocument::CanCloseFrame(CFrameWnd* pFrame) {
    // Another frame still shows the document: this one may go.
    for (CView* v : m_views)
        if (v->GetParentFrame() != pFrame) return TRUE;
    // Reached when every view sits in pFrame, and also when the document has no views.
    return SaveModified();
}

BOOL CDocument::SaveModified() {
    if (!IsModified()) return TRUE;
    CString name = m_strTitle.IsEmpty() ? CString("Untitled") : m_strTitle;
    CString prompt;
    prompt.Format("Save changes to %s?", static_cast<LPCSTR>(name));
    switch (AfxMessageBox(prompt, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDCANCEL:
        return FALSE;
    case IDYES:
        // A failed save, or Cancel in the Save As dialog, gives FALSE and so stops the caller from
        // closing.
        return DoFileSave();
    // No: the changes are not written, and the flag stays set.
    default:
        return TRUE;
    }
}

BOOL CDocument::DoSave(LPCSTR lpszPathName, BOOL bReplace) {
    CString path = lpszPathName ? lpszPathName : "";
    if (path.IsEmpty()) {
        CString ext, filter, name = m_strTitle;
        if (m_pDocTemplate) {
            m_pDocTemplate->GetDocString(ext, CDocTemplate::filterExt);
            CString filterName;
            if (m_pDocTemplate->GetDocString(filterName, CDocTemplate::filterName) && !ext.IsEmpty())
                filter = filterName + "|*" + ext + "||";
        }
        // The filter above needs the dot and the dialog's default extension goes without it:
        // ".drw" makes the filter "Drawings|*.drw||" but is passed on as "drw".
        if (!ext.IsEmpty() && ext[0] == '.') ext = ext.Mid(1);
        CFileDialog dlg(FALSE, ext.IsEmpty() ? nullptr : static_cast<LPCSTR>(ext),
                        name.IsEmpty() ? nullptr : static_cast<LPCSTR>(name),
                        OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                        filter.IsEmpty() ? nullptr : static_cast<LPCSTR>(filter), AfxGetMainWnd());
        if (dlg.DoModal() != IDOK) return FALSE;
        path = dlg.GetPathName();
        if (path.IsEmpty()) return FALSE;
    }
    if (!OnSaveDocument(path)) return FALSE;
    // The new name is taken only after the file was written, so a failed Save As keeps the old
    // one.
    if (bReplace) SetPathName(path);
    return TRUE;
}

BOOL CDocument::DoFileSave() {
    return DoSave(m_strPathName.IsEmpty() ? nullptr : static_cast<LPCSTR>(m_strPathName));
}

void CDocument::OnCloseDocument() {
    // Not deleted while its frames go (their views leave it).
    const BOOL autoDelete = m_bAutoDelete;
    // Otherwise the last view to leave would make RemoveView call this method again and delete the
    // document in the middle of the loop below.
    m_bAutoDelete = FALSE;
    // Collected first because destroying a frame changes m_views. Two views in one frame list it
    // once.
    std::vector<CFrameWnd*> frames;
    for (CView* v : m_views)
        if (CFrameWnd* f = v->GetParentFrame())
            if (std::find(frames.begin(), frames.end(), f) == frames.end()) frames.push_back(f);
    for (CFrameWnd* f : frames)
        if (f->m_hWnd) f->DestroyWindow();
    // Emptied only after the frames are gone, so their views do not paint from cleared data.
    DeleteContents();
    m_bAutoDelete = autoDelete;
    // Must stay the last statement; the destructor also takes the document off its template's
    // list.
    if (m_bAutoDelete) delete this;
}

void CDocument::OnFileClose() {
    if (!SaveModified()) return;
    OnCloseDocument();
}

void CDocument::OnFileSave() {
    DoFileSave();
}

void CDocument::OnFileSaveAs() {
    DoSave(nullptr);
}
