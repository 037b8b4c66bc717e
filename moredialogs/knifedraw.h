// Pictures of knives and engraving kinds for owner-drawn controls: the dimensioned profile of a
// knife (`DrawKnifeShape`) and small samples of the engraving kinds (`DrawGraveSample`).
#pragma once

#include "platform/base/geometry.h"
#include "platform/base/wintypes.h"

class CDC;

// The profile of a knife of that kind in red with its dimensions in blue, scaled to two thirds
// of the item and centred; AorH1 is the angle A for kinds 0 and 1 and the height H1 for kinds 2
// and 3. A knife whose profile has no size (an angle of 0 or less, a width of 0, values that are
// not numbers) gets the cleared item only; a kind-3 tip of no height is drawn straight.
void DrawKnifeShape(DRAWITEMSTRUCT* lpDrawItemStruct, int kind, double W1, double AorH1, double W2,
                    double H2);

// A sample of engraving kind 0 to 6 inside a black frame (other kinds: the frame only). Nothing
// is drawn outside the item.
void DrawGraveSample(DRAWITEMSTRUCT* lpDrawItemStruct, int type);

namespace moredialogs {

// The letters of the dimensions.
struct KnifeMarks {
    const char* w1 = "W1";
    const char* h1 = "H1";
    const char* w2 = "W2";
    const char* h2 = "H2";
    const char* angle = "A";
};

// Draws the profile into rect of dc: the white clearing rectangle, then profile and dimensions
// (DrawKnifeShape without its edge lines).
void DrawKnifeProfile(CDC& dc, const CRect& rect, int kind, double W1, double AorH1, double W2, double H2,
                      const KnifeMarks& marks);
// The scan lines of the fill kind (0..3) for the rings given (the outlines a frame of each
// rectangle would draw), as ordered runs joined within
// joinGap, step apart, drawn as polylines with the current pen.
void DrawFillLines(CDC& dc, const CRect* rings, int count, int kind, double joinGap, double step);
// The outline of a rectangle with the current pen, no fill: left to right - 1, top to bottom - 1.
void DrawFrame(CDC& dc, const CRect& r);
// White 3-pixel lines along the top and left edges, black 1-pixel lines along the bottom and
// right edges.
void DrawItemEdges(CDC& dc, const CRect& rect);

} // namespace moredialogs
