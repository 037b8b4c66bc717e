// Device contexts. A DC is a state record (selected objects, colours, modes, mapping, clip)
// and a target: the bitmap selected into a memory DC, or a surface owned elsewhere (a window's
// client area, a printed page) attached with AttachSurface. Surfaces are QImage RGB32.
#pragma once

#include <memory>

#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/base/geometry.h"
#include "platform/base/wintypes.h"
#include "platform/gdi/fonttypes.h"
#include "platform/gdi/gdiconst.h"
#include "platform/gdi/gdiobj.h"
#include "platform/gdi/region.h"

class QImage;
class QRegion;

namespace gdi {

class DcState;

// What GetDeviceCaps reports. The screen is fixed and configurable; it never depends on a real
// display.
struct DeviceCaps {
    int technology = DT_RASDISPLAY;
    int horzSizeMm = 320;
    int vertSizeMm = 256;
    int horzRes = 1280;
    int vertRes = 1024;
    int logPixelsX = 96;
    int logPixelsY = 96;
    int bitsPixel = 32;
    int physicalWidth = 0;
    int physicalHeight = 0;
    int physicalOffsetX = 0;
    int physicalOffsetY = 0;
};

// The screen that new DCs (and memory DCs made from NULL) report.
void SetScreenCaps(const DeviceCaps& caps);
DeviceCaps GetScreenCaps();

// A DC handle drawing into a surface owned elsewhere (see CDC::AttachSurface); free it with
// DeleteDC.
HDC CreateSurfaceDC(QImage* surface);

} // namespace gdi

class CDC : public CObject {
    DECLARE_DYNAMIC(CDC)
public:
    HDC m_hDC = nullptr;
    HDC m_hAttribDC = nullptr; // the same DC: output and attributes are never split here

    CDC();
    ~CDC() override; // deletes the DC it owns
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    operator HDC() const { return m_hDC; }
    HDC GetSafeHdc() const { return m_hDC; }
    // The CDC attached to a handle, or a temporary one that lives while the DC does
    // (DeleteTempMap frees those of deleted DCs); NULL for a bad handle.
    static CDC* FromHandle(HDC h);
    static void DeleteTempMap();
    BOOL Attach(HDC h);
    HDC Detach();

    // A memory DC holding a 1 x 1 monochrome bitmap, compatible with dc (the screen for NULL).
    BOOL CreateCompatibleDC(CDC* dc);
    BOOL DeleteDC();
    // A DC drawing into a surface owned elsewhere (Format_RGB32, kept alive by its owner for the
    // DC's life; it may be resized between calls).
    BOOL AttachSurface(QImage* surface);
    // A region the DC never draws outside, in device pixels (a paint DC's update region);
    // NULL removes it. SelectClipRgn works within it.
    BOOL SetSystemClip(const QRegion* region);
    // Printer and preview DCs: the device they report, and IsPrinting.
    void SetDevice(const gdi::DeviceCaps& caps, BOOL printing);

    int SaveDC();
    BOOL RestoreDC(int savedDC);
    int GetDeviceCaps(int index) const;
    BOOL IsPrinting() const;

    // Objects. SelectObject returns the object it replaced (NULL on failure).
    CGdiObject* SelectStockObject(int index);
    CPen* SelectObject(CPen* pen);
    CBrush* SelectObject(CBrush* brush);
    CFont* SelectObject(CFont* font);
    CBitmap* SelectObject(CBitmap* bitmap);
    int SelectObject(CRgn* region); // a clip region: its complexity, or ERROR
    CGdiObject* SelectObject(CGdiObject* object);
    HGDIOBJ SelectObject(HGDIOBJ object);
    CPen* GetCurrentPen() const;
    CBrush* GetCurrentBrush() const;
    CFont* GetCurrentFont() const;
    CBitmap* GetCurrentBitmap() const;
    CPalette* GetCurrentPalette() const;
    CPalette* SelectPalette(CPalette* palette, BOOL forceBackground);
    UINT RealizePalette();

    // Attributes; each setter returns the previous value (0 / CLR_INVALID for a bad argument).
    COLORREF GetBkColor() const;
    COLORREF SetBkColor(COLORREF color);
    int GetBkMode() const;
    int SetBkMode(int mode);
    COLORREF GetTextColor() const;
    COLORREF SetTextColor(COLORREF color);
    int GetROP2() const;
    int SetROP2(int mode);
    int GetPolyFillMode() const;
    int SetPolyFillMode(int mode);
    int GetStretchBltMode() const;
    int SetStretchBltMode(int mode);
    UINT GetTextAlign() const;
    UINT SetTextAlign(UINT flags);
    CPoint GetBrushOrg() const;
    CPoint SetBrushOrg(int x, int y);
    CPoint SetBrushOrg(POINT p);

    // Mapping modes: device = (logical - window origin) * viewport extent / window extent +
    // viewport origin, rounded.
    int GetMapMode() const;
    int SetMapMode(int mode);
    CPoint GetViewportOrg() const;
    CPoint SetViewportOrg(int x, int y);
    CPoint SetViewportOrg(POINT p);
    CPoint OffsetViewportOrg(int dx, int dy);
    CSize GetViewportExt() const;
    CSize SetViewportExt(int cx, int cy);
    CSize SetViewportExt(SIZE s);
    CSize ScaleViewportExt(int xNum, int xDenom, int yNum, int yDenom);
    CPoint GetWindowOrg() const;
    CPoint SetWindowOrg(int x, int y);
    CPoint SetWindowOrg(POINT p);
    CPoint OffsetWindowOrg(int dx, int dy);
    CSize GetWindowExt() const;
    CSize SetWindowExt(int cx, int cy);
    CSize SetWindowExt(SIZE s);
    CSize ScaleWindowExt(int xNum, int xDenom, int yNum, int yDenom);
    void DPtoLP(LPPOINT points, int count = 1) const;
    void DPtoLP(LPRECT rect) const;
    void DPtoLP(LPSIZE size) const;
    void LPtoDP(LPPOINT points, int count = 1) const;
    void LPtoDP(LPRECT rect) const;
    void LPtoDP(LPSIZE size) const;
    // HIMETRIC (0.01 mm) sizes: himetric x LOGPIXELS / 2540 in MM_TEXT.
    void HIMETRICtoDP(LPSIZE size) const;
    void DPtoHIMETRIC(LPSIZE size) const;
    void HIMETRICtoLP(LPSIZE size) const;
    void LPtoHIMETRIC(LPSIZE size) const;

    // Clipping (regions in device pixels, rectangles in logical units).
    int GetClipBox(LPRECT rect) const;
    BOOL PtVisible(int x, int y) const;
    BOOL PtVisible(POINT p) const;
    BOOL RectVisible(LPCRECT rect) const;
    int SelectClipRgn(CRgn* region);
    int SelectClipRgn(CRgn* region, int mode);
    int ExcludeClipRect(int left, int top, int right, int bottom);
    int ExcludeClipRect(LPCRECT rect);
    int IntersectClipRect(int left, int top, int right, int bottom);
    int IntersectClipRect(LPCRECT rect);
    int OffsetClipRgn(int dx, int dy);
    int OffsetClipRgn(SIZE s);

    // Lines: the end pixel of every line is left out.
    CPoint GetCurrentPosition() const;
    CPoint MoveTo(int x, int y);
    CPoint MoveTo(POINT p);
    BOOL LineTo(int x, int y);
    BOOL LineTo(POINT p);
    // Counter-clockwise on screen from the ray through (x3, y3) to the ray through (x4, y4).
    BOOL Arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Arc(LPCRECT rect, POINT start, POINT end);
    BOOL ArcTo(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL ArcTo(LPCRECT rect, POINT start, POINT end);
    BOOL Polyline(const POINT* points, int count);
    BOOL PolylineTo(const POINT* points, int count);
    BOOL PolyPolyline(const POINT* points, const DWORD* counts, int polylines);
    BOOL PolyBezier(const POINT* points, int count);
    BOOL PolyBezierTo(const POINT* points, int count);

    // Fills with a brush (no raster operation: a pattern copy).
    void FillRect(LPCRECT rect, CBrush* brush);
    void FrameRect(LPCRECT rect, CBrush* brush);
    void InvertRect(LPCRECT rect);
    BOOL FillRgn(CRgn* region, CBrush* brush);
    BOOL FrameRgn(CRgn* region, CBrush* brush, int width, int height);
    BOOL InvertRgn(CRgn* region);
    BOOL PaintRgn(CRgn* region);
    // Fills with the colour and leaves it as the background colour.
    void FillSolidRect(LPCRECT rect, COLORREF color);
    void FillSolidRect(int x, int y, int cx, int cy, COLORREF color);
    void Draw3dRect(LPCRECT rect, COLORREF topLeft, COLORREF bottomRight);
    void Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight);
    // Inverts every other pixel of the rectangle's border; drawing it again removes it.
    void DrawFocusRect(LPCRECT rect);

    // Shapes: filled with the brush and outlined with the pen, through the raster operation.
    // They cover left ... right - 1 and top ... bottom - 1 (one less with the null pen).
    BOOL Rectangle(int left, int top, int right, int bottom);
    BOOL Rectangle(LPCRECT rect);
    BOOL RoundRect(int left, int top, int right, int bottom, int width, int height);
    BOOL RoundRect(LPCRECT rect, POINT corner);
    BOOL Ellipse(int left, int top, int right, int bottom);
    BOOL Ellipse(LPCRECT rect);
    BOOL Pie(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Pie(LPCRECT rect, POINT start, POINT end);
    BOOL Chord(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    BOOL Chord(LPCRECT rect, POINT start, POINT end);
    BOOL Polygon(const POINT* points, int count);
    BOOL PolyPolygon(const POINT* points, const int* counts, int polygons);

    // Pixels. GetPixel gives CLR_INVALID outside the clip.
    COLORREF GetPixel(int x, int y) const;
    COLORREF GetPixel(POINT p) const;
    COLORREF SetPixel(int x, int y, COLORREF color);
    COLORREF SetPixel(POINT p, COLORREF color);
    BOOL SetPixelV(int x, int y, COLORREF color);
    BOOL SetPixelV(POINT p, COLORREF color);

    // Block transfers with ternary raster operations; the pattern is the selected brush.
    BOOL PatBlt(int x, int y, int width, int height, DWORD rop);
    BOOL BitBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, DWORD rop);
    BOOL StretchBlt(int x, int y, int width, int height, CDC* src, int xSrc, int ySrc, int srcWidth,
                    int srcHeight, DWORD rop);

    // Text in the selected font (GBK bytes).
    BOOL TextOut(int x, int y, LPCTSTR text, int count);
    BOOL TextOut(int x, int y, const CString& text);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, LPCTSTR text, UINT count, const int* dx);
    BOOL ExtTextOut(int x, int y, UINT options, LPCRECT rect, const CString& text, const int* dx);
    int DrawText(LPCTSTR text, int count, LPRECT rect, UINT format);
    int DrawText(const CString& text, LPRECT rect, UINT format);
    CSize GetTextExtent(LPCTSTR text, int count) const;
    CSize GetTextExtent(const CString& text) const;
    CSize GetOutputTextExtent(LPCTSTR text, int count) const;
    CSize GetOutputTextExtent(const CString& text) const;
    BOOL GetTextExtentPoint32(LPCTSTR text, int count, LPSIZE size) const;
    BOOL GetTextMetrics(LPTEXTMETRIC metrics) const;
    BOOL GetOutputTextMetrics(LPTEXTMETRIC metrics) const;
    BOOL GetCharWidth(UINT first, UINT last, LPINT widths) const;
    BOOL GetCharABCWidths(UINT first, UINT last, LPABC widths) const;
    DWORD GetGlyphOutline(UINT ch, UINT format, LPGLYPHMETRICS metrics, DWORD bufferSize, LPVOID buffer,
                          const MAT2* matrix) const;
    DWORD GetFontLanguageInfo() const;
    DWORD GetCharacterPlacement(LPCTSTR text, int count, int maxExtent, LPGCP_RESULTS results,
                                DWORD flags) const;
    int GetTextFace(int count, LPTSTR faceName) const;
    int GetTextFace(CString& faceName) const;

    // The state behind the handle (for the layer's own code).
    gdi::DcState* State() const { return m_state.get(); }

private:
    bool Bind(HDC h);
    std::shared_ptr<gdi::DcState> m_state;
};

// Free functions on DC handles.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
int GetDeviceCaps(HDC dc, int index);
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int savedDC);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
UINT RealizePalette(HDC dc);
int SetStretchBltMode(HDC dc, int mode);
int GetStretchBltMode(HDC dc);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
int SetPolyFillMode(HDC dc, int mode);
int GetPolyFillMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT flags);
UINT GetTextAlign(HDC dc);
int SetMapMode(HDC dc, int mode);
int GetMapMode(HDC dc);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL SetViewportExtEx(HDC dc, int cx, int cy, LPSIZE old);
BOOL SetWindowExtEx(HDC dc, int cx, int cy, LPSIZE old);
BOOL LPtoDP(HDC dc, LPPOINT points, int count);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);
int GetClipBox(HDC dc, LPRECT rect);
int SelectClipRgn(HDC dc, HRGN region);
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);
BOOL PolyPolyline(HDC dc, const POINT* points, const DWORD* counts, int polylines);
BOOL Polygon(HDC dc, const POINT* points, int count);
BOOL PolyPolygon(HDC dc, const POINT* points, const int* counts, int polygons);
BOOL PolyBezier(HDC dc, const POINT* points, DWORD count);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL Ellipse(HDC dc, int left, int top, int right, int bottom);
BOOL RoundRect(HDC dc, int left, int top, int right, int bottom, int width, int height);
BOOL Arc(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
BOOL Pie(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
BOOL Chord(HDC dc, int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL InvertRect(HDC dc, const RECT* rect);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
BOOL InvertRgn(HDC dc, HRGN region);
BOOL PaintRgn(HDC dc, HRGN region);
COLORREF GetPixel(HDC dc, int x, int y);
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
BOOL BitBlt(HDC dc, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, DWORD rop);
BOOL StretchBlt(HDC dc, int x, int y, int width, int height, HDC src, int xSrc, int ySrc, int srcWidth,
                int srcHeight, DWORD rop);
BOOL TextOut(HDC dc, int x, int y, LPCSTR text, int count);
#define TextOutA TextOut
BOOL ExtTextOut(HDC dc, int x, int y, UINT options, const RECT* rect, LPCSTR text, UINT count, const int* dx);
#define ExtTextOutA ExtTextOut
int DrawText(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
#define DrawTextA DrawText
BOOL GetTextExtentPoint32(HDC dc, LPCSTR text, int count, LPSIZE size);
#define GetTextExtentPoint32A GetTextExtentPoint32
#define GetTextExtentPointA GetTextExtentPoint32
#define GetTextExtentPoint GetTextExtentPoint32
BOOL GetTextMetrics(HDC dc, LPTEXTMETRIC metrics);
#define GetTextMetricsA GetTextMetrics
BOOL GetCharWidth(HDC dc, UINT first, UINT last, LPINT widths);
#define GetCharWidthA GetCharWidth
#define GetCharWidth32 GetCharWidth
#define GetCharWidth32A GetCharWidth
BOOL GetCharABCWidths(HDC dc, UINT first, UINT last, LPABC widths);
#define GetCharABCWidthsA GetCharABCWidths
DWORD GetGlyphOutline(HDC dc, UINT ch, UINT format, LPGLYPHMETRICS metrics, DWORD bufferSize, LPVOID buffer,
                      const MAT2* matrix);
#define GetGlyphOutlineA GetGlyphOutline
DWORD GetFontLanguageInfo(HDC dc);
DWORD GetCharacterPlacement(HDC dc, LPCSTR text, int count, int maxExtent, LPGCP_RESULTS results,
                            DWORD flags);
#define GetCharacterPlacementA GetCharacterPlacement
int GetTextFace(HDC dc, int count, LPSTR faceName);
#define GetTextFaceA GetTextFace
