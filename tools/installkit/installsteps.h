// The installation: the check of the target folder, the four copy steps (program files, fonts,
// help files, libraries) and the keys of the program INI files. The steps talk to the operator
// through InstallUi, so that they run without a dialog in tests.
#pragma once

#include <vector>

#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"
#include "tools/installkit/libindex.h"

namespace installkit {

class InstallUi {
public:
    virtual ~InstallUi() = default;
    // A file is being copied (its file name).
    virtual void Copying(const CString& fileName) = 0;
    // The step's progress, 0 to 100.
    virtual void Progress(int percent) = 0;
    // A copy failed: an OK box with the path.
    virtual void CopyFailed(const CString& path) = 0;
    // A library copy failed: IDABORT, IDRETRY or IDIGNORE.
    virtual int AskLibraryFailed(const CString& sourcePath) = 0;
};

struct InstallFolders {
    CString setup;  // S
    CString target; // T
};

// T exists; T\prog and T\quocarve are made when missing; then T\prog\quorel6.ini or
// T\quocarve\quorel6.ini exists.
bool CheckInstallation(const CString& target);

// Each step reports whether it succeeded.
bool CopyProgramFiles(const InstallFolders& f, InstallUi& ui);
bool CopyFonts(const InstallFolders& f, InstallUi& ui);
bool CopyHelpFiles(const InstallFolders& f, InstallUi& ui);
// checked[i] belongs to the i-th kept library; an unchecked library already in T\newtuku becomes
// checked. The target indexes list the checked ones.
bool CopyLibraries(const InstallFolders& f, std::vector<bool>& checked, InstallUi& ui);

// The program INI files of the installation that exist: T\prog\quorel6.ini, T\quocarve\quorel6.ini.
std::vector<CString> ExistingIniFiles(const CString& target);
// Writes the font, library and picture keys into each of them, in their order.
void WriteIniKeys(const CString& target);

} // namespace installkit
