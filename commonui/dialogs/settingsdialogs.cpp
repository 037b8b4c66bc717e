/*
 * Runs two modal dialogs whose members are moved to and from the controls by DoDataExchange. The
 * first takes its unit and language choices from named sections and the current values from the
 * system parameter file, and writes that file only in OnOK; the autosave switch and minutes are
 * just left in its members for the caller. The second keeps its results in members alone. An index
 * can be selected only once its entries exist, so each OnInitDialog lets the base class attach the
 * controls, fills the lists and then transfers the members again.
 */
#include "commonui/dialogs/settingsdialogs.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "drawbook/model/settings.h"
#include "drawbook/model/syspara.h"
#include "platform/ui/ddx.h"

// A combo index is used directly as an index here, and the loop in OnInitDialog and the range
// check in OnOK repeat the size 11, so all of them must change together.
const int kAutoSaveMinutes[11] = {1, 2, 3, 5, 10, 15, 30, 45, 60, 90, 120};

namespace {

// Factor i belongs to name i, and the combo index later picks both. Text that is not a number
// gives a factor of 0.
void ReadUnits(const char* section, CStringArray& names, CArray<float>& factors) {
    CStringArray values;
    GetININameString(section, values, names);
    factors.SetSize(0);
    for (int i = 0; i < values.GetSize(); ++i)
        factors.Add(float(std::atof(values[i].GetString())));
}

// Reads a unit record's decimals, step and index when the record exists.
void ReadUnitRecord(const CString& file, int id, int& index, int& decimals, float& step) {
    // The record counts units from 1 and the combo from 0, so code 3 becomes index 2. Without a
    // record the outputs keep the defaults the caller passed in.
    tagUNITPARA u{};
    if (ReadSystemPara(file, id, &u) <= 0) return;
    decimals = u.nDecimals;
    step = float(u.dStep);
    index = u.nUnitCode - 1;
}

// Writes the unit record of the chosen entry; nothing when the section had no units.
void WriteUnitRecord(const CString& file, int id, int index, int decimals, float step,
                     const CStringArray& names, const CArray<float>& factors) {
    // This also stops the -1 of a combo without a selection.
    if (index < 0 || index >= names.GetSize() || index >= factors.GetSize()) return;
    tagUNITPARA u{};
    u.nUnitCode = index + 1;
    u.dFactor = double(factors[index]); // the single-precision factor widened, bit for bit
    u.nDecimals = decimals;
    u.dStep = double(step);
    // The record was zeroed above, so copying at most one byte less than the field leaves a
    // terminator after a long name.
    std::strncpy(u.szUnitName, names[index].GetString(), sizeof u.szUnitName - 1);
    WriteSystemPara(file, id, &u);
}

} // namespace

// ---- System settings ----------------------------------------------------------------------------

CDlgAutoSave::CDlgAutoSave(CWnd* pParent) : CDialog(IDD_AUTOSAVE, pParent) {
    CString file;
    GetSystemParaFileName(file);
    ReadUnitRecord(file, kSysParaLengthUnit, m_nLengthUnit, m_nLengthDecimals, m_fLengthStep);
    ReadUnitRecord(file, kSysParaSpeedUnit, m_nSpeedUnit, m_nSpeedDecimals, m_fSpeedStep);
    ReadUnits("DIST UNIT", m_lengthNames, m_lengthFactors);
    ReadUnits("SPEED UNIT", m_speedNames, m_speedFactors);
}

void CDlgAutoSave::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_AS_INTERVAL, m_cmbInterval);
    DDX_Control(pDX, IDC_AS_LENGTHUNIT, m_cmbLength);
    DDX_Control(pDX, IDC_AS_SPEEDUNIT, m_cmbSpeed);
    DDX_Control(pDX, IDC_AS_LANGUAGE, m_cmbLanguage);
    DDX_Check(pDX, IDC_AS_ON, m_bAutoSave);
    DDX_CBIndex(pDX, IDC_AS_INTERVAL, m_nInterval);
    DDX_CBIndex(pDX, IDC_AS_LENGTHUNIT, m_nLengthUnit);
    DDX_Text(pDX, IDC_AS_LENGTHDEC, m_nLengthDecimals);
    DDX_Text(pDX, IDC_AS_LENGTHSTEP, m_fLengthStep);
    DDX_CBIndex(pDX, IDC_AS_SPEEDUNIT, m_nSpeedUnit);
    DDX_Text(pDX, IDC_AS_SPEEDDEC, m_nSpeedDecimals);
    DDX_Text(pDX, IDC_AS_SPEEDSTEP, m_fSpeedStep);
}

BOOL CDlgAutoSave::OnInitDialog() {
    // Minutes that are not in the table fall back to the first entry: 15 gives index 5, while 7
    // stays at index 0, one minute.
    m_nInterval = 0;
    for (int i = 0; i < 11; ++i)
        if (kAutoSaveMinutes[i] == m_nMinutes) m_nInterval = i;
    CDialog::OnInitDialog(); // attaches the combos
    // The entries are added only when the combo came up empty, so ones supplied by the dialog
    // resource are not doubled.
    if (m_cmbInterval.GetCount() == 0) {
        CString format;
        if (!format.LoadString(IDS_AS_MINUTES)) format = "%d";
        for (int minutes : kAutoSaveMinutes) {
            char text[64];
            std::snprintf(text, sizeof text, format.GetString(), minutes);
            m_cmbInterval.AddString(text);
        }
    }
    for (int i = 0; i < m_lengthNames.GetSize(); ++i)
        m_cmbLength.AddString(m_lengthNames[i]);
    for (int i = 0; i < m_speedNames.GetSize(); ++i)
        m_cmbSpeed.AddString(m_speedNames[i]);

    CStringArray ids, names;
    GetININameString("LANGUAGE SET", ids, names);
    CString file;
    GetSystemParaFileName(file);
    BYTE lang[kSysParaLanguageSize] = {};
    const int have = ReadSystemPara(file, kSysParaLanguage, lang);
    INT current = 0;
    // The id sits at a byte offset in the raw record, so it is copied out instead of being read
    // through a cast pointer.
    std::memcpy(&current, lang + kSysParaLanguageIdOffset, sizeof current);
    for (int i = 0; i < names.GetSize(); ++i) {
        const int at = m_cmbLanguage.AddString(names[i]);
        const int id = std::atoi(ids[i].GetString());
        // The id is kept with the entry itself, so OnOK can read it back from the selection
        // without the ids array.
        m_cmbLanguage.SetItemData(at, DWORD_PTR(id));
        if (have > 0 && id == current) m_cmbLanguage.SetCurSel(at);
    }
    UpdateData(FALSE);
    return TRUE;
}

void CDlgAutoSave::OnOK() {
    if (!UpdateData(TRUE)) return;
    m_nMinutes = kAutoSaveMinutes[(m_nInterval >= 0 && m_nInterval < 11) ? m_nInterval : 0];
    CString file;
    GetSystemParaFileName(file);
    WriteUnitRecord(file, kSysParaLengthUnit, m_nLengthUnit, m_nLengthDecimals, m_fLengthStep, m_lengthNames,
                    m_lengthFactors);
    WriteUnitRecord(file, kSysParaSpeedUnit, m_nSpeedUnit, m_nSpeedDecimals, m_fSpeedStep, m_speedNames,
                    m_speedFactors);
    const int at = m_cmbLanguage.GetCurSel();
    if (at >= 0) {
        // The whole record is read first and only the id bytes are replaced, so its other contents
        // are kept. Without a selection the record is not touched.
        BYTE lang[kSysParaLanguageSize] = {};
        ReadSystemPara(file, kSysParaLanguage, lang);
        const INT id = INT(m_cmbLanguage.GetItemData(at));
        std::memcpy(lang + kSysParaLanguageIdOffset, &id, sizeof id);
        WriteSystemPara(file, kSysParaLanguage, lang);
    }
    EndDialog(IDOK);
}

// ---- User coordinates ---------------------------------------------------------------------------

BEGIN_MESSAGE_MAP(CDlgBaseAngle, CDialog)
ON_WM_MEASUREITEM()
END_MESSAGE_MAP()

CDlgBaseAngle::CDlgBaseAngle(CWnd* pParent) : CDialog(IDD_BASEANGLE, pParent) {}

void CDlgBaseAngle::DoDataExchange(CDataExchange* pDX) {
    CDialog::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_BA_KIND, m_list);
    DDX_Text(pDX, IDC_BA_ANGLE, m_dAngle);
    // The list selection is moved by hand in both directions; with nothing selected m_nKind
    // becomes -1.
    if (pDX->m_bSaveAndValidate)
        m_nKind = m_list.GetCurSel();
    else
        m_list.SetCurSel(m_nKind);
    DDX_Check(pDX, IDC_BA_SHOW, m_bShow);
}

BOOL CDlgBaseAngle::OnInitDialog() {
    const int kind = m_nKind;
    m_nKind = -1; // nothing to select before the entries exist
    CDialog::OnInitDialog();
    // The entries have no text because only their position, 0 to 3, is used as the kind.
    for (int i = 0; i < 4; ++i)
        m_list.AddString("");
    m_nKind = kind;
    UpdateData(FALSE);
    return TRUE;
}

// An owner-drawn list can ask for its item size while it is being created, before m_list is
// attached to it, so the dialog answers for it.
void CDlgBaseAngle::OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct) {
    if (nIDCtl == IDC_BA_KIND) {
        lpMeasureItemStruct->itemWidth = 64;
        lpMeasureItemStruct->itemHeight = 64;
    }
    CDialog::OnMeasureItem(nIDCtl, lpMeasureItemStruct);
}
