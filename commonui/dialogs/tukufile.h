// Graph-library files: the library index "newtuku.idx" of a library folder, the graph-library
// container of named entries in groups (one ring record per stored drawing), and the user
// libraries (".ulb", and the insignia library "quoflag.smb"), a flat list of ring sets.
//
// Every function opens its file, does its work and closes it. A change never edits a file in
// place: the file's new content is written to a new file of the same folder and renamed over the
// old one, so that a failed write leaves the old file whole (the function then returns 0 and
// the caller's table is unchanged). Readers check every count, offset and length against the
// file; names are read to their first NUL within the field.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "ringcore/model/ringarray.h"

// Offset 0 of a graph-library file: format version 101 and the code text of the ring records.
struct tagTUKUFILEHEAD {
    int32_t nVersion;
    char szCode[32];
};
// Offset 36: the number of entries and the file offset of the entry table.
struct tagTUKUHEAD {
    int32_t nNumber;
    int32_t nTableOffset;
};
// One entry of the table (packed: the width follows the 18-byte name).
#pragma pack(push, 1)
struct tagTUKUMANAGE {
    char szName[18]; // at most 16 characters and a NUL
    double dWidth;   // millimetres, of the drawing when it was stored
    double dHeight;
    int32_t nGroup;  // 1: a group (folder of entries), 0: a drawing
    int32_t nOffset; // file offset of the ring record
    int32_t nLength; // its length in bytes
    int32_t nIndex;  // the entry's own index (its table position)
    int32_t nParent; // the parent group's index, -1 for the top level
    uint32_t nItem;  // run-time slot of the library tree; written as 0, never read
};
#pragma pack(pop)
static_assert(sizeof(tagTUKUFILEHEAD) == 36 && offsetof(tagTUKUFILEHEAD, szCode) == 4);
static_assert(sizeof(tagTUKUHEAD) == 8);
static_assert(sizeof(tagTUKUMANAGE) == 58);
static_assert(offsetof(tagTUKUMANAGE, dWidth) == 18);
static_assert(offsetof(tagTUKUMANAGE, dHeight) == 26);
static_assert(offsetof(tagTUKUMANAGE, nGroup) == 34);
static_assert(offsetof(tagTUKUMANAGE, nOffset) == 38);
static_assert(offsetof(tagTUKUMANAGE, nLength) == 42);
static_assert(offsetof(tagTUKUMANAGE, nIndex) == 46);
static_assert(offsetof(tagTUKUMANAGE, nParent) == 50);
static_assert(offsetof(tagTUKUMANAGE, nItem) == 54);

using CTukuManageArray = CArray<tagTUKUMANAGE, tagTUKUMANAGE>;

constexpr int TUKU_VERSION = 101;
constexpr int TUKU_FIRST_RECORD = 44; // the head's size: where the first ring record lies
constexpr int USERLIB_VERSION = 101;
constexpr int USERLIB_HEADER = 128;
constexpr int USERLIB_SLOTS = 256;
constexpr int USERLIB_DATA = USERLIB_HEADER + 4 * USERLIB_SLOTS; // 1152
constexpr int USERLIB_MAX_ENTRIES = 255;
// The user-library marker, stored mixed with a byte of the creation time. A file-format
// obfuscation constant, not a secret: a changed value makes existing user libraries unreadable.
constexpr char USERLIB_MARKER[12] = "HLXUSERLIB6";

// The entry's name: up to its first NUL within the 18 bytes.
CString TukuEntryName(const tagTUKUMANAGE& entry);
// Copies name into the entry, cut to 16 bytes, zero-filled.
void SetTukuEntryName(tagTUKUMANAGE& entry, const char* name);

// --- the index ---
// The index path and the library folder (with a trailing backslash) from "PATH" of section
// "PROFTUKU" (selector non-zero) or "NEWTUKU" (0) of the program folder's "quorel6.ini",
// default "c:\Quorel6". Returns 1.
int GetTukuIndexFileName(CString& indexPath, CString& folder, int selector);
// Appends the title and file name of each complete line pair of the selected index whose file
// exists in the library folder; an odd last line is ignored. A missing index is created empty.
// 1, or 0 when the index can neither be read nor created.
int GetTuKuTitlePathName(CStringArray& titles, CStringArray& files, CString& folder, int selector);
// Rewrites the index of the "PROFTUKU" folder with the pairs in list order (CR LF lines). The
// folder argument is not used. 1, or 0 when the index cannot be written.
int ReWritetTuKuTitlePathName(const CStringArray& titles, const CStringArray& files, const CString& folder);

// --- graph-library files ---
// The 36 bytes at offset 0; 0 for an empty path, a file that cannot be read or a short head.
int ReadTukuFileHead(tagTUKUFILEHEAD& head, const CString& path);
// Creates a missing file (the 44-byte skeleton), then reads the head at offset 36; 0 for an
// empty path, a file that cannot be made or read, fewer than 8 bytes, or a head whose count or
// table offset does not fit the file.
int ReadTukuHead(tagTUKUHEAD& head, const CString& path);
// The head and the entry table, appended to table. A parent that is neither -1 nor an earlier
// entry reads as -1, and own indices read as table positions. 1/0 (table unchanged on 0).
int ReadTukuManage(CTukuManageArray& table, tagTUKUHEAD& head, const CString& path);
// Appends the entry's drawing to rings, scaled into the entry's box. The key flag is used only
// when code equals the file's code text; otherwise the built-in key. A record outside the file
// or damaged adds nothing.
void GetTukuData(CRingArray& rings, const tagTUKUMANAGE& entry, const CString& path, int flag,
                 const char* code);
// Stores a new drawing for the drawing entry at index (a group or a bad index gives 0).
int ChangeTuku(CTukuManageArray& table, tagTUKUMANAGE& entry, const CString& path, const CRingArray& rings,
               int index);
// Stores a new entry (parent and group flag from the caller) with its drawing at its place in
// the table and renumbers the later entries; the entry's offset, length and index are filled in.
int InsertNewTuku(CTukuManageArray& table, tagTUKUMANAGE& entry, tagTUKUHEAD& head, const CString& path,
                  const CRingArray& rings);
// Writes the table at the file's table offset and the head with the table's size as count.
int WriteTukuManage(const CTukuManageArray& table, tagTUKUHEAD& head, const CString& path);
// Removes the entry at index: a drawing; a group whose children move to its parent
// (withContents 0); or a group with everything below it (non-zero). Renumbers and writes the
// table. 1/0.
int DeleteTuku(CTukuManageArray& table, tagTUKUHEAD& head, int index, const CString& path, int withContents);

// --- user libraries ---
// Creates or empties a user library: the 128-byte header and the empty directory. 1/0.
int CreateNullUserLib(const CString& path);
// The number of entries; -2 for a file that cannot be read, a short header or directory, a
// wrong marker or a negative count; -1 for a count of 256 or more.
int GetUserLibNumbers(const CString& path);
// Appends the ring set (as pure rings) as a new entry: the new count, a negative result of
// GetUserLibNumbers, -1 when the library is full (255 entries), -2 when it cannot be written.
int AddUserLib(const CString& path, const CRingArray& rings);
// Removes the entry from the directory. 1/0.
int RemoveUserLib(const CString& path, int index);
// Reads the entry into rings, moved so that the left and top of its outer rectangle are 0. 1/0.
int GetUserLib(const CString& path, int index, CRingArray& rings);
