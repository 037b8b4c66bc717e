// The records of the controller window: a device found by the device search, a file stored in
// the controller, a run-time parameter of the controller.
#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// One device for the main program, fields one after another.
struct tagUSBDEVREPORTPARA {
    char szPath[256]; // 0: the device path
    char szName[13];  // 256: user name, at most 12 characters, zero-ended
    char szModel[13]; // 269: model text, at most 12 characters, zero-ended
    int32_t nKind;    // 282: machine kind 0 to 5
    int32_t nWidth;   // 286
    int32_t nHeight;  // 290
    int32_t nDepth;   // 294
    int32_t nConnect; // 298: 1 USB direct, 2 U disk
};

// One file stored in the controller while the list is read.
struct tagUSBFILEINDEXDATA {
    char szName[14]; // 0: at most 13 characters, zero-ended
    uint32_t dwSize; // 14: bytes
    uint32_t dwDate; // 18: packed DOS date and time
    int32_t nNumber; // 22: the file's number in the controller
};
#pragma pack(pop)

static_assert(sizeof(tagUSBDEVREPORTPARA) == 302);
static_assert(offsetof(tagUSBDEVREPORTPARA, szName) == 256 && offsetof(tagUSBDEVREPORTPARA, szModel) == 269);
static_assert(offsetof(tagUSBDEVREPORTPARA, nKind) == 282 && offsetof(tagUSBDEVREPORTPARA, nConnect) == 298);
static_assert(sizeof(tagUSBFILEINDEXDATA) == 26);
static_assert(offsetof(tagUSBFILEINDEXDATA, dwSize) == 14 && offsetof(tagUSBFILEINDEXDATA, dwDate) == 18);
static_assert(offsetof(tagUSBFILEINDEXDATA, nNumber) == 22);

// One controller parameter.
struct tagDEVPARASET {
    int32_t nID;      // 0: the controller's parameter number
    int32_t nKind;    // 4: 1 whole number, 2 scaled number, 3 switch
    float fScale;     // 8: factor shown for kind 2
    int32_t nValue;   // 12
    int32_t nName;    // 16: string id of the name
    int32_t nChoices; // 20: kind 3: string id of the text for 0; 1 uses the next id
    int32_t bKnown;   // 24: the last read succeeded
};
static_assert(sizeof(tagDEVPARASET) == 28);
static_assert(offsetof(tagDEVPARASET, fScale) == 8 && offsetof(tagDEVPARASET, bKnown) == 24);
