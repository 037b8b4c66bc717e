// The drawing view's part of the tools acting on the drawing: it applies the mirror and rotate
// tools' matrices (WM_SELECTIONTRANSFORMED), and when a rectangle edit of a selected element
// is done (WM_RECTEDITDONE) it starts the text-on-arc editor for a text laid along an arc, the
// 2D transform tool for any other element.
#include <memory>

#include "commonui/view/mirrortools.h"
#include "commonui/view/textarcedit.h"
#include "commonui/view/trans2dtool.h"
#include "drawbook/text/textset.h"
#include "geombase/matric.h"
#include "quorel6/shell/quorel6doc.h"
#include "quorel6/view/quorel6view.h"
#include "quorel6/shell/toolbox.h"
#include "quorel6/view/toolhost.h"

LRESULT CQuorel6View::OnSelectionTransformed(WPARAM copy, LPARAM matrix) {
    CQuorel6Doc* doc = GetQuorel6Doc();
    if (!doc || !matrix) return 0;
    return ApplySelectionTransform(*this, *doc, *reinterpret_cast<const CMatric*>(matrix), int(copy));
}

void CQuorel6View::OnRectEditDone(int id) {
    CQuorel6Doc* doc = GetQuorel6Doc();
    quorel6::CToolHost* host = quorel6::FindToolHost();
    if (!doc || !host) return;
    CDrawBook& book = doc->m_drawBook;
    if (!book.IsEleRecord(id)) return;
    const int block = book.GetRelTextID(id);
    CTextSet* texts = book.GetTextSet();
    std::unique_ptr<COperator> tool;
    if (block >= 0 && texts && (texts->GetBlockAdvDrct(block) & 0x10)) {
        auto editor = std::make_unique<CTextArcEditOperator>(this, doc, ID_TEXTARC_EDIT);
        editor->SetInitTextID(id, block);
        editor->SetOperator(ID_TEXTARC_TOOL);
        tool = std::move(editor);
    } else {
        auto trans = std::make_unique<CTrans2DOperator>(this, doc, ID_TRANS2D);
        trans->SetInitIDAndRect(id, book.GetEleRectOut(id));
        tool = std::move(trans);
    }
    tool->SetViewAndDoc(this, doc);
    host->Tools().Adopt(std::move(tool));
    book.ClearSelElements();
    PrepareSlctBmp();
    Invalidate(FALSE);
}
