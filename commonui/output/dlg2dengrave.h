// The two-dimensional engraving dialog: kinds of a first and an optional second tool, depth and
// layers, overlaps, inlay, a male border, bridges and lead moves, and the two knives; settings in
// "Grave2Dset.cfg". After IDOK the caller calls GetGraveStyle and then reads the knife records.
#pragma once

#include "geombase/drect.h"
#include "moredialogs/dlgbridgeset.h"
#include "moredialogs/dlgknifeset.h"
#include "moredialogs/dlgunit.h"
#include "moredialogs/engravevalues.h"
#include "moredialogs/unitedit.h"

class Cdlg2DEngrave : public CDlgUnit {
public:
    explicit Cdlg2DEngrave(CWnd* pParent = NULL);

    void GetGraveStyle(tagGRAVEKNIFESTYLE& style);

    int m_nKind1 = 0; // list positions; 6 and 7 the border kinds
    int m_nKind2 = 0;
    int m_bSecond = 0;
    float m_fDepth = 2.0f;
    int m_bSplit = 0;
    float m_fLayer = 0.2f;
    double m_dOverlap1 = 60;
    double m_dOverlap2 = 60;
    int m_nMale = 0; // 0 female, 1 male
    int m_bInlay = 0;
    float m_fInlayDist = 0;
    int m_bInlayOpt = 0;
    float m_fUnuse = 0;
    int m_bOpt28 = 0;
    int m_bOpt176 = 0;
    int m_nPath = 0;
    int m_bErrCheck = 0;
    int m_bErrCheckOpt = 0;
    float m_fSpeed1 = 100, m_fSpeed2 = 100;
    int m_nSpindle1 = 24000, m_nSpindle2 = 24000;
    int m_nTool1 = 1, m_nTool2 = 2;

    tagGRAVEKNIFEPARA m_knife1{}, m_knife2{};
    CDRect m_border;
    SlantSettings m_slant;
    int m_bMaterialBorder = 0; // set by the caller

    CDlgBridgeset m_dlgBridge;
    CDlgEntryExitSet m_dlgEntryExit;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBttnselectknife();
    void OnBttnselectknife2();
    void OnSelchangeCmbknifeslct();
    void OnSelchangeCmbknifeslct2();
    void OnChecksecondgrave();
    void OnChecksplitdepth();
    void OnRadiofemale();
    void OnCheckenchase();
    void OnSelchangeCmbmaingravestyle();
    void OnSelchangeCmbmaingravestyle2();
    void OnBttnbridgeset();
    void OnBttnentryexit();
    void OnBttndefmaleborder();
    void OnBttnslantline();
    void OnDeltaposSpinrepeat(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpinrepeat2(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpintool1id(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpintool2id(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    void ApplySecondTool();
    void ApplyKindRule1();
    void ApplyKindRule2();
    void ApplyBridgeButtons();
    bool FirstIsOutlineKind() const { return m_nKind1 == 4 || m_nKind1 == 6 || m_nKind1 == 7; }

    CCmbKnifeSet m_cmbKnife1, m_cmbKnife2;
    CComboBox m_cmbKind1, m_cmbKind2;
    CEditMetric m_editUnuse, m_editLayer, m_editInlay, m_editDepth;
    CEditSpeed m_editSpeed1, m_editSpeed2;
};
