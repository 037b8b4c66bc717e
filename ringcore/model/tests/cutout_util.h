// Test helpers of the cut and engraver output tests: little-endian byte builders, temporary
// files through the platform layer, and a CDrawOutput that shows its point buffer.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/base/file.h"
#include "platform/base/tempfile.h"
#include "ringcore/model/drawoutput.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/figures.h"

namespace cutout_test {

using namespace ringtest;

using Bytes = std::vector<uint8_t>;

inline void PutI32(Bytes& b, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        b.push_back(uint8_t(u >> (8 * i)));
}
inline void PutI16(Bytes& b, int16_t v) {
    const uint16_t u = uint16_t(v);
    b.push_back(uint8_t(u));
    b.push_back(uint8_t(u >> 8));
}
inline void SetI32(Bytes& b, size_t at, int32_t v) {
    const uint32_t u = uint32_t(v);
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(u >> (8 * i));
}
inline int32_t GetI32(const Bytes& b, size_t at) {
    uint32_t u = 0;
    for (int i = 0; i < 4; ++i)
        u |= uint32_t(b[at + size_t(i)]) << (8 * i);
    return int32_t(u);
}
inline void Append(Bytes& b, const Bytes& more) {
    b.insert(b.end(), more.begin(), more.end());
}

// A file in the suite's temporary folder, removed at the end of the test.
class TempFile {
public:
    explicit TempFile(const char* prefix) {
        char dir[MAX_PATH] = {};
        char name[MAX_PATH] = {};
        if (GetTempPath(MAX_PATH, dir) > 0 && GetTempFileName(dir, prefix, 0, name) != 0) m_name = name;
    }
    ~TempFile() {
        if (!m_name.empty()) {
            TRY {
                CFile::Remove(m_name.c_str());
            }
            CATCH_ALL(e) {}
            END_CATCH_ALL
        }
    }
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;

    bool Ok() const { return !m_name.empty(); }
    const char* Name() const { return m_name.c_str(); }

    Bytes Read() const {
        CFile f;
        Bytes out;
        if (!f.Open(m_name.c_str(), CFile::modeRead | CFile::typeBinary)) return out;
        out.resize(size_t(f.GetLength()));
        if (!out.empty()) out.resize(f.Read(out.data(), UINT(out.size())));
        f.Close();
        return out;
    }

private:
    std::string m_name;
};

// The point buffer seen from outside: paths as lists of device points with their pens.
class BufferView : public CDrawOutput {
public:
    using CDrawOutput::AddPoints;
    using CDrawOutput::OpenPath;
    using CDrawOutput::StorePoint;

    int Paths() const { return m_nPathNumber; }
    std::vector<std::pair<int, int>> Path(int i) const {
        int k = 0;
        for (int p = 0; p < i; ++p)
            k += m_pPathCounts[p];
        std::vector<std::pair<int, int>> out;
        for (int j = 0; j < m_pPathCounts[i]; ++j)
            out.emplace_back(int(m_pPoints[k + j].x), int(m_pPoints[k + j].y));
        return out;
    }
    short Pen(int i) const { return m_pPathPens[i]; }
    // A path of device points stored as given (no conversion, no dropping of repeats).
    void StorePath(const std::vector<std::pair<int, int>>& pts) {
        OpenPath();
        for (const auto& [x, y] : pts) {
            POINT p;
            p.x = x;
            p.y = y;
            StorePoint(p);
        }
    }
};

} // namespace cutout_test
