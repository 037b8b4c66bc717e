// The setup tool's application: its resource script beside the program, and the setup dialog
// run modally; the program ends when the dialog closes.
#pragma once

#include "platform/ui/winapp.h"

class CInstallkitApp : public CWinApp {
public:
    CInstallkitApp();
    ~CInstallkitApp() override;
    BOOL InitInstance() override;

    INT_PTR m_nResult = 0;

private:
    HINSTANCE m_hResources = nullptr;
};
