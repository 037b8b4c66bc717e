/*
 * Applies selection edits, clipboard transfers and text block changes to a drawing. Steps that
 * change the drawing's content run between StartANewUndo and EndANewUndo, so that one command is
 * one undo step, and then set the document's modified flag. An empty selection or clipboard
 * returns before that bracket opens. Elements travel through a separate clipboard drawing: copying
 * puts them on its page 0 and pasting reads them from there. The returned count or index tells the
 * caller whether anything needs redrawing.
 */
#include "quorel6/view/editsteps.h"

#include "commonui/view/singleeledoc.h"
#include "drawbook/model/drawbook.h"
#include "drawbook/text/textset.h"

#include <unordered_set>

namespace quorel6 {

int DeleteSelection(CSingleEleDoc& doc, const ViewPlace& place) {
    CDrawBook& book = doc.m_drawBook;
    // Counted before the removal, because the number is the return value.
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
    // An empty selection returns before the clipboard is replaced, so its earlier content can
    // still be pasted.
    if (selected.GetSize() == 0) return 0;
    std::unordered_set<int> wanted(selected.GetData(), selected.GetData() + selected.GetSize());
    // A new drawing each time: element records are never reused within one drawing.
    clipboard = std::make_unique<CDrawBook>();
    // In the page's order, so that pasting gives the same stacking.
    drawing.GetAllEleID(onPage, page);
    // The loop follows the page and only asks the set about membership: with page order 3, 7, 5
    // and selection 5, 3 the clipboard receives 3, then 5.
    int copied = 0;
    for (INT_PTR k = 0; k < onPage.GetSize(); ++k)
        if (wanted.count(onPage[k]) && drawing.CopyEleToDest(clipboard.get(), onPage[k], 0, 1) >= 0) ++copied;
    return copied;
}

int CutSelection(CSingleEleDoc& doc, std::unique_ptr<CDrawBook>& clipboard, const ViewPlace& place) {
    // Nothing is deleted unless at least one element reached the clipboard.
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
    // Clearing the old selection first leaves just the pasted elements selected.
    book.ClearSelElements();
    int pasted = 0;
    for (INT_PTR k = 0; k < ids.GetSize(); ++k) {
        const int made = clipboard->CopyEleToDest(&book, ids[k], place.page, 1);
        // An element that cannot be copied is skipped and the rest still go in.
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
    // Selecting changes no content, so there is no undo step and no modified flag.
    drawing.ClearSelElements();
    for (INT_PTR k = 0; k < ids.GetSize(); ++k)
        drawing.AppendNewSelEleID(ids[k]);
    return int(ids.GetSize());
}

int FirstSelectedTextBlock(CDrawBook& drawing) {
    CTextSet* texts = drawing.GetTextSet();
    if (!texts) return -1;
    CWordArray selected;
    drawing.GetRealSelEleArray(selected);
    // An element is text when its base set is the drawing's text set; its type ID is then the
    // block's index in that set.
    for (INT_PTR k = 0; k < selected.GetSize(); ++k)
        if (drawing.GetRelBaseSet(selected[k]) == texts) return drawing.GetEleTypeID(selected[k]);
    return -1;
}

int ReplaceBlockText(CSingleEleDoc& doc, CView* view, int block, const CString& text,
                     const ViewPlace& place) {
    CTextSet* texts = doc.m_drawBook.GetTextSet();
    // A block number that no longer names a block is refused before the journal opens.
    if (!texts || block < 0 || !texts->IsBlock(block)) return 0;
    CDPoint origin = place.origin;
    CString copy = text;
    doc.m_undoRedo.StartANewUndo(origin, place.scale);
    texts->ReplaceTextContent(view, block, copy, 0);
    doc.m_undoRedo.EndANewUndo();
    doc.SetModifiedFlag(TRUE);
    return 1;
}

int AddTextBlock(CSingleEleDoc& doc, const CString& text, const EDITINFO& settings, CDPoint at,
                 const CDRect& page, const ViewPlace& place) {
    if (text.IsEmpty()) return -1;
    CDrawBook& book = doc.m_drawBook;
    // The first text of a drawing creates its text set.
    CTextSet* texts = book.GetTextSet() ? book.GetTextSet() : book.AddTextSet();
    if (!texts) return -1;
    // Page and position are written into a copy, so the caller's settings stay as they are.
    EDITINFO e = settings;
    e.page = place.page;
    e.pos = at;
    CDRect rect = texts->GetSuitableTextRect(at, page);
    CString copy = text;
    CDPoint origin = place.origin;
    doc.m_undoRedo.StartANewUndo(origin, place.scale);
    const int block = texts->InsertString(copy, rect, place.page, &e, 0, 0);
    // The block holds the text; the element places it in the drawing. Both must succeed.
    const int element = block >= 0 ? book.AddAnEle(book.GetTextSetIndex(), block, place.page) : -1;
    if (element >= 0) doc.m_undoRedo.AddUndo(1, 0, element, place.page);
    doc.m_undoRedo.EndANewUndo();
    if (element < 0) {
        // The drawing is full: the block has no element, so nothing shows or is saved of it.
        if (block >= 0) texts->RemoveEle(block);
        return -1;
    }
    doc.SetModifiedFlag(TRUE);
    return element;
}

} // namespace quorel6
