// Offset outlines of rings: the outline at a distance on one or both sides of each ring, with
// corner joins, its self-crossings cut away and the loops on the wanted side kept.
//
// side: 0 both sides, 1 the inside of each ring, 2 the outside. join: 0 mitred corners where
// the line extensions meet within twice the distance of the corner, 1 arc joins at every gap,
// any other value arc joins without trimming at crossings. Only lines and Beziers are offset;
// ellipses and arcs are dropped.
#pragma once

class CFigureArray;
class CRingArray;

// Replaces out with the united outlines of every ring of src at width / 2. A set whose larger
// box side lies outside (10, 50) is outlined as a copy scaled to 50; a set without extent gives
// an empty outline. src is not changed.
void ChangeGraphSpace(CRingArray& out, CRingArray& src, double width, int side, int join);
// Appends the outline of one ring at width / 2 (an open chain: the closed outline around it with
// circular ends). A closed ring of one figure gives nothing.
void ChangeFigSpace(CRingArray& out, CFigureArray& ring, double width, int side, int join);
// Appends the closed outline around an open chain at |distance|; only a negative distance gives
// loops of the kept orientation, a positive one appends nothing.
void ChangeUnCloseFigSpace(CRingArray& out, CFigureArray& chain, double distance, int join);
