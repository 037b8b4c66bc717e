// Material and border rings: the outline of the blank a sign is made on (circle, ellipse,
// rectangle, rounded rectangle, barrels, square, diamond, triangles) and an optional second
// ring at a distance inside it.
#pragma once

#include "ringcore/model/ringarray.h"

// The 84-byte material and border record that the document stores, little-endian. The fields
// read here:
//   [0]  int32  style, 1 to 10
//   [4]  double width w          [12] double height h
//   [20] double distance d of the second ring (none when d <= 1e-5)
//   [28] double corner size k (corner radius of style 4, bulge depth of styles 5 and 6)
//   [36] double material width   [44] double material height
// The record is defined by the element model; ringcore reads it by these offsets.
struct tagBORDERPARA;
inline constexpr int BORDERPARA_BYTES = 84;

// Appends the outline of para's style in the box (0, 0) .. (w, h) as one closed ring and, when
// d > 1e-5 and the shape leaves room for it, the second ring at distance d inside. A style
// outside 1 to 10 appends nothing. The ring set is not emptied first.
//   1 circle of diameter w        2 ellipse w x h            3 rectangle
//   4 rounded rectangle (k)       5 barrel bulging left and right by k
//   6 barrel bulging top and bottom by k                     7 square w x w
//   8 diamond                     9 triangle with its apex at y = 0
//   10 triangle with its apex at y = h
// The second rings of styles 5, 6 and 8 to 10 are offset outlines, which are not built yet:
// those styles append their outline only.
void GetBorderRing(CRingArray& rings, const tagBORDERPARA& para);

// Appends the plain material outline: para's shape at the material width and height without a
// second ring, the style mapped to its material shape (0, 3, 4, 5, 6: rectangle; 1, 2: ellipse;
// 7 to 10 unchanged). para is not changed.
void GetMaterialRing(CRingArray& rings, const tagBORDERPARA& para);
