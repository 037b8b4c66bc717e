// The main frame's Cut/Plot command: the cut output dialog on the active drawing.
#include "commonui/output/dlgcutout.h"
#include "commonui/view/operator.h"
#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "platform/ui/msgbox.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/resource.h"

void CMainFrame::OnCutOut() {
    CShowView* view = dynamic_cast<CShowView*>(GetActiveDrawView());
    CSingleEleDoc* doc = view ? dynamic_cast<CSingleEleDoc*>(view->GetDocument()) : nullptr;
    if (!doc) return;
    CDrawBook& book = doc->m_drawBook;
    // A tool working in this view ends first (the tools are the frame's: one not yet attached to
    // a view works in the active one).
    if (COperator* tool = m_Tools.Current(); tool && (tool->GetView() == view || !tool->GetView()))
        m_Tools.SelectMode();
    // A kept selection limits the job to the selected elements.
    if (book.GetSelEleNumbers() > 0 &&
        AfxMessageBox(IDS_KEEP_SELECTION_FOR_CUT, MB_YESNO | MB_ICONQUESTION) != IDYES) {
        book.ClearSelElements();
        view->Invalidate(FALSE);
    }
    CStringArray names;
    CDWordArray colours;
    for (int i = 0; i < book.GetRGBColorNumbers(); ++i) {
        colours.Add(book.GetRGBColor(i));
        names.Add(book.GetRGBName(i));
    }
    CDlgCutOut dlg(this);
    dlg.SetOutputColorIndex(names, colours);
    dlg.m_pView = view;
    dlg.m_pDoc = doc;
    dlg.m_pDrawBook = &book;
    dlg.DoModal();
}
