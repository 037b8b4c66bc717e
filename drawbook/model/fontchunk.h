// The font table chunk of the document body as the drawing sees it: something that writes the
// chunk body and reads it back under the body version. Until the text set's font table takes
// this place, CFontChunkKeeper keeps the entries as read and writes a new table's default entry.
#pragma once

#include <string>
#include <vector>

#include "platform/base/wintypes.h"

class CArchive;

class CFontChunk {
public:
    virtual ~CFontChunk() = default;
    // The chunk body; returns its bytes.
    virtual DWORD WriteToFile(CArchive& ar) = 0;
    // Reads a chunk body of the given body version (short entries below 112); a short body or
    // a count beyond the bytes left ends the body (CBodyEnd).
    virtual DWORD ReadFromFile(CArchive& ar, int version) = 0;
};

class CFontChunkKeeper : public CFontChunk {
public:
    // Entry bytes: 74, or 36 below body version 112.
    static constexpr int kEntryBytes = 74;
    static constexpr int kShortEntryBytes = 36;

    // n = 1 and the default font: TrueType "Arial", character set 1.
    DWORD WriteToFile(CArchive& ar) override;
    DWORD ReadFromFile(CArchive& ar, int version) override;

    // The entries of the last chunk read, each as stored.
    const std::vector<std::string>& GetEntries() const { return m_entries; }

private:
    std::vector<std::string> m_entries;
};
