// The 2005 text set: the current text set over the 2005 font list, whose font-change records
// name one font where the current ones name four (the font list maps them as the body is read).
#pragma once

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
};

} // namespace itemcore2005
