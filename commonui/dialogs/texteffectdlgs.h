// The text effect dialogs: the band under text along the border, the arrangement along the
// material border, bold/outline/hollow text, inline and outline of graphs, breaking a text
// apart, gradual size change and the conversion of text into graphs.
#pragma once

#include "commonui/dialogs/colorlists.h"
#include "commonui/dialogs/textarrange.h"
#include "moredialogs/dlgunit.h"
#include "moredialogs/unitedit.h"
#include "platform/base/collections.h"
#include "platform/ui/dialog.h"

// Resource ids (commonuirc).
enum : int {
    // The ids need to be unique only within one dialog template, since controls are looked up
    // through their own dialog. Some numbers therefore occur twice, such as 1057 for both
    // IDC_BL_WIDTH and IDC_TB_WIDTH.
    IDD_TEXTADDBTTMLINE = 267,
    IDD_TEXTARRBORDER = 260,
    IDD_TEXTBOLD = 170,
    IDD_GRAPHBOLDER = 30731,
    IDD_SPLTTEXTBLOCK = 255,
    IDD_TEXTGRADUAL = 1542,
    IDD_TEXTTOGRAPHSTYLE = 202,
    // Band under the text
    IDC_BL_DISTANCE = 1058,
    IDC_BL_WIDTH = 1057,
    IDC_BL_SPIN_DISTANCE = 1040,
    IDC_BL_SPIN_WIDTH = 1039,
    // Arrangement along the border
    IDC_AB_LIST = 1515,
    IDC_AB_TITLE = 1516,
    IDC_AB_EDIT = 1141,
    IDC_AB_WORDEDIT = 1142,
    IDC_AB_SPIN_EDIT = 1517,
    IDC_AB_SPIN_WORDEDIT = 1522,
    // First button of the radio group that DDX_Radio reads; the group's order decides the value of
    // m_nCapMode.
    IDC_AB_FIRSTCAP = 1518,
    IDC_AB_LASTCAP = 1519,
    IDC_AB_OPTION1 = 1232,
    IDC_AB_OPTION2 = 1235,
    IDC_AB_GIVEANGLE = 1008,
    IDC_AB_ANGLE = 1118,
    IDC_AB_GIVEHEIGHT = 1201,
    IDC_AB_HEIGHT = 1011,
    IDC_AB_CHOICE = 1019,
    IDC_AB_CURVEOPTION = 1031,
    // Bold and inline/outline
    IDC_TB_COLOR = 1138,
    IDC_TB_WIDTH = 1057,
    IDC_TB_CORNER = 1432,
    IDC_TB_KEEP = 1353,
    IDC_GB_SIDE = 1351,
    IDC_GB_REPEAT = 1304,
    IDC_GB_SPIN_REPEAT = 1305,
    // Break apart, conversion
    IDC_ST_MODE = 1499,
    IDC_TG_MODE = 1290,
    // Gradual change
    IDC_GR_HEIGHT_ON = 1201,
    IDC_GR_HEIGHT_FROM = 1203,
    IDC_GR_HEIGHT_TO = 1032,
    IDC_GR_WIDTH_ON = 1202,
    IDC_GR_WIDTH_FROM = 1204,
    IDC_GR_WIDTH_TO = 1034,
};

// Both values are changed by typing or in steps of 0.1 by the spin buttons; the dialog sets no
// limits of its own.
class CDlgTextAddBttmLine : public CDlgUnit {
public:
    explicit CDlgTextAddBttmLine(CWnd* pParent = NULL);
    ~CDlgTextAddBttmLine() override;
    float m_fDistance = 0;
    float m_fWidth = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnDeltaposSpindistance(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinwidth(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editDistance, m_editWidth;
};

// The selected entry decides which of the option members have a visible control. Hidden controls
// are still exchanged, so their members keep valid values.
class CDlgTextArrBorder : public CDialog {
public:
    explicit CDlgTextArrBorder(CWnd* pParent = NULL);
    ~CDlgTextArrBorder() override;
    // Public because the caller has to give it the shape and text before the dialog opens; the
    // number of entries is taken from them once.
    CTextArrangeListBox m_listStyle;
    // Index of the selected entry, 0 when none is selected.
    int m_nStyle = 0;
    double m_dEdit = 0;
    double m_dWordEdit = 0;
    int m_nCapMode = 0;
    int m_bOption1 = 1;
    int m_bOption2 = 1;
    // Clicking keeps at most one of this and m_bGiveHeight set. Values preset by the caller are
    // not checked until one of the boxes is clicked.
    int m_bGiveAngle = 0;
    double m_dAngle = 288.0;
    int m_bGiveHeight = 0;
    double m_dHeight = 0;
    // Index in the combo box, -1 when nothing is selected there.
    int m_nChoice = 0;
    int m_bCurveOption = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSelchangeListstyle();
    void OnMeasureItem(int nIDCtl, LPMEASUREITEMSTRUCT lpMeasureItemStruct);
    void OnRadiofirstcap();
    void OnRadiolastcap();
    void OnCheckGiveAngle();
    void OnCheckGiveHeight();
    void OnDeltaposSpinedit(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinwordedit(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// Serves as a dialog of its own and as the base for others with the same colour, width, corner and
// keep controls.
class CDlgTextBold : public CDlgUnit {
public:
    explicit CDlgTextBold(CWnd* pParent = NULL);
    // For derived classes with their own template. That template has to contain the IDC_TB_
    // controls, because the base exchange and initialisation look them up.
    CDlgTextBold(UINT nIDTemplate, CWnd* pParent);
    ~CDlgTextBold() override;
    void SetRGBValues(CArray<COLORREF, COLORREF>& colours, CStringArray& names);

    CColorCmbBox m_cmbColor;
    // Matched by index with m_names; the number of names decides how many entries the combo box
    // gets.
    CArray<COLORREF, COLORREF> m_colours;
    CStringArray m_names;
    // Position in the combo box, not a colour value. It changes only when the user selects an
    // entry.
    int m_nColor = 0;
    float m_fWidth = 1.0f;
    int m_nOutlineKind = 2;
    // Zero-based position in the radio group, so the default selects the second button.
    int m_nCorner = 1;
    int m_bKeep = 0;
    // Becomes the window title at opening, so a caller using CDlgTextBold directly has to set it;
    // CDlgGraphBolder fills it from its template.
    CString m_strCaption;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSelchangeCmbcolorlist();
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editWidth;
};

// Inherits the message map as well, so the colour selection is still handled by CDlgTextBold.
class CDlgGraphBolder : public CDlgTextBold {
public:
    explicit CDlgGraphBolder(CWnd* pParent = NULL);
    ~CDlgGraphBolder() override;
    int m_nSide = 0;
    // At least 1: typed values are checked in the exchange and spin steps are clamped.
    int m_nRepeat = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnDeltaposSpinrepeat(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// Needs no handlers: the choice is read when the dialog's data is exchanged.
class CDlgSpltTextBlock : public CDialog {
public:
    explicit CDlgSpltTextBlock(CWnd* pParent = NULL);
    ~CDlgSpltTextBlock() override;
    int m_nMode = 0; // 0 paragraph, 1 row, 2 word

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

// Two independent pairs of start and end sizes. A pair can be edited only while its check box is
// on, and the order of the two values is not checked.
class CDlgTextGradual : public CDlgUnit {
public:
    explicit CDlgTextGradual(CWnd* pParent = NULL);
    ~CDlgTextGradual() override;
    int m_bHeight = 1;
    float m_fHeightFrom = 40.0f;
    float m_fHeightTo = 100.0f;
    int m_bWidth = 1;
    float m_fWidthFrom = 40.0f;
    float m_fWidthTo = 100.0f;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCheckheight();
    void OnCheckwidth();
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editHeightFrom, m_editHeightTo, m_editWidthFrom, m_editWidthTo;
};

// Has a single radio group, preset to its second button.
class CDlgTextToGraphStyle : public CDialog {
public:
    explicit CDlgTextToGraphStyle(CWnd* pParent = NULL);
    ~CDlgTextToGraphStyle() override;
    int m_nMode = 1; // 0 per element, 1 per sub-block, 2 per ring

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};
