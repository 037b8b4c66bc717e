// Fuzz target: the router output settings reader (the six pages' LoadPara in turn). Any bytes
// give finite numbers, a rotary axis of -1, 0 or 1 and an end position 0 to 7, and the records
// written back are always 96 bytes.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "plotterpanel/routeroutset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CPageOutBase base;
    CPageSpeedSet speed;
    CPageToolSet tool;
    CPageUseRoateAxis rotary;
    CPageMultiCopy copies;
    CPageEndPos end;
    base.LoadPara(file);
    speed.LoadPara(file);
    tool.LoadPara(file);
    rotary.LoadPara(file);
    copies.LoadPara(file);
    end.LoadPara(file);
    if (rotary.m_nAxis < -1 || rotary.m_nAxis > 1 || end.m_nEndPos < 0 || end.m_nEndPos > 7) std::abort();
    for (float v : {base.m_fSlowHeight, base.m_fLiftHeight, speed.m_fWorkSpeed, speed.m_fStartSpeed,
                    rotary.m_fDiameter, copies.m_fVertSpace, end.m_fOffsetX, end.m_fOffsetY})
        if (!std::isfinite(v)) std::abort();
    CMemFile out;
    RouterOutPages pages{base, speed, tool, rotary, copies, end};
    SaveRouterOutSet(out, pages);
    if (out.GetLength() != ULONGLONG(kRouterOutSetSize)) std::abort();
    return 0;
}
