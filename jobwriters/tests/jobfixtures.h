// Device and speed records for the job writers' tests, and a job file in a temporary folder.
#pragma once

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "jobwriters/devicepara.h"
#include "platform/base/file.h"

namespace jobtest {

inline tagAXISPARA AxisBlock(int steps, int micro, double travel, float value = 0.0f) {
    tagAXISPARA a{};
    a.nStepsPerRev = steps;
    a.nMicroSteps = micro;
    a.dTravelPerRev = travel;
    a.fAxisValue = value;
    return a;
}

// 320 pulses per millimetre on every axis.
inline tagDEVICEPARA Device320() {
    tagDEVICEPARA d{};
    d.axisX = d.axisY = d.axisZ = AxisBlock(200, 8, 5.0);
    d.nZLiftSpeed = 50;
    d.nZAxisFlag = 0x5511;
    return d;
}

// A curve ramp up to 100 mm/s at 800 mm/s² with a soft start below 20 mm/s.
inline tagSPEEDPARA CurveSpeed() {
    tagSPEEDPARA s{};
    s.dMoveSpeed = 200.0;  // C0 speed
    s.dWorkSpeed = 1000.0; // C0 acceleration
    s.curve[0] = {1, 0, 0, 100.0, 800.0};
    s.nStartFreq = 400;
    s.fSoftSpeed = 20.0f;
    s.fRampCoef = 2000.0f;
    s.nCornerFactor = 500;
    s.nCruiseReserve = 4;
    s.dLowSpeed = 10.0;
    s.fZCornerLimit = 30.0f;
    return s;
}

// An exponential ramp to 100 mm/s.
inline tagSPEEDPARA ExponentialSpeed() {
    tagSPEEDPARA s = CurveSpeed();
    s.nRampKind = 1;
    s.dMoveSpeed = 150.0;
    s.dWorkSpeed = 100.0;
    s.fRampCoef = 300.0f;
    s.curve[0].dCurveSpeed = 0.0;
    return s;
}

// A temporary file name, removed at the end.
struct TempPath {
    std::string path;
    TempPath() {
        char buf[] = "/tmp/jobwritersXXXXXX";
        const int fd = mkstemp(buf);
        if (fd >= 0) close(fd);
        path = buf;
    }
    ~TempPath() { std::remove(path.c_str()); }
};

// A job file opened for writing and reading.
struct JobFile {
    TempPath name;
    CFile file;
    JobFile() { file.Open(name.path.c_str(), CFile::modeCreate | CFile::modeReadWrite); }
    std::vector<uint8_t> Bytes() {
        file.Flush();
        std::vector<uint8_t> b(size_t(file.GetLength()));
        file.SeekToBegin();
        if (!b.empty()) file.Read(b.data(), UINT(b.size()));
        return b;
    }
};

} // namespace jobtest
