/*
 * Paints pictures on a device context by two separate routes. For a picture in a global block,
 * DrawHDIB builds a temporary palette with CreateDIBPalette, has PaintDIB pass the locked rows to
 * GDI, then destroys the palette. For a picture file, DrawImage decodes the bytes, works out a
 * centred box of the same proportions, scales, blends translucent pixels over the present
 * background and sends a 32-bit bitmap.
 */
#include "imagekit/dibdraw.h"

#include <QImage>

#include <algorithm>
#include <cmath>
#include <climits>
#include <new>
#include <vector>

#include "imagekit/dibinfo.h"
#include "imagekit/diblayout.h"
#include "imagekit/imagecodec.h"
#include "platform/base/globalmem.h"
#include "platform/gdi/gdi.h"
#include "platform/ui/msgbox.h"

using namespace imagekit;

namespace {

// The whole part of a double within the range of an int.
int WholePart(double v) {
    // Only NaN differs from itself. It becomes 0, since converting NaN or an out-of-range double
    // to int is undefined; the clamp handles the rest, and -2.7 gives -2.
    if (!(v == v)) return 0;
    return int(std::clamp(std::trunc(v), double(INT_MIN), double(INT_MAX)));
}

// Largest picture DrawImage scales (pixels); a bigger rectangle draws nothing.
constexpr int64_t kMaxDrawPixels = int64_t(1) << 28;

// Puts straight-alpha pixels over what the rectangle at (x, y) of the DC holds now.
QImage OverBackground(CDC* pDC, const QImage& picture, int x, int y) {
    const int w = picture.width(), h = picture.height();
    CDC mem;
    CBitmap under;
    if (!mem.CreateCompatibleDC(pDC) || !under.CreateBitmap(w, h, 1, 32, nullptr)) return picture;
    CBitmap* old = mem.SelectObject(&under);
    mem.BitBlt(0, 0, w, h, pDC, x, y, SRCCOPY);
    // The bitmap leaves the memory DC before its pixels are read, as GDI wants a bitmap unselected
    // when its bits are fetched.
    mem.SelectObject(old);
    QImage out =
        gdi::ImageFromBitmap(static_cast<HBITMAP>(under.m_hObject)).convertToFormat(QImage::Format_RGB32);
    if (out.size() != picture.size()) return picture;
    for (int row = 0; row < h; ++row) {
        const QRgb* s = reinterpret_cast<const QRgb*>(picture.constScanLine(row));
        QRgb* d = reinterpret_cast<QRgb*>(out.scanLine(row));
        for (int col = 0; col < w; ++col) {
            const int a = qAlpha(s[col]);
            // Adding 127 rounds to the nearest level: at alpha 128, 200 over 100 gives (25600 +
            // 12700 + 127) / 255 = 150. Alpha 255 gives exactly src, alpha 0 exactly dst.
            auto mix = [a](int src, int dst) { return (src * a + dst * (255 - a) + 127) / 255; };
            d[col] = qRgb(mix(qRed(s[col]), qRed(d[col])), mix(qGreen(s[col]), qGreen(d[col])),
                          mix(qBlue(s[col]), qBlue(d[col])));
        }
    }
    return out;
}

} // namespace

int PaintDIB(HDC hDC, LPRECT lpDCRect, HDIB hDIB, LPRECT lpDIBRect, CPalette* pPal) {
    if (!hDIB || !lpDCRect || !lpDIBRect) return 0;
    LockedDIB dib(hDIB);
    if (!dib) return 0;
    LPSTR lpDIB = dib.get();
    LPSTR lpBits = FindDIBBits(lpDIB);
    HPALETTE hOldPal = NULL;
    if (pPal && pPal->m_hObject) {
        hOldPal = ::SelectPalette(hDC, static_cast<HPALETTE>(pPal->m_hObject), TRUE);
        ::RealizePalette(hDC);
    }
    ::SetStretchBltMode(hDC, COLORONCOLOR);
    const RECT& d = *lpDCRect;
    const RECT& s = *lpDIBRect;
    const int destWidth = d.right - d.left, destHeight = d.bottom - d.top;
    const int srcWidth = s.right - s.left, srcHeight = s.bottom - s.top;
    const BITMAPINFO* info = reinterpret_cast<const BITMAPINFO*>(lpDIB);
    int result;
    if (destWidth == srcWidth && destHeight == srcHeight) {
        // DIB rows run bottom-up: the source rectangle's bottom edge measured from the last row.
        const int height = int(DIBHeight(lpDIB));
        // In a picture 100 rows high, a source rectangle from row 10 to row 30 starts at 100 - 30
        // = 70, counted from the bottom.
        result = ::SetDIBitsToDevice(hDC, d.left, d.top, DWORD(destWidth), DWORD(destHeight), s.left,
                                     height - s.bottom, 0, UINT(height), lpBits, info, DIB_RGB_COLORS);
    } else {
        result = ::StretchDIBits(hDC, d.left, d.top, destWidth, destHeight, s.left, s.top, srcWidth,
                                 srcHeight, lpBits, info, DIB_RGB_COLORS, SRCCOPY);
    }
    // lpBits and info point into the locked block, so the lock must last until the GDI call
    // returns. The destructor does not unlock a second time.
    dib.Release();
    if (hOldPal) ::SelectPalette(hDC, hOldPal, TRUE);
    return result;
}

int CreateDIBPalette(HDIB hDIB, CPalette* pPal) {
    if (!hDIB || !pPal) return 0;
    LockedDIB dib(hDIB);
    if (!dib) return 0;
    const LPCSTR lpDIB = dib.get();
    const int count = DIBNumColors(lpDIB);
    if (count == 0) return 0;
    // The 8 extra bytes cover the two WORD fields before the entries, with 4 to spare: 256 colours
    // take 1024 + 8 = 1032 bytes.
    HGLOBAL hLogPal = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(count) * sizeof(PALETTEENTRY) + 8);
    if (!hLogPal) return 0;
    int result;
    {
        // LockedDIB is here just a lock on a block that is no picture; the inner scope ends it
        // before GlobalFree.
        LockedDIB block(hLogPal);
        LOGPALETTE* lp = reinterpret_cast<LOGPALETTE*>(block.get());
        lp->palVersion = 0x300;
        lp->palNumEntries = WORD(count);
        const PaletteView palette(lpDIB, count);
        for (int i = 0; i < count; ++i) {
            const Bgr c = palette[i];
            lp->palPalEntry[i] = PALETTEENTRY{c.red, c.green, c.blue, 0};
        }
        result = pPal->CreatePalette(lp);
    }
    GlobalFree(hLogPal);
    return result;
}

void DrawHDIB(CDC* pDC, HDIB hDIB, CRect rcDest, int nSrcWidth, int nSrcHeight) {
    if (!hDIB || !pDC) return;
    CPalette* pPal = new (std::nothrow) CPalette;
    if (!pPal) {
        AfxMessageBox("Mem Alloc Error", MB_OK);
        return;
    }
    // A true-colour picture also gives 0 here, so this is an ordinary case: PaintDIB then draws
    // without selecting a palette.
    if (!CreateDIBPalette(hDIB, pPal)) {
        delete pPal;
        pPal = nullptr;
    }
    CRect rcSource(0, 0, nSrcWidth, nSrcHeight);
    PaintDIB(pDC->GetSafeHdc(), &rcDest, hDIB, &rcSource, pPal);
    if (pPal) {
        // PaintDIB has selected the earlier palette back, so the DC no longer holds this one when
        // it is deleted.
        pPal->DeleteObject();
        delete pPal;
    }
}

void DrawImage(const CString& path, CDC* pDC, int nLeft, int nTop, int nRight, int nBottom) {
    if (!pDC) return;
    std::vector<BYTE> bytes;
    if (!ReadFileBytes(path, bytes)) return;
    const QImage picture = DecodePicture(bytes);
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0) return;
    const double w = picture.width(), h = picture.height();
    const double boxWidth = double(nRight) - nLeft, boxHeight = double(nBottom) - nTop;
    // The smaller ratio makes both sides fit. A 400 x 200 picture in a box from (0, 0) to (100,
    // 100) gets scale 0.25 and is drawn 100 x 50 at (0, 25).
    const double scale = std::min(boxWidth / w, boxHeight / h);
    const int x = WholePart((boxWidth - w * scale) / 2 + nLeft);
    const int y = WholePart((boxHeight - h * scale) / 2 + nTop);
    const int64_t drawnWidth = int64_t(WholePart(x + w * scale)) - x;
    const int64_t drawnHeight = int64_t(WholePart(y + h * scale)) - y;
    // An empty or inverted rectangle ends here. The height is tested before it divides, and
    // dividing the limit avoids a product that could overflow.
    if (drawnWidth <= 0 || drawnHeight <= 0 || drawnWidth > kMaxDrawPixels / drawnHeight) return;

    const bool alpha = picture.hasAlphaChannel();
    QImage scaled =
        picture.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32)
            .scaled(int(drawnWidth), int(drawnHeight), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (scaled.isNull()) return;
    if (alpha) scaled = OverBackground(pDC, scaled, x, y);
    // A bottom-up 32-bit DIB of the scaled picture.
    const QImage rows = scaled.convertToFormat(QImage::Format_RGB32).mirrored(false, true);
    // A positive biHeight means bottom-up rows, hence the mirroring. At 32 bits a row takes width
    // * 4 bytes in QImage and DIB alike, so no padding differs.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = rows.width();
    info.bmiHeader.biHeight = rows.height();
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    ::SetDIBitsToDevice(pDC->GetSafeHdc(), x, y, DWORD(rows.width()), DWORD(rows.height()), 0, 0, 0,
                        UINT(rows.height()), rows.constBits(), &info, DIB_RGB_COLORS);
}
