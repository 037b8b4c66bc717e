// A list box with a check box in front of each item: an owner-drawn fixed list box with strings
// (LBS_OWNERDRAWFIXED | LBS_HASSTRINGS). A press on an item's check box toggles its check and
// tells the parent CLBN_CHKCHANGE before the list's own selection handling (so LBN_SELCHANGE comes
// after the change); the space key toggles the current item alike. Items start unchecked; the
// checks follow the items when items are added, inserted or deleted.
#pragma once

#include <vector>

#include "platform/ui/controls.h"

#define CLBN_CHKCHANGE 40

class CCheckListBox : public CListBox {
    DECLARE_DYNAMIC(CCheckListBox)
public:
    CCheckListBox();
    ~CCheckListBox() override;

    // 1 checked, 0 not; a bad index is ignored.
    void SetCheck(int nIndex, int nCheck);
    // 0 for an unchecked item or a bad index.
    int GetCheck(int nIndex) const;

    void DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) override;
    void MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) override;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    // The side of the check box, in pixels, and its margin on either side.
    static constexpr int kBoxSize = 13;
    static constexpr int kBoxMargin = 2;

private:
    void Toggle(int nIndex);
    void Follow(); // fits the checks to the item count

    std::vector<char> m_checks;
};
