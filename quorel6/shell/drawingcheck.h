// The drawing check that the engraving dialogs ask for before their tool paths are computed.
#pragma once

#include "geombase/dpoint.h"
#include "platform/base/cstring.h"

class CSingleEleDoc;
class CWnd;

namespace quorel6 {

// Checks the selected elements (without a selection every element of the page) for open
// outlines, which are closed, outlines that cross themselves, which are cut into their loops
// (mode 1 keeps only the large loops), and outlines that cross each other, in one undo step.
// Each fault is a line of the report file, written anew. The number of faults; -1 when the
// report cannot be written, and then nothing is checked. origin and scale are the view's, for
// the undo step.
int CheckDrawing(CSingleEleDoc& doc, int page, int mode, const CString& report, CDPoint origin, double scale);

// The report of the check: "Quorel6Check.txt" in the temporary folder.
CString CheckReportPath();

// The check as the engraving commands run it: faults found or a report that cannot be written
// are told in a message box; the commands go on in every case.
void RunDrawingCheck(CSingleEleDoc& doc, int page, int mode, CDPoint origin, double scale);

} // namespace quorel6
