// The text arrangement bar (writing direction, along an arc, along a curve, and the alignment of
// the kind), the arc layout dialog with its preview and apply button, and the curve style page.
#pragma once

#include "drawbook/text/textset.h"
#include "moredialogs/dlgunit.h"
#include "moredialogs/unitedit.h"
#include "platform/gdi/gdiobj.h"
#include "platform/ui/controls.h"
#include "platform/ui/ctrlbar.h"
#include "platform/ui/propsheet.h"

enum : UINT {
    // wParam 1 kind (lParam 0 to 3), 2 arc layout, 3 alignment index, 7 text on a curve.
    WM_TEXTARRANGECHANGED = 0x436,
};

// Resource ids (commonuirc).
enum : int {
    IDC_ARRANGE_KIND = 1034,
    IDC_ARRANGE_ALIGN = 1035,
    IDS_ARRANGE_KIND0 = 44065,   // to 44070: kinds 0 to 5
    IDS_ARRANGE_ALIGNH0 = 44071, // to 44074: alignments of rows
    IDS_ARRANGE_ALIGNV0 = 44079, // to 44082: alignments of columns
    IDD_ARCLAYOUTPARA = 120,
    IDC_AL_WIDTH = 1057,
    IDC_AL_HEIGHT = 1058,
    IDC_AL_OPTION = 1075,
    IDC_AL_DIRECTION = 1076,
    IDC_AL_START = 1072,
    IDC_AL_NOROTATE = 1064,
    IDC_AL_ROTATE90 = 1018,
    IDC_AL_ROTATEREV90 = 1044,
    IDC_AL_RUN = 1070,
    IDC_AL_ANGLE1 = 1019,
    IDC_AL_ANGLE2 = 1045,
    IDC_AL_PREVIEW = 1091,
    IDC_AL_APPLY = 1047,
    IDD_CURVESTYLE = 1028,
    IDC_CS_SCALEON = 1155,
    IDC_CS_ANGLE = 1118,
    IDC_CS_SPIN_ANGLE = 1108,
    IDC_CS_LIMIT = 1160,
    IDC_CS_SPIN_LIMIT = 1161,
    IDC_CS_SCALE = 1027,
    IDC_CS_SPIN_SCALE = 1028,
    IDC_CS_START = 1203,
    IDC_CS_SPIN_START = 1267,
    IDC_CS_NOLIMIT = 1157,
    IDC_CS_LIMITTO = 1158,
    IDC_CS_SCALEHEIGHT = 1159,
};

class CDlgArcLayoutPara : public CDlgUnit {
public:
    explicit CDlgArcLayoutPara(CWnd* pParent = NULL);
    ~CDlgArcLayoutPara() override;
    float m_fWidth = 0;
    float m_fHeight = 0;
    int m_bOption = 1;
    int m_bDirection = 1;
    int m_nStart = 0;
    int m_nRotate = 0;
    int m_nRun = 0;
    double m_dAngle = 0;
    int m_bArc = 1;
    tagSTRINGINPUT m_para;

    // The arc preview into rect (what the owner-drawn frame shows).
    void DrawPreview(CDC* pDC, const CRect& rect);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnRadionorotate();
    void OnRadiorotate90();
    void OnRadiorotaterev90();
    void OnDropDownRotateAngle();
    void OnDropDownRatioAngle();
    void OnCheckarcdrct();
    void OnApply();
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editWidth, m_editHeight;

private:
    void Redraw();
    double ComboNumber(int id);
};

class CArrangeToolBar : public CToolBar {
public:
    CArrangeToolBar();
    ~CArrangeToolBar() override;
    void SetItemRect();
    void ResetAlignStyle();
    void OnBttncurvepara();
    void SetFontArrangePara(tagSTRINGINPUT* pPara);

    CComboBox m_cmbKind;
    CComboBox m_cmbAlign;
    CFont m_font;
    int m_nReserved = 0;
    tagSTRINGINPUT m_para;

    // Runs the arc layout dialog: a test replaces it.
    virtual INT_PTR RunArcDialog(CDlgArcLayoutPara& dlg);

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnSelchangeCmbArrange();
    void OnSelchangeCmbalign();
    DECLARE_MESSAGE_MAP()
};

class CPageCurveStyle : public CPropertyPage {
    DECLARE_DYNCREATE(CPageCurveStyle)
public:
    CPageCurveStyle();
    ~CPageCurveStyle() override;
    int m_bScale = 0;
    double m_dAngle = 0;
    double m_dLimit = 0;
    double m_dScale = 0;
    double m_dStart = 0;
    int m_nLimitMode = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnRadionolimit();
    void OnRadiolimitto();
    void OnCheckscale();
    void OnDeltaposSpinangle(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinlimit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinscale(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinstart(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
