// The controller window: a floating mini frame hosting a modeless sheet with the file manager,
// jog, parameter and motor run pages (only the file manager for a U-disk device).
#pragma once

#include "jobwriters/usbdevcnnt.h"
#include "platform/ui/miniframe.h"
#include "platform/ui/propsheet.h"
#include "plotterpanel/pagefileman.h"
#include "plotterpanel/pagemoveaxis.h"
#include "plotterpanel/pageparaset.h"

class CMoveCtrlPropSheetFrame;

class CModelessMoveCtrlPropSheet : public CPropertySheet {
    DECLARE_DYNAMIC(CModelessMoveCtrlPropSheet)
public:
    explicit CModelessMoveCtrlPropSheet(CWnd* parent = nullptr);
    void SetActiveUSBCnnt(CUSBDevCnnt* connection);
    void SetMachineNameType(CString name, int kind, int connection);
    void TransDataToDst(const char* source, const char* name, int controllerData, int startAtOnce, int);

    CPageFileman m_fileman;
    CPageMoveAxis m_moveAxis;
    CPageparaSet m_paraSet;
    CPageTest m_test;
    int m_nKind = 0;
    CUSBDevCnnt* m_pCnnt = nullptr;
    // Set by the frame that made the sheet with new: the sheet's window deletes the object.
    CMoveCtrlPropSheetFrame* m_pOwnerFrame = nullptr;

protected:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void PostNcDestroy() override;
};

class CMoveCtrlPropSheetFrame : public CMiniFrameWnd {
    DECLARE_DYNCREATE(CMoveCtrlPropSheetFrame)
public:
    CMoveCtrlPropSheetFrame();
    ~CMoveCtrlPropSheetFrame() override;
    void SetActiveUSBCnnt(CUSBDevCnnt* connection);
    void SetMachineNameType(CString name, int kind, int connection);
    void MoveToScreenRightTop();
    void MoveToScreenBottom();
    void TransDataToDst(const char* source, const char* name, int controllerData, int startAtOnce, int);

    CModelessMoveCtrlPropSheet* m_pSheet = nullptr;
    CUSBDevCnnt* m_pCnnt = nullptr;

protected:
    int OnCreate(LPCREATESTRUCT lpCreateStruct);
    void OnTimer(UINT_PTR nIDEvent);
    void OnDestroy();
    void OnClose();
    void OnSysCommand(UINT nID, LPARAM lParam);
    void OnSize(UINT nType, int cx, int cy);
    void OnSetFocus(CWnd* pOldWnd);
    void OnActivate(UINT nState, CWnd* pWndOther, BOOL bMinimized);
    LRESULT OnErrorReport(WPARAM, LPARAM);
    DECLARE_MESSAGE_MAP()
};
