// The header of a drawing file (.kz6): 104 little-endian bytes before the document body.
//
//   offset  size  field
//        0     8  "QUOREL6!", no terminator
//        8     4  0
//       12    32  page left, top, right, bottom (doubles)
//       44     2  grid colour index
//       46    16  grid vertical and horizontal spacing (doubles)
//       62     2  grid style
//       64    16  grid origin x and y (doubles)
//       80     4  grid option
//       84     4  snapping switch
//       88     4  the snapping int after it
//       92     8  snap distance (double)
//      100     4  grid shown
//
// The grid's RGB colour is not stored: it follows the colour index once the body is read.
#pragma once

#include <cstddef>
#include <string>

#include "commonui/view/basedoc.h"
#include "geombase/drect.h"

namespace quorel6 {

constexpr size_t kDocHeaderBytes = 104;
constexpr char kDocSignature[] = "QUOREL6!"; // 8 bytes in the file, no terminator

// The document-base fields the header carries.
struct DocHeader {
    CDRect page;
    tagBACKGRID grid{};
    int snapEnabled = 0;
    int snapReserved = 0;
    double snapDistance = 5.0;
    int showGrid = 0;
};

enum class HeaderStatus {
    ok,
    foreign, // the signature is not there
    cut,     // the file ends inside the header
    damaged, // a field that no writer makes (a page that is not a finite, non-empty rectangle...)
};

DocHeader HeaderOf(const CBaseDoc& doc);
// Stores the fields into the document base (the grid's RGB colour is left as it is).
void ApplyHeader(const DocHeader& header, CBaseDoc& doc);

void EncodeDocHeader(const DocHeader& header, unsigned char out[kDocHeaderBytes]);
// Decodes the first size bytes; header is written only for ok.
HeaderStatus DecodeDocHeader(const unsigned char* data, size_t size, DocHeader& header);

} // namespace quorel6
