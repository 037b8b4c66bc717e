#include "surfwrap/hxscramble.h"

#include <cstdint>

#include "platform/base/cstring.h"

namespace {

// Format constants: the two streams are told apart by their tweak, so that an index entry and a
// record of the same slot never share a key stream.
constexpr std::uint32_t kEntryTweak = 0x6A09E667u;
constexpr std::uint32_t kRecordTweak = 0xBB67AE85u;

// The stream's start from its tweak, the slot and the key, with the bits well mixed so that
// neighbouring slots get unrelated streams.
std::uint32_t StreamSeed(std::uint32_t tweak, std::uint32_t slot, std::uint32_t key) {
    std::uint32_t x = tweak ^ (slot * 0x9E3779B1u) ^ (key * 0x85EBCA77u);
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

// One key pair per byte: the stored byte is ((plain ^ k1) + k2) mod 256.
struct KeyStream {
    std::uint32_t x;
    void Next(BYTE& k1, BYTE& k2) {
        x = x * 1664525u + 1013904223u;
        k1 = static_cast<BYTE>(x >> 24);
        k2 = static_cast<BYTE>(x >> 16);
    }
};

void Scramble(BYTE* p, int length, std::uint32_t seed) {
    KeyStream ks{seed};
    for (int i = 0; i < length; ++i) {
        BYTE k1, k2;
        ks.Next(k1, k2);
        p[i] = static_cast<BYTE>((p[i] ^ k1) + k2);
    }
}

void Unscramble(BYTE* p, int length, std::uint32_t seed) {
    KeyStream ks{seed};
    for (int i = 0; i < length; ++i) {
        BYTE k1, k2;
        ks.Next(k1, k2);
        p[i] = static_cast<BYTE>(static_cast<BYTE>(p[i] - k2) ^ k1);
    }
}

constexpr int kEntryBytes = 6;

} // namespace

DWORD GetFontNameSum(const char* fontName) {
    // Upper-cased as the suite upper-cases names: ASCII letters only, never the trail byte of a
    // double-byte character.
    CString name(fontName);
    name.MakeUpper();
    DWORD sum = 0;
    for (int i = 0; i < name.GetLength(); ++i)
        sum += static_cast<unsigned char>(name.GetAt(i));
    return sum;
}

void UnscrambleGlyphIndexEntry(BYTE* entry, WORD slot, BYTE nameKey) {
    if (entry) Unscramble(entry, kEntryBytes, StreamSeed(kEntryTweak, slot, nameKey));
}

void ScrambleGlyphIndexEntry(BYTE* entry, WORD slot, BYTE nameKey) {
    if (entry) Scramble(entry, kEntryBytes, StreamSeed(kEntryTweak, slot, nameKey));
}

void UnscrambleGlyphRecord(BYTE* record, int length, WORD slot, DWORD key) {
    if (record && length > 0) Unscramble(record, length, StreamSeed(kRecordTweak, slot, key));
}

void ScrambleGlyphRecord(BYTE* record, int length, WORD slot, DWORD key) {
    if (record && length > 0) Scramble(record, length, StreamSeed(kRecordTweak, slot, key));
}
