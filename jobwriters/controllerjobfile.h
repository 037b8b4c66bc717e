// The controller job file shared by the job writers and the cutter link: a 512-byte header of
// 16-bit words, 4096-byte pulse tables (separations in 1 MHz ticks, and pulses per step), then
// 16-byte motion records, an end record (first word 0xFFFF) and a tail of the job's kind.
// Cutter and router jobs have two tables (records from 8704), laser jobs four (records from
// 16,896); cutter records are grouped in blocks of 32. Little-endian on disk.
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
constexpr size_t kLaserTable3Offset = kRecordsOffset;          // move separations
constexpr size_t kLaserTable4Offset = kLaserTable3Offset + kTableBytes;
constexpr size_t kLaserRecordsOffset = kLaserTable4Offset + kTableBytes; // 16,896
constexpr size_t kMaxTableEntries = 2047;                                // the builders stop there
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

// Router and laser header words (beside the cutter ones above).
constexpr size_t kWordLowHeight = 77; // hundredths of a millimetre
constexpr size_t kWordHighHeight = 78;
constexpr size_t kByteZPulses = 176;  // int32
constexpr size_t kByteText = 180;     // header text, zero-ended
constexpr size_t kMaxTextChars = 135; // so that it ends before word 158
constexpr size_t kWordEndValue = 158;
constexpr size_t kWordLaserPower = 171;
constexpr size_t kWordLaserSpeeds = 172;  // 172, 173
constexpr size_t kWordAxisValues = 174;   // 174-176, router
constexpr size_t kWordLaserDataBox = 179; // 179-182
constexpr size_t kWordLaserEndCode = 194;
constexpr size_t kByteStartX = 392; // int32 pulses
constexpr size_t kByteStartY = 396;
constexpr size_t kByteStartZ = 400;
constexpr size_t kWordLowSpeedIndex = 203; // router
constexpr size_t kWordToolCount = 210;
constexpr size_t kWordToolFlag = 211;
constexpr size_t kWordToolMask = 212;
constexpr size_t kWordModeMask = 213;
constexpr size_t kByteToolReserved = 428;   // int32
constexpr uint16_t kLaserEndValue = 6;      // word 158 of laser jobs
constexpr uint16_t kAxisValueFlag = 0x55AA; // device record: axis values into words 174-176

// byLineMode: low nibble the main axis (0 X, 1 Y, 2 Z); bit 7 the record's limit is word 81.
constexpr uint8_t kAxisZ = 2;
constexpr uint8_t kDirZForward = 4;
constexpr uint8_t kWorkLimit = 128;

// Router tail: zero padding to the next multiple of 512 (a whole block when the length already
// is one), 256 zero bytes, then tool blocks A and B of 16 entries of 8 bytes.
constexpr size_t kRouterTailZeroBytes = 256;
constexpr size_t kToolEntries = 16;
constexpr size_t kToolBlockBytes = kToolEntries * 8;
inline size_t RouterPaddingBytes(uint64_t length) {
    return size_t(512 - length % 512);
}

#pragma pack(push, 1)
struct MotionRecord {
    uint16_t countX = 0;
    uint16_t countY = 0;
    uint16_t countZ = 0;    // Z pulses of router records; 0 in cutter records
    uint8_t directions = 0; // 1: X forward (or no X pulses), 2: Y forward (or no Y pulses)
    uint8_t axis = 0;       // 0 X, 1 Y, 2 Z; +128 for a cutting or work move
    uint16_t startStep = 0;
    uint16_t startPulses = 0;
    uint16_t topStep = 0;
    uint16_t topPulses = 0;
};
#pragma pack(pop)
static_assert(sizeof(MotionRecord) == kRecordBytes);
static_assert(offsetof(MotionRecord, countY) == 2);
static_assert(offsetof(MotionRecord, countZ) == 4);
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

// The 16-byte check value: every record XOR-ed into it byte by byte.
inline void XorInto(uint8_t (&check)[16], const void* record) {
    const uint8_t* r = static_cast<const uint8_t*>(record);
    for (int k = 0; k < 16; ++k)
        check[k] ^= r[k];
}
inline void XorInto(char* check, const void* record) {
    const uint8_t* r = static_cast<const uint8_t*>(record);
    for (int k = 0; k < 16; ++k)
        check[k] = char(uint8_t(check[k]) ^ r[k]);
}

// A stored separation in 1 MHz ticks from one in 16 MHz ticks (low 16 bits, rounded on bit 3).
inline uint16_t StoredSeparation16MHz(uint32_t ticks) {
    return uint16_t((ticks >> 4) + ((ticks & 8u) ? 1 : 0));
}

// A stored separation in 1 MHz ticks from one in 4 MHz ticks (low 16 bits, rounded on bit 1).
inline uint16_t StoredSeparation4MHz(uint32_t ticks) {
    return uint16_t((uint16_t(ticks) >> 2) + ((ticks & 2u) ? 1 : 0));
}

} // namespace jobfile
