// G-code into one engraving record: straight moves and XY arcs, absolute or incremental, read
// in byte blocks of the file by a block parser that keeps its state between calls.
#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <vector>

#include "drawbook/output/gcodeshared.h"
#include "drawbook/output/gravedata.h"
#include "drawbook/output/importers.h"
#include "drawbook/output/importfile.h"
#include "geombase/arcpoints.h"
#include "geombase/measure.h"

namespace importers {

namespace {
thread_local long long g_pointCap = 0; // 0: from the file's size
// The counted points are cached per record so that long files stay linear.
thread_local const tagGRAVEDATA* cached = nullptr;
thread_local INT_PTR cachedPaths = 0;
thread_local long long cachedSum = 0;
} // namespace

long long GCodePointCap(long long fileBytes) {
    if (g_pointCap > 0) return g_pointCap;
    const long long bytes = fileBytes > 0 ? fileBytes : 0;
    const long long byBytes =
        bytes > kMaxGCodePoints / kGCodePointsPerByte ? kMaxGCodePoints : bytes * kGCodePointsPerByte;
    return std::min(kMaxGCodePoints, std::max(kMinGCodePoints, byBytes));
}

void ResetPendingCache() {
    cached = nullptr;
    cachedPaths = 0;
    cachedSum = 0;
}

int PendingPoints(tagGRAVEDATA* record) {
    const INT_PTR paths = record->arrPointCount.GetSize();
    if (cached != record || paths < cachedPaths) {
        cached = record;
        cachedPaths = 0;
        cachedSum = 0;
    }
    for (; cachedPaths < paths; ++cachedPaths)
        cachedSum += record->arrPointCount[cachedPaths];
    return int(record->arrPoint.GetSize() - cachedSum);
}

void ClosePendingPath(tagGRAVEDATA* record, bool withPassKey) {
    record->arrPointCount.Add(DWORD(PendingPoints(record)));
    if (withPassKey) record->arrPassKey.Add(1);
}

void FixDepthSign(tagGRAVEDATA* record) {
    const INT_PTR n = record->arrPoint.GetSize();
    INT_PTR above = 0;
    for (INT_PTR i = 0; i < n; ++i)
        if (record->arrPoint[i].z > 0) ++above;
    if (above < n / 2)
        for (INT_PTR i = 0; i < n; ++i)
            record->arrPoint[i].z = -record->arrPoint[i].z;
}

namespace {
// How far an end may lie off the circle and still be flattened as given: the tolerance, or
// half the chord whose sagitta is the tolerance on a larger circle. Ends off by less keep the
// halving within a few times its points on the circle; ends farther off make it run on to
// millions of points.
double EndSlack(double r, double tolerance) {
    return std::max(tolerance, std::sqrt(2 * r * tolerance));
}

// An end beyond the slack is moved onto the circle along its ray from the centre (moved is
// set); false for an end at the centre, which has no direction. off is set for an end farther
// than the tolerance from the circle.
bool OntoCircle(CDPoint& p, bool& moved, bool& off, CDPoint centre, double r, double tolerance) {
    const CDPoint d = p - centre;
    const double l = d.GetLength();
    moved = false;
    off = !(std::fabs(l - r) <= tolerance);
    if (std::fabs(l - r) <= EndSlack(r, tolerance)) return true;
    if (!(l >= 0.00001)) return false;
    p = CDPoint(centre.x + d.x * r / l, centre.y + d.y * r / l);
    moved = true;
    return true;
}
} // namespace

bool FlattenArc(CArray<CDPoint, CDPoint>& out, CDPoint centre, double r, CDPoint from, CDPoint to,
                double tolerance) {
    out.RemoveAll();
    if (!(r >= 0.00001) || !(tolerance > 0)) return true;
    if (std::fabs(from.x - to.x) + std::fabs(from.y - to.y) < 0.00001) return true;
    // An end far off the circle is never met by chords within the tolerance, and the halving
    // would run on to millions of points: the arc is flattened between the ends moved onto the
    // circle and joined to the ends as given by straight pieces.
    CDPoint a = from, b = to;
    bool movedA = false, movedB = false, offA = false, offB = false;
    if (!OntoCircle(a, movedA, offA, centre, r, tolerance) ||
        !OntoCircle(b, movedB, offB, centre, r, tolerance)) {
        out.Add(from); // an end at the centre: a straight piece
        out.Add(to);
        return true;
    }
    // The bisected points carry a rounding error of about sqrt(r * ulp) of the coordinates: far
    // from the origin or on a huge circle it passes the tolerance and the halving never ends.
    // Such an arc (hundreds of metres of radius) becomes the straight piece between its ends.
    const double reach = std::max(std::fabs(centre.x), std::fabs(centre.y)) + r;
    if (!(reach * r * DBL_EPSILON < tolerance * tolerance / 16)) {
        out.Add(from);
        out.Add(to);
        return true;
    }
    // Each of the at most 10 octant parts halves its chords until they are shorter than the
    // chord step of the tolerance, so it gets at most twice its angle over the step in chords
    // and one point more; an end off the circle within the slack adds a few times that. An arc
    // beyond the cap is refused before it is flattened.
    const double ratio = tolerance < r ? 1 - tolerance / r : -1;
    const double step = 2 * std::acos(ratio);
    const double sweep = GetLengthArc(centre, r, a, b) / r;
    const double bound = (2 * sweep / step + 20) * (offA || offB ? 8 : 1);
    if (!(step > 0) || bound > double(kMaxArcPoints)) return false;
    GetArcPoints(out, centre, r, a, b, tolerance);
    if (out.GetSize() > kMaxArcPoints) {
        out.RemoveAll();
        return false;
    }
    if (out.GetSize() == 0) {
        out.Add(from); // the moved ends met: a straight piece
        out.Add(to);
        return true;
    }
    if (movedA) out.InsertAt(0, from);
    if (movedB) out.Add(to);
    return true;
}

} // namespace importers

using namespace importers;

void SetGCodePointCap(long long cap) {
    g_pointCap = cap > 0 ? cap : 0;
}

namespace {
// The record that Get3DGCode fills, its point count before the import, and whether the point
// cap has ended the import.
thread_local const tagGRAVEDATA* g_filled = nullptr;
thread_local INT_PTR g_before = 0;
thread_local long long g_cap = kMinGCodePoints;
thread_local bool g_full = false;

// The integer part of a word's number, saturated: a saturated integer part with a long fraction
// rounds up to 2147483648.
int WholePart(double v) {
    if (v >= double(INT_MAX)) return INT_MAX;
    if (v <= double(INT_MIN)) return INT_MIN;
    return int(std::trunc(v));
}
} // namespace

double ReadGCodeNumber(const char* buffer, int& position, int offset, int end) {
    int p = offset + position;
    auto starts = [](char c) { return c == '+' || c == '-' || c == '.' || (c >= '0' && c <= '9'); };
    while (p < end && !starts(buffer[p]))
        ++p;
    int sign = 1;
    long long whole = 0;
    double fraction = 0, weight = 1;
    bool inFraction = false;
    for (; p < end; ++p) {
        const char c = buffer[p];
        if (c == '+')
            sign = 1;
        else if (c == '-')
            sign = -1;
        else if (c == '.')
            inFraction = true;
        else if (c >= '0' && c <= '9') {
            if (inFraction) {
                weight /= 10;
                fraction += (c - '0') * weight;
            } else if (whole < INT_MAX) {
                whole = whole * 10 + (c - '0');
                if (whole > INT_MAX) whole = INT_MAX;
            }
        } else
            break;
    }
    position = p - offset;
    if (p >= end) return 0; // cut off by the end of the data
    return sign * (double(whole) + fraction);
}

CDPoint GetArcCenterPtbyRadius(CDPoint& start, CDPoint& end, double radius) {
    const CDPoint d(end.x - start.x, end.y - start.y);
    const double h = std::sqrt(d.x * d.x + d.y * d.y) / 2;
    const CDPoint m((start.x + end.x) / 2, (start.y + end.y) / 2);
    if (std::fabs(radius) < h) return m;
    CDPoint n(-d.y, d.x);
    const double len = std::sqrt(n.x * n.x + n.y * n.y);
    if (len >= 0.00001) n = CDPoint(n.x / len, n.y / len);
    const double t = std::sqrt(radius * radius - h * h);
    CDPoint q(m.x + t * n.x, m.y + t * n.y);
    const double l = GetLengthArc(q, std::fabs(radius), start, end);
    const double pi = 3.14159265;
    if ((radius > 0 && l >= pi * radius + 0.00001) || (radius < 0 && l <= pi * std::fabs(radius)))
        q = CDPoint(m.x - t * n.x, m.y - t * n.y);
    return q;
}

int ProcessGCodeCommand(tagGRAVEDATA* record, CArray<C3DDPoint, C3DDPoint>&, char* buffer, int& position,
                        int offset, int end, int& relative, int&, int&, C3DDPoint& current, int,
                        double tolerance) {
    if (offset + position >= end - 1) return 0;
    int kind = -1, code = -1, words = 0, numbers = 0;
    bool gx = false, gy = false, gz = false;
    double x = 0, y = 0, z = 0, i = 0, j = 0, r = 0;
    for (;;) {
        if (offset + position >= end) return 0;
        const char c = char(std::toupper((unsigned char)buffer[offset + position]));
        if (c == 'G' || c == 'M') {
            if (++words == 2) break;
        }
        if (c == 13) {
            ++position;
            break;
        }
        switch (c) {
        case '(': // a comment runs to its closing parenthesis
            while (offset + position < end && buffer[offset + position] != ')')
                ++position;
            if (offset + position >= end) return 0;
            ++position;
            break;
        case 'G':
            ++position;
            kind = 1;
            code = WholePart(ReadGCodeNumber(buffer, position, offset, end));
            break;
        case 'M':
            ++position;
            kind = 2;
            code = WholePart(ReadGCodeNumber(buffer, position, offset, end));
            break;
        case 'N':
            if (++numbers == 2) goto done;
            ++position;
            ReadGCodeNumber(buffer, position, offset, end);
            break;
        case 'X':
        case 'Y':
        case 'Z': {
            ++position;
            const double v = ReadGCodeNumber(buffer, position, offset, end);
            if (c == 'X') gx = true, x = v;
            if (c == 'Y') gy = true, y = v;
            if (c == 'Z') gz = true, z = v;
            break;
        }
        case 'I':
        case 'J':
        case 'R': {
            ++position;
            const double v = ReadGCodeNumber(buffer, position, offset, end);
            (c == 'I' ? i : c == 'J' ? j : r) = v;
            break;
        }
        default:
            ++position;
            break;
        }
    }
done:
    if (kind == -1) kind = 1;
    if (code == -1) code = 1;
    if (kind != 1) return 1;
    // Arcs of huge radius could grow the record without bound.
    if (record->arrPoint.GetSize() - (record == g_filled ? g_before : 0) >
        (record == g_filled ? g_cap : kMaxGCodePoints)) {
        SetImportStatus(IMPORT_LIMIT_REACHED);
        if (record == g_filled) g_full = true;
        return 1;
    }
    auto move = [&] {
        if (relative) {
            current.x += x;
            current.y += y;
            current.z += z;
        } else {
            if (gx) current.x = x;
            if (gy) current.y = y;
            if (gz) current.z = z;
        }
    };
    switch (code) {
    case 0:
        move();
        if (PendingPoints(record) > 1) ClosePendingPath(record, true);
        record->arrPoint.Add(current);
        break;
    case 1:
        move();
        record->arrPoint.Add(current);
        break;
    case 2:
    case 3: {
        CDPoint s(current.x, current.y);
        move();
        CDPoint e(current.x, current.y);
        CDPoint q;
        double radius;
        if (std::fabs(r) >= 0.00001) {
            q = code == 2 ? GetArcCenterPtbyRadius(s, e, r) : GetArcCenterPtbyRadius(e, s, r);
            radius = std::fabs(r);
        } else {
            q = CDPoint(s.x + i, s.y + j);
            radius = std::sqrt(i * i + j * j);
        }
        CArray<CDPoint, CDPoint> pts;
        const bool full = s == e;
        auto half = [&](CDPoint a, CDPoint b, bool reverse) {
            CArray<CDPoint, CDPoint> part;
            if (!FlattenArc(part, q, radius, reverse ? b : a, reverse ? a : b, tolerance)) {
                SetImportStatus(IMPORT_LIMIT_REACHED);
                return false;
            }
            const INT_PTR n = part.GetSize();
            for (INT_PTR k = 0; k < n; ++k)
                pts.Add(part[reverse ? n - 1 - k : k]);
            return true;
        };
        const bool reverse = code == 3;
        if (radius < 0.00001) break;
        if (full) {
            // A whole circle, drawn as two halves through the opposite point.
            const CDPoint o(2 * q.x - s.x, 2 * q.y - s.y);
            if (!half(s, o, reverse)) break;
            CArray<CDPoint, CDPoint> first;
            first.Append(pts);
            pts.RemoveAll();
            if (!half(o, s, reverse)) break;
            CArray<CDPoint, CDPoint> all;
            all.Append(first);
            for (INT_PTR k = first.GetSize() ? 1 : 0; k < pts.GetSize(); ++k)
                all.Add(pts[k]);
            pts.RemoveAll();
            pts.Append(all);
        } else if (!half(s, e, reverse)) {
            break;
        }
        for (INT_PTR k = 0; k < pts.GetSize(); ++k)
            record->arrPoint.Add(C3DDPoint(pts[k].x, pts[k].y, current.z));
        break;
    }
    case 90:
        relative = 0;
        break;
    case 91:
        relative = 1;
        break;
    default:
        break;
    }
    return 1;
}

void Get3DGCode(tagGRAVEDATA* record, CString& path, int millimetres) {
    SetImportStatus(IMPORT_OK);
    FileStream file(path);
    if (!file.f || !record) {
        SetImportStatus(IMPORT_NOT_OPENED);
        return;
    }
    ResetPendingCache();
    const INT_PTR before = record->arrPoint.GetSize();
    g_filled = record;
    g_before = before;
    g_cap = GCodePointCap(file.size);
    g_full = false;
    const double tolerance = millimetres ? 0.01 : 0.01 / 25.4;
    std::vector<char> buffer(16384);
    int have = 0, relative = 0, spare1 = 0, spare2 = 1;
    C3DDPoint current;
    CArray<C3DDPoint, C3DDPoint> running;
    running.SetSize(0, 10240);
    while (!g_full) {
        if (have >= int(buffer.size())) {
            if (buffer.size() >= size_t(1) << 30) {
                SetImportStatus(IMPORT_LIMIT_REACHED);
                break;
            }
            buffer.resize(buffer.size() * 2);
        }
        const size_t asked = buffer.size() - size_t(have);
        const size_t got = std::fread(buffer.data() + have, 1, asked, file.f);
        if (got == 0) break;
        const int lastRead = got < asked;
        const int end = have + int(got);
        int position = 0;
        have = 0;
        while (position < end && !g_full) {
            const int start = position;
            if (!ProcessGCodeCommand(record, running, buffer.data(), position, 0, end, relative, spare1,
                                     spare2, current, lastRead, tolerance)) {
                have = end - start;
                std::memmove(buffer.data(), buffer.data() + start, size_t(have));
                break;
            }
        }
        if (lastRead) break;
    }
    if (PendingPoints(record) > 1) ClosePendingPath(record, true);
    if (!millimetres)
        for (INT_PTR k = 0; k < record->arrPoint.GetSize(); ++k) {
            C3DDPoint& p = record->arrPoint[k];
            p = C3DDPoint(p.x * 25.4, p.y * 25.4, p.z * 25.4);
        }
    g_filled = nullptr;
    FixDepthSign(record);
    if (GetImportStatus() == IMPORT_OK && record->arrPoint.GetSize() == before)
        SetImportStatus(IMPORT_NOTHING_FOUND);
}
