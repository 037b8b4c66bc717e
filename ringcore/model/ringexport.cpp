// EPS, HPGL and DXF text of ring sets.
#include <cmath>
#include <cstdint>

#include "geombase/bezier.h"
#include "platform/base/cstring.h"
#include "platform/base/file.h"
#include "ringcore/model/ringarray.h"

namespace {

// Points per millimetre, and plotter units per millimetre.
constexpr double kPointsPerMm = 2.834645669291339;
constexpr double kPlotUnitsPerMm = 40.0;
// Chord tolerance of Beziers in plot and DXF text, in millimetres.
constexpr double kFlatTolerance = 0.001;

// CString::Format works in the C locale, so the text has a decimal point whatever the
// process's locale is.
template <class... Args> void WriteLine(CFile& file, const char* fmt, const Args&... args) {
    CString line;
    line.Format(fmt, args...);
    file.Write(line.GetString(), UINT(line.GetLength()));
}

void WriteText(CFile& file, const char* text) {
    file.Write(text, UINT(std::char_traits<char>::length(text)));
}

// v truncated toward zero to 32 bits, saturating at the limits; NaN gives 0.
int32_t Truncate32(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(v);
}

// The points a figure adds to a flattened ring after its start: a line its end, a Bezier its
// subdivision points from P0 to P3 without P0; other types none.
void AppendFlatPoints(const tagFIGURE& fig, CArray<CDPoint, CDPoint>& out, CArray<CDPoint, CDPoint>& scratch,
                      CArray<CDPoint, CDPoint>& control) {
    if (fig.type == FIGURE_LINE) {
        out.Add(fig.P3);
    } else if (fig.type == FIGURE_BEZIER) {
        control.SetSize(0);
        control.Add(fig.P0);
        control.Add(fig.P1);
        control.Add(fig.P2);
        control.Add(fig.P3);
        scratch.SetSize(0);
        // The chain form runs from the start to the end.
        if (GetSplinePoint(control, scratch, kFlatTolerance))
            for (INT_PTR i = 1; i < scratch.GetSize(); ++i)
                out.Add(scratch[i]);
    }
}

// The points of ring i as written to plot and DXF text: the first figure's P0, then the points
// of every figure.
void FlatRing(const CRingArray& rings, int ring, CArray<CDPoint, CDPoint>& out, CArray<CDPoint, CDPoint>& scratch,
              CArray<CDPoint, CDPoint>& control) {
    out.SetSize(0);
    const int start = int(rings.m_ringStart[ring]);
    const int n = rings.GetRingFigureNumber(ring);
    for (int k = 0; k < n; ++k) {
        const tagFIGURE& fig = rings.m_figures.ElementAt(start + k);
        if (k == 0) out.Add(fig.P0);
        AppendFlatPoints(fig, out, scratch, control);
    }
}

// The handle as "%xd" and the next one. The counter wraps as an unsigned value.
void WriteHandle(CFile& file, int& handle) {
    WriteLine(file, "%xd\r\n", uint32_t(handle));
    handle = int(uint32_t(handle) + 1u);
}

} // namespace

int CRingArray::WriteEps(CFile& file) const {
    WriteText(file, "s\r\n");
    const int rings = GetRingNumbers();
    for (int i = 0; i < rings; ++i) {
        WriteText(file, "u\r\n");
        const int start = int(m_ringStart[i]);
        const int n = GetRingFigureNumber(i);
        for (int k = 0; k < n; ++k) {
            const tagFIGURE& fig = m_figures.ElementAt(start + k);
            if (k == 0) WriteLine(file, "%.5f %.5f moveto\r\n", fig.P0.x * kPointsPerMm, fig.P0.y * kPointsPerMm);
            if (fig.type == FIGURE_LINE) {
                WriteLine(file, "%.5f %.5f lineto\r\n", fig.P3.x * kPointsPerMm, fig.P3.y * kPointsPerMm);
            } else if (fig.type == FIGURE_BEZIER) {
                WriteLine(file, "%.5f %.5f %.5f %.5f %.5f %.5f curveto\r\n", fig.P1.x * kPointsPerMm,
                          fig.P1.y * kPointsPerMm, fig.P2.x * kPointsPerMm, fig.P2.y * kPointsPerMm,
                          fig.P3.x * kPointsPerMm, fig.P3.y * kPointsPerMm);
            }
        }
        WriteText(file, "s\r\n");
    }
    WriteText(file, "s\r\n");
    return 1;
}

int CRingArray::WritePlt(CFile& file) const {
    CArray<CDPoint, CDPoint> points, scratch, control;
    const int rings = GetRingNumbers();
    for (int i = 0; i < rings; ++i) {
        FlatRing(*this, i, points, scratch, control);
        for (INT_PTR k = 0; k < points.GetSize(); ++k) {
            const CDPoint& p = points[k];
            WriteLine(file, k == 0 ? "PU%ld,%ld;\r\n" : "PD%ld,%ld;\r\n", Truncate32(p.x * kPlotUnitsPerMm),
                      Truncate32(p.y * kPlotUnitsPerMm));
        }
    }
    return 1;
}

int CRingArray::WriteDXF(CFile& file, int& handle) const {
    CArray<CDPoint, CDPoint> points, scratch, control;
    const int rings = GetRingNumbers();
    for (int i = 0; i < rings; ++i) {
        FlatRing(*this, i, points, scratch, control);
        WriteText(file, "0\r\nPOLYLINE\r\n5\r\n");
        WriteHandle(file, handle);
        WriteText(file, "8\r\n0\r\n66\r\n1\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n");
        for (INT_PTR k = 0; k < points.GetSize(); ++k) {
            WriteText(file, "0\r\nVERTEX\r\n5\r\n");
            WriteHandle(file, handle);
            WriteLine(file, "8\r\n0\r\n10\r\n%.6f\r\n20\r\n%.6f\r\n30\r\n%.6f\r\n", points[k].x, points[k].y, 0.0);
        }
        WriteText(file, "0\r\nSEQEND\r\n5\r\n");
        WriteHandle(file, handle);
        WriteText(file, "8\r\n0\r\n");
    }
    return 1;
}
