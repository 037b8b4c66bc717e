// The laser engraving dialogs: vector paths (fills, outlines and sweeps of outlines; settings in
// "GrvLaser.cfg") and raster engraving of an image ("ImgLaser.cfg"). Neither has knife lists: the
// two knife records of the file go back unchanged. Both store +164 = 2.
#pragma once

#include "geombase/drect.h"
#include "moredialogs/dlgbridgeset.h"
#include "moredialogs/knifestore.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

// The line spacing of a dot step at a resolution (millimetres), and the dot step of a spacing
// (rounded, at least 1; kept within the int range for a damaged file).
double LaserLineSpacing(int dotStep, int resolution);
int LaserDotStep(double spacing, int resolution);

class CdlgLaserEngrave : public CDialog {
public:
    explicit CdlgLaserEngrave(CWnd* pParent = NULL);

    void GetGraveStyle(tagGRAVEKNIFESTYLE& style);

    int m_nKind = 0; // list position; 6 and 7 store kinds 7 and 8
    int m_nDepth = 2;
    int m_bSplit = 0;
    int m_nSplit = 2;
    int m_nDotStep = 2;
    int m_nResolution = 300;
    double m_dCompensation = 0;
    int m_nMale = 0;
    int m_nOpt56 = 0;
    int m_bInlay = 0;
    int m_bOpt28 = 0;
    int m_bSweepAll = 1;
    int m_bKeepAttr = 0;
    int m_bSelOption = 0;
    int m_bNarrow = 0;
    double m_dNarrowDist = 0;

    double m_dLineSpacing = 0.2;
    double m_dCarried36 = 0.2;
    int m_nSecondKind = -1;
    int m_bSecond = 0;
    CDRect m_border;
    tagGRAVEKNIFEPARA m_knife1{}, m_knife2{};
    int m_bHasSelection = 0; // set by the caller

    CDlgBridgeset m_dlgBridge;
    CDlgEntryExitSet m_dlgEntryExit;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBttndefmaleborder();
    void OnChecksecondgrave();
    void OnChecksplitdepth();
    void OnRadiofemale();
    void OnSelchangeCmbmaingravestyle();
    void OnSelchangeCmbmaingravestyle2();
    void OnCheckswapall();
    void OnCheckkeeppartattr();
    void OnBttnbridgeset();
    void OnBttnentryexit();
    void OnCheckswapnarrowregion();
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void OnDeltaposSpindepth(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpindepth2(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinrepeat(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinrepeat2(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinLaserComm(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinnarrowdist(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    void ApplyRadioRule();
    void ApplyNarrowRule();
    void ApplyListRule();
    void RedrawSample(int id);

    CComboBox m_cmbKind;
};

class CDlgLaserImageStyle : public CDialog {
public:
    explicit CDlgLaserImageStyle(CWnd* pParent = NULL);

    void GetGraveStyle(tagGRAVEKNIFESTYLE& style);

    int m_nKind = 0;
    int m_nConversion = 0;
    int m_nGrain = 1;
    int m_nScreen = 508;
    int m_nDotStep = 3;
    int m_nResolution = 1016;
    int m_nOpt56 = 0;
    int m_nMale = 0;
    tagGRAVEKNIFEPARA m_knife1{}, m_knife2{};

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnDeltaposSpinrepeat(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinrepeat2(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CComboBox m_cmbKind, m_cmbConversion, m_cmbGrain;
};

// Refuses a resolution below 1 with the standard range message; TRUE when it is accepted.
BOOL CheckLaserResolution(int resolution);
