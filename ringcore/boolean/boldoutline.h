// Bold outlines: the shapes of a ring set thickened by a width (every outline moves out by half
// the width). Closed sets go through the region borders, open ones get both-side offset
// outlines.
//
// mode 0: the grown shapes (holes shrunk); 1: the band between the outline moved in and moved
// out by half the width; 2: the outer rings of the grown shapes only. join is the offset code's
// corner join, reserved is passed on and never read.
#pragma once

class CRingArray;

// The bold outline of src into out. A width that reaches the larger side M of src's box is
// applied in steps of M (the last one the remainder), each on the result of the one before;
// mode 1 is never stepped. A set whose box has no extent gives an empty out. src is not
// changed.
void ChangeGraphBold(CRingArray& out, CRingArray& src, double width, int mode, int reserved, int join);
// One bold step. Nothing for a width below 1e-5. Mode 0 replaces out, the other modes append.
void ChangeGraphBold1(CRingArray& out, CRingArray& src, double width, int mode, int reserved, int join);
