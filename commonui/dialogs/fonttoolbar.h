// The font bar of the main frame: input language, font group, face, character height and width,
// reported to the main window with private messages; the face combo with its sample popup.
#pragma once

#include "drawbook/model/syspara.h"
#include "moredialogs/unitedit.h"
#include "drawbook/text/wordinfo.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/controls.h"
#include "platform/ui/ctrlbar.h"

// Messages to the main window (relayed to the active view).
enum : UINT {
    WM_FONTINFOCHANGED = 0x407,  // wParam 11, lParam the width (double*, mm)
    WM_FONTSTYLECHANGED = 0x408, // wParam the record count, lParam tagWORDINFO records
    WM_FONTTYPECHANGED = 0x410,  // wParam the slot filled, lParam the four FONTSTRUCT slots
    WM_FONTSAMPLE = 0x450,       // a suite face's sample is about to be drawn
};

// Resource ids: the controls and their strings (commonuirc).
enum : UINT {
    IDC_FONTBAR_LANG = 34010,
    IDC_FONTBAR_GROUP = 33061,
    IDC_FONTBAR_FACE = 33100,
    IDC_FONTBAR_HEIGHT = 33062,
    IDC_FONTBAR_WIDTH = 33063,
    IDC_FONTBAR_HEIGHTLABEL = 33118,
    IDC_FONTBAR_WIDTHLABEL = 33119,
    IDS_FONTBAR_MOREFONTS = 44009,
    IDS_FONTBAR_WIDTH = 44019,
    IDS_FONTBAR_HEIGHT = 44020,
    IDS_FONTBAR_CHINESE = 44063,
    IDS_FONTBAR_WESTERN = 44064,
    IDS_FONTBAR_NOLANG = 44126,
};

class CShowFontStyleWnd : public CWnd {
public:
    CShowFontStyleWnd();
    ~CShowFontStyleWnd() override;
    BOOL OwnCreate(CWnd* pOwner);
    void SetNewFontStyle(CString& face, int nKind, int nGroup);
    void SetNewFontStyle(CString& face);
    void MoveWindow(int x, int y);
    // Draws the sample into rect (what OnPaint does for the client area).
    void DrawFontSample(CDC* pDC, const CRect& rect);

    int m_nKind = 0;
    int m_nGroup = 0;
    CString m_strFace;

protected:
    void OnPaint();
    DECLARE_MESSAGE_MAP()
};

class CFontListCmbBox : public CComboBox {
public:
    CShowFontStyleWnd* m_pStyleWnd = nullptr;

protected:
    // Red text; while the list is open, the sample of its current entry beside the combo.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    DECLARE_MESSAGE_MAP()
};

class CFontToolBar : public CToolBar {
public:
    CFontToolBar();
    ~CFontToolBar() override;

    void SetItemRect();
    void SetInitFontLangID();
    void SetInitFontGroup();
    void SetInitFontHeight();
    void SetInitFontWidth();
    void SetInitValue();
    void ResetFontWH();
    void SetFontNameByGroup(int nGroup);
    void SetSystemChineseFontName();
    void SetSystemEnglishFontName();
    void DoSlctFont(int& nGroup);
    void ChangeFontInfo(EDITINFO* pInfo);
    void GetFontInfo(EDITINFO* pInfo);
    BOOL PreTranslateMessage(MSG* pMsg) override;

    CComboBox m_cmbLang;
    CComboBox m_cmbGroup;
    CFontListCmbBox m_cmbFace;
    CComboBox m_cmbHeight;
    CComboBox m_cmbWidth;
    CShowFontStyleWnd m_wndStyle;
    CStatic m_stcHeight, m_stcWidth;
    tagUNITPARA m_unit{};
    CFont m_font;
    double m_dHeight = 40.0;
    double m_dWidth = 40.0;
    CString m_strFaceName;
    FONTSTRUCT m_fonts[4];
    int m_nTextAttr = 0;

    // Runs the font selection dialog: a test replaces it (the dialog is then not shown).
    virtual int RunSlctFontDialog(class CDlgSlctFont& dlg);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    // The embedded controls' text in green.
    HBRUSH OnCtlColor(CDC* pDC, CWnd* pWnd, UINT nCtlColor);
    void OnSelChangeLangID();
    void OnSelchangeCmbfontgroup();
    void OnSelchangeCmbfontname();
    void OnSelchangeCmbfontheight();
    void OnSelchangeCmbfontwidth();
    void OnFontNameDropDown();
    void OnFontNameCloseUp();
    DECLARE_MESSAGE_MAP()

private:
    void FillSizeList(CComboBox& box);
    void ShowSize(CComboBox& box, double mm);
    void SendWidth();
    CString FormatSize(double mm) const;
    // The face file of face in group g (2 or more).
    CString SuiteFacePath(int nGroup, const CString& face);
    void SetLanguageSlot(FONTSTRUCT& slot, const struct tagLANGUAGEINFO& info);
};
