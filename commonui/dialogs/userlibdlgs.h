// The user-library dialogs: CDlgAddToUserLib chooses the user library that the caller then adds
// a graphic to; CDlgFlagManage shows the insignia library "quoflag.smb" beside the program, adds
// the caller's graphic to it or deletes entries, and returns the chosen entry and width.
#pragma once

#include "commonui/dialogs/maplib.h"
#include "moredialogs/dlgunit.h"
#include "moredialogs/unitedit.h"
#include "platform/base/collections.h"
#include "platform/ui/controls.h"
#include "platform/ui/reportctl.h"
#include "ringcore/model/ringarray.h"

class CDlgAddToUserLib : public CDialog {
    DECLARE_DYNAMIC(CDlgAddToUserLib)
public:
    explicit CDlgAddToUserLib(CWnd* pParent = NULL);
    ~CDlgAddToUserLib() override;

    // After the caller's AddUserLib on m_strPath succeeded with the library's new count: writes
    // the library's key in "USER DEF MAPLIB" with that count. 1/0.
    int WriteNewCount(int count);

    int m_nIndex = -1;
    CString m_strPath; // the chosen library, set on OK
    CString m_strFolder;
    CStringArray m_fileNames, m_names;
    CComboBox m_cmbLib;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeCmbusermaplib();
    DECLARE_MESSAGE_MAP()

private:
    // The path of the selection checked: 0 when it can take an entry, else the message shown.
    int CheckSelection(CString& path);
};

class CDlgMaplibManager : public CDialog {
    DECLARE_DYNAMIC(CDlgMaplibManager)
public:
    explicit CDlgMaplibManager(CWnd* pParent = NULL);
    ~CDlgMaplibManager() override;

    CListCtrl m_list; // item text: the display name; item data: the entry count
    CStringArray m_fileNames;
    CString m_strFolder;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBttnaddnew();
    void OnBttnchangename();
    void OnBttnbackup();
    void OnBttnimport();
    void OnEndlabeleditListmapname(NMHDR* pNMHDR, LRESULT* pResult);
    void OnIgnore(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

private:
    void AppendAndEdit(const CString& text, int count, const CString& file);
};

class CDlgFlagManage : public CDlgUnit {
    DECLARE_DYNAMIC(CDlgFlagManage)
public:
    explicit CDlgFlagManage(CWnd* pParent = NULL);
    ~CDlgFlagManage() override;

    float m_fWidth = 3.0f;
    int m_nIndex = 0;
    // Set by the caller: the graphic to add, and whether adding is allowed.
    CRingArray m_rings;
    int m_bCanAdd = 0;
    CString m_strPath; // the insignia library, set by the dialog

    CEditMetric m_editWidth;
    CMapLibListBox m_list;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnBttnadd();
    void OnDeltaposSpinsize(NMHDR* pNMHDR, LRESULT* pResult);
    LRESULT OnDeleteLegend(WPARAM wParam, LPARAM lParam);
    DECLARE_MESSAGE_MAP()
};
