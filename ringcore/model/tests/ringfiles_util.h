// Test helpers of the ring file, containment and clipping tests: the figure builders and ring
// snapshots of ringcore/testutil/, archives in memory, and an independent even-odd region test
// on densely sampled rings.
//
// The sampling below evaluates each figure from its own definition (eccentric angles for arcs,
// Bernstein form for Beziers) and does not call the code under test.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"
#include "ringcore/testutil/snapshot.h"

namespace ringfiles_test {

using namespace ringtest;

// Eccentric angle of a point of the ellipse, in [0, 2 pi).
inline double EccentricAngle(CDPoint p, CDPoint c, double a, double b, double rotation) {
    double t = double(EccentricOf(L(c), a, b, rotation, L(p)));
    if (t < 0) t += 2 * M_PI;
    return t;
}

inline void EllipseOf(const tagFIGURE& f, CDPoint& c, double& a, double& b, double& rotation) {
    c = f.P1;
    const CDPoint p0 = f.P0, p2 = f.P2;
    const double fx = p2.x - c.x, fy = p2.y - c.y;
    const double focal = std::sqrt(fx * fx + fy * fy);
    rotation = focal < 1e-9 ? 0 : std::atan2(fy, fx);
    const double d1 = std::hypot(p0.x - p2.x, p0.y - p2.y);
    const double d2 = std::hypot(p0.x - (2 * c.x - p2.x), p0.y - (2 * c.y - p2.y));
    a = (d1 + d2) / 2;
    b = std::sqrt(std::fabs(a * a - focal * focal));
}

// The point of the figure at parameter u in [0, 1], along its own direction.
inline CDPoint FigurePoint(const tagFIGURE& f, double u) {
    const CDPoint p0 = f.P0, p3 = f.P3;
    switch (f.type) {
    case FIGURE_LINE:
        return CDPoint(p0.x + (p3.x - p0.x) * u, p0.y + (p3.y - p0.y) * u);
    case FIGURE_BEZIER:
        return BezierPoint(f, u);
    case FIGURE_ELLIPSE:
    case FIGURE_ARC: {
        CDPoint c;
        double a, b, r;
        EllipseOf(f, c, a, b, r);
        const double s = EccentricAngle(p0, c, a, b, r);
        double sweep;
        if (f.type == FIGURE_ELLIPSE) {
            sweep = 2 * M_PI;
        } else {
            const double e = EccentricAngle(p3, c, a, b, r);
            sweep = f.direction ? e - s : s - e;
            if (sweep < 0) sweep += 2 * M_PI;
        }
        const double t = f.direction ? s + sweep * u : s - sweep * u;
        return EllipsePoint(c, a, b, r, t);
    }
    default:
        return p0;
    }
}

typedef std::vector<CDPoint> Polyline;

// Each ring of the set sampled into a polyline of about `per` points per figure.
inline std::vector<Polyline> Sample(const CRingArray& set, int per = 400) {
    std::vector<Polyline> out;
    CFigureArray ring;
    for (int i = 0; i < set.GetRingNumbers(); ++i) {
        set.GetRing(ring, i);
        Polyline line;
        for (int k = 0; k < ring.GetSizes(); ++k) {
            const tagFIGURE f = ring.GetAt(k);
            const int steps = f.type == FIGURE_LINE ? 1 : per;
            // A figure that starts away from where the previous one ended keeps its start.
            const CDPoint start = FigurePoint(f, 0);
            const bool joined =
                !line.empty() && std::hypot(line.back().x - start.x, line.back().y - start.y) < 1e-9;
            for (int s = joined ? 1 : 0; s <= steps; ++s)
                line.push_back(FigurePoint(f, double(s) / steps));
        }
        out.push_back(line);
    }
    return out;
}

// Even-odd test of the point against the closed polylines (each closed back to its start).
inline bool EvenOddInside(const std::vector<Polyline>& rings, CDPoint p) {
    bool inside = false;
    for (const Polyline& r : rings) {
        const size_t n = r.size();
        for (size_t i = 0; i < n; ++i) {
            const CDPoint& a = r[i];
            const CDPoint& b = r[(i + 1) % n];
            if ((a.y > p.y) != (b.y > p.y)) {
                const double x = a.x + (p.y - a.y) * (b.x - a.x) / (b.y - a.y);
                if (x > p.x) inside = !inside;
            }
        }
    }
    return inside;
}

inline double SegmentDistance(CDPoint p, CDPoint a, CDPoint b) {
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0;
    t = t < 0 ? 0 : t > 1 ? 1 : t;
    return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

// Distance from the point to the polylines (open: closing segments are not included).
inline double PolylineDistance(const std::vector<Polyline>& rings, CDPoint p, bool closed) {
    double best = 1e300;
    for (const Polyline& r : rings) {
        const size_t n = r.size();
        if (n == 1) best = std::min(best, std::hypot(p.x - r[0].x, p.y - r[0].y));
        for (size_t i = 0; i + 1 < n + (closed ? 1 : 0); ++i) {
            if (n < 2) break;
            best = std::min(best, SegmentDistance(p, r[i], r[(i + 1) % n]));
        }
    }
    return best;
}

// A small deterministic generator, so that failures repeat.
class Rng {
public:
    explicit Rng(uint64_t seed) : m_state(seed * 6364136223846793005ull + 1442695040888963407ull) {}
    double Uniform(double lo, double hi) {
        m_state = m_state * 6364136223846793005ull + 1442695040888963407ull;
        return lo + (hi - lo) * double(m_state >> 11) * (1.0 / 9007199254740992.0);
    }

private:
    uint64_t m_state;
};

typedef std::vector<uint8_t> Bytes;

// Runs write (CArchive&) on a storing archive over a memory file and returns the bytes.
template <class Write> Bytes Store(Write write) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        write(ar);
        ar.Close();
    }
    Bytes out(size_t(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty()) file.Read(out.data(), UINT(out.size()));
    return out;
}

// The bytes that write (CFile&) puts into a memory file.
template <class Write> Bytes StoreFile(Write write) {
    CMemFile file;
    write(static_cast<CFile&>(file));
    Bytes out(size_t(file.GetLength()));
    file.SeekToBegin();
    if (!out.empty()) file.Read(out.data(), UINT(out.size()));
    return out;
}

// A memory file holding a copy of the bytes (the copy outlives the file).
class ByteFile {
public:
    explicit ByteFile(const Bytes& bytes)
        : m_data(Reserved(bytes)), m_file(m_data.data(), UINT(bytes.size()), 0) {}
    CFile& File() { return m_file; }

private:
    // At least one byte of room, so that an empty file still has a buffer.
    static Bytes Reserved(const Bytes& bytes) {
        Bytes b(bytes);
        b.reserve(b.size() + 1);
        return b;
    }
    Bytes m_data;
    CMemFile m_file;
};

// Little-endian byte builder for hand-made records.
class Builder {
public:
    Builder& U16(unsigned v) {
        m_b.push_back(uint8_t(v & 0xFF));
        m_b.push_back(uint8_t((v >> 8) & 0xFF));
        return *this;
    }
    Builder& I32(int32_t v) {
        uint32_t u = uint32_t(v);
        for (int k = 0; k < 4; ++k)
            m_b.push_back(uint8_t(u >> (8 * k)));
        return *this;
    }
    Builder& F64(double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        for (int k = 0; k < 8; ++k)
            m_b.push_back(uint8_t(u >> (8 * k)));
        return *this;
    }
    // A figure record without its last word (the old 68-byte form) or with it (70 bytes).
    Builder& Figure(unsigned type, CDPoint p0, CDPoint p1, CDPoint p2, CDPoint p3, unsigned direction,
                    bool lastWord, unsigned last = 0) {
        U16(type).F64(p0.x).F64(p0.y).F64(p1.x).F64(p1.y).F64(p2.x).F64(p2.y).F64(p3.x).F64(p3.y).U16(
            direction);
        if (lastWord) U16(last);
        return *this;
    }
    Builder& Raw(const Bytes& b) {
        m_b.insert(m_b.end(), b.begin(), b.end());
        return *this;
    }
    const Bytes& Get() const { return m_b; }

private:
    Bytes m_b;
};

// Bytes from a hex text ("01 00 ff"); blanks and line breaks are ignored.
inline Bytes Hex(const std::string& text) {
    Bytes out;
    int nibble = -1;
    for (char c : text) {
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            continue;
        if (nibble < 0) {
            nibble = v;
        } else {
            out.push_back(uint8_t(nibble * 16 + v));
            nibble = -1;
        }
    }
    return out;
}

} // namespace ringfiles_test
