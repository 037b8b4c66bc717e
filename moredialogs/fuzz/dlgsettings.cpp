// Fuzz target: the engraving dialogs' settings files. The input is the file's contents; what
// the reader takes goes through every dialog's opening and style building.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "moredialogs/dlgsettings.h"
#include "moredialogs/engravevalues.h"
#include "platform/base/paths.h"
#include "platform/base/tempfile.h"

namespace {

// Each run writes the input to the settings file in a folder of its own process and reads it back
// with ReadDlgSettings. When that succeeds, the one style record goes through each dialog's load
// call and then its build or store call. The folder is made and set as the program folder on the
// first run only, and is removed at exit.
std::string Folder() {
    return platform::TempFolder() + "/fuzz-dlgsettings-" + std::to_string(getpid());
}

// Works the path out again because the static string in LLVMFuzzerTestOneInput is already
// destroyed when this runs: the handler is registered before that string is complete, and exit
// works backwards. The file goes first, since rmdir takes only an empty folder.
void RemoveAll() {
    const std::string f = Folder();
    std::remove((f + "/" + kAngularSettingsFile).c_str());
    ::rmdir(f.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        const std::string f = Folder();
        ::mkdir(f.c_str(), 0700);
        platform::SetProgramFolder(f);
        std::atexit(RemoveAll);
        return f;
    }();
    // "wb" cuts the file to nothing first, so a short input is not followed by the tail of a
    // longer earlier one.
    if (FILE* file = std::fopen((folder + "/" + kAngularSettingsFile).c_str(), "wb")) {
        if (size > 0) std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    tagGRAVEKNIFESTYLE style{};
    tagGRAVEKNIFEPARA first{}, second{};
    if (!ReadDlgSettings(kAngularSettingsFile, style, first, second)) return 0;
    AngularValues angular;
    LoadAngularValues(style, angular);
    BuildAngularStyle(style, angular);
    AngularPassCount(angular.depth, AngularNeededDepth(10, first), angular.passDepth);
    CenterLineValues centre;
    LoadCenterLineValues(style, centre);
    BuildCenterLineStyle(centre);
    CurveValues curve;
    LoadCurveValues(style, curve);
    BuildCurveStyle(style, curve);
    EmbedFemaleValues female;
    LoadEmbedFemaleValues(style, female);
    BuildEmbedFemaleStyle(style, female);
    EmbedMaleValues male;
    LoadEmbedMaleValues(style, male);
    BuildEmbedMaleStyle(style, male);
    IntelligentValues smart;
    LoadIntelligentValues(style, smart);
    BuildIntelligentStyle(style, smart);
    BridgeValues bridges;
    LoadBridgeValues(style, bridges);
    StoreBridgeValues(bridges, style);
    EntryExitValues entry;
    LoadEntryExitValues(style, entry);
    StoreEntryExitValues(entry, style);
    SetSlant(first, SlantOf(second));
    return 0;
}
