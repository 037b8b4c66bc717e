// The ring-level steps of the envelope distortions of a ring set: which figures are warped, how
// they are cut into pieces, and how the rings are rebuilt. The single-figure warps are passed in,
// so that CRingArray::Perspective, ChangeArt and ChangeComplex are these steps with the figure
// warps of the surface projection library:
//   Perspective:   PerspectiveRings (set, line, bezier), line (box, figure) -> figure
//   ChangeArt:     ArtRings (set, out, line, bezier), line (list, figure, box) appends pieces
//   ChangeComplex: ProjectRings (set, line, bezier), line (piece, box) -> figure
#pragma once

#include <cmath>

#include "ringcore/model/figureparts.h"
#include "ringcore/model/ringarray.h"

// Lines and Beziers replaced in place by their warped forms; ellipses and arcs stay.
template <class LineFn, class BezierFn> void PerspectiveRings(CRingArray& set, LineFn line, BezierFn bezier) {
    const CDRect box = set.GetOutRect();
    const int rings = set.GetRingNumbers();
    for (int i = 0; i < rings; ++i) {
        const int n = set.GetRingFigureNumber(i);
        for (int k = 0; k < n; ++k) {
            tagFIGURE f = set.GetFigure(i, k);
            if (f.type == FIGURE_LINE)
                set.SetFigure(i, k, line(box, f));
            else if (f.type == FIGURE_BEZIER)
                set.SetFigure(i, k, bezier(box, f));
        }
    }
}

// Each ring of set rebuilt from the pieces that the warps append for its lines and Beziers
// (ellipses and arcs are dropped) and appended to out, also when it has no pieces, with the
// source ring's attribute word. set stays unchanged.
template <class LineFn, class BezierFn>
void ArtRings(const CRingArray& set, CRingArray& out, LineFn line, BezierFn bezier) {
    const CDRect box = set.GetOutRect();
    const int rings = set.GetRingNumbers();
    CFigureArray list;
    for (int i = 0; i < rings; ++i) {
        list.RemoveAll();
        const int n = set.GetRingFigureNumber(i);
        for (int k = 0; k < n; ++k) {
            const tagFIGURE f = set.GetFigure(i, k);
            if (f.type == FIGURE_LINE)
                line(list, f, box);
            else if (f.type == FIGURE_BEZIER)
                bezier(list, f, box);
        }
        const int before = out.GetRingNumbers();
        out.AddNewRing(list);
        // The word goes to the ring just appended, wherever out stood at the call.
        if (out.GetRingNumbers() == before + 1) out.SetRingAttr(before, set.GetRingAttr(i));
    }
}

// Number of equal pieces of a figure of length len when the box's larger side is side: about a
// tenth of the side each, so a figure as long as that side comes out in 11 pieces. At least 1
// (also when the count is not a number) and at most 65535.
inline int WarpPieces(double len, double side) {
    const double k = std::trunc(len * 10.0 / side) + 1.0;
    if (!(k >= 1.0)) return 1;
    return k > 65535.0 ? 65535 : int(k);
}

// Every line cut into equal lengths and every Bezier into equal parameter spans, each piece
// warped and the rings rebuilt from the warped pieces (ellipses and arcs are dropped, rings left
// without pieces vanish). A set whose box has neither width nor height is left unchanged.
template <class LineFn, class BezierFn> void ProjectRings(CRingArray& set, LineFn line, BezierFn bezier) {
    const CDRect box = set.GetOutRect();
    const double side = std::fmax(box.Width(), box.Height());
    if (side < 0.00001) return;
    CRingArray work;
    CFigureArray list;
    const int rings = set.GetRingNumbers();
    for (int i = 0; i < rings; ++i) {
        list.RemoveAll();
        const int n = set.GetRingFigureNumber(i);
        for (int k = 0; k < n; ++k) {
            const tagFIGURE f = set.GetFigure(i, k);
            if (f.type == FIGURE_LINE) {
                const CDPoint p0 = f.P0, p3 = f.P3;
                const int m = WarpPieces((p3 - p0).GetLength(), side);
                CDPoint prev = p0;
                for (int e = 1; e <= m; ++e) {
                    const CDPoint next = p0 + (p3 - p0) * (double(e) / m);
                    tagFIGURE piece = f;
                    piece.P0 = prev;
                    piece.P3 = next;
                    list.Add(line(piece, box));
                    prev = next;
                }
            } else if (f.type == FIGURE_BEZIER) {
                const int m = WarpPieces(GetLineLength(f), side);
                for (int e = 1; e <= m; ++e) {
                    tagFIGURE piece = f;
                    GetPartFig(piece, double(e - 1) / m, double(e) / m);
                    list.Add(bezier(piece, box));
                }
            }
        }
        const int before = work.GetRingNumbers();
        work.AddNewRing(list);
        if (work.GetRingNumbers() == before + 1) work.SetRingAttr(before, set.GetRingAttr(i));
    }
    set.RemoveAll();
    set.Add(work);
}
