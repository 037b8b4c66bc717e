#include "commonui/dialogs/graphdialogs.h"

#include "platform/ui/ddx.h"

namespace {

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
    const bool flag = m_nType == 5 || m_nType == 6 || m_nType == 7 || (m_nType >= 9 && m_nType <= 12);
    if (CWnd* w = GetDlgItem(IDC_GD_FLAG)) w->ShowWindow(flag ? SW_SHOW : SW_HIDE);
    if (CWnd* w = GetDlgItem(IDC_GD_VALUE0)) w->SetFocus();
    return 0;
}

void CDlgGraphDtail::EndWith(int action) {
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
