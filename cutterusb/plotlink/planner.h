// Path preparation (straight runs merged, long segments split, points snapped to whole pulses,
// empty segments dropped), speed limits at the points, and the job file that the planned
// records go into.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "cutterusb/plotlink/motion.h"

namespace plotlink {

constexpr int64_t kMaxSegmentPulses = 30000;
constexpr size_t kEarlyTransferBytes = 12800;
constexpr size_t kRecordsPerWrite = 2000;
// Planned coordinates are kept within this many millimetres of the origin.
constexpr double kCoordinateLimitMm = 1.0e6;

struct Planner {
    PulseTables tables;
    PlanParams params;
    double topSpeed = 0;  // of the table's last entry, mm/s
    double cornerCap = 0; // mm/s
    int subdivision[2] = {8, 8};

    void Prepare(const DeviceBytes& device, const SpeedBytes& speed);
    std::vector<jobfile::MotionRecord> PlanPathRecords(std::vector<PointMm> path, bool cutting) const;
    // The cleaned path (whole pulses) and its speed limits, as the records are built from them.
    struct Prepared {
        std::vector<PointMm> points;
        std::vector<double> limits;
    };
    Prepared PreparePath(std::vector<PointMm> path) const;
    double CornerSpeedLimit(PointMm a, PointMm b) const;
    void LimitSegmentSpeeds(const std::vector<PointMm>& path, std::vector<double>& v) const;
    bool LimitEndSpeed(PointMm u, int64_t count, int axis, double fixed, double& limited) const;
};

bool SameDirection(PointMm a, PointMm b);

// What a job takes from the library when its file is started.
struct JobSettings {
    DeviceBytes device{};
    SpeedBytes speed{};
    int travelSpeed = 600, cuttingSpeed = 600;
    int divisorX = 5000, divisorY = 5000;
};

class JobWriter {
public:
    // settings: read when a job starts (records, speeds) and at every move (scale divisors);
    // startTransfer(kind).
    JobWriter(std::function<JobSettings()> settings, std::function<void(int)> startTransfer);
    ~JobWriter();
    JobWriter(const JobWriter&) = delete;
    JobWriter& operator=(const JobWriter&) = delete;

    void StartJobFile();
    void EndJobFile(bool secondIn);
    void EmitTravelMove(PointMm p);
    void EmitCutPath(const std::vector<PointMm>& path);
    // Deletes the last job file (the library closes).
    void DeleteJobFile();

    bool JobOpen() const { return m_open; }
    // Linux path; empty before the first job. Other threads ask for it while a job is written.
    std::string FileName() const;
    const Planner& CurrentPlanner() const { return m_planner; }
    uint64_t FileBytes() const { return m_bytes; }

private:
    void WriteMotionRecords(const std::vector<jobfile::MotionRecord>& records);
    void WriteJobHeader(const JobSettings& s);
    std::vector<PointMm> Scaled(std::vector<PointMm> path) const;
    void UpdateScale(); // the cutter may change its scale divisors during a job

    std::function<JobSettings()> m_settings;
    std::function<void(int)> m_startTransfer;
    Planner m_planner;
    int m_fd = -1;
    bool m_open = false;
    mutable std::mutex m_nameLock;
    std::string m_path;
    uint64_t m_bytes = 0;
    bool m_transferStarted = false;
    PointMm m_last;
    double m_sx = 1, m_sy = 1;
};

} // namespace plotlink
