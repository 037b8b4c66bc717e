// The intelligent engraving dialog: a horizontal scan fill (kind 0) with the first knife and a
// second fill pass with the second knife, each knife with its own speed, spindle speed and tool
// number. Settings file "intelligent.cfg"; after OK the caller takes the style (GetGraveStyle)
// with m_knife and m_knife2.
//
// The spiral dialog asks for the spiral tool's rate, turns and kind.
#pragma once

#include "moredialogs/engravedlg.h"
#include "platform/ui/dialog.h"

class CDlgIntelligent : public CEngraveSetupDlg {
public:
    explicit CDlgIntelligent(CWnd* pParent = NULL);

    void GetGraveStyle(tagGRAVEKNIFESTYLE& style);

    IntelligentValues m_values;
    tagGRAVEKNIFEPARA m_knife2{};

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnKnifeChange();
    void OnKnife2Change();
    void OnKnifeSet();
    void OnKnife2Set();
    void OnSplitDepth();
    void OnSpinTool(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinTool2(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinOverlap(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinFillAngle(NMHDR* pNMHDR, LRESULT* pResult);
    void EnableSplitStep();
    DECLARE_MESSAGE_MAP()

    CEditMetric m_editDepth, m_editSecond, m_editThird, m_editSplit;
    CEditSpeed m_editFeed, m_editFeed2;
    CCmbKnifeSet m_cmbKnife2;
};

class CDlgDrawSpiral : public CDialog {
public:
    explicit CDlgDrawSpiral(CWnd* pParent = NULL);

    float m_fRate = 100.0f; // percent
    float m_fTurns = 2.0f;
    int m_nKind = 0; // 0 equal spacing; otherwise the radius grows by the rate

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnSpinRate(NMHDR* pNMHDR, LRESULT* pResult);
    void OnSpinTurns(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};
