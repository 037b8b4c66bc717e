// The layout of the EnumPorts and EnumPrinters results: the records first, then their strings,
// all in the caller's buffer.
#pragma once

#include <cstring>
#include <string>

#include "platform/base/wintypes.h"

namespace platform::devices {

// Bytes a string takes in the string area (with its NUL).
inline size_t EnumStringSize(const std::string& s) {
    return s.size() + 1;
}

// Hands out the string area that follows count records of recordSize bytes.
class EnumStringArea {
public:
    EnumStringArea(LPBYTE buffer, size_t recordSize, size_t count) : m_next(buffer + recordSize * count) {}
    // Copies s into the area and returns where it lies. The caller has checked the size.
    LPSTR Put(const std::string& s) {
        LPSTR at = reinterpret_cast<LPSTR>(m_next);
        std::memcpy(m_next, s.c_str(), s.size() + 1);
        m_next += s.size() + 1;
        return at;
    }

private:
    LPBYTE m_next;
};

// The size check shared by both calls: false when the buffer is too small; *pcbNeeded gets the size.
inline bool EnumFits(size_t need, LPBYTE buffer, DWORD cbBuf, LPDWORD pcbNeeded) {
    if (pcbNeeded) *pcbNeeded = need > 0xFFFFFFFFu ? 0xFFFFFFFFu : DWORD(need);
    return need <= cbBuf && (buffer || need == 0);
}

// A record written into the buffer without assuming the buffer's alignment.
template <class T> void EnumPutRecord(LPBYTE buffer, size_t index, const T& record) {
    std::memcpy(buffer + index * sizeof(T), &record, sizeof(T));
}

} // namespace platform::devices
