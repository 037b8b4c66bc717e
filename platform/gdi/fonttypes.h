// Constants and records of fonts, glyph outlines, character placement and font enumeration.
#pragma once

#include "platform/base/codepage.h"
#include "platform/base/wintypes.h"

#ifndef CALLBACK
#define CALLBACK
#endif

// GetGlyphOutline formats.
#define GGO_METRICS 0
#define GGO_BITMAP 1
#define GGO_NATIVE 2
#define GGO_BEZIER 3
#define GGO_GRAY2_BITMAP 4
#define GGO_GRAY4_BITMAP 5
#define GGO_GRAY8_BITMAP 6
#define GGO_GLYPH_INDEX 0x0080
#define GGO_UNHINTED 0x0100

#define GDI_ERROR 0xFFFFFFFFu

// Language information and character placement.
#define GCP_DBCS 0x0001
#define GCP_REORDER 0x0002
#define GCP_USEKERNING 0x0008
#define GCP_GLYPHSHAPE 0x0010
#define GCP_LIGATE 0x0020
#define GCP_DIACRITIC 0x0100
#define GCP_KASHIDA 0x0400
#define GCP_ERROR 0x8000
#define FLI_MASK 0x103B
#define FLI_GLYPHS 0x00040000
#define GCP_JUSTIFY 0x00010000
#define GCP_CLASSIN 0x00080000
#define GCP_MAXEXTENT 0x00100000
#define GCP_JUSTIFYIN 0x00200000
#define GCP_DISPLAYZWG 0x00400000
#define GCP_SYMSWAPOFF 0x00800000
#define GCP_NUMERICOVERRIDE 0x01000000
#define GCP_NEUTRALOVERRIDE 0x02000000
#define GCP_NUMERICSLATIN 0x04000000
#define GCP_NUMERICSLOCAL 0x08000000

typedef struct tagGCP_RESULTSA {
    DWORD lStructSize;
    LPSTR lpOutString;
    UINT* lpOrder;
    int* lpDx;
    int* lpCaretPos;
    LPSTR lpClass;
    LPWSTR lpGlyphs;
    UINT nGlyphs;
    int nMaxFit;
} GCP_RESULTSA, GCP_RESULTS, *LPGCP_RESULTSA, *LPGCP_RESULTS;

// Weights.
#define FW_DONTCARE 0
#define FW_THIN 100
#define FW_EXTRALIGHT 200
#define FW_ULTRALIGHT 200
#define FW_LIGHT 300
#define FW_NORMAL 400
#define FW_REGULAR 400
#define FW_MEDIUM 500
#define FW_SEMIBOLD 600
#define FW_DEMIBOLD 600
#define FW_BOLD 700
#define FW_EXTRABOLD 800
#define FW_ULTRABOLD 800
#define FW_HEAVY 900
#define FW_BLACK 900

// Character sets (ANSI_CHARSET 0, DEFAULT_CHARSET 1, GB2312_CHARSET 134, ARABIC_CHARSET 178 ...) come
// with the code pages.

// Output precision.
#define OUT_DEFAULT_PRECIS 0
#define OUT_STRING_PRECIS 1
#define OUT_CHARACTER_PRECIS 2
#define OUT_STROKE_PRECIS 3
#define OUT_TT_PRECIS 4
#define OUT_DEVICE_PRECIS 5
#define OUT_RASTER_PRECIS 6
#define OUT_TT_ONLY_PRECIS 7
#define OUT_OUTLINE_PRECIS 8

// Clipping precision.
#define CLIP_DEFAULT_PRECIS 0
#define CLIP_CHARACTER_PRECIS 1
#define CLIP_STROKE_PRECIS 2
#define CLIP_MASK 0x0F
#define CLIP_LH_ANGLES 16
#define CLIP_TT_ALWAYS 32
#define CLIP_EMBEDDED 128

// Quality.
#define DEFAULT_QUALITY 0
#define DRAFT_QUALITY 1
#define PROOF_QUALITY 2
#define NONANTIALIASED_QUALITY 3
#define ANTIALIASED_QUALITY 4

// Pitch and family.
#define DEFAULT_PITCH 0
#define FIXED_PITCH 1
#define VARIABLE_PITCH 2
#define FF_DONTCARE 0x00
#define FF_ROMAN 0x10
#define FF_SWISS 0x20
#define FF_MODERN 0x30
#define FF_SCRIPT 0x40
#define FF_DECORATIVE 0x50

// tmPitchAndFamily bits.
#define TMPF_FIXED_PITCH 0x01
#define TMPF_VECTOR 0x02
#define TMPF_TRUETYPE 0x04
#define TMPF_DEVICE 0x08

// Font types given to enumeration callbacks.
#define RASTER_FONTTYPE 0x0001
#define DEVICE_FONTTYPE 0x0002
#define TRUETYPE_FONTTYPE 0x0004

// NEWTEXTMETRIC ntmFlags.
#define NTM_ITALIC 0x00000001
#define NTM_BOLD 0x00000020
#define NTM_REGULAR 0x00000040
#define NTM_PS_OPENTYPE 0x00020000
#define NTM_TT_OPENTYPE 0x00040000

#define LF_FULLFACESIZE 64

typedef struct tagENUMLOGFONTA {
    LOGFONTA elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
} ENUMLOGFONTA, ENUMLOGFONT, *LPENUMLOGFONTA, *LPENUMLOGFONT;

typedef struct tagENUMLOGFONTEXA {
    LOGFONTA elfLogFont;
    BYTE elfFullName[LF_FULLFACESIZE];
    BYTE elfStyle[LF_FACESIZE];
    BYTE elfScript[LF_FACESIZE];
} ENUMLOGFONTEXA, ENUMLOGFONTEX, *LPENUMLOGFONTEXA, *LPENUMLOGFONTEX;

// TEXTMETRICA followed by the outline font's own measures, at Windows' offsets (ntmFlags at 56,
// after the padding that ends TEXTMETRICA).
typedef struct tagNEWTEXTMETRICA : TEXTMETRICA {
    DWORD ntmFlags;
    UINT ntmSizeEM;
    UINT ntmCellHeight;
    UINT ntmAvgWidth;
} NEWTEXTMETRICA, NEWTEXTMETRIC, *LPNEWTEXTMETRICA, *LPNEWTEXTMETRIC;

typedef struct tagFONTSIGNATURE {
    DWORD fsUsb[4];
    DWORD fsCsb[2];
} FONTSIGNATURE;

typedef struct tagNEWTEXTMETRICEXA {
    NEWTEXTMETRICA ntmTm;
    FONTSIGNATURE ntmFontSig;
} NEWTEXTMETRICEXA, NEWTEXTMETRICEX;

// A callback gets an ENUMLOGFONT(EX) as the logical font and a NEWTEXTMETRIC(EX) as the
// metrics (both start with the record it is declared with), the font type and the caller's value.
// A return of 0 stops the enumeration.
typedef int(CALLBACK* FONTENUMPROCA)(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM);
typedef FONTENUMPROCA FONTENUMPROC;

static_assert(sizeof(GCP_RESULTSA) == (sizeof(void*) == 8 ? 64 : 36));
static_assert(sizeof(ENUMLOGFONTA) == 156 && sizeof(ENUMLOGFONTEXA) == 188);
// Deriving makes NEWTEXTMETRICA not standard-layout; offsetof still gives its offsets here.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
static_assert(sizeof(TEXTMETRICA) == 56 && offsetof(NEWTEXTMETRICA, tmCharSet) == 52);
static_assert(offsetof(NEWTEXTMETRICA, ntmFlags) == 56 && offsetof(NEWTEXTMETRICA, ntmAvgWidth) == 68 &&
              sizeof(NEWTEXTMETRICA) == 72);
static_assert(offsetof(NEWTEXTMETRICEXA, ntmFontSig) == 72 && sizeof(NEWTEXTMETRICEXA) == 96);
#pragma GCC diagnostic pop
