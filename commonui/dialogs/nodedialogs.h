// Parameters of the node editor's point commands (align, round corners, reduce points, smooth)
// and the new order of a tool path's paths.
#pragma once

#include "moredialogs/dlgunit.h"
#include "moredialogs/unitedit.h"
#include "platform/base/collections.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

// Resource ids (commonuirc).
enum : int {
    IDD_KNOTALIGN = 247,
    IDD_KNOTRANGLE = 248,
    IDD_MINUSPT = 1005,
    IDD_AUTOSMOOTH = 1014,
    IDD_SORTPATH = 1010,
    IDC_KA_HORZ = 1124, // then vertical 1125
    IDC_KR_ABS = 1436,
    IDC_KR_REL = 1437,
    IDC_KR_ERR = 1438,
    IDC_KR_ABSRADIUS = 1439,
    IDC_KR_RELRADIUS = 1440,
    IDC_KR_ERRRADIUS = 1441,
    IDC_MP_TOLERANCE = 1017,
    IDC_AS_DISTANCE = 1042,
    IDC_AS_ANGLE = 1041,
    IDC_SO_LIST = 1025,
    IDC_SO_UP = 1012,
    IDC_SO_DOWN = 1014,
    IDC_SO_TOP = 1027,
    IDC_SO_BOTTOM = 1030,
};

class CDlgKnotAlign : public CDialog {
public:
    explicit CDlgKnotAlign(CWnd* pParent = NULL);
    int m_nAlign = 0; // 0 the first point's y, 1 its x

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CDlgKnotRAngle : public CDlgUnit {
public:
    explicit CDlgKnotRAngle(CWnd* pParent = NULL);
    int m_nKind = 0; // 0 absolute, 1 relative, 2 error
    float m_fAbsRadius = 2.0f;
    double m_dRelRadius = 20.0;
    float m_fErrRadius = 1.0f;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnRadioabsradius();
    void OnRadiorelativeradius();
    void OnRadioerrradius();
    void EnableKind(int kind);
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editAbs, m_editErr;
};

// Refuses a tolerance outside 0.00001 to 100 mm on OK.
class CDlgMinusPt : public CDlgUnit {
public:
    explicit CDlgMinusPt(CWnd* pParent = NULL);
    float m_fTolerance = 0.0254f;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    CEditMetric m_editTolerance;
};

class CDlgAutoSmooth : public CDlgUnit {
public:
    explicit CDlgAutoSmooth(CWnd* pParent = NULL);
    float m_fDistance = 1.0f;
    double m_dAngle = 135.0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    CEditMetric m_editDistance;
};

// Rows 1 to n moved up, down, to the top or to the bottom; OK gives each row's number - 1.
class CDlgSortPath : public CDialog {
public:
    explicit CDlgSortPath(CWnd* pParent = NULL);
    void SetPathNumber(int n);
    void GetSortOrder(CWordArray& order) const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnUp();
    void OnDown();
    void OnTop();
    void OnBottom();
    void MoveRow(int from, int to);
    DECLARE_MESSAGE_MAP()
    CListBox m_list;
    int m_nPaths = 0;
    CWordArray m_order;
};
