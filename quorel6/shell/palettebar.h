// The colour palette bar on the right of the main frame: the active drawing's colour table as
// swatches with their names as tooltips, the current colour chosen there, and the entries that
// add a colour and change the chosen one (their commands go to the frame).
#pragma once

#include "commonui/dialogs/colorlists.h"
#include "platform/ui/controls.h"
#include "platform/ui/ctrlbar.h"

class CDrawBook;

class CPaletteBar : public CControlBar {
    DECLARE_DYNAMIC(CPaletteBar)
public:
    enum : UINT { kNewId = 1001, kChangeId = 1002, kListId = 1003 };
    static constexpr int kWidth = 64;

    // The bar, docked at the right; pCurrent holds the current colour index (the frame's).
    BOOL Create(CFrameWnd* frame, UINT id, int* pCurrent);
    // Shows the drawing's colour table when the list differs from it (none: an empty list), and
    // selects the current colour.
    void Sync(const CDrawBook* drawing);
    // WM_GETCURCOLOR: entry + 1, or 0 for the current colour; black for an entry not shown.
    COLORREF ColourOf(WPARAM entry) const;
    // The row chosen, or -1.
    int Chosen() const;

    void OnUpdateCmdUI(CFrameWnd* pTarget, BOOL bDisableIfNoHndler) override;
    CSize CalcFixedLayout(BOOL bStretch, BOOL bHorz) override;

    CColorListBox m_list;
    CButton m_btnNew, m_btnChange;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    void Layout();
    int* m_pCurrent = nullptr;
};
