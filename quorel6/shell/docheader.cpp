/*
 * Moves page, grid and snapping settings between a document and its 104-byte file header, with
 * DocHeader as the stage between. Saving runs HeaderOf, then EncodeDocHeader; loading runs
 * DecodeDocHeader, then ApplyHeader if the status is ok. Writer and Reader build each number byte
 * by byte, so the layout does not depend on the machine. They only step forward, so encoder and
 * decoder must list the fields in the same order and widths.
 */
#include "quorel6/shell/docheader.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

namespace quorel6 {

namespace {

// Nothing checks the bounds: the buffer must hold all that is written, for the header exactly
// kDocHeaderBytes.
class Writer {
public:
    explicit Writer(unsigned char* out) : m_out(out) {}
    void Bytes(const void* p, size_t n) {
        std::memcpy(m_out + m_at, p, n);
        m_at += n;
    }
    void U16(uint16_t v) {
        for (int k = 0; k < 2; ++k)
            m_out[m_at++] = static_cast<unsigned char>(v >> (8 * k));
    }
    void U32(uint32_t v) {
        // The low byte goes first: 0x01020304 is stored as 04 03 02 01.
        for (int k = 0; k < 4; ++k)
            m_out[m_at++] = static_cast<unsigned char>(v >> (8 * k));
    }
    void F64(double d) {
        uint64_t v;
        // Copying the bits into an integer lets the shifts work on a double without changing its
        // value.
        std::memcpy(&v, &d, 8);
        for (int k = 0; k < 8; ++k)
            m_out[m_at++] = static_cast<unsigned char>(v >> (8 * k));
    }
    size_t At() const { return m_at; }

private:
    unsigned char* m_out;
    size_t m_at = 0;
};

// The caller has to check the length first, as DecodeDocHeader does.
class Reader {
public:
    explicit Reader(const unsigned char* in) : m_in(in) {}
    uint16_t U16() {
        const uint16_t v = uint16_t(m_in[m_at] | m_in[m_at + 1] << 8);
        m_at += 2;
        return v;
    }
    uint32_t U32() {
        uint32_t v = 0;
        // Starts at the highest byte, since each shift moves the bytes already read upwards.
        for (int k = 3; k >= 0; --k)
            v = v << 8 | m_in[m_at + k];
        m_at += 4;
        return v;
    }
    double F64() {
        uint64_t v = 0;
        for (int k = 7; k >= 0; --k)
            v = v << 8 | m_in[m_at + k];
        m_at += 8;
        double d;
        std::memcpy(&d, &v, 8);
        return d;
    }
    void Skip(size_t n) { m_at += n; }

private:
    const unsigned char* m_in;
    size_t m_at = 0;
};

} // namespace

DocHeader HeaderOf(const CBaseDoc& doc) {
    DocHeader h;
    h.page = doc.m_PageRect;
    h.grid = doc.m_BackGrid;
    h.snapEnabled = doc.m_SnapPara.enabled;
    h.snapReserved = doc.m_SnapPara.reserved;
    h.snapDistance = doc.m_SnapPara.distance;
    h.showGrid = doc.m_bShowGrid;
    return h;
}

void ApplyHeader(const DocHeader& h, CBaseDoc& doc) {
    doc.m_PageRect = h.page;
    // The file carries no RGB colour, so the one in a decoded header is only the struct's initial
    // value and must not replace the document's.
    const uint32_t rgb = doc.m_BackGrid.rgb;
    doc.m_BackGrid = h.grid;
    doc.m_BackGrid.rgb = rgb;
    doc.m_SnapPara.enabled = h.snapEnabled;
    doc.m_SnapPara.reserved = h.snapReserved;
    doc.m_SnapPara.distance = h.snapDistance;
    doc.m_bShowGrid = h.showGrid;
}

void EncodeDocHeader(const DocHeader& h, unsigned char out[kDocHeaderBytes]) {
    Writer w(out);
    w.Bytes(kDocSignature, 8);
    w.U32(0);
    w.F64(h.page.left);
    w.F64(h.page.top);
    w.F64(h.page.right);
    w.F64(h.page.bottom);
    w.U16(h.grid.colorIndex);
    w.F64(h.grid.vSpacing);
    w.F64(h.grid.hSpacing);
    w.U16(h.grid.style);
    w.F64(h.grid.originX);
    w.F64(h.grid.originY);
    w.U32(h.grid.option);
    w.U32(uint32_t(h.snapEnabled));
    w.U32(uint32_t(h.snapReserved));
    w.F64(h.snapDistance);
    w.U32(uint32_t(h.showGrid));
}

HeaderStatus DecodeDocHeader(const unsigned char* data, size_t size, DocHeader& out) {
    // A short file is compared as far as it goes: "QUORE" alone is cut, "QUOTE" is foreign. An
    // empty file is foreign.
    const size_t sig = std::min<size_t>(size, 8);
    if (size == 0 || std::memcmp(data, kDocSignature, sig) != 0) return HeaderStatus::foreign;
    if (size < kDocHeaderBytes) return HeaderStatus::cut;
    Reader r(data);
    r.Skip(12); // the signature and the value after it
    // Decoding into a local keeps the caller's header unchanged when a check below fails.
    DocHeader h;
    h.page.left = r.F64();
    h.page.top = r.F64();
    h.page.right = r.F64();
    h.page.bottom = r.F64();
    h.grid.colorIndex = r.U16();
    h.grid.vSpacing = r.F64();
    h.grid.hSpacing = r.F64();
    h.grid.style = r.U16();
    h.grid.originX = r.F64();
    h.grid.originY = r.F64();
    h.grid.option = r.U32();
    h.snapEnabled = int(r.U32());
    h.snapReserved = int(r.U32());
    h.snapDistance = r.F64();
    h.showGrid = int(r.U32());
    const double values[] = {h.page.left,     h.page.top,     h.page.right,   h.page.bottom, h.grid.vSpacing,
                             h.grid.hSpacing, h.grid.originX, h.grid.originY, h.snapDistance};
    // This is needed besides the size test: an infinite right side would pass as greater than the
    // left.
    for (double v : values)
        if (!std::isfinite(v)) return HeaderStatus::damaged;
    // The views divide by the page's sides.
    if (!(h.page.right > h.page.left) || !(h.page.bottom > h.page.top)) return HeaderStatus::damaged;
    out = h;
    return HeaderStatus::ok;
}

} // namespace quorel6
