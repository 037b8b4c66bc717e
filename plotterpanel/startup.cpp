/*
 * Ties the panel's resource bundle to one holder, whose callback builds the path from the current
 * language folder.
 */
#include "plotterpanel/startup.h"

#include "drawbook/model/settings.h"
#include "platform/ui/resources.h"

namespace {

platform::ui::ResourceBundleHolder g_resources([] {
    CString folder, path;
    GetLanguageFolder(folder);
    CombinePathFileName(path, folder, "plotterpanelres.dll");
    return path;
});

} // namespace

void InitPlotterPanelDLL() {
    g_resources.Load();
}
