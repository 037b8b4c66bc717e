// The shape parameters of one graph type (add, change or delete the shape) and the border width
// of the add-border command.
#pragma once

#include "drawbook/model/graphpara.h"
#include "moredialogs/dlgunit.h"
#include "moredialogs/unitedit.h"
#include "platform/ui/controls.h"

// A changed shape record: wParam the action (1 add, 2 change, 3 size, 4 delete), lParam the
// sender's tagGRAPHPARA, valid during the send.
#ifndef WM_GRAPHPARACHANGED
#define WM_GRAPHPARACHANGED 0x40B
#endif

// Resource ids (commonuirc).
enum : int {
    IDD_GRAPHDTAIL = 123,
    IDD_GRAPHADDBORDER = 30732,
    IDC_GD_VALUE0 = 1031, // parameter i: edit 1031 + 2i, label 1030 + 2i
    IDC_GD_LABEL0 = 1030,
    IDC_GD_FLAG = 1051,
    IDC_GD_ADD = 1048,
    IDC_GD_CHANGE = 1060,
    IDC_GD_DELETE = 1061,
    IDC_GB_WIDTH = 1360,
    IDD_GRAPHPARA = 152,
    IDC_GP_TYPE = 1051,
    IDC_GP_LINEWIDTH = 1052,
    IDC_GP_WIDTH = 1057,
    IDC_GP_SPIN_WIDTH = 1039,
    IDC_GP_HEIGHT = 1058,
    IDC_GP_SPIN_HEIGHT = 1040,
    IDC_GP_CHANGEPARA = 1055,
    IDS_GRAPHTYPE0 = 44087, // the fourteen type names: 44087 to 44100
    IDS_LINEWIDTH_FORMAT = 44011,
};

// The tool command of a graph type's drawing tool; 0 for type 13 and any other value.
UINT GraphToolCommand(int type);

// Parameters shown for a graph type (0 to 13) and the string of its first label (0: none).
int GraphParaCount(int type);
int GraphParaFirstLabel(int type);
// Whether parameter i of the type is a plain number rather than a length.
bool GraphParaIsPlain(int type, int i);

// Closed with OK (Enter) rather than one of its three buttons, the action stays 0: nothing to send.
class CDlgGraphDtail : public CDlgUnit {
public:
    explicit CDlgGraphDtail(CWnd* pParent = NULL);
    void SetLineStyle(int type);
    float m_fValue[8] = {};
    int m_bFlag = 0;
    int m_nAction = 0; // 1 add, 2 change, 4 delete
    int m_nType = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnButtonadd();
    void OnBttnchange();
    void OnBttndel();
    void EndWith(int action);
    DECLARE_MESSAGE_MAP()
    CEditMetric m_edit[8];
};

class CDlgGraphAddBorder : public CDlgUnit {
public:
    explicit CDlgGraphAddBorder(CWnd* pParent = NULL);
    float m_fWidth = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    CEditMetric m_edit;
};

// A panel beside the drawing: every change of type, line width or size goes to the main window
// at once (the type as its tool command, the rest as WM_GRAPHPARACHANGED); Enter applies the
// focused value and the panel stays.
class CDlgGraphPara : public CDialog {
public:
    explicit CDlgGraphPara(CWnd* pParent = NULL);
    void SetDlgData(tagGRAPHPARA* para);
    double GetCurrLineWidth() const { return m_para.dLineWidth; }
    tagGRAPHPARA m_para{};
    double m_dHeight = 0, m_dWidth = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeCmbgraphtype();
    void OnSelchangeCmblinewidth();
    void OnDeltaposSpinheight(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinwidth(NMHDR* pNMHDR, LRESULT* pResult);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnBttnchangepara();
    void Send(int action);
    void SelectWidthText(int width);
    DECLARE_MESSAGE_MAP()
    CComboBox m_cmbType, m_cmbWidth;
};
