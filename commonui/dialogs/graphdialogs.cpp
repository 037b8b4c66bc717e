/*
 * Describes fourteen graph types through one table and lets the user edit a shape's numbers.
 * CDlgGraphPara keeps a working copy of the shape record, filled by SetDlgData; its handlers
 * change that copy and pass its address to the main window. Its parameter button opens
 * CDlgGraphDtail, which shows as many fields as the table gives the type and reports which button
 * closed it. The type must be set in that dialog before it runs, because its controls are shown or
 * hidden once, at the start.
 */
#include "commonui/dialogs/graphdialogs.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "commonui/dialogs/editdlgsupport.h"
#include "drawbook/model/settings.h"
#include "platform/ui/ddx.h"
#include "platform/ui/winapp.h"

namespace {

// Row t belongs to graph type t, and parameter i is labelled by string firstLabel + i, so type 0
// uses 44013 to 44016. Rows may share strings: type 13 shows 44019 and 44020, which are also the
// third and fourth labels of type 2.
struct TypeRow {
    int count, firstLabel;
};
const TypeRow kTypes[14] = {{4, 44013}, {0, 0},     {5, 44017}, {6, 44017}, {6, 44017},
                            {5, 44023}, {7, 44023}, {7, 44023}, {7, 44023}, {0, 0},
                            {4, 44030}, {5, 44030}, {0, 0},     {2, 44019}};

} // namespace

int GraphParaCount(int type) {
    return type >= 0 && type < 14 ? kTypes[type].count : 0;
}

int GraphParaFirstLabel(int type) {
    return type >= 0 && type < 14 ? kTypes[type].firstLabel : 0;
}

UINT GraphToolCommand(int type) {
    static const UINT kTools[13] = {32786, 32787, 32789, 32790, 32960, 32791, 32792,
                                    32793, 32794, 32795, 32961, 32962, 32788};
    return type >= 0 && type < 13 ? kTools[type] : 0;
}

// In type 2 the plain number is the last of five parameters, index 4. Types 3 and 4 have a sixth,
// index 5, which is a length again.
bool GraphParaIsPlain(int type, int i) {
    if (type >= 2 && type <= 5) return i == 4;
    if (type >= 6 && type <= 8) return i >= 4 && i <= 6;
    if (type == 10) return i == 3;
    return false;
}

// ---- Shape parameters ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgGraphDtail, CDlgUnit)
ON_BN_CLICKED(IDC_GD_ADD, &CDlgGraphDtail::OnButtonadd)
ON_BN_CLICKED(IDC_GD_CHANGE, &CDlgGraphDtail::OnBttnchange)
ON_BN_CLICKED(IDC_GD_DELETE, &CDlgGraphDtail::OnBttndel)
END_MESSAGE_MAP()

CDlgGraphDtail::CDlgGraphDtail(CWnd* pParent) : CDlgUnit(IDD_GRAPHDTAIL, pParent) {}

void CDlgGraphDtail::SetLineStyle(int type) {
    m_nType = type;
    for (int i = 0; i < 8; ++i)
        if (GraphParaIsPlain(type, i)) m_edit[i].SetNewUnit(6);
}

void CDlgGraphDtail::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    // All eight fields are exchanged whatever the type, so the hidden ones carry their values
    // through the dialog unchanged in meaning and are parsed along with the rest when it closes.
    for (int i = 0; i < 8; ++i) {
        DDX_Control(pDX, IDC_GD_VALUE0 + 2 * i, m_edit[i]);
        DDX_TextMetric(pDX, IDC_GD_VALUE0 + 2 * i, m_fValue[i]);
    }
    DDX_Check(pDX, IDC_GD_FLAG, m_bFlag);
}

BOOL CDlgGraphDtail::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    for (CEditMetric& e : m_edit)
        e.CreateSpin();
    const int count = GraphParaCount(m_nType);
    for (int i = 0; i < 8; ++i) {
        const BOOL show = i < count;
        if (CWnd* w = GetDlgItem(IDC_GD_LABEL0 + 2 * i)) {
            w->ShowWindow(show ? SW_SHOW : SW_HIDE);
            CString text;
            if (show && text.LoadString(UINT(GraphParaFirstLabel(m_nType) + i))) w->SetWindowText(text);
        }
        if (CWnd* w = GetDlgItem(IDC_GD_VALUE0 + 2 * i)) w->ShowWindow(show ? SW_SHOW : SW_HIDE);
    }
    for (int id : {IDC_GD_ADD, IDC_GD_CHANGE, IDC_GD_DELETE})
        if (CWnd* w = GetDlgItem(id)) w->ShowWindow(count > 0 ? SW_SHOW : SW_HIDE);
    // The flag does not follow the parameter count: types 9 and 12 have no parameters and still
    // show it, while the three buttons above are hidden for them.
    const bool flag = m_nType == 5 || m_nType == 6 || m_nType == 7 || (m_nType >= 9 && m_nType <= 12);
    if (CWnd* w = GetDlgItem(IDC_GD_FLAG)) w->ShowWindow(flag ? SW_SHOW : SW_HIDE);
    if (CWnd* w = GetDlgItem(IDC_GD_VALUE0)) w->SetFocus();
    // Returning 0 keeps the focus set just above; a non-zero result would let the dialog manager
    // choose the first control itself.
    return 0;
}

void CDlgGraphDtail::EndWith(int action) {
    // A field that cannot be read keeps the dialog open with the action still unset.
    if (!UpdateData(TRUE)) return;
    m_nAction = action;
    EndDialog(IDOK);
}

void CDlgGraphDtail::OnButtonadd() {
    EndWith(1);
}
void CDlgGraphDtail::OnBttnchange() {
    EndWith(2);
}
void CDlgGraphDtail::OnBttndel() {
    EndWith(4);
}

// ---- Border width -------------------------------------------------------------------------------

CDlgGraphAddBorder::CDlgGraphAddBorder(CWnd* pParent) : CDlgUnit(IDD_GRAPHADDBORDER, pParent) {}

void CDlgGraphAddBorder::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GB_WIDTH, m_edit);
    DDX_TextMetric(pDX, IDC_GB_WIDTH, m_fWidth);
}

BOOL CDlgGraphAddBorder::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    m_edit.CreateSpin();
    return TRUE;
}

// ---- Parameter panel ----------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgGraphPara, CDialog)
ON_CBN_SELCHANGE(IDC_GP_TYPE, &CDlgGraphPara::OnSelchangeCmbgraphtype)
ON_CBN_SELCHANGE(IDC_GP_LINEWIDTH, &CDlgGraphPara::OnSelchangeCmblinewidth)
ON_NOTIFY(UDN_DELTAPOS, IDC_GP_SPIN_HEIGHT, &CDlgGraphPara::OnDeltaposSpinheight)
ON_NOTIFY(UDN_DELTAPOS, IDC_GP_SPIN_WIDTH, &CDlgGraphPara::OnDeltaposSpinwidth)
ON_WM_VSCROLL()
ON_BN_CLICKED(IDC_GP_CHANGEPARA, &CDlgGraphPara::OnBttnchangepara)
END_MESSAGE_MAP()

CDlgGraphPara::CDlgGraphPara(CWnd* pParent) : CDialog(IDD_GRAPHPARA, pParent) {
    // No shape yet: OnBttnchangepara refuses a negative type. Selecting row 0 in OnInitDialog
    // leaves this as it is, because SetCurSel sends no CBN_SELCHANGE.
    m_para.nType = -1;
}

void CDlgGraphPara::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    // This runs in both directions but matters when the fields are filled; on saving, DDX_Text
    // overwrites both sizes afterwards.
    m_dHeight = editdlg::Hundredths(m_dHeight);
    m_dWidth = editdlg::Hundredths(m_dWidth);
    DDX_Control(pDX, IDC_GP_TYPE, m_cmbType);
    DDX_Control(pDX, IDC_GP_LINEWIDTH, m_cmbWidth);
    DDX_Text(pDX, IDC_GP_HEIGHT, m_dHeight);
    DDX_Text(pDX, IDC_GP_WIDTH, m_dWidth);
}

BOOL CDlgGraphPara::OnInitDialog() {
    CDialog::OnInitDialog();
    for (int i = 0; i < 14; ++i) {
        CString name;
        name.LoadString(UINT(IDS_GRAPHTYPE0 + i));
        m_cmbType.AddString(name);
    }
    m_cmbType.SetCurSel(0);
    CWordArray values;
    CStringArray keys;
    GetININameValue("LINEWIDTH", values, keys);
    for (int i = 0; i < keys.GetSize() && i < values.GetSize(); ++i) {
        const int at = m_cmbWidth.AddString(keys[i]);
        // The item data is the width itself, which OnSelchangeCmblinewidth reads back without
        // parsing the text.
        m_cmbWidth.SetItemData(at, DWORD_PTR(values[i]));
    }
    m_cmbWidth.SetCurSel(0);
    return 1;
}

void CDlgGraphPara::Send(int action) {
    // SendMessage returns after the receiver has finished, so it can read the panel's own record
    // in place. The caller must therefore update m_para before calling Send.
    if (CWnd* main = AfxGetMainWnd())
        main->SendMessage(WM_GRAPHPARACHANGED, WPARAM(action), reinterpret_cast<LPARAM>(&m_para));
}

void CDlgGraphPara::SelectWidthText(int width) {
    CString format;
    if (!format.LoadString(IDS_LINEWIDTH_FORMAT)) format = "%d";
    char text[32];
    std::snprintf(text, sizeof text, format.GetString(), width);
    // The lookup goes by the displayed text, so a width already listed is not added twice. A new
    // one takes row 0 with its number as item data, and picking it later works like any preset.
    int at = m_cmbWidth.FindStringExact(-1, text);
    if (at < 0) {
        at = m_cmbWidth.InsertString(0, text);
        m_cmbWidth.SetItemData(at, DWORD_PTR(width));
    }
    m_cmbWidth.SetCurSel(at);
}

void CDlgGraphPara::SetDlgData(tagGRAPHPARA* para) {
    if (!para) return;
    UpdateData(TRUE);
    m_para = *para;
    m_cmbType.SetCurSel(m_para.nType);
    SelectWidthText(int(m_para.dLineWidth));
    // The size is the extent of the rectangle: top 10 and bottom 45 give a height of 35.
    m_dHeight = m_para.rect.bottom - m_para.rect.top;
    m_dWidth = m_para.rect.right - m_para.rect.left;
    UpdateData(FALSE);
}

void CDlgGraphPara::OnSelchangeCmbgraphtype() {
    const int t = m_cmbType.GetCurSel();
    if (t < 0) return;
    m_para.nType = t;
    if (CWnd* b = GetDlgItem(IDC_GP_CHANGEPARA)) b->EnableWindow(!(t == 1 || t == 8 || t == 13));
    // Type 13 has no tool command, so choosing it changes the record and sends nothing.
    if (const UINT tool = GraphToolCommand(t))
        if (CWnd* main = AfxGetMainWnd()) main->SendMessage(WM_COMMAND, WPARAM(tool), 0);
}

void CDlgGraphPara::OnSelchangeCmblinewidth() {
    const int at = m_cmbWidth.GetCurSel();
    if (at < 0) return;
    const double width = double(int(m_cmbWidth.GetItemData(at)));
    // Picking the width already in use is not reported again.
    if (std::fabs(width - m_para.dLineWidth) <= 0.00001) return;
    m_para.dLineWidth = width;
    Send(2);
}

void CDlgGraphPara::OnDeltaposSpinheight(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    // Only the field moves on each step. OnVScroll puts the size into the record and sends it when
    // the scrolling ends.
    m_dHeight -= editdlg::Delta(pNMHDR);
    UpdateData(FALSE);
}

void CDlgGraphPara::OnDeltaposSpinwidth(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dWidth -= editdlg::Delta(pNMHDR);
    UpdateData(FALSE);
}

void CDlgGraphPara::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    const int id = pScrollBar ? pScrollBar->GetDlgCtrlID() : 0;
    // The left and top edges stay fixed and the opposite edge moves: left 20 with width 35 puts
    // right at 55.
    if (nSBCode == SB_ENDSCROLL && (id == IDC_GP_SPIN_WIDTH || id == IDC_GP_SPIN_HEIGHT)) {
        if (id == IDC_GP_SPIN_WIDTH)
            m_para.rect.right = m_para.rect.left + m_dWidth;
        else
            m_para.rect.bottom = m_para.rect.top + m_dHeight;
        Send(3);
        return;
    }
    CDialog::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CDlgGraphPara::OnOK() {
    HWND focus = ::GetFocus();
    HWND child = focus;
    // The focus may be in the edit inside a combo box, so climb to the panel's direct child, whose
    // id the switch below knows. Null means the focus is outside the panel.
    while (child && ::GetParent(child) != m_hWnd)
        child = ::GetParent(child);
    if (!child) return;
    if (!UpdateData(TRUE)) return;
    switch (::GetDlgCtrlID(child)) {
    case IDC_GP_LINEWIDTH: {
        char text[18] = {};
        m_cmbWidth.GetWindowText(text, sizeof text);
        // atoi stops at the first character that is no digit, so "3.5" gives 3 and text without a
        // number gives 0.
        const int width = std::atoi(text);
        SelectWidthText(width);
        if (std::fabs(width - m_para.dLineWidth) > 0.00001) {
            m_para.dLineWidth = width;
            Send(2);
        }
        break;
    }
    case IDC_GP_WIDTH:
        m_para.rect.right = m_para.rect.left + m_dWidth;
        Send(3);
        break;
    case IDC_GP_HEIGHT:
        m_para.rect.bottom = m_para.rect.top + m_dHeight;
        Send(3);
        break;
    default:
        break;
    }
    if (HWND next = ::GetNextDlgTabItem(m_hWnd, child, FALSE)) ::SetFocus(next);
}

void CDlgGraphPara::OnBttnchangepara() {
    const int t = m_para.nType;
    if (t < 0 || t == 1 || t == 8 || t == 11 || t == 12) return;
    CDlgGraphDtail dlg;
    dlg.m_nType = t;
    for (int i = 0; i < 8; ++i)
        dlg.m_fValue[i] = float(editdlg::Hundredths(m_para.dValue[i]));
    dlg.m_bFlag = m_para.nFlag;
    // Cancel leaves the record untouched, since the dialog worked on copies.
    if (dlg.DoModal() != IDOK) return;
    for (int i = 0; i < 8; ++i)
        m_para.dValue[i] = dlg.m_fValue[i];
    m_para.nFlag = dlg.m_bFlag;
    if (dlg.m_nAction) Send(dlg.m_nAction);
}
