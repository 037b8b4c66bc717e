// Fuzz target: the character list of an older-format text read into a character collection,
// then every character of the chain walked.
#include <cstdint>

#include "drawbook/text/wordcollect.h"
#include "platform/base/file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    CMemFile file;
    file.Write(data, UINT(size));
    file.SeekToBegin();
    CWordInfoCollect words;
    int chunk = -1;
    words.LoadFrom(file, chunk);
    if (chunk < 0) return 0;
    EDITINFO e;
    ClearEditInfo(e);
    int c = chunk, r = 1, n = 0;
    while (words.GetNextRealWord(c, r, &e, n > 0 ? 1 : 0))
        if (++n > 40000) __builtin_trap();
    return 0;
}
