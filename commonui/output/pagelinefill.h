// The hatch fill page: edits one hatch style of the drawing's hatch table (used or not, island
// or one of two line fills, line angle and distance, tool compensation). SetHatchStyle before
// the page is shown, GetHatchStyle after OK.
#pragma once

#include "commonui/dialogs/pageunitset.h"
#include "drawbook/model/elerecords.h"
#include "moredialogs/unitedit.h"

class CPageLineFill : public CPageUnitSet {
    DECLARE_DYNCREATE(CPageLineFill)
public:
    CPageLineFill();

    // A record whose hatch is not used (+0 = 0) leaves the page's values as they are.
    void SetHatchStyle(tagCHATCHSTYLE& hatch);
    // Writes bytes 0 to 59; the caller's bytes from 60 on stay.
    void GetHatchStyle(tagCHATCHSTYLE& hatch);

    int m_bEnable = 0;
    int m_nFillType = 0; // 0 island, 1 and 2 the line fills
    double m_dAngle = 0;
    float m_fDistance = 1.0f;
    int m_bCompensate = 0;
    float m_fCompensation = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnCheckcompensive();
    void OnRadioisland();
    void OnRadiogridfill();
    void OnDeltaposSpinangle(NMHDR* pNMHDR, LRESULT* pResult);
    void OnCheckenable();
    DECLARE_MESSAGE_MAP()

    void ApplyEnable();

    INT m_nLineStyle = 0;
    double m_dLength1 = 0, m_dLength2 = 0, m_dSeparate = 0;
    CEditMetric m_editDistance, m_editCompensation;
};
