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
};

} // namespace itemcore2005
