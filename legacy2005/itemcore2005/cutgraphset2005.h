// The 2005 cut job: the current cut job set, with the 2005 cut output and a page writer that
// goes element by element, telling a progress bar.
#pragma once

#include "drawbook/output/cutgraphset.h"
#include "legacy2005/formatreader/prevshim.h"

class CProgressCtrl;

namespace itemcore2005 {

class CDrawBook;

class CCutGraphSet : public ::CCutGraphSet {
public:
    explicit CCutGraphSet(CDrawBook* drawing);
    ~CCutGraphSet() override;

    // The preview in tiles of tileWidth x tileHeight, the quarter turn as the job's rotation
    // flag says.
    void DrawCut(CDC* dc, formatreader::CCutDrawOutput* output, CDRect& view, int unused, int tileWidth,
                 int tileHeight, tagCUTOUTPARA& job);
    using ::CCutGraphSet::DrawCut;
    // The rings of every element of page, in page order (or in cutting order when sortRegions is
    // non-zero), appended to file through output, turned a quarter turn within tile unless
    // keepOrientation is set; not clipped to the tile. Before the k-th of n elements the
    // progress bar (when given) moves to k * 100 / n.
    void CutPage(CProgressCtrl* progress, CFile& file, formatreader::CCutDrawOutput* output, CDRect& tile,
                 int page, int keepOrientation, int sortRegions);
    using ::CCutGraphSet::CutPage;
};

} // namespace itemcore2005
