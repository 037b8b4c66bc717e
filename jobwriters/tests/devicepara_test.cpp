// The controller records and the device setting file: field offsets checked against bytes set by
// hand, the round trip that keeps every kept byte, the narrowing of the set-up pages, the cut of
// the two texts and the refusal of files of the wrong size.
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

#include "jobwriters/devicepara.h"
#include "platform/base/tests/testdir.h"

using namespace jobwriters;

namespace {

// Writes the low `width` bytes of `v`, lowest byte first, whatever the host's byte order: 0x1234
// in 2 bytes becomes 34 12. `off + width` must lie inside the vector, as nothing here checks it.
void PutLE(std::vector<uint8_t>& b, size_t off, uint64_t v, int width) {
    for (int i = 0; i < width; ++i)
        b[off + i] = uint8_t(v >> (8 * i));
}

// A file whose every byte is its offset's low byte times 7 plus 3: no two neighbours alike.
std::vector<uint8_t> PatternFile() {
    // Since 7 is odd, the values pass through all 256 before they repeat, so data displaced by
    // anything but a multiple of 256 bytes shows in a comparison.
    std::vector<uint8_t> b(kDeviceSetFileSize);
    for (size_t i = 0; i < b.size(); ++i)
        b[i] = uint8_t(i * 7 + 3);
    return b;
}

} // namespace

TEST(DeviceRecords, FieldsSitAtTheirByteOffsets) {
    std::vector<uint8_t> b(kDeviceSetFileSize, 0);
    std::memcpy(&b[0], "MAKER", 6);
    std::memcpy(&b[64], "MODEL", 6);
    PutLE(b, 96, 0x1234, 2);
    PutLE(b, 152, 7, 2);
    PutLE(b, 196, 630, 4);
    // The double goes in as its bit pattern, copied with memcpy because PutLE shifts integers.
    double d = 25.5;
    uint64_t bits;
    std::memcpy(&bits, &d, 8);
    PutLE(b, 240, bits, 8);
    PutLE(b, 296, 16, 4);
    // cutting plan at 304, scanning plan at 644
    PutLE(b, 304 + 96 + 24 * 4, 1, 4);
    // The cast gives 0xFFFB; reading -5 back below shows that the field is a signed 16-bit one.
    PutLE(b, 304 + 216, uint16_t(-5), 2);
    PutLE(b, 644 + 304, 9, 4);
    // The last band limit fills bytes 300 to 303 of the scanning record and ends right where the
    // ramp kind set above begins, so a wrong array length would upset one of the two.
    PutLE(b, 644 + 284 + 16, 0x01020304, 4);

    DeviceSetFile f;
    ASSERT_TRUE(DecodeDeviceSetFile(b.data(), b.size(), f));
    EXPECT_EQ(GetFixedText(f.device.szMaker), "MAKER");
    EXPECT_EQ(GetFixedText(f.device.szModel), "MODEL");
    // The unary plus hands EXPECT_EQ a temporary, so no reference binds to the field itself. The
    // scanning plan starts at 644, not a multiple of 8, which leaves doubles in it off their
    // natural alignment.
    EXPECT_EQ(+f.device.wLimitLevel, 0x1234);
    EXPECT_EQ(+f.device.wBaseCount, 7);
    EXPECT_EQ(+f.device.nTravelX, 630);
    EXPECT_EQ(+f.device.axisY.dTravelPerRev, 25.5);
    EXPECT_EQ(+f.device.nRotarySubdivision, 16);
    EXPECT_EQ(+f.cutting.curve[4].nCurveOn, 1);
    EXPECT_EQ(+f.cutting.nStartFreq, -5);
    EXPECT_EQ(+f.scanning.nRampKind, 9);
    EXPECT_EQ(+f.scanning.nBandLimit[4], 0x01020304);
}

TEST(DeviceSetFile, RoundTripKeepsEveryByte) {
    TestDir dir;
    const auto bytes = PatternFile();
    { std::ofstream(dir.Path("a.set"), std::ios::binary).write((const char*)bytes.data(), bytes.size()); }
    DeviceSetFile f;
    ASSERT_TRUE(ReadDeviceSetFile(dir.Path("a.set"), f));
    // A second file name is used, so a write that did nothing cannot pass by finding the input
    // again.
    ASSERT_TRUE(WriteDeviceSetFile(dir.Path("b.set"), f));
    std::string back;
    ASSERT_TRUE(platform::ReadRegularFile(dir.Path("b.set"), back, 4096));
    ASSERT_EQ(back.size(), kDeviceSetFileSize);
    EXPECT_EQ(0, std::memcmp(back.data(), bytes.data(), bytes.size()));
}

TEST(DeviceSetFile, WrongSizesAreRefusedAndLeaveTheRecordsAlone) {
    TestDir dir;
    DeviceSetFile f;
    // The fill differs from the 1s in the files below, so a refused read that had already copied
    // its data would show at byte 500.
    std::memset(&f, 0x5A, sizeof f);
    // 983 and 985 lie on either side of the one accepted size, 984 (304 + 340 + 340).
    for (size_t size : {size_t(0), size_t(983), size_t(985), size_t(2000)}) {
        std::vector<char> b(size, 1);
        std::ofstream(dir.Path("x.set"), std::ios::binary | std::ios::trunc).write(b.data(), b.size());
        EXPECT_FALSE(ReadDeviceSetFile(dir.Path("x.set"), f)) << size;
        EXPECT_FALSE(DecodeDeviceSetFile(b.data(), b.size(), f)) << size;
    }
    EXPECT_FALSE(ReadDeviceSetFile(dir.Path("missing.set"), f));
    EXPECT_EQ(reinterpret_cast<uint8_t*>(&f)[500], 0x5A);
}

TEST(DeviceSetFile, PagePassKeepsKeptBytesAndNarrowsOnlyTheNamedFields) {
    const auto bytes = PatternFile();
    DeviceSetFile f;
    ASSERT_TRUE(DecodeDeviceSetFile(bytes.data(), bytes.size(), f));
    // 0.1 and 0.3 have no exact binary form, so a trip through float changes them; a value such as
    // 0.5 would hide whether the narrowing took place.
    f.device.axisX.dTravelPerRev = 0.1;
    f.device.axisY.dTravelPerRev = 0.1;
    f.device.axisZ.dTravelPerRev = 0.3;
    f.device.dRotaryBacklash = 1.7;
    f.cutting.dMoveSpeed = 250.0;
    f.cutting.fSoftSpeed = 12.75f;
    // A negative fraction tells truncation from rounding down: -3.5 must become -3, not -4.
    f.cutting.fRampCoef = -3.5f;
    f.cutting.fZCornerLimit = 9.99f;
    // Rows 0 to 2 get 10, 11 and 12 and count as on; the zeros turn rows 3 and 4 off.
    for (int k = 0; k < 5; ++k)
        f.cutting.nBandValue[k] = k < 3 ? 10 + k : 0;
    for (int k = 0; k < 5; ++k)
        f.cutting.nBandLimit[k] = 0x10000 + 100 * k;
    // Taken after the edits above, so the comparisons below see only what the pass itself changes.
    DeviceSetFile before = f;
    ApplyPageNarrowing(f.device, f.cutting);

    EXPECT_EQ(+f.device.axisX.dTravelPerRev, 0.1); // X is held as a double
    EXPECT_EQ(+f.device.axisY.dTravelPerRev, double(0.1f));
    EXPECT_NE(+f.device.axisY.dTravelPerRev, 0.1);
    EXPECT_EQ(+f.device.axisZ.dTravelPerRev, double(0.3f));
    EXPECT_EQ(+f.device.dRotaryBacklash, double(1.7f));
    EXPECT_EQ(+f.cutting.fSoftSpeed, 12.0f);
    EXPECT_EQ(+f.cutting.fRampCoef, -3.0f);
    EXPECT_EQ(+f.cutting.fZCornerLimit, 9.0f);
    EXPECT_EQ(+f.cutting.dMaxSpeedCopy, 250.0);
    EXPECT_EQ(+f.cutting.dWorkSpeed, 250.0);
    EXPECT_EQ(+f.cutting.dMaxSpeedCopy2, 250.0);
    EXPECT_EQ(+f.cutting.curve[1].nCurveLimit1, 11);
    EXPECT_EQ(+f.cutting.curve[1].nCurveLimit2, 100); // low 16 bits of 0x10064
    EXPECT_EQ(+f.cutting.nLastCurveLimit, 200);       // row 2 is the last one on

    // Everything but the narrowed and rewritten fields is byte for byte as before.
    auto same = [](const void* a, const void* b, size_t from, size_t to) {
        return std::memcmp((const char*)a + from, (const char*)b + from, to - from) == 0;
    };
    // Offsets count from the start of each record and the upper one is exclusive. The gaps at 240,
    // 264 and 288 are the 8-byte travels of Y and Z and the rotary backlash; X's travel lies
    // inside the first range and must stay.
    EXPECT_TRUE(same(&f.device, &before.device, 0, 240));
    EXPECT_TRUE(same(&f.device, &before.device, 248, 264));
    EXPECT_TRUE(same(&f.device, &before.device, 272, 288));
    EXPECT_TRUE(same(&f.device, &before.device, 296, 304));
    EXPECT_TRUE(same(&f.cutting, &before.cutting, 0, 72));
    EXPECT_TRUE(same(&f.cutting, &before.cutting, 80, 88));
    EXPECT_TRUE(same(&f.cutting, &before.cutting, 216, 220));
    EXPECT_TRUE(same(&f.cutting, &before.cutting, 226, 236));
    EXPECT_TRUE(same(&f.cutting, &before.cutting, 244, 256));
    // This range includes the band limits at 284, which the pass reads for the curve rows but must
    // leave at their full 32 bits.
    EXPECT_TRUE(same(&f.cutting, &before.cutting, 264, 340));
    EXPECT_TRUE(same(&f.scanning, &before.scanning, 0, 340));
}

TEST(DeviceRecords, TextsAreCutSoTheZeroByteFits) {
    tagDEVICEPARA d;
    // A non-zero fill means the closing zeros checked below must have been written by
    // SetFixedText. Both texts are exactly as long as their fields, 64 and 28, the shortest length
    // that has to be cut.
    std::memset(&d, 0x7F, sizeof d);
    const std::string maker(64, 'M'), model(28, 'm');
    SetFixedText(d.szMaker, maker.c_str());
    SetFixedText(d.szModel, model.c_str());
    EXPECT_EQ(GetFixedText(d.szMaker), std::string(63, 'M'));
    EXPECT_EQ(GetFixedText(d.szModel), std::string(27, 'm'));
    EXPECT_EQ(+d.szMaker[63], 0);
    EXPECT_EQ(+d.szModel[27], 0);
    EXPECT_EQ(+d.nAxisZOrDelay, 0x7F7F7F7F); // nothing written past the field
    // A field without a zero byte reads to its end.
    std::memset(d.szModel, 'z', sizeof d.szModel);
    EXPECT_EQ(GetFixedText(d.szModel), std::string(28, 'z'));
}

TEST(DeviceRecords, StartFrequencyOutsideTheFieldIsRefused) {
    tagSPEEDPARA sp{};
    sp.nStartFreq = 400;
    // 32768 is the first value a signed 16-bit field cannot hold, and zero and negative values are
    // refused too. The 400 set beforehand must survive each refusal.
    for (long hz : {0L, -1L, 32768L, 1000000L}) {
        EXPECT_FALSE(SetStartFrequency(sp, hz)) << hz;
        EXPECT_EQ(+sp.nStartFreq, 400);
    }
    EXPECT_TRUE(SetStartFrequency(sp, 32767));
    EXPECT_EQ(+sp.nStartFreq, 32767);
    EXPECT_TRUE(SetStartFrequency(sp, 1));
    EXPECT_EQ(+sp.nStartFreq, 1);
}

TEST(DeviceRecords, SignalStatesReadAndWriteBothMasks) {
    tagDEVICEPARA d{};
    int states[16] = {};
    for (int i = 0; i < 16; ++i)
        states[i] = i % 3;
    // The pattern would give 8 % 3 = 2, unused, a state that signals from bit 256 up cannot report
    // back.
    states[8] = 1; // spindle: high/low only
    states[9] = 0;
    SetSignalStates(d, states);
    EXPECT_EQ(SignalState(d, 1), 0);
    EXPECT_EQ(SignalState(d, 2), 1);
    EXPECT_EQ(SignalState(d, 4), 2);
    EXPECT_EQ(SignalState(d, 256), 1);
    EXPECT_EQ(SignalState(d, 512), 0);
    EXPECT_TRUE(d.wLimitUse & 256);
    // From bit 256 up a clear use bit still reads as used.
    d.wLimitUse = 0;
    // A set level bit reads as state 0 and a clear one as 1; bit 128 is below 256, so its clear
    // use bit gives 2.
    d.wLimitLevel = 0x1000;
    EXPECT_EQ(SignalState(d, 0x1000), 0);
    EXPECT_EQ(SignalState(d, 0x2000), 1);
    EXPECT_EQ(SignalState(d, 128), 2);
}

TEST(DeviceRecords, TravelPerPulseGuardsItsDivisor) {
    tagAXISPARA a{};
    a.nStepsPerRev = 200;
    a.nMicroSteps = 8;
    a.dTravelPerRev = 25.0;
    // 25 / (200 * 8) = 0.015625. A zero or negative pulse count gives 0.0 instead of a division by
    // zero or a negative travel.
    EXPECT_DOUBLE_EQ(TravelPerPulse(a), 0.015625);
    a.nMicroSteps = 0;
    EXPECT_EQ(TravelPerPulse(a), 0.0);
    a.nMicroSteps = -8;
    EXPECT_EQ(TravelPerPulse(a), 0.0);
}
