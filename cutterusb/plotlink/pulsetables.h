// The pulse tables of a job (ticks of a 4 MHz clock between two pulses at each speed step, and
// pulses spent at each step while speeding up or slowing down) and the unit conversions that all
// planning shares.
#pragma once

#include <cstdint>
#include <vector>

#include "cutterusb/plotlink/records.h"

namespace plotlink {

constexpr double kClock = 4000000.0;

// One axis of the device record: travel per revolution, pulses per revolution, subdivision.
struct AxisDrive {
    double travel = 25.0;
    int32_t pulses = 200;
    int32_t subdivision = 8;
    double PulsesPerMm() const;
    double MmPerPulse() const;
};

AxisDrive ReadAxis(const DeviceBytes& device, int axis);

struct PulseTables {
    std::vector<uint32_t> T; // separations, slowest first
    std::vector<uint16_t> N; // pulses per step
    size_t Last() const { return T.empty() ? 0 : T.size() - 1; }
};

// Fills both tables from the speed record's acceleration rows; returns the entries of T.
size_t BuildPulseTables(PulseTables& tables, const SpeedBytes& speed, double clock, double mmPerPulse);

// mm × pulses per mm of the axis, halves away from zero (clamped to ±2^40).
int64_t MmToPulses(const AxisDrive& axis, double mm);

// Index of the entry closest to the separation; ties go to the slower entry.
size_t NearestTableIndex(const std::vector<uint32_t>& T, uint32_t separation);

// Separation (ticks) of a speed in pulses per second; T[0] for a standstill.
uint32_t SeparationOf(const std::vector<uint32_t>& T, double pulsesPerSecond);

// True when the table indexes of two signed speeds (pulses per second) differ by less than limit.
bool IndexStepsWithin(const std::vector<uint32_t>& T, double a, double b, int limit);

} // namespace plotlink
