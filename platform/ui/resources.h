// Resource bundles: the resources of one library, read from its resource script.
//
// Where a library "x.dll" is named (a resource library in the language folder), its bundle is
// the script "x.rcs" in the same folder (the ".dll" is replaced; a name without it gets ".rcs"
// added). Only absolute paths are loaded; a bare file name means the program folder. A missing
// bundle gives a NULL handle without a message; a script with an error is refused with a
// message on stderr naming the file and line.
//
// Lookups try the current resource handle (AfxSetResourceHandle), then every loaded bundle in
// the order they were loaded. A missing id gives an empty string.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/base/cstring.h"
#include "platform/ui/rcscript.h"

#define MAKEINTRESOURCE(i) ((LPSTR)((ULONG_PTR)((WORD)(i))))
#define IS_INTRESOURCE(p) ((((ULONG_PTR)(p)) >> 16) == 0)
#define RT_CURSOR MAKEINTRESOURCE(1)
#define RT_BITMAP MAKEINTRESOURCE(2)
#define RT_ICON MAKEINTRESOURCE(3)
#define RT_MENU MAKEINTRESOURCE(4)
#define RT_DIALOG MAKEINTRESOURCE(5)
#define RT_STRING MAKEINTRESOURCE(6)
#define RT_ACCELERATOR MAKEINTRESOURCE(9)
#define RT_GROUP_CURSOR MAKEINTRESOURCE(12)
#define RT_GROUP_ICON MAKEINTRESOURCE(14)
#define RT_TOOLBAR MAKEINTRESOURCE(241)

// Loads the bundle of a library path ("...\English\commonuirc.dll") and adds it to the end of the
// search chain. NULL when there is none, or when the script is not a regular file of at most
// kMaxResourceScriptBytes, or is refused by the parser.
HINSTANCE AfxLoadResourceBundle(LPCSTR lpszLibrary);
// Takes the bundle out of the chain (and out of the current handle).
BOOL AfxFreeResourceBundle(HINSTANCE hBundle);

HINSTANCE AfxGetResourceHandle();
void AfxSetResourceHandle(HINSTANCE hInstResource);

namespace platform::ui {

// A library's resource bundle, loaded from the path the function gives when the holder is made
// (the library's load) and freed with it (its unload); Load looks again when it was missing.
class ResourceBundleHolder {
public:
    explicit ResourceBundleHolder(std::function<CString()> path) : m_path(std::move(path)) { Load(); }
    ~ResourceBundleHolder() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_handle) AfxFreeResourceBundle(m_handle);
        m_handle = nullptr;
    }
    ResourceBundleHolder(const ResourceBundleHolder&) = delete;
    ResourceBundleHolder& operator=(const ResourceBundleHolder&) = delete;

    void Load() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_handle) m_handle = AfxLoadResourceBundle(m_path());
    }

private:
    std::function<CString()> m_path;
    std::mutex m_mutex;
    HINSTANCE m_handle = nullptr;
};

} // namespace platform::ui
// The first bundle of the search that holds the resource (RT_STRING: the block id / 16 + 1).
HINSTANCE AfxFindResourceHandle(LPCSTR lpszName, LPCSTR lpszType);

// The string in that bundle only (hInstance NULL: the whole search). Copies at most
// nBufferMax - 1 bytes, never half a GBK pair, and a NUL; returns the bytes copied, 0 when the
// string is missing.
int LoadString(HINSTANCE hInstance, UINT uID, LPSTR lpBuffer, int nBufferMax);
int AfxLoadString(UINT nIDS, LPSTR lpszBuf, UINT nMaxBuf = 256);

namespace platform::ui {

// The script file that stands for a library path (a Linux path), or "" when the path is
// refused (relative with a folder, or empty).
std::string ResourceScriptPath(const char* libraryPath);

// The bundle behind a handle, or nullptr.
std::shared_ptr<const ResourceBundle> BundleOf(HINSTANCE h);

// The string from the search, TRUE when found (CString::LoadString uses this).
BOOL FindString(UINT id, CString& out);

// The first bundle of the search holding the resource, or nullptr.
std::shared_ptr<const ResourceBundle> FindDialogBundle(const ResId& id);
std::shared_ptr<const ResourceBundle> FindMenuBundle(const ResId& id);
std::shared_ptr<const ResourceBundle> FindToolbarBundle(const ResId& id);
std::shared_ptr<const ResourceBundle> FindAcceleratorBundle(const ResId& id);
std::shared_ptr<const ResourceBundle> FindBitmapBundle(const ResId& id);
std::shared_ptr<const ResourceBundle> FindCursorBundle(const ResId& id);
std::shared_ptr<const ResourceBundle> FindIconBundle(const ResId& id);

// A LPCSTR resource name (MAKEINTRESOURCE or a string) as an id.
ResId ResIdOf(LPCSTR name);

} // namespace platform::ui
