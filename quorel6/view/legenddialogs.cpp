/*
 * Runs the two dialogs that pick one drawing from a graph library. In the first, a choice in the
 * folder tree loads the library tree beside it; the second opens on a library its caller has
 * already named. Both OK handlers go through ChosenDrawing, so IDOK means that m_entry holds a
 * drawing and not a group.
 */
#include "quorel6/view/legenddialogs.h"

#include "platform/ui/ddx.h"
#include "quorel6/shell/resource.h"

bool ChosenDrawing(const CTreeTuKu& tree, tagTUKUMANAGE& entry) {
    const HTREEITEM sel = tree.GetSelectedItem();
    if (!sel || sel == tree.RootItem()) return false;
    // An item's data is its index in Table(). On every false return entry keeps its old value.
    const INT_PTR i = INT_PTR(tree.GetItemData(sel));
    if (i < 0 || i >= tree.Table().GetSize() || tree.Table()[i].nGroup == 1) return false;
    entry = tree.Table()[i];
    return true;
}

// ---- CDlgLegendDir ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgLegendDir, CDialog)
ON_NOTIFY(TVN_SELCHANGED, IDC_LEGEND_DIRTREE, &CDlgLegendDir::OnSelchangedDir)
END_MESSAGE_MAP()

CDlgLegendDir::CDlgLegendDir(CWnd* pParent) : CDialog(IDD_LEGENDDIR, pParent) {}

void CDlgLegendDir::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LEGEND_DIRTREE, m_dir);
    DDX_Control(pDX, IDC_LEGEND_TUKUTREE, m_tuku);
}

BOOL CDlgLegendDir::OnInitDialog() {
    CDialog::OnInitDialog();
    // A folder set before DoModal is kept; otherwise the default one is looked up.
    if (m_strFolder.IsEmpty()) {
        CString index;
        GetTukuIndexFileName(index, m_strFolder, 0);
    }
    m_dir.SetInitData(m_strFolder);
    return TRUE;
}

void CDlgLegendDir::OnSelchangedDir(NMHDR*, LRESULT* pResult) {
    *pResult = 0;
    const HTREEITEM sel = m_dir.GetSelectedItem();
    const INT_PTR node = sel ? INT_PTR(m_dir.GetItemData(sel)) : -1;
    // For node 0, a folder or no selection, the library tree keeps showing what it had.
    if (node <= 0 || size_t(node) >= m_dir.Nodes().size() || m_dir.Nodes()[size_t(node)].nFolder) return;
    const tagTREEDIRNODE& n = m_dir.Nodes()[size_t(node)];
    m_tuku.SetInitData(n.szText, n.szPath);
}

void CDlgLegendDir::OnOK() {
    // Returning without EndDialog keeps the dialog open.
    if (!ChosenDrawing(m_tuku, m_entry)) return;
    // Read from the tree, since the library may have changed with each folder choice.
    m_strPath = m_tuku.LibraryPath();
    EndDialog(IDOK);
}

// ---- CDlgLegend ---------------------------------------------------------------------------

CDlgLegend::CDlgLegend(CWnd* pParent) : CDialog(IDD_LEGEND, pParent) {}

void CDlgLegend::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LEGEND_TUKUTREE, m_tuku);
}

BOOL CDlgLegend::OnInitDialog() {
    CDialog::OnInitDialog();
    // The caller must fill in both strings before DoModal.
    m_tuku.SetInitData(m_strTitle, m_strPath);
    return TRUE;
}

void CDlgLegend::OnOK() {
    if (!ChosenDrawing(m_tuku, m_entry)) return;
    EndDialog(IDOK);
}
