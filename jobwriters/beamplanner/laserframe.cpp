// Laser job frame. The start writer checks the records it divides by before anything is
// written, so an unusable record leaves the file untouched.
#include "jobwriters/beamplanner/laserframe.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "jobwriters/jobframe.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/wnd.h"
#include "platform/ui/winapp.h"

namespace {

// One laser job at a time per process.
int g_cornerFactor = 0;
int g_cruiseReserve = 0;
// Cleared on entry to LaserWriteStartOutFile and set only after the header and all four tables are
// written. LaserWriteEndOutFile tests it, so a refused start can't be followed by an end record.
bool g_jobStarted = false;

const tagAXISPARA* Axis(const tagDEVICEPARA& d, int axis) {
    switch (axis) {
    case 0:
        return &d.axisX;
    case 1:
        return &d.axisY;
    case 2:
        return &d.axisZ;
    default:
        return nullptr;
    }
}

// Index of the table entry for a pulse rate: 0 (the slowest) for a rate of 0.
int IndexOfRate(CDWordArray& seps, int rate) {
    // The early return also keeps a rate of zero or below away from SeparationOfRate.
    if (rate <= 0) return 0;
    return FindNearestPulseSep(seps, unsigned(jobwriters::SeparationOfRate(double(rate))));
}

// Null when the process has no main window. LaserStimulateOut then replays as usual but sends no
// progress.
HWND MainWindow() {
    CWnd* w = AfxGetMainWnd();
    return w ? w->GetSafeHwnd() : nullptr;
}

} // namespace

int LaserMM2PulseNumber(int axis, double mm, tagDEVICEPARA& device) {
    const tagAXISPARA* a = Axis(device, axis);
    if (!a) return jobwriters::RoundMMToPulses(mm, 1.0);
    return jobwriters::RoundMMToPulses(mm, jobwriters::PulsesPerMM(*a));
}

double GetLaserMMPerPulse(tagDEVICEPARA& device, int axis) {
    const tagAXISPARA* a = Axis(device, axis);
    return a ? jobwriters::TravelPerPulse(*a) : 0.0;
}

double GetLaserAdvDist(tagDEVICEPARA& device) {
    return std::max(GetLaserMMPerPulse(device, 0), GetLaserMMPerPulse(device, 1));
}

int GetLaserJobCornerFactor() {
    return g_cornerFactor;
}
int GetLaserJobCruiseReserve() {
    return g_cruiseReserve;
}

unsigned LaserWriteStartOutFile(CFile& file, tagDEVICEPARA& device, tagSPEEDPARA& first, tagSPEEDPARA& second,
                                CDWordArray& workSeps, CWordArray& workCounts, CDWordArray& moveSeps,
                                CWordArray& moveCounts, CDRect box, double*, CString& text) {
    // Cleared before the checks, so a refused start also cancels the flag left by an earlier
    // successful job.
    g_jobStarted = false;
    if (!jobwriters::IsAxisUsable(device.axisX) || !jobwriters::IsAxisUsable(device.axisY) ||
        !jobwriters::IsSpeedRecordUsable(first) || !jobwriters::IsSpeedRecordUsable(second))
        return 0;
    // The planner reads these two through the getters below, for corner speeds and cruise length.
    // The start writer therefore has to run before the move lines of the same job are planned.
    g_cornerFactor = first.nCornerFactor;
    g_cruiseReserve = first.nCruiseReserve;
    const double m = GetLaserMMPerPulse(device, 0);
    // Both tables are built with the X millimetres per pulse. The first speed record feeds the
    // work table and the second the move table.
    LaserCreatePulseSepTable(workSeps, workCounts, first, int(jobwriters::kPulseClock), m);
    LaserCreatePulseSepTable(moveSeps, moveCounts, second, int(jobwriters::kPulseClock), m);
    LimitRampBandCounts(moveSeps, moveCounts, second, m);

    jobwriters::JobHeader h;
    h.PutWord(jobfile::kWordKind, jobfile::kKindLaser);
    h.PutSignature();
    h.PutWord(jobfile::kWordTableCount, uint16_t(workSeps.GetSize()));
    // The speed becomes X pulses per second and then the index of the nearest separation in the
    // work table. The replay reads this word back as the limit for travel records.
    const int travel = IndexOfRate(workSeps, LaserMM2PulseNumber(0, first.dMoveSpeed, device));
    h.PutWord(jobfile::kWordTravelIndex, uint16_t(std::min(2047, travel)));
    h.PutWord(jobfile::kWordCutIndex,
              uint16_t(IndexOfRate(workSeps, LaserMM2PulseNumber(2, first.dWorkSpeed, device))));
    // The box corners may come in either order. Each edge is then moved outwards by half a unit:
    // left 10 and right 2 are passed on as 1.5 and 10.5.
    const double left = std::min(box.left, box.right), right = std::max(box.left, box.right);
    const double top = std::min(box.top, box.bottom), bottom = std::max(box.top, box.bottom);
    h.PutTrunc(jobfile::kWordBox, left - 0.5);
    h.PutTrunc(jobfile::kWordBox + 1, right + 0.5);
    h.PutTrunc(jobfile::kWordBox + 2, top - 0.5);
    h.PutTrunc(jobfile::kWordBox + 3, bottom + 0.5);
    h.PutText(text);
    // LaserStimulateOut relies on this order: header, work separations, work counts, move
    // separations, move counts.
    file.Write(h.bytes, UINT(sizeof h.bytes));
    jobwriters::WriteSeparationBlock(file, workSeps);
    jobwriters::WriteCountBlock(file, workCounts);
    jobwriters::WriteSeparationBlock(file, moveSeps);
    jobwriters::WriteCountBlock(file, moveCounts);
    g_jobStarted = true;
    return unsigned(jobfile::kLaserRecordsOffset);
}

void LaserWriteEndOutFile(CFile& file, char* check, int largestIndex, int power, int speed1, int speed2,
                          CDRect& box, int endCode) {
    // The header is read back from the file, changed in memory and written over the old one at the
    // start, so every word not set below keeps the start writer's value. If reading it fails,
    // nothing is appended.
    if (!g_jobStarted) return;
    jobwriters::JobHeader h;
    if (!h.ReadFrom(file)) return;
    jobwriters::AppendEndRecord(file);
    // Replaces the cut index the start writer put in the same word. The replay uses the final
    // value as its limit for work records.
    h.PutWord(jobfile::kWordCutIndex, uint16_t(largestIndex));
    h.PutWord(jobfile::kWordEndValue, jobfile::kLaserEndValue);
    // A non-null pointer must have 16 readable bytes behind it. Null leaves those words as they
    // were read.
    if (check) std::memcpy(h.bytes + 2 * jobfile::kWordCheck, check, 16);
    h.PutWord(jobfile::kWordLaserPower, uint16_t(power));
    h.PutWord(jobfile::kWordLaserSpeeds, uint16_t(speed1));
    h.PutWord(jobfile::kWordLaserSpeeds + 1, uint16_t(speed2));
    // Half a unit is added to all four edges here, so the box is shifted and not widened: 3 to 8
    // goes in as 3.5 to 8.5.
    h.PutTrunc(jobfile::kWordLaserDataBox, box.left + 0.5);
    h.PutTrunc(jobfile::kWordLaserDataBox + 1, box.right + 0.5);
    h.PutTrunc(jobfile::kWordLaserDataBox + 2, box.top + 0.5);
    h.PutTrunc(jobfile::kWordLaserDataBox + 3, box.bottom + 0.5);
    h.PutWord(jobfile::kWordLaserEndCode, uint16_t(endCode));
    h.WriteAt0(file);
}

unsigned LaserStimulateOut(CFile& file) {
    std::vector<uint8_t> head(jobfile::kLaserRecordsOffset, 0);
    file.SeekToBegin();
    // The header and the four tables are needed in full, so a shorter file counts as 0 seconds.
    // Passing this test also means the subtraction for the record total below can't wrap.
    if (file.Read(head.data(), UINT(head.size())) != head.size()) return 0;
    jobwriters::JobHeader h;
    std::memcpy(h.bytes, head.data(), sizeof h.bytes);
    uint16_t tables[4][jobfile::kTableEntries];
    int lengths[4];
    for (int t = 0; t < 4; ++t)
        lengths[t] = jobwriters::ReadReplayWords(
            head.data() + jobfile::kHeaderBytes + t * jobfile::kTableBytes, tables[t]);
    const jobwriters::ReplayTable work{tables[0], lengths[0], tables[1], lengths[1]};
    const jobwriters::ReplayTable move{tables[2], lengths[2], tables[3], lengths[3]};
    const int limitTravel = h.Word(jobfile::kWordTravelIndex), limitWork = h.Word(jobfile::kWordCutIndex);

    const ULONGLONG length = file.GetLength();
    const uint64_t total = (length - jobfile::kLaserRecordsOffset) / 16;
    const HWND main = MainWindow();
    const jobwriters::ReplayTable* active = &work;
    uint64_t seconds = 0, micros = 0, records = 0, skip = 0, rasterSkip = 0, currentSep = 1;
    bool counted = false;
    int lastPercent = -1;
    // Keeps micros below one million by carrying whole seconds: 700,000 plus 800,000 becomes 1
    // second and 500,000. The counted flag remembers any non-zero time, so a very short job can
    // still be reported as 1.
    auto add = [&](uint64_t us) {
        if (us) counted = true;
        micros += us;
        seconds += micros / 1000000;
        micros %= 1000000;
    };
    uint8_t rec[16];
    file.Seek(LONGLONG(jobfile::kLaserRecordsOffset), CFile::begin);
    while (file.Read(rec, UINT(sizeof rec)) == sizeof rec) {
        ++records;
        const int percent = int(records * 100 / std::max<uint64_t>(total, 1));
        // Sent only when the whole percentage changes, not for every record. Starting from -1 lets
        // the first record report even 0 percent.
        if (percent != lastPercent && main) {
            lastPercent = percent;
            SendMessage(main, jobwriters::kProgressMessage, WPARAM(percent), 0);
        }
        uint16_t w[8];
        for (int k = 0; k < 8; ++k)
            w[k] = uint16_t(rec[2 * k] | (rec[2 * k + 1] << 8));
        // Skipped records are payload: they count towards progress, but their words are not
        // interpreted, not even one that looks like the end marker.
        if (skip > 0) {
            --skip;
            continue;
        }
        if (rasterSkip > 0) {
            --rasterSkip;
            continue;
        }
        switch (w[0]) {
        case 0xFFFF:
            goto done;
        case 0x8007:
            skip = w[2];
            continue;
        case 0x8001:
        case 0x8005:
            active = &move;
            skip = w[2];
            continue;
        case 0x8002:
        case 0x8006:
            active = &work;
            continue;
        case 0x8004:
        case 0x8008:
            continue;
        case 0x8003:
            // Number of 16-byte records that hold the raster data, rounded up, with 16 items per
            // record or 128. For w[1] = 200 that is 215 / 16 = 13 records or 327 / 128 = 2.
            rasterSkip = rec[7] == 8 ? (uint64_t(w[1]) + 15) / 16 : (uint64_t(w[1]) + 127) / 128;
            // The signed correction in w[7] can make the sum negative, so it is held at 0. 64-bit
            // arithmetic is needed because the product of two 16-bit words can pass the range of
            // int.
            add(uint64_t(std::max<int64_t>(0, int64_t(w[2]) * w[1] + int16_t(w[7]))) * currentSep);
            continue;
        default:
            break;
        }
        const int start = int(int16_t(w[4]));
        // The index comes from the file, so it is checked against the active table; outside it the
        // separation is 1. The value stays in currentSep for raster records that follow.
        currentSep = start >= 0 && start < active->count ? active->separations[start] : 1;
        add(jobwriters::ReplayRecordMicros(w, *active, (rec[7] & 0x80) ? limitWork : limitTravel));
    }
done:
    if (seconds == 0 && counted) return 1;
    return unsigned(std::min<uint64_t>(seconds, 0xFFFFFFFFu));
}

double GetLaserSweepPrevDist(double speed, tagDEVICEPARA& device, CDWordArray& seps, CWordArray& counts) {
    const double perMM = jobwriters::PulsesPerMM(device.axisX);
    const uint32_t T = jobwriters::SeparationOfRate(perMM * speed);
    uint64_t sum = 0;
    const INT_PTR n = std::min(seps.GetSize(), counts.GetSize());
    // Adds the counts of the entries at or slower than the target. With separations 4000, 2000 and
    // 1000 and T = 1500, the first two are summed.
    for (INT_PTR i = 0; i < n; ++i)
        if (seps[i] >= T) sum += counts[i];
    return double(sum) * GetLaserMMPerPulse(device, 0);
}
