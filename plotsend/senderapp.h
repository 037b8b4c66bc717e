// The sender program's application object: its resource library, its dialog run modally with
// the command line as the first job list.
#pragma once

#include "platform/ui/winapp.h"

class CSenderApp : public CWinApp {
public:
    BOOL InitInstance() override;
    HINSTANCE m_hResources = nullptr;
    INT_PTR m_nResult = 0;
};
