/*
 * Moves a device record into page members and back, and unpacks its two limit masks into one state
 * per signal for a separate dialog. SetInitData fills the members, DoDataExchange ties the drive
 * and text ones to the edit controls, and GetData writes the members into a record. OnBttnmore
 * makes a similar round trip for the masks through kSignals and changes the members only after OK.
 * GetData doesn't read the controls itself, so they have to be transferred to the members before
 * it is called.
 */
#include "plotterpanel/pageusbdevattr.h"

#include "plotterpanel/dlglmtset.h"
#include "plotterpanel/resource.h"

using jobwriters::GetFixedText;
using jobwriters::SetFixedText;
using jobwriters::ToWholeNumber;

BEGIN_MESSAGE_MAP(CPageUSBDevAttr, CPropertyPage)
ON_BN_CLICKED(IDC_ATTR_MORE, &CPageUSBDevAttr::OnBttnmore)
END_MESSAGE_MAP()

CPageUSBDevAttr::CPageUSBDevAttr() : CPropertyPage(IDD_USBDEVATTR) {}

// With use 18 and level 2, bit 2 gives 0, bit 16 gives 1 and bit 4 gives 2.
int CPageUSBDevAttr::GetLmtStatus(int use, int level, int bit) {
    if (!(use & bit)) return 2;
    return (level & bit) ? 0 : 1;
}

// Bits are only added, so the masks must start at zero for states 1 and 2 to leave their bits
// clear. Working in uint16_t lets bit 32768 fit the short, where it becomes the sign bit.
void CPageUSBDevAttr::SetLmtStatus(short& use, short& level, int bit, int state) {
    if (state < 2) use = short(uint16_t(use) | uint16_t(bit));
    if (state == 0) level = short(uint16_t(level) | uint16_t(bit));
}

void CPageUSBDevAttr::SetInitData(tagDEVICEPARA& d) {
    m_devicePara = d;
    m_strMaker = GetFixedText(d.szMaker).c_str();
    m_strModel = GetFixedText(d.szModel).c_str();
    // X keeps the double as it is, while the Y and Z travels per revolution are narrowed to float,
    // so GetData returns those two at float precision.
    m_dXPerRev = d.axisX.dTravelPerRev;
    m_nXPulse = d.axisX.nStepsPerRev;
    m_fXTravel = float(d.nTravelX);
    m_nXSub = d.axisX.nMicroSteps;
    m_fYPerRev = float(jobwriters::ThroughFloat(d.axisY.dTravelPerRev));
    m_nYPulse = d.axisY.nStepsPerRev;
    m_fYTravel = float(d.nTravelY);
    m_nYSub = d.axisY.nMicroSteps;
    m_fZPerRev = float(jobwriters::ThroughFloat(d.axisZ.dTravelPerRev));
    m_nZPulse = d.axisZ.nStepsPerRev;
    m_fZTravel = float(d.nTravelZ);
    m_nZSub = d.axisZ.nMicroSteps;
    m_nRPulse = d.nRotaryPulse;
    m_fRBacklash = float(jobwriters::ThroughFloat(d.dRotaryBacklash));
    m_nRSub = d.nRotarySubdivision;
    m_nLimitUse = short(d.wLimitUse);
    m_nLimitLevel = short(d.wLimitLevel);
    m_nHomeSpeed = d.nHomeSpeed;
    m_nZLiftSpeed = d.nZLiftSpeed;
    m_nZAxisNumber = d.nAxisZOrDelay;
    m_nOriginPos = d.nOriginPos;
    m_nSpindleMax = d.nSpindleOrPwm;
}

namespace {

// An unchanged text leaves its field as it was, bytes after the zero included, so records pass
// through byte for byte.
template <size_t N> void PutText(char (&field)[N], const CString& text) {
    if (GetFixedText(field) != static_cast<const char*>(text)) SetFixedText(field, text);
}

} // namespace

void CPageUSBDevAttr::GetData(tagDEVICEPARA& d) {
    PutText(d.szMaker, m_strMaker);
    PutText(d.szModel, m_strModel);
    d.axisX.dTravelPerRev = m_dXPerRev;
    d.axisX.nStepsPerRev = m_nXPulse;
    d.nTravelX = ToWholeNumber(m_fXTravel);
    d.axisX.nMicroSteps = m_nXSub;
    d.axisY.dTravelPerRev = m_fYPerRev;
    d.axisY.nStepsPerRev = m_nYPulse;
    d.nTravelY = ToWholeNumber(m_fYTravel);
    d.axisY.nMicroSteps = m_nYSub;
    d.axisZ.dTravelPerRev = m_fZPerRev;
    d.axisZ.nStepsPerRev = m_nZPulse;
    d.nTravelZ = ToWholeNumber(m_fZTravel);
    d.axisZ.nMicroSteps = m_nZSub;
    d.nRotaryPulse = m_nRPulse;
    d.dRotaryBacklash = m_fRBacklash;
    d.nRotarySubdivision = m_nRSub;
    d.wLimitUse = uint16_t(m_nLimitUse);
    d.wLimitLevel = uint16_t(m_nLimitLevel);
    d.nHomeSpeed = m_nHomeSpeed;
    d.nZLiftSpeed = m_nZLiftSpeed;
    d.nAxisZOrDelay = m_nZAxisNumber;
    d.nOriginPos = int16_t(m_nOriginPos);
    d.nSpindleOrPwm = m_nSpindleMax;
}

namespace {

// The limit dialog's signal members with their mask bits.
struct Signal {
    int CDlgLmtSet::*member;
    int bit;
};
// Both loops in OnBttnmore walk this table, so one entry carries a signal in both directions. Bits
// 1024 and 2048 have no entry and end up clear in both masks after OK.
constexpr Signal kSignals[] = {
    {&CDlgLmtSet::m_nXMinusLimit, 16}, {&CDlgLmtSet::m_nXPlusLimit, 128}, {&CDlgLmtSet::m_nYMinusLimit, 32},
    {&CDlgLmtSet::m_nYPlusLimit, 8},   {&CDlgLmtSet::m_nZMinusLimit, 64}, {&CDlgLmtSet::m_nZPlusLimit, 4},
    {&CDlgLmtSet::m_nToolLimit, 2},    {&CDlgLmtSet::m_nRLimit, 1},       {&CDlgLmtSet::m_nSpindleOn, 256},
    {&CDlgLmtSet::m_nPulseEdge, 512},  {&CDlgLmtSet::m_nXForward, 4096},  {&CDlgLmtSet::m_nYForward, 8192},
    {&CDlgLmtSet::m_nZForward, 16384}, {&CDlgLmtSet::m_nRForward, 32768},
};

} // namespace

void CPageUSBDevAttr::OnBttnmore() {
    CDlgLmtSet dlg(this);
    for (const Signal& s : kSignals) {
        // From bit 256 up the use mask is ignored on the way in: its bits count as set, so these
        // signals open as 0 or 1, never 2.
        const int use = s.bit >= 256 ? 0xFFFF : uint16_t(m_nLimitUse);
        dlg.*s.member = GetLmtStatus(use, uint16_t(m_nLimitLevel), s.bit);
    }
    dlg.m_nHomeSpeed = m_nHomeSpeed;
    dlg.m_nZLiftSpeed = m_nZLiftSpeed;
    dlg.m_nZAxisNumber = m_nZAxisNumber;
    dlg.m_nOriginPos = m_nOriginPos;
    dlg.m_nSpindleMax = m_nSpindleMax;
    dlg.m_nMachineType = m_nMachineType;
    if (dlg.DoModal() != IDOK) return;
    // The masks are rebuilt from zero. For bit 16, state 0 sets it in both, state 1 in use alone,
    // and state 2 in neither.
    short use = 0, level = 0;
    for (const Signal& s : kSignals)
        SetLmtStatus(use, level, s.bit, dlg.*s.member);
    m_nLimitUse = use;
    m_nLimitLevel = level;
    m_nHomeSpeed = dlg.m_nHomeSpeed;
    m_nZLiftSpeed = dlg.m_nZLiftSpeed;
    m_nZAxisNumber = dlg.m_nZAxisNumber;
    m_nOriginPos = dlg.m_nOriginPos;
    m_nSpindleMax = dlg.m_nSpindleMax;
}

void CPageUSBDevAttr::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_ATTR_MAKER, m_strMaker);
    DDX_Text(pDX, IDC_ATTR_MODEL, m_strModel);
    DDX_Text(pDX, 1001, m_dXPerRev);
    DDX_Text(pDX, 1002, m_nXPulse);
    DDX_Text(pDX, 1000, m_fXTravel);
    DDX_Text(pDX, 1003, m_nXSub);
    DDX_Text(pDX, 1005, m_fYPerRev);
    DDX_Text(pDX, 1006, m_nYPulse);
    DDX_Text(pDX, 1004, m_fYTravel);
    DDX_Text(pDX, 1007, m_nYSub);
    DDX_Text(pDX, 1008, m_fZPerRev);
    DDX_Text(pDX, 1009, m_nZPulse);
    // The Z ids run differently: travel comes after the pulse count here, while for X and Y it has
    // the lowest id of the group.
    DDX_Text(pDX, 1010, m_fZTravel);
    DDX_Text(pDX, 1011, m_nZSub);
    DDX_Text(pDX, 1099, m_nRPulse);
    DDX_Text(pDX, 1100, m_fRBacklash);
    DDX_Text(pDX, 1012, m_nRSub);
}
