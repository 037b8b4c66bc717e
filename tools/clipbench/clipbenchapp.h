// The graph-library editor's application: its own resource script beside the program (with
// commonui's resource library for the node and zoom bars), the profile, one multiple-document
// template of resource 130, the main frame of resource 128, a new drawing at start or the
// drawing files named on the command line.
#pragma once

#include <string>
#include <vector>

#include "platform/ui/winapp.h"

class CClipbenchApp : public CWinApp {
public:
    CClipbenchApp();
    ~CClipbenchApp() override;
    BOOL InitInstance() override;

    // Drawing files to open instead of a new drawing (the command line's).
    std::vector<std::string> m_files;

protected:
    DECLARE_MESSAGE_MAP()

private:
    HINSTANCE m_hResources = nullptr;
};
