// The 16-byte controller command record and the commands the device panel sends through
// CUSBDevCnnt::SendDeviceCommand, one constructor per command. Every field a command does not
// name is zero.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
struct tagCMDPARA {
    uint8_t byClass; // 0: command class
    uint8_t byCode;  // 1: code within the class
    uint8_t byArg1;  // 2: axis, origin slot or Z-axis byte; a result byte for origin codes 1, 8, 9
    uint8_t byArg2;  // 3: direction or save mode
    int32_t nValue1; // 4
    int32_t nValue2; // 8
    int32_t nValue3; // 12
};
#pragma pack(pop)

static_assert(sizeof(tagCMDPARA) == 16);
static_assert(offsetof(tagCMDPARA, byClass) == 0);
static_assert(offsetof(tagCMDPARA, byCode) == 1);
static_assert(offsetof(tagCMDPARA, byArg1) == 2);
static_assert(offsetof(tagCMDPARA, byArg2) == 3);
static_assert(offsetof(tagCMDPARA, nValue1) == 4);
static_assert(offsetof(tagCMDPARA, nValue2) == 8);
static_assert(offsetof(tagCMDPARA, nValue3) == 12);

namespace jobwriters {

// Axis numbers and the jog directions as the jog page sends them.
enum : uint8_t { kAxisX = 0, kAxisY = 1, kAxisZ = 2 };
enum : uint8_t { kDirXLeft = 0, kDirXRight = 1, kDirYDown = 0, kDirYUp = 1, kDirZUp = 0, kDirZDown = 1 };
// Save modes of the store-origin command.
enum : uint8_t { kSaveOriginXYZ = 0, kSaveOriginXY = 1, kSaveOriginZ = 2 };

constexpr tagCMDPARA MakeCommand(uint8_t cls, uint8_t code, uint8_t arg1 = 0, uint8_t arg2 = 0,
                                 int32_t v1 = 0, int32_t v2 = 0, int32_t v3 = 0) {
    return tagCMDPARA{cls, code, arg1, arg2, v1, v2, v3};
}

// {1, 31}: the active Z axis and the enabled Z axes (the connection's Z-axis word and the byte
// stored after it).
constexpr tagCMDPARA CmdSetZAxis(uint16_t zAxisWord, uint8_t nextByte) {
    return MakeCommand(1, 31, nextByte, 0, zAxisWord);
}
// {2, id}: report a parameter's value (sent without a window).
constexpr tagCMDPARA CmdQueryPara(uint8_t id) {
    return MakeCommand(2, id);
}
// {3, 1}: move an axis by a distance in pulses.
constexpr tagCMDPARA CmdStepMove(uint8_t axis, uint8_t dir, int32_t pulses) {
    return MakeCommand(3, 1, axis, dir, pulses);
}
// {3, 2}: move an axis until a stop; the quick-move speed times 100, rounded.
constexpr tagCMDPARA CmdQuickMove(uint8_t axis, uint8_t dir, int32_t speedTimes100) {
    return MakeCommand(3, 2, axis, dir, speedTimes100);
}
// {3, 3}: go to the machine origin.
constexpr tagCMDPARA CmdGoMachineOrigin() {
    return MakeCommand(3, 3);
}
// {3, 6}: turn the X (0) or Y (1) motor by pulses per revolution times turns.
constexpr tagCMDPARA CmdTurnMotor(uint8_t axis, int32_t pulses) {
    return MakeCommand(3, 6, axis, 0, pulses);
}
// {3, 10}: shift the work origin by X, Y and Z offsets in pulses.
constexpr tagCMDPARA CmdShiftOrigin(int32_t x, int32_t y, int32_t z) {
    return MakeCommand(3, 10, 0, 0, x, y, z);
}
// {5, 14}: upgrade the controller's software.
constexpr tagCMDPARA CmdUpgrade() {
    return MakeCommand(5, 14);
}
// {6}: stop the current move; only the class is set.
constexpr tagCMDPARA CmdStop() {
    return MakeCommand(6, 0);
}
// {7, 1}, {7, 8}, {7, 9}: XY origin, upper right corner, origin code 9; byte 2 is sent as 0 and
// read back as the result.
constexpr tagCMDPARA CmdSetXYOrigin() {
    return MakeCommand(7, 1);
}
constexpr tagCMDPARA CmdSetUpperRight() {
    return MakeCommand(7, 8);
}
constexpr tagCMDPARA CmdOriginCode9() {
    return MakeCommand(7, 9);
}
// {7, 2}: current Z as Z origin; {7, 3}: current position as X, Y and Z origin.
constexpr tagCMDPARA CmdSetZOrigin() {
    return MakeCommand(7, 2);
}
constexpr tagCMDPARA CmdSetXYZOrigin() {
    return MakeCommand(7, 3);
}
// {7, 4}: store the origin in a slot with a save mode; {7, 5}: restore a slot's origin.
constexpr tagCMDPARA CmdStoreOrigin(uint8_t slot, uint8_t saveMode) {
    return MakeCommand(7, 4, slot, saveMode);
}
constexpr tagCMDPARA CmdLoadOrigin(uint8_t slot) {
    return MakeCommand(7, 5, slot);
}

// After an origin command the jog page tells the connection the origin code (SetOrg): always
// for codes 2 and 3; for 1, 8 and 9 only while the result byte is still 0 after the call.
constexpr bool OriginCodeToBeSet(const tagCMDPARA& sent) {
    if (sent.byClass != 7) return false;
    if (sent.byCode == 2 || sent.byCode == 3) return true;
    if (sent.byCode == 1 || sent.byCode == 8 || sent.byCode == 9) return sent.byArg1 == 0;
    return false;
}

} // namespace jobwriters
