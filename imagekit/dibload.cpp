#include "imagekit/dibload.h"

#include <cstring>
#include <new>
#include <string>

#include "imagekit/colorreduce.h"
#include "imagekit/dibinfo.h"
#include "imagekit/diblayout.h"
#include "imagekit/imagecodec.h"
#include "imagekit/rotate.h"
#include "platform/base/file.h"

using namespace imagekit;

namespace {

constexpr LONG kBlankPelsPerMeter = 4000;
constexpr DWORD kReadPiece = 32767;

// The text after the last '.' of a name, upper-cased (ASCII); empty without a '.'.
std::string UpperExtension(const char* name) {
    const std::string s = name ? name : "";
    const size_t dot = s.rfind('.');
    if (dot == std::string::npos) return std::string();
    std::string ext = s.substr(dot + 1);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    return ext;
}

// Whether the open file is a run-length coded BMP (RLE8, RLE4), which the codecs read also under
// headers the own reader does not take.
bool IsRunLengthFile(CFile& file) {
    BYTE head[34];
    file.Seek(0, CFile::begin);
    return IsRunLengthBmp(head, file.Read(head, sizeof head));
}

} // namespace

HDIB CreateNullDIB(int nWidth, int nHeight, int /*nColors*/, COLORREF color) {
    BITMAPINFOHEADER header{};
    header.biSize = sizeof(BITMAPINFOHEADER);
    header.biWidth = nWidth;
    header.biHeight = nHeight;
    header.biPlanes = 1;
    header.biBitCount = 8;
    header.biCompression = BI_RGB;
    header.biXPelsPerMeter = kBlankPelsPerMeter;
    header.biYPelsPerMeter = kBlankPelsPerMeter;
    HDIB hDIB = AllocDIB(header, 256);
    if (!hDIB) return NULL;
    double hue, saturation, lightness;
    RGB2HLS(color, &hue, &saturation, &lightness);
    LockedDIB dib(hDIB);
    RGBQUAD* palette = reinterpret_cast<RGBQUAD*>(dib.get() + sizeof(BITMAPINFOHEADER));
    for (int i = 0; i < 256; ++i) {
        COLORREF c = 0;
        HLS2RGB(&c, hue, saturation, i / 255.0);
        palette[i] = RGBQUAD{GetBValue(c), GetGValue(c), GetRValue(c), 0};
    }
    return hDIB;
}

BOOL FillLightSmoothRect(HDIB hDIB, int nWidth, int nHeight, int bHorizontal) {
    LockedDIB dib(hDIB);
    if (!dib) return FALSE;
    if (nWidth <= 0 || nHeight <= 0) return dib.Release();
    const int64_t rowBytes = RowBytes(nWidth, 8);
    const int64_t offset = PixelOffset(dib.get());
    // Rows the block does not hold are not written.
    if (!RowsFit(offset, rowBytes, nHeight, rowBytes, int64_t(GlobalSize(hDIB)))) return dib.Release();
    BYTE* rows = reinterpret_cast<BYTE*>(dib.get()) + offset;
    if (bHorizontal) {
        // x * 255 / (width - 1) as a running sum of 255 per column.
        int64_t sum = 0;
        for (int x = 0; x < nWidth; ++x, sum += 255)
            rows[x] = nWidth > 1 ? BYTE(sum / (nWidth - 1)) : 0;
        for (int y = 1; y < nHeight; ++y)
            std::memcpy(rows + y * rowBytes, rows, size_t(nWidth));
    } else {
        for (int y = 0; y < nHeight; ++y)
            std::memset(rows + y * rowBytes, nHeight > 1 ? int(int64_t(y) * 255 / (nHeight - 1)) : 0,
                        size_t(nWidth));
    }
    return dib.Release();
}

int JudgeFileType(const CString& fileName) {
    const std::string& s = fileName.str();
    const size_t dot = s.rfind('.');
    if (dot != std::string::npos && CString(s.substr(dot).c_str()).CompareNoCase(".BMP") == 0) return 1;
    return 2;
}

int MyRead(HFILE hFile, void* pBuffer, DWORD nCount) {
    BYTE* p = static_cast<BYTE*>(pBuffer);
    while (nCount > kReadPiece) {
        if (_lread(hFile, p, kReadPiece) != kReadPiece) return 0;
        nCount -= kReadPiece;
        p += kReadPiece;
    }
    return _lread(hFile, p, nCount) == nCount ? 1 : 0;
}

HDIB GetImageDIB(CString path, int nRotateFlip) {
    try {
        CFile file;
        if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return NULL;
        const bool bmpName = UpperExtension(path) == "BMP";
        if (bmpName) {
            HDIB hDIB = setBMPDIBData(&file);
            if (hDIB && nRotateFlip != 0) {
                HDIB hTurned = RotateDIB180(hDIB);
                GlobalFree(hDIB);
                hDIB = hTurned;
            }
            // A run-length coded BMP that the own reader refused goes to the codecs, which read
            // it with the same decoder and take more header sizes.
            if (hDIB || !IsRunLengthFile(file)) return hDIB;
        }
        // The decoded picture goes straight into the DIB: no caller sees the temporary BMP file
        // that the system's imaging library would write and read back. Under a .bmp name any code
        // but 0 is a half turn, as for the pictures the own reader takes.
        return LoadPictureDIB(&file, bmpName && nRotateFlip != 0 ? 2 : nRotateFlip);
    } catch (CException&) {
        return NULL;
    }
}
