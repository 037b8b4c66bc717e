// The tool list entry `tagCTRLPARA` (24 bytes) of the router output and the device control
// panel's tool page.
#pragma once

#include <cstddef>

#include "platform/base/wintypes.h"

#pragma pack(push, 1)

struct tagCTRLPARA {
    double dToolValue; // 0: 100.0
    INT nToolNo;       // 8: the knife's nKnifePara1
    INT nToolPara;     // 12: the knife's nKnifePara2
    INT bToolFlag;     // 16: 0 when a later entry has the same nToolNo
    INT nToolWord;     // 20: 5
};

#pragma pack(pop)

static_assert(sizeof(tagCTRLPARA) == 24);
static_assert(offsetof(tagCTRLPARA, nToolNo) == 8 && offsetof(tagCTRLPARA, nToolPara) == 12 &&
              offsetof(tagCTRLPARA, bToolFlag) == 16 && offsetof(tagCTRLPARA, nToolWord) == 20);
