/*
 * Turns paths in millimetres into motion records and keeps them in a temporary job file. A path is
 * cleaned and snapped to whole pulses, its corners get speed limits from the pulse tables, and
 * those limits are lowered where a segment has too few pulses for the change of speed.
 * StartJobFile has to come first, because it creates the file, builds the tables and writes the
 * header; travel moves and cuts then append records, and EndJobFile closes the file. The transfer
 * is started once per job, early for a long job and otherwise at the end.
 */
#include "cutterusb/plotlink/planner.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "platform/base/paths.h"
#include "platform/base/tempfile.h"

namespace plotlink {

namespace {

double Length(PointMm a) {
    return std::hypot(a.x, a.y);
}

PointMm Unit(PointMm a) {
    const double l = Length(a);
    if (l < 0.00001) return a;
    return {a.x / l, a.y / l};
}

PointMm Sub(PointMm a, PointMm b) {
    return {a.x - b.x, a.y - b.y};
}

// NaN is unequal to itself and becomes 0 here, because std::clamp would pass it on.
double Clamp(double v) {
    if (!(v == v)) return 0;
    return std::clamp(v, -kCoordinateLimitMm, kCoordinateLimitMm);
}

// One write may take only part of the data, so the rest is offered again. A result of 0 counts as
// failure, since retrying it could loop without end.
bool WriteAll(int fd, const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = ::write(fd, p, size);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        p += n;
        size -= size_t(n);
    }
    return true;
}

} // namespace

// Unit vectors are compared, so length does not matter: opposite directions lie 2 apart, and the
// limit of 0.0001 allows a turn of roughly 0.0001 radian.
bool SameDirection(PointMm a, PointMm b) {
    return Length(Sub(Unit(a), Unit(b))) < 0.0001;
}

void Planner::Prepare(const DeviceBytes& device, const SpeedBytes& speed) {
    params = ReadPlanParams(device, speed);
    subdivision[0] = params.axis[0].subdivision;
    subdivision[1] = params.axis[1].subdivision;
    BuildPulseTables(tables, speed, kClock, params.axis[0].MmPerPulse());
    const auto& T = tables.T;
    const double pX = params.axis[0].MmPerPulse();
    // Ticks per second over ticks per pulse is pulses per second, and pX makes that mm/s. With 64
    // pulses per mm and a last entry of 104 the result is 4000000 / 104 / 64, about 601 mm/s.
    topSpeed = kClock / T.back() * pX;
    size_t j = tables.Last();
    // Finds the first step whose separation is at most one tick above the next one. Without such a
    // pair the last entry is used and cornerCap equals topSpeed.
    for (size_t k = 0; k + 1 < T.size(); ++k)
        if (int64_t(T[k]) - int64_t(T[k + 1]) <= 1) {
            j = k;
            break;
        }
    cornerCap = kClock / T[j] * pX;
}

// Bisects for a path speed at which the turn from a to b changes each axis by fewer table steps
// than its subdivision. lo holds the last speed that passed and is returned, so the result errs to
// the slow side; from 600 the interval falls below 0.01 after 16 halvings.
double Planner::CornerSpeedLimit(PointMm a, PointMm b) const {
    a = Unit(a);
    b = Unit(b);
    double lo = 0;
    double hi =
        (std::fabs(a.x - b.x) < 0.0001 && std::fabs(a.y - b.y) < 0.0001) ? params.travelSpeed : topSpeed;
    if (!(hi > 0) || !std::isfinite(hi)) return 0;
    const double ppm[2] = {params.axis[0].PulsesPerMm(), params.axis[1].PulsesPerMm()};
    while (std::fabs(lo - hi) >= 0.01) {
        const double t = (lo + hi) / 2;
        const bool ok = IndexStepsWithin(tables.T, a.x * t * ppm[0], b.x * t * ppm[0], subdivision[0]) &&
                        IndexStepsWithin(tables.T, a.y * t * ppm[1], b.y * t * ppm[1], subdivision[1]);
        (ok ? lo : hi) = t;
    }
    return lo;
}

// Lowers f1, the faster end of a segment, to what can be reached from f0 within a pulses of the
// main axis. Multiplying by g turns a path speed into that axis's speed, and dividing by g turns
// it back. Returns true only for a drop of 0.0001 or more, which makes the caller run another
// pass.
bool Planner::LimitEndSpeed(PointMm u, int64_t a, int axis, double f0, double& f1) const {
    const auto& T = tables.T;
    const auto& N = tables.N;
    const AxisDrive& drive = params.axis[axis];
    const double g = std::fabs(axis ? u.y : u.x);
    if (!(g > 0)) return false;
    const uint32_t S0 = SeparationOf(T, double(MmToPulses(drive, f0 * g)));
    const uint32_t S1 = SeparationOf(T, double(MmToPulses(drive, f1 * g)));
    if (S0 == S1) return false;
    size_t i = NearestTableIndex(T, S0);
    const size_t e = NearestTableIndex(T, S1);
    while (i < e) {
        if (a < N[i]) break;
        a -= N[i];
        if (a == 0) break;
        ++i;
    }
    i = std::min(i, tables.Last());
    // The speed is taken midway between two steps: separations 200 and 190 give 195 ticks, or
    // 4000000 / 195 / 64, about 320 mm/s at 64 pulses per mm with g = 1. The 64-bit sum cannot
    // overflow.
    const uint32_t o = i == tables.Last() ? T[i] : uint32_t((uint64_t(T[i]) + T[i + 1]) / 2);
    const double r = kClock / double(std::max<uint32_t>(o, 1)) / drive.PulsesPerMm() / g;
    if (std::fabs(f1 - r) >= 0.0001) {
        if (r <= f1) {
            f1 = r;
            return true;
        }
        return false;
    }
    f1 = r;
    return false;
}

// Lowering one point can put the far end of a neighbouring segment out of reach, so passes repeat
// until nothing changes. The slower end of a segment is held and the faster one limited, which
// treats speeding up and slowing down alike. v needs one entry per point.
void Planner::LimitSegmentSpeeds(const std::vector<PointMm>& path, std::vector<double>& v) const {
    const size_t n = path.size();
    if (n < 2) return;
    struct Seg {
        PointMm u;
        int64_t count;
        int axis;
    };
    std::vector<Seg> segs(n - 1);
    for (size_t i = 0; i + 1 < n; ++i) {
        const int64_t dx = std::llabs(MmToPulses(params.axis[0], path[i + 1].x - path[i].x));
        const int64_t dy = std::llabs(MmToPulses(params.axis[1], path[i + 1].y - path[i].y));
        segs[i] = {Unit(Sub(path[i + 1], path[i])), dx >= dy ? dx : dy, dx >= dy ? 0 : 1};
    }
    // Every change lowers a limit by 0.0001 or more; the cap only guards against a pathological
    // table.
    const size_t maxPasses = 4 * n + 64;
    for (size_t pass = 0; pass < maxPasses; ++pass) {
        bool changed = false;
        for (size_t i = 0; i + 1 < n; ++i) {
            const Seg& s = segs[i];
            if (v[i + 1] <= v[i])
                changed |= LimitEndSpeed(s.u, s.count, s.axis, v[i + 1], v[i]);
            else
                changed |= LimitEndSpeed(s.u, s.count, s.axis, v[i], v[i + 1]);
        }
        if (!changed) break;
    }
}

Planner::Prepared Planner::PreparePath(std::vector<PointMm> path) const {
    Prepared out;
    if (path.size() < 2 || tables.T.empty()) return out;
    for (PointMm& p : path)
        p = {Clamp(p.x), Clamp(p.y)};
    // Straight runs merged.
    std::vector<PointMm> merged;
    merged.reserve(path.size());
    for (const PointMm& q : path) {
        const size_t m = merged.size();
        if (m >= 2 && SameDirection(Sub(merged[m - 1], merged[m - 2]), Sub(q, merged[m - 1])))
            merged[m - 1] = q;
        else
            merged.push_back(q);
    }
    auto pulses = [&](PointMm d) {
        const int64_t dx = MmToPulses(params.axis[0], d.x), dy = MmToPulses(params.axis[1], d.y);
        return std::max(std::llabs(dx), std::llabs(dy));
    };
    // Empty segments dropped, long ones split.
    std::vector<PointMm> split;
    split.reserve(merged.size());
    split.push_back(merged[0]);
    for (size_t i = 1; i < merged.size(); ++i) {
        // Measured from the last kept point, so moves too small for one pulse add up instead of
        // getting lost.
        const PointMm a = split.back(), b = merged[i];
        const int64_t H = pulses(Sub(b, a));
        if (H == 0) continue;
        if (H > kMaxSegmentPulses) {
            // Rounds up: 70000 pulses give 99999 / 30000 = 3 pieces, and the loop adds the two
            // inner points.
            const int64_t k = (H + kMaxSegmentPulses - 1) / kMaxSegmentPulses;
            for (int64_t j = 1; j < k; ++j)
                split.push_back(
                    {a.x + (b.x - a.x) * double(j) / double(k), a.y + (b.y - a.y) * double(j) / double(k)});
        }
        split.push_back(b);
    }
    // Snapped to whole pulses; segments that became empty dropped.
    const double pX = params.axis[0].MmPerPulse(), pY = params.axis[1].MmPerPulse();
    std::vector<PointMm> pts;
    pts.reserve(split.size());
    for (const PointMm& q : split) {
        const PointMm s{double(MmToPulses(params.axis[0], q.x)) * pX,
                        double(MmToPulses(params.axis[1], q.y)) * pY};
        if (!pts.empty() && pulses(Sub(s, pts.back())) == 0) continue;
        pts.push_back(s);
    }
    const size_t n = pts.size();
    if (n < 2) return out;
    // The first and last limits stay 0, so a path starts and ends at a standstill.
    std::vector<double> v(n, 0.0);
    for (size_t j = 1; j + 1 < n; ++j) {
        const PointMm a = Sub(pts[j], pts[j - 1]), b = Sub(pts[j + 1], pts[j]);
        v[j] = CornerSpeedLimit(a, b);
        if (!SameDirection(a, b) && v[j] > cornerCap) v[j] = cornerCap;
    }
    LimitSegmentSpeeds(pts, v);
    out.points = std::move(pts);
    out.limits = std::move(v);
    return out;
}

std::vector<jobfile::MotionRecord> Planner::PlanPathRecords(std::vector<PointMm> path, bool cutting) const {
    std::vector<jobfile::MotionRecord> records;
    const Prepared p = PreparePath(std::move(path));
    BuildMotionRecords(records, p.points, p.limits, tables, params, cutting);
    if (cutting)
        for (auto& r : records)
            r.axis |= jobfile::kCutting;
    return records;
}

// ---- the job file ----

JobWriter::JobWriter(std::function<JobSettings()> settings, std::function<void(int)> startTransfer)
    : m_settings(std::move(settings)), m_startTransfer(std::move(startTransfer)) {}

JobWriter::~JobWriter() {
    DeleteJobFile();
}

std::string JobWriter::FileName() const {
    std::lock_guard<std::mutex> g(m_nameLock);
    return m_path;
}

// Unlinking and clearing the name share one lock, so FileName cannot read the name between the two
// steps.
void JobWriter::DeleteJobFile() {
    if (m_fd >= 0) ::close(m_fd); // a job still open when the library closes
    m_fd = -1;
    std::lock_guard<std::mutex> g(m_nameLock);
    if (!m_path.empty()) ::unlink(m_path.c_str());
    m_path.clear();
}

std::vector<PointMm> JobWriter::Scaled(std::vector<PointMm> path) const {
    for (PointMm& p : path)
        p = {p.x * m_sx, p.y * m_sy};
    return path;
}

// The job counts as open even if no temporary file could be made: m_fd stays -1, record writes are
// skipped, and EndJobFile still starts the transfer.
void JobWriter::StartJobFile() {
    m_open = true;
    DeleteJobFile();
    JobSettings s = m_settings ? m_settings() : JobSettings{};
    m_sx = 5000.0 / (s.divisorX > 0 ? s.divisorX : 5000);
    m_sy = 5000.0 / (s.divisorY > 0 ? s.divisorY : 5000);
    char folder[MAX_PATH] = {}, name[MAX_PATH] = {};
    if (GetTempPath(sizeof folder, folder) != 0 && GetTempFileName(folder, "cut", 0, name) != 0) {
        const std::string path = platform::MapPath(name);
        // There is no O_CREAT, so GetTempFileName must already have made the file. The path is
        // kept even if this open fails, so that DeleteJobFile can remove the file.
        m_fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
        std::lock_guard<std::mutex> g(m_nameLock);
        m_path = path;
    }
    PutAt<double>(s.speed, 80, double(s.travelSpeed));
    PutAt<double>(s.speed, 88, double(s.cuttingSpeed));
    m_last = {0, 0};
    m_bytes = 0;
    // The header copies the tables, so they have to be built first.
    m_planner.Prepare(s.device, s.speed);
    WriteJobHeader(s);
    m_transferStarted = false;
}

void JobWriter::WriteJobHeader(const JobSettings& s) {
    std::vector<uint8_t> head(jobfile::kRecordsOffset, 0);
    auto word = [&](size_t w, uint16_t v) {
        head[2 * w] = uint8_t(v);
        head[2 * w + 1] = uint8_t(v >> 8);
    };
    word(jobfile::kWordKind, jobfile::kKindCutter);
    for (size_t i = 0; i < 8; ++i)
        word(jobfile::kWordSignature + i, uint8_t(jobfile::kCutterSignature[i]));
    const uint16_t box[4] = {0, 210, 0, 297};
    for (size_t i = 0; i < 4; ++i)
        word(jobfile::kWordBox + i, box[i]);
    const auto& T = m_planner.tables.T;
    const auto& N = m_planner.tables.N;
    word(jobfile::kWordTableCount, uint16_t(T.size()));
    const double ppmX = m_planner.params.axis[0].PulsesPerMm();
    // Finds the table step of a speed: 600 mm/s at 64 pulses per mm is 4000000 / 38400, truncated
    // to 104 ticks. Speed 0 gets the longest separation and so index 0.
    auto index = [&](double speed) {
        const double sep = speed * ppmX > 0 ? std::trunc(kClock / (speed * ppmX)) : 4294967295.0;
        return uint16_t(NearestTableIndex(T, uint32_t(std::min(sep, 4294967295.0))));
    };
    word(jobfile::kWordTravelIndex, index(GetAt<double>(s.speed, 80)));
    word(jobfile::kWordCutIndex, index(GetAt<double>(s.speed, 88)));
    std::memcpy(&head[2 * jobfile::kWordText], jobfile::kCutterSignature, 9);
    const size_t n = std::min(jobfile::kTableEntries, T.size());
    for (size_t i = 0; i < n; ++i) {
        const uint16_t t = jobfile::StoredSeparation4MHz(T[i]);
        std::memcpy(&head[jobfile::kTable1Offset + 2 * i], &t, 2);
        std::memcpy(&head[jobfile::kTable2Offset + 2 * i], &N[i], 2);
    }
    if (m_fd >= 0 && WriteAll(m_fd, head.data(), head.size())) m_bytes += head.size();
}

void JobWriter::WriteMotionRecords(const std::vector<jobfile::MotionRecord>& records) {
    if (m_fd < 0) return;
    for (size_t at = 0; at < records.size(); at += kRecordsPerWrite) {
        const size_t n = std::min(kRecordsPerWrite, records.size() - at);
        if (!WriteAll(m_fd, records.data() + at, n * sizeof(jobfile::MotionRecord))) return;
        m_bytes += n * sizeof(jobfile::MotionRecord);
    }
}

// The end record has to go out before the file is closed. A second call does nothing because
// m_open is already false.
void JobWriter::EndJobFile(bool secondIn) {
    if (!m_open) return;
    WriteMotionRecords({jobfile::EndRecord(secondIn)});
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
    m_open = false;
    if (!m_transferStarted) {
        m_transferStarted = true;
        if (m_startTransfer) m_startTransfer(8);
    }
}

void JobWriter::UpdateScale() {
    if (!m_settings) return;
    const JobSettings s = m_settings();
    m_sx = 5000.0 / (s.divisorX > 0 ? s.divisorX : 5000);
    m_sy = 5000.0 / (s.divisorY > 0 ? s.divisorY : 5000);
}

// m_last is kept unscaled, so both ends of the move use the divisors read just now, even if these
// changed since the last move.
void JobWriter::EmitTravelMove(PointMm p) {
    UpdateScale();
    const std::vector<PointMm> path{{m_last.x * m_sx, m_last.y * m_sy}, {p.x * m_sx, p.y * m_sy}};
    m_last = p;
    WriteMotionRecords(m_planner.PlanPathRecords(path, false));
}

void JobWriter::EmitCutPath(const std::vector<PointMm>& path) {
    if (path.empty()) return;
    if (std::fabs(m_last.x - path[0].x) >= 0.0001 || std::fabs(m_last.y - path[0].y) >= 0.0001)
        EmitTravelMove(path[0]);
    m_last = path.back();
    UpdateScale();
    WriteMotionRecords(m_planner.PlanPathRecords(Scaled(path), true));
    if (!m_transferStarted && m_bytes > kEarlyTransferBytes) {
        m_transferStarted = true;
        if (m_startTransfer) m_startTransfer(8);
    }
}

} // namespace plotlink
