// A list box whose items can be dragged out of it: a press on an item asks BeginDrag (screen
// point); when that allows the drag, the list takes the mouse, every move calls Dragging (its
// result names the cursor shown) and the release calls Dropped with the pressed item. Escape or
// losing the mouse ends the drag with CancelDrag. The defaults allow every drag, show the move
// cursor and drop nowhere.
#pragma once

#include "platform/ui/controls.h"

#define DL_STOPCURSOR 1
#define DL_COPYCURSOR 2
#define DL_MOVECURSOR 3

class CDragListBox : public CListBox {
    DECLARE_DYNAMIC(CDragListBox)
public:
    CDragListBox();
    ~CDragListBox() override;

    virtual BOOL BeginDrag(CPoint pt);
    virtual void CancelDrag(CPoint pt);
    virtual UINT Dragging(CPoint pt);
    virtual void Dropped(int nSrcIndex, CPoint pt);
    // The item under a screen point, -1 when none.
    int ItemFromPt(CPoint pt, BOOL bAutoScroll = TRUE) const;
    // True while a drag is going on.
    BOOL IsDragging() const { return m_nLast >= 0; }

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    int m_nLast = -1; // the item being dragged
};
