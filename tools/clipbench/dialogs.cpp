/*
 * Carries the answers of the editor's dialogs between their controls and their members. Each
 * DoDataExchange lists its DDX_Text pairs once, and the direction of pDX decides whether the
 * members fill the controls or take their text. In the catalogue layout the two spin handlers run
 * that exchange both ways around Stepped.
 */
#include "tools/clipbench/dialogs.h"

#include "platform/ui/commctrl.h"
#include "platform/ui/ddx.h"
#include "tools/clipbench/resource.h"

CAboutDlg::CAboutDlg() : CDialog(IDD_ABOUTBOX) {}

CDlgFolderConvert::CDlgFolderConvert(CWnd* pParent) : CDialog(IDD_FOLDERCONVERT, pParent) {}

void CDlgFolderConvert::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_FOLDER, m_strFolder);
    DDX_Text(pDX, IDC_SOURCE, m_strSource);
    DDX_Text(pDX, IDC_TARGET, m_strTarget);
}

CDlgNewVolume::CDlgNewVolume(CWnd* pParent) : CDialog(IDD_NEWVOLUME, pParent) {}

void CDlgNewVolume::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VOLUME_LABEL, m_strLabel);
    DDX_Text(pDX, IDC_VOLUME_FILE, m_strFile);
}

BEGIN_MESSAGE_MAP(CDlgCatalogLayout, CDialog)
ON_NOTIFY(UDN_DELTAPOS, IDC_ROWS_SPIN, &CDlgCatalogLayout::OnDeltaposRows)
ON_NOTIFY(UDN_DELTAPOS, IDC_COLUMNS_SPIN, &CDlgCatalogLayout::OnDeltaposColumns)
END_MESSAGE_MAP()

CDlgCatalogLayout::CDlgCatalogLayout(CWnd* pParent) : CDialog(IDD_CATALOGLAYOUT, pParent) {}

int CDlgCatalogLayout::Stepped(int value, int delta) {
    // Subtracting in 64 bits keeps extreme typed values from overflowing before the clamp to
    // 1..10000. From 6, a delta of -1 gives 7; from 1, a delta of 1 gives 0 and is raised to 1.
    const long long v = (long long)value - delta;
    return v < 1 ? 1 : v > 10000 ? 10000 : int(v);
}

void CDlgCatalogLayout::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_PICTURE_SIZE, m_dSize);
    DDX_Text(pDX, IDC_ROWS, m_nRows);
    DDX_Text(pDX, IDC_COLUMNS, m_nColumns);
    DDX_Text(pDX, IDC_FIRST_PAGE, m_nFirstPage);
}

void CDlgCatalogLayout::OnDeltaposRows(NMHDR* pNMHDR, LRESULT* pResult) {
    // The boxes are read first, so the step starts from what was typed and the write-back does not
    // overwrite the other fields with old values.
    UpdateData(TRUE);
    m_nRows = Stepped(m_nRows, reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta);
    UpdateData(FALSE);
    *pResult = 0;
}

void CDlgCatalogLayout::OnDeltaposColumns(NMHDR* pNMHDR, LRESULT* pResult) {
    UpdateData(TRUE);
    m_nColumns = Stepped(m_nColumns, reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta);
    UpdateData(FALSE);
    *pResult = 0;
}
