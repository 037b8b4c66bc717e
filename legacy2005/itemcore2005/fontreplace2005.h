// Giving a range of 2005 text the font of a font-change record. A font-change record (kind 5)
// names one font number, the int16 at byte 4; codes 256 to 511 are single-byte characters and
// every other code of 256 and above a double-byte one.
#pragma once

#include <functional>

#include "drawbook/text/wordinfo.h"

class CWordInfoCollect;

namespace itemcore2005 {

class CFontMetricCollect;

// The records from the start position up to (not including) the end position of the chain that
// starts at firstBlock get newFont, whose character set is charSet. With charSet 0 or 1 the font
// is switched on before every run of single-byte characters and back to the font in force
// before every run of double-byte ones, the first character always switching; with a higher
// character set the characters keep no switches of their own, and a font change inside the range
// stays only when its font's character set is above 1 and not charSet. The format records on the
// range's edges join it. On return the start is where the rewritten records begin and the end
// just after them; a range given backwards gives the same records, its positions coming back
// swapped. With undo, a kind 8 step before the change and a kind 7 step after it, for text.
// 1 when done; 0 with nothing changed for a position outside the chain.
int ReplaceFontAttriute(CWordInfoCollect& words, const std::function<int(int)>& fontCharSet, int& startBlock,
                        int& startPos, int& endBlock, int& endPos, int charSet, tagWORDINFO newFont,
                        CWordChangeJournal* undo, int text, int firstBlock);
// The same with the character sets of the 2005 font list.
int ReplaceFontAttriute(CWordInfoCollect& words, const CFontMetricCollect& fonts, int& startBlock,
                        int& startPos, int& endBlock, int& endPos, int charSet, tagWORDINFO newFont,
                        CWordChangeJournal* undo, int text, int firstBlock);

} // namespace itemcore2005
