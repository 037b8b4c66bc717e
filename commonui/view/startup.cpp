#include "commonui/view/startup.h"

#include "drawbook/model/settings.h"
#include "platform/ui/resources.h"

namespace {

// Loaded with the library (process attach), freed when it is unloaded (process detach).
platform::ui::ResourceBundleHolder g_resources([] {
    CString folder, path;
    GetLanguageFolder(folder);
    CombinePathFileName(path, folder, "commonuirc.dll");
    return path;
});

} // namespace

void InitCommonUiDLL() {
    g_resources.Load();
}
