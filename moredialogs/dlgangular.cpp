/*
 * Runs the setup dialog for angular engraving and paints its preview of the passes. UpdateData
 * carries entries between the controls and m_values. The needed depth comes from m_dMaxDepth and
 * the chosen knife, so the caller has to set m_dMaxDepth before the dialog opens. Painting only
 * reads the values and the needed depth, and OK turns the same values into a style and saves it
 * with the knife.
 */
#include "moredialogs/dlgangular.h"

#include <algorithm>
#include <cmath>

#include "moredialogs/engraveresource.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/commctrl.h"

namespace {

// Radians in one degree, since std::tan takes radians while the knife angle is in degrees.
constexpr double kDegree = 0.0174532925;

} // namespace

BEGIN_MESSAGE_MAP(CDlgAngular, CEngraveSetupDlg)
ON_CBN_SELCHANGE(IDC_GRV_KNIFE, &CDlgAngular::OnKnifeChange)
ON_BN_CLICKED(IDC_GRV_KNIFE_SET, &CDlgAngular::OnKnifeSet)
ON_BN_CLICKED(IDC_GRV_REDRAW, &CDlgAngular::OnRedraw)
ON_BN_CLICKED(IDC_GRV_SLANT, &CDlgAngular::OnSlant)
ON_NOTIFY(UDN_DELTAPOS, IDC_ANG_SPIN_OVERLAP, &CDlgAngular::OnSpinOverlap)
ON_NOTIFY(UDN_DELTAPOS, IDC_GRV_SPIN_TOOL, &CDlgAngular::OnSpinTool)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CDlgAngular::CDlgAngular(CWnd* pParent) : CEngraveSetupDlg(IDD_ANGULAR, kAngularSettingsFile, pParent) {}

// Works from m_values as they stand and reads no control, so entries have to be fetched with
// UpdateData(TRUE) first, as OnOK does.
void CDlgAngular::GetGraveStyle(tagGRAVEKNIFESTYLE& style) {
    style = BuildAngularStyle(m_stored, m_values);
}

void CDlgAngular::DoDataExchange(CDataExchange* pDX) {
    CEngraveSetupDlg::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GRV_DEPTH, m_editDepth);
    DDX_Control(pDX, IDC_ANG_PASS_DEPTH, m_editPass);
    DDX_Control(pDX, IDC_ANG_SECOND, m_editSecond);
    DDX_Control(pDX, IDC_ANG_THIRD, m_editThird);
    DDX_Control(pDX, IDC_GRV_FEED, m_editFeed);
    DDX_Control(pDX, IDC_GRV_KNIFE, m_cmbKnife);
    DDX_TextMetric(pDX, IDC_GRV_DEPTH, m_values.depth);
    DDX_TextMetric(pDX, IDC_ANG_PASS_DEPTH, m_values.passDepth);
    DDX_TextMetric(pDX, IDC_ANG_SECOND, m_values.secondLength);
    DDX_TextMetric(pDX, IDC_ANG_THIRD, m_values.thirdLength);
    DDX_TextSpeed(pDX, IDC_GRV_FEED, m_values.feedSpeed);
    DDX_Text(pDX, IDC_GRV_SPINDLE, m_values.spindle);
    DDX_Text(pDX, IDC_ANG_OVERLAP, m_values.overlapPercent);
    DDX_Text(pDX, IDC_GRV_TOOL, m_values.toolNo);
    DDX_Check(pDX, IDC_ANG_SWITCH, m_values.kindSwitch);
    DDX_Radio(pDX, IDC_GRV_DIRECTION, m_values.direction);
    DDX_Radio(pDX, IDC_ANG_SEGMENTS, m_values.segmentChoice);
    DDX_Text(pDX, IDC_ANG_NOTE, m_strNote);
}

// The base call comes first because its exchange attaches the edit and combo members to their
// windows, which CreateSpin and the combo calls then use. The settings are loaded after that
// exchange, hence the UpdateData at the end.
BOOL CDlgAngular::OnInitDialog() {
    CEngraveSetupDlg::OnInitDialog();
    for (CUnitEdit* e : std::initializer_list<CUnitEdit*>{&m_editDepth, &m_editPass, &m_editSecond,
                                                          &m_editThird, &m_editFeed})
        e->CreateSpin();
    m_cmbKnife.SetInitData();
    tagGRAVEKNIFEPARA second;
    if (ReadSettings(second)) {
        LoadAngularValues(m_stored, m_values);
        SelectKnife(m_cmbKnife, m_knife.nKnifeID);
        m_slant = SlantOf(m_knife);
        UpdateNeededDepth(TRUE);
    } else {
        // No settings yet: the knife of the combo's first entry.
        ReadSelectedKnife(m_cmbKnife, m_knife);
        m_slant = SlantOf(m_knife);
        UpdateNeededDepth(FALSE);
    }
    UpdateData(FALSE);
    return TRUE;
}

// Only m_strNote is filled here; the text reaches the screen with the caller's UpdateData(FALSE).
// Invalidate merely queues a repaint, so the preview is painted after the caller has finished.
void CDlgAngular::UpdateNeededDepth(BOOL withNote) {
    m_dNeededDepth = AngularNeededDepth(m_dMaxDepth, m_knife);
    if (withNote) {
        CString format;
        format.LoadString(IDS_ANG_NEEDED_DEPTH);
        m_strNote.Format(format, m_dNeededDepth);
    }
    if (CWnd* preview = GetDlgItem(IDC_ANG_PREVIEW)) preview->Invalidate();
}

void CDlgAngular::OnKnifeChange() {
    if (!UpdateData(TRUE)) return;
    ReadSelectedKnife(m_cmbKnife, m_knife);
    UpdateNeededDepth(TRUE);
    UpdateData(FALSE);
}

void CDlgAngular::OnKnifeSet() {
    if (!SetKnife(m_cmbKnife, m_knife)) return;
    UpdateNeededDepth(TRUE);
    UpdateData(FALSE);
}

// The needed depth does not depend on the edits. The exchange serves the preview, which sees a
// typed depth or pass depth only after UpdateData(TRUE).
void CDlgAngular::OnRedraw() {
    if (!UpdateData(TRUE)) return;
    UpdateNeededDepth(TRUE);
    UpdateData(FALSE);
}

void CDlgAngular::OnSlant() {
    EditSlant();
}

void CDlgAngular::OnSpinOverlap(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinMember(m_values.overlapPercent, pNMHDR, pResult, 1, 100);
}

void CDlgAngular::OnSpinTool(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinMember(m_values.toolNo, pNMHDR, pResult, 1, INT_MAX);
}

void CDlgAngular::OnOK() {
    if (!UpdateData(TRUE)) return;
    tagGRAVEKNIFESTYLE style;
    GetGraveStyle(style);
    // The slant is edited apart from the knife in m_slant, so it has to go into m_knife before the
    // knife is written.
    SetSlant(m_knife, m_slant);
    WriteSettings(style, m_knife);
    EndDialog(IDOK);
}

void CDlgAngular::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (nIDCtl != IDC_ANG_PREVIEW) {
        CEngraveSetupDlg::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    DrawPreview(*dc, CRect(lpDrawItemStruct->rcItem));
}

void CDlgAngular::DrawPreview(CDC& dc, const CRect& rect) {
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CBrush white(RGB(255, 255, 255));
    CPen* oldPen = dc.SelectObject(&black);
    CBrush* oldBrush = dc.SelectObject(&white);
    dc.Rectangle(&rect);
    dc.SetBkMode(TRANSPARENT);
    CString title;
    title.LoadString(IDS_ANG_PASSES);
    dc.TextOut(rect.left + 3, rect.top + 3, title);

    const double pass = m_values.passDepth;
    const double d = std::min<double>(m_values.depth, m_dNeededDepth);
    const int n = AngularPassCount(m_values.depth, m_dNeededDepth, pass);
    // Without passes only the frame and title are drawn; n is also a divisor below.
    if (n > 0) {
        const double width = rect.Width(), height = rect.Height();
        // Pixels per unit of depth, chosen so that n full passes fill the middle half of the
        // height. With height 200, n = 4 and pass = 0.5, k is 200 / (4 * 0.5 * 2) = 50, so the
        // passes run from 50 to 150 in steps of 25.
        const double k = height / (n * pass * 2);
        // Sideways shift of the sloping sides at depth d, with the angle taken from the vertical.
        // With k = 50, d = 1.8 and 30 degrees it is tan(30) * 90 = 51.96, cut to 51 pixels.
        const double h = std::tan(m_knife.dKnifeAngle * kDegree) * k * d;
        const int left = rect.left + int(width / 6), right = rect.left + int(width * 5 / 6);
        const int top = rect.top + int(height / 4);
        // The shape ends at d, which can lie above the last pass line: d = 1.8 ends at 50 + 90 =
        // 140 while that line is at 150.
        const int bottom = rect.top + int(height / 4 + k * d);
        CBrush grey(RGB(192, 192, 192));
        dc.SelectObject(&grey);
        const POINT trapezoid[4] = {
            {left + int(h), top}, {right - int(h), top}, {right, bottom}, {left, bottom}};
        dc.Polygon(trapezoid, 4);

        CString format, label;
        format.LoadString(IDS_ANG_PASS_DEPTH);
        label.Format(format, pass);
        dc.SetTextColor(RGB(255, 0, 0));
        const int textX = rect.left + int(width / 6 - width / 12);
        // Each label is centred on the height halfway between its two lines.
        const int halfText = dc.GetTextExtent(label).cy / 2;
        // One line per pass boundary; more than the preview has pixels would only overlap.
        const int lines = std::min(n, std::max(1, rect.Height()));
        // n passes have n + 1 boundaries, so four passes give lines at 50, 75, 100, 125 and 150.
        // The last line gets no label because no pass lies below it.
        for (int i = 0; i <= lines; ++i) {
            const int y = rect.top + int(height / 4 + i * pass * k);
            dc.MoveTo(left, y);
            dc.LineTo(right, y);
            if (i < lines)
                dc.TextOut(textX, rect.top + int(height / 4 + (i + 0.5) * pass * k) - halfText, label);
        }
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}
