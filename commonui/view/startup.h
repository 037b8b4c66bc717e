// Start-up of the commonui library.
//
// When the library is loaded it loads its resource library, "commonuirc.dll" in the language
// folder, whose dialog templates, strings, toolbars and cursors then take part in the resource
// search; when it is unloaded it frees it again. A missing resource library is skipped without a
// message: every request for one of its resources then finds nothing.
#pragma once

// The class library's `_InitCommonUiDLL@0`, for modules that use the library's classes and
// resources from outside: the resource search is shared by the whole program, so this only
// looks for the resource library again when it was missing at load.
void InitCommonUiDLL();
