// The device attributes page (template 1225): maker, model and the drive of each axis, plus the
// limit fields that the limit dialog (button 1351) edits.
#pragma once

#include "jobwriters/devicepara.h"
#include "platform/ui/propsheet.h"

class CPageUSBDevAttr : public CPropertyPage {
public:
    CPageUSBDevAttr();

    void SetInitData(tagDEVICEPARA& d);
    // Writes the page's fields into the record; the others stay.
    void GetData(tagDEVICEPARA& d);
    void SetMachineType(int type) { m_nMachineType = type; }

    // 2 when the bit is clear in use, else 0 when it is set in level, 1 when not.
    static int GetLmtStatus(int use, int level, int bit);
    // Sets the bit in use for a state below 2 and in level for state 0.
    static void SetLmtStatus(short& use, short& level, int bit, int state);

    // The limit dialog: the masks' states and the five numbers out, and back after OK.
    void OnBttnmore();

    CString m_strMaker, m_strModel;
    double m_dXPerRev = 0;
    int m_nXPulse = 0;
    float m_fXTravel = 0;
    int m_nXSub = 0;
    float m_fYPerRev = 0;
    int m_nYPulse = 0;
    float m_fYTravel = 0;
    int m_nYSub = 0;
    float m_fZPerRev = 0;
    int m_nZPulse = 0;
    float m_fZTravel = 0;
    int m_nZSub = 0;
    int m_nRPulse = 200;
    float m_fRBacklash = 0;
    int m_nRSub = 8;
    // Kept here, edited through the limit dialog.
    short m_nLimitUse = 0, m_nLimitLevel = 0;
    int m_nHomeSpeed = 0, m_nZLiftSpeed = 0, m_nZAxisNumber = 0, m_nOriginPos = 0, m_nSpindleMax = 0;
    int m_nMachineType = 0;
    // The record last handed over: the base of what Save writes.
    tagDEVICEPARA m_devicePara{};

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    DECLARE_MESSAGE_MAP()
};
