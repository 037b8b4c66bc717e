// The centre-line engraving dialog (kind 26): the knife runs along the centre line of each
// shape. Settings file "CenterLine.cfg"; after OK the caller takes the style (GetGraveStyle) and
// m_knife as both knives.
#pragma once

#include "moredialogs/engravedlg.h"

class CDlgCenterLine : public CEngraveSetupDlg {
public:
    explicit CDlgCenterLine(CWnd* pParent = NULL);

    void GetGraveStyle(tagGRAVEKNIFESTYLE& style);

    CenterLineValues m_values;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnKnifeChange();
    void OnKnifeSet();
    void OnSplitDepth();
    void OnSpinTool(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CEditMetric m_editDepth, m_editSecond, m_editSplit;
    CEditSpeed m_editFeed;
};
