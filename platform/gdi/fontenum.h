// Font-family enumeration over the faces fontconfig knows, named in GBK.
#pragma once

#include "platform/base/wintypes.h"
#include "platform/gdi/fonttypes.h"

// Calls proc once per family (or, with a family name, once per style of that family) with an
// ENUMLOGFONTA and a NEWTEXTMETRICA; only outline faces, all TRUETYPE_FONTTYPE. The DC is
// ignored. Returns the last value proc returned, or 1 when nothing was enumerated.
int EnumFontFamiliesA(HDC hdc, LPCSTR family, FONTENUMPROCA proc, LPARAM lParam);

// As above, with ENUMLOGFONTEXA / NEWTEXTMETRICEXA: lf->lfCharSet chooses the faces covering that
// character set (DEFAULT_CHARSET lists all), lf->lfFaceName empty for every family.
int EnumFontFamiliesExA(HDC hdc, const LOGFONTA* lf, FONTENUMPROCA proc, LPARAM lParam, DWORD flags);

#define EnumFontFamilies EnumFontFamiliesA
#define EnumFontFamiliesEx EnumFontFamiliesExA
