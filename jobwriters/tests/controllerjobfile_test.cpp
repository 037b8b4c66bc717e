/*
 * Checks the arithmetic and layout that controller job files rest on against numbers worked out by
 * hand. The first tests cover the stored form of separations, the padding and section offsets, and
 * the check value built up record by record. The others pin field offsets of the parameter records
 * and the conversion from millimetres to pulses, including unusable axes. The tests share no state
 * and can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "jobwriters/controllerjobfile.h"
#include "jobwriters/devicepara.h"
#include "jobwriters/tests/jobfixtures.h"

TEST(ControllerJobFile, SeparationsOf16MHzRoundOnBitThree) {
    struct {
        uint32_t ticks;
        uint16_t stored;
    } cases[] = {{74568, 4661}, {74567, 4660}, {4103, 256}, {4104, 257}, {0, 0},
                 {7, 0},        {8, 1},        {16, 1},     {24, 2}};
    for (const auto& c : cases)
        EXPECT_EQ(jobfile::StoredSeparation16MHz(c.ticks), c.stored) << c.ticks;
}

TEST(ControllerJobFile, RouterPaddingIsNeverEmpty) {
    // One record: end record at 8720, length 8736, padded to 9216.
    EXPECT_EQ(jobfile::RouterPaddingBytes(8736), 480u);
    // Three records: length 8768 after the end record.
    EXPECT_EQ(jobfile::RouterPaddingBytes(8768), 448u);
    // A length that is already a multiple of 512 gets a whole extra block, while one byte less
    // gets a single byte.
    EXPECT_EQ(jobfile::RouterPaddingBytes(9216), 512u);
    EXPECT_EQ(jobfile::RouterPaddingBytes(9215), 1u);
    EXPECT_EQ(jobfile::kLaserRecordsOffset, 16896u);
    EXPECT_EQ(jobfile::kRecordsOffset, 8704u);
}

TEST(ControllerJobFile, CheckValueIsTheXorOfTheRecords) {
    uint8_t check[16] = {};
    const uint8_t zero[16] = {};
    EXPECT_EQ(std::memcmp(check, zero, 16), 0); // no record: 16 zero bytes
    jobfile::MotionRecord a, b;
    a.countX = 0x1234, a.topPulses = 0xFF00;
    b.countX = 0x0034, b.directions = 5;
    jobfile::XorInto(check, &a);
    jobfile::XorInto(check, &b);
    // The low bytes 0x34 cancel, and 0x12 remains from the first record alone. Byte 15 is the high
    // byte of topPulses.
    EXPECT_EQ(check[0], 0x00);
    EXPECT_EQ(check[1], 0x12);
    EXPECT_EQ(check[6], 5);
    EXPECT_EQ(check[15], 0xFF);
    // XOR undoes itself in any order, so adding both records again must return to zero.
    jobfile::XorInto(check, &b);
    jobfile::XorInto(check, &a);
    EXPECT_EQ(std::memcmp(check, zero, 16), 0);
}

TEST(DeviceRecords, JobWriterFieldsSitWhereTheControllerPutsThem) {
    EXPECT_EQ(offsetof(tagDEVICEPARA, nAxisValueFlag), 116u);
    EXPECT_EQ(offsetof(tagDEVICEPARA, nZAxisFlag), 188u);
    EXPECT_EQ(offsetof(tagSPEEDPARA, fSoftSpeed), 220u);
    EXPECT_EQ(offsetof(tagSPEEDPARA, fRampCoef), 256u);
    EXPECT_EQ(offsetof(tagSPEEDPARA, fZCornerLimit), 260u);
    EXPECT_EQ(offsetof(tagSPEEDPARA, nRampKind), 304u);
    EXPECT_EQ(sizeof(tagSPEEDRULER), 24u);
}

TEST(DeviceRecords, MillimetresToPulsesRoundHalfAwayFromZero) {
    // 200 steps times 8 microsteps over 5 mm give 320 pulses per mm.
    const tagAXISPARA a = jobtest::AxisBlock(200, 8, 5.0);
    EXPECT_EQ(jobwriters::PulsesPerMM(a), 320.0);
    // At 320 pulses per mm, -0.5 / 320 is exactly half a pulse and goes to -1, while 0.49 / 320
    // stays 0. Too large a value saturates and NaN gives 0.
    struct {
        double mm;
        int pulses;
    } cases[] = {{-0.000005, 0},  {-0.2, -64},       {0.2, 64},        {-0.5 / 320, -1},
                 {0.49 / 320, 0}, {1e12, INT32_MAX}, {std::nan(""), 0}};
    for (const auto& c : cases)
        EXPECT_EQ(jobwriters::RoundMMToPulses(c.mm, 320.0), c.pulses) << c.mm;
    const tagAXISPARA bad[] = {jobtest::AxisBlock(0, 8, 5.0),
                               jobtest::AxisBlock(200, -8, 5.0),
                               jobtest::AxisBlock(200, 8, 0.0),
                               jobtest::AxisBlock(200, 8, -5.0),
                               jobtest::AxisBlock(200, 8, std::nan("")),
                               jobtest::AxisBlock(200, 8, INFINITY)};
    // An unusable axis must yield 0 pulses per mm, not infinity, NaN or a negative factor.
    for (const auto& b : bad) {
        EXPECT_FALSE(jobwriters::IsAxisUsable(b));
        EXPECT_EQ(jobwriters::PulsesPerMM(b), 0.0);
    }
    // Steps x microsteps beyond 32 bits are multiplied in doubles.
    EXPECT_TRUE(jobwriters::IsAxisUsable(jobtest::AxisBlock(100000, 100000, 1.0)));
}
