// CClipbenchDoc: the graph-library editor's document, one drawing with its journal and guide
// lines. It reads drawing files (.kz6) and never writes them: the save command is disabled and
// the document never tells the class library it is modified, so no save or save prompt can
// replace a drawing file. It also imports other formats into a page and builds graph libraries
// from folders of pictures (folderconvert.cpp).
#pragma once

#include <string>

#include "commonui/view/singleeledoc.h"
#include "platform/base/collections.h"

class CView;
class CDrawOutput;

class CClipbenchDoc : public CSingleEleDoc {
    DECLARE_DYNCREATE(CClipbenchDoc)
public:
    CClipbenchDoc();
    ~CClipbenchDoc() override;

    // Storing writes nothing; loading reads a drawing file (ReadDrawing).
    void Serialize(CArchive& ar) override;
    BOOL OnNewDocument() override;
    // Always FALSE: the class library never offers to save.
    BOOL IsModified() override { return FALSE; }
    // Refused: the editor never writes drawing files.
    BOOL OnSaveDocument(LPCSTR lpszPathName) override;
    // The document's own flag, set by every edit.
    BOOL IsDrawingModified() const { return m_bDrawingModified; }
    void SetModifiedFlag(BOOL bModified = TRUE) override;

    // Reads a drawing file from the archive into this document: 1 when the signature matched and
    // the header and body were read whole, 0 when nothing was changed (another signature, a
    // short or damaged header, a body or guide lines that do not hold together).
    int ReadDrawing(CArchive& ar);
    // The same by name (40960-byte archive buffer); 0 when the file cannot be opened.
    int ReadDrawingFile(const CString& path);

    // Import kinds by the extension after the last '.', upper-cased; anything else is EPS.
    enum ImportKind { importText, importEps, importPlt, importDxf, importKz5, importKz6, importPicture };
    static ImportKind ImportKindOf(const CString& path);
    // Reads the file into the page; the added element or -1 (also for kz5, kz6 and pictures).
    int ImportFile(const CString& path, int page, CView* view, CDrawOutput* output);
    // Adds the rings as one graph element with an all-zero attribute; -1 when none.
    int AddGraphElement(CRingArray& rings, int page);

    // Folder conversion (folderconvert.cpp). Each returns the number of entries written.
    // 32810: one library from the drawing files folder + pattern.
    int BuildLibraryFromFolder(const CString& folder, const CString& pattern, const CString& library);
    // 32811: one library P.tk per sub-folder P of folder, from its drawing files.
    int BuildLibrariesFromDrawings(const CString& folder);
    // 32813: one library per sub-folder of folder, from its EPS files; a later run adds only
    // files beyond the count already in each library.
    int BuildLibrariesFromEps(const CString& folder);
    void OnFolderToLibrary();
    void OnFolderTransPlt();
    void OnFolderTransEps();
    void OnNoSave() {}
    void OnUpdateNoSave(CCmdUI* pCmdUI);

protected:
    DECLARE_MESSAGE_MAP()

private:
    // Empties the drawing and the journal before each picture of a conversion.
    void ClearDrawing();
    void ShowStatus(const CString& text);
    BOOL m_bDrawingModified = FALSE;
};

namespace clipbench {

// The number formed by every digit of the text in order ("a1b2" gives 12; none gives 0).
unsigned long long DigitKey(const CString& text);
// Exchange sort by DigitKey; with removeEqual, an entry whose key equals an earlier one's is
// dropped (the first found stays).
void OrderByDigits(CStringArray& list, bool removeEqual);

} // namespace clipbench
