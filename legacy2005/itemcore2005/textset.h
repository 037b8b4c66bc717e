// The 2005 text set: the current text set over the 2005 font list, whose font-change records
// name one font where the current ones name four (the font list maps them as the body is read).
#pragma once

#include <map>

#include "drawbook/text/textset.h"

class CArchive;

namespace itemcore2005 {

class CDrawBook;
class CFontMetricCollect;

class CTextSet : public ::CTextSet {
public:
    explicit CTextSet(CDrawBook* owner);
    ~CTextSet() override;

    // The font list of the drawing's texts.
    CFontMetricCollect* GetFontMetric() const;

    // Binds a block to the graph of the text set's drawing with a copy of the curve layout: the
    // block's relation to a curve it followed before is removed, or else its own element on the
    // page and the drawing's selection are dropped; the block is laid out again. 0 for block -1
    // (or any index that is no block, or no layout), else 1.
    int SetBlockAdvToCurve(int block, int graph, tagCURVELAYOUTPARA* layout);
    using ::CTextSet::SetBlockAdvToCurve;

    // A new block made as the current set makes it (on the element's page, with the rectangle,
    // columns, gap and flags), keeping the caller's extra word with it; the fifth word is not
    // read. The block's index, as the current operation gives it.
    int AddNewBlock(int element, CDRect& rect, int columns, double gap, int reserved, int flags, int extra);
    using ::CTextSet::AddNewBlock;
    // The extra word a block was made with; 0 for a block made otherwise or no block.
    int GetBlockExtra(int block) const;

private:
    std::map<int, int> m_blockExtra;
};

} // namespace itemcore2005
