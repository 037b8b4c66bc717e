// Property sheets: a window with a tab control and one page (a child dialog) per tab.
//
// A page's window is made the first time the page is shown (activated); a page never shown has
// none. Activation asks the page that goes OnKillActive (FALSE keeps it) and tells the one that
// comes OnSetActive. OK (IDOK) asks the active page OnKillActive, then runs OnOK of every page that
// has a window, in page order, and ends the sheet with IDOK; Cancel runs their OnCancel and ends
// with IDCANCEL; Apply (ID_APPLY_NOW) runs OnApply of those pages and stays open.
//
// The buttons are ordinary child windows of the sheet: OK, Cancel and Apply, right-aligned under
// the tab control, 75 × 23 pixels, 6 pixels apart, in the sheet's own font. They can be moved,
// given new ids and texts, and joined by new buttons; commands are handled by id, so a derived
// sheet may take over any id. Tab and Shift+Tab walk the shown page's tab stops, then the
// sheet's buttons, wrapping round (the tab control is not a stop). A modeless sheet (Create) has
// no buttons. Pages can be added and
// removed while the sheet is open; removing a page destroys its window. Pages take the page area
// fixed when the sheet was made, even when the tab control is resized afterwards.
#pragma once

#include <vector>

#include "platform/base/cstring.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/dialog.h"

#define ID_APPLY_NOW 0x3021 // 12321
#define AFX_IDC_TAB_CONTROL 0x3020
#define PSBTN_BACK 0
#define PSBTN_NEXT 1
#define PSBTN_FINISH 2
#define PSBTN_OK 3
#define PSBTN_APPLYNOW 4
#define PSBTN_CANCEL 5

class CPropertySheet;

class CPropertyPage : public CDialog {
    DECLARE_DYNAMIC(CPropertyPage)
public:
    CPropertyPage();
    explicit CPropertyPage(UINT nIDTemplate, UINT nIDCaption = 0);
    explicit CPropertyPage(LPCSTR lpszTemplateName, UINT nIDCaption = 0);

    // Default: TRUE.
    virtual BOOL OnSetActive();
    // Default: UpdateData(TRUE).
    virtual BOOL OnKillActive();
    // Defaults do nothing (OnOK does not end anything: the sheet does).
    void OnOK() override;
    void OnCancel() override;
    // Default: OnOK(), then TRUE.
    virtual BOOL OnApply();
    // Enables the sheet's Apply button.
    void SetModified(BOOL bChanged = TRUE);

    // The sheet's keys handle the page's (Enter is the sheet's OK).
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CString m_strCaption; // the tab's text: nIDCaption's string, else the template's caption
    CPropertySheet* m_pSheet = nullptr;
    UINT m_nIDCaption = 0;
};

class CPropertySheet : public CWnd {
    DECLARE_DYNAMIC(CPropertySheet)
public:
    CPropertySheet();
    explicit CPropertySheet(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    explicit CPropertySheet(LPCSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    ~CPropertySheet() override;

    void AddPage(CPropertyPage* pPage);
    void RemovePage(CPropertyPage* pPage);
    void RemovePage(int nPage);
    int GetPageCount() const;
    CPropertyPage* GetPage(int nPage) const;
    int GetPageIndex(CPropertyPage* pPage) const;
    CPropertyPage* GetActivePage() const;
    int GetActiveIndex() const;
    // FALSE when the page is not the sheet's or the active page refused to go.
    BOOL SetActivePage(int nPage);
    BOOL SetActivePage(CPropertyPage* pPage);
    CTabCtrl* GetTabControl() const;
    // Stacked tabs: rows of tabs instead of one scrolling row (the default). Before the window.
    void EnableStackedTabs(BOOL bStacked);
    void SetTitle(LPCSTR lpszText, UINT nStyle = 0);

    // The result given to EndDialog (IDOK, IDCANCEL); -1 when a page's template is missing.
    virtual INT_PTR DoModal();
    // A modeless sheet: dwStyle (DWORD)-1 gives a captioned popup.
    virtual BOOL Create(CWnd* pParentWnd = NULL, DWORD dwStyle = (DWORD)-1, DWORD dwExStyle = 0);
    void EndDialog(int nEndID);
    // Acts as the button would: PSBTN_OK, PSBTN_CANCEL, PSBTN_APPLYNOW.
    BOOL PressButton(int nButton);

    // Called once the tab control, the buttons and the first page exist; default TRUE.
    virtual BOOL OnInitDialog();
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CString m_strCaption;
    CWnd* m_pParentWnd = nullptr;
    UINT m_nStartPage = 0;

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    void OnSheetOK();
    void OnSheetCancel();
    void OnSheetApply();
    DECLARE_MESSAGE_MAP()

private:
    bool Build(HWND hParent, DWORD style, DWORD exStyle, bool withButtons);
    bool ShowPage(int nPage);
    RECT PageRect() const;

    std::vector<CPropertyPage*> m_pages;
    int m_nActive = -1;
    CTabCtrl m_tab;
    bool m_stacked = true;
    HFONT m_font = nullptr;
    bool m_inModalLoop = false;
    bool m_ended = false;
    int m_nModalResult = -1;
    SIZE m_pageSize{};
    RECT m_pageRect{}; // in the sheet's client area
};
