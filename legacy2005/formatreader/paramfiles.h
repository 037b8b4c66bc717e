// The parameter files kept beside the program: the keyed dialog parameter file ("dlgPara.dat")
// and record parameter files of named user records.
//
// Dialog parameter file: [0] a directory of 1024 entries {uint16 key (0 free), uint16 size,
// uint32 offset}, 8192 bytes; blocks appended after it. Record parameter file: [0] int32 100,
// int32 slot count, int32 active index (-1 none); [12] slots of the record length: int32 record
// number (-1 free), 64-byte name, the parameter bytes.
#pragma once

#include <cstdint>

#include "platform/base/collections.h"
#include "platform/base/cstring.h"
#include "platform/base/file.h"

namespace formatreader {

// name (default "dlgPara.dat") becomes the program folder's path of it; a missing file is made
// with an empty directory. Returns 0.
int GetDlgParaFileName(CString& name);
// The block of key: 1 with its offset when one of at least size bytes exists; 0 after making a
// new block of size zero bytes at the end of the file (the caller writes its defaults there);
// -1 with offset untouched when the directory is full or shorter than 8192 bytes.
int GetDlgParaOffsetAndSize(CFile& file, uint16_t key, DWORD& offset, uint16_t size);
// name becomes the program folder's path of it; a missing file is made with the header
// {100, 0, -1}. Returns 1.
int GetUserRecFileName(CString& name);

// A record parameter file: its record length (parameter bytes + 68) and its name.
class CFileRecPara {
public:
    CFileRecPara();
    CFileRecPara(CString& fileName, int recordLength);
    CFileRecPara(const CFileRecPara& other);
    CFileRecPara& operator=(const CFileRecPara& other);

    void SetRecParaFileName(CString& fileName);
    void SetRecParaLength(int parameterLength);
    // Opens the file for reading and writing; non-zero on success.
    int OpenRecParaFile(CFile& file);
    // The slot count of the header (0 when it cannot be read), the file left at the first slot.
    int GetRecNumber(CFile& file);
    // The active index of the header (-1 when it cannot be read).
    int GetActiveIndex(CFile& file);
    // Reads the header and returns index; the index is not stored.
    int SetActiveIndex(CFile& file, int index);
    // Lists the name and record number of every used slot in the file; returns how many.
    int GetRecNameIndexArray(CFile& file, CStringArray& names, CWordArray& numbers);
    // Positions the file at the slot's start; returns 0.
    int MoveToCurrRec(CFile& file, int slot);
    // Positions the file at its end; returns 0.
    int MoveToEndRec(CFile& file);
    // Positions the file at a free slot (the first free one, else a new one at the end, which is
    // counted in the header) and returns its index; -1 when the header cannot be read or written.
    int AddNewRec(CFile& file);
    // Marks the slot free; returns slot.
    int RemoveRec(CFile& file, int slot);

    int m_recordLength;
    CString m_fileName;
};

} // namespace formatreader
