// Router path output: per sub-path an entry move at z = 0 and the work moves, planned in chunks
// that end where the motion stops or reverses in X and Y after at least 5001 points. The work
// points are read from the caller's list as they are needed (nothing is copied whole), and
// records go to the file in slices of 2000, so memory stays flat whatever the path's length.
#include <algorithm>
#include <cmath>
#include <vector>

#include "jobwriters/millplanner/millplanner.h"
#include "jobwriters/millplanner/routerjob.h"

namespace {

constexpr double kEps = 0.00001;
constexpr INT_PTR kChunkPoints = 5001;
constexpr size_t kSliceRecords = 2000;

// Records written in slices of at most 2000, each in one write, then folded into the check.
class RecordSink {
public:
    RecordSink(CFile& f, char* check) : m_file(f), m_check(check) { m_slice.reserve(kSliceRecords); }
    ~RecordSink() = default;
    void Add(const CRouterRecords& records) {
        for (INT_PTR i = 0; i < records.GetSize(); ++i) {
            m_slice.push_back(records[i]);
            if (m_slice.size() == kSliceRecords) Flush();
        }
        Flush();
    }

private:
    void Flush() {
        if (m_slice.empty()) return;
        m_file.Write(m_slice.data(), UINT(m_slice.size() * sizeof(jobfile::MotionRecord)));
        if (m_check)
            for (const auto& r : m_slice)
                jobfile::XorInto(m_check, &r);
        m_slice.clear();
    }
    CFile& m_file;
    char* m_check;
    std::vector<jobfile::MotionRecord> m_slice;
};

// The work points of one sub-path: head points, then the caller's points [mid, midEnd), then
// tail points.
struct WorkPoints {
    std::vector<CV3DDPoint> head, tail;
    const CRouterPoints* path = nullptr;
    INT_PTR mid = 0, midEnd = 0;
    INT_PTR Size() const { return INT_PTR(head.size()) + (midEnd - mid) + INT_PTR(tail.size()); }
    CV3DDPoint At(INT_PTR j) const {
        if (j < INT_PTR(head.size())) return head[size_t(j)];
        j -= INT_PTR(head.size());
        if (j < midEnd - mid) return (*path)[mid + j];
        return tail[size_t(j - (midEnd - mid))];
    }
};

bool RatiosUsable(const double* r) {
    if (!r) return false;
    for (int k = 0; k < 3; ++k)
        if (!(r[k] > 0.0) || !std::isfinite(r[k])) return false;
    return true;
}

// Every coordinate within the pulse range of its axis (and not NaN): records hold pulse counts,
// and a position beyond 32 bits of pulses cannot be reached.
bool CoordinatesUsable(const CRouterPoints& path, const tagDEVICEPARA& d) {
    const double limit = 2147483647.0 / jobwriters::PulsesPerMM(d.axisX);
    for (INT_PTR i = 0; i < path.GetSize(); ++i) {
        const CV3DDPoint& p = path[i];
        if (!(std::fabs(p.x) < limit) || !(std::fabs(p.y) < limit) || !(std::fabs(p.z) < limit)) return false;
    }
    return true;
}

int LargestTop(const CRouterRecords& recs, int top) {
    for (INT_PTR i = 0; i < recs.GetSize(); ++i)
        top = std::max(top, int(int16_t(recs[i].topStep)));
    return top;
}

double Sign(double v) {
    return v > 0 ? 1.0 : v < 0 ? -1.0 : 0.0;
}

} // namespace

C3DDPoint GetSurfaceEntryPoint(const C3DDPoint& p, const C3DDPoint& q) {
    if (p.z > 0 || p.z == q.z) return C3DDPoint(p.x, p.y, 0.0);
    const double t = -p.z / (q.z - p.z);
    C3DDPoint e = p + (q - p) * t;
    e.z = 0.0;
    return e;
}

unsigned long Prepare3DEngraveData(CFile& file, C3DDPoint pos, double* ratios, CRouterPoints& path,
                                   CDWordArray& counts, tagDEVICEPARA device, tagSPEEDPARA speed,
                                   tagSPEEDRULER ruler, int top, char* check, CDWordArray& seps,
                                   CWordArray& countsTable) {
    if (!millplanner::JobAccepted() || !RatiosUsable(ratios) || !jobwriters::IsAxisUsable(device.axisX) ||
        !jobwriters::IsAxisUsable(device.axisY) || !jobwriters::IsAxisUsable(device.axisZ) ||
        !jobwriters::IsSpeedRecordUsable(speed) || seps.GetSize() == 0 || !CoordinatesUsable(path, device))
        return (unsigned long)top;
    const INT_PTR size = path.GetSize();
    uint64_t total = 0;
    for (INT_PTR k = 0; k < counts.GetSize(); ++k)
        total += counts[k];
    millplanner::SendProgress(0);
    file.SeekToEnd();
    RecordSink sink(file, check);
    CRouterPoints list, chunk;
    chunk.SetSize(0, 10000);
    CRouterRecords recs;
    int result = top;
    bool first = true;
    INT_PTR g = 0;
    uint64_t done = 0;
    for (INT_PTR k = 0; k < counts.GetSize() && g < size; ++k) {
        const INT_PTR n = std::min<INT_PTR>(INT_PTR(counts[k]), size - g);
        if (n == 0) continue;
        millplanner::SendProgress(total ? int(double(done) / double(total) * 100.0) : 0);

        // Work points: points above the surface (z below 0; depths are positive) at either end
        // that lead nowhere are left out.
        INT_PTR a = g, b = g + n - 1;
        while (b - a + 1 >= 3 && path[a].z < -kEps && path[a + 1].z < -kEps)
            ++a;
        while (b - a + 1 >= 3 && path[b].z < -kEps && path[b - 1].z < -kEps)
            --b;
        WorkPoints w;
        w.path = &path;
        if (a == b) {
            CV3DDPoint p = path[a];
            if (p.z > kEps) {
                w.head = {CV3DDPoint(p.x, p.y, 0.0, p.w), p, CV3DDPoint(p.x, p.y, 0.0, p.w)};
            } else if (p.z < -kEps) {
                w.head = {CV3DDPoint(GetSurfaceEntryPoint(p, p), 0.0)};
            } else {
                w.head = {p};
            }
            w.mid = w.midEnd = 0;
        } else {
            const CV3DDPoint f = path[a], l = path[b];
            if (f.z > kEps)
                w.head = {CV3DDPoint(f.x, f.y, 0.0, f.w), f};
            else if (f.z < -kEps)
                w.head = {CV3DDPoint(GetSurfaceEntryPoint(f, path[a + 1]), 0.0)};
            else
                w.head = {f};
            w.mid = a + 1;
            w.midEnd = b;
            const CV3DDPoint before = b - 1 == a ? w.head.back() : path[b - 1];
            if (l.z > kEps)
                w.tail = {l, CV3DDPoint(l.x, l.y, 0.0, l.w)};
            else if (l.z < -kEps)
                w.tail = {CV3DDPoint(GetSurfaceEntryPoint(l, before), 0.0)};
            else
                w.tail = {l};
        }
        const INT_PTR wn = w.Size();
        // The entry point: where the path meets z = 0, which is where the work points begin.
        // Taken from the work points after the points above the surface are left out, so
        // that the entry move ends exactly where the first work move starts.
        const CV3DDPoint w0 = w.At(0);
        const C3DDPoint E(w0.x, w0.y, 0.0);
        if (first) pos.z = E.z, first = false;

        // Entry move at z = 0 (a 45-degree start when X and Y differ).
        list.RemoveAll();
        list.Add(CV3DDPoint(pos, 0.0));
        if (pos == E) list.Add(CV3DDPoint(pos.x, pos.y, pos.z - 0.01, 0.0));
        list.Add(CV3DDPoint(E, 0.0));
        SnapToRouterGrid(list, device);
        {
            const CV3DDPoint d = list[1] - list[0];
            if (std::fabs(d.x) > kEps && std::fabs(d.y) > kEps &&
                std::fabs(std::fabs(d.x) - std::fabs(d.y)) > kEps) {
                const double m = std::min(std::fabs(d.x), std::fabs(d.y));
                list.InsertAt(1, CV3DDPoint(list[0].x + Sign(d.x) * m, list[0].y + Sign(d.y) * m,
                                            list[0].z + d.z, 0.0));
            }
        }
        PlanRouterMoves(device, speed, ruler, ratios, recs, list, seps, countsTable, 0);
        sink.Add(recs);

        pos = w.At(wn - 1);

        // Start speeds along the path, then the points' own feeds.
        tagSPEEDRULER plan = ruler;
        double L = 0.0;
        CV3DDPoint prevRaw = w.At(0);
        auto adjusted = [&](INT_PTR j) {
            CV3DDPoint p = w.At(j);
            if (!ruler.nRulerOn || j == 0) return p;
            L += std::hypot(p.x - prevRaw.x, p.y - prevRaw.y);
            prevRaw = p;
            const bool unset = std::fabs(p.w) < kEps;
            if (L < double(ruler.fRulerLength)) {
                const double v = double(ruler.fRulerSpeed) * 60.0;
                if (p.w > v || unset) p.w = v;
            } else if (ruler.nPointSpeedOn == 0) {
                const double v = speed.dWorkSpeed * 60.0;
                if (p.w > v || unset) p.w = v;
            }
            return p;
        };
        if (ruler.nRulerOn) plan.nPointSpeedOn = 1;

        auto planChunk = [&] {
            millplanner::PumpOneMessage();
            PlanRouterMoves(device, speed, plan, ratios, recs, chunk, seps, countsTable, 1);
            result = LargestTop(recs, result);
            sink.Add(recs);
        };
        chunk.RemoveAll();
        chunk.Add(adjusted(0));
        CV3DDPoint prev = w.At(0), cur = wn > 1 ? w.At(1) : prev;
        for (INT_PTR j = 1; j + 1 < wn; ++j) {
            const CV3DDPoint next = w.At(j + 1);
            const C3DDPoint d1 = cur - prev, d2 = next - cur;
            const CV3DDPoint pj = adjusted(j);
            if (chunk.GetSize() >= kChunkPoints && d1.x * d2.x < kEps && d1.y * d2.y < kEps) {
                chunk.Add(pj);
                planChunk();
                millplanner::SendProgress(int(j * 100 / wn));
                chunk.RemoveAll();
                chunk.Add(pj);
            } else {
                chunk.Add(pj);
            }
            prev = cur;
            cur = next;
        }
        chunk.Add(wn > 1 ? adjusted(wn - 1) : w.At(0));
        planChunk();
        done += uint64_t(n);
        g += n;
    }
    return (unsigned long)result;
}
