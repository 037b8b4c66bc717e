// The BMP side of the image codecs: plain and bit-field files through Qt's reader once the file is
// known to hold every row its header says, run-length coded files (RLE8, RLE4) through the
// library's own decoder (bmprunlength.h), as the BMP reader decodes them.
#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cstring>

#include "imagekit/bmprunlength.h"
#include "imagekit/diblayout.h"
#include "imagekit/imagecodec.h"

namespace imagekit {

namespace {

constexpr size_t kFileHeaderBytes = 14;

// The fields of a BMP file's headers that the codecs need.
struct BmpHeader {
    DWORD pixelOffset = 0; // from the file header
    DWORD size = 0;        // header size
    int64_t width = 0, height = 0;
    int bits = 0;
    DWORD compression = 0;
    DWORD clrUsed = 0;
    LONG xPelsPerMeter = 0, yPelsPerMeter = 0;
    // Where the palette starts and how many entries it has (4 bytes each, 3 for a core header).
    int64_t paletteAt = 0, paletteEntries = 0;
};

bool ParseHeader(const std::vector<BYTE>& b, BmpHeader& h) {
    if (b.size() < kFileHeaderBytes + 16 || b[0] != 'B' || b[1] != 'M') return false;
    const BYTE* p = b.data() + kFileHeaderBytes;
    h.pixelOffset = LoadU32(b.data() + 10);
    h.size = LoadU32(p);
    if (h.size == 12) {
        h.width = LoadU16(p + 4), h.height = LoadU16(p + 6), h.bits = LoadU16(p + 10);
    } else if (h.size >= 40 && b.size() >= kFileHeaderBytes + 40) {
        h.width = LONG(LoadU32(p + 4)), h.height = LONG(LoadU32(p + 8)), h.bits = LoadU16(p + 14);
        h.compression = LoadU32(p + 16), h.clrUsed = LoadU32(p + 32);
        h.xPelsPerMeter = LONG(LoadU32(p + 24)), h.yPelsPerMeter = LONG(LoadU32(p + 28));
    } else {
        return false;
    }
    if (h.width <= 0 || h.height == 0) return false;
    if (h.bits <= 8 && h.clrUsed > (DWORD(1) << h.bits)) return false;
    h.paletteAt =
        int64_t(kFileHeaderBytes) + h.size + (h.size == 40 && h.compression == BI_BITFIELDS ? 12 : 0);
    h.paletteEntries = h.bits <= 8 ? (h.clrUsed ? int64_t(h.clrUsed) : int64_t(1) << h.bits) : 0;
    return true;
}

int64_t PaletteEnd(const BmpHeader& h) {
    return h.paletteAt + h.paletteEntries * (h.size == 12 ? 3 : 4);
}

bool IsRunLength(const BmpHeader& h) {
    return h.size >= 40 && IsRunLengthCoding(h.compression, h.bits);
}

// Whether the file holds the palette and every row its header says, wherever the pixel offset
// puts the rows (Qt's reader would give the missing rows as memory it never wrote).
bool HoldsItsRows(const std::vector<BYTE>& b, const BmpHeader& h) {
    if (h.compression != BI_RGB && h.compression != BI_BITFIELDS) return false;
    const int64_t rows = h.height < 0 ? -h.height : h.height;
    const int64_t rowBytes = RowBytes(h.width, h.bits);
    if (rowBytes > kMaxPictureBytes / rows) return false;
    const int64_t start = std::max<int64_t>(PaletteEnd(h), h.pixelOffset);
    return start + rowBytes * rows <= int64_t(b.size());
}

// A run-length coded file: the picture starts as palette entry 0 everywhere; codes that would
// write past the picture, or data that ends before the end-of-picture code while rows are still
// to come, give a null image.
QImage DecodeRunLength(const std::vector<BYTE>& b, const BmpHeader& h, int64_t limitBytes) {
    // Run-length coded rows are stored bottom-up only.
    if (h.height <= 0 || h.width > INT32_MAX || h.height > INT32_MAX) return QImage();
    const int64_t paletteEnd = PaletteEnd(h);
    if (paletteEnd > int64_t(b.size())) return QImage();
    if (h.width > limitBytes / h.height) return QImage();
    const int w = int(h.width), height = int(h.height);
    QImage image(w, height, QImage::Format_Indexed8);
    if (image.isNull()) return image;
    image.fill(0);
    // Entries the file leaves out are black.
    QList<QRgb> table(qsizetype(1) << h.bits, qRgb(0, 0, 0));
    for (int64_t i = 0; i < h.paletteEntries; ++i) {
        const BYTE* e = b.data() + h.paletteAt + 4 * i;
        table[qsizetype(i)] = qRgb(e[2], e[1], e[0]);
    }
    image.setColorTable(table);
    if (h.xPelsPerMeter > 0) image.setDotsPerMeterX(h.xPelsPerMeter);
    if (h.yPelsPerMeter > 0) image.setDotsPerMeterY(h.yPelsPerMeter);

    const size_t end = b.size();
    const size_t at = h.pixelOffset >= paletteEnd && h.pixelOffset < end ? h.pixelOffset : size_t(paletteEnd);
    if (!DecodeRunLengthRows(b.data() + at, end - at, h.compression == BI_RLE4, w, height,
                             image.scanLine(height - 1), -ptrdiff_t(image.bytesPerLine()), 8))
        return QImage();
    return image;
}

} // namespace

bool IsRunLengthBmp(const BYTE* head, size_t n) {
    if (n < kFileHeaderBytes + 20 || head[0] != 'B' || head[1] != 'M') return false;
    const DWORD size = LoadU32(head + kFileHeaderBytes);
    const int bits = LoadU16(head + kFileHeaderBytes + 14);
    const DWORD compression = LoadU32(head + kFileHeaderBytes + 16);
    return size >= 40 && IsRunLengthCoding(compression, bits);
}

QImage DecodeBmp(const std::vector<BYTE>& bytes, int64_t limitBytes) {
    BmpHeader h;
    if (!ParseHeader(bytes, h)) return QImage();
    if (IsRunLength(h)) return DecodeRunLength(bytes, h, limitBytes);
    if (!HoldsItsRows(bytes, h)) return QImage();
    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return QImage();
    QImageReader reader(&buffer, "bmp");
    reader.setDecideFormatFromContent(false);
    return reader.read();
}

} // namespace imagekit
