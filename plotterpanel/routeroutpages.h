// The router output option pages: basic information with its side view of the job's heights,
// speed planning, rotary axis, repeat processing and end position (the tool page is in
// pagetoolset.h). Each page reads and writes its own record of "routeroutset.cfg" with LoadPara
// and SavePara at the file's position; the file is the six records in page order, 96 bytes.
#pragma once

#include "commonui/dialogs/pageunitset.h"
#include "moredialogs/unitedit.h"
#include "platform/base/file.h"
#include "platform/gdi/dc.h"
#include "platform/ui/controls.h"

class CPageOutBase : public CPageUnitSet {
public:
    CPageOutBase();
    void LoadPara(CFile& file);
    void SavePara(CFile& file);

    float m_fDepth = 0; // always disabled, shown as set
    float m_fLiftHeight = 0;
    float m_fSlowHeight = 0; // deceleration height
    float m_fThickness = 0;  // computed when the page opens
    float m_fToolTip = 0;    // 0 when the page opens
    CString m_strFileName;
    int m_bProtect = 1;
    double m_dRefLevel = 0, m_dHighZ = 0, m_dLowZ = 0; // set by the caller, only drawn

    // The larger of |highest| and |lowest| when they have the same sign (or one is 0), else
    // their distance.
    static float MaterialThickness(double highZ, double lowZ);
    // Downward when the reference level lies below the job (and the job's top is not below it).
    static bool SideViewDownward(double refLevel, double highZ, double lowZ);
    // The side view into the static's client rectangle (left, top, right, bottom).
    void DrawSideView(CDC& dc, const CRect& area);

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnPaint();
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editDepth, m_editLift, m_editSlow, m_editThick, m_editTip;
};

class CPageSpeedSet : public CPageUnitSet {
public:
    CPageSpeedSet();
    void LoadPara(CFile& file);
    void SavePara(CFile& file);

    int m_bUseGCodeSpeed = 0;
    float m_fMoveSpeed = 0;   // highest travel speed
    float m_fWorkSpeed = 0;   // highest machining speed
    float m_fPlungeSpeed = 0; // highest plunge speed
    int m_bArcOn = 0;
    float m_fArcTolerance = 0;
    int m_bStartLimitOn = 0;
    float m_fStartLength = 0;
    float m_fStartSpeed = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
    CEditSpeed m_editMove, m_editWork, m_editPlunge, m_editStart;
};

class CPageUseRoateAxis : public CPageUnitSet {
public:
    CPageUseRoateAxis();
    void LoadPara(CFile& file);
    void SavePara(CFile& file);

    int m_bRotaryOn = 0;
    int m_nAxis = -1; // 0 X, 1 Y, -1 none chosen
    float m_fDiameter = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnRotaryCheck();
    void EnableByCheck();
    DECLARE_MESSAGE_MAP()
};

class CPageMultiCopy : public CPageUnitSet {
public:
    CPageMultiCopy();
    void LoadPara(CFile& file);
    void SavePara(CFile& file);

    int m_nInterval = 0; // seconds
    int m_nCopies = 0;
    float m_fHorzSpace = 0, m_fVertSpace = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editHorz, m_editVert;
};

class CPageEndPos : public CPageUnitSet {
public:
    CPageEndPos();
    void LoadPara(CFile& file);
    void SavePara(CFile& file);

    // 0 lower left, 1 upper right, 2 machine origin, 3 stop point, 4 centre, 5 upper left,
    // 6 lower right, 7 offset chosen by the operator.
    int m_nEndPos = 0;
    float m_fOffsetX = 0, m_fOffsetY = 0;

    static const int kRadios[8];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnChoice(UINT id);
    void EnableByChoice();
    DECLARE_MESSAGE_MAP()
    CEditMetric m_editX, m_editY;
};
