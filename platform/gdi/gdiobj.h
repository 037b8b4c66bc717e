// Drawing objects: CGdiObject and its pens, brushes, fonts, bitmaps and palettes, the stock
// objects and the handle functions (SelectObject is in dc.h).
#pragma once

#include <functional>

#include "platform/base/cobject.h"
#include "platform/base/geometry.h"
#include "platform/base/wintypes.h"
#include "platform/gdi/fonttypes.h"
#include "platform/gdi/gdiconst.h"

class QImage;
class CDC;

// Owns one handle (m_hObject) and deletes it when destroyed. FromHandle gives the object
// attached to a handle, or a temporary wrapper that lives while its handle does (DeleteTempMap
// frees the wrappers of deleted handles).
class CGdiObject : public CObject {
    DECLARE_DYNAMIC(CGdiObject)
public:
    HGDIOBJ m_hObject = nullptr;

    CGdiObject() = default;
    ~CGdiObject() override;
    CGdiObject(const CGdiObject&) = delete;
    CGdiObject& operator=(const CGdiObject&) = delete;

    operator HGDIOBJ() const { return m_hObject; }
    HGDIOBJ GetSafeHandle() const { return m_hObject; }

    static CGdiObject* FromHandle(HGDIOBJ h);
    static void DeleteTempMap();
    BOOL Attach(HGDIOBJ h);
    HGDIOBJ Detach();
    virtual BOOL DeleteObject();

    int GetObject(int count, LPVOID buffer) const;
    UINT GetObjectType() const;
    BOOL CreateStockObject(int index);
    BOOL UnrealizeObject() { return m_hObject != nullptr; }
};

class CPen : public CGdiObject {
    DECLARE_DYNAMIC(CPen)
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color);
    BOOL CreatePen(int style, int width, COLORREF color);
    BOOL CreatePenIndirect(const LOGPEN* logPen);
    int GetLogPen(LOGPEN* logPen) const;
    operator HPEN() const { return static_cast<HPEN>(m_hObject); }
    static CPen* FromHandle(HPEN h);
};

class CBitmap;

class CBrush : public CGdiObject {
    DECLARE_DYNAMIC(CBrush)
public:
    CBrush() = default;
    explicit CBrush(COLORREF color);
    CBrush(int hatchIndex, COLORREF color);
    explicit CBrush(CBitmap* bitmap);
    BOOL CreateSolidBrush(COLORREF color);
    BOOL CreateHatchBrush(int index, COLORREF color);
    // The bitmap's pixels become the tile (a 1-bit bitmap paints text and background colours).
    BOOL CreatePatternBrush(CBitmap* bitmap);
    BOOL CreateBrushIndirect(const LOGBRUSH* logBrush);
    int GetLogBrush(LOGBRUSH* logBrush) const;
    operator HBRUSH() const { return static_cast<HBRUSH>(m_hObject); }
    static CBrush* FromHandle(HBRUSH h);
};

// A logical font and the face the font engine resolved for it.
class CFont : public CGdiObject {
    DECLARE_DYNAMIC(CFont)
public:
    BOOL CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                    BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                    BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName);
    BOOL CreateFontIndirect(const LOGFONT* logFont);
    // Size in tenths of a point at the DC's (or the screen's) LOGPIXELSY.
    BOOL CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc = nullptr);
    BOOL CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc = nullptr);
    int GetLogFont(LOGFONT* logFont) const;
    operator HFONT() const { return static_cast<HFONT>(m_hObject); }
    static CFont* FromHandle(HFONT h);
};

class CBitmap : public CGdiObject {
    DECLARE_DYNAMIC(CBitmap)
public:
    // 1 bit per pixel gives a monochrome bitmap; other depths a colour one. `bits`, when given,
    // holds top-down rows padded to 2 bytes (1, 24 or 32 bits).
    BOOL CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
    BOOL CreateBitmapIndirect(const BITMAP* bitmap);
    // Of the DC's format: monochrome when the DC is a memory DC holding a 1-bit bitmap.
    BOOL CreateCompatibleBitmap(CDC* dc, int width, int height);
    BOOL CreateDiscardableBitmap(CDC* dc, int width, int height) {
        return CreateCompatibleBitmap(dc, width, height);
    }
    // Through the resource loader set with gdi::SetBitmapResourceLoader.
    BOOL LoadBitmap(UINT resourceId);
    BOOL LoadBitmap(LPCTSTR resourceName);
    int GetBitmap(BITMAP* bitmap) const;
    CSize SetBitmapDimension(int width, int height);
    CSize GetBitmapDimension() const;
    DWORD SetBitmapBits(DWORD count, const void* bits);
    DWORD GetBitmapBits(DWORD count, LPVOID bits) const;
    operator HBITMAP() const { return static_cast<HBITMAP>(m_hObject); }
    static CBitmap* FromHandle(HBITMAP h);
};

// Palettes are bookkeeping: drawing is the same with or without one.
class CPalette : public CGdiObject {
    DECLARE_DYNAMIC(CPalette)
public:
    BOOL CreatePalette(const LOGPALETTE* logPalette);
    int GetEntryCount() const;
    UINT GetPaletteEntries(UINT start, UINT count, LPPALETTEENTRY entries) const;
    UINT SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries);
    UINT GetNearestPaletteIndex(COLORREF color) const;
    operator HPALETTE() const { return static_cast<HPALETTE>(m_hObject); }
    static CPalette* FromHandle(HPALETTE h);
};

// Handle functions.
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ h);
int GetObject(HGDIOBJ h, int count, LPVOID buffer);
#define GetObjectA GetObject
DWORD GetObjectType(HGDIOBJ h);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* logPen);
HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int index, COLORREF color);
HBRUSH CreatePatternBrush(HBITMAP bitmap);
HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush);
HFONT CreateFontIndirect(const LOGFONT* logFont);
#define CreateFontIndirectA CreateFontIndirect
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR faceName);
#define CreateFontA CreateFont
HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits);
HBITMAP CreateBitmapIndirect(const BITMAP* bitmap);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
LONG GetBitmapBits(HBITMAP bitmap, LONG count, LPVOID bits);
// The size recorded with a bitmap (CBitmap::SetBitmapDimension); old may be null.
BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, LPSIZE old);
BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size);
LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits);
HPALETTE CreatePalette(const LOGPALETTE* logPalette);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);

namespace gdi {

// Bitmaps of more than `maxPixels` pixels (width x height) cannot be created; the default keeps
// a bitmap below 2^31 bytes. A value <= 0 restores the default.
void SetBitmapSizeLimit(long long maxPixels);
long long GetBitmapSizeLimit();

// Supplies resource bitmaps to CBitmap::LoadBitmap (a null image means "no such resource").
using BitmapResourceLoader = std::function<bool(UINT id, const char* name, QImage& out)>;
void SetBitmapResourceLoader(BitmapResourceLoader loader);

// A bitmap made from an image (monochrome when `mono`), or NULL.
HBITMAP CreateBitmapFromImage(const QImage& image, bool mono = false);
// A copy of a bitmap's pixels as RGB32 (a null image for a bad handle).
QImage ImageFromBitmap(HBITMAP bitmap);

} // namespace gdi
