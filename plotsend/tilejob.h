// A tile job file as the sender reads it: the port, device and job records of its head, and
// the start-point table with every path's points checked against the file before anything is
// sent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "drawbook/output/cutoutpara.h"
#include "moredialogs/devicerecords.h"
#include "platform/base/cstring.h"
#include "ringcore/model/cutstartpoint.h"

// A point of a path in device steps, wide enough for every offset and transform of the writer.
struct tagSTEPPOINT {
    long x;
    long y;
    bool operator==(const tagSTEPPOINT&) const = default;
};

class CTileJob {
public:
    // Results of Load and LoadFile.
    enum : int {
        tjOk = 0,
        tjMissing,     // the file cannot be opened or read
        tjShortHeader, // fewer bytes than the three records
        tjBadTable,    // the start-point table does not lie inside the file
        tjBadPath,     // a path's points do not lie between the head and the table
    };
    static constexpr size_t kHeaderSize = 470;
    static constexpr size_t kPortAt = 0;
    static constexpr size_t kDeviceAt = 32;
    static constexpr size_t kJobAt = 306;

    // Reads and checks a whole file; on failure the job is left empty.
    int LoadFile(const char* path);
    // The same from bytes in memory.
    int Load(const uint8_t* data, size_t size);

    const tagCOMMPARA& Port() const { return m_port; }
    const tagCUTTERPARA& Device() const { return m_device; }
    const tagCUTOUTPARA& Job() const { return m_job; }
    size_t GetFileLength() const { return m_data.size(); }

    // The paths of the table, in table order up to the record marked -1 (or the table's end).
    int GetPathCount() const { return int(m_paths.size()); }
    const tagCUTSTARTPOINT& GetPath(int i) const { return m_paths[size_t(i)]; }
    // Replaces out with the points of path i.
    void GetPoints(int i, std::vector<tagSTEPPOINT>& out) const;

    // The size of the cut data in whole mm from the job record's step box and the device's
    // resolutions; 0 across or along when the box is not set or that resolution is below 1.
    void GetSizeMm(int& width, int& height) const;

    // A short English cause for a result of Load, for the operator's message.
    static const char* DescribeResult(int result);

private:
    void Clear();

    std::vector<uint8_t> m_data;
    tagCOMMPARA m_port{};
    tagCUTTERPARA m_device{};
    tagCUTOUTPARA m_job{};
    std::vector<tagCUTSTARTPOINT> m_paths;
};
