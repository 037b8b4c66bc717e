// Small output dialogs and their option files in the program folder:
// - CDlgDrawOut (template 1045): drawing device, port and copies of a pen drawing job;
//   "drawoutset.cfg", 16 bytes: int32 100, copies, reserved A, reserved B.
// - CDlgDrawPathSet (template 1044): the drawing path parameters; "drawpara.cfg", 40 bytes:
//   int32 100, outlines, fill, pen compensation, reserved 0, float fill parameter, float pen
//   widths X and Y, int32 overlap percent, int32 fill style.
// - CDlgCheckErr (template 233): the option of the pre-output error check.
// - CDlgGCodeAttr (template 30746): how a G-code file is read; "GCodeAttr.cfg", five int32.
// A file that is missing, short or unreadable gives the defaults (all 0) and is replaced whole
// when the dialog saves.
#pragma once

#include "moredialogs/devicerecords.h"
#include "moredialogs/dlgunit.h"
#include "moredialogs/unitedit.h"
#include "platform/ui/controls.h"
#include "platform/ui/dialog.h"

class CDlgDrawOut : public CDialog {
    DECLARE_DYNAMIC(CDlgDrawOut)
public:
    explicit CDlgDrawOut(CWnd* pParent = NULL);

    void LoadDefultParas();
    BOOL SaveDlgParas();

    int m_nCopies = 0;
    int m_nReservedA = 0;
    int m_nReservedB = 0;
    int m_nLongSide = 0;  // 1060
    int m_nShortSide = 0; // 1059
    tagCUTTERPARA m_DevicePara{};
    tagCOMMPARA m_CommPara{};
    int m_nPortID = 0;
    CString m_strDeviceFile;
    CComboBox m_cmbDevice, m_cmbPort;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnSelchangeDevice();
    void OnSelchangePort();
    void OnDeltaposCopies(NMHDR* pNMHDR, LRESULT* pResult);
    void OnAddDevice();
    void OnPortSetup();
    void OnDeviceParameters();
    DECLARE_MESSAGE_MAP()

    BOOL FillDevices();
    void LoadPort(int item);
};

class CDlgDrawPathSet : public CDlgUnit {
    DECLARE_DYNAMIC(CDlgDrawPathSet)
public:
    explicit CDlgDrawPathSet(CWnd* pParent = NULL);

    void LoadDefultParas();
    BOOL SaveParas();

    int m_bOutline = 0;
    int m_bFill = 0;
    int m_bPenComp = 0;
    int m_nReserved = 0;
    float m_fFillPara = 0;
    float m_fPenX = 0;
    float m_fPenY = 0;
    int m_nOverlap = 0;
    int m_nFillStyle = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    void OnDeltaposOverlap(NMHDR* pNMHDR, LRESULT* pResult);
    DECLARE_MESSAGE_MAP()
};

class CDlgCheckErr : public CDialog {
    DECLARE_DYNAMIC(CDlgCheckErr)
public:
    explicit CDlgCheckErr(CWnd* pParent = NULL);
    int m_bCheck = 1;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
};

class CDlgGCodeAttr : public CDialog {
    DECLARE_DYNAMIC(CDlgGCodeAttr)
public:
    explicit CDlgGCodeAttr(CWnd* pParent = NULL);

    int m_b1197 = 0;
    int m_b1023 = 0;
    int m_b1143 = 0;
    int m_nUnits = 0;
    int m_n1021 = 0;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
};
