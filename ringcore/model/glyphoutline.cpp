// TrueType glyph outlines: native outline buffers from the device context, and their
// conversion into rings.
//
// Method: one walk over the native buffer, polygon header by header and record by record, each
// bounded by the bytes that remain; quadratic records become cubic pieces through their exact
// degree elevation (midpoints between the implied on-curve points). O(buffer bytes).
#include "ringcore/model/glyphoutline.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "platform/gdi/dc.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/ringarray.h"

namespace {

// Every request passes the identity matrix.
const MAT2 kIdentity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};

constexpr size_t kPolygonHeaderBytes = 16;
constexpr size_t kCurveHeaderBytes = 4;
constexpr size_t kPointBytes = 8;
constexpr size_t kWorkBufferBytes = 8192;

double FixedValue(FIXED f) {
    return double(f.value) + double(f.fract) / 65536.0;
}

CDPoint Convert(tagPOINT origin, tagPOINTFX p) {
    return CDPoint(double(origin.x) + FixedValue(p.x), double(origin.y) - FixedValue(p.y));
}

bool SameFixed(tagPOINTFX a, tagPOINTFX b) {
    return a.x.value == b.x.value && a.x.fract == b.x.fract && a.y.value == b.y.value &&
           a.y.fract == b.y.fract;
}

uint16_t ReadU16(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint16_t(b[0] | (b[1] << 8));
}

uint32_t ReadU32(const char* p) {
    const auto* b = reinterpret_cast<const unsigned char*>(p);
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
}

tagPOINTFX ReadPointFx(const char* p) {
    tagPOINTFX pt;
    pt.x.fract = ReadU16(p);
    pt.x.value = SHORT(ReadU16(p + 2));
    pt.y.fract = ReadU16(p + 4);
    pt.y.value = SHORT(ReadU16(p + 6));
    return pt;
}

// A new int from a + b, saturating at the 32-bit range.
LONG AddSaturated(LONG a, long long b) {
    const long long v = (long long)a + b;
    return LONG(std::clamp<long long>(v, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

// The characters of a text: one byte below 0x80, two bytes from a lead byte on; a lead byte
// that ends the text is dropped. Returns the number of bytes used, 0 at the end.
int NextChar(const unsigned char* text, int length, int i, UINT& code) {
    if (i >= length) return 0;
    if (text[i] < 0x80) {
        code = text[i];
        return 1;
    }
    if (i + 1 >= length) return 0;
    code = UINT(text[i]) * 256u + UINT(text[i + 1]);
    return 2;
}

// The code of the text's first character, once the font's metrics are read as every text entry
// reads them first. False without a device or a character.
bool FirstCode(CDC* dc, const unsigned char* text, int length, UINT& code) {
    if (!dc || !text || length <= 0) return false;
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    return NextChar(text, length, 0, code) != 0;
}

// The request functions' protocol around GetGlyphOutline: 0 on failure, -needed when size is
// smaller, needed when there is no buffer, else the bytes written.
int FetchNative(CDC* dc, UINT code, UINT format, char* buffer, unsigned long size) {
    GLYPHMETRICS gm{};
    const DWORD needed = dc->GetGlyphOutline(code, format, &gm, 0, nullptr, &kIdentity);
    if (needed == GDI_ERROR) return 0;
    const int n = int(std::min<DWORD>(needed, DWORD(std::numeric_limits<int>::max())));
    if (size < needed) return -n;
    if (!buffer) return n;
    const DWORD cb = DWORD(std::min<unsigned long>(size, 0xFFFFFFFEul));
    const DWORD got = dc->GetGlyphOutline(code, format, &gm, cb, buffer, &kIdentity);
    if (got == GDI_ERROR) return 0;
    return int(std::min<DWORD>(got, DWORD(std::numeric_limits<int>::max())));
}

void ZeroBuffer(char* buffer, unsigned long size) {
    if (buffer && size > 0) std::memset(buffer, 0, size);
}

tagFIGURE MakeLine(const CDPoint& a, const CDPoint& b) {
    tagFIGURE f{};
    f.type = FIGURE_LINE;
    f.P0 = a;
    f.P1 = CDPoint((2 * a.x + b.x) / 3, (2 * a.y + b.y) / 3);
    f.P2 = CDPoint((a.x + 2 * b.x) / 3, (a.y + 2 * b.y) / 3);
    f.P3 = b;
    return f;
}

// Converts one character's native outline at the running origin and advances it. False when
// the rasteriser fails.
bool AddGlyph(CRingArray& out, CDC* dc, UINT code, bool metricsFirst, std::vector<char>& work, LONG& x,
              LONG y) {
    GLYPHMETRICS gm{};
    if (metricsFirst) dc->GetGlyphOutline(code, GGO_METRICS, &gm, 0, nullptr, &kIdentity);
    const DWORD needed = dc->GetGlyphOutline(code, GGO_NATIVE, &gm, 0, nullptr, &kIdentity);
    if (needed == GDI_ERROR) return false;
    if (needed > work.size()) work.assign(needed, 0);
    const DWORD got = dc->GetGlyphOutline(code, GGO_NATIVE, &gm, DWORD(work.size()), work.data(), &kIdentity);
    if (got == GDI_ERROR) return false;
    GetTrueType(out, tagPOINT{x, y}, std::min<unsigned long>(got, work.size()), work.data());
    x = AddSaturated(x, gm.gmCellIncX);
    return true;
}

// The baseline of a text cell whose top is at y.
LONG Baseline(CDC* dc, LONG top) {
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    return AddSaturated(top, (long long)tm.tmHeight - tm.tmDescent);
}

} // namespace

void GetSpline3Points(CDPoint* cubic, const CDPoint* q) {
    const CDPoint q0 = q[0], q1 = q[1], q2 = q[2];
    cubic[0] = q0;
    cubic[1] = CDPoint((q0.x + 2 * q1.x) / 3, (q0.y + 2 * q1.y) / 3);
    cubic[2] = CDPoint((2 * q1.x + q2.x) / 3, (2 * q1.y + q2.y) / 3);
    cubic[3] = q2;
}

void GetLineRing(CArray<CDPoint, CDPoint>& out, tagPOINT origin, const tagPOINTFX* points, unsigned int n) {
    out.SetSize(0);
    for (unsigned int i = 0; i < n; ++i)
        out.Add(Convert(origin, points[i]));
}

void GetSplineRing(CArray<CDPoint, CDPoint>& out, tagPOINT origin, const tagPOINTFX* points, unsigned int n) {
    out.SetSize(0);
    if (n == 0) return;
    const CDPoint p0 = Convert(origin, points[0]);
    out.Add(p0);
    if (n < 2) return;
    CDPoint a = p0, b = Convert(origin, points[1]);
    CDPoint q[3], c[4];
    for (unsigned int i = 2; i + 1 < n; ++i) {
        const CDPoint p = Convert(origin, points[i]);
        const CDPoint m((b.x + p.x) / 2, (b.y + p.y) / 2);
        q[0] = a, q[1] = b, q[2] = m;
        GetSpline3Points(c, q);
        out.Add(c[1]), out.Add(c[2]), out.Add(c[3]);
        a = m;
        b = p;
    }
    q[0] = a, q[1] = b, q[2] = Convert(origin, points[n - 1]);
    GetSpline3Points(c, q);
    out.Add(c[1]), out.Add(c[2]), out.Add(c[3]);
}

void GetSpline(CFigureArray& figures, tagPOINT origin, const tagPOINTFX* points, unsigned int n,
               unsigned int type) {
    CArray<CDPoint, CDPoint> p;
    if (type == TT_PRIM_LINE) {
        GetLineRing(p, origin, points, n);
        for (INT_PTR i = 1; i < p.GetSize(); ++i)
            figures.Add(MakeLine(p[i - 1], p[i]));
        return;
    }
    GetSplineRing(p, origin, points, n);
    for (INT_PTR i = 0; i + 3 < p.GetSize(); i += 3)
        figures.Add(BezierFigure(p.GetData() + i));
}

void GetHeadTailTTF(CFigureArray& figures, tagPOINT origin, tagPOINTFX head, tagPOINTFX tail,
                    unsigned int count, const tagPOINTFX* points, unsigned int type) {
    std::vector<tagPOINTFX> list;
    list.reserve(size_t(count) + 2);
    list.push_back(head);
    list.insert(list.end(), points, points + count);
    list.push_back(tail);
    GetSpline(figures, origin, list.data(), unsigned(list.size()), type);
}

void GetTTF(CFigureArray& figures, tagPOINT origin, tagPOINTFX start, unsigned int count,
            const tagPOINTFX* points, unsigned int type) {
    GetHeadTailTTF(figures, origin, start, start, count, points, type);
}

void GetHeadTTF(CFigureArray& figures, tagPOINT origin, tagPOINTFX start, unsigned int count,
                const tagPOINTFX* points, unsigned int type) {
    std::vector<tagPOINTFX> list;
    list.reserve(size_t(count) + 1);
    list.push_back(start);
    list.insert(list.end(), points, points + count);
    GetSpline(figures, origin, list.data(), unsigned(list.size()), type);
}

void GetTrueType(CRingArray& out, tagPOINT origin, unsigned long size, const char* buffer) {
    if (!buffer) return;
    CFigureArray work;
    std::vector<tagPOINTFX> points;
    auto readPoints = [&](const char* p, unsigned count) {
        points.resize(count);
        for (unsigned k = 0; k < count; ++k)
            points[k] = ReadPointFx(p + k * kPointBytes);
    };
    unsigned long offset = 0;
    while (offset < size) {
        const unsigned long left = size - offset;
        if (left < kPolygonHeaderBytes + kCurveHeaderBytes) break;
        const char* polygon = buffer + offset;
        const uint32_t cb = ReadU32(polygon);
        // A byte count that would not advance the walk, or that passes the buffer, ends it.
        if (cb < kPolygonHeaderBytes + kCurveHeaderBytes || cb > left) break;
        const tagPOINTFX start = ReadPointFx(polygon + 8);

        size_t at = kPolygonHeaderBytes;
        const unsigned firstType = ReadU16(polygon + at);
        const unsigned firstCount = ReadU16(polygon + at + 2);
        if (firstCount == 0) break;
        if (kCurveHeaderBytes + size_t(firstCount) * kPointBytes > cb - at) break;

        work.RemoveAll();
        if (firstType == TT_PRIM_LINE &&
            cb == kPolygonHeaderBytes + kCurveHeaderBytes + firstCount * kPointBytes) {
            // One run of lines: the start point at both ends closes it.
            readPoints(polygon + at + kCurveHeaderBytes, firstCount);
            GetTTF(work, origin, start, firstCount, points.data(), firstType);
        } else {
            // Record after record, each from the last point of the one before. This also takes a
            // polygon of a single B-spline record, whose last point lies on the curve.
            tagPOINTFX last = start;
            bool broken = false;
            while (at < cb) {
                if (cb - at < kCurveHeaderBytes) {
                    broken = true;
                    break;
                }
                const unsigned type = ReadU16(polygon + at);
                const unsigned count = ReadU16(polygon + at + 2);
                if (size_t(count) * kPointBytes > cb - at - kCurveHeaderBytes) {
                    broken = true;
                    break;
                }
                readPoints(polygon + at + kCurveHeaderBytes, count);
                GetHeadTTF(work, origin, last, count, points.data(), type);
                if (count > 0) last = points[count - 1];
                at += kCurveHeaderBytes + size_t(count) * kPointBytes;
            }
            // A record running past its polygon: the polygon is dropped and the walk ends.
            if (broken) break;
            if (!SameFixed(last, start)) GetHeadTailTTF(work, origin, last, start, 0, nullptr, TT_PRIM_LINE);
        }
        out.AddNewRing(work);
        offset += cb;
    }
}

int GetTTFTextBorder(char* buffer, unsigned long size, CDC* dc, const unsigned char* text, int length) {
    ZeroBuffer(buffer, size);
    UINT code = 0;
    if (!FirstCode(dc, text, length, code)) return 0;
    return FetchNative(dc, code, GGO_NATIVE, buffer, size);
}

int GetEnglishTTFTextBorder(char* buffer, unsigned long size, CDC* dc, const char* text, int length) {
    ZeroBuffer(buffer, size);
    if (!dc || !text || length <= 0) return 0;
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    const UINT code = static_cast<unsigned char>(text[0]);
    GLYPHMETRICS gm{};
    dc->GetGlyphOutline(code, GGO_METRICS, &gm, 0, nullptr, &kIdentity);
    return FetchNative(dc, code, GGO_NATIVE, buffer, size);
}

int GetArabTTFTextBorder(char* buffer, unsigned long size, CDC* dc, unsigned int glyph, int count) {
    ZeroBuffer(buffer, size);
    if (!dc || count <= 0) return 0;
    TEXTMETRIC tm{};
    dc->GetTextMetrics(&tm);
    GLYPHMETRICS gm{};
    dc->GetGlyphOutline(glyph, GGO_METRICS | GGO_GLYPH_INDEX, &gm, 0, nullptr, &kIdentity);
    return FetchNative(dc, glyph, GGO_NATIVE | GGO_GLYPH_INDEX, buffer, size);
}

int GetTTFTextBmpLength(CDC* dc, const char* text, int length) {
    UINT code = 0;
    if (!FirstCode(dc, reinterpret_cast<const unsigned char*>(text), length, code)) return 0;
    GLYPHMETRICS gm{};
    return int(dc->GetGlyphOutline(code, GGO_BITMAP, &gm, 0, nullptr, &kIdentity));
}

int GetTTFTextBmp(char* buffer, int size, int& rows, int& columns, CDC* dc, const char* text, int length) {
    rows = 0;
    columns = 0;
    UINT code = 0;
    if (!FirstCode(dc, reinterpret_cast<const unsigned char*>(text), length, code)) return 0;
    GLYPHMETRICS gm{};
    const DWORD cb = buffer && size > 0 ? DWORD(size) : 0;
    const DWORD result = dc->GetGlyphOutline(code, GGO_BITMAP, &gm, cb, cb ? buffer : nullptr, &kIdentity);
    rows = int(gm.gmBlackBoxY);
    columns = int(gm.gmBlackBoxX);
    return int(result);
}

int GetTTFTextBorder(CRingArray& out, CDC* dc, tagPOINT origin, const unsigned char* text, int length) {
    if (!dc) return 0;
    const LONG baseline = Baseline(dc, origin.y);
    std::vector<char> work(kWorkBufferBytes, 0);
    LONG x = origin.x;
    UINT code = 0;
    for (int i = 0, used; text && (used = NextChar(text, length, i, code)) > 0; i += used)
        if (!AddGlyph(out, dc, code, false, work, x, baseline)) return 0;
    return 1;
}

int GetEnglishTTFTextBorder(CRingArray& out, CDC* dc, tagPOINT origin, const char* text, int length) {
    if (!dc) return 0;
    const LONG baseline = Baseline(dc, origin.y);
    std::vector<char> work(kWorkBufferBytes, 0);
    LONG x = origin.x;
    for (int i = 0; text && i < length; ++i)
        if (!AddGlyph(out, dc, static_cast<unsigned char>(text[i]), true, work, x, baseline)) return 0;
    return 1;
}

int GetTTFStringBorder(CRingArray& out, CDC* dc, tagPOINT origin, const CString& text) {
    return GetTTFTextBorder(out, dc, origin, reinterpret_cast<const unsigned char*>(text.GetString()),
                            text.GetLength());
}
