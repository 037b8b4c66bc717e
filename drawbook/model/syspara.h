// The system parameter file "sysPara.dat" in the program folder.
//
// Layout (little-endian): a directory of 64 entries of 8 bytes at offset 0 (uint16 record id,
// 0 for a free entry; uint16 size of the record's area; uint32 file offset of the area), then
// the areas. Each record id has a fixed size (SystemParaSize). In use: 8 length unit (40 bytes),
// 33 speed unit (40 bytes), 10 language (16 bytes, int32 language id at offset 8).
#pragma once

#include <cstdint>

#include "platform/base/cstring.h"

constexpr int kSysParaEntries = 64;
constexpr int kSysParaDirectoryBytes = 512;

// Record 10: the user-interface language.
constexpr int kSysParaLanguage = 10;
constexpr int kSysParaLanguageSize = 16;
constexpr int kSysParaLanguageIdOffset = 8;

// The fixed size of a record id; 0 for ids that have no record.
int SystemParaSize(int id);

// out = program folder\sysPara.dat; a missing file is created with an all-zero directory.
// Returns 0.
int GetSystemParaFileName(CString& out);

// Copies record id into buffer and returns the bytes copied: the smaller of the id's size and
// the size its directory entry gives. 0, with buffer untouched, when the file cannot be opened,
// no entry has the id, or the entry's area does not lie after the directory and wholly inside
// the file. Directory bytes missing from a short file count as free entries.
int ReadSystemPara(const CString& file, int id, void* buffer);

// Stores record id (SystemParaSize(id) bytes from data). The first entry that is free or has
// the id is used: when it has the id and its area is large enough and lies inside the file
// after the directory, the record is written there; else a new area is appended to the file
// and the entry names it (an old area is not used again). Returns 1; 0 (the file unchanged) when the file
// cannot be opened, is shorter than its directory, has no free entry for a new id, or when id has no record
// size.
int WriteSystemPara(const CString& file, int id, const void* data);
