// The laser job writer's frame: millimetres to pulses, the start and end of a laser job (kind
// 357), the run-time estimate of a finished job and the sweep run-up distance.
#pragma once

#include "geombase/drect.h"
#include "jobwriters/devicepara.h"
#include "jobwriters/pulsetable.h"
#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/file.h"

// Pulses of a length on axis 0 X, 1 Y, 2 Z, rounded half away from zero; another axis number
// rounds the millimetres themselves. An axis block that cannot be used gives 0.
int LaserMM2PulseNumber(int axis, double mm, tagDEVICEPARA& device);
// Millimetres per pulse of an axis (0 for an unusable block).
double GetLaserMMPerPulse(tagDEVICEPARA& device, int axis);
// The larger of the X and Y millimetres per pulse.
double GetLaserAdvDist(tagDEVICEPARA& device);

// Builds the work and move tables, writes the header and the four tables at the file's current
// position (the start of a new file) and returns 16,896, the offset of the first record. A
// device record (X and Y) or a speed record that cannot be used writes nothing and returns 0;
// the end writer of that job then writes nothing either.
unsigned LaserWriteStartOutFile(CFile& file, tagDEVICEPARA& device, tagSPEEDPARA& first, tagSPEEDPARA& second,
                                CDWordArray& workSeps, CWordArray& workCounts, CDWordArray& moveSeps,
                                CWordArray& moveCounts, CDRect box, double* unused, CString& text);
// Appends the end record and completes the header.
void LaserWriteEndOutFile(CFile& file, char* check, int largestIndex, int power, int speed1, int speed2,
                          CDRect& box, int endCode);
// Replays a finished laser job: whole seconds (1 when under a second but not 0), sending the
// percentage read to the main window with message 31036.
unsigned LaserStimulateOut(CFile& file);
// Run-up distance in millimetres to reach a speed on X with a table.
double GetLaserSweepPrevDist(double speed, tagDEVICEPARA& device, CDWordArray& seps, CWordArray& counts);

// Job-wide values kept by the start writer for the move-line planner of the same job.
int GetLaserJobCornerFactor();
int GetLaserJobCruiseReserve();
