// COutputShowView: the view the child frame shows in place of its drawing view for output. It
// keeps everything of the drawing view (mapping, zoom, scrolling, messages) but draws no
// document content.
#pragma once

#include "commonui/view/showview.h"
#include "commonui/view/singleeledoc.h"

class COutputShowView : public CShowView {
    DECLARE_DYNCREATE(COutputShowView)
public:
    CSingleEleDoc* GetDocument() const { return dynamic_cast<CSingleEleDoc*>(m_pDocument); }
    void OnDraw(CDC*) override {}
};
