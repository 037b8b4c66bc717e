// The language table file "language.dat" of the language folder: a version (101), a record count
// (removed records included), then per record a 50-byte language record and its 960-byte letter
// form table. Every function opens the file for the one call, creating it when it is missing.
//
// Records that the file does not hold in full do not exist, whatever the count says; a file too
// short for its header holds no records.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

struct FONTSTRUCT;

#pragma pack(push, 1)
struct tagLANGUAGEINFO {
    int32_t id;         // the record's slot; -1 when removed
    int16_t langId;     // Windows language id
    int32_t codeType;   // 0 seven-bit, 1 eight-bit, 2 double-byte
    int32_t contextual; // non-zero: written with contextual letter forms
    int32_t charSet;
    char name[16];
    int32_t cellHeight;
    int32_t cellWidth;
    BYTE reserved[8];
};

// One letter of a form table.
struct tagWEICHANGE {
    BYTE letter;
    BYTE forms[4]; // joins neither neighbour, starts a group, joined on both sides, ends a group
    BYTE reserved;
    int32_t breakFlag; // non-zero: does not join the letter after it
};

struct tagWEICHANGETABLE {
    tagWEICHANGE entry[96];
};
#pragma pack(pop)
static_assert(sizeof(tagLANGUAGEINFO) == 50);
static_assert(offsetof(tagLANGUAGEINFO, langId) == 4 && offsetof(tagLANGUAGEINFO, codeType) == 6 &&
              offsetof(tagLANGUAGEINFO, contextual) == 10 && offsetof(tagLANGUAGEINFO, charSet) == 14 &&
              offsetof(tagLANGUAGEINFO, name) == 18 && offsetof(tagLANGUAGEINFO, cellHeight) == 34 &&
              offsetof(tagLANGUAGEINFO, cellWidth) == 38 && offsetof(tagLANGUAGEINFO, reserved) == 42);
static_assert(sizeof(tagWEICHANGE) == 10 && offsetof(tagWEICHANGE, breakFlag) == 6);
static_assert(sizeof(tagWEICHANGETABLE) == 960);

// Language folder\language.dat; a missing file is created with version 101 and no records.
void GetLangFileName(CString& out);
// Names and ids of the records not removed; the number of records, -1 when the file cannot be opened.
int ReadAllLanguageInfo(CStringArray& names, CWordArray& ids);
int GetLangInfobyLanguageName(tagLANGUAGEINFO& out, const CString& name);
int GetLangInfobyLanguageID(tagLANGUAGEINFO& out, int id);
// Takes the first removed slot, else a new one; a null table is stored as zeros.
int AddLangInfo(tagLANGUAGEINFO& info, const tagWEICHANGETABLE* table);
int ChangLangInfo(int id, tagLANGUAGEINFO& info, const tagWEICHANGETABLE* table);
int RemoveLangInfo(int id);
int GetChangeTable(const CString& name, tagWEICHANGETABLE* out);
int GetChangeTable(int id, tagWEICHANGETABLE* out);
// The character-set fields and language name of a font choice.
void SetLangInfo(tagLANGUAGEINFO& out, const FONTSTRUCT& font);
