/*
 * Answers the one supported system query by building a zeroed LOGFONTA locally and copying it out
 * whole, so no field reaches the caller unset.
 */
#include "platform/gdi/fontsystem.h"

#include <cstring>

BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, PVOID pvParam, UINT) {
    if (uiAction != SPI_GETICONTITLELOGFONT || !pvParam) return FALSE;
    if (uiParam != 0 && uiParam < sizeof(LOGFONTA)) return FALSE;
    LOGFONTA lf{};
    lf.lfHeight = -12;
    lf.lfWeight = FW_NORMAL;
    lf.lfCharSet = GB2312_CHARSET;
    std::strcpy(lf.lfFaceName, "\xCB\xCE\xCC\xE5"); // SimSun
    std::memcpy(pvParam, &lf, sizeof lf);
    return TRUE;
}
