/*
 * Edits a speed plan of up to five speed and acceleration rows and previews it as a graph.
 * SetInitData copies the record into m_speedPara and the members; BuildRecord starts from that
 * copy and lays the members over it, so values without a control survive. FailedCheck is the
 * common gate: GetData and OnShowSpeed report its result through RunChecks, while BuildTimeCurve
 * uses it silently during painting. Checks and drawing read the members, not the controls, so
 * UpdateData(TRUE) has to come first.
 */
#include "plotterpanel/pageusbdevspeedpara.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "jobwriters/pulsetable.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/msgbox.h"
#include "plotterpanel/dlgarclntset.h"
#include "plotterpanel/resource.h"

const int CPageUSBDevSpeedPara::kRowCheck[5] = {1033, 1034, 1035, 1062, 1067};
const int CPageUSBDevSpeedPara::kRowSpeed[5] = {1036, 1041, 1046, 1055, 1063};
const int CPageUSBDevSpeedPara::kRowSpeedSpin[5] = {1037, 1042, 1048, 1058, 1064};
const int CPageUSBDevSpeedPara::kRowAccel[5] = {1039, 1043, 1050, 1060, 1065};
const int CPageUSBDevSpeedPara::kRowAccelSpin[5] = {1040, 1045, 1052, 1061, 1066};

namespace {

constexpr int kPulseClock = 16000000;
// Controls hidden on the scanning plan's page: cornering speed, constant speed and stability
// coefficient with their captions and units.
constexpr int kCuttingOnly[] = {1387, 1388, 1389, 1390, 1384, 1380, 1381, 1385, 1382, 1383, 1386};

int Trunc(double v) {
    return jobwriters::ToWholeNumber(v);
}

} // namespace

BEGIN_MESSAGE_MAP(CPageUSBDevSpeedPara, CPropertyPage)
ON_CONTROL_RANGE(BN_CLICKED, 1033, 1067, &CPageUSBDevSpeedPara::OnRowCheck)
ON_NOTIFY_RANGE(UDN_DELTAPOS, 1014, 1389, &CPageUSBDevSpeedPara::OnSpin)
ON_CBN_SELCHANGE(IDC_SP_ACCELTYPE, &CPageUSBDevSpeedPara::OnAccelTypeChange)
ON_CBN_SELCHANGE(IDC_SP_CURVETYPE, &CPageUSBDevSpeedPara::OnCurveTypeChange)
ON_BN_CLICKED(IDC_SP_SHOW, &CPageUSBDevSpeedPara::OnShowSpeed)
ON_BN_CLICKED(IDC_SP_CURVELIMITS, &CPageUSBDevSpeedPara::OnCurveLimits)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CPageUSBDevSpeedPara::CPageUSBDevSpeedPara() : CPropertyPage(IDD_USBDEVSPEED) {}
CPageUSBDevSpeedPara::CPageUSBDevSpeedPara(UINT nIDCaption) : CPropertyPage(IDD_USBDEVSPEED, nIDCaption) {}

// Must be set before the window is created, because OnInitDialog reads the type once to hide
// controls. OnCurveLimits reads it too, to choose its dialog.
void CPageUSBDevSpeedPara::SetSpeedType(int type) {
    m_nSpeedType = type;
}

void CPageUSBDevSpeedPara::SetInitData(tagDEVICEPARA& device, tagSPEEDPARA& sp) {
    if (jobwriters::IsSpeedRecordEmpty(sp)) return;
    m_speedPara = sp;
    m_devicePara = device;
    for (int k = 0; k < 5; ++k) {
        m_bRowOn[k] = sp.curve[k].nCurveOn != 0;
        m_dRowSpeed[k] = sp.curve[k].dCurveSpeed;
        m_dRowAccel[k] = sp.curve[k].dCurveAccel;
    }
    m_dMaxSpeed = sp.dMoveSpeed;
    const double floor = sp.dWorkSpeed, top = sp.dMoveSpeed; // copies: the record is packed
    // The maximum speed spin stops at this value: work speed 300 and move speed 500 give 300.
    m_dMaxSpeedFloor = std::min(floor, top);
    m_nStartFreq = sp.nStartFreq;
    m_nJumpSpeed = Trunc(sp.fSoftSpeed);
    m_nJumpAccel = Trunc(sp.fRampCoef);
    m_nCornerSpeed = Trunc(sp.fZCornerLimit);
    m_dConstSpeed = sp.nCornerFactor * 0.01;
    m_nStability = sp.nCruiseReserve;
    m_nAccelType = sp.nRampKind;
}

// Returns the first failure as a string id or kStartFrequencyRange, and 0 if there is none. Rows
// that are off are skipped; the comparison with row k - 1 relies on ApplyRowRules, which leaves no
// gap before a row that is on.
UINT CPageUSBDevSpeedPara::FailedCheck() const {
    int last = -1;
    for (int k = 0; k < 5; ++k) {
        if (!m_bRowOn[k]) continue;
        // Written as a negated test so that NaN fails as well.
        if (!(m_dRowAccel[k] >= 0.00001)) return IDS_ACCEL_POSITIVE;
        if (k > 0 && m_dRowSpeed[k] < m_dRowSpeed[k - 1]) return IDS_SPEED_ASCENDING;
        last = k;
    }
    // The last row that is on has to reach the maximum speed: rows 100 and 300 pass for 300 and
    // fail for 301. With no row on, top is 0.
    const double top = last >= 0 ? m_dRowSpeed[last] : 0.0;
    if (!(top >= m_dMaxSpeed - 0.00001)) return IDS_MAX_SPEED_UNREACHED;
    // The record keeps the start frequency in a signed 16-bit field.
    if (m_nStartFreq < 1 || m_nStartFreq > 32767) return kStartFrequencyRange;
    return 0;
}

bool CPageUSBDevSpeedPara::RunChecks() {
    const UINT failed = FailedCheck();
    if (failed == 0) return true;
    if (failed == kStartFrequencyRange)
        AfxMessageBox("Please enter an integer between 1 and 32767.", MB_OK);
    else
        AfxMessageBox(failed, MB_OK);
    return false;
}

tagSPEEDPARA CPageUSBDevSpeedPara::BuildRecord() const {
    tagSPEEDPARA r = m_speedPara;
    for (int k = 0; k < 5; ++k) {
        r.curve[k].nCurveOn = m_bRowOn[k] ? 1 : 0;
        r.curve[k].dCurveSpeed = m_dRowSpeed[k];
        r.curve[k].dCurveAccel = m_dRowAccel[k];
    }
    r.dMaxSpeedCopy = r.dMoveSpeed = r.dWorkSpeed = r.dMaxSpeedCopy2 = m_dMaxSpeed;
    r.nStartFreq = int16_t(std::clamp(m_nStartFreq, -32768, 32767));
    r.fSoftSpeed = float(m_nJumpSpeed);
    r.fRampCoef = float(m_nJumpAccel);
    r.fZCornerLimit = float(m_nCornerSpeed);
    // Adding 0.5 rounds to the nearest: 0.29 times 100 falls just under 29 in binary and would
    // otherwise be cut to 28.
    r.nCornerFactor = uint16_t(std::clamp(Trunc(m_dConstSpeed * 100.0 + 0.5), 0, 65535));
    r.nCruiseReserve = int16_t(std::clamp(m_nStability, -32768, 32767));
    r.nRampKind = m_nAccelType;
    // The highest band with a value of at least 1 supplies the last curve limit: values 5, 3, 0,
    // 0, 0 pick index 1. If no band qualifies, the field stays as it was in m_speedPara. Only the
    // low 16 bits of the limit are kept.
    for (int i = 4; i >= 0; --i)
        if (r.nBandValue[i] >= 1) {
            r.nLastCurveLimit = int16_t(uint16_t(uint32_t(r.nBandLimit[i]) & 0xFFFF));
            break;
        }
    return r;
}

int CPageUSBDevSpeedPara::GetData(tagSPEEDPARA& sp) {
    // The spin's floor follows the maximum speed upwards only. On a failed check sp stays
    // untouched.
    m_dMaxSpeedFloor = std::max(m_dMaxSpeedFloor, m_dMaxSpeed);
    if (!RunChecks()) return 0;
    sp = BuildRecord();
    return 1;
}

// Works on the members without showing messages, as it runs while painting. On false, out may be
// partly filled, so its contents count only on true.
bool CPageUSBDevSpeedPara::BuildTimeCurve(TimeCurve& out) const {
    if (FailedCheck() != 0) return false;
    tagSPEEDPARA r = BuildRecord();
    const double d = std::max(jobwriters::TravelPerPulse(m_devicePara.axisX),
                              jobwriters::TravelPerPulse(m_devicePara.axisY));
    // The negated comparison catches NaN and isfinite catches infinity, which would otherwise
    // spread into the pulse table and the labels.
    if (!(d > 0.0) || !std::isfinite(d) || !jobwriters::IsSpeedRecordUsable(r)) return false;
    LaserCreatePulseSepTable(out.periods, out.counts, r, kPulseClock, d);
    const int n = int(std::min(out.periods.GetSize(), out.counts.GetSize()));
    if (n < 2) return false;
    double pulses = 0, ticks = 0;
    // Counts 10 and 20 with periods 1600 and 800 make 30 pulses and 32000 ticks. At 0.01 per pulse
    // the labels read L=0.300, T=0.002 and V=100.000.
    for (int i = 0; i < n; ++i) {
        pulses += out.counts[i];
        ticks += double(out.counts[i]) * double(out.periods[i]);
    }
    const double top = out.periods[n - 2];
    if (!(top > 0.0)) return false;
    out.mmPerPulse = d;
    char text[64];
    std::snprintf(text, sizeof text, "L=%.3f", pulses * d);
    out.labelL = text;
    // The factor is 1 / 16000000 and has to change together with kPulseClock.
    std::snprintf(text, sizeof text, "T=%.3f", ticks * 0.0000000625);
    out.labelT = text;
    std::snprintf(text, sizeof text, "V=%.3f", kPulseClock / top * d);
    out.labelV = text;
    return true;
}

void CPageUSBDevSpeedPara::DrawPreview(CDC& dc, const CRect& item) {
    CBrush black;
    black.CreateSolidBrush(RGB(0, 0, 0));
    dc.FrameRect(&item, &black);

    const bool timeCurve = m_nCurveType != 0 || m_speedPara.nRampKind != 0;
    TimeCurve curve;
    if (timeCurve && !BuildTimeCurve(curve)) return; // the frame only

    CPen red;
    red.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* oldPen = dc.SelectObject(&red);
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const int L = item.left + 5, T = item.top + 5, R = item.right - 5, B = item.bottom - 5;
    // Points are placed from L + 3 and B - 3, so a full-scale point lands at R - 9 and T + 9,
    // short of the arrow tips.
    const double W = R - L - 12, H = B - T - 12;

    dc.MoveTo(L + 3, B - 3);
    dc.LineTo(R - 3, B - 3);
    dc.LineTo(R - 11, B - 1);
    dc.MoveTo(R - 3, B - 3);
    dc.LineTo(R - 11, B - 5);
    dc.MoveTo(L + 3, B - 3);
    dc.LineTo(L + 3, T + 3);
    dc.LineTo(L + 1, T + 11);
    dc.MoveTo(L + 3, T + 3);
    dc.LineTo(L + 5, T + 11);
    const CString across(m_nCurveType == 0 ? "V" : "T"), up(m_nCurveType == 1 ? "V" : "A");
    const CSize a = dc.GetTextExtent(across);
    dc.TextOut(R - 1 - a.cx, B - 3 - a.cy, across);
    dc.TextOut(L + 5, T + 3, up);

    if (!timeCurve) {
        int n = 0;
        while (n < 5 && m_bRowOn[n])
            ++n;
        bool drawable = n > 0;
        for (int k = 0; k < n; ++k)
            if (m_dRowSpeed[k] < 0.00001) drawable = false;
        if (drawable) {
            // The last row's speed spans the width and the first row's acceleration the height.
            // With W 240 and H 120, rows (100, 2000) and (300, 1000) give factors 0.8 and 0.06, so
            // the second lies at L + 243 and B - 63.
            const double kx = W / m_dRowSpeed[n - 1], ky = H / m_dRowAccel[0];
            auto X = [&](double v) { return Trunc(L + v * kx + 3); };
            auto Y = [&](double acc) { return Trunc(B - (acc * ky + 3)); };
            // The line runs from the origin to the jump point, then vertically to the first row's
            // acceleration, then from row to row.
            dc.MoveTo(L + 3, B - 3);
            dc.LineTo(X(m_nJumpSpeed), Y(m_nJumpAccel));
            CString label;
            label.Format("(%d,%d)", m_nJumpSpeed, m_nJumpAccel);
            CSize s = dc.GetTextExtent(label);
            dc.TextOut(X(m_nJumpSpeed), Y(m_nJumpAccel) - s.cy / 2, label);
            dc.MoveTo(X(m_nJumpSpeed), Y(m_nJumpAccel));
            dc.LineTo(X(m_nJumpSpeed), Y(m_dRowAccel[0]));
            for (int k = 0; k < n; ++k) {
                const int x = X(m_dRowSpeed[k]), y = Y(m_dRowAccel[k]);
                dc.LineTo(x, y);
                label.Format("(%.f,%.f)", m_dRowSpeed[k], m_dRowAccel[k]);
                s = dc.GetTextExtent(label);
                dc.TextOut(k == n - 1 ? x - s.cx / 2 : x, y - s.cy / 2, label);
                dc.MoveTo(x, y);
            }
        }
    } else {
        const int n = int(curve.periods.GetSize());
        double total = 0;
        for (int i = 0; i < n; ++i)
            total += m_nCurveType == 1 ? double(curve.counts[i]) * double(curve.periods[i])
                                       : double(curve.counts[i]);
        const double top = curve.periods[n - 2];
        const double kx = total > 0 ? W / total : 0.0;
        double run = 0;
        dc.MoveTo(L + 3, B - 3);
        for (int i = 0; i < n; ++i) {
            run += m_nCurveType == 1 ? double(curve.counts[i]) * double(curve.periods[i])
                                     : double(curve.counts[i]);
            // Speed is the inverse of the period, so a period equal to top reaches the full height
            // H and one twice as long half of it.
            dc.LineTo(Trunc(run * kx + L + 3), Trunc(B - (top * H / double(curve.periods[i]) + 3)));
        }
        const std::string* labels[3] = {&curve.labelL, &curve.labelT, &curve.labelV};
        for (int i = 0; i < 3; ++i) {
            const CString text(labels[i]->c_str());
            const CSize s = dc.GetTextExtent(text);
            dc.TextOut(R - s.cx, B - (6 - 2 * i) * s.cy, text);
        }
    }
    dc.SetBkMode(oldMode);
    // The old pen goes back before red is destroyed, since GDI can't delete a pen that is still
    // selected.
    dc.SelectObject(oldPen);
}

void CPageUSBDevSpeedPara::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SP_CURVETYPE, m_cmbCurveType);
    DDX_Control(pDX, IDC_SP_ACCELTYPE, m_cmbAccelType);
    for (int k = 0; k < 5; ++k) {
        DDX_Check(pDX, kRowCheck[k], m_bRowOn[k]);
        DDX_Text(pDX, kRowSpeed[k], m_dRowSpeed[k]);
        DDX_Text(pDX, kRowAccel[k], m_dRowAccel[k]);
    }
    DDX_Text(pDX, IDC_SP_MAXSPEED, m_dMaxSpeed);
    DDX_Text(pDX, IDC_SP_STARTFREQ, m_nStartFreq);
    // DDV checks the control of the exchange just before it, so it must directly follow its
    // DDX_Text.
    DDV_MinMaxInt(pDX, m_nStartFreq, 1, 32767);
    DDX_Text(pDX, IDC_SP_JUMPSPEED, m_nJumpSpeed);
    DDX_Text(pDX, IDC_SP_JUMPACCEL, m_nJumpAccel);
    DDX_Text(pDX, IDC_SP_CORNER, m_nCornerSpeed);
    DDX_Text(pDX, IDC_SP_CONSTSPEED, m_dConstSpeed);
    DDX_Text(pDX, IDC_SP_STABILITY, m_nStability);
    DDX_CBIndex(pDX, IDC_SP_CURVETYPE, m_nCurveType);
    DDX_CBIndex(pDX, IDC_SP_ACCELTYPE, m_nAccelType);
}

BOOL CPageUSBDevSpeedPara::OnInitDialog() {
    m_nCurveType = 0;
    // The combo is still empty when the base class runs the first exchange, so index 0 stands in
    // until the lists are filled.
    const int accelType = m_nAccelType;
    m_nAccelType = 0;
    CPropertyPage::OnInitDialog();
    m_nAccelType = accelType;
    if (m_nSpeedType == 1) {
        for (int id : kCuttingOnly)
            if (CWnd* w = GetDlgItem(id)) w->ShowWindow(SW_HIDE);
    } else {
        CString caption;
        caption.LoadString(IDS_CORNER_SPEED);
        SetDlgItemText(IDC_SP_CORNERCAPTION, caption);
    }
    // The order of the added strings matters: the index becomes m_nCurveType, which DrawPreview
    // tests by number.
    for (UINT id = IDS_CURVE_VA; id < IDS_CURVE_VA + 3; ++id) {
        CString text;
        text.LoadString(id);
        m_cmbCurveType.AddString(text);
    }
    for (UINT id : {UINT(IDS_ACCEL_PIECEWISE), UINT(IDS_ACCEL_EXPONENTIAL)}) {
        CString text;
        text.LoadString(id);
        m_cmbAccelType.AddString(text);
    }
    m_cmbCurveType.SetCurSel(0);
    m_cmbAccelType.SetCurSel(0);
    ApplyRowRules();
    UpdateData(FALSE);
    ApplyAccelTypeRule();
    return TRUE;
}

void CPageUSBDevSpeedPara::ApplyRowRules() {
    // Going from low to high lets one cleared row clear those after it: with row 1 off, row 2 is
    // cleared, then row 3, then row 4.
    for (int k = 1; k < 5; ++k)
        if (!m_bRowOn[k - 1]) m_bRowOn[k] = 0;
    for (int k = 0; k < 5; ++k) {
        CheckDlgButton(kRowCheck[k], m_bRowOn[k] ? BST_CHECKED : BST_UNCHECKED);
        if (CWnd* w = GetDlgItem(kRowCheck[k])) w->EnableWindow(k == 0 || m_bRowOn[k - 1]);
        for (int id : {kRowSpeed[k], kRowSpeedSpin[k], kRowAccel[k], kRowAccelSpin[k]})
            if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_bRowOn[k] != 0);
    }
}

void CPageUSBDevSpeedPara::ApplyAccelTypeRule() {
    const BOOL on = m_nAccelType == 0;
    for (int k = 0; k < 5; ++k)
        for (int id : {kRowCheck[k], kRowSpeed[k], kRowSpeedSpin[k], kRowAccel[k], kRowAccelSpin[k]})
            if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
    for (int id : {IDC_SP_JUMPSPEEDSPIN, IDC_SP_JUMPACCELSPIN})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}

void CPageUSBDevSpeedPara::OnRowCheck(UINT id) {
    for (int k = 0; k < 5; ++k)
        if (int(id) == kRowCheck[k]) {
            if (!UpdateData(TRUE)) return;
            ApplyRowRules();
            return;
        }
}

void CPageUSBDevSpeedPara::OnSpin(UINT id, NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    const int delta = reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
    // With strictlyAbove the negated test also turns NaN into the floor. A value of 0.5 stepped
    // down by 1 gives -0.5 and is set to a floor of 0.
    auto stepDouble = [&](double& v, double floor, bool strictlyAbove) {
        v -= delta;
        if (strictlyAbove ? !(v > floor) : v < floor) v = floor;
    };
    auto stepInt = [&](int& v) {
        // Widened first, so that a step near the ends of int can't overflow before the clamp.
        const long long n = (long long)v - delta;
        v = int(std::clamp<long long>(n, 1, INT32_MAX));
    };
    bool known = true;
    if (!UpdateData(TRUE)) return;
    const int* speedSpin = std::find(kRowSpeedSpin, kRowSpeedSpin + 5, int(id));
    const int* accelSpin = std::find(kRowAccelSpin, kRowAccelSpin + 5, int(id));
    if (speedSpin != kRowSpeedSpin + 5)
        stepDouble(m_dRowSpeed[speedSpin - kRowSpeedSpin], 0.0, true);
    else if (accelSpin != kRowAccelSpin + 5)
        stepDouble(m_dRowAccel[accelSpin - kRowAccelSpin], 0.0, true);
    else if (id == IDC_SP_MAXSPEEDSPIN)
        stepDouble(m_dMaxSpeed, m_dMaxSpeedFloor, true);
    else if (id == IDC_SP_STARTFREQSPIN)
        stepInt(m_nStartFreq), m_nStartFreq = std::min(m_nStartFreq, 32767);
    else if (id == IDC_SP_JUMPSPEEDSPIN)
        stepInt(m_nJumpSpeed);
    else if (id == IDC_SP_JUMPACCELSPIN)
        stepInt(m_nJumpAccel);
    else if (id == IDC_SP_CORNERSPIN)
        stepInt(m_nCornerSpeed);
    else if (id == IDC_SP_STABILITYSPIN)
        stepInt(m_nStability);
    else if (id == IDC_SP_CONSTSPEEDSPIN)
        stepDouble(m_dConstSpeed, 1.0, false);
    else
        known = false;
    if (known) UpdateData(FALSE);
}

void CPageUSBDevSpeedPara::OnAccelTypeChange() {
    if (!UpdateData(TRUE)) return;
    ApplyAccelTypeRule();
}

void CPageUSBDevSpeedPara::OnCurveTypeChange() {
    if (!UpdateData(TRUE)) return;
    // No messages here: if the plan fails the checks, a time curve repaints as an empty frame.
    if (CWnd* w = GetDlgItem(IDC_SP_PREVIEW)) w->Invalidate();
}

void CPageUSBDevSpeedPara::OnShowSpeed() {
    if (!UpdateData(TRUE)) return;
    if (!RunChecks()) return;
    if (CWnd* w = GetDlgItem(IDC_SP_PREVIEW)) w->Invalidate();
}

// The dialogs edit m_speedPara directly, and BuildRecord starts from it, so the limits reach the
// saved record without page members of their own.
void CPageUSBDevSpeedPara::OnCurveLimits() {
    if (m_nSpeedType == 1) {
        CDlgAccLntSet dlg(this);
        dlg.SetData(m_speedPara);
        if (dlg.DoModal() == IDOK) dlg.GetData(m_speedPara);
    } else {
        CDlgArcLntSet dlg(this);
        dlg.SetData(m_speedPara);
        if (dlg.DoModal() == IDOK) dlg.GetData(m_speedPara);
    }
}

void CPageUSBDevSpeedPara::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (nIDCtl != IDC_SP_PREVIEW) {
        CPropertyPage::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (dc) DrawPreview(*dc, CRect(lpDrawItemStruct->rcItem));
}
