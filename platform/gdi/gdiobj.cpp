// The handle table, stock objects, CGdiObject and its pens, brushes, fonts, bitmaps and palettes.
#include <QImage>

#include <cstring>
#include <limits>
#include <map>
#include <unordered_map>

#include "platform/gdi/gdistate.h"

namespace gdi {

namespace {

// One table for every object handle of the process. Handles are never reused, so a stale one
// never names a newer object.
struct ObjectTable {
    // Recursive because StockObject and DefaultBitmap call RegisterObject while already holding
    // the lock; an ordinary mutex would deadlock there.
    std::recursive_mutex m;
    // The table holds one shared reference. Erasing an entry retires the handle, but code that
    // already obtained the object through FindObject keeps it alive.
    std::unordered_map<HGDIOBJ, std::shared_ptr<ObjectData>> objects;
    // The first handle is 0x10000 and each registration adds 4, so the next are 0x10004 and
    // 0x10008. Starting above zero leaves null free to mean "no object".
    uintptr_t next = 0x10000;
    // Filled by StockObject on first request, indexed by the stock constants; null means not made
    // yet.
    HGDIOBJ stock[20] = {};
    HGDIOBJ defaultBitmap = nullptr;
    // In pixels; 0 stands for kDefaultBitmapLimit, which GetBitmapSizeLimit substitutes.
    long long bitmapLimit = 0;
    BitmapResourceLoader loader;
    // C++ wrappers: attached objects, and temporaries made by FromHandle.
    std::unordered_map<HGDIOBJ, CGdiObject*> permanent;
    // The map owns these wrappers, one per handle, so repeated FromHandle calls return the same
    // pointer until DeleteTempMap drops it.
    std::unordered_map<HGDIOBJ, std::unique_ptr<CGdiObject>> temporary;
};

// Every access to the returned table must hold its mutex m; this function takes no lock itself.
ObjectTable& Table() {
    static ObjectTable* t = new ObjectTable; // never destroyed: objects may outlive static teardown
    return *t;
}

// Surfaces use 4 bytes a pixel, so 536870911 pixels keep the pixel data just under 2 GB.
constexpr long long kDefaultBitmapLimit = (0x7FFFFFFFLL) / 4;

// Keeps two styles: rawStyle for GetObject and a reduced one for drawing. A style of 0x00010207
// masks to 7, which lies above PS_INSIDEFRAME and becomes PS_SOLID, while rawStyle keeps
// 0x00010207. Negative widths become 0.
std::shared_ptr<PenData> MakePen(int style, int width, COLORREF color) {
    auto p = std::make_shared<PenData>();
    p->rawStyle = static_cast<UINT>(style);
    p->style = style & PS_STYLE_MASK;
    if (p->style > PS_INSIDEFRAME) p->style = PS_SOLID;
    p->width = width < 0 ? 0 : width;
    p->color = color;
    return p;
}

// Leaves the pattern fields alone; CreatePatternBrush fills them in before it registers the brush.
std::shared_ptr<BrushData> MakeBrush(UINT style, COLORREF color, int hatch) {
    auto b = std::make_shared<BrushData>();
    b->style = style;
    b->color = color;
    b->hatch = hatch;
    return b;
}

// Records only the description. The lazy flag makes FontData::Instance build the real font on
// first use, so creating a stock font cannot fail for want of a font file.
std::shared_ptr<FontData> MakeStockFont(LONG height, LONG weight, BYTE charSet, BYTE pitch,
                                        const char* face) {
    auto f = std::make_shared<FontData>();
    f->lf.lfHeight = height;
    f->lf.lfWeight = weight;
    f->lf.lfCharSet = charSet;
    f->lf.lfPitchAndFamily = pitch;
    std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
    f->lazy = true;
    return f;
}

// Returns an unregistered object, or null for an index without a case; StockObject marks and
// registers the result.
std::shared_ptr<ObjectData> MakeStock(int index) {
    switch (index) {
    case WHITE_BRUSH:
        return MakeBrush(BS_SOLID, RGB(255, 255, 255), 0);
    case LTGRAY_BRUSH:
        return MakeBrush(BS_SOLID, RGB(192, 192, 192), 0);
    case GRAY_BRUSH:
        return MakeBrush(BS_SOLID, RGB(128, 128, 128), 0);
    case DKGRAY_BRUSH:
        return MakeBrush(BS_SOLID, RGB(64, 64, 64), 0);
    case BLACK_BRUSH:
        return MakeBrush(BS_SOLID, RGB(0, 0, 0), 0);
    case NULL_BRUSH:
        return MakeBrush(BS_NULL, 0, 0);
    case DC_BRUSH:
        return MakeBrush(BS_SOLID, RGB(255, 255, 255), 0);
    case WHITE_PEN:
        return MakePen(PS_SOLID, 0, RGB(255, 255, 255));
    case BLACK_PEN:
        return MakePen(PS_SOLID, 0, RGB(0, 0, 0));
    case DC_PEN:
        return MakePen(PS_SOLID, 0, RGB(0, 0, 0));
    case NULL_PEN:
        return MakePen(PS_NULL, 0, 0);
    // Positive heights here ask for a cell height, while the -12 of DEFAULT_GUI_FONT asks for an
    // em height, so the same number would give a different size.
    case OEM_FIXED_FONT:
        return MakeStockFont(12, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN, "Terminal");
    case ANSI_FIXED_FONT:
        return MakeStockFont(12, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN, "Courier");
    case ANSI_VAR_FONT:
        return MakeStockFont(12, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS, "MS Sans Serif");
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
        return MakeStockFont(16, FW_BOLD, GB2312_CHARSET, VARIABLE_PITCH | FF_SWISS, "System");
    case SYSTEM_FIXED_FONT:
        return MakeStockFont(16, FW_NORMAL, GB2312_CHARSET, FIXED_PITCH | FF_MODERN, "Fixedsys");
    case DEFAULT_GUI_FONT:
        // SimSun, in GBK.
        return MakeStockFont(-12, FW_NORMAL, GB2312_CHARSET, VARIABLE_PITCH | FF_SWISS, "\xCB\xCE\xCC\xE5");
    case DEFAULT_PALETTE: {
        auto p = std::make_shared<PaletteData>();
        // The position in this list is the palette index: 7 is light grey (192, 192, 192) and 13
        // is pure red. Reordering would change what every index into the default palette means.
        static const BYTE kSys[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},
                                         {0, 0, 128},     {128, 0, 128},   {0, 128, 128},   {192, 192, 192},
                                         {192, 220, 192}, {166, 202, 240}, {255, 251, 240}, {160, 160, 164},
                                         {128, 128, 128}, {255, 0, 0},     {0, 255, 0},     {255, 255, 0},
                                         {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
        for (const auto& c : kSys)
            p->entries.push_back(PALETTEENTRY{c[0], c[1], c[2], 0});
        return p;
    }
    default:
        return nullptr;
    }
}

// The wrapper class has to match the object type, because the typed FromHandle functions
// static_cast the result without a check. A new object type with its own wrapper needs a case
// here.
CGdiObject* NewWrapperFor(int type) {
    switch (type) {
    case OBJ_PEN:
        return new CPen;
    case OBJ_BRUSH:
        return new CBrush;
    case OBJ_FONT:
        return new CFont;
    case OBJ_BITMAP:
        return new CBitmap;
    case OBJ_REGION:
        return new CRgn;
    case OBJ_PAL:
        return new CPalette;
    default:
        return new CGdiObject;
    }
}

} // namespace

// Every drawing object gets its handle here. A null object gives a null handle, so creators can
// pass a failed result straight through.
HGDIOBJ RegisterObject(std::shared_ptr<ObjectData> obj) {
    if (!obj) return nullptr;
    ObjectTable& t = Table();
    std::lock_guard lock(t.m);
    HGDIOBJ h = reinterpret_cast<HGDIOBJ>(t.next);
    t.next += 4;
    // Written before the move below, which leaves obj empty.
    obj->handle = h;
    t.objects.emplace(h, std::move(obj));
    return h;
}

// Returns a shared reference, not a bare pointer, so the object survives if another thread deletes
// its handle while the caller still works with it. Null, unknown and deleted handles give null.
std::shared_ptr<ObjectData> FindObject(HGDIOBJ h) {
    if (!h) return nullptr;
    ObjectTable& t = Table();
    std::lock_guard lock(t.m);
    auto it = t.objects.find(h);
    return it == t.objects.end() ? nullptr : it->second;
}

BOOL UnregisterObject(HGDIOBJ h) {
    ObjectTable& t = Table();
    std::lock_guard lock(t.m);
    auto it = t.objects.find(h);
    if (it == t.objects.end()) return FALSE;
    // Deleting a stock object reports success but leaves it in place, as in GDI; the cached
    // handles in the stock table therefore stay valid.
    if (it->second->stock) return TRUE;
    t.objects.erase(it);
    return TRUE;
}

// Creates each stock object on first request and returns the same handle afterwards. The lock is
// held across check and creation, so two threads cannot register the same index twice.
HGDIOBJ StockObject(int index) {
    if (index < 0 || index >= 20) return nullptr;
    ObjectTable& t = Table();
    std::lock_guard lock(t.m);
    if (!t.stock[index]) {
        auto o = MakeStock(index);
        if (!o) return nullptr;
        // Set before registration, so the object can never be looked up as a deletable one.
        o->stock = true;
        t.stock[index] = RegisterObject(std::move(o));
    }
    return t.stock[index];
}

// The shared 1 x 1 monochrome black bitmap, made once. Its stock flag keeps DeleteObject from
// removing it and SetBitmapBits from writing to it.
HGDIOBJ DefaultBitmap() {
    ObjectTable& t = Table();
    std::lock_guard lock(t.m);
    if (!t.defaultBitmap) {
        auto b = std::make_shared<BitmapData>();
        b->image = QImage(1, 1, QImage::Format_RGB32);
        b->image.fill(raster::kBlack);
        b->bitsPixel = 1;
        b->stock = true;
        t.defaultBitmap = RegisterObject(std::move(b));
    }
    return t.defaultBitmap;
}

// Fonts from CreateFontIndirect arrive with their instance set; only lazy stock fonts are built
// here. The font's own mutex makes simultaneous first uses share one instance. The result can be
// null.
std::shared_ptr<FontInstance> FontData::Instance() {
    std::lock_guard lock(m);
    // A failed attempt (the creation test hook) is retried on the next use.
    if (!instance && lazy) instance = CreateFontInstance(lf);
    return instance;
}

// Zero or a negative value restores the default limit.
void SetBitmapSizeLimit(long long maxPixels) {
    ObjectTable& t = Table();
    std::lock_guard lock(t.m);
    t.bitmapLimit = maxPixels > 0 ? maxPixels : 0;
}

long long GetBitmapSizeLimit() {
    ObjectTable& t = Table();
    std::lock_guard lock(t.m);
    return t.bitmapLimit > 0 ? t.bitmapLimit : kDefaultBitmapLimit;
}

void SetBitmapResourceLoader(BitmapResourceLoader loader) {
    ObjectTable& t = Table();
    std::lock_guard lock(t.m);
    t.loader = std::move(loader);
}

// Gives a black 32-bit surface, or a null image when a side is not positive, the limit is exceeded
// or memory runs out. Callers test isNull.
QImage AllocateSurface(int width, int height) {
    if (width <= 0 || height <= 0) return QImage();
    // Widened before multiplying: 65536 x 65536 is 4294967296, which would overflow an int and
    // slip past the limit.
    const long long pixels = static_cast<long long>(width) * height;
    // The second test keeps the built-in cap in force even when SetBitmapSizeLimit was given a
    // larger number.
    if (pixels > GetBitmapSizeLimit() || pixels > kDefaultBitmapLimit) return QImage();
    QImage img(width, height, QImage::Format_RGB32);
    if (img.isNull()) return QImage();
    // QImage leaves new pixels uninitialised, so the fill is what makes the contents defined.
    img.fill(raster::kBlack);
    return img;
}

// The result still has 32 bits a pixel; only the values are reduced. scanLine detaches the image
// from shared data, so src is not altered.
QImage ToMonoSurface(const QImage& src) {
    QImage img = src.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y) {
        auto* row = reinterpret_cast<raster::Pixel*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            row[x] = raster::ToMono(row[x]);
    }
    return img;
}

namespace {

// Both depths are stored as a 32-bit image; bitsPixel records whether the bitmap counts as
// monochrome. Returns null when AllocateSurface refuses the size.
std::shared_ptr<BitmapData> NewBitmap(int width, int height, bool mono) {
    auto b = std::make_shared<BitmapData>();
    if (width == 0 || height == 0) {
        // As GDI: an empty size gives a 1 x 1 monochrome bitmap.
        width = height = 1;
        mono = true;
    }
    b->image = AllocateSurface(width, height);
    if (b->image.isNull()) return nullptr;
    b->bitsPixel = mono ? 1 : 32;
    return b;
}

// Rounds the row's bits up to whole 16-bit words: 3 pixels of 24 bits are 72 bits, (72 + 15) / 16
// = 5 words, so 10 bytes of which the last is padding.
int BitmapWidthBytes(int width, int bitsPixel) {
    return ((width * bitsPixel + 15) / 16) * 2;
}

// Device-dependent rows: top-down, padded to 2 bytes; 1, 24 or 32 bits.
void ReadDdbBits(BitmapData& b, int srcBits, const BYTE* bits, size_t count) {
    const int w = b.image.width(), h = b.image.height();
    const size_t stride = static_cast<size_t>(BitmapWidthBytes(w, srcBits));
    for (int y = 0; y < h; ++y) {
        // Only rows that fit completely in count are read; with two and a half rows of data, two
        // are set and the rest of the bitmap keeps its old pixels.
        if ((static_cast<size_t>(y) + 1) * stride > count) break;
        const BYTE* row = bits + static_cast<size_t>(y) * stride;
        auto* out = reinterpret_cast<raster::Pixel*>(b.image.scanLine(y));
        for (int x = 0; x < w; ++x) {
            raster::Pixel p;
            if (srcBits == 1) {
                // The leftmost pixel is the highest bit: x = 10 reads bit 5 of byte 1. A set bit
                // is white.
                p = ((row[x >> 3] >> (7 - (x & 7))) & 1) ? raster::kWhite : raster::kBlack;
            } else {
                const BYTE* q = row + (srcBits / 8) * x; // blue, green, red (and a fourth byte)
                p = raster::kAlpha | (raster::Pixel(q[2]) << 16) | (raster::Pixel(q[1]) << 8) | q[0];
            }
            out[x] = b.bitsPixel == 1 ? raster::ToMono(p) : p;
        }
    }
}

// The reverse of ReadDdbBits, in the bitmap's own depth of 1 or 32 bits. Returns the bytes of the
// whole rows written and leaves any remainder of the buffer untouched.
DWORD WriteDdbBits(const BitmapData& b, BYTE* bits, size_t count) {
    const int w = b.image.width(), h = b.image.height();
    const size_t stride = static_cast<size_t>(BitmapWidthBytes(w, b.bitsPixel));
    size_t written = 0;
    for (int y = 0; y < h; ++y) {
        if ((static_cast<size_t>(y) + 1) * stride > count) break;
        BYTE* row = bits + static_cast<size_t>(y) * stride;
        // Needed because monochrome pixels are ORed in below, and it also clears the padding
        // bytes.
        std::memset(row, 0, stride);
        const auto* in = reinterpret_cast<const raster::Pixel*>(b.image.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            if (b.bitsPixel == 1) {
                // The mask ignores the alpha byte, so only colour bits decide. For x = 10 this
                // sets 0x20 in byte 1.
                if ((in[x] & raster::kRgbMask) != 0) row[x >> 3] |= BYTE(0x80u >> (x & 7));
            } else {
                BYTE* q = row + 4 * x;
                q[0] = BYTE(in[x]);
                q[1] = BYTE(in[x] >> 8);
                q[2] = BYTE(in[x] >> 16);
                q[3] = 0;
            }
        }
        written += stride;
    }
    return static_cast<DWORD>(written);
}

// Tells whether (x, y) lies on a line of the 8 x 8 hatch tile; both must be 0 to 7. HS_BDIAGONAL
// runs from (0, 7) to (7, 0), hence the sum of 7. An unknown index has no lines.
bool HatchBit(int hatch, int x, int y) {
    switch (hatch) {
    case HS_HORIZONTAL:
        return y == 0;
    case HS_VERTICAL:
        return x == 0;
    case HS_FDIAGONAL:
        return x == y;
    case HS_BDIAGONAL:
        return x + y == 7;
    case HS_CROSS:
        return x == 0 || y == 0;
    case HS_DIAGCROSS:
        return x == y || x + y == 7;
    default:
        return false;
    }
}

} // namespace

// Resolves a brush against the DC's present colours, background mode and brush origin. The fill is
// a snapshot: after any of these change, it has to be made again.
raster::Fill MakeFill(const DcState& dc, const BrushData& brush, bool forBlit) {
    raster::Fill f;
    f.orgX = dc.a.brushOrg.x;
    f.orgY = dc.a.brushOrg.y;
    switch (brush.style) {
    case BS_SOLID:
        f.solid = true;
        f.color = dc.DevicePixel(brush.color);
        break;
    case BS_HATCHED: {
        f.solid = false;
        f.tileW = f.tileH = 8;
        const raster::Pixel fg = dc.DevicePixel(brush.color), bg = dc.DevicePixel(dc.a.bkColor);
        // Gaps between hatch lines stay unpainted only in transparent mode and outside blits; a
        // blit needs a pattern value for every pixel, so it takes the background colour there.
        const bool transparent = !forBlit && dc.a.bkMode == TRANSPARENT;
        f.tile.resize(64);
        // In the mask, 1 marks a hatch line and 0 a gap. It stays empty when the gaps are painted
        // too.
        if (transparent) f.mask.resize(64);
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool on = HatchBit(brush.hatch, x, y);
                f.tile[static_cast<size_t>(y * 8 + x)] = on ? fg : bg;
                if (transparent) f.mask[static_cast<size_t>(y * 8 + x)] = on ? 1 : 0;
            }
        }
        break;
    }
    case BS_PATTERN: {
        f.solid = false;
        f.tileW = brush.patW;
        f.tileH = brush.patH;
        f.tile = brush.pattern;
        if (brush.patMono) {
            // A monochrome pattern carries no colours of its own: its black pixels take the DC's
            // text colour and its white ones the background colour. With red text on yellow, the
            // tile comes out red and yellow.
            const raster::Pixel fg = dc.DevicePixel(dc.a.textColor), bg = dc.DevicePixel(dc.a.bkColor);
            for (auto& p : f.tile)
                p = (p & raster::kRgbMask) ? bg : fg;
        } else if (dc.Mono()) {
            for (auto& p : f.tile)
                p = raster::ToMono(p);
        }
        // A pattern without pixels becomes solid black, so no tile with a zero side leaves this
        // function.
        if (f.tileW <= 0 || f.tileH <= 0 || f.tile.empty()) {
            f.solid = true;
            f.color = raster::kBlack;
        }
        break;
    }
    // BS_NULL lands here as well, so a caller that wants a null brush to paint nothing must test
    // for it before asking for a fill.
    default:
        f.solid = true;
        f.color = raster::kBlack;
        break;
    }
    return f;
}

HBITMAP CreateBitmapFromImage(const QImage& image, bool mono) {
    if (image.isNull()) return nullptr;
    // Called for its size check and depth; the black surface it allocates is replaced by the
    // converted image just below.
    auto b = NewBitmap(image.width(), image.height(), mono);
    if (!b) return nullptr;
    b->image = mono ? ToMonoSurface(image) : image.convertToFormat(QImage::Format_RGB32);
    // Forces the alpha byte on, the same form in which ReadDdbBits stores colour pixels.
    if (!mono) {
        for (int y = 0; y < b->image.height(); ++y) {
            auto* row = reinterpret_cast<raster::Pixel*>(b->image.scanLine(y));
            for (int x = 0; x < b->image.width(); ++x)
                row[x] |= raster::kAlpha;
        }
    }
    return static_cast<HBITMAP>(RegisterObject(std::move(b)));
}

// The copy is deep, so later drawing on the bitmap does not show in the returned image. A handle
// that is not a bitmap gives a null image.
QImage ImageFromBitmap(HBITMAP bitmap) {
    auto b = FindObjectAs<BitmapData>(bitmap, OBJ_BITMAP);
    return b ? b->image.copy() : QImage();
}

} // namespace gdi

using namespace gdi;

// ---- CGdiObject ----

IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CPalette, CGdiObject)

CGdiObject::~CGdiObject() {
    // A C++ object deletes the handle it still holds; call Detach first if the handle must outlive
    // it.
    DeleteObject();
}

// Looks for an attached object first, then an existing temporary, and only then makes a new
// wrapper. The caller does not own the result and must not delete it.
CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
    if (!h) return nullptr;
    // Checked before the maps, so a deleted handle gives null even while its old temporary wrapper
    // is still stored.
    auto obj = FindObject(h);
    if (!obj) return nullptr;
    ObjectTable& t = Table();
    std::lock_guard lock(t.m);
    auto p = t.permanent.find(h);
    if (p != t.permanent.end()) return p->second;
    auto q = t.temporary.find(h);
    if (q != t.temporary.end()) return q->second.get();
    std::unique_ptr<CGdiObject> w(NewWrapperFor(obj->type));
    // Set directly rather than through Attach, which would enter the wrapper in the permanent map.
    w->m_hObject = h;
    CGdiObject* raw = w.get();
    t.temporary.emplace(h, std::move(w));
    return raw;
}

// Only wrappers of handles that no longer exist go: a caller may keep a returned "old object"
// pointer for as long as its handle lives (a cached memory DC's original bitmap, say).
void CGdiObject::DeleteTempMap() {
    ObjectTable& t = Table();
    // Dead wrappers are moved here under the lock and destroyed after it is released. Their
    // handles are cleared first, since the destructor would otherwise call DeleteObject on them.
    std::vector<std::unique_ptr<CGdiObject>> dead;
    {
        std::lock_guard lock(t.m);
        for (auto it = t.temporary.begin(); it != t.temporary.end();) {
            if (t.objects.count(it->first) == 0) {
                dead.push_back(std::move(it->second));
                // erase returns the next element; incrementing the erased iterator would be
                // undefined.
                it = t.temporary.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Temporaries never own their handles.
    for (auto& w : dead)
        w->m_hObject = nullptr;
}

// Takes over a live handle. An object that already holds one refuses, so Detach or DeleteObject
// has to come before creating anew. A null handle from a failed creation also gives FALSE, which
// lets the Create functions pass their result in unchecked.
BOOL CGdiObject::Attach(HGDIOBJ h) {
    if (!h || m_hObject) return FALSE;
    if (!FindObject(h)) return FALSE;
    m_hObject = h;
    ObjectTable& t = Table();
    std::lock_guard lock(t.m);
    // If two objects attach the same handle, as can happen with a stock object, the later one is
    // what FromHandle returns.
    t.permanent[h] = this;
    return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
    HGDIOBJ h = m_hObject;
    if (h) {
        ObjectTable& t = Table();
        std::lock_guard lock(t.m);
        auto it = t.permanent.find(h);
        // Removes the entry only if it is this object's, so detaching an earlier wrapper does not
        // unlink a later one for the same handle.
        if (it != t.permanent.end() && it->second == this) t.permanent.erase(it);
    }
    m_hObject = nullptr;
    return h;
}

// Detaching first clears the handle and the map entry, so a second call, or the destructor after
// an explicit call, finds nothing and returns FALSE.
BOOL CGdiObject::DeleteObject() {
    if (!m_hObject) return FALSE;
    return ::DeleteObject(Detach());
}

int CGdiObject::GetObject(int count, LPVOID buffer) const {
    return ::GetObject(m_hObject, count, buffer);
}

UINT CGdiObject::GetObjectType() const {
    return ::GetObjectType(m_hObject);
}

// The destructor may run DeleteObject on the attached stock handle without harm, because
// UnregisterObject leaves stock objects in the table.
BOOL CGdiObject::CreateStockObject(int index) {
    HGDIOBJ h = ::GetStockObject(index);
    return h ? Attach(h) : FALSE;
}

// ---- Pens ----

CPen::CPen(int style, int width, COLORREF color) {
    // A constructor cannot report failure, so a caller who needs to know checks the handle
    // afterwards.
    CreatePen(style, width, color);
}

BOOL CPen::CreatePen(int style, int width, COLORREF color) {
    return Attach(::CreatePen(style, width, color));
}

BOOL CPen::CreatePenIndirect(const LOGPEN* logPen) {
    return Attach(::CreatePenIndirect(logPen));
}

int CPen::GetLogPen(LOGPEN* logPen) const {
    return GetObject(sizeof(LOGPEN), logPen);
}

CPen* CPen::FromHandle(HPEN h) {
    // The cast is not checked at run time; h must name a pen. The same rule holds for the other
    // typed FromHandle functions.
    return static_cast<CPen*>(CGdiObject::FromHandle(h));
}

// ---- Brushes ----

CBrush::CBrush(COLORREF color) {
    CreateSolidBrush(color);
}

CBrush::CBrush(int hatchIndex, COLORREF color) {
    CreateHatchBrush(hatchIndex, color);
}

CBrush::CBrush(CBitmap* bitmap) {
    CreatePatternBrush(bitmap);
}

BOOL CBrush::CreateSolidBrush(COLORREF color) {
    return Attach(::CreateSolidBrush(color));
}

BOOL CBrush::CreateHatchBrush(int index, COLORREF color) {
    return Attach(::CreateHatchBrush(index, color));
}

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
    return bitmap ? Attach(::CreatePatternBrush(static_cast<HBITMAP>(bitmap->m_hObject))) : FALSE;
}

BOOL CBrush::CreateBrushIndirect(const LOGBRUSH* logBrush) {
    return Attach(::CreateBrushIndirect(logBrush));
}

int CBrush::GetLogBrush(LOGBRUSH* logBrush) const {
    return GetObject(sizeof(LOGBRUSH), logBrush);
}

CBrush* CBrush::FromHandle(HBRUSH h) {
    return static_cast<CBrush*>(CGdiObject::FromHandle(h));
}

// ---- Fonts ----

BOOL CFont::CreateFont(int height, int width, int escapement, int orientation, int weight, BYTE italic,
                       BYTE underline, BYTE strikeOut, BYTE charSet, BYTE outPrecision, BYTE clipPrecision,
                       BYTE quality, BYTE pitchAndFamily, LPCTSTR faceName) {
    return Attach(::CreateFont(height, width, escapement, orientation, weight, italic, underline, strikeOut,
                               charSet, outPrecision, clipPrecision, quality, pitchAndFamily, faceName));
}

BOOL CFont::CreateFontIndirect(const LOGFONT* logFont) {
    return Attach(::CreateFontIndirect(logFont));
}

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR faceName, CDC* dc) {
    LOGFONT lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfHeight = pointSize;
    // lf starts zeroed and at most LF_FACESIZE - 1 bytes are copied, so a long name is cut and
    // still ends in a zero.
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreatePointFontIndirect(&lf, dc);
}

// Here lfHeight holds tenths of a point. It is scaled by the vertical resolution of dc, or of the
// screen when dc is null, on a copy that leaves the caller's record unchanged.
BOOL CFont::CreatePointFontIndirect(const LOGFONT* logFont, CDC* dc) {
    if (!logFont) return FALSE;
    LOGFONT lf = *logFont;
    const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : GetScreenCaps().logPixelsY;
    // Tenths of a point to pixels, as an em height.
    int h = static_cast<int>(MulDivRound(lf.lfHeight, dpi, 720));
    // The divisor 720 is 72 points an inch times 10: 120 tenths at 96 dpi give 120 * 96 / 720 =
    // 16, stored as -16. Either sign of input ends up negative.
    if (h < 0) h = -h;
    lf.lfHeight = -h;
    return CreateFontIndirect(&lf);
}

int CFont::GetLogFont(LOGFONT* logFont) const {
    return GetObject(sizeof(LOGFONT), logFont);
}

CFont* CFont::FromHandle(HFONT h) {
    return static_cast<CFont*>(CGdiObject::FromHandle(h));
}

// ---- Bitmaps ----

BOOL CBitmap::CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    return Attach(::CreateBitmap(width, height, planes, bitsPerPixel, bits));
}

BOOL CBitmap::CreateBitmapIndirect(const BITMAP* bitmap) {
    return Attach(::CreateBitmapIndirect(bitmap));
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
    return Attach(::CreateCompatibleBitmap(dc ? dc->GetSafeHdc() : nullptr, width, height));
}

namespace {
BOOL LoadResourceBitmap(CBitmap& bmp, UINT id, const char* name) {
    // The loader is copied under the lock and called outside it, so a slow loader does not block
    // other threads' use of the table.
    BitmapResourceLoader loader;
    {
        ObjectTable& t = Table();
        std::lock_guard lock(t.m);
        loader = t.loader;
    }
    if (!loader) return FALSE;
    QImage img;
    if (!loader(id, name, img) || img.isNull()) return FALSE;
    // The bitmap is made as a colour one whatever depth the loaded image has.
    return bmp.Attach(CreateBitmapFromImage(img, false));
}
} // namespace

BOOL CBitmap::LoadBitmap(UINT resourceId) {
    return LoadResourceBitmap(*this, resourceId, nullptr);
}

BOOL CBitmap::LoadBitmap(LPCTSTR resourceName) {
    // MAKEINTRESOURCE values travel as small pointers.
    const auto v = reinterpret_cast<uintptr_t>(resourceName);
    // A value such as 101 is a resource number, not an address, and must be passed on as an id
    // without being read as a string.
    if (v != 0 && v < 0x10000) return LoadResourceBitmap(*this, static_cast<UINT>(v), nullptr);
    return resourceName ? LoadResourceBitmap(*this, 0, resourceName) : FALSE;
}

int CBitmap::GetBitmap(BITMAP* bitmap) const {
    return GetObject(sizeof(BITMAP), bitmap);
}

CSize CBitmap::SetBitmapDimension(int width, int height) {
    // Stays 0 x 0 when the object holds no valid bitmap, because the call below then fails without
    // writing to it.
    SIZE old{0, 0};
    ::SetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), width, height, &old);
    return CSize(old);
}

CSize CBitmap::GetBitmapDimension() const {
    SIZE size{0, 0};
    ::GetBitmapDimensionEx(static_cast<HBITMAP>(m_hObject), &size);
    return CSize(size);
}

DWORD CBitmap::SetBitmapBits(DWORD count, const void* bits) {
    return static_cast<DWORD>(::SetBitmapBits(static_cast<HBITMAP>(m_hObject), count, bits));
}

DWORD CBitmap::GetBitmapBits(DWORD count, LPVOID bits) const {
    return static_cast<DWORD>(
        ::GetBitmapBits(static_cast<HBITMAP>(m_hObject), static_cast<LONG>(count), bits));
}

CBitmap* CBitmap::FromHandle(HBITMAP h) {
    return static_cast<CBitmap*>(CGdiObject::FromHandle(h));
}

// ---- Palettes ----

BOOL CPalette::CreatePalette(const LOGPALETTE* logPalette) {
    return Attach(::CreatePalette(logPalette));
}

int CPalette::GetEntryCount() const {
    auto p = FindObjectAs<PaletteData>(m_hObject, OBJ_PAL);
    return p ? static_cast<int>(p->entries.size()) : 0;
}

UINT CPalette::GetPaletteEntries(UINT start, UINT count, LPPALETTEENTRY entries) const {
    return ::GetPaletteEntries(static_cast<HPALETTE>(m_hObject), start, count, entries);
}

// Edits the registered palette in place, so every holder of that palette object sees the change.
// Writing stops at the last entry: start 250 with count 10 in a 256-entry palette sets 6 and
// returns 6.
UINT CPalette::SetPaletteEntries(UINT start, UINT count, const PALETTEENTRY* entries) {
    auto p = FindObjectAs<PaletteData>(m_hObject, OBJ_PAL);
    if (!p || !entries || start >= p->entries.size()) return 0;
    UINT n = 0;
    for (; n < count && start + n < p->entries.size(); ++n)
        p->entries[start + n] = entries[n];
    return n;
}

UINT CPalette::GetNearestPaletteIndex(COLORREF color) const {
    return ::GetNearestPaletteIndex(static_cast<HPALETTE>(m_hObject), color);
}

CPalette* CPalette::FromHandle(HPALETTE h) {
    return static_cast<CPalette*>(CGdiObject::FromHandle(h));
}

// ---- Handle functions ----

HGDIOBJ GetStockObject(int index) {
    return StockObject(index);
}

BOOL DeleteObject(HGDIOBJ h) {
    if (!h) return FALSE;
    // A DC that still holds the object keeps drawing with it; the handle itself is gone.
    return UnregisterObject(h);
}

int GetObject(HGDIOBJ h, int count, LPVOID buffer) {
    auto o = FindObject(h);
    if (!o) return 0;
    // Shared by all types below: a null buffer asks for the record's size, a short count copies
    // only the first bytes, and a count of zero or less copies nothing.
    auto give = [&](const void* rec, int size) {
        if (!buffer) return size;
        const int n = count < size ? count : size;
        if (n <= 0) return 0;
        std::memcpy(buffer, rec, static_cast<size_t>(n));
        return n;
    };
    switch (o->type) {
    case OBJ_PEN: {
        const auto& p = static_cast<const PenData&>(*o);
        LOGPEN lp{p.rawStyle, POINT{p.width, 0}, p.color};
        return give(&lp, sizeof(lp));
    }
    case OBJ_BRUSH: {
        const auto& b = static_cast<const BrushData&>(*o);
        // For a pattern brush the hatch is 0, since the brush keeps the pixels and not the source
        // bitmap's handle.
        LOGBRUSH lb{b.style, b.color, static_cast<ULONG_PTR>(b.hatch)};
        return give(&lb, sizeof(lb));
    }
    case OBJ_FONT: {
        const auto& f = static_cast<const FontData&>(*o);
        return give(&f.lf, sizeof(LOGFONTA));
    }
    case OBJ_BITMAP: {
        const auto& b = static_cast<const BitmapData&>(*o);
        BITMAP bm{};
        bm.bmType = 0;
        bm.bmWidth = b.image.width();
        bm.bmHeight = b.image.height();
        bm.bmWidthBytes = BitmapWidthBytes(bm.bmWidth, b.bitsPixel);
        bm.bmPlanes = 1;
        bm.bmBitsPixel = static_cast<WORD>(b.bitsPixel);
        bm.bmBits = nullptr;
        return give(&bm, sizeof(bm));
    }
    case OBJ_PAL: {
        // A palette gives only its entry count as a WORD; the colours come from GetPaletteEntries.
        const WORD n = static_cast<WORD>(static_cast<const PaletteData&>(*o).entries.size());
        return give(&n, sizeof(n));
    }
    default:
        return 0;
    }
}

DWORD GetObjectType(HGDIOBJ h) {
    auto o = FindObject(h);
    // Drawing objects are tried first, then device contexts, which are looked up separately
    // through FindDC. An unknown handle gives 0.
    if (o) return static_cast<DWORD>(o->type);
    auto dc = FindDC(static_cast<HDC>(h));
    if (dc) return dc->memory ? OBJ_MEMDC : OBJ_DC;
    return 0;
}

HPEN CreatePen(int style, int width, COLORREF color) {
    return static_cast<HPEN>(RegisterObject(MakePen(style, width, color)));
}

HPEN CreatePenIndirect(const LOGPEN* logPen) {
    if (!logPen) return nullptr;
    return CreatePen(static_cast<int>(logPen->lopnStyle), logPen->lopnWidth.x, logPen->lopnColor);
}

HBRUSH CreateSolidBrush(COLORREF color) {
    return static_cast<HBRUSH>(RegisterObject(MakeBrush(BS_SOLID, color, 0)));
}

HBRUSH CreateHatchBrush(int index, COLORREF color) {
    // Keeps out indexes for which HatchBit has no lines.
    if (index < HS_HORIZONTAL || index > HS_DIAGCROSS) return nullptr;
    return static_cast<HBRUSH>(RegisterObject(MakeBrush(BS_HATCHED, color, index)));
}

HBRUSH CreatePatternBrush(HBITMAP bitmap) {
    auto bm = FindObjectAs<BitmapData>(bitmap, OBJ_BITMAP);
    if (!bm) return nullptr;
    auto b = MakeBrush(BS_PATTERN, 0, 0);
    b->patW = bm->image.width();
    b->patH = bm->image.height();
    b->patMono = bm->bitsPixel == 1;
    // The pixels are copied row by row, since image rows may carry padding. The brush is then
    // independent of the bitmap, which can be redrawn or deleted afterwards.
    b->pattern.resize(static_cast<size_t>(b->patW) * static_cast<size_t>(b->patH));
    for (int y = 0; y < b->patH; ++y) {
        const auto* row = reinterpret_cast<const raster::Pixel*>(bm->image.constScanLine(y));
        std::copy(row, row + b->patW, b->pattern.begin() + static_cast<ptrdiff_t>(y) * b->patW);
    }
    return static_cast<HBRUSH>(RegisterObject(std::move(b)));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* logBrush) {
    if (!logBrush) return nullptr;
    switch (logBrush->lbStyle) {
    case BS_SOLID:
        return CreateSolidBrush(logBrush->lbColor);
    case BS_NULL:
        return static_cast<HBRUSH>(RegisterObject(MakeBrush(BS_NULL, 0, 0)));
    case BS_HATCHED:
        return CreateHatchBrush(static_cast<int>(logBrush->lbHatch), logBrush->lbColor);
    case BS_PATTERN:
        // For this style lbHatch carries a bitmap handle, not a hatch index.
        return CreatePatternBrush(reinterpret_cast<HBITMAP>(logBrush->lbHatch));
    default:
        return nullptr;
    }
}

HFONT CreateFontIndirect(const LOGFONT* logFont) {
    if (!logFont) return nullptr;
    // Built at once, unlike the stock fonts, so a font that cannot be made shows as a null handle
    // here and not later while drawing.
    auto inst = CreateFontInstance(*logFont);
    if (!inst) return nullptr;
    auto f = std::make_shared<FontData>();
    f->lf = *logFont;
    // The caller's face name may fill the array without a terminator; this guarantees one in the
    // stored copy.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    f->instance = std::move(inst);
    return static_cast<HFONT>(RegisterObject(std::move(f)));
}

HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic,
                 DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision,
                 DWORD quality, DWORD pitchAndFamily, LPCSTR faceName) {
    LOGFONT lf{};
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = static_cast<BYTE>(italic);
    lf.lfUnderline = static_cast<BYTE>(underline);
    lf.lfStrikeOut = static_cast<BYTE>(strikeOut);
    lf.lfCharSet = static_cast<BYTE>(charSet);
    lf.lfOutPrecision = static_cast<BYTE>(outPrecision);
    lf.lfClipPrecision = static_cast<BYTE>(clipPrecision);
    lf.lfQuality = static_cast<BYTE>(quality);
    lf.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitsPerPixel, const void* bits) {
    if (width < 0 || height < 0) return nullptr;
    // Planes and bits count together, so 4 planes of 8 bits are taken as depth 32. Without initial
    // bits other depths are accepted too and get a 32-bit surface.
    const UINT depth = planes * bitsPerPixel;
    const bool mono = depth == 1;
    if (bits && depth != 1 && depth != 24 && depth != 32) return nullptr;
    auto b = NewBitmap(width, height, mono);
    if (!b) return nullptr;
    // Skipped for an empty size, where NewBitmap made a 1 x 1 bitmap that the caller's data does
    // not describe.
    if (bits && width > 0 && height > 0) {
        // No buffer length is passed in, so bits must hold height full rows, each padded to 2
        // bytes.
        const size_t size = static_cast<size_t>(BitmapWidthBytes(width, static_cast<int>(depth))) *
                            static_cast<size_t>(height);
        ReadDdbBits(*b, static_cast<int>(depth), static_cast<const BYTE*>(bits), size);
    }
    return static_cast<HBITMAP>(RegisterObject(std::move(b)));
}

HBITMAP CreateBitmapIndirect(const BITMAP* bitmap) {
    if (!bitmap) return nullptr;
    return CreateBitmap(bitmap->bmWidth, bitmap->bmHeight, bitmap->bmPlanes, bitmap->bmBitsPixel,
                        bitmap->bmBits);
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
    if (width < 0 || height < 0) return nullptr;
    // Without a DC the bitmap is a colour one; with a DC it follows that DC's depth. A handle that
    // names no DC gives null.
    bool mono = false;
    if (dc) {
        auto s = FindDC(dc);
        if (!s) return nullptr;
        mono = s->Mono();
    }
    auto b = NewBitmap(width, height, mono);
    if (!b) return nullptr;
    return static_cast<HBITMAP>(RegisterObject(std::move(b)));
}

LONG GetBitmapBits(HBITMAP bitmap, LONG count, LPVOID bits) {
    auto b = FindObjectAs<BitmapData>(bitmap, OBJ_BITMAP);
    // There is no size query here: a null buffer gives 0, and the needed size is bmWidthBytes *
    // bmHeight from GetObject.
    if (!b || !bits || count <= 0) return 0;
    return static_cast<LONG>(WriteDdbBits(*b, static_cast<BYTE*>(bits), static_cast<size_t>(count)));
}

BOOL SetBitmapDimensionEx(HBITMAP bitmap, int width, int height, LPSIZE old) {
    auto b = FindObjectAs<BitmapData>(bitmap, OBJ_BITMAP);
    if (!b) return FALSE;
    if (old) *old = b->dimension;
    // The dimension is a value kept for the caller; setting it changes neither the pixels nor the
    // size that GetObject reports.
    b->dimension = SIZE{width, height};
    return TRUE;
}

BOOL GetBitmapDimensionEx(HBITMAP bitmap, LPSIZE size) {
    auto b = FindObjectAs<BitmapData>(bitmap, OBJ_BITMAP);
    if (!b || !size) return FALSE;
    *size = b->dimension;
    return TRUE;
}

LONG SetBitmapBits(HBITMAP bitmap, DWORD count, const void* bits) {
    auto b = FindObjectAs<BitmapData>(bitmap, OBJ_BITMAP);
    // Stock bitmaps are shared by the whole process, so writes to them are refused.
    if (!b || !bits || b->stock) return 0;
    ReadDdbBits(*b, b->bitsPixel, static_cast<const BYTE*>(bits), count);
    const size_t full = static_cast<size_t>(BitmapWidthBytes(b->image.width(), b->bitsPixel)) *
                        static_cast<size_t>(b->image.height());
    // A count beyond the bitmap is cut to its full size: an 8 x 2 monochrome bitmap has 2 rows of
    // 2 bytes, so at most 4 is returned.
    return static_cast<LONG>(count < full ? count : full);
}

HPALETTE CreatePalette(const LOGPALETTE* logPalette) {
    if (!logPalette || logPalette->palNumEntries == 0) return nullptr;
    auto p = std::make_shared<PaletteData>();
    // The entries are copied, so the caller's LOGPALETTE can be freed after the call. It must
    // really hold palNumEntries entries.
    p->entries.assign(logPalette->palPalEntry, logPalette->palPalEntry + logPalette->palNumEntries);
    return static_cast<HPALETTE>(RegisterObject(std::move(p)));
}

UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, LPPALETTEENTRY entries) {
    auto p = FindObjectAs<PaletteData>(palette, OBJ_PAL);
    if (!p) return 0;
    // A null buffer asks for the number of entries, whatever start and count are.
    if (!entries) return static_cast<UINT>(p->entries.size());
    UINT n = 0;
    for (; n < count && start + n < p->entries.size(); ++n)
        entries[n] = p->entries[start + n];
    return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
    auto p = FindObjectAs<PaletteData>(palette, OBJ_PAL);
    if (!p || p->entries.empty()) return CLR_INVALID;
    UINT best = 0;
    long bestD = std::numeric_limits<long>::max();
    for (size_t i = 0; i < p->entries.size(); ++i) {
        const PALETTEENTRY& e = p->entries[i];
        const long dr = long(e.peRed) - GetRValue(color), dg = long(e.peGreen) - GetGValue(color),
                   db = long(e.peBlue) - GetBValue(color);
        // Squared distance in RGB. With the default palette (200, 0, 0) is 55 * 55 = 3025 from
        // entry 13 and 72 * 72 = 5184 from entry 1, so 13 wins.
        const long d = dr * dr + dg * dg + db * db;
        // The strict comparison keeps the lowest index when several entries are equally near.
        if (d < bestD) bestD = d, best = static_cast<UINT>(i);
    }
    return best;
}
