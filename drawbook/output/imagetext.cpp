// Image engraving output: a 1-bit picture scanned every S-th row or column, each run of engraved
// pixels (bit 0) of at least two pixels one straight cut, written as device data or as text.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "drawbook/output/gravefilepara.h"
#include "drawbook/output/gravemanager.h"
#include "drawbook/output/gravetext.h"
#include "geombase/matric.h"
#include "platform/base/file.h"
#include "platform/base/globalmem.h"

namespace {

// Both CGraveManager writers pass ScanImage a callback. ScanImage checks the style and the
// picture, finds the runs of a line in pixels, turns them into page coordinates and hands them
// over as start and end pairs. The text writer converts each pair to the output origin and keeps
// one last point and counter across the picture, while the data writer stores 32-bit integers with
// the run count first. Unusable settings or pictures give no output and no error.
bool Engraved(const BYTE* bits, int stride, int x, int y) {
    // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1 with mask 0x20. Nothing
    // is range checked here, so callers must keep x and y inside the picture.
    return (bits[size_t(y) * size_t(stride) + size_t(x >> 3)] & (0x80 >> (x & 7))) == 0;
}

// Runs along one line of n pixels, pixel(i) telling whether pixel i is engraved.
template <class Pixel> void FindRuns(CArray<CDPoint, CDPoint>& out, int n, int line, bool row, Pixel pixel) {
    int start = -1;
    auto close = [&](int end) {
        // The end is inclusive, so a single pixel has start equal to end and is dropped, while
        // pixels 3 to 5 give points 3 and 5.
        if (start != end) {
            out.Add(row ? CDPoint(start, line) : CDPoint(line, start));
            out.Add(row ? CDPoint(end, line) : CDPoint(line, end));
        }
        start = -1;
    };
    for (int i = 0; i < n; ++i) {
        if (pixel(i)) {
            if (start < 0) start = i;
        } else if (start >= 0) {
            close(i - 1);
        }
    }
    // A run touching the last pixel has no blank pixel after it to close it.
    if (start >= 0) close(n - 1);
}

// A locked 1-bit picture whose rows lie inside its block, or nothing.
struct ImageRows {
    HDIB handle = nullptr;
    const BYTE* bits = nullptr;
    int width = 0, height = 0, stride = 0;

    explicit ImageRows(HDIB image) {
        if (!image) return;
        const SIZE_T size = GlobalSize(image);
        const BYTE* block = static_cast<const BYTE*>(GlobalLock(image));
        if (!block) return;
        // Set before the header checks, so that the destructor also unlocks a block that is then
        // rejected.
        handle = image;
        BITMAPINFOHEADER h;
        if (size < sizeof h) return;
        std::memcpy(&h, block, sizeof h);
        // Only uncompressed pictures with a positive height pass, so top-down bitmaps are refused.
        if (h.biSize != sizeof h || h.biBitCount != 1 || h.biCompression != 0 || h.biWidth <= 0 ||
            h.biHeight <= 0)
            return;
        const uint64_t colours = h.biClrUsed ? h.biClrUsed : 2;
        if (colours > 2) return;
        // Rows are padded to four bytes: width 32 gives 4 bytes, width 33 gives 8.
        const uint64_t rowBytes = ((uint64_t(h.biWidth) + 31) >> 3) & ~uint64_t(3);
        const uint64_t offset = h.biSize + colours * 4;
        // The sum is taken in 64 bits so that large dimensions cannot wrap past the test. On
        // failure bits stays null and Usable() is false.
        if (offset + rowBytes * uint64_t(h.biHeight) > size) return;
        bits = block + offset;
        width = int(h.biWidth);
        height = int(h.biHeight);
        stride = int(rowBytes);
    }
    ~ImageRows() {
        if (handle) GlobalUnlock(handle);
    }
    ImageRows(const ImageRows&) = delete;
    ImageRows& operator=(const ImageRows&) = delete;
    bool Usable() const { return bits != nullptr; }
};

// The scan of a picture: the page points of the runs of every S-th line, the list of every odd
// line reversed when the style's layer word is 1. Calls line(points) for each scanned line.
template <class Line> void ScanImage(HDIB image, CDRect& rect, tagGRAVEKNIFESTYLE& style, Line line) {
    const int kind = style.GetGraveType();
    if (kind != 0 && kind != 1) return;
    const double res = style.GetBWResolution();
    // The negated comparison also rejects NaN.
    if (!(res >= 1) || !std::isfinite(res)) return;
    // Line spacing in pixels, rounded: 300 pixels per inch and a spacing of 0.2 give 2.86, hence a
    // step of 2.
    const double s = res * style.GetLineSpace() / 25.4 + 0.5;
    // A step below one pixel would never advance: no line is written.
    if (!(s >= 1) || !(s < 2147483647.0)) return;
    const int step = int(s);
    ImageRows img(image);
    if (!img.Usable()) return;
    // Rectangle height in pixels, used to flip y: with height 25.4 at 300, row 0 lands 25.4 above
    // rect.top and row 300 on it.
    const double hp = std::trunc(rect.Height() * res / 25.4 + 0.5);
    const bool rows = kind == 0;
    const int lines = rows ? img.height : img.width;
    CArray<CDPoint, CDPoint> runs;
    int scanned = 0;
    for (int l = 0; l < lines; l += step, ++scanned) {
        runs.RemoveAll();
        if (rows)
            FindImageRowRuns(runs, img.bits, img.width, img.height, l, img.stride);
        else
            FindImageColumnRuns(runs, img.bits, img.width, img.height, l, img.stride);
        for (INT_PTR k = 0; k < runs.GetSize(); ++k)
            runs[k] = CDPoint(runs[k].x * 25.4 / res + rect.left, (hp - runs[k].y) * 25.4 / res + rect.top);
        // Reversing the whole list also swaps the ends of each run, so (a, b), (c, d) becomes (d,
        // c), (b, a) and the pairs stay intact. Parity counts scanned lines, empty ones included,
        // not picture rows.
        if (scanned % 2 == 1 && style.GetLayer() == 1) {
            for (INT_PTR a = 0, b = runs.GetSize() - 1; a < b; ++a, --b) {
                const CDPoint t = runs[a];
                runs[a] = runs[b];
                runs[b] = t;
            }
        }
        line(runs);
        if (l > lines - step) break; // the next index would pass the int range first
    }
}

int ImageUnits(double v, double res) {
    // Back from millimetres to pixels at the picture's resolution. NaN becomes 0 and large values
    // are clamped, because converting them to int would be undefined.
    const double u = v * res / 25.4 + 0.5;
    if (!(u == u)) return 0;
    if (u >= 2147483647.0) return 2147483647;
    if (u <= -2147483648.0) return int(-2147483647 - 1);
    return int(u);
}

void PutInt(CFile& file, int32_t v) {
    file.Write(&v, 4);
}

} // namespace

void FindImageRowRuns(CArray<CDPoint, CDPoint>& out, const BYTE* bits, int width, int height, int row,
                      int stride) {
    // Runs are appended to out without clearing it, so a caller reusing the array must empty it
    // first.
    if (row < 0 || row >= height) return;
    FindRuns(out, width, row, true, [&](int i) { return Engraved(bits, stride, i, row); });
}

void FindImageColumnRuns(CArray<CDPoint, CDPoint>& out, const BYTE* bits, int width, int height, int column,
                         int stride) {
    if (column < 0 || column >= width) return;
    FindRuns(out, height, column, false, [&](int i) { return Engraved(bits, stride, column, i); });
}

void WriteImageSegment(CFile& file, C3DDPoint* points, int count, int& counter, tagGRAVEFILEPARA& para,
                       C3DDPoint& last) {
    const int format = para.nFileFormat;
    if (count <= 0) return;
    if (format == kTextDxf) {
        WriteDXFPolylineHead(file, counter);
        for (int k = 0; k < count; ++k)
            WriteDXFVertex(file, points[k], counter);
        WriteDXFSeqEnd(file, counter);
        // WriteDXFVertex does not receive last, so it is updated here; WriteGravePoint does this
        // itself for the other formats.
        last = points[count - 1];
        return;
    }
    for (int k = 0; k < count; ++k) {
        // In the absolute 3-D HPGL format every point is passed as a move.
        const int move = k == 0 || format == kTextHpgl3DAbsolute;
        WriteGravePoint(file, points[k], last, format, para.nDecimals, para.nUnit, counter, move);
    }
}

void CGraveManager::GraveImageTxtFile(CFile& file, CMatric& matrix, HDIB image, CDRect& rect, int& counter,
                                      tagGRAVEFILEPARA& para, tagGRAVEKNIFESTYLE& style) {
    // Shared by all runs of the picture, so a point equal to the one written before it produces no
    // line.
    C3DDPoint last;
    CDRect work(&para.rcWork);
    ScanImage(image, rect, style, [&](CArray<CDPoint, CDPoint>& runs) {
        for (INT_PTR k = 0; k + 1 < runs.GetSize(); k += 2) {
            C3DDPoint run[2] = {C3DDPoint(runs[k].x, runs[k].y, 0),
                                C3DDPoint(runs[k + 1].x, runs[k + 1].y, 0)};
            // ChangeCor changes the point in place, so its return value is not needed.
            for (C3DDPoint& p : run)
                ChangeCor(p, para.nOriginMode, para.bSwapXY, work, matrix);
            WriteImageSegment(file, run, 2, counter, para, last);
        }
    });
}

void CGraveManager::GraveImageDataFile(CFile& file, CMatric* matrix, HDIB image, CDRect& rect,
                                       tagGRAVEKNIFESTYLE& style) {
    const double res = style.GetBWResolution();
    ScanImage(image, rect, style, [&](CArray<CDPoint, CDPoint>& runs) {
        const INT_PTR n = runs.GetSize() / 2;
        if (n == 0) return;
        // A line with runs is stored as its run count, then for each run the point count 2 and two
        // x, y, 0 triples: three runs take 1 + 3 * 7 = 22 integers. Lines without runs leave no
        // record.
        PutInt(file, int32_t(n));
        for (INT_PTR k = 0; k < n; ++k) {
            PutInt(file, 2);
            for (int e = 0; e < 2; ++e) {
                CDPoint p = runs[2 * k + e];
                if (matrix) p = p * *matrix;
                PutInt(file, ImageUnits(p.x, res));
                PutInt(file, ImageUnits(p.y, res));
                PutInt(file, 0);
            }
        }
    });
}
