// The router job writer: router jobs (kind 200) of the controller job file. Per job the router
// output calls GetRouterMainAxis, Prepare3DOutHead, then per tool Prepare3DEngraveData and
// CalcPathDistPara, last Prepare3DOutEnd. One router job is written at a time per process.
#pragma once

#include <cstdint>

#include "geombase/drect.h"
#include "geombase/point3d.h"
#include "jobwriters/controllerjobfile.h"
#include "jobwriters/devicepara.h"
#include "jobwriters/pulsetable.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/file.h"

using CRouterPoints = CArray<CV3DDPoint, CV3DDPoint>;
using CRouterRecords = CArray<jobfile::MotionRecord, jobfile::MotionRecord>;

#pragma pack(push, 1)
// One arc mark per point (36 bytes): the point, flags (bit 0 a corner between pieces, bit 1
// inside an arc) and the arc's radius.
struct tagROUTERARCMARK {
    double x, y, z;
    int32_t nFlags;
    double dRadius;
};
#pragma pack(pop)
static_assert(sizeof(tagROUTERARCMARK) == 36);
using CRouterMarks = CArray<tagROUTERARCMARK, tagROUTERARCMARK>;

// Job frame.

// The main axis (0, 1, 2: the coarsest, ties to the earlier), the axis ratios (main / axis mm
// per pulse) and the main axis's block copied over the other two. A record with an unusable
// axis block is left unchanged (ratios 1); the head writer then refuses it.
int GetRouterMainAxis(tagDEVICEPARA& device, double* ratios);
// Builds the table and writes header and tables; 0, or 0xFFFFFFFF with nothing written when the
// device or speed record cannot be used (the later calls of that job then write nothing).
unsigned long Prepare3DOutHead(CFile& file, CString& text, double* unused, CDWordArray& seps,
                               CWordArray& counts, tagDEVICEPARA device, tagSPEEDPARA speed,
                               tagSPEEDRULER ruler);
// End record, header completion and tool tail; returns the run time in whole seconds.
unsigned long Prepare3DOutEnd(CFile& file, tagDEVICEPARA device, int largestTop, int value158,
                              C3DDPoint start, char* check, CDWordArray& endPositions,
                              CWordArray& firstValues, CWordArray& secondValues, int toolMask, CDRect box,
                              double lowest, double highest, double zValue);
// Travel and work lengths of a path list in millimetres, rounded.
void CalcPathDistPara(long& zero, long& work, long& travel, CRouterPoints& path, CDWordArray& counts);
// The run-time replay of a finished router job (whole seconds), with progress 31036 to the main
// window and one pending paint, timer or progress message dispatched per record.
unsigned long ReplayRouterJob(CFile& file);
// Router table: the shared builder and, for the curve ramp, the slowest start of the low speed.
void BuildRouterPulseTable(CDWordArray& seps, CWordArray& counts, tagSPEEDPARA& speed, double mm);
// Pulses of a value on axis 0-2 of the device record (another axis: the value itself rounded).
int RouterMM2Pulse(const tagDEVICEPARA& device, int axis, double mm);
// The job-wide cruise reserve kept by Prepare3DOutHead.
int GetRouterCruiseReserve();

// Path output.
unsigned long Prepare3DEngraveData(CFile& file, C3DDPoint position, double* ratios, CRouterPoints& path,
                                   CDWordArray& counts, tagDEVICEPARA device, tagSPEEDPARA speed,
                                   tagSPEEDRULER ruler, int top, char* check, CDWordArray& seps,
                                   CWordArray& countsTable);
// Where the line through p and q meets z = 0 (p itself with z 0 when p.z > 0 or the line is flat).
C3DDPoint GetSurfaceEntryPoint(const C3DDPoint& p, const C3DDPoint& q);

// Motion planner.
int PlanRouterMoves(tagDEVICEPARA& device, tagSPEEDPARA& speed, tagSPEEDRULER& ruler, double* ratios,
                    CRouterRecords& out, CRouterPoints& points, CDWordArray& seps, CWordArray& counts,
                    int mode);
void SnapToRouterGrid(CRouterPoints& points, const tagDEVICEPARA& device);
int IsSameDirection3D(const C3DDPoint& a, const C3DDPoint& b);
double GetRouterCornerSpeed(const C3DDPoint& a, const C3DDPoint& b, const double* ratios,
                            const tagDEVICEPARA& device, double vmax, const tagSPEEDPARA& speed,
                            CDWordArray& seps);
int IsAxisJumpAllowed(double a, double b, double allowance, double mmPerPulse, unsigned slowest);
void LimitRouterJoints(const tagDEVICEPARA& device, CRouterPoints& points, double* junction,
                       CDWordArray& seps, CWordArray& counts);
int LimitRouterSegment(const tagDEVICEPARA& device, const C3DDPoint& u, int pulses, int axis, double* lower,
                       double* higher, CDWordArray& seps, CWordArray& counts);
void BuildRouterRecords(const tagDEVICEPARA& device, const tagSPEEDPARA& speed, const tagSPEEDRULER& ruler,
                        const double* ratios, CRouterRecords& out, CRouterPoints& points, CRouterMarks* marks,
                        const double* junction, CDWordArray& seps, CWordArray& counts, int mode, int kind);
unsigned GetRouterTopSep(CDWordArray& seps, CWordArray& counts, int pulses, unsigned slower, unsigned faster,
                         unsigned limit);
void FillRouterRecordIndices(jobfile::MotionRecord& record, int pulses, unsigned slower, unsigned faster,
                             CDWordArray& seps, CWordArray& counts, int accelerating);

// Path preparation.
int ClassifyRouterPath(CRouterPoints& points);
void SmoothPlaneRuns(CRouterPoints& points, double tolerance);
void MarkRouterArcs(CRouterMarks& marks, CRouterPoints& points);
double GetRouterArcSpeed(const tagSPEEDPARA& speed, double radius, double vmax);
