// The 2005 text set.
#include "legacy2005/itemcore2005/textset.h"

#include "legacy2005/itemcore2005/drawbook.h"
#include "legacy2005/itemcore2005/fontmetric.h"

namespace itemcore2005 {

CTextSet::CTextSet(CDrawBook* owner) : ::CTextSet(owner) {}
CTextSet::~CTextSet() = default;

// The cast is unchecked, so the drawing's font table must be a 2005 font list. Null when the set
// has no drawing.
CFontMetricCollect* CTextSet::GetFontMetric() const {
    return m_pDrawBook ? static_cast<CFontMetricCollect*>(m_pDrawBook->GetFontTable()) : nullptr;
}

} // namespace itemcore2005
