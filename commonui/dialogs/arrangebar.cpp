/*
 * Lets the user pick how text is arranged and reports each choice to the main window as
 * WM_TEXTARRANGECHANGED, whose wParam says what changed. The bar keeps the current settings in
 * m_para, loads them into its two combos, and copies them into the arc dialog and back when the
 * fourth-index kind is chosen. The arc dialog and the curve page hold their values in members:
 * handlers pull the controls in with UpdateData(TRUE), change members, then push them back with
 * UpdateData(FALSE) or repaint. Pulling first matters, since a push would otherwise overwrite what
 * the user has just typed.
 */
#include "commonui/dialogs/arrangebar.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include "geombase/outline.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/fontsystem.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/ctltypes.h"
#include "platform/ui/ddx.h"
#include "platform/ui/docview.h"
#include "platform/ui/msgqueue.h"
#include "platform/ui/winapp.h"
#include "ringcore/model/figureconstruct.h"

namespace {

constexpr UINT kCurveCommand = 32809;

// Uses SendMessage, which returns only after the main window has handled the message. Callers rely
// on this when they pass the address of an m_para in lParam, as the arc dialog's copy lives on the
// stack. With no main window the result is 0 and nothing is sent.
LRESULT SendToMain(UINT message, WPARAM wParam, LPARAM lParam) {
    CWnd* main = AfxGetMainWnd();
    if (!main || !main->GetSafeHwnd()) return 0;
    return main->SendMessage(message, wParam, lParam);
}

void AddComboText(CWnd* dlg, int id, UINT msg, WPARAM wp, const char* text) {
    if (CWnd* w = dlg->GetDlgItem(id))
        ::SendMessage(w->GetSafeHwnd(), msg, wp, reinterpret_cast<LPARAM>(text));
}

// The spin handlers subtract this value, so a delta of -1 raises the field by 1.
int DeltaOf(NMHDR* pNMHDR) {
    return reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
}

void Enable(CWnd* dlg, std::initializer_list<int> ids, BOOL on) {
    for (int id : ids)
        if (CWnd* w = dlg->GetDlgItem(id)) w->EnableWindow(on);
}

} // namespace

// ---- arc layout dialog ----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgArcLayoutPara, CDlgUnit)
ON_BN_CLICKED(IDC_AL_NOROTATE, &CDlgArcLayoutPara::OnRadionorotate)
ON_BN_CLICKED(IDC_AL_ROTATE90, &CDlgArcLayoutPara::OnRadiorotate90)
ON_BN_CLICKED(IDC_AL_ROTATEREV90, &CDlgArcLayoutPara::OnRadiorotaterev90)
ON_CBN_DROPDOWN(IDC_AL_ANGLE1, &CDlgArcLayoutPara::OnDropDownRotateAngle)
ON_CBN_DROPDOWN(IDC_AL_ANGLE2, &CDlgArcLayoutPara::OnDropDownRatioAngle)
ON_BN_CLICKED(IDC_AL_DIRECTION, &CDlgArcLayoutPara::OnCheckarcdrct)
ON_EN_KILLFOCUS(IDC_AL_WIDTH, &CDlgArcLayoutPara::OnCheckarcdrct)
ON_EN_KILLFOCUS(IDC_AL_HEIGHT, &CDlgArcLayoutPara::OnCheckarcdrct)
ON_BN_CLICKED(IDC_AL_APPLY, &CDlgArcLayoutPara::OnApply)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CDlgArcLayoutPara::CDlgArcLayoutPara(CWnd* pParent) : CDlgUnit(IDD_ARCLAYOUTPARA, pParent) {}
CDlgArcLayoutPara::~CDlgArcLayoutPara() = default;

void CDlgArcLayoutPara::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_AL_WIDTH, m_editWidth);
    DDX_Control(pDX, IDC_AL_HEIGHT, m_editHeight);
    DDX_TextMetric(pDX, IDC_AL_WIDTH, m_fWidth);
    DDX_TextMetric(pDX, IDC_AL_HEIGHT, m_fHeight);
    DDX_Check(pDX, IDC_AL_OPTION, m_bOption);
    DDX_Check(pDX, IDC_AL_DIRECTION, m_bDirection);
    DDX_Radio(pDX, IDC_AL_START, m_nStart);
    DDX_Radio(pDX, IDC_AL_NOROTATE, m_nRotate);
    DDX_Radio(pDX, IDC_AL_RUN, m_nRun);
}

// The base call comes first because the data exchange attaches m_editWidth and m_editHeight to
// their controls, and CreateSpin needs them attached.
BOOL CDlgArcLayoutPara::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    m_editWidth.CreateSpin();
    m_editHeight.CreateSpin();
    // The angle lists; the angle of the current rotate style is shown in its combo.
    static const char* const turned[] = {"90", "60", "45", "30"};
    static const char* const back[] = {"-90", "-60", "-45", "-30"};
    for (int i = 0; i < 4; ++i) {
        AddComboText(this, IDC_AL_ANGLE1, CB_ADDSTRING, 0, turned[i]);
        AddComboText(this, IDC_AL_ANGLE2, CB_ADDSTRING, 0, back[i]);
    }
    CString angle;
    // %g drops trailing zeros, so 90.0 shows as "90" and 22.5 as "22.5", in the style of the list
    // entries.
    angle.Format("%g", m_dAngle);
    // Only the combo of the active style shows m_dAngle; the other one falls back to its first
    // entry. With m_nRotate 0 both show their defaults and both are disabled.
    SetDlgItemText(IDC_AL_ANGLE1, m_nRotate == 1 ? angle.GetString() : turned[0]);
    SetDlgItemText(IDC_AL_ANGLE2, m_nRotate == 2 ? angle.GetString() : back[0]);
    Enable(this, {IDC_AL_ANGLE1}, m_nRotate == 1);
    Enable(this, {IDC_AL_ANGLE2}, m_nRotate == 2);
    return 1;
}

// Invalidating the owner-drawn frame leads to OnDrawItem and so to DrawPreview, which reads the
// members. Handlers therefore call UpdateData(TRUE) before this.
void CDlgArcLayoutPara::Redraw() {
    if (CWnd* preview = GetDlgItem(IDC_AL_PREVIEW)) preview->Invalidate();
}

// The number a combo's text reads as; 0 for a text that is no number.
double CDlgArcLayoutPara::ComboNumber(int id) {
    char text[64] = {};
    GetDlgItemText(id, text, sizeof text);
    return std::atof(text);
}

void CDlgArcLayoutPara::OnRadionorotate() {
    UpdateData(TRUE);
    Enable(this, {IDC_AL_ANGLE1}, FALSE);
    Redraw();
}

void CDlgArcLayoutPara::OnRadiorotate90() {
    UpdateData(TRUE);
    Enable(this, {IDC_AL_ANGLE1}, TRUE);
    Enable(this, {IDC_AL_ANGLE2}, FALSE);
    Redraw();
}

void CDlgArcLayoutPara::OnRadiorotaterev90() {
    UpdateData(TRUE);
    Enable(this, {IDC_AL_ANGLE1}, FALSE);
    Enable(this, {IDC_AL_ANGLE2}, TRUE);
    Redraw();
}

// Opening this list also selects its rotate style: the radio group follows m_nRotate when the
// members are pushed back.
void CDlgArcLayoutPara::OnDropDownRotateAngle() {
    UpdateData(TRUE);
    m_nRotate = 1;
    UpdateData(FALSE);
}

void CDlgArcLayoutPara::OnDropDownRatioAngle() {
    UpdateData(TRUE);
    m_nRotate = 2;
    UpdateData(FALSE);
}

void CDlgArcLayoutPara::OnCheckarcdrct() {
    UpdateData(TRUE);
    Redraw();
}

void CDlgArcLayoutPara::OnOK() {
    HWND focus = ::GetFocus();
    // A control nested in another one, such as the edit inside a combo, has a parent other than
    // the dialog, so id stays 0. The IsChild test below still counts it as a field of this dialog.
    const int id = focus && ::GetParent(focus) == GetSafeHwnd() ? ::GetDlgCtrlID(focus) : 0;
    if (focus && id != IDOK && id != IDCANCEL && ::IsChild(GetSafeHwnd(), focus)) {
        // Enter in a field takes its value and moves on.
        UpdateData(TRUE);
        Redraw();
        NextDlgCtrl();
        return;
    }
    if (!UpdateData(TRUE)) return;
    // The angle combos take no part in DoDataExchange, so the chosen one is read here, while its
    // window still exists. Without rotation the angle stays 0.
    m_dAngle = 0;
    if (m_nRotate == 1)
        m_dAngle = ComboNumber(IDC_AL_ANGLE1);
    else if (m_nRotate == 2)
        m_dAngle = ComboNumber(IDC_AL_ANGLE2);
    EndDialog(IDOK);
}

// Sends the current settings while the dialog stays open. The dialog fills its own m_para, not the
// bar's, and m_bArc decides whether the message means arc layout (2) or text on a curve (7).
void CDlgArcLayoutPara::OnApply() {
    if (!UpdateData(TRUE)) return;
    m_dAngle = ComboNumber(m_nRotate == 1 ? IDC_AL_ANGLE1 : IDC_AL_ANGLE2);
    m_para.width = m_fWidth;
    m_para.height = m_fHeight;
    m_para.curve.kind = 1;
    m_para.curve.orientation = int16_t(m_nRotate);
    m_para.curve.wordGrouping = int16_t(m_nRun);
    m_para.curve.reserved = 0;
    m_para.curve.startAnchor = int16_t(m_nStart);
    // The check box and the stored flag are opposites: a ticked option is stored as reverse 0.
    // OnBttncurvepara converts the same way in both directions.
    m_para.curve.reverse = m_bOption ? 0 : 1;
    m_para.curve.arcDirection = m_bDirection;
    m_para.curve.angle = m_dAngle;
    SendToMain(WM_TEXTARRANGECHANGED, m_bArc ? 2 : 7, reinterpret_cast<LPARAM>(&m_para));
}

// Derives the arc from a box of m_fWidth by m_fHeight placed at the origin, then scales its extent
// to fit rect and centres it.
void CDlgArcLayoutPara::DrawPreview(CDC* pDC, const CRect& rect) {
    CDPoint centre, start, end;
    double radius = 0;
    const int flag =
        GetQuickArcPara(CDRect(0, 0, m_fWidth, m_fHeight), m_bDirection, centre, radius, start, end);
    // GDI draws an arc counterclockwise by default, so exchanging the two ends selects the other
    // part of the circle.
    const CDPoint from = flag ? end : start, to = flag ? start : end;
    const CDRect ext = GetArcExtent(centre, radius, radius, 0, from, to, 0);
    // Written as negated comparisons so that NaN is rejected along with zero and negative sizes,
    // before the divisions below.
    if (!(ext.Width() > 0) || !(ext.Height() > 0) || !(radius > 0)) return;
    // The smaller ratio fits both ways without distortion. For a rect of 100 by 60 and an extent
    // of 50 by 20 the ratios are 2 and 3, so scale is 2, the arc is 40 high and oy adds a margin
    // of 10 above it.
    const double scale = std::min(rect.Width() / ext.Width(), rect.Height() / ext.Height());
    const double ox = rect.left + (rect.Width() - ext.Width() * scale) / 2;
    const double oy = rect.top + (rect.Height() - ext.Height() * scale) / 2;
    auto mx = [&](double x) { return int(std::lround((x - ext.left) * scale + ox)); };
    auto my = [&](double y) { return int(std::lround((y - ext.top) * scale + oy)); };
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = pDC->SelectObject(&red);
    // The hollow brush keeps Rectangle from filling its inside.
    CGdiObject* oldBrush = pDC->SelectStockObject(NULL_BRUSH);
    const CRect circle(mx(centre.x - radius), my(centre.y - radius), mx(centre.x + radius),
                       my(centre.y + radius));
    pDC->Rectangle(circle);
    // Arc takes the bounding box of the whole circle; the two points only give the directions from
    // its centre at which the curve begins and ends, so rounding them to pixels does no harm.
    pDC->Arc(circle, CPoint(mx(from.x), my(from.y)), CPoint(mx(to.x), my(to.y)));
    // The previous objects go back before red is destroyed at the end of the function, as a pen
    // must not be deleted while selected into a device context.
    pDC->SelectObject(oldBrush);
    pDC->SelectObject(old);
}

void CDlgArcLayoutPara::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (nIDCtl == IDC_AL_PREVIEW && lpDrawItemStruct) {
        DrawPreview(CDC::FromHandle(lpDrawItemStruct->hDC), CRect(lpDrawItemStruct->rcItem));
        return;
    }
    CDlgUnit::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

// ---- arrangement bar ------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CArrangeToolBar, CToolBar)
ON_WM_CREATE()
ON_CBN_SELCHANGE(IDC_ARRANGE_KIND, &CArrangeToolBar::OnSelchangeCmbArrange)
ON_CBN_SELCHANGE(IDC_ARRANGE_ALIGN, &CArrangeToolBar::OnSelchangeCmbalign)
END_MESSAGE_MAP()

CArrangeToolBar::CArrangeToolBar() {
    // Gives the arc dialog a usable box of 100 by 100 until SetFontArrangePara supplies real
    // values.
    m_para.width = 100.0;
    m_para.height = 100.0;
    m_para.curve.kind = 1;
}

CArrangeToolBar::~CArrangeToolBar() = default;

int CArrangeToolBar::OnCreate(LPCREATESTRUCT lpCreateStruct) {
    if (CToolBar::OnCreate(lpCreateStruct) == -1) return -1;
    const DWORD style =
        WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST | CBS_HASSTRINGS | CBS_AUTOHSCROLL;
    // A combo that cannot be created ends the setup but still returns 0, so the bar itself
    // remains. SetItemRect skips combos that have no window.
    if (!m_cmbKind.Create(style, CRect(0, 0, 120, 240), this, IDC_ARRANGE_KIND)) return 0;
    if (!m_cmbAlign.Create(style, CRect(0, 0, 120, 300), this, IDC_ARRANGE_ALIGN)) return 0;
    CString text;
    for (int i = 0; i < 6; ++i) {
        // The string ids must stay consecutive and in kind order, because the combo index is used
        // as the kind elsewhere.
        text.LoadString(IDS_ARRANGE_KIND0 + i);
        m_cmbKind.AddString(text);
    }
    for (int i = 0; i < 4; ++i) {
        text.LoadString(IDS_ARRANGE_ALIGNH0 + i);
        m_cmbAlign.AddString(text);
    }
    m_cmbKind.SetCurSel(0);
    m_cmbAlign.SetCurSel(0);
    LOGFONTA lf{};
    if (!SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof lf, &lf, 0)) {
        std::memset(&lf, 0, sizeof lf);
        // A negative height asks for a character height of 12 pixels rather than a cell height.
        lf.lfHeight = -12;
        std::strcpy(lf.lfFaceName, "MS Sans Serif");
    }
    // The font is a member because WM_SETFONT hands over only the handle, which the combos go on
    // using after this function returns.
    m_font.CreateFontIndirect(&lf);
    for (CWnd* w : {static_cast<CWnd*>(&m_cmbKind), static_cast<CWnd*>(&m_cmbAlign)})
        w->SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(m_font.GetSafeHandle()), TRUE);
    return 0;
}

// Puts each combo over the toolbar button with the same index, so the bar needs its buttons before
// this is called; an index without a button is skipped.
void CArrangeToolBar::SetItemRect() {
    CComboBox* combos[2] = {&m_cmbKind, &m_cmbAlign};
    for (int i = 0; i < 2; ++i) {
        if (!combos[i]->GetSafeHwnd() || i >= GetCount()) continue;
        CRect wr;
        combos[i]->GetWindowRect(&wr);
        // For a separator the last argument is its width, not an image. This has to precede
        // GetItemRect, since widening slot 0 moves slot 1.
        SetButtonInfo(i, UINT(combos[i]->GetDlgCtrlID()), TBBS_SEPARATOR, wr.Width());
        CRect slot;
        GetItemRect(i, &slot);
        // Centres the combo vertically: a slot 30 high and a combo 22 high leave 4 pixels above
        // it.
        combos[i]->SetWindowPos(nullptr, slot.left, slot.top + (slot.Height() - wr.Height()) / 2, 0, 0,
                                SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        combos[i]->ShowWindow(SW_SHOW);
    }
}

// Refills the alignment list for the selected kind: row texts for 0 and 2, column texts for 1 and
// 3. For 4, 5 or no selection the list stays empty. Clearing also drops the selection, so callers
// set it again afterwards.
void CArrangeToolBar::ResetAlignStyle() {
    m_cmbAlign.ResetContent();
    const int kind = m_cmbKind.GetCurSel();
    int first = 0;
    if (kind == 0 || kind == 2)
        first = IDS_ARRANGE_ALIGNH0;
    else if (kind == 1 || kind == 3)
        first = IDS_ARRANGE_ALIGNV0;
    else
        return;
    CString text;
    for (int i = 0; i < 4; ++i) {
        text.LoadString(UINT(first + i));
        m_cmbAlign.AddString(text);
    }
}

// Each choice takes one of two routes: OnBttncurvepara acts only on kinds 4 and 5, while kinds 0
// to 3 are reported by the message at the end.
void CArrangeToolBar::OnSelchangeCmbArrange() {
    const int s = m_cmbKind.GetCurSel();
    ResetAlignStyle();
    if (m_para.arrangement < 4) m_cmbAlign.SetCurSel(m_para.blockAlign);
    OnBttncurvepara();
    if (s >= 0 && s < 4) SendToMain(WM_TEXTARRANGECHANGED, 1, LPARAM(s));
}

void CArrangeToolBar::OnSelchangeCmbalign() {
    const int sel = m_cmbAlign.GetCurSel();
    if (sel < 0) return;
    m_para.blockAlign = sel;
    SendToMain(WM_TEXTARRANGECHANGED, 3, LPARAM(sel));
}

INT_PTR CArrangeToolBar::RunArcDialog(CDlgArcLayoutPara& dlg) {
    return dlg.DoModal();
}

void CArrangeToolBar::OnBttncurvepara() {
    const int kind = m_cmbKind.GetCurSel();
    if (kind == 4) {
        CDlgArcLayoutPara dlg;
        dlg.m_fWidth = float(m_para.width);
        dlg.m_fHeight = float(m_para.height);
        dlg.m_bOption = m_para.curve.reverse == 0 ? 1 : 0;
        dlg.m_bDirection = m_para.curve.arcDirection;
        dlg.m_nStart = m_para.curve.startAnchor;
        dlg.m_nRotate = m_para.curve.orientation;
        dlg.m_nRun = m_para.curve.wordGrouping;
        dlg.m_dAngle = m_para.curve.angle;
        // Anything but OK leaves m_para as it was and sends nothing from here.
        if (RunArcDialog(dlg) != IDOK) return;
        m_para.width = dlg.m_fWidth;
        m_para.height = dlg.m_fHeight;
        m_para.curve.reverse = dlg.m_bOption ? 0 : 1;
        m_para.curve.arcDirection = dlg.m_bDirection;
        m_para.curve.startAnchor = int16_t(dlg.m_nStart);
        m_para.curve.orientation = int16_t(dlg.m_nRotate);
        m_para.curve.wordGrouping = int16_t(dlg.m_nRun);
        m_para.curve.angle = dlg.m_dAngle;
        m_para.curve.kind = 1;
        m_para.curve.reserved = 0;
        SendToMain(WM_TEXTARRANGECHANGED, 2, reinterpret_cast<LPARAM>(&m_para));
    } else if (kind == 5) {
        // The curve command goes to the active view. If there is none, it goes to the child with
        // id 0xE900 of the active frame, and without either nothing happens.
        CFrameWnd* frame = dynamic_cast<CFrameWnd*>(AfxGetMainWnd());
        CWnd* target = frame ? frame->GetActiveView() : nullptr;
        if (!target && frame) {
            if (CFrameWnd* child = frame->GetActiveFrame()) target = child->GetDlgItem(0xE900);
        }
        if (target) target->SendMessage(WM_COMMAND, kCurveCommand, 0);
    }
}

// Takes over the given settings and shows them. SetCurSel raises no CBN_SELCHANGE, so the main
// window can call this without getting a change message back.
void CArrangeToolBar::SetFontArrangePara(tagSTRINGINPUT* pPara) {
    if (!pPara) return;
    m_para = *pPara;
    m_cmbKind.SetCurSel(m_para.arrangement);
    ResetAlignStyle();
    if (m_para.arrangement < 4) m_cmbAlign.SetCurSel(m_para.blockAlign);
}

// ---- curve style page -----------------------------------------------------------------------

IMPLEMENT_DYNCREATE(CPageCurveStyle, CPropertyPage)

BEGIN_MESSAGE_MAP(CPageCurveStyle, CPropertyPage)
ON_BN_CLICKED(IDC_CS_NOLIMIT, &CPageCurveStyle::OnRadionolimit)
ON_BN_CLICKED(IDC_CS_LIMITTO, &CPageCurveStyle::OnRadiolimitto)
ON_BN_CLICKED(IDC_CS_SCALEHEIGHT, &CPageCurveStyle::OnRadiolimitto)
ON_BN_CLICKED(IDC_CS_SCALEON, &CPageCurveStyle::OnCheckscale)
ON_NOTIFY(UDN_DELTAPOS, IDC_CS_SPIN_ANGLE, &CPageCurveStyle::OnDeltaposSpinangle)
ON_NOTIFY(UDN_DELTAPOS, IDC_CS_SPIN_LIMIT, &CPageCurveStyle::OnDeltaposSpinlimit)
ON_NOTIFY(UDN_DELTAPOS, IDC_CS_SPIN_SCALE, &CPageCurveStyle::OnDeltaposSpinscale)
ON_NOTIFY(UDN_DELTAPOS, IDC_CS_SPIN_START, &CPageCurveStyle::OnDeltaposSpinstart)
END_MESSAGE_MAP()

CPageCurveStyle::CPageCurveStyle() : CPropertyPage(IDD_CURVESTYLE) {}
CPageCurveStyle::~CPageCurveStyle() = default;

void CPageCurveStyle::DoDataExchange(CDataExchange* pDX) {
    CPropertyPage::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_CS_SCALEON, m_bScale);
    DDX_Text(pDX, IDC_CS_ANGLE, m_dAngle);
    DDX_Text(pDX, IDC_CS_LIMIT, m_dLimit);
    DDX_Text(pDX, IDC_CS_SCALE, m_dScale);
    DDX_Text(pDX, IDC_CS_START, m_dStart);
    // Holds the zero-based position in the radio group. 0 means no limit; OnInitDialog enables the
    // limit field for every other value.
    DDX_Radio(pDX, IDC_CS_NOLIMIT, m_nLimitMode);
}

// Sets the same enabled states as the click handlers, which do not run for the values the page
// opens with.
BOOL CPageCurveStyle::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    Enable(this, {IDC_CS_LIMIT, IDC_CS_SPIN_LIMIT}, m_nLimitMode != 0);
    Enable(this, {IDC_CS_SCALE, IDC_CS_SPIN_SCALE}, m_bScale);
    return 1;
}

void CPageCurveStyle::OnRadionolimit() {
    UpdateData(TRUE);
    Enable(this, {IDC_CS_LIMIT, IDC_CS_SPIN_LIMIT}, FALSE);
}

// Serves both the limit and the scale-height buttons, as both need the limit value.
void CPageCurveStyle::OnRadiolimitto() {
    UpdateData(TRUE);
    Enable(this, {IDC_CS_LIMIT, IDC_CS_SPIN_LIMIT}, TRUE);
}

void CPageCurveStyle::OnCheckscale() {
    UpdateData(TRUE);
    Enable(this, {IDC_CS_SCALE, IDC_CS_SPIN_SCALE}, m_bScale);
}

void CPageCurveStyle::OnDeltaposSpinangle(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    // A step past either end stays there: 90 with a delta of -1 gives 91, clamped to 90. This
    // holds for the spin only; a typed angle is not clamped here.
    m_dAngle = std::clamp(m_dAngle - DeltaOf(pNMHDR), -90.0, 90.0);
    UpdateData(FALSE);
}

void CPageCurveStyle::OnDeltaposSpinlimit(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dLimit -= DeltaOf(pNMHDR);
    // Catches negative results and tiny rounding remainders alike: 0.5 stepped down by 1 gives
    // -0.5, which becomes 0.
    if (m_dLimit < 0.00001) m_dLimit = 0;
    UpdateData(FALSE);
}

void CPageCurveStyle::OnDeltaposSpinscale(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dScale -= DeltaOf(pNMHDR);
    // Falls back to 1.0, not 0, so the spin cannot produce a zero scale. Stepping down from 1.0
    // gives 0 and returns to 1.0.
    if (m_dScale < 0.00001) m_dScale = 1.0;
    UpdateData(FALSE);
}

void CPageCurveStyle::OnDeltaposSpinstart(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dStart -= DeltaOf(pNMHDR);
    // The start has the same floor of 0 as the limit.
    if (m_dStart < 0.00001) m_dStart = 0;
    UpdateData(FALSE);
}
