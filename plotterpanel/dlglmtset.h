// The limit dialog (template 800): limit switches, signal levels, origin position and a few
// numbers of a controller. The caller fills the members (the machine kind included), shows the
// dialog and reads them after OK. For a laser engraver (kind 1) the number of Z axes and the
// highest spindle speed are hidden.
#pragma once

#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

class CDlgLmtSet : public CDialog {
public:
    explicit CDlgLmtSet(CWnd* pParent = NULL);

    // Limit states: 0 high active, 1 low active, 2 ignored.
    int m_nRLimit = 0;
    int m_nToolLimit = 0;
    int m_nXPlusLimit = 0;
    int m_nXMinusLimit = 0;
    int m_nYPlusLimit = 0;
    int m_nYMinusLimit = 0;
    int m_nZPlusLimit = 0;
    int m_nZMinusLimit = 0;
    int m_nHomeSpeed = 100; // mm/s
    int m_nSpindleOn = 0;   // 0 high, 1 low
    int m_nZLiftSpeed = 0;  // mm/s
    int m_nZAxisNumber = 0;
    int m_nOriginPos = 0; // 0-3: texts 53059-53062
    int m_nPulseEdge = 0; // 0 rising, 1 falling
    int m_nSpindleMax = 24000;
    int m_nRForward = 0;
    int m_nXForward = 0;
    int m_nZForward = 0;
    int m_nYForward = 0;
    int m_nMachineType = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;

    CComboBox m_cmbOrigin;
};
