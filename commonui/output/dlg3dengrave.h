// The three-dimensional (V-bit) engraving dialog: kind 6 cut by a main knife, an optional flat
// clearing knife for wide bottoms and an optional second pass; settings in "Grave3Dset.cfg"
// (the clearing knife stored first, the main knife second).
#pragma once

#include "geombase/drect.h"
#include "moredialogs/dlgknifeset.h"
#include "moredialogs/dlgunit.h"
#include "moredialogs/engravevalues.h"
#include "moredialogs/unitedit.h"

class CDlg3DEngrave : public CDlgUnit {
public:
    explicit CDlg3DEngrave(CWnd* pParent = NULL);

    void GetGraveStyle(tagGRAVEKNIFESTYLE& style);

    float m_fDepth = 2.0f;
    int m_bSplit = 0;
    float m_fLayer = 0.2f;
    float m_fValue108 = 0.001f;
    int m_bClearBottom = 0;
    int m_nClearKind = 0;
    double m_dClearOverlap = 60;
    int m_bSecond = 0;
    int m_nSecondKind = 0;
    double m_dSecondOverlap = 60;
    int m_bMultiFill = 0;
    float m_fMultiDist = 0;
    int m_nMale = 0;
    int m_bInlay = 0;
    float m_fInlayDist = 0;
    int m_bInlayOpt = 0;
    float m_fUnuse = 0;
    int m_bUnuseOn = 0; // shows whether an unuse length is set; not stored
    int m_nPath = 0;
    int m_bErrCheck = 0, m_bErrCheckOpt = 0;
    float m_fSpeedClear = 100, m_fSpeedMain = 100;
    int m_nSpindleClear = 24000, m_nSpindleMain = 24000;
    int m_nToolClear = 0, m_nToolMain = 0;

    tagGRAVEKNIFEPARA m_knifeMain{}, m_knifeClear{};
    CDRect m_border;
    SlantSettings m_slant;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBttnselectknife();
    void OnBttnselectknife2();
    void OnSelchangeCmbknifeslct();
    void OnSelchangeCmbknifeslct2();
    void OnCheckclearbottom();
    void OnChecksecondgrave();
    void OnChecksplitdepth();
    void OnRadiofemale();
    void OnBttndefmaleborder();
    void OnSelchangeCmbmaingravestyle();
    void OnCheckmulti3dfill();
    void OnCheckenchase();
    void OnBttnslantdown();
    void OnDeltaposSpinrepeat(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinrepeat2(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpintool1id(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpintool2id(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    void ApplyClearBottom();
    void ApplySecondPass();
    void ApplyUnuse();

    CCmbKnifeSet m_cmbMain, m_cmbClear;
    CComboBox m_cmbKind1, m_cmbKind2;
    CEditMetric m_editUnuse, m_editLayer, m_editMulti, m_editInlay, m_editDepth, m_edit108;
    CEditSpeed m_editSpeedClear, m_editSpeedMain;
};
