// Suite paths and the file system.
//
// Paths given to the suite use '\' and GBK bytes; on the way in, MapPath turns them into Linux
// paths: GBK becomes UTF-8, '\' becomes '/', a drive ("d:") becomes its configured folder, and a
// component that does not exist as written is matched in its folder ignoring ASCII case. Paths
// given back (module name, temporary folder, find results) use '\' and GBK.
#pragma once

#include <cstddef>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "platform/base/cobject.h"
#include "platform/base/cstring.h"
#include "platform/base/wintypes.h"

#define INVALID_FILE_ATTRIBUTES ((DWORD)-1)
#define FILE_ATTRIBUTE_READONLY 0x00000001
#define FILE_ATTRIBUTE_HIDDEN 0x00000002
#define FILE_ATTRIBUTE_SYSTEM 0x00000004
#define FILE_ATTRIBUTE_DIRECTORY 0x00000010
#define FILE_ATTRIBUTE_ARCHIVE 0x00000020
#define FILE_ATTRIBUTE_NORMAL 0x00000080
#define FILE_ATTRIBUTE_TEMPORARY 0x00000100

namespace platform {

// The program folder as a Linux path without trailing '/': the folder of /proc/self/exe unless
// a test has set another.
std::string ProgramFolder();
void SetProgramFolder(const std::string& linuxFolder);
// The module file name as a Linux path (program folder + the executable's name).
std::string ModulePath();

// Drive letters: "x:" maps to the configured folder. Unset letters come from the environment
// variable SUITE_DRIVE_<LETTER> (SUITE_DRIVE_D=/srv/d), else $XDG_DATA_HOME/signsuite/drive_<x>.
void SetDriveFolder(char letter, const std::string& linuxFolder);
void ClearDriveFolders();

// The per-user configuration folder: $XDG_CONFIG_HOME when it is absolute, else ~/.config.
std::string ConfigHome();
// Makes each missing folder of a Linux path, with mode 0700.
void MakeFolders(const std::string& linuxPath);

// A suite path as a Linux path (see above). Relative paths stay relative.
std::string MapPath(const char* suitePath);
// A Linux path as a suite path: UTF-8 to GBK, '/' to '\'.
std::string ToSuitePath(const std::string& linuxPath);

// Text-mode streams read their file whole into memory: a larger file is not opened.
constexpr size_t kMaxTextFileBytes = size_t(256) << 20;

// fopen on a suite path. Without "b" or "+" the stream is in text mode, as on Windows: reading
// turns CR LF into LF (positions from ftell then count the bytes read, and seek back exactly),
// writing turns LF into CR LF. Streams are close-on-exec, and the open never blocks: a stream
// that reads must be a regular file (a text-mode one of at most kMaxTextFileBytes), while one
// that only writes may also be a device. NULL with errno on failure.
FILE* fopen(const char* suitePath, const char* mode);

} // namespace platform

// The program's file name as a suite path (hModule is ignored: the program and its libraries share
// the program folder). Cut to size - 1 bytes with a NUL; returns the bytes copied.
DWORD GetModuleFileName(HMODULE module, char* fileName, DWORD size);

DWORD GetFileAttributes(const char* fileName);
// FILE_ATTRIBUTE_READONLY removes write permission; without it (NORMAL) the owner may write.
BOOL SetFileAttributes(const char* fileName, DWORD attributes);
// Makes one folder level; FALSE when it exists or its parent is missing.
BOOL CreateDirectory(const char* pathName, void* securityAttributes);
BOOL RemoveDirectory(const char* pathName);
// Copies through a temporary file in the target folder, so that the target is never half-written.
// failIfExists TRUE refuses an existing target; FALSE replaces it.
BOOL CopyFile(const char* existingFileName, const char* newFileName, BOOL failIfExists);
BOOL DeleteFile(const char* fileName);
// Renames a file or folder; fails when the target exists.
BOOL MoveFile(const char* existingFileName, const char* newFileName);
// rootPathName: a path whose folder is measured (NULL: the current folder). Bytes per sector is
// 512; cluster counts are capped at 0xFFFFFFFF.
BOOL GetDiskFreeSpace(const char* rootPathName, DWORD* sectorsPerCluster, DWORD* bytesPerSector,
                      DWORD* numberOfFreeClusters, DWORD* totalNumberOfClusters);
// The same in bytes, in 64 bits: the file system that holds the path (a missing path is measured
// at its nearest existing folder). Free bytes for the caller, total bytes, free bytes in all.
BOOL GetDiskFreeSpaceEx(const char* directoryName, ULONGLONG* freeBytesAvailable, ULONGLONG* totalBytes,
                        ULONGLONG* totalFreeBytes);

// Finds the entries of a folder that match a Windows pattern: "*" and "?" wild cards, ASCII case
// ignored, "*.*" everything, "*." names without an extension. FindFile returns TRUE when something
// matches; each FindNextFile then moves to the next entry and returns FALSE when that entry is the
// last (it is still valid). Entries come in name order.
class CFileFind : public CObject {
public:
    CFileFind() = default;
    ~CFileFind() override = default;

    // NULL or "" means "*.*" in the current folder.
    virtual BOOL FindFile(const char* name = nullptr, DWORD unused = 0);
    virtual BOOL FindNextFile();
    void Close();

    // The folder searched, as given (no trailing '\'), and the current entry's name, path and title.
    virtual CString GetRoot() const;
    virtual CString GetFileName() const;
    virtual CString GetFilePath() const;
    virtual CString GetFileTitle() const;
    ULONGLONG GetLength() const;
    BOOL GetLastWriteTime(time_t& time) const;

    BOOL IsDots() const;
    BOOL IsDirectory() const;
    BOOL IsReadOnly() const;
    BOOL IsHidden() const;
    BOOL IsNormal() const;
    BOOL IsArchived() const { return !IsDirectory(); }
    BOOL MatchesMask(DWORD mask) const;

private:
    struct Entry {
        std::string name; // GBK
        bool directory;
        bool readOnly;
        ULONGLONG length;
        time_t mtime;
    };
    const Entry* Current() const;

    std::vector<Entry> m_entries;
    std::string m_root; // GBK, suite form
    INT_PTR m_index = -1;
};

namespace platform {
// True when name matches the Windows pattern (rules of CFileFind).
bool MatchesWindowsPattern(const char* pattern, const char* name);
} // namespace platform
