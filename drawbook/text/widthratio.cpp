// Widening or narrowing the characters of a text so that it fills a border arc.
#include <cmath>

#include "drawbook/text/wordcollect.h"

void CWordInfoCollect::ChangeTextWidthRatio(int& block, double ratio) {
    if (!std::isfinite(ratio) || ratio <= 0 || ratio == 1) return;
    for (int c = block, guard = 0; Valid(c) && guard <= int(m_chunks.size()); c = GetNextBlock(c), ++guard) {
        const int used = GetCurrBlockUsed(c);
        for (int k = 1; k < used - 1; ++k) {
            const tagWORDINFO& w = m_chunks[c][k];
            // The width-ratio record: an attribute code below 256 whose low byte is 11.
            if (w.code < 256 && (w.code & 0xFF) == 11) SetAttributeValue(c, k, w.GetDouble(0) * ratio, 0);
        }
    }
}
