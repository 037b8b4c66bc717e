// The engraving attribute dialog.
#include "moredialogs/dlggraveattr.h"

#include <cmath>
#include <limits>
#include <string>

#include "moredialogs/knifedraw.h"
#include "moredialogs/knifename.h"
#include "moredialogs/resource.h"
#include "platform/base/recordfile.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/msgbox.h"
#include "platform/ui/msgqueue.h"

namespace {

// Also the number of names loaded into both kind lists, and the bound UsableStyle checks against.
constexpr int kKinds = 10; // the kinds the attribute dialog offers, 0..9
// The names are found by offset, so the string ids must stay contiguous and in code order: the
// four types use +3 to +6, the ten kinds +10 to +19.
constexpr int kTypeNames = IDS_ANGLE_NOT_POSITIVE + 3;
constexpr int kKindNames = IDS_ANGLE_NOT_POSITIVE + 10;

// Rounds a positive value to two decimals: 2.347 becomes 235.2, is cut to 235 and gives 2.35.
double Hundredths(double x) {
    return std::trunc(x * 100 + 0.5) * 0.01;
}

// Relies on the fill kinds having consecutive codes; kGraveFill is not among them.
bool IsFillKind(int kind) {
    return kind >= kGraveFill0 && kind <= kGraveFill135;
}

// A style the dialog can show: the library holds it whole and its kinds and values make sense.
bool UsableStyle(const tagGRAVEKNIFESTYLE& s) {
    // The second kind is checked only when there is a second pass, because a style without one
    // stores -1 there.
    const bool second = !s.HasSecondPass() || (s.nSecondStyle >= 0 && s.nSecondStyle < kKinds);
    return s.nGraveStyle >= 0 && s.nGraveStyle < kKinds && second && std::isfinite(s.dDepth) &&
           std::isfinite(s.dOverlap) && std::isfinite(s.dSecondOverlap);
}

// An overlap of 0.2 appears in the dialog as a step of 0.8, since the step is 1 minus the overlap
// for this kind.
tagGRAVEKNIFESTYLE DefaultStyle() {
    tagGRAVEKNIFESTYLE s{};
    s.dDepth = 3.0;
    s.nRecessed = 1;
    s.nGraveStyle = kGrave3D;
    s.nSecondStyle = 0;
    s.dOverlap = 0.2;
    s.nInsetFill = 0;
    return s;
}

// Turns NaN and infinity into 0, so a damaged knife record cannot put them into the edit fields.
double Finite(double v) {
    return std::isfinite(v) ? v : 0.0;
}

void Show(CWnd& dlg, int id, bool on) {
    if (CWnd* w = dlg.GetDlgItem(id)) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

void Enable(CWnd& dlg, int id, bool on) {
    if (CWnd* w = dlg.GetDlgItem(id)) w->EnableWindow(on);
}

void Caption(CWnd& dlg, int id, UINT string) {
    CString text;
    text.LoadString(string);
    dlg.SetDlgItemText(id, text);
}

// The old brush and pen go back before the local pen is destroyed, because GDI must not lose a pen
// that is still selected.
void FramedWhite(CDC& dc, const CRect& r) {
    CPen black(PS_SOLID, 1, RGB(0, 0, 0));
    CPen* oldPen = dc.SelectObject(&black);
    CGdiObject* oldBrush = dc.SelectStockObject(WHITE_BRUSH);
    dc.Rectangle(&r);
    dc.SelectObject(oldBrush);
    dc.SelectObject(oldPen);
}

// The sample of one kind inside the control's rectangle.
void DrawKindSample(CDC& dc, const CRect& item, int kind) {
    CRect frame = item;
    frame.DeflateRect(2, 2);
    FramedWhite(dc, frame);
    CPen red(PS_SOLID, 1, RGB(255, 0, 0));
    CPen* old = dc.SelectObject(&red);
    CRect inner = frame;
    inner.DeflateRect(5, 5);
    if (IsFillKind(kind)) {
        // Both rectangles go to the fill routine, the inner one lying 5 pixels inside the frame.
        const CRect rings[2] = {frame, inner};
        moredialogs::DrawFillLines(dc, rings, 2, kind, 2.0, 2.0);
    } else if (kind == kGraveOutline) {
        // Nested frames 5, 10 and 15 pixels inside the border; those that no longer fit a small
        // control are skipped.
        for (int i = 1; i <= 3; ++i) {
            CRect r = frame;
            r.DeflateRect(5 * i, 5 * i);
            if (r.Width() > 1 && r.Height() > 1) moredialogs::DrawFrame(dc, r);
        }
    } else if (kind == kGrave3D) {
        moredialogs::DrawFrame(dc, inner);
        // CRect's right and bottom lie one past the last pixel, hence the -1. With a frame from 0
        // to 40 the inner box is 5 to 35, so r is 34 and r + 5 is 39, the last column of the
        // frame. The four diagonals thus run from the inner corners to the frame corners.
        const int l = inner.left, t = inner.top, r = inner.right - 1, b = inner.bottom - 1;
        dc.MoveTo(l, t), dc.LineTo(l - 5, t - 5);
        dc.MoveTo(r, t), dc.LineTo(r + 5, t - 5);
        dc.MoveTo(r, b), dc.LineTo(r + 5, b + 5);
        dc.MoveTo(l, b), dc.LineTo(l - 5, b + 5);
    }
    dc.SelectObject(old);
}

} // namespace

IMPLEMENT_DYNAMIC(CDlgGraveAttr, CDialog)

BEGIN_MESSAGE_MAP(CDlgGraveAttr, CDialog)
ON_CBN_SELCHANGE(IDC_ATTR_KNIFES, &CDlgGraveAttr::OnSelchangeKnife)
ON_CBN_SELCHANGE(IDC_ATTR_KNIFETYPE, &CDlgGraveAttr::OnSelchangeKnifeType)
ON_CBN_SELCHANGE(IDC_ATTR_KIND, &CDlgGraveAttr::OnSelchangeKind)
ON_CBN_SELCHANGE(IDC_ATTR_KIND2, &CDlgGraveAttr::OnSelchangeKind2)
ON_BN_CLICKED(IDC_ATTR_SAMPLE_MAIN, &CDlgGraveAttr::OnMainSample)
ON_BN_CLICKED(IDC_ATTR_SAMPLE_SECOND, &CDlgGraveAttr::OnSecondSample)
ON_BN_CLICKED(IDC_ATTR_SECOND, &CDlgGraveAttr::OnSecondPass)
ON_BN_CLICKED(IDC_ATTR_REDRAW, &CDlgGraveAttr::OnRedraw)
ON_BN_CLICKED(IDC_ATTR_ADD, &CDlgGraveAttr::OnAdd)
ON_BN_CLICKED(IDC_ATTR_REPLACE, &CDlgGraveAttr::OnReplace)
ON_BN_CLICKED(IDC_ATTR_DELETE, &CDlgGraveAttr::OnDelete)
ON_BN_CLICKED(IDC_ATTR_SEPARATE, &CDlgGraveAttr::OnSeparate)
ON_BN_CLICKED(IDC_ATTR_SET_MAIN, &CDlgGraveAttr::OnSetMain)
ON_BN_CLICKED(IDC_ATTR_SET_SECOND, &CDlgGraveAttr::OnSetSecond)
ON_NOTIFY(UDN_DELTAPOS, IDC_ATTR_SPIN_DEPTH, &CDlgGraveAttr::OnDeltaposDepth)
ON_NOTIFY(UDN_DELTAPOS, IDC_ATTR_SPIN_SIZE1, &CDlgGraveAttr::OnDeltaposSize)
ON_NOTIFY(UDN_DELTAPOS, IDC_ATTR_SPIN_WIDTH, &CDlgGraveAttr::OnDeltaposWidth)
ON_NOTIFY(UDN_DELTAPOS, IDC_ATTR_SPIN_BOTTOM, &CDlgGraveAttr::OnDeltaposBottom)
ON_NOTIFY(UDN_DELTAPOS, IDC_ATTR_SPIN_HEIGHT2, &CDlgGraveAttr::OnDeltaposHeight2)
ON_NOTIFY(UDN_DELTAPOS, IDC_ATTR_SPIN_STEP, &CDlgGraveAttr::OnDeltaposStep)
ON_NOTIFY(UDN_DELTAPOS, IDC_ATTR_SPIN_VALUE2, &CDlgGraveAttr::OnDeltaposValue2)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CDlgGraveAttr::CDlgGraveAttr(CWnd* pParent) : CDialog(IDD_GRAVE_ATTR, pParent) {}

// The members are rounded before the exchange in both directions. When showing, this removes the
// residue of 0.1 spin steps; when reading, the typed values then replace the rounded ones and are
// themselves rounded at the next exchange.
void CDlgGraveAttr::DoDataExchange(CDataExchange* pDX) {
    for (double* v : {&m_dKnifeSize, &m_dKnifeWidth, &m_dBottom, &m_dHeight2, &m_dDepth, &m_dStep})
        *v = Hundredths(*v);
    DDX_Control(pDX, IDC_ATTR_KNIFES, m_cmbKnife);
    // The list index is used directly as the type code, and likewise for the two kind lists below,
    // so the lists must be filled in code order.
    DDX_CBIndex(pDX, IDC_ATTR_KNIFETYPE, m_nKnifeType);
    DDX_Text(pDX, IDC_ATTR_SIZE1, m_dKnifeSize);
    DDX_Text(pDX, IDC_ATTR_WIDTH, m_dKnifeWidth);
    DDX_Text(pDX, IDC_ATTR_BOTTOM, m_dBottom);
    DDX_Text(pDX, IDC_ATTR_HEIGHT2, m_dHeight2);
    DDX_Text(pDX, IDC_ATTR_DEPTH, m_dDepth);
    DDX_Text(pDX, IDC_ATTR_STEP, m_dStep);
    DDX_Text(pDX, IDC_ATTR_VALUE2, m_dValue2);
    DDX_CBIndex(pDX, IDC_ATTR_KIND, m_nGraveStyle);
    DDX_CBIndex(pDX, IDC_ATTR_KIND2, m_nSecondStyle);
    DDX_Check(pDX, IDC_ATTR_SECOND, m_bSecond);
    DDX_Radio(pDX, IDC_ATTR_SAMPLE_MAIN, m_nSample);
    DDX_Radio(pDX, IDC_ATTR_RECESSED, m_nRecessed);
    DDX_Check(pDX, IDC_ATTR_INSET, m_bInsetFill);
    DDX_Check(pDX, IDC_ATTR_INLAY, m_bInlay);
    DDX_Check(pDX, IDC_ATTR_SEPARATE, m_bSeparate);
}

// Converts the fields to the stored form and is the inverse of the loading in SetInitKnifeParas.
// Radio index 0 means recessed, which is stored as 1.
void CDlgGraveAttr::GetGraveStyle(tagGRAVEKNIFESTYLE& style) {
    style.dDepth = m_dDepth;
    style.nRecessed = m_nRecessed == 0 ? 1 : 0;
    style.nGraveStyle = m_nGraveStyle;
    style.nSecondStyle = m_bSecond ? m_nSecondStyle : -1;
    // Kind 9 stores the field as it is; the other kinds store an overlap, so a step of 0.8 becomes
    // 0.2.
    style.dOverlap = m_nGraveStyle == 9 ? m_dStep : 1 - m_dStep;
    style.nInsetFill = m_bInsetFill;
    style.nInlay = m_bInlay;
    style.dSecondOverlap = m_dValue2;
}

// Clears the whole record first, including the id and name, so callers must set those two
// afterwards. The size field goes to dKnifeAngle for each type, though ResetKnifeTitle labels it
// as an angle only for types up to kKnifeFlatCone.
void CDlgGraveAttr::GetKnifePara(tagGRAVEKNIFEPARA& knife) {
    knife = tagGRAVEKNIFEPARA{};
    knife.nKnifeShape = m_nKnifeType;
    knife.dKnifeAngle = m_dKnifeSize;
    knife.dKnifeWidth = m_dKnifeWidth;
    knife.dKnifeBottom = m_dBottom;
    knife.dKnifeTipHeight = m_dHeight2;
}

double CDlgGraveAttr::GetMaxHeight(tagGRAVEKNIFEPARA& knife) {
    // The :: selects the global function; without it the method would call itself without end.
    return ::GetMaxHeight(knife);
}

// Reloads style, knife list and active knife into the members. The fields do not change until the
// caller runs UpdateData(FALSE), and edits not yet saved are replaced.
void CDlgGraveAttr::SetInitKnifeParas() {
    tagGRAVEKNIFESTYLE style{};
    CString library;
    GetKnifeConfigFile(library);
    std::string bytes;
    // An unreadable library gets the default style written to it. One that is too short or holds
    // an unusable style only makes the dialog start from the defaults, without a write here.
    if (!platform::ReadRecordFile(library, bytes)) {
        style = DefaultStyle();
        SetGraveKnifeStyle(style);
    } else if (bytes.size() < kLibraryStyleBytes || !GetGraveKnifeStyle(style) || !UsableStyle(style)) {
        style = DefaultStyle();
    }
    m_dDepth = style.dDepth;
    m_nRecessed = style.nRecessed ? 0 : 1;
    m_nGraveStyle = style.nGraveStyle;
    m_bSecond = style.HasSecondPass() ? 1 : 0;
    m_nSecondStyle = m_bSecond ? style.nSecondStyle : -1;
    if (m_nGraveStyle == 9) {
        m_dStep = style.dOverlap;
        m_dValue2 = style.dSecondOverlap;
    } else {
        m_dStep = 1 - style.dOverlap;
    }
    m_bInsetFill = style.nInsetFill;
    m_bInlay = style.nInlay;

    m_cmbKnife.ResetContent();
    CStringArray names;
    CWordArray ids;
    GetAllKnifeName(names, ids);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const int at = m_cmbKnife.AddString(names[i]);
        // The library id travels with the entry, because the list position says nothing about the
        // id.
        if (at >= 0) m_cmbKnife.SetItemData(at, ids[i]);
    }
    tagGRAVEKNIFEPARA active{};
    // Stays -1 if no active knife is delivered, and then no entry is selected below.
    active.nKnifeID = -1;
    GetActiveGraveKnifePara(active);
    m_cmbKnife.SetCurSel(-1);
    for (int i = 0; i < m_cmbKnife.GetCount(); ++i)
        if (active.nKnifeID >= 0 && int(m_cmbKnife.GetItemData(i)) == active.nKnifeID)
            m_cmbKnife.SetCurSel(i);
    // A type code outside the list falls back to 0, so the type list has a valid index to show.
    m_nKnifeType = active.nKnifeShape >= 0 && active.nKnifeShape <= kKnifeRoundTaper ? active.nKnifeShape : 0;
    m_dKnifeSize = Finite(active.dKnifeAngle);
    m_dKnifeWidth = Finite(active.dKnifeWidth);
    m_dBottom = Finite(active.dKnifeBottom);
    m_dHeight2 = Finite(active.dKnifeTipHeight);
}

// The same four fields mean different things by type, so captions and enabled state follow
// m_nKnifeType. The bottom field serves the flat cone and the round taper, the second height only
// the round taper.
void CDlgGraveAttr::ResetKnifeTitle() {
    if (m_nKnifeType == kKnifeRoundTaper) {
        Caption(*this, IDC_ATTR_CAP_SIZE1, IDS_CAP_TIP_HEIGHT);
        Caption(*this, IDC_ATTR_CAP_WIDTH, IDS_CAP_TIP_WIDTH);
        Caption(*this, IDC_ATTR_CAP_BOTTOM, IDS_CAP_TOP_WIDTH);
    } else {
        Caption(*this, IDC_ATTR_CAP_SIZE1, m_nKnifeType <= kKnifeFlatCone ? IDS_CAP_ANGLE : IDS_CAP_HEIGHT);
        Caption(*this, IDC_ATTR_CAP_WIDTH, IDS_CAP_WIDTH);
        Caption(*this, IDC_ATTR_CAP_BOTTOM, IDS_CAP_BOTTOM);
    }
    const bool bottom = m_nKnifeType == kKnifeFlatCone || m_nKnifeType == kKnifeRoundTaper;
    const bool height2 = m_nKnifeType == kKnifeRoundTaper;
    Enable(*this, IDC_ATTR_BOTTOM, bottom);
    Enable(*this, IDC_ATTR_SPIN_BOTTOM, bottom);
    Enable(*this, IDC_ATTR_HEIGHT2, height2);
    Enable(*this, IDC_ATTR_SPIN_HEIGHT2, height2);
}

// The order matters: the base call attaches the knife list, the type and kind lists are filled
// next, and only then can UpdateData(FALSE) select entries in them by index.
BOOL CDlgGraveAttr::OnInitDialog() {
    CDialog::OnInitDialog();
    m_strRestriction.LoadString(IDS_NO_3D);
    // The knife types and the engraving kinds, in code order.
    auto fill = [this](int id, UINT first, int count) {
        const HWND combo = ::GetDlgItem(m_hWnd, id);
        for (int i = 0; combo && i < count; ++i) {
            CString name;
            name.LoadString(first + UINT(i));
            ::SendMessage(combo, CB_ADDSTRING, 0, LPARAM(name.GetString()));
        }
    };
    fill(IDC_ATTR_KNIFETYPE, kTypeNames, 4);
    fill(IDC_ATTR_KIND, kKindNames, kKinds);
    fill(IDC_ATTR_KIND2, kKindNames, kKinds);
    SetInitKnifeParas();
    m_nSample = 0;
    UpdateData(FALSE);
    ResetKnifeTitle();
    ShowStepFields();
    EnableSecondPass(m_nGraveStyle != 7 && m_nGraveStyle != 8 && m_nGraveStyle != 9);
    // Comes after EnableSecondPass, which may just have enabled both controls although the second
    // pass is switched off.
    Enable(*this, IDC_ATTR_KIND2, m_bSecond != 0);
    Enable(*this, IDC_ATTR_SAMPLE_SECOND, m_bSecond != 0);
    Enable(*this, IDC_ATTR_SET_MAIN, m_bSeparate != 0);
    Enable(*this, IDC_ATTR_SET_SECOND, m_bSeparate != 0);
    return TRUE;
}

// Paints at once instead of waiting for the next paint message. OnDrawItem draws from the members,
// so they must be up to date before the call.
void CDlgGraveAttr::Redraw(int id) {
    if (CWnd* w = GetDlgItem(id)) {
        w->Invalidate();
        w->UpdateWindow();
    }
}

void CDlgGraveAttr::EnableSecondPass(bool on) {
    Enable(*this, IDC_ATTR_KIND2, on);
    Enable(*this, IDC_ATTR_SAMPLE_SECOND, on);
    Enable(*this, IDC_ATTR_SECOND, on);
}

// Fill kinds show the step alone, kind 9 shows two values under other captions, and the remaining
// kinds show neither.
void CDlgGraveAttr::ShowStepFields() {
    const bool fill = IsFillKind(m_nGraveStyle), two = m_nGraveStyle == 9;
    for (int id : {IDC_ATTR_CAP_STEP, IDC_ATTR_STEP, IDC_ATTR_SPIN_STEP})
        Show(*this, id, fill || two);
    for (int id : {IDC_ATTR_CAP_VALUE2, IDC_ATTR_VALUE2, IDC_ATTR_SPIN_VALUE2})
        Show(*this, id, two);
    if (fill) Caption(*this, IDC_ATTR_CAP_STEP, IDS_CAP_STEP);
    if (two) {
        Caption(*this, IDC_ATTR_CAP_STEP, IDS_CAP_VALUE1);
        Caption(*this, IDC_ATTR_CAP_VALUE2, IDS_CAP_VALUE2);
    }
}

// Brings the dialog in line with a new main kind. The members must have been read from the
// controls before; SecondKindRule at the end writes the changes back and repaints the sample.
void CDlgGraveAttr::MainKindRule() {
    if (m_bRestricted && m_nGraveStyle == kGrave3D) {
        // Kind 7 has no second pass, so this replacement also switches the second pass off below.
        m_nGraveStyle = 7;
        AfxMessageBox(m_strRestriction, MB_ICONINFORMATION);
    }
    const bool noSecond = m_nGraveStyle == 7 || m_nGraveStyle == 8 || m_nGraveStyle == 9;
    // The kind alone decides here: outside 7 to 9 the second pass is switched on, even if the
    // operator had cleared its box.
    m_bSecond = noSecond ? 0 : 1;
    EnableSecondPass(!noSecond);
    // A step of 1 would mean an overlap of 0, so a fill falls back to a step of 0.8, an overlap of
    // 0.2.
    if (IsFillKind(m_nGraveStyle) && m_dStep >= 0.99999) m_dStep = 0.8;
    ShowStepFields();
    SecondKindRule();
}

// Replaces a second kind that does not go with the main one. After a directional fill or an
// outline, only outline or 3D may stay, and anything else becomes outline. After 3D, a second kind
// from outline to 3D becomes kGraveFill0. kGraveFill forces 3D, and main kinds 7 to 9 leave the
// second kind alone.
void CDlgGraveAttr::SecondKindRule() {
    const int main = m_nGraveStyle;
    int& second = m_nSecondStyle;
    if (main >= kGraveFill0 && main <= kGraveOutline) {
        if (second != kGraveOutline && second != kGrave3D) second = kGraveOutline;
    } else if (main == kGrave3D) {
        if (second >= kGraveOutline && second <= kGrave3D) second = kGraveFill0;
    } else if (main == kGraveFill) {
        second = kGrave3D;
    }
    // Checked after the forced kinds too, so a restricted dialog never ends with kind 6.
    if (m_bRestricted && second == kGrave3D) {
        second = 7;
        AfxMessageBox(m_strRestriction, MB_ICONINFORMATION);
    }
    // Also shows what MainKindRule changed, since that method does no exchange of its own.
    UpdateData(FALSE);
    Redraw(IDC_ATTR_SAMPLE);
}

void CDlgGraveAttr::OnSelchangeKind() {
    if (!UpdateData(TRUE)) return;
    MainKindRule();
}

void CDlgGraveAttr::OnSelchangeKind2() {
    if (!UpdateData(TRUE)) return;
    SecondKindRule();
}

// Only the kind list of the chosen sample can be edited. The second list is disabled last because
// MainKindRule may have enabled it again.
void CDlgGraveAttr::OnMainSample() {
    if (!UpdateData(TRUE)) return;
    MainKindRule();
    Enable(*this, IDC_ATTR_KIND, true);
    Enable(*this, IDC_ATTR_KIND2, false);
}

// Choosing the second sample switches the second pass on as well, and editing moves to the second
// kind list.
void CDlgGraveAttr::OnSecondSample() {
    if (!UpdateData(TRUE)) return;
    m_bSecond = 1;
    UpdateData(FALSE);
    Enable(*this, IDC_ATTR_KIND2, true);
    Enable(*this, IDC_ATTR_KIND, false);
    Redraw(IDC_ATTR_SAMPLE);
}

void CDlgGraveAttr::OnSecondPass() {
    if (!UpdateData(TRUE)) return;
    if (m_nGraveStyle == 7 || !m_bSecond) {
        // Without a second pass the sample returns to the main kind, so the preview does not go on
        // showing a kind that is not used.
        m_nSample = 0;
        UpdateData(FALSE);
        Enable(*this, IDC_ATTR_KIND2, false);
        Enable(*this, IDC_ATTR_SAMPLE_SECOND, false);
        Enable(*this, IDC_ATTR_KIND, true);
        Enable(*this, IDC_ATTR_SAMPLE_MAIN, true);
    } else {
        Enable(*this, IDC_ATTR_KIND2, true);
        Enable(*this, IDC_ATTR_SAMPLE_SECOND, true);
    }
    Redraw(IDC_ATTR_SAMPLE);
}

void CDlgGraveAttr::OnSelchangeKnife() {
    const int sel = m_cmbKnife.GetCurSel();
    if (sel < 0) return;
    // Reads the other fields first; otherwise the UpdateData(FALSE) below would overwrite a depth
    // or step just typed with the old member value.
    UpdateData(TRUE);
    tagGRAVEKNIFEPARA knife{};
    GetGraveKnifePara(int(m_cmbKnife.GetItemData(sel)), knife);
    m_nKnifeType = knife.nKnifeShape >= 0 && knife.nKnifeShape <= kKnifeRoundTaper ? knife.nKnifeShape : 0;
    m_dKnifeSize = Finite(knife.dKnifeAngle);
    m_dKnifeWidth = Finite(knife.dKnifeWidth);
    m_dBottom = Finite(knife.dKnifeBottom);
    m_dHeight2 = Finite(knife.dKnifeTipHeight);
    UpdateData(FALSE);
    ResetKnifeTitle();
    Redraw(IDC_ATTR_SKETCH);
}

void CDlgGraveAttr::OnSelchangeKnifeType() {
    UpdateData(TRUE);
    ResetKnifeTitle();
    Redraw(IDC_ATTR_SKETCH);
}

void CDlgGraveAttr::OnRedraw() {
    if (UpdateData(TRUE)) Redraw(IDC_ATTR_SKETCH);
}

// On cancel it returns false and leaves name untouched. The entered name is passed through
// FitKnifeName before it is used.
bool CDlgGraveAttr::AskName(CString& name) {
    CStringInputKnifeName ask(this);
    if (ask.DoModal() != IDOK) return false;
    name = moredialogs::FitKnifeName(ask.m_strKnifeName);
    return true;
}

void CDlgGraveAttr::OnAdd() {
    if (!UpdateData(TRUE)) return;
    CString name;
    if (!AskName(name)) return;
    tagGRAVEKNIFEPARA knife;
    GetKnifePara(knife);
    // Set after GetKnifePara, which clears the record. The real id comes back from
    // AddGraveKnifePara, where a negative result means nothing was added.
    knife.nKnifeID = -1;
    knife.SetName(name);
    const int id = AddGraveKnifePara(knife);
    if (id < 0) {
        AfxMessageBox(IDS_KNIFE_NOT_ADDED, MB_ICONWARNING);
        return;
    }
    const int at = m_cmbKnife.AddString(name);
    if (at < 0) return;
    m_cmbKnife.SetItemData(at, DWORD_PTR(id));
    m_cmbKnife.SetCurSel(at);
}

// Stores the current fields under the selected knife's id, so the id survives while name and
// values change.
void CDlgGraveAttr::OnReplace() {
    if (!UpdateData(TRUE)) return;
    CString name;
    if (!AskName(name)) return;
    const int sel = m_cmbKnife.GetCurSel();
    if (sel < 0) return;
    const int id = int(m_cmbKnife.GetItemData(sel));
    tagGRAVEKNIFEPARA knife;
    GetKnifePara(knife);
    knife.nKnifeID = id;
    knife.SetName(name);
    SetGraveKnifePara(id, knife);
    // A combo box cannot rename an entry, so it is deleted and inserted at the same position. That
    // drops its id and the selection, and both are set again below.
    m_cmbKnife.DeleteString(UINT(sel));
    const int at = m_cmbKnife.InsertString(sel, name);
    if (at < 0) return;
    m_cmbKnife.SetItemData(at, DWORD_PTR(id));
    m_cmbKnife.SetCurSel(at);
}

void CDlgGraveAttr::OnDelete() {
    const int sel = m_cmbKnife.GetCurSel();
    if (sel < 0) return;
    if (AfxMessageBox(IDS_DELETE_KNIFE, MB_ICONWARNING | MB_YESNO) != IDYES) return;
    DeleteGraveKnifePara(int(m_cmbKnife.GetItemData(sel)));
    // Rebuilds the whole dialog state from the library, so unsaved edits to depth and style are
    // replaced too.
    SetInitKnifeParas();
    UpdateData(FALSE);
    ResetKnifeTitle();
    Redraw(IDC_ATTR_SKETCH);
}

void CDlgGraveAttr::OnSeparate() {
    UpdateData(TRUE);
    Enable(*this, IDC_ATTR_SET_MAIN, m_bSeparate != 0);
    Enable(*this, IDC_ATTR_SET_SECOND, m_bSeparate != 0);
}

// Cuts downwards instead of rounding, so that the depth does not end above the height: 4.567 gives
// 4.56, where rounding would give 4.57.
void CDlgGraveAttr::CutDepthTo(double height) {
    m_dDepth = std::trunc(height * 100) * 0.01;
    UpdateData(FALSE);
}

// Copies the current knife fields into the given knife and marks it as set. Later edits to the
// fields do not reach that copy until the button is pressed again.
void CDlgGraveAttr::TakeKnife(int& isSet, tagGRAVEKNIFEPARA& knife) {
    if (!UpdateData(TRUE)) return;
    isSet = 1;
    GetKnifePara(knife);
    const double h = GetMaxHeight(knife);
    if (m_dDepth > h) CutDepthTo(h);
}

void CDlgGraveAttr::OnSetMain() {
    TakeKnife(m_bMainKnifeSet, m_knifeMain);
}

void CDlgGraveAttr::OnSetSecond() {
    TakeKnife(m_bSecondKnifeSet, m_knifeSecond);
}

// With separate knives, those taken by the two set buttons are used; otherwise the fields on
// screen serve for both passes. Every early return leaves the dialog open and saves nothing.
void CDlgGraveAttr::OnOK() {
    if (!UpdateData(TRUE)) return;
    if (m_bSeparate) {
        if (!m_bMainKnifeSet) {
            AfxMessageBox(IDS_NO_MAIN_KNIFE, MB_ICONWARNING);
            return;
        }
        if (m_bSecond && !m_bSecondKnifeSet) {
            AfxMessageBox(IDS_NO_SECOND_KNIFE, MB_ICONWARNING);
            return;
        }
    } else {
        GetKnifePara(m_knifeMain);
        GetKnifePara(m_knifeSecond);
    }
    double limit = GetMaxHeight(m_knifeMain);
    // The shallower knife decides: with 5.0 for the main and 3.2 for the second, the limit is 3.2.
    // Without a second pass its knife does not count.
    if (m_bSecond) limit = std::min(limit, GetMaxHeight(m_knifeSecond));
    if (limit < m_dDepth) {
        // The dialog stays open with the reduced depth on show, so the operator has to confirm it
        // with a second OK.
        CutDepthTo(limit);
        return;
    }
    tagGRAVEKNIFESTYLE style{};
    GetGraveStyle(style);
    SetGraveKnifeStyle(style);
    tagGRAVEKNIFEPARA active;
    // The active knife holds the values on screen, even if they differ from the library entry. Its
    // id and name come from the selected entry, or the id stays -1 when none is selected.
    GetKnifePara(active);
    active.nKnifeID = -1;
    const int sel = m_cmbKnife.GetCurSel();
    if (sel >= 0) {
        CString name;
        m_cmbKnife.GetLBText(sel, name);
        active.nKnifeID = int(m_cmbKnife.GetItemData(sel));
        active.SetName(moredialogs::FitKnifeName(name));
    }
    SetActiveGraveKnifePara(active);
    EndDialog(IDOK);
}

// Reads the fields first, so the step starts from what was typed. An iDelta of -1 adds 0.1, and
// the result is then clamped: 0.95 in a field limited to 0.99 ends at 0.99, not 1.05.
void CDlgGraveAttr::Spin(NMHDR* pNMHDR, LRESULT* pResult, double& value, double lo, double hi, bool sketch) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    value -= 0.1 * reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
    if (value < lo) value = lo;
    if (value > hi) value = hi;
    UpdateData(FALSE);
    if (sketch) Redraw(IDC_ATTR_SKETCH);
}

// No finite value exceeds infinity, so the upper clamp in Spin has no effect on fields using it.
constexpr double kNoLimit = std::numeric_limits<double>::infinity();

void CDlgGraveAttr::OnDeltaposDepth(NMHDR* pNMHDR, LRESULT* pResult) {
    Spin(pNMHDR, pResult, m_dDepth, 0.01, kNoLimit, false);
}
void CDlgGraveAttr::OnDeltaposSize(NMHDR* pNMHDR, LRESULT* pResult) {
    Spin(pNMHDR, pResult, m_dKnifeSize, 0.01, kNoLimit, true);
}
void CDlgGraveAttr::OnDeltaposWidth(NMHDR* pNMHDR, LRESULT* pResult) {
    Spin(pNMHDR, pResult, m_dKnifeWidth, 0.01, kNoLimit, true);
}
void CDlgGraveAttr::OnDeltaposBottom(NMHDR* pNMHDR, LRESULT* pResult) {
    Spin(pNMHDR, pResult, m_dBottom, 0.01, kNoLimit, true);
}
void CDlgGraveAttr::OnDeltaposHeight2(NMHDR* pNMHDR, LRESULT* pResult) {
    Spin(pNMHDR, pResult, m_dHeight2, 0.01, kNoLimit, true);
}
// The upper bound keeps the step below 1, so for a fill the stored overlap stays at 0.01 or more.
void CDlgGraveAttr::OnDeltaposStep(NMHDR* pNMHDR, LRESULT* pResult) {
    Spin(pNMHDR, pResult, m_dStep, 0.01, 0.99, false);
}
void CDlgGraveAttr::OnDeltaposValue2(NMHDR* pNMHDR, LRESULT* pResult) {
    Spin(pNMHDR, pResult, m_dValue2, 0.01, kNoLimit, false);
}

// Draws from the members, not from the edit fields, so typed values appear only after an exchange.
// Other controls go to the base class.
void CDlgGraveAttr::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    if (!dc || (nIDCtl != IDC_ATTR_SKETCH && nIDCtl != IDC_ATTR_SAMPLE)) {
        CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
        return;
    }
    const CRect rect(lpDrawItemStruct->rcItem);
    if (nIDCtl == IDC_ATTR_SKETCH) {
        moredialogs::KnifeMarks marks;
        // The round taper gets other letters because its width and bottom fields hold the tip
        // width and the top width.
        marks.w1 = m_nKnifeType == kKnifeRoundTaper ? "T" : "W";
        marks.w2 = m_nKnifeType == kKnifeRoundTaper ? "A" : "B";
        marks.h1 = "H";
        marks.h2 = "T";
        moredialogs::DrawKnifeProfile(*dc, rect, m_nKnifeType, m_dKnifeWidth, m_dKnifeSize, m_dBottom,
                                      m_dHeight2, marks);
    } else {
        DrawKindSample(*dc, rect, m_nSample == 1 ? m_nSecondStyle : m_nGraveStyle);
    }
}
