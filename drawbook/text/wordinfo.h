// Character records, attribute records and the chunk chains that hold the text of a drawing.
//
// A text is a chain of chunks of fixed-size records. Record 0 of a chunk is its head (previous
// chunk), the used part ends with an end record (last chunk) or a link record (next chunk).
// Character records have a code of 0x100 or more; attribute records (kinds 3 to 17) set one
// formatting value for everything that follows them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "geombase/dpoint.h"
#include "platform/base/wintypes.h"

#pragma pack(push, 1)
// One record, 20 bytes, the same in memory and in the document body.
struct tagWORDINFO {
    WORD code;      // the record class in the high byte; the character or kind in the low byte
    WORD showCode;  // code drawn for a character
    BYTE value[16]; // x, y of a character; the value of an attribute; the chunk index of a head or link

    int16_t GetShort(int i = 0) const {
        int16_t v;
        std::memcpy(&v, value + 2 * i, 2);
        return v;
    }
    void SetShort(int16_t v, int i = 0) { std::memcpy(value + 2 * i, &v, 2); }
    double GetDouble(int i = 0) const {
        double v;
        std::memcpy(&v, value + 8 * i, 8);
        return v;
    }
    void SetDouble(double v, int i = 0) { std::memcpy(value + 8 * i, &v, 8); }
};
#pragma pack(pop)
static_assert(sizeof(tagWORDINFO) == 20);
static_assert(offsetof(tagWORDINFO, showCode) == 2 && offsetof(tagWORDINFO, value) == 4);

// Control codes (high byte 0).
enum : WORD { WORD_END = 0, WORD_HEAD = 1, WORD_LINK = 2 };
// Attribute kinds.
enum : int {
    WA_ALIGN = 3,
    WA_COLOR = 4,
    WA_FONT = 5,
    WA_CHARSPACE = 6,
    WA_ROWSPACE = 7,
    WA_SLANT = 8,
    WA_ROTATE = 9,
    WA_HEIGHT = 10,
    WA_WIDTH = 11,
    WA_SPARE12 = 12,
    WA_BORDER = 13,
    WA_SPARE14 = 14,
    WA_BASELINE = 15,
    WA_SPARE16 = 16,
    WA_SPARE17 = 17,
};
// The kinds of a full attribute run, in run order.
inline constexpr int kAttributeRunOrder[15] = {4, 3, 5, 6, 7, 8, 10, 11, 9, 12, 17, 14, 15, 16, 13};
inline constexpr double kNoBorder = -10000.0;

inline bool IsCharacterRecord(const tagWORDINFO& w) {
    return w.code >= 0x100;
}
inline bool IsAttributeRecord(const tagWORDINFO& w) {
    return w.code >= 3 && w.code <= 17;
}
inline bool IsChunkEnd(const tagWORDINFO& w) {
    return w.code == WORD_END || w.code == WORD_LINK;
}
// Double-byte character: a high byte of 0x5A or above (folded or not).
inline bool IsDoubleByteCode(WORD code) {
    return (code >> 8) >= 0x5A;
}

// The font choice and the edit record live in memory only and keep their natural alignment.

// One font choice.
struct FONTSTRUCT {
    char name[30];
    int32_t kind;    // below 0: no font
    int32_t active;  // 1 on the slot chosen last
    int32_t charSet; // character-set fields, copied into a language record
    int16_t langId;
    int32_t codeType; // 0 seven-bit, 1 eight-bit, 2 double-byte
    int32_t contextual;
    int32_t cellHeight;
    int32_t cellWidth;
    char langName[16];
};

// The attributes at one position and the position itself.
struct EDITINFO {
    int32_t font[4];
    uint32_t code;
    uint32_t showCode;
    int32_t color;
    int32_t align;
    double slant;
    double width;
    double height;
    double rowSpace;
    double charSpace;
    CDPoint pos;
    double rotate;
    double spare12;
    double spare17;
    int32_t spare14;
    int32_t page;
    int32_t block;
    int32_t column;
    int32_t row;
    int32_t chunk;
    int32_t record;
    double baseline;
    double spare16;
    double border;
    FONTSTRUCT fonts[4];
};

#pragma pack(push, 1)
// The text block record of a text set.
struct tagTEXTBLOCK {
    int32_t id;
    int32_t blockAlign;
    int32_t forbidStyle;
    int32_t prev;
    int32_t next;
    int32_t columns;
    double columnGap;
    int32_t dirty;
    int32_t direction;
    int32_t rect;
    int32_t firstChunk;
    int32_t firstRecord;
    int32_t page;
    int32_t matrix;
    int32_t wholeRect;
};
#pragma pack(pop)
static_assert(sizeof(FONTSTRUCT) == 80);
static_assert(offsetof(FONTSTRUCT, kind) == 32 && offsetof(FONTSTRUCT, active) == 36 &&
              offsetof(FONTSTRUCT, charSet) == 40 && offsetof(FONTSTRUCT, langId) == 44 &&
              offsetof(FONTSTRUCT, codeType) == 48 && offsetof(FONTSTRUCT, contextual) == 52 &&
              offsetof(FONTSTRUCT, cellHeight) == 56 && offsetof(FONTSTRUCT, cellWidth) == 60 &&
              offsetof(FONTSTRUCT, langName) == 64);
static_assert(sizeof(CDPoint) == 16);
static_assert(sizeof(EDITINFO) == 488);
static_assert(offsetof(EDITINFO, code) == 16 && offsetof(EDITINFO, color) == 24 &&
              offsetof(EDITINFO, slant) == 32 && offsetof(EDITINFO, charSpace) == 64 &&
              offsetof(EDITINFO, pos) == 72 && offsetof(EDITINFO, rotate) == 88 &&
              offsetof(EDITINFO, spare14) == 112 && offsetof(EDITINFO, chunk) == 132 &&
              offsetof(EDITINFO, record) == 136 && offsetof(EDITINFO, baseline) == 144 &&
              offsetof(EDITINFO, border) == 160 && offsetof(EDITINFO, fonts) == 168);
static_assert(sizeof(tagTEXTBLOCK) == 64);
static_assert(offsetof(tagTEXTBLOCK, columnGap) == 24 && offsetof(tagTEXTBLOCK, dirty) == 32 &&
              offsetof(tagTEXTBLOCK, firstChunk) == 44 && offsetof(tagTEXTBLOCK, wholeRect) == 60);

// An empty font slot.
void ClearFontStruct(FONTSTRUCT& f);
// The cleared form every caller starts from: fonts -1, border -10000, everything else 0.
void ClearEditInfo(EDITINFO& e);

// The undo journal as the text operations see it.
class CWordChangeJournal {
public:
    virtual ~CWordChangeJournal() = default;
    // step 8 before a change of the records between two offsets of a chain, step 7 after it.
    virtual void AddWordChangeUndo(int step, int element, class CWordInfoCollect* collect, int firstChunk,
                                   int startOffset, int endOffset) = 0;
};
