/*
 * Turns the bytes of a tile job into copies of its three head records, a list of path records and
 * the raw data. LoadFile only gathers the bytes; Load does all the checking, and GetPoints later
 * decodes points from the kept bytes without checking them again. Both loaders empty the object
 * first and leave it empty on failure, so data of an earlier job never mixes with a new one.
 */
#include "plotsend/tilejob.h"

#include <cstring>
#include <memory>

#include "platform/base/file.h"

namespace {

// Builds the value low byte first, so it depends on neither the alignment of p nor the byte order
// of the machine: FE 00 00 00 gives 254.
int32_t ReadInt32(const uint8_t* p) {
    uint32_t v = uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
    return int32_t(v);
}

} // namespace

void CTileJob::Clear() {
    m_data.clear();
    m_port = {};
    m_device = {};
    m_job = {};
    m_paths.clear();
}

int CTileJob::LoadFile(const char* path) {
    Clear();
    CFile file;
    if (!path || !file.Open(path, CFile::modeRead)) return tjMissing;
    std::vector<uint8_t> data;
    try {
        const ULONGLONG length = file.GetLength();
        // Offsets in the file are int32: a longer file cannot be a tile job.
        if (length > 0x7fffffffULL) return tjBadTable;
        data.resize(size_t(length));
        // A read may return fewer bytes than asked for, so it is repeated until the buffer is full
        // or nothing more comes. The buffer is then cut to what arrived, so Load never sees unread
        // zeros as data.
        size_t got = 0;
        while (got < data.size()) {
            const UINT n = file.Read(data.data() + got, UINT(data.size() - got));
            if (n == 0) break;
            got += n;
        }
        data.resize(got);
        file.Close();
    } catch (CFileException* e) {
        // The exception is caught as a pointer, MFC style, and has to be released by hand.
        e->Delete();
        return tjMissing;
    }
    return Load(data.data(), data.size());
}

int CTileJob::Load(const uint8_t* data, size_t size) {
    Clear();
    // A null pointer with a size below 470 counts as a short header, and with a larger size as
    // missing.
    if (!data || size < kHeaderSize) return size < kHeaderSize ? tjShortHeader : tjMissing;
    std::memcpy(&m_port, data + kPortAt, sizeof m_port);
    std::memcpy(&m_device, data + kDeviceAt, sizeof m_device);
    std::memcpy(&m_job, data + kJobAt, sizeof m_job);

    const int32_t table = m_job.nStartTableOffset;
    // The first comparison also removes negative offsets before the cast to size_t. A table
    // starting exactly at the end of the file is accepted and gives a job without paths.
    if (table < int32_t(kHeaderSize) || size_t(table) > size) {
        Clear();
        return tjBadTable;
    }
    // Records in file order; a table without a record marked -1 runs to the end of the file,
    // and a partial record at the end is not read.
    for (size_t at = size_t(table); size - at >= sizeof(tagCUTSTARTPOINT); at += sizeof(tagCUTSTARTPOINT)) {
        tagCUTSTARTPOINT record;
        std::memcpy(&record, data + at, sizeof record);
        // Points lie between the head and the table.
        const int64_t first = record.offset, count = record.count;
        // Dividing the room avoids an overflow of count times 8. With the table at 502 and first
        // at 470 there is room for (502 - 470) / 8 = 4 points, so a count of 5 is refused.
        if (first < int64_t(kHeaderSize) || count < 0 || first > table || count > (table - first) / 8) {
            Clear();
            return tjBadPath;
        }
        m_paths.push_back(record);
        // Only the value -1 matters here; any other next value does not change the order of
        // reading.
        if (record.next == -1) break;
    }
    m_data.assign(data, data + size);
    return tjOk;
}

void CTileJob::GetPoints(int i, std::vector<tagSTEPPOINT>& out) const {
    // The caller must keep i between 0 and GetPathCount() - 1. Offset and count were checked by
    // Load, so the reads below stay inside m_data.
    const tagCUTSTARTPOINT& path = m_paths[size_t(i)];
    out.resize(size_t(path.count));
    const uint8_t* p = m_data.data() + path.offset;
    for (auto& point : out) {
        point.x = ReadInt32(p);
        point.y = ReadInt32(p + 4);
        p += 8;
    }
}

void CTileJob::GetSizeMm(int& width, int& height) const {
    auto size = [](int32_t low, int32_t high, int32_t resolution) {
        if (resolution < 1) return 0;
        // At 254 steps per inch a box 1005 steps wide is 100.5 mm, which is returned as 100. The
        // difference is taken in double because two int32 limits can lie further apart than an
        // int32 holds.
        const double mm = (double(high) - double(low)) * 25.4 / double(resolution);
        // Limits the value first, since converting a double outside the range of int is undefined.
        return mm >= 2147483647.0 ? 2147483647 : mm <= -2147483647.0 ? -2147483647 : int(mm);
    };
    width = height = 0;
    if (m_job.bBoxStarted == 0) return;
    width = size(m_job.nMinX, m_job.nMaxX, m_device.nResolutionX);
    height = size(m_job.nMinY, m_job.nMaxY, m_device.nResolutionY);
}

const char* CTileJob::DescribeResult(int result) {
    switch (result) {
    case tjOk:
        return "";
    case tjMissing:
        return "the file cannot be read";
    case tjShortHeader:
        return "the file is shorter than its 470-byte header";
    case tjBadTable:
        return "its start-point table lies outside the file";
    default:
        return "a path's points lie outside the file";
    }
}
