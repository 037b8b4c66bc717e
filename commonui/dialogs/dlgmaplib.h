// The graph-library browser (dialog 138, modeless): the library types of the program INI's
// "MAP LIB TYPE", the libraries of the chosen type, and the chosen library's entries as
// thumbnails to drag onto the drawing, with the size a dropped entry gets.
#pragma once

#include "commonui/dialogs/maplib.h"
#include "moredialogs/dlgunit.h"
#include "moredialogs/unitedit.h"
#include "platform/base/collections.h"
#include "platform/ui/controls.h"

class CDlgMapLib : public CDlgUnit, public CMapLibSizeSource {
    DECLARE_DYNAMIC(CDlgMapLib)
public:
    explicit CDlgMapLib(CWnd* pParent = NULL);
    ~CDlgMapLib() override;

    // Shows the user libraries (the last type) with library index chosen and its first entry.
    void ResetUserLib(UINT index);
    // Rebuilds the library list for the type and shows the first library.
    void ResetMapNameCmb(const CString& type);
    // Rebuilds the thumbnails for library index of the chosen type.
    void ResetMapList(int index);
    // The dialog's width and height (height = width when equal), in whole millimetres.
    void GetItemWH(int& width, int& height) override;

    int m_nNumber = 1;
    float m_fWidth = 64.0f, m_fHeight = 64.0f;
    BOOL m_bEqual = FALSE;

    CComboBox m_cmbType, m_cmbName;
    CMapLibListBox m_list;
    CEditMetric m_editWidth, m_editHeight;
    CString m_strFolder;
    CStringArray m_fileNames;
    int m_nKind = MAPLIB_USER;
    int m_nCount = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeType();
    void OnSelchangeName();
    void OnSelchangeList();
    void OnDeltaposNumber(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposWidth(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposHeight(NMHDR* pNMHDR, LRESULT* pResult);
    void OnKillfocusWidth();
    void OnKillfocusHeight();
    void OnEqual();
    LRESULT OnDeleteLegend(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()

private:
    void SelectNumber();
    // The number typed in 1168 into m_nNumber, when it is one.
    void TakeTypedNumber();
    void ShowNumber();
    // The section named by the type's key of "MAP LIB TYPE".
    CString TypeSection(const CString& type) const;
    CString CurrentType() const;
};
