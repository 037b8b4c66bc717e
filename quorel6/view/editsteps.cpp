#include "quorel6/view/editsteps.h"

#include "commonui/view/singleeledoc.h"
#include "drawbook/model/drawbook.h"

#include <unordered_set>

namespace quorel6 {

int DeleteSelection(CSingleEleDoc& doc, const ViewPlace& place) {
    CDrawBook& book = doc.m_drawBook;
    const int n = book.GetSelEleNumbers();
    if (n == 0) return 0;
    CDPoint origin = place.origin;
    doc.m_undoRedo.StartANewUndo(origin, place.scale);
    book.RemoveAllSlct(); // journals each element before it goes
    doc.m_undoRedo.EndANewUndo();
    doc.SetModifiedFlag(TRUE);
    return n;
}

int CopySelection(CDrawBook& drawing, std::unique_ptr<CDrawBook>& clipboard, int page) {
    CWordArray selected, onPage;
    drawing.GetRealSelEleArray(selected);
    if (selected.GetSize() == 0) return 0;
    std::unordered_set<int> wanted(selected.GetData(), selected.GetData() + selected.GetSize());
    // A new drawing each time: element records are never reused within one drawing.
    clipboard = std::make_unique<CDrawBook>();
    // In the page's order, so that pasting gives the same stacking.
    drawing.GetAllEleID(onPage, page);
    int copied = 0;
    for (INT_PTR k = 0; k < onPage.GetSize(); ++k)
        if (wanted.count(onPage[k]) && drawing.CopyEleToDest(clipboard.get(), onPage[k], 0, 1) >= 0) ++copied;
    return copied;
}

int CutSelection(CSingleEleDoc& doc, std::unique_ptr<CDrawBook>& clipboard, const ViewPlace& place) {
    if (CopySelection(doc.m_drawBook, clipboard, place.page) == 0) return 0;
    return DeleteSelection(doc, place);
}

int PasteElements(CSingleEleDoc& doc, CDrawBook* clipboard, const ViewPlace& place) {
    CWordArray ids;
    if (!clipboard) return 0;
    clipboard->GetAllEleID(ids, 0);
    if (ids.GetSize() == 0) return 0;
    CDrawBook& book = doc.m_drawBook;
    CDPoint origin = place.origin;
    doc.m_undoRedo.StartANewUndo(origin, place.scale);
    book.ClearSelElements();
    int pasted = 0;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int made = clipboard->CopyEleToDest(&book, ids[k], place.page, 1);
        if (made < 0) continue;
        doc.m_undoRedo.AddUndo(1, 0, made, place.page);
        book.AppendNewSelEleID(made);
        ++pasted;
    }
    doc.m_undoRedo.EndANewUndo();
    if (pasted) doc.SetModifiedFlag(TRUE);
    return pasted;
}

int SelectAll(CDrawBook& drawing, int page) {
    CWordArray ids;
    drawing.GetAllEleID(ids, page);
    drawing.ClearSelElements();
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        drawing.AppendNewSelEleID(ids[k]);
    return int(ids.GetSize());
}

} // namespace quorel6
