// Controller command records: the bytes of each command of the table against images written out
// by hand, and what travels through the connection.
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "jobwriters/cmdpara.h"
#include "jobwriters/fakeusbdevcnnt.h"

namespace {

using namespace jobwriters;

// Copies the record as it lies in memory, so a field that moves, changes size or changes byte
// order shows up as a difference. The record must have at least 16 bytes.
std::vector<uint8_t> Bytes(const tagCMDPARA& c) {
    std::vector<uint8_t> b(16);
    std::memcpy(b.data(), &c, 16);
    return b;
}

// Four header bytes, then three little-endian int32 values.
std::vector<uint8_t> Image(uint8_t cls, uint8_t code, uint8_t a1, uint8_t a2, uint32_t v1 = 0,
                           uint32_t v2 = 0, uint32_t v3 = 0) {
    std::vector<uint8_t> b{cls, code, a1, a2};
    // Shifting puts the low byte first whatever the host's byte order: 0x0302 gives 02 03 00 00,
    // and -5, passed as 0xFFFFFFFB, gives FB FF FF FF.
    for (uint32_t v : {v1, v2, v3})
        for (int i = 0; i < 4; ++i)
            b.push_back(uint8_t(v >> (8 * i)));
    return b;
}

} // namespace

TEST(CommandRecords, EachCommandOfTheTableHasTheBytesOfItsRow) {
    struct Case {
        const char* what;
        tagCMDPARA cmd;
        std::vector<uint8_t> image;
    };
    // The values are chosen to show mistakes. 0x01020304 has four different bytes, so a wrong
    // order is seen; -5 and -2 check that the sign survives; the Z axes row checks that the second
    // argument goes to the third header byte and the first to the first value.
    const Case cases[] = {
        {"Z axes", CmdSetZAxis(0x0302, 0x07), Image(1, 31, 0x07, 0, 0x0302)},
        {"query", CmdQueryPara(17), Image(2, 17, 0, 0)},
        {"step Y up", CmdStepMove(kAxisY, kDirYUp, 1234), Image(3, 1, 1, 1, 1234)},
        {"step X left back", CmdStepMove(kAxisX, kDirXLeft, -5), Image(3, 1, 0, 0, 0xFFFFFFFBu)},
        {"quick Z down", CmdQuickMove(kAxisZ, kDirZDown, 2550), Image(3, 2, 2, 1, 2550)},
        {"machine origin", CmdGoMachineOrigin(), Image(3, 3, 0, 0)},
        {"turn Y motor", CmdTurnMotor(kAxisY, 3200), Image(3, 6, 1, 0, 3200)},
        {"fine-tune", CmdShiftOrigin(1, -2, 0x01020304), Image(3, 10, 0, 0, 1, 0xFFFFFFFEu, 0x01020304)},
        {"upgrade", CmdUpgrade(), Image(5, 14, 0, 0)},
        {"stop", CmdStop(), Image(6, 0, 0, 0)},
        {"XY origin", CmdSetXYOrigin(), Image(7, 1, 0, 0)},
        {"Z origin", CmdSetZOrigin(), Image(7, 2, 0, 0)},
        {"XYZ origin", CmdSetXYZOrigin(), Image(7, 3, 0, 0)},
        {"store slot 4 XY", CmdStoreOrigin(4, kSaveOriginXY), Image(7, 4, 4, 1)},
        {"store slot 0 Z", CmdStoreOrigin(0, kSaveOriginZ), Image(7, 4, 0, 2)},
        {"load slot 9", CmdLoadOrigin(9), Image(7, 5, 9, 0)},
        {"upper right", CmdSetUpperRight(), Image(7, 8, 0, 0)},
        {"code 9", CmdOriginCode9(), Image(7, 9, 0, 0)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Bytes(c.cmd), c.image) << c.what;
}

TEST(CommandRecords, AStopCarriesOnlyItsClassAndAZeroStepIsSentAsZeroPulses) {
    FakeUSBDevCnnt dev;
    dev.pulsesPerMm = 80.0;
    // Named variables are needed because SendDeviceCommand takes its record by non-const
    // reference.
    tagCMDPARA stop = CmdStop();
    tagCMDPARA step = CmdStepMove(kAxisX, kDirXRight, dev.MM2Pulse(0.0, kAxisX));
    dev.SendDeviceCommand(nullptr, stop);
    dev.SendDeviceCommand(nullptr, step);
    const auto sent = dev.Commands();
    // An ASSERT, because the lines below index both records and must not run if one is missing.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(Bytes(sent[0]), Image(6, 0, 0, 0));
    EXPECT_EQ(Bytes(sent[1]), Image(3, 1, 0, 1, 0));
}

// A reply is modelled as the command sent back with its result in byArg1. The set-origin commands
// count with result 0, and for XY, upper right and code 9 a result of 1, 3 or 255 turns the answer
// to false; storing, loading and stopping give false even with 0.
TEST(CommandRecords, TheOriginCodeIsSetAlwaysForZAndXYZAndForTheOthersOnlyWhileTheResultIsZero) {
    struct Case {
        tagCMDPARA cmd;
        uint8_t result;
        bool set;
    };
    const Case cases[] = {
        {CmdSetZOrigin(), 0, true},   {CmdSetXYZOrigin(), 0, true},   {CmdSetXYOrigin(), 0, true},
        {CmdSetXYOrigin(), 1, false}, {CmdSetUpperRight(), 0, true},  {CmdSetUpperRight(), 3, false},
        {CmdOriginCode9(), 0, true},  {CmdOriginCode9(), 255, false}, {CmdStoreOrigin(1, 0), 0, false},
        {CmdLoadOrigin(1), 0, false}, {CmdStop(), 0, false},
    };
    for (const Case& c : cases) {
        tagCMDPARA after = c.cmd;
        // For the store and load commands this overwrites the slot number, which shares the byte
        // with the result.
        after.byArg1 = c.result;
        // The casts make the message show numbers; a uint8_t would be printed as a character.
        EXPECT_EQ(OriginCodeToBeSet(after), c.set) << int(c.cmd.byCode) << " result " << int(c.result);
    }
}
