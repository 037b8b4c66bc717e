// Internal: the objects behind GDI handles, the handle tables and the state record of a device
// context. Only the platform/gdi sources include this.
#pragma once

#include <QImage>
#include <QRegion>

#include <memory>
#include <mutex>
#include <vector>

#include "platform/base/wintypes.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/fontengine.h"
#include "platform/gdi/gdiconst.h"
#include "platform/gdi/raster.h"

namespace gdi {

struct ObjectData {
    explicit ObjectData(int t) : type(t) {}
    virtual ~ObjectData() = default;
    const int type; // OBJ_PEN ...
    bool stock = false;
    HGDIOBJ handle = nullptr;
};

struct PenData : ObjectData {
    PenData() : ObjectData(OBJ_PEN) {}
    int style = PS_SOLID; // PS_SOLID ... PS_INSIDEFRAME
    int width = 0;        // logical units; 0 and 1 are cosmetic
    COLORREF color = 0;
    UINT rawStyle = 0; // as given (end caps and joins kept for GetObject)
};

struct BrushData : ObjectData {
    BrushData() : ObjectData(OBJ_BRUSH) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    int hatch = 0;
    // BS_PATTERN: the tile, and whether it came from a 1-bit bitmap (0 = text colour, 1 = bk).
    int patW = 0, patH = 0;
    bool patMono = false;
    std::vector<raster::Pixel> pattern;
};

class DcState;

struct BitmapData : ObjectData {
    BitmapData() : ObjectData(OBJ_BITMAP) {}
    QImage image; // RGB32; 1-bit bitmaps hold only black and white
    int bitsPixel = 32;
    SIZE dimension{0, 0};
    DcState* selectedIn = nullptr;
};

struct FontData : ObjectData {
    FontData() : ObjectData(OBJ_FONT) {}
    LOGFONTA lf{};
    // Stock fonts resolve their face on first use.
    std::shared_ptr<FontInstance> Instance();
    std::shared_ptr<FontInstance> instance;
    bool lazy = false;
    std::mutex m;
};

struct RegionData : ObjectData {
    RegionData() : ObjectData(OBJ_REGION) {}
    QRegion rgn;
};

struct PaletteData : ObjectData {
    PaletteData() : ObjectData(OBJ_PAL) {}
    std::vector<PALETTEENTRY> entries;
};

// Handle table of drawing objects (never reuses a handle value).
HGDIOBJ RegisterObject(std::shared_ptr<ObjectData> obj);
std::shared_ptr<ObjectData> FindObject(HGDIOBJ h);
template <class T> std::shared_ptr<T> FindObjectAs(HGDIOBJ h, int type) {
    auto o = FindObject(h);
    if (!o || o->type != type) return nullptr;
    return std::static_pointer_cast<T>(o);
}
// Removes a handle; stock objects stay. FALSE for an unknown handle.
BOOL UnregisterObject(HGDIOBJ h);
HGDIOBJ StockObject(int index);
// The 1 x 1 monochrome bitmap of a fresh memory DC.
HGDIOBJ DefaultBitmap();
// Enforces the configured bitmap size limit; a null image when refused or out of memory.
QImage AllocateSurface(int width, int height);
// Paints pixels of a QImage (any format) into a 1-bit or colour bitmap's storage.
QImage ToMonoSurface(const QImage& src);

// Attributes that SaveDC keeps.
struct DcAttributes {
    HGDIOBJ hPen = nullptr, hBrush = nullptr, hFont = nullptr, hBitmap = nullptr, hPalette = nullptr;
    std::shared_ptr<PenData> pen;
    std::shared_ptr<BrushData> brush;
    std::shared_ptr<FontData> font;
    std::shared_ptr<BitmapData> bitmap; // memory DCs only
    std::shared_ptr<PaletteData> palette;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int polyFillMode = ALTERNATE;
    int stretchMode = BLACKONWHITE;
    UINT textAlign = 0;
    int mapMode = MM_TEXT;
    POINT windowOrg{0, 0}, viewportOrg{0, 0};
    SIZE windowExt{1, 1}, viewportExt{1, 1};
    POINT pos{0, 0};
    POINT brushOrg{0, 0};
    bool hasClip = false;
    QRegion clip; // device pixels
};

class DcState {
public:
    HDC handle = nullptr;
    bool memory = false;
    QImage* surface = nullptr; // surface DCs
    DeviceCaps caps;
    bool printing = false;
    DcAttributes a;
    std::vector<DcAttributes> saved;
    bool hasSystemClip = false;
    QRegion systemClip;

    QImage* Image() const { return memory ? (a.bitmap ? &a.bitmap->image : nullptr) : surface; }
    bool Mono() const { return memory && a.bitmap && a.bitmap->bitsPixel == 1; }
    // The drawing target with its clip; false when nothing can be drawn.
    bool Prepare(raster::Target& t);
    void ClipChanged() { clipDirty_ = true; }
    // The effective clip (surface, system clip and clip region) in device pixels.
    QRegion Visible() const;

    // Logical <-> device.
    POINT ToDevice(int64_t x, int64_t y) const;
    POINT ToLogical(int64_t x, int64_t y) const;
    // The device box of a logical rectangle given by two corners in any order.
    raster::Box ToDeviceBox(int64_t l, int64_t t, int64_t r, int64_t b) const {
        return raster::BoxOf(ToDevice(l, t), ToDevice(r, b));
    }
    bool Identity() const;
    // A logical length along x in device pixels (absolute).
    int DeviceLengthX(int v) const;

    raster::Pixel DevicePixel(COLORREF c) const {
        const raster::Pixel p = raster::PixelFromColor(c);
        return Mono() ? raster::ToMono(p) : p;
    }

private:
    raster::Clip clip_;
    const QImage* clipImage_ = nullptr;
    int clipW_ = -1, clipH_ = -1;
    bool clipDirty_ = true;
};

std::shared_ptr<DcState> FindDC(HDC h);
// For the free functions: f on the CDC of a handle, or `fail` for a bad handle.
template <class R, class F> R WithDC(HDC dc, R fail, F&& f) {
    CDC* d = CDC::FromHandle(dc);
    return d ? f(*d) : fail;
}
// Selects an object into a DC; returns the previous handle, or NULL.
HGDIOBJ SelectInto(DcState& dc, HGDIOBJ h);
// Releases the DC's references (its bitmap becomes selectable elsewhere).
void ReleaseSelections(DcState& dc);

// Device coordinates are kept within 27 bits, as GDI does.
constexpr int64_t kCoordLimit = (int64_t(1) << 27) - 1;
inline LONG ClampCoord(int64_t v) {
    return LONG(v < -kCoordLimit ? -kCoordLimit : (v > kCoordLimit ? kCoordLimit : v));
}
// a * b / c rounded half away from zero; c != 0.
int64_t MulDivRound(int64_t a, int64_t b, int64_t c);

// Whether blits of equal source and destination sizes take the row path (the default); the
// tests turn it off to compare the row path with the per-pixel path.
void SetBlitRowPath(bool on);

// Brush and pen realisation for the rasterisers.
raster::Fill MakeFill(const DcState& dc, const BrushData& brush, bool forBlit);

} // namespace gdi
