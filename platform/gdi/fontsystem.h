// The system's font settings that programs read: the icon-title font.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/gdi/fonttypes.h"

#define SPI_GETICONTITLELOGFONT 0x001F

// SPI_GETICONTITLELOGFONT fills the LOGFONTA at pvParam (uiParam its size, or 0) with the
// icon-title font: SimSun by its GBK name, em height 12, normal weight, GB2312_CHARSET. Other
// actions, a null buffer or a uiParam smaller than a LOGFONTA give FALSE.
BOOL SystemParametersInfoA(UINT uiAction, UINT uiParam, PVOID pvParam, UINT fWinIni);
#define SystemParametersInfo SystemParametersInfoA
