// The laser output dialog (template 21017): the options of one output to a laser controller,
// kept in "laseroutset.cfg" in the program folder (44 bytes: 100, then ten of the members in
// the file's order; the output file name is not stored). The caller presets the file name,
// shows the dialog and reads the members after OK.
#pragma once

#include <string>

#include "moredialogs/dlgunit.h"
#include "moredialogs/unitedit.h"
#include "platform/base/file.h"
#include "platform/ui/controls.h"

class CDlgLaserOutSet : public CDlgUnit {
public:
    explicit CDlgLaserOutSet(CWnd* pParent = NULL);

    int m_bOutAtOnce = 0;
    int m_bIgnoreBlank = 0;
    int m_nEndPos = 0;   // 0-6: texts 53080-53086
    int m_nStartPos = 0; // 0-4: texts 53080-53084
    float m_fHorzSpace = 0;
    int m_nCopies = 0;
    CString m_strFileName;
    float m_fMoveSpeed = 0;
    float m_fVertSpace = 0;
    int m_bPauseLayer = 0;
    float m_fLiftHeight = 0;

    static constexpr int kFileSize = 44;
    // Reads the fields in the file's order from its position; a short file leaves the remaining
    // members, an index out of its list or a number that is not finite leaves that member.
    void ReadSettings(CFile& file);
    // The 44 bytes written after OK.
    std::string SettingsBytes() const;
    // The file's path: GetUserCfgFileName("laseroutset.cfg").
    static CString SettingsPath();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    CEditMetric m_editHorz, m_editVert, m_editLift;
    CEditSpeed m_editSpeed;
    CComboBox m_cmbEnd, m_cmbStart;
};
