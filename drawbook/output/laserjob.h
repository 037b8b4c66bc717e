// The USB laser job: the mode records of its layers, the block writers that turn one laser
// engraving record into 16-byte controller records, and their small services. The whole job is
// written by CGraveManager::OutputUSBLaser (gravemanager.h).
#pragma once

#include <cstdint>

#include "drawbook/output/gravedata.h"
#include "geombase/drect.h"
#include "geombase/point3d.h"
#include "jobwriters/beamplanner/laserplanner.h"
#include "jobwriters/devicepara.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/file.h"

// One layer's mode record; bytes 0-23 reach the job's tail.
#pragma pack(push, 1)
struct tagLASERMODEINFO {
    char szModeName[10] = {};
    uint16_t wPowerWord = 0;
    uint8_t byModeKind = 0; // 0 CUT, 2 SWEEP, 3 SLOPE
    uint8_t byReserved13 = 0;
    uint8_t byMaxPower = 0;
    uint8_t bySecondPower = 0;
    uint16_t wBWMode = 0;
    uint16_t wBWDivisor = 0;
    uint16_t wConst20 = 2000;
    uint16_t wConst22 = 100;
    uint16_t wFeedSpeed = 0;
    uint16_t wConst26 = 16;
    uint16_t wReserved28 = 0;
    uint16_t wReserved30 = 0;
    uint16_t wCurveX[16] = {};
    uint16_t wCurveY[16] = {};
};
#pragma pack(pop)
static_assert(sizeof(tagLASERMODEINFO) == 96);
static_assert(offsetof(tagLASERMODEINFO, wPowerWord) == 10 && offsetof(tagLASERMODEINFO, byModeKind) == 12);
static_assert(offsetof(tagLASERMODEINFO, byMaxPower) == 14 && offsetof(tagLASERMODEINFO, wBWMode) == 16);
static_assert(offsetof(tagLASERMODEINFO, wConst20) == 20 && offsetof(tagLASERMODEINFO, wFeedSpeed) == 24);
static_assert(offsetof(tagLASERMODEINFO, wCurveX) == 32 && offsetof(tagLASERMODEINFO, wCurveY) == 64);

using CLaserModeArray = CArray<tagLASERMODEINFO, tagLASERMODEINFO&>;

// Block codes of the laser records.
namespace laserblock {
constexpr uint16_t kOpenSweep = 0x8001;
constexpr uint16_t kCloseSweep = 0x8002;
constexpr uint16_t kRowHeader = 0x8003;
constexpr uint16_t kRowEnd = 0x8004;
constexpr uint16_t kOpenSlope = 0x8005;
constexpr uint16_t kCloseSlope = 0x8006;
constexpr uint16_t kOpenVector = 0x8007;
constexpr uint16_t kCloseVector = 0x8008;
constexpr int kTableRecords = 16;
// The largest picture row a raster header can count.
constexpr uint32_t kMaxRowPixels = 65535;
// Output rows of one picture beyond which it is refused.
constexpr int kMaxImageRows = 1000000;
} // namespace laserblock

// The style's nMaxPower.
int GetLaserMaxPowerOut(tagGRAVEDATA* data);
// 1 when the record holds at least one point.
int IsSweepPath(tagGRAVEDATA* data);
// The style's feed speed; kind 1 for laser cut kinds (4 and 8), else 2.
float GetLaserMaxSpeed(tagGRAVEDATA* data, int& kind);
// Layer list text ("3,1-2,3") to sorted distinct layer numbers.
void GetLayerID(CWordArray& out, CString text);
// Mode record of a record (name without the layer number).
void GetLaserModeRecord(tagLASERMODEINFO* out, tagGRAVEDATA* data);
// Millimetres of the record's rings, or of its point paths in the plane.
double GetLaserPathLength(tagGRAVEDATA* data);

// Start of the record's first path (y flipped in the page), with the sweep run-up.
C3DDPoint GetLaserStartPoint(tagGRAVEDATA* data, CDRect& page, tagDEVICEPARA& device, CDWordArray& moveSeps,
                             CWordArray& moveCounts);
// Writes the records in slices of at most 2000; returns the bytes written.
int WriteNewMoveLines(CFile& file, CNewMoveLineArray& lines);
// XORs the records into the 16-byte check and raises the largest top index.
void XorNewMoveLines(char* check, CNewMoveLineArray& lines, int& largest);

// The block writers. Each leaves the current position at the last point it planned; a record
// whose values cannot be divided by or stepped with writes no block.
void OutputLaserCutPath(tagGRAVEDATA* data, CFile& file, C3DDPoint& position, tagDEVICEPARA& device,
                        tagSPEEDPARA& first, CDWordArray& workSeps, CWordArray& workCounts, char* check,
                        int& largest, CDRect& page);
void OutputLaserSweepPath(tagGRAVEDATA* data, CFile& file, C3DDPoint& position, tagDEVICEPARA& device,
                          tagSPEEDPARA& second, CDWordArray& workSeps, CWordArray& workCounts,
                          CDWordArray& moveSeps, CWordArray& moveCounts, char* check, int& largest,
                          CDRect& page);
void OutputLaserFlatSweep(tagGRAVEDATA* data, CFile& file, C3DDPoint& position, tagDEVICEPARA& device,
                          tagSPEEDPARA& second, CDWordArray& workSeps, CWordArray& workCounts,
                          CDWordArray& moveSeps, CWordArray& moveCounts, char* check, int& largest,
                          CDRect& page);
void OutputLaserSlopeSweep(tagGRAVEDATA* data, CFile& file, C3DDPoint& position, tagDEVICEPARA& device,
                           tagSPEEDPARA& second, CDWordArray& workSeps, CWordArray& workCounts,
                           CDWordArray& moveSeps, CWordArray& moveCounts, char* check, int& largest,
                           CDRect& page);
void OutputLaserImagePath(tagGRAVEDATA* data, CFile& file, C3DDPoint& position, tagDEVICEPARA& device,
                          tagSPEEDPARA& second, CDWordArray& workSeps, CWordArray& workCounts,
                          CDWordArray& moveSeps, CWordArray& moveCounts, char* check, int& largest,
                          CDRect& page);

// The pre-setting record {speed, s1, s2, s3, s4} for a speed from "lasersweepprepara.cfg";
// the record stays as it was when the file is missing, short or damaged.
void ReadLaserSweepPrePara(float* record, double speed);
// The identity power table: byte i = i.
void InitLaserPowerTable(uint8_t* table);
// Corner spurs of length e along a burning list.
void AddLaserCornerSpurs(C3DPointArray& points, CWordArray& pens, double length);
// First output row at or after first whose picture row has a pixel to burn.
int GetNextImageRow(const uint8_t* bits, int stride, int width, int bitsPerPixel, int first, int imageHeight,
                    int rows);
