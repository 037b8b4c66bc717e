// The print job reader: the text record of a print job, page by page, as rings tagged with the
// pen that drew them.
//
// Commands end at a line feed, carriage return or ';' and are upper-cased: the markers
// STARTDOC, STARTPAGE, ENDPAGE and ENDDOC, and pen commands in device units: SP (select pen),
// PU (pen up to x,y), PE (a relative line to dx,dy), BR (a relative Bezier) and bare pairs that
// continue the last PE or BR. A command is read as far as 127 characters; the rest of a longer
// one is skipped.
#pragma once

#include "legacy2005/formatreader/prevshim.h"
#include "platform/base/file.h"

namespace formatreader {

// Empties rings and reads one page from the file's position, after the kept bytes that the call
// before left at the start of buffer. Returns 0 after ENDPAGE (kept then holds the text after
// it, for the next call), 1 after ENDDOC or at the end of the file. Ring k gets the pen of the
// k-th ring of the page as its attribute word when the page ends. A dpi that is not positive
// reads nothing and returns 1.
int GetPrintData(CRingArray& rings, CFile& file, char* buffer, int bufferSize, int& kept, int dpi);

} // namespace formatreader
