// The surface projection dialogs (cylinder, cone, ball, ring) with their previews, and the 3D
// view's hand-rotation and view-angle dialogs, which send their values to the view as they
// change.
#pragma once

#include <cstddef>
#include <cstdint>

#include "geombase/drect.h"
#include "geombase/point3d.h"
#include "moredialogs/dlgunit.h"
#include "moredialogs/unitedit.h"
#include "platform/ui/dialog.h"
#include "ringcore/model/ringarray.h"

// Resource ids (commonuirc).
enum : int {
    IDD_TRANSCYLINER = 193,
    IDD_TRANSYT = 1539,
    IDD_TRANSBALL = 1540,
    IDD_TRANSRING = 1541,
    IDD_ROTATEHAND = 1018,
    IDD_VIEWDEFINE = 1019,
    // Projection dialogs
    IDC_TC_COPY = 1120,
    IDC_TC_ANGLE = 1118,
    IDC_TC_SPIN_ANGLE = 1108,
    IDC_TC_HEIGHT = 1058,
    IDC_TC_RADIUS = 1104,
    IDC_TC_ANGLE2 = 1119, // cone: top angle; ring: end angle
    IDC_TC_SPIN_ANGLE2 = 1109,
    IDC_TC_LATITUDE = 1315,
    IDC_TC_SPIN_LATITUDE = 1316,
    IDC_TC_REVERSE = 1262,
    IDC_TC_PREVIEW = 1016,
    IDC_TC_SOURCE = 1257, // the source rings, black
    IDC_TC_RESULT = 1258, // the projected rings, blue
    // Hand rotation
    IDC_RH_BAR_X = 1050,
    IDC_RH_BAR_Y = 1051,
    IDC_RH_BAR_Z = 1052,
    IDC_RH_X = 1007,
    IDC_RH_Y = 1008,
    IDC_RH_Z = 1009,
    IDC_RH_APPLY = 1071,
    // View angle
    IDC_VD_ANGLE = 1051,
    IDC_VD_SPIN = 1052,
    IDC_VD_APPLY = 1053,
};

// The messages to the 3D view (commonui/view/show3dview.h): wParam points to a C3DDPoint of
// angles in degrees, or to the float view angle in degrees.
#ifndef WM_CORROTATE
#define WM_CORROTATE 0xBD1
#endif
#ifndef WM_VIEWANGLECHANGE
#define WM_VIEWANGLECHANGE 0xBD2
#endif

// The projection record that CRingArray::ChangeComplex reads: the kind (0 cylinder, 1 cone,
// 2 ball, 3 ring; negative for none) and four doubles, packed in 36 bytes.
#pragma pack(push, 4)
struct tagTRANSCOMPLEXPARA {
    std::int32_t nType = -1;
    double d4 = 0, d12 = 0, d20 = 0, d28 = 0;
};
#pragma pack(pop)
static_assert(sizeof(tagTRANSCOMPLEXPARA) == 36);
static_assert(offsetof(tagTRANSCOMPLEXPARA, d4) == 4 && offsetof(tagTRANSCOMPLEXPARA, d12) == 12 &&
              offsetof(tagTRANSCOMPLEXPARA, d20) == 20 && offsetof(tagTRANSCOMPLEXPARA, d28) == 28);

// Draws rings into rect as both preview controls do: the frame in the context's pen, then,
// when the box has a width and a height above 0.00001, the rings with that pen and no fill,
// scaled by the smaller of the two ratios and centred.
void DrawProjectionRings(CDC* dc, const CRect& rect, CRingArray& rings, const CDRect& box);

class CDlgTransCyliner : public CDlgUnit {
public:
    explicit CDlgTransCyliner(CWnd* pParent = NULL);
    CDlgTransCyliner(UINT nIDTemplate, CWnd* pParent);

    int m_bCopy = 0;       // the command keeps the source element
    double m_dAngle = 0;   // degrees
    float m_fHeight = 0;   // mm
    float m_fRadius = 0;   // mm
    CRingArray m_SrcRings; // filled by the caller
    CRingArray m_DstRings; // the preview

    virtual void GetDstTransComplexPara(tagTRANSCOMPLEXPARA& para);
    // The preview from the values held: the source rings projected by the record.
    void ComputePreview();
    // The box both preview controls share: the union of the source and preview boxes.
    CDRect PreviewBox() const;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    // Creates the unit spins of the height and radius edits (the ball has no height).
    virtual void CreateSpins();
    void OnPreview();
    void OnDeltaposSpinAngle(NMHDR* pNMHDR, LRESULT* pResult);
    void OnVScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void Step(double& value, NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editHeight, m_editRadius;
};

class CDlgTransYT : public CDlgTransCyliner {
public:
    explicit CDlgTransYT(CWnd* pParent = NULL);
    double m_dTopAngle = 0; // degrees
    void GetDstTransComplexPara(tagTRANSCOMPLEXPARA& para) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDeltaposSpinTopAngle(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// The angle (1118) is the longitude span here, exchanged as typed; there is no height.
class CDlgTransBall : public CDlgTransCyliner {
public:
    explicit CDlgTransBall(CWnd* pParent = NULL);
    float m_fLatitude = 0; // degrees
    void GetDstTransComplexPara(tagTRANSCOMPLEXPARA& para) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void CreateSpins() override;
    void OnDeltaposSpinLatitude(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// The inherited fields are the start angle (1118), the outer radius (1104) and the inner
// radius (1058).
class CDlgTransRing : public CDlgTransCyliner {
public:
    explicit CDlgTransRing(CWnd* pParent = NULL);
    double m_dEndAngle = 0; // degrees
    int m_bReverse = 0;     // start and end angle exchanged in the record
    void GetDstTransComplexPara(tagTRANSCOMPLEXPARA& para) override;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnDeltaposSpinEndAngle(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

// Turns the 3D scene about its three axes; every change goes to the view as WM_CORROTATE.
class CDlgRotateHand : public CDialog {
public:
    explicit CDlgRotateHand(CWnd* pParent = NULL);
    C3DDPoint m_Angles; // degrees about x, y, z
    CWnd* m_pView = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnApply();
    void OnHScroll(UINT nSBCode, UINT nPos, CScrollBar* pScrollBar);
    void Send();
    DECLARE_MESSAGE_MAP()
    float m_fX = 0, m_fY = 0, m_fZ = 0; // the edits
};

// The perspective angle; every change goes to the view as WM_VIEWANGLECHANGE.
class CDlgViewDefine : public CDialog {
public:
    explicit CDlgViewDefine(CWnd* pParent = NULL);
    float m_fAngle = 0; // degrees, 0 .. 180
    CWnd* m_pView = nullptr;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnApply();
    void OnDeltaposSpin(NMHDR* pNMHDR, LRESULT* pResult);
    void Send();
    DECLARE_MESSAGE_MAP()
};
