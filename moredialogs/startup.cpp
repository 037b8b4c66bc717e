#include "moredialogs/startup.h"

#include "drawbook/model/settings.h"
#include "platform/ui/resources.h"

namespace {

// Loaded with the library (process attach), freed when it is unloaded (process detach).
platform::ui::ResourceBundleHolder g_resources([] {
    CString folder, path;
    GetLanguageFolder(folder);
    CombinePathFileName(path, folder, "moredialogsrc.dll");
    return path;
});

} // namespace

void InitMoreDialogsDLL() {
    g_resources.Load();
}
