/*
 * Shows the limit, signal and origin settings of a controller and hands them back through public
 * members, without reading or writing a file itself. DoDataExchange carries the values both ways,
 * and OnInitDialog prepares the origin list and the view for the machine kind.
 */
#include "plotterpanel/dlglmtset.h"

#include <algorithm>

#include "plotterpanel/resource.h"

CDlgLmtSet::CDlgLmtSet(CWnd* pParent) : CDialog(IDD_LMTSET, pParent) {}

void CDlgLmtSet::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LMT_ORIGIN, m_cmbOrigin);
    // Each radio exchange names the first button of a group and stores the position of the chosen
    // one, counted from 0.
    DDX_Radio(pDX, IDC_LMT_R, m_nRLimit);
    DDX_Radio(pDX, IDC_LMT_TOOL, m_nToolLimit);
    DDX_Radio(pDX, IDC_LMT_XPLUS, m_nXPlusLimit);
    DDX_Radio(pDX, IDC_LMT_XMINUS, m_nXMinusLimit);
    DDX_Radio(pDX, IDC_LMT_YPLUS, m_nYPlusLimit);
    DDX_Radio(pDX, IDC_LMT_YMINUS, m_nYMinusLimit);
    DDX_Radio(pDX, IDC_LMT_ZPLUS, m_nZPlusLimit);
    DDX_Radio(pDX, IDC_LMT_ZMINUS, m_nZMinusLimit);
    DDX_Text(pDX, IDC_LMT_HOMESPEED, m_nHomeSpeed);
    DDX_Radio(pDX, IDC_LMT_SPINDLEON, m_nSpindleOn);
    DDX_Text(pDX, IDC_LMT_ZLIFTSPEED, m_nZLiftSpeed);
    DDX_Text(pDX, IDC_LMT_ZCOUNT, m_nZAxisNumber);
    DDX_CBIndex(pDX, IDC_LMT_ORIGIN, m_nOriginPos);
    DDX_Radio(pDX, IDC_LMT_PULSEEDGE, m_nPulseEdge);
    DDX_Text(pDX, IDC_LMT_SPINDLEMAX, m_nSpindleMax);
    DDX_Radio(pDX, IDC_LMT_RFORWARD, m_nRForward);
    DDX_Radio(pDX, IDC_LMT_XFORWARD, m_nXForward);
    DDX_Radio(pDX, IDC_LMT_ZFORWARD, m_nZForward);
    DDX_Radio(pDX, IDC_LMT_YFORWARD, m_nYForward);
}

BOOL CDlgLmtSet::OnInitDialog() {
    // Keeps the index within the four origin texts, so 7 becomes 3.
    m_nOriginPos = std::clamp(m_nOriginPos, 0, 3);
    CDialog::OnInitDialog();
    for (UINT id = IDS_ORIGIN_LL; id < IDS_ORIGIN_LL + 4; ++id) {
        CString text;
        text.LoadString(id);
        m_cmbOrigin.AddString(text);
    }
    // The origin can be selected only now that its list has entries.
    UpdateData(FALSE);
    // Hidden edits still take part in the exchange, so OK returns the caller's numbers.
    if (m_nMachineType == 1)
        for (int id : {IDC_LMT_ZCOUNT, IDC_LMT_SPINDLEMAX, IDC_LMT_LABEL1, IDC_LMT_LABEL2, IDC_LMT_LABEL3})
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    return TRUE;
}
