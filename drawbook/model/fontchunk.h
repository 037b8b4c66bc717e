// The font table chunk of the document body as the drawing sees it: something that writes the
// chunk body and reads it back under the body version. CFontTableChunk is the drawing's font
// table (CFontMetricCollect) behind that interface.
#pragma once

#include <memory>

#include "platform/base/wintypes.h"

class CArchive;
class CDrawBook;
class CFontMetricCollect;

class CFontChunk {
public:
    virtual ~CFontChunk() = default;
    // The chunk body; returns its bytes.
    virtual DWORD WriteToFile(CArchive& ar) = 0;
    // Reads a chunk body of the given body version (short entries below 112); a short body or
    // a count beyond the bytes left ends the body (CBodyEnd).
    virtual DWORD ReadFromFile(CArchive& ar, int version) = 0;
    // The font table behind the chunk; null when there is none.
    virtual CFontMetricCollect* GetFontTable() { return nullptr; }
};

class CFontTableChunk : public CFontChunk {
public:
    // A new font table (only the default font) for the drawing.
    explicit CFontTableChunk(CDrawBook* book);
    ~CFontTableChunk() override;

    // Every font of the table, in table order.
    DWORD WriteToFile(CArchive& ar) override;
    // The entries go into the table; the file's font numbers map through MapFileIndex. Entries
    // read whole before a short one stay in the table.
    DWORD ReadFromFile(CArchive& ar, int version) override;
    CFontMetricCollect* GetFontTable() override { return m_table.get(); }

private:
    std::unique_ptr<CFontMetricCollect> m_table;
};
