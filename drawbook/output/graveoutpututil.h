// Pieces shared by the engraving output writers: the records of listed elements and a buffer that
// gathers small writes into large ones.
#pragma once

#include <string>

#include "drawbook/output/gravemanager.h"
#include "platform/base/file.h"

// Appends the records of each listed element in the manager's index order, with outputKind
// non-negative only those of that output kind; each record's nEleID becomes its element's id.
void CollectOutputRecords(const CGraveManager& manager, CWordArray& eleIDs,
                          CArray<tagGRAVEDATA*, tagGRAVEDATA*>& out, int outputKind);

// Entries into the material of a path of depths (positive down). The ramp of a closed path: from
// the surface at the first point down at the angle along the path until it meets the path's depth
// (a point inserted there), then the ramped stretch once more at the first point's depth.
void RampEntry(CArray<C3DDPoint, C3DDPoint>& pts, double degrees);
// The peck entry before the first point: down by peck (above 0), back to back above the surface
// between pecks, until the first point's depth.
void PeckEntry(CArray<C3DDPoint, C3DDPoint>& pts, double peck, double back);

// Whether path of a record's paths is cut in pass: its pass key names that pass.
bool HoldsPass(const CWordArray& keys, INT_PTR path, int pass);
// Ring r of the record's ring paths as one chain in chain: its lead-in where the record has one
// for r, the ring, then its lead-out; leadIn and leadOut say which leads it holds.
void RingChainWithLeads(tagGRAVEDATA* data, int r, CFigureArray& chain, int& leadIn, int& leadOut);

// A write-only file that passes its bytes on to another file in blocks: Flush (or a full block)
// writes them, and a failing write throws the target's CFileException. Bytes not flushed are lost
// with the buffer.
class CGraveTextBuffer : public CFile {
public:
    explicit CGraveTextBuffer(CFile& target) : m_target(target) {}
    void Write(const void* buffer, UINT count) override {
        m_buffer.append(static_cast<const char*>(buffer), count);
        if (m_buffer.size() >= kBlock) Flush();
    }
    void Flush() override {
        if (m_buffer.empty()) return;
        std::string block;
        block.swap(m_buffer);
        m_target.Write(block.data(), UINT(block.size()));
    }
    void Close() override {}
    void Abort() override {}

    // The last point line written (text formats), from (0, 0, 0) at the file's start.
    C3DDPoint textLast;

private:
    static constexpr size_t kBlock = 1 << 16;
    CFile& m_target;
    std::string m_buffer;
};
