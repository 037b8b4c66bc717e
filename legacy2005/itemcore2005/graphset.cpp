// The 2005 graph set.
#include "legacy2005/itemcore2005/graphset.h"

#include "legacy2005/itemcore2005/drawbook.h"

namespace itemcore2005 {

CGraphSet::CGraphSet(CDrawBook* owner) : ::CGraphSet(owner) {}
CGraphSet::~CGraphSet() = default;

} // namespace itemcore2005
