/*
 * Fills the laser output options from the settings file when the dialog opens and replaces that
 * file on OK. ReadSettings and SettingsBytes must keep the same field order, because the file
 * holds bare values without names. The members are the meeting point: the file is read into them,
 * UpdateData shows them, and OnOK collects them again before they are written.
 */
#include "plotterpanel/dlglaseroutset.h"

#include "drawbook/model/settings.h"
#include "platform/base/fdio.h"
#include "platform/base/paths.h"
#include "plotterpanel/cfgfields.h"
#include "plotterpanel/resource.h"

using namespace plotterpanel;

CDlgLaserOutSet::CDlgLaserOutSet(CWnd* pParent) : CDlgUnit(IDD_LASEROUTSET, pParent) {}

CString CDlgLaserOutSet::SettingsPath() {
    CString name("laseroutset.cfg");
    GetUserCfgFileName(name);
    return name;
}

void CDlgLaserOutSet::ReadSettings(CFile& file) {
    int32_t ignored;
    // The leading number is read past but not compared with anything; an empty file ends here with
    // the members as they were.
    if (!ReadInt(file, ignored)) return;
    // The chain stops at the first read that reports failure, so a file of 12 bytes sets the two
    // flags and leaves the rest.
    ReadInt(file, m_bOutAtOnce) && ReadInt(file, m_bIgnoreBlank) && ReadIndex(file, m_nEndPos, 0, 6) &&
        ReadIndex(file, m_nStartPos, 0, 4) && ReadFloat(file, m_fHorzSpace) && ReadInt(file, m_nCopies) &&
        ReadFloat(file, m_fMoveSpeed) && ReadFloat(file, m_fVertSpace) && ReadInt(file, m_bPauseLayer) &&
        ReadFloat(file, m_fLiftHeight);
}

std::string CDlgLaserOutSet::SettingsBytes() const {
    // Eleven fields of four bytes make the 44 of kFileSize.
    std::string b;
    PutField(b, int32_t(100));
    PutField(b, int32_t(m_bOutAtOnce));
    PutField(b, int32_t(m_bIgnoreBlank));
    PutField(b, int32_t(m_nEndPos));
    PutField(b, int32_t(m_nStartPos));
    PutField(b, m_fHorzSpace);
    PutField(b, int32_t(m_nCopies));
    PutField(b, m_fMoveSpeed);
    PutField(b, m_fVertSpace);
    PutField(b, int32_t(m_bPauseLayer));
    PutField(b, m_fLiftHeight);
    return b;
}

void CDlgLaserOutSet::DoDataExchange(CDataExchange* pDX) {
    CDlgUnit::DoDataExchange(pDX);
    DDX_Control(pDX, IDC_LO_HSPACE, m_editHorz);
    DDX_Control(pDX, IDC_LO_VSPACE, m_editVert);
    DDX_Control(pDX, IDC_LO_LIFT, m_editLift);
    DDX_Control(pDX, IDC_LO_MOVESPEED, m_editSpeed);
    DDX_Control(pDX, IDC_LO_ENDPOS, m_cmbEnd);
    DDX_Control(pDX, IDC_LO_STARTPOS, m_cmbStart);
    DDX_Check(pDX, IDC_LO_ATONCE, m_bOutAtOnce);
    DDX_Check(pDX, IDC_LO_IGNOREBLANK, m_bIgnoreBlank);
    DDX_CBIndex(pDX, IDC_LO_ENDPOS, m_nEndPos);
    DDX_CBIndex(pDX, IDC_LO_STARTPOS, m_nStartPos);
    DDX_TextMetric(pDX, IDC_LO_HSPACE, m_fHorzSpace);
    DDX_Text(pDX, IDC_LO_COPIES, m_nCopies);
    DDX_Text(pDX, IDC_LO_FILENAME, m_strFileName);
    DDX_TextSpeed(pDX, IDC_LO_MOVESPEED, m_fMoveSpeed);
    DDX_TextMetric(pDX, IDC_LO_VSPACE, m_fVertSpace);
    DDX_Check(pDX, IDC_LO_PAUSELAYER, m_bPauseLayer);
    DDX_TextMetric(pDX, IDC_LO_LIFT, m_fLiftHeight);
}

BOOL CDlgLaserOutSet::OnInitDialog() {
    CDlgUnit::OnInitDialog();
    // The edits are attached to their members by the data exchange in the base OnInitDialog, so
    // the spins can't be created earlier.
    for (CUnitEdit* e : {static_cast<CUnitEdit*>(&m_editHorz), static_cast<CUnitEdit*>(&m_editVert),
                         static_cast<CUnitEdit*>(&m_editLift), static_cast<CUnitEdit*>(&m_editSpeed)})
        e->CreateSpin();
    const CString path = SettingsPath();
    CFile file;
    if (file.Open(path, CFile::modeRead | CFile::shareDenyNone)) {
        ReadSettings(file);
        file.Close();
    } else {
        // An absent file is created empty, and the members keep their values.
        CFile created;
        if (created.Open(path, CFile::modeCreate | CFile::modeWrite)) created.Close();
    }
    for (UINT id = IDS_POS_LL; id < IDS_POS_LL + 7; ++id) {
        CString text;
        text.LoadString(id);
        // The start list takes the first five of the seven texts, which matches the index ranges
        // in ReadSettings.
        if (id < IDS_POS_LL + 5) m_cmbStart.AddString(text);
        m_cmbEnd.AddString(text);
    }
    // Repeats the exchange, since the first one ran before the file was read and while the lists
    // were empty.
    UpdateData(FALSE);
    return TRUE;
}

void CDlgLaserOutSet::OnOK() {
    // Input that fails the exchange keeps the dialog open and the file untouched.
    if (!UpdateData(TRUE)) return;
    const std::string bytes = SettingsBytes();
    platform::SafeReplaceFile(platform::MapPath(SettingsPath()), bytes.data(), bytes.size());
    EndDialog(IDOK);
}
