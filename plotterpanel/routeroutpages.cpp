/*
 * Runs five pages of router output options whose values sit in members. DoDataExchange swaps those
 * members with the controls, while LoadPara and SavePara swap them with a fixed binary record in
 * an open file. The records carry no tags or lengths, so both methods must keep one field order,
 * and the caller must visit the pages in file order. A load stops at the first read that returns
 * false and leaves the later members as they were. On opening, pages with unit edits let the base
 * class attach them, then add spins and show the values again. The first page also paints a side
 * view from its members.
 */
#include "plotterpanel/routeroutpages.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/ui/paint.h"
#include "plotterpanel/cfgfields.h"
#include "plotterpanel/resource.h"

using namespace plotterpanel;

namespace {

void WriteBytes(CFile& file, const std::string& b) {
    file.Write(b.data(), UINT(b.size()));
}

// Converting a NaN or an out-of-range double to int is undefined in C++, so NaN becomes 0 and
// other values are clamped first. The fraction is dropped toward zero: 7.9 gives 7 and -7.9 gives
// -7.
int Trunc(double v) {
    if (!(v == v)) return 0;
    return int(std::clamp(v, -2147483648.0, 2147483647.0));
}

} // namespace

// Basic information.

BEGIN_MESSAGE_MAP(CPageOutBase, CPageUnitSet)
ON_NOTIFY(UDN_DELTAPOS, 10000, &CPageOutBase::OnDeltaposSpinSize)
ON_WM_PAINT()
END_MESSAGE_MAP()

CPageOutBase::CPageOutBase() : CPageUnitSet(IDD_OUTBASE) {}

// The && chain is used for its short circuit: when the first read returns false, the two after it
// are not tried.
void CPageOutBase::LoadPara(CFile& file) {
    ReadFloat(file, m_fSlowHeight) && ReadFloat(file, m_fLiftHeight) && ReadInt(file, m_bProtect);
}

void CPageOutBase::SavePara(CFile& file) {
    std::string b;
    PutField(b, m_fSlowHeight);
    PutField(b, m_fLiftHeight);
    PutField(b, int32_t(m_bProtect));
    WriteBytes(file, b);
}

float CPageOutBase::MaterialThickness(double highZ, double lowZ) {
    // The product shows whether the heights lie on both sides of zero: 5 and -3 give -15, so the
    // thickness is their distance, 8. With 0 and -12 the product is 0 and the result is 12; with
    // 10 and 4 it is 10, not 6. The small tolerance puts products just below zero in the first
    // case.
    if (highZ * lowZ > -0.00001) return float(std::max(std::fabs(highZ), std::fabs(lowZ)));
    return float(std::fabs(highZ - lowZ));
}

bool CPageOutBase::SideViewDownward(double refLevel, double highZ, double lowZ) {
    // A flat job lying on the reference level fails here and is drawn upward. With reference 0,
    // heights 2 to 10 give true and heights -12 to 0 give false.
    if (highZ < refLevel + 0.00001) return false;
    return refLevel < lowZ + 0.00001;
}

void CPageOutBase::DrawSideView(CDC& dc, const CRect& area) {
    const int L = area.left, T = area.top, R = area.right, B = area.bottom - 12;
    // Zero always takes part in the range, so the zero line and the tool tip's opening value of 0
    // fall inside the scale.
    const double low = std::min({0.0, m_dRefLevel, m_dHighZ, m_dLowZ});
    const double high = std::max({0.0, m_dRefLevel, m_dHighZ, m_dLowZ});
    // Pixels per unit of height. If all levels coincide the scale is 0, which avoids a division by
    // zero and puts every level on one edge.
    const double k = high - low > 0.00001 ? (B - T) / (high - low) : 0.0;
    const bool down = SideViewDownward(m_dRefLevel, m_dHighZ, m_dLowZ);
    // Downward puts the lowest value at T and lets larger values move down the screen; otherwise
    // the lowest value sits at B. For levels from -12 to 0 over 120 pixels k is 10, so upward the
    // zero line lands at B - 120, which is T.
    auto level = [&](double v) { return down ? Trunc(T + (v - low) * k) : Trunc(B - (v - low) * k); };
    // Integer column positions: for L = 0 and R = 200 the middle is 100 and the three-quarter line
    // is 150. Level lines use the left half, the two bars share the right half.
    const int xc = (L + R) / 2, xq = (L + 3 * R) / 4;

    dc.MoveTo(xc, T);
    dc.LineTo(xc, B);
    dc.FillSolidRect(CRect(xc, Trunc(B - (m_dHighZ - m_dLowZ) * k), xq, B), RGB(0, 0, 255));
    dc.FillSolidRect(CRect(xq, Trunc(B - m_fThickness * k), R, B), RGB(255, 0, 0));

    CPen red, black;
    red.CreatePen(PS_SOLID, 1, RGB(255, 0, 0));
    black.CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&red);
    const double levels[4] = {0.0, m_dRefLevel, m_dHighZ, m_dLowZ};
    for (int i = 0; i < 4; ++i) {
        const int y = level(levels[i]);
        dc.MoveTo(L, y);
        dc.LineTo(xc, y);
        CString text;
        if (i == 0)
            text = "0";
        else
            text.Format("%.3f", levels[i]);
        dc.TextOut(L, y + 2, text);
    }
    dc.SelectObject(&black);
    // The tip's label starts 4 pixels into the blue bar's column, so its background must not be
    // painted over the bar.
    const int oldMode = dc.SetBkMode(TRANSPARENT);
    const int F = level(m_fToolTip), xt = (L + 7 * R) / 8;
    dc.MoveTo(xc, F);
    dc.LineTo(R, F);
    // Polyline does not close a figure, so the first point is repeated at the end. For F = 100 the
    // point is at 100, the shoulders at 95 and the top at 80.
    const POINT tool[6] = {{xt, F},          {xt - 5, F - 5}, {xt - 5, F - 20},
                           {xt + 5, F - 20}, {xt + 5, F - 5}, {xt, F}};
    dc.Polyline(tool, 6);
    CString tip;
    tip.Format("%.3f", double(m_fToolTip));
    dc.TextOut(xc + 4, F + 2, tip);
    dc.SetBkMode(oldMode);
    // The device context must let go of the black pen before the local pens are destroyed at the
    // end of the method.
    dc.SelectObject(oldPen);
}

void CPageOutBase::DoDataExchange(CDataExchange* pDX) {
    CPageUnitSet::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_OB_DEPTH, m_editDepth);
    DDX_Control(pDX, IDC_OB_LIFT, m_editLift);
    DDX_Control(pDX, IDC_OB_SLOWDOWN, m_editSlow);
    DDX_Control(pDX, IDC_OB_THICKNESS, m_editThick);
    DDX_Control(pDX, IDC_OB_TOOLTIP, m_editTip);
    DDX_TextMetric(pDX, IDC_OB_DEPTH, m_fDepth);
    DDX_TextMetric(pDX, IDC_OB_LIFT, m_fLiftHeight);
    DDX_TextMetric(pDX, IDC_OB_SLOWDOWN, m_fSlowHeight);
    DDX_TextMetric(pDX, IDC_OB_THICKNESS, m_fThickness);
    DDX_TextMetric(pDX, IDC_OB_TOOLTIP, m_fToolTip);
    DDX_Text(pDX, IDC_OB_FILENAME, m_strFileName);
    DDX_Check(pDX, IDC_OB_PROTECT, m_bProtect);
}

BOOL CPageOutBase::OnInitDialog() {
    // Overwrites any thickness and tool tip set earlier, so the caller must set the heights before
    // the page opens.
    m_fThickness = MaterialThickness(m_dHighZ, m_dLowZ);
    m_fToolTip = 0;
    CPageUnitSet::OnInitDialog();
    for (CUnitEdit* e : {&m_editDepth, &m_editLift, &m_editSlow, &m_editThick, &m_editTip})
        e->CreateSpin();
    m_editDepth.EnableWindow(FALSE);
    UpdateData(FALSE);
    return TRUE;
}

void CPageOutBase::OnPaint() {
    // Created before the early return because it validates the paint region; without that Windows
    // would keep sending WM_PAINT.
    CPaintDC dc(this);
    CWnd* view = GetDlgItem(IDC_OB_VIEW);
    if (!view) return;
    CRect r;
    view->GetWindowRect(&r);
    // The view is drawn with the page's own device context, so the control's screen rectangle has
    // to be turned into page coordinates.
    ScreenToClient(&r);
    DrawSideView(dc, r);
}

// Speed planning.

BEGIN_MESSAGE_MAP(CPageSpeedSet, CPageUnitSet)
ON_NOTIFY(UDN_DELTAPOS, 10000, &CPageSpeedSet::OnDeltaposSpinSize)
END_MESSAGE_MAP()

CPageSpeedSet::CPageSpeedSet() : CPageUnitSet(IDD_SPEEDSET) {}

// The file order differs from the order in DoDataExchange: work and plunge speed come before
// travel speed. Change it together with SavePara, or stored values land in the wrong members.
void CPageSpeedSet::LoadPara(CFile& file) {
    ReadInt(file, m_bUseGCodeSpeed) && ReadFloat(file, m_fWorkSpeed) && ReadFloat(file, m_fPlungeSpeed) &&
        ReadFloat(file, m_fMoveSpeed) && ReadInt(file, m_bArcOn) && ReadFloat(file, m_fArcTolerance) &&
        ReadInt(file, m_bStartLimitOn) && ReadFloat(file, m_fStartLength) && ReadFloat(file, m_fStartSpeed);
}

void CPageSpeedSet::SavePara(CFile& file) {
    std::string b;
    PutField(b, int32_t(m_bUseGCodeSpeed));
    PutField(b, m_fWorkSpeed);
    PutField(b, m_fPlungeSpeed);
    PutField(b, m_fMoveSpeed);
    PutField(b, int32_t(m_bArcOn));
    PutField(b, m_fArcTolerance);
    PutField(b, int32_t(m_bStartLimitOn));
    PutField(b, m_fStartLength);
    PutField(b, m_fStartSpeed);
    WriteBytes(file, b);
}

void CPageSpeedSet::DoDataExchange(CDataExchange* pDX) {
    CPageUnitSet::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SS_MOVESPEED, m_editMove);
    DDX_Control(pDX, IDC_SS_WORKSPEED, m_editWork);
    DDX_Control(pDX, IDC_SS_PLUNGESPEED, m_editPlunge);
    DDX_Control(pDX, IDC_SS_STARTSPEED, m_editStart);
    DDX_Check(pDX, IDC_SS_GCODESPEED, m_bUseGCodeSpeed);
    DDX_TextSpeed(pDX, IDC_SS_MOVESPEED, m_fMoveSpeed);
    DDX_TextSpeed(pDX, IDC_SS_WORKSPEED, m_fWorkSpeed);
    DDX_TextSpeed(pDX, IDC_SS_PLUNGESPEED, m_fPlungeSpeed);
    DDX_Check(pDX, IDC_SS_ARCON, m_bArcOn);
    DDX_Text(pDX, IDC_SS_ARCTOL, m_fArcTolerance);
    DDX_Check(pDX, IDC_SS_STARTON, m_bStartLimitOn);
    DDX_Text(pDX, IDC_SS_STARTLEN, m_fStartLength);
    DDX_TextSpeed(pDX, IDC_SS_STARTSPEED, m_fStartSpeed);
}

BOOL CPageSpeedSet::OnInitDialog() {
    CPageUnitSet::OnInitDialog();
    for (CUnitEdit* e : {&m_editMove, &m_editWork, &m_editPlunge, &m_editStart})
        e->CreateSpin();
    UpdateData(FALSE);
    return TRUE;
}

// Rotary axis.

BEGIN_MESSAGE_MAP(CPageUseRoateAxis, CPageUnitSet)
ON_NOTIFY(UDN_DELTAPOS, 10000, &CPageUseRoateAxis::OnDeltaposSpinSize)
ON_BN_CLICKED(IDC_RA_ON, &CPageUseRoateAxis::OnRotaryCheck)
END_MESSAGE_MAP()

CPageUseRoateAxis::CPageUseRoateAxis() : CPageUnitSet(IDD_ROTATEAXIS) {}

void CPageUseRoateAxis::LoadPara(CFile& file) {
    // The bounds allow -1, which is the combo box index for no selection, besides 0 and 1.
    ReadInt(file, m_bRotaryOn) && ReadIndex(file, m_nAxis, -1, 1) && ReadFloat(file, m_fDiameter);
}

void CPageUseRoateAxis::SavePara(CFile& file) {
    std::string b;
    PutField(b, int32_t(m_bRotaryOn));
    PutField(b, int32_t(m_nAxis));
    PutField(b, m_fDiameter);
    WriteBytes(file, b);
}

void CPageUseRoateAxis::DoDataExchange(CDataExchange* pDX) {
    CPageUnitSet::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_RA_ON, m_bRotaryOn);
    DDX_CBIndex(pDX, IDC_RA_AXIS, m_nAxis);
    DDX_Text(pDX, IDC_RA_DIAMETER, m_fDiameter);
}

// Works from the member, not the check box, so after a click the member has to be exchanged first,
// as OnRotaryCheck does.
void CPageUseRoateAxis::EnableByCheck() {
    for (int id : {IDC_RA_AXIS, IDC_RA_DIAMETER})
        if (CWnd* w = GetDlgItem(id)) w->EnableWindow(m_bRotaryOn != 0);
}

BOOL CPageUseRoateAxis::OnInitDialog() {
    CPageUnitSet::OnInitDialog();
    EnableByCheck();
    return TRUE;
}

void CPageUseRoateAxis::OnRotaryCheck() {
    // If the exchange fails, for instance on a diameter that is not a number, the axis and
    // diameter fields keep their present enabled state.
    if (!UpdateData(TRUE)) return;
    EnableByCheck();
}

// Repeat processing.

BEGIN_MESSAGE_MAP(CPageMultiCopy, CPageUnitSet)
ON_NOTIFY(UDN_DELTAPOS, 10000, &CPageMultiCopy::OnDeltaposSpinSize)
END_MESSAGE_MAP()

CPageMultiCopy::CPageMultiCopy() : CPageUnitSet(IDD_MULTICOPY) {}

// The number of copies precedes the interval in the record, the reverse of the order in which the
// members are declared.
void CPageMultiCopy::LoadPara(CFile& file) {
    ReadInt(file, m_nCopies) && ReadInt(file, m_nInterval) && ReadFloat(file, m_fHorzSpace) &&
        ReadFloat(file, m_fVertSpace);
}

void CPageMultiCopy::SavePara(CFile& file) {
    std::string b;
    PutField(b, int32_t(m_nCopies));
    PutField(b, int32_t(m_nInterval));
    PutField(b, m_fHorzSpace);
    PutField(b, m_fVertSpace);
    WriteBytes(file, b);
}

void CPageMultiCopy::DoDataExchange(CDataExchange* pDX) {
    CPageUnitSet::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_MC_HSPACE, m_editHorz);
    DDX_Control(pDX, IDC_MC_VSPACE, m_editVert);
    DDX_Text(pDX, IDC_MC_INTERVAL, m_nInterval);
    DDX_Text(pDX, IDC_MC_COPIES, m_nCopies);
    DDX_TextMetric(pDX, IDC_MC_HSPACE, m_fHorzSpace);
    DDX_TextMetric(pDX, IDC_MC_VSPACE, m_fVertSpace);
}

BOOL CPageMultiCopy::OnInitDialog() {
    CPageUnitSet::OnInitDialog();
    m_editHorz.CreateSpin();
    m_editVert.CreateSpin();
    UpdateData(FALSE);
    return TRUE;
}

// End position.

const int CPageEndPos::kRadios[8] = {20141, 20142, 20143, 20220, 20221, 1177, 1178, 1179};

// The second range also takes in ids between 20143 and 20220 that are not end position buttons;
// OnChoice filters those out.
BEGIN_MESSAGE_MAP(CPageEndPos, CPageUnitSet)
ON_NOTIFY(UDN_DELTAPOS, 10000, &CPageEndPos::OnDeltaposSpinSize)
ON_CONTROL_RANGE(BN_CLICKED, 1177, 1179, &CPageEndPos::OnChoice)
ON_CONTROL_RANGE(BN_CLICKED, 20141, 20221, &CPageEndPos::OnChoice)
END_MESSAGE_MAP()

CPageEndPos::CPageEndPos() : CPageUnitSet(IDD_ENDPOS) {}

void CPageEndPos::LoadPara(CFile& file) {
    // A file from before this record existed (84 bytes) keeps the initial values.
    ReadIndex(file, m_nEndPos, 0, 7) && ReadFloat(file, m_fOffsetX) && ReadFloat(file, m_fOffsetY);
}

void CPageEndPos::SavePara(CFile& file) {
    std::string b;
    PutField(b, int32_t(m_nEndPos));
    PutField(b, m_fOffsetX);
    PutField(b, m_fOffsetY);
    WriteBytes(file, b);
}

void CPageEndPos::DoDataExchange(CDataExchange* pDX) {
    CPageUnitSet::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_EP_X, m_editX);
    DDX_Control(pDX, IDC_EP_Y, m_editY);
    // The eight buttons are not numbered in a row: exchanged one by one.
    if (pDX->m_bSaveAndValidate) {
        // The stored value is the position in kRadios, not the control id: a checked 20220 gives
        // 3. With no button checked the former choice stays.
        for (int i = 0; i < 8; ++i)
            if (IsDlgButtonChecked(kRadios[i]) == BST_CHECKED) m_nEndPos = i;
    } else {
        for (int i = 0; i < 8; ++i)
            CheckDlgButton(kRadios[i], m_nEndPos == i ? BST_CHECKED : BST_UNCHECKED);
    }
    DDX_TextMetric(pDX, IDC_EP_X, m_fOffsetX);
    DDX_TextMetric(pDX, IDC_EP_Y, m_fOffsetY);
}

// Choice 7, button 1179, is the one that uses the typed offsets, so the edits are disabled for the
// others.
void CPageEndPos::EnableByChoice() {
    m_editX.EnableWindow(m_nEndPos == 7);
    m_editY.EnableWindow(m_nEndPos == 7);
}

BOOL CPageEndPos::OnInitDialog() {
    CPageUnitSet::OnInitDialog();
    m_editX.CreateSpin();
    m_editY.CreateSpin();
    UpdateData(FALSE);
    EnableByChoice();
    return TRUE;
}

void CPageEndPos::OnChoice(UINT id) {
    if (std::find(std::begin(kRadios), std::end(kRadios), int(id)) == std::end(kRadios)) return;
    // The clicked button is the choice, whatever the others still show.
    for (int i = 0; i < 8; ++i)
        CheckDlgButton(kRadios[i], kRadios[i] == int(id) ? BST_CHECKED : BST_UNCHECKED);
    // Turns the buttons just set into m_nEndPos, which EnableByChoice then reads; the order of the
    // two calls matters.
    if (!UpdateData(TRUE)) return;
    EnableByChoice();
}
