// The split engraving dialog: one knife along the outlines on one of three sides, layered depth,
// an optional three-dimensional side cut, inlay, bridges and lead moves; settings in
// "GraveSpltset.cfg" (the one knife stored twice).
#pragma once

#include "moredialogs/dlgbridgeset.h"
#include "moredialogs/dlgknifeset.h"
#include "moredialogs/dlgunit.h"
#include "moredialogs/engravevalues.h"
#include "moredialogs/unitedit.h"

class CDlgSplitEngrave : public CDlgUnit {
public:
    explicit CDlgSplitEngrave(CWnd* pParent = NULL);

    void GetGraveStyle(tagGRAVEKNIFESTYLE& style);

    int m_nSide = 0; // 0 kind 4, 1 kind 8, 2 kind 7
    float m_fDepth = 2.0f;
    int m_bSplit = 0;
    float m_fLayer = 0.2f;
    int m_bSide3D = 0;
    float m_fValue108 = 0.1f;
    int m_bOpt28 = 1;
    int m_bOpt176 = 0;
    int m_bInlay = 0;
    float m_fInlayDist = 0;
    int m_bInlayOpt = 0;
    int m_nPath = 0;
    int m_bErrCheck = 0, m_bErrCheckOpt = 0;
    float m_fSpeed = 100;
    int m_nSpindle = 24000;
    int m_nTool = 1;

    tagGRAVEKNIFEPARA m_knife{};
    SlantSettings m_slant;
    CDlgBridgeset m_dlgBridge;
    CDlgEntryExitSet m_dlgEntryExit;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnRadioinnerborder();
    void OnCheckside3d();
    void OnChecksplitdepth();
    void OnCheckenchase();
    void OnSelchangeCmbknifeslct();
    void OnBttnselectknife();
    void OnBttnslanttoolin();
    void OnBttnbridgeset();
    void OnBttnentryexit();
    void OnDeltaposSpintool(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    void ApplySideRule();

    CCmbKnifeSet m_cmbKnife;
    CEditMetric m_editLayer, m_editInlay, m_editDepth, m_edit108;
    CEditSpeed m_editSpeed;
};
