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

// One axis of the machine (the panel: pulses per revolution, a reserved value, travel per
// revolution, subdivision). Pulses per millimetre = nStepsPerRev x nMicroSteps / dTravelPerRev.
struct tagAXISPARA {
    int32_t nStepsPerRev; // +0: pulses per motor revolution
    float fAxisValue;     // +4: mm; router header words 174-176 (the panel keeps it)
    double dTravelPerRev; // +8: mm advanced per motor revolution
    int32_t nMicroSteps;  // +16: driver subdivision
    uint8_t reserved[4];  // +20: not read
};
static_assert(sizeof(tagAXISPARA) == 24);

struct tagDEVICEPARA {
    char szMaker[64];           // 0: ended by a zero byte, at most 63 characters
    char szModel[28];           // 64: at most 27 characters
    int32_t nAxisZOrDelay;      // 92: Z axis count (engravers) or machine delay (laser machines)
    uint16_t wLimitLevel;       // 96: level mask
    uint16_t wLimitUse;         // 98: use mask
    uint8_t kept100[16];        // 100: kept
    int32_t nAxisValueFlag;     // 116: 0x55AA: the router header holds the axis values (kept)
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
    uint8_t kept154[34];        // 154
    int32_t nZAxisFlag;         // 188: 0x5511: the laser machine has a Z axis (kept)
    uint8_t kept192[4];         // 192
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
// One curve entry of the acceleration curve (the panel's acceleration table row).
struct tagACCROW {
    int32_t nCurveOn;     // +0: 1 when the entry is in use (the panel: non-zero when on)
    int16_t nCurveLimit1; // +4: low 16 bits of curve limit k (first value)
    int16_t nCurveLimit2; // +6: low 16 bits of curve limit k (second value)
    double dCurveSpeed;   // +8: mm/s up to which the row applies
    double dCurveAccel;   // +16: mm/s²
};
static_assert(sizeof(tagACCROW) == 24);

struct tagSPEEDPARA {
    char szSpeedName[72];    // 0: template name, kept
    double dMaxSpeedCopy;    // 72: written as the maximum speed
    double dMoveSpeed;       // 80: travel speed, mm/s (the panel: maximum speed)
    double dWorkSpeed;       // 88: work speed, mm/s (the panel: lowest value the maximum speed
                             //     may be stepped down to, written as the maximum speed)
    tagACCROW curve[5];      // 96 + 24k: curve entries
    int16_t nStartFreq;      // 216: start pulse rate, Hz, signed
    uint16_t nCornerFactor;  // 218: corner factor in hundredths (the panel: constant speed)
    float fSoftSpeed;        // 220: take-off speed, mm/s (the panel: jump-start speed)
    int16_t nLastCurveLimit; // 224: limit of the last curve row that is on (low 16 bits)
    int16_t nCruiseReserve;  // 226: pulses kept at cruise speed (the panel: stability coefficient)
    double dLowSpeed;        // 228: low speed, mm/s (the panel: highest plunge speed, kept)
    double dMaxSpeedCopy2;   // 236: written as the maximum speed
    uint8_t kept244[12];     // 244
    float fRampCoef;         // 256: exponential ramp %/s, or curve take-off mm/s² (the panel:
                             //      jump-start acceleration)
    float fZCornerLimit;     // 260: bound of router corner speeds involving Z, mm/s (the panel:
                             //      cornering speed, a whole number)
    int32_t nBandValue[5];   // 264: radius (cutting) or speed (scanning); <= 0 row off
    int32_t nBandLimit[5];   // 284: speed (cutting) or acceleration length (scanning)
    int32_t nRampKind;       // 304: 0 curve (piecewise), other values exponential
    uint8_t kept308[32];     // 308
};

// The router output's speed settings (24 bytes).
struct tagSPEEDRULER {
    int32_t nPointSpeedOn; // 0: non-zero: work segments are capped by their end point's feed
    int32_t nRulerOn;      // 4: non-zero: start speeds along each work path
    float fRulerLength;    // 8: mm of X-Y travel from a work path's start
    float fRulerSpeed;     // 12: mm/s within that length
    int32_t nArcSmoothOn;  // 16: non-zero: plane runs are smoothed by arc fitting
    float fArcSmoothTol;   // 20: mm
};

#pragma pack(pop)

static_assert(sizeof(tagSPEEDRULER) == 24);
static_assert(offsetof(tagSPEEDRULER, fRulerLength) == 8 && offsetof(tagSPEEDRULER, fArcSmoothTol) == 20);
static_assert(sizeof(tagDEVICEPARA) == 304);
static_assert(offsetof(tagDEVICEPARA, szMaker) == 0);
static_assert(offsetof(tagDEVICEPARA, szModel) == 64);
static_assert(offsetof(tagDEVICEPARA, nAxisZOrDelay) == 92);
static_assert(offsetof(tagDEVICEPARA, wLimitLevel) == 96);
static_assert(offsetof(tagDEVICEPARA, wLimitUse) == 98);
static_assert(offsetof(tagDEVICEPARA, kept100) == 100);
static_assert(offsetof(tagDEVICEPARA, nAxisValueFlag) == 116);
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
static_assert(offsetof(tagDEVICEPARA, nZAxisFlag) == 188);
static_assert(offsetof(tagDEVICEPARA, kept192) == 192);
static_assert(offsetof(tagDEVICEPARA, nTravelX) == 196);
static_assert(offsetof(tagDEVICEPARA, nTravelY) == 200);
static_assert(offsetof(tagDEVICEPARA, nTravelZ) == 204);
static_assert(offsetof(tagDEVICEPARA, axisX) == 208);
static_assert(offsetof(tagDEVICEPARA, axisX) + offsetof(tagAXISPARA, fAxisValue) == 212);
static_assert(offsetof(tagDEVICEPARA, axisX) + offsetof(tagAXISPARA, dTravelPerRev) == 216);
static_assert(offsetof(tagDEVICEPARA, axisX) + offsetof(tagAXISPARA, nMicroSteps) == 224);
static_assert(offsetof(tagDEVICEPARA, axisX) + offsetof(tagAXISPARA, reserved) == 228);
static_assert(offsetof(tagDEVICEPARA, axisY) == 232);
static_assert(offsetof(tagDEVICEPARA, axisY) + offsetof(tagAXISPARA, dTravelPerRev) == 240);
static_assert(offsetof(tagDEVICEPARA, axisY) + offsetof(tagAXISPARA, nMicroSteps) == 248);
static_assert(offsetof(tagDEVICEPARA, axisZ) == 256);
static_assert(offsetof(tagDEVICEPARA, axisZ) + offsetof(tagAXISPARA, dTravelPerRev) == 264);
static_assert(offsetof(tagDEVICEPARA, axisZ) + offsetof(tagAXISPARA, nMicroSteps) == 272);
static_assert(offsetof(tagDEVICEPARA, nRotaryPulse) == 280);
static_assert(offsetof(tagDEVICEPARA, fRotaryValue) == 284);
static_assert(offsetof(tagDEVICEPARA, dRotaryBacklash) == 288);
static_assert(offsetof(tagDEVICEPARA, nRotarySubdivision) == 296);
static_assert(offsetof(tagDEVICEPARA, reserved300) == 300);

static_assert(sizeof(tagSPEEDPARA) == 340);
static_assert(offsetof(tagSPEEDPARA, szSpeedName) == 0);
static_assert(offsetof(tagSPEEDPARA, dMaxSpeedCopy) == 72);
static_assert(offsetof(tagSPEEDPARA, dMoveSpeed) == 80);
static_assert(offsetof(tagSPEEDPARA, dWorkSpeed) == 88);
static_assert(offsetof(tagSPEEDPARA, curve) == 96);
static_assert(offsetof(tagSPEEDPARA, curve) + 4 * sizeof(tagACCROW) == 192);
static_assert(offsetof(tagACCROW, nCurveLimit1) == 4 && offsetof(tagACCROW, nCurveLimit2) == 6);
static_assert(offsetof(tagACCROW, dCurveSpeed) == 8 && offsetof(tagACCROW, dCurveAccel) == 16);
static_assert(offsetof(tagSPEEDPARA, nStartFreq) == 216);
static_assert(offsetof(tagSPEEDPARA, nCornerFactor) == 218);
static_assert(offsetof(tagSPEEDPARA, fSoftSpeed) == 220);
static_assert(offsetof(tagSPEEDPARA, nLastCurveLimit) == 224);
static_assert(offsetof(tagSPEEDPARA, nCruiseReserve) == 226);
static_assert(offsetof(tagSPEEDPARA, dLowSpeed) == 228);
static_assert(offsetof(tagSPEEDPARA, dMaxSpeedCopy2) == 236);
static_assert(offsetof(tagSPEEDPARA, kept244) == 244);
static_assert(offsetof(tagSPEEDPARA, fRampCoef) == 256);
static_assert(offsetof(tagSPEEDPARA, fZCornerLimit) == 260);
static_assert(offsetof(tagSPEEDPARA, nBandValue) == 264);
static_assert(offsetof(tagSPEEDPARA, nBandLimit) == 284);
static_assert(offsetof(tagSPEEDPARA, nRampKind) == 304);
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
    const double div = double(a.nStepsPerRev) * double(a.nMicroSteps);
    if (!(div > 0.0)) return 0.0;
    return a.dTravelPerRev / div;
}

// Pulses per millimetre of an axis (unrounded); 0 when the axis block cannot be used.
inline double PulsesPerMM(const tagAXISPARA& a) {
    const double steps = double(a.nStepsPerRev) * double(a.nMicroSteps);
    if (!(steps >= 1.0) || !(a.dTravelPerRev > 0.0) || !std::isfinite(a.dTravelPerRev)) return 0.0;
    return steps / a.dTravelPerRev;
}

// A double to int32, saturating at the limits, NaN giving 0.
inline int32_t SaturateInt32(double v) {
    return ToWholeNumber(v);
}

// Millimetres to pulses at a pulse rate per millimetre: |value| + 0.5 truncated, negated when
// the millimetres are below -0.00001 (saturating, NaN giving 0).
inline int32_t RoundMMToPulses(double mm, double pulsesPerMM) {
    const double v = std::fabs(mm * pulsesPerMM) + 0.5;
    const int32_t n = SaturateInt32(v);
    return mm < -0.00001 ? -n : n;
}

// An axis block the writers can divide by: nStepsPerRev x nMicroSteps >= 1 and a positive,
// finite travel per revolution.
inline bool IsAxisUsable(const tagAXISPARA& a) {
    return PulsesPerMM(a) > 0.0 && std::isfinite(PulsesPerMM(a));
}

// A speed record the table builders and planners can divide by: a start rate of at least 1,
// positive finite travel and work speeds, and a positive take-off speed where the ramp uses it
// (the curve ramp, and the exponential ramp when its first curve entry has a speed).
inline bool IsSpeedRecordUsable(const tagSPEEDPARA& sp) {
    auto positive = [](double v) { return v > 0.0 && std::isfinite(v); };
    if (sp.nStartFreq < 1 || !positive(sp.dMoveSpeed) || !positive(sp.dWorkSpeed)) return false;
    const bool softUsed = sp.nRampKind == 0 || sp.curve[0].dCurveSpeed > 0.00001;
    if (softUsed && !positive(sp.fSoftSpeed)) return false;
    if (sp.nRampKind != 0 && !positive(sp.fRampCoef)) return false;
    return true;
}

// A speed record whose first row is off counts as empty.
inline bool IsSpeedRecordEmpty(const tagSPEEDPARA& sp) {
    return sp.curve[0].nCurveOn == 0;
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
        sp.curve[k].nCurveLimit1 = int16_t(uint16_t(uint32_t(sp.nBandValue[k]) & 0xFFFF));
        sp.curve[k].nCurveLimit2 = int16_t(uint16_t(uint32_t(sp.nBandLimit[k]) & 0xFFFF));
        if (sp.nBandValue[k] > 0) last = sp.curve[k].nCurveLimit2;
    }
    sp.nLastCurveLimit = last;
}

// What a pass through the set-up pages does to records handed back without an edit: the values
// held in narrower types come back in that precision, and the derived speed fields are rewritten.
// Every other byte stays.
inline void ApplyPageNarrowing(tagDEVICEPARA& d, tagSPEEDPARA& sp) {
    d.axisY.dTravelPerRev = ThroughFloat(d.axisY.dTravelPerRev);
    d.axisZ.dTravelPerRev = ThroughFloat(d.axisZ.dTravelPerRev);
    d.dRotaryBacklash = ThroughFloat(d.dRotaryBacklash);
    sp.fSoftSpeed = float(ToWholeNumber(sp.fSoftSpeed));
    sp.fRampCoef = float(ToWholeNumber(sp.fRampCoef));
    sp.fZCornerLimit = float(ToWholeNumber(sp.fZCornerLimit));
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
