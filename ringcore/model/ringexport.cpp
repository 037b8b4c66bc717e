// EPS, HPGL and DXF text of ring sets.
//
// Method: one pass over the rings (plot and DXF text flatten each Bezier piece through the
// kernel first), every number formatted by std::to_chars into a buffer that goes to the file in
// whole lines of about 64 KB. O(points) with one write call per 64 KB.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

#include "geombase/bezier.h"
#include "platform/base/file.h"
#include "ringcore/model/ringarray.h"

namespace {

// Points per millimetre, and plotter units per millimetre.
constexpr double kPointsPerMm = 2.834645669291339;
constexpr double kPlotUnitsPerMm = 40.0;
// Chord tolerance of Beziers in plot and DXF text, in millimetres.
constexpr double kFlatTolerance = 0.001;

// The text of an export, gathered into a buffer and handed to the file in writes of whole lines
// of about 64 KB: a failing write leaves the lines written before it, as a write per line
// would. The bytes are those of the C-locale formats "%.5f", "%.6f", "%d" and "%x", which
// std::to_chars produces exactly and without a locale.
class TextOut {
public:
    explicit TextOut(CFile& file) : file_(file), buf_(new char[kCapacity]) {}
    TextOut(const TextOut&) = delete;
    TextOut& operator=(const TextOut&) = delete;

    void Text(std::string_view text) {
        if (text.size() > kCapacity - used_) Flush();
        if (text.size() > kCapacity) {
            file_.Write(text.data(), UINT(text.size()));
            return;
        }
        std::memcpy(buf_.get() + used_, text.data(), text.size());
        used_ += text.size();
    }
    // v as "%.<precision>f" (precision at most 6).
    void Fixed(double v, int precision) {
        Room();
        Take(std::to_chars(At(), End(), v, std::chars_format::fixed, precision).ptr);
    }
    // v as "%d".
    void Int(int32_t v) {
        Room();
        Take(std::to_chars(At(), End(), v).ptr);
    }
    // v as "%x".
    void Hex(uint32_t v) {
        Room();
        Take(std::to_chars(At(), End(), v, 16).ptr);
    }
    // Whole lines (text ending with CR LF); the buffer goes to the file once it holds enough.
    void Lines(std::string_view text) {
        Text(text);
        if (used_ >= kFlushBytes) Flush();
    }
    void Flush() {
        if (used_ > 0) file_.Write(buf_.get(), UINT(used_));
        used_ = 0;
    }

private:
    static constexpr size_t kFlushBytes = size_t(1) << 16;
    // Room beyond the flush mark for the longest line (six numbers of the longest form).
    static constexpr size_t kCapacity = kFlushBytes + 4096;
    // Room for one number: a fixed double has at most 309 integer digits, a sign, a point and
    // 6 decimals.
    static constexpr size_t kNumberBytes = 320;

    void Room() {
        if (kCapacity - used_ < kNumberBytes) Flush();
    }
    char* At() { return buf_.get() + used_; }
    char* End() { return buf_.get() + kCapacity; }
    void Take(char* end) { used_ = size_t(end - buf_.get()); }

    CFile& file_;
    std::unique_ptr<char[]> buf_;
    size_t used_ = 0;
};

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
void FlatRing(const CRingArray& rings, int ring, CArray<CDPoint, CDPoint>& out,
              CArray<CDPoint, CDPoint>& scratch, CArray<CDPoint, CDPoint>& control) {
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
void WriteHandle(TextOut& out, int& handle) {
    out.Hex(uint32_t(handle));
    out.Lines("d\r\n");
    handle = int(uint32_t(handle) + 1u);
}

// "x y" as "%.5f %.5f" of the point in points.
void WritePostScriptPoint(TextOut& out, const tagFIGPOINT& p) {
    out.Fixed(p.x * kPointsPerMm, 5);
    out.Text(" ");
    out.Fixed(p.y * kPointsPerMm, 5);
}

} // namespace

int CRingArray::WriteEps(CFile& file) const {
    TextOut out(file);
    out.Lines("s\r\n");
    const int rings = GetRingNumbers();
    for (int i = 0; i < rings; ++i) {
        out.Lines("u\r\n");
        const int start = int(m_ringStart[i]);
        const int n = GetRingFigureNumber(i);
        for (int k = 0; k < n; ++k) {
            const tagFIGURE& fig = m_figures.ElementAt(start + k);
            if (k == 0) {
                WritePostScriptPoint(out, fig.P0);
                out.Lines(" moveto\r\n");
            }
            if (fig.type == FIGURE_LINE) {
                WritePostScriptPoint(out, fig.P3);
                out.Lines(" lineto\r\n");
            } else if (fig.type == FIGURE_BEZIER) {
                WritePostScriptPoint(out, fig.P1);
                out.Text(" ");
                WritePostScriptPoint(out, fig.P2);
                out.Text(" ");
                WritePostScriptPoint(out, fig.P3);
                out.Lines(" curveto\r\n");
            }
        }
        out.Lines("s\r\n");
    }
    out.Lines("s\r\n");
    out.Flush();
    return 1;
}

int CRingArray::WritePlt(CFile& file) const {
    TextOut out(file);
    CArray<CDPoint, CDPoint> points, scratch, control;
    const int rings = GetRingNumbers();
    for (int i = 0; i < rings; ++i) {
        FlatRing(*this, i, points, scratch, control);
        for (INT_PTR k = 0; k < points.GetSize(); ++k) {
            const CDPoint& p = points[k];
            out.Text(k == 0 ? "PU" : "PD");
            out.Int(Truncate32(p.x * kPlotUnitsPerMm));
            out.Text(",");
            out.Int(Truncate32(p.y * kPlotUnitsPerMm));
            out.Lines(";\r\n");
        }
    }
    out.Flush();
    return 1;
}

int CRingArray::WriteDXF(CFile& file, int& handle) const {
    TextOut out(file);
    CArray<CDPoint, CDPoint> points, scratch, control;
    const int rings = GetRingNumbers();
    for (int i = 0; i < rings; ++i) {
        FlatRing(*this, i, points, scratch, control);
        out.Lines("0\r\nPOLYLINE\r\n5\r\n");
        WriteHandle(out, handle);
        out.Lines("8\r\n0\r\n66\r\n1\r\n10\r\n0\r\n20\r\n0\r\n30\r\n0\r\n");
        for (INT_PTR k = 0; k < points.GetSize(); ++k) {
            out.Lines("0\r\nVERTEX\r\n5\r\n");
            WriteHandle(out, handle);
            out.Text("8\r\n0\r\n10\r\n");
            out.Fixed(points[k].x, 6);
            out.Text("\r\n20\r\n");
            out.Fixed(points[k].y, 6);
            out.Lines("\r\n30\r\n0.000000\r\n");
        }
        out.Lines("0\r\nSEQEND\r\n5\r\n");
        WriteHandle(out, handle);
        out.Lines("8\r\n0\r\n");
    }
    out.Flush();
    return 1;
}
