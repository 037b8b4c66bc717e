// Document bodies as byte strings for the tests: a drawing written to memory and read back, and
// a writer that lays out bodies of older versions field by field from the format's tables, so
// that the reader is checked against bytes it did not write itself.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "drawbook/model/drawbook.h"
#include "platform/base/archive.h"
#include "platform/base/file.h"

// The bytes that store(ar) writes to a memory file.
template <class Store> std::string StoredBytes(Store store) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        store(ar);
        ar.Close();
    }
    std::string bytes(size_t(file.GetLength()), '\0');
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// load(ar) run on an archive over the bytes.
template <class Load> void LoadBytes(const std::string& bytes, Load load) {
    CMemFile file;
    file.Write(bytes.data(), UINT(bytes.size()));
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    load(ar);
}

inline std::string WriteBody(CDrawBook& drawing) {
    return StoredBytes([&](CArchive& ar) { drawing.WriteToFile(ar); });
}

inline void ReadBody(CDrawBook& drawing, const std::string& bytes) {
    LoadBytes(bytes, [&](CArchive& ar) { drawing.LoadFromFile(ar); });
}

// Little-endian fields appended to a byte string.
struct Bytes {
    std::string b;
    Bytes& I32(int32_t v) {
        for (int k = 0; k < 4; ++k)
            b += char((uint32_t(v) >> (8 * k)) & 0xFF);
        return *this;
    }
    Bytes& U16(uint16_t v) {
        b += char(v & 0xFF);
        b += char(v >> 8);
        return *this;
    }
    Bytes& F64(double d) {
        uint64_t v;
        std::memcpy(&v, &d, 8);
        for (int k = 0; k < 8; ++k)
            b += char((v >> (8 * k)) & 0xFF);
        return *this;
    }
    Bytes& Raw(const std::string& s) {
        b += s;
        return *this;
    }
    Bytes& Zeros(size_t n) {
        b.append(n, '\0');
        return *this;
    }
    Bytes& Header(int type, int value, int length) { return I32(type).I32(value).I32(length); }
};

// A 70-byte line figure from (x0, y0) to (x1, y1).
inline std::string LineFigure(double x0, double y0, double x1, double y1) {
    Bytes f;
    f.U16(1).F64(x0).F64(y0).Zeros(32).F64(x1).F64(y1).U16(0).U16(0);
    return f.b;
}

// A ring block: rings of line figures (each ring a closed chain through its points), no
// attribute words.
inline std::string RingBlock(const std::vector<std::vector<std::array<double, 2>>>& rings) {
    Bytes r;
    r.U16(uint16_t(rings.size())).U16(0);
    for (const auto& ring : rings) {
        r.I32(int32_t(ring.size()));
        for (size_t k = 0; k < ring.size(); ++k) {
            const auto& a = ring[k];
            const auto& z = ring[(k + 1) % ring.size()];
            r.Raw(LineFigure(a[0], a[1], z[0], z[1]));
        }
    }
    return r.b;
}

// One engraving record as stored in a body of some version.
struct OldGrave {
    int id = 7, knife = 0;
    int16_t kind = 4;
    int layered = 1;
    double passDepth = 0.25;
    int outputKind = 1;
    std::string style = std::string(220, '\x5A');
    std::vector<std::array<double, 3>> points;
    std::vector<uint32_t> paths;
    std::vector<uint16_t> passes;
    std::string rings = RingBlock({});
    std::vector<uint16_t> ringProps;
    std::vector<std::string> leadIn, leadOut;
    double depth = 0.5;
    int image = 0;
    double feed = 12.5;

    void Write(Bytes& out, int v) const {
        out.I32(id).I32(knife).U16(uint16_t(kind)).U16(0);
        if (v >= 103) out.I32(layered).F64(passDepth);
        if (v >= 104) out.I32(outputKind);
        if (v >= 115)
            out.Raw(style);
        else if (v >= 111)
            out.Raw(style.substr(0, 196));
        out.I32(int32_t(points.size()));
        for (const auto& p : points)
            out.F64(p[0]).F64(p[1]).F64(p[2]);
        out.I32(int32_t(paths.size()));
        for (uint32_t n : paths)
            v >= 115 ? out.I32(int32_t(n)) : out.U16(uint16_t(n));
        if (v >= 106) {
            out.I32(int32_t(passes.size()));
            for (uint16_t p : passes)
                out.U16(p);
        }
        out.Raw(rings);
        out.I32(int32_t(ringProps.size()));
        for (uint16_t w : ringProps)
            out.U16(w);
        if (v >= 113) {
            out.I32(int32_t(leadIn.size()));
            for (const auto& f : leadIn)
                out.Raw(f);
            out.I32(int32_t(leadOut.size()));
            for (const auto& f : leadOut)
                out.Raw(f);
        }
        out.F64(depth);
        if (v >= 114) out.I32(image);
        if (v >= 115) out.F64(feed);
    }
};

// One graph element as stored in a page chunk of some version.
struct OldGraphEle {
    int flags = 0, layer = 0, page = 0, group = -1;
    std::string forbid = std::string(44, '\0');
    int kind = 14, status = 1, colour = 1, reserved = 0;
    double width = 0;
    std::string rings = RingBlock({{{0, 0}, {10, 0}, {10, 10}}});
    std::vector<OldGrave> graves;

    void Write(Bytes& out, int v) const {
        out.I32(1).I32(flags).I32(layer).I32(page);
        if (v >= 109) out.Raw(forbid);
        out.I32(group);
        out.I32(kind).I32(page).I32(status).I32(colour).I32(reserved).F64(width).Raw(rings).I32(-1);
        if (v >= 101) {
            out.I32(int32_t(graves.size()));
            for (const auto& g : graves)
                g.Write(out, v);
        }
    }
};

// One entry of the font chunk: 74 bytes, of which bodies below version 112 hold the first 36.
struct OldFont {
    int kind = 0;
    std::string name = "Arial";
    uint32_t flags = 0;
    int charSet = 0, codeType = 0;
    int16_t langId = 0;
    int cellHeight = 0, cellWidth = 0;
    std::string langName;

    std::string Entry(int v) const {
        std::string n(32, '\0'), l(16, '\0');
        n.replace(0, std::min<size_t>(name.size(), 31), name.substr(0, 31));
        l.replace(0, std::min<size_t>(langName.size(), 16), langName.substr(0, 16));
        Bytes e;
        e.I32(kind).Raw(n).I32(int32_t(flags)).I32(charSet).I32(codeType).U16(uint16_t(langId));
        e.I32(cellHeight).I32(cellWidth).Raw(l);
        return v < 112 ? e.b.substr(0, 36) : e.b;
    }
};

// A whole body of version v: colours (name, value), font entries, knives as 116-byte records,
// and one page chunk per page.
struct OldBody {
    int version = 115;
    std::vector<std::pair<std::string, uint32_t>> colours = {{"Black", 0}, {"Red", 0xFF}};
    std::vector<OldFont> fonts = {OldFont{}};
    std::vector<std::string> knives;
    std::vector<std::vector<OldGraphEle>> pages = {{}};

    std::string Bytes_() const {
        Bytes out;
        out.Header(1, 12, 256).I32(version).Zeros(252);
        out.Header(3, 12, 256).I32(int32_t(colours.size()));
        for (const auto& [name, value] : colours) {
            std::string field(32, '\0');
            field.replace(0, std::min<size_t>(name.size(), 32), name.substr(0, 32));
            out.Raw(field).I32(int32_t(value));
        }
        out.Header(4, 12, 256).I32(int32_t(fonts.size()));
        for (const auto& font : fonts)
            out.Raw(font.Entry(version));
        out.Header(5, 12, 256).I32(int32_t(knives.size()));
        for (const auto& k : knives)
            out.Raw(k);
        for (size_t p = 0; p < pages.size(); ++p) {
            out.Header(2, 12, 256).I32(int32_t(p));
            for (const auto& e : pages[p])
                e.Write(out, version);
            out.I32(-1);
        }
        out.Header(0, 12, 0);
        return out.b;
    }
};
