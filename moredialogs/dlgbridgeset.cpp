/*
 * Implements three small modal dialogs, for bridges, for lead-in and lead-out and for a knife's
 * slant line, plus the function that runs the last one. Each dialog works on its own copy of the
 * values, which is filled in before DoModal, shown by the opening exchange and read back by the
 * caller. Click and spin handlers fetch the controls with UpdateData(TRUE), stop if that fails,
 * then change a value or the enabled state. This alters the copy even when the dialog is later
 * cancelled, so the caller should take it only after OK.
 */
#include "moredialogs/dlgbridgeset.h"

#include "moredialogs/engraveresource.h"
#include "platform/ui/commctrl.h"

namespace {

// Valid only for UDN_DELTAPOS, whose header is the first member of an NMUPDOWN. The spins that do
// their own arithmetic subtract the result, so there a negative delta raises the value.
int DeltaOf(NMHDR* pNMHDR) {
    return reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta;
}

// A control absent from the dialog is passed over.
void Enable(CWnd* dlg, int id, BOOL on) {
    if (CWnd* w = dlg->GetDlgItem(id)) w->EnableWindow(on);
}

} // namespace

// ---- Bridges ----------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgBridgeset, CDialog)
ON_BN_CLICKED(IDC_BRG_ON, &CDlgBridgeset::OnBridgesOn)
ON_BN_CLICKED(IDC_BRG_BY_NUMBER, &CDlgBridgeset::OnByNumber)
ON_BN_CLICKED(IDC_BRG_BY_SPACING, &CDlgBridgeset::OnBySpacing)
ON_NOTIFY(UDN_DELTAPOS, IDC_BRG_SPIN_NUMBER, &CDlgBridgeset::OnSpinNumber)
ON_NOTIFY(UDN_DELTAPOS, IDC_BRG_SPIN_SPACING, &CDlgBridgeset::OnSpinSpacing)
ON_NOTIFY(UDN_DELTAPOS, IDC_BRG_SPIN_LENGTH, &CDlgBridgeset::OnSpinLength)
ON_NOTIFY(UDN_DELTAPOS, IDC_BRG_SPIN_HEIGHT, &CDlgBridgeset::OnSpinHeight)
END_MESSAGE_MAP()

CDlgBridgeset::CDlgBridgeset(CWnd* pParent) : CDialog(IDD_BRIDGE_SET, pParent) {}

// Has to run before DoModal, since the opening exchange shows whatever m_values holds.
void CDlgBridgeset::SetInitData(tagGRAVEKNIFESTYLE& style) {
    LoadBridgeValues(style, m_values);
}

void CDlgBridgeset::GetBridgeData(tagGRAVEKNIFESTYLE& style) {
    StoreBridgeValues(m_values, style);
}

void CDlgBridgeset::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, IDC_BRG_ON, m_values.bridgesOn);
    DDX_Radio(pDX, IDC_BRG_BY_NUMBER, m_values.mode);
    DDX_Text(pDX, IDC_BRG_HEIGHT, m_values.height);
    DDX_Text(pDX, IDC_BRG_LENGTH, m_values.length);
    DDX_Text(pDX, IDC_BRG_NUMBER, m_values.number);
    // The check has to follow the exchange of the same control, because on failure the focus
    // returns to the control exchanged last. Typing may enter 0, while the spin passes 1 as its
    // lower limit.
    DDV_MinMaxInt(pDX, m_values.number, 0, 10000);
    DDX_Text(pDX, IDC_BRG_SPACING, m_values.spacing);
}

BOOL CDlgBridgeset::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowStatus(0);
    return TRUE;
}

// On opening both blocks run, and their order matters: the first sets the listed controls alike,
// the second then disables the pair the mode does not use. Mode 0 leaves the number and its spin
// open, the other mode the spacing and its spin. With bridges off the second block is skipped, so
// it cannot open a field again.
void CDlgBridgeset::SetWindowStatus(int from) {
    const BOOL on = m_values.bridgesOn != 0;
    if (from == 0 || from == IDC_BRG_ON) {
        for (int id : {IDC_BRG_BY_NUMBER, IDC_BRG_BY_SPACING, IDC_BRG_SPIN_HEIGHT, IDC_BRG_SPIN_LENGTH,
                       IDC_BRG_SPIN_NUMBER, IDC_BRG_SPIN_SPACING, IDC_BRG_HEIGHT, IDC_BRG_LENGTH,
                       IDC_BRG_NUMBER, IDC_BRG_SPACING})
            Enable(this, id, on);
    }
    if (on && (from == 0 || from == IDC_BRG_BY_NUMBER || from == IDC_BRG_BY_SPACING)) {
        const BOOL byNumber = m_values.mode == 0;
        Enable(this, IDC_BRG_NUMBER, byNumber);
        Enable(this, IDC_BRG_SPIN_NUMBER, byNumber);
        Enable(this, IDC_BRG_SPACING, !byNumber);
        Enable(this, IDC_BRG_SPIN_SPACING, !byNumber);
    }
}

void CDlgBridgeset::OnBridgesOn() {
    if (UpdateData(TRUE)) SetWindowStatus(IDC_BRG_ON);
}

void CDlgBridgeset::OnByNumber() {
    if (UpdateData(TRUE)) SetWindowStatus(IDC_BRG_BY_NUMBER);
}

void CDlgBridgeset::OnBySpacing() {
    if (UpdateData(TRUE)) SetWindowStatus(IDC_BRG_BY_SPACING);
}

// value refers to a member of m_values, so UpdateData(TRUE) refreshes it from the typed text
// before the step is taken. One unit of delta is worth 0.1: 2.0 with delta -1 becomes 2.1, and
// 0.05 with delta 1 would be -0.05 and is held at 0.
void CDlgBridgeset::SpinLength(double& value, NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    value -= 0.1 * DeltaOf(pNMHDR);
    if (value <= 0) value = 0;
    UpdateData(FALSE);
}

void CDlgBridgeset::OnSpinNumber(NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    m_values.number = SpinInt(m_values.number, DeltaOf(pNMHDR), 1, 10000);
    UpdateData(FALSE);
}

void CDlgBridgeset::OnSpinSpacing(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinLength(m_values.spacing, pNMHDR, pResult);
}

void CDlgBridgeset::OnSpinLength(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinLength(m_values.length, pNMHDR, pResult);
}

void CDlgBridgeset::OnSpinHeight(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinLength(m_values.height, pNMHDR, pResult);
}

// ---- Lead-in and lead-out -----------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgEntryExitSet, CDialog)
ON_BN_CLICKED(IDC_EE_ENTRY1, &CDlgEntryExitSet::OnEntryChoice)
ON_BN_CLICKED(IDC_EE_ENTRY2, &CDlgEntryExitSet::OnEntryChoice)
ON_BN_CLICKED(IDC_EE_ENTRY3, &CDlgEntryExitSet::OnEntryChoice)
ON_BN_CLICKED(IDC_EE_EXIT1, &CDlgEntryExitSet::OnExitChoice)
ON_BN_CLICKED(IDC_EE_EXIT2, &CDlgEntryExitSet::OnExitChoice)
ON_BN_CLICKED(IDC_EE_EXIT3, &CDlgEntryExitSet::OnExitChoice)
ON_NOTIFY(UDN_DELTAPOS, IDC_EE_SPIN_ENTRY_ANGLE, &CDlgEntryExitSet::OnSpinEntryAngle)
ON_NOTIFY(UDN_DELTAPOS, IDC_EE_SPIN_EXIT_ANGLE, &CDlgEntryExitSet::OnSpinExitAngle)
ON_NOTIFY(UDN_DELTAPOS, IDC_EE_SPIN_OVERLAP, &CDlgEntryExitSet::OnSpinOverlap)
END_MESSAGE_MAP()

CDlgEntryExitSet::CDlgEntryExitSet(CWnd* pParent) : CDialog(IDD_ENTRY_EXIT_SET, pParent) {}

void CDlgEntryExitSet::SetInitData(tagGRAVEKNIFESTYLE& style) {
    LoadEntryExitValues(style, m_values);
}

// Writes m_values as the last successful exchange left them; the default OK handler does that
// exchange before it closes the dialog.
void CDlgEntryExitSet::GetEntryExitData(tagGRAVEKNIFESTYLE& style) {
    StoreEntryExitValues(m_values, style);
}

void CDlgEntryExitSet::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Radio(pDX, IDC_EE_ENTRY1, m_values.entryChoice);
    DDX_Check(pDX, IDC_EE_ENTRY_OPTION, m_values.entryOption);
    DDX_Text(pDX, IDC_EE_ENTRY_ANGLE, m_values.entryAngle);
    DDX_Radio(pDX, IDC_EE_EXIT1, m_values.exitChoice);
    DDX_Check(pDX, IDC_EE_EXIT_OPTION, m_values.exitOption);
    DDX_Text(pDX, IDC_EE_EXIT_ANGLE, m_values.exitAngle);
    DDX_Check(pDX, IDC_EE_OPTION_A, m_values.optionA);
    DDX_Check(pDX, IDC_EE_OPTION_B, m_values.optionB);
    DDX_Text(pDX, IDC_EE_OVERLAP, m_values.overlap);
}

BOOL CDlgEntryExitSet::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowStatus(0);
    return TRUE;
}

// Only the third choice, index 2, has an angle and an option to enter; the other two disable them.
// IDC_EE_ENTRY1 and IDC_EE_EXIT1 stand for their whole groups here, so a click on one side leaves
// the other side untouched.
void CDlgEntryExitSet::SetWindowStatus(int from) {
    if (from == 0 || from == IDC_EE_ENTRY1) {
        const BOOL third = m_values.entryChoice == 2;
        for (int id : {IDC_EE_ENTRY_ANGLE, IDC_EE_SPIN_ENTRY_ANGLE, IDC_EE_ENTRY_OPTION})
            Enable(this, id, third);
    }
    if (from == 0 || from == IDC_EE_EXIT1) {
        const BOOL third = m_values.exitChoice == 2;
        for (int id : {IDC_EE_EXIT_ANGLE, IDC_EE_SPIN_EXIT_ANGLE, IDC_EE_EXIT_OPTION})
            Enable(this, id, third);
    }
}

// Shared by the three lead-in buttons; the exchanged radio index tells which one is chosen.
void CDlgEntryExitSet::OnEntryChoice() {
    if (UpdateData(TRUE)) SetWindowStatus(IDC_EE_ENTRY1);
}

void CDlgEntryExitSet::OnExitChoice() {
    if (UpdateData(TRUE)) SetWindowStatus(IDC_EE_EXIT1);
}

// Steps by whole units on the text just read, with no upper limit. A result below 0.00001 becomes
// exactly 0, which covers negative values and tiny rounding remainders: 3 with delta 1 gives 2,
// 0.5 with delta 1 gives 0.
void CDlgEntryExitSet::SpinByOne(double& value, NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    value -= DeltaOf(pNMHDR);
    if (value < 0.00001) value = 0;
    UpdateData(FALSE);
}

void CDlgEntryExitSet::OnSpinEntryAngle(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinByOne(m_values.entryAngle, pNMHDR, pResult);
}

void CDlgEntryExitSet::OnSpinExitAngle(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinByOne(m_values.exitAngle, pNMHDR, pResult);
}

void CDlgEntryExitSet::OnSpinOverlap(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinByOne(m_values.overlap, pNMHDR, pResult);
}

// ---- Slant line ---------------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgSlantLine, CDlgUnit)
ON_BN_CLICKED(IDC_SL_MODE1, &CDlgSlantLine::OnMode)
ON_BN_CLICKED(IDC_SL_MODE2, &CDlgSlantLine::OnMode)
ON_BN_CLICKED(IDC_SL_MODE3, &CDlgSlantLine::OnMode)
ON_NOTIFY(UDN_DELTAPOS, IDC_SL_SPIN_ANGLE1, &CDlgSlantLine::OnSpinAngle1)
ON_NOTIFY(UDN_DELTAPOS, IDC_SL_SPIN_ANGLE3, &CDlgSlantLine::OnSpinAngle3)
END_MESSAGE_MAP()

CDlgSlantLine::CDlgSlantLine(CWnd* pParent) : CDlgUnit(IDD_SLANT_LINE, pParent) {}

void CDlgSlantLine::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_SL_LENGTH1, m_editLength1);
    DDX_Control(pDX, IDC_SL_LENGTH2, m_editLength2);
    DDX_Control(pDX, IDC_SL_DROP2, m_editDrop2);
    DDX_Control(pDX, IDC_SL_LENGTH3, m_editLength3);
    DDX_Radio(pDX, IDC_SL_MODE1, m_nMode);
    DDX_TextMetric(pDX, IDC_SL_LENGTH1, m_fLength1);
    DDX_Text(pDX, IDC_SL_ANGLE1, m_fAngle1);
    DDX_TextMetric(pDX, IDC_SL_LENGTH2, m_fLength2);
    DDX_TextMetric(pDX, IDC_SL_DROP2, m_fDrop2);
    DDX_TextMetric(pDX, IDC_SL_LENGTH3, m_fLength3);
    DDX_Text(pDX, IDC_SL_ANGLE3, m_fAngle3);
}

// The spins have to exist before ApplyMode, which enables or disables them along with their edits.
BOOL CDlgSlantLine::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    for (CEditMetric* e : {&m_editLength1, &m_editLength2, &m_editDrop2, &m_editLength3})
        e->CreateSpin();
    UpdateData(FALSE);
    ApplyMode();
    return TRUE;
}

// Opens the one row that belongs to the chosen mode. With m_nMode at -1 all three flags are false,
// so the rows stay disabled until a button is clicked.
void CDlgSlantLine::ApplyMode() {
    const BOOL first = m_nMode == 0, second = m_nMode == 1, third = m_nMode == 2;
    Enable(this, IDC_SL_ANGLE1, first);
    Enable(this, IDC_SL_SPIN_ANGLE1, first);
    m_editLength1.EnableWindow(first);
    m_editLength1.m_spin.EnableWindow(first);
    for (CEditMetric* e : {&m_editLength2, &m_editDrop2}) {
        e->EnableWindow(second);
        e->m_spin.EnableWindow(second);
    }
    m_editLength3.EnableWindow(third);
    m_editLength3.m_spin.EnableWindow(third);
    Enable(this, IDC_SL_ANGLE3, third);
    Enable(this, IDC_SL_SPIN_ANGLE3, third);
}

void CDlgSlantLine::OnMode() {
    if (UpdateData(TRUE)) ApplyMode();
}

// No limit is applied, so 0 with delta 1 becomes -1. The angle argument is a dialog member, which
// lets UpdateData(TRUE) bring in typed text before the step.
void CDlgSlantLine::SpinAngle(float& angle, NMHDR* pNMHDR, LRESULT* pResult) {
    *pResult = 0;
    if (!UpdateData(TRUE)) return;
    angle -= float(DeltaOf(pNMHDR));
    UpdateData(FALSE);
}

void CDlgSlantLine::OnSpinAngle1(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinAngle(m_fAngle1, pNMHDR, pResult);
}

void CDlgSlantLine::OnSpinAngle3(NMHDR* pNMHDR, LRESULT* pResult) {
    SpinAngle(m_fAngle3, pNMHDR, pResult);
}

// The two numbers of slant change meaning with the mode: length and angle in modes 1 and 3, length
// and drop in mode 2. They are copied into the matching row, and after OK the row then chosen is
// copied back, so switching from mode 2 to the third row returns mode 3 with that row's length and
// angle. Cancelling leaves slant untouched.
BOOL EditSlantSettings(SlantSettings& slant, CWnd* pParent) {
    CDlgSlantLine dlg(pParent);
    // Mode 0 chooses no button; any mode but 0, 1 and 2 is the third row.
    dlg.m_nMode = slant.mode == 0 ? -1 : slant.mode == 1 ? 0 : slant.mode == 2 ? 1 : 2;
    if (slant.mode == 1) {
        dlg.m_fLength1 = slant.first;
        dlg.m_fAngle1 = slant.second;
    } else if (slant.mode == 2) {
        dlg.m_fLength2 = slant.first;
        dlg.m_fDrop2 = slant.second;
    } else {
        dlg.m_fLength3 = slant.first;
        dlg.m_fAngle3 = slant.second;
    }
    if (dlg.DoModal() != IDOK) return FALSE;
    // The radio index is one less than the mode, so no choice, -1, goes back to mode 0. A mode
    // such as 7, shown as the third row, comes back as 3 if the choice is kept.
    slant.mode = dlg.m_nMode + 1;
    switch (dlg.m_nMode) {
    case 0:
        slant.first = dlg.m_fLength1, slant.second = dlg.m_fAngle1;
        break;
    case 1:
        slant.first = dlg.m_fLength2, slant.second = dlg.m_fDrop2;
        break;
    case 2:
        slant.first = dlg.m_fLength3, slant.second = dlg.m_fAngle3;
        break;
    default:
        break; // no mode chosen: the values stay
    }
    return TRUE;
}
