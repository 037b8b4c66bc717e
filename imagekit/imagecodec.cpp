#include "imagekit/imagecodec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <new>

#include "imagekit/dibinfo.h"
#include "imagekit/diblayout.h"
#include "imagekit/tiffreader.h"
#include "platform/base/file.h"

namespace imagekit {

namespace {

bool IsTiff(const std::vector<BYTE>& b) {
    return b.size() >= 4 && ((b[0] == 'I' && b[1] == 'I' && b[2] == 42 && b[3] == 0) ||
                             (b[0] == 'M' && b[1] == 'M' && b[2] == 0 && b[3] == 42));
}

bool StartsWith(const std::vector<BYTE>& b, const char* magic, size_t n) {
    return b.size() >= n && std::memcmp(b.data(), magic, n) == 0;
}

// The Qt reader for the kinds the codecs decode, known by their first bytes: PNG, JPEG, GIF and
// BMP. Null for any other kind (icons, pixmap texts and the like are not pictures here).
const char* QtFormat(const std::vector<BYTE>& b) {
    if (StartsWith(b, "\x89PNG\r\n\x1a\n", 8)) return "png";
    if (StartsWith(b, "\xFF\xD8\xFF", 3)) return "jpeg";
    if (StartsWith(b, "GIF87a", 6) || StartsWith(b, "GIF89a", 6)) return "gif";
    if (StartsWith(b, "BM", 2)) return "bmp";
    return nullptr;
}

// Largest picture the codecs decode, in bytes: Qt's allocation limit for its readers, which the
// TIFF reader is held to as well.
int64_t CodecLimitBytes() {
    const int64_t mb = QImageReader::allocationLimit();
    return mb > 0 ? std::min(mb * 1024 * 1024, kMaxPictureBytes) : kMaxPictureBytes;
}

// A picture of 1, 4, 8 or 24 bits (as ReadTiff makes them) as a QImage: Mono, Indexed8 or RGB888.
QImage ImageFromDIB(HDIB hDIB) {
    LockedDIB dib(hDIB);
    if (!dib) return QImage();
    const char* lp = dib.get();
    const int w = int(DIBWidth(lp)), h = int(DIBHeight(lp));
    const int bits = BitCount(lp);
    const int numColors = DIBNumColors(lp);
    const PaletteView palette(lp, numColors);
    QImage::Format format =
        bits == 1 ? QImage::Format_Mono : (bits == 24 ? QImage::Format_RGB888 : QImage::Format_Indexed8);
    QImage image(w, h, format);
    if (image.isNull()) return image;
    if (bits != 24) {
        QList<QRgb> table;
        for (int i = 0; i < std::max(numColors, bits == 1 ? 2 : 0); ++i) {
            const Bgr c = palette[i];
            table.push_back(qRgb(c.red, c.green, c.blue));
        }
        image.setColorTable(table);
    }
    const BYTE* rows = reinterpret_cast<const BYTE*>(FindDIBBits(lp));
    const int64_t rowBytes = RowBytes(w, bits);
    for (int y = 0; y < h; ++y) {
        const BYTE* src = rows + int64_t(h - 1 - y) * rowBytes;
        uchar* dst = image.scanLine(y);
        if (bits == 1) {
            std::memcpy(dst, src, size_t((w + 7) / 8));
        } else if (bits == 24) {
            for (int x = 0; x < w; ++x) {
                dst[3 * x] = src[3 * x + 2];
                dst[3 * x + 1] = src[3 * x + 1];
                dst[3 * x + 2] = src[3 * x];
            }
        } else {
            for (int x = 0; x < w; ++x)
                dst[x] = uchar(GetIndex(src, x, bits));
        }
    }
    const BITMAPINFOHEADER* header = InfoHeader(lp);
    if (header->biXPelsPerMeter > 0) image.setDotsPerMeterX(header->biXPelsPerMeter);
    if (header->biYPelsPerMeter > 0) image.setDotsPerMeterY(header->biYPelsPerMeter);
    return image;
}

void Put16(std::vector<BYTE>& v, size_t at, unsigned x) {
    v[at] = BYTE(x), v[at + 1] = BYTE(x >> 8);
}
void Put32(std::vector<BYTE>& v, size_t at, uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[at + size_t(i)] = BYTE(x >> (8 * i));
}

} // namespace

bool ReadFileBytes(const char* path, std::vector<BYTE>& out) {
    out.clear();
    try {
        CFile file;
        if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
        const ULONGLONG length = file.GetLength();
        if (length > ULONGLONG(kMaxPictureBytes)) return false;
        out.resize(size_t(length));
        if (length && file.Read(out.data(), UINT(length)) != UINT(length)) {
            out.clear();
            return false;
        }
        return true;
    } catch (CException&) {
    } catch (std::bad_alloc&) {
    }
    out.clear();
    return false;
}

QImage DecodePicture(const std::vector<BYTE>& bytes) {
    if (bytes.empty()) return QImage();
    if (IsTiff(bytes)) {
        // The reader only reads from the file; the bytes stay as they are.
        CMemFile file(const_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
        OwnedDIB dib(ReadTiff(&file, true, CodecLimitBytes()));
        return dib ? ImageFromDIB(dib.get()) : QImage();
    }
    const char* format = QtFormat(bytes);
    if (!format) return QImage();
    const QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()),
                                                    qsizetype(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return QImage();
    QImageReader reader(&buffer, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    return reader.read();
}

QImage RotateFlip(const QImage& image, int code) {
    if (image.isNull() || code <= 0 || code > 7) return image;
    const int w = image.width(), h = image.height();
    const bool swap = (code & 1) != 0;
    QImage out(swap ? h : w, swap ? w : h, image.format());
    if (out.isNull()) return out;
    out.setColorTable(image.colorTable());
    out.setDotsPerMeterX(swap ? image.dotsPerMeterY() : image.dotsPerMeterX());
    out.setDotsPerMeterY(swap ? image.dotsPerMeterX() : image.dotsPerMeterY());
    const int depth = image.depth();
    const int pixelBytes = depth / 8;
    for (int y = 0; y < h; ++y) {
        const uchar* src = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            int dx, dy;
            switch (code) {
            case 1: dx = h - 1 - y, dy = x; break;
            case 2: dx = w - 1 - x, dy = h - 1 - y; break;
            case 3: dx = y, dy = w - 1 - x; break;
            case 4: dx = w - 1 - x, dy = y; break;
            case 5: dx = y, dy = x; break;
            case 6: dx = x, dy = h - 1 - y; break;
            default: dx = h - 1 - y, dy = w - 1 - x; break;
            }
            if (depth == 1)
                out.setPixel(dx, dy, uint(image.pixelIndex(x, y)));
            else
                std::memcpy(out.scanLine(dy) + size_t(dx) * size_t(pixelBytes), src + size_t(x) * size_t(pixelBytes),
                            size_t(pixelBytes));
        }
    }
    return out;
}

bool EncodeBmp(const QImage& source, std::vector<BYTE>& out) {
    out.clear();
    if (source.isNull()) return false;
    QImage image;
    QList<QRgb> table;
    int bits;
    switch (source.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        image = source.format() == QImage::Format_Mono ? source : source.convertToFormat(QImage::Format_Mono);
        bits = 1;
        table = image.colorTable();
        if (table.size() < 2) table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
        table.resize(2);
        break;
    case QImage::Format_Indexed8:
        image = source;
        bits = 8;
        table = image.colorTable();
        if (table.isEmpty() || table.size() > 256)
            for (int i = 0; i < 256; ++i)
                table.push_back(qRgb(i, i, i));
        table.resize(std::min<qsizetype>(table.size(), 256));
        break;
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16:
    case QImage::Format_Alpha8:
        image = source.convertToFormat(QImage::Format_Grayscale8);
        bits = 8;
        for (int i = 0; i < 256; ++i)
            table.push_back(qRgb(i, i, i));
        break;
    default:
        image = source.convertToFormat(QImage::Format_RGB888);
        bits = 24;
        break;
    }
    if (image.isNull()) return false;
    const int64_t w = image.width(), h = image.height();
    const int64_t rowBytes = RowBytes(w, bits);
    const int64_t offset = 14 + 40 + int64_t(table.size()) * 4;
    if (h > 0 && rowBytes > (kMaxPictureBytes - offset) / h) return false;
    const int64_t total = offset + rowBytes * h;
    try {
        out.assign(size_t(total), 0);
    } catch (std::bad_alloc&) {
        return false;
    }
    out[0] = 'B', out[1] = 'M';
    Put32(out, 2, uint32_t(total));
    Put32(out, 10, uint32_t(offset));
    Put32(out, 14, 40);
    Put32(out, 18, uint32_t(w));
    Put32(out, 22, uint32_t(h));
    Put16(out, 26, 1);
    Put16(out, 28, unsigned(bits));
    Put32(out, 38, uint32_t(std::max(0, image.dotsPerMeterX())));
    Put32(out, 42, uint32_t(std::max(0, image.dotsPerMeterY())));
    Put32(out, 46, uint32_t(table.size()));
    for (qsizetype i = 0; i < table.size(); ++i) {
        const QRgb c = table[i];
        BYTE* e = out.data() + 54 + i * 4;
        e[0] = BYTE(qBlue(c)), e[1] = BYTE(qGreen(c)), e[2] = BYTE(qRed(c));
    }
    for (int64_t y = 0; y < h; ++y) {
        const uchar* src = image.constScanLine(int(y));
        BYTE* dst = out.data() + offset + (h - 1 - y) * rowBytes;
        if (bits == 24) {
            for (int64_t x = 0; x < w; ++x) {
                dst[3 * x] = src[3 * x + 2];
                dst[3 * x + 1] = src[3 * x + 1];
                dst[3 * x + 2] = src[3 * x];
            }
        } else {
            std::memcpy(dst, src, size_t(bits == 1 ? (w + 7) / 8 : w));
        }
    }
    return true;
}

} // namespace imagekit
