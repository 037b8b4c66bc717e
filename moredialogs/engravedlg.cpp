/*
 * Gives the engraving setup dialogs their shared handling of settings, knife combos, spins and the
 * depth limit. Combo entries carry a knife identifier as item data; the knife's record is fetched
 * from the library by that identifier. ReadSettings fills the stored style and m_knife, and
 * WriteSettings saves m_knife with the style and second knife it is given.
 */
#include "moredialogs/engravedlg.h"

#include <cmath>

#include "moredialogs/dlgbridgeset.h"
#include "moredialogs/engraveresource.h"
#include "platform/ui/commctrl.h"

CEngraveSetupDlg::CEngraveSetupDlg(UINT nIDTemplate, const char* settingsFile, CWnd* pParent)
    : CDlgUnit(nIDTemplate, pParent), m_settingsFile(settingsFile) {}

BOOL CEngraveSetupDlg::SelectKnife(CComboBox& combo, int id) {
    for (int i = 0; i < combo.GetCount(); ++i)
        if (int(combo.GetItemData(i)) == id) {
            combo.SetCurSel(i);
            return TRUE;
        }
    return FALSE;
}

BOOL CEngraveSetupDlg::ReadSelectedKnife(CComboBox& combo, tagGRAVEKNIFEPARA& knife) {
    const int at = combo.GetCurSel();
    if (at < 0) return FALSE;
    GetGraveKnifePara(int(combo.GetItemData(at)), knife);
    return TRUE;
}

BOOL CEngraveSetupDlg::ReadSettings(tagGRAVEKNIFEPARA& second) {
    tagGRAVEKNIFESTYLE style;
    tagGRAVEKNIFEPARA first, other;
    // Reading into locals keeps m_stored, m_knife and second at their earlier values when the file
    // is refused.
    if (!ReadDlgSettings(m_settingsFile, style, first, other)) return FALSE;
    m_stored = style;
    m_knife = first;
    second = other;
    return TRUE;
}

void CEngraveSetupDlg::WriteSettings(const tagGRAVEKNIFESTYLE& style, const tagGRAVEKNIFEPARA& second) {
    WriteDlgSettings(m_settingsFile, style, m_knife, second);
}

void CEngraveSetupDlg::KnifeChosen(CComboBox& combo, tagGRAVEKNIFEPARA& knife) {
    UpdateData(TRUE);
    ReadSelectedKnife(combo, knife);
}

BOOL CEngraveSetupDlg::SetKnife(CCmbKnifeSet& combo, tagGRAVEKNIFEPARA& knife) {
    const int at = combo.GetCurSel();
    if (at < 0) return FALSE;
    const int id = SlctKnife(int(combo.GetItemData(at)));
    // -1 means no knife was given, so the combo and the knife record stay as they are.
    if (id == -1) return FALSE;
    // The refill must come before the selection, because an index taken from the old list may no
    // longer point to the same knife. The identifier finds it again.
    combo.SetInitData();
    SelectKnife(combo, id);
    GetGraveKnifePara(id, knife);
    return TRUE;
}

void CEngraveSetupDlg::EditSlant() {
    EditSlantSettings(m_slant, this);
}

void CEngraveSetupDlg::SpinMember(int& value, NMHDR* pNMHDR, LRESULT* pResult, int low, int high) {
    *pResult = 0;
    // A failed exchange stops here, so the spin does not step a stale value or overwrite what the
    // user typed.
    if (!UpdateData(TRUE)) return;
    value = SpinInt(value, reinterpret_cast<NMUPDOWN*>(pNMHDR)->iDelta, low, high);
    UpdateData(FALSE);
}

float CEngraveSetupDlg::DepthOfKnife(const tagGRAVEKNIFEPARA& knife) {
    const double m = GetMaxHeight(knife);
    float f = float(m);
    // Rounding to float can go upwards: a limit of 0.1 becomes 0.1000000015, which LimitDepth
    // would refuse again at the next OK. One float step towards zero gives 0.099999994, which
    // passes.
    if (double(f) > m) f = std::nextafter(f, 0.0f);
    return f;
}

BOOL CEngraveSetupDlg::LimitDepth(float& depth, const tagGRAVEKNIFEPARA& knife) {
    if (double(depth) <= GetMaxHeight(knife)) return FALSE;
    depth = DepthOfKnife(knife);
    UpdateData(FALSE);
    return TRUE;
}

void CEngraveSetupDlg::EnableControl(int id, BOOL on) {
    // A dialog without this control gives a null window and the call does nothing.
    if (CWnd* w = GetDlgItem(id)) w->EnableWindow(on);
}
