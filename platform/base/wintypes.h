// Integer types, handles and plain records of Windows' width and layout.
#pragma once

#include <cstddef>
#include <cstdint>

typedef uint8_t BYTE;
typedef uint16_t WORD;
typedef int16_t SHORT;
typedef uint16_t USHORT;
// Fixed at 32 bits, since unsigned long has 64 on 64-bit Linux and would break the record sizes
// checked at the end.
typedef uint32_t DWORD;
typedef uint32_t UINT;
typedef uint32_t ULONG;
typedef int32_t LONG;
typedef int32_t INT;
// Four bytes wide and not a bool: a nonzero value counts as true, so test for truth rather than
// comparing with TRUE.
typedef int32_t BOOL;
typedef char CHAR;
typedef unsigned char UCHAR;
typedef char TCHAR;
// Two-byte UTF-16 units; wchar_t takes four bytes on Linux, so a wchar_t string cannot stand in.
typedef char16_t WCHAR;
typedef float FLOAT;
typedef double DOUBLE;
typedef long long LONGLONG;
typedef unsigned long long ULONGLONG;

// The types from here to SIZE_T follow the pointer width, so a handle or pointer fits in a WPARAM
// or LPARAM; a DWORD would cut off its upper half in a 64-bit build.
typedef uintptr_t UINT_PTR;
typedef intptr_t INT_PTR;
typedef uintptr_t ULONG_PTR;
typedef intptr_t LONG_PTR;
typedef uintptr_t DWORD_PTR;
typedef uintptr_t WPARAM;
typedef intptr_t LPARAM;
typedef intptr_t LRESULT;
typedef size_t SIZE_T;
typedef int HFILE;
#define HFILE_ERROR (-1)

typedef void* PVOID;
typedef void* LPVOID;
typedef const void* LPCVOID;
typedef char* LPSTR;
typedef const char* LPCSTR;
typedef char* LPTSTR;
typedef const char* LPCTSTR;
typedef WCHAR* LPWSTR;
typedef const WCHAR* LPCWSTR;
typedef BYTE* LPBYTE;
typedef WORD* LPWORD;
typedef DWORD* LPDWORD;
typedef LONG* LPLONG;
typedef BOOL* LPBOOL;
typedef int* LPINT;

#ifndef TRUE
#define TRUE 1
#endif
#ifndef FALSE
#define FALSE 0
#endif
#ifndef NULL
#define NULL nullptr
#endif

#define MAX_PATH 260
// TCHAR is char here, so both macros leave a literal as it is.
#define _T(x) x
#define TEXT(x) x

// Handles are pointer-sized and distinct types, so that a pen cannot be passed as a window.
typedef void* HANDLE;
typedef HANDLE HGLOBAL;
typedef HANDLE HLOCAL;
typedef HANDLE HDIB;
typedef void* HGDIOBJ;
// Each use makes a struct of its own, and pointers to different structs do not convert to each
// other. Any of them still converts to void*, so a pen passes as an HGDIOBJ, but getting it back
// takes a cast.
#define SUITE_DECLARE_HANDLE(name)                                                                           \
    struct name##__ {                                                                                        \
        int unused;                                                                                          \
    };                                                                                                       \
    typedef struct name##__* name
SUITE_DECLARE_HANDLE(HWND);
SUITE_DECLARE_HANDLE(HDC);
SUITE_DECLARE_HANDLE(HPEN);
SUITE_DECLARE_HANDLE(HBRUSH);
SUITE_DECLARE_HANDLE(HFONT);
SUITE_DECLARE_HANDLE(HBITMAP);
SUITE_DECLARE_HANDLE(HRGN);
SUITE_DECLARE_HANDLE(HPALETTE);
SUITE_DECLARE_HANDLE(HINSTANCE);
SUITE_DECLARE_HANDLE(HICON);
SUITE_DECLARE_HANDLE(HMENU);
SUITE_DECLARE_HANDLE(HACCEL);
SUITE_DECLARE_HANDLE(HKEY);
// An alias, not a new type: the compiler lets an icon pass as a cursor.
typedef HICON HCURSOR;
typedef HINSTANCE HMODULE;
#undef SUITE_DECLARE_HANDLE

// The cast to DWORD_PTR takes pointers as well as integers. For 0x12345678, LOBYTE gives 0x78,
// HIBYTE 0x56, LOWORD 0x5678 and HIWORD 0x1234.
#define LOBYTE(w) ((BYTE)(((DWORD_PTR)(w)) & 0xff))
#define HIBYTE(w) ((BYTE)((((DWORD_PTR)(w)) >> 8) & 0xff))
// The result is unsigned: a coordinate of -1 packed into a word comes back as 65535 and needs a
// cast to SHORT.
#define LOWORD(l) ((WORD)(((DWORD_PTR)(l)) & 0xffff))
#define HIWORD(l) ((WORD)((((DWORD_PTR)(l)) >> 16) & 0xffff))
// The shift binds tighter than the |, so only b moves up: MAKEWORD(0x34, 0x12) gives 0x1234.
#define MAKEWORD(a, b)                                                                                       \
    ((WORD)(((BYTE)(((DWORD_PTR)(a)) & 0xff)) | ((WORD)((BYTE)(((DWORD_PTR)(b)) & 0xff))) << 8))
#define MAKELONG(a, b)                                                                                       \
    ((LONG)(((WORD)(((DWORD_PTR)(a)) & 0xffff)) | ((DWORD)((WORD)(((DWORD_PTR)(b)) & 0xffff))) << 16))
// MAKELONG is signed, so the cast to DWORD keeps a high word of 0x8000 or more from filling the
// upper half of a 64-bit result with ones.
#define MAKEWPARAM(l, h) ((WPARAM)(DWORD)MAKELONG(l, h))
#define MAKELPARAM(l, h) ((LPARAM)(DWORD)MAKELONG(l, h))
#define MAKELRESULT(l, h) ((LRESULT)(DWORD)MAKELONG(l, h))

// Colours: 0x00BBGGRR.
typedef DWORD COLORREF;
// Each byte is widened before its shift: RGB(255, 128, 0) gives 0x000080FF. Arguments above 255
// lose their upper bits on the way into BYTE.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) {
    return BYTE(c & 0xff);
}
constexpr BYTE GetGValue(COLORREF c) {
    return BYTE((c >> 8) & 0xff);
}
constexpr BYTE GetBValue(COLORREF c) {
    return BYTE((c >> 16) & 0xff);
}

#pragma pack(push, 1)

typedef struct tagPOINT {
    LONG x;
    LONG y;
} POINT, *LPPOINT;

typedef struct tagSIZE {
    LONG cx;
    LONG cy;
} SIZE, *LPSIZE;

typedef struct tagRECT {
    LONG left;
    LONG top;
    LONG right;
    LONG bottom;
} RECT, *LPRECT;
typedef const RECT* LPCRECT;

// Blue comes first here, while COLORREF has red lowest, so reading the four bytes as a COLORREF
// would swap red and blue. Convert field by field.
typedef struct tagRGBQUAD {
    BYTE rgbBlue;
    BYTE rgbGreen;
    BYTE rgbRed;
    BYTE rgbReserved;
} RGBQUAD;

typedef struct tagRGBTRIPLE {
    BYTE rgbtBlue;
    BYTE rgbtGreen;
    BYTE rgbtRed;
} RGBTRIPLE;

typedef struct tagPALETTEENTRY {
    BYTE peRed;
    BYTE peGreen;
    BYTE peBlue;
    BYTE peFlags;
} PALETTEENTRY, *LPPALETTEENTRY;

typedef struct tagLOGPALETTE {
    WORD palVersion;
    WORD palNumEntries;
    // The first of palNumEntries entries, with the rest following in the same block: n entries
    // need sizeof(LOGPALETTE) + (n - 1) * 4 bytes, 1028 for 256.
    PALETTEENTRY palPalEntry[1];
} LOGPALETTE, *LPLOGPALETTE;

typedef struct tagBITMAPFILEHEADER {
    WORD bfType;
    // At offset 2 because of the packing; natural alignment would move it to 4 and grow the record
    // from 14 to 16 bytes. Being misaligned, it must not be reached through an LPDWORD.
    DWORD bfSize;
    WORD bfReserved1;
    WORD bfReserved2;
    DWORD bfOffBits;
} BITMAPFILEHEADER;

typedef struct tagBITMAPINFOHEADER {
    DWORD biSize;
    LONG biWidth;
    LONG biHeight;
    WORD biPlanes;
    WORD biBitCount;
    DWORD biCompression;
    DWORD biSizeImage;
    LONG biXPelsPerMeter;
    LONG biYPelsPerMeter;
    DWORD biClrUsed;
    DWORD biClrImportant;
} BITMAPINFOHEADER, *LPBITMAPINFOHEADER;

typedef struct tagBITMAPCOREHEADER {
    // Both kinds of info header begin with their own size, so a reader can tell this one (12) from
    // BITMAPINFOHEADER (40).
    DWORD bcSize;
    WORD bcWidth;
    WORD bcHeight;
    WORD bcPlanes;
    WORD bcBitCount;
} BITMAPCOREHEADER, *LPBITMAPCOREHEADER;

typedef struct tagBITMAPINFO {
    BITMAPINFOHEADER bmiHeader;
    RGBQUAD bmiColors[1];
} BITMAPINFO, *LPBITMAPINFO;

typedef struct tagBITMAPCOREINFO {
    BITMAPCOREHEADER bmciHeader;
    // Entries of three bytes without padding, unlike the four-byte table of BITMAPINFO.
    RGBTRIPLE bmciColors[1];
} BITMAPCOREINFO;

#define BI_RGB 0
#define BI_RLE8 1
#define BI_RLE4 2
#define BI_BITFIELDS 3
#define DIB_RGB_COLORS 0
#define DIB_PAL_COLORS 1

// 16.16 fixed point: the high word is signed, the low word an unsigned fraction.
typedef struct _FIXED {
    // Added to value even when that is negative: 1.5 is value 1 with fract 0x8000, and -0.25 is
    // value -1 with fract 0xC000.
    WORD fract;
    SHORT value;
} FIXED;

typedef struct tagPOINTFX {
    FIXED x;
    FIXED y;
} POINTFX;

typedef struct _MAT2 {
    FIXED eM11;
    FIXED eM12;
    FIXED eM21;
    FIXED eM22;
} MAT2;

typedef struct _GLYPHMETRICS {
    UINT gmBlackBoxX;
    UINT gmBlackBoxY;
    POINT gmptGlyphOrigin;
    SHORT gmCellIncX;
    SHORT gmCellIncY;
} GLYPHMETRICS, *LPGLYPHMETRICS;

typedef struct tagTTPOLYGONHEADER {
    DWORD cb;
    DWORD dwType;
    POINTFX pfxStart;
} TTPOLYGONHEADER, *LPTTPOLYGONHEADER;

typedef struct tagTTPOLYCURVE {
    WORD wType;
    WORD cpfx;
    // The first of cpfx points: a record of n points takes 4 + 8 * n bytes, 28 for three, and not
    // sizeof(TTPOLYCURVE).
    POINTFX apfx[1];
} TTPOLYCURVE, *LPTTPOLYCURVE;

#define TT_POLYGON_TYPE 24
#define TT_PRIM_LINE 1
#define TT_PRIM_QSPLINE 2
#define TT_PRIM_CSPLINE 3

typedef struct _ABC {
    INT abcA;
    // Unsigned between two signed fields, so the sum of the three is unsigned too; cast it to INT
    // before testing its sign.
    UINT abcB;
    INT abcC;
} ABC, *LPABC;

#define LF_FACESIZE 32

typedef struct tagLOGFONTA {
    LONG lfHeight;
    LONG lfWidth;
    LONG lfEscapement;
    LONG lfOrientation;
    LONG lfWeight;
    BYTE lfItalic;
    BYTE lfUnderline;
    BYTE lfStrikeOut;
    BYTE lfCharSet;
    BYTE lfOutPrecision;
    BYTE lfClipPrecision;
    BYTE lfQuality;
    BYTE lfPitchAndFamily;
    CHAR lfFaceName[LF_FACESIZE];
} LOGFONTA, LOGFONT, *LPLOGFONT;

#pragma pack(pop)

// TEXTMETRIC keeps Windows' natural alignment: 53 bytes of fields in a 56-byte record.
typedef struct tagTEXTMETRICA {
    LONG tmHeight;
    LONG tmAscent;
    LONG tmDescent;
    LONG tmInternalLeading;
    LONG tmExternalLeading;
    LONG tmAveCharWidth;
    LONG tmMaxCharWidth;
    LONG tmWeight;
    LONG tmOverhang;
    LONG tmDigitizedAspectX;
    LONG tmDigitizedAspectY;
    BYTE tmFirstChar;
    BYTE tmLastChar;
    BYTE tmDefaultChar;
    BYTE tmBreakChar;
    BYTE tmItalic;
    BYTE tmUnderlined;
    BYTE tmStruckOut;
    BYTE tmPitchAndFamily;
    BYTE tmCharSet;
} TEXTMETRICA, TEXTMETRIC, *LPTEXTMETRIC;

// Records that carry handles and pointers have the platform's natural layout.
typedef struct tagNMHDR {
    HWND hwndFrom;
    UINT_PTR idFrom;
    UINT code;
} NMHDR, *LPNMHDR;

typedef struct _NM_UPDOWN {
    NMHDR hdr;
    int iPos;
    int iDelta;
} NMUPDOWN, *LPNMUPDOWN;

typedef struct tagCOPYDATASTRUCT {
    ULONG_PTR dwData;
    DWORD cbData;
    PVOID lpData;
} COPYDATASTRUCT, *PCOPYDATASTRUCT;

typedef struct tagDRAWITEMSTRUCT {
    UINT CtlType;
    UINT CtlID;
    UINT itemID;
    UINT itemAction;
    UINT itemState;
    // Preceded by four bytes of padding in a 64-bit build, as the five UINTs end at 20 and a
    // pointer needs a multiple of 8.
    HWND hwndItem;
    HDC hDC;
    RECT rcItem;
    ULONG_PTR itemData;
} DRAWITEMSTRUCT, *LPDRAWITEMSTRUCT;

// A change of field, type or packing that shifts one of these layouts stops the build here.
static_assert(sizeof(POINT) == 8 && sizeof(SIZE) == 8 && sizeof(RECT) == 16);
static_assert(offsetof(RECT, top) == 4 && offsetof(RECT, right) == 8 && offsetof(RECT, bottom) == 12);
static_assert(sizeof(RGBQUAD) == 4 && sizeof(RGBTRIPLE) == 3 && sizeof(PALETTEENTRY) == 4);
static_assert(sizeof(LOGPALETTE) == 8);
static_assert(sizeof(BITMAPFILEHEADER) == 14 && offsetof(BITMAPFILEHEADER, bfOffBits) == 10);
static_assert(sizeof(BITMAPINFOHEADER) == 40 && offsetof(BITMAPINFOHEADER, biBitCount) == 14);
static_assert(offsetof(BITMAPINFOHEADER, biXPelsPerMeter) == 24 &&
              offsetof(BITMAPINFOHEADER, biClrUsed) == 32);
static_assert(sizeof(BITMAPCOREHEADER) == 12 && sizeof(BITMAPINFO) == 44);
static_assert(sizeof(FIXED) == 4 && offsetof(FIXED, value) == 2);
static_assert(sizeof(POINTFX) == 8 && sizeof(MAT2) == 16);
static_assert(sizeof(GLYPHMETRICS) == 20 && offsetof(GLYPHMETRICS, gmCellIncX) == 16);
static_assert(sizeof(TTPOLYGONHEADER) == 16 && sizeof(TTPOLYCURVE) == 12);
static_assert(sizeof(ABC) == 12);
// Five LONGs make 20 bytes, eight BYTEs bring it to 28, where the name begins, and its 32 bytes
// make 60.
static_assert(sizeof(LOGFONTA) == 60 && offsetof(LOGFONTA, lfCharSet) == 23 &&
              offsetof(LOGFONTA, lfFaceName) == 28);
static_assert(sizeof(TEXTMETRICA) == 56 && offsetof(TEXTMETRICA, tmFirstChar) == 44 &&
              offsetof(TEXTMETRICA, tmCharSet) == 52);
