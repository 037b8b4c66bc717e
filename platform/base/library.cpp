/*
 * Wraps dlopen, dlsym and dlclose in the Windows calls. An HMODULE is the dlopen handle itself, so
 * the other two functions just cast it back.
 */
#include "platform/base/library.h"

#include <dlfcn.h>

#include <cstring>
#include <string>

#include "platform/base/paths.h"

HMODULE LoadProgramLibrary(const char* fileName) {
    if (!fileName || !*fileName || std::strpbrk(fileName, "/\\") || std::strcmp(fileName, "..") == 0 ||
        std::strcmp(fileName, ".") == 0)
        return nullptr;
    const std::string folder = platform::ProgramFolder();
    // A relative folder would make dlopen depend on the current folder.
    if (folder.empty() || folder[0] != '/') return nullptr;
    const std::string path = folder + "/" + fileName;
    // RTLD_NOW makes unresolved symbols fail here and not at a later call.
    return reinterpret_cast<HMODULE>(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL));
}

FARPROC GetProcAddress(HMODULE module, const char* name) {
    if (!module || !name) return nullptr;
    void* sym = dlsym(reinterpret_cast<void*>(module), name);
    return reinterpret_cast<FARPROC>(sym);
}

BOOL FreeLibrary(HMODULE module) {
    if (!module) return FALSE;
    return dlclose(reinterpret_cast<void*>(module)) == 0 ? TRUE : FALSE;
}
