// The shape parameters of one graph type (add, change or delete the shape) and the border width
// of the add-border command.
#pragma once

#include "moredialogs/dlgunit.h"
#include "moredialogs/unitedit.h"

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
};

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
