/*
 * Edits the laser settings of a device record and carries its laser values along. SetInitData and
 * GetData convert between record and members, with two of the laser values held as hundredths in
 * the record. OnInitDialog fills the frequency list, whose index is what the record stores, and
 * OnSpin steps the numbers within their limits.
 */
#include "plotterpanel/pageusbdevmoreset.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/commctrl.h"
#include "plotterpanel/resource.h"

namespace {
constexpr int kDelayEdit = 1345;

// Rounded to the nearest hundredth: the values are carried, and 0.29 x 100 is 28.999... in
// binary, so truncation would lower some of them on every pass.
int16_t Hundredths(float v) {
    // The clamp keeps the result within 16 bits: 0.29 gives 29, while 400 gives 40000 and is
    // stored as 32767.
    return int16_t(std::clamp(jobwriters::ToWholeNumber(std::round(double(v) * 100.0)), -32768, 32767));
}
} // namespace

BEGIN_MESSAGE_MAP(CPageUSBDevMoreSet, CPageUnitSet)
ON_NOTIFY(UDN_DELTAPOS, 10000, &CPageUSBDevMoreSet::OnDeltaposSpinSize)
ON_NOTIFY_RANGE(UDN_DELTAPOS, IDC_MORE_DUTYSPIN, IDC_MORE_BASESPIN, &CPageUSBDevMoreSet::OnSpin)
END_MESSAGE_MAP()

CPageUSBDevMoreSet::CPageUSBDevMoreSet() : CPageUnitSet(IDD_USBDEVMORESET) {}

void CPageUSBDevMoreSet::SetInitData(tagDEVICEPARA& d) {
    m_nFreqIndex = d.nSpindleOrPwm;
    m_nPowerMode = d.nPowerMode;
    m_nDuty = d.nDutyCycle;
    m_nDelay = d.nAxisZOrDelay;
    m_fLaser1 = float(d.nLaserValue1 * 0.01);
    m_fLaser2 = float(d.nLaserValue2 * 0.01);
    m_nLaser3 = d.wLaserValue3;
    m_nBaseCount = d.wBaseCount;
}

void CPageUSBDevMoreSet::GetData(tagDEVICEPARA& d) {
    d.nSpindleOrPwm = m_nFreqIndex;
    d.nPowerMode = m_nPowerMode;
    d.nDutyCycle = m_nDuty;
    d.nAxisZOrDelay = m_nDelay;
    d.nLaserValue1 = Hundredths(m_fLaser1);
    d.nLaserValue2 = Hundredths(m_fLaser2);
    d.wLaserValue3 = uint16_t(m_nLaser3);
    d.wBaseCount = uint16_t(m_nBaseCount);
}

void CPageUSBDevMoreSet::DoDataExchange(CDataExchange* pDX) {
    CPageUnitSet::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MORE_FREQ, m_cmbFreq);
    DDX_CBIndex(pDX, IDC_MORE_FREQ, m_nFreqIndex);
    DDX_Radio(pDX, IDC_MORE_POWERMODE, m_nPowerMode);
    DDX_Text(pDX, IDC_MORE_DUTY, m_nDuty);
    // Without this control in the template, m_nDelay keeps the record's value.
    if (GetDlgItem(kDelayEdit)) DDX_Text(pDX, kDelayEdit, m_nDelay);
}

BOOL CPageUSBDevMoreSet::OnInitDialog() {
    const int index = m_nFreqIndex;
    CPageUnitSet::OnInitDialog();
    // Entry 0 reads 125.0000k and entry 1023 reads 0.1221k, so the divisor is the index plus one.
    for (int i = 1; i <= 1024; ++i) {
        CString text;
        text.Format("%.4fk", 125.0 / i);
        m_cmbFreq.AddString(text);
    }
    m_nFreqIndex = index;
    // The base class ran its exchange while the list was empty, so the selection has to be set
    // again here.
    if (m_nFreqIndex >= 0) m_cmbFreq.SetCurSel(m_nFreqIndex);
    return TRUE;
}

void CPageUSBDevMoreSet::OnSpin(UINT id, NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    // Typed text is taken in first, so the step starts from what the edit shows.
    if (!UpdateData(TRUE)) return;
    const int delta = reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
    if (id == IDC_MORE_DUTYSPIN)
        m_nDuty = std::clamp(m_nDuty - delta, 1, 100);
    else if (id == IDC_MORE_DELAYSPIN)
        m_nDelay = std::max(m_nDelay - delta, 0);
    else if (id == IDC_MORE_BASESPIN)
        m_nBaseCount = std::max(m_nBaseCount - delta, 1);
    else
        return;
    UpdateData(FALSE);
}
