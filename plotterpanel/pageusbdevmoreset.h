// The extra settings page of laser machines (template 1237): PWM frequency index, power
// adjustment, duty cycle and machine delay; the three laser values and the base count are
// carried.
#pragma once

#include "commonui/dialogs/pageunitset.h"
#include "jobwriters/devicepara.h"
#include "platform/ui/controls.h"

class CPageUSBDevMoreSet : public CPageUnitSet {
public:
    CPageUSBDevMoreSet();

    void SetInitData(tagDEVICEPARA& d);
    void GetData(tagDEVICEPARA& d);

    int m_nFreqIndex = 0; // 128: frequency 125 kHz / (index + 1)
    int m_nPowerMode = 0; // 132: 0 duty cycle, 1 frequency
    int m_nDuty = 80;     // 136: percent, 1-100
    int m_nDelay = 0;     // 92
    float m_fLaser1 = 0;  // 144, stored hundredths x 0.01
    float m_fLaser2 = 0;  // 146
    int m_nLaser3 = 0;    // 150
    int m_nBaseCount = 1; // 152

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSpin(UINT id, NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()

    CComboBox m_cmbFreq;
};
