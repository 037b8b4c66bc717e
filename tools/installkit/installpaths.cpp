/*
 * Joins backslash paths, finds the program's own folder and asks the file system whether a path
 * names a folder or a file.
 */
#include "tools/installkit/installpaths.h"

#include "platform/base/paths.h"

namespace installkit {

CString JoinPath(const CString& folder, const char* name) {
    CString path = folder;
    // An empty folder also gets the backslash, so "" with "prog" gives "\prog".
    if (path.IsEmpty() || path[path.GetLength() - 1] != '\\') path += '\\';
    path += name;
    return path;
}

CString SetupFolder() {
    char module[1024] = {};
    ::GetModuleFileName(nullptr, module, sizeof module);
    CString path = module;
    const int cut = path.ReverseFind('\\');
    return cut >= 0 ? path.Left(cut) : CString();
}

bool IsFolder(const CString& path) {
    const DWORD a = ::GetFileAttributes(path);
    // A path whose attributes cannot be read counts as neither folder nor file.
    return a != INVALID_FILE_ATTRIBUTES && (a & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsFile(const CString& path) {
    const DWORD a = ::GetFileAttributes(path);
    return a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace installkit
