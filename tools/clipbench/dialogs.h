// The editor's own dialogs: the About box (100), the folder conversion (138), the new volume
// (139) and the catalogue layout (140).
#pragma once

#include "platform/base/cstring.h"
#include "platform/ui/dialog.h"

#include "platform/ui/commctrl.h"

class CAboutDlg : public CDialog {
public:
    CAboutDlg();
};

// The folder, the source file name or pattern and the library file to write; all start empty.
class CDlgFolderConvert : public CDialog {
public:
    explicit CDlgFolderConvert(CWnd* pParent = nullptr);
    CString m_strFolder, m_strSource, m_strTarget;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// The volume label and its file name; both start empty.
class CDlgNewVolume : public CDialog {
public:
    explicit CDlgNewVolume(CWnd* pParent = nullptr);
    CString m_strLabel, m_strFile;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Picture size (mm), rows and columns per page and the number of the first page.
class CDlgCatalogLayout : public CDialog {
public:
    explicit CDlgCatalogLayout(CWnd* pParent = nullptr);
    double m_dSize = 40;
    int m_nRows = 6;
    int m_nColumns = 4;
    int m_nFirstPage = 1;
    // A spin step: value minus the step, at least 1.
    static int Stepped(int value, int delta);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDeltaposRows(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposColumns(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
