// The 2005 text set.
#include "legacy2005/itemcore2005/textset.h"

#include "legacy2005/itemcore2005/drawbook.h"
#include "legacy2005/itemcore2005/fontmetric.h"

namespace itemcore2005 {

CTextSet::CTextSet(CDrawBook* owner)
    : ::CTextSet(owner), m_pFontMetric(std::make_unique<CFontMetricCollect>()) {}
CTextSet::~CTextSet() = default;

DWORD CTextSet::ReadEle(CArchive& ar, int& block, int graph) {
    return ::CTextSet::ReadEle(ar, block, graph);
}

DWORD CTextSet::WriteEle(CArchive& ar, int block) {
    return ::CTextSet::WriteEle(ar, block);
}

} // namespace itemcore2005
