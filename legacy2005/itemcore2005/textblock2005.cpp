// New text blocks of the 2005 text set: the current block with the caller's extra word.
#include "legacy2005/itemcore2005/textset.h"

namespace itemcore2005 {

int CTextSet::AddNewBlock(int element, CDRect& rect, int columns, double gap, int, int flags, int extra) {
    const int block = ::CTextSet::AddNewBlock(element, rect, columns, gap, flags);
    if (block >= 0) m_blockExtra[block] = extra;
    return block;
}

int CTextSet::GetBlockExtra(int block) const {
    if (!IsBlock(block)) return 0;
    const auto it = m_blockExtra.find(block);
    return it == m_blockExtra.end() ? 0 : it->second;
}

} // namespace itemcore2005
