// The Edit menu's steps on a document's drawing, each one undo step where it changes the
// drawing: delete, cut and paste of the selection through a clipboard drawing, copy, select all.
#pragma once

#include <memory>

#include "geombase/dpoint.h"

class CDrawBook;
class CSingleEleDoc;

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

} // namespace quorel6
