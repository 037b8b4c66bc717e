// Parameters of the complex splits (parallel lines, rays, rings) and of the split-line grid.
#pragma once

#include "moredialogs/dlgknifeset.h"
#include "moredialogs/dlgunit.h"
#include "moredialogs/unitedit.h"
#include "platform/ui/dialog.h"

// Resource ids (commonuirc).
enum : int {
    // Control ids need to be unique only within one dialog, and these four reuse numbers: 1141 is
    // a distance in two of them, and 1143 is the second distance of the parallel lines but the
    // radius of the rings.
    IDD_SPLITPAL = 171,
    IDD_SPLITRAY = 173,
    IDD_SPLITRING = 172,
    IDD_SPLITLINE = 1033,
    // Parallel lines
    IDC_SPP_HORZ = 1124, // then vertical 1125, other angle 1126
    IDC_SPP_VERT = 1125,
    IDC_SPP_ANGLED = 1126,
    IDC_SPP_ANGLE = 1118,
    IDC_SPP_SPIN_ANGLE = 1108,
    IDC_SPP_DIST1 = 1141,
    IDC_SPP_DIST2 = 1143,
    // Rays
    IDC_SPY_START = 1107,
    IDC_SPY_SPIN_START = 1147,
    IDC_SPY_STEP1 = 1148,
    IDC_SPY_SPIN_STEP1 = 1149,
    IDC_SPY_STEP2 = 1150,
    IDC_SPY_SPIN_STEP2 = 1151,
    // Rings
    IDC_SPR_DIST1 = 1141,
    IDC_SPR_SPIN_DIST1 = 1142,
    IDC_SPR_DIST2 = 1146,
    IDC_SPR_SPIN_DIST2 = 1144,
    IDC_SPR_RADIUS = 1143,
    IDC_SPR_SPIN_RADIUS = 1105,
    IDC_SPR_FLAG = 1150,
    // Split lines
    IDC_SPL_KNIFE = 1012,
    IDC_SPL_PICKKNIFE = 1103,
    IDC_SPL_HORZ_ON = 1192,
    IDC_SPL_HORZ_N = 1230,
    IDC_SPL_SPIN_HORZ_N = 1216,
    IDC_SPL_HORZ_D1 = 1193,
    IDC_SPL_SPIN_HORZ_D1 = 1194,
    IDC_SPL_HORZ_D2_ON = 1197,
    IDC_SPL_HORZ_D2 = 1195,
    IDC_SPL_SPIN_HORZ_D2 = 1196,
    IDC_SPL_HORZ_START = 1199,
    IDC_SPL_HORZ_END = 1200,
    IDC_SPL_VERT_ON = 1198,
    IDC_SPL_VERT_N = 1233,
    IDC_SPL_SPIN_VERT_N = 1217,
    IDC_SPL_VERT_D1 = 1201,
    IDC_SPL_SPIN_VERT_D1 = 1202,
    IDC_SPL_VERT_D2_ON = 1205,
    IDC_SPL_VERT_D2 = 1203,
    IDC_SPL_SPIN_VERT_D2 = 1204,
    IDC_SPL_VERT_START = 1206,
    IDC_SPL_VERT_END = 1207,
    IDC_SPL_HEIGHT = 1209,
    IDC_SPL_SPIN_HEIGHT = 1208,
};

// Set the public fields before DoModal and read them after IDOK. The angle goes with the
// direction: choosing horizontal or vertical overwrites it with 0 or 90.
class CDlgSplitPal : public CDlgUnit {
public:
    explicit CDlgSplitPal(CWnd* pParent = NULL);
    int m_nDirection = 0; // 0 horizontal, 1 vertical, 2 other angle
    double m_dAngle = 0;  // degrees
    float m_fDist1 = 10.0f, m_fDist2 = 2.0f;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Serves all three radio buttons; it learns which one was clicked from m_nDirection after the
    // read.
    void OnRadioChange();
    void OnDeltaposSpinAngle(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editDist1, m_editDist2;
};

// Derives from CDialog and not from CDlgUnit, as it holds only angles and has no metric edits.
class CDlgSplitRay : public CDialog {
public:
    explicit CDlgSplitRay(CWnd* pParent = NULL);
    // Negative values and values above 360 are passed on as entered; the dialog sets no range.
    double m_dStart = 0, m_dStep1 = 15, m_dStep2 = 5; // degrees

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDeltaposSpinStart(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinStep1(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinStep2(NMHDR* pNMHDR, LRESULT* pResult);
    // Takes one of the three angles by reference and does the whole spin cycle for it.
    void Step(double& value, NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// The distances and the radius go through metric edits. When spun, a distance never ends at or
// below 0, while the radius may reach 0.
class CDlgSplitRing : public CDlgUnit {
public:
    explicit CDlgSplitRing(CWnd* pParent = NULL);
    float m_fDist1 = 10.0f, m_fDist2 = 2.0f, m_fRadius = 0;
    // Carried between the check box and the opener; nothing else in the class depends on it.
    int m_bFlag = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnDeltaposSpinDist1(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinDist2(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinRadius(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editDist1, m_editDist2, m_editRadius;
};

// Two independent groups, horizontal and vertical, with matching fields: on, count, first
// distance, an optional second distance, and lines at the start and end. A group that is switched
// off keeps its values; only its controls are disabled.
class CDlgSplitLine : public CDialog {
public:
    explicit CDlgSplitLine(CWnd* pParent = NULL);
    // Item data of the chosen knife entry, or -1 for none. Opening the dialog sets it from the
    // first entry, whatever it held before.
    int m_nKnife = -1;
    // The count must lie between 1 and 10000 for the dialog to accept it.
    int m_bHorz = 1, m_nHorz = 10;
    double m_dHorz1 = 20.0;
    int m_bHorz2 = 0;
    // Its controls follow m_bHorz2; the number itself is kept when the check box is cleared.
    double m_dHorz2 = 0;
    int m_bHorzStart = 0, m_bHorzEnd = 0;
    int m_bVert = 1, m_nVert = 10;
    double m_dVert1 = 40.0;
    int m_bVert2 = 0;
    double m_dVert2 = 0;
    int m_bVertStart = 0, m_bVertEnd = 0;
    // Accepted from 0 to 10 and spun in steps of 0.1.
    double m_dHeight = 0.5;

    // These two only enable or disable controls, so the dialog window must exist when they are
    // called.
    void SetHorzLineStatus(int on);
    void SetVertLineStatus(int on);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCheckhorzline();
    void OnCheckvertline();
    void OnCheckhorzsplit2();
    void OnCheckvertsplit2();
    void OnSelchangeCmbslctknife();
    void OnBttnslctknife();
    void OnSpinHorzN(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinVertN(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinHorz1(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinVert1(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinHorz2(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinVert2(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinHeight(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
    CCmbKnifeSet m_cmbKnife;
};
