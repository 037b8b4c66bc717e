/*
 * Converts frames and registries between structs and byte strings. Writer appends fields and
 * Reader consumes them in the same order, so an encoder and its parser must change together. A
 * Reader failure sticks, which lets a parser read a run of fields and test once at the end.
 * ParseFrame relies on ParseHeader for the kind and payload length, and both whole-record parsers
 * build a local object that reaches the caller only after every check has passed.
 */
#include "platform/ui/ipcframe.h"

#include <cstring>

namespace platform::ui::ipc {
namespace {

class Writer {
public:
    void U16(uint16_t v) { Raw(&v, 2); }
    void U32(uint32_t v) { Raw(&v, 4); }
    void U64(uint64_t v) { Raw(&v, 8); }
    // A u16 byte count, then the bytes. The cut at kMaxText keeps the count within 16 bits and
    // within what Reader::Text takes: a 5000-byte title is written as 4096 and its first 4096
    // bytes.
    void Text(const std::string& s) {
        const size_t n = s.size() < kMaxText ? s.size() : kMaxText;
        U16(static_cast<uint16_t>(n));
        m_out.append(s, 0, n);
    }
    void Bytes(const std::string& s) { m_out += s; }
    std::string& Out() { return m_out; }

private:
    // The suite runs on little-endian machines only; the values are stored as they lie.
    void Raw(const void* p, size_t n) { m_out.append(static_cast<const char*>(p), n); }
    std::string m_out;
};

// Reads fields from a buffer; every read checks the bytes left, and a failed read leaves the
// reader failed for good.
class Reader {
public:
    // Null data counts as an empty buffer, so the first read fails instead of touching it.
    Reader(const uint8_t* data, size_t size) : m_p(data), m_left(data ? size : 0) {}
    bool Ok() const { return m_ok; }
    size_t Left() const { return m_left; }
    uint16_t U16() { return Get<uint16_t>(); }
    uint32_t U32() { return Get<uint32_t>(); }
    uint64_t U64() { return Get<uint64_t>(); }
    std::string Take(size_t n) {
        // The length is tested before the string is built, so a huge n from the input allocates
        // nothing.
        if (!m_ok || n > m_left) {
            m_ok = false;
            return {};
        }
        std::string s(reinterpret_cast<const char*>(m_p), n);
        m_p += n;
        m_left -= n;
        return s;
    }
    std::string Text() {
        const uint16_t n = U16();
        // Marking the reader failed first makes Take return an empty string without consuming
        // anything.
        if (n > kMaxText) m_ok = false;
        return Take(n);
    }

private:
    template <class T> T Get() {
        // A failed read yields zero, so callers may go on reading but must test Ok before trusting
        // a value.
        T v{};
        if (!m_ok || m_left < sizeof v) {
            m_ok = false;
            return v;
        }
        // Copied rather than cast, because a field can lie at any alignment in the buffer.
        std::memcpy(&v, m_p, sizeof v);
        m_p += sizeof v;
        m_left -= sizeof v;
        return v;
    }
    const uint8_t* m_p;
    size_t m_left;
    bool m_ok = true;
};

// The payload length of a fixed-size kind; 0 for CopyData, whose length varies.
bool FixedLength(Kind kind, uint32_t* length) {
    switch (kind) {
    case Kind::Send:
        *length = 24;
        return true;
    case Kind::CopyData:
        *length = 0;
        return true;
    case Kind::Show:
        *length = 8;
        return true;
    case Kind::SetPos:
        *length = 28;
        return true;
    case Kind::Reply:
        *length = 8;
        return true;
    }
    // Reached by numbers outside the enum, since ParseHeader casts the raw u16 before it is
    // checked. A new kind needs a case here or its frames are refused.
    return false;
}

} // namespace

std::string EncodeFrame(const Frame& f) {
    // The payload is built first because the header carries its length.
    Writer p;
    switch (f.kind) {
    case Kind::Send:
        p.U32(f.handle);
        p.U32(f.message);
        p.U64(f.wParam);
        p.U64(static_cast<uint64_t>(f.lParam));
        break;
    case Kind::CopyData:
        p.U32(f.handle);
        p.U32(f.sender);
        p.U64(f.dwData);
        // Bytes above kMaxCopyBytes are still encoded here, but ParseHeader refuses the resulting
        // frame.
        p.U32(static_cast<uint32_t>(f.bytes.size()));
        p.Bytes(f.bytes);
        break;
    case Kind::Show:
        p.U32(f.handle);
        p.U32(static_cast<uint32_t>(f.command));
        break;
    case Kind::SetPos:
        p.U32(f.handle);
        p.U32(f.after);
        for (int32_t v : {f.x, f.y, f.cx, f.cy})
            p.U32(static_cast<uint32_t>(v));
        p.U32(f.flags);
        break;
    case Kind::Reply:
        p.U64(static_cast<uint64_t>(f.result));
        break;
    }
    Writer h;
    h.U32(kFrameMagic);
    h.U16(static_cast<uint16_t>(f.kind));
    h.U16(0);
    h.U32(static_cast<uint32_t>(p.Out().size()));
    return h.Out() + p.Out();
}

bool ParseHeader(const uint8_t* data, size_t size, Kind* kind, uint32_t* payloadLength) {
    Reader r(data, size);
    const uint32_t magic = r.U32();
    const auto k = static_cast<Kind>(r.U16());
    const uint16_t zero = r.U16();
    const uint32_t length = r.U32();
    uint32_t fixed = 0;
    // Ok covers a buffer shorter than 12 bytes. Bytes after the header are not looked at, so the
    // header can be checked before its payload is there.
    if (!r.Ok() || magic != kFrameMagic || zero != 0 || !FixedLength(k, &fixed)) return false;
    // A fixed value of 0 selects the range test for CopyData, whose own fields take 4 + 4 + 8 + 4
    // = 20 bytes. Show with length 9 is refused; CopyData with length 25 passes and carries 5
    // bytes.
    if (fixed ? length != fixed : (length < 20 || length > kMaxPayload)) return false;
    *kind = k;
    *payloadLength = length;
    return true;
}

bool ParseFrame(const uint8_t* data, size_t size, Frame* out) {
    Kind kind;
    uint32_t length;
    if (!data || size < kHeaderSize || !ParseHeader(data, size, &kind, &length)) return false;
    // The subtraction cannot wrap, as size is at least 12 here. A Send frame must be exactly 12 +
    // 24 = 36 bytes.
    if (size - kHeaderSize != length) return false;
    Reader r(data + kHeaderSize, length);
    Frame f;
    f.kind = kind;
    switch (kind) {
    case Kind::Send:
        f.handle = r.U32();
        f.message = r.U32();
        f.wParam = r.U64();
        f.lParam = static_cast<int64_t>(r.U64());
        break;
    case Kind::CopyData: {
        f.handle = r.U32();
        f.sender = r.U32();
        f.dwData = r.U64();
        const uint32_t n = r.U32();
        // The inner count must agree with the header: a payload of 25 leaves 5 after the fixed
        // fields, so only n = 5 is taken.
        if (!r.Ok() || n != r.Left()) return false;
        f.bytes = r.Take(n);
        break;
    }
    case Kind::Show:
        f.handle = r.U32();
        f.command = static_cast<int32_t>(r.U32());
        break;
    case Kind::SetPos:
        f.handle = r.U32();
        f.after = r.U32();
        f.x = static_cast<int32_t>(r.U32());
        f.y = static_cast<int32_t>(r.U32());
        f.cx = static_cast<int32_t>(r.U32());
        f.cy = static_cast<int32_t>(r.U32());
        f.flags = r.U32();
        break;
    case Kind::Reply:
        f.result = static_cast<int64_t>(r.U64());
        break;
    }
    if (!r.Ok() || r.Left() != 0) return false;
    *out = std::move(f);
    return true;
}

std::string EncodeRegistry(const Registry& reg) {
    Writer w;
    w.U32(kRegistryMagic);
    w.U64(reg.zCounter);
    w.U32(static_cast<uint32_t>(reg.windows.size()));
    for (const WindowEntry& e : reg.windows) {
        w.U32(e.handle);
        w.U32(e.pid);
        w.U64(e.startTime);
        w.U64(e.z);
        // Bit 0 is topMost and bit 1 visible, so a window with both stores 3.
        w.U32((e.topMost ? 1u : 0u) | (e.visible ? 2u : 0u));
        for (int32_t v : {e.left, e.top, e.right, e.bottom})
            w.U32(static_cast<uint32_t>(v));
        w.Text(e.title);
        // The count is capped at what a u16 holds, and the loop below stops at the same number, so
        // count and entries agree.
        w.U16(static_cast<uint16_t>(e.props.size() < 0xFFFF ? e.props.size() : 0xFFFF));
        size_t n = 0;
        for (const auto& [name, value] : e.props) {
            if (n++ == 0xFFFF) break;
            w.Text(name);
            w.U64(value);
        }
    }
    // Out returns a reference, so without the move the whole buffer would be copied.
    return std::move(w.Out());
}

bool ParseRegistry(const uint8_t* data, size_t size, Registry* out) {
    Reader r(data, size);
    if (r.U32() != kRegistryMagic) return false;
    Registry reg;
    reg.zCounter = r.U64();
    const uint32_t count = r.U32();
    // Each entry takes at least 48 bytes, so a count the bytes cannot hold is refused at once.
    if (!r.Ok() || count > kMaxEntries || count > r.Left() / 48) return false;
    // The checked count bounds this allocation. The 48 is 28 bytes up to the flags, 16 for the
    // rectangle and two u16 zeros for an empty title and no properties; 100 bytes left allow at
    // most 2 entries.
    reg.windows.reserve(count);
    for (uint32_t i = 0; i < count; ++i) {
        WindowEntry e;
        e.handle = r.U32();
        e.pid = r.U32();
        e.startTime = r.U64();
        e.z = r.U64();
        const uint32_t flags = r.U32();
        e.topMost = (flags & 1) != 0;
        e.visible = (flags & 2) != 0;
        e.left = static_cast<int32_t>(r.U32());
        e.top = static_cast<int32_t>(r.U32());
        e.right = static_cast<int32_t>(r.U32());
        e.bottom = static_cast<int32_t>(r.U32());
        e.title = r.Text();
        const uint16_t props = r.U16();
        // Testing Ok here ends the loop at the first short read instead of running through the
        // claimed count.
        for (uint16_t j = 0; j < props && r.Ok(); ++j) {
            std::string name = r.Text();
            const uint64_t value = r.U64();
            // A repeated name keeps the last value.
            e.props[std::move(name)] = value;
        }
        // Unknown flag bits are refused because the struct has no place for them and they would be
        // lost on writing.
        if (!r.Ok() || (flags & ~3u) != 0 || e.handle == 0) return false;
        reg.windows.push_back(std::move(e));
    }
    if (r.Left() != 0) return false;
    *out = std::move(reg);
    return true;
}

} // namespace platform::ui::ipc
