// Joining of open rings whose ends meet into longer rings, as the importers and the combine of
// open shapes need it.
#pragma once

class CRingArray;

// Appends the rings of source to result. Each ring not used yet starts a chain; later rings are
// scanned: a ring closed by itself is appended unchanged, a ring starting at the chain's end is
// appended to the chain, one ending there is reversed and appended (the scan then restarts), and
// the chain ends when it closes. Only the chain's end grows. Points meet within 0.0001 per
// coordinate. Rings without figures are dropped.
void JoinRingsAtEndPoints(CRingArray& result, CRingArray& source);
