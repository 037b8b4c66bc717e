// The controller sheet's jog page: steps and quick moves of the X, Y and Z axes by button and
// key, the machine origin, the work origin (set, store, restore, fine-tune), the active Z axes
// and the position shown in machine or work coordinates.
#pragma once

#include "jobwriters/usbdevcnnt.h"
#include "moredialogs/dlgunit.h"
#include "moredialogs/unitedit.h"
#include "platform/ui/bitmapbutton.h"
#include "platform/ui/commctrl.h"
#include "platform/ui/controls.h"
#include "platform/ui/propsheet.h"

// A picture button that tells its page when it loses the mouse capture or the focus.
class CJogButton : public CBitmapButton {
protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
};

class CPageMoveAxis : public CPropertyPage {
    DECLARE_DYNCREATE(CPageMoveAxis)
public:
    CPageMoveAxis();

    void SetActiveUSBCnnt(CUSBDevCnnt* connection) { m_pCnnt = connection; }
    void SetMachineType(int kind);
    int SendOwnUSBCommand(tagCMDPARA& command);
    int MM2Pulse(double mm, BYTE axis);

    // A quick move runs: stops it with {6} (the button, the key, or the capture, focus or
    // activation lost).
    void StopQuickMove();

    int m_nMoveMode = 1; // 0 step, 1 quick
    float m_fX = 0, m_fY = 0, m_fZ = 0;
    float m_fQuickSpeed = 300.0f;
    float m_fStepDist = 0;
    BOOL m_bAbsolute = TRUE;
    CString m_strMachineType;
    int m_nLastWorkState = -1;
    int m_nLastHint = 0;
    BOOL m_bActive = FALSE;
    bool m_bQuickMoving = false;

    CComboBox m_distList;
    CComboBox m_zList;
    CEditMetric m_editX, m_editY, m_editZ;
    CEdit m_editSpeed;

protected:
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    BOOL OnSetActive() override;
    BOOL OnKillActive() override;
    BOOL PreTranslateMessage(MSG* pMsg) override;
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    void OnKillFocus(CWnd* pNewWnd);
    void OnCaptureChanged(CWnd* pWnd);
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    LRESULT OnErrorReport(WPARAM, LPARAM);
    LRESULT OnJogButtonLost(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()

private:
    friend class CJogButton;
    void FillDistList();
    void TakeTypedDistance();
    void StoreSpeed();
    void ApplyMoveMode();
    void Move(BYTE axis, BYTE dir);
    void StepOrQuick(BYTE axis, BYTE dir);
    void OriginXY();
    void OriginZ();
    void SaveOrigin();
    void LoadOrigin();
    void FineTune();
    void ZAxisState();
    void ZListChosen();
    void ShowPosition();
    void EnterInPositionEdit(int id);
    bool FocusInEdits() const;
    CString DistText(double mm) const;
    bool IsOpen() const { return m_pCnnt && m_pCnnt->IsDeviceOpen(); }

    CUSBDevCnnt* m_pCnnt = nullptr;
    CJogButton m_buttons[12];
    CToolTipCtrl m_tip;
    double m_mmPerUnit = 1.0;
    CString m_distFormat;
};

// The origin list: the stored origins, the chosen slot and the save mode.
class CDlgOrgList : public CDialog {
public:
    CDlgOrgList(const CString& title, const CStringArray& origins, CWnd* parent = nullptr);
    int m_nSlot = 0;
    int m_nSaveMode = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    void OnOK() override;
    CString m_title;
    CStringArray m_origins;
};

// The fine-tune offsets, millimetres.
class CDlgOrgTune : public CDlgUnit {
public:
    explicit CDlgOrgTune(CWnd* parent = nullptr);
    float m_fX = 0, m_fY = 0, m_fZ = 0;

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* pDX) override;
    CEditMetric m_x, m_y, m_z;
};

// The enabled-Z mask, bits 0 to 3.
class CDlgZAxisState : public CDialog {
public:
    explicit CDlgZAxisState(CWnd* parent = nullptr);
    int m_nMask = 0;

protected:
    BOOL OnInitDialog() override;
    void OnOK() override;
};
