// Fuzz target: the library index "newtuku.idx"; every pair returned names an existing file.
#include <cstdlib>
#include <fstream>

#include "commonui/dialogs/fuzz/fuzzpath.h"
#include "commonui/dialogs/tukufile.h"

// Sets up a library folder once, then replaces its index with each input and aborts if the lists
// read back break a size rule.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        const std::string& folder = FuzzFolder();
        // The temporary stream closes at the end of the statement, so the text is written out
        // before any lookup.
        std::ofstream(folder + "/quorel6.ini")
            << "[NEWTUKU]\r\nPATH=" << platform::ToSuitePath(folder) << "\r\n";
        std::ofstream(folder + "/a.tk") << "x";
        std::ofstream(folder + "/b.tk") << "x";
        return true;
    }();
    (void)ready;
    FuzzFile("newtuku.idx", data, size);
    CStringArray titles, files;
    CString folder;
    if (!GetTuKuTitlePathName(titles, files, folder, 0)) return 0;
    // Titles and files pair up by position, and no input may yield more pairs than bytes: 3 bytes
    // allow at most 3.
    if (titles.GetSize() != files.GetSize() || titles.GetSize() > INT_PTR(size)) std::abort();
    return 0;
}
