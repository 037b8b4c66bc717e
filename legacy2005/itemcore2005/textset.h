// The 2005 text set: the current text set with the 2005 font list, whose character records name
// one font where the current ones name four.
#pragma once

#include <memory>

#include "drawbook/text/textset.h"

class CArchive;

namespace itemcore2005 {

class CDrawBook;
class CFontMetricCollect;

class CTextSet : public ::CTextSet {
public:
    explicit CTextSet(CDrawBook* owner);
    ~CTextSet() override;

    // The text body with 2005 character records.
    DWORD ReadEle(CArchive& ar, int& block, int graph) override;
    DWORD WriteEle(CArchive& ar, int block) override;

    CFontMetricCollect* GetFontMetric() const { return m_pFontMetric.get(); }

private:
    std::unique_ptr<CFontMetricCollect> m_pFontMetric;
};

} // namespace itemcore2005
