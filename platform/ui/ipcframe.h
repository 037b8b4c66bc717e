// The records the suite's programs exchange about their windows: the frames of a request and its
// reply on a program's socket, and the entries of the window registry file. Both are read from
// outside the program, so the readers check every length before use and refuse what does not
// match exactly.
//
// A frame is a 12-byte header (magic "SSW1", kind u16, zero u16, payload length u32, all
// little-endian) and its payload:
//   Send     24: handle u32, message u32, wParam u64, lParam i64
//   CopyData 20 + n: handle u32, sender u32, dwData u64, n u32, then the n bytes
//   Show      8: handle u32, command i32
//   SetPos   28: handle u32, insert-after u32, x, y, cx, cy i32, flags u32
//   Reply     8: result i64
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform::ui::ipc {

constexpr uint32_t kFrameMagic = 0x31575353; // "SSW1"
constexpr size_t kHeaderSize = 12;
// The largest payload taken: WM_COPYDATA of up to 16 MiB and its fixed part.
constexpr uint32_t kMaxCopyBytes = 16u << 20;
constexpr uint32_t kMaxPayload = kMaxCopyBytes + 20;

enum class Kind : uint16_t { Send = 1, CopyData = 2, Show = 3, SetPos = 4, Reply = 0x80 };

struct Frame {
    Kind kind = Kind::Reply;
    uint32_t handle = 0;
    uint32_t message = 0; // Send
    uint64_t wParam = 0;  // Send
    int64_t lParam = 0;   // Send
    uint32_t sender = 0;  // CopyData
    uint64_t dwData = 0;  // CopyData
    std::string bytes;    // CopyData
    int32_t command = 0;  // Show
    uint32_t after = 0;   // SetPos: a handle or the special values of HWND_TOP ... as u32
    int32_t x = 0, y = 0, cx = 0, cy = 0;
    uint32_t flags = 0;
    int64_t result = 0; // Reply
};

std::string EncodeFrame(const Frame& f);
// Checks a header: the payload length it gives, or false when the magic, the reserved field, the
// kind or the length (above kMaxPayload or wrong for a fixed-size kind) is not right.
bool ParseHeader(const uint8_t* data, size_t size, Kind* kind, uint32_t* payloadLength);
// Parses a whole frame (header and payload, nothing after it); false with out unchanged when the
// bytes are not exactly one valid frame.
bool ParseFrame(const uint8_t* data, size_t size, Frame* out);

// One top-level window in the registry.
struct WindowEntry {
    uint32_t handle = 0;
    uint32_t pid = 0;
    uint64_t startTime = 0; // the process's start time (/proc/<pid>/stat), against reused ids
    uint64_t z = 0;         // higher is nearer the top
    bool topMost = false;
    bool visible = false;
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    std::string title;
    std::map<std::string, uint64_t> props; // names as the window layer folds them

    bool operator==(const WindowEntry&) const = default;
};

struct Registry {
    uint64_t zCounter = 0;
    std::vector<WindowEntry> windows;
};

constexpr uint32_t kRegistryMagic = 0x52575353; // "SSWR"
// Titles and property names longer than this are cut when written.
constexpr size_t kMaxText = 4096;
constexpr uint32_t kMaxEntries = 65536;

std::string EncodeRegistry(const Registry& r);
// False (out unchanged) for anything but one whole valid registry.
bool ParseRegistry(const uint8_t* data, size_t size, Registry* out);

} // namespace platform::ui::ipc
