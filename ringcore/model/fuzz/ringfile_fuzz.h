// Shared steps of the ring file fuzz targets: the input as a memory file, a set that already
// holds a ring (so that "unchanged after a failed read" means something), and a check that
// aborts when an invariant of the readers does not hold.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/base/archive.h"
#include "platform/base/file.h"
#include "ringcore/model/ringarray.h"
#include "ringcore/testutil/snapshot.h"

namespace ringfile_fuzz {

inline void Check(bool ok) {
    if (!ok) std::abort();
}

// The input bytes in a fixed-size memory file.
class InputFile {
public:
    InputFile(const uint8_t* data, size_t size) : m_bytes(data, data + size) {
        m_bytes.reserve(size + 1);
        m_file.Attach(m_bytes.data(), UINT(size), 0);
    }
    CFile& File() { return m_file; }

private:
    std::vector<BYTE> m_bytes;
    CMemFile m_file;
};

inline void Prefill(CRingArray& set) {
    set.AddLine(CDPoint(1, 2), CDPoint(3, 4));
    set.SetRingAttr(0, 9);
}

using ringtest::Snapshot;

// The input as a memory file and a set that already holds a ring, with the set's bytes before
// any read.
struct Trial {
    Trial(const uint8_t* data, size_t bytes) : in(data, bytes), size(bytes) {
        Prefill(set);
        before = Snapshot(set);
    }
    bool Unchanged() const { return Snapshot(set) == before; }

    InputFile in;
    size_t size;
    CRingArray set;
    std::string before;
};

// Reads the trial's file with read (CRingArray&, CFile&) -> BOOL. A refused input leaves the set
// and the file position as they were; an accepted one is read no further than its end.
template <class Read> bool ReadChecked(Trial& t, Read read) {
    if (!read(t.set, t.in.File())) {
        Check(t.Unchanged());
        Check(t.in.File().GetPosition() == 0);
        return false;
    }
    Check(t.in.File().GetPosition() <= t.size);
    return true;
}

// The bytes of a document record of the set.
inline std::vector<BYTE> WriteDocument(const CRingArray& set) {
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        set.WriteToFile(ar);
        ar.Close();
    }
    std::vector<BYTE> out(size_t(file.GetLength()) + 1);
    file.SeekToBegin();
    out.resize(file.Read(out.data(), UINT(file.GetLength())));
    return out;
}

// A document record written from the set reads back as the same set, less its rings of no
// figures, which the record keeps as a count of 0 and the reader skips.
inline void CheckDocumentRoundTrip(const CRingArray& set) {
    const std::vector<BYTE> bytes = WriteDocument(set);
    InputFile in(bytes.data(), bytes.size());
    CArchive ar(&in.File(), CArchive::load);
    CRingArray back;
    Check(back.ReadFromFile(ar) == bytes.size());
    Check(Snapshot(back) == Snapshot(set, true));
}

} // namespace ringfile_fuzz
