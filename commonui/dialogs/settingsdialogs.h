// The system settings dialog (autosave, length and speed units, language) and the user
// coordinate system dialog (axis angle, orientation, shown).
#pragma once

#include "commonui/dialogs/colorlists.h"
#include "moredialogs/unitedit.h"
#include "platform/base/collections.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

// Resource ids (commonuirc).
enum : int {
    IDD_AUTOSAVE = 130,
    IDD_BASEANGLE = 142,
    IDC_AS_ON = 1068,
    IDC_AS_INTERVAL = 1069,
    IDC_AS_LENGTHUNIT = 1312,
    IDC_AS_LENGTHDEC = 1313,
    IDC_AS_LENGTHSTEP = 1314,
    IDC_AS_SPEEDUNIT = 1315,
    IDC_AS_SPEEDDEC = 1316,
    IDC_AS_SPEEDSTEP = 1317,
    IDC_AS_LANGUAGE = 1318,
    IDC_BA_ANGLE = 1027,
    IDC_BA_KIND = 1030,
    IDC_BA_SHOW = 1443,
    IDS_AS_MINUTES = 44160, // "%d min" of the interval entries
};

// The eleven autosave intervals in minutes, in the order of the interval combo.
extern const int kAutoSaveMinutes[11];

// Length and speed units go to sysPara records 8 and 33 and the language to record 10 on OK;
// Cancel writes nothing.
class CDlgAutoSave : public CDialog {
public:
    explicit CDlgAutoSave(CWnd* pParent = NULL);
    int m_bAutoSave = 0;
    int m_nMinutes = 1; // set by the main frame; the chosen interval after OK

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;

    int m_nInterval = 0;
    int m_nLengthUnit = 0, m_nLengthDecimals = 2;
    float m_fLengthStep = 0.1f;
    int m_nSpeedUnit = 0, m_nSpeedDecimals = 2;
    float m_fSpeedStep = 1.0f;
    CStringArray m_lengthNames, m_speedNames;
    CArray<float> m_lengthFactors, m_speedFactors;
    CComboBox m_cmbInterval, m_cmbLength, m_cmbSpeed, m_cmbLanguage;
};

class CDlgBaseAngle : public CDialog {
public:
    explicit CDlgBaseAngle(CWnd* pParent = NULL);
    double m_dAngle = 0; // degrees
    int m_nKind = 0;     // axis orientation 0 to 3
    int m_bShow = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    DECLARE_MESSAGE_MAP()
    CUserCorTypeListBox m_list;
};
