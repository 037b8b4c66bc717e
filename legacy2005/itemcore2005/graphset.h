// The 2005 graph set: the current graph set in the 2005 drawing.
#pragma once

#include "drawbook/model/graphset.h"

namespace itemcore2005 {

class CDrawBook;

class CGraphSet : public ::CGraphSet {
public:
    explicit CGraphSet(CDrawBook* owner);
    ~CGraphSet() override;
};

} // namespace itemcore2005
