/*
 * Collects the parameters of a surface projection and previews it, and drives a 3D view by angles.
 * In the projection dialogs the edits go through DoDataExchange into members,
 * GetDstTransComplexPara packs these into a record, ComputePreview applies it to the source rings,
 * and OnDrawItem paints source and result at one shared scale. The cone, ball and ring replace the
 * record and adapt the exchange, while the preview path stays the cylinder's. The rotation and
 * view-angle dialogs have no preview: they send the view window a pointer to their own member, and
 * send nothing while m_pView is null.
 */
#include "commonui/dialogs/projectiondialogs.h"

#include <algorithm>
#include <cmath>

#include "commonui/dialogs/editdlgsupport.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/controls.h"
#include "platform/ui/ddx.h"
#include "platform/ui/msgmap.h"
#include "platform/ui/msgqueue.h"

using editdlg::Delta;
using editdlg::Hundredths;

void DrawProjectionRings(CDC* dc, const CRect& rect, CRingArray& rings, const CDRect& box) {
    CGdiObject* oldBrush = dc->SelectStockObject(WHITE_BRUSH);
    dc->Rectangle(&rect);
    const double bw = box.Width(), bh = box.Height();
    // NaN sides (a projection that failed) fail these tests too.
    if (!(bw > 0.00001 && bh > 0.00001) || !std::isfinite(bw) || !std::isfinite(bh)) {
        dc->SelectObject(oldBrush);
        return;
    }
    // A rect of 200 by 100 and a box of 50 by 50 give ratios 4 and 2; the smaller, 2, keeps the
    // rings inside both ways.
    const double scale = std::min(std::fabs(rect.Width() / bw), std::fabs(rect.Height() / bh));
    CPoint origin((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    CDPoint offset((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    dc->SelectStockObject(NULL_BRUSH);
    rings.Draw(dc, origin, offset, scale, scale);
    dc->SelectObject(oldBrush);
}

// ---- Cylinder, and the base of the others -------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgTransCyliner, CDlgUnit)
ON_BN_CLICKED(IDC_TC_PREVIEW, &CDlgTransCyliner::OnPreview)
ON_NOTIFY(UDN_DELTAPOS, IDC_TC_SPIN_ANGLE, &CDlgTransCyliner::OnDeltaposSpinAngle)
ON_WM_VSCROLL()
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CDlgTransCyliner::CDlgTransCyliner(CWnd* pParent) : CDlgUnit(IDD_TRANSCYLINER, pParent) {}
CDlgTransCyliner::CDlgTransCyliner(UINT nIDTemplate, CWnd* pParent) : CDlgUnit(nIDTemplate, pParent) {}

void CDlgTransCyliner::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    // Only matters when values go to the edits: on the way back DDX_Text overwrites the member
    // with the typed number.
    m_dAngle = Hundredths(m_dAngle);
    DDX_Control(pDX, IDC_TC_HEIGHT, m_editHeight);
    DDX_Control(pDX, IDC_TC_RADIUS, m_editRadius);
    DDX_Check(pDX, IDC_TC_COPY, m_bCopy);
    DDX_Text(pDX, IDC_TC_ANGLE, m_dAngle);
    DDX_TextMetric(pDX, IDC_TC_HEIGHT, m_fHeight);
    DDX_TextMetric(pDX, IDC_TC_RADIUS, m_fRadius);
}

// The base call runs the data exchange that attaches the edits, so the spins can only be made
// after it.
BOOL CDlgTransCyliner::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    CreateSpins();
    return TRUE;
}

void CDlgTransCyliner::CreateSpins() {
    m_editHeight.CreateSpin();
    m_editRadius.CreateSpin();
}

// The meaning of the four doubles depends on nType; for the cylinder they are radius, height and
// angle, and d28 stays 0.
void CDlgTransCyliner::GetDstTransComplexPara(tagTRANSCOMPLEXPARA& para) {
    para = {};
    para.nType = 0;
    para.d4 = m_fRadius;
    para.d12 = m_fHeight;
    para.d20 = m_dAngle;
}

// The virtual GetDstTransComplexPara makes this work for all four surfaces. The result is emptied
// first, or a second preview would add to the first. Without a window only the rings are computed.
void CDlgTransCyliner::ComputePreview() {
    m_DstRings.RemoveAll();
    tagTRANSCOMPLEXPARA para;
    GetDstTransComplexPara(para);
    m_DstRings.Add(m_SrcRings);
    m_DstRings.ChangeComplex(&para);
    if (m_hWnd) {
        // Both controls are redrawn, since the result's size changes the box that scales the
        // source too.
        if (CWnd* w = GetDlgItem(IDC_TC_RESULT)) w->Invalidate();
        if (CWnd* w = GetDlgItem(IDC_TC_SOURCE)) w->Invalidate();
    }
}

// An empty side is left out, so that its box cannot affect the scale; with both empty the zero box
// makes DrawProjectionRings draw the frame only.
CDRect CDlgTransCyliner::PreviewBox() const {
    const bool src = m_SrcRings.GetRingNumbers() > 0, dst = m_DstRings.GetRingNumbers() > 0;
    if (!src && !dst) return CDRect(0, 0, 0, 0);
    if (!dst) return m_SrcRings.GetOutRect();
    if (!src) return m_DstRings.GetOutRect();
    CDRect box = m_SrcRings.GetOutRect();
    box |= m_DstRings.GetOutRect();
    return box;
}

void CDlgTransCyliner::OnPreview() {
    if (!UpdateData(TRUE)) return;
    ComputePreview();
}

// An up-down control sends UDN_DELTAPOS before its WM_VSCROLL, so the step handlers have already
// changed the value and this recomputes the preview from it.
void CDlgTransCyliner::OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    if (UpdateData(TRUE)) ComputePreview();
    CDlgUnit::OnVScroll(nSBCode, nPos, pScrollBar);
}

void CDlgTransCyliner::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (nIDCtl != IDC_TC_SOURCE && nIDCtl != IDC_TC_RESULT) {
        CDlgUnit::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    CPen pen(PS_SOLID, 1, nIDCtl == IDC_TC_RESULT ? RGB(0, 0, 255) : RGB(0, 0, 0));
    CPen* old = dc->SelectObject(&pen);
    DrawProjectionRings(dc, CRect(lpDrawItemStruct->rcItem),
                        nIDCtl == IDC_TC_RESULT ? m_DstRings : m_SrcRings, PreviewBox());
    // The old pen goes back before pen is destroyed, as GDI does not delete a pen that is still
    // selected.
    dc->SelectObject(old);
}

// value has to be a member that DoDataExchange handles: the first UpdateData takes in what was
// typed, the second shows the result. A delta of -1 turns 10 into 11; no limit is applied.
void CDlgTransCyliner::Step(double& value, NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    value -= Delta(pNMHDR);
    UpdateData(FALSE);
}

void CDlgTransCyliner::OnDeltaposSpinAngle(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dAngle -= Delta(pNMHDR);
    // Stepping 0.5 down by 1 gives -0.5 and so 1; exactly 0 is kept.
    if (m_dAngle < 0) m_dAngle = 1.0;
    UpdateData(FALSE);
}

// ---- Cone ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgTransYT, CDlgTransCyliner)
ON_NOTIFY(UDN_DELTAPOS, IDC_TC_SPIN_ANGLE2, &CDlgTransYT::OnDeltaposSpinTopAngle)
END_MESSAGE_MAP()

CDlgTransYT::CDlgTransYT(CWnd* pParent) : CDlgTransCyliner(IDD_TRANSYT, pParent) {}

void CDlgTransYT::DoDataExchange(CDataExchange* pDX) {
    CDlgTransCyliner::DoDataExchange(pDX);
    m_dTopAngle = Hundredths(m_dTopAngle);
    DDX_Text(pDX, IDC_TC_ANGLE2, m_dTopAngle);
}

void CDlgTransYT::GetDstTransComplexPara(tagTRANSCOMPLEXPARA& para) {
    para = {};
    para.nType = 1;
    para.d4 = m_fRadius;
    para.d12 = m_fHeight;
    para.d20 = m_dAngle;
    para.d28 = m_dTopAngle;
}

void CDlgTransYT::OnDeltaposSpinTopAngle(NMHDR* pNMHDR, LRESULT* pResult) {
    Step(m_dTopAngle, pNMHDR, pResult);
}

// ---- Ball ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgTransBall, CDlgTransCyliner)
ON_NOTIFY(UDN_DELTAPOS, IDC_TC_SPIN_LATITUDE, &CDlgTransBall::OnDeltaposSpinLatitude)
END_MESSAGE_MAP()

CDlgTransBall::CDlgTransBall(CWnd* pParent) : CDlgTransCyliner(IDD_TRANSBALL, pParent) {}

// Goes past the cylinder's exchange to CDlgUnit, because the cylinder's would look for a height
// edit this dialog lacks.
void CDlgTransBall::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TC_RADIUS, m_editRadius);
    DDX_Check(pDX, IDC_TC_COPY, m_bCopy);
    DDX_Text(pDX, IDC_TC_ANGLE, m_dAngle);
    DDX_TextMetric(pDX, IDC_TC_RADIUS, m_fRadius);
    DDX_Text(pDX, IDC_TC_LATITUDE, m_fLatitude);
}

void CDlgTransBall::CreateSpins() {
    m_editRadius.CreateSpin();
}

void CDlgTransBall::GetDstTransComplexPara(tagTRANSCOMPLEXPARA& para) {
    para = {};
    para.nType = 2;
    para.d4 = m_fRadius;
    para.d12 = m_fLatitude;
    para.d20 = m_dAngle;
}

// Step takes a double by reference and the latitude is a float, so this repeats its sequence.
void CDlgTransBall::OnDeltaposSpinLatitude(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_fLatitude -= float(Delta(pNMHDR));
    UpdateData(FALSE);
}

// ---- Ring ---------------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgTransRing, CDlgTransCyliner)
ON_NOTIFY(UDN_DELTAPOS, IDC_TC_SPIN_ANGLE2, &CDlgTransRing::OnDeltaposSpinEndAngle)
END_MESSAGE_MAP()

CDlgTransRing::CDlgTransRing(CWnd* pParent) : CDlgTransCyliner(IDD_TRANSRING, pParent) {}

void CDlgTransRing::DoDataExchange(CDataExchange* pDX) {
    CDlgTransCyliner::DoDataExchange(pDX);
    m_dEndAngle = Hundredths(m_dEndAngle);
    DDX_Text(pDX, IDC_TC_ANGLE2, m_dEndAngle);
    DDX_Check(pDX, IDC_TC_REVERSE, m_bReverse);
}

// The slots are used differently from the other kinds: both angles come first, then outer and
// inner radius. With reverse, 30 and 120 go out as 120 and 30 while the members keep the typed
// order.
void CDlgTransRing::GetDstTransComplexPara(tagTRANSCOMPLEXPARA& para) {
    para = {};
    para.nType = 3;
    para.d4 = m_dAngle;
    para.d12 = m_dEndAngle;
    para.d20 = m_fRadius;
    para.d28 = m_fHeight;
    if (m_bReverse) {
        // By value: the packed record's doubles are not aligned for references.
        const double start = para.d4;
        para.d4 = para.d12;
        para.d12 = start;
    }
}

void CDlgTransRing::OnDeltaposSpinEndAngle(NMHDR* pNMHDR, LRESULT* pResult) {
    Step(m_dEndAngle, pNMHDR, pResult);
}

// ---- Hand rotation ------------------------------------------------------------------------------

namespace {

constexpr int kBars[3] = {IDC_RH_BAR_X, IDC_RH_BAR_Y, IDC_RH_BAR_Z};

HWND Bar(CWnd* dlg, int i) {
    return ::GetDlgItem(dlg->m_hWnd, kBars[i]);
}
int BarPos(CWnd* dlg, int i) {
    return int(::SendMessage(Bar(dlg, i), SBM_GETPOS, 0, 0));
}
void SetBarPos(CWnd* dlg, int i, int pos) {
    ::SendMessage(Bar(dlg, i), SBM_SETPOS, WPARAM(pos), TRUE);
}

} // namespace

BEGIN_MESSAGE_MAP(CDlgRotateHand, CDialog)
ON_BN_CLICKED(IDC_RH_APPLY, &CDlgRotateHand::OnApply)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

CDlgRotateHand::CDlgRotateHand(CWnd* pParent) : CDialog(IDD_ROTATEHAND, pParent) {}

void CDlgRotateHand::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_RH_X, m_fX);
    DDV_MinMaxFloat(pDX, m_fX, 0, 360);
    DDX_Text(pDX, IDC_RH_Y, m_fY);
    DDV_MinMaxFloat(pDX, m_fY, 0, 360);
    DDX_Text(pDX, IDC_RH_Z, m_fZ);
    DDV_MinMaxFloat(pDX, m_fZ, 0, 360);
}

// The edit members are set before the base call, which shows them. The bars get their range before
// their position, since a position is limited to the range; 45.7 puts a bar at 45.
BOOL CDlgRotateHand::OnInitDialog() {
    m_fX = float(m_Angles.x);
    m_fY = float(m_Angles.y);
    m_fZ = float(m_Angles.z);
    CDialog::OnInitDialog();
    const double angles[3] = {m_Angles.x, m_Angles.y, m_Angles.z};
    for (int i = 0; i < 3; ++i) {
        ::SendMessage(Bar(this, i), SBM_SETRANGE, 0, 360);
        SetBarPos(this, i, int(angles[i]));
    }
    return TRUE;
}

// The pointer goes with a synchronous SendMessage, so the member is alive while the view handles
// it.
void CDlgRotateHand::Send() {
    if (m_pView && m_pView->m_hWnd)
        m_pView->SendMessage(WM_CORROTATE, reinterpret_cast<WPARAM>(&m_Angles), 0);
}

void CDlgRotateHand::OnApply() {
    if (!UpdateData(TRUE)) return; // the range message was shown
    m_Angles = C3DDPoint(m_fX, m_fY, m_fZ);
    const double angles[3] = {m_Angles.x, m_Angles.y, m_Angles.z};
    for (int i = 0; i < 3; ++i)
        SetBarPos(this, i, int(angles[i]));
    Send();
}

void CDlgRotateHand::OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar) {
    int which = -1;
    for (int i = 0; i < 3; ++i)
        if (pScrollBar && pScrollBar->m_hWnd && pScrollBar->m_hWnd == ::GetDlgItem(m_hWnd, kBars[i]))
            which = i;
    if (which < 0) {
        CDialog::OnHScroll(nSBCode, nPos, pScrollBar);
        return;
    }
    // A scroll bar control does not move itself; the new position is worked out here and set
    // below.
    int pos = BarPos(this, which);
    switch (nSBCode) {
    case SB_LINELEFT:
        pos -= 1;
        break;
    case SB_LINERIGHT:
        pos += 1;
        break;
    case SB_PAGELEFT:
        pos -= 10;
        break;
    case SB_PAGERIGHT:
        pos += 10;
        break;
    case SB_LEFT:
        pos = 0;
        break;
    case SB_RIGHT:
        pos = 360;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION:
        pos = int(nPos);
        break;
    default:
        break;
    }
    // A page right from 355 gives 365 and is held at 360.
    SetBarPos(this, which, std::clamp(pos, 0, 360));
    // All three angles are read back from the bars, so after a scroll they are whole degrees.
    m_Angles = C3DDPoint(BarPos(this, 0), BarPos(this, 1), BarPos(this, 2));
    m_fX = float(m_Angles.x);
    m_fY = float(m_Angles.y);
    m_fZ = float(m_Angles.z);
    UpdateData(FALSE);
    Send();
}

// ---- View angle ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgViewDefine, CDialog)
ON_BN_CLICKED(IDC_VD_APPLY, &CDlgViewDefine::OnApply)
ON_NOTIFY(UDN_DELTAPOS, IDC_VD_SPIN, &CDlgViewDefine::OnDeltaposSpin)
END_MESSAGE_MAP()

CDlgViewDefine::CDlgViewDefine(CWnd* pParent) : CDialog(IDD_VIEWDEFINE, pParent) {}

void CDlgViewDefine::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_VD_ANGLE, m_fAngle);
    DDV_MinMaxFloat(pDX, m_fAngle, 0, 180);
}

void CDlgViewDefine::Send() {
    if (m_pView && m_pView->m_hWnd)
        m_pView->SendMessage(WM_VIEWANGLECHANGE, reinterpret_cast<WPARAM>(&m_fAngle), 0);
}

void CDlgViewDefine::OnApply() {
    if (!UpdateData(TRUE)) return; // the range message was shown
    Send();
}

void CDlgViewDefine::OnDeltaposSpin(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    // Clamped to the range that DoDataExchange checks, so stepping up by 1 from 179.5 gives 180
    // and the next exchange accepts it.
    m_fAngle = std::clamp(m_fAngle - float(Delta(pNMHDR)), 0.0f, 180.0f);
    UpdateData(FALSE);
    Send();
}
