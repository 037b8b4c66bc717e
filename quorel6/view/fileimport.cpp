// File > Import: the common file dialog, then the importer of the chosen file's extension (the
// extension compared without case); a failed import names its cause and leaves the drawing as it
// was.
#include <string>

#include "drawbook/model/drawbook.h"
#include "drawbook/model/graphset.h"
#include "drawbook/output/importers.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/msgbox.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/view/quorel6view.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/model/strokeoutline.h"

namespace {

// HPGL comes in as one graph element, mirrored in y about its box centre.
void ImportPlt(CDrawBook& book, CString& path) {
    CRingArray rings;
    GetPlt(rings, path);
    if (rings.GetRingNumbers() == 0) return;
    CDRect box = rings.GetOutRect();
    rings.Stretch(CDPoint((box.left + box.right) / 2, (box.top + box.bottom) / 2), 1, -1);
    box = rings.GetOutRect();
    CGraphSet* graphs = book.GetGraphSet();
    if (!graphs) return;
    tagELEATTRIBUTE attr{0, 0, 0.0};
    const int index = graphs->AddRingArray(0, rings, box, &attr, 1);
    if (index < 0) return;
    if (book.AddAnEle(book.GetGraphSetIndex(), index, 0) < 0) {
        graphs->RemoveEle(index);
        SetImportStatus(IMPORT_LIMIT_REACHED);
    }
}

// The older document format: its page, grid and elements come into the open document.
void ImportKz5(CQuorel6Doc& doc, CString& path) {
    CFile file;
    if (!file.Open(path, CFile::modeRead | CFile::shareDenyWrite)) {
        SetImportStatus(IMPORT_NOT_OPENED);
        return;
    }
    if (!doc.IsKZ5File(file)) return;
    doc.ReadOldKz5(file);
    SetImportStatus(IMPORT_OK);
    doc.UpdateAllViews(nullptr, 2, nullptr);
}

int ElementCount(CDrawBook& book) {
    CWordArray ids;
    return book.GetAllEleID(ids, 0);
}

} // namespace

void CQuorel6View::OnFileImport() {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc) return;
    CFileDialog dialog(
        TRUE, nullptr, nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST,
        "Drawings (*.dxf;*.eps;*.ai;*.plt;*.kz5)|*.dxf;*.eps;*.ai;*.plt;*.kz5|All files (*.*)|*.*||", this);
    dialog.m_strTitle = "Import";
    if (dialog.DoModal() != IDOK) return;
    CString path = dialog.GetPathName();
    std::string ext = dialog.GetFileExt().GetString();
    for (char& c : ext)
        c = char(std::toupper((unsigned char)c));
    CDrawBook& book = doc->m_drawBook;
    const int before = ElementCount(book);
    CDRect box(0, 0, 0, 0);
    SetImportStatus(IMPORT_NOT_FORMAT);
    if (ext == "DXF")
        book.ProcessDXFFile(box, path);
    else if (ext == "EPS" || ext == "AI")
        book.ProcessEpsFile(box, path);
    else if (ext == "PLT")
        ImportPlt(book, path);
    else if (ext == "KZ5")
        ImportKz5(*doc, path);
    const int status = GetImportStatus();
    if (ElementCount(book) != before) {
        doc->SetModifiedFlag(TRUE);
        Rebuild();
    }
    if (status != IMPORT_OK) {
        const std::string text =
            std::string("Cannot import ") + path.GetString() + ": " + GetImportStatusText(status) + ".";
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION);
    }
}
