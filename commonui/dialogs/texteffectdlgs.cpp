/*
 * Moves the text effect settings between public members and controls, and keeps dependent controls
 * in step while a dialog is open. Callers preset the members; the DoDataExchange methods show
 * them, and read the controls back when UpdateData(TRUE) runs. The spin handlers read the controls
 * first, change one member and write all of them back, so text typed just before a click on the
 * arrows is kept. The arrangement dialog asks its list box how many entries there are and which
 * option fields suit the selected one. CDlgGraphBolder runs the exchange and initialisation of
 * CDlgTextBold and adds its own fields around them.
 */
#include "commonui/dialogs/texteffectdlgs.h"

#include "platform/ui/commctrl.h"
#include "platform/ui/ctltypes.h"
#include "platform/ui/ddx.h"
#include "platform/ui/msgqueue.h"

namespace {

// Valid only for UDN_DELTAPOS, whose header is the first part of an NMUPDOWN. The callers subtract
// the result, so a delta of -1 raises the value.
int DeltaOf(NMHDR* pNMHDR) {
    return reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
}

// Ids without a control in the dialog are skipped, so a list may name controls that a template
// lacks.
void Show(CWnd* dlg, std::initializer_list<int> ids, BOOL on) {
    for (int id : ids)
        if (CWnd* w = dlg->GetDlgItem(id)) w->ShowWindow(on ? SW_SHOW : SW_HIDE);
}

void Enable(CWnd* dlg, std::initializer_list<int> ids, BOOL on) {
    for (int id : ids)
        if (CWnd* w = dlg->GetDlgItem(id)) w->EnableWindow(on);
}

// Asks the button itself instead of a member, so the answer is current even before
// UpdateData(TRUE). A missing control and the indeterminate state both count as not checked.
bool Checked(CWnd* dlg, int id) {
    CWnd* w = dlg->GetDlgItem(id);
    return w && ::SendMessage(w->GetSafeHwnd(), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// BM_SETCHECK sends no BN_CLICKED to the dialog, so a click handler can clear another box without
// starting that box's handler.
void SetChecked(CWnd* dlg, int id, bool on) {
    if (CWnd* w = dlg->GetDlgItem(id)) ::SendMessage(w->GetSafeHwnd(), BM_SETCHECK, on ? BST_CHECKED : 0, 0);
}

} // namespace

// ---- band under the text --------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgTextAddBttmLine, CDlgUnit)
ON_NOTIFY(UDN_DELTAPOS, IDC_BL_SPIN_DISTANCE, &CDlgTextAddBttmLine::OnDeltaposSpindistance)
ON_NOTIFY(UDN_DELTAPOS, IDC_BL_SPIN_WIDTH, &CDlgTextAddBttmLine::OnDeltaposSpinwidth)
END_MESSAGE_MAP()

CDlgTextAddBttmLine::CDlgTextAddBttmLine(CWnd* pParent) : CDlgUnit(IDD_TEXTADDBTTMLINE, pParent) {}
CDlgTextAddBttmLine::~CDlgTextAddBttmLine() = default;

// The edits are attached to their windows before DDX_TextMetric uses the same ids for the values.
void CDlgTextAddBttmLine::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BL_DISTANCE, m_editDistance);
    DDX_Control(pDX, IDC_BL_WIDTH, m_editWidth);
    DDX_TextMetric(pDX, IDC_BL_DISTANCE, m_fDistance);
    DDX_TextMetric(pDX, IDC_BL_WIDTH, m_fWidth);
}

BOOL CDlgTextAddBttmLine::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    return 1;
}

void CDlgTextAddBttmLine::OnDeltaposSpindistance(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    // A failed read leaves the member and the typed text as they are, so the user can correct the
    // entry.
    if (!UpdateData(TRUE)) return;
    // One step is 0.1: from 2.0 a delta of -1 gives 2.1 and a delta of 1 gives 1.9. The sum is
    // done in double and then narrowed to the float member.
    m_fDistance = float(m_fDistance - 0.1 * DeltaOf(pNMHDR));
    UpdateData(FALSE);
}

void CDlgTextAddBttmLine::OnDeltaposSpinwidth(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_fWidth = float(m_fWidth - 0.1 * DeltaOf(pNMHDR));
    UpdateData(FALSE);
}

// ---- arrangement along the border -----------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgTextArrBorder, CDialog)
ON_LBN_SELCHANGE(IDC_AB_LIST, &CDlgTextArrBorder::OnSelchangeListstyle)
ON_WM_MEASUREITEM()
ON_BN_CLICKED(IDC_AB_FIRSTCAP, &CDlgTextArrBorder::OnRadiofirstcap)
ON_BN_CLICKED(IDC_AB_LASTCAP, &CDlgTextArrBorder::OnRadiolastcap)
ON_BN_CLICKED(IDC_AB_GIVEANGLE, &CDlgTextArrBorder::OnCheckGiveAngle)
ON_BN_CLICKED(IDC_AB_GIVEHEIGHT, &CDlgTextArrBorder::OnCheckGiveHeight)
ON_NOTIFY(UDN_DELTAPOS, IDC_AB_SPIN_EDIT, &CDlgTextArrBorder::OnDeltaposSpinedit)
ON_NOTIFY(UDN_DELTAPOS, IDC_AB_SPIN_WORDEDIT, &CDlgTextArrBorder::OnDeltaposSpinwordedit)
END_MESSAGE_MAP()

CDlgTextArrBorder::CDlgTextArrBorder(CWnd* pParent) : CDialog(IDD_TEXTARRBORDER, pParent) {}
CDlgTextArrBorder::~CDlgTextArrBorder() = default;

void CDlgTextArrBorder::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_AB_LIST, m_listStyle);
    if (pDX->m_bSaveAndValidate) {
        // GetCurSel returns -1 when nothing is selected; storing 0 instead keeps m_nStyle usable
        // as an entry index.
        const int sel = m_listStyle.GetCurSel();
        m_nStyle = sel < 0 ? 0 : sel;
    } else {
        m_listStyle.SetCurSel(m_nStyle);
    }
    DDX_Text(pDX, IDC_AB_EDIT, m_dEdit);
    DDX_Text(pDX, IDC_AB_WORDEDIT, m_dWordEdit);
    // The member is the position in the radio group: 0 for the button IDC_AB_FIRSTCAP, 1 for
    // IDC_AB_LASTCAP.
    DDX_Radio(pDX, IDC_AB_FIRSTCAP, m_nCapMode);
    DDX_Check(pDX, IDC_AB_OPTION1, m_bOption1);
    DDX_Check(pDX, IDC_AB_OPTION2, m_bOption2);
    DDX_Check(pDX, IDC_AB_GIVEANGLE, m_bGiveAngle);
    DDX_Text(pDX, IDC_AB_ANGLE, m_dAngle);
    DDX_Check(pDX, IDC_AB_GIVEHEIGHT, m_bGiveHeight);
    DDX_Text(pDX, IDC_AB_HEIGHT, m_dHeight);
    DDX_CBIndex(pDX, IDC_AB_CHOICE, m_nChoice);
    DDX_Check(pDX, IDC_AB_CURVEOPTION, m_bCurveOption);
}

BOOL CDlgTextArrBorder::OnInitDialog() {
    CDialog::OnInitDialog();
    m_listStyle.SubclassDlgItem(IDC_AB_LIST, this);
    // The count depends on the shape and text held by the list box, and the entries are added only
    // here. SetBorderType and SetArrangeText therefore have to be called on m_listStyle before the
    // dialog opens.
    const int n = m_listStyle.GetItemNumbers();
    for (int i = 0; i < n; ++i)
        m_listStyle.AddString("");
    m_listStyle.SetCapMode(m_nCapMode);
    // Selecting m_nStyle can succeed only now that the list has entries. It has to come before
    // OnSelchangeListstyle, which reads the selection back and would set m_nStyle to 0 if none
    // were made.
    UpdateData(FALSE);
    OnSelchangeListstyle();
    return 1;
}

// Also called at the end of OnInitDialog, so the first display follows the same rules as a later
// change of selection.
void CDlgTextArrBorder::OnSelchangeListstyle() {
    UpdateData(TRUE);
    CString title;
    int mode = 0;
    const BOOL shown = m_listStyle.GetShowTitle(title, mode);
    if (shown) SetDlgItemText(IDC_AB_TITLE, title);
    // The common option fields go by the list's answer alone; the check boxes and the angle and
    // height fields are then set by mode.
    Show(this,
         {IDC_AB_TITLE, IDC_AB_EDIT, IDC_AB_WORDEDIT, IDC_AB_SPIN_EDIT, IDC_AB_SPIN_WORDEDIT, 1520, 1449,
          1521, 1021, IDC_AB_CHOICE},
         shown);
    // Mode 0 offers the given angle or height, mode 1 the two options, and other modes neither.
    // Every branch sets both sets of controls, so nothing stays visible from the entry selected
    // before.
    switch (mode) {
    case 0:
        Show(this, {IDC_AB_OPTION1, IDC_AB_OPTION2}, FALSE);
        Show(this, {IDC_AB_GIVEANGLE, IDC_AB_GIVEHEIGHT, IDC_AB_ANGLE, IDC_AB_HEIGHT}, TRUE);
        break;
    case 1:
        Show(this, {IDC_AB_OPTION1, IDC_AB_OPTION2}, TRUE);
        Show(this, {IDC_AB_GIVEANGLE, IDC_AB_GIVEHEIGHT, IDC_AB_ANGLE, IDC_AB_HEIGHT}, FALSE);
        break;
    default:
        Show(this,
             {IDC_AB_OPTION1, IDC_AB_OPTION2, IDC_AB_GIVEANGLE, IDC_AB_GIVEHEIGHT, IDC_AB_ANGLE,
              IDC_AB_HEIGHT},
             FALSE);
        break;
    }
    Show(this, {IDC_AB_FIRSTCAP, IDC_AB_LASTCAP}, m_listStyle.IsShowCapSlct());
}

// The dialog answers for its own list with square entries of 72 by 72; requests for other controls
// go on to the base class.
void CDlgTextArrBorder::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (nIDCtl == IDC_AB_LIST && lpMeasureItemStruct) {
        lpMeasureItemStruct->itemWidth = 72;
        lpMeasureItemStruct->itemHeight = 72;
        return;
    }
    CDialog::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}

// The pictures depend on the cap mode, so the list is given the new value and then redrawn.
// Without Invalidate the old pictures would stay until the next repaint.
void CDlgTextArrBorder::OnRadiofirstcap() {
    UpdateData(TRUE);
    m_listStyle.SetCapMode(m_nCapMode);
    m_listStyle.Invalidate();
}

void CDlgTextArrBorder::OnRadiolastcap() {
    OnRadiofirstcap();
}

// Angle and height exclude each other, and the box just clicked wins: with height checked,
// checking angle clears height. Both may be off. The members follow at the next UpdateData(TRUE).
void CDlgTextArrBorder::OnCheckGiveAngle() {
    if (Checked(this, IDC_AB_GIVEANGLE) && Checked(this, IDC_AB_GIVEHEIGHT))
        SetChecked(this, IDC_AB_GIVEHEIGHT, false);
}

// The counterpart of OnCheckGiveAngle: here the height box wins and the angle box is cleared.
void CDlgTextArrBorder::OnCheckGiveHeight() {
    if (Checked(this, IDC_AB_GIVEANGLE) && Checked(this, IDC_AB_GIVEHEIGHT))
        SetChecked(this, IDC_AB_GIVEANGLE, false);
}

void CDlgTextArrBorder::OnDeltaposSpinedit(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dEdit -= 0.1 * DeltaOf(pNMHDR);
    UpdateData(FALSE);
}

void CDlgTextArrBorder::OnDeltaposSpinwordedit(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_dWordEdit -= 0.1 * DeltaOf(pNMHDR);
    UpdateData(FALSE);
}

// ---- bold, outline, hollow; inline and outline of graphs ------------------------------------

BEGIN_MESSAGE_MAP(CDlgTextBold, CDlgUnit)
ON_CBN_SELCHANGE(IDC_TB_COLOR, &CDlgTextBold::OnSelchangeCmbcolorlist)
END_MESSAGE_MAP()

CDlgTextBold::CDlgTextBold(CWnd* pParent) : CDlgUnit(IDD_TEXTBOLD, pParent) {}
CDlgTextBold::CDlgTextBold(UINT nIDTemplate, CWnd* pParent) : CDlgUnit(nIDTemplate, pParent) {}
CDlgTextBold::~CDlgTextBold() = default;

// Replaces both lists rather than adding to them. The two are matched by index, and OnInitDialog
// fills the combo box from them, so this has to be called before the dialog opens.
void CDlgTextBold::SetRGBValues(CArray<COLORREF, COLORREF>& colours, CStringArray& names) {
    m_colours.SetSize(0, 32);
    m_names.SetSize(0, 32);
    m_colours.Append(colours);
    m_names.Append(names);
}

void CDlgTextBold::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_TB_WIDTH, m_editWidth);
    DDX_TextMetric(pDX, IDC_TB_WIDTH, m_fWidth);
    DDX_Radio(pDX, IDC_TB_CORNER, m_nCorner);
    DDX_Check(pDX, IDC_TB_KEEP, m_bKeep);
}

BOOL CDlgTextBold::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    SetWindowText(m_strCaption);
    m_cmbColor.SubclassDlgItem(IDC_TB_COLOR, this);
    m_cmbColor.ResetContent();
    for (int i = 0; i < m_names.GetSize(); ++i) {
        const int item = m_cmbColor.AddString(m_names[i]);
        // The colour goes to the position AddString returned, which need not be i if the box sorts
        // its entries. A name without a colour gets 0, which is black.
        m_cmbColor.SetItemData(item, i < m_colours.GetSize() ? m_colours[i] : 0);
    }
    m_cmbColor.SetCurSel(0);
    m_editWidth.CreateSpin();
    // Repeats the transfer after the spin has been created, so the controls show the member
    // values.
    UpdateData(FALSE);
    return 1;
}

// The colour is not part of DoDataExchange; this handler is what carries the selection into
// m_nColor. No selection counts as entry 0.
void CDlgTextBold::OnSelchangeCmbcolorlist() {
    const int sel = m_cmbColor.GetCurSel();
    m_nColor = sel < 0 ? 0 : sel;
}

BEGIN_MESSAGE_MAP(CDlgGraphBolder, CDlgTextBold)
ON_NOTIFY(UDN_DELTAPOS, IDC_GB_SPIN_REPEAT, &CDlgGraphBolder::OnDeltaposSpinrepeat)
END_MESSAGE_MAP()

CDlgGraphBolder::CDlgGraphBolder(CWnd* pParent) : CDlgTextBold(IDD_GRAPHBOLDER, pParent) {
    // Differs from the base class default of 0, so the box is checked unless the caller clears the
    // member.
    m_bKeep = 1;
}
CDlgGraphBolder::~CDlgGraphBolder() = default;

void CDlgGraphBolder::DoDataExchange(CDataExchange* pDX) {
    CDlgTextBold::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_GB_SIDE, m_nSide);
    DDX_Text(pDX, IDC_GB_REPEAT, m_nRepeat);
    // Follows its DDX_Text directly, because a failed check returns the focus to the edit
    // exchanged last.
    DDV_MinMaxInt(pDX, m_nRepeat, 1, 0x7FFFFFFF);
}

BOOL CDlgGraphBolder::OnInitDialog() {
    // The base initialisation sets the window title from m_strCaption. Reading the template's own
    // title first keeps it, and replaces a caption the caller may have preset.
    GetWindowText(m_strCaption);
    CDlgTextBold::OnInitDialog();
    return 0;
}

void CDlgGraphBolder::OnDeltaposSpinrepeat(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    // Computed in 64 bits because 2147483647 with a delta of -1 does not fit an int. The result is
    // held within the limits of the DDV check: that case stays at 2147483647, and 1 with a delta
    // of 1 stays at 1.
    const long long v = (long long)m_nRepeat - DeltaOf(pNMHDR);
    m_nRepeat = v < 1 ? 1 : v > 0x7FFFFFFF ? 0x7FFFFFFF : int(v);
    UpdateData(FALSE);
}

// ---- break apart, gradual change, conversion ------------------------------------------------

CDlgSpltTextBlock::CDlgSpltTextBlock(CWnd* pParent) : CDialog(IDD_SPLTTEXTBLOCK, pParent) {}
CDlgSpltTextBlock::~CDlgSpltTextBlock() = default;

void CDlgSpltTextBlock::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_ST_MODE, m_nMode);
}

BEGIN_MESSAGE_MAP(CDlgTextGradual, CDlgUnit)
ON_BN_CLICKED(IDC_GR_HEIGHT_ON, &CDlgTextGradual::OnCheckheight)
ON_BN_CLICKED(IDC_GR_WIDTH_ON, &CDlgTextGradual::OnCheckwidth)
END_MESSAGE_MAP()

CDlgTextGradual::CDlgTextGradual(CWnd* pParent) : CDlgUnit(IDD_TEXTGRADUAL, pParent) {}
CDlgTextGradual::~CDlgTextGradual() = default;

void CDlgTextGradual::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_GR_HEIGHT_FROM, m_editHeightFrom);
    DDX_Control(pDX, IDC_GR_HEIGHT_TO, m_editHeightTo);
    DDX_Control(pDX, IDC_GR_WIDTH_FROM, m_editWidthFrom);
    DDX_Control(pDX, IDC_GR_WIDTH_TO, m_editWidthTo);
    DDX_Check(pDX, IDC_GR_HEIGHT_ON, m_bHeight);
    DDX_TextMetric(pDX, IDC_GR_HEIGHT_FROM, m_fHeightFrom);
    DDX_TextMetric(pDX, IDC_GR_HEIGHT_TO, m_fHeightTo);
    DDX_Check(pDX, IDC_GR_WIDTH_ON, m_bWidth);
    DDX_TextMetric(pDX, IDC_GR_WIDTH_FROM, m_fWidthFrom);
    DDX_TextMetric(pDX, IDC_GR_WIDTH_TO, m_fWidthTo);
}

BOOL CDlgTextGradual::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    m_editHeightFrom.CreateSpin();
    m_editHeightTo.CreateSpin();
    m_editWidthFrom.CreateSpin();
    m_editWidthTo.CreateSpin();
    // Sets the first state from the preset members; afterwards the two click handlers keep it. A
    // disabled pair keeps its values and is still exchanged.
    Enable(this, {IDC_GR_HEIGHT_FROM, IDC_GR_HEIGHT_TO}, m_bHeight);
    Enable(this, {IDC_GR_WIDTH_FROM, IDC_GR_WIDTH_TO}, m_bWidth);
    return 1;
}

// The click has already toggled the box, so UpdateData(TRUE) brings the new state into m_bHeight
// before the pair is enabled or disabled.
void CDlgTextGradual::OnCheckheight() {
    UpdateData(TRUE);
    Enable(this, {IDC_GR_HEIGHT_FROM, IDC_GR_HEIGHT_TO}, m_bHeight);
}

void CDlgTextGradual::OnCheckwidth() {
    UpdateData(TRUE);
    Enable(this, {IDC_GR_WIDTH_FROM, IDC_GR_WIDTH_TO}, m_bWidth);
}

CDlgTextToGraphStyle::CDlgTextToGraphStyle(CWnd* pParent) : CDialog(IDD_TEXTTOGRAPHSTYLE, pParent) {}
CDlgTextToGraphStyle::~CDlgTextToGraphStyle() = default;

void CDlgTextToGraphStyle::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_TG_MODE, m_nMode);
}
