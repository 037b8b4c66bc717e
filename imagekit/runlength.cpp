#include "imagekit/runlength.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "imagekit/dibcheck.h"
#include "imagekit/dibinfo.h"
#include "imagekit/diblayout.h"
#include "platform/base/file.h"

using namespace imagekit;

namespace {

// The longest run-length prefix of a valid code: v holds m + 2 <= 64 bits.
constexpr int kMaxOnes = 62;
// The reader's code buffer; a longer code gets a buffer of its own length.
constexpr size_t kCodeBuffer = 8192;

class BitWriter {
public:
    BitWriter(BYTE* buf, int64_t bytes) : m_buf(buf), m_capacity(bytes * 8) {}
    void Put(unsigned bit) {
        if (m_pos >= m_capacity) {
            m_overflow = true;
            return;
        }
        if (bit) m_buf[m_pos >> 3] |= BYTE(0x80 >> (m_pos & 7));
        ++m_pos;
    }
    // The low n bits of v, most significant first.
    void PutBits(uint64_t v, int n) {
        for (int i = n - 1; i >= 0; --i)
            Put(unsigned(v >> i) & 1);
    }
    int64_t Bytes() const { return (m_pos + 7) / 8; }
    bool Overflow() const { return m_overflow; }

private:
    BYTE* m_buf;
    int64_t m_capacity;
    int64_t m_pos = 0;
    bool m_overflow = false;
};

int BitLength(uint64_t v) {
    int n = 0;
    for (; v; v >>= 1)
        ++n;
    return n;
}

void PutRun(BitWriter& out, uint64_t length) {
    const uint64_t v = length - 1;
    const int m = v < 4 ? 0 : BitLength(v) - 2;
    for (int i = 0; i < m; ++i)
        out.Put(1);
    out.Put(0);
    out.PutBits(v, m + 2);
}

inline unsigned DataBit(const BYTE* data, int64_t i) {
    return (data[i >> 3] >> (7 - (i & 7))) & 1;
}

// Length of the run of equal bits starting at bit i (at most nBits - i).
int64_t RunAt(const BYTE* data, int64_t i, int64_t nBits) {
    const unsigned value = DataBit(data, i);
    const BYTE fill = value ? 0xFF : 0x00;
    int64_t j = i + 1;
    while (j < nBits) {
        if ((j & 7) == 0 && j + 8 <= nBits && data[j >> 3] == fill) {
            j += 8;
            continue;
        }
        if (DataBit(data, j) != value) break;
        ++j;
    }
    return j - i;
}

class BitReader {
public:
    BitReader(const BYTE* code, int64_t bytes) : m_code(code), m_bytes(bytes) {}
    // Past the end the last byte's bits are read again.
    unsigned Next() {
        const int64_t byte = std::min(m_pos >> 3, m_bytes - 1);
        const unsigned bit = (m_code[byte] >> (7 - (m_pos & 7))) & 1;
        ++m_pos;
        return bit;
    }
    // Whether a bit beyond the code has been read.
    bool Past() const { return m_pos > m_bytes * 8; }

private:
    const BYTE* m_code;
    int64_t m_bytes;
    int64_t m_pos = 0;
};

void SetBitRun(BYTE* out, int64_t pos, int64_t n) {
    int64_t end = pos + n;
    while (pos < end && (pos & 7))
        SetBit(out, pos++);
    if (pos < end) {
        const int64_t wholeBytes = (end - pos) >> 3;
        std::memset(out + (pos >> 3), 0xFF, size_t(wholeBytes));
        pos += wholeBytes * 8;
    }
    while (pos < end)
        SetBit(out, pos++);
}

// DoUnZip; with `whole`, a code that ends before the output is full ends the decoding there,
// as soon as a bit beyond it would be used (the result is then below nOutLen + 1).
int Decode(BYTE* pOut, int nOutLen, const BYTE* pCode, int nCodeLen, bool whole) {
    if (!pOut || nOutLen <= 0) return 1;
    std::memset(pOut, 0, size_t(nOutLen));
    if (!pCode || nCodeLen <= 0) return 1;
    BitReader in(pCode, nCodeLen);
    const int64_t total = int64_t(nOutLen) * 8;
    unsigned value = in.Next();
    int64_t pos = 0;
    auto ended = [&] { return whole && in.Past(); };
    while (pos < total) {
        int m = 0;
        while (in.Next()) {
            if (ended() || ++m > kMaxOnes) return int(pos / 8 + 1);
        }
        uint64_t v = 0;
        for (int i = 0; i < m + 2; ++i)
            v = (v << 1) | in.Next();
        if (ended()) return int(pos / 8 + 1);
        // v + 1 bits, but no further than the end of the output.
        const int64_t n = v >= uint64_t(total - pos) ? total - pos : int64_t(v) + 1;
        if (value) SetBitRun(pOut, pos, n);
        pos += n;
        value ^= 1;
    }
    return int(pos / 8 + 1);
}

void WriteInt32(CFile* pFile, int32_t v) {
    const BYTE b[4] = {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)};
    pFile->Write(b, 4);
}

int32_t ReadInt32(const BYTE b[4]) {
    return int32_t(uint32_t(b[0]) | uint32_t(b[1]) << 8 | uint32_t(b[2]) << 16 | uint32_t(b[3]) << 24);
}

} // namespace

int DoZip(const BYTE* pData, int nDataLen, BYTE* pCode, int nCodeLen) {
    if (!pCode || nCodeLen <= 0 || nDataLen < 0 || (nDataLen > 0 && !pData)) return -1;
    std::memset(pCode, 0, size_t(nCodeLen));
    BitWriter out(pCode, nCodeLen);
    const int64_t nBits = int64_t(nDataLen) * 8;
    out.Put(nBits > 0 ? DataBit(pData, 0) : 0);
    for (int64_t i = 0; i < nBits;) {
        const int64_t run = RunAt(pData, i, nBits);
        PutRun(out, uint64_t(run));
        if (out.Overflow()) return -1;
        i += run;
    }
    return int(out.Bytes());
}

int DoUnZip(BYTE* pOut, int nOutLen, const BYTE* pCode, int nCodeLen) {
    return Decode(pOut, nOutLen, pCode, nCodeLen, false);
}

int WriteRLCCode(CFile* pFile, LPCSTR lpDIB) {
    if (!pFile || !lpDIB) return -1;
    // The file holds a 40-byte header and two 4-byte palette entries; a picture with a core header
    // gets them made from its own, and a palette of fewer entries is filled up with black (as an
    // index beyond a palette reads), so that the reader takes the file back.
    BITMAPINFOHEADER h = HeaderFrom(lpDIB);
    if (h.biWidth < 0 || h.biHeight < 0) return -1;
    if (h.biClrUsed != 2) h.biClrUsed = 0;
    const int64_t rowBytes = RowBytes(h.biWidth, h.biBitCount);
    const int64_t codeBytes = 8 * rowBytes;
    if (codeBytes > kMaxPictureBytes) return -1;
    // The longest possible code of a row is 3 * rowBytes + 1 bytes.
    const int64_t worst = 48 + int64_t(h.biHeight) * (4 + 3 * rowBytes + 1);
    if (worst > kMaxPictureBytes) return -1;
    try {
        pFile->Write(&h, 40);
        const int numColors = DIBNumColors(lpDIB);
        const PaletteView palette(lpDIB, numColors);
        BYTE entries[8] = {};
        if (IsInfoHeader(lpDIB) && numColors >= 2)
            std::memcpy(entries, lpDIB + 40, 8);
        else
            for (int i = 0; i < 2; ++i) {
                const Bgr c = palette[i];
                entries[4 * i] = c.blue;
                entries[4 * i + 1] = c.green;
                entries[4 * i + 2] = c.red;
            }
        pFile->Write(entries, 8);
        int64_t total = 48;
        std::vector<BYTE> code(size_t(std::max<int64_t>(codeBytes, 1)));
        const BYTE* rows = reinterpret_cast<const BYTE*>(FindDIBBits(lpDIB));
        for (LONG y = 0; y < h.biHeight; ++y) {
            const int len = DoZip(rows + y * rowBytes, int(rowBytes), code.data(), int(code.size()));
            if (len < 0) return -1;
            WriteInt32(pFile, len);
            pFile->Write(code.data(), UINT(len));
            total += 4 + len;
        }
        return int(total);
    } catch (const CException&) {
        return -1;
    }
}

HDIB ReadRLCCode(CFile* pFile) {
    if (!pFile) return NULL;
    HDIB hDIB = NULL;
    auto refuse = [&hDIB]() -> HDIB {
        if (hDIB) GlobalFree(hDIB);
        return NULL;
    };
    try {
        const ULONGLONG length = pFile->GetLength();
        const ULONGLONG position = pFile->GetPosition();
        int64_t left = position < length ? int64_t(std::min<ULONGLONG>(length - position, INT64_MAX)) : 0;

        BITMAPINFOHEADER h;
        if (pFile->Read(&h, sizeof h) != sizeof h) return NULL;
        left -= int64_t(sizeof h);
        // The file holds a 40-byte header and two palette entries before the rows.
        if (h.biSize != 40 || h.biWidth <= 0 || h.biHeight <= 0 || h.biBitCount != 1 ||
            (h.biClrUsed != 0 && h.biClrUsed != 2))
            return NULL;
        const int64_t rowBytes = RowBytes(h.biWidth, 1);
        const int64_t total = 48 + rowBytes * h.biHeight;
        // Each row takes its 4-byte code length and at least one code byte.
        if (total > kMaxPictureBytes || int64_t(h.biHeight) * 5 > left - 8) return NULL;
        hDIB = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, SIZE_T(total));
        if (!hDIB) return NULL;
        {
            LockedDIB dib(hDIB);
            BYTE* p = reinterpret_cast<BYTE*>(dib.get());
            std::memcpy(p, &h, sizeof h);
            if (pFile->Read(p + 40, 8) != 8) return refuse();
            left -= 8;
            std::vector<BYTE> code(kCodeBuffer);
            BYTE* row = p + 48;
            for (LONG y = 0; y < h.biHeight; ++y, row += rowBytes) {
                BYTE lenBytes[4];
                if (pFile->Read(lenBytes, 4) != 4) return refuse();
                left -= 4;
                const int32_t len = ReadInt32(lenBytes);
                // A code never needs more than the writer's buffer of 8 * row bytes.
                if (len < 0 || len > left || len > 8 * rowBytes) return refuse();
                if (size_t(len) > code.size()) code.resize(size_t(len));
                if (pFile->Read(code.data(), UINT(len)) != UINT(len)) return refuse();
                left -= len;
                // The row's code must fill the row by itself.
                if (Decode(row, int(rowBytes), code.data(), len, true) != rowBytes + 1) return refuse();
            }
        }
        if (!CheckDIBBlock(hDIB)) return refuse();
        return hDIB;
    } catch (const CException&) {
        return refuse();
    }
}
