#include "imagekit/imagecodec.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <algorithm>
#include <cstring>
#include <new>

#include "imagekit/dibinfo.h"
#include "imagekit/diblayout.h"
#include "imagekit/pixelcopy.h"
#include "imagekit/tiffreader.h"
#include "platform/base/file.h"

namespace imagekit {

int64_t CodecLimitBytes() {
    const int64_t mb = QImageReader::allocationLimit();
    return mb > 0 ? std::min(mb * 1024 * 1024, kMaxPictureBytes) : kMaxPictureBytes;
}

namespace {

bool StartsWith(const BYTE* b, size_t n, const char* magic, size_t m) {
    return n >= m && std::memcmp(b, magic, m) == 0;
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
            SwapRedBlue24(src, dst, w);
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

// The whole of an open file whose first bytes are those of a picture kind the codecs take;
// nothing more is read of a file that is not.
bool ReadPictureBytes(CFile* pFile, std::vector<BYTE>& out) {
    out.clear();
    try {
        const ULONGLONG length = pFile->GetLength();
        if (length > ULONGLONG(kMaxPictureBytes)) return false;
        BYTE head[8];
        const UINT n = UINT(std::min<ULONGLONG>(length, sizeof head));
        pFile->Seek(0, CFile::begin);
        if (pFile->Read(head, n) != n || KindOfPicture(head, n) == PictureKind::None) return false;
        out.resize(size_t(length));
        std::memcpy(out.data(), head, n);
        if (length > n && pFile->Read(out.data() + n, UINT(length - n)) != UINT(length - n)) {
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

// Bits past the width in the last byte of each row of a one-bit picture, which decoders leave as
// whatever the memory held, cleared.
QImage WithDefinedPadding(QImage image) {
    if (image.isNull() || image.depth() != 1 || image.width() % 8 == 0) return image;
    const int last = image.width() / 8;
    const int used = image.width() % 8;
    const uchar mask =
        image.format() == QImage::Format_MonoLSB ? uchar((1u << used) - 1u) : uchar(0xFF00u >> used);
    for (int y = 0; y < image.height(); ++y)
        image.scanLine(y)[last] &= mask;
    return image;
}

// An open file as a device for Qt's readers, which decode it as they read it (no copy of the whole
// file). Qt's own buffering is off; small reads (GIF is read byte by byte) come from a read-ahead
// buffer of the device's own, large ones straight from the file.
class FileDevice : public QIODevice {
public:
    explicit FileDevice(CFile* pFile) : m_file(pFile), m_buffer(kBufferBytes) {
        m_file->Seek(0, CFile::begin);
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return false; }
    qint64 size() const override { return qint64(m_file->GetLength()); }
    bool seek(qint64 pos) override {
        if (!QIODevice::seek(pos)) return false;
        try {
            m_file->Seek(pos, CFile::begin);
        } catch (CException&) {
            return false;
        }
        m_begin = m_end = 0;
        return true;
    }

protected:
    qint64 readData(char* data, qint64 maxSize) override {
        try {
            qint64 done = 0;
            while (done < maxSize) {
                if (m_begin == m_end) {
                    if (maxSize - done >= qint64(kBufferBytes)) {
                        const UINT n = m_file->Read(data + done,
                                                    UINT(std::min<qint64>(maxSize - done, qint64(1) << 30)));
                        return done + qint64(n);
                    }
                    m_begin = 0;
                    m_end = m_file->Read(m_buffer.data(), UINT(kBufferBytes));
                    if (m_end == 0) return done;
                }
                const size_t n = std::min(size_t(maxSize - done), m_end - m_begin);
                std::memcpy(data + done, m_buffer.data() + m_begin, n);
                m_begin += n;
                done += qint64(n);
            }
            return done;
        } catch (CException&) {
            return -1;
        }
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    static constexpr size_t kBufferBytes = 65536;
    CFile* m_file;
    std::vector<char> m_buffer;
    size_t m_begin = 0, m_end = 0;
};

// Whether every chunk of a PNG file, up to its end chunk, lies within the file's `length` bytes;
// read(offset, 8, buffer) gives a chunk's length and type. A damaged length would have the PNG
// library allocate a buffer for the chunk before it finds the file too short.
template <class Read> bool PngChunksFit(uint64_t length, Read&& read) {
    uint64_t at = 8;
    BYTE head[8];
    while (at + 12 <= length) {
        if (!read(at, head)) return false;
        const uint64_t n =
            uint64_t(head[0]) << 24 | uint64_t(head[1]) << 16 | uint64_t(head[2]) << 8 | head[3];
        if (n > 0x7FFFFFFFu || at + 12 + n > length) return false;
        if (std::memcmp(head + 4, "IEND", 4) == 0) return true;
        at += 12 + n;
    }
    return false;
}

// A PNG, JPEG or GIF picture read by Qt's reader from the device.
QImage ReadWithQt(QIODevice* device, PictureKind kind) {
    const char* format = kind == PictureKind::Png    ? "png"
                         : kind == PictureKind::Jpeg ? "jpeg"
                         : kind == PictureKind::Gif  ? "gif"
                                                     : nullptr;
    if (!format) return QImage();
    QImageReader reader(device, format);
    reader.setDecideFormatFromContent(false);
    reader.setAutoTransform(false);
    return WithDefinedPadding(reader.read());
}

// The dots per metre Qt gives a picture that its file does not set.
int DefaultDotsPerMeterX() {
    static const int dpm = QImage(1, 1, QImage::Format_Mono).dotsPerMeterX();
    return dpm;
}
int DefaultDotsPerMeterY() {
    static const int dpm = QImage(1, 1, QImage::Format_Mono).dotsPerMeterY();
    return dpm;
}

// What DibFromImage(ImageFromDIB(dib)) gives, made from the TIFF reader's picture without the
// image in between: 1, 8 and 24 bits keep their block, with the colour count and the resolution
// of the decoded image in the header; 4 bits become 8.
HDIB TiffDibUnturned(HDIB hDIB) {
    OwnedDIB owned(hDIB);
    BITMAPINFOHEADER header;
    int numColors;
    {
        LockedDIB dib(hDIB);
        std::memcpy(&header, dib.get(), sizeof header);
        numColors = DIBNumColors(dib.get());
    }
    const int bits = header.biBitCount;
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24) return NULL;
    BITMAPINFOHEADER out = header;
    out.biBitCount = WORD(bits == 4 ? 8 : bits);
    out.biSizeImage = 0;
    out.biClrImportant = 0;
    out.biClrUsed = bits == 24 ? 0 : DWORD(bits == 1 ? 2 : numColors);
    if (out.biXPelsPerMeter <= 0) out.biXPelsPerMeter = DefaultDotsPerMeterX();
    if (out.biYPelsPerMeter <= 0) out.biYPelsPerMeter = DefaultDotsPerMeterY();
    const int64_t w = header.biWidth, h = header.biHeight;
    if (bits != 4) {
        LockedDIB dib(hDIB);
        BYTE* p = reinterpret_cast<BYTE*>(dib.get());
        std::memcpy(p, &out, sizeof out);
        // Bits and bytes past the pixels of each row are 0, as DibFromImage leaves them.
        const int64_t rowBytes = RowBytes(w, bits), used = bits == 1 ? (w + 7) / 8 : w * bits / 8;
        BYTE* rows = p + 40 + int64_t(out.biClrUsed) * 4;
        const BYTE lastMask = BYTE(bits == 1 && w % 8 ? 0xFF00u >> (w % 8) : 0xFFu);
        for (int64_t y = 0; y < h; ++y) {
            rows[y * rowBytes + used - 1] &= lastMask;
            if (used < rowBytes) std::memset(rows + y * rowBytes + used, 0, size_t(rowBytes - used));
        }
        return owned.Release();
    }
    HDIB hOut = AllocDIB(out, numColors);
    if (!hOut) return NULL;
    LockedDIB src(hDIB), dst(hOut);
    std::memcpy(dst.get() + 40, src.get() + 40, size_t(numColors) * 4);
    const BYTE* s = reinterpret_cast<const BYTE*>(src.get()) + 40 + int64_t(numColors) * 4;
    BYTE* d = reinterpret_cast<BYTE*>(dst.get()) + 40 + int64_t(numColors) * 4;
    const int64_t srcRow = RowBytes(w, 4), dstRow = RowBytes(w, 8);
    for (int64_t y = 0; y < h; ++y)
        for (int64_t x = 0; x < w; ++x)
            d[y * dstRow + x] = BYTE(GetIndex(s + y * srcRow, x, 4));
    return hOut;
}

// The TIFF reader's picture turned by the code, as a new DIB.
HDIB TiffResult(HDIB hDIB, int code) {
    if (!hDIB) return NULL;
    if (code <= 0 || code > 7) return TiffDibUnturned(hDIB);
    OwnedDIB dib(hDIB);
    return DibFromImage(RotateFlip(ImageFromDIB(hDIB), code));
}

} // namespace

PictureKind KindOfPicture(const BYTE* b, size_t n) {
    if (StartsWith(b, n, "II*\0", 4) || StartsWith(b, n, "MM\0*", 4)) return PictureKind::Tiff;
    if (StartsWith(b, n, "\x89PNG\r\n\x1a\n", 8)) return PictureKind::Png;
    if (StartsWith(b, n, "\xFF\xD8\xFF", 3)) return PictureKind::Jpeg;
    if (StartsWith(b, n, "GIF87a", 6) || StartsWith(b, n, "GIF89a", 6)) return PictureKind::Gif;
    if (StartsWith(b, n, "BM", 2)) return PictureKind::Bmp;
    return PictureKind::None;
}

bool ReadFileBytes(const char* path, std::vector<BYTE>& out) {
    out.clear();
    try {
        CFile file;
        if (!path || !file.Open(path, CFile::modeRead | CFile::shareDenyNone)) return false;
        return ReadPictureBytes(&file, out);
    } catch (CException&) {
    }
    out.clear();
    return false;
}

QImage DecodePicture(const std::vector<BYTE>& bytes) {
    const PictureKind kind = KindOfPicture(bytes.data(), bytes.size());
    if (kind == PictureKind::Tiff) {
        // The reader only reads from the file; the bytes stay as they are.
        CMemFile file(const_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
        OwnedDIB dib(ReadTiff(&file, true, CodecLimitBytes()));
        return dib ? ImageFromDIB(dib.get()) : QImage();
    }
    if (kind == PictureKind::Bmp) return WithDefinedPadding(DecodeBmp(bytes, CodecLimitBytes()));
    if (kind == PictureKind::Png && !PngChunksFit(bytes.size(), [&](uint64_t at, BYTE* head) {
            std::memcpy(head, bytes.data() + at, 8);
            return true;
        }))
        return QImage();
    const QByteArray data =
        QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer;
    buffer.setData(data);
    if (!buffer.open(QIODevice::ReadOnly)) return QImage();
    return ReadWithQt(&buffer, kind);
}

QImage RotateFlip(const QImage& image, int code) {
    if (image.isNull() || code <= 0 || code > 7) return image;
    const int w = image.width(), h = image.height();
    const bool swap = (code & 1) != 0;
    QImage out(swap ? h : w, swap ? w : h, image.format());
    if (out.isNull()) return out;
    // Bits past the width of one-bit rows are never set below.
    if (image.depth() == 1) out.fill(0);
    out.setColorTable(image.colorTable());
    out.setDotsPerMeterX(swap ? image.dotsPerMeterY() : image.dotsPerMeterX());
    out.setDotsPerMeterY(swap ? image.dotsPerMeterX() : image.dotsPerMeterY());
    const int depth = image.depth();
    const int pixelBytes = depth / 8;
    uchar* const outBits = out.bits();
    const qsizetype outStride = out.bytesPerLine();
    // One-bit formats: Mono keeps the leftmost pixel in the top bit, MonoLSB in the lowest; out has
    // the format of the image.
    const bool lsb = image.format() == QImage::Format_MonoLSB;
    for (int y = 0; y < h; ++y) {
        const uchar* src = image.constScanLine(y);
        for (int x = 0; x < w; ++x) {
            int dx, dy;
            switch (code) {
            case 1:
                dx = h - 1 - y, dy = x;
                break;
            case 2:
                dx = w - 1 - x, dy = h - 1 - y;
                break;
            case 3:
                dx = y, dy = w - 1 - x;
                break;
            case 4:
                dx = w - 1 - x, dy = y;
                break;
            case 5:
                dx = y, dy = x;
                break;
            case 6:
                dx = x, dy = h - 1 - y;
                break;
            default:
                dx = h - 1 - y, dy = w - 1 - x;
                break;
            }
            if (depth == 1) {
                const int bit = lsb ? (src[x >> 3] >> (x & 7)) & 1 : (src[x >> 3] >> (7 - (x & 7))) & 1;
                if (bit)
                    outBits[dy * outStride + (dx >> 3)] |= uchar(lsb ? 1u << (dx & 7) : 0x80u >> (dx & 7));
            } else
                std::memcpy(outBits + dy * outStride + qsizetype(dx) * pixelBytes,
                            src + size_t(x) * size_t(pixelBytes), size_t(pixelBytes));
        }
    }
    return out;
}

HDIB DibFromImage(const QImage& source) {
    if (source.isNull()) return NULL;
    QImage image;
    QList<QRgb> table;
    int bits;
    switch (source.format()) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB:
        image = source.format() == QImage::Format_Mono ? source : source.convertToFormat(QImage::Format_Mono);
        bits = 1;
        table = image.colorTable();
        // A picture without a colour table is black and white; one with a single entry gets black
        // for the other, as an index beyond a palette reads.
        if (table.isEmpty()) table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
        table.resize(2, qRgb(0, 0, 0));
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
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
        // Blue, green, red and alpha bytes in memory: the rows are taken as they are.
        image = source;
        bits = 24;
        break;
    default:
        image = source.convertToFormat(QImage::Format_RGB888);
        bits = 24;
        break;
    }
    if (image.isNull()) return NULL;
    const int64_t w = image.width(), h = image.height();
    const int64_t rowBytes = RowBytes(w, bits);
    const int64_t offset = 40 + int64_t(table.size()) * 4;
    if (h > 0 && rowBytes > (kMaxPictureBytes - offset) / h) return NULL;
    BITMAPINFOHEADER header{};
    header.biSize = 40;
    header.biWidth = LONG(w);
    header.biHeight = LONG(h);
    header.biPlanes = 1;
    header.biBitCount = WORD(bits);
    header.biCompression = BI_RGB;
    header.biXPelsPerMeter = std::max(0, image.dotsPerMeterX());
    header.biYPelsPerMeter = std::max(0, image.dotsPerMeterY());
    header.biClrUsed = DWORD(table.size());
    HDIB hDIB = AllocDIB(header, int(table.size()));
    if (!hDIB) return NULL;
    LockedDIB dib(hDIB);
    BYTE* p = reinterpret_cast<BYTE*>(dib.get());
    for (qsizetype i = 0; i < table.size(); ++i) {
        const QRgb c = table[i];
        BYTE* e = p + 40 + i * 4;
        e[0] = BYTE(qBlue(c)), e[1] = BYTE(qGreen(c)), e[2] = BYTE(qRed(c));
    }
    const bool fourBytes = image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
    const size_t copied = size_t(bits == 1 ? (w + 7) / 8 : w);
    const BYTE lastMask = BYTE(0xFF00u >> (w % 8 ? w % 8 : 8));
    for (int64_t y = 0; y < h; ++y) {
        const uchar* src = image.constScanLine(int(y));
        BYTE* dst = p + offset + (h - 1 - y) * rowBytes;
        if (bits == 24 && fourBytes) {
            DropFourthByte32(src, dst, w);
        } else if (bits == 24) {
            SwapRedBlue24(src, dst, w);
        } else {
            std::memcpy(dst, src, copied);
            // Bits past the width are 0 whatever the image's memory held.
            if (bits == 1) dst[copied - 1] &= lastMask;
        }
    }
    return hDIB;
}

HDIB LoadPictureDIB(CFile* pFile, int code) {
    if (!pFile) return NULL;
    try {
        BYTE head[8];
        pFile->Seek(0, CFile::begin);
        const UINT n = pFile->Read(head, sizeof head);
        const PictureKind kind = KindOfPicture(head, n);
        if (kind == PictureKind::None) return NULL;
        if (kind == PictureKind::Tiff) {
            pFile->Seek(0, CFile::begin);
            return TiffResult(ReadTiff(pFile, true, CodecLimitBytes()), code);
        }
        if (kind == PictureKind::Bmp) {
            std::vector<BYTE> bytes;
            if (!ReadPictureBytes(pFile, bytes)) return NULL;
            return DibFromImage(RotateFlip(DecodePicture(bytes), code));
        }
        const ULONGLONG length = pFile->GetLength();
        if (length > ULONGLONG(kMaxPictureBytes)) return NULL;
        if (kind == PictureKind::Png && !PngChunksFit(length, [&](uint64_t at, BYTE* head) {
                pFile->Seek(LONGLONG(at), CFile::begin);
                return pFile->Read(head, 8) == 8;
            }))
            return NULL;
        FileDevice device(pFile);
        return DibFromImage(RotateFlip(ReadWithQt(&device, kind), code));
    } catch (CException&) {
    } catch (std::bad_alloc&) {
    }
    return NULL;
}

HDIB PictureDIBFromBytes(const std::vector<BYTE>& bytes, int code) {
    // The readers only read from the file; the bytes stay as they are.
    CMemFile file(const_cast<BYTE*>(bytes.data()), UINT(bytes.size()));
    return LoadPictureDIB(&file, code);
}

} // namespace imagekit
