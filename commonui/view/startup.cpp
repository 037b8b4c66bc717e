#include "commonui/view/startup.h"

#include <mutex>

#include "drawbook/model/settings.h"
#include "platform/ui/resources.h"

namespace {

// The resource library's handle, kept from load to unload.
class ResourceLibrary {
public:
    ResourceLibrary() { Load(); }
    ~ResourceLibrary() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_handle) AfxFreeResourceBundle(m_handle);
        m_handle = nullptr;
    }
    ResourceLibrary(const ResourceLibrary&) = delete;
    ResourceLibrary& operator=(const ResourceLibrary&) = delete;

    void Load() {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_handle) return;
        CString folder, path;
        GetLanguageFolder(folder);
        CombinePathFileName(path, folder, "commonuirc.dll");
        m_handle = AfxLoadResourceBundle(path);
    }

private:
    std::mutex m_mutex;
    HINSTANCE m_handle = nullptr;
};

// Loaded with the library (process attach), freed when it is unloaded (process detach).
ResourceLibrary g_resources;

} // namespace

void InitCommonUiDLL() {
    g_resources.Load();
}
