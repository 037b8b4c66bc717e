// The Edit menu's steps on a document's drawing, each one undo step where it changes the
// drawing: delete, cut and paste of the selection through a clipboard drawing, copy, select all.
#pragma once

#include <memory>

#include "drawbook/text/wordinfo.h"
#include "geombase/dpoint.h"
#include "geombase/drect.h"

#include "platform/base/cstring.h"

class CDrawBook;
class CSingleEleDoc;
class CView;

namespace quorel6 {

// The view's place for the undo journal.
struct ViewPlace {
    CDPoint origin;
    double scale = 1.0;
    int page = 0;
};

// Each returns the number of elements handled; 0 leaves the drawing and journal as they were.
int DeleteSelection(CSingleEleDoc& doc, const ViewPlace& place);
// The selected elements of the page into a new clipboard drawing, in the page's order.
int CopySelection(CDrawBook& drawing, std::unique_ptr<CDrawBook>& clipboard, int page);
int CutSelection(CSingleEleDoc& doc, std::unique_ptr<CDrawBook>& clipboard, const ViewPlace& place);
// Copies of the clipboard's elements on the page, selected afterwards.
int PasteElements(CSingleEleDoc& doc, CDrawBook* clipboard, const ViewPlace& place);
int SelectAll(CDrawBook& drawing, int page);
// The text block of the first selected text element, -1 when no text element is selected.
int FirstSelectedTextBlock(CDrawBook& drawing);
// Replaces the block's whole text in one undo step; 0 when there is no such block.
int ReplaceBlockText(CSingleEleDoc& doc, CView* view, int block, const CString& text, const ViewPlace& place);
// The text as a new block of the place's page with the given text settings, its top-left at the
// point and reaching to the page's far corner as a click of the text mode would make it; one undo
// step. The new element, -1 for an empty text or a drawing that takes no more elements.
int AddTextBlock(CSingleEleDoc& doc, const CString& text, const EDITINFO& settings, CDPoint at,
                 const CDRect& page, const ViewPlace& place);

} // namespace quorel6
