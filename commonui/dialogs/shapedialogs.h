// Parameter dialogs of the shape commands: star and regular polygon values, the two choices of
// the line-arc tool, the four margins of a box around shapes (also the male border of the
// engraving dialogs) and the concentric contour of the material border.
#pragma once

#include "geombase/drect.h"
#include "moredialogs/dlgunit.h"
#include "moredialogs/unitedit.h"
#include "platform/ui/dialog.h"

// Resource ids (commonuirc).
enum : int {
    IDD_STARPARA = 165,
    IDD_REGPOLYPARA = 164,
    IDD_DRAWLINEARC = 230,
    IDD_RECTEXTEND = 251,
    IDD_SAMEBORDER = 261,
    // Star and polygon
    IDC_SP_COUNT = 1101,
    IDC_SP_SPIN_COUNT = 1102,
    IDC_SP_INNER_ON = 1104,
    IDC_SP_INNER = 1111,
    IDC_SP_OUTER_ON = 1113,
    IDC_SP_OUTER = 1109,
    IDC_SP_ANGLE_ON = 1106,
    IDC_SP_ANGLE = 1107,
    IDC_SP_SPIN_ANGLE = 1108,
    IDC_RP_RADIUS_ON = 1103,
    IDC_RP_RADIUS = 1104,
    // Line-arc
    IDC_LA_CHECK = 1385,
    IDC_LA_RADIO = 1124,
    // Add box
    IDC_RE_LEFT = 1451,
    IDC_RE_RIGHT = 1452,
    IDC_RE_TOP = 1489,
    IDC_RE_BOTTOM = 1490,
    IDC_RE_ALLEQUAL = 1459,
    IDC_RE_HORZEQUAL = 1460,
    IDC_RE_VERTEQUAL = 1461,
    IDC_RE_OTHERS = 1462,
    IDC_RE_PICTURE = 1492, // then the arrows right, left, up, down: 1493 to 1496
    // Concentric contour
    IDC_SB_RATIO = 1166,
    IDC_SB_SPIN_RATIO = 1522,
    IDC_SB_WIDTH = 1059,
    IDC_SB_HEIGHT = 1058,
    IDC_SB_LINEWIDTH = 1057,
    IDC_SB_SPIN_LINEWIDTH = 1039,
};

class CDlgStarpara : public CDlgUnit {
public:
    explicit CDlgStarpara(CWnd* pParent = NULL);
    UINT m_nPoints = 3;
    int m_bInner = 0;
    float m_fInner = 0;
    int m_bOuter = 0;
    float m_fOuter = 0;
    int m_bAngle = 0;
    double m_dAngle = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCheckinnerradius();
    void OnCheckoutradius();
    void OnCheckstartangle();
    void OnDeltaposSpinedge(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinangle(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editInner, m_editOuter;
    bool m_bChecking = false; // OK validates the number of points
};

class CDlgRegPolyPara : public CDlgUnit {
public:
    explicit CDlgRegPolyPara(CWnd* pParent = NULL);
    UINT m_nEdges = 3;
    int m_bRadius = 0;
    float m_fRadius = 0;
    int m_bAngle = 0;
    double m_dAngle = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCheckradius();
    void OnCheckstartangle();
    void OnDeltaposSpinedge(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinangle(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editRadius;
};

// Two choices of the line-arc tool that nothing reads yet.
class CDlgDrawLineArc : public CDialog {
public:
    explicit CDlgDrawLineArc(CWnd* pParent = NULL);
    int m_bCheck = 0;
    int m_nChoice = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
};

class CDlgRectExtend : public CDlgUnit {
public:
    explicit CDlgRectExtend(CWnd* pParent = NULL);
    float m_fLeft = 0, m_fRight = 0, m_fTop = 0, m_fBottom = 0;
    int m_nRule = 0; // 0 all equal to left, 1 right = left, 2 bottom = top, 3 independent

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnRadioequall();
    void OnRadiohorzequ();
    void OnRadiovertequ();
    void OnRadioothers();
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()
    // The margins the chosen rule makes equal.
    void ApplyRule();
    CEditMetric m_editLeft, m_editRight, m_editTop, m_editBottom;
};

// The pictures of the add-box dialog (1492 the box, 1493 to 1496 arrows right, left, up, down)
// drawn into rect with the current pen.
void DrawRectExtendPicture(CDC& dc, int id, const CRect& rect);

// The margins of a male border (left, right, top, bottom) edited in the add-box dialog; TRUE
// (and the margins taken back) on OK.
BOOL EditMargins(CDRect& margins, CWnd* pParent);

class CDlgSameBorder : public CDlgUnit {
public:
    explicit CDlgSameBorder(CWnd* pParent = NULL);
    double m_dRatio = 50.0;
    float m_fWidth = 0, m_fHeight = 0;
    float m_fLineWidth = 0;
    double m_dRefWidth = 0, m_dRefHeight = 0; // set by the opener

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnChangeEditratio();
    void OnDeltaposSpinratio(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinwidth(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
    void Recompute(bool showAll = true);
    CEditMetric m_editWidth, m_editHeight, m_editLineWidth;
    bool m_bWriting = false; // writing the controls changes the ratio edit too
};
