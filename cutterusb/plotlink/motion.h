// Motion records of planned segments: pulse counts, directions, main axis and the ramp program
// (start step and its pulses, top step and its pulses) against the pulse tables.
#pragma once

#include <vector>

#include "cutterusb/plotlink/pulsetables.h"
#include "jobwriters/controllerjobfile.h"

namespace plotlink {

struct PointMm {
    double x = 0, y = 0;
};

// What planning reads of the device and speed records.
struct PlanParams {
    AxisDrive axis[2];
    double travelSpeed = 600; // mm/s
    double cuttingSpeed = 600;
};

PlanParams ReadPlanParams(const DeviceBytes& device, const SpeedBytes& speed);

// Appends one record per segment of path (speed limits v, one per point).
void BuildMotionRecords(std::vector<jobfile::MotionRecord>& records, const std::vector<PointMm>& path,
                        const std::vector<double>& v, const PulseTables& tables, const PlanParams& params,
                        bool cutting);

uint32_t ChooseCruise(const PulseTables& tables, int64_t a, uint32_t slow, uint32_t fast, uint32_t cruise);

void SplitRamp(jobfile::MotionRecord& record, int64_t a, uint32_t slow, uint32_t fast,
               const PulseTables& tables, bool accelerating);

} // namespace plotlink
