// Rings that enclose nothing: a chain that runs out and back along itself (as where an outline
// folds over itself) has an empty even-odd region, yet its figures meet other rings like any
// outline. The boolean relation leaves such rings out, and the self-crossing splitter does not
// hand them back.
#pragma once

class CFigureArray;

// True when the closed chain encloses no area: after pairs of curves that retrace each other
// are cancelled, every stretch of every remaining line (curves flattened within 0.001) is run
// over an even number of times (1e-5 tolerance), so no point off the chain is inside it. A
// chain whose signed area exceeds 1e-5 times its length is taken as having area (a ring run
// over twice in the same sense counts so too). An empty chain or a single line encloses
// nothing.
bool IsZeroAreaRing(const CFigureArray& ring);
