/*
 * Edits five rows of value pairs of a speed record. SetData loads the rows before the dialog is
 * shown, and GetData writes them back and clears the rows behind the first one that is off. The
 * control table kRowControls drives the data exchange, the enabling and both handlers, which find
 * their row by searching it. The handlers read the edits into the members first, so text just
 * typed is kept when the rows change.
 */
#include "plotterpanel/dlgarclntset.h"

#include "platform/ui/commctrl.h"
#include "plotterpanel/resource.h"

// Ids can't be computed from the row number: 1355 is the check of the second row, and the first
// row has its second edit, 1354, before its first spin, 1356.
const int CDlgArcLntSet::kRowControls[5][5] = {
    {1352, 1353, 1356, 1354, 1357}, {1355, 1358, 1359, 1360, 1361}, {1362, 1363, 1364, 1365, 1366},
    {1367, 1368, 1369, 1370, 1371}, {1372, 1373, 1374, 1375, 1376},
};

BEGIN_MESSAGE_MAP(CDlgArcLntSet, CDialog)
ON_CONTROL_RANGE(BN_CLICKED, 1352, 1376, &CDlgArcLntSet::OnRowCheck)
ON_NOTIFY_RANGE(UDN_DELTAPOS, 1352, 1376, &CDlgArcLntSet::OnRowSpin)
END_MESSAGE_MAP()

CDlgArcLntSet::CDlgArcLntSet(CWnd* pParent) : CDialog(IDD_ARCLNTSET, pParent) {}
CDlgArcLntSet::CDlgArcLntSet(UINT nIDTemplate, CWnd* pParent) : CDialog(nIDTemplate, pParent) {}
CDlgAccLntSet::CDlgAccLntSet(CWnd* pParent) : CDlgArcLntSet(IDD_ACCLNTSET, pParent) {}

void CDlgArcLntSet::SetData(tagSPEEDPARA& sp) {
    for (int k = 0; k < 5; ++k) {
        m_nValue1[k] = sp.nBandValue[k];
        if (m_nValue1[k] <= 0) {
            m_bRowOn[k] = 0;
            m_nValue1[k] = m_nValue2[k] = 0;
        } else {
            m_bRowOn[k] = 1;
            m_nValue2[k] = sp.nBandLimit[k];
        }
    }
}

void CDlgArcLntSet::GetData(tagSPEEDPARA& sp) {
    // Stays false after the first row that is off: with checks 1, 1, 0, 1, 0 the fourth row is
    // cleared too.
    bool earlierOn = true;
    for (int k = 0; k < 5; ++k) {
        if (m_bRowOn[k] && earlierOn) {
            sp.nBandValue[k] = m_nValue1[k];
            sp.nBandLimit[k] = m_nValue2[k];
        } else {
            earlierOn = false;
            m_bRowOn[k] = 0;
            sp.nBandValue[k] = sp.nBandLimit[k] = 0;
        }
    }
    for (int k = 0; k < 5; ++k) {
        sp.curve[k].nCurveLimit1 = int16_t(uint16_t(uint32_t(sp.nBandValue[k]) & 0xFFFF));
        sp.curve[k].nCurveLimit2 = int16_t(uint16_t(uint32_t(sp.nBandLimit[k]) & 0xFFFF));
    }
}

void CDlgArcLntSet::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    for (int k = 0; k < 5; ++k) {
        DDX_Check(pDX, kRowControls[k][0], m_bRowOn[k]);
        DDX_Text(pDX, kRowControls[k][1], m_nValue1[k]);
        DDX_Text(pDX, kRowControls[k][3], m_nValue2[k]);
    }
}

// Going down from the second row lets one cleared row switch off all below it: 1, 0, 1, 1, 1
// becomes 1, 0, 0, 0, 0.
void CDlgArcLntSet::ApplyRowRule() {
    for (int k = 1; k < 5; ++k)
        if (!m_bRowOn[k - 1]) m_bRowOn[k] = 0;
    for (int k = 0; k < 5; ++k) {
        CheckDlgButton(kRowControls[k][0], m_bRowOn[k] ? BST_CHECKED : BST_UNCHECKED);
        for (int c = 1; c < 5; ++c)
            if (CWnd* w = GetDlgItem(kRowControls[k][c])) w->EnableWindow(m_bRowOn[k] != 0);
    }
}

BOOL CDlgArcLntSet::OnInitDialog() {
    CDialog::OnInitDialog();
    ApplyRowRule();
    return TRUE;
}

void CDlgArcLntSet::OnRowCheck(UINT id) {
    for (int k = 0; k < 5; ++k)
        if (int(id) == kRowControls[k][0]) {
            if (!UpdateData(TRUE)) return;
            ApplyRowRule();
            return;
        }
}

void CDlgArcLntSet::OnRowSpin(UINT id, NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    for (int k = 0; k < 5; ++k)
        for (int which : {0, 1}) {
            if (int(id) != kRowControls[k][which ? 4 : 2]) continue;
            if (!UpdateData(TRUE)) return;
            int* values = which ? m_nValue2 : m_nValue1;
            // The delta is subtracted, so -1 raises the value by one.
            const int delta = reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
            // A spin can't take a value below the same column of the row above: with 50 there, 50
            // less 1 stays 50. The sum is 64 bits wide so that it can't overflow before the limits
            // apply.
            const int floor = k == 0 ? 1 : values[k - 1];
            const long long v = (long long)values[k] - delta;
            values[k] = int(v < floor ? floor : (v > INT32_MAX ? INT32_MAX : v));
            UpdateData(FALSE);
            return;
        }
}
