// The numbers of the transform commands: numerical location, move, mirror, rotate, scale and
// incline. The dialogs only hold and check numbers; the commands preset and read the members.
#pragma once

#include "moredialogs/dlgunit.h"
#include "moredialogs/unitedit.h"
#include "platform/ui/dialog.h"

// Resource ids (commonuirc).
enum : int {
    IDD_DEFBYNUMBER = 238,
    IDD_2DSMOVE = 148,
    IDD_2DMIRROR = 168,
    IDD_2DROTATE = 167,
    IDD_2DENLARGE = 153,
    IDD_2DSLOP = 169,
    // Numerical location
    IDC_DN_X = 1404,
    IDC_DN_Y = 1405,
    IDC_DN_WIDTH = 1057,
    IDC_DN_HEIGHT = 1058,
    // Move
    IDC_MV_HORZ = 1114,
    IDC_MV_VERT = 1116,
    IDC_MV_X = 1118,
    IDC_MV_Y = 1120,
    IDC_MV_RELATIVE = 1415,
    IDC_MV_ABSOLUTE = 1416,
    // Mirror, rotate, scale, incline
    IDC_TR_COPY = 1120,
    IDC_TR_ANGLE = 1118,
    IDC_TR_SPIN_ANGLE = 1108,
    IDC_MI_KIND = 1124, // kinds 0 to 3: 1124, 1125, 1126, 1116
    IDC_MI_KIND4 = 1116,
    IDC_RO_MOUSE = 1116,
    IDC_RO_TYPED = 1117,
    IDC_EN_KEEP = 1228,
    IDC_EN_ELEMWIDTH = 1061,
    IDC_EN_ELEMHEIGHT = 1062,
    IDC_EN_WIDTH = 1057,
    IDC_EN_HEIGHT = 1058,
    IDC_EN_RATIOX = 1059,
    IDC_EN_RATIOY = 1060,
    IDC_EN_SPIN_RATIOX = 1041,
    IDC_EN_SPIN_RATIOY = 1042,
    IDC_SL_HORZ_ON = 1130,
    IDC_SL_HORZ = 1131,
    IDC_SL_SPIN_HORZ = 1133,
    IDC_SL_VERT_ON = 1132,
    IDC_SL_VERT = 1134,
    IDC_SL_SPIN_VERT = 1135,
};

class CDlgDefbyNumber : public CDlgUnit {
public:
    explicit CDlgDefbyNumber(CWnd* pParent = NULL);
    float m_fX = 0, m_fY = 0, m_fWidth = 0, m_fHeight = 0; // mm; X and Y in user coordinates

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    CEditMetric m_editX, m_editY, m_editWidth, m_editHeight;
};

class CDlg2DSMove : public CDlgUnit {
public:
    explicit CDlg2DSMove(CWnd* pParent = NULL);
    float m_fHorz = 0, m_fVert = 0; // relative offsets, mm
    float m_fX = 0, m_fY = 0;       // absolute target corner, user coordinates
    int m_nMode = 0;                // 0 relative, 1 absolute

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnRadioMode();
    void ApplyMode();
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editHorz, m_editVert, m_editX, m_editY;
};

class CDlg2DMirror : public CDialog {
public:
    explicit CDlg2DMirror(CWnd* pParent = NULL);
    int m_bCopy = 0;
    double m_dAngle = 0; // the command takes it as radians
    int m_nKind = 0;     // 0 horizontal, 1 vertical (mouse), 2 typed angle, 3 any axis (mouse)

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnRadioKind();
    void OnDeltaposSpinAngle(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

class CDlg2DRotate : public CDialog {
public:
    explicit CDlg2DRotate(CWnd* pParent = NULL);
    int m_bCopy = 0;
    double m_dAngle = 0; // degrees
    int m_nChoice = 0;   // 0 with the mouse, 1 the typed angle

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnRadioChoice();
    void OnDeltaposSpinAngle(NMHDR* pNMHDR, LRESULT* pResult);
    void ApplyChoice();
    DECLARE_MESSAGE_MAP()
};

// Keeps the new sizes and the ratios consistent; an axis whose element size is zero keeps the
// ratio 1.0.
class CDlg2DEnlarge : public CDlgUnit {
public:
    explicit CDlg2DEnlarge(CWnd* pParent = NULL);
    int m_bCopy = 0;
    int m_bKeep = 0;
    float m_fElemWidth = 0, m_fElemHeight = 0; // preset by the caller
    float m_fWidth = 0, m_fHeight = 0;         // new sizes
    double m_dRatioX = 1.0, m_dRatioY = 1.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnKillfocusWidth();
    void OnKillfocusHeight();
    void OnKillfocusRatioX();
    void OnKillfocusRatioY();
    void OnDeltaposSpinRatioX(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinRatioY(NMHDR* pNMHDR, LRESULT* pResult);
    void OnCheckKeep();
    void FromRatioX();
    void FromRatioY();
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editElemWidth, m_editElemHeight, m_editWidth, m_editHeight;
    bool m_bClosing = false;
};

class CDlg2DSlop : public CDialog {
public:
    explicit CDlg2DSlop(CWnd* pParent = NULL);
    int m_bHorz = 0;
    double m_dHorz = 0; // degrees
    int m_bVert = 0;
    double m_dVert = 0;
    int m_bCopy = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCheckHorz();
    void OnCheckVert();
    void OnDeltaposSpinHorz(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinVert(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// The ratio of a new size to an element size; 1.0 when the element size is zero.
double ScaleRatio(double newSize, double elemSize);
