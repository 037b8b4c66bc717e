// Output ports: the port combo of the output dialogs and of plotsend (`FillCommPortCmb`), the
// port selection dialog that keeps the port file, and the serial settings page of a port record.
#pragma once

#include "moredialogs/devicerecords.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"
#include "platform/ui/propsheet.h"

// Empties the combo and lists the ports with their ids as item data. The entry selected is the
// last whose id has the active id's low byte and the same kind (bit 15 set: a spooler port;
// clear: a slot of the port file); entry 0 when none has.
void FillCommPortCmb(CComboBox* pCombo);

// The serial settings of a port record: baud rate, data bits, parity, stop bits, handshakes.
class CPageComSetup : public CPropertyPage {
    DECLARE_DYNCREATE(CPageComSetup)
public:
    CPageComSetup();
    void Load(const tagCOMMPARA& para);
    // Writes +6, +1, +3, +4 from the list indexes (an index of -1 keeps the field) and +2 from
    // the checks; nothing else.
    void Store(tagCOMMPARA& para) const;

    int m_nBaud = -1;
    int m_nDataBits = -1;
    int m_nParity = 0;
    int m_nStopBits = -1;
    int m_bDtrDsr = 0;
    int m_bRtsCts = 0;
    int m_bXonXoff = 0;
    int m_nPortNo = -1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
};

class CDlgPortSelect : public CDialog {
    DECLARE_DYNAMIC(CDlgPortSelect)
public:
    explicit CDlgPortSelect(CWnd* pParent = NULL);

    int m_nPortKind = 0;
    int m_nPortNo = 1;
    CString m_strPortName;
    tagCOMMPARA m_port{};
    int m_nCurrentId = -1;

    CComboBox m_cmbPorts;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnSelchangePorts();
    void OnKind();
    void OnSettings();
    void OnAdd();
    void OnChange();
    void OnRemove();
    DECLARE_MESSAGE_MAP()

private:
    void ShowCurrent();
    void Enable();
    // Number, kind and name from the controls into m_port; false when the controls refused.
    bool BuildRecord();
    void Refill();
};
