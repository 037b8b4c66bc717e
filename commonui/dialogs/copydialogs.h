// The multiple-copy grid and the copies along a curve.
#pragma once

#include "geombase/drect.h"
#include "moredialogs/dlgunit.h"
#include "moredialogs/unitedit.h"
#include "platform/ui/dialog.h"

// Resource ids (commonuirc).
enum : int {
    IDD_MULTICOPY = 184,
    IDD_PASTEBYLINE = 1003,
    IDC_MC_ACROSS = 1230,
    IDC_MC_SPIN_ACROSS = 1216,
    IDC_MC_HGAP = 1231,
    IDC_MC_AUTOACROSS = 1232,
    IDC_MC_DOWN = 1233,
    IDC_MC_SPIN_DOWN = 1217,
    IDC_MC_VGAP = 1234,
    IDC_MC_AUTODOWN = 1235,
    IDC_PL_COUNT = 1012,
    IDC_PL_NOROTATE = 1064,
    IDC_PL_ROTATE = 1018,
    IDC_PL_ANGLE = 1274,
    IDC_PL_SPIN_ANGLE = 1275,
    IDC_PL_GRADUAL = 1270,
    IDC_PL_RATIO = 1271,
    IDC_PL_SPIN_RATIO = 1272,
    IDC_PL_EQUALGAPS = 1273,
};

// How many copies of a selection starting at selStart with size selSize (plus gap) fit up to
// areaEnd: trunc((areaEnd - selStart) / (selSize + gap)) when areaEnd is at or beyond selEnd,
// else 1; also 1 when the divisor is below 1e-5.
int AutoCopyCount(double areaEnd, double selStart, double selEnd, double selSize, double gap);

class CDlgMultiCopy : public CDlgUnit {
public:
    explicit CDlgMultiCopy(CWnd* pParent = NULL);
    int m_nAcross = 1, m_nDown = 1;
    float m_fHGap = 0, m_fVGap = 0;
    int m_bAutoAcross = 0, m_bAutoDown = 0;
    CDRect m_rcArea;      // set by the opener
    CDRect m_rcSelection; // set by the opener

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCheckautohorz();
    void OnCheckautovert();
    void OnKillfocusEdithorzwidth();
    void OnKillfocusEditvertwidth();
    void OnDeltaposSpinhorz(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinvert(NMHDR* pNMHDR, LRESULT* pResult);
    void CountAcross();
    void CountDown();
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editHGap, m_editVGap;
};

class CDlgPastebyLine : public CDialog {
public:
    explicit CDlgPastebyLine(CWnd* pParent = NULL);
    int m_nCount = 3;
    int m_nRotate = 0; // 0 none, 1 along the curve
    int m_nAngle = 0;  // degrees
    int m_bGradual = 0;
    float m_fRatio = 1.0f;
    int m_bEqualGaps = 0;

    void SetWindowStatus();

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCheckgrualchange();
    void OnDeltaposSpingchratio(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinrotateangle(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
