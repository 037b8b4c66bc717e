// Controller machine description (tagDEVICEPARA, 304 bytes) and speed plan (tagSPEEDPARA, 340
// bytes), shared by the job writers and the device panel, and the 984-byte device setting file
// that holds one of the first and two of the second.
//
// Little-endian packed records; every field keeps its byte offset. Fields nobody here interprets
// ("kept") are carried unchanged by every writer. The job writers read bytes 212, 236 and 260
// as a float axis value, so those bytes are carried too, never zeroed.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>

#include "platform/base/fd.h"
#include "platform/base/fdio.h"

#pragma pack(push, 1)

// One axis of the machine: pulses per motor revolution, the axis value (kept), travel per motor
// revolution in millimetres, subdivision (microstep factor), 4 reserved bytes.
struct tagAXISPARA {
    int32_t nPulsePerCircle;
    float fAxisValue;
    double dDistPerCircle;
    int32_t nSubdivision;
    uint8_t reserved[4];
};
static_assert(sizeof(tagAXISPARA) == 24);

struct tagDEVICEPARA {
    char szMaker[64];           // 0: ended by a zero byte, at most 63 characters
    char szModel[28];           // 64: at most 27 characters
    int32_t nAxisZOrDelay;      // 92: Z axis count (engravers) or machine delay (laser machines)
    uint16_t wLimitLevel;       // 96: level mask
    uint16_t wLimitUse;         // 98: use mask
    uint8_t kept100[20];        // 100: kept (116: axis value flag of the job writers)
    int32_t nHomeSpeed;         // 120: mm/s
    int32_t nZLiftSpeed;        // 124: mm/s
    int32_t nSpindleOrPwm;      // 128: highest spindle rpm, or PWM frequency index 0..1023
    int32_t nPowerMode;         // 132: 0 by duty cycle, 1 by frequency
    int32_t nDutyCycle;         // 136: percent, 1..100
    uint8_t kept140[4];         // 140
    int16_t nLaserValue1;       // 144: hundredths
    int16_t nLaserValue2;       // 146: hundredths
    int16_t nOriginPos;         // 148: 0 lower left, 1 lower right, 2 upper left, 3 upper right
    uint16_t wLaserValue3;      // 150
    uint16_t wBaseCount;        // 152: at least 1
    uint8_t kept154[42];        // 154
    int32_t nTravelX;           // 196: mm
    int32_t nTravelY;           // 200
    int32_t nTravelZ;           // 204
    tagAXISPARA axisX;          // 208
    tagAXISPARA axisY;          // 232
    tagAXISPARA axisZ;          // 256
    int32_t nRotaryPulse;       // 280: pulses per workpiece revolution
    float fRotaryValue;         // 284: reserved
    double dRotaryBacklash;     // 288: degrees
    int32_t nRotarySubdivision; // 296
    uint8_t reserved300[4];     // 300
};

// One acceleration table row (24 bytes).
struct tagACCROW {
    int32_t nOn;          // +0: non-zero when the row is on
    int16_t nCurveLimit1; // +4: low 16 bits of curve limit k (first value)
    int16_t nCurveLimit2; // +6: low 16 bits of curve limit k (second value)
    double dSpeed;        // +8: mm/s up to which the row applies
    double dAcc;          // +16: mm/s²
};
static_assert(sizeof(tagACCROW) == 24);

struct tagSPEEDPARA {
    char szName[72];         // 0: template name, kept
    double dMaxSpeedCopy;    // 72: written as the maximum speed
    double dMoveSpeed;       // 80: maximum speed, mm/s
    double dWorkSpeed;       // 88: lowest maximum speed; written as the maximum speed
    tagACCROW rows[5];       // 96 + 24k
    int16_t nStartFreq;      // 216: Hz, signed
    uint16_t nCornerFactor;  // 218: constant speed in hundredths of mm/s
    float fJumpSpeed;        // 220: mm/s
    int16_t nLastCurveLimit; // 224: limit of the last curve row that is on (low 16 bits)
    int16_t nCruiseReserve;  // 226: stability coefficient
    double dLowSpeed;        // 228: highest plunge speed, kept
    double dMaxSpeedCopy2;   // 236: written as the maximum speed
    uint8_t kept244[12];     // 244
    float fJumpAcc;          // 256: mm/s²
    float fCornerSpeed;      // 260: mm/s, a whole number
    int32_t nCurveLimit1[5]; // 264: radius (cutting) or speed (scanning); <= 0 row off
    int32_t nCurveLimit2[5]; // 284: speed (cutting) or acceleration length (scanning)
    int32_t nAccType;        // 304: 0 piecewise, other values exponential
    uint8_t kept308[32];     // 308
};

#pragma pack(pop)

static_assert(sizeof(tagDEVICEPARA) == 304);
static_assert(offsetof(tagDEVICEPARA, szMaker) == 0);
static_assert(offsetof(tagDEVICEPARA, szModel) == 64);
static_assert(offsetof(tagDEVICEPARA, nAxisZOrDelay) == 92);
static_assert(offsetof(tagDEVICEPARA, wLimitLevel) == 96);
static_assert(offsetof(tagDEVICEPARA, wLimitUse) == 98);
static_assert(offsetof(tagDEVICEPARA, kept100) == 100);
static_assert(offsetof(tagDEVICEPARA, nHomeSpeed) == 120);
static_assert(offsetof(tagDEVICEPARA, nZLiftSpeed) == 124);
static_assert(offsetof(tagDEVICEPARA, nSpindleOrPwm) == 128);
static_assert(offsetof(tagDEVICEPARA, nPowerMode) == 132);
static_assert(offsetof(tagDEVICEPARA, nDutyCycle) == 136);
static_assert(offsetof(tagDEVICEPARA, kept140) == 140);
static_assert(offsetof(tagDEVICEPARA, nLaserValue1) == 144);
static_assert(offsetof(tagDEVICEPARA, nLaserValue2) == 146);
static_assert(offsetof(tagDEVICEPARA, nOriginPos) == 148);
static_assert(offsetof(tagDEVICEPARA, wLaserValue3) == 150);
static_assert(offsetof(tagDEVICEPARA, wBaseCount) == 152);
static_assert(offsetof(tagDEVICEPARA, kept154) == 154);
static_assert(offsetof(tagDEVICEPARA, nTravelX) == 196);
static_assert(offsetof(tagDEVICEPARA, nTravelY) == 200);
static_assert(offsetof(tagDEVICEPARA, nTravelZ) == 204);
static_assert(offsetof(tagDEVICEPARA, axisX) == 208);
static_assert(offsetof(tagDEVICEPARA, axisX) + offsetof(tagAXISPARA, fAxisValue) == 212);
static_assert(offsetof(tagDEVICEPARA, axisX) + offsetof(tagAXISPARA, dDistPerCircle) == 216);
static_assert(offsetof(tagDEVICEPARA, axisX) + offsetof(tagAXISPARA, nSubdivision) == 224);
static_assert(offsetof(tagDEVICEPARA, axisX) + offsetof(tagAXISPARA, reserved) == 228);
static_assert(offsetof(tagDEVICEPARA, axisY) == 232);
static_assert(offsetof(tagDEVICEPARA, axisY) + offsetof(tagAXISPARA, dDistPerCircle) == 240);
static_assert(offsetof(tagDEVICEPARA, axisY) + offsetof(tagAXISPARA, nSubdivision) == 248);
static_assert(offsetof(tagDEVICEPARA, axisZ) == 256);
static_assert(offsetof(tagDEVICEPARA, axisZ) + offsetof(tagAXISPARA, dDistPerCircle) == 264);
static_assert(offsetof(tagDEVICEPARA, axisZ) + offsetof(tagAXISPARA, nSubdivision) == 272);
static_assert(offsetof(tagDEVICEPARA, nRotaryPulse) == 280);
static_assert(offsetof(tagDEVICEPARA, fRotaryValue) == 284);
static_assert(offsetof(tagDEVICEPARA, dRotaryBacklash) == 288);
static_assert(offsetof(tagDEVICEPARA, nRotarySubdivision) == 296);
static_assert(offsetof(tagDEVICEPARA, reserved300) == 300);

static_assert(sizeof(tagSPEEDPARA) == 340);
static_assert(offsetof(tagSPEEDPARA, szName) == 0);
static_assert(offsetof(tagSPEEDPARA, dMaxSpeedCopy) == 72);
static_assert(offsetof(tagSPEEDPARA, dMoveSpeed) == 80);
static_assert(offsetof(tagSPEEDPARA, dWorkSpeed) == 88);
static_assert(offsetof(tagSPEEDPARA, rows) == 96);
static_assert(offsetof(tagSPEEDPARA, rows) + 4 * sizeof(tagACCROW) == 192);
static_assert(offsetof(tagACCROW, nCurveLimit1) == 4 && offsetof(tagACCROW, nCurveLimit2) == 6);
static_assert(offsetof(tagACCROW, dSpeed) == 8 && offsetof(tagACCROW, dAcc) == 16);
static_assert(offsetof(tagSPEEDPARA, nStartFreq) == 216);
static_assert(offsetof(tagSPEEDPARA, nCornerFactor) == 218);
static_assert(offsetof(tagSPEEDPARA, fJumpSpeed) == 220);
static_assert(offsetof(tagSPEEDPARA, nLastCurveLimit) == 224);
static_assert(offsetof(tagSPEEDPARA, nCruiseReserve) == 226);
static_assert(offsetof(tagSPEEDPARA, dLowSpeed) == 228);
static_assert(offsetof(tagSPEEDPARA, dMaxSpeedCopy2) == 236);
static_assert(offsetof(tagSPEEDPARA, kept244) == 244);
static_assert(offsetof(tagSPEEDPARA, fJumpAcc) == 256);
static_assert(offsetof(tagSPEEDPARA, fCornerSpeed) == 260);
static_assert(offsetof(tagSPEEDPARA, nCurveLimit1) == 264);
static_assert(offsetof(tagSPEEDPARA, nCurveLimit2) == 284);
static_assert(offsetof(tagSPEEDPARA, nAccType) == 304);
static_assert(offsetof(tagSPEEDPARA, kept308) == 308);

namespace jobwriters {

// Text into a fixed field: cut to the field's width less one, zero-filled behind.
template <size_t N> void SetFixedText(char (&field)[N], const char* text) {
    std::memset(field, 0, N);
    if (!text) return;
    const size_t n = strnlen(text, N - 1);
    std::memcpy(field, text, n);
}

// Text of a fixed field: up to its first zero byte or the field's end.
template <size_t N> std::string GetFixedText(const char (&field)[N]) {
    return std::string(field, strnlen(field, N));
}

// The narrower types the set-up pages hold some values in: the Y and Z travel per revolution and
// the rotary backlash pass through float; the jump-start speed, jump-start acceleration and
// cornering speed through whole numbers (saturating, NaN giving 0).
inline double ThroughFloat(double v) {
    if (std::isnan(v)) return 0.0;
    if (v > std::numeric_limits<float>::max()) return std::numeric_limits<float>::max();
    if (v < -std::numeric_limits<float>::max()) return -std::numeric_limits<float>::max();
    return double(float(v));
}
inline int32_t ToWholeNumber(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int32_t(v);
}

// Start frequencies are kept in the signed 16-bit field: 1..32767 only. False (the record
// unchanged) for anything else, which the speed page refuses on OK.
inline bool SetStartFrequency(tagSPEEDPARA& sp, long hz) {
    if (hz < 1 || hz > 32767) return false;
    sp.nStartFreq = int16_t(hz);
    return true;
}

// The signal states of the limit masks: 0 first state (level bit set), 1 second state, 2 ignored.
// The six signals from bit value 256 up have no ignored state.
inline int SignalState(const tagDEVICEPARA& d, uint16_t bit) {
    const bool used = bit >= 256 || (d.wLimitUse & bit);
    if (!used) return 2;
    return (d.wLimitLevel & bit) ? 0 : 1;
}
// Writes the states of all signals (states[i] for bit value 1 << i, i 0..15); both masks start
// from zero, so the use mask also carries bits 256 and up afterwards.
inline void SetSignalStates(tagDEVICEPARA& d, const int (&states)[16]) {
    uint16_t level = 0, use = 0;
    for (int i = 0; i < 16; ++i) {
        const uint16_t bit = uint16_t(1u << i);
        if (states[i] == 0)
            level |= bit, use |= bit;
        else if (states[i] == 1)
            use |= bit;
    }
    d.wLimitLevel = level;
    d.wLimitUse = use;
}

// Travel of one pulse of an axis in millimetres; 0 when the divisor is not positive.
inline double TravelPerPulse(const tagAXISPARA& a) {
    const double div = double(a.nPulsePerCircle) * double(a.nSubdivision);
    if (!(div > 0.0)) return 0.0;
    return a.dDistPerCircle / div;
}

// A speed record whose first row is off counts as empty.
inline bool IsSpeedRecordEmpty(const tagSPEEDPARA& sp) {
    return sp.rows[0].nOn == 0;
}

// Rewrites the fields that always follow the maximum speed and the curve speed limits: 72, 88
// and 236 from the maximum speed, the row copies from the limits at 264 and 284, and 224 from the
// limit of the last row that is on.
inline void RewriteDerivedSpeedFields(tagSPEEDPARA& sp) {
    sp.dMaxSpeedCopy = sp.dMoveSpeed;
    sp.dWorkSpeed = sp.dMoveSpeed;
    sp.dMaxSpeedCopy2 = sp.dMoveSpeed;
    int16_t last = 0;
    for (int k = 0; k < 5; ++k) {
        sp.rows[k].nCurveLimit1 = int16_t(uint16_t(uint32_t(sp.nCurveLimit1[k]) & 0xFFFF));
        sp.rows[k].nCurveLimit2 = int16_t(uint16_t(uint32_t(sp.nCurveLimit2[k]) & 0xFFFF));
        if (sp.nCurveLimit1[k] > 0) last = sp.rows[k].nCurveLimit2;
    }
    sp.nLastCurveLimit = last;
}

// What a pass through the set-up pages does to records handed back without an edit: the values
// held in narrower types come back in that precision, and the derived speed fields are rewritten.
// Every other byte stays.
inline void ApplyPageNarrowing(tagDEVICEPARA& d, tagSPEEDPARA& sp) {
    d.axisY.dDistPerCircle = ThroughFloat(d.axisY.dDistPerCircle);
    d.axisZ.dDistPerCircle = ThroughFloat(d.axisZ.dDistPerCircle);
    d.dRotaryBacklash = ThroughFloat(d.dRotaryBacklash);
    sp.fJumpSpeed = float(ToWholeNumber(sp.fJumpSpeed));
    sp.fJumpAcc = float(ToWholeNumber(sp.fJumpAcc));
    sp.fCornerSpeed = float(ToWholeNumber(sp.fCornerSpeed));
    RewriteDerivedSpeedFields(sp);
}

// The device setting file: no header, 984 bytes.
constexpr size_t kDeviceSetFileSize = 984;
#pragma pack(push, 1)
struct DeviceSetFile {
    tagDEVICEPARA device;  // 0
    tagSPEEDPARA cutting;  // 304
    tagSPEEDPARA scanning; // 644: a copy of the cutting plan when no scanning page is shown
};
#pragma pack(pop)
static_assert(sizeof(DeviceSetFile) == kDeviceSetFileSize);
static_assert(offsetof(DeviceSetFile, cutting) == 304 && offsetof(DeviceSetFile, scanning) == 644);

// Decodes the bytes of a setting file: false, out unchanged, unless there are exactly 984.
inline bool DecodeDeviceSetFile(const void* data, size_t size, DeviceSetFile& out) {
    if (!data || size != kDeviceSetFileSize) return false;
    std::memcpy(&out, data, kDeviceSetFileSize);
    return true;
}

// Reads a setting file whole: false, out unchanged, when it cannot be read or is not 984 bytes.
inline bool ReadDeviceSetFile(const std::string& path, DeviceSetFile& out) {
    std::string bytes;
    if (!platform::ReadRegularFile(path, bytes, kDeviceSetFileSize)) return false;
    return DecodeDeviceSetFile(bytes.data(), bytes.size(), out);
}

// Writes a setting file whole, replacing any old one only once the new one is complete.
inline bool WriteDeviceSetFile(const std::string& path, const DeviceSetFile& in) {
    return platform::SafeReplaceFile(path, &in, sizeof in);
}

} // namespace jobwriters
