// Start-up of the moredialogs library.
//
// When the library is loaded it loads its resource library, "moredialogsrc.dll" in the language
// folder (program folder, '\', GetResPath, "\moredialogsrc.dll"), whose dialog templates and
// strings then take part in the resource search; when it is unloaded it frees it again. A
// missing resource library is skipped without a message: the library loads without it, and its
// dialogs find no templates or texts.
#pragma once

// The class library's `_InitMoreDialogsDLL@0`, for programs that use the library's classes and
// resources from another module. The resource search is shared by every module of the program,
// so the library's resources are already there once loaded; when the resource library was
// missing at load (or the program folder was set afterwards), this looks for it again.
void InitMoreDialogsDLL();
