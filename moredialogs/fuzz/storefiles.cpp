// Fuzz target: the store's readers and writers. The first byte of the input chooses the files,
// the rest is their contents: 0 the port file, 1 the cutter and engraver files, 2 the knife
// library and an engraving-mode file.
#include <cups/cups.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "moredialogs/devicestore.h"
#include "moredialogs/knifestore.h"
#include "platform/base/paths.h"
#include "platform/base/tempfile.h"
#include "platform/devices/ports.h"

namespace {

// Writes the input, less its first byte, to the one or two store files of the group which that
// byte picks, then runs a fixed series of store calls on them. Each series starts with readers,
// goes on to calls that add or change records, and ends by listing names from the result. The
// folders, the language file and the port settings are made once per process, before the first
// files are written.
const char* const kFiles[] = {"English/cutport.cfg", "English/cutter.cfg", "English/grave.cfg",
                              "English/knifeset.cfg", "Grave2Dset.cfg"};

std::string Folder() {
    return platform::TempFolder() + "/fuzz-store-" + std::to_string(getpid());
}

// The order matters: rmdir takes only empty folders, so the files go first, then English, then the
// folder around it. A name that does not exist just makes its remove call fail. The path is built
// afresh because the static string in LLVMFuzzerTestOneInput is gone by the time exit handlers
// registered during its initialisation run.
void RemoveAll() {
    const std::string f = Folder();
    for (const char* name : kFiles)
        std::remove((f + "/" + name).c_str());
    std::remove((f + "/languagepath.ini").c_str());
    std::remove((f + "/sysPara.dat").c_str());
    ::rmdir((f + "/English").c_str());
    ::rmdir(f.c_str());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string folder = [] {
        const std::string f = Folder();
        ::mkdir(f.c_str(), 0700);
        ::mkdir((f + "/English").c_str(), 0700);
        platform::SetProgramFolder(f);
        if (FILE* ini = std::fopen((f + "/languagepath.ini").c_str(), "wb")) {
            // Names English, the same folder under which kFiles places the language files.
            std::fputs("[LANGUAGE ID]\r\nEnglish=0\r\n", ini);
            std::fclose(ini);
        }
        // No print spooler: the port list asks a scheduler that is not there.
        cupsSetServer((f + "/no-scheduler.sock").c_str());
        // Nor the machine's serial and parallel ports: the COM and LPT records of the input are
        // probed on a device that does not exist.
        for (int n = 1; n <= 255; ++n)
            for (const char* kind : {"COM", "LPT"})
                platform::devices::SetPortDevicePath((kind + std::to_string(n)).c_str(),
                                                     (f + "/no-port").c_str());
        std::atexit(RemoveAll);
        return f;
    }();
    // A first byte of 5 gives 5 % 3 = 2, the knife group. An empty input counts as group 0 with no
    // contents, and data is then neither read nor advanced.
    const int group = size ? data[0] % 3 : 0;
    const uint8_t* bytes = size ? data + 1 : data;
    const size_t length = size ? size - 1 : 0;
    // Half-open ranges into kFiles: group 1 covers indexes 1 and 2, so cutter.cfg and grave.cfg
    // receive the same bytes. Both arrays must follow any change to the order of kFiles.
    const int first[] = {0, 1, 3}, last[] = {1, 3, 5};
    for (int i = first[group]; i < last[group]; ++i)
        if (FILE* f = std::fopen((folder + "/" + kFiles[i]).c_str(), "wb")) {
            if (length) std::fwrite(bytes, 1, length, f);
            std::fclose(f);
        }

    CStringArray names;
    CWordArray ids;
    tagCOMMPARA port{};
    port.byPortKind = kPortFile;
    if (group == 0) {
        GetActiveComID();
        GetAllCommPortNameID(names, ids);
        // Low ids, one far higher, a negative one, and 32769, which does not fit a signed 16-bit
        // number.
        for (int id : {0, 1, 2, 100, -1, 0x8001})
            GetCommPara(id, port);
        // port has been through six lookups by now, so its kind is set again before the record is
        // added.
        port.byPortKind = kPortFile;
        AddNewCommPara(port);
        RemoveCommPara(1);
        ChangeCommPara(0, port);
        GetAllCommPortNameID(names, ids);
        return 0;
    }
    if (group == 1) {
        tagCUTTERPARA device{};
        GetAllMakerName(names);
        GetAllCutterName(names, ids);
        GetUserCutterName(names, ids);
        GetPartCutterName(CString("A"), names, ids);
        GetCutterPara(-1, device);
        GetCutterPara(3, device);
        CString grave;
        GetGraveConfigFile(grave);
        GetAllGraveMakerName(names, grave);
        GetUserEngraverName(names, ids, grave);
        GetPartGraveName(CString("Torvik"), names, ids, grave);
        GetGraveCommPara(2, port, grave);
        GetGravePara(1, device, grave);
        SetCutterPara(0, device);
        AddCutterPara(device);
        SetGravePara(1, device, grave);
        AddGravePara(device, grave);
        SetGraveCommPara(3, port, grave);
        GetAllGraveName(names, ids, grave);
        return 0;
    }
    tagGRAVEKNIFESTYLE style{};
    tagGRAVEKNIFEPARA knife{}, second{};
    GetGraveKnifeStyle(style);
    GetActiveGraveKnifePara(knife);
    GetAllKnifeName(names, ids);
    // GetGraveKnifePara uses the absolute value, so this asks for position 3, or the last knife of
    // a shorter library.
    GetGraveKnifePara(-3, knife);
    CString mode;
    Get2DGraveFile(mode);
    // This overload fills style, knife and second completely, with zeros where the file is short,
    // so the writers below store the mode file's values and not those read from the library above.
    GetGraveKnifeStyle(mode, style, knife, second);
    GetMaxHeight(knife);
    // AddGraveKnifePara puts the slot it chose in place of this id; if it fails, -1 stays.
    knife.nKnifeID = -1;
    AddGraveKnifePara(knife);
    DeleteGraveKnifePara(1);
    SetGraveKnifePara(0, knife);
    SetGraveKnifeStyle(style);
    GetAllKnifeName(names, ids);
    return 0;
}
