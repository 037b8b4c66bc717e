// The font maker's application: its own resource script beside the program, the profile, one
// single-document template of resource 128, the frame shown maximised.
#pragma once

#include "platform/ui/winapp.h"

class CGlyphsmithApp : public CWinApp {
public:
    CGlyphsmithApp();
    ~CGlyphsmithApp() override;
    BOOL InitInstance() override;

private:
    HINSTANCE m_hResources = nullptr;
};
