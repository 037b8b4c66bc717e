/*
 * Runs the setup dialog for curved-profile engraving, whose preview doubles as an editor for the
 * two angles. The preview control passes its mouse messages to the dialog, which tests them
 * against the handle, turns a drag into new angles and repaints. Painting computes the profile
 * from m_values and records m_box and m_ptHandle, the scale and handle position the mouse code
 * relies on, so a change of values has to be followed by a repaint.
 */
#include "moredialogs/dlgcurveengrave.h"

#include <algorithm>
#include <cmath>

#include "moredialogs/engraveresource.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/input.h"
#include "ringcore/engrave/curveprofile.h"

BEGIN_MESSAGE_MAP(CCurvePreview, CStatic)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

void CCurvePreview::ToParent(UINT message, UINT nFlags, CPoint point) {
    // Mouse coordinates are relative to the window that receives them, so the point is mapped to
    // the parent before it is sent on. The dialog thus gets the same kind of coordinates whether a
    // message is forwarded or, during capture, arrives directly.
    CWnd* parent = GetParent();
    if (!parent) return;
    ::MapWindowPoints(m_hWnd, parent->m_hWnd, &point, 1);
    parent->SendMessage(message, nFlags, MAKELPARAM(point.x, point.y));
}

void CCurvePreview::OnLButtonDown(UINT nFlags, CPoint point) {
    ToParent(WM_LBUTTONDOWN, nFlags, point);
}

void CCurvePreview::OnMouseMove(UINT nFlags, CPoint point) {
    ToParent(WM_MOUSEMOVE, nFlags, point);
}

void CCurvePreview::OnLButtonUp(UINT nFlags, CPoint point) {
    ToParent(WM_LBUTTONUP, nFlags, point);
}

BEGIN_MESSAGE_MAP(CDlgCurveEngrave, CEngraveSetupDlg)
ON_CBN_SELCHANGE(IDC_GRV_KNIFE, &CDlgCurveEngrave::OnKnifeChange)
ON_BN_CLICKED(IDC_GRV_KNIFE_SET, &CDlgCurveEngrave::OnKnifeSet)
ON_BN_CLICKED(IDC_GRV_REDRAW, &CDlgCurveEngrave::OnRedraw)
ON_NOTIFY(UDN_DELTAPOS, IDC_CV_SPIN_TOP, &CDlgCurveEngrave::OnSpinTop)
ON_NOTIFY(UDN_DELTAPOS, IDC_CV_SPIN_BOTTOM, &CDlgCurveEngrave::OnSpinBottom)
ON_NOTIFY(UDN_DELTAPOS, IDC_CV_SPIN_OVERLAP, &CDlgCurveEngrave::OnSpinOverlap)
ON_NOTIFY(UDN_DELTAPOS, IDC_GRV_SPIN_TOOL, &CDlgCurveEngrave::OnSpinTool)
ON_WM_DRAWITEM()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CDlgCurveEngrave::CDlgCurveEngrave(CWnd* pParent)
    : CEngraveSetupDlg(IDD_CURVE_ENGRAVE, kCurveSettingsFile, pParent) {}

void CDlgCurveEngrave::GetGraveStyle(tagGRAVEKNIFESTYLE& style) {
    style = BuildCurveStyle(m_stored, m_values);
}

void CDlgCurveEngrave::DoDataExchange(CDataExchange* pDX) {
    CEngraveSetupDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_CV_DEPTH, m_editDepth);
    DDX_Control(pDX, IDC_CV_WIDTH, m_editWidth);
    DDX_Control(pDX, IDC_CV_EXTRA, m_editExtra);
    DDX_Control(pDX, IDC_GRV_FEED, m_editFeed);
    DDX_Control(pDX, IDC_GRV_KNIFE, m_cmbKnife);
    DDX_Control(pDX, IDC_CV_PREVIEW, m_preview);
    DDX_TextMetric(pDX, IDC_CV_DEPTH, m_values.depth);
    DDX_TextMetric(pDX, IDC_CV_WIDTH, m_values.width);
    DDX_Text(pDX, IDC_CV_EXTRA, m_values.extraWidth);
    DDX_Text(pDX, IDC_CV_TOP, m_values.topAngle);
    DDX_Text(pDX, IDC_CV_BOTTOM, m_values.bottomAngle);
    DDX_TextSpeed(pDX, IDC_GRV_FEED, m_values.feedSpeed);
    DDX_Text(pDX, IDC_GRV_SPINDLE, m_values.spindle);
    DDX_Text(pDX, IDC_CV_OVERLAP, m_values.overlapPercent);
    DDX_Text(pDX, IDC_GRV_TOOL, m_values.toolNo);
    DDX_Radio(pDX, IDC_CV_DIRECTION, m_values.direction);
    DDX_Radio(pDX, IDC_CV_PROFILE, m_values.profileSwitch);
}

BOOL CDlgCurveEngrave::OnInitDialog() {
    CEngraveSetupDlg::OnInitDialog();
    for (CUnitEdit* e :
         std::initializer_list<CUnitEdit*>{&m_editDepth, &m_editWidth, &m_editExtra, &m_editFeed})
        e->CreateSpin();
    m_cmbKnife.SetInitData();
    tagGRAVEKNIFEPARA second;
    if (ReadSettings(second)) {
        LoadCurveValues(m_stored, m_values);
        SelectKnife(m_cmbKnife, m_knife.nKnifeID);
    } else {
        ReadSelectedKnife(m_cmbKnife, m_knife);
    }
    m_bDragging = FALSE;
    UpdateData(FALSE);
    return TRUE;
}

void CDlgCurveEngrave::OnKnifeChange() {
    KnifeChosen(m_cmbKnife, m_knife);
}

void CDlgCurveEngrave::OnKnifeSet() {
    if (SetKnife(m_cmbKnife, m_knife)) UpdateData(FALSE);
}

// UpdateWindow paints at once instead of waiting for the queue, so m_box and m_ptHandle are up to
// date before the next mouse message is handled.
void CDlgCurveEngrave::RedrawPreview() {
    if (CWnd* preview = GetDlgItem(IDC_CV_PREVIEW)) {
        preview->Invalidate();
        preview->UpdateWindow();
    }
}

void CDlgCurveEngrave::OnRedraw() {
    if (UpdateData(TRUE)) RedrawPreview();
}

// angle is a member of m_values, so UpdateData(TRUE) loads typed text into it before the step. A
// negative delta raises the angle, and no range is enforced here.
void CDlgCurveEngrave::SpinAngle(float& angle, NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    angle -= float(reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta);
    UpdateData(FALSE);
    RedrawPreview();
}

void CDlgCurveEngrave::OnSpinTop(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinAngle(m_values.topAngle, pNMHDR, pResult);
}

void CDlgCurveEngrave::OnSpinBottom(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinAngle(m_values.bottomAngle, pNMHDR, pResult);
}

void CDlgCurveEngrave::OnSpinOverlap(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinMember(m_values.overlapPercent, pNMHDR, pResult, 1, 99);
}

void CDlgCurveEngrave::OnSpinTool(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinMember(m_values.toolNo, pNMHDR, pResult, 1, INT_MAX);
}

void CDlgCurveEngrave::OnOK() {
    if (!UpdateData(TRUE)) return;
    // A TRUE result stops the OK, so the dialog stays open and no settings are written.
    if (LimitDepth(m_values.depth, m_knife)) return;
    tagGRAVEKNIFESTYLE style;
    GetGraveStyle(style);
    WriteSettings(style, m_knife);
    EndDialog(IDOK);
}

void CDlgCurveEngrave::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (nIDCtl != IDC_CV_PREVIEW) {
        CEngraveSetupDlg::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    DrawPreview(*CDC::FromHandle(lpDrawItemStruct->hDC), CRect(lpDrawItemStruct->rcItem));
}

void CDlgCurveEngrave::DrawPreview(CDC& dc, const CRect& rect) {
    CArray<CDPoint, CDPoint> profile;
    CDPoint pass(0, 0);
    GetCurvePassPoint(profile, pass, m_values.depth, m_values.width, m_values.topAngle, m_values.bottomAngle,
                      0.01);

    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush white(RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&black);
    CBrush* oldBrush = dc.SelectObject(&white);
    dc.Rectangle(&rect);
    CRect inner = rect;
    inner.DeflateRect(3, 3);
    // Width and depth are divisors in the scale below, so values near zero or negative are raised
    // to 0.1. This changes m_values itself, not a local copy.
    if (m_values.width < 0.00001f) m_values.width = 0.1f;
    if (m_values.depth < 0.00001f) m_values.depth = 0.1f;
    const double w = m_values.width, d = m_values.depth;
    // The smaller ratio keeps the proportions and fits both directions. For an inner area of 200
    // by 100 with w = 4 and d = 1, s is min(50, 100) = 50; the box is 200 by 50 pixels and oy adds
    // 25 to centre it.
    const double s = std::min(inner.Width() / w, inner.Height() / d);
    const int ox = inner.left + int((inner.Width() - s * w) / 2);
    const int oy = inner.top + int((inner.Height() - s * d) / 2);
    auto px = [&](double x) { return ox + int(s * x); };
    auto py = [&](double y) { return oy + int(s * y); };

    CPen dotted(PS_DOT, 1, RGB(0, 0, 255));
    // One unbroken path draws the whole box and its diagonal from the top left to the bottom right
    // corner.
    dc.SelectObject(&dotted);
    dc.MoveTo(ox, oy);
    dc.LineTo(ox, py(d));
    dc.LineTo(px(w), py(d));
    dc.LineTo(ox, oy);
    dc.LineTo(px(w), oy);
    dc.LineTo(px(w), py(d));

    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    dc.SelectObject(&red);
    std::vector<POINT> points;
    for (INT_PTR i = 0; i < profile.GetSize(); ++i)
        points.push_back(POINT{px(profile[i].x), py(profile[i].y)});
    if (points.size() >= 2) dc.Polyline(points.data(), int(points.size()));

    m_box = CurveBox{ox, oy, s, w, d};
    m_ptHandle = CPoint(px(pass.x), py(pass.y));
    dc.MoveTo(ox, oy);
    dc.LineTo(m_ptHandle.x, m_ptHandle.y);
    dc.LineTo(px(w), py(d));
    // A hollow brush keeps the square from covering the curve under the handle.
    dc.SelectObject(GetStockObject(NULL_BRUSH));
    dc.Rectangle(m_ptHandle.x - 3, m_ptHandle.y - 3, m_ptHandle.x + 3, m_ptHandle.y + 3);
    // The original objects go back in before the local pens and brush are destroyed.
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

// Goes through screen coordinates because the mouse handlers get points relative to the dialog,
// while m_box and m_ptHandle are relative to the preview.
CPoint CDlgCurveEngrave::ToPreview(CPoint point) const {
    CWnd* preview = GetDlgItem(IDC_CV_PREVIEW);
    if (!preview) return point;
    ClientToScreen(&point);
    preview->ScreenToClient(&point);
    return point;
}

void CDlgCurveEngrave::OnLButtonDown(UINT nFlags, CPoint point) {
    const CPoint p = ToPreview(point);
    // Two pixels of tolerance each way: with the handle at (50, 40) a press at (52, 38) starts a
    // drag and one at (53, 40) does not.
    if (std::abs(p.x - m_ptHandle.x) <= 2 && std::abs(p.y - m_ptHandle.y) <= 2) {
        m_bDragging = TRUE;
        m_ptLastMove = p;
        // Capture sends later moves and the release to the dialog even when the pointer leaves the
        // preview, so OnLButtonUp can end the drag there too.
        SetCapture();
        return;
    }
    CEngraveSetupDlg::OnLButtonDown(nFlags, point);
}

void CDlgCurveEngrave::OnMouseMove(UINT nFlags, CPoint point) {
    if (!m_bDragging) {
        CEngraveSetupDlg::OnMouseMove(nFlags, point);
        return;
    }
    const CPoint p = ToPreview(point);
    // Windows can send a move without a change of position; skipping it saves a needless repaint.
    if (p == m_ptLastMove) return;
    m_ptLastMove = p;
    // Only the angles change here; the handle itself moves when the repaint recalculates it.
    DragCurveHandle(m_box, p.x, p.y, m_values.topAngle, m_values.bottomAngle);
    UpdateData(FALSE);
    RedrawPreview();
}

void CDlgCurveEngrave::OnLButtonUp(UINT nFlags, CPoint point) {
    if (m_bDragging) {
        m_bDragging = FALSE;
        ReleaseCapture();
        return;
    }
    CEngraveSetupDlg::OnLButtonUp(nFlags, point);
}
