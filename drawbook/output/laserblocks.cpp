// The laser block writers: vector cuts, flat and slope sweeps and picture rasters, each as block
// records around the motion records the move-line planner makes of its point lists.
#include <algorithm>
#include <cmath>
#include <vector>

#include "drawbook/model/settings.h"
#include "drawbook/output/laserjob.h"
#include "imagekit/dibcheck.h"
#include "imagekit/dibinfo.h"
#include "jobwriters/beamplanner/laserframe.h"
#include "platform/base/fdio.h"
#include "platform/base/globalmem.h"
#include "platform/base/paths.h"
#include "ringcore/model/beziertoarc.h"
#include "ringcore/model/figure.h"
#include "ringcore/model/figurearray.h"
#include "ringcore/model/flatten.h"
#include "ringcore/model/ringarray.h"

namespace {

// Mirrors y within the page: 30 on a page 100 high becomes 70. Each point must pass through here
// exactly once, since a second pass undoes the first.
double Flip(const CDRect& page, double y) {
    return page.Height() - y;
}

bool Finite(double v) {
    return std::isfinite(v);
}
bool Positive(double v) {
    return v > 0.0 && std::isfinite(v);
}

// The value is limited to 32 bits before the cast and then keeps its low 16 bits, so 70000 would
// be stored as 4464.
uint16_t Trunc16(double v) {
    return uint16_t(uint32_t(jobwriters::SaturateInt32(v)));
}

// One block record: XORed into the check, never counted for the largest index.
void WriteBlock(CFile& f, char* check, const uint16_t (&w)[8]) {
    // Words are stored low byte first regardless of the host. Writing and XORing the same bytes in
    // one place keeps the check in step with the file.
    uint8_t b[16];
    for (int k = 0; k < 8; ++k)
        b[2 * k] = uint8_t(w[k]), b[2 * k + 1] = uint8_t(w[k] >> 8);
    f.Write(b, 16);
    jobfile::XorInto(check, b);
}

void WriteTables(CFile& f, char* check) {
    // The table is cut into 16-byte records like the rest of the stream, so kTableRecords must not
    // exceed 16.
    uint8_t table[256];
    InitLaserPowerTable(table);
    for (int r = 0; r < laserblock::kTableRecords; ++r) {
        f.Write(table + 16 * r, 16);
        jobfile::XorInto(check, table + 16 * r);
    }
}

// Move records must be final when they get here, because the file and the check both take their
// present bytes.
void Emit(CFile& f, CNewMoveLineArray& lines, char* check, int& largest) {
    WriteNewMoveLines(f, lines);
    XorNewMoveLines(check, lines, largest);
}

// Plans a copy of the list (the planner scales its points in place).
void Plan(CNewMoveLineArray& out, const std::vector<C3DDPoint>& pts, const std::vector<WORD>& pens,
          CDWordArray& seps, CWordArray& counts, int mode, tagDEVICEPARA& device, tagSPEEDPARA& speed, int o1,
          int keep, int o2) {
    C3DPointArray p;
    CWordArray q;
    p.SetSize(INT_PTR(pts.size()));
    q.SetSize(INT_PTR(pts.size()));
    for (size_t i = 0; i < pts.size(); ++i) {
        p[INT_PTR(i)] = pts[i];
        // A pen list shorter than the points is filled up with 0.
        q[INT_PTR(i)] = i < pens.size() ? pens[i] : 0;
    }
    GetLaserRealNewMoveLineArray(out, p, q, seps, counts, mode, device, speed, o1, keep, o2);
}

void PlanEmit(CFile& f, char* check, int& largest, const std::vector<C3DDPoint>& pts,
              const std::vector<WORD>& pens, CDWordArray& seps, CWordArray& counts, int mode,
              tagDEVICEPARA& device, tagSPEEDPARA& speed, int o1, int keep, int o2) {
    CNewMoveLineArray lines;
    Plan(lines, pts, pens, seps, counts, mode, device, speed, o1, keep, o2);
    Emit(f, lines, check, largest);
}

// Moves in a straight line with pen 0 at both ends. It does not update the caller's position,
// which the caller must set to the target itself.
void Travel(CFile& f, char* check, int& largest, const C3DDPoint& from, const C3DDPoint& to,
            CDWordArray& seps, CWordArray& counts, int mode, tagDEVICEPARA& device, tagSPEEDPARA& speed) {
    PlanEmit(f, check, largest, {from, to}, {0, 0}, seps, counts, mode, device, speed, 0, 0, 0);
}

C3DDPoint Add(const C3DDPoint& a, const C3DDPoint& u, double t) {
    return C3DDPoint(a.x + u.x * t, a.y + u.y * t, a.z + u.z * t);
}
double Dist(const C3DDPoint& a, const C3DDPoint& b) {
    return std::hypot(b.x - a.x, b.y - a.y);
}
// Direction in the xy plane, z left at 0. Coinciding points give +x, which avoids a division by
// zero and still lets callers offset along it.
C3DDPoint Unit(const C3DDPoint& a, const C3DDPoint& b) {
    const double l = Dist(a, b);
    return l > 0.0 ? C3DDPoint((b.x - a.x) / l, (b.y - a.y) / l, 0.0) : C3DDPoint(1.0, 0.0, 0.0);
}
// Compares per coordinate, not by distance, so points up to 1.4 times tol apart diagonally still
// count as near.
bool Near(const C3DDPoint& a, const C3DDPoint& b, double tol) {
    return std::fabs(a.x - b.x) <= tol && std::fabs(a.y - b.y) <= tol;
}

// The pre-setting values of a record: lead and tail in millimetres, S6 and S7.
struct PreSet {
    double lead = 0, tail = 0;
    uint16_t s6 = 0, s7 = 0;
};
// Turns the speed's record into distances and header words. The middle step is feed times value
// over 1000: at feed 400 a value of 5 gives 2 mm. The record is zeroed first because the reader
// leaves it alone when the file cannot be used.
PreSet ReadPreSet(double feed, tagDEVICEPARA& device) {
    float rec[5] = {0, 0, 0, 0, 0};
    ReadLaserSweepPrePara(rec, feed);
    PreSet p;
    p.lead = feed * rec[3] / 1000.0;
    p.tail = feed * rec[4] / 1000.0;
    if (!Finite(p.lead)) p.lead = 0;
    if (!Finite(p.tail)) p.tail = 0;
    const int y = LaserMM2PulseNumber(1, rec[1], device);
    // A pulse number of 0 or less would make the division meaningless, so the word is 0 then.
    p.s6 = y > 0 ? uint16_t(1000000 / y) : 0;
    p.s7 = uint16_t(LaserMM2PulseNumber(0, rec[2], device));
    return p;
}

// Point paths of a record, y flipped; counts beyond the points are cut to what is there.
std::vector<std::vector<C3DDPoint>> PointPaths(tagGRAVEDATA* data, const CDRect& page) {
    std::vector<std::vector<C3DDPoint>> out;
    INT_PTR at = 0;
    const INT_PTR n = data->arrPoint.GetSize();
    for (INT_PTR k = 0; k < data->arrPointCount.GetSize() && at < n; ++k) {
        // The last path is shortened when the counts promise more points than exist. Points beyond
        // the sum of the counts are left out, and a count of 0 yields an empty path.
        const INT_PTR c = std::min<INT_PTR>(INT_PTR(data->arrPointCount[k]), n - at);
        std::vector<C3DDPoint> path;
        for (INT_PTR i = 0; i < c; ++i) {
            const C3DDPoint& p = data->arrPoint[at + i];
            path.push_back(C3DDPoint(p.x, Flip(page, p.y), p.z));
        }
        at += c;
        out.push_back(std::move(path));
    }
    // Without any counts the whole point list is one path.
    if (data->arrPointCount.GetSize() == 0 && n > 0) {
        std::vector<C3DDPoint> path;
        for (INT_PTR i = 0; i < n; ++i)
            path.push_back(
                C3DDPoint(data->arrPoint[i].x, Flip(page, data->arrPoint[i].y), data->arrPoint[i].z));
        out.push_back(std::move(path));
    }
    return out;
}

// The sweep writers call this before their first record, so a NaN or infinity leaves the file and
// the check untouched.
bool PointsFinite(tagGRAVEDATA* data) {
    for (INT_PTR i = 0; i < data->arrPoint.GetSize(); ++i)
        if (!Finite(data->arrPoint[i].x) || !Finite(data->arrPoint[i].y) || !Finite(data->arrPoint[i].z))
            return false;
    return true;
}

// Scales percent to 0..255, 40 becoming 102, without limiting the result; callers limit it where
// they need to.
int PowerWord(int P) {
    return jobwriters::SaturateInt32(double(P) * 255.0 / 100.0);
}
// Caps the percentage before scaling and the word after it: 120 gives 255 and a negative power
// gives 0.
uint16_t ClampedPower(int P) {
    return uint16_t(std::min(255, std::max(0, PowerWord(std::min(P, 100)))));
}

// Appends to out rather than replacing it, so lead-ins can be followed by ring points in the same
// list. The points come out flipped and with z = 0.
void FlattenFigure(std::vector<C3DDPoint>& out, const tagFIGURE& fig, const CDRect& page, int thin) {
    CFigureArray one;
    one.Add(fig);
    CArray<CDPoint, CDPoint> pts;
    GetLinePointArray(pts, one, 0.001, thin);
    for (INT_PTR i = 0; i < pts.GetSize(); ++i)
        out.push_back(C3DDPoint(pts[i].x, Flip(page, pts[i].y), 0.0));
}

} // namespace

int WriteNewMoveLines(CFile& file, CNewMoveLineArray& lines) {
    constexpr INT_PTR kSlice = 2000;
    std::vector<uint8_t> buffer(size_t(kSlice) * 16);
    int bytes = 0;
    // Copies in slices of 2000 records, or 32000 bytes, so the buffer stays small however long the
    // list is. The copy relies on a move record being exactly 16 plain bytes.
    for (INT_PTR at = 0; at < lines.GetSize(); at += kSlice) {
        const INT_PTR n = std::min(kSlice, lines.GetSize() - at);
        std::memcpy(buffer.data(), lines.GetData() + at, size_t(n) * 16);
        file.Write(buffer.data(), UINT(n * 16));
        bytes += int(n * 16);
    }
    return bytes;
}

void XorNewMoveLines(char* check, CNewMoveLineArray& lines, int& largest) {
    for (INT_PTR i = 0; i < lines.GetSize(); ++i) {
        jobfile::XorInto(check, &lines[i]);
        // The maximum only rises and carries over from call to call, so one variable can serve a
        // whole job if the caller starts it once.
        if (lines[i].nTopIndex > largest) largest = lines[i].nTopIndex;
    }
}

void InitLaserPowerTable(uint8_t* table) {
    for (int i = 0; i < 256; ++i)
        table[i] = uint8_t(i);
}

// Leaves record unchanged when the file is missing, too large or inconsistent, so callers must
// fill in their defaults beforehand.
void ReadLaserSweepPrePara(float* record, double speed) {
    CString name("lasersweepprepara.cfg");
    GetUserCfgFileName(name);
    std::string bytes;
    // Records of 20 bytes behind an int32 count; a count beyond the bytes is a damaged file.
    if (!platform::ReadRegularFile(platform::MapPath(name), bytes, 4 + 20 * 100000)) return;
    if (bytes.size() < 4) return;
    int32_t count;
    std::memcpy(&count, bytes.data(), 4);
    // The count is widened to 64 bits before the multiplication, so a huge count cannot wrap
    // around and pass the test.
    if (count <= 0 || uint64_t(count) * 20 > bytes.size() - 4) return;
    float rec[5] = {0, 0, 0, 0, 0};
    for (int32_t k = 0; k < count; ++k) {
        std::memcpy(rec, bytes.data() + 4 + 20 * size_t(k), 20);
        // Takes the first record whose speed reaches the wanted one, or the last record if none
        // does. With 100, 200 and 400 stored in rising order, 150 uses 200 and 500 uses 400.
        if (rec[0] > speed - 0.00001) break;
    }
    for (int i = 0; i < 5; ++i)
        record[i] = std::isfinite(rec[i]) ? rec[i] : 0.0f;
}

// Rebuilds both lists in place. Every sharp corner and both ends get short strokes of length e
// beyond the path that return to it, so the path still starts and ends at its own points. The
// inserted points carry pen 4.
void AddLaserCornerSpurs(C3DPointArray& points, CWordArray& pens, double e) {
    std::vector<C3DDPoint> p;
    std::vector<WORD> q;
    for (INT_PTR i = 0; i < points.GetSize(); ++i) {
        // Repeated points are dropped first because a zero-length segment has no direction and
        // Unit would answer +x, faking a corner. A point differing only in z is kept.
        if (!p.empty() && Dist(p.back(), points[i]) < 0.00001 &&
            std::fabs(p.back().z - points[i].z) < 0.00001)
            continue;
        p.push_back(points[i]);
        q.push_back(i < pens.GetSize() ? pens[i] : 0);
    }
    // With fewer than two distinct points there is no direction to extend, and the caller's lists
    // stay as they were.
    if (p.size() < 2 || !Finite(e)) return;
    std::vector<C3DDPoint> r;
    std::vector<WORD> s;
    auto put = [&](const C3DDPoint& a, WORD pen) { r.push_back(a), s.push_back(pen); };
    // Points from the second point to the first, that is outwards, away from the path.
    const C3DDPoint u0 = Unit(p[1], p[0]);
    put(p[0], 4), put(Add(p[0], u0, e), 4), put(p[0], 4);
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        const C3DDPoint a = Unit(p[i - 1], p[i]), b = Unit(p[i], p[i + 1]);
        // The distance between the two unit directions is 2 sin(half the turn), so 0.5 means about
        // 29 degrees. A right angle gives 1.41 and gets spurs; a turn of 20 degrees gives 0.35 and
        // is kept as a plain point.
        if (std::hypot(b.x - a.x, b.y - a.y) >= 0.5) {
            // Runs past the corner along the old direction, then to a point e before the corner on
            // the new direction's line, and so enters the next segment already in line with it.
            put(p[i], 4), put(Add(p[i], a, e), 4), put(Add(p[i], b, -e), 4), put(p[i], 4);
        } else {
            put(p[i], q[i]);
        }
    }
    const C3DDPoint bl = Unit(p[p.size() - 2], p.back());
    put(p.back(), q.back()), put(Add(p.back(), bl, e), 4), put(p.back(), 4);
    points.SetSize(INT_PTR(r.size()));
    pens.SetSize(INT_PTR(r.size()));
    for (size_t i = 0; i < r.size(); ++i)
        points[INT_PTR(i)] = r[i], pens[INT_PTR(i)] = s[i];
}

// Finds the next output row at or after first that has something to burn. A result of rows or more
// means none is left. Only 1-bit pictures are searched; for other depths first itself is returned
// while it is below rows.
int GetNextImageRow(const uint8_t* bits, int stride, int width, int bpp, int first, int imageHeight,
                    int rows) {
    if (rows <= 0) return first;
    for (int r = std::max(first, 0);; ++r) {
        // Maps an output row to the picture row it samples: with 100 picture rows on 250 output
        // rows, row 5 reads picture row 2. The 64-bit product cannot overflow for int inputs.
        const int64_t ir = int64_t(r) * imageHeight / rows;
        // Reached once r equals rows, which also ends the otherwise endless loop.
        if (ir >= imageHeight) return r;
        if (bpp != 1) return first;
        const uint8_t* row = bits + ir * stride;
        // The leftmost pixel is the highest bit. A cleared bit counts as a mark, so a row of all
        // ones is blank and is skipped.
        for (int x = 0; x < width; ++x)
            if (!(row[x >> 3] & (0x80 >> (x & 7)))) return r;
    }
}

// Gives the flipped point where the record's first motion begins, preferring the first ring over
// the point list. A null or empty record gives the origin.
C3DDPoint GetLaserStartPoint(tagGRAVEDATA* data, CDRect& page, tagDEVICEPARA& device, CDWordArray& moveSeps,
                             CWordArray& moveCounts) {
    if (!data) return C3DDPoint();
    if (data->ringPath.GetRingNumbers() > 0 && data->ringPath.GetRingFigureNumber(0) > 0) {
        const tagFIGURE f = data->ringPath.GetFigure(0, 0);
        return C3DDPoint(f.P0.x, Flip(page, f.P0.y), 0.0);
    }
    if (data->arrPoint.GetSize() > 0) {
        const C3DDPoint p0 = data->arrPoint[0];
        const C3DDPoint p1 = data->arrPoint.GetSize() > 1 ? data->arrPoint[1] : p0;
        double d = GetLaserSweepPrevDist(data->style.GetFeedSpeed(), device, moveSeps, moveCounts);
        if (!Finite(d)) d = 0;
        // Moves the start back by the run-up distance, against the direction of the first line.
        // From x = 10 towards 50 with d = 3 the start is 7; from 50 towards 10 it is 53. A single
        // point counts as running to the right.
        const double x = p0.x - 0.00001 >= p1.x ? p0.x + d : p0.x - d;
        return C3DDPoint(x, Flip(page, p0.y), 0.0);
    }
    return C3DDPoint();
}

// Writes one vector block for the record: opening, tables, then for each ring a travel and a burn,
// then the closing. A ring's burn is one point list made of lead-in, ring and lead-out, and
// position follows the end of each burn so that the next travel starts there.
void OutputLaserCutPath(tagGRAVEDATA* data, CFile& file, C3DDPoint& position, tagDEVICEPARA& device,
                        tagSPEEDPARA& first, CDWordArray& workSeps, CWordArray& workCounts, char* check,
                        int& largest, CDRect& page) {
    const tagGRAVEKNIFESTYLE& st = data->style;
    const double feed = st.GetFeedSpeed(), space = st.GetLineSpace(), ext = st.GetLaserExtent(),
                 overlap = st.GetOverlap();
    // Leaves before anything is written, so a record with unusable values adds no half-open block
    // to the file.
    if (!Positive(feed) || !Finite(space) || !Finite(ext) || !Finite(overlap)) return;
    const int P = st.GetMaxPower();
    // In all the writers here the third word of an opening is 16 when WriteTables follows and 0
    // when it does not; the two must be changed together.
    const uint16_t open[8] = {laserblock::kOpenVector,
                              uint16_t(std::min(255, PowerWord(P & 0xFF))),
                              16,
                              uint16_t((st.GetBWResolution() != 0 ? 1 : 2) << 8),
                              Trunc16(st.GetGraveDepth() * 10.0),
                              uint16_t(st.GetLayer()),
                              Trunc16(feed * 10.0),
                              0};
    WriteBlock(file, check, open);
    WriteTables(file, check);
    first.dWorkSpeed = feed;
    const double mmX = GetLaserMMPerPulse(device, 0), mmY = GetLaserMMPerPulse(device, 1);
    for (int i = 0; i < data->ringPath.GetRingNumbers(); ++i) {
        std::vector<C3DDPoint> list;
        // Lead-ins and lead-outs match rings by index, and either list may be shorter than the
        // ring list.
        if (i < data->arrLeadIn.GetSizes()) FlattenFigure(list, data->arrLeadIn.ElementAt(i), page, 1);
        CFigureArray ring, arcs;
        data->ringPath.GetRing(ring, i);
        CFigureArray* use = &ring;
        if (ring.GetSizes() > 2 && st.GetArcFit() != 0 && std::fabs(space) > 0.00001) {
            ChangeBezierToArc(arcs, ring, std::fabs(space));
            // If the conversion yields no figures the ring is used as it was.
            if (arcs.GetSizes() > 0) use = &arcs;
        }
        std::vector<C3DDPoint> rp;
        {
            CArray<CDPoint, CDPoint> pts;
            GetLinePointArray(pts, *use, 0.001, 0);
            for (INT_PTR k = 0; k < pts.GetSize(); ++k)
                rp.push_back(C3DDPoint(pts[k].x, Flip(page, pts[k].y), 0.0));
        }
        // Only closed rings can have their end shortened or extended. The tolerance absorbs
        // rounding left by the flattening.
        const bool closed = rp.size() > 2 && Near(rp.front(), rp.back(), 0.0001);
        if (closed && overlap < -0.00001) {
            double left = -overlap;
            // A negative overlap stops short of the start point. Whole segments are removed while
            // they are shorter than the rest: with -3 and last segments of 5 and 2, the 2 is
            // removed and the new last point moves back 1 along the 5.
            while (rp.size() > 1 && left > Dist(rp[rp.size() - 2], rp.back())) {
                left -= Dist(rp[rp.size() - 2], rp.back());
                rp.pop_back();
            }
            if (rp.size() > 1) {
                const double l = Dist(rp[rp.size() - 2], rp.back());
                if (l > 0.00001 && left > 0.0)
                    rp.back() = Add(rp.back(), Unit(rp.back(), rp[rp.size() - 2]), left);
            }
        } else if (closed && overlap > 0.00001) {
            double left = overlap;
            // The size is taken before points are appended, so the walk repeats at most one lap
            // and never runs over its own additions. With an overlap of 3 and first segments of 2
            // and 5, it repeats the 2 and goes 1 into the 5.
            const size_t n = rp.size();
            for (size_t k = 1; left > 0.0 && k < n; ++k) {
                const double l = Dist(rp.back(), rp[k]);
                if (l >= left) {
                    rp.push_back(Add(rp.back(), Unit(rp.back(), rp[k]), left));
                    break;
                }
                left -= l;
                rp.push_back(rp[k]);
            }
        }
        list.insert(list.end(), rp.begin(), rp.end());
        if (i < data->arrLeadOut.GetSizes() && !list.empty()) {
            std::vector<C3DDPoint> out;
            FlattenFigure(out, data->arrLeadOut.ElementAt(i), page, 1);
            // The overlap may have moved the ring's end, so the lead-out is made to begin where
            // the list now ends.
            if (!out.empty()) out[0] = list.back();
            list.insert(list.end(), out.begin(), out.end());
        }
        if (list.empty()) continue;
        Travel(file, check, largest, position, list.front(), workSeps, workCounts, 0, device, first);
        position = list.front();
        C3DPointArray burn;
        CWordArray pens;
        burn.SetSize(INT_PTR(list.size()));
        pens.SetSize(INT_PTR(list.size()));
        for (size_t k = 0; k < list.size(); ++k)
            burn[INT_PTR(k)] = list[k], pens[INT_PTR(k)] = 1;
        if (std::fabs(ext) > 0.00001 && st.GetBWResolution() == 0 && st.GetPathOption() != 0 &&
            st.GetCornerMode() == 0)
            AddLaserCornerSpurs(burn, pens, ext);
        // Taken before planning, because the planner scales the points in place and burn no longer
        // holds drawing coordinates afterwards. The spurs do not alter this point.
        const C3DDPoint last = burn[burn.GetSize() - 1];
        // The burn is planned with both speeds equal to the feed. The old move speed must come
        // back afterwards, or every later travel would be planned at cutting speed.
        const double keep = first.dMoveSpeed;
        first.dMoveSpeed = first.dWorkSpeed;
        CNewMoveLineArray lines;
        GetLaserRealNewMoveLineArray(lines, burn, pens, workSeps, workCounts, 0, device, first, 0, 0, 0);
        first.dMoveSpeed = keep;
        for (INT_PTR k = 0; k < lines.GetSize(); ++k) {
            tagNEWMOVELINE& r = lines[k];
            const double x = r.nPulseX * mmX, y = r.nPulseY * mmY;
            // Stores in the Z word how much longer the true path is than its leading axis, in
            // 1/256. With equal pulses and pulse sizes on x and y, L / M is 1.414 and the word is
            // 106; a move along one axis gives 0. This must happen before Emit, since the check
            // covers the word.
            const double L = std::sqrt(x * x + y * y), M = r.nPulseX < r.nPulseY ? y : x;
            r.nPulseZ = M > 0.0 ? Trunc16(256.0 * (L / M - 1.0)) : 0;
        }
        Emit(file, lines, check, largest);
        position = last;
    }
    const uint16_t close[8] = {laserblock::kCloseVector, 0, 0, 0, 0, 0, 0, 0};
    WriteBlock(file, check, close);
}

void OutputLaserSweepPath(tagGRAVEDATA* data, CFile& file, C3DDPoint& position, tagDEVICEPARA& device,
                          tagSPEEDPARA& second, CDWordArray& workSeps, CWordArray& workCounts,
                          CDWordArray& moveSeps, CWordArray& moveCounts, char* check, int& largest,
                          CDRect& page) {
    if (data->style.GetLaserOption() != 0)
        OutputLaserSlopeSweep(data, file, position, device, second, workSeps, workCounts, moveSeps,
                              moveCounts, check, largest, page);
    else
        OutputLaserFlatSweep(data, file, position, device, second, workSeps, workCounts, moveSeps, moveCounts,
                             check, largest, page);
}

// Burns the point list as separate straight lines in sweep blocks. Points are collected in g with
// their pens and planned together, so motion continues from line to line; a larger step in y ends
// the block, travels and opens a new one. Throughout, F is where the path has got to and u the
// direction it arrived in.
void OutputLaserFlatSweep(tagGRAVEDATA* data, CFile& file, C3DDPoint& position, tagDEVICEPARA& device,
                          tagSPEEDPARA& second, CDWordArray& workSeps, CWordArray& workCounts,
                          CDWordArray& moveSeps, CWordArray& moveCounts, char* check, int& largest,
                          CDRect& page) {
    const tagGRAVEKNIFESTYLE& st = data->style;
    const double feed = st.GetFeedSpeed(), space = st.GetLineSpace();
    if (!Positive(feed) || !Positive(space) || !PointsFinite(data)) return;
    const PreSet pre = ReadPreSet(feed, device);
    double d = GetLaserSweepPrevDist(feed, device, moveSeps, moveCounts);
    if (!Finite(d)) d = 0;
    struct Line {
        C3DDPoint s, e;
    };
    std::vector<Line> lines;
    // Points are taken in pairs as start and end of a line; an odd last point of a path is left
    // out.
    for (const auto& path : PointPaths(data, page))
        for (size_t k = 0; k + 1 < path.size(); k += 2)
            lines.push_back({path[k], path[k + 1]});
    const int P = st.GetMaxPower();
    const uint16_t open[8] = {laserblock::kOpenSweep,           uint16_t(PowerWord(P)),  0,      0,
                              Trunc16(st.GetGraveDepth() * 10), uint16_t(st.GetLayer()), pre.s6, pre.s7};
    const uint16_t close[8] = {laserblock::kCloseSweep, uint16_t(PowerWord(P)), 0, 0, 0, 0, 0, 0};
    if (data->arrPoint.GetSize() >= 2) {
        // The run-up point is reached before the block is opened, so the block's first list can
        // start from it directly.
        const C3DDPoint r = GetLaserStartPoint(data, page, device, moveSeps, moveCounts);
        Travel(file, check, largest, position, r, workSeps, workCounts, 0, device, second);
        position = r;
    }
    WriteBlock(file, check, open);
    // Stays in the caller's speed record after the return, as it also governs the travels between
    // groups.
    second.dMoveSpeed = second.dWorkSpeed = feed;
    std::vector<C3DDPoint> g{position};
    std::vector<WORD> pens{0};
    auto add = [&](const C3DDPoint& p, WORD pen) { g.push_back(p), pens.push_back(pen); };
    auto flush = [&]() {
        // The only place in this method where g is planned. Position moves to the list's last
        // point, but g itself is not cleared; whoever continues must restart it.
        PlanEmit(file, check, largest, g, pens, moveSeps, moveCounts, 1, device, second, 0, 1, 1);
        position = g.back();
    };
    C3DDPoint F = position, u(1, 0, 0);
    bool firstLine = true, groupStart = true;
    for (const Line& ln : lines) {
        // Lines without length have no direction and would upset the turn test below.
        if (Near(ln.s, ln.e, 0.0001)) continue;
        const C3DDPoint S = ln.s, E = ln.e, v = Unit(S, E);
        bool turned = false;
        if (!firstLine) {
            const double gap = Dist(F, S);
            // The pen goes off tail beyond the line's end if tail and lead both fit in the gap,
            // otherwise at the end itself. With tail 0.5 and lead 1, a gap of 3 is shifted and a
            // gap of 1.2 is not.
            add(pre.tail > 0.00001 && pre.tail + pre.lead + 0.00001 < gap ? Add(F, u, pre.tail) : F, 0);
            const C3DDPoint w = Unit(F, S);
            // If the way to the next start runs in the direction of that line, both lie on one
            // scan line and the sweep continues without slowing. Otherwise the path has to turn.
            if (std::fabs(w.x - v.x) >= 0.0001 || std::fabs(w.y - v.y) >= 0.0001) {
                turned = true;
                if (d > 0.00001) {
                    // Runs on by d in the old direction, so that braking happens beyond the burned
                    // line and not on it.
                    F = Add(F, u, d);
                    add(F, 0);
                }
                // A step of at most one line space is made inside the block; a larger one goes
                // through a close, a travel and a new opening.
                if (std::fabs(S.y - F.y) > space + 0.00001) {
                    flush();
                    WriteBlock(file, check, close);
                    const C3DDPoint R = Add(S, v, -d);
                    PlanEmit(file, check, largest, {F, R}, {0, 0}, workSeps, workCounts, 1, device, second, 0,
                             0, 0);
                    WriteBlock(file, check, open);
                    // Restarts the list at the run-up point of the new line. Without this the old
                    // points would be planned a second time.
                    g.assign(1, R);
                    pens.assign(1, 0);
                    position = R;
                    F = R;
                    groupStart = true;
                }
            }
        }
        if ((groupStart || turned) && d > 0.00001) {
            const C3DDPoint R = Add(S, v, -d);
            if (!groupStart) {
                // The turn is made along the axes through one corner point. If F already lies
                // behind the run-up point, y steps first and x then runs forward: for a line to
                // the right with R.x = 5 and F.x = 3, the corner is at x = 3. With F.x = 8 it
                // first goes on to x = 5 and then steps in y.
                const bool beyond = v.x > 0 ? F.x < R.x + 0.00001 : F.x > R.x - 0.00001;
                add(beyond ? C3DDPoint(F.x, R.y, 0) : C3DDPoint(R.x, F.y, 0), 0);
            }
            add(R, 0);
            F = R;
        }
        const double gap = Dist(S, F);
        // The pen goes on lead before the line, by the same test that decided the tail. Lead is
        // cut to the gap, so the point cannot fall before F.
        add(pre.lead > 0.00001 && pre.lead + pre.tail < gap ? Add(S, v, -std::min(pre.lead, gap)) : S, 1);
        F = E;
        u = v;
        firstLine = false;
        groupStart = false;
    }
    if (!firstLine) {
        // After the last line the run-out is d long, so the tail is applied only if it ends before
        // that.
        add(pre.tail > 0.00001 && pre.tail < d ? Add(F, u, pre.tail) : F, 0);
        if (d > 0.00001) add(Add(F, u, d), 0);
    }
    flush();
    WriteBlock(file, check, close);
}

// Burns whole point paths whose z values carry the power, instead of separate lines. Each path
// gets a run-up and a run-out of length d at z = 0; close paths share one block and distant ones
// get blocks of their own.
void OutputLaserSlopeSweep(tagGRAVEDATA* data, CFile& file, C3DDPoint& position, tagDEVICEPARA& device,
                           tagSPEEDPARA& second, CDWordArray& workSeps, CWordArray& workCounts,
                           CDWordArray& moveSeps, CWordArray& moveCounts, char* check, int& largest,
                           CDRect& page) {
    const tagGRAVEKNIFESTYLE& st = data->style;
    const double feed = st.GetFeedSpeed(), space = st.GetLineSpace(), ext = st.GetLaserExtent();
    // The extent is the divisor for z below, hence the test against zero before anything is
    // written.
    if (!Positive(feed) || !Positive(space) || !Finite(ext) || std::fabs(ext) < 0.00001 ||
        !PointsFinite(data))
        return;
    const PreSet pre = ReadPreSet(feed, device);
    double d = GetLaserSweepPrevDist(feed, device, moveSeps, moveCounts);
    if (!Finite(d)) d = 0;
    const int P = st.GetMaxPower();
    const uint16_t open[8] = {laserblock::kOpenSlope,           ClampedPower(P),         16,     0,
                              Trunc16(st.GetGraveDepth() * 10), uint16_t(st.GetLayer()), pre.s6, pre.s7};
    const uint16_t close[8] = {laserblock::kCloseSlope, 0, 0, 0, 0, 0, 0, 0};
    if (data->arrPoint.GetSize() >= 2) {
        const C3DDPoint r = GetLaserStartPoint(data, page, device, moveSeps, moveCounts);
        Travel(file, check, largest, position, r, workSeps, workCounts, 1, device, second);
        position = r;
    }
    WriteBlock(file, check, open);
    WriteTables(file, check);
    second.dMoveSpeed = second.dWorkSpeed = feed;
    std::vector<C3DDPoint> g{position};
    std::vector<WORD> pens{0};
    auto add = [&](const C3DDPoint& p, WORD pen) { g.push_back(p), pens.push_back(pen); };
    // Direction of a path's first or last segment; a path of one point has none and counts as
    // running to the right.
    auto dirOf = [](const std::vector<C3DDPoint>& path, bool atEnd) {
        if (path.size() < 2) return C3DDPoint(1, 0, 0);
        return atEnd ? Unit(path[path.size() - 2], path.back()) : Unit(path[0], path[1]);
    };
    bool havePrev = false;
    C3DDPoint prevEnd, prevDir(1, 0, 0);
    for (auto path : PointPaths(data, page)) {
        if (path.empty()) continue;
        // Scales z so that the laser extent corresponds to 255: with an extent of 5, z = 2 becomes
        // 102. PointPaths returned copies, so the record keeps its own values.
        for (auto& p : path)
            p.z = p.z * 255.0 / ext;
        const C3DDPoint dir = dirOf(path, false);
        // Used only from the second path on. The first path starts from the position reached
        // before the block was opened.
        const C3DDPoint runUp = Add(C3DDPoint(path[0].x, path[0].y, 0), dir, -d);
        if (havePrev) {
            const C3DDPoint runOut = Add(C3DDPoint(prevEnd.x, prevEnd.y, 0), prevDir, d);
            // Compares the y of the previous end and the new start, as the flat sweep does. Here
            // every new block also repeats the tables, since its opening announces them.
            if (std::fabs(path[0].y - prevEnd.y) > space + 0.00001) {
                add(runOut, 0);
                PlanEmit(file, check, largest, g, pens, moveSeps, moveCounts, 1, device, second, 0, 1, 1);
                WriteBlock(file, check, close);
                PlanEmit(file, check, largest, {runOut, runUp}, {0, 0}, workSeps, workCounts, 1, device,
                         second, 0, 0, 0);
                WriteBlock(file, check, open);
                WriteTables(file, check);
                g.assign(1, runUp);
                pens.assign(1, 0);
            } else {
                add(runOut, 0);
                add(runUp, 0);
            }
        }
        // The last point gets pen 0, which keeps the way to the next path unburned.
        for (size_t k = 0; k < path.size(); ++k)
            add(path[k], k + 1 == path.size() ? 0 : 1);
        prevEnd = path.back();
        prevDir = dirOf(path, true);
        havePrev = true;
    }
    if (havePrev) add(Add(C3DDPoint(prevEnd.x, prevEnd.y, 0), prevDir, d), 0);
    PlanEmit(file, check, largest, g, pens, moveSeps, moveCounts, 1, device, second, 0, 1, 1);
    // Drops z, because the last point may carry a power value and the next travel expects a plain
    // position.
    position = C3DDPoint(g.back().x, g.back().y, 0);
    WriteBlock(file, check, close);
}

// Burns a picture row by row, alternating the direction. Motion records cover only the run-up, the
// run-out and the steps between rows; the pixels stand between them as data records and move the
// head by the row's width without any motion record. The planner's x therefore differs from the
// real one, and the code tracks both.
void OutputLaserImagePath(tagGRAVEDATA* data, CFile& file, C3DDPoint& position, tagDEVICEPARA& device,
                          tagSPEEDPARA& second, CDWordArray& workSeps, CWordArray& workCounts,
                          CDWordArray& moveSeps, CWordArray& moveCounts, char* check, int& largest,
                          CDRect& page) {
    const tagGRAVEKNIFESTYLE& st = data->style;
    const double feed = st.GetFeedSpeed(), space = st.GetLineSpace();
    const CDRect& rc = data->rcEle;
    if (!Positive(feed) || !Positive(space) || !data->hBWImage || !CheckDIBBlock(data->hBWImage)) return;
    if (!Finite(rc.left) || !Finite(rc.right) || !Finite(rc.top) || !Finite(rc.bottom)) return;
    const double left = std::min(rc.left, rc.right), width = rc.Width(), height = rc.Height();
    const double bottom = rc.bottom;
    const tagAXISPARA& ax = device.axisX;
    // Width of the picture in whole x pulses: 200 steps with 16 microsteps, 40 mm per turn and a
    // width of 50 mm give 4000.
    const double xw = std::trunc(double(ax.nStepsPerRev) * ax.nMicroSteps * width / ax.dTravelPerRev);
    const double rowsD = std::trunc(height / space);
    // Written as negated comparisons so that a NaN, for example from a travel per turn of 0 with
    // no width, is refused as well.
    if (!(xw >= 0.0) || !Finite(xw) || !(rowsD >= 1.0) || rowsD > laserblock::kMaxImageRows) return;
    const int n = int(rowsD);

    const char* dib = static_cast<const char*>(GlobalLock(data->hBWImage));
    if (!dib) return;
    const int64_t W = DIBWidth(dib), Hh = DIBHeight(dib);
    uint32_t headerSize;
    std::memcpy(&headerSize, dib, 4);
    const int bits = headerSize == sizeof(BITMAPINFOHEADER)
                         ? reinterpret_cast<const BITMAPINFOHEADER*>(dib)->biBitCount
                         : reinterpret_cast<const BITMAPCOREHEADER*>(dib)->bcBitCount;
    // The limit on xw guarantees that the pulses per pixel, XW / W, fit the 16-bit header word.
    // The handle is locked by now, so this exit must unlock it.
    if (W < 1 || W > int64_t(laserblock::kMaxRowPixels) || Hh < 1 || (bits != 1 && bits != 4 && bits != 8) ||
        xw > 65535.0 * double(W)) {
        GlobalUnlock(data->hBWImage);
        return;
    }
    const uint8_t* src = reinterpret_cast<const uint8_t*>(FindDIBBits(dib));
    // DIB rows are padded to 4 bytes: 33 pixels of 1 bit take 8 bytes.
    const int stride = int(((W * bits + 31) / 32) * 4);
    // Rows of one byte per pixel for 4- and 8-bit pictures (4-bit pixels are spread to bytes).
    std::vector<uint8_t> wide;
    const uint8_t* rows = src;
    int rowStride = stride;
    const int depth = bits == 1 ? 1 : 8;
    if (bits == 4) {
        wide.resize(size_t(W) * size_t(Hh));
        for (int64_t y = 0; y < Hh; ++y)
            for (int64_t x = 0; x < W; ++x) {
                // The high half of a byte is the left pixel of the pair. After this loop rows and
                // rowStride describe the spread copy, and the code below no longer distinguishes 4
                // from 8 bits.
                const uint8_t b = src[y * stride + x / 2];
                wide[size_t(y * W + x)] = (x & 1) ? uint8_t(b & 0x0F) : uint8_t(b >> 4);
            }
        rows = wide.data();
        rowStride = int(W);
    }

    const PreSet pre = ReadPreSet(feed, device);
    // 16000000 divided by the x pulse rate at the feed. Ramp entries at or above this value are
    // counted below, and their pulses times the pulse size give the run-up distance d.
    const uint32_t T = jobwriters::SaturateUInt32(
        16000000.0 / (double(ax.nStepsPerRev) * ax.nMicroSteps * feed / ax.dTravelPerRev));
    uint64_t runCounts = 0;
    // The two lists are read in pairs, so the shorter one sets the end.
    for (INT_PTR i = 0; i < std::min(moveSeps.GetSize(), moveCounts.GetSize()); ++i)
        if (moveSeps[i] >= T) runCounts += moveCounts[i];
    const double mmX = GetLaserMMPerPulse(device, 0), mmY = GetLaserMMPerPulse(device, 1);
    const double d = double(runCounts) * mmX;
    const int P = st.GetMaxPower();
    const bool invert = st.GetLaserOption() != 0;
    const uint16_t open[8] = {laserblock::kOpenSweep,           ClampedPower(P),         16,     0,
                              Trunc16(st.GetGraveDepth() * 10), uint16_t(st.GetLayer()), pre.s6, pre.s7};
    uint16_t reopen[8];
    std::copy(open, open + 8, reopen);
    // Blocks opened again after blank rows do not repeat the tables, so the word that announces
    // them is cleared.
    reopen[2] = 0;
    const uint16_t close[8] = {laserblock::kCloseSweep, 0, 0, 0, 0, 0, 0, 0};
    const uint32_t XW = uint32_t(xw);
    // Carries the pulses per pixel and the remainder: 1000 pulses for 300 pixels are stored as 3
    // and 100.
    const uint16_t header[8] = {
        laserblock::kRowHeader, uint16_t(W), uint16_t(XW / W), uint16_t(depth << 8), 0, 0, 0,
        uint16_t(XW % W)};
    const uint16_t rowEnd[8] = {laserblock::kRowEnd, 0, 0, 0, 0, 0, 0, 0};
    const double y0 = Flip(page, bottom);

    int r = GetNextImageRow(rows, rowStride, int(W), depth, 0, int(Hh), n);
    // Places the first row on a whole y pulse. An offset of 12.6 pulses becomes 13, while exactly
    // 12.5 stays 12.
    double off = mmY > 0.0 ? r * space / mmY : 0.0;
    double whole = std::floor(off);
    if (off - whole > 0.5) whole += 1.0;
    const C3DDPoint start(d > 0.00001 ? left - d : left, y0 + whole * mmY, 0.0);
    Travel(file, check, largest, position, start, workSeps, workCounts, 1, device, second);
    position = start;
    WriteBlock(file, check, open);
    WriteTables(file, check);
    second.dMoveSpeed = feed;
    bool ltr = true;
    double y = start.y;
    std::vector<uint8_t> pix;
    pix.resize(size_t(W));
    while (r < n) {
        // a. Run-up and run-out at the left edge.
        const std::vector<C3DDPoint> ends =
            ltr ? std::vector<C3DDPoint>{{left - d, y, 0}, {left, y, 0}, {left + d, y, 0}}
                : std::vector<C3DDPoint>{{left + d, y, 0}, {left, y, 0}, {left - d, y, 0}};
        CNewMoveLineArray run;
        Plan(run, ends, {0, 0, 0}, moveSeps, moveCounts, 1, device, second, 0, 1, 1);
        // The run is planned as one motion through the edge and cut in the middle. The first half
        // brings the head up to the edge, the pixels follow, and the second half slows it down
        // behind them.
        const INT_PTR half = run.GetSize() / 2;
        CNewMoveLineArray a, c;
        for (INT_PTR k = 0; k < run.GetSize(); ++k)
            (k < half ? a : c).Add(run[k]);
        Emit(file, a, check, largest);
        // b. The row's pixels.
        WriteBlock(file, check, header);
        const int64_t ir = int64_t(r) * Hh / n;
        const uint8_t* row = rows + ir * rowStride;
        const int perRecord = depth == 1 ? 128 : 16;
        for (int64_t x = 0; x < W; ++x) {
            // Rows burned from right to left are read backwards, so the records hold the pixels in
            // the order they are burned.
            const int64_t sx = ltr ? x : W - 1 - x;
            uint8_t v = depth == 1 ? uint8_t((row[sx >> 3] >> (7 - (sx & 7))) & 1) : row[sx];
            if (invert) v = depth == 1 ? uint8_t(v ^ 1) : uint8_t(v ^ 0xFF);
            pix[size_t(x)] = v;
        }
        for (int64_t at = 0; at < W; at += perRecord) {
            // Starts as zeros, which pad the last record of a row: 300 pixels of 1 bit fill two
            // records and 44 bits of a third.
            uint8_t rec[16] = {};
            for (int64_t k = 0; k < perRecord && at + k < W; ++k) {
                if (depth == 1) {
                    if (pix[size_t(at + k)]) rec[k >> 3] |= uint8_t(0x80 >> (k & 7));
                } else {
                    rec[k] = pix[size_t(at + k)];
                }
            }
            file.Write(rec, 16);
            jobfile::XorInto(check, rec);
        }
        WriteBlock(file, check, rowEnd);
        // c. The run-out beyond the row end.
        Emit(file, c, check, largest);
        // Where the planner believes the head to be, as if the picture had no width. The next
        // row's run starts from this same x.
        const double xEnd = ltr ? left + d : left - d;
        // d. The next row with pixels.
        const int next = GetNextImageRow(rows, rowStride, int(W), depth, r + 1, int(Hh), n);
        // Where the head really is: after a row to the right, the row's pulses come on top. Only
        // this value may go into position, because the next record's travel starts from it.
        const double physX = ltr ? left + XW * mmX + d : left - d;
        // No row left to burn, so the step to the next row is omitted and position stays on this
        // one.
        if (next >= n) {
            position = C3DDPoint(physX, y, 0.0);
            break;
        }
        const double yn = y0 + next * space;
        // Counts the blank rows between. Up to two are crossed inside the block; from three on, as
        // from row 10 to row 14, the block is closed and a travel made instead.
        if (next - r - 1 > 2) {
            WriteBlock(file, check, close);
            Travel(file, check, largest, C3DDPoint(xEnd, y, 0), C3DDPoint(xEnd, yn, 0), workSeps, workCounts,
                   1, device, second);
            WriteBlock(file, check, reopen);
        } else {
            PlanEmit(file, check, largest, {C3DDPoint(xEnd, y, 0), C3DDPoint(xEnd, yn, 0)}, {0, 0}, moveSeps,
                     moveCounts, 1, device, second, 0, 0, 1);
        }
        y = yn;
        r = next;
        // The direction changes with each burned row, not with the row number, so skipped rows do
        // not disturb the alternation.
        ltr = !ltr;
        position = C3DDPoint(physX, y, 0.0);
    }
    GlobalUnlock(data->hBWImage);
    WriteBlock(file, check, close);
}
