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

private:
    static constexpr size_t kBlock = 1 << 16;
    CFile& m_target;
    std::string m_buffer;
};
