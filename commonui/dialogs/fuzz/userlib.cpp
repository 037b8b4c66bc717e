// Fuzz target: the user-library header, directory and ring sets.
#include <cstdlib>

#include "commonui/dialogs/fuzz/fuzzpath.h"
#include "commonui/dialogs/tukufile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CString path = FuzzFile("lib.ulb", data, size).c_str();
    // With a negative result the loop below reads nothing.
    const int n = GetUserLibNumbers(path);
    if (n < -2 || n > 255) std::abort();
    for (int i = 0; i < n; ++i) {
        CRingArray rings;
        GetUserLib(path, i, rings);
    }
    CRingArray none;
    // The index just past the last entry must yield 0: with n = 3 it is 3, and after a failed
    // count it is 0.
    if (GetUserLib(path, n < 0 ? 0 : n, none) != 0) std::abort();
    return 0;
}
