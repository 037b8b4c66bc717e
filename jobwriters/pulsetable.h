// The controller's acceleration tables, shared by the laser and the router job writers: a table
// of separations (clock ticks between two step pulses, slowest first) and one of pulse counts
// per entry, at most 2047 entries. Compiled into both writer libraries from this one source.
#pragma once

#include <cstdint>

#include "jobwriters/devicepara.h"
#include "platform/base/collections.h"

// Builds one table from the speed record: the exponential ramp when nRampKind is non-zero, the
// curve ramp otherwise; clock in ticks per second, mm the millimetres per pulse. Returns 1.
// The record must pass jobwriters::IsSpeedRecordUsable; the builders also stop after a bounded
// number of pulses, so no record makes them run without end.
int LaserCreatePulseSepTable(CDWordArray& separations, CWordArray& counts, tagSPEEDPARA& speed, int clock,
                             double mm);

// Index of the entry nearest to a separation: 0 above entry 0 and for tables of fewer than two
// entries; otherwise a binary search, ties to the lower index.
int FindNearestPulseSep(CDWordArray& separations, unsigned separation);

// Scales the counts of the move table so that each speed band of the second speed record ramps
// within its distance budget.
void LimitRampBandCounts(CDWordArray& separations, CWordArray& counts, tagSPEEDPARA& speed, double mm);

namespace jobwriters {

// The controller's pulse clock, ticks per second.
constexpr double kPulseClock = 16000000.0;

// A double to uint32, saturating at the limits, NaN giving 0.
inline uint32_t SaturateUInt32(double v) {
    if (!(v > 0.0)) return 0;
    if (v >= 4294967295.0) return 0xFFFFFFFFu;
    return uint32_t(v);
}

// Separation in ticks of 16 MHz for a pulse rate: trunc(16,000,000 / rate), UINT32_MAX (slower
// than any entry) for a rate that is not positive.
inline uint32_t SeparationOfRate(double rate) {
    if (!(rate > 0.0)) return 0xFFFFFFFFu;
    return SaturateUInt32(kPulseClock / rate);
}

// A table read back from a job file (zero entries dropped), as the controller uses it.
struct ReplayTable {
    const uint16_t* separations = nullptr; // 1 MHz ticks
    int count = 0;
    const uint16_t* counts = nullptr;
    int countEntries = 0;
};

// Time in microseconds the controller takes for one motion record (words w) on its main axis:
// start at word 4 with word 5 pulses, climb one entry at a time to word 6 (capped at the table's
// end), take word 7 pulses there, then fall one entry at a time (not below 0), each step taking
// its entry's count, until the main-axis pulses are used; the separation is the entry's, or the
// limit's when the index is above the limit. A step that can move no further and would take no
// pulse takes the rest.
uint64_t ReplayRecordMicros(const uint16_t (&w)[8], const ReplayTable& table, int limit);

} // namespace jobwriters
