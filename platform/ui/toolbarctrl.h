// A toolbar control: a row of buttons described by 20-byte button records, with the customise
// session and the saved layout. Headless, the buttons live in the control's object; the
// customise session tells the owner what Windows' dialog would ask (begin, the buttons offered,
// insert and delete queries, end) and a layout can be saved to and restored from the profile.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/ui/ctltypes.h"
#include "platform/ui/wnd.h"

#pragma pack(push, 1)
struct TBBUTTON {
    int32_t iBitmap;
    int32_t idCommand;
    BYTE fsState;
    BYTE fsStyle;
    BYTE bReserved[2];
    uint32_t dwData;
    int32_t iString;
};
#pragma pack(pop)
static_assert(sizeof(TBBUTTON) == 20);

typedef struct tagNMTOOLBARA {
    NMHDR hdr;
    int iItem;
    TBBUTTON tbButton;
    int cchText;
    LPSTR pszText;
    RECT rcButton;
} NMTOOLBARA, NMTOOLBAR, *LPNMTOOLBAR;

#define TBN_FIRST (0U - 700U)
#define TBN_GETBUTTONINFOA (TBN_FIRST - 0)
#define TBN_GETBUTTONINFO TBN_GETBUTTONINFOA
#define TBN_BEGINDRAG (TBN_FIRST - 1)
#define TBN_ENDDRAG (TBN_FIRST - 2)
#define TBN_BEGINADJUST (TBN_FIRST - 3)
#define TBN_ENDADJUST (TBN_FIRST - 4)
#define TBN_RESET (TBN_FIRST - 5)
#define TBN_QUERYINSERT (TBN_FIRST - 6)
#define TBN_QUERYDELETE (TBN_FIRST - 7)
#define TBN_TOOLBARCHANGE (TBN_FIRST - 8)
#define TBN_CUSTHELP (TBN_FIRST - 9)
#define TTN_NEEDTEXTW (TTN_FIRST - 10)

// The wide tooltip text request.
typedef struct tagNMTTDISPINFOW {
    NMHDR hdr;
    WCHAR* lpszText;
    WCHAR szText[80];
    HINSTANCE hinst;
    UINT uFlags;
    LPARAM lParam;
} NMTTDISPINFOW, TOOLTIPTEXTW;

#ifndef HKEY_CURRENT_USER
typedef struct HKEY__* HKEY;
#define HKEY_CURRENT_USER ((HKEY)(ULONG_PTR)0x80000001)
#endif

class CToolBarCtrl : public CWnd {
    DECLARE_DYNAMIC(CToolBarCtrl)
public:
    CToolBarCtrl();
    virtual BOOL Create(DWORD dwStyle, const RECT& rect, CWnd* pParentWnd, UINT nID);

    BOOL AddButtons(int nNumButtons, const TBBUTTON* lpButtons);
    BOOL InsertButton(int nIndex, const TBBUTTON* lpButton);
    BOOL DeleteButton(int nIndex);
    int GetButtonCount() const;
    BOOL GetButton(int nIndex, TBBUTTON* lpButton) const;

    // The buttons' records in the profile (section hKeyRoot's subkey, entry the value name): of
    // the running application's profile, else of the suite's own ("plotterpanel").
    void SaveState(HKEY hKeyRoot, LPCSTR lpszSubKey, LPCSTR lpszValueName);
    // FALSE, the bar unchanged, when nothing is stored or the stored bytes are no whole records.
    BOOL RestoreState(HKEY hKeyRoot, LPCSTR lpszSubKey, LPCSTR lpszValueName);

    // The customise session: TBN_BEGINADJUST, then TBN_GETBUTTONINFO for index 0, 1, ... until
    // answered 0 (the buttons offered, kept in Offered()), then TBN_ENDADJUST. Cancelling it (as
    // here: no change is made) sends no TBN_TOOLBARCHANGE.
    void Customize();
    const std::vector<TBBUTTON>& Offered() const { return m_offered; }
    // The owner's answer to an insert (TBN_QUERYINSERT) or delete (TBN_QUERYDELETE) query.
    BOOL QueryInsert(int nIndex);
    BOOL QueryDelete(int nIndex);

protected:
    LRESULT Notify(UINT code, NMTOOLBAR& nm);

private:
    std::vector<TBBUTTON> m_buttons;
    std::vector<TBBUTTON> m_offered;
};
