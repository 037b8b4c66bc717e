// A customisable palette toolbar: buttons the operator rearranges in the customise session, the
// layout saved when the session begins and restored by its reset, tooltips from the string table.
#pragma once

#include "platform/ui/toolbarctrl.h"

class CNewPaletteBar : public CToolBarCtrl {
    DECLARE_DYNAMIC(CNewPaletteBar)
public:
    CNewPaletteBar();
    ~CNewPaletteBar() override;

    // Fills the button descriptions; nothing in this class.
    virtual void FillButtonInfo() {}
    // The text of a button; empty in this class.
    virtual CString GetButtonTextInfo(int) { return CString(); }
    BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID) override;

    int m_nButtonCount = 0;
    TBBUTTON* m_pButtons = nullptr; // owned, m_nButtonCount records

protected:
    BOOL BeginAdjust(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL BeginDrag(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL CustomizeHelp(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL EndAdjust(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL EndDrag(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL GetButtonInfo(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL QueryDelete(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL QueryInsert(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL Reset(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL ToolBarChange(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL OnNeedTextA(NMHDR* pNMHDR, LRESULT* pResult);
    BOOL OnNeedTextW(NMHDR* pNMHDR, LRESULT* pResult);
    // Tooltip text requests for the command ids 1000 to 1011.
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    DECLARE_MESSAGE_MAP()
};
