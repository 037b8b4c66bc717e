// The area clearance dialog (rough and final router tools clearing the inside of outlines) and
// the router tool-path dialog that shows the same kind of settings without keeping them.
// Clearance settings live in "rounter.cfg"; the caller reads that file after IDOK.
#pragma once

#include "moredialogs/dlgknifeset.h"
#include "moredialogs/knifestore.h"
#include "platform/ui/dialog.h"

class CDlgFillEngravePara : public CDialog {
public:
    explicit CDlgFillEngravePara(CWnd* pParent = NULL);

    // A tool that is not used carries a negative knife id (knife 0 then -1).
    void GetGraveStyle(tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& rough, tagGRAVEKNIFEPARA& final);

    int m_bRough = 0;
    int m_bFinal = 0;
    int m_nPattern = 0;   // 0 parallel lines, 1 rings
    int m_nFinalPass = 0; // 0 final router, 1 three-dimensional, -1 none
    double m_dDepth = 3.0;
    int m_bSplit = 0;
    double m_dLayer = 0.5;
    int m_nOverlap = 50;
    double m_dAngle = 0;
    double m_dAngleDist = 0.1;
    int m_bInlay = 0;
    double m_dInlayGap = 0;
    double m_dSurface = 0;
    int m_bOpt56 = 0;
    int m_bOpt180 = 1;
    int m_nPath = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnCheckenchase();
    void OnCheckfinaltool();
    void OnCheckroughtool();
    void OnChecksplitdepth();
    void OnRadiofinalrouter();
    void OnRadio3dfinalrouter();
    void OnRadiopalengrave();
    void OnRadioringengrave();
    void OnBttnslctroughtool();
    void OnBttnslctfinetool();
    void OnBttnentryexitset();
    void OnDeltaposSpin3dangledist(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinengraveheight(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinfillangle(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpininlaygap(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinlayerdepth(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinoverlaprate(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinsurfaceheight(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    void ApplyAll();
    void ApplyFinalPass();
    void ShowFinalPass();
    // Reads the controls, moves value by -step x delta, applies the floor rule, shows.
    void Spin(double& value, double step, NMHDR* pNMHDR, LRESULT* pResult, double below, double becomes);

    CCmbKnifeSet m_cmbRough, m_cmbFinal;
};

class CDlgRounterPara : public CDialog {
public:
    explicit CDlgRounterPara(CWnd* pParent = NULL);

    int m_bRough = 0;
    int m_nRoughIndex = 0;
    int m_bFinal = 0;
    int m_nFinalIndex = 0;
    int m_nFinalPass = 0;
    double m_dAngleDist = 0.1;
    double m_dDepth = 0;
    int m_bSplit = 0;
    double m_dSplitValue = 0;
    int m_bInlay = 0;
    double m_dInlayGap = 0;
    double m_dStart = 0;
    int m_bOption1 = 0, m_bOption2 = 0;
    int m_nPath = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnBttnbridge();
    void OnBttnslctfinetool();
    void OnBttnslctrouughtool();
    void OnBttnstartendset();
    void OnCheckfinaltool();
    void OnCheckroughtool();
    void OnChecksplitdepth();
    void OnCheckenchase();
    void OnRadiofinalrouter();
    void OnRadio3dfinalrouter();
    void OnDeltaposSpin3dangledist(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinengraveheight(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpininlaygap(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinsplitdepth(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinstartheight(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    void ApplyRough();
    void ApplyFinal();
    void ApplyFinalPass();
    void ApplySplit();
    void ApplyInlay();
    // Reads the controls and moves value by -step x delta; false when the controls were refused.
    bool Spin(double& value, double step, NMHDR* pNMHDR, LRESULT* pResult);

    CCmbKnifeSet m_cmbRough, m_cmbFinal;
};
