/*
 * Walks the bytes once, skipping each lead byte's partner, so B0 A1 41 counts 2.
 */
#include "drawbook/output/wordlength.h"

int GetWordLength(CString& text) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.GetString());
    const int n = text.GetLength();
    int count = 0;
    for (int i = 0; i < n; ++i, ++count)
        if (bytes[i] & 0x80 && i + 1 < n) ++i;
    return count;
}
