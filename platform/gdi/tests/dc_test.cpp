// Device contexts and drawing objects: defaults, selection, handles, SaveDC, surfaces, bitmaps and
// palettes.
#include <gtest/gtest.h>

#include <QImage>
#include <QRegion>

#include "platform/gdi/tests/canvas.h"

using gdi_test::BoundsOf;
using gdi_test::Canvas;

namespace {
// Pins down device-context state and object lifetimes by driving the class wrappers and the plain
// handle functions against the same objects and checking that both agree. Drawing appears mainly
// as evidence: a pixel shows which pen, clip or surface size was in force. Each test builds its
// own DCs and bitmaps, but the temporary handle maps and the bitmap size limit live outside them,
// so a test that changes the limit has to put it back.
const COLORREF kWhite = RGB(255, 255, 255), kBlack = RGB(0, 0, 0), kRed = RGB(255, 0, 0);
}

TEST(DeviceContexts, StartWithTheDocumentedDefaults) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    LOGPEN lp{};
    // Success is the size of the structure filled in, not TRUE.
    ASSERT_EQ(dc.GetCurrentPen()->GetLogPen(&lp), int(sizeof lp));
    EXPECT_EQ(lp.lopnStyle, UINT(PS_SOLID));
    EXPECT_EQ(lp.lopnColor, kBlack);
    LOGBRUSH lb{};
    dc.GetCurrentBrush()->GetLogBrush(&lb);
    EXPECT_EQ(lb.lbStyle, UINT(BS_SOLID));
    EXPECT_EQ(lb.lbColor, kWhite);
    EXPECT_EQ(dc.GetTextColor(), kBlack);
    EXPECT_EQ(dc.GetBkColor(), kWhite);
    EXPECT_EQ(dc.GetBkMode(), OPAQUE);
    EXPECT_EQ(dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(dc.GetPolyFillMode(), ALTERNATE);
    EXPECT_EQ(dc.GetMapMode(), MM_TEXT);
    EXPECT_EQ(dc.GetViewportOrg(), CPoint(0, 0));
    EXPECT_FALSE(dc.IsPrinting());
    EXPECT_EQ(dc.GetCurrentFont()->m_hObject, GetStockObject(SYSTEM_FONT));

    // Every setter gives back the value it replaced.
    EXPECT_EQ(dc.SetBkMode(TRANSPARENT), OPAQUE);
    // An unknown mode is answered with 0 rather than with the mode in force, so callers can tell
    // refusal from replacement.
    EXPECT_EQ(dc.SetBkMode(7), 0);
    EXPECT_EQ(dc.SetBkColor(kRed), kWhite);
    EXPECT_EQ(dc.SetTextColor(kRed), kBlack);
    EXPECT_EQ(dc.SetPolyFillMode(WINDING), ALTERNATE);
    EXPECT_EQ(dc.SetStretchBltMode(COLORONCOLOR), BLACKONWHITE);
    EXPECT_EQ(dc.SetTextAlign(TA_BASELINE | TA_CENTER), UINT(TA_TOP | TA_LEFT));
    EXPECT_EQ(dc.SetMapMode(MM_LOMETRIC), MM_TEXT);
}

TEST(DeviceContexts, FreshMemoryDcHoldsAOneByOneMonochromeBitmap) {
    CDC dc;
    ASSERT_TRUE(dc.CreateCompatibleDC(nullptr));
    BITMAP bm{};
    ASSERT_NE(dc.GetCurrentBitmap()->GetBitmap(&bm), 0);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmHeight, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    RECT box;
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 1, 1}));
    // Compatible with it means monochrome, as GDI does.
    CBitmap compat;
    ASSERT_TRUE(compat.CreateCompatibleBitmap(&dc, 16, 16));
    compat.GetBitmap(&bm);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    // One-bit rows are padded to 16 bits: 16 pixels take exactly 2 bytes.
    EXPECT_EQ(bm.bmWidthBytes, 2);
    // A screen DC's compatible bitmaps are colour.
    QImage surface(8, 8, QImage::Format_RGB32);
    CDC screen;
    ASSERT_TRUE(screen.AttachSurface(&surface));
    CBitmap colour;
    ASSERT_TRUE(colour.CreateCompatibleBitmap(&screen, 16, 16));
    colour.GetBitmap(&bm);
    EXPECT_EQ(bm.bmBitsPixel, 32);
}

TEST(DeviceContexts, SelectObjectReturnsWhatItReplaced) {
    Canvas c(4, 4);
    CPen red(PS_SOLID, 1, kRed), blue(PS_DASH, 1, RGB(0, 0, 255));
    CPen* first = c.dc.SelectObject(&red);
    ASSERT_NE(first, nullptr);
    // A new DC starts with stock objects, so the first selection hands back a wrapper around the
    // stock pen and not null.
    EXPECT_EQ(first->m_hObject, GetStockObject(BLACK_PEN));
    EXPECT_EQ(c.dc.SelectObject(&blue), &red); // the permanent object, not a copy
    EXPECT_EQ(c.dc.SelectObject(first), &blue);
    EXPECT_EQ(c.dc.GetCurrentPen()->m_hObject, GetStockObject(BLACK_PEN));
    CGdiObject* old = c.dc.SelectStockObject(NULL_BRUSH);
    EXPECT_EQ(old->m_hObject, GetStockObject(WHITE_BRUSH));
    EXPECT_EQ(::SelectObject(c.dc, nullptr), nullptr);
    // The cast picks the CPen overload; a bare nullptr would fit several.
    EXPECT_EQ(c.dc.SelectObject(static_cast<CPen*>(nullptr)), nullptr);
    EXPECT_EQ(GetStockObject(HOLLOW_BRUSH), GetStockObject(NULL_BRUSH));
    EXPECT_EQ(GetStockObject(99), nullptr);
}

TEST(DeviceContexts, DeletingASelectedObjectKeepsDrawingSafe) {
    Canvas c(10, 10);
    HPEN pen = CreatePen(PS_SOLID, 1, kRed);
    HGDIOBJ old = SelectObject(c.dc, pen);
    // Deleting retires the handle at once, so its type reads 0, while the DC goes on drawing with
    // the pen it had selected.
    EXPECT_TRUE(DeleteObject(pen));
    EXPECT_EQ(GetObjectType(pen), 0u);
    c.dc.MoveTo(0, 0);
    c.dc.LineTo(5, 0); // still the red pen
    EXPECT_EQ(c.At(2, 0), kRed);
    EXPECT_EQ(SelectObject(c.dc, pen), nullptr); // the stale handle is refused
    // Selecting the old pen back still reports the retired handle value, so code that compares the
    // return value keeps working.
    EXPECT_EQ(SelectObject(c.dc, old), pen);
    EXPECT_TRUE(DeleteObject(GetStockObject(BLACK_PEN))); // stock objects survive
    EXPECT_EQ(GetObjectType(GetStockObject(BLACK_PEN)), DWORD(OBJ_PEN));
}

TEST(DeviceContexts, ABitmapLivesInOneMemoryDcAtATime) {
    CDC a, b;
    a.CreateCompatibleDC(nullptr);
    b.CreateCompatibleDC(nullptr);
    CBitmap bmp;
    bmp.CreateBitmap(4, 4, 1, 32, nullptr);
    CBitmap* old = a.SelectObject(&bmp);
    ASSERT_NE(old, nullptr);
    // Refused because a still holds the bitmap; selecting a's old bitmap back is what frees it for
    // b.
    EXPECT_EQ(b.SelectObject(&bmp), nullptr);
    a.SelectObject(old);
    EXPECT_NE(b.SelectObject(&bmp), nullptr);
    b.DeleteDC(); // deleting the DC releases it
    EXPECT_NE(a.SelectObject(&bmp), nullptr);
    QImage surface(4, 4, QImage::Format_RGB32);
    CDC s;
    s.AttachSurface(&surface);
    EXPECT_EQ(s.SelectObject(&bmp), nullptr); // only memory DCs hold bitmaps
}

TEST(DeviceContexts, RestoreDcBringsBackObjectsModesAndClip) {
    Canvas c(20, 20);
    CPen red(PS_SOLID, 1, kRed);
    // SaveDC returns the depth of the stack after the save, counting from 1, and RestoreDC accepts
    // that number as an absolute level.
    const int level = c.dc.SaveDC();
    EXPECT_EQ(level, 1);
    c.dc.SelectObject(&red);
    c.dc.SetROP2(R2_XORPEN);
    c.dc.SetViewportOrg(5, 5);
    // The origin is already (5, 5), so this clip covers device pixels 5 and 6 in each direction.
    c.dc.IntersectClipRect(0, 0, 2, 2);
    EXPECT_EQ(c.dc.SaveDC(), 2);
    c.dc.SetTextColor(kRed);
    // A negative argument counts back from the top: -1 undoes only what followed the second save.
    // The text colour returns to black, but the XOR mode was set before that save and stays.
    EXPECT_TRUE(c.dc.RestoreDC(-1));
    EXPECT_EQ(c.dc.GetTextColor(), kBlack);
    EXPECT_EQ(c.dc.GetROP2(), R2_XORPEN);
    EXPECT_TRUE(c.dc.RestoreDC(level));
    EXPECT_EQ(c.dc.GetROP2(), R2_COPYPEN);
    EXPECT_EQ(c.dc.GetViewportOrg(), CPoint(0, 0));
    EXPECT_EQ(c.dc.GetCurrentPen()->m_hObject, GetStockObject(BLACK_PEN));
    RECT box;
    c.dc.GetClipBox(&box);
    EXPECT_EQ(box, (RECT{0, 0, 20, 20}));
    // Restoring a level also discards it. After the return to level 1 the stack is empty, so both
    // the absolute and the relative form fail.
    EXPECT_FALSE(c.dc.RestoreDC(1));
    EXPECT_FALSE(c.dc.RestoreDC(-1));
}

TEST(Surfaces, DrawIntoTheImageAndFollowItsSize) {
    QImage surface(30, 20, QImage::Format_RGB32);
    surface.fill(0xFFFFFFFF);
    CDC dc;
    ASSERT_TRUE(dc.AttachSurface(&surface));
    EXPECT_FALSE(CDC().AttachSurface(nullptr));
    RECT box;
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{0, 0, 30, 20}));
    // With a black pen this mode inverts the destination: white turns black on the first pass and
    // white again on the second, so drawing the same line twice leaves no trace.
    dc.SetROP2(R2_NOTXORPEN);
    dc.MoveTo(0, 5);
    dc.LineTo(30, 5);
    EXPECT_EQ(surface.pixel(10, 5), 0xFF000000u);
    dc.MoveTo(0, 5);
    dc.LineTo(30, 5);
    EXPECT_EQ(surface.pixel(10, 5), 0xFFFFFFFFu);
    // The owner replaces the image (a resized window); the DC follows.
    surface = QImage(50, 40, QImage::Format_RGB32);
    surface.fill(0xFFFFFFFF);
    dc.GetClipBox(&box);
    // The assignment changes the contents of the same QImage object, so the address given to
    // AttachSurface stays valid and the DC reports the new size without being attached again.
    EXPECT_EQ(box, (RECT{0, 0, 50, 40}));
    // (45, 35) lies outside the first 30 x 20 image, so bounds remembered from the attachment
    // would clip this pixel away.
    dc.SetPixel(45, 35, kRed);
    EXPECT_EQ(surface.pixel(45, 35), 0xFFFF0000u);
    for (int y = 0; y < 40; ++y)
        EXPECT_EQ(qAlpha(surface.pixel(0, y)), 255);
}

TEST(Surfaces, SystemClipBoundsEveryDrawingAndSelectClipRgnStaysInside) {
    QImage surface(20, 20, QImage::Format_RGB32);
    surface.fill(0xFFFFFFFF);
    CDC dc;
    dc.AttachSurface(&surface);
    // QRegion takes a width and a height while RECT holds edges: 5 + 10 gives the 15 expected
    // below.
    const QRegion update(5, 5, 10, 10);
    dc.SetSystemClip(&update);
    RECT box;
    EXPECT_EQ(dc.GetClipBox(&box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{5, 5, 15, 15}));
    dc.SelectClipRgn(nullptr); // cannot widen past the system clip
    dc.PatBlt(0, 0, 20, 20, BLACKNESS);
    int black = 0;
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x)
            black += surface.pixel(x, y) == 0xFF000000u;
    // PatBlt asks for all 400 pixels, but only the 10 x 10 system clip may turn black.
    EXPECT_EQ(black, 100);
}

TEST(Handles, FromHandleGivesTheAttachedObjectOrATemporary) {
    Canvas c(2, 2);
    EXPECT_EQ(CDC::FromHandle(c.dc.m_hDC), &c.dc);
    HDC raw = CreateCompatibleDC(nullptr);
    CDC* temp = CDC::FromHandle(raw);
    ASSERT_NE(temp, nullptr);
    EXPECT_EQ(temp->GetSafeHdc(), raw);
    // While the temporary map lives, one handle maps to one wrapper, so repeated lookups give the
    // same pointer. DeleteTempMap ends that, and temp must not be used afterwards.
    EXPECT_EQ(CDC::FromHandle(raw), temp);
    CDC::DeleteTempMap();
    EXPECT_NE(GetObjectType(raw), 0u); // temporaries never own the DC
    EXPECT_TRUE(DeleteDC(raw));
    // Once the DC is deleted its handle is no longer wrapped, and a second deletion reports
    // failure.
    EXPECT_EQ(CDC::FromHandle(raw), nullptr);
    EXPECT_FALSE(DeleteDC(raw));

    HBRUSH hb = CreateSolidBrush(kRed);
    CBrush* wrap = CBrush::FromHandle(hb);
    ASSERT_NE(wrap, nullptr);
    LOGBRUSH lb{};
    wrap->GetLogBrush(&lb);
    EXPECT_EQ(lb.lbColor, kRed);
    CGdiObject::DeleteTempMap();
    EXPECT_EQ(GetObjectType(hb), DWORD(OBJ_BRUSH));
    CBrush owner;
    ASSERT_TRUE(owner.Attach(hb));
    // Attaching makes owner the permanent object for the handle, so the lookup finds it rather
    // than a temporary. Detach hands the handle back, which leaves the DeleteObject below as the
    // single deletion.
    EXPECT_EQ(CBrush::FromHandle(hb), &owner);
    EXPECT_EQ(owner.Detach(), hb);
    EXPECT_TRUE(DeleteObject(hb));
    EXPECT_EQ(CGdiObject::FromHandle(hb), nullptr);
    EXPECT_EQ(GetObjectType(c.dc.m_hDC), DWORD(OBJ_MEMDC));
}

TEST(Bitmaps, RecordDimensionAndOneBitContent) {
    // A 16 x 16 one-bit picture read by GetPixel: rows top-down, two bytes each.
    uint8_t bits[32] = {};
    // The highest bit of a byte is its leftmost pixel, so 0x80 in byte 0 is column 0 of row 0.
    // Byte 31 is the second byte of row 15 (15 * 2 + 1), and its lowest bit is column 15.
    bits[0] = 0x80;  // (0, 0) white
    bits[31] = 0x01; // (15, 15) white
    CBitmap bmp;
    ASSERT_TRUE(bmp.CreateBitmap(16, 16, 1, 1, bits));
    BITMAP bm{};
    EXPECT_EQ(bmp.GetBitmap(&bm), int(sizeof bm));
    EXPECT_EQ(bm.bmWidth, 16);
    EXPECT_EQ(bm.bmWidthBytes, 2);
    EXPECT_EQ(bm.bmPlanes, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap* old = dc.SelectObject(&bmp);
    EXPECT_EQ(dc.GetPixel(0, 0), kWhite);
    EXPECT_EQ(dc.GetPixel(1, 0), kBlack);
    EXPECT_EQ(dc.GetPixel(15, 15), kWhite);
    dc.SelectObject(old);
    uint8_t back[32];
    EXPECT_EQ(bmp.GetBitmapBits(sizeof back, back), 32u);
    EXPECT_EQ(0, std::memcmp(back, bits, 32));

    // The dimension is a stored note, separate from the 16 x 16 pixel size; the setter returns the
    // previous one, which starts at zero.
    EXPECT_EQ(bmp.SetBitmapDimension(300, 200), CSize(0, 0));
    EXPECT_EQ(bmp.GetBitmapDimension(), CSize(300, 200));
    // The handle forms read and write the same record.
    SIZE was{-1, -1}, now{};
    EXPECT_TRUE(SetBitmapDimensionEx(bmp, 640, 480, &was));
    EXPECT_EQ(CSize(was), CSize(300, 200));
    EXPECT_TRUE(GetBitmapDimensionEx(bmp, &now));
    EXPECT_EQ(CSize(now), CSize(640, 480));
    EXPECT_EQ(bmp.GetBitmapDimension(), CSize(640, 480));
    EXPECT_FALSE(SetBitmapDimensionEx(nullptr, 1, 1, nullptr));
    EXPECT_FALSE(GetBitmapDimensionEx(bmp, nullptr));
}

TEST(Bitmaps, CreationFailsBeyondTheSizeLimit) {
    // The limit counts pixels and includes its own value: 100 x 11 = 1100 is refused, 100 x 10 =
    // 1000 passes even though it takes 4000 bytes. The 40 x 40 bitmap below has 1600 pixels and is
    // refused although it is monochrome.
    gdi::SetBitmapSizeLimit(1000);
    CBitmap big, small;
    EXPECT_FALSE(big.CreateBitmap(100, 11, 1, 32, nullptr));
    EXPECT_EQ(big.m_hObject, nullptr);
    EXPECT_TRUE(small.CreateBitmap(100, 10, 1, 32, nullptr));
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    CBitmap compat;
    EXPECT_FALSE(compat.CreateCompatibleBitmap(&dc, 40, 40));
    // Zero lifts the limit. It outlives this test, so the checks before this line are EXPECT and
    // not ASSERT: an early return would leave later tests with the limit of 1000.
    gdi::SetBitmapSizeLimit(0);
    EXPECT_TRUE(compat.CreateCompatibleBitmap(&dc, 40, 40));
    CBitmap empty;
    EXPECT_TRUE(empty.CreateBitmap(0, 0, 1, 32, nullptr)); // an empty size gives 1 x 1 monochrome
    BITMAP bm{};
    empty.GetBitmap(&bm);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    EXPECT_FALSE(CBitmap().CreateBitmap(-1, 4, 1, 32, nullptr));
}

TEST(Palettes, AreBookkeepingThatNeverChangesDrawing) {
    // LOGPALETTE already contains one entry, so four entries need room for three more.
    std::vector<uint8_t> buf(sizeof(LOGPALETTE) + 3 * sizeof(PALETTEENTRY));
    auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
    lp->palVersion = 0x300;
    lp->palNumEntries = 4;
    for (int i = 0; i < 4; ++i)
        lp->palPalEntry[i] = PALETTEENTRY{BYTE(i * 60), 0, 0, 0};
    CPalette pal;
    ASSERT_TRUE(pal.CreatePalette(lp));
    EXPECT_EQ(pal.GetEntryCount(), 4);
    // The red values are 0, 60, 120 and 180; 130 is 10 away from 120 and 50 away from 180, so
    // index 2 is nearest.
    EXPECT_EQ(pal.GetNearestPaletteIndex(RGB(130, 0, 0)), 2u);
    Canvas a(6, 6), b(6, 6);
    CPalette* old = a.dc.SelectPalette(&pal, TRUE);
    ASSERT_NE(old, nullptr);
    EXPECT_EQ(old->m_hObject, GetStockObject(DEFAULT_PALETTE));
    a.dc.RealizePalette();
    a.dc.Ellipse(0, 0, 6, 6);
    b.dc.Ellipse(0, 0, 6, 6);
    // Only a has the palette selected and realized, so equal images show that it had no effect on
    // the ellipse.
    EXPECT_EQ(a.Image(), b.Image());
    EXPECT_EQ(a.dc.SelectPalette(old, TRUE), &pal);
    EXPECT_EQ(::SelectPalette(a.dc, nullptr, TRUE), nullptr);
}

TEST(Devices, PrinterDcsReportTheirCapabilitiesAndPrinting) {
    QImage page(100, 140, QImage::Format_RGB32);
    CDC dc;
    dc.AttachSurface(&page);
    gdi::DeviceCaps caps;
    caps.technology = DT_RASPRINTER;
    caps.horzRes = 4960;
    caps.logPixelsX = caps.logPixelsY = 600;
    caps.physicalWidth = 5100;
    dc.SetDevice(caps, TRUE);
    EXPECT_TRUE(dc.IsPrinting());
    // The answer comes from the capability record and not from the surface, which is just 100
    // pixels wide.
    EXPECT_EQ(dc.GetDeviceCaps(HORZRES), 4960);
    EXPECT_EQ(dc.GetDeviceCaps(PHYSICALWIDTH), 5100);
    CDC mem;
    mem.CreateCompatibleDC(&dc);
    // A memory DC made from a printer DC takes over its capabilities, here 600 dpi, but not its
    // printing state.
    EXPECT_EQ(mem.GetDeviceCaps(LOGPIXELSX), 600);
    EXPECT_FALSE(mem.IsPrinting());
}
