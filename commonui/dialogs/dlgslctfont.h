// The font type picker: a font type (system fonts with Chinese names, system fonts with Western
// names, or one of the suite's font libraries), a font of that type, and its outline sample.
#pragma once

#include "drawbook/text/wordinfo.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

// Resource ids (commonuirc).
enum : UINT {
    IDD_SLCTFONT = 136,
    IDC_SLCTFONT_TYPE = 1150,
    IDC_SLCTFONT_NAME = 1151,
    IDC_SLCTFONT_SAMPLE = 1152,
    IDS_SLCTFONT_SAMPLE = 44035,
    IDS_SLCTFONT_NOFILE = 44036,
    IDS_SLCTFONT_SAMPLE_ASCII = 44037,
};

class CDlgSlctFont : public CDialog {
public:
    explicit CDlgSlctFont(CWnd* pParent = NULL);
    ~CDlgSlctFont() override;

    int m_nTypeIndex = 0;  // in: preset; out: the type chosen last
    CString m_strFontName; // in: preset; out: the font chosen
    int m_nResultType = 0; // out: the chosen type's item data on OK, 0 without a type
    FONTSTRUCT m_fonts[4];

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeCmbfonttye();
    void OnSelchangeListfontname();
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void ResetListBox(int nTypeIndex);
    void DrawFontSample(LPDRAWITEMSTRUCT lpDrawItemStruct);
    // Sets the selected suite font's use flag (1 not used, 2 used) in the list and its library.
    void OnBttnnouse();
    void OnBttnsetuse();
    DECLARE_MESSAGE_MAP()

    CComboBox m_cmbType;
    CListBox m_listName;

private:
    void SetUseFlag(int nFlag);
    // The section of the suite font library at type index nTypeIndex (2 or more); "" otherwise.
    CString LibrarySection(int nTypeIndex);
};
