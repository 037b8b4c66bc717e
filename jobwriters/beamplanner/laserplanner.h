// The laser move-line planner: turns a polyline with one pen word per point into the controller's
// 16-byte motion records, choosing for every segment the table entries it starts at and reaches
// so that the joint speeds respect corners, arcs, the speed caps and the acceleration ramp.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geombase/point3d.h"
#include "jobwriters/controllerjobfile.h"
#include "jobwriters/devicepara.h"
#include "platform/base/collections.h"

#pragma pack(push, 1)
struct tagNEWMOVELINE {
    uint16_t nPulseX = 0;
    uint16_t nPulseY = 0;
    uint16_t nPulseZ = 0;    // power level, 0, or the diagonal factor of vector burns
    uint8_t byDirection = 0; // 1 X, 2 Y, 4 Z positive (or no pulses on that axis)
    uint8_t byLineMode = 0;  // low nibble the main axis; high nibble from the pen word
    int16_t nStartIndex = 0;
    uint16_t nStartPulses = 0;
    int16_t nTopIndex = 0;
    uint16_t nTopPulses = 0;
};

// Mark of one polyline point in arc mode: bit 0 a corner between pieces, bit 1 inside an arc.
struct tagLASERARCMARK {
    double x = 0, y = 0, z = 0;
    int32_t nFlag = 0;
    double dRadius = 0;
};
#pragma pack(pop)
static_assert(sizeof(tagNEWMOVELINE) == jobfile::kRecordBytes);
static_assert(offsetof(tagNEWMOVELINE, nPulseY) == offsetof(jobfile::MotionRecord, countY));
static_assert(offsetof(tagNEWMOVELINE, nPulseZ) == offsetof(jobfile::MotionRecord, countZ));
static_assert(offsetof(tagNEWMOVELINE, byDirection) == offsetof(jobfile::MotionRecord, directions));
static_assert(offsetof(tagNEWMOVELINE, byLineMode) == offsetof(jobfile::MotionRecord, axis));
static_assert(offsetof(tagNEWMOVELINE, nStartIndex) == offsetof(jobfile::MotionRecord, startStep));
static_assert(offsetof(tagNEWMOVELINE, nStartPulses) == offsetof(jobfile::MotionRecord, startPulses));
static_assert(offsetof(tagNEWMOVELINE, nTopIndex) == offsetof(jobfile::MotionRecord, topStep));
static_assert(offsetof(tagNEWMOVELINE, nTopPulses) == offsetof(jobfile::MotionRecord, topPulses));
static_assert(sizeof(tagLASERARCMARK) == 36);

using CNewMoveLineArray = CArray<tagNEWMOVELINE, tagNEWMOVELINE&>;
using C3DPointArray = CArray<C3DDPoint, C3DDPoint>;
using CArcMarkArray = CArray<tagLASERARCMARK, tagLASERARCMARK&>;

// Replaces out by the records of the polyline and returns their number. points and pens are
// changed in place (scaled to the main axis, merged, split). Mode 0 for vector paths and travels,
// non-zero for sweeps, slopes and images. Fewer than two points, empty tables or a device or
// speed record the planner cannot divide by give no record.
unsigned GetLaserRealNewMoveLineArray(CNewMoveLineArray& out, C3DPointArray& points, CWordArray& pens,
                                      CDWordArray& seps, CWordArray& counts, int mode, tagDEVICEPARA& device,
                                      tagSPEEDPARA& speed, int option1, int keepPoints, int option2);

// Main axis (0, 1, or 2 with the Z flag) and the ratios a_main / a_k.
int GetLaserMainAxis(tagDEVICEPARA& device, double ratios[3]);
// Scales x and y to the main axis's pulse size and copies that axis block over the other.
void ScaleToMainAxis(C3DPointArray& points, tagDEVICEPARA& device);
// 1 when the unit vectors differ by less than 0.001 in every coordinate.
int IsSameDirection(tagDEVICEPARA& device, const C3DDPoint& v1, const C3DDPoint& v2);
// Junction speed of a corner (millimetre vectors), with the job's corner factor.
double GetCornerSpeed(const C3DDPoint& v1, const C3DDPoint& v2, tagDEVICEPARA& device, double vmax,
                      tagSPEEDPARA& speed);
// Speed on an arc of the radius from the speed record's radius bands.
double GetArcSpeed(tagSPEEDPARA& speed, double radius, double vmax);
// Arc marks of a polyline in millimetres (removes repeated and collinear points with their pens).
void MarkLaserArcs(CArcMarkArray& marks, C3DPointArray& points, CWordArray& pens, int plane);
// Lowers junction speeds to what the ramp can reach within each segment, until nothing changes.
void LimitJointSpeeds(C3DPointArray& points, CArray<double, double>& speeds, CDWordArray& seps,
                      CWordArray& counts, tagDEVICEPARA& device);
// Lowers *higher to the speed reachable from *lower within the pulses; 1 when it changed.
int LimitOneSegment(const C3DDPoint& unit, int pulses, int mainAxis, double* lower, double* higher,
                    CDWordArray& seps, CWordArray& counts, tagDEVICEPARA& device);
// Every coordinate becomes a whole number of pulses.
void SnapToPulseGrid(C3DPointArray& points, tagDEVICEPARA& device);
// One record per segment that gives pulses, appended to out.
void BuildNewMoveLines(CNewMoveLineArray& out, C3DPointArray& points, CWordArray& pens, CArcMarkArray* marks,
                       CArray<double, double>& speeds, CDWordArray& seps, CWordArray& counts, int mode,
                       tagDEVICEPARA& device, tagSPEEDPARA& speed);
// Top separation a segment of the pulses may reach between its two ends and the limit.
int GetReachableTopSep(CDWordArray& seps, CWordArray& counts, int pulses, unsigned slower, unsigned faster,
                       unsigned limit);
// Start entry, start pulses and top pulses of a record whose nTopIndex is set.
void FillNewMoveLineIndices(tagNEWMOVELINE& record, int pulses, unsigned slower, unsigned faster,
                            CDWordArray& seps, CWordArray& counts, int accelerating);

// The axis ratios of the last planning call (library-wide, one laser job at a time).
void GetLaserPlannerRatios(double& rx, double& ry);
