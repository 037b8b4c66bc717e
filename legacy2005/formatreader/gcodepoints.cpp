// G-code point reader. A block is parsed into a copy of the words and state, which replaces
// the caller's only once the block's end is seen, so that a block cut by the end of a read is
// retried whole. The reference height of the drilling cycles is one value for the library, as
// the older readers kept it, shared by every file read.
#include "legacy2005/formatreader/gcodepoints.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "legacy2005/formatreader/blocktext.h"
#include "legacy2005/formatreader/readprogress.h"
#include "platform/base/file.h"

namespace formatreader {

namespace {

constexpr double kPi = 3.14159265;
constexpr double kTwoPi = 6.2831853;
constexpr double kEps = 0.00001;
constexpr double kRetract = 0.025;
// Bounds that valid programs never reach: dwell repetitions of a G82 block and pecks of a G83.
constexpr long kMaxDwell = 10000;
constexpr long kMaxPecks = 10000;

double g_referenceHeight = 0.0;

char Upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// GetData's number; false when it runs to the end.
bool ReadNumber(const char* text, int& i, int end, double& value) {
    bool negative = false, fraction = false;
    double whole = 0.0, part = 0.0, scale = 10.0;
    for (; i < end; ++i) {
        const char c = text[i];
        if (c == '+') {
            negative = false;
        } else if (c == '-') {
            negative = true;
        } else if (c == '.') {
            fraction = true;
        } else if (c >= '0' && c <= '9') {
            if (fraction) {
                part += (c - '0') / scale;
                scale *= 10.0;
            } else {
                whole = whole * 10.0 + (c - '0');
            }
        } else {
            value = negative ? -(whole + part) : whole + part;
            return true;
        }
    }
    return false;
}

int SaturatedInt(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return std::numeric_limits<int>::max();
    if (v <= -2147483648.0) return std::numeric_limits<int>::min();
    return int(v);
}

// The reader's state across blocks.
struct Machine {
    C3DDPointArray& points;
    CDWordArray& counts;
    INT_PTR& openStart; // first point of the open path
    tagGCODEDATA words;
    int incremental, inRun, zSign, inches;
    C3DDPoint current;
    int ijIncremental;
    double tolerance;
    bool blockX = false, blockY = false, blockZ = false; // axis words of this block

    void ClosePath() {
        const INT_PTR n = points.GetSize() - openStart;
        if (n >= 2) {
            counts.Add(DWORD(n));
            openStart = points.GetSize();
        }
    }
    void Append(const C3DDPoint& p) { points.Add(p); }
    void AddStart() {
        if (points.GetSize() == 0 || points[points.GetSize() - 1] != current) Append(current);
    }
    void AddRunStart() {
        if (points.GetSize() == 0 || (!inRun && points[points.GetSize() - 1] != current)) Append(current);
    }
    void UpdatePosition() {
        if (!incremental) {
            if (words.xGiven) current.x = words.x;
            if (words.yGiven) current.y = words.y;
            if (words.zGiven) current.z = words.z;
        } else {
            if (blockX) current.x += words.x;
            if (blockY) current.y += words.y;
            if (blockZ) current.z += words.z;
        }
    }
    void Act();
    void Arc();
    void Drill();
};

void Machine::Act() {
    if (words.kind != 1) return;
    switch (words.motion) {
    case 0:
        UpdatePosition();
        if (zSign == 2 && words.zGiven) {
            if (words.z < -kEps)
                zSign = 0;
            else if (words.z > -kEps)
                zSign = 1;
        }
        ClosePath();
        inRun = 0;
        g_referenceHeight = current.z;
        break;
    case 1:
        AddRunStart();
        UpdatePosition();
        Append(current);
        inRun = 1;
        g_referenceHeight = current.z;
        break;
    case 2:
    case 3:
        Arc();
        break;
    case 81:
    case 82:
    case 83:
    case 84:
    case 85:
    case 86:
    case 87:
    case 88:
    case 89:
        if (words.xGiven || words.yGiven || words.zGiven) Drill();
        break;
    default:
        g_referenceHeight = words.z;
    }
}

void Machine::Arc() {
    AddStart();
    CDPoint start(current.x, current.y);
    UpdatePosition();
    CDPoint end(current.x, current.y);
    const bool reversed = words.motion == 3 - zSign;
    CDPoint centre;
    double radius;
    if (std::fabs(words.r) >= kEps) {
        centre = reversed ? GetArcCenterPtbyRadius(end, start, words.r)
                          : GetArcCenterPtbyRadius(start, end, words.r);
        radius = std::fabs(words.r);
        // Too small a radius for the chord: the half circle about the chord's midpoint.
        const double half = std::hypot(end.x - start.x, end.y - start.y) / 2;
        if (half > radius) radius = half;
    } else {
        centre = CDPoint(words.i, words.j);
        if (ijIncremental) centre += start;
        radius = std::hypot(start.x - centre.x, start.y - centre.y);
    }
    // An end off the circle by more than the tolerance (I and J that do not fit the end point)
    // makes no arc that ends there: the move goes straight to the end.
    const double endRadius = std::hypot(end.x - centre.x, end.y - centre.y);
    if (!(std::fabs(endRadius - radius) <= std::max(tolerance, radius * 1e-9))) {
        Append(C3DDPoint(end.x, end.y, current.z));
        g_referenceHeight = words.z;
        return;
    }
    // An arc far larger than any machine's travel would ask the tolerance for millions of samples;
    // it is sampled at the chord height that gives about 65,536 a turn instead. Arcs below some
    // kilometres keep the reader's tolerance.
    const double height = std::max(tolerance, radius * (1 - std::cos(3.14159265358979 / 65536)));
    CArray<CDPoint, CDPoint> samples;
    if (reversed) {
        GetArcPoints(samples, centre, radius, end, start, height);
        for (INT_PTR k = samples.GetSize() - 1; k >= 0; --k)
            Append(C3DDPoint(samples[k].x, samples[k].y, current.z));
    } else {
        GetArcPoints(samples, centre, radius, start, end, height);
        for (INT_PTR k = 0; k < samples.GetSize(); ++k)
            Append(C3DDPoint(samples[k].x, samples[k].y, current.z));
    }
    g_referenceHeight = words.z;
}

void Machine::Drill() {
    AddRunStart();
    UpdatePosition();
    if (!incremental) current.z = words.z;
    const double ref = g_referenceHeight;
    const double bottom = current.z;
    const double x = current.x, y = current.y;
    const double depth = std::fabs(bottom - ref);
    const double toBottom = bottom < ref ? -1.0 : 1.0;
    switch (words.motion) {
    case 82: {
        Append(C3DDPoint(x, y, ref));
        Append(C3DDPoint(x, y, bottom));
        if (words.p > 0) {
            const double reps = std::ceil(words.p * 100);
            const long n = reps < double(kMaxDwell) ? long(reps) : kMaxDwell;
            for (long k = 0; k < n; ++k) {
                Append(C3DDPoint(x, y, bottom - toBottom * kRetract));
                Append(C3DDPoint(x, y, bottom));
            }
        }
        Append(C3DDPoint(x, y, ref));
        break;
    }
    case 83: {
        Append(C3DDPoint(x, y, ref));
        // A peck that cannot advance (Q at or below 0) goes to the full depth at once.
        const double q = words.q > kEps ? words.q : depth;
        double step = q < depth ? q : depth;
        for (long peck = 0; peck < kMaxPecks; ++peck) {
            const double d = ref + toBottom * step;
            for (int k = 0; k < 25; ++k) {
                Append(C3DDPoint(x, y, d));
                Append(C3DDPoint(x, y, d - toBottom * kRetract));
            }
            if (step > depth - kEps) break;
            step = step + q < depth ? step + q : depth;
        }
        Append(C3DDPoint(x, y, ref));
        break;
    }
    default:
        Append(C3DDPoint(x, y, ref));
        Append(C3DDPoint(x, y, bottom));
        Append(C3DDPoint(x, y, ref));
        inRun = 1;
    }
    ClosePath();
}

// One block: 1 after acting on it, 0 when the text ends first. The machine is the caller's
// copy; it is taken only on 1.
int ReadBlock(Machine& m, const char* text, int& position, int base, int end) {
    int i = base + position;
    if (i >= end - 1) return 0;
    m.words.line = -1;
    m.words.i = 0.0;
    m.words.j = 0.0;
    m.blockX = m.blockY = m.blockZ = false;
    int gmWords = 0;
    for (;;) {
        if (i >= end) return 0;
        const char c = Upper(text[i]);
        if (c == '(') {
            const void* close = std::memchr(text + i + 1, ')', size_t(end - i - 1));
            if (!close) return 0;
            i = int(static_cast<const char*>(close) - text) + 1;
            continue;
        }
        if (c == '\r') {
            ++i;
            break;
        }
        if (c == 'G' || c == 'M') {
            if (gmWords == 1) break; // the word begins the next block
            ++gmWords;
            ++i;
            if (c == 'M') continue;
            double v = 0.0;
            if (!ReadNumber(text, i, end, v)) return 0;
            const int code = SaturatedInt(v);
            if ((code >= 0 && code <= 3) || (code >= 80 && code <= 89)) {
                m.words.motion = code;
                m.words.kind = 1;
            } else {
                m.words.kind = 2;
                if (code == 20) m.inches = 1;
                if (code == 21) m.inches = 0;
                if (code == 43) m.words.motion = 0;
                if (code == 90) m.incremental = 0;
                if (code == 91) m.incremental = 1;
            }
            continue;
        }
        if (c == 'N' && m.words.line != -1) break; // a second N word ends the block
        switch (c) {
        case 'X':
            m.words.xGiven = 1;
            m.blockX = true;
            m.words.kind = 1;
            break;
        case 'Y':
            m.words.yGiven = 1;
            m.blockY = true;
            m.words.kind = 1;
            break;
        case 'Z':
            m.words.zGiven = 1;
            m.blockZ = true;
            m.words.kind = 1;
            break;
        case 'I':
        case 'J':
        case 'R':
        case 'Q':
        case 'P':
        case 'N':
            break;
        default:
            ++i;
            continue;
        }
        ++i;
        double v = 0.0;
        if (!ReadNumber(text, i, end, v)) return 0;
        // The record is packed: its fields are assigned, never pointed to.
        switch (c) {
        case 'X':
            m.words.x = v;
            break;
        case 'Y':
            m.words.y = v;
            break;
        case 'Z':
            m.words.z = v;
            break;
        case 'I':
            m.words.i = v;
            break;
        case 'J':
            m.words.j = v;
            break;
        case 'R':
            m.words.r = v;
            break;
        case 'Q':
            m.words.q = v;
            break;
        case 'P':
            m.words.p = v;
            break;
        default:
            m.words.line = SaturatedInt(v);
        }
    }
    m.Act();
    position = i - base;
    return 1;
}

int ProcessBlock(C3DDPointArray& points, CDWordArray& counts, INT_PTR& openStart, tagGCODEDATA& words,
                 const char* text, int& position, int base, int end, int& incremental, int& inRun,
                 C3DDPoint& current, int ijIncremental, int& zSign, int& inches, double tolerance) {
    // Parse on copies; the arrays only grow once the block is whole.
    INT_PTR open = openStart;
    Machine m{points, counts, open,    words,         incremental, inRun,
              zSign,  inches, current, ijIncremental, tolerance};
    int at = position;
    if (!ReadBlock(m, text, at, base, end)) return 0;
    position = at;
    openStart = open;
    words = m.words;
    incremental = m.incremental;
    inRun = m.inRun;
    zSign = m.zSign;
    inches = m.inches;
    current = m.current;
    return 1;
}

} // namespace

double GetData(const char* text, int& position, int base, int end) {
    int i = base + position;
    double v = 0.0;
    if (!ReadNumber(text, i, end, v)) return 0.0;
    position = i - base;
    return v;
}

CDPoint GetArcCenterPtbyRadius(CDPoint& p1, CDPoint& p2, double radius) {
    const CDPoint v(p1.x - p2.x, p1.y - p2.y);
    const double length = std::hypot(v.x, v.y);
    const double half = length / 2;
    const CDPoint mid((p1.x + p2.x) / 2, (p1.y + p2.y) / 2);
    if (half > std::fabs(radius)) return mid;
    CDPoint n(-v.y, v.x);
    if (length >= kEps) {
        const double s = std::sqrt(radius * radius - half * half) / length;
        n = CDPoint(n.x * s, n.y * s);
    }
    const CDPoint candidate(mid.x + n.x, mid.y + n.y);
    const double r = std::fabs(radius);
    const double arc = GetLengthArc(candidate, r, p1, p2);
    if ((radius > 0 && arc < kPi * r) || (radius < 0 && arc > kPi * r)) return candidate;
    return CDPoint(mid.x - n.x, mid.y - n.y);
}

CDPoint GetArcCenterPt(CDPoint& p1, CDPoint& p2, double& sweep) {
    const CDPoint mid((p1.x + p2.x) / 2, (p1.y + p2.y) / 2);
    if (std::fabs(sweep - kPi) < kEps) return mid;
    CDPoint n(-(p2.y - p1.y), p2.x - p1.x);
    const double a = std::fabs(sweep);
    const bool small = a < kPi;
    const double divisor = small ? 2 * std::tan(a / 2) : 2 * std::tan((kTwoPi - a) / 2);
    if (std::fabs(divisor) >= kEps) n = CDPoint(n.x / divisor, n.y / divisor);
    const bool plus = small ? sweep > 0 : !(sweep > 0);
    return plus ? CDPoint(mid.x + n.x, mid.y + n.y) : CDPoint(mid.x - n.x, mid.y - n.y);
}

int ProcessGCodeCommand(C3DDPointArray& points, CDWordArray& counts, tagGCODEDATA& words, const char* text,
                        int& position, int base, int end, int& incremental, int& inRun, int& /*unused*/,
                        C3DDPoint& current, int /*endOfFile*/, int ijIncremental, int& zSign, int& inches,
                        double tolerance) {
    // The open path is what follows the points that the counts account for.
    ULONGLONG counted = 0;
    for (INT_PTR k = 0; k < counts.GetSize(); ++k)
        counted += counts[k];
    INT_PTR openStart = counted < ULONGLONG(points.GetSize()) ? INT_PTR(counted) : points.GetSize();
    return ProcessBlock(points, counts, openStart, words, text, position, base, end, incremental, inRun,
                        current, ijIncremental, zSign, inches, tolerance);
}

void Get3DGCode(C3DDPointArray& points, CDWordArray& counts, CString& fileName, int inches, int ijIncremental,
                int& zSign) {
    CFile file;
    if (!file.Open(fileName, CFile::modeRead | CFile::shareDenyNone)) return;
    zSign = 2;
    tagGCODEDATA words;
    std::memset(&words, 0, sizeof words);
    int incremental = 0, inRun = 0;
    C3DDPoint current(0.0, 0.0, 0.0);
    const INT_PTR first = points.GetSize();
    INT_PTR openStart = first;
    const ULONGLONG length = file.GetLength();
    BlockText text(file);
    for (;;) {
        bool ok = true;
        text.Read(ok);
        if (!ok) break;
        SendReadProgress(text.BytesRead(), length);
        const int end = text.Length();
        int position = 0;
        while (position < end &&
               ProcessBlock(points, counts, openStart, words, text.Data(), position, 0, end, incremental,
                            inRun, current, ijIncremental, zSign, inches, 0.01))
            ;
        text.Keep(position);
        if (text.AtEnd()) break;
    }
    const INT_PTR n = points.GetSize() - openStart;
    if (n >= 2) counts.Add(DWORD(n));
    if (inches == 1)
        for (INT_PTR k = first; k < points.GetSize(); ++k)
            points[k] *= 25.4;
}

} // namespace formatreader
