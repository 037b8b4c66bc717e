// Fuzz target: the laser output settings reader. Any bytes give finite numbers and list indexes
// inside their lists, and nothing past the data is read (the file is a memory file of exactly the
// input).
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "plotterpanel/dlglaseroutset.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<BYTE> bytes(data, data + size);
    CMemFile file(bytes.data(), UINT(bytes.size()));
    CDlgLaserOutSet dlg;
    dlg.ReadSettings(file);
    if (dlg.m_nEndPos < 0 || dlg.m_nEndPos > 6 || dlg.m_nStartPos < 0 || dlg.m_nStartPos > 4) std::abort();
    for (float v : {dlg.m_fHorzSpace, dlg.m_fMoveSpeed, dlg.m_fVertSpace, dlg.m_fLiftHeight})
        if (!std::isfinite(v)) std::abort();
    if (dlg.SettingsBytes().size() != size_t(CDlgLaserOutSet::kFileSize)) std::abort();
    return 0;
}
