// Libraries loaded at run time, by absolute path from the program folder only: neither the
// current folder nor a document's folder nor the loader's search path is consulted.
#pragma once

#include "platform/base/wintypes.h"

typedef void (*FARPROC)();

// Loads <program folder>/<fileName>. The name must be a plain file name (no '/' or '\');
// NULL when it is not, when the file is missing or cannot be loaded.
HMODULE LoadProgramLibrary(const char* fileName);
// The export of that name, NULL when missing.
FARPROC GetProcAddress(HMODULE module, const char* name);
BOOL FreeLibrary(HMODULE module);
