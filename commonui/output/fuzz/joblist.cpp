// Fuzz target: the job list parser, and the writer on what it accepted (the text must come back
// byte for byte).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "commonui/output/joblist.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    commonui::JobList list;
    if (!commonui::ParseJobList(reinterpret_cast<const char*>(data), size, list)) return 0;
    CStringArray files;
    for (const std::string& f : list.files)
        files.Add(f.c_str());
    CString text;
    if (!commonui::BuildJobListText(list.count, files, list.testCut ? TRUE : FALSE, text)) std::abort();
    if (std::string(text, text.GetLength()) != std::string(reinterpret_cast<const char*>(data), size))
        std::abort();
    return 0;
}
