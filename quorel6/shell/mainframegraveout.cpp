// The main frame's engraving output commands: To Engraver/Router and To Laser Engraver open the
// engraving output dialog on the active drawing; Save Toolpath writes the drawing's tool paths
// as a text file through the engraving file output dialog, starting from the configuration
// last used ("setgrvfile.cfg") and storing the one used.
#include <algorithm>
#include <cstring>
#include <vector>

#include "commonui/output/dlggravefile.h"
#include "commonui/output/dlggraveout.h"
#include "commonui/output/gravefilestore.h"
#include "commonui/view/operator.h"
#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"
#include "moredialogs/knifestore.h"
#include "platform/base/file.h"
#include "quorel6/shell/mainframe.h"
#include "quorel6/shell/resource.h"

namespace {

// The active drawing view and its document, after the working tool ended.
CSingleEleDoc* ActiveDoc(CMainFrame* frame, CShowView*& view, quorel6::CToolBox& tools) {
    view = dynamic_cast<CShowView*>(frame->GetActiveDrawView());
    CSingleEleDoc* doc = view ? dynamic_cast<CSingleEleDoc*>(view->GetDocument()) : nullptr;
    if (!doc) return nullptr;
    if (COperator* tool = tools.Current(); tool && (tool->GetView() == view || !tool->GetView()))
        tools.SelectMode();
    return doc;
}

} // namespace

void CMainFrame::OpenGraveOut(int laser) {
    CShowView* view = nullptr;
    CSingleEleDoc* doc = ActiveDoc(this, view, m_Tools);
    if (!doc) return;
    CDlgGraveOut dlg(this);
    doc->GetPageRect(&dlg.m_rcPage);
    dlg.m_bLaser = laser;
    // A drawing with a material border is engraved from its back.
    dlg.m_bMirror = doc->m_drawBook.GetBorderID() >= 0 ? 1 : 0;
    dlg.m_bNoOutput = 0;
    dlg.m_pView = view;
    dlg.m_pDoc = doc;
    dlg.DoModal();
}

void CMainFrame::OnGraveOut() {
    OpenGraveOut(0);
}

void CMainFrame::OnLaserOut() {
    OpenGraveOut(1);
}

void CMainFrame::OnSaveToolpath() {
    CShowView* view = nullptr;
    CSingleEleDoc* doc = ActiveDoc(this, view, m_Tools);
    if (!doc) return;
    CDrawBook& book = doc->m_drawBook;
    // The configuration last used; a zeroed one when the file is missing or short.
    CString lastFile;
    GetGraveFileConfigFile(lastFile);
    tagGRAVEFILEPARA last{};
    {
        CFile f;
        tagGRAVEFILEPARA read{};
        if (f.Open(lastFile, CFile::modeRead | CFile::typeBinary)) {
            try {
                if (f.Read(&read, sizeof read) == sizeof read) last = read;
            } catch (...) {
            }
        }
    }
    CDRect page;
    doc->GetPageRect(&page);
    CWordArray knives;
    book.GetKnifeNumbers(knives, page);
    if (knives.GetSize() == 0) knives.Add(0); // at least one tool: the first of the table
    std::vector<tagGRAVEKNIFEPARA> records(size_t(knives.GetSize()));
    book.GetGraveManager().GetKnifeParas(records.data(), knives);

    CDlgGraveFilePara dlg(this);
    dlg.m_nElementOrder = last.nSortMode;
    dlg.m_dLiftHeight = last.dLiftHeight;
    dlg.m_strOutFile = CString(last.szOutputFile, int(strnlen(last.szOutputFile, sizeof last.szOutputFile)));
    dlg.m_nKnifeCount = int(records.size());
    dlg.m_pKnifes = records.data();
    dlg.m_rcOutput = page;
    dlg.m_pDrawBook = &book;
    dlg.m_pDoc = doc;
    dlg.m_bBlocked = 0;
    if (dlg.DoModal() != IDOK) return;
    tagGRAVEFILEPARA used{};
    if (!dlg.GetGraveFilePara(used)) return;
    SetConfigPara(used.nIndex, used);
    CFile f;
    if (!f.Open(lastFile, CFile::modeCreate | CFile::modeReadWrite | CFile::typeBinary)) return;
    try {
        f.Write(&used, sizeof used);
        f.Close();
    } catch (...) {
        f.Abort();
    }
}
