// The speed plan page (template 1226): one speed plan of a USB engraving or laser controller -
// up to five acceleration rows, the maximum speed, start frequency, jump-start speed and
// acceleration, the acceleration type and a few plan-wide limits - with a preview of the plan as
// a speed-acceleration polyline or, from the controller's pulse table, as speed over time or
// over distance. Speed type 1 marks the scanning plan, which hides the cutting-only settings.
#pragma once

#include <string>

#include "jobwriters/devicepara.h"
#include "platform/base/collections.h"
#include "platform/gdi/dc.h"
#include "platform/ui/controls.h"
#include "platform/ui/propsheet.h"

class CPageUSBDevSpeedPara : public CPropertyPage {
public:
    CPageUSBDevSpeedPara();
    explicit CPageUSBDevSpeedPara(UINT nIDCaption);

    void SetSpeedType(int type);
    // Ignored (everything kept) when the speed record's first row is off.
    void SetInitData(tagDEVICEPARA& device, tagSPEEDPARA& sp);
    // 0 after the first failed check (its message shown; sp untouched), else 1 and sp written.
    int GetData(tagSPEEDPARA& sp);

    // The checks in order: 0 when they pass, else the id of the failed check's message (53067,
    // 53068, 53069), or kStartFrequencyRange for a start frequency outside 1 to 32767.
    static constexpr UINT kStartFrequencyRange = 1;
    UINT FailedCheck() const;
    // The record GetData would give, without the checks and without a message.
    tagSPEEDPARA BuildRecord() const;

    // The preview into a rectangle (the owner-drawn button's item rectangle).
    void DrawPreview(CDC& dc, const CRect& item);
    // The pulse table of the time curves and its label texts; false when the values fail the
    // checks, there is no usable device record or the table has fewer than two entries.
    struct TimeCurve {
        CDWordArray periods;
        CWordArray counts;
        double mmPerPulse = 0;
        std::string labelL, labelT, labelV;
    };
    bool BuildTimeCurve(TimeCurve& out) const;

    int m_bRowOn[5] = {0, 0, 0, 0, 0};
    double m_dRowSpeed[5] = {0, 10, 20, 30, 0};
    double m_dRowAccel[5] = {10, 20, 30, 40, 0};
    double m_dMaxSpeed = 0;
    double m_dMaxSpeedFloor = 0;
    int m_nStartFreq = 100;
    int m_nJumpSpeed = 10;
    int m_nJumpAccel = 100;
    int m_nCornerSpeed = 100;
    double m_dConstSpeed = 0; // mm/s, kept in hundredths
    int m_nStability = 0;
    int m_nCurveType = 0; // preview only, 0 each time the page opens
    int m_nAccelType = 0; // 0 piecewise, 1 exponential
    int m_nSpeedType = 0; // 0 cutting, 1 scanning
    tagSPEEDPARA m_speedPara{};
    tagDEVICEPARA m_devicePara{};

    static const int kRowCheck[5], kRowSpeed[5], kRowSpeedSpin[5], kRowAccel[5], kRowAccelSpin[5];

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnRowCheck(UINT id);
    void OnSpin(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    void OnAccelTypeChange();
    void OnCurveTypeChange();
    void OnShowSpeed();
    void OnCurveLimits();
    void OnDrawItem(int nIDCtl, LPDRAWITEMSTRUCT lpDrawItemStruct);
    void ApplyRowRules();
    void ApplyAccelTypeRule();
    bool RunChecks();
    DECLARE_MESSAGE_MAP()

    CComboBox m_cmbCurveType, m_cmbAccelType;
};
