// The image engraving dialog: a grey-level picture carved between the depths of its brightest
// and darkest levels, in scan lines, with an optional cut-out frame cut by a second tool around
// the picture; settings in "ImageEngrave.cfg".
#pragma once

#include "geombase/drect.h"
#include "moredialogs/dlgknifeset.h"
#include "moredialogs/dlgunit.h"
#include "moredialogs/unitedit.h"

class CDlgEngraveImage : public CDlgUnit {
public:
    explicit CDlgEngraveImage(CWnd* pParent = NULL);

    void GetGraveStyle(tagGRAVEKNIFESTYLE& style, tagGRAVEKNIFEPARA& tool1, tagGRAVEKNIFEPARA& tool2);

    float m_fBrightDepth = 0;
    float m_fDarkDepth = 0;
    float m_fSpacing = 0;
    int m_nDirection = 0;
    int m_bSplit = 0;
    float m_fPassDepth = 0;
    int m_nTool1 = -1;
    float m_fSpeed1 = 0;
    int m_nSpindle1 = 0;
    int m_nToolNo1 = 0;
    int m_bCutOut = 0;
    float m_fCutDepth = 0;
    int m_bCutSplit = 0;
    float m_fCutPass = 0;
    CDRect m_margins;
    int m_nTool2 = -1;
    float m_fSpeed2 = 0;
    int m_nSpindle2 = 0;
    int m_nToolNo2 = 0;

    // Set by the caller.
    float m_fImageWidth = 0, m_fImageHeight = 0;
    int m_nDarkest = 0, m_nBrightest = 255;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeTool1();
    void OnSelchangeTool2();
    void OnBttnTool1();
    void OnBttnTool2();
    void OnBttnMargins();
    void OnCheckCutOut();
    void OnCheckCutSplit();
    void OnCheckSplit();
    void OnDeltaposBright(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposDark(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposSpacing(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposPass(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposTool1(NMHDR* pNMHDR, LRESULT* pResult);
    void OnDeltaposTool2(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    void ApplyCutOut();
    // Reads the controls, applies fn, shows them.
    template <class Fn> void SpinWith(LRESULT* pResult, Fn fn);

    CCmbKnifeSet m_cmbTool1, m_cmbTool2;
    CEditMetric m_editBright, m_editDark, m_editSpacing, m_editPass, m_editCutDepth, m_editCutPass,
        m_editWidth, m_editHeight;
    CEditSpeed m_editSpeed1, m_editSpeed2;
};
