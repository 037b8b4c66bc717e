// The controller job file shared by the job writers and the cutter link: a 512-byte header of
// 16-bit words, two 4096-byte pulse tables (1 MHz ticks, pulses per step), then 16-byte motion
// records grouped in blocks of 32, the last one an end record (first word 0xFFFF).
// Little-endian on disk.
#pragma once

#include <cstddef>
#include <cstdint>

namespace jobfile {

constexpr size_t kHeaderBytes = 512;
constexpr size_t kHeaderWords = kHeaderBytes / 2;
constexpr size_t kTableEntries = 2048;
constexpr size_t kTableBytes = kTableEntries * 2;
constexpr size_t kTable1Offset = kHeaderBytes;                 // separations
constexpr size_t kTable2Offset = kTable1Offset + kTableBytes;  // counts
constexpr size_t kRecordsOffset = kTable2Offset + kTableBytes; // 8704
constexpr size_t kRecordBytes = 16;
constexpr size_t kRecordsPerBlock = 32;
constexpr size_t kBlockBytes = kRecordBytes * kRecordsPerBlock; // 512
constexpr uint16_t kEndWord = 0xFFFF;

// Job kinds (header word 0).
constexpr uint16_t kKindCutter = 101;
constexpr uint16_t kKindRouter = 200;
constexpr uint16_t kKindLaser = 357;

// Header words.
constexpr size_t kWordKind = 0;
constexpr size_t kWordSignature = 1; // 8 characters, one per word
constexpr size_t kWordBox = 73;      // left, right, top, bottom (mm)
constexpr size_t kWordTableCount = 79;
constexpr size_t kWordTravelIndex = 80;
constexpr size_t kWordCutIndex = 81;
constexpr size_t kWordText = 90; // signature as text, zero-ended
constexpr size_t kWordStopBlock = 154;
constexpr size_t kWordStopRecord = 155;
constexpr size_t kWordCheck = 159; // 16-byte XOR of the records before the resume point
constexpr size_t kWordPosX = 167;  // int32 pulses, low word first
constexpr size_t kWordPosY = 169;
constexpr size_t kWordStopMark = 255; // 0xFFFF once a stop point is marked
constexpr char kCutterSignature[9] = "PVRT0917";

#pragma pack(push, 1)
struct MotionRecord {
    uint16_t countX = 0;
    uint16_t countY = 0;
    uint16_t zero = 0;
    uint8_t directions = 0; // 1: X forward (or no X pulses), 2: Y forward (or no Y pulses)
    uint8_t axis = 0;       // 0 X, 1 Y; +128 for a cutting move
    uint16_t startStep = 0;
    uint16_t startPulses = 0;
    uint16_t topStep = 0;
    uint16_t topPulses = 0;
};
#pragma pack(pop)
static_assert(sizeof(MotionRecord) == kRecordBytes);
static_assert(offsetof(MotionRecord, countY) == 2);
static_assert(offsetof(MotionRecord, zero) == 4);
static_assert(offsetof(MotionRecord, directions) == 6);
static_assert(offsetof(MotionRecord, axis) == 7);
static_assert(offsetof(MotionRecord, startStep) == 8);
static_assert(offsetof(MotionRecord, startPulses) == 10);
static_assert(offsetof(MotionRecord, topStep) == 12);
static_assert(offsetof(MotionRecord, topPulses) == 14);

constexpr uint8_t kDirXForward = 1;
constexpr uint8_t kDirYForward = 2;
constexpr uint8_t kAxisY = 1;
constexpr uint8_t kCutting = 128;

// The end record; word 1 is the second-IN flag for the cutter kind, 0 for the others.
inline MotionRecord EndRecord(bool secondIn) {
    MotionRecord r;
    r.countX = kEndWord;
    r.countY = secondIn ? 1 : 0;
    return r;
}

// A stored separation in 1 MHz ticks from one in 4 MHz ticks (low 16 bits, rounded on bit 1).
inline uint16_t StoredSeparation4MHz(uint32_t ticks) {
    return uint16_t((uint16_t(ticks) >> 2) + ((ticks & 2u) ? 1 : 0));
}

} // namespace jobfile
