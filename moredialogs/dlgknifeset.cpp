// The knife set dialog, the save-knife question, SlctKnife and the knife combo boxes.
#include "moredialogs/dlgknifeset.h"

#include <algorithm>
#include <cmath>

#include "moredialogs/knifedraw.h"
#include "moredialogs/knifename.h"
#include "moredialogs/resource.h"
#include "platform/gdi/dc.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/commdlg.h"
#include "platform/ui/msgbox.h"

namespace {

// Radians per degree, for angles passed to std::tan.
constexpr double kDegree = 0.0174532925;
// Absorbs floating-point noise when sizes are compared; it is far below the 0.01 that the edits
// show.
constexpr double kSame = 0.00001;
// Floor used by the angle spin only. AngleAccepted compares with 0, so a typed 0.005 still passes
// there.
constexpr double kMinAngle = 0.01;
constexpr int kComboItemHeight = 18;
constexpr COLORREF kHighlight = RGB(164, 200, 240);

// Rounds to two decimals, halves upwards for x of 0 or more: 2.836 gives 283.6, then 284.1, cut to
// 284, so 2.84.
double Hundredths(double x) {
    return std::trunc(x * 100 + 0.5) * 0.01;
}

// Decides what dKnifeAngle means in a stored knife: an angle in degrees for these two kinds, the
// height H1 for the others. Every transfer between the dialog and a record has to ask this first.
bool UsesAngle(int kind) {
    return kind == kKnifeCone || kind == kKnifeFlatCone;
}

// Doubles shown with two decimals, read as any number.
void DDX_Hundredths(CDataExchange* pDX, int nIDC, double& value) {
    if (pDX->m_bSaveAndValidate) {
        DDX_Text(pDX, nIDC, value);
        return;
    }
    // Only the text is rounded; the member keeps its full value until the next read, which takes
    // the shown text. A value of 1.234 shows as 1.23 and is 1.23 after UpdateData(TRUE).
    CString text;
    text.Format("%.2f", value);
    if (HWND h = pDX->PrepareEditCtrl(nIDC)) ::SetWindowText(h, text);
}

void EnableItem(CWnd& dlg, int id, bool on) {
    if (CWnd* w = dlg.GetDlgItem(id)) w->EnableWindow(on);
}

// UpdateWindow paints at once, so OnDrawItem runs before this returns and the members it draws
// from must already be set.
void Redraw(CWnd& dlg, int id) {
    if (CWnd* w = dlg.GetDlgItem(id)) {
        w->Invalidate();
        w->UpdateWindow();
    }
}

} // namespace

// ---- CDlgKnifeSet -----------------------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgKnifeSet, CDialog)

BEGIN_MESSAGE_MAP(CDlgKnifeSet, CDialog)
ON_LBN_SELCHANGE(IDC_KNIFE_LIST, &CDlgKnifeSet::OnSelchangeKnifeList)
ON_CONTROL_RANGE(BN_CLICKED, IDC_KIND_FLAT, IDC_KIND_ROUND, &CDlgKnifeSet::OnKind)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPIN_ANGLE, &CDlgKnifeSet::OnDeltaposAngle)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPIN_H1, &CDlgKnifeSet::OnDeltaposH1)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPIN_H2, &CDlgKnifeSet::OnDeltaposH2)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPIN_W1, &CDlgKnifeSet::OnDeltaposW1)
ON_NOTIFY(UDN_DELTAPOS, IDC_SPIN_W2, &CDlgKnifeSet::OnDeltaposW2)
ON_BN_CLICKED(IDC_KNIFE_PREVIEW, &CDlgKnifeSet::OnPreview)
ON_BN_CLICKED(IDC_KNIFE_PICKCOLOR, &CDlgKnifeSet::OnPickColor)
ON_BN_CLICKED(IDC_KNIFE_STORE, &CDlgKnifeSet::OnStore)
ON_BN_CLICKED(IDC_KNIFE_ADD, &CDlgKnifeSet::OnAdd)
ON_BN_CLICKED(IDC_KNIFE_DELETE, &CDlgKnifeSet::OnDelete)
ON_WM_DRAWITEM()
END_MESSAGE_MAP()

CDlgKnifeSet::CDlgKnifeSet(CWnd* pParent) : CDialog(IDD_KNIFE_SET, pParent) {}

// The radio index is the knife kind, so the buttons must follow the order of the kKnife constants.
// Colour and name have no exchange here; the handlers set those members directly.
void CDlgKnifeSet::DoDataExchange(CDataExchange* pDX) {
    DDX_Control(pDX, IDC_KNIFE_LIST, m_listKnife);
    DDX_Radio(pDX, IDC_KIND_CONE, m_nKnifeType);
    DDX_Hundredths(pDX, IDC_KNIFE_ANGLE, m_dAngle);
    DDX_Hundredths(pDX, IDC_KNIFE_H1, m_dH1);
    DDX_Hundredths(pDX, IDC_KNIFE_H2, m_dH2);
    DDX_Hundredths(pDX, IDC_KNIFE_W1, m_dW1);
    DDX_Hundredths(pDX, IDC_KNIFE_W2, m_dW2);
}

// Meant to run before DoModal, since it only fills members. On opening, the list looks for the
// name and loads the row it selects over these values; they stay in use only when the library has
// no knife of this kind. A kind outside 0..3 becomes a cone.
void CDlgKnifeSet::SetKnifePara(tagGRAVEKNIFEPARA& knife) {
    const int kind = knife.nKnifeShape;
    m_nKnifeType = kind >= kKnifeCone && kind <= kKnifeRoundTaper ? kind : kKnifeCone;
    if (UsesAngle(m_nKnifeType))
        m_dAngle = knife.dKnifeAngle;
    else
        m_dH1 = knife.dKnifeAngle;
    m_dW1 = knife.dKnifeWidth;
    m_dW2 = knife.dKnifeBottom;
    m_dH2 = knife.dKnifeTipHeight;
    m_strKnifeName = knife.GetName();
}

// Uses the members, not the edit texts, so callers that want typed values read the controls first.
// The identifier is not filled in: AddToLibrary sets it to -1, and the callers that replace a
// knife pass it separately.
void CDlgKnifeSet::GetKnifePara(tagGRAVEKNIFEPARA& knife) {
    knife = tagGRAVEKNIFEPARA{};
    knife.nKnifeShape = m_nKnifeType;
    knife.dKnifeAngle = UsesAngle(m_nKnifeType) ? m_dAngle : m_dH1;
    knife.crKnifeColor = m_crKnife;
    knife.dKnifeWidth = m_dW1;
    knife.dKnifeBottom = m_dW2;
    knife.dKnifeTipHeight = m_dH2;
    knife.SetName(moredialogs::FitKnifeName(m_strKnifeName));
}

int CDlgKnifeSet::IsKnifeParaChange(tagGRAVEKNIFEPARA& stored) {
    // Kinds are compared first because dKnifeAngle holds a different quantity in different kinds.
    if (stored.nKnifeShape != m_nKnifeType) return 1;
    const double first = UsesAngle(m_nKnifeType) ? m_dAngle : m_dH1;
    const double pairs[][2] = {{stored.dKnifeAngle, first},
                               {stored.dKnifeWidth, m_dW1},
                               {stored.dKnifeBottom, m_dW2},
                               {stored.dKnifeTipHeight, m_dH2}};
    // Written as a negated <= so that a NaN on either side counts as a change.
    for (const auto& p : pairs)
        if (!(std::fabs(p[0] - p[1]) <= kSame)) return 1;
    return 0;
}

CString CDlgKnifeSet::GetKnifeName() {
    CString name;
    // Clamped so that the string identifier stays within the four formats, even for the -1 that
    // DDX_Radio stores when no button is checked.
    const UINT format = IDS_KNIFE_NAME0 + UINT(std::clamp(m_nKnifeType, 0, 3));
    // Format arguments are not checked against the string resource, so their order here has to
    // match the placeholders of each kind's string.
    switch (m_nKnifeType) {
    case kKnifeCone:
        name.Format(format, m_dW1, m_dAngle);
        break;
    case kKnifeFlatCone:
        name.Format(format, m_dW1, m_dAngle, m_dW2);
        break;
    case kKnifeStraight:
        name.Format(format, m_dW1, m_dH1);
        break;
    default:
        name.Format(format, m_dW1, m_dH2, m_dW2, m_dH1);
        break;
    }
    return name;
}

BOOL CDlgKnifeSet::OnInitDialog() {
    CDialog::OnInitDialog();
    GetKnifeTypeFromLib();
    return TRUE;
}

// Returns -1 before the list window exists as well as when no row is selected, so callers need
// only test for a negative value.
int CDlgKnifeSet::SelectedId() const {
    if (!m_listKnife.m_hWnd) return -1;
    const int sel = m_listKnife.GetCurSel();
    return sel < 0 ? -1 : int(m_listKnife.GetItemData(sel));
}

void CDlgKnifeSet::GetKnifeTypeFromLib() {
    m_listKnife.ResetContent();
    CStringArray names;
    CWordArray ids;
    GetAllKnifeName(names, ids);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        tagGRAVEKNIFEPARA knife{};
        // A knife that the library does not fill in keeps -1 and matches none of the kinds 0..3,
        // rather than passing for a cone.
        knife.nKnifeShape = -1;
        GetGraveKnifePara(ids[i], knife);
        if (knife.nKnifeShape != m_nKnifeType) continue;
        const int at = m_listKnife.AddString(names[i]);
        // AddString returns the row used, which in a sorted list need not be the last, so the
        // identifier is attached there and not at i.
        if (at >= 0) m_listKnife.SetItemData(at, ids[i]);
    }
    if (m_listKnife.GetCount() > 0) {
        // Row 0 stays selected when the remembered name is not listed, for example after its knife
        // was deleted or the kind changed. Of several equal names the first row wins.
        int select = 0;
        for (int i = 0; i < m_listKnife.GetCount(); ++i) {
            CString text;
            m_listKnife.GetText(i, text);
            if (text == m_strKnifeName) {
                select = i;
                break;
            }
        }
        m_listKnife.SetCurSel(select);
        // SetCurSel sends no selection message, so the handler is called directly to load the
        // knife.
        OnSelchangeKnifeList();
    } else {
        // With no knife to load, the present sizes stay and only the derived one is worked out
        // again for the new kind.
        Recompute();
        ShowValues();
    }
    EnableForKind();
}

// A size that Recompute derives is shown but cannot be edited: H1 for the two angled kinds, A for
// the round taper. Sizes that the kind does not use are disabled as well.
void CDlgKnifeSet::EnableForKind() {
    const int k = m_nKnifeType;
    EnableItem(*this, IDC_KNIFE_ANGLE, UsesAngle(k));
    EnableItem(*this, IDC_SPIN_ANGLE, UsesAngle(k));
    EnableItem(*this, IDC_KNIFE_H1, !UsesAngle(k));
    EnableItem(*this, IDC_SPIN_H1, !UsesAngle(k));
    EnableItem(*this, IDC_KNIFE_H2, k == kKnifeRoundTaper);
    EnableItem(*this, IDC_SPIN_H2, k == kKnifeRoundTaper);
    EnableItem(*this, IDC_KNIFE_W2, k == kKnifeFlatCone || k == kKnifeRoundTaper);
    EnableItem(*this, IDC_SPIN_W2, k == kKnifeFlatCone || k == kKnifeRoundTaper);
    EnableItem(*this, IDC_KNIFE_W1, true);
    EnableItem(*this, IDC_SPIN_W1, true);
}

// Must run after any change to a size and before the values are shown, named or stored, so that
// the derived size agrees with the others.
void CDlgKnifeSet::Recompute() {
    switch (m_nKnifeType) {
    case kKnifeCone:
    case kKnifeFlatCone: {
        // A is the half angle at the tip, so the height is half the width difference divided by
        // tan A. A cone with W1 6 and A 30 gives 6 / (2 x 0.5774) = 5.196, stored as 5.2; a flat
        // cone with W2 2 gives 4 / 1.1547, stored as 3.46. An angle that gives no positive finite
        // tangent yields 0.
        const double t = std::tan(m_dAngle * kDegree);
        const double w = m_nKnifeType == kKnifeCone ? m_dW1 : m_dW1 - m_dW2;
        m_dH1 = m_dAngle > 0 && t > 0 && std::isfinite(t) ? Hundredths(w / (2 * t)) : 0.0;
        break;
    }
    case kKnifeRoundTaper: {
        // The inverse relation: W1 6, W2 2 and H1 10 give atan(0.2), or 11.31 degrees. The factor
        // converts radians to hundredths of a degree, which are rounded and scaled back. With H1 0
        // and equal widths the quotient is NaN, and the angle becomes 0.
        const double a = std::atan((m_dW1 - m_dW2) / 2 / m_dH1);
        m_dAngle = std::isfinite(a) ? std::trunc(a * 5729.577957855229 + 0.5) * 0.01 : 0.0;
        break;
    }
    default:
        break;
    }
}

// Overwrites every edit with its member, so typed text is lost unless UpdateData(TRUE) ran before.
void CDlgKnifeSet::ShowValues() {
    UpdateData(FALSE);
    Redraw(*this, IDC_KNIFE_COLOR);
    Redraw(*this, IDC_KNIFE_SHAPE);
}

// Takes the sizes that the current kind uses and zeroes the unused ones, so that nothing from the
// knife shown before is drawn or stored. It goes by the dialog's kind, which is enough because the
// list holds only knives of that kind.
void CDlgKnifeSet::OnSelchangeKnifeList() {
    const int id = SelectedId();
    if (id < 0) return;
    tagGRAVEKNIFEPARA knife{};
    GetGraveKnifePara(id, knife);
    m_strKnifeName = knife.GetName();
    m_crKnife = knife.crKnifeColor;
    m_dW1 = knife.dKnifeWidth;
    switch (m_nKnifeType) {
    case kKnifeCone:
        m_dAngle = knife.dKnifeAngle;
        m_dW2 = m_dH2 = 0;
        break;
    case kKnifeFlatCone:
        m_dAngle = knife.dKnifeAngle;
        m_dW2 = knife.dKnifeBottom;
        m_dH2 = 0;
        break;
    case kKnifeStraight:
        m_dH1 = knife.dKnifeAngle;
        m_dAngle = m_dW2 = m_dH2 = 0;
        break;
    default:
        m_dH1 = knife.dKnifeAngle;
        m_dW2 = knife.dKnifeBottom;
        m_dH2 = knife.dKnifeTipHeight;
        break;
    }
    Recompute();
    ShowValues();
}

// A kind button reloads the list, so typed sizes give way to those of the selected knife if the
// new kind has any. An edit that does not parse must not block the switch, hence the direct look
// at the buttons, whose array order is the kind number.
void CDlgKnifeSet::OnKind(UINT) {
    if (!UpdateData(TRUE)) {
        // The kind still changes; the values come from the list.
        const int radios[] = {IDC_KIND_CONE, IDC_KIND_FLAT, IDC_KIND_STRAIGHT, IDC_KIND_ROUND};
        for (int i = 0; i < 4; ++i)
            if (IsDlgButtonChecked(radios[i]) == BST_CHECKED) m_nKnifeType = i;
    }
    GetKnifeTypeFromLib();
}

// Here value refers to one of the dialog's own members, so UpdateData refreshes it before the step
// is applied. The sign is reversed: an iDelta of -1 with step 0.1 takes 3.0 to 3.1.
void CDlgKnifeSet::Spin(NMHDR* pNMHDR, LRESULT* pResult, double& value, double step) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    value -= step * reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
    Recompute();
    ShowValues();
}

void CDlgKnifeSet::OnDeltaposAngle(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    // Steps by whole degrees and needs a floor before Recompute, which is why it does not use
    // Spin: 0.5 with an iDelta of 1 would be -0.5 and becomes 0.01.
    m_dAngle -= reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
    // An angle of 0 would make the depth infinite.
    if (m_dAngle < kMinAngle) m_dAngle = kMinAngle;
    Recompute();
    ShowValues();
}

void CDlgKnifeSet::OnDeltaposH1(NMHDR* pNMHDR, LRESULT* pResult) {
    Spin(pNMHDR, pResult, m_dH1, 0.1);
}
void CDlgKnifeSet::OnDeltaposH2(NMHDR* pNMHDR, LRESULT* pResult) {
    Spin(pNMHDR, pResult, m_dH2, 0.1);
}
void CDlgKnifeSet::OnDeltaposW1(NMHDR* pNMHDR, LRESULT* pResult) {
    Spin(pNMHDR, pResult, m_dW1, 0.1);
}
void CDlgKnifeSet::OnDeltaposW2(NMHDR* pNMHDR, LRESULT* pResult) {
    Spin(pNMHDR, pResult, m_dW2, 0.1);
}

// Applies typed sizes to the derived value and the drawing without touching the library.
void CDlgKnifeSet::OnPreview() {
    if (!UpdateData(TRUE)) return;
    Recompute();
    ShowValues();
}

void CDlgKnifeSet::OnPickColor() {
    CColorDialog dlg(m_crKnife, 0, this);
    if (dlg.DoModal() != IDOK) return;
    m_crKnife = dlg.GetColor();
    Redraw(*this, IDC_KNIFE_COLOR);
    // With a knife selected, the colour goes to the library at once, without waiting for Store or
    // OK. The whole record is written from the members; text typed since the last read is not part
    // of it. With none selected the colour is only kept for a later add.
    const int id = SelectedId();
    if (id < 0) return;
    tagGRAVEKNIFEPARA knife;
    GetKnifePara(knife);
    SetGraveKnifePara(id, knife);
}

// Kinds without an angle pass unchecked. Callers test this before Recompute, which would otherwise
// turn such an angle into a height of 0.
bool CDlgKnifeSet::AngleAccepted() {
    if (!UsesAngle(m_nKnifeType) || m_dAngle > 0) return true;
    AfxMessageBox(IDS_ANGLE_NOT_POSITIVE, MB_ICONWARNING);
    return false;
}

// Replaces the selected knife without asking and keeps its name, because GetKnifePara uses the
// remembered one. Does nothing when no row is selected.
void CDlgKnifeSet::OnStore() {
    if (!UpdateData(TRUE)) return;
    const int id = SelectedId();
    if (id < 0 || !AngleAccepted()) return;
    Recompute();
    tagGRAVEKNIFEPARA knife;
    GetKnifePara(knife);
    SetGraveKnifePara(id, knife);
    ShowValues();
}

int CDlgKnifeSet::AddToLibrary(const CString& name) {
    tagGRAVEKNIFEPARA knife;
    GetKnifePara(knife);
    // A new knife has no identifier yet; the library returns the one it was given.
    knife.nKnifeID = -1;
    knife.SetName(moredialogs::FitKnifeName(name));
    const int id = AddGraveKnifePara(knife);
    if (id < 0) AfxMessageBox(IDS_KNIFE_NOT_ADDED, MB_ICONWARNING);
    return id;
}

bool CDlgKnifeSet::AddKnife() {
    if (!AngleAccepted()) return false;
    // The suggested name is built from the sizes, so these must be up to date before GetKnifeName.
    Recompute();
    CStringInputKnifeName ask(this);
    ask.m_strKnifeName = GetKnifeName();
    if (ask.DoModal() != IDOK) return false;
    const CString name = moredialogs::FitKnifeName(ask.m_strKnifeName);
    const int id = AddToLibrary(name);
    if (id < 0) return false;
    // The name is remembered only once the knife is in the library, so cancelling or a failed add
    // leaves the old one.
    m_strKnifeName = name;
    const int at = m_listKnife.AddString(name);
    // The new row is added directly, without reloading the list. If that fails the knife is still
    // in the library, but the result is false because OnOK needs a selected row.
    if (at >= 0) {
        m_listKnife.SetItemData(at, DWORD_PTR(id));
        m_listKnife.SetCurSel(at);
    }
    ShowValues();
    return at >= 0;
}

void CDlgKnifeSet::OnAdd() {
    if (UpdateData(TRUE)) AddKnife();
}

void CDlgKnifeSet::OnDelete() {
    const int id = SelectedId();
    if (id < 0) return;
    if (AfxMessageBox(IDS_DELETE_KNIFE, MB_ICONWARNING | MB_YESNO) != IDYES) return;
    DeleteGraveKnifePara(id);
    // Reloading selects a remaining knife, or keeps the present sizes if none of this kind is
    // left.
    GetKnifeTypeFromLib();
}

// Ends in one of three ways: with no selection the knife must first be added, an unchanged knife
// is returned as it is, and a changed one is stored after a question. Every refusal, cancel or
// failed add returns without EndDialog, so the dialog stays open and m_nKnifeID is not touched.
void CDlgKnifeSet::OnOK() {
    if (!UpdateData(TRUE)) return;
    Recompute();
    if (SelectedId() < 0) {
        if (AddKnife() && SelectedId() >= 0) {
            m_nKnifeID = SelectedId();
            EndDialog(IDOK);
        }
        return;
    }
    if (!AngleAccepted()) return;
    const int id = SelectedId();
    // The selected row decides the name.
    m_listKnife.GetText(m_listKnife.GetCurSel(), m_strKnifeName);
    tagGRAVEKNIFEPARA stored{};
    GetGraveKnifePara(id, stored);
    if (!IsKnifeParaChange(stored)) {
        m_nKnifeID = id;
        EndDialog(IDOK);
        return;
    }
    CDlgSaveKnife save(this);
    save.m_strKnifeName = GetKnifeName();
    if (save.DoModal() != IDOK) return;
    const CString name = moredialogs::FitKnifeName(save.m_strKnifeName);
    // Replacing keeps the identifier, so whatever refers to the knife by it gets the new sizes;
    // the other choice leaves the selected knife as it was and returns the new identifier.
    if (save.m_nSaveMode == 1) {
        tagGRAVEKNIFEPARA knife;
        GetKnifePara(knife);
        knife.SetName(name);
        SetGraveKnifePara(id, knife);
        m_nKnifeID = id;
    } else {
        const int added = AddToLibrary(name);
        if (added < 0) return;
        m_nKnifeID = added;
    }
    m_strKnifeName = name;
    EndDialog(IDOK);
}

// Draws from the members, so the picture shows typed text only after it has been read. Other
// controls go to the base class.
void CDlgKnifeSet::OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct) {
    if (nIDCtl == IDC_KNIFE_COLOR) {
        if (CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC))
            dc->FillSolidRect(&lpDrawItemStruct->rcItem, m_crKnife);
        return;
    }
    if (nIDCtl == IDC_KNIFE_SHAPE) {
        DrawKnifeShape(lpDrawItemStruct, m_nKnifeType, m_dW1, UsesAngle(m_nKnifeType) ? m_dAngle : m_dH1,
                       m_dW2, m_dH2);
        return;
    }
    CDialog::OnDrawItem(nIDCtl, lpDrawItemStruct);
}

// ---- CDlgSaveKnife, SlctKnife -----------------------------------------------------------------

IMPLEMENT_DYNAMIC(CDlgSaveKnife, CDialog)

CDlgSaveKnife::CDlgSaveKnife(CWnd* pParent) : CDialog(IDD_SAVE_KNIFE, pParent) {}

// The name is exchanged without a length limit; OnOK passes it through FitKnifeName before use.
void CDlgSaveKnife::DoDataExchange(CDataExchange* pDX) {
    DDX_Text(pDX, IDC_SAVE_NAME, m_strKnifeName);
    DDX_Radio(pDX, IDC_SAVE_AS_NEW, m_nSaveMode);
}

// The dialog finds the knife again by kind and name, not by id, so of two equally named knives of
// one kind the first is selected.
int SlctKnife(int id) {
    tagGRAVEKNIFEPARA knife{};
    GetGraveKnifePara(id, knife);
    CDlgKnifeSet dlg;
    dlg.SetKnifePara(knife);
    return dlg.DoModal() == IDOK ? dlg.m_nKnifeID : -1;
}

// ---- CCmbKnifeSet, ResetknifeSet --------------------------------------------------------------

IMPLEMENT_DYNAMIC(CCmbKnifeSet, CComboBox)

void CCmbKnifeSet::SetInitData() {
    ResetContent();
    CStringArray names;
    CWordArray ids;
    GetAllKnifeName(names, ids);
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        const int at = AddString(names[i]);
        if (at >= 0) SetItemData(at, ids[i]);
    }
    // No selection message follows from this, so an owner that needs the knife's data has to read
    // it itself.
    if (GetCount() > 0) SetCurSel(0);
}

void CCmbKnifeSet::MeasureItem(LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    lpMeasureItemStruct->itemHeight = kComboItemHeight;
}

void CCmbKnifeSet::DrawItem(LPDRAWITEMSTRUCT lpDrawItemStruct) {
    CDC* dc = CDC::FromHandle(lpDrawItemStruct->hDC);
    // An empty combo asks for item -1 to be drawn; there is no knife to look up then.
    if (!dc || int(lpDrawItemStruct->itemID) < 0) return;
    const CRect item(lpDrawItemStruct->rcItem);
    tagGRAVEKNIFEPARA knife{};
    GetGraveKnifePara(int(lpDrawItemStruct->itemData), knife);
    const int h = item.Height();
    // The swatch is twice as wide as the row is high: with a height of 18 it is 36 by 16, and the
    // name starts 40 from the left edge.
    dc->FillSolidRect(item.left, item.top + 1, 2 * h, h - 2, knife.crKnifeColor);
    const int x = item.left + 2 * h + 4;
    const CString name = knife.GetName();
    const CSize extent = dc->GetTextExtent(name);
    const bool selected = (lpDrawItemStruct->itemState & ODS_SELECTED) != 0;
    // Only the area behind the name changes with the selection, so the knife's colour stays
    // visible. It is filled in both states, which clears an earlier highlight.
    dc->FillSolidRect(x, item.top, extent.cx, h, selected ? kHighlight : RGB(255, 255, 255));
    dc->SetBkMode(TRANSPARENT);
    dc->SetTextColor(RGB(0, 0, 0));
    dc->TextOut(x, item.top + 1, name);
}

// The item data holds the colour, so a row's identifier has to come from ids. That array follows
// library order and matches the row numbers only in a combo that keeps insertion order.
void ResetknifeSet(CComboBox& combo, CWordArray& ids, int key) {
    combo.ResetContent();
    ids.RemoveAll();
    CStringArray names;
    CWordArray found;
    GetAllKnifeName(names, found);
    int select = 0;
    for (INT_PTR i = 0; i < names.GetSize(); ++i) {
        tagGRAVEKNIFEPARA knife{};
        GetGraveKnifePara(found[i], knife);
        const int at = combo.AddString(names[i]);
        // Skipped before ids.Add, so a name that could not be added leaves no extra entry in ids.
        if (at < 0) continue;
        combo.SetItemData(at, knife.crKnifeColor);
        ids.Add(found[i]);
        if (found[i] == key) select = at;
    }
    if (combo.GetCount() > 0) combo.SetCurSel(select);
}
