// The device set-up sheet: attributes, cutting speed, scanning speed and extra settings pages in
// that fixed order, with Load and Save buttons (12322, 12323) for the 984-byte device setting
// file in place of Apply.
#pragma once

#include "jobwriters/usbdevcnnt.h"
#include "platform/ui/controls.h"
#include "platform/ui/propsheet.h"

class CSheetDeviceSet : public CPropertySheet {
public:
    explicit CSheetDeviceSet(UINT nIDCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);
    explicit CSheetDeviceSet(LPCSTR pszCaption, CWnd* pParentWnd = NULL, UINT iSelectPage = 0);

    BOOL OnInitDialog() override;
    void OnPathLoadCfg();
    void OnPathSaveCfg();

    // Load and Save without the file dialogs: false, every page unchanged (or nothing written),
    // when the file is not a whole setting file or a speed page's checks fail.
    bool LoadFrom(const CString& path);
    bool SaveTo(const CString& path);

protected:
    CButton m_btnSave;
    DECLARE_MESSAGE_MAP()
};

// The main program's machine configuration: the active controller's three records shown in the
// sheet (two pages, or four for a laser engraver, kind 1) and handed back after OK; the sheet is
// shown again on the speed page whose values fail. Returns 1 when records were written back, 0
// when they could not be read or the sheet was cancelled.
int ConfigureMachine(ControllerLibrary& library, int machineKind, CWnd* pParent = NULL);
