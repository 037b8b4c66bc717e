/*
 * Runs three outline checks on the selection or a page, writes the faults to a text report and
 * tells the user the result. CheckDrawing does the work and returns the fault count, or -1 without
 * a report; RunDrawingCheck turns that number into a message and the modified flag.
 */
#include "quorel6/shell/drawingcheck.h"

#include "commonui/view/singleeledoc.h"
#include "drawbook/model/drawbook.h"
#include "platform/base/file.h"
#include "platform/base/tempfile.h"
#include "platform/ui/msgbox.h"
#include "quorel6/shell/resource.h"

namespace quorel6 {

int CheckDrawing(CSingleEleDoc& doc, int page, int mode, const CString& report, CDPoint origin,
                 double scale) {
    CFile file;
    // The report is opened before the undo step starts, so a failure here leaves document and undo
    // list untouched.
    if (!file.Open(report.GetString(), CFile::modeCreate | CFile::modeWrite)) return -1;
    CString open, self, cross;
    open.LoadString(IDS_CHECK_OPEN_OUTLINE);
    self.LoadString(IDS_CHECK_SELF_CROSSING);
    cross.LoadString(IDS_CHECK_CROSSING);
    CDrawBook& book = doc.m_drawBook;
    doc.m_undoRedo.StartANewUndo(origin, scale);
    int faults = 0;
    // The repairs come first, so that the crossings are those of the repaired outlines.
    if (book.GetSelEleNumbers() > 0) {
        faults += book.CheckSelUnCloseErr(file, open);
        faults += book.CheckSelSelfIntersectErr(file, self, mode);
        faults += book.CheckSelMutualIntersectErr(file, cross);
    } else {
        faults += book.CheckAllUnCloseErr(file, open, page);
        faults += book.CheckAllSelfIntersectErr(file, self, page, mode);
        faults += book.CheckAllMutualIntersectErr(file, cross, page);
    }
    doc.m_undoRedo.EndANewUndo();
    // The report is closed before RunDrawingCheck names it to the user.
    file.Close();
    return faults;
}

CString CheckReportPath() {
    return CString((platform::TempFolder() + "/Quorel6Check.txt").c_str());
}

void RunDrawingCheck(CSingleEleDoc& doc, int page, int mode, CDPoint origin, double scale) {
    const CString report = CheckReportPath();
    const int faults = CheckDrawing(doc, page, mode, report, origin, scale);
    if (faults == 0) return;
    CString text;
    if (faults < 0)
        text.Format(IDS_CHECK_NO_REPORT, report.GetString());
    else
        text.Format(IDS_CHECK_FOUND, faults, report.GetString());
    AfxMessageBox(text, MB_OK | (faults < 0 ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
    // The fault count decides this, so a run without faults, or without a report, does not mark
    // the document.
    if (faults > 0) doc.SetModifiedFlag(TRUE);
}

} // namespace quorel6
