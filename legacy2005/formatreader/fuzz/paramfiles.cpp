// Fuzz target: the dialog parameter lookup and the record parameter file readers. The first
// four bytes are the dialog key and block size, the fifth the parameter length of the records;
// the rest is the file, read first as a dialog parameter file, then as a record file.
#include <cstdlib>

#include "legacy2005/formatreader/fuzz/fuzzfile.h"
#include "legacy2005/formatreader/paramfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 5) return 0;
    const uint16_t key = uint16_t(data[0] | data[1] << 8);
    const uint16_t blockSize = uint16_t(data[2] | data[3] << 8);
    const int parameterLength = data[4];
    {
        formatreaderfuzz::InputFile input(data + 5, size - 5);
        if (!input.ok()) return 0;
        CFile file;
        if (!file.Open(input.path().c_str(), CFile::modeReadWrite)) return 0;
        for (int k = 0; k < 2; ++k) {
            DWORD offset = 0xFFFFFFFF;
            const int r = formatreader::GetDlgParaOffsetAndSize(file, key, offset, blockSize);
            if (r < -1 || r > 1) std::abort();
            if (r >= 0 && ULONGLONG(offset) + blockSize > file.GetLength()) std::abort();
            if (r == -1 && offset != 0xFFFFFFFF) std::abort();
        }
    }
    formatreaderfuzz::InputFile input(data + 5, size - 5);
    if (!input.ok()) return 0;
    CString name = input.path().c_str();
    formatreader::CFileRecPara rec;
    rec.SetRecParaFileName(name);
    rec.SetRecParaLength(parameterLength);
    CFile file;
    if (!rec.OpenRecParaFile(file)) return 0;
    rec.GetRecNumber(file);
    rec.GetActiveIndex(file);
    rec.SetActiveIndex(file, 1);
    CStringArray names;
    CWordArray numbers;
    const int listed = rec.GetRecNameIndexArray(file, names, numbers);
    if (listed != names.GetSize() || listed != numbers.GetSize()) std::abort();
    for (INT_PTR k = 0; k < names.GetSize(); ++k)
        if (names[k].GetLength() > 64) std::abort();
    rec.RemoveRec(file, 1);
    rec.AddNewRec(file);
    rec.MoveToCurrRec(file, 2);
    rec.MoveToEndRec(file);
    return 0;
}
