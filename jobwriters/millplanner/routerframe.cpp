// Router job frame: main axis, header and tables, end record, tool tail and the run-time
// replay of the finished file.
#include <algorithm>
#include <cmath>
#include <vector>

#include "jobwriters/jobframe.h"
#include "jobwriters/millplanner/millplanner.h"
#include "jobwriters/millplanner/routerjob.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"
#include "platform/ui/wnd.h"

namespace {

int g_cornerFactor = 0;
// Copied from the speed record by Prepare3DOutHead once its checks pass; a refused head leaves the
// previous value in place.
int g_cruiseReserve = 0;
// True only between a completely written head and the matching end call. Path output asks for it
// through JobAccepted.
bool g_accepted = false;

// Any axis number other than 1 or 2 yields the X block, so callers that can receive other numbers
// must check the range first, as RouterMM2Pulse does.
const tagAXISPARA& AxisBlock(const tagDEVICEPARA& d, int axis) {
    return axis == 1 ? d.axisY : axis == 2 ? d.axisZ : d.axisX;
}

// Index for a speed on an axis: the slowest entry for a speed that is not positive.
int IndexOfSpeed(CDWordArray& seps, double pulsesPerMM, double speed) {
    // Written as a negated comparison so that NaN also takes entry 0.
    if (!(speed > 0.0)) return 0;
    return FindNearestPulseSep(seps, jobwriters::SeparationOfRate(pulsesPerMM * speed));
}

HWND MainWindow() {
    CWnd* w = AfxGetMainWnd();
    return w ? w->GetSafeHwnd() : nullptr;
}

bool DeviceUsable(const tagDEVICEPARA& d) {
    return jobwriters::IsAxisUsable(d.axisX) && jobwriters::IsAxisUsable(d.axisY) &&
           jobwriters::IsAxisUsable(d.axisZ);
}

} // namespace

namespace millplanner {

bool& JobAccepted() {
    return g_accepted;
}

void SendProgress(int percent) {
    if (HWND main = MainWindow()) SendMessage(main, jobwriters::kProgressMessage, WPARAM(percent), 0);
}

// The kinds are tried in table order and the first hit ends the call, so a pending paint goes
// before a timer, and a timer before progress.
void PumpOneMessage() {
    MSG msg;
    // Paints and timers of every window, and progress posted to any of them; nothing else.
    static constexpr UINT kKinds[][2] = {{WM_PAINT, WM_PAINT},
                                         {WM_TIMER, WM_TIMER},
                                         {jobwriters::kProgressMessage, jobwriters::kProgressMessage}};
    for (const auto& k : kKinds)
        if (PeekMessage(&msg, nullptr, k[0], k[1], PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessage(&msg);
            return;
        }
}

} // namespace millplanner

int GetRouterCruiseReserve() {
    return g_cruiseReserve;
}

int RouterMM2Pulse(const tagDEVICEPARA& device, int axis, double mm) {
    // With no such axis the value is rounded at a factor of 1, so it stays in its own unit.
    if (axis < 0 || axis > 2) return jobwriters::RoundMMToPulses(mm, 1.0);
    return jobwriters::RoundMMToPulses(mm, jobwriters::PulsesPerMM(AxisBlock(device, axis)));
}

// Picks the axis with the largest travel per pulse, fills ratios with that travel divided by each
// axis's own, then overwrites all three axis blocks with the main one. Travels of 0.01, 0.005 and
// 0.0025 give main axis 0 and ratios 1, 2 and 4. The original blocks are lost in the caller's
// record, so a second call on it would return ratios of 1.
int GetRouterMainAxis(tagDEVICEPARA& device, double* ratios) {
    const double a[3] = {jobwriters::TravelPerPulse(device.axisX), jobwriters::TravelPerPulse(device.axisY),
                         jobwriters::TravelPerPulse(device.axisZ)};
    int main = 0;
    if (a[1] > a[main]) main = 1;
    if (a[2] > a[main]) main = 2;
    // Leaving here keeps the division below away from unusable travels; the device record stays
    // unchanged.
    if (!DeviceUsable(device)) {
        for (int k = 0; k < 3; ++k)
            ratios[k] = 1.0;
        return main;
    }
    for (int k = 0; k < 3; ++k)
        ratios[k] = a[main] / a[k];
    // Taken by value because AxisBlock returns a reference into the record that the next line
    // overwrites.
    const tagAXISPARA block = AxisBlock(device, main);
    device.axisX = device.axisY = device.axisZ = block;
    return main;
}

// Builds the table, then, for ramp kind 0 only, lengthens entry 0 when the slower of the low and
// work speeds needs a longer pulse separation than the table offers. Entry 0 is the one
// IndexOfSpeed treats as slowest.
void BuildRouterPulseTable(CDWordArray& seps, CWordArray& counts, tagSPEEDPARA& speed, double m) {
    LaserCreatePulseSepTable(seps, counts, speed, int(jobwriters::kPulseClock), m);
    if (speed.nRampKind != 0 || seps.GetSize() == 0) return;
    const double s = std::min(double(speed.dLowSpeed), double(speed.dWorkSpeed));
    if (!(s > 0.0)) return;
    uint32_t T = jobwriters::SaturateUInt32(std::trunc(jobwriters::kPulseClock * m / s));
    // The comparison ignores the low four bits: 960010 masks to 960000 and is kept as it is, while
    // 960016 is cut to 960000.
    if ((T & ~15u) > 960000u) T = 960000u;
    if (T > seps[0]) seps[0] = T;
}

// Writes the header, the separation block and the count block in that order and returns 0. A
// refused device or speed record returns 0xFFFFFFFF before anything is written. The tables filled
// here are the ones Prepare3DEngraveData plans with later.
unsigned long Prepare3DOutHead(CFile& file, CString& text, double*, CDWordArray& seps, CWordArray& counts,
                               tagDEVICEPARA device, tagSPEEDPARA speed, tagSPEEDRULER) {
    // Cleared before the checks, so a refused head also blocks output that would rely on an
    // earlier job's acceptance.
    g_accepted = false;
    if (!DeviceUsable(device) || !jobwriters::IsSpeedRecordUsable(speed)) return 0xFFFFFFFFul;
    g_cornerFactor = speed.nCornerFactor;
    g_cruiseReserve = speed.nCruiseReserve;
    jobwriters::JobHeader h;
    h.PutText(text);
    BuildRouterPulseTable(seps, counts, speed, jobwriters::TravelPerPulse(device.axisX));
    const double px = jobwriters::PulsesPerMM(device.axisX), pz = jobwriters::PulsesPerMM(device.axisZ);
    h.PutWord(jobfile::kWordKind, jobfile::kKindRouter);
    h.PutWord(jobfile::kWordTableCount, uint16_t(seps.GetSize()));
    h.PutWord(jobfile::kWordTravelIndex, uint16_t(std::min(2047, IndexOfSpeed(seps, px, speed.dMoveSpeed))));
    h.PutWord(jobfile::kWordCutIndex, uint16_t(IndexOfSpeed(seps, pz, speed.dWorkSpeed)));
    h.PutWord(jobfile::kWordLowSpeedIndex, uint16_t(IndexOfSpeed(seps, pz, speed.dLowSpeed)));
    h.PutSignature();
    if (device.nAxisValueFlag == jobfile::kAxisValueFlag) {
        const tagAXISPARA* axes[3] = {&device.axisX, &device.axisY, &device.axisZ};
        for (int k = 0; k < 3; ++k)
            h.PutTrunc(jobfile::kWordAxisValues + k,
                       jobwriters::PulsesPerMM(*axes[k]) * double(axes[k]->fAxisValue));
    }
    file.Write(h.bytes, UINT(sizeof h.bytes));
    jobwriters::WriteSeparationBlock(file, seps);
    jobwriters::WriteCountBlock(file, counts);
    // Set last: CFile::Write throws on failure, and the flag then stays false.
    g_accepted = true;
    return 0;
}

// Closes the job: appends the end record, patches the header already in the file, adds the tool
// tail and returns the replayed run time in seconds. It returns 0 without writing when no head was
// accepted, the device is unusable, or the file is too short to hold the header and tables.
unsigned long Prepare3DOutEnd(CFile& file, tagDEVICEPARA device, int largestTop, int value158,
                              C3DDPoint start, char* check, CDWordArray& endPositions,
                              CWordArray& firstValues, CWordArray& secondValues, int toolMask, CDRect box,
                              double lowest, double highest, double zValue) {
    if (!g_accepted || !DeviceUsable(device)) return 0;
    jobwriters::JobHeader h;
    if (!h.ReadFrom(file) || file.GetLength() < jobfile::kRecordsOffset) return 0;
    g_accepted = false; // one end per job
    jobwriters::AppendEndRecord(file);
    h.PutTrunc(jobfile::kWordBox, box.left);
    h.PutTrunc(jobfile::kWordBox + 1, box.right);
    h.PutTrunc(jobfile::kWordBox + 2, box.top);
    h.PutTrunc(jobfile::kWordBox + 3, box.bottom);
    // The half steps push the two heights apart before the conversion: 1.234 gives 122.9 as the
    // low value and 123.9 as the high one.
    h.PutTrunc(jobfile::kWordLowHeight, lowest * 100.0 - 0.5);
    h.PutTrunc(jobfile::kWordHighHeight, highest * 100.0 + 0.5);
    // Replaces the index the head stored in this word. ReplayRouterJob uses the word as its work
    // limit, so it must be in the file before the replay starts.
    h.PutWord(jobfile::kWordCutIndex, uint16_t(largestTop));
    h.PutWord(jobfile::kWordEndValue, uint16_t(value158));
    if (check) std::memcpy(h.bytes + 2 * jobfile::kWordCheck, check, 16);
    h.PutInt32(jobfile::kByteStartX, RouterMM2Pulse(device, 0, start.x));
    h.PutInt32(jobfile::kByteStartY, RouterMM2Pulse(device, 1, start.y));
    h.PutInt32(jobfile::kByteStartZ, 0);
    h.PutInt32(jobfile::kByteZPulses, RouterMM2Pulse(device, 2, zValue));
    h.WriteAt0(file);

    // Taken after the end record and before the tail, because the padding depends on where the
    // records stop. Rewriting the header in place does not change it.
    const ULONGLONG length = file.GetLength();
    if (firstValues.GetSize() >= 2) {
        h.PutWord(jobfile::kWordToolCount, uint16_t(firstValues.GetSize()));
        h.PutWord(jobfile::kWordToolFlag, 0xFFFF);
        h.PutWord(jobfile::kWordToolMask, uint16_t(toolMask));
    } else {
        h.PutWord(jobfile::kWordToolCount, 1);
        h.PutWord(jobfile::kWordToolFlag, 0xFFFF);
        h.PutWord(jobfile::kWordToolMask, 0xFFFF);
    }
    h.PutWord(jobfile::kWordModeMask, 0);
    h.PutInt32(jobfile::kByteToolReserved, 0);
    h.WriteAt0(file);

    std::vector<uint8_t> tail(jobfile::RouterPaddingBytes(length) + jobfile::kRouterTailZeroBytes +
                                  2 * jobfile::kToolBlockBytes,
                              0);
    // Both blocks are located from the end of the buffer, so their place does not depend on the
    // padding size.
    uint8_t* a = tail.data() + tail.size() - 2 * jobfile::kToolBlockBytes;
    uint8_t* b = a + jobfile::kToolBlockBytes;
    const INT_PTR ends = endPositions.GetSize();
    // With three end positions and the list 5, 7 the entries read 5, 7, 7; with four end positions
    // the last one reads 0.
    auto value = [&](const CWordArray& v, INT_PTR i) -> uint16_t {
        // A list shorter than the end positions repeats its last value once.
        if (i < v.GetSize()) return v[i];
        if (v.GetSize() > 0 && i == v.GetSize() && v.GetSize() < ends) return v[v.GetSize() - 1];
        return 0;
    };
    auto put = [](uint8_t* p, uint16_t v) {
        p[0] = uint8_t(v);
        p[1] = uint8_t(v >> 8);
    };
    // Counts the one repeated value as well, and stops at the block's capacity.
    const INT_PTR secondCount = std::min<INT_PTR>(
        INT_PTR(jobfile::kToolEntries),
        secondValues.GetSize() + (secondValues.GetSize() > 0 && secondValues.GetSize() < ends ? 1 : 0));
    for (INT_PTR i = 0; i < secondCount; ++i)
        put(a + 8 * i, value(secondValues, i));
    for (INT_PTR i = 0; i < std::min<INT_PTR>(INT_PTR(jobfile::kToolEntries), ends); ++i) {
        const int64_t end = int64_t(endPositions[i]);
        // A tool that ends before the first record (no record of its own) is written as 0.
        const int64_t r = std::max<int64_t>(0, (end - int64_t(jobfile::kRecordsOffset)) / 16 - 1);
        put(b + 8 * i, value(firstValues, i));
        // The record index is split at 1024: an end position 2500 records past the start gives r =
        // 2499, stored as 2 and 451.
        put(b + 8 * i + 2, uint16_t(r >> 10));
        put(b + 8 * i + 4, uint16_t(r & 1023));
        put(b + 8 * i + 6, 100);
    }
    // The header was just rewritten at the front, so the position has to return to the end before
    // the tail goes out.
    file.SeekToEnd();
    file.Write(tail.data(), UINT(tail.size()));
    return ReplayRouterJob(file);
}

// Reads the finished file back and adds up the time of each motion record until the end word, so
// the figure rests on what was written and not on values in memory.
unsigned long ReplayRouterJob(CFile& file) {
    std::vector<uint8_t> head(jobfile::kRecordsOffset, 0);
    file.SeekToBegin();
    // A full read also proves the file reaches the records, so the subtraction for total cannot go
    // below zero.
    if (file.Read(head.data(), UINT(head.size())) != head.size()) return 0;
    jobwriters::JobHeader h;
    std::memcpy(h.bytes, head.data(), sizeof h.bytes);
    uint16_t seps[jobfile::kTableEntries], counts[jobfile::kTableEntries];
    const int ns = jobwriters::ReadReplayWords(head.data() + jobfile::kTable1Offset, seps);
    const int nc = jobwriters::ReadReplayWords(head.data() + jobfile::kTable2Offset, counts);
    const jobwriters::ReplayTable table{seps, ns, counts, nc};
    const int limitTravel = h.Word(jobfile::kWordTravelIndex), limitWork = h.Word(jobfile::kWordCutIndex);
    const ULONGLONG length = file.GetLength();
    const uint64_t total = uint32_t(length - jobfile::kRecordsOffset) / 16u;
    uint64_t seconds = 0, micros = 0, n = 0;
    int lastPercent = -1;
    uint8_t rec[16];
    file.Seek(LONGLONG(jobfile::kRecordsOffset), CFile::begin);
    while (file.Read(rec, UINT(sizeof rec)) == sizeof rec) {
        ++n;
        const int percent = int(n * 100 / std::max<uint64_t>(total, 1));
        // Sending only on a change keeps the blocking SendMessage from running once per record.
        if (percent != lastPercent) {
            lastPercent = percent;
            millplanner::SendProgress(percent);
        }
        millplanner::PumpOneMessage();
        uint16_t w[8];
        for (int k = 0; k < 8; ++k)
            w[k] = uint16_t(rec[2 * k] | (rec[2 * k + 1] << 8));
        if (w[0] == jobfile::kEndWord) break;
        // The top bit of the fourth word selects the limit: set for the work index, clear for the
        // travel index.
        micros += jobwriters::ReplayRecordMicros(w, table, (rec[7] & 0x80) ? limitWork : limitTravel);
        // Whole seconds are carried out after each record, so micros stays below a million: 999999
        // plus 2 becomes one second and 1 left over.
        seconds += micros / 1000000;
        micros %= 1000000;
    }
    return (unsigned long)std::min<uint64_t>(seconds, 0xFFFFFFFFu);
}

// Work is the 3D length inside the sub-paths; travel is the XY distance from the origin to the
// first one and from each end to the next start. Sub-paths (3,4,0)-(3,4,2) and (3,10,2)-(3,12,2)
// give work 4 and travel 5 + 6 = 11. The way back to the origin is not counted.
void CalcPathDistPara(long& zero, long& work, long& travel, CRouterPoints& path, CDWordArray& counts) {
    double w = 0.0, t = 0.0;
    C3DDPoint prev(0, 0, 0);
    INT_PTR at = 0;
    const INT_PTR size = path.GetSize();
    for (INT_PTR k = 0; k < counts.GetSize() && at < size; ++k) {
        const INT_PTR n = std::min<INT_PTR>(INT_PTR(counts[k]), size - at);
        // An empty sub-path must be skipped here, since the code below reads its first and last
        // point.
        if (n == 0) continue;
        const CV3DDPoint& first = path[at];
        t += std::hypot(first.x - prev.x, first.y - prev.y);
        for (INT_PTR i = at + 1; i < at + n; ++i)
            w += (path[i] - path[i - 1]).GetLength();
        prev = path[at + n - 1];
        at += n;
    }
    zero = 0;
    work = long(jobwriters::SaturateInt32(w + 0.5));
    travel = long(jobwriters::SaturateInt32(t + 0.5));
}
